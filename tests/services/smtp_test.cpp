// The mail sender against two peers on 127.0.0.1: a scripted server inside the test
// (exact client bytes, replies in pieces, refusals, silence) and a real mail server
// from Debian's aiosmtpd started as a separate process.
#include "MailDecode.h"
#include "MailServers.h"

#include "services/MailMessage.h"
#include "services/SmtpSender.h"

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Socket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace {

// The failure texts for a silent server, a closed connection and a reply over the size cap; the
// tests compare them exactly, with the server line added after them.
const QString TimedOut = QStringLiteral("SMTP service error, timed out while waiting for response");
const QString Closed = QStringLiteral("SMTP service error, the server closed the connection");
const QString TooLong = QStringLiteral("SMTP service error, the server's reply is too long");

// The fixed moment every test mails at: 07:16:42 on Tuesday 8 December 2026, six hours behind UTC.
QDateTime mailTime()
{
    // The offset is in seconds: minus 6 times 3600 puts the time six hours behind UTC, which the
    // Date field writes as -0600.
    return QDateTime(QDate(2026, 12, 8), QTime(7, 16, 42), QTimeZone(-6 * 3600));
}

// The exact client bytes the scripted server must receive: commands in lower case, each address in
// angle brackets, each line ended by CR LF.
const QByteArray Helo = "HELO tradewright.orvane\r\n";
const QByteArray MailFrom = "mail from: <ann@example.org>\r\n";
const QByteArray RcptTo = "rcpt to: <bob@example.org>\r\n";
const QByteArray Data = "data\r\n";
const QByteArray Quit = "quit\r\n";
// The message as it goes on the wire for the default body of send. Each line that starts with a
// dot gets one more dot, and a lone dot line ends the data. The Message-ID only matches after
// maskMessageId has reduced it to the placeholder shown.
const QByteArray Message = "From: Ann Smith <ann@example.org>\r\n"
                           "Date: Tue, 08 Dec 2026 07:16:42 -0600\r\n"
                           "X-Mailer: Orvane Tradewright 5.4\r\n"
                           "To: Bob <bob@example.org>\r\n"
                           "Subject: Hello\r\n"
                           "Message-ID: <id>\r\n"
                           "\r\n"
                           "Line one\r\n"
                           "..\r\n"
                           "..dotted\r\n"
                           ".\r\n";

// Collects the sender's status and error signals in the order they are emitted, so a test can
// check the texts and that an error was reported exactly once.
struct Recorder
{
    QStringList statuses;
    QStringList errors;
    void attach(SmtpSender& sender)
    {
        QObject::connect(&sender, &SmtpSender::statusChanged, [this](const QString& s) { statuses << s; });
        QObject::connect(&sender, &SmtpSender::errorOccurred, [this](const QString& e) { errors << e; });
    }
};

class SmtpTest : public ::testing::Test
{
protected:
    // Fixing the clock makes the Date field the same in every run, so whole dialogues can be
    // compared byte for byte with the constants above.
    void SetUp() override { Clock::setFixed(mailTime()); }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // The default body is "Line one", a lone dot and ".dotted", joined by LF. On the wire LF
    // becomes CR LF, the lone dot becomes two dots and ".dotted" becomes "..dotted", which gives
    // the Message constant.
    SmtpResult send(SmtpSender& sender, const QString& server,
                    const QString& body = QStringLiteral("Line one\n.\n.dotted"))
    {
        return sender.SendEmail(server, QStringLiteral("Ann Smith"), QStringLiteral("ann@example.org"),
                                QStringLiteral("Bob"), QStringLiteral("bob@example.org"), QStringLiteral("Hello"),
                                body);
    }
};

// ---- against the scripted server -------------------------------------------------

struct DialogueCase
{
    // One scripted dialogue: how the server greets and answers, and the result, error text and
    // client bytes the test expects for it.
    const char* name;
    // Keyed by dialogue step ("greeting", "helo", "mail", "rcpt", "end"). Each list holds the
    // chunks written for that step. An empty list leaves the step unanswered, and such cases
    // expect a timeout. A "<close>" chunk goes with a case that expects the closed-connection
    // error.
    QMap<QString, QList<QByteArray>> replies;  // replaces the script's answers
    ScriptedSmtpServer::OnConnect onConnect;
    // ok, error and reply are the expected SmtpResult. error is the bare text; the loop adds the
    // server line itself.
    bool ok;
    QString error;
    QString reply;
    QByteArray stream;                          // every byte the client sent
    QMap<QString, QByteArray> refuseBare = {};  // see ScriptedSmtpServer::refuseBare
};

// A multi-line reply of lines "250-" + 96 letters, closed by "250 HELP".
QByteArray longReply(int lines)
{
    // Each line is 4 + 96 + 2 = 102 bytes. So 600 lines plus the 10-byte end line make 61210
    // bytes, under 65536, while 700 lines make 71410 bytes and cross it.
    QByteArray reply;
    for (int i = 0; i < lines; ++i)
        reply += "250-" + QByteArray(96, 'x') + "\r\n";
    return reply + "250 HELP\r\n";
}

TEST_F(SmtpTest, DialogueFollowsTheServersReplies)
{
    // The whole client side of a successful dialogue. Refusal cases expect a prefix of it,
    // followed by quit.
    const QByteArray wholeDialogue = Helo + MailFrom + RcptTo + Data + Message + Quit;
    // A refusal's expected error is this prefix, then the code the step needed, then the reply as
    // received. The recipient case needs 250 and gets 550.
    const QString improper = QStringLiteral("SMTP service error, impromper response code. Code should have been: ");
    // Expected only where the reply asks for encryption, a login or relaying: a 530, a 5.7 code,
    // or "relay not permitted". An unknown user's 550 5.1.1 gets no such sentence.
    const QString secure = QStringLiteral("\r\n") + QLatin1String(SmtpSender::SecureConnectionSentence);
    // The explicit length of 19 keeps the leading NUL byte. Construction from the C string alone
    // would stop at it.
    const QByteArray garbage("\x00\x07\x1b[2J\x90\xff\xfe\x01garbage\r\n", 19);
    // Four characters of code, then 1000 two-character pairs. The expected message keeps 148
    // pairs, so 4 + 296 = 300 characters are shown before the ellipsis. The result's reply is
    // compared whole.
    QByteArray flood = "554 ";
    for (int i = 0; i < 1000; ++i)
        flood += "\x01"
                 "A";
    // Short alias used by the replayed cases below.
    const auto greet = ScriptedSmtpServer::OnConnect::Greet;
    // The pieces case splits a reply inside its code and between CR and LF, so the client must
    // join chunks before judging a reply. The 600- and 700-line cases sit on either side of the 64
    // KiB cap. The bracket cases succeed because the client brackets every address, so the
    // refusals meant for bare ones are never sent.
    const QList<DialogueCase> cases = {
        {"every reply as expected",
         {},
         ScriptedSmtpServer::OnConnect::Greet,
         true,
         "",
         "250 queued as 42",
         wholeDialogue},
        {"replies in pieces and over several lines",
         {{"greeting", {"22", "0 scripted.test ready\r\n"}},
          {"helo", {"250-scripted.test\r\n", "250-SIZE 1000000\r", "\n250 HELP\r\n"}},
          {"mail", {"250 sen", "der ok\r\n"}},
          {"end", {"250-queued\r\n250 as 42\r\n"}}},
         ScriptedSmtpServer::OnConnect::Greet,
         true,
         "",
         "250-queued\r\n250 as 42",
         wholeDialogue},
        {"a reply of 600 lines, under 64 KiB",
         {{"helo", {longReply(600)}}},
         ScriptedSmtpServer::OnConnect::Greet,
         true,
         "",
         "250 queued as 42",
         wholeDialogue},
        {"a reply of 700 lines, over 64 KiB",
         {{"helo", {longReply(700)}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         TooLong,
         "",
         Helo},
        {"recipient refused",
         {{"rcpt", {"550 no such user\r\n"}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         improper + "250 Code recieved: 550 no such user",
         "550 no such user",
         Helo + MailFrom + RcptTo + Quit},
        {"unwelcome greeting",
         {{"greeting", {"554 go away\r\n"}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         improper + "220 Code recieved: 554 go away",
         "554 go away",
         Quit},
        {"message refused after the end mark",
         {{"end", {"552 too big\r\n"}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         improper + "250 Code recieved: 552 too big",
         "552 too big",
         wholeDialogue},
        {"no answer to the greeting", {}, ScriptedSmtpServer::OnConnect::StaySilent, false, TimedOut, "", ""},
        {"no answer after the message",
         {{"end", {}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         TimedOut,
         "",
         Helo + MailFrom + RcptTo + Data + Message},
        {"server hangs up at once", {}, ScriptedSmtpServer::OnConnect::CloseAtOnce, false, Closed, "", ""},
        {"server hangs up after the sender",
         {{"mail", {"<close>"}}},
         ScriptedSmtpServer::OnConnect::Greet,
         false,
         Closed,
         "",
         Helo + MailFrom},

        // What real servers answered the program, replayed: OpenSMTPD and a Postfix
        // with strict envelopes refuse an address without angle brackets; a server
        // that wants encryption or a login, or will not relay, says so with 530 or a
        // 5.7.x code; and a broken peer may send anything at all.
        {"OpenSMTPD refuses a sender without brackets",
         {},
         greet,
         true,
         "",
         "250 queued as 42",
         wholeDialogue,
         {{"mail", "553 5.1.0 Sender address syntax error\r\n"}}},
        {"Postfix with strict envelopes refuses sender and recipient without brackets",
         {},
         greet,
         true,
         "",
         "250 queued as 42",
         wholeDialogue,
         {{"mail", "501 5.1.7 Bad sender address syntax\r\n"}, {"rcpt", "501 5.1.3 Bad recipient address syntax\r\n"}}},
        {"STARTTLS required",
         {{"mail", {"530 5.7.0 Must issue a STARTTLS command first\r\n"}}},
         greet,
         false,
         improper + "250 Code recieved: 530 5.7.0 Must issue a STARTTLS command first" + secure,
         "530 5.7.0 Must issue a STARTTLS command first",
         Helo + MailFrom + Quit},
        {"login required",
         {{"mail", {"530 5.7.0 Authentication required\r\n"}}},
         greet,
         false,
         improper + "250 Code recieved: 530 5.7.0 Authentication required" + secure,
         "530 5.7.0 Authentication required",
         Helo + MailFrom + Quit},
        {"relay access denied",
         {{"rcpt", {"554 5.7.1 <bob@example.org>: Relay access denied\r\n"}}},
         greet,
         false,
         improper + "250 Code recieved: 554 5.7.1 <bob@example.org>: Relay access denied" + secure,
         "554 5.7.1 <bob@example.org>: Relay access denied",
         Helo + MailFrom + RcptTo + Quit},
        {"relay not permitted, without an enhanced code",
         {{"rcpt", {"550 relay not permitted\r\n"}}},
         greet,
         false,
         improper + "250 Code recieved: 550 relay not permitted" + secure,
         "550 relay not permitted",
         Helo + MailFrom + RcptTo + Quit},
        {"an unknown user is no question of encryption",
         {{"rcpt", {"550 5.1.1 <bob@example.org>: Recipient address rejected: User unknown\r\n"}}},
         greet,
         false,
         improper + "250 Code recieved: 550 5.1.1 <bob@example.org>: Recipient address rejected: User unknown",
         "550 5.1.1 <bob@example.org>: Recipient address rejected: User unknown",
         Helo + MailFrom + RcptTo + Quit},
        // The reply itself stays as it came; only the message is made fit to show.
        {"binary garbage as the greeting",
         {{"greeting", {garbage}}},
         greet,
         false,
         improper + "220 Code recieved: ???[2J?\u00ff\u00fe?garbage",
         fromCp1252(garbage.chopped(2)),
         Quit},
        {"a flood of control characters on one line",
         {{"greeting", {flood + "\r\n"}}},
         greet,
         false,
         improper + "220 Code recieved: 554 " + QString(QStringLiteral("?A")).repeated(148) + "...",
         fromCp1252(flood),
         Quit},
    };

    // Each case gets a fresh server and sender, so one failure cannot leave a half-open dialogue
    // for the next.
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSmtpServer server;
        server.onConnect = c.onConnect;
        server.refuseBare = c.refuseBare;
        // Only the steps a case names are replaced; the others keep the script's own answers.
        for (auto it = c.replies.begin(); it != c.replies.end(); ++it)
            server.replies[it.key()] = it.value();
        SmtpSender sender;
        // 400 ms is ample for the local script and keeps the silent cases short.
        sender.setTimeoutMs(400);
        Recorder rec;
        rec.attach(sender);

        // The scripted server's address carries its port, so it goes through the same host and
        // port split as a typed server name.
        const SmtpResult result = send(sender, server.address());
        // A failure names the server below the words.
        const QString error = c.ok ? QString() : c.error + "\r\nServer: " + server.address();

        EXPECT_EQ(result.ok, c.ok);
        // Compared as std::string so that a mismatch prints readable text.
        EXPECT_EQ(result.error.toStdString(), error.toStdString());
        EXPECT_EQ(result.reply.toStdString(), c.reply.toStdString());
        // After a silence or an endless reply the client gives up and may or may not
        // get its "quit" out.
        QByteArray stream = maskMessageId(server.received);
        // Only the timeout and too-long cases may differ by a trailing quit, and only when the
        // expected stream lacks one. Every other case must match byte for byte.
        if ((c.error == TimedOut || c.error == TooLong) && stream.endsWith(Quit) && !c.stream.endsWith(Quit))
            stream.chop(Quit.size());
        EXPECT_EQ(stream, c.stream);
        EXPECT_FALSE(server.spokeDuringReply);
        // On failure the error signal fires exactly once, with the same text as the result; on
        // success it does not fire.
        EXPECT_EQ(rec.errors, c.ok ? QStringList() : QStringList{error});
        // In every case, success or failure, the socket is expected closed once SendEmail returns.
        EXPECT_EQ(sender.Winsock1().State(), Socket::sckClosed);
        if (c.ok) {
            // Status texts are checked only on success, where all four must appear in this order.
            EXPECT_EQ(rec.statuses, (QStringList{"Connecting....", "Connected", "Sending Message", "Disconnecting"}));
        }
    }
}

TEST_F(SmtpTest, AddressesThatCannotGoOutAreRefusedBeforeAnyConnection)
{
    // Empty text, blanks only and a bare pair of angle brackets all count as a missing address. A
    // local part beyond ASCII is refused, while a domain beyond ASCII is converted, as checked
    // further down.
    const struct
    {
        const char* name;
        QString from;
        QString to;
        QString error;
    } cases[] = {
        {"no sender", "", "bob@example.org", "SMTP service error, the sender's e-mail address is missing"},
        {"only blanks as sender", "  ", "bob@example.org",
         "SMTP service error, the sender's e-mail address is missing"},
        {"no recipient", "ann@example.org", "<>", "SMTP service error, the recipient's e-mail address is missing"},
        {"sender's name part beyond ASCII", QStringLiteral("j\u00f6rg@example.org"), "bob@example.org",
         "SMTP service error, an e-mail address can hold only ASCII characters before the \"@\""},
        {"recipient's name part beyond ASCII", "ann@example.org", QStringLiteral("\u682a@example.org"),
         "SMTP service error, an e-mail address can hold only ASCII characters before the \"@\""},
    };
    // A zero connection count on a fresh server proves that each address was judged before any
    // socket was opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSmtpServer untouched;
        SmtpSender sender;
        Recorder rec;
        rec.attach(sender);
        // No timeout is set, since no connection is expected.
        const SmtpResult r = sender.SendEmail(untouched.address(), "Ann", c.from, "Bob", c.to, "Hi", "Body");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(rec.errors, QStringList{c.error});
        EXPECT_EQ(untouched.connections, 0);
    }

    // A domain in other letters goes in its ASCII form, brackets and blanks the user
    // typed around an address go.
    ScriptedSmtpServer server;
    SmtpSender sender;
    sender.setTimeoutMs(2000);
    // The sender is typed with blanks and brackets around it, and the recipient's domain holds a
    // non-ASCII letter. Both must reach the envelope as bracketed ASCII.
    ASSERT_TRUE(sender
                    .SendEmail(server.address(), "Ann", QStringLiteral(" <ann@example.org> "), "",
                               QStringLiteral("bob@m\u00fcller.example"), "Hi", "Body")
                    .ok);
    EXPECT_TRUE(server.received.contains("mail from: <ann@example.org>\r\nrcpt to: <bob@xn--mller-kva.example>\r\n"))
        << server.received.toStdString();
    // With an empty display name, the To field is the bare bracketed address in its ASCII form
    // too.
    EXPECT_TRUE(server.received.contains("\r\nTo: <bob@xn--mller-kva.example>\r\n")) << server.received.toStdString();
}

TEST_F(SmtpTest, LineBreaksNeverReachTheHeaderOrTheCommands)
{
    ScriptedSmtpServer server;
    SmtpSender sender;
    sender.setTimeoutMs(2000);
    // Name, recipient name and subject each carry CR, LF or both. The expected header shows each
    // break turned into a blank and those at either end dropped, so no extra header line or early
    // blank line can start.
    const SmtpResult result = sender.SendEmail(server.address(), QStringLiteral("Ann\r\nBcc: eve@example.org"),
                                               QStringLiteral("ann@example.org"), QStringLiteral("\nBob\r"),
                                               QStringLiteral("bob@example.org"),
                                               QStringLiteral("Hi\r\n\r\nInjected body"), QStringLiteral("Body"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The From name is quoted because after cleaning it holds a colon.
    EXPECT_TRUE(maskMessageId(server.received)
                    .contains("From: \"Ann Bcc: eve@example.org\" <ann@example.org>\r\n"
                              "Date: Tue, 08 Dec 2026 07:16:42 -0600\r\n"
                              "X-Mailer: Orvane Tradewright 5.4\r\n"
                              "To: Bob <bob@example.org>\r\n"
                              "Subject: Hi Injected body\r\n"
                              "Message-ID: <id>\r\n"
                              "\r\n"
                              "Body\r\n"
                              ".\r\n"))
        << server.received.toStdString();

    // An address with a line break is refused before anything is sent.
    const QString refused = QStringLiteral("SMTP service error, an e-mail address cannot hold a line break");
    // The NUL goes in through QChar(0), because a string literal would end at it. It is refused
    // like a line break.
    const QString nul = QStringLiteral("bob@example.org") + QChar(0) + QStringLiteral("data");
    for (const auto& [name, from, to] :
         {std::tuple<const char*, QString, QString>{"a command after a CR LF in the sender",
                                                    "ann@example.org\r\nrcpt to: eve@example.org", "bob@example.org"},
          std::tuple<const char*, QString, QString>{"a command after an LF in the recipient", "ann@example.org",
                                                    "bob@example.org\ndata"},
          std::tuple<const char*, QString, QString>{"a NUL in the recipient", "ann@example.org", nul}}) {
        SCOPED_TRACE(name);
        ScriptedSmtpServer untouched;
        Recorder rec;
        SmtpSender other;
        rec.attach(other);
        const SmtpResult r = other.SendEmail(untouched.address(), "Ann", from, "Bob", to, "Hi", "Body");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, refused);
        EXPECT_EQ(rec.errors, QStringList{refused});
        // Zero connections shows that the refusal came before any socket work.
        EXPECT_EQ(untouched.connections, 0);
    }
}

TEST_F(SmtpTest, OneDialogueAtATime)
{
    // The waits run the event loop, so a second mail can be asked for while the first
    // is still under way; it is turned away with the socket's state and the first goes on.
    ScriptedSmtpServer server;
    SmtpSender sender;
    sender.setTimeoutMs(2000);
    SmtpResult inner{true, {}, {}};
    // This slot runs inside the first SendEmail, whose waits run the event loop, so the nested
    // call happens mid-dialogue.
    QObject::connect(&sender, &SmtpSender::statusChanged, [&](const QString& s) {
        if (s == QLatin1String("Connected"))
            inner = sender.SendEmail(server.address(), "X", "x@example.org", "Y", "y@example.org", "S", "B");
    });
    Recorder rec;
    rec.attach(sender);
    const SmtpResult outer = send(sender, server.address());
    EXPECT_TRUE(outer.ok) << outer.error.toStdString();
    EXPECT_FALSE(inner.ok);
    // The turned-away call's error is exactly " 7", with neither the service-error prefix nor a
    // server line.
    EXPECT_EQ(inner.error, QStringLiteral(" 7"));
    EXPECT_EQ(rec.errors, QStringList{" 7"});
    // The nested call opened no connection and sent no envelope of its own.
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.received.count("mail from:"), 1);

    // Once done, the same sender mails again.
    EXPECT_TRUE(send(sender, server.address()).ok);
    // The second mail opens a new connection.
    EXPECT_EQ(server.connections, 2);
}

TEST_F(SmtpTest, UnreachableServerFailsAtOnce)
{
    quint16 port;
    {
        QTcpServer probe;  // a port that was free a moment ago and is closed now
        // Port 0 lets the system choose a free port. Leaving the block destroys the listener, so
        // the connect is refused instead of waiting.
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    // No timeout is set: the refusal must come back without one.
    SmtpSender sender;
    const SmtpResult r = send(sender, QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("SMTP service error, Connection is refused by the remote host\r\nServer: "
                                      "127.0.0.1:%1")
                           .arg(port));
    EXPECT_EQ(sender.Winsock1().State(), Socket::sckClosed);
}

TEST_F(SmtpTest, AGreetingThatNeverEndsFailsTheDialogueOnceItPasses64KiB)
{
    // The server greets with "220-" lines and never sends the line that ends the
    // reply; it stops at 16 MiB only so that a client without a cap runs into its
    // time limit instead of the machine's memory.
    QTcpServer flood;
    ASSERT_TRUE(flood.listen(QHostAddress::LocalHost, 0));
    // One burst is 100 lines of 4 + 70 + 2 = 76 bytes, 7600 bytes in all.
    QByteArray burst;
    for (int i = 0; i < 100; ++i)
        burst += "220-" + QByteArray(70, 'x') + "\r\n";
    constexpr qint64 kStopAt = 16 * 1024 * 1024;
    qint64 sent = 0;
    // QPointer becomes null if the socket is deleted, so pump checks it before each use.
    QPointer<QTcpSocket> client;
    // Writes one more burst only while connected, while less than one burst is still queued, and
    // until the limit. That keeps under 15200 bytes queued at once. bytesWritten calls it again,
    // so the flood runs until the client stops it.
    const auto pump = [&] {
        if (client && client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < burst.size() &&
            sent < kStopAt) {
            client->write(burst);
            sent += burst.size();
        }
    };
    QObject::connect(&flood, &QTcpServer::newConnection, [&] {
        client = flood.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::bytesWritten, pump);
        pump();
    });
    SmtpSender sender;
    // A 10 s limit leaves room. The expected error is TooLong, so the cap must end the dialogue
    // before the time limit does.
    sender.setTimeoutMs(10000);
    Recorder rec;
    rec.attach(sender);

    const SmtpResult r = send(sender, QStringLiteral("127.0.0.1:%1").arg(flood.serverPort()));

    EXPECT_FALSE(r.ok);
    const QString error = TooLong + "\r\nServer: 127.0.0.1:" + QString::number(flood.serverPort());
    EXPECT_EQ(r.error, error);
    EXPECT_EQ(rec.errors, QStringList{error});
    EXPECT_EQ(sender.Winsock1().State(), Socket::sckClosed);
    // More than 65536 bytes offered means at least 9 bursts (8 are only 60800), so the server
    // really did send past the cap.
    EXPECT_GT(sent, 64 * 1024);
}

TEST_F(SmtpTest, TheProgramsEndEndsAWaitAtOnce)
{
    // Quitting while a mail waits for its server: once the program is told to end no
    // event loop runs any more, so the wait must give up instead of spinning.
    ScriptedSmtpServer server;
    // A silent server makes the send wait for a greeting that never comes.
    server.onConnect = ScriptedSmtpServer::OnConnect::StaySilent;
    SmtpSender sender;
    sender.setTimeoutMs(10000);
    SmtpResult result{true, {}, {}};
    QElapsedTimer clock;
    // The outer timer fires once exec runs the loop. It schedules the exit 200 ms ahead and then
    // blocks in send, so the exit request arrives during the sender's wait.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        clock.start();
        result = send(sender, server.address());
    });
    QCoreApplication::exec();
    // Far under the 10 s timeout: the wait must notice the exit and return instead of running out
    // its time.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(result.ok);
    // Unlike the dialogue failures above, this error carries no server line.
    EXPECT_EQ(result.error, QStringLiteral("SMTP service error, the program is ending"));
    EXPECT_EQ(sender.Winsock1().State(), Socket::sckClosed);
}

// ---- the pieces of the message ---------------------------------------------------

TEST(SmtpPieces, ServerNameGivesHostAndPort)
{
    // With no port the port is 25. Blanks around the name are dropped, and a bracketed IPv6 host
    // loses its brackets, while a bare "::1" is taken whole as the host. A port that is not a
    // number, is 0 or is above 65535 is not split off: the whole text stays the host and the port
    // is 25.
    const struct
    {
        const char* server;
        const char* host;
        int port;
    } cases[] = {
        {"mail.example.org", "mail.example.org", 25},
        {"127.0.0.1:2525", "127.0.0.1", 2525},
        {" mail.example.org:587 ", "mail.example.org", 587},
        {"[::1]:2526", "::1", 2526},
        {"[::1]", "::1", 25},
        {"::1", "::1", 25},
        {"mail.example.org:smtp", "mail.example.org:smtp", 25},
        {"mail.example.org:0", "mail.example.org:0", 25},
        {"mail.example.org:70000", "mail.example.org:70000", 25},
        {"", "", 25},
    };
    for (const auto& c : cases) {
        QString host;
        // Starts at -1, so a split that leaves the port untouched fails.
        int port = -1;
        SmtpSender::SplitServer(QString::fromLatin1(c.server), host, port);
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
    }
}

TEST(SmtpPieces, DateLineIsEnglishWithTheRealOffset)
{
    // The current default is saved and put back at the end, because setDefault changes it for the
    // rest of the process.
    const QLocale before;
    // Under a German default, locale-aware formatting would give German day and month names. The
    // lines must still be English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Half-hour offsets come out as +0530 and -0930, and UTC as +0000.
    const struct
    {
        QDateTime when;
        const char* line;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 8), QTime(7, 16, 42), QTimeZone(-6 * 3600)), "Tue, 08 Dec 2026 07:16:42 -0600"},
        {QDateTime(QDate(2026, 3, 1), QTime(23, 5, 9), QTimeZone(5 * 3600 + 1800)), "Sun, 01 Mar 2026 23:05:09 +0530"},
        {QDateTime(QDate(2027, 5, 31), QTime(0, 0, 0), QTimeZone::utc()), "Mon, 31 May 2027 00:00:00 +0000"},
        {QDateTime(QDate(2026, 7, 4), QTime(18, 30, 0), QTimeZone(-(9 * 3600 + 30 * 60))),
         "Sat, 04 Jul 2026 18:30:00 -0930"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmtpSender::FormatDateLine(c.when), QString::fromLatin1(c.line));
    QLocale::setDefault(before);
}

TEST(SmtpPieces, BodyLinesAreStuffedAndEndInCrLf)
{
    // An empty body still goes as one CR LF. Lone LF and lone CR both become CR LF. A line whose
    // first character is a dot gets one more dot, and a dot elsewhere stays. A final break ends
    // the last line and adds no empty one, so two breaks at the end leave one blank line.
    const struct
    {
        const char* body;
        const char* wire;
    } cases[] = {
        {"", "\r\n"},
        {"one line", "one line\r\n"},
        {".", "..\r\n"},
        {"a\r\n.\r\nb", "a\r\n..\r\nb\r\n"},
        {".hidden\n..two\nplain.", "..hidden\r\n...two\r\nplain.\r\n"},
        {"mac\rlines\r", "mac\r\nlines\r\n"},
        // The break that ends a body is its last line's end, not one more.
        {"ends with break\r\n", "ends with break\r\n"},
        {"ends with a lone LF\n", "ends with a lone LF\r\n"},
        {"\r\n", "\r\n"},
        {"a blank line typed at the end\n\n", "a blank line typed at the end\r\n\r\n"},
        {" . not first", " . not first\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmtpSender::StuffBody(QString::fromLatin1(c.body)), QString::fromLatin1(c.wire)) << c.body;
}

TEST(SmtpPieces, HeaderFieldsLoseTheirLineBreaks)
{
    // Each run of CR, LF and NUL becomes one blank, and such runs at either end are dropped. The
    // last case, NUL a CR NUL LF b NUL, gives "a b".
    const struct
    {
        std::string_view field;  // may hold NUL
        const char* clean;
    } cases[] = {
        {"Hello", "Hello"},
        {"Hi\r\nBcc: eve@example.org", "Hi Bcc: eve@example.org"},
        {"\r\nlead and trail\n", "lead and trail"},
        {"a\rb\nc", "a b c"},
        {"\r\n", ""},
        {"", ""},
        {std::string_view("Hi\0Bcc: eve@example.org", 24), "Hi Bcc: eve@example.org"},
        {std::string_view("\0a\r\0\nb\0", 7), "a b"},
    };
    for (const auto& c : cases) {
        // fromLatin1 with an explicit length keeps the NUL bytes inside the field.
        const QString field = QString::fromLatin1(c.field.data(), qsizetype(c.field.size()));
        EXPECT_EQ(SmtpSender::CleanHeaderField(field), QString::fromLatin1(c.clean)) << field.toStdString();
    }
}

// What a body reads as at the receiving end: as typed, ending in one line break (the
// one typed, or the one every message's body ends with).
QString typedBody(const QString& body)
{
    QString text = body;
    // The receiving side is compared as LF-ended lines, so CR LF becomes LF first.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A body without a final break gains one, and a body with one keeps it: "Hi" gives "Hi" plus
    // LF.
    return text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
}

// A message as the server keeps it: what MailMessage writes between "data" and the
// final ".", with the server's taking off of the first "." of a stuffed line.
QByteArray asKept(const QByteArray& header, const QByteArray& body)
{
    // The blank separator line is put back after the header, as the test joins header and body
    // with one CR LF.
    QByteArray kept = header + "\r\n";
    // Body lines end in CR LF, so splitting on LF keeps each CR and a blank line stays as a lone
    // CR. Only the empty piece after the final LF is skipped. The first dot of a stuffed line is
    // then removed.
    for (const QByteArray& line : body.split('\n'))
        if (!line.isEmpty())
            kept += (line.startsWith('.') ? line.mid(1) : line) + "\n";
    return kept;
}

TEST(SmtpPieces, HeaderFieldsAndBodyReadBackAsTyped)
{
    // 1500 characters put one line far past 998 octets, which calls for quoted-printable in that
    // case.
    const QString longAscii(1500, QLatin1Char('x'));
    const struct
    {
        const char* name;
        QString fromName;
        QString subject;
        QString body;
        const char* fromLine;     // the From field as written, nullptr: not checked
        const char* subjectLine;  // the Subject field as written (unfolded), nullptr: not checked
        const char* encoding;     // Content-Transfer-Encoding, "": no MIME fields
    } cases[] = {
        {"ASCII name", "Ann Smith", "Hello", "Hi there\n", "Ann Smith <ann@example.org>", "Hello", ""},
        {"name needing quotes", "Smith, Ann \"The Boss\" \\o/", "Hello", "Hi",
         "\"Smith, Ann \\\"The Boss\\\" \\\\o/\" <ann@example.org>", "Hello", ""},
        {"name with a dot", "Ann J. Smith", "Hello", "Hi", "\"Ann J. Smith\" <ann@example.org>", "Hello", ""},
        {"umlaut name", QStringLiteral("J\u00f6rg M\u00fcller"), "Hello", "Hi",
         "=?UTF-8?Q?J=C3=B6rg_M=C3=BCller?= <ann@example.org>", "Hello", "7bit"},
        {"CJK subject", "Ann", QStringLiteral("\u2713 \u682a\u4fa1"), "Hi", "Ann <ann@example.org>",
         "=?UTF-8?Q?=E2=9C=93_=E6=A0=AA=E4=BE=A1?=", "7bit"},
        {"long CJK subject, folded", "Ann", QString(QStringLiteral("\u682a\u4fa1 \U0001F4C8 ")).repeated(30), "Hi",
         nullptr, nullptr, "7bit"},
        {"subject that looks encoded", "Ann", "=?UTF-8?Q?no?=", "Hi", nullptr,
         "=?UTF-8?Q?=3D=3FUTF-8=3FQ=3Fno=3F=3D?=", "7bit"},
        {"line over 998 octets", "Ann", "Log", longAscii + "\nshort", nullptr, "Log", "quoted-printable"},
        {"body with a dot line", "Ann", "Dots", "before\n.\n..two\nafter", nullptr, "Dots", ""},
        {"body beyond ASCII with a dot line and a From line", "Ann", "Mixed",
         QStringLiteral("Gr\u00fc\u00dfe \u2713\n.\nFrom here\n.\u682a\ntrailing blank \n\nend"), nullptr, "Mixed",
         "quoted-printable"},
        {"body beyond ASCII on a long line", "Ann", "Long", QString(QStringLiteral("\u682a\u4fa1=")).repeated(400),
         nullptr, "Long", "quoted-printable"},
        {"body ending in a line break", "Ann", "Break", "Hi there\r\nsee you\r\n", nullptr, "Break", ""},
        {"body with NUL, ESC, BEL and DEL", "Ann", "Controls",
         QStringLiteral("before") + QChar(0) + QStringLiteral("after\ttab \x1b[0m bell\x07 del\x7f\nend\x0c\n"),
         nullptr, "Controls", "quoted-printable"},
        {"long ASCII subject, folded at blanks", "Ann",
         QStringLiteral("Quarterly figures and notes ").repeated(11) + "end", "Hi", nullptr, nullptr, ""},
        {"long ASCII subject with a word too long for a line", "Ann",
         QStringLiteral("See ") + QString(90, QLatin1Char('w')) + QStringLiteral(" now"), "Hi", nullptr, nullptr,
         "7bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same addresses, date, mailer and Message-ID; only name, subject and
        // body vary.
        const MailMessage::Fields fields{c.fromName,
                                         "ann@example.org",
                                         "Bob",
                                         "bob@example.org",
                                         c.subject,
                                         c.body,
                                         "Tue, 08 Dec 2026 07:16:42 -0600",
                                         "Mailer 1",
                                         "<1@example.org>"};
        const QByteArray header = MailMessage::Header(fields);
        const QByteArray body = MailMessage::Body(c.body);
        // Header, separator line and body, joined as they go between "data" and the end mark.
        const QByteArray wire = header + "\r\n" + body;
        EXPECT_TRUE(maildecode::isAscii(wire));
        // 998 octets is the most a line may hold before its CR LF.
        EXPECT_LE(maildecode::longestLine(wire), 998);
        // A lone dot line would end the data early, so the body must hold none, not even as its
        // first line.
        EXPECT_FALSE(body.contains("\r\n.\r\n") || body.startsWith(".\r\n"));
        if (c.encoding == std::string_view("quoted-printable")) {
            // Quoted-printable lines must stay within 76 characters.
            EXPECT_LE(maildecode::longestLine(body), 76);
        }
        // Encoded words and folding keep the header's lines short.
        EXPECT_LE(maildecode::longestLine(header), 78) << header.toStdString();
        // No control character goes as it stands: only CR LF end lines.
        for (const char ch : wire)
            EXPECT_TRUE((uchar(ch) >= 0x20 && uchar(ch) < 0x7f) || ch == '\t' || ch == '\r' || ch == '\n') << int(ch);

        // Parsing what the server would keep checks that a blank line parts header from body.
        const maildecode::Mail mail = maildecode::parse(asKept(header, body));
        ASSERT_TRUE(mail.separated);
        QList<QByteArray> names;
        for (const auto& f : mail.fields)
            names << f.first;
        QList<QByteArray> expected{"From", "Date", "X-Mailer", "To", "Subject", "Message-ID"};
        // A non-empty encoding column means the three MIME fields follow the six fixed ones, in
        // this order. An empty column means none are written.
        if (*c.encoding)
            expected << "MIME-Version"
                     << "Content-Type"
                     << "Content-Transfer-Encoding";
        EXPECT_EQ(names, expected);
        if (c.fromLine) {
            EXPECT_EQ(mail.field("From"), c.fromLine);
        }
        if (c.subjectLine) {
            EXPECT_EQ(mail.field("Subject"), c.subjectLine);
        }
        if (*c.encoding) {
            EXPECT_EQ(mail.field("MIME-Version"), "1.0");
            EXPECT_EQ(mail.field("Content-Type"), "text/plain; charset=UTF-8");
            EXPECT_EQ(mail.field("Content-Transfer-Encoding"), c.encoding);
        }
        // Decoding the written fields and body must give back what was typed, whatever encoding
        // was chosen.
        EXPECT_EQ(maildecode::mailbox(mail.field("From")).name, c.fromName);
        EXPECT_EQ(maildecode::mailbox(mail.field("From")).address, "ann@example.org");
        EXPECT_EQ(maildecode::mailbox(mail.field("To")).name, "Bob");
        EXPECT_EQ(maildecode::mailbox(mail.field("To")).address, "bob@example.org");
        EXPECT_EQ(maildecode::decodeWords(mail.field("Subject")), c.subject);
        EXPECT_EQ(maildecode::bodyText(mail), typedBody(c.body));
    }
}

TEST(SmtpPieces, ALongSubjectIsFoldedBeforeBlanksAndAShortOneStaysAsItIs)
{
    const QString words = QStringLiteral("Quarterly figures of the sample companies with the notes ");
    // "Subject: " is 9 octets, so 69 characters make a line of exactly 78 that stays whole. In the
    // two-line case the first line is 72 octets, and adding " analysts" would make 81, so the fold
    // goes before that blank.
    const struct
    {
        const char* name;
        QString subject;
        const char* field;  // the field as written, nullptr: only its lines are checked
    } cases[] = {
        {"short", "Hello", "Subject: Hello"},
        {"empty", "", "Subject: "},
        {"exactly 78 octets", QString(69, QLatin1Char('s')), nullptr},
        {"two lines", "Quarterly figures of the sample companies with the notes of the analysts and more",
         "Subject: Quarterly figures of the sample companies with the notes of the\r\n analysts and more"},
        {"blanks kept where the fold goes",
         "Quarterly figures of the sample companies with the notes of the   "
         "analysts  ",
         "Subject: Quarterly figures of the sample companies with the notes of the\r\n   analysts  "},
        {"300 characters", words.repeated(6).left(300), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = MailMessage::UnstructuredField(QStringLiteral("Subject: "), c.subject);
        if (c.field) {
            EXPECT_EQ(field, QString::fromLatin1(c.field));
        }
        // Latin-1 bytes plus CR LF, so that longestLine measures the last line as well.
        const QByteArray bytes = field.toLatin1() + "\r\n";
        EXPECT_LE(maildecode::longestLine(bytes), 78) << bytes.toStdString();
        EXPECT_FALSE(field.contains(QLatin1String("=?")));  // plain text stays readable as it is
        // Unfolding (each CR LF before a blank taken out) gives the text back.
        EXPECT_EQ(QString(field).remove(QStringLiteral("\r\n")), QStringLiteral("Subject: ") + c.subject);
        // No line of the field is blanks alone.
        for (const QString& line : field.split(QStringLiteral("\r\n")))
            EXPECT_FALSE(line.trimmed().isEmpty()) << line.toStdString();
    }
    // Encoded words, when the text needs them, are each at most 75 octets.
    const QString encoded = MailMessage::UnstructuredField(
        QStringLiteral("Subject: "), QString(QStringLiteral("\u682a\u4fa1 Kurs \u20ac ")).repeated(20));
    // mid(9) skips "Subject: ". The rest splits at each fold into one encoded word per line.
    for (const QString& word : encoded.mid(9).split(QStringLiteral("\r\n ")))
        EXPECT_LE(word.size(), 75) << word.toStdString();
}

TEST(SmtpPieces, AMailboxWithoutANameIsTheBareAddress)
{
    // A display name that is empty, only blanks, or the address itself apart from letter case
    // gives the bare bracketed address. A one-word name goes as it is, and two blanks inside call
    // for quotes.
    const struct
    {
        const char* name;
        QString display;
        const char* field;
    } cases[] = {
        {"no name", "", "To: <bob@example.org>"},
        {"blanks only", "   ", "To: <bob@example.org>"},
        {"the address itself", "Bob@Example.org", "To: <bob@example.org>"},
        {"an atom", "Orvane", "To: Orvane <bob@example.org>"},
        {"two blanks inside", "Bob  Smith", "To: \"Bob  Smith\" <bob@example.org>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMessage::MailboxField(QStringLiteral("To: "), c.display, QStringLiteral("bob@example.org")),
                  QString::fromLatin1(c.field))
            << c.name;

    // Reused across cases, and checked only when WireAddress accepts the text.
    QString wire;
    const struct
    {
        QString typed;
        bool ok;
        const char* wire;
    } addresses[] = {
        {" ann@example.org ", true, "ann@example.org"},
        {"<ann@example.org>", true, "ann@example.org"},
        {QStringLiteral("ann@m\u00fcller.example"), true, "ann@xn--mller-kva.example"},
        {QStringLiteral("j\u00f6rg@example.org"), false, nullptr},
        {"", true, ""},
    };
    // Blanks and brackets around an address are dropped, and a non-ASCII domain goes in its ASCII
    // form. A non-ASCII local part is refused. An empty address is accepted as empty text;
    // SendEmail itself refuses it before connecting, as tested above.
    for (const auto& a : addresses) {
        EXPECT_EQ(MailMessage::WireAddress(a.typed, wire), a.ok) << a.typed.toStdString();
        if (a.ok) {
            EXPECT_EQ(wire, QString::fromLatin1(a.wire));
        }
    }

    // The Message-ID: time in UTC, random bits, the sender's domain or the program's.
    const QDateTime when(QDate(2026, 12, 8), QTime(7, 16, 42), QTimeZone(-6 * 3600));
    // Local 07:16:42 at six hours behind UTC is 13:16:42 UTC, the time the expected id carries.
    // The sender's domain is lower-cased.
    const QString one = MailMessage::NewMessageId(when, "ann@Example.org", "tradewright.orvane");
    EXPECT_TRUE(QRegularExpression("^<20261208131642\\.[0-9a-f]{16}@example\\.org>$").match(one).hasMatch())
        << one.toStdString();
    // The same inputs give a different id, because the 16 hex digits change between calls.
    EXPECT_NE(one, MailMessage::NewMessageId(when, "ann@example.org", "tradewright.orvane"));
    // When the domain is a bracketed IP address, the id uses the program's name as its domain.
    EXPECT_TRUE(
        MailMessage::NewMessageId(when, "ann@[127.0.0.1]", "tradewright.orvane").endsWith("@tradewright.orvane>"));
}

// ---- against a real mail server --------------------------------------------------

class RealSmtpServer : public SmtpTest
{
protected:
    // SetUp fixes the clock first. It then skips the test when SmtpSink::unavailable gives a
    // reason, and fails it when the server cannot start.
    void SetUp() override
    {
        SmtpTest::SetUp();
        const QString missing = SmtpSink::unavailable();
        // GTEST_SKIP inside SetUp keeps the test body from running.
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        const QString failed = m_sink.start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    QString server() const { return m_sink.server(); }
    QByteArray file(const QString& name) const { return m_sink.file(name); }

    SmtpSink m_sink;
};

TEST_F(RealSmtpServer, MessageArrivesWithExactHeadersAndBody)
{
    SmtpSender sender;
    sender.setTimeoutMs(10000);
    // The body mixes CR LF and lone LF, and holds a lone dot line, a dot-led line, a letter beyond
    // ASCII and a blank line.
    const QString body =
        QStringLiteral("Dear maker,\r\n.\r\n.starts with a dot\nCaf\u00e9 prices: 1,234.50\r\n\r\nRegards");
    const SmtpResult r = sender.SendEmail(server(), QStringLiteral("Ann Smith"), QStringLiteral("ann@example.org"),
                                          QStringLiteral("Orvane"), QStringLiteral("support@example.org"),
                                          QStringLiteral("Tradewright User Feedback"), body);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.reply.startsWith(QLatin1String("250"))) << r.reply.toStdString();
    // The server's file for the first message holds the envelope sender and recipient, one per
    // line.
    EXPECT_EQ(file("1.env"), QByteArray("ann@example.org\nsupport@example.org\n"));
    // The "é" goes in UTF-8 as quoted-printable, and the lines that start with a dot
    // begin with its code instead.
    EXPECT_EQ(maskMessageId(file("1.eml")), QByteArray("From: Ann Smith <ann@example.org>\r\n"
                                                       "Date: Tue, 08 Dec 2026 07:16:42 -0600\r\n"
                                                       "X-Mailer: Orvane Tradewright 5.4\r\n"
                                                       "To: Orvane <support@example.org>\r\n"
                                                       "Subject: Tradewright User Feedback\r\n"
                                                       "Message-ID: <id>\r\n"
                                                       "MIME-Version: 1.0\r\n"
                                                       "Content-Type: text/plain; charset=UTF-8\r\n"
                                                       "Content-Transfer-Encoding: quoted-printable\r\n"
                                                       "\r\n"
                                                       "Dear maker,\r\n"
                                                       "=2E\r\n"
                                                       "=2Estarts with a dot\r\n"
                                                       "Caf=C3=A9 prices: 1,234.50\r\n"
                                                       "\r\n"
                                                       "Regards\r\n"));

    // A second mail on the same sender reaches the server as a message of its own.
    ASSERT_TRUE(sender.SendEmail(server(), "-", "ann@example.org", "", "support@example.org", "Second", "Two").ok);
    // The second message gets file number 2. A "-" as name goes as it is, and an empty name gives
    // the bare address.
    const QByteArray second = maskMessageId(file("2.eml"));
    EXPECT_TRUE(second.startsWith("From: - <ann@example.org>\r\nDate: "));
    EXPECT_TRUE(second.contains("\r\nTo: <support@example.org>\r\nSubject: Second\r\nMessage-ID: <id>\r\n\r\nTwo\r\n"));
    // Each message carries its own Message-ID.
    EXPECT_NE(maildecode::parse(file("1.eml")).field("Message-ID"),
              maildecode::parse(file("2.eml")).field("Message-ID"));
}

TEST_F(RealSmtpServer, RefusedRecipientEndsTheDialogue)
{
    // A caller that passes no recipient address gets a refusal as the outcome (the
    // client's own: "rcpt to: <>" is no recipient, though this server would take
    // it), and the server keeps no half-made message.
    SmtpSender sender;
    sender.setTimeoutMs(10000);
    Recorder rec;
    rec.attach(sender);
    // An empty recipient address.
    const SmtpResult r = sender.SendEmail(server(), "Ann", "ann@example.org", "Orvane", "", "Feedback", "Text");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("SMTP service error, the recipient's e-mail address is missing"));
    // No "Disconnecting" status and no message on the server: the refusal came before the dialogue
    // got that far.
    EXPECT_FALSE(rec.statuses.contains(QStringLiteral("Disconnecting")));
    EXPECT_EQ(m_sink.messageCount(), 0);
    EXPECT_EQ(sender.Winsock1().State(), Socket::sckClosed);
}

}  // namespace
