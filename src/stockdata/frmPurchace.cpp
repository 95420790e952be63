/*
 * A modal dialog that shows a TransactionForm model and passes the user's actions to it. The
 * constructor builds the symbol group, the entry group with four boxes and five captions, and OK
 * and Cancel. Each edit goes to the model through boxEdited. refresh then copies the model's texts
 * and OK state back, and applyFocus uses up the model's one-time focus request. The model closes
 * the window through its onClose hook, which unloadWindow answers by rolling the window up unless
 * a quiet close is under way. The destructor clears that hook so the model cannot call into a
 * destroyed dialog.
 */
#include "stockdata/frmPurchace.h"

#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/SelectOnEntry.h"
#include "stockdata/TransactionForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Value labels can be selected with the mouse for copying but not edited; the minimum width keeps
// the value column from collapsing to short texts such as "-".
QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(140);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

frmPurchace::frmPurchace(TransactionForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("frmPurchace"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* info = new QGroupBox(QStringLiteral("Symbol Information"), this);
    auto* infoGrid = new QGridLayout(info);
    m_lblSymbol = valueLabel(QStringLiteral("lblSymbol"), info);
    m_lblName = valueLabel(QStringLiteral("lblName"), info);
    m_lblCurrent = valueLabel(QStringLiteral("lblCurrent"), info);
    m_lblID = valueLabel(QStringLiteral("lblID"), info);
    const std::array<std::pair<const char*, QLabel*>, 4> infoRows{
        {{"Symbol:", m_lblSymbol}, {"Name:", m_lblName}, {"Current Price:", m_lblCurrent}, {"ID:", m_lblID}}};
    for (int i = 0; i < int(infoRows.size()); ++i) {
        infoGrid->addWidget(new QLabel(QString::fromLatin1(infoRows[i].first), info), i, 0);
        infoGrid->addWidget(infoRows[i].second, i, 1);
    }
    infoGrid->setColumnStretch(1, 1);

    auto* entry = new QGroupBox(QStringLiteral("Purchase Information"), this);
    auto* entryGrid = new QGridLayout(entry);
    static const char* const boxNames[] = {"txtDate", "txtShares", "txtPrice", "txtComm"};
    static const char* const captions[] = {
        "Purchase Date:", "Quantity:", "Purchase Price:", "Trade Commission:", "Total Price:"};
    // There are five captions but only four boxes: the fifth caption, "Total Price:", labels row
    // 4, where m_lblTotal stands instead of a box.
    for (int i = 0; i < 5; ++i) {
        m_lbl[i] = new QLabel(QString::fromLatin1(captions[i]), entry);
        m_lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
        entryGrid->addWidget(m_lbl[i], i, 0);
    }
    for (int i = 0; i < TransactionForm::BoxCount; ++i) {
        auto* edit = new QLineEdit(entry);
        edit->setObjectName(QString::fromLatin1(boxNames[i]));
        entryGrid->addWidget(edit, i, 1);
        m_boxes[i] = edit;
        SelectOnEntry(edit);
        // textEdited is emitted only for user edits, never for setText. So each box's guard runs
        // as a typed change, and the texts that refresh writes back do not come back in here.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) { boxEdited(i, text); });
    }
    m_lblTotal = new QLabel(QStringLiteral("---"), entry);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    entryGrid->addWidget(m_lblTotal, 4, 1);
    entryGrid->setColumnStretch(1, 1);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // A second press while the window rolls up would store the transaction twice.
        if (m_form.closed())
            return;
        // The order matters: the action runs first, then refresh shows any texts it changed, then
        // applyFocus moves to a refused box. If the action closed the form, onClose has already
        // run unloadWindow.
        m_form.cmdOK_Click();
        refresh();
        applyFocus();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_form.cmdCancel_Click(); });
    AnswerDialogKeys(*this, m_cancel, m_ok);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(entry);
    layout->addLayout(buttons);

    // The hook is set before the first refresh, so any close the model makes from now on reaches
    // this dialog.
    m_form.onClose = [this] { unloadWindow(); };
    refresh();
    // The dialog is 360 pixels wide, and its height comes from the layout's size hint.
    resize(360, sizeHint().height());
}

frmPurchace::~frmPurchace()
{
    m_form.onClose = nullptr;
}

void frmPurchace::refresh()
{
    setWindowTitle(m_form.caption);
    m_lblSymbol->setText(m_form.lblSymbol);
    m_lblName->setText(m_form.lblName);
    m_lblCurrent->setText(m_form.lblCurrent);
    m_lblID->setText(m_form.lblID);
    m_lbl[0]->setText(m_form.lblDate);
    m_lbl[2]->setText(m_form.lblPrice);
    for (int i = 0; i < TransactionForm::BoxCount; ++i) {
        const QString text = m_form.text(static_cast<TransactionForm::Box>(i));
        // An unchanged box is left alone so its cursor and selection stay where the user put them.
        if (m_boxes[i]->text() != text) {
            const QSignalBlocker block(m_boxes[i]);
            m_boxes[i]->setText(text);
        }
    }
    m_ok->setEnabled(m_form.okEnabled());
}

void frmPurchace::boxEdited(int index, const QString& text)
{
    m_form.typeText(static_cast<TransactionForm::Box>(index), text);
    refresh();
    // An emptied box shows its default at once, selected, so the next key typed
    // takes its place instead of joining it.
    if (m_boxes[index]->text() != text)
        m_boxes[index]->selectAll();
    applyFocus();
}

void frmPurchace::applyFocus()
{
    const int box = m_form.focusBox();
    // The request is cleared as it is read, so a later refresh does not pull the focus back.
    m_form.clearFocusRequest();
    if (box >= 0 && box < TransactionForm::BoxCount) {
        m_boxes[box]->setFocus();
        m_boxes[box]->selectAll();
    }
}

void frmPurchace::unloadWindow()
{
    if (!m_quietClose)
        RollWindow(this, 25);
    // The first call lets pending events such as the roll's repaints run before the dialog closes;
    // the second lets the close itself be handled before control returns to the model.
    QApplication::processEvents();
    QDialog::accept();
    QApplication::processEvents();
}

void frmPurchace::closeEvent(QCloseEvent* event)
{
    // The title bar's close button unloads the window at once, without the roll.
    m_quietClose = true;
    QDialog::closeEvent(event);
    m_quietClose = false;
}

void frmPurchace::reject()
{
    // Esc and the title bar's close button cancel like the Cancel button (Esc rolls
    // the window up as the button does).
    if (!m_form.closed())
        m_form.cmdCancel_Click();
    QDialog::reject();
}
