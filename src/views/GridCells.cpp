/*
 * Helpers that give FlexGrid cells the shared formats of the drawn views. Most of them set the
 * current row and column first and then set a cell property, so the grid's current cell is left on
 * the last cell they formatted. Callers that rely on the current cell must set it again
 * afterwards.
 */
#include "views/GridCells.h"

#include "pages/PlainTables.h"
#include "platform/FlexGrid.h"

void PrepareGrid(FlexGrid& grid, int rows, int cols, int backColor, int gridLines)
{
    // Redraw stays off when this returns; turning it back on is left to the caller once the grid
    // is filled.
    grid.setRedraw(false);
    grid.Clear();
    grid.setRows(rows);
    grid.setCols(cols);
    grid.setBackColor(backColor);
    grid.setGridLines(gridLines);
}

void AddTableRows(FlexGrid& grid, QStringView table, const pages::TableCut& cut)
{
    pages::ForEachTableRow(table, cut, [&](const QString& line) { grid.AddItem(line); });
}

void MarkLink(FlexGrid& grid, int row, int col)
{
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellForeColor(gridcolours::kBlue);
    grid.setCellFontUnderline(true);
}

void AlignCells(FlexGrid& grid, int row, int firstCol, int lastCol, int alignment)
{
    grid.setRow(row);
    // The row stays fixed while each column in turn becomes current, so the cursor ends on
    // lastCol; with firstCol greater than lastCol only the row moves.
    for (int c = firstCol; c <= lastCol; ++c) {
        grid.setCol(c);
        grid.setCellAlignment(alignment);
    }
}

void AlignHeadingCells(FlexGrid& grid, int first, int last, int alignment)
{
    AlignCells(grid, 0, first, last, alignment);
}

void ColourBySign(FlexGrid& grid, int row, int col)
{
    const QString text = grid.TextMatrix(row, col);
    // For example "-1.25" turns red and "+0.50" blue, while "0.00" or an empty cell neither
    // changes colour nor moves the current cell.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        grid.setRow(row);
        grid.setCol(col);
        grid.setCellForeColor(text.startsWith(QLatin1Char('-')) ? gridcolours::kRed : gridcolours::kBlue);
    }
}

void BoldCell(FlexGrid& grid, int row, int col, bool white)
{
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellFontBold(true);
    if (white)
        grid.setCellBackColor(kWhite);
}

void WhiteCell(FlexGrid& grid, int row, int col)
{
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellBackColor(kWhite);
}
