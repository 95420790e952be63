#pragma once

#include "pages/PageKind.h"

#include <QList>
#include <QStringList>
#include <QStringView>

// The rows of a plain table (PageKind.h, PlainTable), which its grid, its report and
// its summary box all show: the page's table that follows the heading, up to its
// "</table>". Each row with data cells ("<td") gives its first columns' texts,
// cleaned and trimmed (a tab made a blank), a short row filled with empty texts; a row without data cells
// (the page's own "<th>" heading row, an empty row) gives none. Tags are found in any
// letter case; the heading as the page spells it, else in any case (an empty heading:
// the page's first table).
namespace pages {

// Error 5 when the heading, or the table's end after it, is missing (an empty page
// included).
QList<QStringList> PlainTableRows(QStringView page, const PlainTable& table);

}  // namespace pages
