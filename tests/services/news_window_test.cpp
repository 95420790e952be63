// The news reader window with a scripted news server on 127.0.0.1: the group-list file,
// the buttons' rules and the grid the article walk fills.
#include "services/News.h"

#include "DrivenClock.h"
#include "IsolatedStore.h"
#include "MimeEncodings.h"
#include "NewsGroupServer.h"
#include "PeakMemory.h"
#include "ScriptedLineServer.h"

#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "services/NewsText.h"
#include "services/NewsTurns.h"
#include "stockdata/ProgramState.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using test::ScriptedLineServer;
using Pieces = ScriptedLineServer::Pieces;

class NewsWindowTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
        QDir().mkpath(AppPath());
        server.greeting = {"200 ready\r\n"};
    }

    QStringList groups(const News& w) const
    {
        QStringList names;
        for (int i = 0; i < w.List1->count(); ++i)
            names << w.List1->item(i)->text();
        return names;
    }

    // The scripted server answers "MODE READER" with 201 and every other line from its
    // script.
    void answerModeReader()
    {
        auto script = server.answer;
        server.answer = [script](const QString& line) -> Pieces {
            if (line == "MODE READER")
                return {"201 reader mode, no posting\r\n"};
            return script ? script(line) : Pieces{};
        };
    }

    // The reader shown on its Messages tab with a long article whole in its body box:
    // 5,000 numbered lines of 56 characters, then last.
    void showLongArticle(News& w, const QString& last = QString())
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.lblNav_Click(1);
        bool whole = false;
        QObject::connect(&w, &News::bodyShown, [&whole] { whole = true; });
        QString text;
        for (int i = 0; i < 5000; ++i)
            text +=
                QStringLiteral("%1 Die Aktie steigt heute weiter, die Kurse auch.\r\n").arg(i, 6, 10, QLatin1Char('0'));
        w.showBody(text + last);
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return whole; }));
    }

    // A window connected to the scripted server, ready for commands.
    void connectTo(News& w)
    {
        answerModeReader();
        w.session().NewsServer = server.address();
        w.cmdConnect_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    }

    ScriptedLineServer server;
};

TEST(NewsReaderRules, ServerListLoadsWithoutBlankLinesAndSavesWithCrLf)
{
    QTemporaryDir dir;
    const QString saved = AppPath();
    SetAppPath(dir.path());
    // The load finds the file under any spelling.
    WriteFileAtomic(dir.path() + "/server.LST", "alt.test\r\n\r\ncomp.lang.c\n\r\nmisc.misc");
    bool exists = false;
    EXPECT_EQ(NewsReader::LoadServerList(&exists), (QStringList{"alt.test", "comp.lang.c", "misc.misc"}));
    EXPECT_TRUE(exists);
    ASSERT_TRUE(NewsReader::SaveServerList({"a.b", "c.d\r\nQUIT"}));
    EXPECT_EQ(ReadBytes(dir.path() + "/server.LST"), QByteArray("a.b\r\nc.d\r\n"));
    SetAppPath(saved);
}

TEST(NewsReaderRules, TheSplitterStaysInsideTheFrame)
{
    const struct
    {
        int top, frame, expected;
    } cases[] = {
        {100, 5000, 400}, {399, 5000, 400}, {400, 5000, 400}, {2500, 5000, 2500}, {5200, 5000, 4600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsReader::SplitterTop(c.top, c.frame), c.expected) << c.top;
}

TEST_F(NewsWindowTest, LoadReadsTheSettingAndTheLocalList)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n\r\nmisc.misc\r\n");
    Settings::SaveSetting("NewsServer", "news.example");
    News w;
    EXPECT_EQ(w.windowTitle(), "Tradewright Deruvu Reader");
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "misc.misc"}));
    EXPECT_EQ(w.session().NewsServer, "news.example");
    EXPECT_EQ(w.StatusBar1->text(), "Finished getting list.");
    EXPECT_FALSE(w.cmdListGroup->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(w.FG().Cols(), 6);
    EXPECT_EQ(w.FG().TextMatrix(0, 1), "Subject");
    EXPECT_EQ(w.FG().ColWidth(5), 0);
}

TEST_F(NewsWindowTest, RemoveWithNoSelectionDoesNothing)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\nmisc.misc\r\n");
    News w;
    w.List1->clearSelection();
    w.List1->setCurrentRow(-1);
    w.cmdRemove_Click();
    EXPECT_EQ(groups(w).size(), 2);
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.List1->setCurrentRow(0);
    w.cmdRemove_Click();
    EXPECT_EQ(groups(w), QStringList{"misc.misc"});
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

TEST_F(NewsWindowTest, ConnectWithoutAServerOpensTheOptionsTab)
{
    News w;
    w.cmdConnect_Click();
    EXPECT_EQ(w.tab(), 2);
    w.txtServer->setText(server.address());
    EXPECT_TRUE(w.cmdApply->isEnabled());
    w.cmdApply_Click();
    EXPECT_EQ(Settings::GetSetting("NewsServer"), server.address());
    EXPECT_EQ(w.tab(), 0);
    EXPECT_FALSE(w.cmdApply->isEnabled());
}

// The tabs are labels: a press and release of the mouse on one, as the window system
// delivers them, opens its frame.
TEST_F(NewsWindowTest, AClickOnATabLabelOpensItsFrame)
{
    News w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Through the window, so the press and its release go where a real click's would.
    const auto click = [&](int i) {
        QLabel* tab = w.lblNav[std::size_t(i)];
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, tab->mapTo(&w, tab->rect().center()));
    };
    for (int i : {1, 2, 0}) {
        SCOPED_TRACE(i);
        click(i);
        EXPECT_EQ(w.tab(), i);
        EXPECT_TRUE(w.Frm[std::size_t(i)]->isVisible());
    }
}

TEST_F(NewsWindowTest, SaveDuringTheServerListWritesNothing)
{
    server.answer = [](const QString& line) {
        return line == "LIST" ? Pieces{"215 list\r\nnew.group 1 1 y\r\n"} : Pieces{};  // the list never ends
    };
    answerModeReader();
    Settings::SaveSetting("NewsServer", server.address());
    News w;
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().NewsConnected; }));
    EXPECT_TRUE(w.cmdListGroup->isEnabled());
    test::dialogs().msgAnswers.enqueue(Dialogs::vbYes);
    w.cmdServerList_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.List1->count() == 1; }));
    w.cmdSave_Click();
    EXPECT_EQ(w.StatusBar1->text(), "Can Not save List Until, Server Lists Ends");
    EXPECT_FALSE(FileExists(AppPath() + "/Server.lst"));
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // Apply of another server drops the open connection.
    w.txtServer->setText("other.example");
    w.cmdApply_Click();
    EXPECT_FALSE(w.session().NewsConnected);
    w.cmdDisconnect_Click();
    EXPECT_TRUE(w.cmdConnect->isEnabled());
}

TEST_F(NewsWindowTest, OpeningAGroupFillsTheGridAndAClickFetchesTheBody)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n");
    int next = 0;
    server.answer = [&](const QString& line) -> Pieces {
        if (line == "GROUP alt.test")
            return {"211 2 7 8 alt.test\r\n"};
        if (line == "STAT 7" || (line == "NEXT" && next++ == 0))
            return {"223 7 <x> ok\r\n"};
        if (line == "HEAD")
            return {"221 ", QByteArray::number(7 + next) + " <a@b> head\r\nSubject: Topic ",
                    QByteArray::number(7 + next) + "\r\nFrom: X\r\nDate: today\r\nLines: 3\r\n.\r\n"};
        if (line == "NEXT")
            return {"421 none\r\n"};
        if (line.startsWith("BODY "))
            return {"222 body\r\nline for " + line.mid(5).toLatin1() + "\r\n.\r\n"};
        return {};
    };
    Settings::SaveSetting("NewsServer", server.address());
    News w;
    connectTo(w);
    w.List1->setCurrentRow(0);
    w.List1_DblClick();
    EXPECT_EQ(w.tab(), 1);
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.FG().Rows() == 4; }));
    EXPECT_EQ(w.FG().TextMatrix(2, 1), "Topic 7");
    EXPECT_EQ(w.FG().TextMatrix(3, 5), "8");
    EXPECT_EQ(w.List2->count(), 2);
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.session().walking(); }));
    EXPECT_EQ(w.StatusBar1->text(), "Downloaded Header Number 7 to 8: 2 articles");
    w.FG().setRow(3);
    w.FG_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.Text2->toPlainText().isEmpty(); }));
    EXPECT_EQ(w.Text2->toPlainText(), "line for 8");

    // Clicks on a column's header sort ascending, then descending; the article whose
    // body is shown stays the selected one, and the hidden row stays under the header.
    const auto subjects = [&w] {
        QStringList list;
        for (int r = 1; r < w.FG().Rows(); ++r)
            if (!w.FG().TextMatrix(r, 1).isEmpty())
                list << w.FG().TextMatrix(r, 1);
        return list;
    };
    const auto clickHeader = [&w](int col) {
        w.FG().setRow(0);
        w.FG().setCol(col);
        w.FG_Click();
    };
    // The articles keep an order of their own: the main grid's last sort (descending
    // here) neither starts theirs nor changes with it.
    SortAsc() = FlexGrid::flexSortGenericDescending;
    clickHeader(1);
    EXPECT_EQ(subjects(), (QStringList{"Topic 7", "Topic 8"}));
    EXPECT_EQ(w.FG().TextMatrix(w.FG().Row(), 5), "8");
    EXPECT_EQ(SortAsc(), FlexGrid::flexSortGenericDescending);
    clickHeader(1);
    EXPECT_EQ(subjects(), (QStringList{"Topic 8", "Topic 7"}));
    EXPECT_EQ(SortAsc(), FlexGrid::flexSortGenericDescending);
    EXPECT_EQ(w.FG().Row(), 2);
    EXPECT_EQ(w.FG().TextMatrix(2, 5), "8");
    EXPECT_EQ(w.FG().RowHeight(1), 0);
    EXPECT_TRUE(w.FG().TextMatrix(1, 5).isEmpty());
    EXPECT_EQ(server.lines.count("BODY 8"), 1);  // a header click fetches nothing

    // Connected again, a click on an article before the connection is up asks nothing:
    // a BODY ahead of any GROUP would bring only the server's refusal.
    w.cmdDisconnect_Click();
    w.cmdConnect_Click();
    ASSERT_TRUE(w.session().connecting());
    w.FG().setRow(3);
    w.FG_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.connections, 2);
    EXPECT_FALSE(server.lines.contains("BODY 7"));
}

// A double-click on an article (a click, then the double-click) shows its body and
// leaves the list as it is: the highlighted row stays the article shown.
TEST_F(NewsWindowTest, DoubleClickKeepsTheOrderAndTheSelectedArticle)
{
    server.answer = [](const QString& line) -> Pieces {
        if (line.startsWith("BODY "))
            return {"222 body\r\ntext of " + line.mid(5).toLatin1() + "\r\n.\r\n"};
        return {};
    };
    News w;
    connectTo(w);
    for (const char* cells : {"\tZeta\tMon\tAnn\t3\t12", "\tAlpha\tTue\tBob\t5\t10", "\tMu\tWed\tCy\t1\t11"})
        w.FG().AddItem(QString::fromLatin1(cells));
    const auto column = [&w](int col) {
        QStringList list;
        for (int r = 2; r < w.FG().Rows(); ++r)
            list << w.FG().TextMatrix(r, col);
        return list;
    };
    const QStringList before = column(5);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        w.FG().setRow(3);
        w.FG().setCol(1);
        w.FG_Click();
        w.FG_DblClick();
        EXPECT_EQ(column(5), before);
        EXPECT_EQ(w.FG().Row(), 3);
        EXPECT_EQ(w.FG().TextMatrix(w.FG().Row(), 5), "10");
    }
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.Text2->toPlainText() == "text of 10"; }));
}

TEST_F(NewsWindowTest, AddGroupAppendsANonEmptyAnswer)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n");
    News w;
    for (const QString& answer : {QString(), QStringLiteral("misc.new")}) {
        SCOPED_TRACE("answer \"" + answer.toStdString() + "\"");
        test::dialogs().reset();
        test::dialogs().inputAnswers.enqueue(answer);
        w.cmdAdd_Click();
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(test::dialogs().shown[0].kind, "input");
        EXPECT_EQ(test::dialogs().shown[0].prompt, "Inset new Group");
        EXPECT_EQ(test::dialogs().shown[0].title, "Add Group");
        EXPECT_EQ(w.cmdSave->isEnabled(), !answer.isEmpty());
    }
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "misc.new"}));
}

TEST_F(NewsWindowTest, ListGroupOpensTheSelectedGroupOnlyWhenConnected)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\nmisc.misc\r\n");
    server.answer = [](const QString&) { return Pieces{"411 no such group\r\n"}; };
    News w;
    w.List1->setCurrentRow(1);
    w.cmdListGroup_Click();
    EXPECT_EQ(w.StatusBar1->text(), "Must Connect to News Server");
    EXPECT_EQ(w.tab(), 0);
    connectTo(w);
    // No group chosen: nothing goes out, and the window says so.
    w.List1->clearSelection();
    w.List1->setCurrentRow(-1);
    w.cmdListGroup_Click();
    EXPECT_EQ(w.StatusBar1->text(), "Select a group in the list first.");
    EXPECT_EQ(w.tab(), 0);
    w.List1->setCurrentRow(1);
    w.FG().AddItem("\tkept\t\t\t\t9");  // List Group does not reset the grid
    w.cmdListGroup_Click();
    EXPECT_EQ(w.tab(), 1);
    ASSERT_TRUE(server.waitForLines(2));
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "GROUP misc.misc"}));
    EXPECT_EQ(w.FG().TextMatrix(w.FG().Rows() - 1, 1), "kept");
}

TEST_F(NewsWindowTest, TheArticleListIsShownBesideTheGridAndAClickFetchesTheBody)
{
    server.answer = [](const QString& line) -> Pieces {
        if (line.startsWith("BODY "))
            return {"222 body\r\ntext of " + line.mid(5).toLatin1() + "\r\n.\r\n"};
        return {};
    };
    News w;
    w.show();
    w.lblNav_Click(1);
    EXPECT_TRUE(w.List2->isVisible());
    const QRect frame = w.Frm[1]->rect();
    for (QWidget* other : {static_cast<QWidget*>(w.FGView), static_cast<QWidget*>(w.Text2)}) {
        EXPECT_TRUE(frame.contains(w.List2->geometry())) << other->objectName().toStdString();
        EXPECT_FALSE(w.List2->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
    connectTo(w);
    emit w.session().articleAdded("3000 - Subject: first");
    emit w.session().articleAdded("3001 - Subject: second");
    w.List2->setCurrentRow(1);
    w.List2_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.Text2->toPlainText().isEmpty(); }));
    EXPECT_EQ(server.lines, (QStringList{"MODE READER", "BODY 3001"}));
    EXPECT_EQ(w.Text2->toPlainText(), "text of 3001");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainMemory = false;  // the sanitizer's own bookkeeping is counted too
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainMemory = false;
#else
constexpr bool kPlainMemory = true;
#endif
#else
constexpr bool kPlainMemory = true;
#endif

// Peers that never stop: each reply goes on until the reader hangs up (or, should it
// not, until far more than the bounds allow has been sent). The reader ends the command
// with a status text, keeps what arrived within the bound and stays small.
TEST_F(NewsWindowTest, EndlessRepliesEndAtTheirBoundAndTheReaderStaysSmall)
{
    const QByteArray filler(1000, 'a');
    qint64 counter = 0;
    const struct
    {
        const char* name;
        const char* command;
        QByteArray head;
        std::function<QByteArray()> more;
        const char* status;
    } peers[] = {
        {"list line", "LIST", "215 list\r\nalt.one 1 1 y\r\nalt.", [&] { return filler; },
         "A line from the news server is longer than 64 KB"},
        {"header", "HEAD", "221 7 <a@b> head\r\nSubject: Big\r\nFrom: X\r\n",
         [&] { return "X-Filler: " + filler + "\r\n"; }, "An article header is longer than 1 MB"},
        {"article", "BODY 7", "222 7 <a@b> body\r\n", [&] { return filler.left(70) + "\r\n"; },
         "An article is longer than 8 MB"},
        {"article line", "BODY 7", "222 7 <a@b> body\r\nfirst\r\n", [&] { return filler; },
         "A line from the news server is longer than 64 KB"},
        // Names just under the line cap: the list ends at its cap in bytes.
        {"long names", "LIST", "215 list\r\n", [&] { return "alt." + QByteArray(64996, 'n') + " 1 1 y\r\n"; },
         "The group list holds more than 64 MB of names"},
        // Last: the measure reads low after a bigger peak of the process.
        {"list", "LIST", "215 list\r\n",
         [&] {
             QByteArray lines;
             for (int i = 0; i < 1000; ++i)
                 lines += "alt.g" + QByteArray::number(counter++) + " 1 1 y\r\n";
             return lines;
         },
         "The group list holds more than 1000000 groups"},
    };
    for (const auto& peer : peers) {
        SCOPED_TRACE(peer.name);
        counter = 0;
        server.lines.clear();
        server.answer = [&](const QString& line) -> Pieces {
            if (line == "GROUP alt.test")
                return {"211 1 7 7 alt.test\r\n"};
            if (line == "STAT 7")
                return {"223 7 <a@b> ok\r\n"};
            if (line == peer.command)
                server.pour(peer.head, peer.more, qint64(512) << 20);
            return {};
        };
        News w;
        connectTo(w);
        bool bodyShown = false;
        QObject::connect(&w, &News::bodyShown, [&bodyShown] { bodyShown = true; });
        const int groupsBefore = w.List1->count();
        const test::PeakMemory memory;
        if (QByteArray(peer.command) == "LIST") {
            test::dialogs().msgAnswers.enqueue(Dialogs::vbYes);
            w.cmdServerList_Click();
        } else if (QByteArray(peer.command) == "HEAD") {
            w.session().Group("alt.test");
        } else {
            w.session().Body("7");
        }
        // What arrived of a body is shown in the turn after the reader hung up.
        const bool body = QByteArray(peer.command).startsWith("BODY");
        ASSERT_TRUE(
            ScriptedLineServer::waitUntil([&] { return !w.session().NewsConnected && (bodyShown || !body); }, 120000))
            << w.StatusBar1->text().toStdString();
        if (kPlainMemory) {
            EXPECT_LT(memory.growthKiB(), 300 * 1024);
        }
        EXPECT_LT(server.poured, qint64(256) << 20);
        EXPECT_EQ(w.StatusBar1->text(), QString::fromLatin1(peer.status) + ". Disconnected From " + server.address());
        EXPECT_TRUE(w.cmdConnect->isEnabled());
        const QString name = QString::fromLatin1(peer.name);
        if (name == "list") {
            EXPECT_EQ(w.List1->count() - groupsBefore, NntpSession::MaxGroups);
            EXPECT_EQ(w.List1->item(w.List1->count() - 1)->text(), "alt.g999999");
        } else if (name == "long names") {
            EXPECT_EQ(w.List1->count() - groupsBefore, NntpSession::MaxGroupListBytes / 65000);
            EXPECT_EQ(w.List1->item(w.List1->count() - 1)->text().size(), 65000);
        } else if (name == "list line") {
            EXPECT_EQ(groups(w).mid(groupsBefore), QStringList{"alt.one"});
        } else if (name == "header") {
            EXPECT_EQ(w.FG().TextMatrix(w.FG().Rows() - 1, 1), "Big");
            EXPECT_EQ(w.List2->count(), 1);
        } else if (name == "article") {
            const QString body = w.Text2->toPlainText();
            EXPECT_GT(body.size(), 7 * 1024 * 1024);
            EXPECT_LE(body.size(), NntpSession::MaxArticleBytes);
        } else {
            EXPECT_EQ(w.Text2->toPlainText(), "first");
        }
    }
}

// Misbehaving servers of other kinds: each ends with a status text in the window, the
// window idle (the reader connected when the server still talks), memory small.
TEST_F(NewsWindowTest, MisbehavingServersEndWithAStatusText)
{
    const QByteArray filler = "X-Filler: " + QByteArray(60000, 'f') + "\r\n";
    const struct
    {
        const char* name;
        QByteArray greeting;
        std::function<Pieces(const QString&, int&)> answer;  // line, the server's current article
        int pauseMs;
        QString status;  // the status text, or its start when it ends with "..."
        bool connected;
        int rows;
    } peers[] = {
        {"transit mode", "200 tw.test.invalid InterNetNews server INN 2.7.1 ready (transit mode)\r\n",
         [](const QString& line, int&) -> Pieces {
             return {line == "MODE READER" ? "500 What?\r\n" : "401 MODE-READER\r\n"};
         },
         15, "401 MODE-READER", true, 0},
        {"busy", "400 load at 31, try later\r\n", [](const QString&, int&) { return Pieces{}; }, 15,
         "400 load at 31, try later. Disconnected From @", false, 0},
        {"login", "200 news ready\r\n",
         [](const QString& line, int&) -> Pieces {
             return {line == "MODE READER" ? "200 reader\r\n" : "480 Authentication required for command\r\n"};
         },
         15, "480 Authentication required for command (the news server wants a login, and this reader does not log in)",
         true, 0},
        {"endless next", "200 news ready\r\n",
         [&filler](const QString& line, int& current) -> Pieces {
             if (line == "MODE READER")
                 return {"200 reader\r\n"};
             if (line == "GROUP alt.test")
                 return {"211 3 1 3 alt.test\r\n"};
             if (line == "STAT 1" || line == "NEXT")
                 return {"223 " + QByteArray::number(current = line == "NEXT" ? current + 1 : 1) + " <x> ok\r\n"};
             if (line == "HEAD")
                 return {"221 " + QByteArray::number(current) + " <x> head\r\nSubject: Again\r\n" + filler + filler +
                         ".\r\n"};
             return {};
         },
         15, "Downloaded Header Number 1 to 3: 3 articles", true, 3},
        // Markup in a reply is text: the status bar shows the tags and loads nothing.
        {"markup", "200 news ready\r\n",
         [](const QString& line, int&) -> Pieces {
             return {line == "MODE READER" ? "200 reader\r\n"
                                           : "411 <b>BOLD</b><img src=\"file:///etc/hostname\"> no such group\r\n"};
         },
         15, "411 <b>BOLD</b><img src=\"file:///etc/hostname\"> no such group", true, 0},
        {"trickle", "200 news ready\r\n",
         [](const QString& line, int&) -> Pieces {
             if (line == "MODE READER")
                 return {"200 reader\r\n"};
             if (line == "GROUP alt.test")
                 return {"211 3 1 3 alt.test\r\n"};
             Pieces bytes;
             for (const char c : QByteArray("223 1 <x> ok\r\n").repeated(100))
                 bytes << QByteArray(1, c);
             return line == "STAT 1" ? bytes : Pieces{};
         },
         200, "The transfer was stopped: it averaged ...", false, 0},
    };
    for (const auto& peer : peers) {
        SCOPED_TRACE(peer.name);
        ScriptedLineServer news;
        news.greeting = {peer.greeting};
        news.pauseMs = peer.pauseMs;
        int current = 0;
        news.answer = [&](const QString& line) { return peer.answer(line, current); };
        WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n");
        News w;
        w.session().setLowSpeedLimit({10, 1000});
        w.session().NewsServer = news.address();
        const test::PeakMemory memory;
        int changes = 0;
        QObject::connect(&w.session(), &NntpSession::connectedChanged, [&] { ++changes; });
        w.cmdConnect_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return changes > 0; }));
        if (w.session().NewsConnected) {  // a server that turns the reader away has closed already
            w.List1->setCurrentRow(0);
            w.List1_DblClick();
        }
        const QString status = QString(peer.status).replace("@", news.address());
        const bool prefix = status.endsWith("...");
        ASSERT_TRUE(ScriptedLineServer::waitUntil(
            [&] {
                const QString shown = w.StatusBar1->text();
                return prefix ? shown.startsWith(status.chopped(3)) : shown == status;
            },
            10000))
            << w.StatusBar1->text().toStdString();
        ScriptedLineServer::waitUntil([] { return false; }, 200);  // nothing more changes
        EXPECT_TRUE(prefix || w.StatusBar1->text() == status) << w.StatusBar1->text().toStdString();
        // As text, whole: drawn as markup, the tags would take no room.
        EXPECT_GE(w.StatusBar1->sizeHint().width(),
                  QFontMetrics(w.StatusBar1->font()).horizontalAdvance(w.StatusBar1->text()) - 4);
        EXPECT_EQ(w.session().isReady(), peer.connected);
        EXPECT_EQ(w.cmdConnect->isEnabled(), !peer.connected);
        EXPECT_FALSE(w.session().walking());
        EXPECT_EQ(w.FG().Rows() - 2, peer.rows);
        if (kPlainMemory) {
            EXPECT_LT(memory.growthKiB(), 300 * 1024);
        }
    }
}

}  // namespace

namespace {

// The grid's columns share what the reader gains when it grows (the Date and From
// columns too) and give it back when it shrinks; they keep clear of the scroll bar that
// comes with many articles, and a text cut in a cell ends in "...".
TEST_F(NewsWindowTest, TheColumnsShareTheWidthTheReaderGains)
{
    News w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.lblNav_Click(1);
    const auto widths = [&w] {
        QList<int> list;
        for (int c = 0; c < w.FG().Cols(); ++c)
            list << w.FG().ColWidth(c);
        return list;
    };
    const auto total = [&w] {
        int sum = 0;
        for (int c = 0; c < w.FG().Cols(); ++c)
            sum += w.FGView->columnPixelWidth(c);
        return sum;
    };
    const QList<int> small = widths();
    const int smallRoom = w.FGView->viewport()->width();
    // Shown for the first time, before any group: the columns already take their shares
    // of the grid's visible width.
    EXPECT_NEAR(double(w.FGView->columnPixelWidth(1)) / smallRoom, 0.58, 0.03);
    EXPECT_NEAR(double(w.FGView->columnPixelWidth(2)) / smallRoom, 0.15, 0.03);
    w.resize(w.width() * 2, w.height() * 3 / 2);
    QCoreApplication::processEvents();
    const QList<int> big = widths();
    const double grown = double(w.FGView->viewport()->width()) / smallRoom;
    ASSERT_GT(grown, 1.5);
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(double(big[c]) / small[c], grown, 0.02);
    }
    EXPECT_EQ(big[5], 0);  // the article number stays hidden
    EXPECT_LE(total(), w.FGView->viewport()->width());

    // Enough articles for a scroll bar: the columns make room for it.
    for (int i = 0; i < 200; ++i)
        w.FG().AddItem(QStringLiteral("\tSubject %1\tMon, 7 Dec 2026\tAnn\t12345\t%1").arg(i));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&w] { return w.FGView->verticalScrollBar()->isVisible(); }, 2000));
    EXPECT_LE(total(), w.FGView->viewport()->width());

    w.resize(w.width() / 2, w.height() * 2 / 3);
    QCoreApplication::processEvents();
    EXPECT_LE(total(), w.FGView->viewport()->width());
    EXPECT_LT(widths()[2], big[2]);
    EXPECT_EQ(w.FGView->elideMode(), Qt::ElideRight);
}

// A server whose group alt.test holds four articles, each with its name in the subject,
// whose group list holds two groups named after it, and whose article 2 names it.
std::function<Pieces(const QString&)> groupServer(const QByteArray& name)
{
    return [name](const QString& line) -> Pieces {
        static int current = 0;
        if (line == "MODE READER")
            return {"201 reader\r\n"};
        if (line == "GROUP alt.test") {
            current = 1;
            return {"211 4 1 4 alt.test\r\n"};
        }
        if (line == "STAT 1")
            return {"223 1 <x> ok\r\n"};
        if (line == "NEXT") {
            if (current >= 4)
                return {"421 none\r\n"};
            ++current;
            return {"223 " + QByteArray::number(current) + " <x> ok\r\n"};
        }
        if (line == "HEAD")
            return {"221 " + QByteArray::number(current) + " <x> head\r\nSubject: " + name + ' ' +
                    QByteArray::number(current) + "\r\nFrom: X\r\nDate: today\r\n.\r\n"};
        if (line == "LIST")
            return {"215 list\r\n" + name + ".one 1 1 y\r\n" + name + ".two 1 1 y\r\n.\r\n"};
        if (line == "BODY 2")
            return {"222 2 <x> body\r\nthe article of " + name + "\r\n.\r\n"};
        return {"500 What?\r\n"};
    };
}

// Two servers of groupServer's, "first" and "second".
struct TwoServers
{
    ScriptedLineServer first, second;

    TwoServers()
    {
        first.greeting = second.greeting = {"200 ready\r\n"};
        first.answer = groupServer("first");
        second.answer = groupServer("second");
    }
};

// Opening a group empties the grid and the article list, whichever way it is opened,
// and so does a change of server: the rows shown are those of one group of one server.
// A user who reads on one server, then names another in Options, applies and connects
// there keeps nothing of the first: neither its article in the body box nor the groups
// it listed. The user's own list stays, and groups once saved are the user's own.
TEST_F(NewsWindowTest, TheGridHoldsOnlyTheOpenGroupOfTheServerInUse)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n");
    TwoServers peers;
    ScriptedLineServer &first = peers.first, &second = peers.second;
    News w;
    const auto subjects = [&w] {
        QStringList list;
        for (int r = 2; r < w.FG().Rows(); ++r)
            list << w.FG().TextMatrix(r, 1);
        return list;
    };
    int listed = 0;
    QObject::connect(&w.session(), &NntpSession::statusChanged,
                     [&listed](const QString& status) { listed += status.startsWith("Downloaded") ? 1 : 0; });
    const auto listGroup = [&w, &listed] {
        const int before = listed;
        w.List1->setCurrentRow(0);
        w.cmdListGroup_Click();
        return ScriptedLineServer::waitUntil([&] { return listed > before; });
    };
    // The server's groups after the user's own, and the body of article 2.
    const auto serverListAndRead = [&w] {
        test::dialogs().msgAnswers.enqueue(Dialogs::vbYes);
        w.cmdServerList_Click();
        if (!ScriptedLineServer::waitUntil([&] { return w.StatusBar1->text() == "List Download"; }))
            return false;
        w.FG().setRow(3);
        w.FG_Click();
        return ScriptedLineServer::waitUntil([&] { return !w.bodyText().isEmpty(); });
    };
    const auto switchTo = [&w](const QString& server) {
        w.cmdDisconnect_Click();
        w.lblNav_Click(2);
        w.txtServer->setText(server);
        w.cmdApply_Click();
    };
    w.session().NewsServer = first.address();
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    ASSERT_TRUE(listGroup());
    ASSERT_TRUE(listGroup());  // the same group again: listed once
    EXPECT_EQ(subjects(), (QStringList{"first 1", "first 2", "first 3", "first 4"}));
    EXPECT_EQ(w.List2->count(), 4);
    ASSERT_TRUE(serverListAndRead());
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "first.one", "first.two"}));
    EXPECT_EQ(w.bodyText(), "the article of first");

    switchTo(second.address());
    EXPECT_EQ(w.FG().Rows(), 2);  // the header and the hidden row
    EXPECT_EQ(w.List2->count(), 0);
    EXPECT_TRUE(w.bodyText().isEmpty());
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    EXPECT_EQ(groups(w), QStringList{"alt.test"});
    ASSERT_TRUE(listGroup());
    EXPECT_EQ(subjects(), (QStringList{"second 1", "second 2", "second 3", "second 4"}));
    EXPECT_EQ(w.List2->count(), 4);
    ASSERT_TRUE(serverListAndRead());
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "second.one", "second.two"}));
    EXPECT_EQ(w.bodyText(), "the article of second");

    // Saved, the second server's groups are the user's list, wherever the user reads.
    w.cmdSave_Click();
    switchTo(first.address());
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "second.one", "second.two"}));
}

// A server applied while the reader is connected is the one asked from then on:
// nothing of the first stays (its articles, the groups it listed, its connection, which
// is told QUIT), and the next List Group connects to the new server and opens the group
// there. A connection still under way to a server given up goes too.
TEST_F(NewsWindowTest, AnAppliedServerIsTheOneAsked)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.test\r\n");
    TwoServers peers;
    ScriptedLineServer &first = peers.first, &second = peers.second;
    News w;
    const auto apply = [&w](const QString& server) {
        w.lblNav_Click(2);
        w.txtServer->setText(server);
        w.cmdApply_Click();
    };
    const auto listGroup = [&w] {
        w.List1->setCurrentRow(0);
        w.cmdListGroup_Click();
        return ScriptedLineServer::waitUntil([&w] {
            return !w.session().walking() && w.StatusBar1->text().startsWith("Downloaded") && w.FG().Rows() == 6;
        });
    };
    w.session().NewsServer = first.address();
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    test::dialogs().msgAnswers.enqueue(Dialogs::vbYes);
    w.cmdServerList_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.StatusBar1->text() == "List Download"; }));
    ASSERT_TRUE(listGroup());
    EXPECT_EQ(groups(w), (QStringList{"alt.test", "first.one", "first.two"}));

    apply(second.address());
    EXPECT_FALSE(w.session().NewsConnected);
    EXPECT_TRUE(w.cmdConnect->isEnabled());
    EXPECT_FALSE(w.cmdDisconnect->isEnabled());
    EXPECT_TRUE(w.cmdListGroup->isEnabled());
    EXPECT_EQ(groups(w), QStringList{"alt.test"});
    EXPECT_EQ(w.FG().Rows(), 2);
    EXPECT_EQ(w.List2->count(), 0);
    EXPECT_EQ(w.StatusBar1->text(), "Disconnected From " + first.address());
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !first.lines.isEmpty() && first.lines.last() == "QUIT"; }));
    const qsizetype toFirst = first.lines.size();

    ASSERT_TRUE(listGroup());
    EXPECT_EQ(second.lines.mid(0, 2), (QStringList{"MODE READER", "GROUP alt.test"}));
    EXPECT_EQ(w.FG().TextMatrix(2, 1), "second 1");
    EXPECT_EQ(first.lines.size(), toFirst);
    EXPECT_TRUE(w.cmdDisconnect->isEnabled());

    // Given up while its connection is under way, the first server is asked nothing;
    // Connect reaches the one named last.
    apply(first.address());
    w.List1->setCurrentRow(0);
    w.cmdListGroup_Click();
    EXPECT_TRUE(w.session().connecting());
    apply(second.address());
    EXPECT_FALSE(w.session().connecting());
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    EXPECT_EQ(second.connections, 2);
    ScriptedLineServer::waitUntil([] { return false; }, 100);  // nothing more goes out
    EXPECT_EQ(first.lines.size(), toFirst);

    // Disconnect gives up a connection under way as well.
    w.cmdDisconnect_Click();
    w.cmdConnect_Click();
    ASSERT_TRUE(w.session().connecting());
    w.cmdDisconnect_Click();
    EXPECT_FALSE(w.session().connecting());
    EXPECT_TRUE(w.cmdConnect->isEnabled());
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(w.session().NewsConnected);
}

}  // namespace

namespace {

// The group list keeps each name in its UTF-8 bytes (a server's list of a million
// names must stay small); a name typed in any script reads back as typed and saves
// as the file has it.
TEST_F(NewsWindowTest, GroupNamesReadBackAsTheyWereGiven)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "alt.caf\xe9\r\nde.markt.\x80uro\r\n");
    News w;
    const QString typed = QStringLiteral("de.b\u00f6rse.\u0442\u0435\u0441\u0442");
    test::dialogs().inputAnswers.enqueue(typed);
    w.cmdAdd_Click();
    emit w.session().groupsAdded({QStringLiteral("alt.\u20ac.x"), QString(100, u'n')});
    EXPECT_EQ(groups(w), (QStringList{QStringLiteral("alt.caf\u00e9"), QStringLiteral("de.markt.\u20acuro"), typed,
                                      QStringLiteral("alt.\u20ac.x"), QString(100, u'n')}));
    w.List1->setCurrentRow(2);
    EXPECT_EQ(w.List1->currentItem()->text(), typed);
    w.cmdSave_Click();
    EXPECT_EQ(ReadBytes(AppPath() + "/Server.lst"),
              QByteArray("alt.caf\xe9\r\nde.markt.\x80uro\r\nde.b\xf6rse.????\r\nalt.\x80.x\r\n") +
                  QByteArray(100, 'n') + "\r\n");
}

}  // namespace

namespace {

// A group of one article, 7, whose header declares how its body is written; BODY 7
// answers with body (its lines joined by CR LF).
ScriptedLineServer::Pieces oneArticle(const QString& line, const QByteArray& mimeFields, const QByteArray& body)
{
    if (line == "MODE READER")
        return {"201 reader\r\n"};
    if (line == "GROUP alt.test")
        return {"211 1 7 7 alt.test\r\n"};
    if (line == "STAT 7")
        return {"223 7 <a@b> ok\r\n"};
    if (line == "HEAD")
        return {"221 7 <a@b> head\r\nSubject: Big\r\nFrom: X\r\nDate: today\r\n" + mimeFields + ".\r\n"};
    if (line == "BODY 7")
        return {"222 7 <a@b> body\r\n" + body + "\r\n.\r\n"};
    return {"500 What?\r\n"};
}

// Articles near the 8 MB cap that decode into one line of megabytes (base64 of a text
// without line ends, quoted-printable soft breaks) show in the window at once: the box
// gets short lines, the window grows by under 100 MB, and the text read back or copied
// is the text as decoded.
TEST_F(NewsWindowTest, AnArticleOfOneEnormousLineShowsInShortLinesAndCopiesWhole)
{
    QByteArray text;
    while (text.size() < 6000000)
        text += "Der Kurs steigt auf 12,50 \xe2\x82\xac und f\xc3\xa4llt wieder; ";
    const struct
    {
        const char* name;
        QByteArray fields, body;
    } cases[] = {
        {"base64", "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n",
         test::Base64Lines(text)},
        {"quoted-printable soft breaks",
         "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n",
         test::SoftBroken(text)},
    };
    const QString decoded = QString::fromUtf8(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.body.size(), NntpSession::MaxArticleBytes);
        ScriptedLineServer peer;
        peer.greeting = {"200 ready\r\n"};
        peer.answer = [&c](const QString& line) { return oneArticle(line, c.fields, c.body); };
        News w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.session().NewsServer = peer.address();
        w.cmdConnect_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
        w.session().Group("alt.test");
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.session().walking() && w.FG().Rows() == 3; }));
        w.lblNav_Click(1);
        QCoreApplication::processEvents();
        const test::PeakMemory memory;
        bool shown = false;
        QObject::connect(&w, &News::bodyShown, [&shown] { shown = true; });
        w.FG().setRow(2);
        w.FG_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return shown; }, 60000));
        w.Text2->repaint();
        QCoreApplication::processEvents();
        if (kPlainMemory) {
            EXPECT_LT(memory.growthKiB(), 100 * 1024);
        }
        int longest = 0;
        for (QTextBlock b = w.Text2->document()->begin(); b.isValid(); b = b.next())
            longest = std::max(longest, b.length() - 1);
        EXPECT_LE(longest, NewsText::MaxBoxLine);
        EXPECT_GT(w.Text2->document()->blockCount(), decoded.size() / NewsText::MaxBoxLine);
        EXPECT_TRUE(w.bodyText() == decoded);
        w.Text2->selectAll();
        w.Text2->copy();
        EXPECT_TRUE(QGuiApplication::clipboard()->text() == decoded);
        // A part of it, across the box's breaks and a line end of its own.
        w.showBody(QStringLiteral("head\r\n") + QString(NewsText::MaxBoxLine * 2, u'x') + QStringLiteral("\r\ntail"));
        QTextCursor cursor(w.Text2->document());
        cursor.setPosition(2);
        cursor.setPosition(w.Text2->document()->characterCount() - 3, QTextCursor::KeepAnchor);
        w.Text2->setTextCursor(cursor);
        w.Text2->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  QStringLiteral("ad\n") + QString(NewsText::MaxBoxLine * 2, u'x') + QStringLiteral("\nta"));
        w.cmdDisconnect_Click();
    }
}

// An ordinary long article, of many short lines, goes into the body box in a few
// paragraphs (a paragraph a line made the box take most of a second for one at the
// cap), a piece at a time, and reads back and copies as the text it is, its own line
// separators too; the next article replaces it whole, and another server leaves it
// out.
TEST_F(NewsWindowTest, AnArticleOfManyShortLinesKeepsItsLines)
{
    News w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.lblNav_Click(1);
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += (i % 1000 == 7 ? QStringLiteral("own\u2028separator %1") : QStringLiteral("line %1 of the article"))
                    .arg(i) +
                (i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    text += QString(NewsText::MaxBoxLine * 3, u'w') + QStringLiteral("\r\nend");
    int whole = 0;
    QObject::connect(&w, &News::bodyShown, [&whole] { ++whole; });
    const QString longer = text.repeated(4);
    w.showBody(longer);
    EXPECT_EQ(whole, 0);
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return whole == 1; }));
    EXPECT_TRUE(w.bodyText() == QString(longer).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    w.showBody(longer);
    w.showBody(text);  // before the longer one is in
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(whole, 2);
    const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_LT(w.Text2->document()->blockCount(), 400);
    EXPECT_TRUE(w.bodyText() == shown);
    w.Text2->selectAll();
    w.Text2->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == shown);
    // A part, from within the first paragraph to within the last, across joins and breaks.
    QTextCursor cursor(w.Text2->document());
    cursor.setPosition(3);
    cursor.setPosition(w.Text2->document()->characterCount() - 3, QTextCursor::KeepAnchor);
    w.Text2->setTextCursor(cursor);
    w.Text2->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == shown.mid(3, shown.size() - 5));

    // Another server applied while a long one goes in: the box empties and stays empty.
    w.showBody(longer);
    ASSERT_FALSE(w.bodyText().isEmpty());
    w.lblNav_Click(2);
    w.txtServer->setText(QStringLiteral("news.elsewhere.test"));
    w.cmdApply_Click();
    ScriptedLineServer::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(w.bodyText().isEmpty());
    EXPECT_EQ(whole, 2);
}

// A turn of the wheel moves a long article by its three lines wherever the box stands,
// though a paragraph of the box holds some twenty of them.
TEST_F(NewsWindowTest, TheWheelMovesAnArticleByLines)
{
    News w;
    ASSERT_NO_FATAL_FAILURE(showLongArticle(w));
    QScrollBar* bar = w.Text2->verticalScrollBar();
    const auto top = [&w] { return w.Text2->cursorForPosition(QPoint(4, 4)).position(); };
    for (const int at : {bar->maximum(), bar->maximum() / 2}) {
        SCOPED_TRACE(at);
        bar->setValue(at);
        ScriptedLineServer::waitUntil([] { return false; }, 50);
        const int before = top();
        QWheelEvent wheel(QPointF(20, 20), w.Text2->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.Text2->viewport(), &wheel);
        QCoreApplication::processEvents();
        const int moved = before - top();
        EXPECT_GT(moved, 0);
        EXPECT_LE(moved, 3 * 60);  // three lines of 56 characters and their line ends
    }
}

TEST(NewsReaderRules, TheColumnsShareTheRoomByWhatTheyHold)
{
    const struct
    {
        const char* name;
        int room;
        QList<int> need, widths;
    } cases[] = {
        {"nothing held: the shares", 10000, {0, 0, 0, 0, 0, 0}, {300, 5900, 1500, 1500, 800, 0}},
        {"room for all: each whole, Subject the rest",
         10000,
         {0, 3000, 2500, 2000, 600, 0},
         {300, 4600, 2500, 2000, 600, 0}},
        {"Subject and From cannot both be whole: Subject gives way",
         10000,
         {0, 6000, 2500, 3000, 600, 0},
         {300, 3600, 2500, 3000, 600, 0}},
        {"a short Subject leaves From the rest", 10000, {0, 1000, 2500, 6000, 600, 0}, {300, 1000, 2500, 5600, 600, 0}},
        {"Subject down to its 15 per cent: From gives way next",
         4000,
         {0, 3000, 2500, 2000, 600, 0},
         {120, 582, 2500, 198, 600, 0}},
        {"then Date, and Lines at a quarter", 2000, {0, 3000, 2500, 2000, 600, 0}, {60, 291, 1164, 0, 485, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> widths = NewsReader::ColumnWidths(c.room, c.need);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.room);
    }
    // The room a reader opens with for a date, an address and a count: each whole there,
    // beside a Subject that wants all, and not in a tenth less.
    for (const QList<int>& need : {QList<int>{0, 99999, 3200, 3700, 550, 0}, QList<int>{0, 99999, 100, 100, 2000, 0}}) {
        const int room = NewsReader::RoomFor(need[4], need[2], need[3]);
        const QList<int> widths = NewsReader::ColumnWidths(room, need);
        EXPECT_EQ(widths.mid(2, 3), need.mid(2, 3)) << room;
        EXPECT_NE(NewsReader::ColumnWidths(room * 9 / 10, need).mid(2, 3), need.mid(2, 3)) << room;
    }
}

// The reader shows the Date, From and Lines of its articles whole, at the size it opens
// with (Subject gives way first) and maximised on a wide screen, where Subject has the
// rest of the room.
TEST_F(NewsWindowTest, AWideReaderShowsTheDateWhole)
{
    const struct
    {
        const char* name;
        QSize size;  // none: as it opens
        const char* from;
        const char* date;
        bool subjectWhole;
        int articles = 6;
        const char* lastDate = nullptr;  // the last article's, when it differs
    } cases[] = {
        {"maximised on a wide screen", QSize(1440, 860), "Ann Example <ann%1@tw.test>",
         "Sat, 12 Dec 2026 11:01:5%1 -0000", true},
        {"as it opens", QSize(), "J\u00fcrg B <jb%1@tw.test>", "Sun, 13 Dec 2026 08:03:4%1 +0100", false},
        // Every date as long in characters, the widest last, after more than the reader
        // keeps of a column's longest texts.
        {"a wider date after eleven as long", QSize(1440, 860), "Ann Example <ann%1@tw.test>",
         "Fri, 11 Dec 2026 11:11:1%1 -0000", false, 12, "Wed, 16 Dec 2026 11:11:11 -0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subject = [](int n) { return "Quarterly figures of company " + QByteArray(n % 5 * 12, 'x'); };
        int current = 0;
        server.answer = [&](const QString& line) -> Pieces {
            if (line == "GROUP alt.test")
                return {"211 " + QByteArray::number(c.articles) + " 1 " + QByteArray::number(c.articles) +
                        " alt.test\r\n"};
            if (line == "STAT 1" || line == "NEXT") {
                if (++current > c.articles)
                    return {"421 none\r\n"};
                return {"223 " + QByteArray::number(current) + " <x> ok\r\n"};
            }
            if (line == "HEAD") {
                const QByteArray date = current == c.articles && c.lastDate
                                            ? QByteArray(c.lastDate)
                                            : QByteArray(c.date).replace("%1", QByteArray::number(current % 10));
                return {"221 " + QByteArray::number(current) + " <x> head\r\nSubject: " + subject(current) +
                        "\r\nFrom: " + QString::fromUtf8(c.from).arg(current).toUtf8() + "\r\nDate: " + date +
                        "\r\nLines: 1234\r\n.\r\n"};
            }
            return {"500 What?\r\n"};
        };
        News w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (c.size.isValid())
            w.resize(c.size);
        QCoreApplication::processEvents();
        connectTo(w);
        w.session().Group("alt.test");
        w.lblNav_Click(1);
        ASSERT_TRUE(
            ScriptedLineServer::waitUntil([&] { return !w.session().walking() && w.FG().Rows() == c.articles + 2; }));
        FlexGrid& g = w.FG();
        const auto widest = [&g](int col) {
            int width = 0;
            for (int r = 0; r < g.Rows(); ++r)
                width = std::max(width, g.TextWidth(r, col));
            return width;
        };
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return g.ColWidth(2) >= widest(2); }))
            << g.ColWidth(1) << " " << g.ColWidth(2) << " " << g.ColWidth(3) << " " << g.ColWidth(4) << " < "
            << widest(2) << " room " << w.FGView->viewport()->width() << " window " << w.width();
        for (int col = 2; col <= 4; ++col)
            EXPECT_GE(g.ColWidth(col), widest(col)) << col;
        if (c.subjectWhole) {
            EXPECT_GE(g.ColWidth(1), widest(1));
        } else {
            EXPECT_GT(g.ColWidth(1), 0);
        }
        int total = 0;
        for (int col = 0; col < g.Cols(); ++col)
            total += w.FGView->columnPixelWidth(col);
        EXPECT_LE(total, w.FGView->viewport()->width());
        EXPECT_GE(total, w.FGView->viewport()->width() - g.Cols());
        w.cmdDisconnect_Click();
    }
}

}  // namespace

namespace {

// The article numbers of the grid's rows and of the article list's lines, in order.
QStringList gridNumbers(News& w)
{
    QStringList numbers;
    for (int r = w.FG().FixedRows() + 1; r < w.FG().Rows(); ++r)
        numbers << w.FG().TextMatrix(r, 5);
    return numbers;
}

QStringList listNumbers(const News& w)
{
    QStringList numbers;
    for (int i = 0; i < w.List2->count(); ++i)
        numbers << NntpSession::ArticleNumber(w.List2->item(i)->text());
    return numbers;
}

QStringList numbersTo(int last)
{
    QStringList numbers;
    for (int n = 1; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

// A group of 1,000 articles listed from its overview fills the grid and the article
// list in turns of the event loop (the reader's clock moves on a tenth of a turn a row
// here): rows show as they come, the status says how far the listing is, and it ends
// with every article once, in order. Disconnect, Exit or another group in the middle
// of it keeps the rows that came, in order, and a plain status; the reader then lists
// the group whole again.
TEST_F(NewsWindowTest, ABigGroupListsInTurnsAndStopsInTheMiddleCleanly)
{
    WriteFileAtomic(AppPath() + "/Server.lst", "tw.test\r\ntw.again\r\n");
    const QString listed = "Downloaded Header Number 1 to 1000: 1000 articles";
    const struct
    {
        const char* name;
        std::function<void(News&)> stop;  // in the middle, between two turns
        QString status;                   // "@": the server's address
        bool relist;                      // the stop opened another group
    } cases[] = {
        {"to the end", nullptr, listed, false},
        {"Disconnect", [](News& w) { w.cmdDisconnect_Click(); }, "Disconnected From @", false},
        {"Exit", [](News& w) { w.cmdclose_Click(); }, "Disconnected From @", false},
        {"another group",
         [](News& w) {
             w.List1->setCurrentRow(1);
             w.cmdListGroup_Click();
         },
         listed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::OverviewGroupServer peer;
        peer.fill(1, 1000);
        peer.pauseMs = 0;
        test::DrivenClock clock;
        News w(nullptr, clock);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QObject::connect(&w.session(), &NntpSession::headerRow, [&clock] { clock.advance(NewsTurns::TurnMs / 10); });
        w.session().NewsServer = peer.address();
        w.cmdConnect_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
        // Between the turns: what the window shows, and the stop once 100 rows are in.
        QStringList shown;
        qsizetype rowsAtStop = -1;
        QTimer between;
        between.setInterval(0);
        QObject::connect(&between, &QTimer::timeout, [&] {
            if (w.List2->count() > 0 && w.List2->count() < 1000 && w.FG().Rows() - 2 == w.List2->count())
                shown << w.StatusBar1->text();
            if (c.stop && rowsAtStop < 0 && w.List2->count() >= 100) {
                rowsAtStop = w.List2->count();
                c.stop(w);
            }
        });
        between.start();
        w.List1->setCurrentRow(0);
        w.cmdListGroup_Click();
        const QString status = QString(c.status).replace("@", peer.address());
        ASSERT_TRUE(ScriptedLineServer::waitUntil(
            [&] { return !w.session().walking() && (rowsAtStop >= 0 || !c.stop) && w.StatusBar1->text() == status; },
            60000))
            << w.StatusBar1->text().toStdString();
        ScriptedLineServer::waitUntil([] { return false; }, 100);  // nothing more comes
        between.stop();
        // The listing came in many turns, and said how far it was.
        EXPECT_GT(shown.size(), 10);
        EXPECT_FALSE(
            shown.filter(QRegularExpression("^Downloading Header Number 1 to 1000: [0-9]+ articles so far$")).isEmpty())
            << shown.mid(0, 5).join(" | ").toStdString();
        EXPECT_EQ(w.StatusBar1->text(), status);
        EXPECT_FALSE(w.session().walking());
        if (c.stop && !c.relist) {
            EXPECT_EQ(w.List2->count(), rowsAtStop);
            EXPECT_EQ(listNumbers(w), numbersTo(int(rowsAtStop)));
            EXPECT_EQ(gridNumbers(w), numbersTo(int(rowsAtStop)));
            EXPECT_FALSE(w.session().NewsConnected);
            EXPECT_EQ(w.cmdConnect->isEnabled(), true);
            if (!w.isVisible()) {  // Exit: shown again, the reader lists as ever
                w.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            }
            w.cmdConnect_Click();
            ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
            w.List1->setCurrentRow(0);
            w.cmdListGroup_Click();
            ASSERT_TRUE(ScriptedLineServer::waitUntil(
                [&] { return !w.session().walking() && w.StatusBar1->text() == listed; }, 60000))
                << w.StatusBar1->text().toStdString();
        }
        EXPECT_EQ(listNumbers(w), numbersTo(1000));
        EXPECT_EQ(gridNumbers(w), numbersTo(1000));
        EXPECT_EQ(w.FG().TextMatrix(w.FG().Rows() - 1, 1), QStringLiteral("Z\u00fcrich report 1000"));
        EXPECT_EQ(w.List2->item(999)->text(), QStringLiteral("1000 - Subject: Z\u00fcrich report 1000"));
        w.cmdDisconnect_Click();
    }
}

// The article list draws the articles that came since it was last laid out: while a
// group lists in turns, rows come between every two paints, and the list stayed blank
// until the listing ended.
TEST_F(NewsWindowTest, TheArticleListShowsArticlesAsTheyCome)
{
    News w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.lblNav_Click(1);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        for (int i = 0; i < 4; ++i)
            emit w.session().articleAdded(QStringLiteral("%1 - Subject: Market note").arg(turn * 4 + i + 1));
        const QImage painted = w.List2->viewport()->grab().toImage();
        QCoreApplication::processEvents();  // the list's own layout, in the loop's time
        EXPECT_EQ(painted, w.List2->viewport()->grab().toImage());
    }
}

// Ctrl+Home and Ctrl+End in the body go to the article's start and end, from wherever
// the box stands, as in any text box.
TEST_F(NewsWindowTest, CtrlHomeAndCtrlEndGoToTheStartAndEndOfTheArticle)
{
    News w;
    ASSERT_NO_FATAL_FAILURE(showLongArticle(w, QStringLiteral("Ende.")));
    w.Text2->setFocus();
    QScrollBar* bar = w.Text2->verticalScrollBar();
    const QRect room = w.Text2->viewport()->rect();
    const auto lineAt = [&w](QPoint point) {
        const QTextCursor cursor = w.Text2->cursorForPosition(point);
        const QString block = cursor.block().text();
        const int at = cursor.positionInBlock();
        const qsizetype start = at == 0 ? 0 : block.lastIndexOf(QChar(QChar::LineSeparator), at - 1) + 1;
        return block.mid(start, block.indexOf(QChar(QChar::LineSeparator), start) - start);
    };
    const struct
    {
        const char* name;
        Qt::Key key;
        int from;             // where the box stands before: a part of the bar's range (-1: where it was)
        QString top, bottom;  // the first and the last line shown ("": any)
    } cases[] = {
        {"Ctrl+End from the middle", Qt::Key_End, 2, "", "Ende."},
        {"Ctrl+Home from the end", Qt::Key_Home, -1, "000000 Die Aktie steigt heute weiter, die Kurse auch.", ""},
        {"Ctrl+End from the start", Qt::Key_End, -1, "", "Ende."},
        {"Ctrl+Home from a third", Qt::Key_Home, 3, "000000 Die Aktie steigt heute weiter, die Kurse auch.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.from > 0) {
            bar->setValue(bar->maximum() / c.from);
            ScriptedLineServer::waitUntil([] { return false; }, 50);
        }
        QTest::keyClick(w.Text2, c.key, Qt::ControlModifier);
        ScriptedLineServer::waitUntil([] { return false; }, 50);  // the paragraphs around laid out
        EXPECT_EQ(bar->value(), c.key == Qt::Key_End ? bar->maximum() : bar->minimum());
        if (!c.top.isEmpty()) {
            EXPECT_EQ(lineAt(room.topLeft() + QPoint(4, 4)), c.top);
        }
        if (!c.bottom.isEmpty()) {
            EXPECT_EQ(lineAt(room.bottomLeft() + QPoint(4, -8)), c.bottom);
        }
        EXPECT_EQ(w.Text2->textCursor().position(),
                  c.key == Qt::Key_End ? w.Text2->document()->characterCount() - 1 : 0);
    }
}

}  // namespace
