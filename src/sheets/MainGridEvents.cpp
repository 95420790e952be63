/*
 * Mouse and key handling for the grids that show the views, with MainGridEvents routing the main
 * grid's events to free helpers that sort, follow links, pick the popup row, colour headers and
 * bring a company's row into sight. Every grid call runs inside its own gridStep, so a step that
 * throws is skipped and the steps after it still run. FG_MouseDown stores the popup row in
 * m_popupRow for mnuEdit_Click, and it arms DragStartX, DragStartY, DragCol and DragArmed.
 * FG_MouseMove reads that drag state back, and FG_MouseUp clears it.
 */
#include "sheets/MainGridEvents.h"

#include "platform/BusyPointer.h"
#include "platform/FlexGrid.h"
#include "platform/Shell.h"
#include "platform/SkipFailedSteps.h"
#include "sheets/GridLayout.h"
#include "stockdata/PortfolioViews.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"
#include "views/GridCells.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <exception>


namespace {

constexpr int kHeaderMarkerOffset = 100;  // twips right of the column's left edge
constexpr int kCtrlMask = 2;
// Key codes of the A and C keys, equal to the ASCII codes of the upper-case letters.
constexpr int kKeyA = 65;
constexpr int kKeyC = 67;

Q_LOGGING_CATEGORY(lcMainGrid, "tradewright.sheets.maingrid")

// Runs one step; a step that fails is passed over.
const SkipFailedSteps gridStep(lcMainGrid, "main grid");

}  // namespace

void ToggleSort(FlexGrid& grid)
{
    // Only ascending flips to descending, so from 0 (no sort yet) or from descending the order
    // becomes ascending.
    SortAsc() = SortAsc() == FlexGrid::flexSortGenericAscending ? FlexGrid::flexSortGenericDescending
                                                                : FlexGrid::flexSortGenericAscending;
    // The views keep a hidden empty row right under the header and their data from
    // the row after it, where every row search starts. That spacer keeps its place:
    // sorted along, it would end up below the data and push a stock into row 1,
    // where no search finds it.
    const int fixed = grid.FixedRows();
    bool spacer = false;
    gridStep([&] {
        // A spacer needs at least two rows after it and must have zero height and empty cells in
        // every column; with one fixed row the grid needs four or more rows.
        spacer = fixed + 2 < grid.Rows() && grid.RowHeight(fixed) == 0;
        for (int c = 0; spacer && c < grid.Cols(); ++c)
            spacer = grid.TextMatrix(fixed, c).isEmpty();
    });
    if (!spacer) {
        gridStep([&] { grid.setSort(SortAsc()); });
        return;
    }
    const int row = grid.Row();
    const int col = grid.Col();
    const int top = grid.TopRow();
    gridStep([&] { grid.setRedraw(false); });
    // Treating the spacer as one more fixed row keeps it out of the sort. The column is set again
    // so that the sort key is the column that was current.
    gridStep([&] {
        grid.setFixedRows(fixed + 1);
        grid.setCol(col);
        grid.setSort(SortAsc());
    });
    // The fixed-row count goes back, and then the top row, current row and column are put back to
    // the values read before the sort.
    gridStep([&] { grid.setFixedRows(fixed); });
    gridStep([&] { grid.setTopRow(top); });
    gridStep([&] { grid.setRow(row); });
    gridStep([&] { grid.setCol(col); });
    gridStep([&] { grid.setRedraw(true); });
}

void ClickGridCell(const pages::PageCatalogue& catalogue, FlexGrid& grid, const QString& view)
{
    BusyPointer busy;
    GridLinkAction action;
    gridStep([&] {
        const int row = grid.RowSel();
        QStringList texts;
        for (int c = 0; c < grid.Cols(); ++c)
            texts << (row >= 0 && row < grid.Rows() ? grid.TextMatrix(row, c) : QString());
        action = GridLinkAddress(catalogue, view, grid.Col(), row, texts);
    });
    // Marking the cell red takes precedence, so a click that marks never opens an address.
    if (action.markRed)
        gridStep([&] { grid.setCellForeColor(kMarkedCellColor); });
    else if (!action.address.isEmpty())
        gridStep([&] { Shell::Open(action.address); });
    // Pending events run while busy still exists; the pointer returns only when busy is destroyed
    // on return.
    gridStep([] { QCoreApplication::processEvents(); });
}

std::optional<int> TakeRowUnderPointer(FlexGrid& grid)
{
    const int row = grid.MouseRow();
    const int col = grid.MouseCol();
    if (row < grid.FixedRows() || row >= grid.Rows())
        return std::nullopt;
    // This tests both orders of the corners: with Row 5 and RowSel 2, rows 2 to 5 count as
    // selected.
    const auto within = [](int at, int from, int to) { return at >= std::min(from, to) && at <= std::max(from, to); };
    const bool selected = within(row, grid.Row(), grid.RowSel()) && within(col, grid.Col(), grid.ColSel());
    if (!selected) {
        gridStep([&] {
            grid.setRow(row);
            // A negative MouseCol keeps the current column, so only the row moves.
            grid.setCol(col >= 0 ? col : grid.Col());
        });
    }
    return row;
}

void HighlightHeader(FlexGrid& grid)
{
    const int row = grid.Row();
    const int mouseCol = grid.MouseCol();
    // Redraw stays off across the pass so the grid is not repainted once per header cell.
    gridStep([&] { grid.setRedraw(false); });
    for (int c = 0; c < grid.Cols(); ++c) {
        gridStep([&] {
            grid.setRow(0);
            grid.setCol(c);
            grid.setCellForeColor(0);
        });
    }
    gridStep([&] {
        grid.setRow(0);
        grid.setCol(mouseCol);
        grid.setCellForeColor(gridcolours::kBlue);
    });
    // Only the row is put back; the current column stays at mouseCol.
    gridStep([&] { grid.setRow(row); });
    gridStep([&] { grid.setRedraw(true); });
}

namespace {

// The first row from 2 on whose company cell (column 1) reads name; -1 for none.
int companyRow(FlexGrid& grid, const QString& name)
{
    for (int r = 2; r < grid.Rows(); ++r) {
        QString text;
        gridStep([&] { text = grid.TextMatrix(r, 1); });
        if (text == name)
            return r;
    }
    return -1;
}

// Row r in sight and selected (cells 0 and 1): it becomes the top row when it lies
// more than six rows below the top row or above it.
void showCompanyRow(FlexGrid& grid, int r)
{
    gridStep([&] {
        // With TopRow 10, row 17 becomes the top row, while row 16 stays where it is.
        if (r > grid.TopRow() + 6)
            grid.setTopRow(r);
    });
    gridStep([&] {
        if (r < grid.TopRow())
            grid.setTopRow(r);
    });
    // The current cell is set at (r, 0) before the far corner, so the selection spans cells 0 and
    // 1 of row r.
    gridStep([&] { grid.setCol(0); });
    gridStep([&] { grid.setRow(r); });
    gridStep([&] { grid.setRowSel(r); });
    gridStep([&] { grid.setColSel(1); });
}

}  // namespace

bool SelectStockRow(FlexGrid& grid)
{
    const int found = companyRow(grid, GetSelectedName());
    if (found < 0)
        return false;
    // Redraw is off around scrolling and selecting so the change shows in one repaint.
    gridStep([&] { grid.setRedraw(false); });
    showCompanyRow(grid, found);
    gridStep([&] { grid.setRedraw(true); });
    return true;
}

bool KeepCompanyInSight(FlexGrid& grid, const QString& companyName)
{
    // An empty name would match any row whose company cell is empty, so it is rejected before the
    // search.
    const int found = companyName.isEmpty() ? -1 : companyRow(grid, companyName);
    if (found < 0)
        return false;
    showCompanyRow(grid, found);
    return true;
}

void FollowPricedStock(FlexGrid& grid, int row, const QString& companyName,
                       const std::function<void(int row)>& redrawStock)
{
    // The row is redrawn in every view; keeping the company in sight happens only in "Current".
    redrawStock(row);
    if (CurrentView() == QLatin1String("Current"))
        KeepCompanyInSight(grid, companyName);
}

void MainGridEvents::FG_DblClick()
{
    // The sort toggle wins over editing; only in a view that does not sort does "Port" open the
    // current row's purchase.
    if (SortsOnDblClick(m_catalogue, CurrentView()))
        ToggleSort(m_grid);
    else if (CurrentView() == QLatin1String("Port"))
        m_popups.editTransactionAt(m_grid.Row());
}

void MainGridEvents::FG_KeyDown(int KeyCode, int Shift)
{
    // Only the Ctrl bit is tested, so Ctrl+Shift+C copies as well.
    if (!(Shift & kCtrlMask))
        return;
    if (KeyCode == kKeyC)
        gridStep([this] { CopyGridToClipboard(m_grid); });
    else if (KeyCode == kKeyA)
        gridStep([this] { SelectAllGrid(m_grid); });
}

std::optional<GridPopupState> MainGridEvents::FG_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    if (Button == 2) {
        // The popup acts on the row under the pointer, made current before it opens.
        if (!MainGridPopup(m_catalogue, CurrentView(), QString()))
            return std::nullopt;
        // This is nullopt on a fixed row or below the last row, and mnuEdit_Click later receives
        // it unchanged.
        m_popupRow = TakeRowUnderPointer(m_grid);
        // The holdings' hidden purchase id; the log has no such column.
        QString holdingKey;
        // The key is read only when a row was taken and the grid has the HKey column; otherwise it
        // stays empty.
        if (m_popupRow && m_grid.Cols() > PortColumns::HKey)
            gridStep([&] { holdingKey = m_grid.TextMatrix(*m_popupRow, PortColumns::HKey); });
        return MainGridPopup(m_catalogue, CurrentView(), holdingKey);
    }

    HighlightHeader(m_grid);

    const int mouseCol = m_grid.MouseCol();
    if (!MovableHeaderCell(m_grid.MouseRow(), mouseCol, m_grid.FixedCols()))
        return std::nullopt;
    // The marker is placed now, but FG_MouseUp is the code that hides it again.
    gridStep([&] { m_bar.setLeft(m_grid.ColPos(mouseCol) + kHeaderMarkerOffset); });
    ColumnDrag drag;
    ArmColumnDrag(drag, X, Y);
    // The drag state is copied into members because FG_MouseMove rebuilds its ColumnDrag from
    // them.
    DragStartX = drag.startX;
    DragStartY = drag.startY;
    DragCol() = drag.col;
    DragArmed = drag.armed;
    return std::nullopt;
}

void MainGridEvents::mnuEdit_Click(int Index)
{
    m_popups.mnuEdit_Click(Index, m_popupRow);
}

void MainGridEvents::FG_Click()
{
    ClickGridCell(m_catalogue, m_grid, CurrentView());
}

void MainGridEvents::FG_MouseMove(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    // The link pointer is updated on every move, whether or not a drag is armed.
    gridStep(
        [&] { m_grid.setMousePointer(LinkPointer(m_catalogue, CurrentView(), m_grid.MouseCol(), GridWindow::Main)); });

    const ColumnDrag drag{DragArmed, DragCol(), DragStartX, DragStartY};
    if (!StartsColumnDrag(drag, CurrentView(), Button, X, Y, m_grid.MouseRow()))
        return;
    // DragCol now names the column under the pointer as the drag begins.
    DragCol() = m_grid.MouseCol();
    gridStep([&] { m_grid.Drag(1); });
}

void MainGridEvents::FG_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // Any button release disarms, so later moves cannot start a drag until the next press arms
    // one.
    DragArmed = false;
    gridStep([this] { m_bar.setVisible(false); });
}
