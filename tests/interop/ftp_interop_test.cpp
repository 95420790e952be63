// The upgrade window fetches the upgrade archive from real file servers of Debian 12
// (vsftpd with active mode off, pure-ftpd, proftpd), each started here in the
// foreground on a free loopback port, IPv4 and IPv6, with a private config and a
// private anonymous root; the saved file must be the served one, byte for byte.
//
// vsftpd and pure-ftpd look their anonymous user "ftp" up by name and take its home
// for the anonymous root; no user is added to the machine, and one the machine has
// does not count: Debian's nss_wrapper (preloaded) gives every server a private user
// list in which "ftp" has nobody's ids and the test's root for its home. proftpd's
// anonymous root is in its config, and its list of refused users (/etc/ftpusers, which
// names nobody wherever an FTP server is installed) is off. pure-ftpd and proftpd keep
// files at fixed paths of the machine (pure-ftpd its pid file and the list of its
// clients under /run, and what it finds in /etc/pure-ftpd; proftpd a socket it tries
// under /run and the shutdown notice /etc/shutmsg): they run in a mount namespace of
// their own where the test's folders stand in for those. The servers change into
// their root and drop to nobody, so they need root.
#include "NoMainWindow.h"
#include "InteropServer.h"

#include "IsolatedStore.h"
#include "ScriptedLineServer.h"

#include "platform/Sites.h"
#include "services/frmUpgrade.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A port free on both loopback addresses a moment ago.
quint16 freeBothPort()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const quint16 port = interop::freePort();
        QTcpServer v6;
        if (port != 0 && v6.listen(QHostAddress::LocalHostIPv6, port))
            return port;
    }
    return interop::freePort();
}

// The archive: every byte value, in an order that is not a plain count, 300 kB.
QByteArray archiveBytes()
{
    QByteArray bytes;
    bytes.reserve(300 * 1024);
    quint32 x = 2463534242u;
    while (bytes.size() < 300 * 1024) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char(x & 0xff);
    }
    return bytes;
}

struct Server
{
    const char* name;
    const char* binary;
    bool ownNamespace;  // for the fixed paths above
    bool sendsSize;     // the 150 reply names the size
    bool asksPassword;
};

const Server Vsftpd{"vsftpd", "usr/sbin/vsftpd", false, true, true};
const Server PureFtpd{"pure-ftpd", "usr/sbin/pure-ftpd", true, false, false};
const Server Proftpd{"proftpd", "usr/sbin/proftpd", true, true, true};

class FtpInterop : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        root = m_dir.path() + "/anon";
        QDir().mkpath(root + "/orvane");
        QDir().mkpath(m_dir.path() + "/empty");
        QDir().mkpath(m_dir.path() + "/save");
        // proftpd looks at its anonymous root as nobody: the folders on the way may be
        // passed through.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                                QFile::ExeOther);
        for (const QString& dir : {root, root + "/orvane", m_dir.path() + "/empty"})
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        archive = archiveBytes();
        QFile f(root + "/orvane/Trw504U.zip");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(archive);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        target = m_dir.path() + "/save/Trw504U.zip";
    }

    // Starts the server on ::1 or 127.0.0.1 and a free port; false (with the reason
    // recorded as a failure) when it does not come up.
    bool startServer(const Server& server, bool ipv6)
    {
        port = freeBothPort();
        const QString dir = m_dir.path();
        const interop::PrivateUsers users = interop::privateUsers(dir, {"ftp"}, {}, {{"ftp", root}});
        interop::PrivateMounts mounts;
        QStringList args;
        const QString name = QString::fromLatin1(server.name);
        const QString text = interop::confText(name + "/" + name + ".conf");
        const QString portText = QString::number(port);
        if (name == "vsftpd") {
            args << interop::writeConfig(dir, "vsftpd.conf", text,
                                         {{"LISTEN4", ipv6 ? "NO" : "YES"},
                                          {"LISTEN6", ipv6 ? "YES" : "NO"},
                                          {"PORT", portText},
                                          {"EMPTY", dir + "/empty"},
                                          {"DIR", dir}});
        } else if (name == "pure-ftpd") {
            args << interop::writeConfig(
                dir, "pure-ftpd.conf", text,
                {{"BIND", (ipv6 ? "0:0:0:0:0:0:0:1," : "127.0.0.1,") + portText}, {"DIR", dir}});
            mounts.hide("/etc/pure-ftpd", dir + "/hidden/etc-pure-ftpd");
        } else {
            args << "-n"
                 << "-q"
                 << "-c"
                 << interop::writeConfig(
                        dir, "proftpd.conf", text,
                        {{"ADDRESS", ipv6 ? "::1" : "127.0.0.1"}, {"PORT", portText}, {"ROOT", root}, {"DIR", dir}});
            mounts.hide("/etc/shutmsg", dir + "/hidden/shutmsg");
        }
        if (server.ownNamespace) {
            QDir().mkpath(dir + "/run");
            mounts.replace("/run", dir + "/run");
        }
        if (!process.start(QString::fromLatin1(server.binary), args, users.environment(), dir, mounts)) {
            ADD_FAILURE() << process.error().toStdString();
            return false;
        }
        if (!process.waitForPort(port, 15000, ipv6)) {
            ADD_FAILURE() << process.error().toStdString() << "\n" << process.output().toStdString();
            return false;
        }
        return true;
    }

    // Start Download in the upgrade window, the archive saved to target; the window's
    // texts and the log of commands are checked against what the server is known to say.
    void download(const Server& server, bool ipv6)
    {
        Sites::Override(Site::UpgradeFtp, ipv6 ? "::1" : "127.0.0.1", port);
        QFile::remove(target);
        test::dialogs().reset();
        test::dialogs().saveAnswers.enqueue(target);
        test::NoMainWindow none;
        frmUpgrade window(none);
        window.show();
        QList<bool> results;
        QObject::connect(&window.download(), &FtpDownload::finished, [&](bool ok) { results << ok; });
        window.lblNav_Click(0);
        ASSERT_TRUE(test::ScriptedLineServer::waitUntil([&] { return !results.isEmpty(); }, 20000))
            << "the download did not end\n"
            << process.output().toStdString();
        const QString box = test::dialogs().shown.isEmpty() ? QString() : test::dialogs().shown.last().prompt;
        ASSERT_EQ(results, QList<bool>{true}) << box.toStdString() << "\n" << process.output().toStdString();
        EXPECT_EQ(box, FtpDownload::DoneText);
        EXPECT_TRUE(readBytes(target) == archive) << "the saved file differs from the served one";
        const FtpDownload& ftp = window.download();
        EXPECT_TRUE(ftp.passive());
        QStringList commands{"USER anonymous"};
        if (server.asksPassword)
            commands << "PASS z@nowhere.test";
        commands << "TYPE I" << (ipv6 ? "EPSV" : "PASV") << "RETR /orvane/Trw504U.zip";
        EXPECT_EQ(ftp.Text1, commands.join("\r\n") + "\r\n");
        const QString size = QString::number(archive.size());
        EXPECT_EQ(window.Label1->text(), server.sendsSize ? size + " / " + size : size);
    }

    // The servers change into their anonymous root: without root the test is skipped
    // (a failure under CI).
    void needRoot(const Server& server)
    {
        if (geteuid() != 0) {
            if (interop::required())
                FAIL() << server.name << " changes into its anonymous root and needs root";
            GTEST_SKIP() << server.name << " changes into its anonymous root and needs root (CI runs as root)";
        }
    }

    void run(const Server& server)
    {
        needRoot(server);
        if (IsSkipped() || HasFatalFailure())
            return;
        const bool haveIPv6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);
        for (const bool ipv6 : {false, true}) {
            SCOPED_TRACE(ipv6 ? "IPv6" : "IPv4");
            if (ipv6 && !haveIPv6) {
                if (interop::required())
                    ADD_FAILURE() << "this machine has no ::1";
                continue;
            }
            if (!startServer(server, ipv6))
                continue;
            download(server, ipv6);
            process.stop();
        }
    }

    QString root;
    QString target;
    QByteArray archive;
    quint16 port = 0;
    interop::ServerProcess process;
};

TEST_F(FtpInterop, VsftpdWithActiveModeOff)
{
    TW_NEED_SERVER("usr/sbin/vsftpd");
    run(Vsftpd);
}

// The version check pointed at a file server: its greeting is no HTTP reply.
TEST_F(FtpInterop, TheVersionCheckPointedAtVsftpdEndsOnItsGreeting)
{
    TW_NEED_SERVER("usr/sbin/vsftpd");
    needRoot(Vsftpd);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(startServer(Vsftpd, false));
    interop::expectTheVersionCheckEndsOnTheGreeting(port);
    process.stop();
}

TEST_F(FtpInterop, PureFtpd)
{
    TW_NEED_SERVER("usr/sbin/pure-ftpd");
    run(PureFtpd);
}

TEST_F(FtpInterop, Proftpd)
{
    TW_NEED_SERVER("usr/sbin/proftpd");
    run(Proftpd);
}

}  // namespace
