// The update run: which downloaders a set of ticked boxes calls and in what order,
// the busy frame and the task panel, Stop, the one-stock rule, the connection check
// and the auto-update countdown; a whole run against the loopback server.
#include "FixtureFiles.h"
#include "OfflineProbe.h"
#include "TestDoubles.h"
#include "UpdateRunFixture.h"

#include "USIndexPage.h"
#include "UnreadableReplies.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "retrieval/CacheFiles.h"
#include "stockdata/Portfolio.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <optional>

namespace {

using test::fixture;

using test::OfflineProbe;

TEST_F(UpdateRunTest, TickedBoxesRunInBoxOrderAndBoxesWithoutPagesAreNotCounted)
{
    tickOnly({98, 3, 44, 22, 85, 59, 61, 1});
    QList<int> calls;
    QStringList captionsDuringCalls;
    run->setItemCaller([&](int item) {
        calls << item;
        captionsDuringCalls << frame.buttonCaption + u'/' + frame.trayCaption + u'/' + frame.picture +
                                   (frame.groupsEnabled || frame.stocksEnabled ? "/enabled" : "/disabled");
    });
    QSignalSpy finished(run.get(), &UpdateRun::runFinished);

    frame.buttonCaption = QStringLiteral("Update");
    run->PressUpdateButton();

    EXPECT_EQ(calls, QList<int>({1, 3, 22, 61, 85, 98}));
    EXPECT_EQ(captionsDuringCalls, QStringList(6, QStringLiteral("Stop/Stop/B4/disabled")));
    // 44 and 59 have no page: not counted, so the panel ends at 0.
    EXPECT_EQ(frame.taskTexts, QStringList({"6/6", "5/6", "4/6", "3/6", "2/6", "1/6", "0/6", ""}));
    EXPECT_EQ(port.state.UpdateTotal, 6);
    EXPECT_EQ(port.state.UpdateRemaining, 0);
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_FALSE(port.state.OneStockOnly);
    EXPECT_TRUE(frame.isIdle());
    EXPECT_EQ(port.title, port.state.OrigCaption);
    // A run that went well says so (the recorder fetched nothing).
    EXPECT_EQ(port.statusTexts.last(), "Update done: 0 pages fetched");
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(run->isActive());
}

TEST_F(UpdateRunTest, TheRunAnnouncesItsStartEachItemAndItsEnd)
{
    tickOnly({3, 22});
    QStringList heard;
    run->setItemCaller([&](int item) { heard << QStringLiteral("fetch %1").arg(item); });
    QObject::connect(run.get(), &UpdateRun::runStarted, run.get(), [&] { heard << "started"; });
    QObject::connect(run.get(), &UpdateRun::pagesWritten, run.get(),
                     [&](int item) { heard << QStringLiteral("written %1").arg(item); });
    QObject::connect(run.get(), &UpdateRun::runFinished, run.get(), [&] {
        heard << "finished";
        EXPECT_TRUE(frame.isIdle());  // the end steps are done when the end is announced
    });
    run->StartUpdate();
    EXPECT_EQ(heard, QStringList({"started", "fetch 3", "written 3", "fetch 22", "written 22", "finished"}));

    // The fast price update is announced the same way.
    heard.clear();
    setStocks({"IBM"});
    server->setReply(QStringLiteral("/d/quotes.csv"), QByteArray(200, 'x'));
    run->UpdateFastPrices();
    EXPECT_EQ(heard, QStringList({"started", "finished"}));
}

TEST_F(UpdateRunTest, NoBoxTickedFetchesNothingAndReturnsToIdle)
{
    tickOnly({});
    port.state.OneStockOnly = true;
    CurrentSymbol() = QStringLiteral("IBM");
    setStocks({"IBM"});
    run->StartUpdate();

    EXPECT_EQ(frame.taskTexts, QStringList({"0/0", ""}));
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(frame.buttonCaptions, QStringList({"Stop", "Update"}));
    EXPECT_TRUE(frame.isIdle());
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_FALSE(port.state.OneStockOnly);
    EXPECT_EQ(port.title, port.state.OrigCaption);
}

TEST_F(UpdateRunTest, OneStockModeWithoutAStockSaysSoAndFetchesNothing)
{
    tickOnly({0, 8, 16});
    port.state.OneStockOnly = true;
    CurrentSymbol().clear();
    QList<int> calls;
    run->setItemCaller([&](int item) { calls << item; });

    run->StartUpdate();

    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].prompt, "You have to select one stock.");
    EXPECT_EQ(test::dialogs().shown[0].title, "Select stock and try again");
    EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbOKOnly + Dialogs::vbInformation);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(frame.taskTexts, QStringList({""}));
    EXPECT_FALSE(port.state.OneStockOnly);
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_TRUE(frame.isIdle());
}

TEST_F(UpdateRunTest, WithoutAConnectionTheRunEndsAtOnce)
{
    Settings::SaveSetting(QString::fromLatin1(Settings::Prompt), QStringLiteral("1"));
    Settings::SaveSetting(QString::fromLatin1(Settings::Q_Message), QStringLiteral("queued answers"));
    OfflineProbe offline;
    std::optional<test::WithDialer> offlineScope(std::in_place, offline);
    tickOnly({16});
    QList<int> calls;
    run->setItemCaller([&](int item) { calls << item; });

    run->StartUpdate();
    offlineScope.reset();

    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Not Connected");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(frame.buttonCaptions, QStringList({"Update"}));  // never busy
    EXPECT_TRUE(frame.isIdle());
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_EQ(Settings::GetSetting(QString::fromLatin1(Settings::Q_Message)), "queued answers");
}

TEST_F(UpdateRunTest, StopMidRunShowsIdleAtOnceFetchesNothingMoreAndCannotBeRestartedWhileUnwinding)
{
    // Winners hangs; the stop comes while it waits. The adviser tip (19) and the US
    // market page (50) are still ticked after it.
    tickOnly({16, 19, 50});
    test::LoopbackHttpServer::Route hang;
    hang.behaviour = test::LoopbackHttpServer::Behaviour::NeverAnswer;
    server->setRoute(QStringLiteral("/dljd/mwwinners.htm"), hang);

    bool idleAtOnce = false;
    bool activeWhileUnwinding = false;
    QObject::connect(server.get(), &test::LoopbackHttpServer::requestReceived, run.get(), [&] {
        run->PressUpdateButton();  // reads "Stop": stops
        idleAtOnce = frame.isIdle() && port.state.StopFlag && port.title == port.state.OrigCaption;
        activeWhileUnwinding = run->isActive();
        run->PressUpdateButton();  // reads "Update" again, but the stopped run is still going
    });
    QSignalSpy finished(run.get(), &UpdateRun::runFinished);

    run->PressUpdateButton();

    EXPECT_TRUE(idleAtOnce);
    EXPECT_TRUE(activeWhileUnwinding);
    EXPECT_EQ(targets(), QStringList({"/dljd/mwwinners.htm"}));
    EXPECT_FALSE(QFile::exists(cachePath("mwwinners.Sh")));
    EXPECT_FALSE(QFile::exists(AppPath() + "/Tip.Sh"));
    // The panel counts down to the end of the ticked items, then empties.
    EXPECT_EQ(frame.taskTexts, QStringList({"3/3", "2/3", "1/3", "0/3", ""}));
    EXPECT_EQ(frame.buttonCaptions.count("Stop"), 1);  // no second run started
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(port.statusTexts.last(), "Update stopped: 0 pages fetched");  // not "Update done"
    EXPECT_TRUE(frame.isIdle());
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_EQ(port.state.UpdateRemaining, 0);
}

TEST_F(UpdateRunTest, UntickingABoxDuringTheRunKeepsItFromBeingFetched)
{
    tickOnly({16, 17, 18});
    QList<int> calls;
    run->setItemCaller([&](int item) {
        calls << item;
        if (item == 16)
            updateChoices().setTicked(17, false);  // the Options window, while the run goes on
    });
    run->StartUpdate();
    EXPECT_EQ(calls, QList<int>({16, 18}));
    EXPECT_EQ(frame.taskTexts, QStringList({"3/3", "2/3", "1/3", ""}));  // not recounted
    EXPECT_EQ(port.state.UpdateRemaining, 0);
}

TEST_F(UpdateRunTest, StopWhileIdleOnlyPutsTheIdleStateBack)
{
    port.state.StopFlag = false;
    port.state.OneStockOnly = true;
    port.title = QStringLiteral("something else");
    run->StopUpdate();
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_FALSE(port.state.OneStockOnly);
    EXPECT_TRUE(frame.isIdle());
    EXPECT_EQ(port.title, port.state.OrigCaption);
    EXPECT_EQ(port.statusTexts, QStringList({""}));
}

// ---- the auto-update timer ---------------------------------------------------------

TEST_F(UpdateRunTest, CountdownTitlesAndTheAutomaticRun)
{
    tickOnly({});
    run->setAutoUpdateMin(5);
    const QString title = port.state.OrigCaption + "   Update Every: 5 Mintues,  Remain: %1 Mintues.";
    for (int remain : {4, 3, 2, 1}) {
        run->Timer1_Timer();
        EXPECT_EQ(port.title, title.arg(remain));
    }
    EXPECT_TRUE(frame.taskTexts.isEmpty());
    run->Timer1_Timer();  // the fifth tick runs the update, then shows the full interval
    EXPECT_EQ(frame.taskTexts, QStringList({"0/0", ""}));
    EXPECT_EQ(port.titles.at(port.titles.size() - 2), port.state.OrigCaption);
    EXPECT_EQ(port.title, title.arg(5));
    EXPECT_EQ(port.state.AutoUpdateCount, 0);
}

TEST_F(UpdateRunTest, BusyTicksCountBackDownAndAnIntervalOfZeroDoesNothing)
{
    run->setAutoUpdateMin(10);
    port.state.AutoUpdateCount = 3;
    frame.buttonCaption = QStringLiteral("Stop");  // a manual run is going
    port.title = QStringLiteral("run title");
    QList<int> counts;
    for (int i = 0; i < 4; ++i) {
        run->Timer1_Timer();
        counts << port.state.AutoUpdateCount;
    }
    EXPECT_EQ(counts, QList<int>({2, 1, 0, 0}));
    EXPECT_EQ(port.title, "run title");  // the title is the run's

    frame.buttonCaption = QStringLiteral("Update");
    run->setAutoUpdateMin(0);
    run->Timer1_Timer();
    EXPECT_EQ(port.state.AutoUpdateCount, 0);
    EXPECT_EQ(port.title, "run title");

    Settings::SaveSetting(QString::fromLatin1(Settings::AutoUpdate), QStringLiteral("90"));
    run->loadAutoUpdateMin();
    EXPECT_EQ(run->AutoUpdateMin(), 90);
    // What is no number of minutes counts as 0 and, with a tag, is logged.
    Settings::SaveSetting(QString::fromLatin1(Settings::AutoUpdate), QStringLiteral("40000"));
    run->loadAutoUpdateMin(QStringLiteral("frmMain_LoadData"));
    EXPECT_EQ(run->AutoUpdateMin(), 0);
    QFile log(AppPath() + QStringLiteral("/ErrorLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("frmMain_LoadData"));
}

TEST_F(UpdateRunTest, ATimerDueWhileOfflineDoesNotRefreshTheTitle)
{
    Settings::SaveSetting(QString::fromLatin1(Settings::Prompt), QStringLiteral("1"));
    OfflineProbe offline;
    std::optional<test::WithDialer> offlineScope(std::in_place, offline);
    run->setAutoUpdateMin(1);
    port.title = QStringLiteral("before");
    run->Timer1_Timer();
    offlineScope.reset();
    EXPECT_EQ(port.title, "before");
    EXPECT_EQ(port.state.AutoUpdateCount, 0);
    EXPECT_TRUE(frame.buttonCaptions.isEmpty());
}

// ---- the fetch control's state texts ---------------------------------------------

TEST_F(UpdateRunTest, FetchStateTextsAndTheStopAfterAFetchOutsideARun)
{
    const struct
    {
        int state;
        const char* text;
    } cases[] = {
        {3, "Connecting..."},
        {4, "connected"},
        {5, "request Data"},
        {7, "Downloading Data..."},
        {9, "Disconnecting..."},
        {10, "Disconnected from the host."},
        {11, "An error occurred in communicating."},
        {12, "The request has completed and all data has been received."},
        {8, ""},
    };
    port.state.UpdateRemaining = 1;  // an item of a run is being fetched: no stop
    for (const auto& c : cases) {
        port.title = QStringLiteral("status title");
        run->Inet1_StateChanged(c.state);
        EXPECT_EQ(port.statusTexts.last(), QString::fromLatin1(c.text)) << c.state;
        EXPECT_EQ(port.title, c.state == 11 ? port.state.OrigCaption : QStringLiteral("status title")) << c.state;
    }
    EXPECT_TRUE(frame.buttonCaptions.isEmpty());

    port.state.UpdateRemaining = 0;
    port.state.StopFlag = false;
    frame.busyPointer = true;
    run->Inet1_StateChanged(12);
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_TRUE(frame.isIdle());
    EXPECT_FALSE(frame.busyPointer);
    EXPECT_EQ(port.statusTexts.last(), "");
}

// ---- a whole run against the loopback server -------------------------------------

TEST_F(UpdateRunTest, FullRunFillsTheCacheTheStockTableAndTheNewsList)
{
    useProgramServices();
    setStocks({"IBM", "MSFT"});
    Stocks()[1].CompanyName = QStringLiteral("Old Name");
    tickOnly({1, 2, 8, 16, 85});
    // A quote page left from an earlier day under another spelling of its name: it must
    // not be taken for the page of a stock whose fetch fails.
    writeCache("YAHOOQUOTE.SH", fixture("sheets/quote_page.htm"));

    const QByteArray options = rawReply(1500);
    const QByteArray winners = page(3000);
    const QByteArray splits = rawReply(4000);
    server->setReply(QStringLiteral("/q?s=ibm&d=t"), fixture("sheets/quote_page.htm"));
    server->setBehaviour(QStringLiteral("/q?s=msft&d=t"), test::LoopbackHttpServer::Behaviour::CloseWithoutReply);
    server->setReply(QStringLiteral("/q?s=IBM"), fixture("sheets/news_page.htm"));
    server->setReply(QStringLiteral("/q?s=MSFT"), "<html>no news today</html>");
    server->setRawReply(QStringLiteral("/QuoteTable.dat"), options);
    server->setReply(QStringLiteral("/dljd/mwwinners.htm"), winners);
    server->setRawReply(QStringLiteral("/splits/splits-nextweek.asp"), splits);

    run->PressUpdateButton();

    // (The HTTP layer asks once more when a server closes without a word.)
    QStringList asked = targets();
    asked.removeDuplicates();
    EXPECT_EQ(asked,
              QStringList({"/q?s=ibm&d=t", "/q?s=msft&d=t", "/q?s=IBM", "/q?s=MSFT", "/QuoteTable.dat?TICKER=IBM",
                           "/QuoteTable.dat?TICKER=MSFT", "/dljd/mwwinners.htm", "/splits/splits-nextweek.asp"}))
        << asked.join(" | ").toStdString();
    // The stock table: IBM priced from its page; MSFT's fetch failed and its row kept
    // its values (IBM's page was not taken for it).
    EXPECT_EQ(Stocks()[0].CompanyName, "International Business Machines Corp & Co");
    EXPECT_EQ(Stocks()[0].LastPrice, "84.50");
    EXPECT_EQ(Stocks()[1].CompanyName, "Old Name");
    EXPECT_TRUE(QFile::exists(AppPath() + "/Set0.dat"));
    EXPECT_EQ(frame.selectedNodes, QStringList({"IBM", "MSFT"}));
    // The news list of IBM from its page; the cache files of the other items.
    QFile news(NewsFolder() + "IBM.txt");
    ASSERT_TRUE(news.open(QIODevice::ReadOnly));
    EXPECT_TRUE(news.readAll().startsWith("\"  Mar 8 IBM wins the deal Reuters"));
    EXPECT_EQ(readCache("IBM_op.Sh"), options + "\r\n");
    EXPECT_EQ(readCache("MSFT_op.Sh"), options + "\r\n");
    EXPECT_EQ(readCache("mwwinners.Sh"), winners);
    EXPECT_EQ(readCache("FMS_Next.Sh"), splits + "\r\n");
    // The task panel and the frame.
    EXPECT_EQ(frame.taskTexts, QStringList({"5/5", "4/5", "3/5", "2/5", "1/5", "0/5", ""}));
    EXPECT_TRUE(frame.isIdle());
    EXPECT_TRUE(port.state.StopFlag);
    EXPECT_EQ(port.state.UpdateRemaining, 0);
    EXPECT_EQ(port.title, port.state.OrigCaption);
    // MSFT's quote page closed without a word: said once, and that it was not fetched
    // (the quote page in the cache is every stock's in turn: none of MSFT's was there).
    const QString at = "127.0.0.1:" + QString::number(server->port());
    EXPECT_EQ(port.statusTexts.last(),
              "Pages not fetched: 1 (" + at + "); Error The server closed the connection without a reply, from " + at);
}

// The set and portfolio files a whole run leaves, as SHA-256 of their bytes: the
// stock table priced from the quote pages and rated from the recommendations, and
// the portfolio priced from the table.
TEST_F(UpdateRunTest, AFullRunLeavesTheSetAndPortfolioFilesAsTheyAlwaysWere)
{
    useProgramServices();
    setStocks({"IBM", "MSFT", "F", "AOL"});
    const char* lots[][2] = {{"IBM", "10"}, {"MSFT", "5"}, {"IBM", "7"}, {"AOL", "3"}};
    for (int t = 0; t < 4; ++t) {
        Transactions()[std::size_t(t * 2)].Symbol = QString::fromLatin1(lots[t][0]);
        Transactions()[std::size_t(t * 2)].Shares = std::int16_t(QByteArray(lots[t][1]).toInt());
        Transactions()[std::size_t(t * 2)].Action = QStringLiteral("Buy");
    }
    tickOnly({0, 1});
    server->setReply(QStringLiteral("/q"), fixture("sheets/quote_page.htm"));
    server->setReply(QStringLiteral("/cgi-bin/ShowFreeCompRep"),
                     "<html>Current Average Recommendation <font color=#0000ee>2.25</font></html>");

    run->PressUpdateButton();

    const auto sha = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString()
                   : std::string("missing");
    };
    EXPECT_EQ(Stocks()[1].LastPrice, "84.50");
    EXPECT_EQ(Stocks()[3].AvgRecommendation, 2.25f);
    EXPECT_EQ(Transactions()[2].PriceText, "84.50");
    EXPECT_EQ(sha(AppPath() + "/Set0.dat"), "3638f25dd2d2d2725af13b950aacf95482d058de54931cb41f0c896659f24166");
    EXPECT_EQ(sha(AppPath() + "/Portfolio.dat"), "4faa1579cfedf8ad2d8442cd112ae94dd82585b3c1d3b0668b7a330ee8ff4d48");
}

// A run stopped in the middle of the prices keeps in the set file what it fetched.
TEST_F(UpdateRunTest, ARunStoppedMidPassSavesWhatItFetched)
{
    setStocks({"IBM", "MSFT", "AOL"});
    Transactions()[0].Symbol = QStringLiteral("MSFT");
    tickOnly({1});
    server->setReply(QStringLiteral("/q"), page(400));
    quotes.parseQuote = [this](int row) {
        Stocks()[std::size_t(row)].LastPrice = QStringLiteral("1%1.00").arg(row);
        if (row == 1)
            run->StopUpdate();
        return QString();
    };

    run->PressUpdateButton();

    ResetProgramState();
    ASSERT_TRUE(ReadStocks());
    EXPECT_EQ(Stocks()[0].LastPrice, "10.00");
    EXPECT_EQ(Stocks()[1].LastPrice, "11.00");
    EXPECT_EQ(Stocks()[2].LastPrice, "");
    ASSERT_TRUE(LoadPortfolio());
    EXPECT_EQ(Transactions()[0].PriceText, "11.00");
}

}  // namespace

// ---- sites not set and hosts that fail --------------------------------------------

TEST_F(UpdateRunTest, SitesNotSetAreNeverAskedAndTheStatusPanelNamesThemOnce)
{
    // Every site back on its built-in placeholder host.
    for (Site site : Sites::All())
        Sites::Override(site, QString(), 0);
    // Should the program still reach out, both transports would hand the placeholder
    // name to this proxy (no name lookup on this machine), which counts the attempt
    // and answers with a 404 page.
    test::LoopbackHttpServer counter;
    const QNetworkProxy oldProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, test::LoopbackHttpServer::host(), counter.port()));
    QList<int> states;
    QObject::connect(&transports->Inet1, &UrlFetch::StateChanged, [&](int s) { states << s; });
    setStocks({"IBM", "MSFT", "ORCL", "GE", "F"});
    writeCache("IBM_op.Sh", page(3000));
    writeCache("quotes_csv.txt", QByteArray(500, 'x'));
    UpdateChoices& choices = updateChoices();
    choices.load();
    for (int n = 0; n < choices.count(); ++n)
        choices.setTicked(n, true);

    run->StartUpdate();
    const QStringList afterRun = port.statusTexts;
    run->UpdateFastPrices();
    downloaders->UpdateAdvise();
    QNetworkProxy::setApplicationProxy(oldProxy);

    EXPECT_EQ(counter.connectionCount(), 0);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(frame.isIdle());
    // Nothing skipped touched the cache.
    EXPECT_EQ(readCache("IBM_op.Sh"), page(3000));
    EXPECT_EQ(readCache("quotes_csv.txt"), QByteArray(500, 'x'));
    const QString where = QStringLiteral(" - set their hosts under [Software\\Orvane\\Tradewright5\\Sites] in ") +
                          RegistryStore::filePath();
    const QString runText =
        QStringLiteral("Sites not set: Price, Quotes, Recommendations, ResearchReport, BusinessNews, "
                       "Filings, OptionQuotes, AnalystsActions, CompanyProfile, ShortInterest, "
                       "Tip, MarketReports, Brokerage, MarketData, SplitsRanking") +
        where;
    EXPECT_EQ(afterRun.count(runText), 1);
    EXPECT_EQ(afterRun.last(), runText);
    EXPECT_EQ(port.statusTexts.count(QStringLiteral("Sites not set: Price") + where), 1);
    EXPECT_EQ(port.statusTexts.last(), QStringLiteral("Sites not set: Tip") + where);
}

TEST_F(UpdateRunTest, AHostThatFailsShowsOneBoxPerRunAndItsOtherRequestsAreSkippedAndLogged)
{
    // The quote pages (fetch control) and the option quotes (socket) on one closed
    // port; the winners list stays on the live server.
    const quint16 closed = test::LoopbackHttpServer::unusedPort();
    Sites::Override(Site::Quotes, test::LoopbackHttpServer::host(), closed);
    Sites::Override(Site::OptionQuotes, test::LoopbackHttpServer::host(), closed);
    server->setReply(QStringLiteral("/dljd/mwwinners.htm"), page(3000));
    setStocks({"IBM", "MSFT", "ORCL", "GE", "F"});
    tickOnly({2, 8, 16});
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");

    run->StartUpdate();

    // The run ended with its one box up, unanswered.
    const QString at = "127.0.0.1:" + QString::number(closed);
    const QString why = QStringLiteral("Connection is refused by the remote host");
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].kind, QStringLiteral("notice"));
    EXPECT_EQ(test::dialogs().shown[0].prompt, failureBox({at + ": " + why + " - 10 pages not fetched"}));
    EXPECT_TRUE(test::dialogs().openNotices.contains(Transports::FailureBoxKey()));
    // After the run has emptied the status panel, it says what went wrong and what stayed.
    const QString prompt = "Error " + why + " (" + at + ')';
    EXPECT_EQ(port.statusTexts.last(), "Pages not fetched: 10 (" + at + "); " + prompt);
    const QString written = fromCp1252(ReadBytes(log));
    // Ten requests to the closed port: the first failed, the other nine were not sent,
    // logged in one line.
    EXPECT_EQ(written.count("Description:   Not fetched: http://" + at + '/'), 1);
    EXPECT_EQ(written.count("Description:   Skipped "), 1);
    EXPECT_TRUE(written.contains("Description:   Skipped 9 requests (the first: http://" + at +
                                 "/q?s=MSFT): the site " + at + " failed earlier in this update (" + why + ")"))
        << written.toStdString();
    EXPECT_EQ(written.count("Where: Transports_"), 2);
    EXPECT_EQ(targets(), QStringList{"/dljd/mwwinners.htm"});
    EXPECT_EQ(readCache("mwwinners.Sh"), page(3000));
    EXPECT_TRUE(frame.isIdle());

    // The next run asks the host again; its box takes the place of the one still open.
    run->StartUpdate();
    EXPECT_EQ(test::dialogs().shown.size(), 2);
    EXPECT_EQ(test::dialogs().noticesOpened, 1);
    // Once the user has closed it, the next run's failures open a box again.
    test::dialogs().closeNotice(Transports::FailureBoxKey());
    run->StartUpdate();
    EXPECT_EQ(test::dialogs().noticesOpened, 2);

    // A run that fetches its pages and meets no failure closes the box still open: it
    // no longer says how the last update went.
    Sites::Override(Site::Quotes, test::LoopbackHttpServer::host(), server->port());
    Sites::Override(Site::OptionQuotes, test::LoopbackHttpServer::host(), server->port());
    server->setDefaultRoute(
        {test::LoopbackHttpServer::Behaviour::Reply, test::LoopbackHttpServer::httpReply(page(3000))});
    ASSERT_TRUE(test::dialogs().openNotices.contains(Transports::FailureBoxKey()));
    run->StartUpdate();
    EXPECT_EQ(test::dialogs().shown.size(), 3);
    EXPECT_FALSE(test::dialogs().openNotices.contains(Transports::FailureBoxKey()));
    EXPECT_EQ(readCache("IBM_op.Sh"), test::LoopbackHttpServer::httpReply(page(3000)) + "\r\n");
}

// One F4 against fifteen dead sites runs to its end with nobody pressing anything: the
// pass ends with one box up, unanswered, listing the hosts (the longest lists cut).
// While it is up, F4 and Fast Update work, and their failures take its place.
TEST_F(UpdateRunTest, AnUpdateAgainstDeadSitesRunsToItsEndAndLeavesOneBoxThatWaitsForNobody)
{
    // Each site on a loopback address of its own where nothing listens.
    const quint16 closed = test::LoopbackHttpServer::unusedPort();
    const QList<Site> sites = Sites::All();
    for (int i = 0; i < sites.size(); ++i)
        Sites::Override(sites[i], QStringLiteral("127.0.0.%1").arg(i + 2), closed);
    setStocks({"IBM", "MSFT"});
    UpdateChoices& choices = updateChoices();
    choices.load();
    for (int n = 0; n < choices.count(); ++n)
        choices.setTicked(n, true);
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");

    run->PressUpdateButton();

    EXPECT_TRUE(frame.isIdle());
    // Every host that failed was asked once: the log names each with its first page.
    const QString written = fromCp1252(ReadBytes(log));
    const qsizetype failed = written.count(QStringLiteral("Description:   Not fetched: "));
    EXPECT_GE(failed, 15);
    // The pages after each host's first are logged in a line per host, not a line each.
    const qsizetype skipLines = written.count(QStringLiteral("Description:   Skipped "));
    EXPECT_GT(skipLines, 0);
    EXPECT_LE(skipLines, failed);
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const auto& box = test::dialogs().shown[0];
    EXPECT_EQ(box.kind, QStringLiteral("notice"));
    EXPECT_TRUE(test::dialogs().openNotices.contains(Transports::FailureBoxKey()));
    const QStringList lines = box.prompt.split(u'\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), QStringLiteral("These hosts failed in this update:"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("127.0.0.")) &&
                lines[1].contains(QStringLiteral(": Connection is refused by the remote host - ")))
        << lines[1].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("and %1 more hosts").arg(failed - 10));

    // F4 again while the box is up: a whole run, whose box takes the place of the first.
    run->PressUpdateButton();
    EXPECT_TRUE(frame.isIdle());
    EXPECT_EQ(fromCp1252(ReadBytes(log)).count(QStringLiteral("Description:   Not fetched: ")), 2 * failed);
    EXPECT_EQ(test::dialogs().shown.size(), 2);
    // And Fast Update, whose one host failed.
    run->UpdateFastPrices();
    EXPECT_TRUE(frame.isIdle());
    ASSERT_EQ(test::dialogs().shown.size(), 3);
    EXPECT_EQ(test::dialogs().shown[2].prompt,
              failureBox({"127.0.0.2:" + QString::number(closed) +
                          ": Connection is refused by the remote host - 1 page not fetched"}));
    EXPECT_EQ(test::dialogs().noticesOpened, 1);
    for (const auto& shown : test::dialogs().shown)
        EXPECT_EQ(shown.kind, QStringLiteral("notice"));
}

// ---- the US market data: the kept page becomes US.dat ----------------------------------

TEST_F(UpdateRunTest, TheUSMarketItemParsesTheKeptPageIntoUSDat)
{
    useProgramServices();
    tickOnly({50});
    server->setReply(QStringLiteral("/m1?u"), test::USIndicesPage());
    run->PressUpdateButton();

    EXPECT_EQ(targets(), QStringList({"/m1?u"}));
    EXPECT_EQ(quotes.usParses, 1);
    EXPECT_EQ(USIndexes()[0].LastTrade, QStringLiteral("l0"));
    EXPECT_EQ(USIndexes()[36].Extra, QStringLiteral("x36"));
    USIndexes().fill(USRec());
    ASSERT_TRUE(LoadUS());
    EXPECT_EQ(USIndexes()[8].LastTrade, QStringLiteral("l8"));
}

TEST_F(UpdateRunTest, AUSPageTooShortToKeepIsNotParsed)
{
    tickOnly({50});
    server->setReply(QStringLiteral("/m1?u"), QByteArray(500, 'x'));
    run->PressUpdateButton();

    EXPECT_EQ(targets(), QStringList({"/m1?u"}));
    EXPECT_EQ(quotes.usParses, 0);
    EXPECT_FALSE(QFile::exists(AppPath() + QStringLiteral("/US.dat")));
}

// ---- a whole update against servers whose replies cannot be read -----------------

TEST_F(UpdateRunTest, AWholeUpdateAgainstRepliesThatCannotBeReadReplacesAndDeletesNoPage)
{
    // Every item ticked, two stocks. A first run against a good server fills the
    // cache; then every page of the server comes back as a stub that the close ends,
    // under a length the reader cannot trust (or compressed). Not one page may change
    // or go: the old page stays, the log names each address, one box tells the user.
    setStocks({"IBM", "MSFT"});
    UpdateChoices& choices = updateChoices();
    choices.load();
    for (int n = 0; n < choices.count(); ++n)
        choices.setTicked(n, true);
    test::LoopbackHttpServer::Route good;
    good.reply = test::LoopbackHttpServer::httpReply(page(4000));
    server->setDefaultRoute(good);
    run->StartUpdate();

    // The pages as they stand, but the quote page that every stock's fetch writes
    // over in turn (a scratch the price update removes when a fetch brings nothing).
    const auto pages = [] {
        QMap<QString, QByteArray> out;
        QDir folder(CacheFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            if (name.compare(QLatin1String("Yahooquote.Sh"), Qt::CaseInsensitive) != 0)
                out.insert(name, ReadBytes(folder.filePath(name)));
        out.insert(QStringLiteral("../../Tip.Sh"), ReadBytes(AppPath() + QStringLiteral("/Tip.Sh")));
        return out;
    };
    const QMap<QString, QByteArray> before = pages();
    ASSERT_GT(before.size(), 100);
    ASSERT_EQ(before.value(QStringLiteral("IBM_op.Sh")), good.reply + "\r\n");

    for (const test::UnreadableReply& c : test::unreadableReplies()) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        server->clearRecords();
        RemoveFile(AppPath() + QStringLiteral("/ErrorLog.txt"));
        test::LoopbackHttpServer::Route bad;
        bad.reply = c.raw;
        server->setDefaultRoute(bad);

        run->StartUpdate();

        const QMap<QString, QByteArray> after = pages();
        int changed = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value()) {
                ++changed;
                ADD_FAILURE() << "replaced or deleted: " << it.key().toStdString();
            }
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(after.size(), before.size());
        // Every page was asked for and refused: in the log, a line for each transport with
        // the count of its pages; one box for the server.
        const QString log = fromCp1252(ReadBytes(AppPath() + QStringLiteral("/ErrorLog.txt")));
        const LoggedRequests notKept = loggedRequests(log, "Not kept: ", "http://127.0.0.1:");
        EXPECT_EQ(notKept.requests, server->requests().size());
        EXPECT_EQ(notKept.lines, 2);
        EXPECT_EQ(log.count(QStringLiteral(": ") + c.why), notKept.lines);
        // The pages every stock's fetch writes over in turn (the ratings, the quote page
        // and the news page) were no page of their request: they count as not fetched.
        const QRegularExpression scratch(
            QStringLiteral("^/(cgi-bin/ShowFreeCompRep\\?|q\\?s=.*&d=t$|cgi-bin/brand_newsalert_mlist\\.cgi\\?)"));
        const qsizetype notFetched = server->requestPaths().filter(scratch).size();
        EXPECT_EQ(notFetched, 6);
        EXPECT_EQ(shownPrompts(), QStringList{failureBox({QStringLiteral("127.0.0.1:%1: ").arg(server->port()) + c.why +
                                                          QStringLiteral(" - %1 pages kept from before, %2 not fetched")
                                                              .arg(server->requests().size() - notFetched)
                                                              .arg(notFetched)})});
        EXPECT_TRUE(frame.isIdle());
    }
}

TEST_F(UpdateRunTest, AWholeUpdateAgainstASiteThatFailsEveryPageTellsOnceAndSaysHowManyPagesStayed)
{
    // Every item ticked, two stocks, every site on one server that answers every
    // request the same bad way: one box naming the server, a log line for each page
    // that stayed, and a status that says how many stayed and whose they are.
    setStocks({"IBM", "MSFT"});
    UpdateChoices& choices = updateChoices();
    choices.load();
    for (int n = 0; n < choices.count(); ++n)
        choices.setTicked(n, true);
    using Server = test::LoopbackHttpServer;
    const QString at = "127.0.0.1:" + QString::number(server->port());
    const struct
    {
        const char* what;
        Server::Route route;
        int notAsked;     // pages not asked for: a walk that ends when the site gives no reply
        QString failure;  // the box's line before its counts ("%1": the server)
        QString error;    // the status after its counts ("%1": the server)
    } cases[] = {
        {"404 everywhere",
         {Server::Behaviour::Reply, Server::httpReply("<html>gone</html>", 404)},
         0,
         R"(%1: The server replied "HTTP/1.0 404 Not Found")",
         R"(Error The server replied "HTTP/1.0 404 Not Found", from %1 - the pages from before stay)"},
        {"500 everywhere",
         {Server::Behaviour::Reply, Server::httpReply("<html>oops</html>", 500)},
         0,
         R"(%1: The server replied "HTTP/1.0 500 Internal Server Error")",
         R"(Error The server replied "HTTP/1.0 500 Internal Server Error", from %1 - the pages from before stay)"},
        {"an empty 200",
         {Server::Behaviour::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
         0,
         R"(%1: The reply has no body ("HTTP/1.1 200 OK"))",
         R"(Error The reply has no body ("HTTP/1.1 200 OK"), from %1 - the pages from before stay)"},
        // The run's first page is the first stock's ratings.
        {"a redirect loop",
         {Server::Behaviour::Reply, Server::redirectReply("/loop")},
         0,
         "The address http://%1/cgi-bin/ShowFreeCompRep?IBM was redirected more than 5 times, in a loop",
         "Error The address http://%1/cgi-bin/ShowFreeCompRep?IBM was redirected more than 5 times, in a loop - "
         "the pages from before stay"},
        // The estimates, insider trades, filings and profile walks end at IBM: MSFT's
        // four pages are not asked, and stay too.
        {"closes at once",
         {Server::Behaviour::CloseAtOnce, {}},
         4,
         "%1: The server closed the connection without a reply",
         "Error The server closed the connection without a reply, from %1 - the pages from before stay"},
    };
    writeCache("IBM_op.Sh", page(3000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::dialogs().reset();
        port.statusTexts.clear();
        RemoveFile(AppPath() + QStringLiteral("/ErrorLog.txt"));
        server->setDefaultRoute(c.route);

        run->StartUpdate();

        const QString log = fromCp1252(ReadBytes(AppPath() + QStringLiteral("/ErrorLog.txt")));
        const LoggedRequests notKept = loggedRequests(log, "Not kept: ", "http://" + at + '/');
        const qsizetype stayed = notKept.requests;
        EXPECT_GT(stayed, 50);
        EXPECT_EQ(notKept.lines, 2);  // one for each transport
        // The pages a walk did not ask for after the site gave no reply are logged too, in
        // one line with their count: every page that stayed is in the log, none twice.
        const QRegularExpression skipped(QStringLiteral("Description:   Skipped (\\d+) requests? "));
        qsizetype notAsked = 0;
        qsizetype skipLines = 0;
        for (const QRegularExpressionMatch& m : skipped.globalMatch(log)) {
            notAsked += m.captured(1).toInt();
            ++skipLines;
        }
        EXPECT_EQ(notAsked, c.notAsked);
        EXPECT_EQ(skipLines, c.notAsked > 0 ? 1 : 0);
        EXPECT_EQ(log.count(QStringLiteral("Where: Transports_")), notKept.lines + skipLines);
        // Only IBM's options page was in the cache: the others are counted apart.
        const qsizetype notFetched = stayed + c.notAsked - 1;
        EXPECT_EQ(shownPrompts(), QStringList{failureBox(
                                      {c.failure.arg(at) +
                                       QStringLiteral(" - 1 page kept from before, %1 not fetched").arg(notFetched)})});
        ASSERT_FALSE(port.statusTexts.isEmpty());
        EXPECT_EQ(port.statusTexts.last(),
                  QStringLiteral("Pages kept from before: 1, not fetched: %1 (").arg(notFetched) + at + "); " +
                      c.error.arg(at));
        EXPECT_EQ(readCache("IBM_op.Sh"), page(3000));
        EXPECT_TRUE(frame.isIdle());
    }
}
