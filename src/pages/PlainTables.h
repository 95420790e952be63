#pragma once

#include "pages/PageKind.h"
#include "pages/PageScan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// The one table cutter: the rows of a page's table, each cut into its cells. A plain
// table (PageKind.h, PlainTable), which its grid, its report and its summary box all
// show, is cut by PlainTableRows; a kind that shows a table after a marker of its own
// with rules of its own around it (a title row, colours, a total) cuts its rows with
// ForEachTableRow and the rules its page has always been read by (TableCut).
namespace pages {

// How the rows of a table are cut into cells. The defaults are a plain table's.
struct TableCut
{
    // What a cell's text is.
    enum class Cell {
        Decoded,  // DecodedCell (tags stripped, entities decoded, "&nbsp;" a blank, trimmed), a tab made a blank
        Cleaned,  // CleanedCell: tags stripped, "&amp;" as "&", trimmed of blanks
        Trimmed,  // CleanedCell, then white space of every kind off both ends
    };
    Cell cell = Cell::Decoded;
    // "<th" cells are read with the "<td" ones in the order they stand, each opening
    // only before a blank, ">" or "/" (a "<thead" opens none). Without: the "<td" cells
    // alone, every "<td" opening one, as CellViews finds them.
    bool headerCells = true;
    // The tags in any letter case; CaseSensitive: in lower case as written (a page
    // whose tags NormaliseTags evened out).
    Qt::CaseSensitivity tags = Qt::CaseInsensitive;
    // A row without its "</tr>" ends the rows, a cell without its close the row's
    // cells (Stops); or it is error 5 before any row is handed on, as RowViews and
    // CellViews list them (Fails).
    Unclosed unclosed = Unclosed::Stops;
    // A row without a data cell (a row of titles, an empty row) gives none; with
    // rowsWithoutData it gives a row of the cells it has (an empty one for none).
    bool rowsWithoutData = false;
    // An empty cell takes a column; without emptyCells it is left out and the next
    // cell takes its place.
    bool emptyCells = true;
    // The cells past the last column are not read (once a data cell was seen) and a
    // short row is filled with empty ones; 0: every cell, as many as the row has.
    qsizetype columns = 0;
};

// The cut of the views that read a table's rows as RowViews and CellViews list them:
// the "<td" cells alone, tags as written, each cell cleaned (CleanedCell), an unclosed
// row or cell error 5, every row a row (an empty one without cells), every cell a
// column.
inline constexpr TableCut kTdRows{TableCut::Cell::Cleaned, false, Qt::CaseSensitive, Unclosed::Fails, true, true, 0};

// Each row of table (the text the rows stand in: a page's table, or a piece of it),
// in order, cut as cut says and handed to row as one line, each cell's text followed
// by a tab: the line a grid's AddItem takes. The line is handed on and then written
// over by the next row.
void ForEachTableRow(QStringView table, const TableCut& cut, const std::function<void(const QString& line)>& row);

// The rows of a plain table: the page's table that follows the heading, up to its
// "</table", cut with a plain table's TableCut (a cell a title). The heading is found
// as IndexOfName finds a name (its characters as they stand or as entities, "&amp;"
// for "&"), as the view spells it, else in any case; the table's end in any case. A
// row with a data cell ("<td") gives its cells, "<th" and "<td" alike, up to the last
// column, a short row filled with empty texts; a row without one (the page's own row
// of "<th>" titles, an empty row) gives none. A cell without its close ends its row's
// cells, a row without its close the rows. Error 5 when the heading, or the table's
// end after it, is missing (an empty page included).
QList<QStringList> PlainTableRows(QStringView page, const PlainTable& table);

}  // namespace pages
