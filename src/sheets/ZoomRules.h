#pragma once

#include "sheets/GridEvents.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

class FlexGrid;
class ViewRunner;

// The rules of the zoom window (window Zoom): opening one on the main window's
// view, its keys, the shrink button, the column widths by window size, and the
// events of its grid. The window applies them; nothing here knows widgets.

// The size of the zoom window that loaded last (twips), which the shrink button
// restores. Shared by every zoom window.
std::int32_t& ZoomWidth();
std::int32_t& ZoomHeight();

// The strip the shrink button makes: wider than high, the toolbar's "_" and "Exit"
// in it, five side by side within the main window's design width.
inline constexpr int kZoomStripWidth = 1790;     // twips
inline constexpr int kZoomStripHeight = 500;     // twips
inline constexpr int kZoomMinInnerHeight = 250;  // twips: below it a resize changes nothing
inline constexpr int kZoomRollSteps = 25;
inline constexpr int kZoomEditMenuRaise = 700;  // twips above the "Edit" label

// The "Zoom" button (Zoom_FG): draws the view CurrentView names once more into a
// new zoom window, through runner. A view the button does not zoom (or not built
// yet) does nothing and gives false; ZoomMode stays clear then.
bool Zoom_FG(ViewRunner& runner);

// The zoom grid's column widths (per cent, column 0 first) for a window of view
// code viewCode: the "F_" list for the fund tables, else the row's own, a plain
// table's the widths of its description; empty: the widths the view set stay.
QVector<int> ZoomWidths(const pages::PageCatalogue& catalogue, const QString& viewCode);

// The column widths of a view without a zoom list (the quotes, calls and puts) in a
// grid gridWidth wide: the widths the view set for a grid drawnWidth wide, in the same
// proportion, so the columns widen and narrow with the window and keep what the view
// set at the window's load size. Widths in twips; a drawn width of 0 keeps them.
QVector<int> ScaledViewWidths(const QVector<int>& viewWidths, int drawnWidth, int gridWidth);

// The shrink button's new size for a window of width `width` (twips): nothing when
// maximised, the recorded size when the width differs from ZoomWidth, else the
// strip.
std::optional<QSize> RestoreZoomSize(bool maximised, std::int32_t width);

// The window's own keys, first match only; only the Alt bit (4) of shift counts.
enum class ZoomKey { None, Close, EditMenu, ExportMenu };
ZoomKey ZoomKeyCommand(int keyCode, int shift);

// The handlers of a zoom window's grid FG. The view code is the window's ViewCode,
// its view one of catalogue's.
class ZoomGridEvents
{
public:
    ZoomGridEvents(const pages::PageCatalogue& catalogue, FlexGrid& grid, QString viewCode)
        : m_catalogue(catalogue), m_grid(grid), m_viewCode(std::move(viewCode))
    {}

    const QString& viewCode() const { return m_viewCode; }
    const ColumnDrag& drag() const { return m_drag; }

    // The sort toggle (no "Port" edit in this window).
    void FG_DblClick();
    // Ctrl + C copies the selection, Ctrl + A selects the whole grid.
    void FG_KeyDown(int KeyCode, int Shift);
    // True: show the window's "Edit" menu at the pointer (right button in "Current"
    // and "Port"), the cell under the pointer made current first unless it lies within
    // the selection (TakeRowUnderPointer). Any other button highlights the header and
    // arms a drag.
    bool FG_MouseDown(int Button, int Shift, double X, double Y);
    void FG_MouseMove(int Button, int Shift, double X, double Y);
    void FG_MouseUp(int Button, int Shift, double X, double Y);
    // Moves the dragged column to the header cell under the pointer; no layout.
    void FG_DragDrop();
    // The row's web link (the same pages as the main window's).
    void FG_Click();

private:
    const pages::PageCatalogue& m_catalogue;
    FlexGrid& m_grid;
    QString m_viewCode;
    ColumnDrag m_drag;
};
