// The mail client against real mail servers from Debian's packages, each started by
// the test from scripts/interop-servers' folder on a loopback port with a private
// config, delivering into a maildir inside the test's temporary folder: Exim 4,
// OpenSMTPD (the server that refuses an envelope address without angle brackets) and
// Postfix with strict envelopes. What arrives is read back byte for byte: the server's
// own fields, then exactly the message the program composed, whose names, subject and
// body decode to what was typed (a body ending in a line break, one holding NUL and
// other control characters, a long subject folded at 78 octets among them).
#include "InteropServer.h"
#include "TestDoubles.h"

#include "../services/MailDecode.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "services/MailMessage.h"
#include "services/SmtpSender.h"
#include "services/frmEmail.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The message files of a maildir, oldest name first.
QList<QByteArray> maildirMessages(const QString& maildir)
{
    QList<QByteArray> messages;
    const QDir folder(maildir + QStringLiteral("/new"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            messages << file.readAll();
    }
    return messages;
}

// A real mail server of the test, started on a free loopback port.
class RealServer
{
public:
    virtual ~RealServer() = default;
    // "" when it listens, else why not.
    virtual QString start() = 0;
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Waits (a few seconds at most) until count messages have been delivered and
    // returns every message delivered so far.
    virtual QList<QByteArray> delivered(int count) = 0;
    // The server's line ends in what it stores ("\r\n", or "\n" for a server that
    // turns them into the system's own).
    virtual QByteArray lineEnd() const = 0;
    QByteArray output() { return m_process.output(); }

protected:
    // A temporary folder the server's unprivileged processes can enter.
    bool makeFolder()
    {
        if (!m_dir.isValid())
            return false;
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return true;
    }
    // For a server that delivers by itself: the maildir's messages once there are
    // count of them, or after ten seconds; log tells what the server did.
    static QList<QByteArray> awaitMaildir(const QString& maildir, int count, const std::function<QByteArray()>& log)
    {
        const QDeadlineTimer limit(10000);
        QList<QByteArray> messages = maildirMessages(maildir);
        while (messages.size() < count && !limit.hasExpired()) {
            QThread::msleep(50);
            messages = maildirMessages(maildir);
        }
        EXPECT_EQ(messages.size(), count) << log().toStdString();
        return messages;
    }
    QString open(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        return path;
    }

    QTemporaryDir m_dir;
    interop::ServerProcess m_process;
    quint16 m_port = 0;
};

// Exim receives and queues; each call of delivered() runs the queue once in the
// foreground ("exim -qf"), so no delivery process outlives the test.
class EximServer : public RealServer
{
public:
    QString start() override
    {
        if (!makeFolder())
            return QStringLiteral("no temporary folder");
        open(QStringLiteral("spool"));
        open(QStringLiteral("log"));
        m_maildir = open(QStringLiteral("maildir"));
        m_users = interop::privateUsers(m_dir.path(), {QStringLiteral("Debian-exim")});
        m_port = interop::freePort();
        m_config = interop::writeConfig(m_dir.path(), QStringLiteral("exim.conf"),
                                        interop::confText(QStringLiteral("exim/exim.conf")),
                                        {{QStringLiteral("ROOT"), interop::root()},
                                         {QStringLiteral("DIR"), m_dir.path()},
                                         {QStringLiteral("PORT"), QString::number(m_port)},
                                         {QStringLiteral("USER"), m_users.user},
                                         {QStringLiteral("GROUP"), m_users.groupName}});
        if (!m_process.start(QStringLiteral("usr/sbin/exim4"),
                             {QStringLiteral("-C"), m_config, QStringLiteral("-bdf"), QStringLiteral("-oX"),
                              QString::number(m_port)},
                             m_users.environment()))
            return m_process.error();
        if (!m_process.waitForPort(m_port))
            return QStringLiteral("Exim did not listen: ") + QString::fromLocal8Bit(m_process.output());
        return QString();
    }

    QList<QByteArray> delivered(int count) override
    {
        interop::ServerProcess run;
        if (run.start(QStringLiteral("usr/sbin/exim4"), {QStringLiteral("-C"), m_config, QStringLiteral("-qf")},
                      m_users.environment())) {
            const QDeadlineTimer limit(10000);
            while (run.running() && !limit.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);  // the process's end is an event
                QThread::msleep(5);
            }
        }
        const QList<QByteArray> messages = maildirMessages(m_maildir);
        EXPECT_EQ(messages.size(), count) << run.output().toStdString() << log().toStdString();
        return messages;
    }

    QByteArray lineEnd() const override { return "\r\n"; }

    QByteArray log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("log/mainlog")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    interop::PrivateUsers m_users;
    QString m_config;
    QString m_maildir;
};

// OpenSMTPD keeps its queue, chroot folder, socket and helpers at fixed paths under
// /var/spool, /var/lib, /run and /usr/libexec, takes its name from /etc/mailname, and
// its own resolver asks DNS first for the name of every client. It runs in a mount and
// UTS namespace of its own (root needed) where the test's folders stand in for those
// paths, the resolver looks at the hosts file only, the hosts file names localhost and
// the server's own host name, and /etc/mailname (where the machine has one) names it too:
// nothing of the machine's mail system is read and no name is asked beyond loopback.
class OpenSmtpdServer : public RealServer
{
public:
    static bool possible() { return interop::PrivateMounts::possible(); }

    QString start() override
    {
        if (!makeFolder())
            return QStringLiteral("no temporary folder");
        QDir().mkpath(m_dir.filePath(QStringLiteral("var-lib/opensmtpd/empty")));
        m_maildir = open(QStringLiteral("maildir"));
        const interop::PrivateUsers users =
            interop::privateUsers(m_dir.path(), {QStringLiteral("opensmtpd"), QStringLiteral("opensmtpq"),
                                                 QStringLiteral("bob"), QStringLiteral("zoe")});
        m_port = interop::freePort();
        const QHash<QString, QString> values{{QStringLiteral("ROOT"), interop::root()},
                                             {QStringLiteral("DIR"), m_dir.path()},
                                             {QStringLiteral("PORT"), QString::number(m_port)},
                                             {QStringLiteral("USER"), users.user}};
        interop::writeConfig(m_dir.path(), QStringLiteral("smtpd.conf"),
                             interop::confText(QStringLiteral("opensmtpd/smtpd.conf")), values);
        const QString etc = m_dir.filePath(QStringLiteral("etc"));
        interop::PrivateMounts mounts;
        mounts.setHostName(QStringLiteral("opensmtpd.test"));
        // The files of /etc first: one may lead into /run by a link.
        for (const char* name : {"hosts", "resolv.conf", "mailname"})
            mounts.replace(QStringLiteral("/etc/") + QLatin1String(name),
                           interop::writeConfig(etc, QLatin1String(name),
                                                interop::confText(QStringLiteral("opensmtpd/") + QLatin1String(name)),
                                                values));
        mounts.replace(QStringLiteral("/var/spool"), open(QStringLiteral("var-spool")));
        mounts.replace(QStringLiteral("/var/lib"), m_dir.filePath(QStringLiteral("var-lib")));
        mounts.replace(QStringLiteral("/run"), open(QStringLiteral("run")));
        mounts.replace(QStringLiteral("/usr/libexec"), interop::inRoot(QStringLiteral("usr/libexec")));
        if (!m_process.start(QStringLiteral("usr/sbin/smtpd"),
                             {QStringLiteral("-d"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("smtpd.conf"))},
                             users.environment(), {}, mounts))
            return m_process.error();
        if (!m_process.waitForPort(m_port))
            return QStringLiteral("OpenSMTPD did not listen: ") + QString::fromLocal8Bit(m_process.output());
        return QString();
    }

    QList<QByteArray> delivered(int count) override
    {
        return awaitMaildir(m_maildir, count, [this] { return output(); });
    }

    QByteArray lineEnd() const override { return "\n"; }

private:
    QString m_maildir;
};

// Postfix with strict envelopes. Its master runs in the foreground as the test's own
// child, so stopping it stops every Postfix process. The master needs root, and the
// mail owner and the postdrop group IDs of their own (not those of "nobody"): 65533
// and 65532, which name no user or group on the machine.
class PostfixServer : public RealServer
{
public:
    static bool possible() { return geteuid() == 0; }

    QString start() override
    {
        if (!makeFolder())
            return QStringLiteral("no temporary folder");
        QDir().mkpath(m_dir.filePath(QStringLiteral("queue")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("doc")));
        const QString data = open(QStringLiteral("data"));
        if (::chown(QFile::encodeName(data).constData(), kOwner, kOwner) != 0)
            return QStringLiteral("cannot hand the data folder to the mail owner");
        m_maildir = open(QStringLiteral("maildir"));
        const interop::PrivateUsers users =
            interop::privateUsers(m_dir.path(), {QStringLiteral("postfix"), QStringLiteral("postdrop")},
                                  {{QStringLiteral("postfix"), kOwner}, {QStringLiteral("postdrop"), kDrop}});
        m_port = interop::freePort();
        const QHash<QString, QString> values{{QStringLiteral("ROOT"), interop::root()},
                                             {QStringLiteral("DIR"), m_dir.path()},
                                             {QStringLiteral("PORT"), QString::number(m_port)},
                                             {QStringLiteral("UID"), QStringLiteral("65534")},
                                             {QStringLiteral("GID"), QStringLiteral("65534")}};
        // Postfix's own libraries sit in a folder of their own.
        QHash<QString, QString> env = users.environment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"),
                   QStringList{interop::inRoot(QStringLiteral("usr/lib/postfix")),
                               interop::inRoot(QStringLiteral("usr/lib/x86_64-linux-gnu")),
                               interop::inRoot(QStringLiteral("lib/x86_64-linux-gnu")),
                               interop::inRoot(QStringLiteral("usr/lib"))}
                       .join(QLatin1Char(':')));
        const QString conf = m_dir.filePath(QStringLiteral("conf"));
        interop::writeConfig(conf, QStringLiteral("main.cf"), interop::confText(QStringLiteral("postfix/main.cf")),
                             values);
        interop::writeConfig(conf, QStringLiteral("master.cf"), interop::confText(QStringLiteral("postfix/master.cf")),
                             values);

        // The queue as Postfix's own set-up makes it (its postfix-files list), made here
        // directly: "postfix check" would take seconds of shell scripts to do the same.
        const struct
        {
            const char* name;
            uint owner;
            uint group;
            int mode;
        } queue[] = {
            {"active", kOwner, 0, 0700},     {"bounce", kOwner, 0, 0700},   {"corrupt", kOwner, 0, 0700},
            {"defer", kOwner, 0, 0700},      {"deferred", kOwner, 0, 0700}, {"flush", kOwner, 0, 0700},
            {"hold", kOwner, 0, 0700},       {"incoming", kOwner, 0, 0700}, {"private", kOwner, 0, 0700},
            {"saved", kOwner, 0, 0700},      {"trace", kOwner, 0, 0700},    {"maildrop", kOwner, kDrop, 0730},
            {"public", kOwner, kDrop, 0710}, {"pid", 0, 0, 0755},
        };
        for (const auto& q : queue) {
            const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("queue/") + QLatin1String(q.name)));
            if (::mkdir(path.constData(), mode_t(q.mode)) != 0 || ::chown(path.constData(), q.owner, q.group) != 0 ||
                ::chmod(path.constData(), mode_t(q.mode)) != 0)
                return QStringLiteral("cannot make the queue folder ") + QLatin1String(q.name);
        }
        if (!m_process.start(QStringLiteral("usr/lib/postfix/sbin/master"),
                             {QStringLiteral("-c"), conf, QStringLiteral("-d")}, env))
            return m_process.error();
        if (!m_process.waitForPort(m_port))
            return QStringLiteral("Postfix did not listen: ") + QString::fromLocal8Bit(m_process.output()) + log();
        return QString();
    }

    QList<QByteArray> delivered(int count) override
    {
        return awaitMaildir(m_maildir, count, [this] { return log().toLocal8Bit(); });
    }

    QByteArray lineEnd() const override { return "\n"; }

    QString log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("maillog")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    static constexpr uint kOwner = 65533;  // postfix
    static constexpr uint kDrop = 65532;   // postdrop
    QString m_maildir;
};

// One mail as the user typed it.
struct Typed
{
    const char* name;
    QString fromName;
    QString subject;
    QString body;
    QString toName = QStringLiteral("Bob");
};

QList<Typed> typedMails()
{
    return {
        {"plain ASCII with dot lines", "Ann Smith", "Quotes for today",
         "Dear Bob,\n.\n..two dots\n.starts with a dot\nFrom the desk of Ann\n\nRegards"},
        {"names and subject beyond ASCII", QStringLiteral("J\u00f6rg M\u00fcller"),
         QStringLiteral("\u2713 \u682a\u4fa1 \u20ac \u2014 Kurse f\u00fcr heute"),
         QStringLiteral("Gr\u00fc\u00dfe \u2713\n.\n\u682a\u4fa1 stieg um 5 \u20ac\nFrom here\ntrailing blank "),
         QStringLiteral("Zo\u00eb O'Neil")},
        {"a line over 998 octets", "Smith, Ann", "Long log",
         QStringLiteral("start\n") + QString(1500, QLatin1Char('x')) + QStringLiteral("\n.\nend")},
        {"a long subject beyond ASCII", "Ann", QString(QStringLiteral("\u682a\u4fa1 \U0001F4C8 ")).repeated(20),
         QStringLiteral("\u682a\u4fa1")},
        {"a body that ends in a line break", "Ann", "Ends in a break", "Dear Bob,\nsee the figures.\n"},
        {"a body with NUL and other control characters", "Ann", "Control characters",
         QStringLiteral("before NUL") + QChar(0) +
             QStringLiteral("after NUL\ttab\nescape \x1b[1m bell \x07 del \x7f"
                            "\nform feed \x0c\nend\n")},
        // 300 characters in words, as a user writes a long subject.
        {"a long subject", "Ann",
         QStringLiteral("Quarterly figures of the three sample companies, with the analysts' notes ").repeated(4) +
             QStringLiteral("end."),
         "See the subject."},
    };
}

// What arrives for a typed body: the text as typed, ending in one line break (the
// one typed, or the one every message's body ends with).
QString asReceived(const QString& body)
{
    return body.endsWith(QLatin1Char('\n')) ? body : body + QLatin1Char('\n');
}

// The lines of the field name as the message holds them, its continuation lines too.
QList<QByteArray> fieldLines(const QByteArray& message, const QByteArray& name)
{
    QList<QByteArray> lines;
    bool inField = false;
    for (const QByteArray& line : message.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare.isEmpty())
            break;
        if (bare.startsWith(' ') || bare.startsWith('\t')) {
            if (inField)
                lines << bare;
            continue;
        }
        inField = bare.startsWith(name + ':');
        if (inField)
            lines << bare;
    }
    return lines;
}

// Checks one stored message against what was typed: the server's fields first, then
// byte for byte the message MailMessage composes from the same fields (with the
// Message-ID it carries), whose fields and body decode to what was typed.
void checkArrived(const QByteArray& stored, const QByteArray& lineEnd, const Typed& typed, const QString& dateLine)
{
    SCOPED_TRACE(typed.name);
    QByteArray kept = stored;
    if (lineEnd != "\r\n")
        kept.replace(lineEnd, "\r\n");
    EXPECT_TRUE(maildecode::isAscii(kept));
    EXPECT_LE(maildecode::longestLine(kept), 998);

    const maildecode::Mail mail = maildecode::parse(kept);
    ASSERT_TRUE(mail.separated) << kept.toStdString();
    // The envelope reached the server with the real addresses.
    EXPECT_EQ(mail.field("Return-path"), "<ann@example.org>") << kept.toStdString();
    for (const char* field : {"From", "To", "Date", "Subject", "Message-ID"})
        EXPECT_EQ(mail.count(field), 1) << field;

    const MailMessage::Fields fields{typed.fromName,
                                     QStringLiteral("ann@example.org"),
                                     typed.toName,
                                     QStringLiteral("bob@example.org"),
                                     typed.subject,
                                     typed.body,
                                     dateLine,
                                     QLatin1String(SmtpSender::MailerName),
                                     QString::fromLatin1(mail.field("Message-ID"))};
    const QByteArray sent = MailMessage::Header(fields) + "\r\n" + MailMessage::Body(typed.body);
    QByteArray unstuffed;
    for (const QByteArray& line : sent.split('\n'))
        unstuffed += (line.startsWith("..") ? line.mid(1) : line) + '\n';
    unstuffed.chop(1);
    EXPECT_TRUE(kept.endsWith(unstuffed)) << "stored:\n"
                                          << kept.toStdString() << "\ncomposed:\n"
                                          << unstuffed.toStdString();
    // Before the message only the server's own fields.
    const QByteArray before = kept.left(kept.size() - unstuffed.size());
    EXPECT_FALSE(before.contains("\r\nFrom: ")) << before.toStdString();

    EXPECT_EQ(maildecode::mailbox(mail.field("From")).name, typed.fromName);
    EXPECT_EQ(maildecode::mailbox(mail.field("From")).address, "ann@example.org");
    EXPECT_EQ(maildecode::mailbox(mail.field("To")).name, typed.toName);
    EXPECT_EQ(maildecode::mailbox(mail.field("To")).address, "bob@example.org");
    EXPECT_EQ(maildecode::decodeWords(mail.field("Subject")), typed.subject);
    EXPECT_EQ(maildecode::bodyText(mail), asReceived(typed.body));
    // The Subject is folded so that no line of it passes 78 octets, and the body holds
    // no control character but TAB as it stands.
    const QList<QByteArray> subject = fieldLines(kept, "Subject");
    EXPECT_FALSE(subject.isEmpty());
    for (const QByteArray& line : subject)
        EXPECT_LE(line.size(), 78) << line.toStdString();
    for (const char c : mail.body)
        EXPECT_TRUE(uchar(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n') << int(c);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<\\d{14}\\.[0-9a-f]{16}@example\\.org>$"))
                    .match(QString::fromLatin1(mail.field("Message-ID")))
                    .hasMatch())
        << mail.field("Message-ID").toStdString();
}

class SmtpInterop : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 12, 8), QTime(7, 16, 42), QTimeZone(-6 * 3600))); }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // Sends every typed mail through SmtpSender::SendEmail and checks what arrived.
    void sendAndRead(RealServer& server)
    {
        const QString failed = server.start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        const QList<Typed> mails = typedMails();
        for (const Typed& typed : mails) {
            SmtpSender sender;
            sender.setTimeoutMs(10000);
            const SmtpResult result =
                sender.SendEmail(server.address(), typed.fromName, QStringLiteral("ann@example.org"), typed.toName,
                                 QStringLiteral("bob@example.org"), typed.subject, typed.body);
            ASSERT_TRUE(result.ok) << typed.name << ": " << result.error.toStdString() << "\n"
                                   << server.output().toStdString();
        }
        const QList<QByteArray> stored = server.delivered(int(mails.size()));
        ASSERT_EQ(stored.size(), mails.size());
        // The maildir's names need not follow the order of arrival: each typed mail is
        // matched by its Subject.
        for (const Typed& typed : mails) {
            const QString dateLine = SmtpSender::FormatDateLine(Clock::Now());
            bool found = false;
            for (const QByteArray& message : stored) {
                QByteArray crlf = message;
                crlf.replace(server.lineEnd(), "\r\n");
                if (maildecode::decodeWords(maildecode::parse(crlf).field("Subject")) == typed.subject) {
                    checkArrived(message, server.lineEnd(), typed, dateLine);
                    found = true;
                }
            }
            EXPECT_TRUE(found) << typed.name;
        }
    }

    // The mail window as a user fills it in and presses Send.
    void sendFromTheMailWindow(RealServer& server)
    {
        const QString failed = server.start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        const Typed typed = typedMails().at(1);
        frmEmail window;
        window.Form_Load();
        window.show();
        window.txtServer->setText(server.address());
        window.txtFromName->setText(typed.fromName);
        window.txtFromEmail->setText(QStringLiteral("ann@example.org"));
        window.txtToName->setText(typed.toName);
        window.txtToEmail->setText(QStringLiteral("bob@example.org"));
        window.txtSubject->setText(typed.subject);
        window.txtBody->setPlainText(typed.body);
        window.engine().Winsock1().setTimeoutMs(10000);

        window.cmdSend_Click();

        ASSERT_TRUE(test::dialogs().shown.isEmpty()) << test::dialogs().shown[0].prompt.toStdString();
        EXPECT_EQ(window.engine().statusText(), "Mail Sent");
        const QList<QByteArray> stored = server.delivered(1);
        ASSERT_EQ(stored.size(), 1);
        checkArrived(stored[0], server.lineEnd(), typed, SmtpSender::FormatDateLine(Clock::Now()));
    }
};

TEST_F(SmtpInterop, EximKeepsTheProgramsMailAsTyped)
{
    TW_NEED_SERVER("usr/sbin/exim4");
    EximServer exim;
    sendAndRead(exim);
}

TEST_F(SmtpInterop, EximTakesTheMailWindowsMail)
{
    TW_NEED_SERVER("usr/sbin/exim4");
    EximServer exim;
    sendFromTheMailWindow(exim);
}

#define TW_NEED_NAMESPACE()                                                                                            \
    do {                                                                                                               \
        if (!OpenSmtpdServer::possible()) {                                                                            \
            if (interop::required())                                                                                   \
                FAIL() << "OpenSMTPD runs in a mount namespace of its own, which needs root and unshare";              \
            GTEST_SKIP() << "OpenSMTPD runs in a mount namespace of its own, which needs root and unshare";            \
        }                                                                                                              \
    } while (false)

TEST_F(SmtpInterop, OpenSmtpdKeepsTheProgramsMailAsTyped)
{
    TW_NEED_SERVER("usr/sbin/smtpd");
    TW_NEED_NAMESPACE();
    OpenSmtpdServer smtpd;
    sendAndRead(smtpd);
}

#define TW_NEED_ROOT(what)                                                                                             \
    do {                                                                                                               \
        if (geteuid() != 0) {                                                                                          \
            if (interop::required())                                                                                   \
                FAIL() << what << " runs only as root";                                                                \
            GTEST_SKIP() << what << " runs only as root";                                                              \
        }                                                                                                              \
    } while (false)

TEST_F(SmtpInterop, PostfixWithStrictEnvelopesKeepsTheProgramsMailAsTyped)
{
    TW_NEED_SERVER("usr/lib/postfix/sbin/master");
    TW_NEED_ROOT("Postfix");
    PostfixServer postfix;
    sendAndRead(postfix);
}

TEST_F(SmtpInterop, OpenSmtpdTakesTheMailWindowsMail)
{
    TW_NEED_SERVER("usr/sbin/smtpd");
    TW_NEED_NAMESPACE();
    OpenSmtpdServer smtpd;
    sendFromTheMailWindow(smtpd);
}

}  // namespace
