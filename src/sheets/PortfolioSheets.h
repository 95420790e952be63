#pragma once

#include "views/ViewContract.h"

// The portfolio views' builders over the portfolio table the context carries.
void BuildHoldings(const ViewContext& ctx, FlexGrid& grid);
// The key is the symbol (the text of the tree's portfolio node).
void BuildSymbolHoldings(const ViewContext& ctx, FlexGrid& grid);
void BuildTransactionLog(const ViewContext& ctx, FlexGrid& grid);
