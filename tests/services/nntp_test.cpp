// The news client against a scripted news server on 127.0.0.1: replies split at any
// place or joined, the group list, the article walk and its end, headers and bodies
// in pieces, the server going away, and a host that cannot be found.
#include "services/NntpSession.h"

#include "ScriptedLineServer.h"

#include "platform/Socket.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

using test::ScriptedLineServer;
using Pieces = ScriptedLineServer::Pieces;

// The server answers "MODE READER" with 201 and every other line from its script.
void answerModeReader(ScriptedLineServer& server)
{
    // The test's own script is copied before `answer` is replaced, so a test may set its script
    // first and still get the reader-mode reply. Every line other than MODE READER still goes to
    // that script.
    auto script = server.answer;
    // The lambda captures the copied script and not the member, so it calls the earlier answer and
    // never itself.
    server.answer = [script](const QString& line) -> Pieces {
        if (line == "MODE READER")
            return {"201 reader mode, no posting\r\n"};
        // With no script at all, every other line gets an empty Pieces, and the server stays
        // silent for that line.
        return script ? script(line) : Pieces{};
    };
}

// Gathers what the session's signals carry, in arrival order. A test clears it with `seen = {}`
// between rounds of a loop.
struct Seen
{
    // `groups` gathers whole batches, because groupsAdded may carry several names in one signal.
    // `articles` is emptied whenever the session sends articlesCleared.
    QStringList groups, articles, statuses, bodies;
    // Each header row, checked by the tests as: an empty field, subject, date, From, the Lines
    // value, and the article number.
    QList<QStringList> rows;
    // The group-list test counts beeps and waits for exactly one as the sign that the list has
    // ended.
    int beeps = 0;
};

// Everything the session announces goes into seen.
void record(NntpSession& session, Seen& seen)
{
    // Every lambda captures `seen` by reference, so `seen` must still be alive whenever the
    // session can emit.
    QObject::connect(&session, &NntpSession::groupsAdded, [&seen](const QStringList& g) { seen.groups << g; });
    QObject::connect(&session, &NntpSession::articleAdded, [&seen](const QString& a) { seen.articles << a; });
    // Clearing here means `articles` holds only what arrived after the last clear, not everything
    // since connecting.
    QObject::connect(&session, &NntpSession::articlesCleared, [&seen] { seen.articles.clear(); });
    QObject::connect(&session, &NntpSession::statusChanged, [&seen](const QString& s) { seen.statuses << s; });
    QObject::connect(&session, &NntpSession::bodyChanged, [&seen](const QString& b) { seen.bodies << b; });
    QObject::connect(&session, &NntpSession::headerRow, [&seen](const QStringList& r) { seen.rows << r; });
    QObject::connect(&session, &NntpSession::beep, [&seen] { ++seen.beeps; });
}

// A session of its own, all it announces recorded, for the tables whose rows each talk
// to a peer of their own.
struct Recorded
{
    // The session is declared before `seen`, and both are built before the constructor body
    // connects them.
    NntpSession s;
    Seen seen;

    // Recording starts in the constructor, so nothing the session emits afterwards goes
    // unrecorded.
    Recorded() { record(s, seen); }
    // Connects and waits until the session takes commands.
    bool connectTo(const ScriptedLineServer& peer)
    {
        // The address string of the peer becomes the session's server name, and later statuses end
        // with it.
        s.NewsServer = peer.address();
        // Connect only starts the connection. The session becomes ready later, once reader mode is
        // settled, and waitUntil returns false on timeout, which makes connectTo fail.
        return s.Connect() && ScriptedLineServer::waitUntil([this] { return s.isReady(); });
    }
};

// gtest builds a fresh fixture for each TEST_F, so every test gets its own scripted server,
// session and record.
class NntpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 200 greeting is set before any connect, so each test starts from a server that admits
        // readers.
        server.greeting = {"200 scripted news ready\r\n"};
        // Tests that call Connect directly, without connectNow, already have the server address
        // set here.
        session.NewsServer = server.address();
        // Recording starts before any connect, so even the first status of a test lands in `seen`.
        record(session, seen);
    }

    // Connects, the scripted server answering MODE READER as a reader server does, and
    // waits until the session takes commands.
    void connectNow()
    {
        // This wraps whatever answer the test has set by then, so a test must set its script
        // before calling connectNow.
        answerModeReader(server);
        ASSERT_TRUE(session.Connect());
        // The helper waits for isReady and not NewsConnected. The transit-mode test shows
        // NewsConnected turns true before reader mode is answered.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return session.isReady(); }));
    }

    ScriptedLineServer server;
    NntpSession session;
    Seen seen;
};

// A header of article n, with its subject and date in the given pieces.
QByteArray header(int n, const QByteArray& subject)
{
    // Builds a complete 221 reply ended by the dot line. For example, header(3001, s) starts "221
    // 3001 <a3001@test> head", and its "Lines: 12" appears as the row's "12".
    return "221 " + QByteArray::number(n) + " <a" + QByteArray::number(n) +
           "@test> head\r\n"
           "From: Ann <ann@test>\r\nSubject: " +
           subject +
           "\r\nDate: Mon, 7 Dec 2026 10:00:00 GMT\r\n"
           "Lines: 12\r\nMessage-ID: <a" +
           QByteArray::number(n) + "@test>\r\n.\r\n";
}

// Cuts bytes into pieces of size n.
Pieces cut(const QByteArray& bytes, int n)
{
    // The pieces together give back the input bytes exactly; an empty input gives no pieces.
    Pieces pieces;
    // Only the last piece can be short: 10 bytes with n = 3 gives pieces of 3, 3, 3 and 1 bytes. n
    // must be above zero, or i never grows.
    for (qsizetype i = 0; i < bytes.size(); i += n)
        pieces << bytes.mid(i, n);
    return pieces;
}

TEST_F(NntpTest, GroupListWholeOrSplitAnywhereGivesEveryGroupOnceThenEnds)
{
    // "..dotted" is a dot-stuffed line, so the session must list it as ".dotted". The dot line
    // ends the list after four groups.
    const QByteArray list = "215 list follows\r\nalt.test 10 1 y\r\ncomp.lang.c 900 3 y\r\n..dotted 1 1 n\r\n"
                            "misc.misc 5 2 m\r\n.\r\n";
    // The first size delivers the list whole; the sizes 1, 3, 7 and 17 split lines, fields and the
    // CRLF pairs at different places.
    for (int size : {int(list.size()), 1, 3, 7, 17}) {
        SCOPED_TRACE(size);
        // Only the record is reset each round. After the first round the session stays connected
        // and is reused.
        seen = {};
        // The lambda captures `size` by reference and is replaced each round. Reader mode is asked
        // only once per connection, so losing the MODE READER wrapper after round one does not
        // matter.
        server.answer = [&](const QString& line) { return line == "LIST" ? cut(list, size) : Pieces{}; };
        // Only the first round connects; later rounds test a second LIST on the same connection.
        if (!session.NewsConnected)
            connectNow();
        ASSERT_TRUE(session.List());
        // List switches the state to "LIST" at once, before any reply has come.
        EXPECT_EQ(session.NewsState, "LIST");
        // The single beep marks the end of the list, so the checks below run only after the dot
        // line.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return seen.beeps == 1; }));
        EXPECT_EQ(seen.groups, (QStringList{"alt.test", "comp.lang.c", ".dotted", "misc.misc"}));
        EXPECT_EQ(session.NewsState, "None");
        EXPECT_EQ(seen.statuses.last(), "List Download");
        // An empty buffer shows no partial line is left over once the dot line has been read,
        // whatever the piece size.
        EXPECT_TRUE(session.NewsBuffer.isEmpty());
    }
}

TEST_F(NntpTest, ListAnsweredWithAnErrorEndsTheListState)
{
    // LIST is refused with 502; every other line gets 500.
    server.answer = [](const QString& line) {
        return line == "LIST" ? Pieces{"502 permission denied\r\n"} : Pieces{"500 what?\r\n"};
    };
    connectNow();
    session.List();
    // The state returns to "None" even though no list follows the refusal.
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return session.NewsState == "None"; }));
    EXPECT_TRUE(seen.groups.isEmpty());
    // The status is the server's reply line without its CRLF.
    EXPECT_EQ(seen.statuses.last(), "502 permission denied");
}

TEST_F(NntpTest, TheWalkListsEveryArticleOnceAndEndsAtTheLastNext)
{
    // Three articles; each header arrives in pieces of 5 bytes, the "211" joined with
    // nothing; the third NEXT is refused.
    int next = 0;
    // The 211 reply gives a count of 1520, a first number of 3000 and a last number of 4519. Only
    // three articles are reached, because the walk ends on the refused NEXT.
    server.answer = [&](const QString& line) -> Pieces {
        if (line == "GROUP alt.test")
            return {"211 1520 3000 4519 alt.test\r\n"};
        if (line == "STAT 3000")
            return {"223 3000 <a3000@test> selected\r\n"};
        // `next` counts the NEXTs answered so far, so each HEAD returns the header of article 3000
        // + next, cut into 5-byte pieces.
        if (line == "HEAD")
            return cut(header(3000 + next, "Hello number " + QByteArray::number(next)), 5);
        // The first two NEXTs move to 3001 and 3002; the third, with next at 3, is refused with
        // 421, and that ends the walk.
        if (line == "NEXT") {
            if (++next < 3)
                return {"223 " + QByteArray::number(3000 + next) + " <x> next\r\n"};
            return {"421 no next article\r\n"};
        }
        return {"500 what?\r\n"};
    };
    connectNow();
    ASSERT_TRUE(session.Group("alt.test"));
    // `next` reaches 3 on the third NEXT, the refused one.
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return next == 3; }));
    // A condition that is never true turns waitUntil into a fixed 150 ms pause. Any command sent
    // after the refusal would show up in `lines`.
    ScriptedLineServer::waitUntil([] { return false; }, 150);  // nothing more is sent
    // The walk selects the first number with STAT, then repeats HEAD and NEXT until a NEXT is
    // refused.
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP alt.test", "STAT 3000", "HEAD", "NEXT", "HEAD", "NEXT",
                                         "HEAD", "NEXT"}));
    // The status is built from the first and last numbers of the 211 reply.
    EXPECT_TRUE(seen.statuses.contains("Downloading Header Number 3000 to 4519"));
    // GroupCount is kept as the text of the 211's first number, not as an integer.
    EXPECT_EQ(session.GroupCount, "1520");
    // Each article entry reads "<number> - Subject: <subject>", in walk order.
    EXPECT_EQ(seen.articles, (QStringList{"3000 - Subject: Hello number 0", "3001 - Subject: Hello number 1",
                                          "3002 - Subject: Hello number 2"}));
    ASSERT_EQ(seen.rows.size(), 3);
    EXPECT_EQ(seen.rows[1],
              (QStringList{"", "Hello number 1", "Mon, 7 Dec 2026 10:00:00 GMT", "Ann <ann@test>", "12", "3001"}));
    // ArticleNumber takes the number back out of an entry as produced above.
    EXPECT_EQ(NntpSession::ArticleNumber(seen.articles[2]), "3002");
}

TEST_F(NntpTest, ARefusedGroupSendsNothingFurther)
{
    // Every line gets 411 except MODE READER, which the wrapper from connectNow answers.
    server.answer = [](const QString&) { return Pieces{"411 no such group\r\n"}; };
    connectNow();
    session.Group("no.such");
    ScriptedLineServer::waitUntil([] { return false; }, 150);
    // After a refused GROUP, no STAT is sent and no walk starts.
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP no.such"}));
    EXPECT_TRUE(seen.articles.isEmpty());
}

TEST_F(NntpTest, ABodyInPiecesIsShownWholeWithItsDotsRestored)
{
    server.answer = [](const QString& line) -> Pieces {
        if (line == "BODY 3001")
            return {"222 3001 <a> body\r\nfirst line\r\n", "..leading dot\r\nsecond", " half\r\n.", "\r\n"};
        return {};
    };
    connectNow();
    session.Body("3001");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !seen.bodies.isEmpty(); }));
    // Body lines are joined with CRLF, and the last line carries none. The leading dot is restored
    // to one.
    EXPECT_EQ(seen.bodies, QStringList{"first line\r\n.leading dot\r\nsecond half"});
}

TEST_F(NntpTest, NoCommandCarriesALineBreakOfItsArgument)
{
    // A server that never answers shows that every command below goes out without waiting for a
    // reply.
    server.answer = [](const QString&) { return Pieces{}; };
    connectNow();
    // Each argument is cut at its first CR, LF or NUL. The rest is dropped and never sent as a
    // command of its own.
    session.Group("alt.test\r\nPOST");
    session.Body("12\nQUIT");
    session.Body(QStringLiteral("13") + QChar(0) + QStringLiteral("QUIT"));
    // The four lines counted include MODE READER.
    ASSERT_TRUE(server.waitForLines(4));
    // This pause gives any stray "POST" or "QUIT" time to reach the server.
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP alt.test", "BODY 12", "BODY 13"}));
    // `received` holds the raw bytes, so this also checks that no NUL got through inside a line.
    EXPECT_FALSE(server.received.contains('\0'));
}

TEST_F(NntpTest, ALineLongerThanTheCapEndsTheCommandInsteadOfBeingCut)
{
    // Fed by hand, whole or in pieces: a body line of exactly the cap is read; one byte
    // more ends the command with a status text, and nothing after it is read as a line.
    const QByteArray cap(NntpSession::MaxLineBytes, 'x');
    const QString stopped =
        QStringLiteral("A line from the news server is longer than 64 KB. Disconnected From news.test");
    // Each case supplies one body line; `taken` tells whether the session must read it or end the
    // command.
    const struct
    {
        const char* name;
        QByteArray line;
        bool taken;
    } cases[] = {
        {"a line of exactly the cap", cap, true},
        {"a line one byte over the cap", cap + "y", false},
        {"a short line, then one over the cap", "short\r\n" + cap + "yy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With piece 0 the reply is fed in one call. With 1000 and 65536 the cap boundary falls
        // inside a piece or across pieces.
        for (int piece : {0, 1000, 65536}) {
            SCOPED_TRACE(piece);
            // Each round uses a fresh session with no socket, so nothing is left over from the
            // case before.
            NntpSession s;
            QStringList bodies, statuses;
            QObject::connect(&s, &NntpSession::bodyChanged, [&](const QString& b) { bodies << b; });
            QObject::connect(&s, &NntpSession::statusChanged, [&](const QString& t) { statuses << t; });
            s.NewsServer = QStringLiteral("news.test");
            // Setting NewsConnected by hand lets Body be accepted and sent nowhere, so handleData
            // can be fed directly.
            s.NewsConnected = true;  // no socket: the reply is fed by hand
            ASSERT_TRUE(s.Body("1"));
            // After the case line comes "first.after". If the session read past an over-cap line,
            // this line would appear as body text.
            const QByteArray reply = "222 1 <a> body\r\n" + c.line + "\r\nfirst.after\r\n.\r\n";
            if (piece == 0)
                s.handleData(reply);
            else
                for (qsizetype at = 0; at < reply.size(); at += piece)
                    s.handleData(reply.mid(at, piece));
            // Exactly one bodyChanged is emitted, whether the line is taken or the command ends.
            ASSERT_EQ(bodies.size(), 1);
            if (c.taken) {
                // A line of exactly the cap is kept whole and is followed by the next line.
                EXPECT_EQ(bodies[0], QString::fromLatin1(c.line) + "\r\nfirst.after");
                EXPECT_TRUE(s.NewsConnected);
                EXPECT_TRUE(statuses.isEmpty());
            } else {
                // What came before the long line stays.
                EXPECT_EQ(bodies[0], c.line.startsWith("short") ? "short" : "");
                EXPECT_FALSE(s.NewsConnected);
                EXPECT_EQ(statuses, QStringList{stopped});
                EXPECT_EQ(s.NewsState, "None");
            }
            // In every case the buffer ends empty, so nothing after an over-cap line is kept for
            // later.
            EXPECT_TRUE(s.NewsBuffer.isEmpty());
        }
    }
}

TEST_F(NntpTest, ACommandThatHearsNothingEndsAfterTheSilence)
{
    // With 300 ms of silence allowed, the status below reads "0.3 seconds".
    session.setSilenceMs(300);
    server.answer = [](const QString& line) {
        // The list starts, then the server says nothing more.
        return line == "LIST" ? Pieces{"215 list\r\nalt.one 1 1 y\r\n"} : Pieces{};
    };
    connectNow();
    // The session idles for 500 ms, longer than the silence limit. Silence ends nothing while no
    // command is waiting for a reply.
    ScriptedLineServer::waitUntil([] { return false; }, 500);  // connected and idle: nothing ends
    EXPECT_TRUE(session.NewsConnected);
    ASSERT_TRUE(session.List());
    // Once LIST is waiting, 300 ms without bytes ends the connection.
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !session.NewsConnected; }));
    // The group that arrived before the silence stays recorded.
    EXPECT_EQ(seen.groups, QStringList{"alt.one"});
    EXPECT_EQ(seen.statuses.last(),
              "The news server sent nothing for 0.3 seconds. Disconnected From " + server.address());
    EXPECT_EQ(session.NewsState, "None");
    // Disconnecting also closes the underlying socket.
    EXPECT_EQ(session.Winsock1().State(), Socket::sckClosed);
}

TEST_F(NntpTest, TheServerHangingUpEndsTheConnection)
{
    connectNow();
    // The server closing its side is enough to end the session.
    server.hangUp();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !session.NewsConnected; }));
    EXPECT_EQ(seen.statuses.last(), "Disconnected From " + server.address());
    // List refuses at once after the disconnect and sends nothing.
    EXPECT_FALSE(session.List());  // nothing is sent any more
}

TEST_F(NntpTest, DisconnectSendsQuitAndCloses)
{
    connectNow();
    // Disconnect clears NewsConnected before it returns, while the QUIT and the socket close
    // finish later.
    session.Disconnect();
    EXPECT_FALSE(session.NewsConnected);
    EXPECT_FALSE(session.List());
    // The server still receives QUIT after the session has marked itself disconnected.
    ASSERT_TRUE(server.waitForLines(2));
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "QUIT"}));
    // The socket itself reaches the closed state asynchronously.
    EXPECT_TRUE(ScriptedLineServer::waitUntil([this] { return session.Winsock1().State() == Socket::sckClosed; }));
}

TEST_F(NntpTest, HostNotFoundIsReportedWithItsNumber)
{
    // The spy counts hostNotFound emissions.
    QSignalSpy notFound(&session, &NntpSession::hostNotFound);
    session.NewsServer = QStringLiteral("news.test");
    // The error the socket reports when the name does not resolve (no name is looked up here).
    emit session.Winsock1().Error(Socket::sckHostNotFound, QStringLiteral("Host not found"));
    EXPECT_EQ(notFound.size(), 1);
    // The status joins "Error", the number given with the error, and its text.
    EXPECT_EQ(seen.statuses.last(), "Error 11001 Host not found");
    EXPECT_FALSE(session.NewsConnected);
}

// A header as the news server of the interop suite sends it (no Lines header).
QByteArray innHeader(int n, const QByteArray& subject, const QByteArray& extra = {})
{
    // The same id appears in the 221 line and in Message-ID.
    const QByteArray id = "<a" + QByteArray::number(n) + "@tw.test>";
    // There is no Lines header, so the row's Lines field stays empty. `extra` headers go in just
    // before Xref.
    return "221 " + QByteArray::number(n) + " " + id +
           " head\r\n"
           "Path: tw.test.invalid!.POSTED.localhost!not-for-mail\r\nFrom: Ann <ann@tw.test>\r\n"
           "Newsgroups: tw.test\r\nSubject: " +
           subject +
           "\r\nDate: Sat, 12 Dec 2026 11:01:52 -0000 (UTC)\r\n"
           "Message-ID: " +
           id + "\r\n" + extra + "Xref: tw.test.invalid tw.test:" + QByteArray::number(n) + "\r\n.\r\n";
}

// A server that greets in transit mode serves reader commands only after MODE READER
// ("401 MODE-READER" before it); a GROUP asked for at once waits for that answer.
TEST_F(NntpTest, ATransitModeServerIsAskedForReaderModeFirst)
{
    // A 200 greeting that names transit mode, answered here with 401 to anything before MODE
    // READER.
    server.greeting = {"200 tw.test.invalid InterNetNews server INN 2.7.1 ready (transit mode)\r\n"};
    // `reader` turns true on MODE READER; until then every other command gets 401.
    bool reader = false;
    server.answer = [&](const QString& line) -> Pieces {
        if (line == "MODE READER") {
            reader = true;
            return {"200 tw.test.invalid InterNetNews NNRP server INN 2.7.1 ready (posting ok)\r\n"};
        }
        if (!reader)
            return {"401 MODE-READER\r\n"};
        if (line == "GROUP tw.test")
            return {"211 1 1 1 tw.test\r\n"};
        if (line == "STAT 1")
            return {"223 1 <a1@tw.test> status\r\n"};
        if (line == "HEAD")
            return {innHeader(1, "First article")};
        return {"500 What?\r\n"};
    };
    // The test connects without connectNow, so MODE READER is answered only by this script.
    ASSERT_TRUE(session.Connect());
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return session.NewsConnected; }));
    // Group is accepted while the connection is up but not yet ready. The server's lines show
    // GROUP went out only after MODE READER.
    ASSERT_TRUE(session.Group("tw.test"));  // before the greeting has been read
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !seen.rows.isEmpty(); }));
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP tw.test", "STAT 1", "HEAD"}));
    EXPECT_EQ(seen.articles, QStringList{"1 - Subject: First article"});
    // A single article is counted as "1 article", in the singular.
    EXPECT_EQ(seen.statuses.last(), "Downloaded Header Number 1 to 1: 1 article");
}

// Every refused command shows the server's reply (made fit to show) and leaves the
// reader idle and connected.
TEST_F(NntpTest, ARefusedCommandShowsTheServersReplyAndLeavesTheReaderIdle)
{
    // Cases: a 480 gets an explanation appended. Control bytes turn into "?", and the bytes \xff
    // and \xfe are shown as the Latin-1 characters they name. A CR inside a reply becomes a space
    // and the vertical tab a "?". The first case refuses MODE READER with 500, and GROUP is still
    // sent.
    const struct
    {
        const char* name;
        const char* command;                        // GROUP tw.test, LIST or BODY 7
        QList<QPair<QString, QByteArray>> replies;  // line -> reply
        QString status;
    } cases[] = {
        {"still in transit mode",
         "GROUP tw.test",
         {{"MODE READER", "500 What?\r\n"}, {"GROUP tw.test", "401 MODE-READER\r\n"}},
         "401 MODE-READER"},
        {"no such group",
         "GROUP tw.test",
         {{"GROUP tw.test", "411 No such group tw.test\r\n"}},
         "411 No such group tw.test"},
        {"login wanted",
         "GROUP tw.test",
         {{"GROUP tw.test", "480 Authentication required for command\r\n"}},
         "480 Authentication required for command (the news server wants a login, and this reader does not "
         "log in)"},
        {"stat refused",
         "GROUP tw.test",
         {{"GROUP tw.test", "211 3 1 3 tw.test\r\n"}, {"STAT 1", "503 Overview unavailable\r\n"}},
         "503 Overview unavailable"},
        {"head refused",
         "GROUP tw.test",
         {{"GROUP tw.test", "211 3 1 3 tw.test\r\n"},
          {"STAT 1", "223 1 <a1@tw.test> status\r\n"},
          {"HEAD", "480 Authentication required for command\r\n"}},
         "480 Authentication required for command (the news server wants a login, and this reader does not "
         "log in)"},
        {"next refused",
         "GROUP tw.test",
         {{"GROUP tw.test", "211 3 1 3 tw.test\r\n"},
          {"STAT 1", "423 No such article number 1\r\n"},
          {"NEXT", "412 No newsgroup selected\r\n"}},
         "412 No newsgroup selected"},
        {"body refused", "BODY 7", {{"BODY 7", "423 No such article number 7\r\n"}}, "423 No such article number 7"},
        {"binary garbage",
         "LIST",
         {{"LIST", "502 \x01\x02\xff\xfe\x1b[31m\x7f garbage\r\n"}},
         QStringLiteral("502 ??\u00ff\u00fe?[31m? garbage")},
        {"line breaks inside the reply: one line",
         "BODY 7",
         {{"BODY 7", "430 No\rsuch\x0b article\r\n"}},
         "430 No such? article"},
    };
    // Each case gets its own peer and its own session, so no state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {"200 scripted news ready\r\n"};
        // The case's replies are matched by exact line. Lines it does not list get 201 for MODE
        // READER and 500 for everything else.
        peer.answer = [&c](const QString& line) -> Pieces {
            for (const auto& [asked, reply] : c.replies)
                if (asked == line)
                    return {reply};
            return line == "MODE READER" ? Pieces{"201 reader\r\n"} : Pieces{"500 What?\r\n"};
        };
        // `r` is built after `peer`, so the session is destroyed before the server it talks to.
        Recorded r;
        ASSERT_TRUE(r.connectTo(peer));
        NntpSession& s = r.s;
        const QStringList& statuses = r.seen.statuses;
        const QString command = QString::fromLatin1(c.command);
        // The command text picks the call; Body and Group get the text after "BODY " and "GROUP ".
        if (command == "LIST")
            s.List();
        else if (command.startsWith("BODY "))
            s.Body(command.mid(5));
        else
            s.Group(command.mid(6));
        // The wait ends once the last status is the expected one. On failure, all statuses are
        // printed joined by " | ".
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !statuses.isEmpty() && statuses.last() == c.status; }))
            << statuses.join(" | ").toStdString();
        // This pause would let any later status or command show that the refusal did not end the
        // work.
        ScriptedLineServer::waitUntil([] { return false; }, 100);  // nothing more comes
        EXPECT_EQ(statuses.last(), c.status);
        EXPECT_EQ(s.NewsState, "None");
        // A refused walk step leaves the session neither walking nor waiting: isReady is true
        // again.
        EXPECT_FALSE(s.walking());
        EXPECT_TRUE(s.isReady());
        if (command.startsWith("BODY ")) {
            // A refused BODY also shows the status text as the body.
            EXPECT_EQ(r.seen.bodies, QStringList{c.status});
        }
    }
}

// A greeting other than 200 or 201, or a 400 to MODE READER, is shown and the session ends.
TEST_F(NntpTest, AGreetingThatTurnsTheReaderAwayIsShownAndEndsTheSession)
{
    // An empty modeReply means MODE READER gets no answer. Only the third case sends a transit
    // greeting and then refuses reader mode with 400.
    const struct
    {
        const char* name;
        QByteArray greeting, modeReply, status;
    } cases[] = {
        {"busy", "400 load at 31, try later\r\n", {}, "400 load at 31, try later"},
        {"no permission",
         "502 You have no permission to talk.  Goodbye.\r\n",
         {},
         "502 You have no permission to talk.  Goodbye"},
        {"busy reader", "200 tw.test.invalid InterNetNews server INN 2.7.1 ready (transit mode)\r\n",
         "400 load at 31, try later\r\n", "400 load at 31, try later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {c.greeting};
        peer.answer = [&c](const QString& line) {
            return line == "MODE READER" ? Pieces{c.modeReply} : Pieces{"500 What?\r\n"};
        };
        Recorded r;
        NntpSession& s = r.s;
        QList<bool> connected;
        // connectedChanged values are gathered in order, to check the up-then-down sequence.
        QObject::connect(&s, &NntpSession::connectedChanged, [&](bool up) { connected << up; });
        s.NewsServer = peer.address();
        ASSERT_TRUE(s.Connect());
        // The first connectedChanged comes before the greeting is judged.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !connected.isEmpty(); }));
        // List is held while reader mode is unsettled, and the session ends before it can go out.
        s.List();  // waits for the reader mode, and never goes out
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !s.NewsConnected; }));
        // A trailing period on the reply is dropped before ". Disconnected From" is added, so the
        // period is never doubled.
        EXPECT_EQ(r.seen.statuses.last(), QString::fromLatin1(c.status) + ". Disconnected From " + peer.address());
        // Exactly one true then one false: the session came up once and went down once.
        EXPECT_EQ(connected, (QList<bool>{true, false}));
        EXPECT_FALSE(peer.lines.contains("LIST"));
        EXPECT_EQ(s.Winsock1().State(), Socket::sckClosed);
    }
}

// After a cancel the server keeps its low mark ("211 2 1 3") and has no article 1: the
// walk goes on with NEXT and lists 2 and 3.
TEST_F(NntpTest, TheWalkPassesNumbersTheServerNoLongerHas)
{
    // The script pretends article 1 was removed while the 211 still gives 1 as the first number.
    server.answer = [](const QString& line) -> Pieces {
        // `static` keeps `current` across calls; the GROUP reply sets it back to 1.
        static int current = 1;
        if (line == "GROUP tw.test") {
            current = 1;
            return {"211 2 1 3 tw.test\r\n"};
        }
        // When STAT of the first number is refused, the walk sends NEXT instead of HEAD.
        if (line == "STAT 1")
            return {"423 No such article number 1\r\n"};
        if (line == "NEXT") {
            // NEXT is refused once it would pass the last number, 3.
            if (++current > 3)
                return {"421 No next article to retrieve\r\n"};
            return {"223 " + QByteArray::number(current) + " <a" + QByteArray::number(current) +
                    "@tw.test> Article retrieved; request text separately\r\n"};
        }
        if (line == "HEAD")
            return {innHeader(current, "Article " + QByteArray::number(current))};
        return {"500 What?\r\n"};
    };
    connectNow();
    session.Group("tw.test");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return seen.statuses.last().startsWith("Downloaded"); }));
    // The range comes from the 211 reply, and the count from the headers actually listed.
    EXPECT_EQ(seen.statuses.last(), "Downloaded Header Number 1 to 3: 2 articles");
    // Article 1 gets no HEAD, because its STAT was refused.
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP tw.test", "STAT 1", "NEXT", "HEAD", "NEXT", "HEAD"}));
    EXPECT_EQ(seen.articles, (QStringList{"2 - Subject: Article 2", "3 - Subject: Article 3"}));
    ASSERT_EQ(seen.rows.size(), 2);
    // The Lines field is empty, because innHeader sends no Lines header.
    EXPECT_EQ(seen.rows[0],
              (QStringList{"", "Article 2", "Sat, 12 Dec 2026 11:01:52 -0000 (UTC)", "Ann <ann@tw.test>", "", "2"}));
    EXPECT_EQ(session.NewsState, "None");
}

// A server whose NEXT answers 223 for ever: the walk ends at the group's last number,
// however the numbers NEXT gives go, and after at most as many headers as the group
// has numbers.
TEST_F(NntpTest, AnEndlessNextEndsAtTheGroupsLastNumber)
{
    // The 50000-byte header line stays under the line cap but makes each HEAD reply large.
    const QByteArray filler = "X-Filler: " + QByteArray(50000, 'f') + "\r\n";
    const struct
    {
        const char* name;
        std::function<int(int)> next;  // the number NEXT selects after n
        int rows;
        QStringList lines;
    } cases[] = {
        {"numbers climb",
         [](int n) { return n + 1; },
         3,
         {"GROUP tw.test", "STAT 1", "HEAD", "NEXT", "HEAD", "NEXT", "HEAD"}},
        {"numbers stand still",
         [](int) { return 2; },
         3,
         {"GROUP tw.test", "STAT 1", "HEAD", "NEXT", "HEAD", "NEXT", "HEAD"}},
        {"numbers jump past the last", [](int n) { return n + 5; }, 1, {"GROUP tw.test", "STAT 1", "HEAD", "NEXT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {"200 news ready\r\n"};
        // `current` is per case and captured by reference, so each NEXT moves it by the case's
        // rule.
        int current = 1;
        peer.answer = [&](const QString& line) -> Pieces {
            if (line == "MODE READER")
                return {"201 reader\r\n"};
            if (line == "GROUP tw.test")
                return {"211 3 1 3 tw.test\r\n"};
            if (line == "STAT 1")
                return {"223 1 <a1@tw.test> status\r\n"};
            if (line == "NEXT") {
                current = c.next(current);
                return {"223 " + QByteArray::number(current) + " <a" + QByteArray::number(current) + "@tw.test>\r\n"};
            }
            if (line == "HEAD")
                return {innHeader(current, "Endless", filler)};
            return {"500 What?\r\n"};
        };
        Recorded r;
        ASSERT_TRUE(r.connectTo(peer));
        NntpSession& s = r.s;
        const QStringList& statuses = r.seen.statuses;
        const auto rows = [&r] { return r.seen.rows.size(); };
        s.Group("tw.test");
        // The longer 5000 ms timeout leaves room for the large headers.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !s.walking() && rows() > 0; }, 5000));
        ScriptedLineServer::waitUntil([] { return false; }, 150);  // nothing more is sent
        // Climbing stops after article 3, the last number. Standing still stops after three
        // headers. Jumping to 6 passes 3 at once, so only the first article is listed.
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(statuses.last(), "Downloaded Header Number 1 to 3: " + QString::number(c.rows) +
                                       (c.rows == 1 ? " article" : " articles"));
        // mid(1) leaves out MODE READER. No NEXT follows the last HEAD in the first two cases.
        EXPECT_EQ(peer.lines.mid(1), c.lines);
    }
}

// The walk of a big group stops at the cap set for it and says so.
TEST_F(NntpTest, TheWalkStopsAtTheMostAGroupLists)
{
    // The walk lists at most four headers for any group.
    session.setMaxGroupArticles(4);
    server.answer = [](const QString& line) -> Pieces {
        static int current = 0;
        // The 211 reply covers 100 to 999, far more than the cap.
        if (line == "GROUP big.group") {
            current = 100;
            return {"211 900 100 999 big.group\r\n"};
        }
        if (line == "STAT 100" || line == "NEXT") {
            // `line == "NEXT"` adds 1 for a NEXT and 0 for the STAT, so STAT selects 100 and each
            // NEXT selects the following number.
            current += line == "NEXT";
            return {"223 " + QByteArray::number(current) + " <x> status\r\n"};
        }
        if (line == "HEAD")
            return {header(current, "Big " + QByteArray::number(current))};
        return {"500 What?\r\n"};
    };
    connectNow();
    session.Group("big.group");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !session.walking() && !seen.rows.isEmpty(); }));
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(seen.rows.size(), 4);
    EXPECT_EQ(seen.statuses.last(),
              "Downloaded Header Number 100 to 999: the first 4 articles (the most a group lists)");
    // The walk stops right after the fourth HEAD, without sending another NEXT.
    EXPECT_EQ(server.lines.last(), "HEAD");
}

// However a walk ends, its "Downloading Header Number" does not stay.
TEST_F(NntpTest, NoWalkStatusOutlivesTheWalk)
{
    // The "empty group" 211 gives a first number of 1 and a last of 0, and the walk still reports
    // "0 articles". An empty status stands for the disconnect text.
    const struct
    {
        const char* name;
        QByteArray group;                                            // the reply to GROUP
        std::function<void(NntpSession&, ScriptedLineServer&)> end;  // once the first header is listed
        QString status;                                              // "" -> "Disconnected From <server>"
    } cases[] = {
        {"empty group", "211 0 1 0 tw.test\r\n", nullptr, "Downloaded Header Number 1 to 0: 0 articles"},
        {"no next article", "211 4 1 4 tw.test\r\n", nullptr, "Downloaded Header Number 1 to 4: 1 article"},
        {"the reader disconnects", "211 4 1 4 tw.test\r\n", [](NntpSession& s, ScriptedLineServer&) { s.Disconnect(); },
         ""},
        {"the server hangs up", "211 4 1 4 tw.test\r\n", [](NntpSession&, ScriptedLineServer& p) { p.hangUp(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {"200 news ready\r\n"};
        peer.answer = [&c](const QString& line) -> Pieces {
            if (line == "MODE READER")
                return {"201 reader\r\n"};
            if (line == "GROUP tw.test")
                return {c.group};
            if (line == "STAT 1")
                return {"223 1 <a1@tw.test> status\r\n"};
            if (line == "HEAD")
                return {innHeader(1, "Only one")};
            if (line == "NEXT" && !c.end)
                return {"421 No next article to retrieve\r\n"};
            // In the cases with an `end`, NEXT gets no answer, so the walk stays open until `end`
            // runs.
            return {};  // the walk waits
        };
        Recorded r;
        ASSERT_TRUE(r.connectTo(peer));
        NntpSession& s = r.s;
        const QStringList& statuses = r.seen.statuses;
        const auto rows = [&r] { return r.seen.rows.size(); };
        s.Group("tw.test");
        // `end` runs only after the first header row is listed, while the walk is waiting on NEXT.
        if (c.end) {
            ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return rows() == 1; }));
            c.end(s, peer);
        }
        // The walk's "Downloading" status must have appeared, built from GroupFirst and GroupLast,
        // and must no longer be the last status.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] {
            return statuses.contains("Downloading Header Number " + s.GroupFirst + " to " + s.GroupLast) &&
                   !statuses.last().startsWith("Downloading");
        })) << statuses.last().toStdString();
        EXPECT_EQ(statuses.last(), c.status.isEmpty() ? "Disconnected From " + peer.address() : c.status);
        EXPECT_FALSE(s.walking());
    }
}

// A body read during the walk makes that article the server's current one; the walk
// selects its own again, so NEXT neither skips nor repeats an article.
TEST_F(NntpTest, ABodyReadDuringTheWalkLeavesTheWalkWhereItWas)
{
    int current = 0;
    bool asked = false;
    server.answer = [&](const QString& line) -> Pieces {
        if (line == "GROUP tw.test") {
            current = 1;
            return {"211 4 1 4 tw.test\r\n"};
        }
        // STAT and BODY both move `current`, as a news server's current article moves.
        if (line.startsWith("STAT ")) {
            current = line.mid(5).toInt();
            return {"223 " + QByteArray::number(current) + " <x> status\r\n"};
        }
        if (line == "NEXT") {
            if (++current > 4)
                return {"421 No next article\r\n"};
            return {"223 " + QByteArray::number(current) + " <x> status\r\n"};
        }
        if (line == "HEAD")
            return {header(current, "Walk " + QByteArray::number(current))};
        if (line.startsWith("BODY ")) {
            current = line.mid(5).toInt();
            return {"222 " + line.mid(5).toLatin1() + " <x> body\r\ntext\r\n.\r\n"};
        }
        return {"500 What?\r\n"};
    };
    // This slot is connected after `record`, so the article is already recorded when Body is
    // called from inside the walk.
    QObject::connect(&session, &NntpSession::articleAdded, [&](const QString& a) {
        if (!asked && a.startsWith("2 ")) {
            asked = true;
            // BODY 4 makes article 4 the server's current one; without the walk selecting 2 again,
            // the next NEXT would go past 4.
            session.Body("4");  // the user reads the last article while the walk is at 2
        }
    });
    connectNow();
    session.Group("tw.test");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !session.walking() && seen.rows.size() > 1; }));
    QStringList numbers;
    for (const QStringList& row : seen.rows)
        numbers << row.value(5);
    // The rows run 1 to 4 with none skipped or repeated.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(seen.bodies, QStringList{"text"});
    // The walk sends STAT 2 after the body to select its own article again.
    EXPECT_TRUE(server.lines.contains("STAT 2"));
}

// A server that trickles a byte now and then never falls silent; the low-speed rule
// (a short window set here) ends the command, and one reply may not take longer than
// the command limit however steadily it comes.
TEST_F(NntpTest, ASlowReplyEndsWithAStatusText)
{
    // The first case trips the low-speed rule with a byte every 200 ms. The second sends steadily
    // enough for that rule but passes the 1500 ms command limit.
    const struct
    {
        const char* name;
        int pauseMs;
        LowSpeedLimit lowSpeed;
        int commandMs;
        QString status;  // the start of the status text
    } cases[] = {
        {"trickle", 200, {10, 1000}, NntpSession::DefaultCommandLimitMs, "The transfer was stopped: it averaged "},
        {"slow and steady",
         20,
         {10, 1000},
         1500,
         "The news server did not finish its answer to LIST within 1.5 seconds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLineServer peer;
        peer.greeting = {"200 news ready\r\n"};
        // Each case sets its own pause for the peer: 200 ms for the trickle, 20 ms for the steady
        // reply.
        peer.pauseMs = c.pauseMs;
        peer.answer = [](const QString& line) -> Pieces {
            if (line == "MODE READER")
                return {"201 reader\r\n"};
            Pieces bytes{"215 list\r\n"};
            // Sends 3000 single-byte pieces cycling through the 19-byte line "alt.trickle 1 1
            // y\r\n", with no dot line, so the list cannot end on its own.
            for (int i = 0; i < 3000; ++i)
                bytes << QByteArray(1, "alt.trickle 1 1 y\r\n"[i % 19]);
            return line == "LIST" ? bytes : Pieces{};
        };
        Recorded r;
        NntpSession& s = r.s;
        const QStringList& statuses = r.seen.statuses;
        // Both limits are set before connecting, so they are in place for the LIST.
        s.setLowSpeedLimit(c.lowSpeed);
        s.setCommandLimitMs(c.commandMs);
        ASSERT_TRUE(r.connectTo(peer));
        s.List();
        // The 15-second wait leaves room for either limit to end the command.
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !s.NewsConnected; }, 15000));
        EXPECT_TRUE(statuses.last().startsWith(c.status)) << statuses.last().toStdString();
        EXPECT_TRUE(statuses.last().endsWith(". Disconnected From " + peer.address())) << statuses.last().toStdString();
        EXPECT_EQ(s.NewsState, "None");
    }
}

// The group list is capped by the bytes of its names as well as by their count; what
// arrived within the cap stays.
TEST_F(NntpTest, TheGroupListEndsAtItsBytesCap)
{
    // The byte cap counts only the names, not the rest of each list line.
    session.setMaxGroupListBytes(1000);
    server.answer = [](const QString& line) -> Pieces {
        if (line != "LIST")
            return {};
        QByteArray list = "215 list\r\n";
        for (int i = 0; i < 30; ++i)
            list += "alt." + QByteArray(90, char('a' + i % 26)) + QByteArray::number(i % 10) + "12345 1 1 y\r\n";
        return {list + ".\r\n"};
    };
    connectNow();
    session.List();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !session.NewsConnected; }));
    // Ten names make exactly 1000 bytes and are kept. The eleventh would pass the cap and ends the
    // connection instead.
    ASSERT_EQ(seen.groups.size(), 10);  // 100 bytes a name
    EXPECT_EQ(seen.groups[9].size(), 100);
    EXPECT_EQ(seen.statuses.last(),
              "The group list holds more than 1000 bytes of names. Disconnected From " + server.address());
}

// Article text in its declared charset, else UTF-8 when valid, else Windows-1252;
// encoded words in the headers decoded.
TEST(NewsTextTest, ArticlesAndHeadersAreDecodedByTheirCharset)
{
    // The same text is given as UTF-8 bytes in some cases and as single-byte bytes in others, so
    // each decode path must reach the same string.
    const QString euroZurich = QStringLiteral("Prix: 12,50 \u20ac \u2014 Z\u00fcrich");
    const struct
    {
        const char* name;
        QByteArray bytes, charset;
        QString text;
    } bodies[] = {
        {"declared UTF-8", euroZurich.toUtf8(), "UTF-8", euroZurich},
        {"undeclared, valid UTF-8", euroZurich.toUtf8(), "", euroZurich},
        {"undeclared, not UTF-8", "Prix: 12,50 \x80 \x97 Z\xfcrich", "", euroZurich},
        {"Latin-1 label on Windows-1252 text", "Prix: 12,50 \x80 \x97 Z\xfcrich", "iso-8859-1", euroZurich},
        {"ASCII label on UTF-8 text", euroZurich.toUtf8(), "us-ascii", euroZurich},
        {"ISO-8859-15", "12,50 \xa4", "ISO-8859-15", QStringLiteral("12,50 \u20ac")},
        {"KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4", "koi8-r", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        {"unknown label", euroZurich.toUtf8(), "x-no-such-charset", euroZurich},
        {"declared UTF-8, bad bytes", "Z\xfcrich", "utf-8", QStringLiteral("Z\ufffdrich")},
        {"control characters",
         QByteArray("a\x01"
                    "b\tc\r\nd\x1b"
                    "e\x7f",
                    11),
         "", QStringLiteral("a?b\tc\r\nd?e?")},
    };
    // Decode takes the raw bytes and the declared charset, which may be empty or unknown.
    for (const auto& c : bodies)
        EXPECT_EQ(NewsText::Decode(c.bytes, c.charset), c.text) << c.name;

    // Cases: blanks between two encoded words are dropped, bytes split across two words are joined
    // first, and malformed or unknown words stay as written.
    const struct
    {
        const char* name;
        QByteArray value, charset;
        QString text;
    } headers[] = {
        {"Q, UTF-8", "=?UTF-8?Q?Z=C3=BCrich_prices?=", "", QStringLiteral("Z\u00fcrich prices")},
        {"B, UTF-8", "=?utf-8?b?WsO8cmljaCDigqw=?=", "", QStringLiteral("Z\u00fcrich \u20ac")},
        {"Q, Latin-1 word", "=?ISO-8859-1?q?Gr=FC=DFe?=", "", QStringLiteral("Gr\u00fc\u00dfe")},
        {"plain text around a word", "Re: =?UTF-8?Q?caf=C3=A9?= tonight", "", QStringLiteral("Re: caf\u00e9 tonight")},
        {"blank between words dropped", "=?UTF-8?Q?a?=  =?UTF-8?Q?b?=", "", QStringLiteral("ab")},
        {"character split over two words", "=?UTF-8?Q?Z=C3?= =?UTF-8?Q?=BCrich?=", "", QStringLiteral("Z\u00fcrich")},
        {"words of two charsets", "=?ISO-8859-1?Q?=E9?= =?UTF-8?Q?=C3=A9?=", "", QStringLiteral("\u00e9\u00e9")},
        {"language given", "=?UTF-8*fr?Q?=C3=A9t=C3=A9?=", "", QStringLiteral("\u00e9t\u00e9")},
        {"display name in From", "=?UTF-8?Q?J=C3=B6rg?= <j@tw.test>", "", QStringLiteral("J\u00f6rg <j@tw.test>")},
        {"unfinished word stays", "=?UTF-8?Q?open", "", QStringLiteral("=?UTF-8?Q?open")},
        {"bad base64 stays", "=?UTF-8?B?***?=", "", QStringLiteral("=?UTF-8?B?***?=")},
        {"unknown encoding stays", "=?UTF-8?X?abc?=", "", QStringLiteral("=?UTF-8?X?abc?=")},
        {"raw UTF-8", "Z\xc3\xbcrich", "", QStringLiteral("Z\u00fcrich")},
        {"raw 8-bit in the article's charset", "\xf0\xd2\xc9\xd7\xc5\xd4", "koi8-r",
         QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        {"raw 8-bit, no charset", "Z\xfcrich", "", QStringLiteral("Z\u00fcrich")},
    };
    // DecodeHeader uses the article's charset only for raw 8-bit bytes, not for encoded words,
    // which carry their own charset.
    for (const auto& c : headers)
        EXPECT_EQ(NewsText::DecodeHeader(c.value, c.charset), c.text) << c.name;

    // Cases: the charset parameter is found among other parameters. Quotes are removed, the name
    // matches in any case with spaces around "=", and its value keeps its case.
    const struct
    {
        const char* name;
        QByteArray contentType, charset;
    } types[] = {
        {"plain", "text/plain; charset=UTF-8", "UTF-8"},
        {"quoted, other parameters first", "text/plain; format=flowed; charset=\"iso-8859-15\"; delsp=yes",
         "iso-8859-15"},
        {"upper-case name", "text/plain; CHARSET = koi8-r", "koi8-r"},
        {"none", "text/plain", ""},
        {"empty", "", ""},
    };
    // With no charset parameter, or an empty Content-Type, the result is empty.
    for (const auto& c : types)
        EXPECT_EQ(NewsText::CharsetOf(c.contentType), c.charset) << c.name;
}

// The interop server's UTF-8 article, read through the walk and a click: the subject's
// encoded word decoded in the list and the grid, the body in its charset.
TEST_F(NntpTest, AUtf8ArticleIsShownIntact)
{
    // The group's first and last number are both 2, so the walk reads one article.
    server.answer = [](const QString& line) -> Pieces {
        if (line == "GROUP tw.test")
            return {"211 1 2 2 tw.test\r\n"};
        if (line == "STAT 2")
            return {"223 2 <a2@tw.test> status\r\n"};
        // The subject is an encoded word, and the extra headers declare UTF-8 for the body.
        if (line == "HEAD")
            return {innHeader(2, "=?UTF-8?Q?Z=C3=BCrich_prices?=",
                              "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                              "Content-Transfer-Encoding: 8bit\r\n")};
        // The body is raw UTF-8 followed by a dot-stuffed line.
        if (line == "BODY 2")
            return {"222 2 <a2@tw.test> body\r\n" + QStringLiteral("Prix: 12,50 \u20ac \u2014 Z\u00fcrich").toUtf8() +
                    "\r\n..a dot line\r\n.\r\n"};
        return {"500 What?\r\n"};
    };
    connectNow();
    session.Group("tw.test");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !seen.rows.isEmpty() && !session.walking(); }));
    // The encoded subject is decoded both in the article entry and in the row's subject field.
    EXPECT_EQ(seen.articles, QStringList{QStringLiteral("2 - Subject: Z\u00fcrich prices")});
    EXPECT_EQ(seen.rows[0][1], QStringLiteral("Z\u00fcrich prices"));
    session.Body("2");
    ASSERT_TRUE(ScriptedLineServer::waitUntil([this] { return !seen.bodies.isEmpty(); }));
    // The body is decoded as UTF-8, and the dot-stuffed line shows one leading dot.
    EXPECT_EQ(seen.bodies[0], QStringLiteral("Prix: 12,50 \u20ac \u2014 Z\u00fcrich\r\n.a dot line"));
}

TEST_F(NntpTest, NothingIsSentWhileNotConnected)
{
    // Before Connect, every command returns false.
    EXPECT_FALSE(session.List());
    EXPECT_FALSE(session.Group("alt.test"));
    EXPECT_FALSE(session.Body("1"));
    session.NewsServer.clear();
    // Connect with an empty server name returns false.
    EXPECT_FALSE(session.Connect());
}

}  // namespace
