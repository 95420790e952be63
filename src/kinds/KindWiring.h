#pragma once

#include "pages/PageCatalogue.h"
#include "views/ViewContract.h"

#include <vector>

namespace reports {
struct Writer;
}
namespace summary {
struct SectionParts;
}

// What the program adds to a row of the page catalogue: the functions of each of
// the kind's views. The catalogue holds the facts (what is fetched, shown, zoomed,
// reported and summarised); a wiring line names what draws, writes and
// summarises them.
namespace kinds {

// The functions of one view. A view with a reportFolder has a writer, one with a
// summaryName a section; the others have neither.
struct ViewWiring
{
    ViewBuilder builder = nullptr;
    ViewBuilder loading = nullptr;        // paints a loading text before the fill (options)
    ViewRowUpdater rowUpdater = nullptr;  // redraws one stock's row (the quotes)
    const reports::Writer* report = nullptr;
    const summary::SectionParts* section = nullptr;
    // The shared functions of a plain table (PlainTableView): the writer and the
    // section serve the view only where its row names a report folder and a summary
    // section.
    bool plainTable = false;
};

// The wiring of a view that is a plain table (pages/PageKind.h, PlainTable, which its
// row describes): the shared builder (sheets/PlainSheets), report writer and summary
// section (reports/PlainReports). A plain kind's line is {PageId::X, {PlainTableView}}.
extern const ViewWiring PlainTableView;

// One line per kind that has views: views[i] wires Kind(kind).views[i].
struct KindWiring
{
    pages::PageId kind;
    std::vector<ViewWiring> views;
};

}  // namespace kinds
