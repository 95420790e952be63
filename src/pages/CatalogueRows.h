#pragma once

#include "pages/PageKind.h"

#include <initializer_list>
#include <optional>
#include <utility>

// The makers the catalogue's rows are written with (pages/Catalogue*.cpp), shared
// with tests that write a row of their own. A row is
//
//     rows.push_back({PageId::X, Scope::PerStock,
//                     {perStock(...)},             // downloads: how the run fetches the pages
//                     {updateBox(item, caption)},  // the Options window's boxes that fetch them
//                     {v},                         // views: sheet()/list() and the facts set on them
//                     {after(stockLeaf(...), "ICT")}});  // tree leaves, each with its place
//
// where every item of a download has its box in the same row. The summary chooser's
// box of a kind without a view is set on the row after it.
namespace pages::rows {

inline constexpr auto Fetch = Transport::FetchControl;
inline constexpr auto Sock = Transport::Socket;
inline constexpr auto Next = OnMissingFile::NextRow;
inline constexpr auto End = OnMissingFile::EndProcedure;
inline constexpr bool zoom = true;
inline constexpr bool noZoom = false;

// ---- how a page is fetched -----------------------------------------------------------

// One page per stock of the set, fetched by box item.
inline Download perStock(const char* procedure, int item, Site site, const char* path, const char* file,
                         Transport transport, Rows rows, SizeRule rule, int threshold, const char* status,
                         OnMissingFile onMissing)
{
    Download d;
    d.procedure = QString::fromLatin1(procedure);
    d.firstItem = d.lastItem = item;
    d.site = site;
    d.pathAndQuery = QString::fromLatin1(path);
    d.fileName = QString::fromLatin1(file);
    d.transport = transport;
    d.rows = rows;
    d.sizeRule = rule;
    d.threshold = threshold;
    d.status = QString::fromLatin1(status);
    d.onMissing = onMissing;
    return d;
}

// One market-wide page (or one per member), fetched by the boxes first to last.
inline Download market(const char* procedure, int first, int last, Site site, const char* path, bool noScheme,
                       const char* file, Transport transport, SizeRule rule, int threshold, const char* status)
{
    Download d;
    d.procedure = QString::fromLatin1(procedure);
    d.firstItem = first;
    d.lastItem = last;
    d.site = site;
    d.pathAndQuery = QString::fromLatin1(path);
    d.noScheme = noScheme;
    d.fileName = QString::fromLatin1(file);
    d.transport = transport;
    d.sizeRule = rule;
    d.threshold = threshold;
    d.status = QString::fromLatin1(status);
    return d;
}

// ---- the Options window's boxes ------------------------------------------------------

inline UpdateBox updateBox(int item, const char* caption, UpdatePage page = UpdatePage::StocksData)
{
    UpdateBox b;
    b.item = item;
    b.caption = QString::fromLatin1(caption);
    b.page = page;
    return b;
}

// ---- views ---------------------------------------------------------------------------

// A sheet of one stock: its tree nodes carry the prefix and the stock's row; a click
// on the strip shows it again for the new stock.
inline View sheet(const char* code, bool zoomAware, OtherErrorPolicy others = OtherErrorPolicy::Blank)
{
    View v;
    v.code = QString::fromLatin1(code);
    v.scope = ViewScope::PerStock;
    v.treeKeyMatch = TreeKeyMatch::PrefixAndIndex;
    v.zoomAware = zoomAware;
    v.otherErrors = others;
    v.stripRedraws = true;
    return v;
}

inline View list(const char* code, bool zoomAware)
{
    View v;
    v.code = QString::fromLatin1(code);
    v.scope = ViewScope::Market;
    v.zoomAware = zoomAware;
    return v;
}

inline View leaving(View v)
{
    v.leavesPointer = true;
    return v;
}

inline ColumnSet cols(QVector<int> columns, int from = -1)
{
    return ColumnSet{std::move(columns), from};
}

inline void pointer(View& v, ColumnSet main, std::optional<ColumnSet> zoomGrid = std::nullopt)
{
    v.pointerColumns = main;
    v.zoomPointerColumns = zoomGrid ? *zoomGrid : main;
}

inline void link(View& v, GridLink to, ColumnSet columns, int textColumn)
{
    v.link = to;
    v.linkColumns = std::move(columns);
    v.linkTextColumn = textColumn;
}

// The "HTML" item of the report menus writes the view's page of the current stock.
inline void symbolReport(View& v, bool inZoom = true)
{
    v.reportItemsMain = {0};
    if (inZoom)
        v.reportItemsZoom = {0};
    v.htmlReport = HtmlReport::OfSymbol;
    v.htmlReportInZoom = inZoom;
}

// The view's HTML report: its folder under Cache/Reports, its name after the symbol,
// its subtitle.
inline void report(View& v, const char* folder, const char* name, const char* subtitle)
{
    v.reportFolder = QString::fromLatin1(folder);
    v.reportName = QString::fromLatin1(name);
    v.reportSubtitle = QString::fromLatin1(subtitle);
}

// A box of the summary chooser: its place chk(i), the flag it sets (the place of the
// page maker's parameter), its caption, and whether it is ticked while no choice is
// stored (the slow sections are not).
struct ChooserBox
{
    int box;
    int flag;
    const char* caption;
    bool ticked = true;
};
inline constexpr bool unticked = false;

inline void chooser(View& v, const ChooserBox& box)
{
    v.summaryBox = box.box;
    v.summaryFlag = box.flag;
    v.summaryCaption = QString::fromLatin1(box.caption);
    v.summaryTicked = box.ticked;
}

// The view's section of the summary page: its name, its place on the page, its
// headline, the progress text while it is made, and its box in the chooser.
inline void summary(View& v, const char* name, int order, const char* headline, const char* progress,
                    const ChooserBox& box)
{
    v.summaryName = QString::fromLatin1(name);
    v.summaryOrder = order;
    v.summaryHeadline = QString::fromLatin1(headline);
    v.summaryProgress = QString::fromLatin1(progress);
    chooser(v, box);
}

// ---- plain tables --------------------------------------------------------------------

// A column of a plain table: its title and its width in the grid (percent).
struct Column
{
    const char* title;
    int width;
};

// The view is a plain table: the page's table after heading, in columns. Its wiring
// line names kinds::PlainTableView, whose builder, writer and section read this.
inline void plainTable(View& v, const char* heading, std::initializer_list<Column> columns)
{
    v.plain.heading = QString::fromLatin1(heading);
    for (const Column& c : columns) {
        v.plain.titles << QString::fromLatin1(c.title);
        v.plain.widths << c.width;
    }
}

// A stock's sheet that is a plain table (sheet(code, zooms) with plainTable). With zoom
// it has the "Zoom" button and its zoom window takes the table's widths: a plain
// table's widths are said once.
inline View plainSheet(const char* code, const char* heading, std::initializer_list<Column> columns, bool zooms)
{
    View v = sheet(code, zooms);
    v.zoomable = zooms;
    plainTable(v, heading, columns);
    return v;
}

// ---- tree leaves ---------------------------------------------------------------------

// A node under each stock: the key prefix, the text, the view (and the picture).
inline TreeLeaf stockLeaf(const char* key, const char* text, const char* view, int image = 3)
{
    TreeLeaf l;
    l.parent = QStringLiteral("ID");
    l.key = QString::fromLatin1(key);
    l.text = QString::fromLatin1(text);
    l.image = image;
    l.view = QString::fromLatin1(view);
    return l;
}

inline TreeLeaf leaf(const char* parent, const char* key, const char* text, const char* view,
                     QString argument = QString(), int marketList = -1, int image = 3)
{
    TreeLeaf l;
    l.parent = QString::fromLatin1(parent);
    l.key = QString::fromLatin1(key);
    l.text = QString::fromLatin1(text);
    l.image = image;
    l.view = QString::fromLatin1(view);
    l.argument = std::move(argument);
    l.marketList = marketList;
    return l;
}

// A node the market-list menu names too: its item.
inline TreeLeaf onMenu(TreeLeaf l, int menuItem)
{
    l.menuItem = menuItem;
    return l;
}

// A node that scrolls its view to the group titled as its text.
inline TreeLeaf group(const char* parent, const char* key, const char* text, const char* view)
{
    TreeLeaf l = leaf(parent, key, text, view);
    l.groupTop = true;
    return l;
}

// The places of a leaf among the tree's fixed nodes (TreePlace); without one, a
// leaf follows its kind's previous leaf under the same folder, or ends its table.
inline TreeLeaf first(TreeLeaf l)
{
    l.place = TreePlace{TreePlace::First, QString()};
    return l;
}

inline TreeLeaf after(TreeLeaf l, const char* key)
{
    l.place = TreePlace{TreePlace::After, QString::fromLatin1(key)};
    return l;
}

inline TreeLeaf apart(TreeLeaf l)
{
    l.place = TreePlace{TreePlace::Apart, QString()};
    return l;
}

// ---- listed kinds --------------------------------------------------------------------

// The pages of a listed kind (movers, screens, funds), each with its request values
// (a member of the download), its update box and its tree node, in box order.
struct ListedPages
{
    std::vector<Member> members;
    std::vector<UpdateBox> boxes;
    std::vector<TreeLeaf> leaves;

    void add(Member m, UpdateBox b, TreeLeaf l)
    {
        members.push_back(std::move(m));
        boxes.push_back(std::move(b));
        leaves.push_back(std::move(l));
    }
};

}  // namespace pages::rows
