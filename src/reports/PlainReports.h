#pragma once

#include "reports/ReportMembers.h"
#include "reports/SummarySections.h"

// The HTML report and the summary section of a plain table (pages/PageKind.h,
// PlainTable), shared by every view that describes one: the page's rows
// (pages/PlainTables.h) under the view's titles, each cell escaped.
// - The report: the frame's head, a row of titles, a row for each row of the table,
//   the footer; a page without the heading or the table's end gives the titles alone.
// - The section's box: a row of titles (each closed with a rule, "</Font><HR></th>", as
//   every section's) and the table's rows, the progress passed after each. A page not
//   in the cache, or one without the heading or the table's end, gives
//   "<FONT Size=-1>No Data Available.</FONT>".
namespace reports {
extern const Writer PlainTableReport;
}
namespace summary {
extern const SectionParts PlainTableSection;
}
