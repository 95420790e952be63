/*
 * Turns a cached company page into one of two six-column grid sheets, the annual balance sheet or
 * the annual income statement. Each builder reads and normalises the page text, cuts out the HTML
 * table after its heading, clears the grid with redraw off and hands the table to placeCells.
 * placeCells fills the grid slot by slot while a Statement record supplies the sheet's sub-title,
 * section-label rule and per-cell formatter. The builder then styles chosen rows, puts the company
 * name in cell (0,0), hides trailing rows and turns redraw back on. The income builder reports
 * most failures as a bad-data message.
 */
#include "sheets/StatementSheets.h"

#include "core/Misc.h"
#include "core/Utilities.h"
#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/FlexGrid.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

namespace {

constexpr int kBand = 0xEFEDD1;  // light grey-blue
constexpr int kRed = 0x0000FF;
constexpr int kBlack = 0;
constexpr int kRaisedLight = 3;
constexpr int kInsetLight = 4;
// Each page row fills at most six grid columns, and the cell at slot kColumns - 1 ends a grid row.
constexpr int kColumns = 6;

// What differs between the two statements while their cells are placed.
struct Statement
{
    QString subtitle;         // row 1
    bool whiteSubtitle;       // the sub-title cell gets a white back colour
    bool labelsCompleteRows;  // the balance sheet's section labels
    void (*formatBeforeWrite)(FlexGrid& grid, int row, int col, int stdRowHeight);  // nullptr: none
};

// The balance sheet's section labels take slot 4, so the cell after them ends
// the grid row.
int balanceSheetSlot(const QString& cell, int slot)
{
    static const QStringList labels = {QStringLiteral("Liabilities & Shareholder's Equity"), QStringLiteral("Assets"),
                                       QStringLiteral("Shareholders' Equity")};
    // Example: "Assets" at slot 0 is written in the current column and moves the next cell to slot
    // 5. That cell writes the row's second column and starts a new grid row.
    return labels.contains(cell) ? 4 : slot;
}

// This runs before each cell is written, so every cell written in the listed rows takes the style.
// Rows 17 and 21 also reset their height to twice the standard one on each call.
void incomeRowFormat(FlexGrid& g, int r, int k, int base)
{
    switch (r) {
    case 4:
    case 6:
    case 9:
    case 14:
    case 22:
        g.setRow(r);
        g.setCol(k);
        g.setCellFontBold(true);
        break;
    case 16:
    case 20:
    case 24:
        g.setRow(r);
        g.setCol(k);
        g.setCellFontBold(true);
        g.setCellBackColor(kBand);
        g.setCellForeColor(kRed);
        break;
    case 17:
    case 21:
        g.setRow(r);
        g.setCol(k);
        g.setRowHeight(r, 2 * base);
        g.setCellBackColor(kWhite);
        g.setCellFontBold(true);
        g.setCellFontUnderline(true);
        g.setCellAlignment(FlexGrid::flexAlignLeftBottom);
        break;
    default: break;
    }
}

// Places the cells of table: row 0 takes the first page row, row 1 the sub-title,
// the rest from row 2. r counts grid rows, k the cells placed in the current grid
// row (kept across page rows), j the slot in the current page row.
void placeCells(FlexGrid& g, const QString& table, const Statement& member, int base)
{
    int r = 0;
    int k = 0;
    for (QStringView pageRow : RowViews(table)) {
        int j = 0;
        for (QStringView cellText : CellViews(pageRow)) {
            const QString text = CleanedCell(cellText);
            // The first cell after row 0 completes writes the sub-title into row 1 and moves on,
            // so that cell itself lands in row 2.
            if (r == 1) {
                r = 2;
                g.setTextMatrix(1, k, member.subtitle);
                g.setRow(1);
                g.setCol(0);
                g.setRowHeight(1, base);
                g.setCellAlignment(FlexGrid::flexAlignLeftCenter);
                g.setCellFontBold(true);
                g.setCellTextStyle(kRaisedLight);
                if (member.whiteSubtitle)
                    g.setCellBackColor(kWhite);
            }
            const int s = member.labelsCompleteRows ? balanceSheetSlot(text, j) : j;
            j = s + 1;
            // Slots 6 and up are skipped without advancing k, so extra page cells never shift the
            // columns.
            if (s >= kColumns)
                continue;  // dropped: it takes no column
            if (member.formatBeforeWrite)
                member.formatBeforeWrite(g, r, k, base);
            g.setTextMatrix(r, k, text);
            // Completing a grid row appends an empty row for the next one. k is set to -1 here so
            // the increment below restarts it at 0.
            if (s == kColumns - 1) {
                ++r;
                k = -1;
                g.AddItem(QString());
            }
            ++k;
        }
    }
}

void startGrid(FlexGrid& g, int rows)
{
    g.setRedraw(false);
    g.Clear();
    g.setRows(rows);
    g.setCols(kColumns);
}

// The page text as both statements prepare it.
QString readStatement(const ViewContext& ctx)
{
    QString text = ReadFile(ctx.pagePath);
    ctx.eventPass();
    NormaliseTags(text, true, true, true, true);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// The text from the first "<table" at or after `from` up to its "</table>".
QString tableAfter(const QString& text, int from)
{
    const int begin = FindText(from, text, QStringLiteral("<table"));
    const int end = FindText(begin, text, QStringLiteral("</table>"));
    return CutText(text, begin, end - begin);
}

// One width per column: the label column is wider, and the five figure columns are equal.
const QVariantList kWidths = {31, 13, 13, 13, 13, 13};

}  // namespace

void BuildAnnualBalanceSheet(const ViewContext& ctx, FlexGrid& g)
{
    QString text = readStatement(ctx);
    ReplaceAll(text, QLatin1String("</font></font>"), QLatin1String("</font>"));
    ReplaceAll(text, QLatin1String("ii"), QLatin1String());

    const QString marker = QStringLiteral("Annual Balance Sheet");
    // The search starts at position 1. When the heading appears a second time, the table after
    // that later occurrence is used.
    int p = FindText(1, text, marker);
    if (const int second = FindText(p + 1, text, marker); second > 0)
        p = second;
    const QString table = tableAfter(text, p);

    const int base = ctx.stdRowHeight;
    startGrid(g, 3);
    g.setRowHeight(0, base);
    g.setBackColor(kWhite);
    g.setGridLines(1);
    placeCells(g, table, Statement{marker, false, true, nullptr}, base);

    // Rows are styled by fixed index after placing, so indices past the grid's last row never come
    // up in the loop.
    for (int r = 0; r < g.Rows(); ++r) {
        g.setRow(r);
        g.setCol(0);
        switch (r) {
        case 2:
        case 16:
        case 33:
            g.setCellAlignment(FlexGrid::flexAlignLeftBottom);
            g.setCellForeColor(kBlack);
            g.setCellFontWidth(4);
            g.setCellTextStyle(kInsetLight);
            g.setCellFontBold(true);
            g.setCellBackColor(kWhite);
            g.setRowHeight(r, 2 * base);
            break;
        case 8:
        case 24:
        case 41:
            for (int c = 0; c < kColumns; ++c) {
                g.setCol(c);
                g.setCellFontBold(true);
            }
            break;
        case 15:
        case 32:
            for (int c = 0; c < kColumns; ++c) {
                g.setCol(c);
                g.setCellFontBold(true);
                g.setCellBackColor(kBand);
                g.setCellForeColor(kRed);
            }
            break;
        default: break;
        }
    }

    g.setTopRow(1);
    g.setTextMatrix(0, 0, ctx.companyName);
    // The rows stay in the grid and are only hidden, so Rows() and the row indices styled above
    // are unaffected.
    g.setRowHeight(g.Rows() - 1, 0);
    g.setRowHeight(g.Rows() - 2, 0);
    g.setRedraw(true);
    SetColAlign(g, {1, 7, 7, 7, 7, 7});
    SetColWidths(g, kWidths);
}

QString IncomeStatementBadDataMessage(const QString& companyName)
{
    return QStringLiteral("The ") + companyName +
           QStringLiteral("\" annual income statement data is bad, connect to the Internet, and update again .");
}

namespace {

void fillIncomeStatement(const ViewContext& ctx, FlexGrid& g)
{
    QString text = readStatement(ctx);
    ReplaceAll(text, QLatin1String("ii"), QLatin1String());

    const QString marker = QStringLiteral("Annual Income Statement");
    QString table = tableAfter(text, FindText(1, text, marker));
    // A heading over five columns becomes that cell and four empty ones.
    ReplaceAll(table, QLatin1String("<th colspan=5>"), QLatin1String("<th>"));
    // The <th> form must be replaced first, because this wider pattern also matches it and would
    // put td cells inside a th heading.
    ReplaceAll(table, QStringLiteral(" colspan=5>"), QStringLiteral("></td><td></td><td></td><td></td><td>"));

    const int base = ctx.stdRowHeight;
    startGrid(g, 2);
    g.setBackColor(kWhite);
    g.setGridLines(1);
    // The income statement gets a white sub-title, no section-label slots, and incomeRowFormat on
    // every cell.
    placeCells(g, table, Statement{marker, true, false, incomeRowFormat}, base);

    // Column 5 keeps the alignment it had.
    SetColAlign(g, {1, 7, 7, 7, 7});
    // Row 0, the first page row, is centred across all six columns before its first cell is
    // replaced by the company name.
    g.setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        g.setCol(c);
        g.setCellAlignment(FlexGrid::flexAlignCenterCenter);
    }
    g.setTopRow(1);
    g.setTextMatrix(0, 0, ctx.companyName);
    g.setRowHeight(0, base);
    g.setRowHeight(1, 2 * base);
    g.setRowHeight(g.Rows() - 1, 0);
    g.setRedraw(true);
    SetColWidths(g, kWidths);
}

bool fileNotFound(int number)
{
    return number == 53;
}

}  // namespace

void BuildAnnualIncomeStatement(const ViewContext& ctx, FlexGrid& g)
{
    try {
        fillIncomeStatement(ctx, g);
    } catch (const ViewError& e) {
        // A file-not-found number from either error type passes through unchanged. Any other
        // ViewError, RuntimeError or standard exception becomes the bad-data message naming the
        // company.
        if (e.kind() == ViewError::Number && fileNotFound(e.errorNumber()))
            throw;
        throw ViewError::message(IncomeStatementBadDataMessage(ctx.companyName));
    } catch (const RuntimeError& e) {
        if (fileNotFound(e.number()))
            throw;
        throw ViewError::message(IncomeStatementBadDataMessage(ctx.companyName));
    } catch (const std::exception&) {
        throw ViewError::message(IncomeStatementBadDataMessage(ctx.companyName));
    }
}
