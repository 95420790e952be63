/*
 * Cell helpers that work through the grid's current-cell cursor. Each one sets the row and column
 * before a cell property, so the cursor is left on the cell it touched.
 */
#include "market/MarketPages.h"

#include "platform/FlexGrid.h"

namespace market {

void PutArrow(FlexGrid& grid, int row, const QString& change)
{
    QString picture;
    // Only the first character counts: "-1.5" gives the down arrow, while "0.00" or empty text
    // returns with the grid unchanged.
    if (change.startsWith(QLatin1Char('-')))
        picture = FlexGrid::PictureDown;
    else if (change.startsWith(QLatin1Char('+')))
        picture = FlexGrid::PictureUp;
    else
        return;
    grid.setRow(row);
    grid.setCol(0);
    grid.setCellPicture(picture);
    grid.setCellPictureAlignment(FlexGrid::flexAlignCenterCenter);
}

void WriteTitle(FlexGrid& grid, int row, int col, const QString& text)
{
    grid.setTextMatrix(row, col, text);
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellFontBold(true);
    grid.setCellBackColor(kWhite);
}

}  // namespace market
