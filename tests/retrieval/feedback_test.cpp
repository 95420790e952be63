// The queued-feedback step of the update run: mailed to a real mail server on
// 127.0.0.1 (Debian's aiosmtpd), kept when a server refuses it or no server is known.
#include "UpdateRunFixture.h"

#include "../services/MailDecode.h"

#include "core/MailTexts.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// The queued text spans lines joined by CR LF, and its last line starts with a dot, which SMTP
// otherwise reads as a line to escape. The first test expects ".the end" to arrive unchanged,
// followed by CR LF. It is longer than two characters, so the run sends it.
const QString kQueued = QStringLiteral("Q1: yes\r\nQ2: daily\r\n.the end");

// Each test starts from an update run that has feedback queued, a sender address set and one item
// page the server answers. A test then changes only the setting it is about.
class FeedbackTest : public UpdateRunTest
{
protected:
    void SetUp() override
    {
        UpdateRunTest::SetUp();
        useProgramServices();
        tickOnly({16});
        // The update run asks for this one page after the feedback step. itemsRan() checks that it
        // was asked, so each test can show the feedback outcome did not stop the run.
        server->setReply(QStringLiteral("/dljd/mwwinners.htm"), page(500));
        Settings::SaveSetting(QString::fromLatin1(Settings::Q_Message), kQueued);
        Settings::SaveSetting(QString::fromLatin1(Settings::Email), QStringLiteral("ann@example.org"));
    }

    // The run empties this setting after a successful send. An unchanged value means the text is
    // still queued.
    QString queued() const { return Settings::GetSetting(QString::fromLatin1(Settings::Q_Message)); }
    // This is true only when the server was asked for exactly this one path, no more and no fewer.
    bool itemsRan() const { return targets() == QStringList({"/dljd/mwwinners.htm"}); }
};

// A mail sink process (tests/fixtures/services/smtp_sink.py) for one test.
class MailSink
{
public:
    // The sink prints its port as its first line of standard output. This returns false if the
    // process does not start within 10 s, or if no positive port is read. toInt() gives 0 for text
    // that is not a number, so the m_port > 0 check catches that case too.
    bool start()
    {
        m_sink.setProgram(QStringLiteral("/usr/bin/python3"));
        m_sink.setArguments({QStringLiteral(TW_FIXTURES "/services/smtp_sink.py"), m_folder.path()});
        m_sink.start();
        if (!m_sink.waitForStarted(10000))
            return false;
        QByteArray firstLine;
        // Output can come in pieces, so this reads until a newline has arrived. Each wait allows
        // up to 15 s, and a wait that ends with nothing stops the loop.
        while (!firstLine.contains('\n') && m_sink.waitForReadyRead(15000))
            firstLine += m_sink.readAllStandardOutput();
        m_port = firstLine.trimmed().toInt();
        return m_port > 0;
    }
    // Closing standard input lets the sink end by itself. It is killed only if it has not finished
    // within 5 s, so a stuck sink cannot outlive the test.
    ~MailSink()
    {
        if (m_sink.state() != QProcess::NotRunning) {
            m_sink.closeWriteChannel();
            if (!m_sink.waitForFinished(5000)) {
                m_sink.kill();
                m_sink.waitForFinished(5000);
            }
        }
    }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // This returns a file the sink wrote into its folder, or an empty array when the file is
    // missing. A mail that never arrived then fails as a mismatch rather than an error. In the
    // tests, "1.env" holds the envelope's sender and recipient lines, and "1.eml" holds the
    // message.
    QByteArray file(const QString& name) const
    {
        QFile f(QDir(m_folder.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Standard error is shown only when start() fails, to say why.
    QString errors() { return QString::fromLocal8Bit(m_sink.readAllStandardError()); }

private:
    // Members are destroyed in reverse order, so m_sink ends before this folder is removed.
    QTemporaryDir m_folder;
    QProcess m_sink;
    int m_port = 0;
};

// A mail server that turns every client away: "554" as its greeting, "221" to quit.
class RefusingServer
{
public:
    // Port 0 lets the system pick a free port, which address() reports. Each client is parented to
    // m_server, so clients are deleted with it.
    RefusingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            client->setParent(&m_server);
            // Tests read this count: 1 when the run dialed and was refused, 0 when it never
            // dialed.
            ++connections;
            QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
                // The data is lowercased, so QUIT in any case gets the closing 221 reply.
                if (client->readAll().toLower().contains("quit")) {
                    client->write("221 bye\r\n");
                    client->disconnectFromHost();
                }
            });
            // The refusal is written as soon as the client connects, before it sends anything.
            client->write("554 no mail service here\r\n");
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections = 0;

private:
    QTcpServer m_server;
};

TEST_F(FeedbackTest, QueuedFeedbackReachesTheMailServerAndLeavesTheQueue)
{
    MailSink sink;
    ASSERT_TRUE(sink.start()) << sink.errors().toStdString();
    Settings::SaveSetting(QString::fromLatin1(Settings::EmailServer), sink.server());

    run->StartUpdate();

    // The envelope holds the sender from the Email setting and the fixed feedback recipient, one
    // per line.
    EXPECT_EQ(sink.file("1.env"), QByteArray("ann@example.org\nfeedback@orvane.example\n"));
    const QByteArray mail = sink.file("1.eml");
    EXPECT_TRUE(mail.startsWith("From: <ann@example.org>\r\nDate: ")) << mail.constData();
    EXPECT_TRUE(mail.contains("\r\nTo: Orvane <feedback@orvane.example>\r\nSubject: Tradewright User Feedback\r\n"
                              "Message-ID: <"))
        << mail.constData();
    // After the blank line that ends the header, the body keeps the dot-led line as typed and
    // gains a final CR LF.
    EXPECT_TRUE(mail.contains(">\r\n\r\nQ1: yes\r\nQ2: daily\r\n.the end\r\n")) << mail.constData();
    EXPECT_EQ(queued(), "");
    EXPECT_TRUE(port.statusTexts.contains("Sending Email.."));
    EXPECT_TRUE(port.statusTexts.contains("Mail Sent"));
    // A successful send shows no dialog, and the queued text is cleared.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(itemsRan());
}

TEST_F(FeedbackTest, AFeedbackBeyondTheCodePageArrivesAsTyped)
{
    MailSink sink;
    ASSERT_TRUE(sink.start()) << sink.errors().toStdString();
    Settings::SaveSetting(QString::fromLatin1(Settings::EmailServer), sink.server());
    // Characters outside a single-byte code page appear alongside a line holding only a dot, which
    // ends SMTP data unless it is escaped. MailTexts::ForSetting stores the text the way the
    // program saves it.
    const QString typed = QStringLiteral("Comments: Gr\u00fc\u00dfe \u2713 \u682a\u4fa1\r\n.\r\nend");
    Settings::SaveSetting(QString::fromLatin1(Settings::Q_Message), MailTexts::ForSetting(typed));

    run->StartUpdate();

    const maildecode::Mail mail = maildecode::parse(sink.file("1.eml"));
    EXPECT_EQ(mail.field("Content-Transfer-Encoding"), "quoted-printable");
    // The decoded body uses LF line ends. Its three typed lines therefore come back joined by
    // "\n", with one "\n" added at the end.
    EXPECT_EQ(maildecode::bodyText(mail), QString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + "\n");
    EXPECT_EQ(queued(), "");
}

TEST_F(FeedbackTest, ARefusedMailStaysQueuedAndTheItemsStillRun)
{
    RefusingServer refusing;
    Settings::SaveSetting(QString::fromLatin1(Settings::EmailServer), refusing.address());

    run->StartUpdate();

    // The client dialed exactly once and did not retry after the 554 greeting.
    EXPECT_EQ(refusing.connections, 1);
    EXPECT_EQ(queued(), kQueued);
    EXPECT_FALSE(port.statusTexts.contains("Mail Sent"));
    EXPECT_TRUE(port.statusTexts.contains("Mail Not Sent"));
    EXPECT_TRUE(itemsRan());
    // A refused send still leaves the frame idle once the run is over.
    EXPECT_TRUE(frame.isIdle());
}

TEST_F(FeedbackTest, WithoutAMailServerTheUserIsAskedAndAShortAnswerKeepsTheText)
{
    // No mail server is saved, so the run asks for one. The one-character answer "x" is taken by
    // the input dialog; it is neither saved nor used, and the text stays queued.
    test::dialogs().inputAnswers.enqueue(QStringLiteral("x"));

    run->StartUpdate();

    // Two dialogs appear in order: the critical notice, then the input box.
    ASSERT_EQ(test::dialogs().shown.size(), 2);
    EXPECT_EQ(test::dialogs().shown[0].kind, "msg");
    EXPECT_EQ(test::dialogs().shown[0].prompt, "Missing mail server");
    EXPECT_EQ(test::dialogs().shown[0].title, "Enter mail server in options");
    EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbCritical);
    EXPECT_EQ(test::dialogs().shown[1].kind, "input");
    EXPECT_EQ(test::dialogs().shown[1].title, "Mail Server");
    EXPECT_EQ(test::dialogs().shown[1].prompt, "Please enter your mail server address.\r\nEx.: \"mail.example.com\"");
    EXPECT_TRUE(port.statusTexts.contains("No Email Server"));
    EXPECT_EQ(queued(), kQueued);
    // A rejected answer leaves the server setting empty.
    EXPECT_EQ(Settings::GetSetting(QString::fromLatin1(Settings::EmailServer)), "");
    EXPECT_TRUE(itemsRan());
}

TEST_F(FeedbackTest, TheAnsweredServerServesThisMailOnly)
{
    MailSink sink;
    ASSERT_TRUE(sink.start()) << sink.errors().toStdString();
    // The answer is the sink's real address, so this mail goes there. The check below shows the
    // address is not saved as the setting.
    test::dialogs().inputAnswers.enqueue(sink.server());

    run->StartUpdate();

    EXPECT_TRUE(sink.file("1.eml").startsWith("From: <ann@example.org>\r\n"));
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(Settings::GetSetting(QString::fromLatin1(Settings::EmailServer)), "");
}

TEST_F(FeedbackTest, WithoutTheUsersAddressTheSettingIsNamedAndTheTextStaysQueued)
{
    RefusingServer server;
    Settings::SaveSetting(QString::fromLatin1(Settings::EmailServer), server.address());
    // With an empty sender, the run must stop before it dials; the refusing server's count stays 0
    // to prove it.
    Settings::SaveSetting(QString::fromLatin1(Settings::Email), QString());

    run->StartUpdate();

    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Missing e-mail address");
    EXPECT_EQ(test::dialogs().shown[0].prompt,
              "Your own e-mail address is not set, and a mail cannot go out without its sender.\r\n"
              "Enter it in the Options window, \"Network Options\", box \"Email:\" (the setting Email).\r\n"
              "Your feedback stays queued and goes out with a later update.");
    EXPECT_EQ(server.connections, 0);
    EXPECT_EQ(queued(), kQueued);
    EXPECT_TRUE(port.statusTexts.contains("Mail Not Sent"));
    EXPECT_TRUE(itemsRan());
}

TEST_F(FeedbackTest, ATextOfTwoCharactersIsNeitherSentNorCleared)
{
    // A two-character text is treated as nothing to send. It is left as it is, with no status text
    // and no dialog.
    Settings::SaveSetting(QString::fromLatin1(Settings::Q_Message), QStringLiteral("ok"));
    run->StartUpdate();
    EXPECT_EQ(queued(), "ok");
    EXPECT_FALSE(port.statusTexts.contains("Sending Email.."));
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(itemsRan());
}

}  // namespace
