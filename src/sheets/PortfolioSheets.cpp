/*
 * Connects the portfolio views to their fill routines. Each gets the context's transaction table,
 * or an empty one when the context carries none.
 */
#include "sheets/PortfolioSheets.h"

#include "stockdata/PortfolioViews.h"

#include <array>

namespace {

const std::array<PortRec, kTransRows>& transactionsOf(const ViewContext& ctx)
{
    // This static table lives for the whole program, so the reference returned stays valid after
    // the call.
    static const std::array<PortRec, kTransRows> none{};
    return ctx.transactions ? *ctx.transactions : none;
}

}  // namespace

void BuildHoldings(const ViewContext& ctx, FlexGrid& grid)
{
    FillHoldings(grid, transactionsOf(ctx), ctx.stdRowHeight);
}

void BuildSymbolHoldings(const ViewContext& ctx, FlexGrid& grid)
{
    // When the context has no symbol list, FillSymbolHoldings gets this local array, which lives
    // only for the call.
    std::array<QString, kPortSymbols> unused;
    FillSymbolHoldings(grid, transactionsOf(ctx), ctx.key, ctx.stdRowHeight,
                       ctx.portSymbols ? *ctx.portSymbols : unused);
}

void BuildTransactionLog(const ViewContext& ctx, FlexGrid& grid)
{
    FillTransactionLog(grid, transactionsOf(ctx), ctx.stdRowHeight);
}
