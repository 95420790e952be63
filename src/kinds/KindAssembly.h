#pragma once

#include "kinds/KindWiring.h"
#include "reports/ReportMembers.h"
#include "reports/SummarySections.h"
#include "sheets/ViewRegistry.h"

#include <span>
#include <stdexcept>
#include <vector>

namespace kinds {

// A wiring line that does not fit the catalogue: a mistake in the program, found
// at start. what() names the kind (by its number) and the view's code.
class WiringError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The catalogue joined with its wiring: the view registry (what draws each view),
// the report members and the summary sections. Made once at start; the catalogue
// and the wiring's functions must outlive it (the rows point into the catalogue).
class KindAssembly
{
public:
    // Throws WiringError when:
    // - a kind with views has no line, or a line names a kind without views or
    //   one the catalogue lacks, or two lines name one kind;
    // - a line's view count differs from its kind's;
    // - a view has no builder;
    // - a view with a reportFolder has no writer, or one without has a writer;
    // - a view with a summaryName has no section, or one without has a section;
    // - a view wired as a plain table (PlainTableView) describes none. Its writer and
    //   section are kept only where its row names a report folder and a summary name.
    KindAssembly(const pages::PageCatalogue& catalogue, std::span<const KindWiring> wiring);

    // The catalogue it joins: the one the program's parts look their facts up in.
    const pages::PageCatalogue& catalogue() const { return m_catalogue; }
    const ViewRegistry& views() const { return m_views; }
    const reports::ReportMembers& reports() const { return m_reports; }
    const summary::SummarySections& summary() const { return m_summary; }

private:
    const pages::PageCatalogue& m_catalogue;
    std::vector<KindWiring> m_wiring;  // as given, a plain table's parts kept where its row asks
    ViewRegistry m_views;
    reports::ReportMembers m_reports;
    summary::SummarySections m_summary;
};

}  // namespace kinds
