// "Check for Upgrade" against an HTTP server inside the test on 127.0.0.1.
#include "OptionsFixture.h"

#include "FixtureFiles.h"
#include "LoopbackHttpServer.h"
#include "PeakMemory.h"
#include "ScriptedLineServer.h"

#include "core/Options.h"
#include "core/VersionCheck.h"
#include "platform/AppPath.h"
#include "platform/Sites.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Fixture for one upgrade check: it prepares the program folder and points the maker's site at a
// local HTTP server whose replies each test scripts.
class VersionCheckTest : public OptionsFixture
{
protected:
    // Order matters. The base fixture is set up first, then the folder is made so the check can
    // write Trw55.txt, and then the maker's site is redirected so each check connects to this
    // server's port.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        QDir().mkpath(AppPath());
        // Tests that need a different peer call Override again after this; host() follows
        // whichever override is current.
        Sites::Override(Site::Maker, "127.0.0.1", server.port());
    }

    QString lastBox() const
    {
        // An empty string stands for "no box shown", so a case that expects "" passes only when
        // the check stayed silent.
        return test::dialogs().shown.isEmpty() ? QString() : test::dialogs().shown.last().prompt;
    }

    // The boxes of a failed check name the server.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(Sites::Port(Site::Maker)); }
    QString errorBox(const QString& what) const { return "Error " + what + "\r\nServer: " + host(); }
    QString unreadBox(const QString& why) const
    {
        // The period is added here. Tests that build the text by hand from "the reply " must end
        // their own part with one.
        return "The version could not be read from " + host() + ": " + why + ".";
    }

    // A reply of the version file's server, what the check makes of it and the box it
    // shows ("" for none).
    struct ReplyCase
    {
        // Names the case in SCOPED_TRACE so a failure shows which reply caused it.
        const char* name;
        // Raw bytes sent as they are, status line and headers included, or no head at all.
        QByteArray reply;
        VersionCheck::Result result;
        QString box;
    };
    // Runs a check against each reply; the reply is kept in Trw55.txt as it came.
    void expectOutcomes(const QList<ReplyCase>& cases)
    {
        // Each case gets fresh dialogs and a fresh VersionCheck, so lastBox reflects this reply
        // alone.
        for (const ReplyCase& c : cases) {
            SCOPED_TRACE(c.name);
            test::dialogs().reset();
            server.setRawReply("/Trw55.txt", c.reply);
            VersionCheck check;
            EXPECT_EQ(check.Run(), c.result);
            EXPECT_EQ(lastBox(), c.box);
            // The file must hold the raw reply byte for byte, head included, whatever the outcome.
            EXPECT_EQ(ReadBytes(AppPath() + "/Trw55.txt"), c.reply);
        }
    }

    // A member, so it exists before SetUp runs and its port is known when the site is redirected.
    test::LoopbackHttpServer server;
};

TEST_F(VersionCheckTest, TheMarkerInTheReplyOffersTheUpgrade)
{
    server.setReply("/Trw55.txt", "Tradewright 5.5\r\nNew version Available\r\n", 200, "text/plain");
    VersionCheck check;
    EXPECT_EQ(check.Run(), VersionCheck::Result::Upgrade);
    // The exact request bytes are pinned: an absolute URL with HTTP/1.0 and two Accept headers.
    // Any change to the request line or headers fails here.
    const QByteArray expected = "GET http://127.0.0.1:" + QByteArray::number(server.port()) +
                                "/Trw55.txt HTTP/1.0\r\nAccept: */*\r\nAccept: text/html\r\n\r\n";
    EXPECT_EQ(server.lastRequest(), expected);
    QFile file(AppPath() + "/Trw55.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("New version Available"));
    // An offered upgrade shows no message box.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(VersionCheckTest, AReplyInSmallPiecesIsReadWhole)
{
    // The marker is split over several reads.
    server.setSlow("/Trw55.txt", test::LoopbackHttpServer::httpReply("x New version Available y", 200, "text/plain"), 7,
                   5);
    VersionCheck check;
    EXPECT_EQ(check.Run(), VersionCheck::Result::Upgrade);
}

TEST_F(VersionCheckTest, WithoutTheExactMarkerTheVersionIsTheLast)
{
    // The second body holds the marker in lower case, so a NoUpgrade result here shows the match
    // is case-sensitive.
    for (const QByteArray& body : {QByteArray("Tradewright 5.4 is current"), QByteArray("new version available")}) {
        SCOPED_TRACE(body.constData());
        test::dialogs().reset();
        server.setReply("/Trw55.txt", body, 200, "text/plain");
        VersionCheck check;
        EXPECT_EQ(check.Run(), VersionCheck::Result::NoUpgrade);
        EXPECT_EQ(lastBox(), "You have the last version.");
        EXPECT_EQ(test::dialogs().shown.last().title, "No Upgrade Available");
    }
}

// A 4xx or 5xx, or a closed connection, must end as Failed with the reason. Any 2xx without the
// marker, even 203, still reads as the last version.
TEST_F(VersionCheckTest, AnErrorReplyOrNoReplyIsAFailedCheckNotTheLastVersion)
{
    using B = test::LoopbackHttpServer::Behaviour;
    const struct
    {
        const char* name;
        B behaviour;
        QByteArray reply;
        VersionCheck::Result result;
        QString box;
    } cases[] = {
        {"404", B::Reply, test::LoopbackHttpServer::httpReply("<html>Not Found</html>", 404),
         VersionCheck::Result::Failed, errorBox("HTTP/1.0 404 Not Found")},
        // The marker on an error page offers nothing either.
        {"500", B::Reply, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 21\r\n\r\nNew version Available",
         VersionCheck::Result::Failed, errorBox("HTTP/1.1 500 Internal Server Error")},
        {"empty close",
         B::CloseWithoutReply,
         {},
         VersionCheck::Result::Failed,
         unreadBox("the server closed the connection without a reply")},
        {"2xx without the marker", B::Reply, test::LoopbackHttpServer::httpReply("Tradewright 5.4", 203),
         VersionCheck::Result::NoUpgrade, "You have the last version."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        test::LoopbackHttpServer::Route route;
        route.behaviour = c.behaviour;
        route.reply = c.reply;
        server.setRoute("/Trw55.txt", route);
        // A stale file with the marker never turns a failed check into an offer.
        WriteFileAtomic(AppPath() + "/Trw55.txt", "HTTP/1.0 200 OK\r\n\r\nNew version Available");
        VersionCheck check;
        EXPECT_EQ(check.Run(), c.result);
        // Exactly one box per case: a failed check does not also claim the last version.
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(lastBox(), c.box);
    }
}

// A reply the marker cannot be looked for in (compressed, binary, not text) says so,
// naming the host; it never says the version is the last. A plain reply keeps its rule.
TEST_F(VersionCheckTest, ACompressedBinaryOrNonTextReplyIsNotReadAsTheLastVersion)
{
    using Server = test::LoopbackHttpServer;
    const QByteArray gzip = test::fixture("core/Trw55.txt.gz");
    // 1f 8b is the gzip magic. The assertion keeps a damaged fixture from passing as some other
    // failure.
    ASSERT_TRUE(gzip.startsWith("\x1f\x8b"));
    const QByteArray marker = "Tradewright 5.5\r\nNew version Available\r\n";
    // Each expected box is this prefix plus a reason ending in a period.
    const QString unread =
        QStringLiteral("The version could not be read from ") + host() + QStringLiteral(": the reply ");
    // Detection works from the body too: gzip is caught with or without Content-Encoding, and even
    // with no HTTP head. A "br" coding fails even though the marker is readable. Identity coding,
    // a mixed-case type, a trailing SUB and a missing Content-Type still count as text.
    expectOutcomes({
        {"gzip with Content-Encoding", Server::httpReply(gzip, 200, "text/plain", {"Content-Encoding: gzip"}),
         VersionCheck::Result::Failed, unread + "is compressed (gzip)."},
        {"gzip without Content-Encoding", Server::httpReply(gzip, 200, "text/plain"), VersionCheck::Result::Failed,
         unread + "is compressed (gzip)."},
        {"gzip with no head at all", gzip, VersionCheck::Result::Failed, unread + "is compressed (gzip)."},
        {"another coding, with the marker in plain sight",
         Server::httpReply(marker, 200, "text/plain", {"Content-Encoding: br"}), VersionCheck::Result::Failed,
         unread + "is compressed (br)."},
        {"binary bytes", Server::httpReply(QByteArray("PK\x03\x04\0\0New version Available", 27), 200, "text/plain"),
         VersionCheck::Result::Failed, unread + "holds binary bytes, not text."},
        {"not text", Server::httpReply(marker, 200, "application/octet-stream"), VersionCheck::Result::Failed,
         unread + "is not text (Content-Type: application/octet-stream)."},
        // Today's rule for a plain reply.
        {"plain text with the marker", Server::httpReply(marker, 200, "text/plain"), VersionCheck::Result::Upgrade, ""},
        {"HTML with a charset, no marker", Server::httpReply("Tradewright 5.4", 200, "text/html; charset=utf-8"),
         VersionCheck::Result::NoUpgrade, "You have the last version."},
        {"identity coding and an old file end",
         Server::httpReply(marker + "\x1a", 200, "Text/Plain", {"Content-Encoding: identity"}),
         VersionCheck::Result::Upgrade, ""},
        {"no Content-Type", "HTTP/1.0 200 OK\r\n\r\n" + marker, VersionCheck::Result::Upgrade, ""},
        {"no head", marker, VersionCheck::Result::Failed, unread + "has no HTTP status line."},
    });
}

// Hostile replies of the version file's server: only a whole 2xx body of text can say
// "You have the last version."; every other ending names the server, the status line
// whole on one line. The marker is looked for in the body with its chunks joined.
TEST_F(VersionCheckTest, HostileRepliesNeverReadAsTheLastVersion)
{
    using Server = test::LoopbackHttpServer;
    using R = VersionCheck::Result;
    // Written before each case so the test can tell whether the check overwrote the file.
    const QByteArray earlier = "an earlier reply";
    const struct
    {
        const char* name;
        Server::Behaviour behaviour;
        QByteArray reply;
        R result;
        QString box;
        // Only the reply over the cap leaves the earlier file in place. Every other reply, even a
        // broken one, replaces it.
        bool written;  // the reply is kept in Trw55.txt (else the earlier file stays)
    } cases[] = {
        {"no reply",
         Server::Behaviour::CloseWithoutReply,
         {},
         R::Failed,
         unreadBox("the server closed the connection without a reply"),
         true},
        {"an empty 200", Server::Behaviour::Reply, "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", R::Failed,
         unreadBox("the reply is empty"), true},
        {"an empty 200 ended by the close", Server::Behaviour::Reply, "HTTP/1.0 200 OK\r\n\r\n", R::Failed,
         unreadBox("the reply is empty"), true},
        {"the marker split across two chunks", Server::Behaviour::Reply,
         Server::chunkedReply({"Tradewright 5.5 New ver", "sion Available\r\n"}), R::Upgrade, "", true},
        {"chunks without the marker", Server::Behaviour::Reply, Server::chunkedReply({"Tradewright ", "5.4"}),
         R::NoUpgrade, "You have the last version.", true},
        {"chunks cut short", Server::Behaviour::Reply, Server::chunkedReply({"New version Available"}, false),
         R::Failed, unreadBox("the reply's chunked body is cut short or not in chunk form"), true},
        {"a body shorter than its length", Server::Behaviour::Reply,
         "HTTP/1.0 200 OK\r\nContent-Length: 900\r\n\r\nNew version Available", R::Failed,
         unreadBox("the reply ended before its Content-Length"), true},
        {"a head cut short", Server::Behaviour::Reply, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n", R::Failed,
         unreadBox("the reply ended inside its headers"), true},
        {"a status line cut short", Server::Behaviour::Reply, "HTTP/1.0 200 O", R::Failed,
         unreadBox("the reply ended inside its status line"), true},
        {"a page without a status line (a captive portal's)", Server::Behaviour::Reply,
         "<html><body>Sign in to use this network</body></html>\r\n", R::Failed,
         unreadBox("the reply has no HTTP status line"), true},
        {"an interim reply alone", Server::Behaviour::Reply, "HTTP/1.1 100 Continue\r\n\r\n", R::Failed,
         unreadBox("the reply ended after an interim reply"), true},
        {"a lone CR in the status line", Server::Behaviour::Reply,
         "HTTP/1.0 404 Not\rFound\r\nContent-Length: 0\r\n\r\n", R::Failed, errorBox("HTTP/1.0 404 Not Found"), true},
        {"a status line of control bytes", Server::Behaviour::Reply,
         "HTTP/1.0 503 \x1b[2J\x07"
         "Busy\r\n\r\n",
         R::Failed, errorBox("HTTP/1.0 503 ?[2J?Busy"), true},
        {"larger than the cap", Server::Behaviour::Reply,
         Server::httpReply(QByteArray(VersionCheck::MaxReplyBytes, 'v'), 200, "text/plain"), R::Failed,
         errorBox("The reply is larger than 1048576 bytes"), false},
    };
    // For the control-byte case, ESC and BEL each become '?', so "\x1b[2J\x07Busy" is shown as
    // "?[2J?Busy". A lone CR becomes a space, so the 404 line reads "Not Found" on one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        Server::Route route;
        route.behaviour = c.behaviour;
        route.reply = c.reply;
        server.setRoute("/Trw55.txt", route);
        // The earlier file is restored each round, because the previous case may have overwritten
        // it.
        WriteFileAtomic(AppPath() + "/Trw55.txt", earlier);
        VersionCheck check;
        EXPECT_EQ(check.Run(), c.result);
        EXPECT_EQ(lastBox(), c.box);
        EXPECT_LE(test::dialogs().shown.size(), 1);
        // The over-cap reply must not be written, even in part.
        EXPECT_EQ(ReadBytes(AppPath() + "/Trw55.txt"), c.written ? c.reply : earlier);
    }
}

// Unreadable judges the raw reply alone. It returns the reason without "the reply " or a period,
// or "" when the bytes are text.
TEST(VersionReply, WhyAReplyCannotBeReadIsOneLine)
{
    const struct
    {
        // Names the case in SCOPED_TRACE.
        const char* name;
        QByteArray reply;
        // The expected reason as Latin-1 text, "" when the reply counts as text.
        const char* reason;  // "" for a reply of text
    } cases[] = {
        {"a coding with the transfer's chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n",
         "is compressed (gzip, chunked)"},
        {"chunks alone", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n", ""},
        {"a coding named by the interim reply only",
         "HTTP/1.1 100 Continue\r\nContent-Encoding: gzip\r\n\r\nHTTP/1.0 200 OK\r\n\r\nNew version Available", ""},
        {"a lone CR inside the type", "HTTP/1.0 200 OK\r\nContent-Type: image/\rpng\r\n\r\nx",
         "is not text (Content-Type: image/ png)"},
        {"bare LF line ends", "HTTP/1.0 200 OK\nContent-Type: image/gif\n\nGIF89a",
         "is not text (Content-Type: image/gif)"},
        {"a head cut short", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n", ""},
        {"a NUL in the text", QByteArray("New version\0Available", 21), "holds binary bytes, not text"},
        {"SUB before the end", "New version\x1a Available", "holds binary bytes, not text"},
        {"Windows-1252 and UTF-8 text", "Version 5.5 \xe9t\xe9 \xc3\xa9\r\n\tNew version Available\f\r\n", ""},
    };
    // The cases pin these rules. Chunked transfer alone is text, but any other coding in
    // Transfer-Encoding is not. Headers of an interim 100 reply are ignored. Bare LF ends lines. A
    // head cut short is not judged here. NUL, or SUB before the end, means binary. High Latin-1 or
    // UTF-8 bytes, tab and form feed are text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionCheck::Unreadable(c.reply), QString::fromLatin1(c.reason));
    }
}

// The verdict comes only from this check's reply, never from a marker left in Trw55.txt.
TEST_F(VersionCheckTest, AStaleFileNeverOffersTheUpgrade)
{
    // An earlier reply with the marker lies in the folder; this check gets no reply.
    WriteFileAtomic(AppPath() + "/Trw55.txt", "HTTP/1.0 200 OK\r\n\r\nNew version Available");
    server.setBehaviour("/Trw55.txt", test::LoopbackHttpServer::Behaviour::CloseWithoutReply);
    VersionCheck check;
    EXPECT_NE(check.Run(), VersionCheck::Result::Upgrade);

    // The same VersionCheck object runs a second time. The file still has the marker, but the live
    // reply "nothing new" decides, giving NoUpgrade.
    server.setReply("/Trw55.txt", "nothing new", 200, "text/plain");
    WriteFileAtomic(AppPath() + "/Trw55.txt", "New version Available");
    EXPECT_EQ(check.Run(), VersionCheck::Result::NoUpgrade);
}

// The server accepts the connection but never answers. With a 300 ms limit the check must give up
// and report an error box instead of waiting forever.
TEST_F(VersionCheckTest, ASilentServerEndsTheWaitAtTheLimit)
{
    server.setBehaviour("/Trw55.txt", test::LoopbackHttpServer::Behaviour::NeverAnswer);
    VersionCheck check;
    // Shortened so the silent wait ends quickly.
    check.setTimeoutMs(300);
    EXPECT_EQ(check.Run(), VersionCheck::Result::Failed);
    EXPECT_TRUE(lastBox().startsWith("Error ")) << lastBox().toStdString();
}

// The test points the site at a port with no listener, so the connection itself fails.
TEST_F(VersionCheckTest, ASocketErrorIsShownAndEndsTheWait)
{
    // host() now names this unused port, so the expected box below uses it too.
    Sites::Override(Site::Maker, "127.0.0.1", test::LoopbackHttpServer::unusedPort());
    VersionCheck check;
    EXPECT_EQ(check.Run(), VersionCheck::Result::Failed);
    EXPECT_TRUE(lastBox().startsWith("Error ")) << lastBox().toStdString();
    // The box carries the socket error number the test pins, followed by the server line.
    EXPECT_TRUE(lastBox().endsWith(" 10061\r\nServer: " + host())) << lastBox().toStdString();
}

// Interim 1xx heads, even two in a row, are skipped. The final status line decides: 200 with the
// marker gives Upgrade, and 404 gives the error box for the 404 line.
TEST_F(VersionCheckTest, InterimRepliesArePassedOver)
{
    const QByteArray cont = "HTTP/1.1 100 Continue\r\n\r\n";
    expectOutcomes({
        {"then the marker", cont + test::LoopbackHttpServer::httpReply("New version Available", 200, "text/plain"),
         VersionCheck::Result::Upgrade, ""},
        {"then not found",
         cont + "HTTP/1.1 102 Processing\r\n\r\n" + test::LoopbackHttpServer::httpReply("<html>Not Found</html>", 404),
         VersionCheck::Result::Failed, errorBox("HTTP/1.0 404 Not Found")},
    });
}

// The check must stop at its reply cap, keep its memory small and leave the earlier file as it
// was.
TEST_F(VersionCheckTest, AnEndlessReplyEndsAtItsCapAndTheCheckStaysSmall)
{
    // A peer that answers the request with a reply that never ends, as fast as it is
    // read (up to 512 MiB, so the peer stops by itself).
    test::ScriptedLineServer peer;
    // Each filler piece is 3 + 4093 + 1 = 4097 bytes.
    const QByteArray filler = "<p>" + QByteArray(4093, 'v') + "\n";
    peer.answer = [&](const QString& line) -> test::ScriptedLineServer::Pieces {
        if (line.startsWith("GET "))
            peer.pour(
                "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", [&] { return filler; }, qint64(512) << 20);
        return {};
    };
    Sites::Override(Site::Maker, "127.0.0.1", peer.port());
    WriteFileAtomic(AppPath() + "/Trw55.txt", "an earlier reply");
    VersionCheck check;
    // Long enough that the cap, not the silence limit, must end the check.
    check.setTimeoutMs(20000);
    // Taken just before Run, so growth covers only the check's own work.
    const test::PeakMemory memory;
    EXPECT_EQ(check.Run(), VersionCheck::Result::Failed);
    // The memory bound is checked only when test::kPlainMemory is set.
    if (test::kPlainMemory) {
        // 64 * 1024 KiB is 64 MiB of growth at most.
        EXPECT_LT(memory.growthKiB(), 64 * 1024);
    }
    // The check must stop reading long before the peer's 512 MiB, under 64 MiB poured.
    EXPECT_LT(peer.poured, qint64(64) << 20);
    EXPECT_EQ(lastBox(), errorBox("The reply is larger than 1048576 bytes"));
    EXPECT_EQ(ReadBytes(AppPath() + "/Trw55.txt"), QByteArray("an earlier reply"));
}

TEST_F(VersionCheckTest, ATrickleEndsByItsPaceAndASteadyReplyIsNotCut)
{
    // The time limit counts silence; the low-speed rule (here 100 bytes a second over
    // two seconds) ends a reply that trickles.
    QByteArray steady = "Tradewright 5.5\r\n";
    // Each line records the running size, so the body grows to just over 60 KiB of distinct text.
    while (steady.size() < 60 * 1024)
        steady += "release note " + QByteArray::number(steady.size()) + "\r\n";
    steady += "New version Available\r\n";
    const struct
    {
        const char* name;
        // Bytes per piece sent by the slow route.
        int chunkBytes;
        int intervalMs;
        VersionCheck::Result result;
    } cases[] = {
        {"steady for about three seconds", 1024, 50, VersionCheck::Result::Upgrade},
        {"a byte every tenth of a second", 1, 100, VersionCheck::Result::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        // At 1024 bytes every 50 ms, about 20 KiB a second, 60 KiB takes about three seconds. That
        // is longer than the 2000 ms limit, so the steady case passes only because the limit
        // counts silence, not total time. At 1 byte every 100 ms the rate is 10 bytes a second,
        // below the 100 needed.
        server.setSlow("/Trw55.txt", test::LoopbackHttpServer::httpReply(steady, 200, "text/plain"), c.chunkBytes,
                       c.intervalMs);
        VersionCheck check;
        // The defaults, 1024 bytes a second over 60000 ms, are asserted before the test replaces
        // them.
        EXPECT_EQ(check.lowSpeedLimit().bytesPerSecond, 1024);
        EXPECT_EQ(check.lowSpeedLimit().windowMs, 60000);
        check.setTimeoutMs(2000);
        // 100 bytes a second measured over a 2000 ms window.
        check.setLowSpeedLimit({100, 2000});
        EXPECT_EQ(check.Run(), c.result);
        if (c.result == VersionCheck::Result::Failed) {
            // The box reports the measured average, then the required rate and the server.
            EXPECT_TRUE(lastBox().startsWith("Error The transfer was stopped: it averaged "))
                << lastBox().toStdString();
            EXPECT_TRUE(lastBox().endsWith(" (at least 100 are needed).\r\nServer: " + host()));
        } else {
            EXPECT_TRUE(test::dialogs().shown.isEmpty());
        }
    }
}

// Peers that are no web server: one that greets first and stays open, as file, news
// and mail servers do, and ones that trickle or pour bytes that cannot begin a status
// line. The check ends on their first bytes, not at its silence limit, the low-speed
// rule or the cap, and says so with the host.
TEST_F(VersionCheckTest, APeerThatIsNoWebServerEndsTheCheckOnItsFirstBytes)
{
    using Pieces = test::ScriptedLineServer::Pieces;
    const struct
    {
        const char* name;
        Pieces greeting;
        Pieces answer;  // to the request's first line
        bool pours;     // then sends the same bytes as fast as they are read
    } cases[] = {
        {"a file server", {"220 (vsFTPd 3.0.3)\r\n"}, {"530 Please login with USER and PASS.\r\n"}, false},
        {"a news server",
         {"200 news.example InterNetNews NNRP server INN 2.7.1 ready (posting ok)\r\n"},
         {"500 What?\r\n"},
         false},
        {"a mail server", {"220 mail.example ESMTP\r\n"}, {"502 5.5.2 Error: command not recognized\r\n"}, false},
        {"a trickle", Pieces(2000, "~"), {}, false},
        {"a flood", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        test::ScriptedLineServer peer;
        peer.greeting = c.greeting;
        // Only the request's GET line gets an answer. With pours set, the peer also floods
        // 4096-byte pieces of '~', up to 64 MiB.
        peer.answer = [&](const QString& line) -> Pieces {
            if (c.pours && line.startsWith("GET "))
                peer.pour(
                    {}, [] { return QByteArray(4096, '~'); }, qint64(64) << 20);
            return line.startsWith("GET ") ? c.answer : Pieces();
        };
        Sites::Override(Site::Maker, "127.0.0.1", peer.port());
        VersionCheck check;
        // A long silence limit and a low-speed rule are set so that a check ended by either would
        // show a different box. Only the status-line rule gives the expected one.
        check.setTimeoutMs(20000);
        check.setLowSpeedLimit({100, 2000});
        EXPECT_EQ(check.Run(), VersionCheck::Result::Failed);
        EXPECT_EQ(lastBox(), unreadBox("the reply has no HTTP status line"));
        // One box only: the first bytes end the check, and no later rule adds another.
        EXPECT_EQ(test::dialogs().shown.size(), 1);
    }
}

// With a reply that offers the upgrade, the Upgrade button opens one upgrade window through the
// host and hides the options window.
TEST_F(VersionCheckTest, TheOptionsWindowUnloadsAndTheUpgradeWindowComes)
{
    server.setReply("/Trw55.txt", "New version Available", 200, "text/plain");
    Options window(m_host);
    window.Form_Load();
    window.show();
    window.cmdUpgrade_Click();
    EXPECT_EQ(m_host.upgradeWindows, 1);
    EXPECT_FALSE(window.isVisible());
    // The info label is left empty.
    EXPECT_TRUE(window.lblInfo->text().isEmpty());
}

}  // namespace
