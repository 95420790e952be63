#pragma once

#include "reports/ReportLayout.h"
#include "reports/RewrittenText.h"
#include "reports/SummarySections.h"

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <utility>

// What a summary section's layout needs to read its page and write its box. The
// sections of SummarySections.cpp use them, and a section in a file of its own
// includes this header beside SummarySections.h.
namespace summary {

// A marker the section needs is missing (or a search started after one that was):
// the layout ends here and the box holds the section's text for a missing marker
// (SectionParts::missingMarker), as for error 5.
[[noreturn]] void missingMarker();

// The page a section reads (as its rewrites leave it), how it looks for its tags and
// words (TagSearch: a run in the page's own case, then, when that found nothing, one
// in any case), where it reports progress, and the room its cells are cut into.
struct Page
{
    reports::RewrittenText& text;
    reports::TagSearch& tags;
    Progress& progress;
    QString room;

    // 1-based search of marker from start; a start of 0 (after a marker that was
    // absent) ends the layout with error 5. A tag ("<table", "</html", "/table") is
    // looked for in the search's case (given in lower case), a word ("Insider Trades")
    // as TagSearch::word finds it.
    int at(int start, const char* marker);
    // A page cell as the summary shows it: cleaned (into the room), then escaped.
    QString cell(reports::TextSpan span);
};

// The text from begin up to, not including, end (1-based, as Page::at gives them);
// a marker that was absent ends the layout.
reports::TextSpan between(int begin, int end);

// The table after anchor, its tags searched as tags asks; a table that is not there
// ends the layout.
reports::TextSpan statementTable(reports::RewrittenText& text, const char* anchor, const reports::TagSearch& tags);

// The whole of a text cut out of the page.
inline constexpr reports::TextSpan kWhole{0, reports::RewrittenText::kEnd};

// Every element open..close of a span of text in the search's case; an open without
// its close ends the layout. fn(TextSpan) answers false to stop.
template <typename Fn>
void forEachTag(reports::RewrittenText& text, reports::TextSpan within, const char* open, const char* close,
                const reports::TagSearch& tags, Fn&& fn)
{
    reports::ScanRewritten(text, within, QLatin1String(open), QLatin1String(close),
                           ScanRules{Unclosed::Fails, Positions::Lenient, tags.cs}, std::forward<Fn>(fn));
}

// A layout that reads its page in the page's letter case and, when that finds
// nothing (no table, no row, a marker missing), once more with its tags and words in
// any case: so a page in lower case gives what it always gave, and a page written
// "<TABLE>", "<TD>" or "INSIDER TRADES" the rows of its lower-case form. What counts
// as found is the layout's (TagSearch::found). The section's build is inAnyCase<layOut>.
template <QString (*layOut)(Page&)>
QString inAnyCase(reports::RewrittenText& text, Progress& progress)
{
    return reports::InAnyTagCase(
        [&](reports::TagSearch& tags) {
            Page page{text, tags, progress, {}};
            return layOut(page);
        },
        true);
}

// "<TR>", the header cells (open, caption), each closed by close, "</TR>" CR LF "<TR>":
// the first row buffer of a list.
QString headerRow(std::initializer_list<std::pair<const char*, const char*>> cells, const char* close);

// Who closes the rows of a list: each page row, or the section's own cell function.
enum class RowEnds { PageRows, Builder };

// Walks the rows of a span of text and their cells, the tags in the search's case:
// cell(rows, index, text) gets each cleaned cell (not yet escaped) with its index in
// the page row; each page row closes a row of the list unless the builder closes its
// own. A row walked counts as found.
template <typename CellFn>
QString listRows(reports::RewrittenText& text, reports::TextSpan region, reports::TagSearch& tags, QString header,
                 CellFn&& cell, RowEnds ends = RowEnds::PageRows)
{
    reports::RowPage rows{std::move(header)};
    QString cleaned;  // each cell is cleaned into the same room
    const ScanRules rules{Unclosed::Fails, Positions::Lenient, tags.cs};
    reports::ScanRewritten(text, region, QLatin1String("<tr"), QLatin1String("</tr>"), rules,
                           [&](reports::TextSpan tr) {
                               tags.found = true;
                               int index = 0;
                               reports::ScanRewritten(text, tr, QLatin1String("<td"), QLatin1String("</td>"), rules,
                                                      [&](reports::TextSpan td) {
                                                          cleaned.truncate(0);
                                                          text.appendCleaned(cleaned, td);
                                                          cell(rows, index++, std::as_const(cleaned));
                                                          return true;
                                                      });
                               if (ends == RowEnds::PageRows)
                                   rows.endRow();
                               return true;
                           });
    return rows.finish(QString());
}

}  // namespace summary
