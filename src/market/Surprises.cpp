/*
 * Builds the "Top Daily Earnings" view. fillSurprises takes the page's first table and writes each
 * row's first five cells into a five-column grid, making row 1 the styled title row. FG_SUP turns
 * errors 5 and 53 into SurprisesMessage, passes other message errors on, and turns every other
 * failure into an untouched view.
 */
#include "market/Surprises.h"

#include "core/Utilities.h"
#include "market/MarketPages.h"
#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/FlexGrid.h"

using namespace market;

namespace {

// Column 0 of row 1 is only painted white; the cursor ends at row 1, column 1.
void titleRow(const ViewContext& ctx, FlexGrid& grid)
{
    grid.setRow(1);
    grid.setCol(0);
    grid.setCellBackColor(kWhite);
    grid.setTextMatrix(1, 1, QStringLiteral("Top Daily Earnings"));
    grid.setRowHeight(1, 2 * ctx.stdRowHeight);
    grid.setCol(1);
    grid.setCellAlignment(FlexGrid::flexAlignLeftCenter);
    grid.setCellFontBold(true);
    grid.setCellTextStyle(FlexGrid::flexTextRaisedLight);
    grid.setCellBackColor(kWhite);
}

void fillSurprises(const ViewContext& ctx, FlexGrid& grid)
{
    QString text = ctx.readPage();
    NormaliseTags(text, true, true, true, true);
    QString table = CutBetween(text, QStringLiteral("<table"), QStringLiteral("</table>"));
    table.replace(QLatin1Char('\t'), QLatin1Char(' '));

    PrepareGrid(grid, 2, 5, kWhite, 1);
    grid.setRowHeight(0, ctx.stdRowHeight);
    // The column carries on from row to row: it returns to 0 only after a row's
    // fifth cell, so a short row's cells and the next row's share a grid row.
    int row = 0;
    int col = 0;
    for (QStringView line : RowViews(table)) {
        int n = 0;
        for (QStringView cell : CellViews(line)) {
            const QString value = CleanedCell(cell);
            // Row 1 is reached once the first five cells have filled heading row 0. It is only
            // styled as the title, and the cell itself is written to row 2.
            if (row == 1) {
                titleRow(ctx, grid);
                row = 2;
            } else if (row > 1) {
                MarkLink(grid, row, 0);
            }
            if (n < 5)
                grid.setTextMatrix(row, col, value);
            // After a row's fifth cell, col is set to -1 so the increment below makes it 0, and
            // AddItem keeps a blank grid row ready for the next one.
            if (n == 4) {
                ++row;
                col = -1;
                grid.AddItem(QString());
            }
            ++col;
            ++n;
        }
    }
    SetColAlign(grid, {1, 1, 4, 4, 4});
    grid.setRowHeight(0, ctx.stdRowHeight);
    AlignCells(grid, 0, 0, 4, FlexGrid::flexAlignCenterTop);
    // The blank row appended by the last AddItem is hidden.
    grid.setRowHeight(grid.Rows() - 1, 0);
    SetColWidths(grid, {10, 32, 18, 18, 18});
    grid.setRedraw(true);
}

}  // namespace

QString SurprisesMessage()
{
    return QStringLiteral("The 25 Top Earning data is bad, connect to Internet, and update again.");
}

void FG_SUP(const ViewContext& ctx, FlexGrid& grid)
{
    try {
        WithMessage([&] { fillSurprises(ctx, grid); }, {5, 53}, SurprisesMessage());
    } catch (const ViewError& e) {
        if (e.kind() == ViewError::Message)
            throw;
        // Only Message errors survive; a Number error that WithMessage did not convert ends with
        // nothing shown.
        throw ViewError::untouched();  // other errors show nothing
    } catch (const std::exception&) {
        throw ViewError::untouched();
    }
}
