/*
 * Widget-free zoom rules. This code opens a zoom through ViewRunner, shares the last loaded window
 * size through two globals, derives column widths and shrink sizes, and maps keys to commands.
 * ZoomGridEvents holds a ColumnDrag across a mouse sequence: a press arms it, a move starts it and
 * records the source column, a release disarms it, and a drop moves the column. Grid calls run
 * through zoomRuleStep so that one failing step does not stop the next.
 */
#include "sheets/ZoomRules.h"

#include "platform/FlexGrid.h"
#include "platform/SkipFailedSteps.h"
#include "sheets/GridLayout.h"
#include "sheets/MainGridEvents.h"
#include "sheets/ViewRunner.h"
#include "stockdata/ProgramState.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcZoom, "tradewright.sheets.zoom")

const SkipFailedSteps zoomRuleStep(lcZoom, "zoom window");

// Bit masks of the shift state that the handlers below test.
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

std::int32_t g_zoomWidth = 0;
std::int32_t g_zoomHeight = 0;

}  // namespace

std::int32_t& ZoomWidth()
{
    return g_zoomWidth;
}

std::int32_t& ZoomHeight()
{
    return g_zoomHeight;
}

// ZoomMode is set before show so the runner draws into a new zoom window. It is cleared again on
// failure, and the events are pumped so the window can paint.
bool Zoom_FG(ViewRunner& runner)
{
    QString key;
    const ViewRow* row = runner.views().findFor(CurrentView(), &key);
    if (!row || !row->view->zoomable || !row->builder || !row->view->zoomAware)
        return false;
    ZoomMode() = true;
    const bool shown = runner.show(*row, key);
    if (!shown)
        ZoomMode() = false;
    QCoreApplication::processEvents();
    return shown;
}

QVector<int> ZoomWidths(const pages::PageCatalogue& catalogue, const QString& viewCode)
{
    const pages::View* view = catalogue.findViewFor(viewCode);
    if (!view)
        return {};
    // A plain table's zoom window takes the widths its row gives the table.
    return view->zoomWidths.isEmpty() ? view->plain.widths : view->zoomWidths;
}

QVector<int> ScaledViewWidths(const QVector<int>& viewWidths, int drawnWidth, int gridWidth)
{
    // A drawn width of zero or less would divide by zero, so the widths pass through unchanged.
    if (drawnWidth <= 0)
        return viewWidths;
    QVector<int> widths;
    widths.reserve(viewWidths.size());
    for (const int w : viewWidths)
        widths << int(std::lround(double(w) * gridWidth / drawnWidth));
    return widths;
}

std::optional<QSize> RestoreZoomSize(bool maximised, std::int32_t width)
{
    if (maximised)
        return std::nullopt;
    if (width != ZoomWidth())
        return QSize(ZoomWidth(), ZoomHeight());
    return QSize(kZoomStripWidth, kZoomStripHeight);
}

// Checks run in this order and the first match wins. Key code 13 closes whatever the modifiers.
ZoomKey ZoomKeyCommand(int keyCode, int shift)
{
    const bool alt = shift & kAltMask;
    if (keyCode == 13)
        return ZoomKey::Close;
    if (alt && keyCode == 69)
        return ZoomKey::EditMenu;
    if (alt && keyCode == 80)
        return ZoomKey::ExportMenu;
    if ((alt && keyCode == 88) || keyCode == 27)
        return ZoomKey::Close;
    return ZoomKey::None;
}

void ZoomGridEvents::FG_DblClick()
{
    if (SortsOnDblClick(m_catalogue, m_viewCode))
        ToggleSort(m_grid);
}

void ZoomGridEvents::FG_KeyDown(int KeyCode, int Shift)
{
    // Only the Ctrl bit is tested, so Shift or Alt held as well still copies or selects.
    if (!(Shift & kCtrlMask))
        return;
    if (KeyCode == 67)
        CopyGridToClipboard(m_grid);
    else if (KeyCode == 65)
        SelectAllGrid(m_grid);
}

bool ZoomGridEvents::FG_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    // A right press where this view has no popup returns false without highlighting the header or
    // arming a drag.
    if (Button == 2) {
        if (!ZoomGridPopup(m_catalogue, m_viewCode))
            return false;
        TakeRowUnderPointer(m_grid);
        return true;
    }
    HighlightHeader(m_grid);
    if (MovableHeaderCell(m_grid.MouseRow(), m_grid.MouseCol(), m_grid.FixedCols()))
        ArmColumnDrag(m_drag, X, Y);
    return false;
}

void ZoomGridEvents::FG_MouseMove(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    zoomRuleStep(
        [&] { m_grid.setMousePointer(LinkPointer(m_catalogue, m_viewCode, m_grid.MouseCol(), GridWindow::Zoom)); });
    // The link pointer is updated on every move, even when no drag starts.
    if (!StartsColumnDrag(m_drag, m_viewCode, Button, X, Y, m_grid.MouseRow()))
        return;
    // The source column is recorded before the drag begins, because the drop reads it.
    m_drag.col = m_grid.MouseCol();
    zoomRuleStep([&] { m_grid.Drag(1); });
}

void ZoomGridEvents::FG_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // Only the armed flag is cleared; the column stays for FG_DragDrop.
    m_drag.armed = false;
}

void ZoomGridEvents::FG_DragDrop()
{
    // A column of -1 means no drag ever started.
    if (m_drag.col == -1 || !MovableHeaderCell(m_grid.MouseRow(), m_grid.MouseCol(), m_grid.FixedCols()))
        return;
    // Redraw is off during the move so the grid repaints once. Redraw is switched back on in a
    // separate step, so it resumes even when the move fails.
    zoomRuleStep([&] { m_grid.setRedraw(false); });
    zoomRuleStep([&] { m_grid.setColPosition(m_drag.col, m_grid.MouseCol()); });
    zoomRuleStep([&] { m_grid.setRedraw(true); });
}

void ZoomGridEvents::FG_Click()
{
    ClickGridCell(m_catalogue, m_grid, m_viewCode);
}
