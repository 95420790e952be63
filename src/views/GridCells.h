#pragma once

#include "views/ViewContract.h"

#include <QStringView>

class FlexGrid;
namespace pages {
struct TableCut;
}

// The cell formats the drawn views share (the market lists and calendars, the
// history sheets): the grid set-up, link cells, bold and white cells, alignments
// and the sign colours. Colours are &HBBGGRR values.
namespace gridcolours {
inline constexpr int kBlue = 0xFF0000;
inline constexpr int kRed = 0x0000FF;
inline constexpr int kYellow = 0xFFFF;
inline constexpr int kPaleYellow = 0xE8FFFF;
}  // namespace gridcolours

// Redraw off, cleared, the size, background and grid lines given (white and flat
// lines unless said otherwise).
void PrepareGrid(FlexGrid& grid, int rows, int cols, int backColor = kWhite, int gridLines = 1);

// A grid row added for each row of table, cut as cut says (pages/PlainTables.h): the
// row's line as AddItem takes it, so a cell past the grid's last column is dropped.
void AddTableRows(FlexGrid& grid, QStringView table, const pages::TableCut& cut);

// Blue, underlined: a link cell.
void MarkLink(FlexGrid& grid, int row, int col);

// The cells firstCol..lastCol of row get alignment.
void AlignCells(FlexGrid& grid, int row, int firstCol, int lastCol, int alignment);

// The cell's alignment for one cell of row 0 in columns first..last.
void AlignHeadingCells(FlexGrid& grid, int first, int last, int alignment);

// A text beginning with "-" red, one beginning with "+" blue; anything else keeps
// the colour it has.
void ColourBySign(FlexGrid& grid, int row, int col);

// A format of one cell (the current cell moves there).
void BoldCell(FlexGrid& grid, int row, int col, bool white);
void WhiteCell(FlexGrid& grid, int row, int col);
