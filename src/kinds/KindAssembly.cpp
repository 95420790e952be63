/*
 * Checks the given wiring lines against the page catalogue, then builds from that checked copy the
 * view registry, the report members and the summary sections. The constructor's member order makes
 * checked run first. drawn, writers and sections can then dereference kindOf's result without a
 * null test, and can index a kind's views by the line's view index. Each of the three builders
 * goes through viewsWith, which pairs a catalogue view with the part picked from its ViewWiring,
 * in the wiring's order, and leaves out views where the pick yields nothing. Every mismatch is
 * thrown as a WiringError that names the kind's number and, where there is one, the view's code.
 */
#include "kinds/KindAssembly.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace kinds {
namespace {

std::string kindName(pages::PageId id)
{
    // The enum's integer value, so an id of 7 reads "the page kind 7".
    return "the page kind " + std::to_string(static_cast<int>(id));
}

std::string viewName(pages::PageId id, const pages::View& view)
{
    // The trailing comma lets callers append a clause, as in "the page kind 7, view X, has no
    // builder".
    return kindName(id) + ", view " + view.code.toStdString() + ",";
}

const pages::PageKind* kindOf(const std::vector<pages::PageKind>& catalogue, pages::PageId id)
{
    // A linear search in which the first matching row wins; it returns null when no row has the
    // id.
    const auto kind =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const pages::PageKind& k) { return k.id == id; });
    return kind == catalogue.end() ? nullptr : &*kind;
}

// A plain table's wiring as its view takes it: the shared writer and section only
// where the row names a report folder and a summary name.
ViewWiring fitted(pages::PageId id, const pages::View& view, ViewWiring own)
{
    // Lines not flagged as plain tables come back unchanged.
    if (!own.plainTable)
        return own;
    if (view.plain.isEmpty())
        throw WiringError(viewName(id, view) + " is wired as a plain table but its row describes none");
    // Dropping the shared writer and section here, before checked tests them, lets a plain table
    // whose row has no report folder or summary name pass the pairing checks. For example, an
    // empty reportFolder with summaryName "X" keeps the section and loses the writer.
    if (view.reportFolder.isEmpty())
        own.report = nullptr;
    if (view.summaryName.isEmpty())
        own.section = nullptr;
    return own;
}

// The wiring, once every line is found to fit the catalogue (a plain table's parts
// fitted to its view).
std::vector<KindWiring> checked(const std::vector<pages::PageKind>& catalogue, std::span<const KindWiring> given)
{
    // A copy, so that fitted can change it; the kinds are read from the untouched given lines.
    std::vector<KindWiring> wiring(given.begin(), given.end());

    for (std::size_t i = 0; i < wiring.size(); ++i) {
        const KindWiring& line = given[i];
        const pages::PageKind* kind = kindOf(catalogue, line.kind);
        if (!kind)
            throw WiringError("a wiring line names " + kindName(line.kind) + ", which the catalogue lacks");
        if (kind->views.empty())
            throw WiringError("a wiring line names " + kindName(line.kind) + ", which has no views");
        // Only earlier lines are compared, so each pair of lines is tested once.
        for (std::size_t j = 0; j < i; ++j)
            if (wiring[j].kind == line.kind)
                throw WiringError("two wiring lines name " + kindName(line.kind));
        // The count check must come before the view loop, which indexes kind->views with the
        // line's view indices.
        if (line.views.size() != kind->views.size())
            throw WiringError("the wiring line of " + kindName(line.kind) + " wires " +
                              std::to_string(line.views.size()) + " views; the kind has " +
                              std::to_string(kind->views.size()));
        for (std::size_t v = 0; v < line.views.size(); ++v) {
            const pages::View& view = kind->views[v];
            ViewWiring& own = wiring[i].views[v];
            // Fitting comes before the pairing checks below, so they judge the plain table's parts
            // as its row wants them.
            own = fitted(line.kind, view, own);
            if (!own.builder)
                throw WiringError(viewName(line.kind, view) + " has no builder");
            // Writer and folder must come together, and section and summary name must come
            // together; each of the four tests rejects one half of a pair.
            if (!view.reportFolder.isEmpty() && !own.report)
                throw WiringError(viewName(line.kind, view) + " has a report folder but no writer");
            if (view.reportFolder.isEmpty() && own.report)
                throw WiringError(viewName(line.kind, view) + " has a writer but no report folder");
            if (!view.summaryName.isEmpty() && !own.section)
                throw WiringError(viewName(line.kind, view) + " has a summary name but no section");
            if (view.summaryName.isEmpty() && own.section)
                throw WiringError(viewName(line.kind, view) + " has a summary section but no summary name");
        }
    }
    // Kinds without views need no line. front() is reached only when views is not empty.
    for (const pages::PageKind& kind : catalogue)
        if (!kind.views.empty() &&
            std::none_of(wiring.begin(), wiring.end(), [&](const KindWiring& line) { return line.kind == kind.id; }))
            throw WiringError(kindName(kind.id) + " (view " + kind.views.front().code.toStdString() +
                              ") has no wiring line");
    return wiring;
}

// Each view of the wiring with what pick takes of its line, in the wiring's order.
template <typename Part, typename Pick>
std::vector<std::pair<const pages::View*, Part>> viewsWith(const std::vector<pages::PageKind>& catalogue,
                                                           std::span<const KindWiring> wiring, Pick pick)
{
    std::vector<std::pair<const pages::View*, Part>> parts;
    for (const KindWiring& line : wiring) {
        // No null test is needed, because checked has already rejected any line whose kind the
        // catalogue lacks.
        const pages::PageKind& kind = *kindOf(catalogue, line.kind);
        for (std::size_t v = 0; v < line.views.size(); ++v)
            if (const auto part = pick(line.views[v]))
                parts.emplace_back(&kind.views[v], *part);
    }
    return parts;
}

std::vector<std::pair<const pages::View*, ViewRegistry::Functions>> drawn(const std::vector<pages::PageKind>& catalogue,
                                                                          std::span<const KindWiring> wiring)
{
    return viewsWith<ViewRegistry::Functions>(catalogue, wiring, [](const ViewWiring& w) {
        // This pick always yields a value, so every view of the wiring lands in the registry.
        return std::optional<ViewRegistry::Functions>(ViewRegistry::Functions{w.builder, w.loading, w.rowUpdater});
    });
}

std::vector<std::pair<const pages::View*, const reports::Writer*>>
writers(const std::vector<pages::PageKind>& catalogue, std::span<const KindWiring> wiring)
{
    return viewsWith<const reports::Writer*>(catalogue, wiring, [](const ViewWiring& w) {
        // Only views with a writer become report members.
        return w.report ? std::optional<const reports::Writer*>(w.report) : std::nullopt;
    });
}

std::vector<std::pair<const pages::View*, const summary::SectionParts*>>
sections(const std::vector<pages::PageKind>& catalogue, std::span<const KindWiring> wiring)
{
    return viewsWith<const summary::SectionParts*>(catalogue, wiring, [](const ViewWiring& w) {
        return w.section ? std::optional<const summary::SectionParts*>(w.section) : std::nullopt;
    });
}

summary::SummarySections summaryOf(const pages::PageCatalogue& catalogue, std::span<const KindWiring> wiring)
{
    // Turns any other logic_error from building the sections into a WiringError. The first catch
    // must come first, because WiringError derives from logic_error and would otherwise be
    // rewrapped. Other exception types pass through.
    try {
        return summary::SummarySections(catalogue, sections(catalogue.rows(), wiring));
    } catch (const WiringError&) {
        throw;
    } catch (const std::logic_error& e) {
        throw WiringError(e.what());
    }
}

}  // namespace

// Members are made in declaration order, so m_wiring is checked and fitted before the three
// builders read it.
KindAssembly::KindAssembly(const pages::PageCatalogue& catalogue, std::span<const KindWiring> wiring)
    : m_catalogue(catalogue),
      m_wiring(checked(catalogue.rows(), wiring)),
      m_views(catalogue, drawn(catalogue.rows(), m_wiring)),
      m_reports(catalogue, writers(catalogue.rows(), m_wiring)),
      m_summary(summaryOf(catalogue, m_wiring))
{}

}  // namespace kinds
