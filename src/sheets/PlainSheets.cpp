/*
 * Builds a plain-table grid. The catalogue view of ctx.code gives the titles and widths, and each
 * row of the page's table becomes one tab-joined grid item under a single heading row.
 */
#include "sheets/PlainSheets.h"

#include "core/Utilities.h"
#include "pages/PageCatalogue.h"
#include "pages/PlainTables.h"
#include "platform/FlexGrid.h"
#include "views/GridCells.h"

#include <stdexcept>

void BuildPlainTable(const ViewContext& ctx, FlexGrid& grid)
{
    const pages::View* view = ctx.pageCatalogue().findView(ctx.code);
    if (!view || view->plain.isEmpty())
        throw std::logic_error("the view " + ctx.code.toStdString() + " describes no plain table");
    const pages::PlainTable& table = view->plain;
    // The page is read before the grid is touched, so a failed read leaves the grid as it was.
    const QList<QStringList> rows = pages::PlainTableRows(ctx.readPage(), table);

    PrepareGrid(grid, 1, int(table.titles.size()));
    for (const QStringList& cells : rows)
        grid.AddItem(cells.join(QLatin1Char('\t')));
    grid.setRedraw(true);
    SetColWidths(grid, Variants(table.widths));
    SetHeaders(grid, Variants(table.titles));
}
