#pragma once

#include "views/ViewContract.h"

// The grid of a plain table (pages/PageKind.h, PlainTable): a heading row with the
// view's titles, then a row for each row of the page's table (pages/PlainTables.h),
// the columns as wide as the view says. The view is the one of ctx.code in the
// context's catalogue. A heading or table end the page lacks is error 5 and a page
// not in the cache error 53: the runner's standard message.
void BuildPlainTable(const ViewContext& ctx, FlexGrid& grid);
