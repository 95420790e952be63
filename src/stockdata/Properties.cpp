/*
 * Shows one DetailCard in a dialog that deletes itself on close: a bar button on top, then a body
 * with the card's name, arrow picture, data rows, last update time and two target price boxes,
 * then OK, Cancel and Help. The dialog owns the card and forwards each edit, leave-check and
 * button to it, then reads the card's texts and focus request back through refreshTargets. The bar
 * shrinks the card in steps to a tile and restores it to the full size kept in the shared
 * PropWidth and PropHeight. m_closing goes up when a close begins, so later OK clicks, Cancel and
 * box leave-checks do nothing.
 */
#include "stockdata/Properties.h"

#include "core/WindowEffects.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "platform/DialogKeys.h"
#include "platform/Help.h"
#include "platform/SelectOnEntry.h"
#include "platform/InputCodes.h"
#include "stockdata/DetailCard.h"
#include "stockdata/EditorWindowWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kTwips = input::TwipsPerPixel;
constexpr int kHelpTopic = 86;

// Rounds to the nearest integer, with ties going to the even one under the default rounding mode:
// 673.5 gives 674 and 672.5 gives 672.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Draws the named picture into a transparent 16 by 16 pixmap through FlexGridView::paintPicture,
// for the label beside the card's name.
QPixmap arrowPicture(const QString& name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    FlexGridView::paintPicture(&p, pixmap.rect(), name, 4);
    return pixmap;
}

}  // namespace

// Both stay 0 until a card is built; each constructor overwrites them, so every open card restores
// to the size of the card built last.
int Properties::PropWidth = 0;
int Properties::PropHeight = 0;

Properties::Properties(std::unique_ptr<DetailCard> card, const TileBase& mainWindow)
    : QDialog(mainWindow.mainWindow), m_mainWindow(mainWindow), m_card(std::move(card))
{
    setObjectName(QStringLiteral("Properties"));
    // The dialog is freed when it closes, and the owned card goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(m_card->caption.isEmpty() ? QStringLiteral("Properties") : m_card->caption);

    auto* bar = new QPushButton(this);
    bar->setObjectName(QStringLiteral("Command1"));
    bar->setToolTip(QStringLiteral("Click To Minimize / Restore"));
    // The bar is 135 twips high, turned into pixels by integer division.
    bar->setFixedHeight(135 / kTwips);
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QPushButton::clicked, this, &Properties::Command1_Click);

    m_body = new QWidget(this);
    auto* frm = new QGroupBox(QStringLiteral("General"), m_body);
    frm->setObjectName(QStringLiteral("frm"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), frm));
    m_name = new QLabel(m_card->lblName, frm);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_name->setStyleSheet(QStringLiteral("font-weight: bold"));
    nameRow->addWidget(m_name, 1);
    m_pic = new QLabel(frm);
    m_pic->setObjectName(QStringLiteral("pic1"));
    m_pic->setFixedSize(18, 18);
    nameRow->addWidget(m_pic);

    auto* data = new QGroupBox(QStringLiteral("Current Data"), frm);
    data->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(data);
    grid->setVerticalSpacing(1);
    const auto& captions = DetailCard::RowCaptions();
    for (int k = 0; k < DetailCard::DataRows; ++k) {
        auto* caption = new QLabel(captions[k], data);
        caption->setObjectName(QStringLiteral("lbl1(%1)").arg(k));
        m_data[k] = new QLabel(m_card->lblData[k].isEmpty() ? QStringLiteral("-") : m_card->lblData[k], data);
        m_data[k]->setObjectName(QStringLiteral("lblData(%1)").arg(k));
        m_data[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, k, 0);
        grid->addWidget(m_data[k], k, 2);
    }
    auto* line = new QFrame(data);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The sunken line spans every data row in column 1, between the captions in column 0 and the
    // right-aligned values in column 2, which alone takes spare width.
    grid->addWidget(line, 0, 1, DetailCard::DataRows, 1);
    grid->setColumnStretch(2, 1);

    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Last Update:"), frm));
    m_time = new QLabel(m_card->lblTime.isEmpty() ? QStringLiteral("------") : m_card->lblTime, frm);
    m_time->setObjectName(QStringLiteral("lblTime"));
    timeRow->addWidget(m_time, 1);

    auto* targets = new QGroupBox(QStringLiteral("Enter Target Prices:"), frm);
    targets->setObjectName(QStringLiteral("frmTarget"));
    auto* targetRow = new QHBoxLayout(targets);
    static const char* const targetCaptions[] = {"Low", "High"};
    static const char* const targetTips[] = {"Enter Low Price Alert", "Enter High Price Alert"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(targetCaptions[i]), targets);
        label->setObjectName(QStringLiteral("lblTarget(%1)").arg(i));
        m_target[i] = new QLineEdit(targets);
        m_target[i]->setObjectName(QStringLiteral("txtTarget(%1)").arg(i));
        m_target[i]->setToolTip(QString::fromLatin1(targetTips[i]));
        SelectOnEntry(m_target[i]);
        targetRow->addWidget(label);
        targetRow->addWidget(m_target[i], 1);
        // Each keystroke goes straight to the card; setText in refreshTargets raises no
        // textEdited, so writing the card's text back never loops into setTarget.
        connect(m_target[i], &QLineEdit::textEdited, this,
                [this, i](const QString& text) { m_card->setTarget(i, text); });
        // When focus leaves a box, the card checks it and may ask for the focus back; this is
        // skipped once closing, so a box losing focus as the window rolls away is neither checked
        // nor refocused.
        CheckWhenLeft(m_target[i], [this, i] {
            if (m_closing)
                return;
            m_card->leaveTarget(i);
            refreshTargets();
        });
    }

    auto* frmLayout = new QVBoxLayout(frm);
    frmLayout->addLayout(nameRow);
    frmLayout->addWidget(data);
    frmLayout->addLayout(timeRow);
    frmLayout->addWidget(targets);

    auto* ok = new QPushButton(QStringLiteral("&OK"), m_body);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setToolTip(QStringLiteral("Confirm"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_body);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setToolTip(QStringLiteral("Close"));
    auto* help = new QPushButton(QStringLiteral("&Help"), m_body);
    help->setObjectName(QStringLiteral("cmdHelp"));
    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_closing)
            return;
        m_card->cmdOK_Click();
        // A box to put right keeps the card open, with the focus on it.
        if (!m_card->closed()) {
            refreshTargets();
            return;
        }
        // OK rolls the card up in 10 steps; Cancel uses 25.
        rollClosed(10, true);
    });
    // Cancel takes the same path through reject as Esc and the title bar's close button.
    connect(cancel, &QPushButton::clicked, this, &Properties::reject);
    connect(help, &QPushButton::clicked, this, [] { Help::ShowTopic(kHelpTopic); });
    AnswerDialogKeys(*this, cancel, ok);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(8, 2, 8, 0);
    bodyLayout->addWidget(frm, 1);
    bodyLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    // With no size constraint the layout's minimum no longer holds the window, so ToggleSize and
    // the roll can make it smaller than its contents.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);

    // Fills the boxes before the first show; any focus request already left in the card is carried
    // out here.
    refreshTargets();
    // The bar runs across the top edge of a card 6735 twips wide.
    resize(6735 / kTwips, sizeHint().height());
    // Stored as pixels times kTwips rather than as 6735, so the width test in ToggleSize matches
    // exactly even when the division above dropped a remainder.
    PropWidth = width() * kTwips;
    PropHeight = height() * kTwips;
}

Properties::~Properties() = default;

// Copies the card's two target texts into the boxes, rewriting only a box whose text differs, so
// an unchanged box keeps its cursor and selection. It then carries out the card's one-off focus
// request: box 0 or 1, or a negative value for none.
void Properties::refreshTargets()
{
    for (int i = 0; i < 2; ++i) {
        const QString text = m_card->target(i);
        if (m_target[i]->text() != text) {
            const QSignalBlocker block(m_target[i]);
            m_target[i]->setText(text);
        }
    }
    // A box to put right gets the focus with its text as typed, the cursor where it was;
    // the box the user was leaving for shows no selection of its own.
    const int focus = m_card->focusBox();
    // The request is cleared before it is used, so it acts only once.
    m_card->clearFocusRequest();
    if (focus >= 0) {
        // 1 - focus is the other box: a request for box 0 deselects box 1, and the reverse.
        m_target[1 - focus]->deselect();
        m_target[focus]->setFocus();
    }
}

// Sets the picture the card names; an empty name leaves the picture already shown in place. The
// name is read before pending events are processed.
void Properties::showArrow()
{
    const QString arrow = m_card->arrow();
    QApplication::processEvents();
    if (!arrow.isEmpty())
        m_pic->setPixmap(arrowPicture(arrow));
}

void Properties::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Runs each time the window becomes active, so the arrow is drawn again from the card whenever
    // the card is brought to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showArrow();
}

void Properties::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double-click on the background: the desktop under the card shows through it,
    // tinted green.
    QDialog::mouseDoubleClickEvent(event);
    SeeThrough(this, SeeThroughTint);
}

// Example: a full size of 6735 by 4500 gives dw 674 (673.5 rounded to even) and dh 450. Each step
// takes 554 off the width and 450 off the height, so the ninth step is 1749 by 450.
std::vector<QSize> Properties::shrinkSteps(const QSize& full)
{
    std::vector<QSize> steps;
    const int dw = roundHalfEven(full.width() / 10.0);
    const int dh = roundHalfEven(full.height() / 10.0);
    QSize size = full;
    for (int i = 0; i < 9; ++i) {
        size = QSize(size.width() - dw + 120, size.height() - dh);
        steps.push_back(size);
    }
    return steps;
}

void Properties::ToggleSize()
{
    // A card counts as full size only when its width equals the stored PropWidth; any other width,
    // a hand-resized one included, takes the restore branch.
    if (width() * kTwips == PropWidth) {
        m_body->hide();
        // The body is hidden and the minimum is cleared first, or the layout would stop the window
        // from shrinking below its contents.
        setMinimumSize(0, 0);
        for (const QSize& step : shrinkSteps(QSize(width() * kTwips, height() * kTwips))) {
            // Each step goes back to pixels and is kept at least 1 by 1; processing events between
            // steps paints each size in turn, which is what makes the shrink visible.
            resize(qMax(1, step.width() / kTwips), qMax(1, step.height() / kTwips));
            QApplication::processEvents();
        }
    } else {
        m_body->show();
        // Restoring is a single jump back to the shared full size, with no reversed animation.
        resize(PropWidth / kTwips, PropHeight / kTwips);
    }
}

void Properties::Command1_Click()
{
    ToggleSize();
    // Tiling follows every toggle, whichever way the card went.
    TileWindows(this, m_mainWindow);
}

// m_closing goes up first, so nothing that runs during the roll or the event processing can start
// a second close. m_quietClose, which is set only inside closeEvent, skips the roll.
void Properties::rollClosed(int steps, bool accepted)
{
    m_closing = true;
    if (!m_quietClose)
        RollWindow(this, steps);
    QApplication::processEvents();
    // Both paths end in QDialog's own accept or reject, which bypasses the overridden reject so
    // that it is not entered again.
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
    QApplication::processEvents();
    QApplication::processEvents();
}

void Properties::reject()
{
    // Cancel, Esc and the title bar's close button; nothing is stored.
    if (m_closing)
        return;
    // A card that already reports itself closed is not told to cancel, but the window still rolls
    // up.
    if (!m_card->closed())
        m_card->cmdCancel_Click();
    rollClosed(25, false);
}

void Properties::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject on a visible dialog, so the title bar's close button goes
    // through reject with this flag up and closes without the roll.
    m_quietClose = true;
    QDialog::closeEvent(event);
    m_quietClose = false;
}
