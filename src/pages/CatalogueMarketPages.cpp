// The set's quotes and the market's pages: the movers lists and screens, the
// surprises, winners and losers, the analysts' changes and the indices (the market
// lists), the options summary, and the calendars (splits, today's broker reports,
// the weekly tip).
#include "pages/CatalogueParts.h"
#include "pages/CatalogueRows.h"

#include <initializer_list>

namespace pages {

namespace {

using namespace rows;

void addCurrentQuotes(std::vector<PageKind>& rows)
{
    // Built field by field instead of through list(), since its scope is the stock set rather than
    // the market and it reads no page.
    View v;
    v.code = QStringLiteral("Current");
    v.scope = ViewScope::StockSet;
    v.zoomAware = true;
    v.usesLayout = true;
    v.quoteSettings = true;
    v.readsPage = false;
    v.sortsOnDblClick = true;
    v.popup = GridPopup::Quotes;
    v.popupInZoom = true;
    v.zoomable = true;
    // The zoomed report below carries the same items but 16, which only the main grid reports.
    v.reportItemsMain = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16};
    v.reportItemsZoom = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15};
    v.htmlReport = HtmlReport::OfSet;
    v.htmlReportInZoom = true;
    chooser(v, {2, 2, "Latest Prices"});
    // The set's root ("Stocks-" and the set's name), which the tree makes itself; the
    // stock nodes reach it through the row search of the dispatcher.
    rows.push_back({PageId::CurrentQuotes,
                    Scope::StockSet,
                    {},
                    {},
                    {v},
                    {apart(leaf("", "All", "", "Current", QString(), -1, 14))}});
}

// The movers lists (reports 1 to 8) and the screens (8 to 10), each on three
// exchanges: the boxes run NASDAQ, NYSE, AMEX; the tree's folders NASDAQ ("ConQ",
// bare keys but for the screens), AMEX ("ConsA", keys ending "_A"), NYSE ("ConsN", "_N").
struct ListDesc
{
    // Both the member's screen and the prefix of its code: "PG" on NASDAQ gives "PG_Q".
    const char* code;        // "PG"
    const char* title;       // "Price-Gain"
    const char* rowCaption;  // the exchange grid's row
    // Used unchanged on NASDAQ; listKey derives the NYSE and AMEX keys from it.
    const char* treeKey;     // NASDAQ's key
    const char* treeText;
    // Indexed by addList's exchange number x and passed to leaf() as the node's market list.
    int marketList[3];           // NASDAQ, NYSE, AMEX; -1 none
    // When set, addList lowers the first character of the node's file argument, turning
    // "BrPG_Q.Sh" into "brPG_Q.Sh".
    bool askedLowerFirst;        // the node asks for the file with a lower-case first letter
    int menuItem = -1;           // the market-list menu's item, every exchange
    // Empty means addList sets no list title; the screens' PU and PD leave it empty.
    const char* listTitle = "";  // before " (NASDAQ)"
    const char* treeTitle = "";
};

// One exchange's values; every array of three keeps the order NASDAQ, NYSE, AMEX, which is also
// the x passed to addList.
struct ExchangeDesc
{
    const char* name;
    // The exchange number of the request; the movers use 2, 1, 3 and the screens 15, 13, 14 for
    // the same exchanges.
    std::int16_t number;
    const char* suffix;  // of the code: "_Q"
    const char* treeParent;
    const char* keySuffix;  // of the tree key ("" for NASDAQ's movers)
    // Picks the box's column, and AMEX's column alone gets the row caption as its caption.
    ExchangeColumn column;
    const char* firstAfter;  // the node the exchange's first list follows; nullptr: first in its folder
};

// Where a listed kind's numbers start: its first report (the screen number) and its
// first row of the exchange grid; the view its nodes show; whether it is the screens.
struct ListStart
{
    // List n's report is report + n: the screens start at 8, so DT, PU and PD get 8, 9 and 10.
    std::int16_t report;
    // List n's box sits on row gridRow + n: the movers use rows 0 to 7, the screens rows 10 to 12.
    int gridRow;
    const char* view;
    bool screens;
};

// The exchange's key of a list: the screens' are "brdt" on NASDAQ, "brpu_Q" for the
// others; the movers' bare on NASDAQ.
QString listKey(const ListDesc& l, const ExchangeDesc& e, int x, bool screens)
{
    // NASDAQ (x 0) returns the key as given, so "brdt" stays bare while "brpu_Q" keeps its suffix.
    QString key = QString::fromLatin1(l.treeKey);
    if (x == 0)
        return key;
    // The screens drop what follows the underscore before adding the exchange's suffix: on NYSE
    // "brpu_Q" gives "brpu_N" and "brdt" gives "brdt_N"; the movers only append, "pg" becoming
    // "pg_A".
    if (screens && key.contains(u'_'))
        key.truncate(key.indexOf(u'_'));
    return key + QLatin1String(e.keySuffix);
}

// List n on exchange x: its request values, its box in the exchange grid (only
// AMEX's carries the row's caption), and its node, which passes the list's file as
// the view asks for it.
void addList(ListedPages& out, const Download& d, const ListStart& start, const ListDesc& l, int n, int x,
             const ExchangeDesc& e)
{
    Member m;
    // Three items per list, one per exchange: on the movers (first item 20) PL on NYSE is 20 + 3 +
    // 1 = 24, and LMM on AMEX is 43, the last item the movers' download names.
    m.item = d.firstItem + 3 * n + x;
    m.code = QString::fromLatin1(l.code) + QLatin1String(e.suffix);
    // For example "Price-Gain (NASDAQ)", the text of the "{TITLE}" the status message carries.
    m.title = QString::fromLatin1(l.title) + QStringLiteral(" (") + QLatin1String(e.name) + u')';
    // Narrowed to the member's 16-bit type; the reports used here stay between 1 and 10.
    m.report = std::int16_t(start.report + n);
    m.exchange = e.number;
    m.exchangeName = QString::fromLatin1(e.name);
    m.screen = QString::fromLatin1(l.code);
    // Created without a caption; only the AMEX branch below fills one in, so the other two boxes
    // of a grid row stay blank.
    UpdateBox b = updateBox(m.item, "", UpdatePage::DailyConsultation);
    b.gridRow = start.gridRow + n;
    b.column = e.column;
    b.rowCaption = QString::fromLatin1(l.rowCaption);
    if (e.column == ExchangeColumn::AMEX)
        b.caption = b.rowCaption;
    // The download's file pattern with this member's code in it: "Br{CODE}.Sh" becomes
    // "BrPG_Q.Sh"; the node passes it so the view opens this exchange's file.
    QString argument = QString(d.fileName).replace(QLatin1String("{CODE}"), m.code);
    // Assumes a non-empty file name, since it writes the first character in place.
    if (l.askedLowerFirst)
        argument[0] = argument.at(0).toLower();
    // leaf() gets NASDAQ's key; the next line replaces it with the exchange's key from listKey.
    TreeLeaf t = leaf(e.treeParent, l.treeKey, l.treeText, start.view, argument, l.marketList[x]);
    t.key = listKey(l, e, x, start.screens);
    // The same menu item for all three exchanges of a list; -1 where the list has none.
    t.menuItem = l.menuItem;
    // A non-empty list title gets the exchange's name appended the same way as the member's title.
    if (*l.listTitle)
        t.listTitle = QString::fromLatin1(l.listTitle) + QStringLiteral(" (") + QLatin1String(e.name) + u')';
    t.treeTitle = QString::fromLatin1(l.treeTitle);
    // Only each exchange's first list is placed explicitly; the movers put it first in its folder,
    // the screens after that exchange's money movers.
    if (n == 0)
        t = e.firstAfter ? after(t, e.firstAfter) : first(t);
    // Member, box and node are added together, so the three collections stay in step, index by
    // index.
    out.add(std::move(m), std::move(b), std::move(t));
}

// Every list on the three exchanges, list by list, in box order.
ListedPages listedPages(const Download& d, const ListStart& start, std::initializer_list<ListDesc> lists,
                        const ExchangeDesc (&exchanges)[3])
{
    // Filled list by list, each list on NASDAQ, NYSE, then AMEX, so n counts lists while x counts
    // exchanges within one.
    ListedPages out;
    int n = 0;
    for (const ListDesc& l : lists) {
        for (int x = 0; x < 3; ++x)
            addList(out, d, start, l, n, x, exchanges[x]);
        ++n;
    }
    return out;
}

// The "BR" view is shared: both the movers' and the screens' nodes name it as their start view,
// and the screens' row adds no view of its own.
View moversView()
{
    View br = list("BR", noZoom);
    br.sortsOnDblClick = true;
    pointer(br, cols({1}));
    // Whole-address links over column 1, with the link text taken from column 9.
    link(br, GridLink::WholeAddress, cols({1}), 9);
    return br;
}

// One download carries all 24 members (8 lists times 3 exchanges) and the row holds their 24 boxes
// and 24 nodes.
void addBigMovers(std::vector<PageKind>& rows)
{
    // NASDAQ's empty key suffix is never read, since listKey returns NASDAQ's key early; null
    // firstAfter puts each exchange's Price-Gain node first in its folder.
    const ExchangeDesc movers[3] = {{"NASDAQ", 2, "_Q", "ConQ", "", ExchangeColumn::NASDAQ, nullptr},
                                    {"NYSE", 1, "_N", "ConsN", "_N", ExchangeColumn::NYSE, nullptr},
                                    {"AMEX", 3, "_A", "ConsA", "_A", ExchangeColumn::AMEX, nullptr}};
    Download d = market("UpdateBigMovers", 20, 43, Site::MarketReports,
                        "/reports/bigmovers.asp?date={D}&data={DATA}&start=0&report={REPORT}&report_country_code=us",
                        false, "Br{CODE}.Sh", Fetch, SizeRule::None, 0, "Updating {TITLE}");
    // Reports from 1 and grid rows from 0 with the movers' key rule: PG gets report 1 and row 0,
    // LMM report 8 and row 7.
    ListedPages listed = listedPages(d, {1, 0, "BR", false},
                                     {{"PG",
                                       "Price-Gain",
                                       "Largest % Gain In Price",
                                       "pg",
                                       "Largest % Gain In Price",
                                       {4, 14, 21},
                                       true,
                                       4,
                                       "Largest % Gain in Price"},
                                      {"PL",
                                       "Price-Loss",
                                       "Largest % Loss In Price",
                                       "pl",
                                       "Largest % Loss In Price",
                                       {5, 15, 22},
                                       true,
                                       5,
                                       "Largest % Loss in Price"},
                                      {"VG",
                                       "Volume-Gain",
                                       "Largest % Gain In Volume",
                                       "vg",
                                       "Largest % Gain In Volume",
                                       {6, 16, 23},
                                       true,
                                       6,
                                       "Largest % Gain in Volume"},
                                      {"VL",
                                       "Volume-Loss",
                                       "Largest % Loss In Volume",
                                       "vl",
                                       "Largest % Loss In Volume",
                                       {7, 17, 24},
                                       true,
                                       7,
                                       "Largest % Loss in Volume"},
                                      {"52-WPH",
                                       "52-Week Price Highs",
                                       "52-Week Price Highs",
                                       "52h",
                                       "52 Weeks Price High",
                                       {8, 18, 25},
                                       true,
                                       8,
                                       "New 52-Week Price High"},
                                      {"52-WPL",
                                       "52-Week Price Lows",
                                       "52-Week Price Lows",
                                       "52l",
                                       "52 Weeks Price Low",
                                       {9, 19, 26},
                                       true,
                                       9,
                                       "New 52-Week Price Lows"},
                                      {"MAS",
                                       "Most-Active Stocks",
                                       "Most Active Stocks",
                                       "mas",
                                       "Most Active Stocks",
                                       {10, 20, 27},
                                       true,
                                       10,
                                       "Most Active Stocks"},
                                      {"LMM",
                                       "Largest Money Movers",
                                       "Largest Money Movers",
                                       "lmm",
                                       "Largest Money Movers",
                                       {28, 29, 30},
                                       false,
                                       -1,
                                       "Largest Money Movers "}},
                                     movers);
    // AMEX's money movers carry a blank after their text.
    for (TreeLeaf& l : listed.leaves)
        if (l.key == QLatin1String("lmm_A"))
            l.text += u' ';
    // The members move into the download; only the boxes and nodes are read from listed
    // afterwards.
    d.members = std::move(listed.members);
    rows.push_back({PageId::BigMovers, Scope::Market, {d}, listed.boxes, {moversView()}, listed.leaves});
}

// Three screens on three exchanges: nine members in one download, items 89 to 97, each exchange's
// first screen placed after its money movers.
void addScreenLists(std::vector<PageKind>& rows)
{
    // Each exchange's screens follow its movers; the movers' view shows them.
    const ExchangeDesc screens[3] = {{"NASDAQ", 15, "_Q", "ConQ", "_Q", ExchangeColumn::NASDAQ, "lmm"},
                                     {"NYSE", 13, "_N", "ConsN", "_N", ExchangeColumn::NYSE, "lmm_N"},
                                     {"AMEX", 14, "_A", "ConsA", "_A", ExchangeColumn::AMEX, "lmm_A"}};
    Download d = market("UpdateScreenLists", 89, 97, Site::MarketReports,
                        "/markets/screener.asp?exchange={EXCHANGE}&screen={SCREEN}", false, "Br{CODE}.Sh", Fetch,
                        SizeRule::None, 0, "Updating {TITLE}");
    // Reports 8 to 10, grid rows 10 to 12, and the screens' key rule: DT's NYSE node becomes
    // "brdt_N", PU's AMEX node "brpu_A".
    ListedPages listed = listedPages(d, {8, 10, "BR", true},
                                     {{"DT",
                                       "Most Active by Dollars Traded",
                                       "Most Active by Dollars Traded",
                                       "brdt",
                                       "Most Active by Dollars Traded",
                                       {-1, -1, -1},
                                       false,
                                       -1,
                                       "Most Active by Dollars Traded",
                                       "Most Active By Volume Traded"},
                                      {"PU",
                                       "Most Active by Price Up",
                                       "Most Active by Price Up",
                                       "brpu_Q",
                                       "Most Active by Price Up",
                                       {-1, -1, -1},
                                       false,
                                       -1,
                                       "",
                                       "Most Active By Price Up"},
                                      {"PD",
                                       "Most Active by Price Down",
                                       "Most Active by Price Down",
                                       "brpd_Q",
                                       "Most Active by Price Down",
                                       {-1, -1, -1},
                                       false,
                                       -1,
                                       "",
                                       "Most Active By Price Down"}},
                                     screens);
    d.members = std::move(listed.members);
    // No view: the nodes open the movers' "BR" view.
    rows.push_back({PageId::ScreenLists, Scope::Market, {d}, listed.boxes, {}, listed.leaves});
}

// One download, box and view for item 15, and one node in "Cons" placed after "ConsN" and carrying
// menu item 1.
void addSurprises(std::vector<PageKind>& rows)
{
    View v = list("SUP", zoom);
    v.sortsOnDblClick = true;
    pointer(v, cols({0}));
    link(v, GridLink::BrokerResearch, cols({0}), 0);
    v.zoomable = true;
    // Five zoom widths, one per column of the surprises grid.
    v.zoomWidths = {10, 32, 18, 18, 18};
    rows.push_back({PageId::Surprises,
                    Scope::Market,
                    {market("UpdateSurp", 15, 15, Site::ResearchReport, "/cgi-bin/25_surp", false, "25_surp.Sh", Fetch,
                            SizeRule::None, 0, "Updating Top 25 Daily Earnings Surprises")},
                    {updateBox(15, "Top 25  Earnings Surprises", UpdatePage::DailyConsultation)},
                    {v},
                    {after(onMenu(leaf("Cons", "sup", "25 Earnings Surprises", "SUP", QString(), 1), 1), "ConsN")}});
}

void addWinnersLosers(std::vector<PageKind>& rows)
{
    // Winners and losers are two downloads sharing one view; each node passes its own download's
    // file name, so one view shows either file.
    Download winners = market("UpdateWinners", 16, 16, Site::Brokerage, "/dljd/mwwinners.htm", true, "mwwinners.Sh",
                              Fetch, SizeRule::None, 0, "Updating Top Winners");
    Download losers = market("UpdateLosers", 17, 17, Site::Brokerage, "/dljd/mwlosers.htm", true, "mwlosers.Sh", Fetch,
                             SizeRule::Below, 2500, "   Updating Lossers");
    // Set on the losers' download only.
    losers.wholeTitle = true;
    View v = list("WINLOS", noZoom);
    pointer(v, cols({1}));
    link(v, GridLink::CompanyDigest, cols({1}), 1);
    v.zoomWidths = {2, 10, 48, 12, 12, 12};
    rows.push_back({PageId::WinnersLosers,
                    Scope::Market,
                    {winners, losers},
                    {updateBox(16, "Percentage Winners", UpdatePage::DailyConsultation),
                     updateBox(17, "Percentage Losers ", UpdatePage::DailyConsultation)},
                    {v},
                    {after(onMenu(leaf("Cons", "win", "Percentage Winners", "WINLOS", winners.fileName, 2), 2), "sup"),
                     onMenu(leaf("Cons", "los", "Percentage Losers", "WINLOS", losers.fileName, 3), 3)}});
}

// An analysts' list of the upgrades page: column 5 opens the news page, though the
// pointer shows over column 1 only.
View ratingChanges(const char* code)
{
    View v = list(code, zoom);
    v.sortsOnDblClick = true;
    pointer(v, cols({1}));
    // The link takes columns 1 and 5 while pointer() got column 1 only, so column 5 opens a page
    // without the pointer.
    link(v, GridLink::QuoteThenNews, cols({1, 5}), 1);
    v.zoomable = true;
    v.zoomWidths = {25, 12, 25, 12, 12, 10};
    return v;
}

// One download (item 18) feeds three views: coverage initiated, upgrades and downgrades, each with
// its own node in "Cons".
void addUpDown(std::vector<PageKind>& rows)
{
    View coverage = list("Coverage", zoom);
    coverage.sortsOnDblClick = true;
    // Unlike the upgrade and downgrade views, the coverage view shows the pointer over both link
    // columns, 1 and 4.
    pointer(coverage, cols({1, 4}));
    link(coverage, GridLink::QuoteThenNews, cols({1, 4}), 1);
    coverage.zoomable = true;
    coverage.zoomWidths = {25, 12, 27, 20, 12};
    rows.push_back({PageId::UpDown,
                    Scope::Market,
                    {market("UpdateUpDown", 18, 18, Site::BusinessNews, "/c/u.html", true, "UpDown.Sh", Fetch,
                            SizeRule::Below, 2500, "Getting Upgrades/Downgrades")},
                    {updateBox(18, "Upgrades / Downgrades", UpdatePage::DailyConsultation)},
                    {coverage, ratingChanges("Upgrade"), ratingChanges("Downgrade")},
                    {after(onMenu(leaf("Cons", "up", "Upgrades", "Upgrade", QString(), 11), 11), "los"),
                     onMenu(leaf("Cons", "down", "Downgrades", "Downgrade", QString(), 12), 12),
                     onMenu(leaf("Cons", "ci", "Coverage Initiated", "Coverage", QString(), 13), 13)}});
}

void addUSMarket(std::vector<PageKind>& rows)
{
    // The view reads US.dat of the program folder, which the run makes of the
    // page; the group keys show the same view scrolled to their group.
    View v = leaving(list("US", zoom));
    v.readsPage = false;
    pointer(v, cols({2}));
    link(v, GridLink::WholeAddress, cols({2}), 8);
    v.zoomable = true;
    // Nine widths, the last 0.
    v.zoomWidths = {4, 30, 9, 10, 12, 10, 12, 20, 0};
    rows.push_back(
        {PageId::USMarket,
         Scope::Market,
         {market("UpdateUSMarket", 50, 50, Site::Quotes, "/m1?u", false, "US.Sh", Fetch, SizeRule::Below, 1000,
                 "Updating U.S. Market Data")},
         {updateBox(50, "U.S. Market Data", UpdatePage::MarketData)},
         {v},
         {first(leaf("Index", "US", "US Market", "US", QString(), -1, 7)),
          first(group("US", "US_DJ", "Dow Jones Averages", "US")),
          group("US", "US_NY", "New York Stock Exchange", "US"), group("US", "US_NQ", "Nasdaq", "US"),
          group("US", "US_SP", "Standard and Poor's", "US"), group("US", "US_OTHER", "Other U.S. Indices", "US"),
          group("US", "US_TS", "Treasury Securities (yield x10)", "US"), group("US", "US_COMM", "Commodities", "US")}});
}

void addWorldMarket(std::vector<PageKind>& rows)
{
    View v = list("WM", zoom);
    v.hourglass = false;  // no hourglass, the default pointer at the end
    pointer(v, cols({3}, 7));
    // Column 6 opens a page too, though the pointer shows from column 7.
    link(v, GridLink::LinkWordCaret, cols({3}, 6), 2);
    v.zoomable = true;
    v.zoomWidths = {4, 20, 10, 10, 9, 12, 12, 12, 10};
    rows.push_back(
        {PageId::WorldMarket,
         Scope::Market,
         {market("UpdateWorldMarket", 51, 51, Site::Quotes, "/m2?u", false, "Market.Sh", Fetch, SizeRule::Below, 1000,
                 "Updating International Market Data")},
         {updateBox(51, "International Market Data", UpdatePage::MarketData)},
         {v},
         {after(leaf("Index", "W_Market", "World Markets", "WM", QString(), -1, 7), "US"),
          first(group("W_Market", "mkt_A", "Americas", "WM")), group("W_Market", "mkt_AP", "Asia/Pacific", "WM"),
          group("W_Market", "mkt_E", "Europe", "WM"), group("W_Market", "mkt_ME", "Africa/Middle East", "WM")}});
}

// A calendar of splits, N = 0 to 4 (boxes 83 to 87).
Download splitsCalendar(int n, Site site, const char* path, const char* file, const char* status)
{
    // Item 83 + n serves as both item arguments, so n = 4 gives 87; these downloads use Sock and
    // SizeRule::NameTestBelow at 2500.
    return market("UpdateSplitsCalendar", 83 + n, 83 + n, site, path, false, file, Sock, SizeRule::NameTestBelow, 2500,
                  status);
}

void addSplitsCalendar(std::vector<PageKind>& rows)
{
    View v = list("FMS", noZoom);
    v.viewCode = ViewCodeRule::CodeAndKey;
    // The third argument, an empty ColumnSet, is passed where the other views give pointer() only
    // two.
    pointer(v, cols({0}), ColumnSet{});
    v.linkKeys = {QStringLiteral("1"), QStringLiteral("2")};
    link(v, GridLink::Momentum, cols({0}), 0);
    // Uses the same 83 + n as splitsCalendar, so each box carries its download's item.
    const auto box = [](int n, const char* caption) { return updateBox(83 + n, caption, UpdatePage::MarketData); };
    rows.push_back(
        {PageId::SplitsCalendar,
         Scope::Market,
         {splitsCalendar(0, Site::AnalystsActions, "/splits/splits-today.asp", "FMS_Today.Sh",
                         "Updating Today's Splits"),
          splitsCalendar(1, Site::AnalystsActions, "/splits/splits-thisweek.asp", "FMS_Week.Sh",
                         "Updating This Week Splits"),
          splitsCalendar(2, Site::AnalystsActions, "/splits/splits-nextweek.asp", "FMS_Next.Sh",
                         "Updating Next Week's Splits"),
          splitsCalendar(3, Site::AnalystsActions, "/splits/splits-recent.asp", "FMS_Rec.Sh",
                         "Updating Recently Announced Splits"),
          splitsCalendar(4, Site::SplitsRanking, "/mostsplits.asp", "FMS_Tech.Sh", "Updating Top Tech Splits")},
         {box(0, "Today's Splits"), box(1, "This Week Splits"), box(2, "Next Week's Splits"),
          box(3, "Recently Announced"), box(4, "Top Tech Splits")},
         {v},
         {first(leaf("SP", "SP_T", "Today's Splits", "FMS", QStringLiteral("0"))),
          leaf("SP", "SP_W", "This Week", "FMS", QStringLiteral("1")),
          leaf("SP", "SP_N", "Next Week's", "FMS", QStringLiteral("2")),
          leaf("SP", "SP_R", "Recently Announced", "FMS", QStringLiteral("3")),
          leaf("SP", "SP_C", "Top Tech", "FMS", QStringLiteral("4"))}});
}

// One download (item 98) and one view serve two nodes, each placed first in its own folder,
// "M_BRP" and "AR", with arguments "0" and "1".
void addTodayBrokerReports(std::vector<PageKind>& rows)
{
    View v = list("M_BRP", noZoom);
    v.viewCode = ViewCodeRule::CodeAndKey;
    rows.push_back(
        {PageId::TodayBrokerReports,
         Scope::Market,
         {market("UpdateTodayBrokerReports", 98, 98, Site::AnalystsActions, "/reports/reports-today.asp", false,
                 "M_BRP.Sh", Sock, SizeRule::Below, 1000,
                 "Updating Today's Broker Reports / Bloomberg Analysts Recommendations")},
         {updateBox(98, "Today's Broker Reports / Bloomberg Analysts Recommendations ", UpdatePage::MarketData)},
         {v},
         {first(leaf("M_BRP", "M_BRP_t", "Today's Broker Reports", "M_BRP", QStringLiteral("0"))),
          first(leaf("AR", "AR_B", "Bloomberg Analysts Recommendations", "M_BRP", QStringLiteral("1")))}});
}

void addAdvice(std::vector<PageKind>& rows)
{
    // The weekly tip: the file lies in the program folder itself, not in the cache.
    Download d = market("UpdateAdvise", 19, 19, Site::Tip, "/orvane/tip.txt", false, "Tip.Sh", Sock,
                        SizeRule::NameTestBelow, 2500, "Updating Tradewright Advice");
    // Just a download and its box: no view and no node, so nothing in the tree opens the tip.
    rows.push_back({PageId::Advice,
                    Scope::Market,
                    {d},
                    {updateBox(19, "Weekly adviser service", UpdatePage::DailyConsultation)},
                    {},
                    {}});
}

}  // namespace

// Appends the market lists in this order; the movers come before the screens, whose nodes name the
// movers' "lmm" keys.
void addMarketLists(std::vector<PageKind>& rows)
{
    addCurrentQuotes(rows);
    addBigMovers(rows);
    addScreenLists(rows);
    addSurprises(rows);
    addWinnersLosers(rows);
    addUpDown(rows);
    addUSMarket(rows);
    addWorldMarket(rows);
}

// One download (item 60) and one view behind three nodes, told apart by the arguments "0", "1" and
// "2".
void addOptionsSummary(std::vector<PageKind>& rows)
{
    View v = leaving(list("OptSum", noZoom));
    rows.push_back(
        {PageId::OptionsSummary,
         Scope::Market,
         {market("Update_OptSum", 60, 60, Site::MarketData, "/cgi-bin/htx.exe/dbcfiles/optiont.html?SOURCE=blq/ASK",
                 false, "OptSum.Sh", Fetch, SizeRule::None, 0, "Updating Options Market Summary")},
         {updateBox(60, "Options Market Summary", UpdatePage::MarketData)},
         {v},
         {first(leaf("OptSum", "OptSum_D", "Top Volume Leaders", "OptSum", QStringLiteral("0"))),
          leaf("OptSum", "OptSum_G", "Top Percentage Gainers", "OptSum", QStringLiteral("1")),
          leaf("OptSum", "OptSum_L", "Top Percentage Losers", "OptSum", QStringLiteral("2"))}});
}

// Appends the calendar rows: splits, today's broker reports, then the weekly tip.
void addMarketCalendars(std::vector<PageKind>& rows)
{
    addSplitsCalendar(rows);
    addTodayBrokerReports(rows);
    addAdvice(rows);
}

}  // namespace pages
