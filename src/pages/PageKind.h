#pragma once

#include "platform/Sites.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <vector>

// The shape of a row of the page catalogue (pages/PageCatalogue.h): a page kind
// holds how its pages are fetched (downloads), the update boxes that fetch them, the
// views that show them with every fact of a view but its functions, and the tree
// nodes that show those views, each with its place in the tree.

// ---- how a page is fetched ---------------------------------------------------------

enum class Transport { FetchControl, Socket };

// Which rows of the current set a per-stock downloader walks (when OneStockOnly is clear).
enum class Rows {
    Set,                  // 0 to StockCount - 1
    SetTwoChars,          // 0 to StockCount - 1, symbols of two or more characters
    ThroughCountTwoChars  // 0 to StockCount (the empty row after the set included), two or more characters
};

// What a per-stock member does when its cache file is missing after the fetch
// (a failed fetch and no earlier page) and its size rule has to read the length.
enum class OnMissingFile { NextRow, EndProcedure };

// The members that do more than fetch one page per row.
enum class Special { None, Recommendation, News, AnnualReport };

// What is done with a fetched file that is too short.
enum class SizeRule {
    None,           // keep whatever arrived
    Below,          // delete the file when it is shorter than the threshold
    NameTestBelow,  // the same, but only when the stored name is exactly the expected one
};

// ---- the Options window's update boxes --------------------------------------------

// The Options window's pages that hold update items (Frm(i) / lblNav(i)).
enum class UpdatePage {
    DailyConsultation = 0,  // 15 to 49, 89 to 97 (market lists of the day, exchange grid)
    StocksData = 1,         // 0 to 14, 88 (per-stock pages)
    MarketData = 2,         // 50 to 60, 83 to 87, 98
    Funds = 3,              // 61 to 82
};

// The exchange columns of the grid on the Daily Consultation page, numbered as the
// column labels lblExc(i): 0 "AMEX" (right), 1 "NYSE" (middle), 2 "NASDAQ" (left).
enum class ExchangeColumn { None = -1, AMEX = 0, NYSE = 1, NASDAQ = 2 };

// ---- the facts of a view -----------------------------------------------------------

enum class ViewScope {
    PerStock,   // a sheet of CurrentSymbol
    Market,     // a market-wide list
    Portfolio,  // the portfolio file (read afresh before the view fills)
    StockSet,   // the quotes of the loaded set
};

// What the runner shows when a view fails with an error other than 5 and 53.
enum class OtherErrorPolicy {
    StandardMessage,  // the same message as for 5 and 53
    Blank,            // a blank grid
};

// How the tree keys of a view are matched.
enum class TreeKeyMatch {
    Whole,           // the whole key
    PrefixAndIndex,  // the prefix followed by the stock's (or transaction's) index
};

// What CurrentView holds while the view is shown.
enum class ViewCodeRule {
    Code,        // the view's code
    CodeAndKey,  // the code followed by the key: "M_BRP0", "FMS3"
    Key,         // the key itself, which begins with the code: "F_Conv"
};

// A set of grid columns: the listed ones, and every column from `from` on (-1: none).
struct ColumnSet
{
    QVector<int> columns;
    int from = -1;
    bool contains(int col) const { return col >= 0 && (columns.contains(col) || (from >= 0 && col >= from)); }
    bool isEmpty() const { return columns.isEmpty() && from < 0; }
};

// The web page a click on a link column opens.
enum class GridLink {
    None,
    FilingText,          // filings-search site: "/auth/doctrans" and the stored link text
    QuoteThenNews,       // first link column: the quote page; the others: the company news page
    CompanyDigest,       // company-digest site, the symbol
    BrokerResearch,      // broker-research site, the symbol
    NewsRelative,        // business-news site: "/" and the stored link text
    OptionTicker,        // option-quotes site, the ticker in parentheses (blanks kept)
    OptionTickerJoined,  // the same with every blank removed from the address
    WholeAddress,        // the stored text is the whole address
    IpoProfile,          // business-news site: "/p/" symbol ".html"
    LinkWord,            // the clicked word picks the page of the symbol
    LinkWordCaret,       // the same with "^" before the symbol (index symbols)
    Momentum,            // momentum-rating site, the symbol
    MarkRed,             // no address: the clicked cell turns red
};

// The main grid's right-button menu.
enum class GridPopup { None, Quotes, Holdings, Log };

// What the "HTML" report item writes.
enum class HtmlReport {
    None,
    OfSet,     // the current prices of the set
    OfSymbol,  // the view's page of CurrentSymbol (nothing without a symbol)
};

namespace pages {

Q_NAMESPACE

// The page kinds. The id is how the rooms of the program refer to a row (a view
// builder, a report writer, a summary section attaches to it by its id); its name is
// how the catalogue's dump and the tests name the row (QMetaEnum).
enum class PageId {
    Recommendation,
    News,
    BalanceSheet,
    IncomeStatement,
    Estimates,
    QuarterlyReports,
    InsiderTrades,
    Options,
    SplitsHistory,
    UpgradesHistory,
    DowngradesHistory,
    MomentumRating,
    BrokerReports,
    Profile,
    ShortInterest,
    CurrentQuotes,
    BigMovers,
    ScreenLists,
    WinnersLosers,
    Surprises,
    UpDown,
    USMarket,
    WorldMarket,
    IpoLatest,
    IpoNews,
    IpoGainers,
    IpoLosers,
    IpoRegistrations,
    IpoPricings,
    IpoWithdrawals,
    OptionsSummary,
    Funds,
    SplitsCalendar,
    TodayBrokerReports,
    Advice,
    Portfolio,
    QuotePage,
};
Q_ENUM_NS(PageId)

enum class Scope { PerStock, Market, StockSet, Portfolio };

// A page of a kind that has several (the movers lists, the screens, the funds): the
// update box that fetches it and the values its request takes. Its box and its tree
// node stand in the kind's boxes and leaves.
struct Member
{
    int item = -1;              // the update box that fetches it
    QString code;               // {CODE} / {KEY}: "PG_Q", "DT_N", "F_Conv"
    QString title;              // {TITLE} and the status: "Price-Gain (NASDAQ)"
    QString page;               // {PAGE}: the fund page "convbndt.html"
    std::int16_t report = 0;    // {REPORT} / the screen number
    std::int16_t exchange = 0;  // {DATA} / {EXCHANGE}: the exchange's number on the site
    QString exchangeName;       // {EXCHANGE} of the screens: "NASDAQ"
    QString screen;             // {SCREEN}: "DT"
    QString file;               // the page's own file when the pattern does not make it
};

// How the update run fetches one page (or one page per stock, or per member).
struct Download
{
    QString procedure;   // the downloader's name: "UpdateSplits"
    int firstItem = -1;  // the Options window's update boxes that fetch it
    int lastItem = -1;
    Site site = Site::Quotes;
    QString pathAndQuery;   // "/splits/splits-single-company.asp?symbol={LCASE}"
    bool noScheme = false;  // the address is the host and the path alone
    QString fileName;       // as the download writes it: "{SYM}_sp.Sh"
    Transport transport = Transport::FetchControl;
    Rows rows = Rows::Set;  // per-stock pages
    SizeRule sizeRule = SizeRule::None;
    int threshold = 0;  // bytes; 0 without a rule
    QString status;     // "Updating {SYM} Splits History"
    OnMissingFile onMissing = OnMissingFile::NextRow;
    int statusGap = 4;  // blanks between OrigCaption and the status
    Special special = Special::None;
    QString code;             // the annual reports' Code ("ABS", "AIS")
    QString title;            // the annual reports' Title, {TITLE} of the status
    bool wholeTitle = false;  // the status is the whole title after OrigCaption
    // The spelling in which the page's reader asks for the file when it differs from
    // fileName in letter case alone ("" : as written; the stores are searched
    // whatever the case).
    QString askedFileName;
    std::vector<Member> members;  // the pages of a listed kind, in box order
};

// A check box of the Options window that fetches a page of the kind (chkUpdate(item)):
// what the window shows for it. The run's side is the download whose items hold it.
struct UpdateBox
{
    int item = -1;
    // As the window stores it ("&&" shows as one "&"; several end in a blank). In the
    // exchange grid only the AMEX box carries the row's caption; the others "".
    QString caption;
    UpdatePage page = UpdatePage::StocksData;
    int gridRow = -1;  // the exchange-grid row, -1 outside
    ExchangeColumn column = ExchangeColumn::None;
    QString rowCaption;  // the grid row's caption, "" outside
};

// Where the tree puts a leaf among the fixed nodes of its table (tree/TreeTables).
// A table is built in the order of adding, which is also each node's index. The
// leaves are placed kind by kind in the catalogue's order; a leaf whose folder or
// `key` is not there yet waits until a later kind's leaf brings it (the momentum
// rating stands after the broker reports, a later row), and one that never finds
// it stops the tree's build: the catalogue is wrong.
struct TreePlace
{
    enum Kind {
        // Right after the kind's previous leaf under the same folder (and every node
        // under it); the kind's first leaf there ends the table, the folder's last
        // child so far. An unplaced kind's leaves come in this way.
        Last,
        First,  // the first child of its folder
        After,  // right after the node `key` and every node under it
        Apart,  // in no table: the tree adds it by a rule of its own
    };
    Kind kind = Last;
    QString key;  // After: the node it follows (a fixed node or a leaf)
};

// A tree node that shows a view of the kind.
struct TreeLeaf
{
    QString parent;  // the folder's key; per-stock nodes: "ID"
    QString key;     // per-stock nodes: the prefix the stock's row follows
    QString text;    // as the user sees it, blanks included
    int image = 3;
    QString view;           // the view code it shows
    QString argument;       // the view's argument ("" none): a listed page's file as the view asks for it
    int marketList = -1;    // the market list (1 to 30) it shows, -1 none
    bool groupTop = false;  // scrolls the view so that the group titled as its text is on top
    int menuItem = -1;      // the market-list menu item that names its list, -1 none
    // The title over the list as the movers view writes it ("Largest % Gain in Price
    // (NASDAQ)"), and over a most-active list shown from its tree node ("Most Active
    // By Price Up"); "" none.
    QString listTitle{};
    QString treeTitle{};
    TreePlace place{};
};

// A plain table: the page's table right after a heading, each row of it a grid row cut
// into columns under the view's own titles (the page's heading row is left out). The
// rows (pages/PlainTables), the shared builder (sheets/PlainSheets), report writer and
// summary section (reports/PlainReports) read it; a view without titles is no plain table.
struct PlainTable
{
    QString heading;      // the text the table follows, as it reads: "Buybacks & Repurchases"
    QStringList titles;   // one a column: the grid's headings, the report's and the box's
    QVector<int> widths;  // of the grid's and the zoom window's columns, percent of its width (at most 98 in all)
    bool isEmpty() const { return titles.isEmpty(); }
};

// The facts of one view of the kind.
struct View
{
    QString code;  // exact, case-sensitive
    ViewScope scope = ViewScope::PerStock;
    TreeKeyMatch treeKeyMatch = TreeKeyMatch::Whole;
    // The cache page(s) in Cache/DataSheet, made from the kind's downloads when the
    // catalogue is built: a per-stock view the file's suffix ("_sp.Sh"), a listed
    // kind "%1" (the key names the file) or "%1.Sh" (the key is the file's stem),
    // else the files of the downloads in order. readsPage false: none.
    QStringList cachePages;
    bool readsPage = true;
    ViewCodeRule viewCode = ViewCodeRule::Code;
    bool zoomAware = false;      // redrawn into a new zoom window while ZoomMode is set
    bool hourglass = true;       // the hourglass pointer while the view fills
    bool leavesPointer = false;  // the view never touches the pointer (no hourglass, no default)
    bool usesLayout = false;     // the saved column order (LayOut) is applied after the fill
    bool quoteSettings = false;  // reads the price and volume settings
    OtherErrorPolicy otherErrors = OtherErrorPolicy::Blank;
    bool stripRedraws = false;  // a click on the strip shows it again for the new stock

    bool sortsOnDblClick = false;
    ColumnSet pointerColumns;
    ColumnSet zoomPointerColumns;
    QStringList linkKeys;
    GridLink link = GridLink::None;
    ColumnSet linkColumns;
    int linkTextColumn = -1;
    GridPopup popup = GridPopup::None;
    bool popupInZoom = false;
    bool zoomable = false;
    QVector<int> zoomWidths;
    QVector<int> reportItemsMain;
    QVector<int> reportItemsZoom;
    HtmlReport htmlReport = HtmlReport::None;
    bool htmlReportInZoom = false;

    // The view's HTML report of one stock's page ("" folder: none).
    QString reportFolder;    // under Cache/Reports: "Options"
    QString reportName;      // after the symbol: " Calls.htm"
    QString reportSubtitle;  // "Calls"
    // The summary page's section ("" name: none).
    QString summaryName;      // "S_Calls"
    QString summaryHeadline;  // "Calls"
    QString summaryProgress;  // "Processing Calls report, please wait.."
    QString summaryCaption;   // the chooser's box: "Calls *"
    int summaryOrder = -1;    // the section's place on the summary page, 0 first
    int summaryBox = -1;      // the chooser's box chk(i)
    // The flag of the summary page's maker that the box sets: the place of its
    // parameter (a third order, beside the box and the page: the split history is
    // flag 10, box 16 and section 6); -1 none.
    int summaryFlag = -1;
    bool summaryTicked = true;  // the box is ticked while no choice is stored
    // The spelling in which the view asks for its page when it differs from the one
    // the download writes (the stores are searched whatever the case).
    enum class AskedCase { AsWritten, TitleCase } askedCase = AskedCase::AsWritten;
    // A plain table's description (empty: the view's builder reads its page its own way).
    PlainTable plain{};
};

struct PageKind
{
    PageId id;
    Scope scope;
    std::vector<Download> downloads{};  // how the run fetches its pages
    std::vector<UpdateBox> boxes{};     // the Options window's boxes that fetch them, in box order
    std::vector<View> views{};
    // The tree nodes that show the kind's views, each with its place among the tree's
    // fixed nodes.
    std::vector<TreeLeaf> leaves{};
    // The summary chooser's box of a kind that no view shows (the analysts' bar of
    // the recommendations), its caption, flag and first tick, as a view's; -1: none.
    int summaryBox = -1;
    QString summaryCaption{};
    int summaryFlag = -1;
    bool summaryTicked = true;
};

}  // namespace pages
