// The upgrade download against a scripted file server on 127.0.0.1 and ::1 (exact
// command lines, multi-line replies, passive and active data connections, the size
// announcement, the final reply and the data close in any order, refusals, silence, a
// trickle, the settings that name the server) and against Debian's pyftpdlib.
#include "services/FtpDownload.h"

#include "IsolatedStore.h"
#include "LoopbackHttpServer.h"
#include "ScriptedLineServer.h"

#include "platform/RegistryStore.h"
#include "platform/Sites.h"
#include "platform/Socket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using test::ScriptedLineServer;
using Pieces = ScriptedLineServer::Pieces;

QByteArray everyByte(int repeat)
{
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool machineHasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

#define NEED_IPV6()                                                                                                    \
    do {                                                                                                               \
        if (!machineHasIPv6Loopback())                                                                                 \
            GTEST_SKIP() << "this machine has no ::1: the IPv6 cases are skipped (CI has ::1)";                        \
    } while (false)

// What pure-ftpd 1.0.50 says, byte for byte (its greeting, the login on the name alone,
// the marks around the data).
const Pieces PureGreeting = {"220---------- Welcome to Pure-FTPd [privsep] [TLS] ----------\r\n"
                             "220-You are user number 1 of 50 allowed.\r\n"
                             "220-Local time is now 10:56. Server port: 2151.\r\n"
                             "220-Only anonymous FTP is allowed here\r\n"
                             "220-IPv6 connections are also welcome on this server.\r\n"
                             "220 You will be disconnected after 15 minutes of inactivity.\r\n"};
const QByteArray PureUser = "230 Anonymous user logged in\r\n";
const QByteArray PureType = "200 TYPE is now 8-bit binary\r\n";
const QByteArray PurePassiveOpening = "150-Accepted data connection\r\n150 97.7 kbytes to download\r\n";
const QByteArray PureActiveOpening = "150-Connecting to port 42939\r\n150 97.7 kbytes to download\r\n";
const QByteArray PureFinal =
    "226-File successfully transferred\r\n226 0.020 seconds (measured here), 4.78 Mbytes per second\r\n";

class FtpTest : public IsolatedStore
{
protected:
    // When the final reply comes: after the data connection closed, before it closes,
    // or (as pure-ftpd does) the opening mark and the final reply in one write after it
    // closed.
    enum class Order { DataFirst, ReplyFirst, TogetherAfterClose };

    void SetUp() override
    {
        IsolatedStore::SetUp();
        QDir().mkpath(m_dir.path() + "/save");
        target = m_dir.path() + "/save/Trw504U.zip";
        Sites::Override(Site::UpgradeFtp, "127.0.0.1", server.port());
        server.greeting = {"220-Welcome to the\r\n", " scripted server\r\n220", " ready\r\n"};
        server.answer = [this](const QString& line) { return answer(line); };
        QObject::connect(&passiveListener, &QTcpServer::newConnection, [this] {
            while (passiveListener.hasPendingConnections())
                passiveClient = passiveListener.nextPendingConnection();
        });
        QObject::connect(&ftp, &FtpDownload::finished, [this](bool ok) { results << ok; });
    }

    // Moves the scripted server to ::1 and points the setting there ("[::1]:port").
    void serveOnIPv6()
    {
        ASSERT_TRUE(server.listenOn(QHostAddress::LocalHostIPv6));
        serverHost = "::1";
        Sites::Override(Site::UpgradeFtp, "::1", server.port());
    }

    QByteArray openingReply() const
    {
        if (!opening.isEmpty())
            return opening;
        return "150 Opening BINARY mode data connection for Trw504U.zip (" +
               QByteArray::number(announced < 0 ? payload.size() : announced) + " bytes)\r\n";
    }

    Pieces answer(const QString& line)
    {
        if (line.startsWith("USER"))
            return {userReply};
        if (line.startsWith("PASS"))
            return {"230 logged in\r\n"};
        if (line == "TYPE I")
            return {typeReply};
        if (line == "PASV" || line == "EPSV") {
            if (!passiveRefusal.isEmpty())
                return {passiveRefusal};
            passiveListener.close();
            passiveClient = nullptr;
            if (!passiveListener.listen(QHostAddress(serverHost), 0))
                return {"425 Can't open passive connection\r\n"};
            const int port = passiveListener.serverPort();
            usedPassive = true;
            if (line == "EPSV")
                return {"229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)\r\n"};
            return {"227 Entering Passive Mode (" + passiveAddress + "," + QByteArray::number(port / 256) + "," +
                    QByteArray::number(port % 256) + ")\r\n"};
        }
        if (line.startsWith("PORT ") || line.startsWith("EPRT ")) {
            if (!activeRefusal.isEmpty())
                return {activeRefusal};
            if (line.startsWith("PORT ")) {
                const QStringList n = line.mid(5).split(',');
                dataPort = n.value(4).toInt() * 256 + n.value(5).toInt();
            } else {
                dataPort = line.section('|', 3, 3).toInt();  // "EPRT |2|::1|port|"
            }
            usedPassive = false;
            return {"200 PORT command successful\r\n"};
        }
        if (line.startsWith("RETR")) {
            if (!retrReply.isEmpty())
                return retrReply;
            QTimer::singleShot(30, [this] { sendData(); });
            if (order == Order::TogetherAfterClose)
                return {};
            return {openingReply()};
        }
        return {};
    }

    // Delivers payload over the data connection (the one the client opened, or one
    // opened from fromAddress to the announced port), paced when paceMs is set, then
    // closes it; the final reply comes in the order asked for.
    void sendData(const QString& fromAddress = QString())
    {
        // The final reply goes only to the connection that asked for this file.
        const int connection = server.connections;
        const auto done = [this, connection] {
            if (server.connections != connection)
                return;
            server.push({order == Order::TogetherAfterClose ? openingReply() + finalReply : finalReply});
        };
        const auto deliver = [this, done](QTcpSocket* data) {
            const auto finish = [this, data, done] {
                if (order == Order::ReplyFirst)
                    done();
                QTimer::singleShot(60, data, [this, data, done] {
                    data->disconnectFromHost();
                    if (order != Order::ReplyFirst)
                        QTimer::singleShot(60, &server, done);
                });
            };
            if (paceMs == 0) {
                data->write(payload);
                data->flush();
                finish();
                return;
            }
            auto* pace = new QTimer(data);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(pace, &QTimer::timeout, data, [this, data, pace, sent, finish] {
                data->write(payload.mid(*sent, paceBytes));
                *sent += paceBytes;
                if (*sent >= payload.size()) {
                    pace->stop();
                    finish();
                }
            });
            pace->start(paceMs);
        };
        if (usedPassive) {
            // The client opened the data connection before it asked for the file.
            if (passiveClient)
                deliver(passiveClient);
            return;
        }
        auto* data = new QTcpSocket(&server);
        data->bind(QHostAddress(fromAddress.isEmpty() ? serverHost : fromAddress));
        QObject::connect(data, &QTcpSocket::connected, [data, deliver] { deliver(data); });
        data->connectToHost(QHostAddress(serverHost), quint16(dataPort));
    }

    bool start()
    {
        test::dialogs().saveAnswers.enqueue(target);
        return ftp.StartDownload();
    }

    bool waitForEnd(int ms = 8000)
    {
        return ScriptedLineServer::waitUntil([this] { return !results.isEmpty(); }, ms);
    }

    void resetRun()
    {
        results.clear();
        server.lines.clear();
        test::dialogs().reset();
        ftp.Text1.clear();
    }

    // Runs one download into a fresh target; the commands the server received.
    QStringList download()
    {
        resetRun();
        QFile::remove(target);
        EXPECT_TRUE(start());
        EXPECT_TRUE(waitForEnd());
        return server.lines;
    }

    QString lastBox() const
    {
        return test::dialogs().shown.isEmpty() ? QString() : test::dialogs().shown.last().prompt;
    }

    // A box about the server names it on its last line.
    QString named(const QString& error) const
    {
        return error + QStringLiteral("\r\nServer: 127.0.0.1:%1").arg(server.port());
    }

    ScriptedLineServer server;
    QString serverHost = "127.0.0.1";
    QTcpServer passiveListener;
    QPointer<QTcpSocket> passiveClient;
    bool usedPassive = false;
    FtpDownload ftp;
    QString target;
    QByteArray payload = everyByte(40);
    qint64 announced = -1;
    QByteArray userReply = "331 password please\r\n";
    QByteArray typeReply = "200 binary\r\n";
    QByteArray passiveAddress = "127,0,0,1";
    QByteArray passiveRefusal;  // the reply to PASV/EPSV instead of entering passive mode
    QByteArray activeRefusal;   // the reply to PORT/EPRT instead of 200
    QByteArray opening;         // a 150 reply of its own instead of the usual one
    QByteArray finalReply = "226 Transfer complete\r\n";
    Pieces retrReply;
    int dataPort = 0;
    int paceMs = 0;
    qsizetype paceBytes = 0;
    Order order = Order::DataFirst;
    QList<bool> results;
};

TEST_F(FtpTest, TheWholeFileIsSavedWhicheverOfReplyAndDataCloseComesFirst)
{
    // Passive mode first; active mode only when the server refuses passive.
    for (const bool refusePassive : {false, true}) {
        for (Order o : {Order::DataFirst, Order::ReplyFirst, Order::TogetherAfterClose}) {
            SCOPED_TRACE(testing::Message() << (refusePassive ? "active" : "passive") << " order " << int(o));
            order = o;
            passiveRefusal = refusePassive ? "502 Command not implemented.\r\n" : "";
            const QStringList lines = download();
            EXPECT_EQ(results, QList<bool>{true});
            EXPECT_EQ(readAll(target), payload);
            ASSERT_EQ(lines.size(), refusePassive ? 6 : 5) << lines.join(" | ").toStdString();
            EXPECT_EQ(lines.mid(0, 4), (QStringList{"USER anonymous", "PASS z@nowhere.test", "TYPE I", "PASV"}));
            if (refusePassive) {
                EXPECT_TRUE(lines[4].startsWith("PORT 127,0,0,1,")) << lines[4].toStdString();
                EXPECT_GE(dataPort, 1024);
            }
            EXPECT_EQ(lines.last(), "RETR /orvane/Trw504U.zip");
            EXPECT_EQ(ftp.passive(), !refusePassive);
            EXPECT_EQ(ftp.Text1, lines.join("\r\n") + "\r\n");
            EXPECT_EQ(ftp.TotalBytes, payload.size());
            EXPECT_EQ(ftp.Label1, QString::number(payload.size()) + " / " + QString::number(payload.size()));
            EXPECT_EQ(lastBox(), FtpDownload::DoneText);
            ASSERT_FALSE(test::dialogs().shown.isEmpty());
            EXPECT_EQ(test::dialogs().shown.last().title, "Done");
            EXPECT_FALSE(ftp.Timer1().isActive());
            EXPECT_EQ(ftp.Label3, "Dun");  // the end, shown behind the completion box
            const auto saves = test::dialogs().saveRequests;
            ASSERT_FALSE(saves.isEmpty());
            EXPECT_EQ(saves.last().title, "Tradewright Upgrade");
            EXPECT_EQ(saves.last().defaultFileName, "Trw504U.zip");
            EXPECT_EQ(saves.last().filters, QStringList{"Zip File (*.zip)"});
        }
    }
}

// pure-ftpd logs an anonymous user in on the name alone and wraps the data in
// multi-line marks; the file is whole and no size was named.
TEST_F(FtpTest, PureFtpdsRepliesAreReadAsItSendsThem)
{
    server.greeting = PureGreeting;
    userReply = PureUser;
    typeReply = PureType;
    finalReply = PureFinal;
    for (const bool refusePassive : {false, true}) {
        for (Order o : {Order::TogetherAfterClose, Order::DataFirst, Order::ReplyFirst}) {
            SCOPED_TRACE(testing::Message() << (refusePassive ? "active" : "passive") << " order " << int(o));
            order = o;
            passiveRefusal = refusePassive ? "500 Unknown command\r\n" : "";
            opening = refusePassive ? PureActiveOpening : PurePassiveOpening;
            const QStringList lines = download();
            EXPECT_EQ(results, QList<bool>{true}) << lastBox().toStdString();
            EXPECT_EQ(readAll(target), payload);
            QStringList expected{"USER anonymous", "TYPE I", "PASV"};
            if (refusePassive)
                expected << lines.value(3);
            expected << "RETR /orvane/Trw504U.zip";
            EXPECT_EQ(lines, expected);
            EXPECT_FALSE(ftp.sizeAnnounced());
            EXPECT_EQ(ftp.Label1, QString::number(payload.size()));  // no "/ total" without a size
            EXPECT_EQ(lastBox(), FtpDownload::DoneText);
        }
    }
}

TEST_F(FtpTest, PassiveModeFirstAndActiveModeOnlyWhenPassiveIsRefused)
{
    const struct
    {
        const char* name;
        QByteArray passiveRefusal;
        QByteArray activeRefusal;
        QByteArray passiveAddress;
        QStringList commands;  // after USER, PASS, TYPE I; "PORT" stands for the PORT line
        QString error;         // "" when the file arrives
    } cases[] = {
        {"passive", "", "", "127,0,0,1", {"PASV", "RETR /orvane/Trw504U.zip"}, ""},
        // vsftpd with port_enable=NO: PORT would be refused, PASV is never refused.
        {"active mode off", "", "550 Permission denied.\r\n", "127,0,0,1", {"PASV", "RETR /orvane/Trw504U.zip"}, ""},
        // A server behind a NAT names its inner address: the data still go to the server.
        {"inner address named", "", "", "127,0,0,2", {"PASV", "RETR /orvane/Trw504U.zip"}, ""},
        {"passive mode off", "550 Permission denied.\r\n", "", "", {"PASV", "PORT", "RETR /orvane/Trw504U.zip"}, ""},
        {"not implemented",
         "502 Command not implemented.\r\n",
         "",
         "",
         {"PASV", "PORT", "RETR /orvane/Trw504U.zip"},
         ""},
        {"both off",
         "550 Permission denied.\r\n",
         "550 Permission denied.\r\n",
         "",
         {"PASV", "PORT"},
         "Error! 550 Permission denied."},
        {"server leaving", "421 Timeout.\r\n", "", "", {"PASV"}, "Error! 421 Timeout."},
        {"no port in the reply", "227 Entering Passive Mode\r\n", "", "", {"PASV"}, "Error! 227 Entering Passive Mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        passiveRefusal = c.passiveRefusal;
        activeRefusal = c.activeRefusal;
        passiveAddress = c.passiveAddress;
        QStringList lines = download();
        EXPECT_EQ(results, QList<bool>{c.error.isEmpty()});
        EXPECT_EQ(lastBox(), c.error.isEmpty() ? QString(FtpDownload::DoneText) : named(c.error));
        for (QString& line : lines)
            if (line.startsWith("PORT 127,0,0,1,"))
                line = "PORT";
        EXPECT_EQ(lines.mid(3), c.commands);
        EXPECT_TRUE(readAll(target) == (c.error.isEmpty() ? payload : QByteArray("<missing>")));
    }
}

TEST_F(FtpTest, AnIPv6ServerIsReachedByEpsvOrEprt)
{
    NEED_IPV6();
    serveOnIPv6();
    EXPECT_EQ(Sites::Setting(Site::UpgradeFtp), QStringLiteral("[::1]:%1").arg(server.port()));
    for (const bool refusePassive : {false, true}) {
        SCOPED_TRACE(refusePassive ? "EPRT" : "EPSV");
        passiveRefusal = refusePassive ? "500 Unknown command.\r\n" : "";
        const QStringList lines = download();
        EXPECT_EQ(results, QList<bool>{true}) << lastBox().toStdString();
        EXPECT_EQ(readAll(target), payload);
        EXPECT_EQ(ftp.FtpHost, "::1");
        EXPECT_EQ(ftp.FtpPort, server.port());
        QStringList expected{"USER anonymous", "PASS z@nowhere.test", "TYPE I", "EPSV"};
        if (refusePassive)
            expected << QStringLiteral("EPRT |2|::1|%1|").arg(dataPort);
        expected << "RETR /orvane/Trw504U.zip";
        EXPECT_EQ(lines, expected);
        if (refusePassive) {
            EXPECT_GE(dataPort, 1024);
        }
    }
}

// "[::1]" without a port takes the file server's own port; the download is stopped
// before it reaches anything.
TEST_F(FtpTest, AnIPv6LiteralWithoutAPortTakesPort21)
{
    NEED_IPV6();
    const QString key = QString::fromLatin1(Sites::SettingsKey);
    RegistryStore::setValue(key, QStringLiteral("UpgradeFtp"), {RegistryStore::REG_SZ, QByteArray("[::1]")});
    ASSERT_TRUE(start());
    EXPECT_EQ(ftp.FtpHost, "::1");
    EXPECT_EQ(ftp.FtpPort, 21);
    ftp.Abort();
}

// A setting that names no usable server is named in the box; the placeholder is never
// asked in its place, and no file is asked for.
TEST_F(FtpTest, ASettingThatIsRefusedIsNamedAndNothingIsAsked)
{
    const struct
    {
        const char* name;
        QByteArray value;
        bool notSet;  // the box says the site is not set (else: the value is refused)
    } cases[] = {
        {"no setting", "", true},
        {"the placeholder", "ftp.maker.example", true},
        {"a blank in the host", "bad host", false},
        {"an unclosed bracket", "[::1", false},
        {"no such port", "127.0.0.1:99999", false},
        {"a user part", "me@127.0.0.1", false},
        {"an IPv6 literal with a bad port", "[::1]:ftp", false},
    };
    const QString key = QString::fromLatin1(Sites::SettingsKey);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        RegistryStore::setValue(key, QStringLiteral("UpgradeFtp"), {RegistryStore::REG_SZ, c.value});
        // No file is scripted: should the dialog come, it is cancelled before anything connects.
        EXPECT_FALSE(ftp.StartDownload());
        EXPECT_TRUE(test::dialogs().saveRequests.isEmpty());
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        const QString box = test::dialogs().shown.first().prompt;
        if (c.notSet) {
            EXPECT_EQ(box, Sites::NotSetText({Site::UpgradeFtp}));
        } else {
            EXPECT_EQ(box, Sites::RefusedText(Site::UpgradeFtp));
            EXPECT_TRUE(box.contains("UpgradeFtp \"" + QString::fromLatin1(c.value) + "\"")) << box.toStdString();
        }
        EXPECT_FALSE(ftp.busy());
    }
    EXPECT_EQ(server.connections, 0);
}

// A server that sends a byte now and then never trips the silence limit; the low-speed
// rule ends it with the rate in the box. A slow but steady transfer runs to its end,
// however long it takes.
TEST_F(FtpTest, ATrickleEndsWithTheRateAndASteadyTransferRunsToItsEnd)
{
    const struct
    {
        const char* name;
        LowSpeedLimit limit;
        qsizetype bytes, chunk;
        int everyMs;
        bool ends;  // the download ends well
    } cases[] = {
        {"a byte every 100 ms", {1024, 600}, 1024 * 1024, 1, 100, false},
        {"400 bytes every 50 ms", {256, 1000}, 12000, 400, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        payload = everyByte(int(c.bytes / 256));
        paceBytes = c.chunk;
        paceMs = c.everyMs;
        ftp.setLowSpeedLimit(c.limit);
        const QStringList lines = download();
        EXPECT_EQ(results, QList<bool>{c.ends});
        if (c.ends) {
            EXPECT_EQ(readAll(target), payload);
            EXPECT_EQ(lastBox(), FtpDownload::DoneText);
        } else {
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_TRUE(lastBox().startsWith("Error! The transfer was stopped: it averaged "))
                << lastBox().toStdString();
            EXPECT_TRUE(lastBox().endsWith(named("(at least 1024 are needed)."))) << lastBox().toStdString();
            EXPECT_EQ(test::dialogs().shown.last().title, "FTPget");
            EXPECT_EQ(ftp.Winsock1().State(), Socket::sckClosed);
        }
    }
}

TEST_F(FtpTest, AShortFileIsAnErrorAndIsRemoved)
{
    announced = payload.size() + 100;
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(results, QList<bool>{false});
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_FALSE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(test::dialogs().shown.last().prompt.startsWith("Error! The file is incomplete"));
    for (const auto& box : test::dialogs().shown)
        EXPECT_NE(box.title, "Done");
}

TEST_F(FtpTest, ARefusedRetrShowsTheReplyAndRemovesTheFile)
{
    retrReply = {"550 /orvane/Trw504U.zip: No such file\r\n"};
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(results, QList<bool>{false});
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(test::dialogs().shown.last().prompt, named("Error! 550 /orvane/Trw504U.zip: No such file"));
    EXPECT_EQ(test::dialogs().shown.last().title, "FTPget");
    EXPECT_EQ(ftp.Winsock1().State(), Socket::sckClosed);
}

TEST_F(FtpTest, ASilentServerEndsTheWaitAtTheTimeLimit)
{
    server.greeting = {};
    ftp.setTimeoutMs(300);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForEnd(5000));
    EXPECT_EQ(results, QList<bool>{false});
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(FtpTest, ADataConnectionFromAnotherAddressIsNotLetIn)
{
    // Instead of the server, 127.0.0.2 connects first; it is turned away and the
    // server's own connection then delivers the file.
    passiveRefusal = "502 Command not implemented.\r\n";
    retrReply = {"150 Opening data connection (10240 bytes)\r\n"};
    ASSERT_TRUE(start());
    ASSERT_TRUE(server.waitForLines(6));
    QTcpSocket intruder;
    bool wasConnected = false, wasDropped = false;
    QObject::connect(&intruder, &QTcpSocket::connected, [&] {
        wasConnected = true;
        intruder.write("not the archive");
    });
    QObject::connect(&intruder, &QTcpSocket::disconnected, [&] { wasDropped = true; });
    intruder.bind(QHostAddress("127.0.0.2"));
    intruder.connectToHost(QHostAddress::LocalHost, quint16(dataPort));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return wasConnected && wasDropped; }));
    EXPECT_EQ(ftp.BytesReceived, 0);
    sendData();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(readAll(target), payload);
}

TEST_F(FtpTest, CancelInTheSaveDialogLeavesStartDisabledAndConnectsNothing)
{
    EXPECT_FALSE(ftp.StartDownload());  // no answer scripted: Cancel
    EXPECT_FALSE(ftp.StartEnabled);
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.connections, 0);
}

TEST_F(FtpTest, ClosingTheWindowMidTransferAbortsBothConnections)
{
    retrReply = {"150 Opening data connection (999999 bytes)\r\n"};
    ASSERT_TRUE(start());
    ASSERT_TRUE(server.waitForLines(5));
    ftp.Abort();
    EXPECT_FALSE(ftp.busy());
    EXPECT_EQ(ftp.Winsock1().State(), Socket::sckClosed);
    EXPECT_EQ(ftp.Winsock2().State(), Socket::sckClosed);
    EXPECT_FALSE(QFile::exists(target));
}

// The chosen path already holds an older archive: it is replaced only by a download
// that ends well; every other end leaves it as it was, and no temporary file stays.
TEST_F(FtpTest, AnOlderArchiveIsReplacedOnlyByAWholeDownload)
{
    const QByteArray older = "the older archive";
    const QByteArray noSize = "150 Opening BINARY mode data connection for Trw504U.zip\r\n";
    const qint64 size = payload.size();
    const struct
    {
        const char* name;
        qint64 announced;
        QByteArray opening;
        qint64 cap;
        Pieces retr;
        QString error;  // "" when the download ends well
    } cases[] = {
        {"announced", -1, {}, FtpDownload::DefaultMaxUnannouncedBytes, {}, ""},
        {"no size announced", -1, noSize, FtpDownload::DefaultMaxUnannouncedBytes, {}, ""},
        {"no size, past the cap",
         -1,
         noSize,
         size - 1,
         {},
         "Error! The server announced no size and sent more than " + QString::number(size - 1) + " bytes."},
        {"past the announced size",
         size - 100,
         {},
         FtpDownload::DefaultMaxUnannouncedBytes,
         {},
         "Error! The server sent more than the announced " + QString::number(size - 100) + " bytes."},
        {"short",
         size + 100,
         {},
         FtpDownload::DefaultMaxUnannouncedBytes,
         {},
         "Error! The file is incomplete: " + QString::number(size) + " of " + QString::number(size + 100) +
             " bytes arrived."},
        {"refused",
         -1,
         {},
         FtpDownload::DefaultMaxUnannouncedBytes,
         {"550 No such file\r\n"},
         "Error! 550 No such file"},
        // What the server says is shown on one line.
        {"refused over two lines",
         -1,
         {},
         FtpDownload::DefaultMaxUnannouncedBytes,
         {"550-No such file\r\n\x1b[2J here\r\n550 end\r\n"},
         "Error! 550-No such file ?[2J here 550 end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(older);
        }
        announced = c.announced;
        opening = c.opening;
        retrReply = c.retr;
        ftp.setMaxUnannouncedBytes(c.cap);
        results.clear();
        test::dialogs().reset();
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(results, QList<bool>{c.error.isEmpty()});
        ASSERT_FALSE(test::dialogs().shown.isEmpty());
        EXPECT_EQ(test::dialogs().shown.last().prompt, c.error.isEmpty() ? FtpDownload::DoneText : named(c.error));
        EXPECT_EQ(readAll(target), c.error.isEmpty() ? payload : older);
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Trw504U.zip"});
        if (c.opening == noSize && c.error.isEmpty()) {
            EXPECT_EQ(ftp.Label1, QString::number(size));  // no size: the bytes alone
        }
    }

    // Closing the window mid-transfer keeps the older archive too.
    retrReply = {"150 Opening data connection (999999 bytes)\r\n"};
    ASSERT_TRUE(start());
    ASSERT_TRUE(server.waitForLines(5));
    ftp.Abort();
    EXPECT_EQ(readAll(target), older);
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Trw504U.zip"});
}

TEST(FtpNumbers, TheSizeIsTheNumberAfterTheFirstParenthesis)
{
    const struct
    {
        const char* reply;
        qint64 size;
    } cases[] = {
        {"150 Opening BINARY mode data connection for Trw504U.zip (1234 bytes)", 1234},
        {"150 Opening data connection", 150},
        {"150 x (  77 bytes)", 77},
        {"150 x (abc)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpDownload::AnnouncedSize(c.reply), c.size) << c.reply;
}

TEST(FtpNumbers, ASizeIsAnnouncedOnlyByADigitAfterTheParenthesis)
{
    const struct
    {
        const char* reply;
        bool announced;
    } cases[] = {
        {"150 Opening BINARY mode data connection for Trw504U.zip (1234 bytes)", true},
        {"150 x (  77 bytes)", true},
        {"150 x (0 bytes)", true},
        {"150 Opening data connection", false},
        {"150 x (abc)", false},
        {"150 x (", false},
        {"150 x () (12 bytes)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpDownload::SizeAnnounced(c.reply), c.announced) << c.reply;
}

TEST(FtpNumbers, ReplyCodesAndPassivePorts)
{
    const struct
    {
        const char* reply;
        int code;
        int port;
    } cases[] = {
        {"227 Entering Passive Mode (127,0,0,1,238,62)", 227, 238 * 256 + 62},
        {"227 Entering Passive Mode 127,0,0,1,4,1", 227, 1025},
        {"227 =127,0,0,1,4,1", 227, 1025},
        {"227 Entering Passive Mode (127,0,0,1,256,1)", 227, 0},
        {"227 Entering Passive Mode (127,0,0,1,4)", 227, 0},
        {"227 Entering Passive Mode (1127,0,0,1,4,1)", 227, 0},
        {"229 Extended Passive mode OK (|||3141|)", 229, 3141},
        {"229 Entering Extended Passive Mode (!!!6446!)", 229, 6446},
        {"229 Entering Extended Passive Mode (|||65536|)", 229, 0},
        {"229 Entering Extended Passive Mode (|||0|)", 229, 0},
        {"229 Entering Extended Passive Mode (||||)", 229, 0},
        {"229 Entering Extended Passive Mode (|||12)", 229, 0},
        {"229 (", 229, 0},
        {"200 PORT command successful (127,0,0,1,4,1)", 200, 0},
        {"150-Accepted data connection\r\n150 97.7 kbytes to download", 150, 0},
        {"150", 150, 0},
        {"15", -1, 0},
        {"2200 x", -1, 0},
        {"abc def", -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FtpDownload::ReplyCode(c.reply), c.code) << c.reply;
        EXPECT_EQ(FtpDownload::PassivePort(c.reply), c.port) << c.reply;
    }
}

TEST(FtpNumbers, TheRateTextsFollowTheNumberForm)
{
    const struct
    {
        qint64 total, received, last;
        const char* rate;
        const char* left;
    } cases[] = {
        // One tick's bytes tell no pace: the time left waits for the next data (the
        // sequences below show it).
        {3072, 1536, 1024, ".5 KB/s", ""},
        {10240, 2048, 0, "2 KB/s", ""},
        // Before the first byte there is neither a rate nor an end.
        {100, 0, 0, "0 KB/s", ""},
        // A rate to one decimal.
        {1000, 300, 0, ".3 KB/s", ""},
        {12 * 262144 + 77, 262144, 0, "256 KB/s", ""},
        {10240, 10230, 0, "10 KB/s", ""},
        {0, 2048, 0, "2 KB/s", ""},        // no size: no time left to tell
        {2048, 2048, 0, "2 KB/s", "Dun"},  // every announced byte is in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.received << " of " << c.total << " bytes, " << c.last
                                        << " at the last tick");
        FtpDownload ftp;
        ftp.Timer1().stop();  // the test ticks
        ftp.TotalBytes = c.total;
        ftp.BytesReceived = c.received;
        ftp.BytesAtLastTick = c.last;
        ftp.Timer1_Timer();
        EXPECT_EQ(ftp.Label2, c.rate);
        EXPECT_EQ(ftp.Label3, c.left);
        EXPECT_EQ(ftp.BytesAtLastTick, c.received);
    }
}

// A server that sends its file in bursts, 128 KB every other second: the rate is the
// average since the first byte (over ten seconds at most), so it never drops to
// "0 KB/s" between bursts; the time left, told once a second burst shows the pace,
// falls a second every second, between the bursts as across them, and "Dun" comes
// only once the last byte is in. After ten seconds without a byte the rate is 0 and
// the time left is not told. The test ticks the rate timer itself, a second a tick.
TEST(FtpNumbers, TheRateIsAveragedBetweenBurstsAndDunComesAtTheEnd)
{
    constexpr qint64 burst = 128 * 1024;
    qint64 now = 0;
    FtpDownload ftp;
    ftp.Timer1().stop();
    ftp.setClock([&now] { return now; });
    ftp.TotalBytes = 8 * burst;
    const struct
    {
        qint64 received;  // when the tick comes
        const char* rate;
        const char* left;
    } ticks[] = {
        {0, "0 KB/s", ""},  // the dialogue under way
        {burst, "128 KB/s", ""},
        {burst, "64 KB/s", ""},
        {2 * burst, "85.3 KB/s", "12 Sec left."},
        {2 * burst, "64 KB/s", "11 Sec left."},
        {3 * burst, "76.8 KB/s", "10 Sec left."},
        {3 * burst, "64 KB/s", "9 Sec left."},
        {4 * burst, "73.1 KB/s", "8 Sec left."},
        {4 * burst, "64 KB/s", "7 Sec left."},
        {5 * burst, "71.1 KB/s", "6 Sec left."},
        {5 * burst, "64 KB/s", "5 Sec left."},
        // Ten seconds on, the oldest second leaves the average.
        {6 * burst, "64 KB/s", "4 Sec left."},
        {6 * burst, "64 KB/s", "3 Sec left."},
        {7 * burst, "64 KB/s", "2 Sec left."},
        {7 * burst + burst / 2, "70.4 KB/s", "1 Sec left."},
        {8 * burst, "64 KB/s", "Dun"},
    };
    int n = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(testing::Message() << "tick " << ++n << ", " << t.received << " bytes");
        ftp.BytesReceived = t.received;
        now += 1000;
        ftp.Timer1_Timer();
        EXPECT_EQ(ftp.Label2, t.rate);
        EXPECT_EQ(ftp.Label3, t.left);
    }

    // A stall: the rate sinks towards 0 and the time left is no longer told.
    FtpDownload stalled;
    stalled.Timer1().stop();
    stalled.setClock([&now] { return now; });
    stalled.TotalBytes = 4 * burst;
    stalled.BytesReceived = burst;
    stalled.Timer1_Timer();
    for (int i = 1; i < FtpDownload::RateTicks; ++i) {
        now += 1000;
        stalled.Timer1_Timer();
        EXPECT_NE(stalled.Label2, "0 KB/s") << "tick " << i;
    }
    now += 1000;
    stalled.Timer1_Timer();
    EXPECT_EQ(stalled.Label2, "0 KB/s");
    EXPECT_EQ(stalled.Label3, "");
}

// The time left on a steady server and on servers that send in bursts of any period:
// once shown it falls by one second every second to "1 Sec left.", then "Dun". A
// server that stops after its pace is known: the time left is no longer told after
// ten quiet seconds.
TEST(FtpNumbers, TheTimeLeftFallsASecondEverySecond)
{
    const struct
    {
        const char* name;
        qint64 piece;  // bytes of each piece
        int every;     // a piece every so many seconds
        int pieces;    // the file's size in pieces
    } feeds[] = {
        {"steady, 100 KB a second", 100 * 1024, 1, 30},
        {"128 KB bursts every other second", 128 * 1024, 2, 12},
        {"256 KB bursts every third second", 256 * 1024, 3, 9},
        {"an odd piece size", 1000, 1, 7},
    };
    for (const auto& f : feeds) {
        SCOPED_TRACE(f.name);
        qint64 now = 0;
        FtpDownload ftp;
        ftp.Timer1().stop();
        ftp.setClock([&now] { return now; });
        ftp.TotalBytes = f.piece * f.pieces;
        QStringList shown;
        for (int second = 1; ftp.Label3 != "Dun" && second < 200; ++second) {
            now = second * 1000;
            if (second % f.every == 0)
                ftp.BytesReceived += f.piece;
            ftp.Timer1_Timer();
            if (!ftp.Label3.isEmpty())
                shown << ftp.Label3;
        }
        // From the second piece on (the first tells no pace), down to the end.
        QStringList expected;
        for (int left = (f.pieces - 2) * f.every; left >= 1; --left)
            expected << QString::number(left) + " Sec left.";
        expected << "Dun";
        EXPECT_EQ(shown, expected);
    }

    // Bursts every 2.3 seconds, each read in two pieces, between the ticks: the pace is
    // taken from the start of one burst to the start of the next, so the pieces of a
    // burst never pass for bytes that took no time.
    {
        constexpr qint64 half = 64 * 1024;
        qint64 now = 0;
        FtpDownload ftp;
        ftp.Timer1().stop();
        ftp.setClock([&now] { return now; });
        ftp.TotalBytes = 8 * 2 * half;
        QStringList shown;
        for (int second = 1, burst = 0; ftp.Label3 != "Dun" && second < 60; ++second) {
            for (; burst < 8 && 300 + 2300 * burst < second * 1000; ++burst) {
                for (const qint64 at : {300 + 2300 * burst, 303 + 2300 * burst}) {
                    now = at;
                    ftp.BytesReceived += half;
                    ftp.NoteArrival();
                }
            }
            now = second * 1000;
            ftp.Timer1_Timer();
            if (!ftp.Label3.isEmpty())
                shown << ftp.Label3;
        }
        EXPECT_EQ(shown, (QStringList{"13 Sec left.", "12 Sec left.", "11 Sec left.", "10 Sec left.", "9 Sec left.",
                                      "8 Sec left.", "7 Sec left.", "6 Sec left.", "5 Sec left.", "4 Sec left.",
                                      "3 Sec left.", "2 Sec left.", "1 Sec left.", "1 Sec left.", "Dun"}));
    }

    // A stall: the time left counts down to a second, stays there while nothing comes,
    // and is no longer told after ten quiet seconds.
    qint64 now = 0;
    FtpDownload ftp;
    ftp.Timer1().stop();
    ftp.setClock([&now] { return now; });
    ftp.TotalBytes = 100 * 1024;
    QStringList shown;
    for (int second = 1; second <= 16; ++second) {
        now = second * 1000;
        if (second <= 2)
            ftp.BytesReceived += 10 * 1024;
        ftp.Timer1_Timer();
        shown << ftp.Label3;
    }
    EXPECT_EQ(shown,
              (QStringList{"", "8 Sec left.", "7 Sec left.", "6 Sec left.", "5 Sec left.", "4 Sec left.", "3 Sec left.",
                           "2 Sec left.", "1 Sec left.", "1 Sec left.", "1 Sec left.", "", "", "", "", ""}));
}

// Debian's pyftpdlib serving a file of every byte value on 127.0.0.1 and a free port.
TEST_F(FtpTest, ARealServerDeliversTheFileByteForByte)
{
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3-pyftpdlib is not installed (scripts/setup installs it)";
    const QString root = m_dir.path() + "/ftproot";
    QDir().mkpath(root + "/orvane");
    payload = everyByte(300);
    {
        QFile f(root + "/orvane/Trw504U.zip");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(payload);
    }
    const quint16 port = test::LoopbackHttpServer::unusedPort();
    QProcess ftpd;
    ftpd.start("/usr/bin/python3", {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port), "-d", root});
    ASSERT_TRUE(ftpd.waitForStarted());
    ASSERT_TRUE(ScriptedLineServer::waitUntil(
        [&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(100);
        },
        10000));
    Sites::Override(Site::UpgradeFtp, "127.0.0.1", port);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForEnd(15000));
    ftpd.kill();
    ftpd.waitForFinished();
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(readAll(target), payload);
}

}  // namespace
