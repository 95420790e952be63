// The IPO pages: seven lists of the business-news site, each its own kind with one
// view and one node under "IPO", in the tree's order.
#include "pages/CatalogueParts.h"
#include "pages/CatalogueRows.h"

namespace pages {

namespace {

using namespace rows;

// One IPO list's values, in the order the initialisers in addIpoPages give them; addIpo turns each
// into exactly one PageKind row.
struct IpoDesc
{
    PageId id;
    const char* procedure;
    // Used three times by addIpo, as both item arguments of market() and as the update box's item,
    // so the request and its box share one number.
    int item;
    const char* path;
    const char* file;
    // Passed as market()'s last argument, after the fixed size rule of 2500.
    const char* status;
    const char* caption;  // the update box's
    const char* code;     // the view's
    const char* key;      // the node's
    const char* text;
    const char* after;  // the node it follows; nullptr: the first under "IPO"
    // One width per grid column in zoom, copied into the view unchanged; the lists differ in
    // column count, from 5 to 14.
    QVector<int> zoomWidths;
    // Passed both to pointer() and as link()'s columns, so the pointer shows over every column
    // that opens a page.
    ColumnSet pointer;  // the link columns too
    GridLink link;
    // The column whose text link() takes, counted like the grid's other columns.
    int linkTextColumn;
};

// Every IPO row gets market scope, one download on the business-news site fetched with
// SizeRule::Below at 2500, one update box on the market-data page, one zoomable view and one node.
void addIpo(std::vector<PageKind>& rows, const IpoDesc& i)
{
    View v = leaving(list(i.code, zoom));
    v.zoomable = true;
    v.zoomWidths = i.zoomWidths;
    pointer(v, i.pointer);
    link(v, i.link, i.pointer, i.linkTextColumn);
    // The node sits in the "ipo" folder; placement comes next, as the first node when after is
    // null, else after the node whose key it names.
    const TreeLeaf node = leaf("ipo", i.key, i.text, i.code);
    // The after key must equal an earlier entry's key character for character, as "ipo_Loss" does
    // for the Losers entry.
    rows.push_back({i.id,
                    Scope::Market,
                    {market(i.procedure, i.item, i.item, Site::BusinessNews, i.path, false, i.file, Fetch,
                            SizeRule::Below, 2500, i.status)},
                    {updateBox(i.item, i.caption, UpdatePage::MarketData)},
                    {v},
                    {i.after ? after(node, i.after) : first(node)}});
}

}  // namespace

// Appends the seven rows in array order, each entry's after naming the previous entry's key, so
// the nodes chain from Latest (nullptr) down to Withdrawals.
void addIpoPages(std::vector<PageKind>& rows)
{
    // A const array of aggregates: each brace follows IpoDesc's field order, so a field added to
    // IpoDesc must be added to every entry in the same place.
    const IpoDesc lists[] = {
        {PageId::IpoLatest,
         "Update_IPO_Last",
         52,
         "/ipo/index.html",
         "IPO_lts.sh",
         "Updating Latest IPO Events",
         "Latest IPO",
         "IPO_Last",
         "ipo_last",
         "Latest Data",
         nullptr,
         {9, 9, 20, 18, 12, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         cols({1}, 5),
         GridLink::LinkWord,
         2},
        {PageId::IpoNews,
         "Update_IPO_News",
         53,
         "/reports/ipo.html",
         "IPO_News.sh",
         "Updating IPO News",
         "IPO News",
         "IPO_News",
         "ipo_news",
         "News",
         "ipo_last",
         {2, 70, 12, 12, 0},
         cols({1}),
         GridLink::NewsRelative,
         4},
        {PageId::IpoPricings,
         "Update_IPO_Price",
         57,
         "/ipo/prc_cal.html",
         "IPO_Prc.sh",
         "Updating IPO Pricings",
         "IPO Pricings",
         "IPO_Price",
         "ipo_price",
         "Pricing",
         "ipo_news",
         {12, 25, 10, 16, 10, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         cols({1}, 5),
         GridLink::LinkWord,
         2},
        {PageId::IpoGainers,
         "Update_IPO_Gain",
         54,
         "/ipo/perf_g3.html",
         "IPO_G3.sh",
         "Updating IPO Gainers",
         "IPO Gainers",
         "IPO_Gain",
         "ipo_gain",
         "Gainers",
         "ipo_price",
         {25, 10, 12, 10, 10, 11, 9, 9, 9, 9, 9, 9, 9, 9},
         cols({1}, 6),
         GridLink::LinkWord,
         1},
        {PageId::IpoLosers,
         "Update_IPO_Loss",
         55,
         "/ipo/perf_l3.html",
         "IPO_L3.sh",
         "Updating IPO Lossers",
         "IPO Losers",
         "IPO_Loss",
         "ipo_Loss",
         "Losers",
         "ipo_gain",
         {25, 10, 12, 10, 10, 11, 9, 9, 9, 9, 9, 9, 9, 9},
         cols({1}, 6),
         GridLink::LinkWord,
         1},
        {PageId::IpoRegistrations,
         "Update_IPO_Reg",
         56,
         "/ipo/reg_cal.html",
         "IPO_Reg.sh",
         "Updating IPO Registrations",
         "IPO Registrations",
         "IPO_Reg",
         "ipo_reg",
         "Registrations",
         "ipo_Loss",
         {12, 25, 10, 9, 12, 15, 12, 9},
         cols({7}),
         GridLink::IpoProfile,
         2},
        {PageId::IpoWithdrawals,
         "Update_IPO_With",
         58,
         "/ipo/wp.html",
         "IPO_wp.sh",
         "Updating IPO Withdrawals",
         "IPO Withdrawals",
         "IPO_With",
         "ipo_with",
         "Withdrawals",
         "ipo_reg",
         {12, 25, 10, 10, 18, 12, 10},
         cols({6}),
         GridLink::IpoProfile,
         2},
    };
    for (const IpoDesc& i : lists)
        addIpo(rows, i);
}

}  // namespace pages
