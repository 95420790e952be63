#include "reports/ReportMembers.h"

#include "pages/PageCatalogue.h"
#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/Allocator.h"
#include "platform/Runtime.h"
#include "platform/Sites.h"
#include "reports/ReportLayout.h"
#include "reports/Reports.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace reports {
namespace {

using Layout = QString (*)(const QString& source, const Frame& frame, TagSearch& tags);

// The report layOut makes of source, its table's tags looked for in their case first
// (InAnyTagCase); a walk that hands a row has found the table.
template <Layout layOut>
QString anyTagCase(const QString& source, const Frame& frame)
{
    return InAnyTagCase([&](TagSearch& tags) { return layOut(source, frame, tags); });
}

// The rows and cells of a report's table: every "<tr".."</tr>" row of the span, and in
// it every "<td".."</td>" cell, cleaned, with its column slot counted from 0 (a cell may
// move the slot on); the walk of a row ends once the slot passes the row's length.
// A row's cells are walked only while cellsWanted() holds: a layout that writes no
// more cells still closes a row for each row of the page, and finding the cells it
// would pass over costs most of a long table.
template <typename CellFn, typename RowFn, typename WantedFn>
void walkTable(RewrittenText& text, TextSpan table, TagSearch& tags, CellFn&& onCell, RowFn&& onRowEnd,
               WantedFn&& cellsWanted)
{
    QString cleaned;  // each cell is cleaned into the same room
    const ScanRules quiet{Unclosed::Stops, Positions::Lenient, tags.cs};
    ScanRewritten(text, table, QLatin1String("<tr"), QLatin1String("</tr>"), quiet, [&](TextSpan row) {
        tags.found = true;
        int slot = 0;
        if (cellsWanted())
            ScanRewritten(text, row, QLatin1String("<td"), QLatin1String("</td>"), quiet, [&](TextSpan cell) {
                cleaned.truncate(0);
                text.appendCleaned(cleaned, cell);
                onCell(std::as_const(cleaned), slot);
                return ++slot <= row.size();
            });
        onRowEnd();
        return true;
    });
}

template <typename CellFn, typename RowFn>
void walkTable(RewrittenText& text, TextSpan table, TagSearch& tags, CellFn&& onCell, RowFn&& onRowEnd)
{
    walkTable(text, table, tags, std::forward<CellFn>(onCell), std::forward<RowFn>(onRowEnd), [] { return true; });
}

// The whole of a text cut out of the page.
constexpr TextSpan kWhole{0, RewrittenText::kEnd};

struct Heading
{
    const char* cleanedText;  // the cell's text as the page has it
    const char* shown;        // the markup's text
};

// A section heading's cell: its markup opens a spanning row and the slot moves to
// 4, so the heading cell is written there and a further cell lands in slot 5. The
// markup is written as it stands (its "&amp;" is already an entity).
bool sectionHeading(const QString& cell, std::initializer_list<Heading> headings, const char* before, const char* after,
                    QString& text, int& slot)
{
    for (const Heading& h : headings) {
        if (cell == QLatin1String(h.cleanedText)) {
            text = QLatin1String(before) + QLatin1String(h.shown) + QLatin1String(after);
            slot = 4;
            return true;
        }
    }
    return false;
}


// Room for a table's report rows in one block, so the text is not moved as it grows:
// a row of the reports takes up to about four times the characters of its source.
void reserveRows(QString& out, qsizetype tableSize, const Frame& frame)
{
    ReserveLarge(out, out.size() + 4 * tableSize + frame.footer.size());
}

// ---- the balance sheet -------------------------------------------------------------

constexpr Rewrite kBalanceSheetRewrites[] = {
    {"\t", " "}, {"TD", "td"}, {"Td", "td"}, {"TR", "tr"}, {"TH", "th"}, {"</font></font>", "</font>"}, {"ii", ""}};

QString layOutABS(const QString& source, const Frame& frame, TagSearch& tags)
{
    RewrittenText page(source, kBalanceSheetRewrites);
    const TextSpan table = TableAfter(page, "Annual Balance Sheet", tags);
    RowPage rows{frame.head + QStringLiteral("<TR>")};
    reserveRows(rows.html, table.size(), frame);
    walkTable(
        page, table, tags,
        [&](const QString& cell, int& slot) {
            QString text;
            if (!sectionHeading(cell,
                                {{"Assets", "Assets"},
                                 {"Liabilities & Shareholder's Equity", "Liabilities &amp; Shareholder's Equity"},
                                 {"Shareholders' Equity", "Shareholders' Equity"}},
                                "</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>",
                                "</u></b></TD></TR><TR>", text, slot))
                text = EscapeHtmlText(cell);
            if (slot == 0)
                addCell(rows.html, "<TD WIDTH=\"50%\"><FONT color=#484848 size=-1>", text, "</FONT></td>");
            else if (slot <= 5)
                addCell(rows.html, "<TD ALIGN=\"RIGHT\" WIDTH=\"10%\"><FONT color=#484848 size=-1>", text,
                        "</FONT></td>");
        },
        [&] { rows.endRow(); });
    return rows.finish(frame.footer);
}

// ---- the income statement ----------------------------------------------------------

enum Style { HeaderStyle, PlainStyle, BoldStyle };

Style styleOfRow(int r)
{
    static constexpr std::array<int, 11> bold{3, 5, 8, 13, 15, 16, 19, 20, 21, 23, 24};
    if (r == 0)
        return HeaderStyle;
    return std::find(bold.begin(), bold.end(), r) != bold.end() ? BoldStyle : PlainStyle;
}

QString layOutAIS(const QString& source, const Frame& frame, TagSearch& tags)
{
    // The cut comes first, on the page as it is stored; only the table is rewritten.
    RewrittenText page(source, {});
    RewrittenText table = page.piece(TableAfter(page, "Annual Income Statement", tags), kIncomeStatementRewrites);

    // Opening and closing of a cell by style and by slot (0, 1 to 4, 5).
    static const char* const templates[3][3][2] = {
        {{"<TH WIDTH=\"50%\" height=\"30\">", "&nbsp;</TH>"},
         {"<TH ALIGN=\"RIGHT\" WIDTH=\"10%\">", "<HR></TH>"},
         {"<TH ALIGN=\"RIGHT\" WIDTH=\"10%\" HEIGHT=\"26\">", "<HR></TH>"}},
        {{"<TD WIDTH=\"40%\"><FONT color=#484848 size=-1>", "</FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1>", "</FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1>", "</FONT></td>"}},
        {{"<TD ALIGN=\"LEFT\" nowrap><B><FONT size=-1 color=#000099>", "</FONT></B></td>"},
         {"<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>", "</B></FONT></td>"},
         {"<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>", "</B></FONT></td>"}},
    };

    RowPage rows{frame.head + QStringLiteral("<TR>")};
    int r = 0;  // rows in which a slot-5 cell was written
    bool lastSlotWritten = false;
    walkTable(
        table, kWhole, tags,
        [&](const QString& cell, int& slot) {
            QString text;
            if (!sectionHeading(cell,
                                {{"Depreciation Footnote", "Depreciation Footnote"},
                                 {"Earnings Per Share Data", "Earnings Per Share Data"}},
                                "</TD></TR><TR><TD ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><i><u>",
                                "</u></i></TD></TR><TR>", text, slot))
                text = EscapeHtmlText(cell);
            if (r > 24 || slot > 5)
                return;
            const int column = slot == 0 ? 0 : slot == 5 ? 2 : 1;
            const auto& t = templates[styleOfRow(r)][column];
            addCell(rows.html, t[0], text, t[1]);
            lastSlotWritten = lastSlotWritten || slot == 5;
        },
        [&] {
            if (lastSlotWritten)
                ++r;
            lastSlotWritten = false;
            rows.endRow();
        },
        // After line 24 a cell writes nothing: the rows are only closed.
        [&] { return r <= 24; });
    return rows.finish(frame.footer);
}

// ---- the option reports --------------------------------------------------------------

QString buildOptions(const QString& source, const Frame& frame, bool calls)
{
    const QStringView data = Reports::OptionData(source);
    RowPage rows{frame.head + QStringLiteral("<TR>")};
    // The page is laid out in one block.
    const QString address = Sites::Address(Site::OptionQuotes, QStringLiteral("/cgi-bin/cboeget.exe?TICKER="));
    ReserveLarge(rows.html, rows.html.size() + frame.footer.size() + optionLayoutSize(data, 110 + address.size(), 72));
    rows.html += calls ? QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"20%\" HEIGHT=\"26\">Calls</th>\r\n")
                       : QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"25%\" HEIGHT=\"26\">Puts</th>\r\n");
    for (const char* caption : {"Last Sale", "Net", "Bid", "Ask", "Vol", "Open Int"})
        addCell(rows.html,
                calls ? "<TH ALIGN=\"CENTER\" WIDTH=\"13%\" HEIGHT=\"26\">" : "<TH ALIGN=\"CENTER\" WIDTH=\"12%\">",
                QLatin1String(caption), "</th>");
    rows.html += QStringLiteral("</TR>\r\n<TR>");

    const int first = calls ? 1 : 8;   // the field that holds the name
    const int needed = calls ? 2 : 8;  // commas a line needs before it shows anything
    const QLatin1StringView linkOpen(calls ? "<Td Align=\"Left\" Width=\"25%\"><Font color=#484848 size=-1><a href=\""
                                           : "<Td Align=\"Left\" Width=\"12%\"><Font color=#484848 size=-1><a href=\"");
    const QLatin1StringView nameClose(calls ? "</a></FONT></td>" : "</a></Font></td>");
    QString link;
    forEachOptionLine(data, [&](const OptionLine& line) {
        // The calls' name goes out with the field after it, the puts' once its own
        // field is closed.
        if (line.fields() >= needed)
            appendOptionCells(rows.html, line, first, address, linkOpen, nameClose,
                              QLatin1StringView("<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1>"),
                              link);
        rows.endRow();
    });
    return rows.finish(frame.footer);
}

QString buildCalls(const QString& source, const Frame& frame)
{
    return buildOptions(source, frame, true);
}

QString buildPuts(const QString& source, const Frame& frame)
{
    return buildOptions(source, frame, false);
}

// ---- insider trades ------------------------------------------------------------------

// The insider page's tables open as "<table" whatever their case (as CutTable evens
// them out); the trades' table is then evened out and a name's link becomes a cell of
// its page path before the cell of the name.
constexpr Rewrite kTableOpenings[] = {{"<TABLE", "<table"}, {"<Table", "<table"}};
constexpr Rewrite kInsiderTableRewrites[] = {{"\t", " "},
                                             {"TD", "td"},
                                             {"Td", "td"},
                                             {"TR", "tr"},
                                             {"TH", "th"},
                                             {"<td><a href=\"", "<td>"},
                                             {".html\">", ".html></td><td>"}};

QString layOutIT(const QString& source, const Frame& frame, TagSearch& tags)
{
    RewrittenText page(source, {});
    const int start = FindQuietIn(page, 1, "Insider Trades");
    RewrittenText text = page.piece(RangeBetween(start, FindQuietIn(page, start, "</html")), kTableOpenings);
    const TextSpan found = NthTable(text, 4);
    RewrittenText table = text.piece(found, kInsiderTableRewrites);

    RowPage rows{frame.head + QStringLiteral("<TR>")};
    reserveRows(rows.html, found.size(), frame);
    static const std::pair<const char*, const char*> headings[] = {
        {"Date", "13%"}, {"Name", "20%"},  {"Action", "15%"},    {"Shares", "13%"},
        {"Type", "13%"}, {"Price", "15%"}, {"Value Int", "15%"},
    };
    for (const auto& [caption, width] : headings)
        rows.html += QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"") + QLatin1String(width) + QStringLiteral("\">") +
                     QLatin1String(caption) + QStringLiteral("<HR></th>\r\n");
    rows.html += QStringLiteral("</TR>\r\n<TR>");

    const QString site = Sites::Address(Site::BusinessNews, QStringLiteral("/"));
    QString linkPath;  // slot 1 of the last row that had one
    walkTable(
        table, kWhole, tags,
        [&](const QString& cell, int& slot) {
            const char* open = nullptr;
            switch (slot) {
            case 0: open = "<TD ALIGN=\"CENTER\" Height =30><FONT size=-1 color=#151515>"; break;
            case 1: linkPath = cell; return;
            case 2:
                rows.html += QStringLiteral("<TD ALIGN=\"LEFT\"><a href=\"") + EscapeHtmlAttribute(site + linkPath) +
                             QStringLiteral("\"><small>") + EscapeHtmlText(cell) +
                             QStringLiteral("<small></a></Font></td>\r\n");
                return;
            case 3: open = "<TD ALIGN=\"LEFT\"><FONT size=-1 color=#151515>"; break;
            case 4:
            case 6:
            case 7: open = "<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>"; break;
            case 5: open = "<TD ALIGN=\"CENTER\"><FONT size=-1 color=#151515>"; break;
            default: return;
            }
            addCell(rows.html, open, EscapeHtmlText(cell), "</Font></td>");
        },
        [&] { rows.endRow(); });
    return rows.finish(frame.footer);
}

// ---- short interest --------------------------------------------------------------------

constexpr Rewrite kShortInterestRewrites[] = {{"TR", "tr"}, {"Tr", "tr"}, {"TD", "td"},
                                              {"Td", "td"}, {"Th", "th"}, {"TABLE", "table"}};

QString layOutSI(const QString& source, const Frame& frame, TagSearch& tags)
{
    RewrittenText page(source, kShortInterestRewrites);
    const int start = FindQuietIn(page, 1, "Cover");
    const TextSpan table = RangeBetween(start, tags.find(page, start, "</table>"));

    // One text holds the whole page: the head is there with or without rows.
    QString text = frame.head + QStringLiteral("<TR>");
    reserveRows(text, table.size(), frame);
    for (const char* caption : {"Settlement Date", "Short Interest", "Avg Daily Share Volume", "Days to Cover"})
        addCell(text, "<TH ALIGN=\"CENTER\"  nowrap>", QLatin1String(caption), "<HR></th>");
    text += QStringLiteral("<tr>");
    walkTable(
        page, table, tags,
        [&](const QString& cell, int& slot) {
            addCell(text,
                    slot == 0 ? "<TD ALIGN=\"left\"><FONT size=-1 color=#151515>"
                              : "<TD ALIGN=\"right\"><FONT size=-1 color=#484848>",
                    EscapeHtmlText(cell), "</Font></td>");
        },
        [&] { text += QStringLiteral("</TR>\r\n<TR>"); });
    text += QLatin1String("</TR>");
    text += frame.footer;
    return text;
}

// ---- quarterly reports -------------------------------------------------------------------

constexpr Rewrite kFilingRewrites[] = {{"\t", " "},        {"TABLE", "table"}, {"TD", "td"},
                                       {"Td", "td"},       {"TR", "tr"},       {"Tr", "tr"},
                                       {":", "</td><td>"}, {"<A HREF=", "<>"}, {"ALT=\"Full Filing\">", "<>"},
                                       {"/A", ""}};

QString layOutQR(const QString& source, const Frame& frame, TagSearch& tags)
{
    RewrittenText page(source, {});
    const int begin = FindQuietIn(page, 1, "Sort By");
    RewrittenText text = page.piece(RangeBetween(begin, FindQuietIn(page, begin, "</html")), kFilingRewrites);
    // The first row of the table after the one that follows "Sort By" is skipped.
    int at = FindQuietIn(text, 1, "Sort By");
    for (const char* marker : {"</table>", "<table", "<tr", "</tr"})
        at = tags.find(text, at, marker);
    const TextSpan table = RangeBetween(at, tags.find(text, at, "</table>"));

    RowPage rows{frame.head + QStringLiteral("<TR><TH ALIGN=\"LEFT\" WIDTH=\"15%\" HEIGHT=\"26\">Date<HR></th>"
                                             "<TH ALIGN=\"LEFT\" WIDTH=\"15%\">Filings<HR></th>"
                                             "<TH ALIGN=\"LEFT\" WIDTH=\"70%\">More Info<HR></th></TR><TR>")};
    reserveRows(rows.html, table.size(), frame);
    int count = 0;  // non-empty cells of the row: three are written, the fourth is not
    walkTable(
        text, table, tags,
        [&](const QString& cell, int&) {
            if (cell.isEmpty())
                return;
            if (count == 3) {
                count = 0;
                return;
            }
            addCell(rows.html, "<TD><FONT color=#484848 size=-1>", filingCell(cell), "</FONT></td>");
            ++count;
        },
        [&] {
            count = 0;
            rows.endRow();
        });
    return rows.finish(frame.footer);
}

// ---- the earnings family ---------------------------------------------------------------------

struct Earnings
{
    bool titleCaseRows;        // "Tr" made "tr" too
    const char* anchor;        // the section heading (or the heading's anchor)
    bool sectionTable;         // labels from a section table, values after it
    bool breakBeforeBracket;   // "(" in the headings gets a line end in front
    const char* firstHeading;  // the empty heading cell that opens the header row
    const char* headingOpen;
    int headings;
    const char* labelOpen;
    const char* labelClose;
    const char* valueOpen;
    const char* valueClose;
    int rows;
    int values;
    int rowSlots;  // row slots joined (the growth report has an empty last one)
};

const char* const kEstimateValue = "<td align=\"center\"><FONT color=#484848>";

constexpr Rewrite kBreakBeforeBracket[] = {{"(", "\r\n("}};

QString buildEarnings(const QString& source, const Frame& frame, const Earnings& e)
{
    RewrittenText page(source, e.titleCaseRows ? std::span<const Rewrite>(kEarningsTitleCaseRewrites)
                                               : std::span<const Rewrite>(kEarningsRewrites));

    // The rewrites above leave "<TABLE>" as it was: the pieces are looked for in the
    // page's case first, then in any case, as the other reports' tables are.
    const EstimatePieces pieces = InAnyTagCase([&](TagSearch& tags) {
        EstimatePieces found = estimatePieces(page, e.sectionTable, e.anchor, "<tr>", "</tr>", tags.cs);
        tags.found =
            !found.heading.isEmpty() && !found.values.isEmpty() && (!e.sectionTable || !found.labels.isEmpty());
        return found;
    });
    RewrittenText headingPiece =
        page.piece(pieces.heading,
                   e.breakBeforeBracket ? std::span<const Rewrite>(kBreakBeforeBracket) : std::span<const Rewrite>());
    RewrittenText valuePiece = page.piece(pieces.values, kBreaksToCells);
    QString room;
    const auto cleanedOf = [&](RewrittenText& text, TextSpan span) -> const QString& {
        room.truncate(0);
        text.appendCleaned(room, span);
        return room;
    };
    const ScanRules quiet{Unclosed::Stops};

    // The header row: a heading for each non-empty heading cell; a page with fewer
    // gives blank headings, so the row keeps its full width.
    QString html = frame.head + QLatin1String(e.firstHeading);
    int headings = 0;
    ScanRewritten(headingPiece, kWhole, QLatin1String("<th"), QLatin1String("</th>"), quiet, [&](TextSpan th) {
        const QString& text = cleanedOf(headingPiece, th);
        if (!text.isEmpty()) {
            html += QLatin1String(e.headingOpen) + EscapeHtmlText(text) + QStringLiteral("<HR></th>");
            ++headings;
        }
        return headings < e.headings;
    });
    for (; headings < e.headings; ++headings)
        html += QLatin1String(e.headingOpen) + QStringLiteral("&nbsp;<HR></th>");
    html += QStringLiteral("</tr>");

    QStringList rows(e.rowSlots);
    const auto label = [&](int row, const QString& text) {
        rows[row] += QLatin1String(e.labelOpen) + EscapeHtmlText(text) + QLatin1String(e.labelClose);
    };
    const auto value = [&](int k, const QString& text) {
        rows[k % e.rows] += QLatin1String(e.valueOpen) + EscapeHtmlText(text) + QLatin1String(e.valueClose);
    };
    int labels = 0;
    if (e.sectionTable) {
        ScanRewritten(page, pieces.labels, QLatin1String("<tr"), QLatin1String("</tr>"), quiet, [&](TextSpan tr) {
            const QString& text = cleanedOf(page, tr);
            if (!text.isEmpty())
                label(labels++, text);
            return labels < e.rows;
        });
        labels = 0;  // every value cell of the piece is a value
    } else {
        labels = e.rows;  // the first cells of the piece are the labels
    }
    int k = 0;
    // Cells after the last value are dropped: the walk stops there.
    ScanRewritten(valuePiece, kWhole, QLatin1String("<td"), QLatin1String("</td>"), quiet, [&](TextSpan td) {
        const QString& text = cleanedOf(valuePiece, td);
        if (!text.isEmpty()) {
            if (k < labels)
                label(k, text);
            else
                value(k - labels, text);
            ++k;
        }
        return k < labels + e.values;
    });
    return html + QStringLiteral("<tr>") + rows.join(QStringLiteral("</tr><tr>")) + QStringLiteral("</tr>") +
           frame.footer;
}

// The four members: consensus trend, estimates, history, growth.
const Earnings kEarnings[] = {
    {false, "Consensus EPS Trend", true, true,
     "<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>",
     "<th align=\"center\" width=\"15%\" height=\"50\">", 4, "<td align=\"Left\"><B>", "</b></td>",
     "<td align=\"center\">", "</td>", 5, 20, 5},
    {true, "Earnings Estimates<br>", true, true,
     "<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>",
     "<th align=\"center\" width=\"15%\" height=\"50\">", 4, "<td align=\"Left\"><B><FONT>", "</font></b></td>",
     kEstimateValue, "</font></td>", 6, 24, 6},
    {true, "Earnings History", false, false, "<TR><th align=\"left\" width=\"28%\" height=\"50\" nowrap>&nbsp;</th>",
     "<th align=\"center\" width=\"12%\">", 6, "<td align=\"left\"><b><FONT>", "</font></b></td>", kEstimateValue,
     "</font></td>", 4, 20, 4},
    {true, "Earnings Growth", false, true, "<TR><th align=\"left\" width=\"16%\" height=\"50\" nowrap>&nbsp;</th>",
     "<th align=\"center\" width=\"12%\">", 7, "<td align=\"left\"><b><FONT>", "</font></b></td>", kEstimateValue,
     "</font></td>", 3, 18, 4},
};

template <std::size_t I>
QString buildEarningsMember(const QString& source, const Frame& frame)
{
    return buildEarnings(source, frame, kEarnings[I]);
}

const char* const kCallsQuestion = "There is to many records, and it might take time.\r\n(Up to 5 minuets).\r\n"
                                   "Click Cancel to cancel this operation, or OK to continue";
const char* const kPutsQuestion = "There is to many records, and it might take time.\r\n(Up to 5 minuets)\r\n"
                                  "Click Cancel to cancel this operation, or OK to continue";

}  // namespace

const Writer BalanceSheetReport{"#FFFEEA", "0", "1", "0", anyTagCase<layOutABS>, nullptr};
const Writer IncomeStatementReport{"#FFFEEA", "0", "1", "0", anyTagCase<layOutAIS>, nullptr};
const Writer CallsReport{"#FFFEEA", "1", "0", "0", buildCalls, kCallsQuestion};
const Writer PutsReport{"#EFFAF9", "1", "0", "0", buildPuts, kPutsQuestion};
const Writer InsiderTradesReport{"", "1", "0", "0", anyTagCase<layOutIT>, nullptr};
const Writer ConsensusTrendReport{"#FFFEEA", "0", "1", "3", buildEarningsMember<0>, nullptr};
const Writer EarningsEstimatesReport{"#FFFEEA", "0", "1", "3", buildEarningsMember<1>, nullptr};
const Writer EarningsHistoryReport{"#FFFEEA", "0", "1", "3", buildEarningsMember<2>, nullptr};
const Writer EarningsGrowthReport{"#FFFEEA", "0", "1", "3", buildEarningsMember<3>, nullptr};
const Writer QuarterlyReportsReport{"#FFFEEA", "0", "1", "0", anyTagCase<layOutQR>, nullptr};
const Writer ShortInterestReport{"#FFFEEA", "0", "4", "1", anyTagCase<layOutSI>, nullptr};

ReportMembers::ReportMembers(const pages::PageCatalogue& catalogue,
                             std::vector<std::pair<const pages::View*, const Writer*>> writers)
{
    for (const pages::PageKind& kind : catalogue)
        for (const pages::View& view : kind.views) {
            const auto own =
                std::find_if(writers.begin(), writers.end(), [&](const auto& w) { return w.first == &view; });
            if (own == writers.end())
                continue;
            const Writer& writer = *own->second;
            m_members.push_back(Member{view.code, pages::StockPageSuffix(kind), view.reportFolder, view.reportName,
                                       view.reportSubtitle, !view.htmlReportInZoom, writer.colour, writer.border,
                                       writer.spacing, writer.padding, writer.build, writer.question, &view});
        }
}

const Member* ReportMembers::find(const QString& code) const
{
    for (const Member& m : m_members)
        if (code == m.code)
            return &m;
    return nullptr;
}

}  // namespace reports
