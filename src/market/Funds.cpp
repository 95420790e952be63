/*
 * Fills a fund-ranking grid from the page chosen by the key. BuildFunds looks up the fund's title,
 * which both heads the grid and completes the fallback message. fillFunds cuts the table from its
 * anchor word to "</table>" and lays out five columns. It marks the rows, colours Change by sign,
 * and sets the widths and headers.
 */
#include "market/Funds.h"

#include "core/Utilities.h"
#include "market/MarketFill.h"
#include "pages/PageText.h"
#include "platform/FlexGrid.h"
#include "retrieval/Downloaders.h"

namespace {

void fillFunds(const ViewContext& ctx, const QString& title, FlexGrid& grid)
{
    using namespace market;
    QString text = ctx.readPage();
    NormaliseTags(text, true, true, true, true);
    ReplaceAll(text, QStringLiteral("&nbsp;"), QString());

    // The money-market table has no "Date" column; it starts at its "Last".
    const QString anchor = ctx.key == QLatin1String("F_LMM") ? QStringLiteral("Last") : QStringLiteral("Date");
    const int start = FindText(1, text, anchor);
    // The end is searched from the anchor, so only the table holding it is cut.
    const int end = FindText(start, text, QStringLiteral("</table>"));
    const QString section = CutText(text, start, end - start);

    PrepareGrid(grid, 2, 5);
    AddTableRows(grid, section, pages::kTdRows);

    SetColAlign(grid, {1, 1, 7, 7, 4});
    AlignHeadingCells(grid, 0, 4, 4);
    if (grid.Rows() > 2)
        MarkRows(grid, 2, grid.Rows() - 1, 0);
    // Column 3 is Change; only data rows from row 2 on are coloured.
    for (int r = 2; r < grid.Rows(); ++r)
        ColourBySign(grid, r, 3);
    grid.setRowHeight(1, 2 * ctx.stdRowHeight);
    grid.setTextMatrix(1, 1, title);
    BoldCell(grid, 1, 1, false);
    grid.setTopRow(1);
    SetColWidths(grid, {12, 48, 12, 12, 12});
    SetHeaders(grid, {QStringLiteral("Symbol"), QStringLiteral("Company Name"), QStringLiteral("Last"),
                      QStringLiteral("Change"), QStringLiteral("Date")});
    grid.setRedraw(true);
}

}  // namespace

QString FundTitle(const pages::PageCatalogue& catalogue, const QString& key)
{
    // The download's table of the 22 funds holds the titles too.
    return FundPage(catalogue, key).second;
}

void BuildFunds(const ViewContext& ctx, FlexGrid& grid)
{
    const QString title = FundTitle(ctx.pageCatalogue(), ctx.key);
    // The message is built from the title even for an unknown key, where the title is empty.
    market::FillOrMessage(QStringLiteral("Tradewright do not have ") + title + QStringLiteral(" informain."),
                          [&] { fillFunds(ctx, title, grid); });
}
