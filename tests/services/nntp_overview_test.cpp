// The listing of a group from the server's overview (OVER, XOVER) against scripted
// news servers on 127.0.0.1 that hold a group of articles: the same rows as the walk
// of one HEAD and NEXT per article, a few round trips, the older command or the walk
// when a server knows no overview, malformed and endless overviews, the group cap, and
// the article listed from the overview read whole.
#include "services/NntpSession.h"

#include "DrivenClock.h"
#include "NewsGroupServer.h"

#include "services/NewsTurns.h"

#include <QMap>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using test::OverviewGroupServer;
using test::ScriptedLineServer;
using Pieces = ScriptedLineServer::Pieces;

struct OverviewListing
{
    NntpSession s;
    QStringList articles, statuses, bodies, commands;
    QList<QStringList> rows;
    QList<QPair<QString, QString>> counted;

    explicit OverviewListing(SteadyClock& clock = SteadyClock::machine()) : s(nullptr, clock)
    {
        QObject::connect(&s, &NntpSession::articleAdded, [this](const QString& a) { articles << a; });
        QObject::connect(&s, &NntpSession::articlesCleared, [this] { articles.clear(); });
        QObject::connect(&s, &NntpSession::statusChanged, [this](const QString& t) { statuses << t; });
        QObject::connect(&s, &NntpSession::bodyChanged, [this](const QString& b) { bodies << b; });
        QObject::connect(&s, &NntpSession::headerRow, [this](const QStringList& r) { rows << r; });
        QObject::connect(&s, &NntpSession::commandSent, [this](const QString& c) { commands << c; });
        QObject::connect(&s, &NntpSession::linesCounted, [this](const QString& a, const QString& l) {
            counted.append({a, l});
        });
    }

    bool connectTo(const ScriptedLineServer& peer)
    {
        s.NewsServer = peer.address();
        return s.Connect() && ScriptedLineServer::waitUntil([this] { return s.isReady(); });
    }

    // Opens tw.test and waits for the end of its listing.
    bool list()
    {
        const qsizetype before = statuses.size();
        s.Group(QStringLiteral("tw.test"));
        return ScriptedLineServer::waitUntil(
            [&] { return !s.walking() && statuses.size() > before && statuses.last().startsWith("Downloaded"); },
            20000);
    }
};

QStringList walkedCommands(int headers)
{
    QStringList lines{"GROUP tw.test", "STAT 1"};
    for (int i = 0; i < headers; ++i)
        lines << (i ? QStringList{"NEXT", "HEAD"} : QStringList{"HEAD"});
    return lines;
}

// The same group listed by a server with the overview, by an older one with XOVER only
// and by one with neither: the same article-list lines, grid rows and status, and a
// round trip for the whole rest of the group after the first headers.
TEST(NntpOverviewTest, TheOverviewListsTheSameRowsAsTheWalkInFewRoundTrips)
{
    const QList<qint64> cancelled{5, 13, 19};
    OverviewGroupServer reference;
    reference.fill(1, 30, cancelled);
    reference.overview = reference.xover = false;
    OverviewListing walked;
    ASSERT_TRUE(walked.connectTo(reference));
    ASSERT_TRUE(walked.list());
    ASSERT_EQ(walked.rows.size(), 27);
    EXPECT_EQ(walked.statuses.last(), "Downloaded Header Number 1 to 30: 27 articles");
    EXPECT_EQ(walked.rows[4], (QStringList{"", QStringLiteral("Z\u00fcrich report 6"),
                                           "Sat, 12 Dec 2026 11:01:52 -0000", "Ann <ann@tw.test>", "12", "6"}));
    EXPECT_EQ(walked.articles[4], QStringLiteral("6 - Subject: Z\u00fcrich report 6"));

    const struct
    {
        const char* name;
        bool over, xover;
        QStringList after;  // the commands after the first 8 headers
    } cases[] = {
        {"overview", true, false, {"OVER 1-30"}},
        {"XOVER only", false, true, {"OVER 1-30", "XOVER 1-30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewGroupServer peer;
        peer.fill(1, 30, cancelled);
        peer.overview = c.over;
        peer.xover = c.xover;
        OverviewListing l;
        ASSERT_TRUE(l.connectTo(peer));
        ASSERT_TRUE(l.list()) << l.statuses.join(" | ").toStdString();
        EXPECT_EQ(l.rows, walked.rows);
        EXPECT_EQ(l.articles, walked.articles);
        EXPECT_EQ(l.statuses.filter(QRegularExpression("^Download")),
                  walked.statuses.filter(QRegularExpression("^Download")));
        EXPECT_EQ(peer.lines.mid(1), walkedCommands(NntpSession::WalkedBeforeOverview) + c.after);
        EXPECT_EQ(l.s.NewsState, "None");

        // The next group of this connection comes from the overview at once.
        peer.lines.clear();
        ASSERT_TRUE(l.list());
        EXPECT_EQ(l.rows.mid(27), walked.rows);
        EXPECT_EQ(peer.lines, (QStringList{"GROUP tw.test", c.after.last()}));
    }

    // The server with neither was walked on after the two refusals; its next group is
    // walked without asking again.
    const QStringList expected =
        walkedCommands(NntpSession::WalkedBeforeOverview) + QStringList{"OVER 1-30", "XOVER 1-30", "NEXT"};
    EXPECT_EQ(reference.lines.mid(1, expected.size()), expected);
    reference.lines.clear();
    ASSERT_TRUE(walked.list());
    EXPECT_EQ(walked.rows.mid(27), walked.rows.mid(0, 27));
    EXPECT_FALSE(reference.lines.contains("OVER 1-30"));
    EXPECT_EQ(reference.lines.count("HEAD"), 27);
}

// Headers without a Lines field leave the walk's cells empty; the overview's count
// fills them for the articles walked before it.
TEST(NntpOverviewTest, TheOverviewCountsTheLinesOfTheArticlesWalkedBeforeIt)
{
    OverviewGroupServer peer;
    peer.fill(1, 10);
    for (auto& a : peer.articles)
        a.lines.clear();
    OverviewListing l;
    ASSERT_TRUE(l.connectTo(peer));
    ASSERT_TRUE(l.list());
    ASSERT_EQ(l.rows.size(), 10);
    EXPECT_TRUE(l.rows[0][4].isEmpty());
    EXPECT_EQ(l.rows[9][4], "12");
    ASSERT_EQ(l.counted.size(), NntpSession::WalkedBeforeOverview);
    EXPECT_EQ(l.counted[0], (QPair<QString, QString>{"1", "12"}));
}

// What the overview says is taken only where it fits: a number after the one before
// it, inside the range asked for. Fields it lacks leave their cells empty.
TEST(NntpOverviewTest, OverviewLinesThatDoNotFitArePassedOver)
{
    OverviewGroupServer peer;
    peer.fill(1, 9);
    peer.articles.remove(9);
    peer.last = 40;
    peer.overviewExtra = "junk\tno number\r\n"
                         "5\tan old number again\r\n"
                         "31\tOnly a subject\r\n"
                         "31\ta repeat\r\n"
                         "30\tgoing back\r\n"
                         "\r\n"
                         "41\tpast the last number\r\n"
                         "35\tTabs\tfrom\tdate\r\n";
    OverviewListing l;
    ASSERT_TRUE(l.connectTo(peer));
    ASSERT_TRUE(l.list());
    ASSERT_EQ(l.rows.size(), 10);
    EXPECT_EQ(l.rows[8], (QStringList{"", "Only a subject", "", "", "", "31"}));
    EXPECT_EQ(l.rows[9], (QStringList{"", "Tabs", "date", "from", "", "35"}));
    EXPECT_EQ(l.articles.last(), "35 - Subject: Tabs");
    EXPECT_EQ(l.statuses.last(), "Downloaded Header Number 1 to 40: 10 articles");
    EXPECT_TRUE(l.s.isReady());
}

// Pieces of the overview: about OverviewChunkRows articles each by the group's count
// and numbers, so a group with many numbers and few articles is asked for at once.
TEST(NntpOverviewTest, ABigGroupIsAskedForInPieces)
{
    const struct
    {
        const char* name;
        qint64 last;
        int articles;  // spread over the numbers
        QStringList asked;
    } cases[] = {
        {"dense", 25000, 25000, {"OVER 1-10000", "OVER 10001-20000", "OVER 20001-25000"}},
        {"sparse", 250000, 2500, {"OVER 1-250000"}},
        {"half full", 50000, 25000, {"OVER 1-20000", "OVER 20001-40000", "OVER 40001-50000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewGroupServer peer;
        const qint64 step = c.last / c.articles;
        for (qint64 n = 1; n <= c.last; n += step)
            peer.articles.insert(n, {"s", "f", "d", "1"});
        peer.last = c.last;
        OverviewListing l;
        ASSERT_TRUE(l.connectTo(peer));
        ASSERT_TRUE(l.list());
        EXPECT_EQ(peer.lines.filter(QRegularExpression("^OVER ")), c.asked);
        EXPECT_EQ(l.rows.size(), c.articles);
        EXPECT_EQ(l.statuses.last(), "Downloaded Header Number 1 to " + QString::number(c.last) + ": " +
                                         QString::number(c.articles) + " articles");
    }
}

// The cap of a group holds for the overview too; the rest of the piece is read and
// dropped and the reader stays usable.
TEST(NntpOverviewTest, TheOverviewStopsAtTheMostAGroupLists)
{
    OverviewGroupServer peer;
    peer.fill(1, 100);
    OverviewListing l;
    l.s.setMaxGroupArticles(12);
    ASSERT_TRUE(l.connectTo(peer));
    ASSERT_TRUE(l.list());
    EXPECT_EQ(l.rows.size(), 12);
    EXPECT_EQ(l.statuses.last(), "Downloaded Header Number 1 to 100: the first 12 articles (the most a group lists)");
    l.s.Body("3");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.bodies.isEmpty(); }));
    EXPECT_EQ(l.bodies, QStringList{"body of 3"});
    EXPECT_TRUE(l.s.isReady());
}

// A piece with more lines than its range has numbers ends the command, as an endless
// header would; a refusal halfway shows the server's reply and ends the walk.
TEST(NntpOverviewTest, AnOverviewThatGoesWrongEndsWithAStatusText)
{
    OverviewGroupServer endless;
    endless.fill(1, 20);
    endless.overviewExtra = QByteArray("20\tagain\r\n").repeated(50);
    OverviewListing l;
    ASSERT_TRUE(l.connectTo(endless));
    l.s.Group(QStringLiteral("tw.test"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.s.NewsConnected; }))
        << l.statuses.join(" | ").toStdString() << " / " << endless.lines.join(" | ").toStdString();
    EXPECT_EQ(l.statuses.last(), "The news server's overview holds more lines than the group has numbers. "
                                 "Disconnected From " +
                                     endless.address());
    EXPECT_EQ(l.rows.size(), 20);

    const struct
    {
        const char* name;
        qint64 last;
        int refuseFrom;
        qsizetype rows;
        QString status;
    } refusals[] = {
        {"at once: walked on", 12, 1, 12, "Downloaded Header Number 1 to 12: 12 articles"},
        {"halfway: the walk ends", 25000, 2, 10000, "503 Overview unavailable"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        OverviewGroupServer refusing;
        refusing.fill(1, c.last);
        refusing.overviewRefusal = "503 Overview unavailable\r\n";
        refusing.refuseFrom = c.refuseFrom;
        OverviewListing r;
        ASSERT_TRUE(r.connectTo(refusing));
        r.s.Group(QStringLiteral("tw.test"));
        ASSERT_TRUE(
            ScriptedLineServer::waitUntil([&] { return !r.s.walking() && r.statuses.last() == c.status; }, 20000))
            << r.statuses.last().toStdString();
        EXPECT_EQ(r.rows.size(), c.rows);
        EXPECT_TRUE(r.s.isReady());
        EXPECT_EQ(r.s.NewsState, "None");
    }
}

// A group that claims numbers up to 2^62 and an overview that never ends: the whole
// range is one piece, so its numbers bound nothing. The listing ends at the most a
// group lists, the rest of the piece is not read for long, and the reader says so;
// an endless overview of lines that list nothing ends as soon.
TEST(NntpOverviewTest, AnEndlessOverviewOfAHugeRangeEndsAtTheCap)
{
    const QByteArray huge = "4611686018427387903";
    qint64 counter = 0;
    const struct
    {
        const char* name;
        std::function<QByteArray()> more;
        qsizetype rows;
        QString status;
    } cases[] = {
        {"numbered rows",
         [&] {
             QByteArray lines;
             for (int i = 0; i < 100; ++i) {
                 const QByteArray n = QByteArray::number(++counter);
                 lines += n + "\tRow " + n + "\tAnn <ann@tw.test>\tSat, 12 Dec 2026\t<r@x>\t\t1234\t12\r\n";
             }
             return lines;
         },
         1000,
         "Downloaded Header Number 1 to " + QString::fromLatin1(huge) +
             ": the first 1000 articles (the most a group lists)"},
        {"rows that list nothing", [] { return QByteArray("1\tagain\r\n").repeated(100); },
         NntpSession::WalkedBeforeOverview, "The news server's overview holds more lines than a group lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {"200 ready\r\n"};
        qint64 current = 0;
        peer.answer = [&](const QString& line) -> Pieces {
            if (line == "MODE READER")
                return {"201 reader\r\n"};
            if (line == "GROUP tw.test")
                return {"211 1 1 " + huge + " tw.test\r\n"};
            if (line == "STAT 1" || line == "NEXT")
                return {"223 " + QByteArray::number(++current) + " <x> ok\r\n"};
            if (line == "HEAD")
                return {"221 " + QByteArray::number(current) + " <x> head\r\nSubject: s\r\nFrom: f\r\n.\r\n"};
            if (line.startsWith("OVER ")) {
                counter = NntpSession::WalkedBeforeOverview;
                peer.pour("224 Overview information follows\r\n", c.more, qint64(512) << 20);
            }
            return {};
        };
        OverviewListing l;
        l.s.setMaxGroupArticles(1000);
        ASSERT_TRUE(l.connectTo(peer));
        l.s.Group(QStringLiteral("tw.test"));
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.s.NewsConnected; }, 60000))
            << l.statuses.join(" | ").toStdString();
        EXPECT_TRUE(peer.lines.contains("OVER 1-" + QString::fromLatin1(huge))) << peer.lines.join(" | ").toStdString();
        EXPECT_EQ(l.rows.size(), c.rows);
        EXPECT_EQ(l.statuses.last(), c.status + ". Disconnected From " + peer.address());
        EXPECT_LT(peer.poured, qint64(16) << 20);
        EXPECT_FALSE(l.s.walking());
    }
}

// A server that hangs up halfway through its overview, or trickles it: what came stays
// listed, the walk ends, and the status says why.
TEST(NntpOverviewTest, AnOverviewCutShortKeepsWhatCame)
{
    OverviewGroupServer peer;
    peer.fill(1, 20);
    peer.overviewPieces = [&peer](const QByteArray& reply) -> Pieces {
        return {reply.left(reply.indexOf(peer.overviewLine(13))), "13\tHalf a li", "<close>"};
    };
    OverviewListing l;
    ASSERT_TRUE(l.connectTo(peer));
    l.s.Group(QStringLiteral("tw.test"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.s.NewsConnected; }));
    EXPECT_EQ(l.rows.size(), 12);
    EXPECT_EQ(l.statuses.last(), "Disconnected From " + peer.address());
    EXPECT_FALSE(l.s.walking());

    OverviewGroupServer slow;
    slow.fill(1, 20);
    slow.pauseMs = 200;
    slow.overviewPieces = [](const QByteArray& reply) {
        Pieces bytes;
        for (const char c : reply)
            bytes << QByteArray(1, c);
        return bytes;
    };
    OverviewListing t;
    t.s.setLowSpeedLimit({10, 1000});
    ASSERT_TRUE(t.connectTo(slow));
    t.s.Group(QStringLiteral("tw.test"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !t.s.NewsConnected; }, 30000));
    EXPECT_TRUE(t.statuses.last().startsWith("The transfer was stopped: it averaged "))
        << t.statuses.last().toStdString();
    EXPECT_EQ(t.rows.size(), NntpSession::WalkedBeforeOverview);
    EXPECT_FALSE(t.s.walking());
}

// A group opened while the overview of another still comes: the rest of that overview
// is dropped, and the list holds the new group's articles once each.
TEST(NntpOverviewTest, AGroupOpenedDuringAnOverviewListsOnlyItself)
{
    OverviewGroupServer peer;
    peer.fill(1, 20);
    peer.overviewPieces = [&peer](const QByteArray& reply) -> Pieces {
        const qsizetype cut = reply.indexOf(peer.overviewLine(13));
        return {reply.left(cut), reply.mid(cut)};
    };
    OverviewListing l;
    bool reopened = false, cleared = false;
    int stale = 0;  // rows between the second GROUP and its 211
    QObject::connect(&l.s, &NntpSession::articleAdded, [&](const QString& a) {
        stale += reopened && !cleared ? 1 : 0;
        if (!reopened && a.startsWith("12 ")) {
            reopened = true;
            l.s.Group(QStringLiteral("tw.test"));
        }
    });
    QObject::connect(&l.s, &NntpSession::articlesCleared, [&] { cleared = reopened; });
    ASSERT_TRUE(l.connectTo(peer));
    ASSERT_TRUE(l.list());
    EXPECT_TRUE(reopened);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(l.statuses.filter(QRegularExpression("^Downloading")).size(), 2);
    ASSERT_EQ(l.articles.size(), 20);
    EXPECT_TRUE(l.articles.first().startsWith("1 - ")) << l.articles.first().toStdString();
    EXPECT_TRUE(l.articles.last().startsWith("20 - ")) << l.articles.last().toStdString();
    EXPECT_EQ(peer.lines.count("OVER 1-20"), 2);
}

// An article listed from the overview is read with ARTICLE: its header says how its
// body is written. Those walked are read with BODY, as ever.
TEST(NntpOverviewTest, AnArticleListedFromTheOverviewIsReadWhole)
{
    OverviewGroupServer peer;
    peer.fill(1, 12);
    OverviewListing l;
    ASSERT_TRUE(l.connectTo(peer));
    ASSERT_TRUE(l.list());
    peer.lines.clear();
    l.s.Body("3");
    l.s.Body("11");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return l.bodies.size() == 2; }));
    EXPECT_EQ(peer.lines, (QStringList{"BODY 3", "ARTICLE 11"}));
    EXPECT_EQ(l.bodies, (QStringList{"body of 3", "body of 11"}));
}

// A long overview is read in turns of the event loop, cut by the reader's clock (here
// one that each listed row moves on by a quarter of a turn) however much arrived at
// once: the loop runs after every four rows, and at each pause the reader says how
// far it has listed. The rows, lines and statuses are those of the overview read
// whole at once.
TEST(NntpOverviewTest, ALongOverviewIsReadInTurnsOfTheEventLoop)
{
    OverviewGroupServer peer;
    peer.fill(1, 400);
    // No socket: the session's commands are answered by hand, the overview in one
    // arrival read in turns, or at once.
    const auto listByHand = [&peer](OverviewListing& l, bool inTurns) {
        l.s.NewsServer = QStringLiteral("news.test");
        l.s.NewsConnected = true;
        l.s.Group(QStringLiteral("tw.test"));
        for (qsizetype answered = 0; answered < l.commands.size(); ++answered) {
            const QByteArray reply = peer.reply(l.commands[answered]).join();
            if (inTurns && l.commands[answered].startsWith("OVER "))
                l.s.arrive(reply);
            else
                l.s.handleData(reply);
        }
    };
    OverviewListing whole;
    listByHand(whole, false);
    ASSERT_EQ(whole.rows.size(), 400);

    test::DrivenClock clock;
    OverviewListing l(clock);
    int ticks = 0, rowsSincePause = 0;
    QList<int> pausedAt, rowsPerPause;
    QStringList progress;
    QTimer loop;
    loop.setInterval(0);
    QObject::connect(&loop, &QTimer::timeout, [&ticks] { ++ticks; });
    QObject::connect(&l.s, &NntpSession::headerRow, [&] {
        ++rowsSincePause;
        clock.advance(NewsTurns::TurnMs / 4);
    });
    QObject::connect(&l.s, &NntpSession::listingProgress, [&](const QString& text) {
        progress << text;
        pausedAt << ticks;
        rowsPerPause << std::exchange(rowsSincePause, 0);
    });
    loop.start();
    listByHand(l, true);
    EXPECT_TRUE(l.s.walking());  // the first turn listed four rows
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.s.walking(); }));
    EXPECT_EQ(l.rows, whole.rows);
    EXPECT_EQ(l.articles, whole.articles);
    EXPECT_EQ(l.statuses, whole.statuses);
    EXPECT_EQ(l.statuses.last(), "Downloaded Header Number 1 to 400: 400 articles");
    EXPECT_EQ(l.s.NewsState, "None");
    QStringList expected;
    for (int listed = 12; listed < 400; listed += 4)
        expected << "Downloading Header Number 1 to 400: " + QString::number(listed) + " articles so far";
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(rowsPerPause.mid(1), QList<int>(rowsPerPause.size() - 1, 4));
    for (qsizetype i = 1; i < pausedAt.size(); ++i)
        ASSERT_GT(pausedAt[i], pausedAt[i - 1]) << "the loop did not run between pauses " << i;
}

// A server that sends its overview faster than the turns read it (here a reply of 5 MB
// arriving in pieces while each turn lists four rows) does not fill the memory: what is
// left unread stays within a few megabytes, and the listing is the whole of it.
TEST(NntpOverviewTest, AnOverviewFasterThanTheTurnsKeepsLittleUnread)
{
    OverviewGroupServer peer;
    peer.fill(1, 10000);
    for (auto& article : peer.articles)
        article.subject += ' ' + QByteArray(500, 's');
    test::DrivenClock clock;
    OverviewListing l(clock);
    QObject::connect(&l.s, &NntpSession::headerRow, [&] { clock.advance(NewsTurns::TurnMs / 4); });
    l.s.NewsServer = QStringLiteral("news.test");
    l.s.NewsConnected = true;
    l.s.Group(QStringLiteral("tw.test"));
    qsizetype mostUnread = 0;
    qsizetype poured = 0;
    for (qsizetype answered = 0; answered < l.commands.size(); ++answered) {
        const QByteArray reply = peer.reply(l.commands[answered]).join();
        if (!l.commands[answered].startsWith("OVER ")) {
            l.s.handleData(reply);
            continue;
        }
        constexpr qsizetype kPiece = 64 * 1024;
        for (qsizetype at = 0; at < reply.size(); at += kPiece) {
            l.s.arrive(reply.mid(at, kPiece));
            mostUnread = std::max(mostUnread, l.s.unreadBytes());
        }
        poured += reply.size();
    }
    EXPECT_GT(poured, qsizetype(5) << 20);
    EXPECT_LE(mostUnread, (qsizetype(4) << 20) + 64 * 1024);
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !l.s.walking(); }, 60000));
    EXPECT_EQ(l.rows.size(), 10000);
    EXPECT_EQ(l.statuses.last(), "Downloaded Header Number 1 to 10000: 10000 articles");
}

}  // namespace
