// The mail window, the error-log mail and the support request: what they check,
// what they compose, and what reaches a real mail server or a scripted one that
// refuses.
#include "IsolatedStore.h"
#include "MailDecode.h"
#include "MailServers.h"
#include "OfflineProbe.h"
#include "TestDoubles.h"

#include "core/Settings.h"
#include "core/frmSplashInfo.h"
#include "platform/AppPath.h"
#include "platform/Dialer.h"
#include "platform/RegistryStore.h"
#include "retrieval/MainWindowPort.h"
#include "services/MailWindow.h"
#include "services/SupportRequest.h"
#include "services/frmEmail.h"
#include "services/frmSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

namespace {

using test::save;
using test::setting;

// The error log every log test writes. Each of its six lines ends in CR LF, so the log ends in a
// line break of its own. The body checks depend on that: no extra break is expected after the log.
const QString kLog = QStringLiteral("--------------\r\nTime: 10:00:00\r\nDescription:   Overflow\r\n"
                                    "Number:        6\r\nSource:         Tradewright\r\nWhere: Misc_FormatP\r\n");
// The address every bug report, error-log mail and support request is expected to reach. It is
// checked twice: as the second line of the sink's envelope file, and inside the To header after
// the name "Orvane".
const QString kSupport = QStringLiteral("support@maker.example");
const QString kCrLf = QStringLiteral("\r\n");

// The main window's status label as the error-log mail sets it.
class StatusRecorder : public MainWindowPort
{
public:
    // Each status text, in the order it was set. Tests compare the whole list, for example
    // {"Sending Error Log..", "Error Log Not Sent"}, so an extra or missing update fails them.
    QStringList texts;
    RunState state;
    RunState& runState() override { return state; }
    // The overrides from here down do nothing or return an empty string or zero. Only the status
    // text is observed.
    QString caption() const override { return QString(); }
    void setCaption(const QString&) override {}
    void setStatusText(const QString& text) override { texts << text; }
    QString stripSymbol(int) const override { return QString(); }
    int gaugeScaleWidth() const override { return 0; }
    void drawGaugeMarker(int, int) override {}
    void hideGauge(int) override {}
};

// Each test gets an isolated settings store, a product key, an application folder, a fixed program
// version and a fixed clock. Dialogs are scripted through test::dialogs(), which tests reset
// between cases.
class MailTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        // The base class isolates the store first, so the key created next lands in the test's own
        // store.
        IsolatedStore::SetUp();
        // Creates the product key before any test saves or reads a setting under it.
        RegistryStore::createKey(QString::fromLatin1(Settings::ProductKey));
        QDir().mkpath(AppPath());
        // Version 5.4.0 shows in mails as "Orvane Tradewright 5.4". The X-Mailer header and the
        // bug-report and support bodies expect that shortened form.
        SplashInfo::SetProgramVersion(QStringLiteral("5.4.0"));
        // With the clock fixed, the Date header can be rebuilt with
        // SmtpSender::FormatDateLine(Clock::Now()). The support body's date then matches today(),
        // which formats the same day.
        Clock::setFixed(QDateTime(QDate(2026, 12, 8), QTime(7, 16, 42)));
    }
    void TearDown() override
    {
        // Ends the offline dialer scope that goOffline may have opened, before the windows go and
        // the store is torn down.
        m_offlineScope.reset();
        // Deletes any window still at top level, so none carries over into the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        test::settle();
        // The base teardown runs last because the steps above may still touch the store.
        IsolatedStore::TearDown();
    }

    void writeLog(const QString& text)
    {
        // WriteOnly truncates, so each call replaces the whole log. The text is written as
        // Latin-1.
        QFile f(AppPath() + QStringLiteral("/ErrorLog.txt"));
        // ASSERT_TRUE inside a void helper only leaves the helper. The failure is still recorded
        // for the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    // The error log kLog, or none.
    void useLog(bool present)
    {
        // Removed first, so a log from an earlier case cannot reach a case that runs without one.
        QFile::remove(AppPath() + QStringLiteral("/ErrorLog.txt"));
        if (present)
            writeLog(kLog);
    }
    // The connection check asks and the user answers No.
    void goOffline()
    {
        // The probe stays in force until TearDown resets the optional. Calling this twice replaces
        // the scope.
        m_offlineScope.emplace(m_offline);
        // Prompt "1" makes the connection check ask. The queued vbNo is its answer.
        save("Prompt", QStringLiteral("1"));
        test::dialogs().msgAnswers.enqueue(Dialogs::vbNo);
    }
    // The titles of every dialog shown since the last reset, in order. Tests compare whole
    // sequences with this, such as {"Enter mail server in options", "Mail Server"}.
    QStringList titles() const
    {
        QStringList list;
        for (const auto& s : test::dialogs().shown)
            list << s.title;
        return list;
    }
    // Returns false in two cases. If the sink cannot run here, m_skip holds the reason and the
    // test is skipped. If it could run but failed to start, the failure is recorded and m_skip
    // stays empty.
    bool startSink()
    {
        const QString missing = SmtpSink::unavailable();
        if (!missing.isEmpty()) {
            m_skip = missing;
            return false;
        }
        const QString failed = m_sink.start();
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        return failed.isEmpty();
    }
    // The support request dates its body with the system locale's short format. The expected body
    // is built the same way so it matches on any locale.
    static QString today() { return QLocale::system().toString(QDate(2026, 12, 8), QLocale::ShortFormat); }
    // The mail window shown, with a server, the sender's and a recipient's address.
    static void fillWindow(frmEmail& window, const QString& server)
    {
        // Form_Load runs before the fields are set, so it cannot overwrite the server and
        // addresses typed below.
        window.Form_Load();
        window.show();
        window.txtServer->setText(server);
        window.txtFromEmail->setText(QStringLiteral("ann@example.org"));
        window.txtToEmail->setText(QStringLiteral("nobody@example.org"));
        // Sets the engine's Winsock1 timeout to 5000 ms for tests that talk to a scripted server.
        window.engine().Winsock1().setTimeoutMs(5000);
    }

    // Stands in for the dialer while goOffline's scope is open.
    test::OfflineProbe m_offline;
    // Empty until goOffline. Resetting it in TearDown ends the scope.
    std::optional<test::WithDialer> m_offlineScope;
    SmtpSink m_sink;
    // The reason the sink is unavailable, or empty when it started or failed to start.
    QString m_skip;
};

// This has to be a macro because GTEST_SKIP and return must leave the test body itself, not a
// helper. The do-while(false) wrapper makes it one statement.
#define START_SINK()                                                                                                   \
    do {                                                                                                               \
        if (!startSink()) {                                                                                            \
            if (!m_skip.isEmpty())                                                                                     \
                GTEST_SKIP() << m_skip.toStdString();                                                                  \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

// ---- the mail window ----------------------------------------------------------------

TEST_F(MailTest, MailWindowLoadsTheSettingsAndTheMenusPreparedMessages)
{
    // Nothing is stored yet, so the window shows its design texts "Name" and "Recipient Email"
    // with an empty server and sender. The error-log box is hidden.
    MailWindow empty;
    empty.Form_Load();
    EXPECT_EQ(empty.txtServer, "");
    EXPECT_EQ(empty.txtFromName, "Name");
    EXPECT_EQ(empty.txtFromEmail, "");
    EXPECT_EQ(empty.txtToEmail, "Recipient Email");
    EXPECT_FALSE(empty.chkErrorVisible);

    // With a server and an address stored, Form_Load fills the server and "From" boxes.
    // TellAFriend then sets only the subject and body, so the recipient keeps its design text.
    save("EmailServer", QStringLiteral("mail.isp.example"));
    save("Email", QStringLiteral("ann@example.org"));
    MailWindow friendly;
    friendly.Form_Load();
    friendly.TellAFriend();
    EXPECT_EQ(friendly.txtServer, "mail.isp.example");
    EXPECT_EQ(friendly.txtFromEmail, "ann@example.org");
    EXPECT_EQ(friendly.txtSubject, "You have to try it!");
    EXPECT_EQ(friendly.txtBody, "Hi,\r\nI find this private adviser amazing!\r\n"
                                "You must try it, download it from: \"http://maker.example/download/\" or, go to "
                                "\"http://maker.example/\".\r\n\r\nRegards");
    EXPECT_EQ(friendly.txtToEmail, "Recipient Email");

    // BugReport addresses kSupport and ticks the error-log box and makes it visible. Its body
    // names version 5.4, not the stored 5.4.0.
    MailWindow bug;
    bug.Form_Load();
    bug.BugReport();
    EXPECT_EQ(bug.txtSubject, "I would like to report on bug!");
    EXPECT_EQ(bug.txtToEmail, kSupport);
    EXPECT_EQ(bug.txtBody, "Hello, I'm using Orvane Tradewright 5.4. \r\n");
    EXPECT_TRUE(bug.chkError);
    EXPECT_TRUE(bug.chkErrorVisible);
}

TEST_F(MailTest, SendAsksForAnEmptyServerFirstThenForTheRecipient)
{
    // The scripted server counts connections. That count shows whether a refused send reached the
    // network.
    ScriptedSmtpServer server;
    const struct
    {
        const char* name;
        QString server;
        QString to;
        MailWindow::SendOutcome outcome;
        QString prompt;
    } cases[] = {
        {"both empty", "", "", MailWindow::SendOutcome::MissingServer,
         "You must enter your Email server (Ex.: \"mail.example.com\")"},
        {"no recipient", server.address(), "", MailWindow::SendOutcome::MissingRecipient,
         "You must enter Recipient's E-mail address (Ex.: \"friend@example.com\")"},
        {"no sender address (no Email stored)", server.address(), "bob@example.org",
         MailWindow::SendOutcome::MissingSender,
         "You must enter your own E-mail address in the \"From:\" box (the Options window's \"Email:\" setting "
         "fills it in for every new message)."},
    };
    // The cases run in check order: server first, then recipient, then sender. Each stops at its
    // first empty box. For example, "no recipient" has a server, so only the recipient prompt
    // appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case, so shown holds only that case's one box.
        test::dialogs().reset();
        MailWindow w;
        w.Form_Load();
        w.txtServer = c.server;
        w.txtToEmail = c.to;
        EXPECT_EQ(w.cmdSend_Click(), c.outcome);
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(test::dialogs().shown[0].prompt, c.prompt);
        EXPECT_EQ(test::dialogs().shown[0].title, "Please fill empty fileds");
        EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbCritical);
    }
    // None of the three refusals opened a connection.
    EXPECT_EQ(server.connections, 0);

    // Only emptiness counts: the design texts "Name" and "Recipient Email" go out.
    test::dialogs().reset();
    // Only an empty box is refused. The untouched design texts pass the check and go out as typed:
    // the envelope recipient is "Recipient Email" and the From name is "Name".
    MailWindow design;
    design.Form_Load();
    design.txtServer = server.address();
    design.txtFromEmail = QStringLiteral("ann@example.org");
    EXPECT_EQ(design.cmdSend_Click(), MailWindow::SendOutcome::Sent);
    EXPECT_TRUE(server.received.contains("rcpt to: <Recipient Email>\r\n"));
    EXPECT_TRUE(server.received.contains("\r\nFrom: Name <ann@example.org>\r\n"));
    EXPECT_EQ(design.statusText(), "Mail Sent");
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(MailTest, ADeclinedConnectionCheckSendsNothing)
{
    ScriptedSmtpServer server;
    // The check is declined before Send, so the send ends at NotConnected with one "Not Connected"
    // box.
    goOffline();
    MailWindow w;
    w.Form_Load();
    w.txtServer = server.address();
    EXPECT_EQ(w.cmdSend_Click(), MailWindow::SendOutcome::NotConnected);
    EXPECT_EQ(titles(), QStringList{"Not Connected"});
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MailTest, AControlCharacterInAHeaderFieldIsRefusedBeforeAnythingIsSent)
{
    // Each case puts a CR, an LF, a tab, U+0085 or DEL into one header field. Every one is refused
    // before any connection, with a prompt starting "The <field> holds a line break".
    ScriptedSmtpServer server;
    const struct
    {
        const char* name;
        // A pointer to a member, so one loop can put bad text into any of the six QString fields.
        QString MailWindow::*field;
        QString text;
        const char* named;
    } cases[] = {
        {"server", &MailWindow::txtServer, server.address() + "\r\n", "mail server"},
        {"sender name", &MailWindow::txtFromName, "Ann\r\nBcc: eve@example.org", "sender's name"},
        {"sender address", &MailWindow::txtFromEmail, "ann@example.org\n", "sender's address"},
        {"recipient name", &MailWindow::txtToName, "Bob\tSmith", "recipient's name"},
        {"recipient address", &MailWindow::txtToEmail, "bob@example.org\rdata", "recipient's address"},
        {"subject", &MailWindow::txtSubject, QStringLiteral("Hi\u0085there"), "subject"},
        {"subject with DEL", &MailWindow::txtSubject, QStringLiteral("Hi\x7fthere"), "subject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        MailWindow w;
        w.Form_Load();
        w.txtServer = server.address();
        w.txtFromEmail = QStringLiteral("ann@example.org");
        w.txtToEmail = QStringLiteral("bob@example.org");
        // The bad text is set last, after every field was filled validly. Only this field can
        // cause the refusal.
        w.*c.field = c.text;
        EXPECT_EQ(w.cmdSend_Click(), MailWindow::SendOutcome::Failed);
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_TRUE(test::dialogs().shown[0].prompt.startsWith(
            QStringLiteral("The %1 holds a line break").arg(QLatin1String(c.named))))
            << test::dialogs().shown[0].prompt.toStdString();
        EXPECT_EQ(test::dialogs().shown[0].title, "Mail Not Sent");
        EXPECT_EQ(w.statusText(), "Mail Not Sent");
    }
    EXPECT_EQ(server.connections, 0);

    // The stored address and server of the error-log mail and the support request.
    StatusRecorder main;
    // Here a CR LF is stored inside the Email setting.
    writeLog(kLog);
    save("EmailServer", server.address());
    save("Email", QStringLiteral("ann@example.org\r\nrcpt to: eve@example.org"));
    test::dialogs().reset();
    // The error-log mail refuses the stored address before any connection.
    EXPECT_FALSE(SendErrorLog(main));
    EXPECT_EQ(titles(), QStringList{"Mail Not Sent"});
    // Only the last status is checked, since the refusal comes after "Sending Error Log..".
    EXPECT_EQ(main.texts.last(), "Error Log Not Sent");

    save("Email", QStringLiteral("ann@example.org"));
    // A server name ending in LF stops the support request the same way.
    save("EmailServer", server.address() + "\n");
    test::dialogs().reset();
    SupportRequest support;
    support.Form_Load();
    support.txtDesc = QStringLiteral("It stopped.");
    EXPECT_EQ(support.SendData(), SupportRequest::SubmitOutcome::Stopped);
    EXPECT_EQ(titles(), QStringList{"Mail Not Sent"});
    // No case in this test, windows or stored settings, reached the server.
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MailTest, ARefusedRecipientShowsTheClientsMessageAndKeepsTheWindowWithItsText)
{
    ScriptedSmtpServer server;
    // The server answers the recipient step with 550. The rest of the dialogue follows the
    // scripted defaults.
    server.replies["rcpt"] = {"550 no such user\r\n"};
    frmEmail window;
    fillWindow(window, server.address());
    window.txtSubject->setText(QStringLiteral("Prices"));
    window.txtBody->setPlainText(QStringLiteral("What I typed\nstays here."));

    // A real mouse click, so the button's own connection drives the send and not a direct call.
    QTest::mouseClick(window.cmdSend, Qt::LeftButton);

    ASSERT_EQ(test::dialogs().shown.size(), 1);
    // The box quotes the client's message as it stands, followed by a line naming the server.
    EXPECT_EQ(test::dialogs().shown[0].prompt,
              "SMTP service error, impromper response code. Code should have been: 250 Code recieved: 550 no such "
              "user\r\nServer: " +
                  server.address());
    EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbInformation);
    EXPECT_EQ(window.StatusPanel->text(), "Mail Not Sent");
    // On failure the window stays open and unaccepted. The typed text is kept and Send stays
    // enabled, so the user can change a box and send again.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(window.txtToEmail->text(), "nobody@example.org");
    EXPECT_EQ(window.txtBody->toPlainText(), "What I typed\nstays here.");
    EXPECT_TRUE(window.cmdSend->isEnabled());
}

TEST_F(MailTest, TheMailWindowsMailArrivesWithTheErrorLogWhenTicked)
{
    // Needs a real mail server. The test is skipped where the sink is unavailable.
    START_SINK();
    const struct
    {
        const char* name;
        bool log;
        QByteArray body;
    } cases[] = {
        // The log ends in a line break of its own, and the body in one line break.
        {"log appended", true, "Hello\r\n. second line\r\n" + kLog.toLatin1()},
        {"no log file", false, "Hello\r\n. second line\r\n"},
    };
    // The sink names its files 1, 2 and so on per mail received, so n must rise once per case that
    // sends.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLog(c.log);
        frmEmail window;
        window.Form_Load();
        // BugReport prepares the engine's fields. showFields then puts them into the widgets,
        // which the two asserts below confirm for the error-log box.
        window.engine().BugReport();
        window.showFields();
        window.show();
        QStringList statuses;
        // Statuses are taken from the engine's signal, because the window is hidden once the mail
        // succeeds.
        QObject::connect(&window.engine(), &MailWindow::statusChanged, [&](const QString& s) { statuses << s; });
        window.txtServer->setText(m_sink.server());
        window.txtFromName->setText(QStringLiteral("Ann Smith"));
        window.txtFromEmail->setText(QStringLiteral("ann@example.org"));
        window.txtToName->setText(QStringLiteral("Orvane"));
        // The body's LF arrives as CR LF, and the line that starts with "." is stored as typed.
        // That gives "Hello\r\n. second line\r\n".
        window.txtBody->setPlainText(QStringLiteral("Hello\n. second line"));
        ASSERT_TRUE(window.chkError->isChecked());
        ASSERT_TRUE(window.chkError->isVisibleTo(&window));

        window.cmdSend_Click();

        ++n;
        // The envelope file holds the sender and then the recipient, each followed by LF.
        EXPECT_EQ(m_sink.file(QStringLiteral("%1.env").arg(n)), "ann@example.org\n" + kSupport.toLatin1() + "\n");
        // Message-ID is masked to <id> so the generated id does not affect the comparison. The
        // headers must come in exactly this order: From, Date, X-Mailer, To, Subject, Message-ID,
        // then a blank line and the body.
        EXPECT_EQ(maskMessageId(m_sink.file(QStringLiteral("%1.eml").arg(n))),
                  "From: Ann Smith <ann@example.org>\r\nDate: " + SmtpSender::FormatDateLine(Clock::Now()).toLatin1() +
                      "\r\nX-Mailer: Orvane Tradewright 5.4\r\nTo: Orvane <" + kSupport.toLatin1() +
                      ">\r\n"
                      "Subject: I would like to report on bug!\r\nMessage-ID: <id>\r\n\r\n" +
                      c.body);
        EXPECT_EQ(statuses.last(), "Mail Sent");
        EXPECT_TRUE(test::dialogs().shown.isEmpty());
        // Success accepts and hides the window, and no box is shown.
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(MailTest, TextBeyondAsciiArrivesAsTyped)
{
    START_SINK();
    // The name, subject and body hold characters beyond Latin-1. The body also has a lone "." line
    // and a line starting "From".
    const QString name = QStringLiteral("J\u00f6rg M\u00fcller");
    const QString subject = QStringLiteral("\u2713 \u682a\u4fa1 \u20ac 5");
    const QString body = QStringLiteral("Gr\u00fc\u00dfe \u2713\n.\n\u682a\u4fa1 stieg um 5 \u20ac\nFrom here");
    frmEmail window;
    window.Form_Load();
    window.show();
    window.txtServer->setText(m_sink.server());
    window.txtFromName->setText(name);
    window.txtFromEmail->setText(QStringLiteral("joerg@example.org"));
    window.txtToName->setText(QStringLiteral("Zo\u00eb"));
    window.txtToEmail->setText(QStringLiteral("zoe@example.org"));
    window.txtSubject->setText(subject);
    window.txtBody->setPlainText(body);

    window.cmdSend_Click();

    // The prompt in the message is printed only when the assert fails, and so only when a box was
    // shown.
    ASSERT_TRUE(test::dialogs().shown.isEmpty()) << test::dialogs().shown[0].prompt.toStdString();
    const QByteArray raw = m_sink.file(QStringLiteral("1.eml"));
    // The stored message must be ASCII only. The checks below then decode the encoded headers and
    // body to get the typed text back.
    EXPECT_TRUE(maildecode::isAscii(raw)) << raw.toStdString();
    const maildecode::Mail mail = maildecode::parse(raw);
    EXPECT_EQ(maildecode::mailbox(mail.field("From")).name, name);
    EXPECT_EQ(maildecode::mailbox(mail.field("From")).address, "joerg@example.org");
    EXPECT_EQ(maildecode::mailbox(mail.field("To")).name, QStringLiteral("Zo\u00eb"));
    EXPECT_EQ(maildecode::decodeWords(mail.field("Subject")), subject);
    // A MIME-Version header of 1.0 comes with the non-ASCII text.
    EXPECT_EQ(mail.field("MIME-Version"), "1.0");
    // The body ends in the one line break every mail's body ends with.
    EXPECT_EQ(maildecode::bodyText(mail), body + "\n");
}

// A line break typed at the body's end is sent once, with or without the error log
// after it: no blank line is added at the end nor before the log.
TEST_F(MailTest, ALineBreakTypedAtTheBodysEndIsSentOnce)
{
    // Worked cases: "Hello\n" and "Hello" both arrive as "Hello\r\n". With the log, either is
    // followed directly by kLog, with no blank line between. A typed blank line "Hello\n\n" keeps
    // exactly one empty line. An empty body still ends in one CR LF.
    START_SINK();
    const struct
    {
        const char* name;
        QString typed;
        bool log;
        QByteArray body;  // as the server took it
    } cases[] = {
        {"Return at the end", "Hello\nsee you\n", false, "Hello\r\nsee you\r\n"},
        {"no Return at the end", "Hello\nsee you", false, "Hello\r\nsee you\r\n"},
        {"a blank line typed at the end", "Hello\n\n", false, "Hello\r\n\r\n"},
        {"Return, then the log", "Hello\n", true, "Hello\r\n" + kLog.toLatin1()},
        {"no Return, then the log", "Hello", true, "Hello\r\n" + kLog.toLatin1()},
        {"empty", "", false, "\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLog(c.log);
        frmEmail window;
        window.Form_Load();
        window.show();
        window.txtServer->setText(m_sink.server());
        window.txtFromEmail->setText(QStringLiteral("ann@example.org"));
        window.txtToEmail->setText(QStringLiteral("bob@example.org"));
        window.txtSubject->setText(QStringLiteral("Breaks"));
        window.txtBody->setPlainText(c.typed);
        window.chkError->setChecked(c.log);

        window.cmdSend_Click();

        ASSERT_TRUE(test::dialogs().shown.isEmpty()) << test::dialogs().shown[0].prompt.toStdString();
        ++n;
        const QByteArray mail = maskMessageId(m_sink.file(QStringLiteral("%1.eml").arg(n)));
        // Checks everything from the subject header to the end, so an extra trailing break fails
        // too.
        EXPECT_TRUE(mail.endsWith("\r\nSubject: Breaks\r\nMessage-ID: <id>\r\n\r\n" + c.body)) << mail.toStdString();
    }
}

TEST_F(MailTest, TheBoxKeepsTheServersWordsFitToShowAndSaysWhatTheProgramDoesNotDo)
{
    // Each case scripts one reply at one step of the dialogue. The 530 and 554 refusals add a
    // sentence that the program makes no encrypted or logged-in connection. Control bytes and
    // bytes outside ASCII show as "?" in the box. The CR LF inside a reply of several lines
    // becomes a space.
    const struct
    {
        const char* name;
        const char* step;
        QByteArray reply;
        QString prompt;
    } cases[] = {
        {"STARTTLS required", "mail", "530 5.7.0 Must issue a STARTTLS command first\r\n",
         "SMTP service error, impromper response code. Code should have been: 250 Code recieved: 530 5.7.0 Must "
         "issue a STARTTLS command first\r\nThis server needs an encrypted or logged-in connection, which this "
         "program does not make."},
        {"relaying refused", "rcpt", "554 5.7.1 <nobody@example.org>: Relay access denied\r\n",
         "SMTP service error, impromper response code. Code should have been: 250 Code recieved: 554 5.7.1 "
         "<nobody@example.org>: Relay access denied\r\nThis server needs an encrypted or logged-in connection, "
         "which this program does not make."},
        {"binary garbage", "greeting", QByteArray("\x1b]0;owned\x07\x00\x9d\r\n", 14),
         "SMTP service error, impromper response code. Code should have been: 220 Code recieved: ?]0;owned???"},
        // A reply of several lines is quoted on one line.
        {"a refusal over three lines", "rcpt", "550-Mailbox unavailable\r\n550-\r\n550 try later\r\n",
         "SMTP service error, impromper response code. Code should have been: 250 Code recieved: 550-Mailbox "
         "unavailable 550- 550 try later"},
    };
    // What the status bar says while the message is up: no longer that the mail is
    // under way.
    struct StatusAtBox : test::ScriptedDialogs
    {
        // The status label of the window under test. It stays null outside a case, so a stray box
        // records an empty string.
        QLabel* panel = nullptr;
        QStringList statuses;
        int msgBox(const QString& prompt, int buttons, const QString& title) override
        {
            // The label's text is read at the moment the box appears. Then the base class records
            // the box and gives the scripted answer.
            statuses << (panel ? panel->text() : QString());
            return ScriptedDialogs::msgBox(prompt, buttons, title);
        }
    } boxes;
    // Installs these dialogs for the whole test in place of the shared ones.
    test::WithDialogs scoped(boxes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.reset();
        boxes.statuses.clear();
        ScriptedSmtpServer server;
        // One fresh server per case, so each scripted reply meets a clean dialogue.
        server.replies[QString::fromLatin1(c.step)] = {c.reply};
        frmEmail window;
        boxes.panel = window.StatusPanel;
        fillWindow(window, server.address());

        window.cmdSend_Click();

        ASSERT_EQ(boxes.shown.size(), 1);
        // The server is named on the box's last line.
        EXPECT_EQ(boxes.shown[0].prompt.toStdString(), (c.prompt + "\r\nServer: " + server.address()).toStdString());
        // One box appeared, and at that moment the status already read "Mail Not Sent".
        EXPECT_EQ(boxes.statuses, QStringList{"Mail Not Sent"});
        EXPECT_EQ(window.StatusPanel->text(), "Mail Not Sent");
        EXPECT_TRUE(window.isVisible());
        // Cleared because the window is a loop local. Its label is gone after this iteration, and
        // a later box must not read it.
        boxes.panel = nullptr;
    }
}

// ---- the error-log mail ---------------------------------------------------------------

TEST_F(MailTest, TheErrorLogMailArrivesFromTheUsersAddress)
{
    // Needs a real mail server. No EmailServer is stored, so the mail has to ask for one.
    START_SINK();
    writeLog(kLog);
    save("Email", QStringLiteral("ann@example.org"));
    StatusRecorder main;

    // No server stored: the one given at the prompt serves this mail and is not kept.
    test::dialogs().inputAnswers.enqueue(m_sink.server());
    // The queued answer becomes this mail's server.
    EXPECT_TRUE(SendErrorLog(main));

    // "No Email Server" is set when the server is missing. After the answer the mail still goes
    // out.
    EXPECT_EQ(main.texts, (QStringList{"Sending Error Log..", "No Email Server", "Error Log Sent"}));
    // First a box titled "Enter mail server in options", then the input titled "Mail Server".
    EXPECT_EQ(titles(), (QStringList{"Enter mail server in options", "Mail Server"}));
    EXPECT_EQ(test::dialogs().shown[1].prompt, "Please enter your mail server address.\r\nEx.: \"mail.example.com\"");
    // The answered server was used for this mail but not saved.
    EXPECT_EQ(setting("EmailServer"), "");
    EXPECT_EQ(m_sink.file("1.env"), "ann@example.org\n" + kSupport.toLatin1() + "\n");
    const QByteArray mail = maskMessageId(m_sink.file("1.eml"));
    // The error-log mail has no display name for the sender, only the address in angle brackets.
    EXPECT_TRUE(mail.startsWith("From: <ann@example.org>\r\nDate: ")) << mail.toStdString();
    // The body is exactly the log. The log's own final CR LF ends it.
    EXPECT_TRUE(mail.contains("\r\nTo: Orvane <" + kSupport.toLatin1() +
                              ">\r\nSubject: Tradewright User Error Log\r\nMessage-ID: <id>\r\n\r\n" + kLog.toLatin1()))
        << mail.toStdString();
}

TEST_F(MailTest, TheErrorLogMailWithoutTheUsersAddressNamesTheSettingAndSendsNothing)
{
    ScriptedSmtpServer server;
    writeLog(kLog);
    save("EmailServer", server.address());
    // An empty, a blank and a "-" Email setting all count as no address. Each stops with one box
    // and never connects.
    for (const QString& stored : {QString(), QStringLiteral(" "), QStringLiteral("-")}) {
        SCOPED_TRACE(stored.toStdString());
        test::dialogs().reset();
        save("Email", stored);
        StatusRecorder main;
        EXPECT_FALSE(SendErrorLog(main));
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(test::dialogs().shown[0].title, "Missing e-mail address");
        EXPECT_EQ(test::dialogs().shown[0].prompt,
                  "Your own e-mail address is not set, and a mail cannot go out without its sender.\r\n"
                  "Enter it in the Options window, \"Network Options\", box \"Email:\" (the setting Email).\r\n"
                  "The error log was not sent.");
        // No "No Email Server" status appears, since a server is stored.
        EXPECT_EQ(main.texts, (QStringList{"Sending Error Log..", "Error Log Not Sent"}));
    }
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MailTest, TheErrorLogMailStopsOnAnEmptyLogAndOnACancelledPrompt)
{
    ScriptedSmtpServer server;
    StatusRecorder main;
    save("EmailServer", server.address());
    // No log was written in this test, so the mail stops as empty.
    EXPECT_FALSE(SendErrorLog(main));
    // The status label does not go on saying the log is being sent.
    EXPECT_EQ(main.texts, (QStringList{"Sending Error Log..", ""}));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].prompt, "Your Error Log is empty.\r\nClick on 'Start' menu, select 'Email' -> "
                                               "'Bug Report', and report on bug.");
    EXPECT_EQ(test::dialogs().shown[0].title, "Empty Error Log");
    EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbExclamation);

    // An answer shorter than 2 characters ends it too.
    writeLog(kLog);
    // A one-character stored server counts as none. The box appears, then the prompt, and an
    // answer of zero or one character stops the mail.
    save("EmailServer", QStringLiteral("x"));
    for (const QString& answer : {QString(), QStringLiteral("m")}) {
        SCOPED_TRACE("answer \"" + answer.toStdString() + "\"");
        test::dialogs().reset();
        main.texts.clear();
        test::dialogs().inputAnswers.enqueue(answer);
        EXPECT_FALSE(SendErrorLog(main));
        EXPECT_EQ(main.texts, (QStringList{"Sending Error Log..", "No Email Server"}));
        // shown[0] is the box that precedes the prompt. Its prompt is "Missing mail server" and
        // its title "Enter mail server in options".
        EXPECT_EQ(test::dialogs().shown[0].prompt, "Missing mail server");
        EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbCritical);
        EXPECT_EQ(titles(), (QStringList{"Enter mail server in options", "Mail Server"}));
    }
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MailTest, AFailedErrorLogMailIsNotReportedAsSent)
{
    ScriptedSmtpServer server;
    // The recipient step is refused after the sender was accepted.
    server.replies["rcpt"] = {"550 no such user\r\n"};
    writeLog(kLog);
    save("EmailServer", server.address());
    save("Email", QStringLiteral("ann@example.org"));
    StatusRecorder main;
    EXPECT_FALSE(SendErrorLog(main));
    // A refused mail ends with "Error Log Not Sent", not "Error Log Sent".
    EXPECT_EQ(main.texts, (QStringList{"Sending Error Log..", "Error Log Not Sent"}));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_TRUE(
        test::dialogs().shown[0].prompt.endsWith("Code recieved: 550 no such user\r\nServer: " + server.address()));
    // The envelope sender is the stored address, in the dialogue's lower-case command.
    EXPECT_TRUE(server.received.contains("mail from: <ann@example.org>\r\n"));
}

// ---- the support request ----------------------------------------------------------------

TEST_F(MailTest, SupportRequestComposesItsElevenLines)
{
    // The defaults are system index 1 and the three answers "Don't Know", "Don't Know" and "No".
    SupportRequest r;
    r.Form_Load();
    EXPECT_EQ(r.cboSystem, 1);
    EXPECT_EQ(r.ConnectAnswer, "Don't Know");
    EXPECT_EQ(r.ProxyAnswer, "Don't Know");
    EXPECT_EQ(r.ErrorAnswer, "No");
    r.txtName = QStringLiteral("Ann Smith");
    r.txtEmail = QStringLiteral("ann@example.org");
    // Index 3 gives "Windows 2000". Option 0 of Connect gives "Internet", option 1 of Proxy gives
    // "No", and option 0 of Error gives "Yes".
    r.cboSystem = 3;
    r.optConnect_Click(0);
    r.optProxy_Click(1);
    r.optError_Click(0);
    r.txtError = QStringLiteral("Overflow");
    r.txtDesc = QStringLiteral("The grid stays empty.");
    // Eleven lines joined by CR LF: date, name, address, version, system, connection, proxy, error
    // answer, error text, a star line and the note. There is no break after the note.
    const QString lines = "Date: 08/12/2026\r\nFrom: Ann Smith\r\nEmail: ann@example.org\r\n"
                          "Tradewright version: Orvane Tradewright 5.4\r\nOperating system: Windows 2000\r\n"
                          "Internet Connection: Internet\r\nProxy: No\r\nError Message: Yes\r\n"
                          "Error Descreption: Overflow\r\n*****************************************\r\n"
                          "Note: The grid stays empty.";
    // Compose takes the date as given, so the text does not depend on the clock here.
    EXPECT_EQ(r.Compose(QStringLiteral("08/12/2026")), lines);

    writeLog(kLog);
    r.chkError = true;
    // With the box ticked and a log present, a CR LF, the ErrorLog separator line and the log
    // follow the note.
    EXPECT_EQ(r.Compose(QStringLiteral("08/12/2026")),
              lines + "\r\n*************************ErrorLog***********************\r\n" + kLog);

    // Reset leaves the error-log box as it is and takes the stored address again.
    save("Email", QStringLiteral("stored@example.org"));
    // Reset reloads the stored address. The options go back to 2, 2 and 1, and the answers go back
    // to their defaults.
    r.Reset();
    EXPECT_TRUE(r.chkError);
    EXPECT_EQ(r.txtName, "");
    EXPECT_EQ(r.txtError, "");
    EXPECT_EQ(r.txtDesc, "");
    EXPECT_EQ(r.txtEmail, "stored@example.org");
    EXPECT_EQ(r.cboSystem, 1);
    EXPECT_EQ(r.optConnect, 2);
    EXPECT_EQ(r.optProxy, 2);
    EXPECT_EQ(r.optError, 1);
    EXPECT_EQ(r.ConnectAnswer, "Don't Know");
}

TEST_F(MailTest, SupportRequestIgnoresFourEmptyBoxesAndStopsWithoutServerOrSender)
{
    ScriptedSmtpServer server;
    SupportRequest r;
    r.Form_Load();
    // Name, address, error text and description are all empty, so the request is ignored with one
    // box before any server question.
    EXPECT_EQ(r.SendData(), SupportRequest::SubmitOutcome::Ignored);
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].prompt,
              "Please fill in at least one of these boxes: \"Name:\", \"E-Mail:\", \"If yes, what exactly did it "
              "say\" or the description of your problem.");
    EXPECT_EQ(test::dialogs().shown[0].title, "Please fill empty fileds");
    test::dialogs().reset();

    // An empty answer to the server prompt stops; nothing is stored.
    r.txtDesc = QStringLiteral("Help");
    EXPECT_EQ(r.SendData(), SupportRequest::SubmitOutcome::Stopped);
    EXPECT_EQ(titles(), QStringList{"Mail Server"});
    EXPECT_EQ(setting("EmailServer"), "");

    // The answer is stored; with no address typed or stored the user is asked, and
    // no answer means no mail.
    test::dialogs().reset();
    // The first answer is the server, which is stored. The second, empty answer goes to the E-Mail
    // prompt and stops the request.
    test::dialogs().inputAnswers.enqueue(server.address());
    test::dialogs().inputAnswers.enqueue(QString());
    EXPECT_EQ(r.SendData(), SupportRequest::SubmitOutcome::Stopped);
    EXPECT_EQ(titles(), (QStringList{"Mail Server", "E-Mail"}));
    EXPECT_EQ(setting("EmailServer"), server.address());

    // A declined connection check keeps the request too.
    test::dialogs().reset();
    r.txtEmail = QStringLiteral("ann@example.org");
    // The address is typed now, so only the connection check remains. Declining it stops the
    // request without connecting.
    goOffline();
    EXPECT_EQ(r.SendData(), SupportRequest::SubmitOutcome::Stopped);
    EXPECT_EQ(titles(), QStringList{"Not Connected"});
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MailTest, SupportRequestArrivesFromTheTypedAddress)
{
    // Needs a real mail server. The server and an address are stored before any window opens.
    START_SINK();
    save("EmailServer", m_sink.server());
    save("Email", QStringLiteral("stored@example.org"));
    const struct
    {
        const char* name;
        QString typed;
        bool log;
        QString sender;
    } cases[] = {
        {"typed, no log", "typed@example.org", false, "typed@example.org"},
        {"typed, with log", "typed@example.org", true, "typed@example.org"},
        {"box emptied: the stored one", "", false, "stored@example.org"},
    };
    writeLog(kLog);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmSupport window;
        window.show();
        // The window shows the stored address before anything is typed.
        EXPECT_EQ(window.txtEmail->text(), "stored@example.org");
        window.txtName->setText(QStringLiteral("Ann"));
        // A typed address is the sender. An emptied box falls back to the stored one, as in the
        // third case.
        window.txtEmail->setText(c.typed);
        // Option 0 gives "Internet".
        window.optConnect[0]->click();
        window.txtDesc->setPlainText(QStringLiteral("Line one\nLine two"));
        window.chkError->setChecked(c.log);

        // Alt+S submits the request.
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);

        ++n;
        EXPECT_EQ(m_sink.file(QStringLiteral("%1.env").arg(n)), (c.sender + "\n" + kSupport + "\n").toLatin1());
        const QByteArray mail = maskMessageId(m_sink.file(QStringLiteral("%1.eml").arg(n)));
        EXPECT_TRUE(mail.startsWith(("From: Tradewright User <" + c.sender + ">\r\nDate: ").toLatin1()))
            << mail.toStdString();
        // System index 1 is the default and gives "Windows 98". The note's LF becomes CR LF.
        QByteArray body = ("Date: " + today() + "\r\nFrom: Ann\r\nEmail: " + c.sender +
                           "\r\nTradewright version: Orvane Tradewright 5.4\r\nOperating system: Windows 98\r\n"
                           "Internet Connection: Internet\r\nProxy: Don't Know\r\nError Message: No\r\n"
                           "Error Descreption: \r\n*****************************************\r\n"
                           "Note: Line one\r\nLine two")
                              .toLatin1();
        // Only ticked cases add the separator and the log. The log was written once before the
        // loop.
        if (c.log)
            body += "\r\n*************************ErrorLog***********************\r\n" + kLog.toLatin1();
        // The body ends in one line break: the log's own, or one added.
        if (!body.endsWith("\r\n"))
            body += "\r\n";
        // The whole body follows the headers. The next check proves nothing comes after it.
        EXPECT_TRUE(mail.contains("\r\nTo: Orvane <" + kSupport.toLatin1() +
                                  ">\r\nSubject: Tradewright Technical Support Request\r\nMessage-ID: <id>\r\n\r\n" +
                                  body))
            << mail.toStdString();
        EXPECT_TRUE(mail.endsWith(body)) << mail.toStdString();
        EXPECT_TRUE(test::dialogs().shown.isEmpty());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(MailTest, SupportWindowStaysOpenUntilSentOrExit)
{
    ScriptedSmtpServer server;
    // The recipient step is refused, so Send fails after connecting.
    server.replies["rcpt"] = {"550 no such user\r\n"};
    save("EmailServer", server.address());
    frmSupport window;
    window.show();
    window.txtName->setText(QStringLiteral("Ann"));
    window.txtEmail->setText(QStringLiteral("ann@example.org"));
    window.txtDesc->setPlainText(QStringLiteral("It stopped."));
    window.chkError->setChecked(true);

    // Index 1 is Send. The failed send leaves the window open with one box, keeps the description,
    // and made exactly one connection.
    window.Panel1_Click(1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(window.txtDesc->toPlainText(), "It stopped.");
    EXPECT_EQ(server.connections, 1);

    // Alt+R resets all but the error-log box; Esc leaves.
    QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(window.txtName->text(), "");
    EXPECT_EQ(window.txtDesc->toPlainText(), "");
    EXPECT_TRUE(window.chkError->isChecked());
    EXPECT_TRUE(window.optConnect[2]->isChecked());
    EXPECT_TRUE(window.isVisible());
    // Esc closes the window without sending.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MailTest, SupportWindowFramesTheLabelButtonUnderThePointer)
{
    frmSupport window;
    window.show();
    // Lets the window finish showing before the frame's visibility is checked.
    QApplication::processEvents();
    ASSERT_FALSE(window.Shape1->isVisible());
    // Moving from one label button to another in this order proves the frame follows the pointer,
    // not just its first position.
    for (int i : {2, 0, 1}) {
        QTest::mouseMove(window.Panel1[i], QPoint(5, 5));
        EXPECT_TRUE(window.Shape1->isVisible()) << i;
        EXPECT_TRUE(window.Shape1->geometry().contains(window.Panel1[i]->geometry())) << i;
    }
    // Over the form itself the frame goes.
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), window.mapToGlobal(QPointF(4, 4)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    EXPECT_FALSE(window.Shape1->isVisible());

    // A click on "Reset" resets; one on "Exit" closes.
    window.txtName->setText(QStringLiteral("Ann"));
    // Panel1[2] is Reset and clears the name. Panel1[0] is Exit and closes the window.
    QTest::mouseClick(window.Panel1[2], Qt::LeftButton);
    EXPECT_EQ(window.txtName->text(), "");
    QTest::mouseClick(window.Panel1[0], Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
