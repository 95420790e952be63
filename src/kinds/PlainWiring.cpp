/*
 * Defines the one shared wiring that plain-table views use; its plainTable flag lets assembly drop
 * the writer or section a view's row does not ask for.
 */
#include "kinds/KindWiring.h"

#include "reports/PlainReports.h"
#include "sheets/PlainSheets.h"

namespace kinds {

const ViewWiring PlainTableView{
    BuildPlainTable, nullptr, nullptr, &reports::PlainTableReport, &summary::PlainTableSection, true};

}  // namespace kinds
