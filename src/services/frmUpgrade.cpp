/*
 * Runs the upgrade window: an announcement, four links that turn red under the pointer, and a
 * read-only log that mirrors the state of the FtpDownload it owns. Clicks reach lblNav_Click
 * through the event filter installed on each link label. The download's changed signal drives
 * refresh, and its finished signal restores the wait cursor and closes the form. StartDownload
 * doubles the height to reveal the log before the transfer starts. CloseForm and closeEvent both
 * abort the transfer and restore the cursor while it is busy.
 */
#include "services/frmUpgrade.h"

#include "core/Misc.h"
#include "core/Options.h"
#include "core/OptionsHost.h"
#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/Sites.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

constexpr int kWidth = 470;
// Both the starting height and the top of Text1, so the log lies just below the visible area until
// StartDownload doubles the height.
constexpr int kHalf = 190;

const char* const kAnnouncement = "Orvane is pleased to announced the new version of Tradewright.";

}  // namespace

frmUpgrade::frmUpgrade(OptionsHost& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), m_mainWindow(mainWindow), m_halfHeight(kHalf)
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Tradewright Upgrade"));
    setMouseTracking(true);
    resize(kWidth, kHalf);

    Label1 = new QLabel(QString::fromLatin1(kAnnouncement), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(16, 12, kWidth - 32, 40);
    const char* const captions[] = {"Start Download", "Get More Information", "Take Me To Download Area", "Close"};
    for (int i = 0; i < 4; ++i) {
        auto* link = new QLabel(QString::fromLatin1(captions[i]), this);
        link->setObjectName(QStringLiteral("lblNav%1").arg(i));
        link->setGeometry(32, 60 + i * 28, 260, 24);
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
        lblNav[std::size_t(i)] = link;
    }
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(300, 60, kWidth - 316, 24);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(300, 88, kWidth - 316, 24);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(300, 116, kWidth - 316, 24);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(16, kHalf, kWidth - 32, kHalf - 16);
    // No index equals -1, so all four links start blue.
    paintLinks(-1);

    // Over its owner (the main window) as the program's other windows open, on the
    // screen's middle when there is none to be seen; never left where the window
    // system would put a window without a place.
    QWidget* owner = parent ? parent->window() : m_mainWindow.mainWindowWidget();
    if (owner && owner->isVisible())
        CentreOver(*this, *owner);
    else
        CentreOnScreen(*this);

    AnswerDialogKeys(*this, [this] { lblNav_Click(3); });  // Escape: the Close link
    connect(&m_ftp, &FtpDownload::changed, this, &frmUpgrade::refresh);
    // Closes whatever the outcome, after undoing the wait cursor that StartDownload set.
    connect(&m_ftp, &FtpDownload::finished, this, [this](bool) {
        QApplication::restoreOverrideCursor();
        CloseForm();
    });
    refresh();
}

frmUpgrade::~frmUpgrade() = default;

void frmUpgrade::refresh()
{
    // The announcement stays in Label1 until the first bytes arrive.
    if (m_ftp.BytesReceived > 0)
        Label1->setText(m_ftp.Label1);
    Label2->setText(m_ftp.Label2);
    Label3->setText(m_ftp.Label3);
    // Comparing first keeps setPlainText, which resets the caret and scroll, from running on every
    // change signal.
    if (Text1->toPlainText() != m_ftp.Text1)
        Text1->setPlainText(m_ftp.Text1);
    // A disabled Start link is also skipped by eventFilter, so it cannot be clicked.
    lblNav[0]->setEnabled(m_ftp.StartEnabled);
}

void frmUpgrade::paintLinks(int red)
{
    for (int i = 0; i < 4; ++i)
        lblNav[std::size_t(i)]->setStyleSheet(i == red ? QStringLiteral("color: rgb(255,0,0)")
                                                       : QStringLiteral("color: rgb(0,0,255)"));
}

bool frmUpgrade::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != lblNav[std::size_t(i)])
            continue;
        // Entering or moving over link i paints it red and the other three blue; a release clicks
        // it only when it is enabled.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            paintLinks(i);
        else if (event->type() == QEvent::MouseButtonRelease && lblNav[std::size_t(i)]->isEnabled())
            lblNav_Click(i);
    }
    return QWidget::eventFilter(watched, event);
}

void frmUpgrade::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking, turned on in the constructor, makes any move over the bare form turn every
    // link blue again.
    paintLinks(-1);
    QWidget::mouseMoveEvent(event);
}

void frmUpgrade::StartDownload()
{
    resize(width(), m_halfHeight * 2);
    // Grown downwards, it stays on the screen.
    KeepOnScreen(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = m_ftp.StartDownload();
    refresh();
    // When the download does start, the cursor is restored later by the finished handler or by
    // CloseForm.
    if (!started)
        QApplication::restoreOverrideCursor();
}

void frmUpgrade::lblNav_Click(int Index)
{
    switch (Index) {
    case 0: StartDownload(); break;
    case 1:
        OpenURL(Sites::Address(Site::Maker, QStringLiteral("/tradewright.htm")));
        CloseForm();
        break;
    case 2:
        OpenURL(Sites::Address(Site::Maker, QStringLiteral("/tradewright.htm#download")));
        CloseForm();
        break;
    case 3: {
        // Read before CloseForm so the Options window still gets the main window as its owner.
        QWidget* owner = m_mainWindow.mainWindowWidget();
        CloseForm();
        Options::ShowOptions(m_mainWindow, owner);
        break;
    }
    default: CloseForm(); break;
    }
}

void frmUpgrade::CloseForm()
{
    // The override cursor is pushed only while a transfer runs, so it is popped only then to keep
    // the two calls paired.
    if (m_ftp.busy())
        QApplication::restoreOverrideCursor();
    m_ftp.Abort();
    RollWindow(this, 25);
    // Lets the rolled-up window repaint before it is hidden.
    QCoreApplication::processEvents();
    close();
}

void frmUpgrade::closeEvent(QCloseEvent* event)
{
    // Closing mid-transfer ends both connections and drops the partial file.
    if (m_ftp.busy())
        QApplication::restoreOverrideCursor();
    // A close from the title bar bypasses CloseForm, so the abort is repeated here.
    m_ftp.Abort();
    QWidget::closeEvent(event);
}
