/*
 * Defines each summary section's layout, rewrite list and texts for missing data, then the
 * catalogue-driven section list and the path that builds a section's box. SectionBox reads the
 * section's page once through PageReads, BuildSection views it through the section's rewrites as
 * RewrittenText, and BuildSectionOn calls its Layout. Every Layout here is wrapped by inAnyCase,
 * so a pass that finds nothing in the page's case is retried in any case. The layouts fall into
 * statements, estimate grids, broker, filing and insider lists, and option chains. Error 5 from
 * missingMarker becomes the section's missing-marker text; other errors are logged and give an
 * empty box.
 */
#include "reports/SummarySections.h"
#include "platform/Runtime.h"

#include "core/Misc.h"
#include "pages/PageCatalogue.h"
#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/Allocator.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/Sites.h"
#include "reports/ReportLayout.h"
#include "reports/Reports.h"
#include "reports/SectionHelpers.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcSummary, "tradewright.summary")

namespace summary {
namespace {

using reports::addCell;
using reports::RewrittenText;
using reports::RowPage;
using reports::TagSearch;
using reports::TextSpan;

// ---- the statements ------------------------------------------------------------------

struct Heading
{
    // Compared with the cell after Page::cell has cleaned and escaped it, so an ampersand must be
    // written here as "&amp;".
    const char* cleanedText;  // as the cell reads once escaped
    const char* markup;
};

// The heading markup when the cell is a section heading, else nothing.
const char* headingOf(const QString& text, std::initializer_list<Heading> headings)
{
    // The first heading whose text matches wins; the match is exact and case-sensitive.
    for (const Heading& h : headings)
        if (text == QLatin1String(h.cleanedText))
            return h.markup;
    return nullptr;
}

// The rows of a statement's table: cells 0 to 5 of each page row, a section
// heading standing in for its cell as cell 5 (which ends the row's cells).
// write(row, index, text) adds a cell and answers false to end the table.
template <typename WriteFn>
QString statementRows(Page& page, TextSpan table, std::initializer_list<Heading> headings, const char* rowClose,
                      WriteFn&& write)
{
    TagSearch& tags = page.tags;
    QString result;
    // The first row opens without CR LF; every later row gets one when row is reset after each
    // page row.
    QString row = QStringLiteral("<TR BGCOLOR=\"#FFFEEA\">");
    bool more = true;
    forEachTag(page.text, table, "<tr", "</tr>", tags, [&](TextSpan tr) {
        tags.found = true;
        int index = 0;
        forEachTag(page.text, tr, "<td", "</td>", tags, [&](TextSpan td) {
            QString value = page.cell(td);
            // A heading replaces the cell's text and jumps index to 5, so write places it as the
            // row's last cell and the cell scan stops right after it.
            if (const char* heading = headingOf(value, headings)) {
                value = QLatin1String(heading);
                index = 5;
            }
            more = write(row, index++, value);
            // Stops after cell 5 or when write asks to. For example, a page row of eight cells
            // writes cells 0 to 5 and never reads cells 6 and 7.
            return index <= 5 && more;
        });
        // The row is appended even when write ended the table in the middle of it, so the cells
        // already written are kept.
        result += row;
        result += QLatin1String(rowClose);
        row = QStringLiteral("<TR BGCOLOR=\"#FFFEEA\">\r\n");
        // A false answer from write also ends the walk over the page rows.
        return more;
    });
    return result;
}

QString layOutABS(Page& page)
{
    // Every cell is written: cell 0 is the 50% label column, and the others are right-aligned 10%
    // columns.
    return statementRows(
        page, statementTable(page.text, "Annual Balance Sheet", page.tags),
        {{"Assets", "</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>"
                    "Assets</u></b></TD></TR><TR>"},
         {"Liabilities &amp; Shareholder's Equity",
          "</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>"
          "Liabilities &amp; Shareholder's Equity</u></b></TD></TR><TR>"},
         {"Shareholders' Equity", "</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>"
                                  "Shareholders' Equity</u></b></TD></TR><TR>"}},
        "</tr>\r\n", [](QString& row, int index, const QString& value) {
            addCell(row,
                    index == 0 ? "<TD WIDTH=\"50%\"><FONT color=#484848 size=-1 Face=\"Times New Roman\">"
                               : "<TD ALIGN=\"RIGHT\" WIDTH=\"10%\"><FONT color=#484848 size=-1>",
                    value, "</FONT></td>");
            return true;
        });
}

// The income statement's style of line n: the header, a plain line or a total.
int aisStyle(int n)
{
    static constexpr int totals[] = {3, 5, 8, 13, 15, 16, 19, 20, 21, 23, 24};
    if (n == 0)
        return 0;
    return std::find(std::begin(totals), std::end(totals), n) != std::end(totals) ? 2 : 1;
}

QString layOutAIS(Page& page)
{
    // Opening and closing of a cell by style (header, plain, total) and by index (0, 1 to 4, 5).
    static const char* const templates[3][3][2] = {
        {{"<TH WIDTH=\"50%\" height=\"30\">", "&nbsp;</TH>"},
         {"<TH ALIGN=\"RIGHT\" WIDTH=\"10%\">", "<HR></TH>"},
         {"<TH ALIGN=\"RIGHT\" WIDTH=\"10%\" HEIGHT=\"26\">", "<HR></TH>"}},
        {{"<TD WIDTH=\"40%\"><FONT color=#484848 size=-1 Face=\"Times New Roman\">", "</FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1>", "</FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1>", "</FONT></td>"}},
        {{"<TD ALIGN=\"LEFT\" nowrap><B><FONT size=-1 color=#000099 Face=\"Times New Roman\">", "</FONT></B></td>"},
         {"<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>", "</B></FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>", "</B></FONT></td>"}},
    };
    // The line advances with each cell 5 written; the lines after the 24th are not written.
    int line = 0;
    return statementRows(
        page, statementTable(page.text, "Annual Income Statement", page.tags),
        {{"Depreciation Footnote", "</TD></TR><TR><TD ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><i><u>"
                                   "Depreciation Footnote</u></i></TD></TR><TR>"},
         {"Earnings Per Share Data", "</TD></TR><TR><TD ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><i><u>"
                                     "Earnings Per Share Data</u></i></TD></TR><TR>"}},
        "</TR>\r\n", [&](QString& row, int index, const QString& value) {
            // The style picks the row of templates and the index picks the slot: 0 is the label, 5
            // the last cell, and 1 to 4 the middle cells. A heading forced to index 5 therefore
            // takes the last-cell slot of the current line's style.
            const auto& t = templates[aisStyle(line)][index == 0 ? 0 : index == 5 ? 2 : 1];
            addCell(row, t[0], value, t[1]);
            // line counts rows that reached cell 5; a page row with fewer than six cells and no
            // heading does not advance it.
            if (index == 5)
                ++line;
            return line <= 24;
        });
}

// ---- the estimate grids ---------------------------------------------------------------

struct Grid
{
    bool labelTable;        // the labels are the rows of a table after anchor
    const char* anchor;     // else the header row follows it, the value row after that
    const char* valueOpen;  // the value row, from valueOpen to valueClose
    const char* valueClose;
    // The number of grid rows: the label rows and the rows the numbers are dealt into.
    int rows;
    // How many numbers after the labels are taken from the value row.
    int values;
    // The most heading cells written, counting blanks kept after the last text heading.
    int headings;
    // Opens the header row, before the first heading cell.
    const char* firstHeading;
    const char* headingOpen;
    const char* labelOpen;
    const char* labelClose;
    const char* cellOpen;
    const char* cellClose;
    // Adds one empty row after the grid.
    bool emptyLastRow;
};

// Each "<br>" of the value row, in any letter case, made "</td><td></td><td>": each
// number in a cell of its own ("<BR>" lower-cased in place first).
constexpr Rewrite kBreaksInAnyCaseToCells[] = {
    {"<BR", "<br"}, {"<Br", "<br"}, {"<bR", "<br"}, reports::kBreaksToCells[0]};

// Whether a cleaned and escaped cell shows nothing: blanks and "&nbsp;" at most.
bool showsNothing(QStringView text)
{
    // Checked at each position, so "&nbsp;" is recognised wherever it starts.
    const QLatin1String space("&nbsp;");
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&nbsp;" is passed over whole: i lands on its last character and the loop's ++i moves
        // past it. So " &nbsp; " shows nothing, and "&nbsp;x" does not.
        if (text.sliced(i).startsWith(space))
            i += space.size() - 1;
        else if (!text[i].isSpace())
            return false;
    }
    // An empty text also shows nothing.
    return true;
}

QString buildGrid(Page& page, const Grid& g)
{
    TagSearch& tags = page.tags;
    // The three spans scanned below: the heading row for "<th", the value row for "<td", and, for
    // a label table, the labels' table for "<tr".
    const reports::EstimatePieces pieces =
        reports::estimatePieces(page.text, g.labelTable, g.anchor, g.valueOpen, g.valueClose, tags);
    // Any needed piece that is missing ends the layout with error 5; labels are needed only when
    // they come from a table.
    if (pieces.heading.isEmpty() || pieces.values.isEmpty() || (g.labelTable && pieces.labels.isEmpty()))
        missingMarker();
    // Set before the scans, so a grid whose pieces were found counts as found even when its rows
    // are empty.
    tags.found = true;
    // Each number of the value row in a cell of its own.
    RewrittenText valueRow = page.text.piece(pieces.values, kBreaksInAnyCaseToCells);

    // The headings stand over the columns of numbers in order. As an empty cell of
    // the value row makes no column, a heading cell that shows nothing ("" or
    // "&nbsp;") before a heading with a text heads none (the page's corner cell over
    // the row labels, a gap) and is left out; the blank cells after the last heading
    // stay, as many as the row holds.
    QString result = QLatin1String(g.firstHeading) + rt::CrLf;
    // Counts only the headings written, text or blank; it stops the scan at g.headings.
    int headings = 0;
    QStringList blanks;  // since the last heading with a text
    forEachTag(page.text, pieces.heading, "<th", "</th>", tags, [&](TextSpan th) {
        QString heading = page.cell(th);
        const bool blank = showsNothing(heading);
        if (!heading.isEmpty()) {
            // A heading with "(" breaks its line before every "(", and any other non-empty heading
            // gets a blank second line, so headings stand two lines high.
            if (heading.contains(QLatin1Char('(')))
                ReplaceAll(heading, QLatin1String("("), QLatin1String("<br>("));
            else
                heading += QLatin1String("<br>&nbsp;");
        }
        // A blank is held, not written, until a text heading drops it or the scan ends. Only as
        // many blanks are kept as there are heading slots left.
        if (blank) {
            if (headings + blanks.size() < g.headings)
                blanks << heading;
            return true;
        }
        blanks.clear();
        addCell(result, g.headingOpen, heading, "</Font><HR></th>");
        // The scan stops once g.headings cells are written.
        return ++headings < g.headings;
    });
    // The trailing blanks fill the slots that are left. With 4 headings, 3 text headings followed
    // by two blanks keep and write one blank.
    for (const QString& blank : std::as_const(blanks))
        if (headings++ < g.headings)
            addCell(result, g.headingOpen, blank, "</Font><HR></th>");
    result += QLatin1String("</tr>\r\n");

    // One string per grid row; labels and numbers are appended to it in the order they are read.
    QStringList grid(g.rows);
    const auto label = [&](int row, const QString& value) { addCell(grid[row], g.labelOpen, value, g.labelClose); };
    int labels = 0;
    if (g.labelTable) {
        int n = 0;
        forEachTag(page.text, pieces.labels, "<tr", "</tr>", tags, [&](TextSpan tr) {
            // Label rows beyond g.rows stop the scan. An empty label leaves its row without a
            // label cell but still uses up its row.
            if (++n > g.rows)
                return false;
            const QString value = page.cell(tr);
            if (!value.isEmpty())
                label(n - 1, value);
            return true;
        });
    } else {
        // Without a label table, the first g.rows non-empty cells of the value row are the labels.
        labels = g.rows;
    }
    int k = 0;
    // A separate Page over valueRow cleans its cells into a room of its own.
    Page values{valueRow, tags, page.progress, {}};
    forEachTag(valueRow, kWhole, "<td", "</td>", tags, [&](TextSpan td) {
        // Stops once the labels and g.values numbers have been placed.
        if (k >= labels + g.values)
            return false;
        const QString value = values.cell(td);
        // Empty cells, such as those the "<br>" rewrite leaves between numbers, neither count nor
        // take a place.
        if (value.isEmpty())
            return true;
        if (k < labels)
            label(k, value);
        else
            addCell(grid[(k - labels) % g.rows], g.cellOpen, value, g.cellClose);
        ++k;
        return true;
    });
    result += QLatin1String("<tr>");
    // Joined so each grid row sits between "<tr>" and "</tr>".
    result += grid.join(QLatin1String("</tr><tr>"));
    if (g.emptyLastRow)
        result += QLatin1String("</tr><tr>");
    result += QLatin1String("</tr>\r\n");
    return result;
}

// kGridHeading and kGridFirst are shared by kEC and kEE; kRowLabel is the label opening of kEH and
// kEG.
const char* const kGridHeading =
    "<th align=\"center\" width=\"15%\" height=\"50\" nowrap><FONT Size = -1 Face=\"Times New Roman\">";
const char* const kGridFirst = "<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>";
const char* const kRowLabel = "<td align=\"left\"><b><FONT Size = -1 Face=\"Times New Roman\">";

// Labels from the rows of a table after the anchor: 5 rows take 20 numbers, 4 per row, under at
// most 4 headings.
const Grid kEC{true,
               "Consensus EPS Trend",
               nullptr,
               nullptr,
               5,
               20,
               4,
               kGridFirst,
               kGridHeading,
               "<td align=\"Left\"><B><FONT Size = -1 Face=\"Times New Roman\">",
               "</Font></b></td>",
               "<td align=\"center\"><FONT Size = -1>",
               "</Font></td>",
               false};
// Labels from a table: 6 rows take 24 numbers, 4 per row.
const Grid kEE{true,
               "Earnings Estimates<br>",
               nullptr,
               nullptr,
               6,
               24,
               4,
               kGridFirst,
               kGridHeading,
               "<td align=\"Left\"><B><FONT Size = -1 Face=\"Times New Roman\">",
               "</font></b></td>",
               "<td align=\"center\"><Font color=#484848 Size = -1>",
               "</font></td>",
               false};
// Labels come from the value row itself: its first 4 non-empty cells, then 20 numbers, 5 per row,
// under at most 6 headings.
const Grid kEH{false,
               "Earnings History",
               "<tr>",
               "</tr>",
               4,
               20,
               6,
               "<TR><th align=\"left\" width=\"28%\" height=\"50\" nowrap>&nbsp;</th>",
               "<th align=\"center\" width=\"12%\" nowrap><FONT Size = -1 Face=\"Times New Roman\">",
               kRowLabel,
               "</font></b></td>",
               "<td align=\"center\"><FONT Size = -1 color=#484848>",
               "</font></td>",
               false};
// 3 labels from the value row, then 18 numbers, 6 per row, under at most 7 headings, with an empty
// row after the grid.
const Grid kEG{false,
               "Earnings Growth",
               "<tr",
               "</tr",
               3,
               18,
               7,
               "<TR><th align=\"left\" width=\"16%\" height=\"50\" nowrap>&nbsp;</th>",
               "<th align=\"center\" width=\"5%\" nowrap><FONT Size = -1 Face=\"Times New Roman\">",
               kRowLabel,
               "</font></b></td>",
               "<td align=\"center\"><FONT color=#484848 Size = -1>",
               "</font></td>",
               true};

// One page function per Grid, so each grid can be passed to inAnyCase as a plain function pointer.
template <const Grid& grid>
QString layOutGrid(Page& page)
{
    return buildGrid(page, grid);
}

constexpr Layout buildABS = inAnyCase<layOutABS>;
constexpr Layout buildAIS = inAnyCase<layOutAIS>;
constexpr Layout buildEC = inAnyCase<layOutGrid<kEC>>;
constexpr Layout buildEE = inAnyCase<layOutGrid<kEE>>;
constexpr Layout buildEH = inAnyCase<layOutGrid<kEH>>;
constexpr Layout buildEG = inAnyCase<layOutGrid<kEG>>;

// ---- the lists -------------------------------------------------------------------------

// From the first "</tr>" after marker (from the start when it is absent) up to the next
// close. Rows that follow no marker count as not found, so a page whose marker is in
// another letter case is read again in any case.
struct BrokerRegion
{
    // From the first "</tr>" after the marker up to the next close.
    TextSpan span;
    // Whether the marker was present.
    bool marked;
};
BrokerRegion brokerRegion(Page& page, const char* marker, const char* close)
{
    // An absent marker gives 0, and the search is restarted at 1 so that at() does not end the
    // layout.
    const int found = page.at(1, marker);
    const int begin = page.at(found == 0 ? 1 : found, "</tr>");
    // If no "</tr>" follows, begin is 0 and the search for close ends the layout.
    return {between(begin, page.at(begin, close)), found != 0};
}

// The rows of a broker list; found only after its marker.
template <typename CellFn>
QString brokerRows(Page& page, const char* marker, const char* close, QString header, CellFn&& cell,
                   RowEnds ends = RowEnds::PageRows)
{
    const BrokerRegion region = brokerRegion(page, marker, close);
    QString rows = listRows(page.text, region.span, page.tags, std::move(header), std::forward<CellFn>(cell), ends);
    // Rows read without the marker, from the start of the page, do not count as found, so the
    // any-case pass runs.
    page.tags.found = page.tags.found && region.marked;
    return rows;
}

QString layOutSplit(Page& page)
{
    const int marker = page.at(1, "begin splits");
    // With no marker, or no table after it, the box is empty rather than showing the
    // missing-marker text.
    if (marker == 0 || page.at(marker, "/table") == 0)
        return QString();
    const char* const open = "<TH ALIGN=\"CENTER\" WIDTH=\"16.6%\"><Font Size=-1 Face=\"Arial\">";
    return brokerRows(
        page, "begin splits", "/table",
        headerRow({{"<TH ALIGN=\"CENTER\" WIDTH=\"16.6%\" HEIGHT=\"26\"><Font Size=-1 Face=\"Arial\">", "Type"},
                   {open, "Amount"},
                   {open, "Ex-Date"},
                   {open, "Pay-Date"},
                   {open, "Rec-Date"},
                   {open, "An-Date"}},
                  "</Font><HR></th>"),
        [](RowPage& rows, int index, const QString& value) {
            // Cells 0 to 4 share one style, cell 5 is 10% wide, and cells past 5 are dropped.
            if (index <= 4)
                addCell(rows.html, "<TD ALIGN=\"CENTER\"><FONT color=#484848 size=-1 Face=\"Arial\">",
                        EscapeHtmlText(value), "</FONT></td>");
            else if (index == 5)
                addCell(rows.html, "<TD ALIGN=\"CENTER\" WIDTH=\"10%\"><FONT color=#484848 size=-1 Face=\"Arial\">",
                        EscapeHtmlText(value), "</FONT></td>");
        });
}

QString layOutRatings(Page& page)
{
    // Uses the "begin splits" marker, like layOutSplit; both the upgrades and downgrades sections
    // are built with it.
    return brokerRows(
        page, "begin splits", "</table",
        headerRow({{"<TH ALIGN=\"LEFT\" WIDTH=\"20%\" HEIGHT=\"26\"><Font size=-1 Face=\"Arial\">", "Type"},
                   {"<TH ALIGN=\"LEFT\" WIDTH=\"30%\"><Font size=-1 Face=\"Arial\">", "Broker"},
                   {"<TH ALIGN=\"LEFT\" WIDTH=\"50%\"><Font size=-1 Face=\"Arial\">", "Comments"}},
                  "</Font><HR></th>"),
        [](RowPage& rows, int index, const QString& value) {
            // Cell 0 is bold, cells 1 and 2 are plain, and the rest are dropped.
            if (index == 0)
                addCell(rows.html, "<TD><FONT color=#484848 size=-1 Face=\"Arial\"><B>", EscapeHtmlText(value),
                        "</B></FONT></td>");
            else if (index <= 2)
                addCell(rows.html, "<TD><FONT color=#484848 size=-1 Face=\"Arial\">", EscapeHtmlText(value),
                        "</FONT></td>");
        });
}

QString layOutBRP(Page& page)
{
    // The cells go in groups of three across the page's rows; each group closes a
    // row, and the first two groups are not written.
    int count = 0;
    return brokerRows(
        page, "begin reports", "</table",
        headerRow({{"<TH ALIGN=\"LEFT\" WIDTH=\"10%\" HEIGHT=\"26\"><Font size=-1 Face=\"Arial\">", "Date"},
                   {"<TH ALIGN=\"LEFT\" WIDTH=\"20%\"><Font size=-1 Face=\"Arial\">", "Broker"},
                   {"<TH ALIGN=\"LEFT\" WIDTH=\"75%\"><Font size=-1 Face=\"Arial\">", "Comment"}},
                  "</Font><HR></th>"),
        [&](RowPage& rows, int, const QString& value) {
            // count runs across page rows: cells 0 to 5 are counted but not written. Cell count 6
            // starts the first written group, and count 8 closes it.
            if (count >= 6)
                addCell(rows.html, "<TD ALIGN=\"LEFT\"><FONT color=#484848 size=-1 Face=\"Arial\">",
                        EscapeHtmlText(value), "</FONT></td>");
            if (count % 3 == 2)
                rows.endRow();
            ++count;
            // Gives the progress sink a turn for every cell, written or not.
            page.progress.pass();
        },
        RowEnds::Builder);
}

QString layOutMR(Page& page)
{
    RewrittenText& text = page.text;
    // If "Sells" is absent, begin is 0 and the next search ends the layout.
    const int begin = page.at(1, "Sells");
    const TextSpan region = between(begin, page.at(begin, "</table"));
    // Found as soon as the region is cut, so a page saying "No data" is answered without an
    // any-case pass.
    page.tags.found = true;
    const auto holds = [&](const char* word, Qt::CaseSensitivity cs) {
        return text.indexOf(QLatin1String(word), region.begin, cs, region.end) >= 0;
    };
    // The lower-case check runs only on a pass that searches words in any case.
    if (holds("No data", Qt::CaseSensitive) || (page.tags.wordsInAnyCase && holds("no data", Qt::CaseInsensitive)))
        return kSmallNoData;
    std::vector<TextSpan> cells;
    reports::ScanRewritten(text, region, QLatin1String("<td"), QLatin1String("</td>"),
                           ScanRules{Unclosed::Fails, Positions::Lenient, page.tags.cs}, [&](TextSpan td) {
                               cells.push_back(td);
                               // Stops at the fifth cell; with fewer than five, the layout ends
                               // with error 5.
                               return cells.size() < 5;
                           });
    if (cells.size() < 5)
        missingMarker();
    static const char* const labels[] = {
        "<TR><TD ALIGN=\"CENTER\"><FONT size=-1><b>Rank: </b>",
        "<TR><TD ALIGN=\"CENTER\"><FONT size=-1><b>Momentum Rating: </b>",
        "<TR><TD ALIGN=\"CENTER\"><FONT size=-1><b>Buy: </b>",
        "<TR><TD ALIGN=\"CENTER\"><FONT size=-1><b>Hold: </b>",
        "<TR><TD ALIGN=\"CENTER\"><FONT><b>Sell: </b>",
    };
    // Opens with "</TR>", and each label starts a row of its own: the five cells, in page order,
    // become Rank, Momentum Rating, Buy, Hold and Sell.
    QString result = QStringLiteral("</TR>");
    for (int i = 0; i < 5; ++i)
        addCell(result, labels[i], page.cell(cells[std::size_t(i)]), "</FONT></TD></tr>");
    return result + QLatin1String("</TD>\r\n");
}

// The insider page's tables open as "<table" whatever their case (as CutTable evens
// them out); in the trades' table, a name's link becomes a cell of its page path
// before the cell of the name, its "<A" made lower case first and its "href" taken
// in the three spellings pages use, so a page written in capitals splits its links
// the same way. ("HREF=" is not lowered in place: beside the page's "TH", which may
// share its "H", every rewrite of the table would be made where it occurs, three
// times slower.)
constexpr reports::Rewrite kTableOpenings[] = {{"<TABLE", "<table"}, {"<Table", "<table"}};
constexpr reports::Rewrite kInsiderLinks[] = {{"<A", "<a"},
                                              {"<td><a href=\"", "<td>"},
                                              {"<td><a HREF=\"", "<td>"},
                                              {"<td><a Href=\"", "<td>"},
                                              {".html\">", ".html></td><td>"}};

QString layOutIT(Page& page)
{
    const int begin = page.at(1, "Insider Trades");
    RewrittenText region = page.text.piece(between(begin, page.at(begin, "</html")), kTableOpenings);
    // The fourth table of the region, as NthTable counts in the search's case, is rewritten again
    // so each link splits into a path cell and a name cell.
    RewrittenText table = region.piece(reports::NthTable(region, 4, page.tags.cs), kInsiderLinks);

    QString header = QStringLiteral("<TR>");
    static const std::pair<const char*, const char*> headings[] = {
        {"Date", "13%"}, {"Name", "20%"},  {"Action", "15%"},    {"Shares", "13%"},
        {"Type", "13%"}, {"Price", "15%"}, {"Value Int", "15%"},
    };
    for (const auto& [caption, width] : headings) {
        header += QLatin1String("<TH ALIGN=\"CENTER\" WIDTH=\"") + QLatin1String(width) + QLatin1String("\">");
        addCell(header, "", QLatin1String(caption), "<HR></th>");
    }
    header += QLatin1String("</TR>\r\n<TR>");

    // The page path taken from each row's link is appended to this address.
    const QString site = Sites::Address(Site::BusinessNews, QStringLiteral("/"));
    QString linkPath;
    return listRows(table, kWhole, page.tags, header, [&](RowPage& rows, int index, const QString& value) {
        switch (index) {
        case 0:
            addCell(rows.html, "<TD ALIGN=\"CENTER\" Height =30><FONT size=-1 color=#151515>", EscapeHtmlText(value),
                    "</Font></td>");
            break;
        // Cell 1 is the link path that the rewrite split off. It is held, not written, and cell 2
        // uses it.
        case 1: linkPath = value; break;
        case 2:
            // The address is escaped as an attribute, the name as text.
            rows.html += QLatin1String("<TD ALIGN=\"LEFT\"><a href=\"") + EscapeHtmlAttribute(site + linkPath) +
                         QLatin1String("\"><small>");
            addCell(rows.html, "", EscapeHtmlText(value), "<small></a></Font></td>");
            break;
        case 3:
        case 5:
            addCell(rows.html, "<TD ALIGN=\"LEFT\"><FONT size=-1 color=#151515>", EscapeHtmlText(value),
                    "</Font></td>");
            break;
        case 4:
        case 6:
        case 7:
            addCell(rows.html, "<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>", EscapeHtmlText(value),
                    "</Font></td>");
            break;
        // Cells past 7 are dropped.
        default: break;
        }
    });
}

// The filings' region: a time's colon opens a cell, the links' tags lose their words.
constexpr reports::Rewrite kFilingCells[] = {
    {":", "</td><td>"}, {"<A HREF=", "<>"}, {"ALT=\"Full Filing\">", "<>"}, {"/A", ""}};

QString layOutQR(Page& page)
{
    const int begin = page.at(1, "Sort By");
    RewrittenText text = page.text.piece(between(begin, page.at(begin, "</html")), kFilingCells);
    Page region{text, page.tags, page.progress, {}};
    // "Sort By" is found again in the rewritten region, then the next "</table>", "<table", "<tr"
    // and "</tr". The listing therefore starts after the first row of the table that follows. Each
    // search starts from the previous result, so any missing marker ends the layout.
    int position = region.at(1, "Sort By");
    for (const char* marker : {"</table>", "<table", "<tr", "</tr"})
        position = region.at(position, marker);
    const TextSpan table = between(position, region.at(position, "</table>"));

    int count = 0;  // the non-empty cells of the row: three are written, the fourth is not
    return listRows(text, table, page.tags,
                    headerRow({{"<TH ALIGN=\"LEFT\" WIDTH=\"20%\" HEIGHT=\"26\"><Font size=-1 Face=\"Arial\">", "Date"},
                               {"<TH ALIGN=\"LEFT\" WIDTH=\"20%\"><Font size=-1 Face=\"Arial\">", "Filings"},
                               {"<TH ALIGN=\"LEFT\" WIDTH=\"60%\"><Font size=-1 Face=\"Arial\">", "More Info"}},
                              "</Font><HR></th>"),
                    [&](RowPage& rows, int index, const QString& value) {
                        // count starts again with each page row.
                        if (index == 0)
                            count = 0;
                        if (value.isEmpty())
                            return;
                        // The fourth non-empty cell is skipped and count starts again. A row of
                        // eight non-empty cells writes cells 1 to 3 and 5 to 7.
                        if (count == 3) {
                            count = 0;
                            return;
                        }
                        addCell(rows.html, "<TD><FONT color=#484848 size=-1 Face=\"Arial\">",
                                reports::filingCell(value), "</FONT></td>");
                        ++count;
                    });
}

QString layOutSI(Page& page)
{
    RewrittenText& text = page.text;
    // If "Cover" or the "</table>" after it is missing, the layout ends.
    const int begin = page.at(1, "Cover");
    const TextSpan table = between(begin, page.at(begin, "</table>"));
    QString rows = headerRow({{"<TH ALIGN=\"CENTER\"  nowrap>", "Settlement Date"},
                              {"<TH ALIGN=\"CENTER\"  nowrap>", "Short Interest"},
                              {"<TH ALIGN=\"CENTER\"  nowrap>", "Avg Daily Share Volume"},
                              {"<TH ALIGN=\"CENTER\"  nowrap>", "Days to Cover"}},
                             "<HR></th>");
    const ScanRules rules{Unclosed::Fails, Positions::Lenient, page.tags.cs};
    reports::ScanRewritten(text, table, QLatin1String("<tr"), QLatin1String("</tr>"), rules, [&](TextSpan tr) {
        page.tags.found = true;
        int index = 0;
        reports::ScanRewritten(text, tr, QLatin1String("<td"), QLatin1String("</td>"), rules, [&](TextSpan td) {
            // The first cell is left-aligned; the others are right-aligned.
            addCell(rows,
                    index++ == 0 ? "<TD ALIGN=\"left\"><FONT size=-1 color=#151515>"
                                 : "<TD ALIGN=\"right\"><FONT size=-1 color=#484848>",
                    page.cell(td), "</Font></td>");
            return true;
        });
        // Each page row closes an output row and opens the next, so the rows end with an open
        // "<tr>".
        rows += QLatin1String("</tr>\r\n<tr>");
        return true;
    });
    // The leading "</TR>" comes before the header row that headerRow opens with "<TR>".
    return QLatin1String("</TR>") + rows;
}

constexpr Layout buildSplit = inAnyCase<layOutSplit>;
constexpr Layout buildUPH = inAnyCase<layOutRatings>;
constexpr Layout buildDNH = inAnyCase<layOutRatings>;
constexpr Layout buildBRP = inAnyCase<layOutBRP>;
constexpr Layout buildMR = inAnyCase<layOutMR>;
constexpr Layout buildIT = inAnyCase<layOutIT>;
constexpr Layout buildQR = inAnyCase<layOutQR>;
constexpr Layout buildSI = inAnyCase<layOutSI>;

// ---- the options -------------------------------------------------------------------------

struct OptionSide
{
    const char* question;
    const char* firstHeading;
    const char* headingOpen;
    const char* headingClose;
    // The field passed to appendOptionCells; lines with fewer fields write no cells.
    int nameField;
    const char* linkOpen;
    const char* linkClose;
    const char* valueOpen;
};

// Calls pass field 1 as nameField.
const OptionSide kCalls{
    "There is to many records, and it might take time.\r\n(Up to 5 minuets).\r\n"
    "Click Cancel to skip on Calls section, or OK to continue",
    "<TH ALIGN=\"CENTER\" WIDTH=\"25%\" HEIGHT=\"26\"><Font Face=\"Arial\" Size=-1>Calls</Font><hr></th>",
    "<TH ALIGN=\"CENTER\" WIDTH=\"12%\" HEIGHT=\"26\"><Font Face=\"Arial\" Size=-1>",
    "</Font><hr></th>",
    1,
    "<Td Align=\"Left\" Width=\"25%\"><Font color=#484848 size=-1 Face=\"Arial\"><a href=\"",
    "</a></FONT></td>",
    "<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1 Face=\"Arial\">"};
// Puts pass field 8 as nameField.
const OptionSide kPuts{
    "There is to many records, and it might take time.\r\n(Up to 5 minuets)\r\n"
    "Click Cancel to skip on Puts section, or OK to continue",
    "<TH ALIGN=\"CENTER\" WIDTH=\"25%\" HEIGHT=\"26\"><Font Face=\"Arial\" Size=-1>Puts</Font><HR></th>",
    "<TH ALIGN=\"CENTER\" WIDTH=\"12%\"><Font Face=\"Arial\" Size=-1>",
    "</Font><HR></th>",
    8,
    "<Td Align=\"Left\" Width=\"12%\"><Font color=#484848 size=-1><a href=\"",
    "</a></Font></td>",
    "<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1>"};

QString layOutOptions(Page& page, const OptionSide& side)
{
    // Both sides search from "Puts" and then "Int"; either one missing ends the layout.
    const int puts = page.at(1, "Puts");
    if (puts == 0)
        missingMarker();
    const int interest = page.at(puts, "Int");
    if (interest == 0)
        missingMarker();
    page.tags.found = true;
    const QStringView data = page.text.base().mid(interest);  // after the "I" (the page is not rewritten)
    // More than 30000 characters after the marker makes the user choose. Cancel gives an empty box
    // that still counts as found, so no any-case pass follows.
    if (data.size() > 30000 &&
        Dialogs::MsgBox(QLatin1String(side.question), Dialogs::vbOKCancel + Dialogs::vbInformation,
                        QStringLiteral("To many records")) == Dialogs::vbCancel)
        return QString();

    QString header = QStringLiteral("<TR>") + QLatin1String(side.firstHeading) + rt::CrLf;
    for (const char* caption : {"Last Sale", "Net", "Bid", "Ask", "Vol", "Open Int"})
        addCell(header, side.headingOpen, QLatin1String(caption), side.headingClose);
    header += QLatin1String("</TR>\r\n<TR>");
    RowPage rows{header};
    const QString address = Sites::Address(Site::OptionQuotes, QStringLiteral("/cgi-bin/cboeget.exe?TICKER="));
    // Reserves room for the whole listing up front, using an estimate from the data, per-line
    // sizes and the address length.
    ReserveLarge(rows.html, rows.html.size() + reports::optionLayoutSize(data, 130 + address.size(), 90));
    QString link;
    reports::forEachOptionLine(data, [&](const reports::OptionLine& line) {
        if (line.fields() >= side.nameField)
            reports::appendOptionCells(rows.html, line, side.nameField, address, QLatin1StringView(side.linkOpen),
                                       QLatin1StringView(side.linkClose), QLatin1StringView(side.valueOpen), link);
        // Every line ends a row, including a line too short to write cells.
        rows.endRow();
    });
    return rows.finish(QString());
}

QString layOutCalls(Page& page)
{
    return layOutOptions(page, kCalls);
}
QString layOutPuts(Page& page)
{
    return layOutOptions(page, kPuts);
}

constexpr Layout buildCalls = inAnyCase<layOutCalls>;
constexpr Layout buildPuts = inAnyCase<layOutPuts>;

// ---- the table -----------------------------------------------------------------------------

// The income statement's rewrites (as the report's), its five-column cells also when
// their attribute is written in capitals ("<TD COLSPAN=5>").
constexpr Rewrite kIncomeStatementRewrites[] = {{"\t", " "},
                                                {"TD", "td"},
                                                {"Td", "td"},
                                                {"TR", "tr"},
                                                {"TH", "th"},
                                                {"COLSPAN=", "colspan="},
                                                {"Colspan=", "colspan="},
                                                {"ii", ""},
                                                {"<th colspan=5>", "<th>"},
                                                {" colspan=5>", "></td><td></td><td></td><td></td><td>"}};
// Tabs become spaces, and cell, row and heading tags are lowered in their capital spellings.
constexpr Rewrite kStatementTags[] = {{"\t", " "}, {"TD", "td"}, {"Td", "td"}, {"TR", "tr"}, {"TH", "th"}};
constexpr Rewrite kAbsRewrites[] = {
    {"\t", " "}, {"TD", "td"}, {"Td", "td"}, {"TR", "tr"}, {"TH", "th"}, {"ii", ""}, {"</font></font>", "</font>"}};
constexpr Rewrite kSplitRewrites[] = {{"TD", "td"}, {"Td", "td"},       {"TR", "tr"},
                                      {"Tr", "tr"}, {"Table", "table"}, {"TABLE", "table"}};
// Besides lowering tags, drops "&nbsp;", commas and the listed link words before the cells are
// read.
constexpr Rewrite kBrokerRewrites[] = {{"\t", " "},    {"TABLE", "table"}, {"Table", "table"},    {"TR", "tr"},
                                       {"Tr", "tr"},   {"TD", "td"},       {"Td", "td"},          {"&nbsp;", ""},
                                       {",", ""},      {"News", ""},       {"BrokerReports", ""}, {"Chart", ""},
                                       {"Compare", ""}};
constexpr Rewrite kFilingRewrites[] = {{"\t", " "},  {"TABLE", "table"}, {"TD", "td"},
                                       {"Td", "td"}, {"TR", "tr"},       {"Tr", "tr"}};
constexpr Rewrite kShortRewrites[] = {{"TR", "tr"}, {"Tr", "tr"}, {"TD", "td"},
                                      {"Td", "td"}, {"Th", "th"}, {"TABLE", "table"}};

}  // namespace

// Each section's parts: its rewrites, its Layout, the box text when its page is missing, and the
// box text when a marker is missing.
const SectionParts BalanceSheetSection{kAbsRewrites, buildABS, Missing::NoData, Missing::Empty};
const SectionParts IncomeStatementSection{kIncomeStatementRewrites, buildAIS, Missing::NoData, Missing::Empty};
const SectionParts EarningsGrowthSection{reports::kEarningsTitleCaseRewrites, buildEG, Missing::NoData, Missing::Empty};
const SectionParts EarningsHistorySection{reports::kEarningsTitleCaseRewrites, buildEH, Missing::NoData,
                                          Missing::Empty};
const SectionParts EarningsEstimatesSection{reports::kEarningsTitleCaseRewrites, buildEE, Missing::NoData,
                                            Missing::Empty};
const SectionParts ConsensusTrendSection{reports::kEarningsRewrites, buildEC, Missing::NoData, Missing::Empty};
// For splits, a missing page gives an empty box and a missing marker gives the small no-data text.
const SectionParts SplitsHistorySection{kSplitRewrites, buildSplit, Missing::Empty, Missing::SmallNoData};
const SectionParts UpgradesHistorySection{kBrokerRewrites, buildUPH, Missing::SmallNoData, Missing::SmallNoData};
const SectionParts DowngradesHistorySection{kBrokerRewrites, buildDNH, Missing::SmallNoData, Missing::SmallNoData};
const SectionParts MomentumRatingSection{kBrokerRewrites, buildMR, Missing::SmallNoData, Missing::SmallNoData};
const SectionParts BrokerReportsSection{kBrokerRewrites, buildBRP, Missing::SmallNoData, Missing::SmallNoData};
const SectionParts InsiderTradesSection{kStatementTags, buildIT, Missing::NoData, Missing::Empty};
const SectionParts QuarterlyReportsSection{kFilingRewrites, buildQR, Missing::NoData, Missing::Empty};
// The option sections have no rewrites; their layout reads the page's base text.
const SectionParts CallsSection{{}, buildCalls, Missing::NoData, Missing::Empty};
const SectionParts PutsSection{{}, buildPuts, Missing::NoData, Missing::Empty};
const SectionParts ShortInterestSection{kShortRewrites, buildSI, Missing::SmallNoData, Missing::SmallNoData};

// One more than the highest summaryFlag of any kind or view; negative flags add nothing, so a
// catalogue without flags gives 0.
int FlagCount(const std::vector<pages::PageKind>& catalogue)
{
    int highest = -1;
    for (const pages::PageKind& kind : catalogue) {
        highest = std::max(highest, kind.summaryFlag);
        for (const pages::View& view : kind.views)
            highest = std::max(highest, view.summaryFlag);
    }
    return highest + 1;
}

// The first kind or view with the flag, each kind checked before its views; a negative flag or no
// match gives -1.
int BoxOfFlag(const std::vector<pages::PageKind>& catalogue, int flag)
{
    for (const pages::PageKind& kind : catalogue) {
        if (kind.summaryFlag == flag && flag >= 0)
            return kind.summaryBox;
        for (const pages::View& view : kind.views)
            if (view.summaryFlag == flag && flag >= 0)
                return view.summaryBox;
    }
    return -1;
}

// The views with a summary section, each with its parts, in the order of the page;
// two sections in one place, or a section without a flag, are a mistake in the program.
SummarySections::SummarySections(const pages::PageCatalogue& catalogue,
                                 std::vector<std::pair<const pages::View*, const SectionParts*>> parts)
    : m_catalogue(catalogue)
{
    // Places come from each view's summaryOrder and are sorted below.
    std::vector<std::pair<int, Section>> ordered;
    for (const pages::PageKind& kind : catalogue)
        for (const pages::View& view : kind.views) {
            // Parts are matched to views by address, so they must point at the catalogue's own
            // View objects; views without parts are skipped.
            const auto own = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == &view; });
            if (own == parts.end())
                continue;
            if (view.summaryFlag < 0)
                throw std::logic_error("the summary section of " + view.code.toStdString() + " has no flag");
            const SectionParts& p = *own->second;
            ordered.emplace_back(view.summaryOrder,
                                 Section{view.code, view.summaryName, Flag(view.summaryFlag),
                                         pages::StockPageSuffix(kind), view.summaryHeadline, view.summaryProgress,
                                         p.rewrites, p.build, p.missingPage, p.missingMarker, p.buildForView, &view});
        }
    // stable_sort keeps catalogue order among equal places, though any repeated place then fails
    // the check below.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // Places must run 0, 1, 2 with no gap or repeat: 0, 1, 3 fails at index 2, and 0, 1, 1
        // fails at index 2.
        if (ordered[i].first != int(i))
            throw std::logic_error("the summary sections' places are not 0, 1, 2, ...");
        m_sections.push_back(std::move(ordered[i].second));
    }
}

// A linear search by exact name; nullptr when no section has it.
const Section* SummarySections::find(const char* name) const
{
    for (const Section& s : m_sections)
        if (s.name == QLatin1String(name))
            return &s;
    return nullptr;
}

QString MissingText(Missing missing)
{
    switch (missing) {
    case Missing::NoData: return kNoData;
    case Missing::SmallNoData: return kSmallNoData;
    case Missing::Empty: break;
    }
    // Missing::Empty gives an empty string.
    return QString();
}

QString BuildSection(const Section& section, const QString& page, Progress& progress)
{
    // The page is searched and cut as the rewrites would leave it, not rewritten.
    reports::RewrittenText text(page, section.rewrites);
    return BuildSectionOn(section, text, progress);
}

QString BuildSectionOn(const Section& section, reports::RewrittenText& text, Progress& progress)
{
    try {
        // A layout that reads its view needs the row. Without one it throws logic_error, which is
        // logged below and gives an empty box.
        if (section.buildForView) {
            if (!section.row)
                throw std::logic_error("a section that reads its view was built without one");
            return section.buildForView(text, progress, *section.row);
        }
        return section.build(text, progress);
    } catch (const RuntimeError& e) {
        // A marker missing (error 5): the section's text for missing data.
        if (e.number() == 5)
            return MissingText(section.missingMarker);
        qCWarning(lcSummary) << section.name << "gave up:" << e.what();
    } catch (const std::exception& e) {
        qCWarning(lcSummary) << section.name << "gave up:" << e.what();
    }
    return QString();
}

QString BuildSection(const SectionParts& parts, const QString& page, Progress& progress, const QString& name)
{
    // Built from the parts alone, with name for the log; code, suffix, headline and progress text
    // are left empty.
    const Section section{QString(),         name,           Pr,          QString(),         QString(),
                          QString(),         parts.rewrites, parts.build, parts.missingPage, parts.missingMarker,
                          parts.buildForView};
    return BuildSection(section, page, progress);
}

const QString* PageReads::page(const QString& suffix)
{
    // Each suffix is read from disk at most once; later calls return the kept text, or nullptr
    // when the file was absent.
    for (Read& read : m_pages) {
        if (read.suffix != suffix)
            continue;
        // A page let go is not read again: asking for it throws.
        if (read.released)
            throw std::logic_error("a summary page was asked for after it was let go");
        return read.text ? &*read.text : nullptr;
    }
    const QString path = Reports::DataSheetPath(m_symbol, suffix);
    std::optional<QString> text;
    // A missing file is recorded as having no text, so it is not looked for again.
    if (QFileInfo(path).isFile())
        text = ReadFile(path);
    m_pages.push_back({suffix, std::move(text)});
    return m_pages.back().text ? &*m_pages.back().text : nullptr;
}

void PageReads::release(const QString& suffix)
{
    for (Read& read : m_pages) {
        if (read.suffix == suffix) {
            // Frees the text but keeps the entry, so a later page() throws instead of reading the
            // file again.
            read.text.reset();
            read.released = true;
        }
    }
}

QString SectionBox(const Section& section, PageReads& reads, Progress& progress)
{
    // Captioned first, so the section's progress text shows while its page is read.
    progress.caption(section.progress);
    const QString* page = reads.page(section.suffix);
    // A missing page gives the section's missing-page text, and the layout never runs.
    if (!page)
        return MissingText(section.missingPage);
    // A turn for the progress sink between the read and the layout.
    progress.pass();
    return BuildSection(section, *page, progress);
}

QString SectionBox(const Section& section, const QString& symbol, Progress& progress)
{
    // A reader of its own, so the page is read for this section alone and dropped afterwards.
    PageReads reads(symbol);
    return SectionBox(section, reads, progress);
}

// Builds the balance sheet from a page already read, outside the catalogue; each function below
// does the same with its own parts and log name.
QString S_ABS(const QString& page, Progress& progress)
{
    return BuildSection(BalanceSheetSection, page, progress, QStringLiteral("S_ABS"));
}
QString S_AIS(const QString& page, Progress& progress)
{
    return BuildSection(IncomeStatementSection, page, progress, QStringLiteral("S_AIS"));
}
QString S_EG(const QString& page, Progress& progress)
{
    return BuildSection(EarningsGrowthSection, page, progress, QStringLiteral("S_EG"));
}
QString S_EH(const QString& page, Progress& progress)
{
    return BuildSection(EarningsHistorySection, page, progress, QStringLiteral("S_EH"));
}
QString S_EE(const QString& page, Progress& progress)
{
    return BuildSection(EarningsEstimatesSection, page, progress, QStringLiteral("S_EE"));
}
QString S_EC(const QString& page, Progress& progress)
{
    return BuildSection(ConsensusTrendSection, page, progress, QStringLiteral("S_EC"));
}
QString S_Split(const QString& page, Progress& progress)
{
    return BuildSection(SplitsHistorySection, page, progress, QStringLiteral("S_Split"));
}
QString S_UPH(const QString& page, Progress& progress)
{
    return BuildSection(UpgradesHistorySection, page, progress, QStringLiteral("S_UPH"));
}
QString S_DNH(const QString& page, Progress& progress)
{
    return BuildSection(DowngradesHistorySection, page, progress, QStringLiteral("S_DNH"));
}
QString S_MR(const QString& page, Progress& progress)
{
    return BuildSection(MomentumRatingSection, page, progress, QStringLiteral("S_MR"));
}
// The broker reports layout also gives progress a turn for every cell it reads.
QString S_BRP(const QString& page, Progress& progress)
{
    return BuildSection(BrokerReportsSection, page, progress, QStringLiteral("S_BRP"));
}
QString S_IT(const QString& page, Progress& progress)
{
    return BuildSection(InsiderTradesSection, page, progress, QStringLiteral("S_IT"));
}
QString S_QR(const QString& page, Progress& progress)
{
    return BuildSection(QuarterlyReportsSection, page, progress, QStringLiteral("S_QR"));
}
// Calls and Puts may stop to ask the user about a large page before laying it out.
QString S_Calls(const QString& page, Progress& progress)
{
    return BuildSection(CallsSection, page, progress, QStringLiteral("S_Calls"));
}
QString S_Puts(const QString& page, Progress& progress)
{
    return BuildSection(PutsSection, page, progress, QStringLiteral("S_Puts"));
}
// Short Interest reads its table after "Cover"; a missing marker gives the small no-data text.
QString S_SI(const QString& page, Progress& progress)
{
    return BuildSection(ShortInterestSection, page, progress, QStringLiteral("S_SI"));
}

}  // namespace summary
