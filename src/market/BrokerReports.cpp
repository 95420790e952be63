/*
 * Fills the market broker-reports grid with one of two lists, picked by the page key. List 0 is
 * today's broker reports and list 1 is the news recommendations. BuildMarketBrokerReports maps the
 * key through TableNumber and runs fillReports through FillOrMessage with kNoData. fillReports
 * finds the list's start by markers, cuts up to the next "</table>", adds the rows to a
 * four-column grid and then styles it for that list.
 */
#include "market/BrokerReports.h"

#include "core/Utilities.h"
#include "market/MarketFill.h"
#include "pages/PageText.h"
#include "platform/FlexGrid.h"

namespace {

const QString kNoData = QStringLiteral("Data is not available, connect to Internet, and update again .");

void fillReports(int list, const ViewContext& ctx, FlexGrid& grid)
{
    using namespace market;
    QString text = ctx.readPage();
    NormaliseTags(text, true, true, true, true);
    RemoveLinkWords(text);
    ReplaceAll(text, QLatin1String("&#039"), QLatin1String("'"));
    ReplaceAll(text, QLatin1String("&#096"), QLatin1String("'"));

    int start = 0;
    if (list == 0) {
        // Without its marker the search goes on from the page start: the list then
        // starts after the page's first table.
        const int marker = FindText(1, text, QStringLiteral("/Breadcrumb"));
        // The chain goes marker, then the end of the table after it, then the end of the row after
        // that, so list 0 starts after that table's first row.
        const int table = FindText(marker + 1, text, QStringLiteral("</table>"));
        start = FindText(table + 1, text, QStringLiteral("</tr>"));
    } else {
        start = FindText(1, text, QStringLiteral("START BLOOMBERG NEWS"));
    }
    const int end = FindText(start, text, QStringLiteral("</table>"));
    const QString section = CutText(text, start, end - start);

    // Updates stay locked while rows are added and styled; the lock is released before scrolling
    // and redrawing.
    auto lock = grid.updatesLocked();
    PrepareGrid(grid, 2, 4);
    // An empty cell takes no column; a row without cells is an empty grid row.
    AddTableRows(grid, section, kSkipEmptyCells);

    AlignHeadingCells(grid, 0, 3, 3);
    BoldCell(grid, 1, 1, true);
    grid.setRowHeight(0, ctx.stdRowHeight);
    if (list == 0) {
        SetHeaders(grid, {QStringLiteral("Ticker"), QStringLiteral("Company"), QStringLiteral("Broker"),
                          QStringLiteral("Report")});
        SetColAlign(grid, {1, 1, 1, 1});
        SetColWidths(grid, {12, 20, 20, 43});
        // The guard skips marking when there are no data rows past row 1.
        if (grid.Rows() > 2)
            MarkRows(grid, 2, grid.Rows() - 1, 0);
        for (int r = 1; r < grid.Rows(); ++r)
            grid.setRowHeight(r, 2 * ctx.stdRowHeight);
        grid.setTextMatrix(1, 1, QStringLiteral("Today's Broker Reports"));
        SetCell(grid, 1, 0, QString(), 0, false, false, 0, kWhite);
    } else {
        SetHeaders(
            grid, {QStringLiteral("Date"), QStringLiteral("Symbol"), QStringLiteral("News"), QStringLiteral("Source")});
        SetColAlign(grid, {1, 1, 1, 1});
        // The Source column gets width 0, which hides it.
        SetColWidths(grid, {12, 12, 72, 0});
        SetCell(grid, 1, 1, QString(), 0, false, false, 0, 0);
        SetCell(grid, 1, 0, QString(), 0, true, false, 0, kWhite);
        SetCell(grid, 1, 2, QStringLiteral("Bloomberg Analysts Recommendations"), 0, true, false, 0, kWhite);
        grid.setRowHeight(1, ctx.stdRowHeight);
    }
    lock.release();
    grid.setTopRow(1);
    grid.setRedraw(true);
}

}  // namespace

void BuildMarketBrokerReports(const ViewContext& ctx, FlexGrid& grid)
{
    const int list = market::TableNumber(ctx.key, 2);
    // A negative number means the key names neither list, and the view is left untouched.
    if (list < 0)
        throw ViewError::untouched();
    market::FillOrMessage(kNoData, [&] { fillReports(list, ctx, grid); });
}
