#pragma once

#include "pages/PageKind.h"

#include <QList>
#include <QStringList>
#include <QStringView>

// The rows of a plain table (PageKind.h, PlainTable), which its grid, its report and
// its summary box all show: the page's table that follows the heading, up to its
// "</table". The heading is found as IndexOfName finds a name (its characters as they
// stand or as entities, "&amp;" for "&"), as the view spells it, else in any case.
// Each row with a data cell ("<td") gives its cells, "<th" and "<td" alike in the
// order they stand, up to the last column: each as DecodedCell gives it (tags
// stripped, entities decoded, "&nbsp;" a blank, trimmed) with a tab made a blank; a
// short row is filled with empty texts. A row without data cells (the page's own row
// of "<th>" titles, an empty row) gives none. Tags are found in any letter case; a
// cell without its close ends its row's cells, a row without its close the rows.
namespace pages {

// Error 5 when the heading, or the table's end after it, is missing (an empty page
// included).
QList<QStringList> PlainTableRows(QStringView page, const PlainTable& table);

}  // namespace pages
