/*
 * Builds two text sheets from cached pages, each read from the page file with events let run
 * before the grid is touched. The company profile is the text between the page's first two "<hr"
 * marks, shown as one tall white cell under a symbol-and-name heading. The short-interest table is
 * cut from "Cover" to the following "</table>" and laid into a four-column grid.
 */
#include "sheets/ProfileSheets.h"

#include "core/Misc.h"
#include "core/Utilities.h"
#include "pages/PageText.h"
#include "pages/PlainTables.h"
#include "platform/FlexGrid.h"
#include "views/GridCells.h"

namespace {

constexpr int kProfileText = 0x404040;  // dark grey

}  // namespace

// found stays false unless both marks exist. The cut starts at the first "<hr" and stops before
// the second, which is searched from one past the first: "a<hr>x<hr>" gives "<hr>x".
QString CutProfile(const QString& page, bool* found)
{
    if (found)
        *found = false;
    const qsizetype from = page.indexOf(QLatin1String("<hr"));
    if (from < 0)
        return QString();
    const qsizetype to = page.indexOf(QLatin1String("<hr"), from + 1);
    if (to < 0)
        return QString();
    if (found)
        *found = true;
    return page.mid(from, to - from);
}

void BuildProfile(const ViewContext& ctx, FlexGrid& grid)
{
    const QString page = ReadFile(ctx.pagePath);
    ctx.eventPass();
    bool found = false;
    QString text = CutProfile(page, &found);
    // A page without two "<hr" marks is error 5.
    if (!found)
        throw ViewError::number(5);
    text.remove(QChar(8));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    // The page's own line breaks were removed first, so each sentence end becomes the only kind of
    // line break and the profile reads one sentence a line.
    ReplaceAll(text, QStringLiteral(". "), QStringLiteral("\r\n"));

    grid.setRedraw(false);
    grid.setUpdatesLocked(true);
    grid.Clear();
    grid.setRows(2);
    grid.setCols(3);
    grid.setRowHeight(0, ctx.stdRowHeight);
    grid.setBackColor(kWhite);
    grid.setGridLines(0);

    text = CleanedCell(text).trimmed();
    if (!text.isEmpty())
        grid.setTextMatrix(1, 1, text);
    grid.setRowHeight(0, ctx.stdRowHeight);
    // Row 1 is seven base rows tall to hold the whole profile text.
    grid.setRowHeight(1, 7 * ctx.stdRowHeight);
    SetColAlign(grid, {0});
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 2; ++c) {
            grid.setRow(r);
            grid.setCol(c);
            grid.setCellBackColor(kWhite);
        }
    grid.setRow(0);
    grid.setCol(1);
    grid.setCellFontBold(true);
    grid.setCellTextStyle(3);
    grid.setCellFontUnderline(false);
    grid.setCellAlignment(4);
    grid.setCellFontWidth(4);
    grid.setRow(1);
    grid.setCol(1);
    grid.setCellBackColor(kWhite);
    grid.setCellForeColor(kProfileText);
    grid.setCellAlignment(1);
    // Columns 0 and 2 are one-per-cent margins around the text column.
    SetColWidths(grid, {1, 97, 1});
    SetHeaders(grid, {"", ctx.symbol + QStringLiteral(" (") + ctx.companyName + QStringLiteral(") Profile")});
    grid.setUpdatesLocked(false);
    grid.setRedraw(true);
}

void BuildShortInterest(const ViewContext& ctx, FlexGrid& grid)
{
    QString text = ReadFile(ctx.pagePath);
    ctx.eventPass();
    // Blanks and CR LFs are dropped before the search, so the markers are found whatever the
    // page's spacing; the cell texts lose their blanks too.
    text.remove(QLatin1Char(' '));
    ReplaceAll(text, QStringLiteral("\r\n"), QString());
    NormaliseTags(text, true, true, true, true);
    const int cover = FindText(1, text, QStringLiteral("Cover"));
    const int end = FindText(cover, text, QStringLiteral("</table>"));
    const QString table = CutText(text, cover, end - cover);

    grid.setRedraw(false);
    grid.Clear();
    grid.setRows(2);
    grid.setCols(4);
    grid.setBackColor(kWhite);
    grid.setGridLines(1);
    // Each cell trimmed of white space of every kind; a row without cells is an empty row.
    pages::TableCut cut = pages::kTdRows;
    cut.cell = pages::TableCut::Cell::Trimmed;
    AddTableRows(grid, table, cut);
    grid.setRowHeight(0, ctx.stdRowHeight);
    grid.setRowHeight(1, 2 * ctx.stdRowHeight);
    grid.setRow(0);
    for (int c = 0; c <= 3; ++c) {
        grid.setCol(c);
        grid.setCellAlignment(3);
    }
    // The title takes two lines in row 1, column 0, which was made twice as tall.
    grid.setTextMatrix(1, 0, ctx.symbol + QStringLiteral("\r\nShort Interest"));
    grid.setRow(1);
    grid.setCol(0);
    grid.setCellFontBold(true);
    grid.setCellTextStyle(3);
    grid.setRedraw(true);
    SetColWidths(grid, {20, 25, 25, 25});
    SetColAlign(grid, {4, 7, 7, 7});
    SetHeaders(grid, {"Settlement Date ", "Short Interest", "Avg Daily Share Volume", "Days to Cover"});
}
