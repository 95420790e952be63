#pragma once

#include "platform/FlexGrid.h"

#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTableView>

class FlexGridDelegate;
class QMouseEvent;
class QPainter;

// Shows a FlexGrid the way the views expect the grid control to look: fixed
// rows and columns frozen at the top and left in button grey, row heights and
// column widths in twips (15 to the pixel, 0 hides), alignments, BGR colours,
// bold and underlined cells, the cell pictures "UP", "DN", "LOW" and "HIGH",
// and grid lines on or off. The grid's TextFont follows the view's font, so the
// views can size columns to their texts (FlexGrid::FitColsToText).
//
// The control's events come out as signals of the same names. Before a mouse
// signal the grid's MouseRow/MouseCol are set to the cell under the pointer; a
// press also makes that cell current (Row = RowSel, Col = ColSel), a move with
// the left button held stretches RowSel/ColSel. X and Y are twips from the
// control's top-left corner; Button and Shift use the classic masks.
// A table view that paints its cells as QTableView does (the dirty rows and
// columns, each cell once, hidden sections skipped) but hands each cell straight to
// its delegate: the grid's delegate fills every cell whole and reads nothing of the
// item option but the cell's place and the font, so the style's row panel under
// each cell (several colours worked out per cell) and the per-cell option are left
// out. A grid with lines, alternating rows or laid out right to left is painted by
// QTableView itself.
class CellTableView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FlexGridView : public CellTableView
{
    Q_OBJECT

public:
    explicit FlexGridView(QWidget* parent = nullptr);
    ~FlexGridView() override;

    void setGrid(FlexGrid* grid);
    FlexGrid* grid() const { return m_grid; }

    // The picture used while MousePointer is 99 (the grid's own icon).
    void setMouseIcon(const QCursor& cursor);

    // Cell under a point given in twips from the control's corner; -1 outside.
    int rowAtTwips(double y) const;
    int colAtTwips(double x) const;

    // Pixel sizes currently applied (for tests and the window's layout code).
    int columnPixelWidth(int col) const { return columnWidth(col); }
    int rowPixelHeight(int row) const { return rowHeight(row); }

    // Where a cell's text goes: its display text (FlexGrid::displayText) split at
    // LF, one line per entry. A text without a line break is one line over the
    // whole cell at the cell's alignment. Lines of a longer text are lineHeight
    // apart, the block placed by the vertical alignment and starting at the cell's
    // top when it is taller than the cell, so its beginning shows; each line keeps
    // the horizontal alignment. The row's height stays what the view set.
    struct CellLine
    {
        QRect rect;
        QString text;
        Qt::Alignment alignment;
    };
    static QList<CellLine> layoutCellText(const QString& displayText, const QRect& content, Qt::Alignment alignment,
                                          int lineHeight);

    // Where a cell's picture and its text go (viewport pixels). A picture alone
    // stands at its own alignment; beside a text it stands at the cell's left edge
    // (at its vertical alignment) and the text keeps the room right of it, so neither
    // covers the other. The picture is a square of up to FlexGrid::PictureSide pixels;
    // none (an empty rectangle) when the cell has no picture or no room for one.
    struct CellRooms
    {
        QRect picture;
        QRect text;
    };
    static CellRooms cellRooms(const QRect& cell, bool picture, int pictureAlignment, bool text);

    // The column of the cell whose text runs on into the empty cell (row, col), -1
    // when none: a left-aligned one-line text of a cell left of it in the same row,
    // with only empty cells without pictures between, none of them fixed (a list's
    // title row). The cells it runs over draw its part, as far as it reaches.
    static int spillingCell(const FlexGrid& grid, int row, int col);

    // The whole text of cell (row, col) when the view shows it cut (ElidedCellText),
    // else empty: the cell's tool tip. An empty cell that a text runs on into tells that text when it
    // is cut.
    QString cellToolTip(int row, int col) const;

    // The small arrows and markers drawn for the cell pictures.
    static void paintPicture(QPainter* painter, const QRect& rect, const QString& name, int alignment);

    // A line of a cell's text that does not fit its cell is never cut at the cell's
    // edge, where its rest could read as another figure. By default (ElideNone) it shows
    // as the grid cuts it (ElidedCellText: from its start, figures whole, "..." or "#"
    // marks); a window may ask for a side instead (the news reader asks for ElideRight),
    // and the line then ends in "..." on that side (elidedLine). A text that runs on over
    // the empty cells right of it is fitted to them together the same way.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    // line as it is drawn in a room width pixels wide in font's metrics under mode.
    static QString elidedLine(const QString& line, const QFontMetrics& metrics, int width, Qt::TextElideMode mode);

signals:
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    // During a manual drag (FlexGrid::Drag(1)): State 2 = over the control.
    void DragOver(QWidget* Source, double X, double Y, int State);
    void DragDrop(QWidget* Source, double X, double Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A new font goes to the grid's TextFont, a new style its EdgeWidth.
    void changeEvent(QEvent* event) override;

private:
    // What of the view's width shows no cells: the frame on both sides and the
    // vertical scroll bar, whether it shows yet or not (FlexGrid::EdgeWidth), in pixels.
    int edgeWidth() const;
    void applyAllSizes();
    // Rows firstRow..lastRow and columns firstCol..lastCol take the grid's sizes
    // in one pass (an empty range is skipped).
    void applySizes(int firstRow, int lastRow, int firstCol, int lastCol);
    void applyRowHeight(int row);
    void applyColWidth(int col);
    void applyAppearance();
    void applyTopRow();
    void applyLeftCol();
    void applyUpdatesEnabled();
    void applyCursor();
    void layoutFrozen();
    int fixedBandHeight() const;
    int fixedBandWidth() const;
    // The grid scrolls by whole rows and columns: at every position of a scroll bar the
    // first row (column) under the fixed band starts right at the band's edge, so the
    // viewport never cuts it. Only a row (column) larger than the room beside the band is
    // scrolled through by pixels. snappedScroll gives the position nearest value in the
    // direction of travel (> 0 forward, < 0 back, 0 either); snapScroll moves a bar that
    // stands elsewhere there (a thumb being dragged: to the nearest position either way);
    // fitScrollRange lets a bar reach the first position at or past the end (the last
    // rows or columns then show whole, with room after them).
    int snappedScroll(Qt::Orientation orientation, int value, int direction) const;
    // The rows (columns) and the room beside the fixed band that snappedScroll and
    // pagedScroll work with. Needs a grid.
    struct ScrollSections;
    ScrollSections scrollSections(Qt::Orientation orientation) const;
    void snapScroll(Qt::Orientation orientation, int value);
    void fitScrollRange(Qt::Orientation orientation);
    // Where a page step of a bar goes from value (direction > 0 forward, < 0 back): forward,
    // the first row (column) that was not wholly in view becomes the first beside the
    // band; back, the rows (columns) before it come into view, ending with the one that
    // was first (with the one before it, when that one fills the room alone). Nothing is
    // passed over either way. A row (column) larger than the room is paged through by the
    // room. -1 when there is nothing to page through.
    int pagedScroll(Qt::Orientation orientation, int value, int direction) const;
    // Position in the main viewport's coordinates -> row / column (-1 outside).
    int rowAtViewport(int y) const;
    int colAtViewport(int x) const;
    void handleMouse(QEvent::Type type, QMouseEvent* event, const QPoint& viewportPos);
    void moveCurrent(int row, int col, bool extend);
    void ensureVisible(int row, int col);
    void repaintAll();
    QList<QTableView*> allViews() const { return {const_cast<FlexGridView*>(this), m_top, m_left, m_corner}; }
    void updateMouseCell(const QPoint& viewportPos);

    QPointer<FlexGrid> m_grid;
    FlexGridDelegate* m_delegate;
    QTableView* m_top;     // fixed rows
    QTableView* m_left;    // fixed columns
    QTableView* m_corner;  // both
    QCursor m_mouseIcon;
    bool m_syncing = false;
    bool m_snapping = false;
    // Set while the grid is handed a new content (its model reset and the sizes that
    // follow): the scroll bars then move for the layout, not for the user, and the
    // grid's TopRow and LeftCol, not where the bars were, say where the view starts.
    bool m_resetting = false;
    int m_lastScroll[2] = {0, 0};  // the bars' last positions (horizontal, vertical)
    bool m_pressed = false;
    bool m_dblClicked = false;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
    QList<QMetaObject::Connection> m_connections;
};
