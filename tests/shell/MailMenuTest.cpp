// The Email menu and the tray's mail items: each opens its window in its place with
// its prepared texts, or runs the error-log mail into the status label.
#include "ShellFixture.h"
#include "../services/MailServers.h"

#include "core/frmSplashInfo.h"
#include "services/Thanks.h"
#include "services/frmEmail.h"
#include "services/frmSupport.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// What the modal window looked like when it came up.
struct Seen
{
    // The window's title as it came up, which for the mail window shows whether the blank, friend
    // or bug form was chosen.
    QString caption;
    QString server, fromName, toEmail, subject, body;
    // errorTicked and errorVisible are read separately because the blank mail hides the checkbox
    // while the bug report both ticks and shows it.
    bool errorTicked = false;
    // isVisibleTo(mail) tells whether the checkbox would show along with the window, even before
    // the window itself is drawn.
    bool errorVisible = false;
    // True only when the modal window's parent widget is the main form itself.
    bool owned = false;
    // Horizontal centre in screen pixels, compared with the main frame's centre to within one
    // pixel, since both halve an odd width.
    int centreX = 0;
    int top = 0;
};

class MailMenuTest : public MainWindowTest
{
protected:
    // Runs action and records the modal window it opens, then rejects it.
    Seen modal(const std::function<void()>& action)
    {
        Seen seen;
        // The handler must be in place before action() runs, because the modal window blocks
        // inside it; seen is captured by reference, so it is filled by the time action() returns.
        answerModal([&](QWidget* dialog) {
            seen.caption = dialog->windowTitle();
            seen.owned = dialog->parentWidget() == form.get();
            seen.centreX = dialog->x() + dialog->width() / 2;
            seen.top = dialog->y();
            // Any window other than frmEmail, such as the support window, leaves the mail fields
            // empty and false.
            if (auto* mail = qobject_cast<frmEmail*>(dialog)) {
                seen.server = mail->txtServer->text();
                seen.fromName = mail->txtFromName->text();
                seen.toEmail = mail->txtToEmail->text();
                seen.subject = mail->txtSubject->text();
                seen.body = mail->txtBody->toPlainText();
                seen.errorTicked = mail->chkError->isChecked();
                seen.errorVisible = mail->chkError->isVisibleTo(mail);
            }
        });
        action();
        return seen;
    }

    int frameCentreX() const { return form->frameGeometry().left() + form->frameGeometry().width() / 2; }
    int tickerTop(int below) const
    {
        // Twips to pixels: for example, a ticker top of 1200 twips plus 700 gives 1900 / 15 = 126
        // pixels (integer division), added to the client area's top on the screen.
        return form->mapToGlobal(QPoint(0, 0)).y() + (form->ports().newsTickerTop() + below) / 15;
    }
};

TEST_F(MailMenuTest, MailItemsOpenTheMailWindowBelowTheTickerWithTheirTexts)
{
    setSetting(Settings::EmailServer, QStringLiteral("mail.isp.example"));
    // The body reports only major.minor, so "5.4.0" appears as "Orvane Tradewright 5.4." in the
    // bug mail.
    SplashInfo::SetProgramVersion(QStringLiteral("5.4.0"));
    frmMain& f = loaded();

    const Seen blank = modal([&] { f.mnuEmail[0]->trigger(); });
    EXPECT_EQ(blank.caption, "New Massage");
    EXPECT_TRUE(blank.owned);
    EXPECT_EQ(blank.server, "mail.isp.example");
    EXPECT_EQ(blank.fromName, "Name");
    EXPECT_EQ(blank.toEmail, "Recipient Email");
    EXPECT_EQ(blank.subject, "");
    EXPECT_FALSE(blank.errorVisible);
    EXPECT_NEAR(blank.centreX, frameCentreX(), 1);
    // The mail window stands 700 twips below the ticker's top; the support window stands at the
    // ticker's top (below = 0).
    EXPECT_EQ(blank.top, tickerTop(700));

    // The tray's mail items reach the same two actions.
    const Seen trayBlank = modal([&] { f.mnuTray[2]->trigger(); });
    EXPECT_EQ(trayBlank.caption, "New Massage");
    EXPECT_EQ(trayBlank.subject, "");
    // Tray item 3 and Email item 1 must open the same friend mail, subject and body alike.
    const Seen trayFriend = modal([&] { f.mnuTray[3]->trigger(); });
    EXPECT_EQ(trayFriend.subject, "You have to try it!");
    EXPECT_TRUE(trayFriend.body.startsWith("Hi,\nI find this private adviser amazing!"));
    const Seen menuFriend = modal([&] { f.mnuEmail[1]->trigger(); });
    EXPECT_EQ(menuFriend.subject, trayFriend.subject);
    EXPECT_EQ(menuFriend.body, trayFriend.body);

    const Seen bug = modal([&] { f.mnuEmail[2]->trigger(); });
    EXPECT_EQ(bug.subject, "I would like to report on bug!");
    EXPECT_EQ(bug.toEmail, "support@maker.example");
    EXPECT_TRUE(bug.body.startsWith("Hello, I'm using Orvane Tradewright 5.4. "));
    EXPECT_TRUE(bug.errorTicked);
    EXPECT_TRUE(bug.errorVisible);
}

TEST_F(MailMenuTest, SupportWindowSitsAtTheTickerTop)
{
    frmMain& f = loaded();
    const Seen support = modal([&] { f.mnuEmail[5]->trigger(); });
    EXPECT_EQ(support.caption, "Tradewright Technical Support ");
    EXPECT_TRUE(support.owned);
    EXPECT_NEAR(support.centreX, frameCentreX(), 1);
    EXPECT_EQ(support.top, tickerTop(0));
}

TEST_F(MailMenuTest, ErrorLogItemTellsTheStatusLabelAndFeedbackShowsTheQuestionnaire)
{
    frmMain& f = loaded();
    f.mnuEmail[3]->trigger();
    // No ErrorLog.txt exists yet, so nothing goes to the status label and a single "Empty Error
    // Log" message is shown instead.
    EXPECT_EQ(f.statusText(), "");
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Empty Error Log");

    f.mnuEmail[4]->trigger();
    // Thanks opens without being modal, so trigger() returns without any answerModal handler.
    ASSERT_NE(Thanks::instance(), nullptr);
    EXPECT_TRUE(Thanks::instance()->isVisible());
    EXPECT_FALSE(Thanks::instance()->isModal());
}

TEST_F(MailMenuTest, MenuMailsReachARealMailServer)
{
    // A non-empty text names why no local mail server can run; the test is then skipped with that
    // reason.
    const QString missing = SmtpSink::unavailable();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    SmtpSink sink;
    // start() returns an error text; empty means the sink is listening.
    const QString failed = sink.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    setSetting(Settings::EmailServer, sink.server());
    setSetting(Settings::Email, QStringLiteral("ann@example.org"));
    frmMain& f = loaded();

    // The tray's "New Massage": the recipient is typed and Send pressed.
    bool accepted = false;
    // The handler fills the window and presses Send while it is still modal; result() is read
    // after the click.
    answerModal([&](QWidget* dialog) {
        auto* mail = qobject_cast<frmEmail*>(dialog);
        ASSERT_NE(mail, nullptr);
        mail->txtToEmail->setText(QStringLiteral("bob@example.org"));
        mail->txtSubject->setText(QStringLiteral("Quotes"));
        mail->cmdSend->click();
        accepted = mail->result() == QDialog::Accepted;
    });
    f.mnuTray[2]->trigger();
    EXPECT_TRUE(accepted);
    // The sink numbers each mail it receives: 1.env holds the envelope sender and then the
    // recipient, one per line. The From header keeps the name "Name" with the Email setting as its
    // address.
    EXPECT_EQ(sink.file("1.env"), "ann@example.org\nbob@example.org\n");
    EXPECT_TRUE(sink.file("1.eml").startsWith("From: Name <ann@example.org>\r\n"));

    // "Send Error Log To Orvane" with a log: the status label ends at "Error Log Sent".
    QFile log(AppPath() + QStringLiteral("/ErrorLog.txt"));
    // A one-entry log in the program folder gives the error-log item something to send, which
    // becomes the sink's second mail, 2.eml.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("--------------\r\nWhere: Misc_Main\r\n");
    log.close();
    f.mnuEmail[3]->trigger();
    EXPECT_EQ(f.statusText(), "Error Log Sent");
    EXPECT_TRUE(sink.file("2.eml").contains("Subject: Tradewright User Error Log\r\n"));
    // A successful send reports only through the status label; no message box is shown.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

}  // namespace
