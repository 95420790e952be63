#pragma once

#include "platform/InputCodes.h"
#include "platform/RuntimeError.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVector>

#include <algorithm>
#include <initializer_list>

class QFontMetrics;

// The grid every view draws into: a table of texts with per-cell formats, row
// heights and column widths in twips, column alignments and a current cell.
// The views fill it through the members below (the grid's own property names: getter
// `Rows()`, setter `setRows(n)`); FlexGridView shows it.
//
// Every row or column index is checked: an index outside the grid raises
// GridRangeError (RuntimeError 381), which a view's error handler catches like
// any other run-time error.
//
// Colours are BGR ints (red in the low byte, &HFF0000 is blue); 0 means "the
// standard colour"; a value with the high bit set (&H80000005) is a system colour
// (5 = window background).
//
// Redraw: while `Redraw` is off the model emits no signals at all; switching it
// back on emits what the batch needs in one go (one model reset and one
// `sizesReset()` when rows or columns came or went, else one dataChanged over
// the grid), so a view that fills thousands of cells costs one refresh.
namespace flexgrid {
// A cell of the grid's store: its text and the index of its formats in the grid's
// table of them (0: all defaults).
struct Cell
{
    QString text;
    int format = 0;
};
struct RowInfo
{
    int height = 240;  // FlexGrid::DefaultRowHeight
    int data = 0;      // RowData: travels with the row (sorts, inserts, removals)
};
}  // namespace flexgrid
Q_DECLARE_TYPEINFO(flexgrid::Cell, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(flexgrid::RowInfo, Q_PRIMITIVE_TYPE);

class FlexGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Alignment codes of ColAlignment / CellAlignment.
    enum Alignment {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9,  // left for text, right for numbers, vertically centred
    };
    // Sort codes.
    enum SortOrder {
        flexSortNone = 0,
        flexSortGenericAscending = 1,
        flexSortGenericDescending = 2,
        flexSortNumericAscending = 3,
        flexSortNumericDescending = 4,
        flexSortStringNoCaseAscending = 5,
        flexSortStringNoCaseDescending = 6,
        flexSortStringAscending = 7,
        flexSortStringDescending = 8,
    };
    // CellTextStyle codes.
    enum TextStyle {
        flexTextFlat = 0,
        flexTextRaised = 1,
        flexTextInset = 2,
        flexTextRaisedLight = 3,
        flexTextInsetLight = 4
    };
    // Cell picture names the program uses (drawn by FlexGridView).
    static inline const QString PictureUp = QStringLiteral("UP");
    static inline const QString PictureDown = QStringLiteral("DN");
    static inline const QString PictureLow = QStringLiteral("LOW");
    static inline const QString PictureHigh = QStringLiteral("HIGH");

    static constexpr int TwipsPerPixel = input::TwipsPerPixel;
    static constexpr int DefaultRowHeight = 240;  // twips
    static constexpr int DefaultColWidth = 960;   // twips
    static constexpr int DefaultWidth = 9000;     // twips
    static constexpr int MaxRows = 1000000;
    static constexpr int MaxCols = 10000;
    static constexpr int WindowBackground = int(0x80000005u);

    // Extra model roles for the delegate.
    enum Role {
        PictureRole = Qt::UserRole + 1,  // QString: "UP", "DN", "LOW", "HIGH" or empty
        PictureAlignmentRole,            // int: alignment code
        TextStyleRole,                   // int: CellTextStyle
        FixedCellRole,                   // bool: cell lies in a fixed row or column
        AlignmentCodeRole,               // int: effective alignment code (cell's or column's)
        FontWidthRole,                   // int: CellFontWidth
    };

    // The per-cell formats. A cell with all defaults draws as the grid does.
    struct CellFormat
    {
        int alignment = -1;  // -1: none, the column's alignment applies
        int backColor = 0;   // BGR; 0 = standard
        int foreColor = 0;   // BGR; 0 = standard
        bool bold = false;
        bool underline = false;
        int fontWidth = 0;
        int textStyle = 0;
        QString picture;  // "" = none
        int pictureAlignment = 0;
        bool operator==(const CellFormat&) const = default;
        bool isDefault() const { return *this == CellFormat(); }
        friend size_t qHash(const CellFormat& f, size_t seed) noexcept;
    };

    explicit FlexGrid(QObject* parent = nullptr);
    ~FlexGrid() override;

    // ---- size -------------------------------------------------------------
    // Setting Rows/Cols truncates or appends (new rows get the default height
    // and no formats, new columns the default width and general alignment);
    // existing cells keep their texts and formats. A value below FixedRows /
    // FixedCols or above MaxRows / MaxCols raises GridRangeError.
    int Rows() const { return int(m_rowInfo.size()); }
    void setRows(int rows);
    int Cols() const { return m_cols; }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);  // 0..Rows
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);  // 0..Cols

    // ---- texts ------------------------------------------------------------
    // TextMatrix keeps a text as written, line breaks included (copies and exports
    // give them back); the view shows each CR LF, or a CR or LF alone, as a new
    // line: displayText is the text the model shows, its lines split at LF.
    QString TextMatrix(int row, int col) const;
    static QString displayText(const QString& text);
    void setTextMatrix(int row, int col, const QString& text);
    // Cell (i / Cols, i % Cols).
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);
    // Text of the current cell.
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString& text) { setTextMatrix(m_row, m_col, text); }
    // The texts of cells side by side in a row, written one after another into one
    // block that the cells then share, as the items of a row AddItem adds do: the
    // row costs one allocation instead of one a cell. Write a text at the end of
    // block() and call endText(); setRowTexts hands the texts to the cells and
    // starts an empty block.
    class RowTexts
    {
    public:
        QString& block() { return m_block; }
        void endText();
        int count() const { return int(m_ends.size()); }

    private:
        friend class FlexGrid;
        QString m_block;
        QVector<qsizetype> m_ends;  // where each text ends: a null stands there
    };
    // Cell (row, firstCol + k) takes text k, as setTextMatrix would one after another
    // (a text beyond the last column is its range error, the ones before it set).
    void setRowTexts(int row, int firstCol, RowTexts& texts);
    // Appends one row: text split at Tab, item k into column k, surplus items
    // dropped, missing ones "". AddItem("") appends an empty row. With index >= 0
    // the row is inserted there instead (FixedRows..Rows).
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int row);
    // Room for this many rows (up to MaxRows) of the columns there are, taken now and
    // filled as rows come: a grid AddItem grows row by row to a count known beforehand
    // then copies its cells into no fresh memory on the way (at each doubling the whole
    // store was copied, 16 MB in one go at 87,000 rows of six columns). Changes nothing
    // shown.
    void ReserveRows(int rows);
    // A number the program keeps with a row (0 for a new row): it moves with the
    // row when rows are sorted, inserted or removed. Clear keeps it.
    int RowData(int row) const;
    void setRowData(int row, int value);
    // Clears texts, pictures and cell formats of every cell; keeps Rows, Cols,
    // row heights, column widths and column alignments.
    void Clear();

    // Takes over everything another grid holds: texts, cell formats, row heights,
    // column widths and alignments, fixed rows and columns, the current cell and
    // selection, the scroll position, BackColor, GridLines and MousePointer. What
    // belongs to the widget showing this grid stays: Width, Height, the cell under
    // the pointer, a drag, Redraw and the update lock. The views hear of it once:
    // one model reset, then sizesReset, appearanceChanged, currentCellChanged and
    // the scroll signals (all owed until Redraw comes on, when it is off).
    // A view is filled into a detached grid and handed over this way.
    void assignFrom(const FlexGrid& other);

    // Once a view is shown in this grid (its fill and hand-over done): when the view is
    // much smaller than a large page shown before, in any grid since memory was last given
    // back or in this one (SmallerViewAfterLargePage), what was kept for large views goes
    // back to the system: the cell room kept, this grid's room beyond its cells (a grid
    // refilled keeps room for the rows it had), and the heap's free pages
    // (GiveBackFreeMemory). Otherwise nothing changes. The grid remembers the largest page
    // behind the view it shows (assignFrom does not hand that on: it is the grid's own).
    void settleAfterShow();
    // The cells the room kept for the next grid holds (0 for none), for tests.
    static qsizetype keptCellRoom();

    // ---- redraw -----------------------------------------------------------
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);

    // The window-update lock (nested locks count). The widget stops painting
    // while it is held. Prefer the RAII guard below.
    void setUpdatesLocked(bool locked);
    bool isUpdatesLocked() const { return m_updateLocks > 0; }
    class UpdateLock
    {
    public:
        explicit UpdateLock(FlexGrid* grid) : m_grid(grid)
        {
            if (m_grid)
                m_grid->setUpdatesLocked(true);
        }
        UpdateLock(UpdateLock&& other) noexcept : m_grid(other.m_grid) { other.m_grid = nullptr; }
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;
        UpdateLock& operator=(UpdateLock&&) = delete;
        ~UpdateLock() { release(); }
        void release()
        {
            if (m_grid)
                m_grid->setUpdatesLocked(false);
            m_grid = nullptr;
        }

    private:
        FlexGrid* m_grid;
    };
    [[nodiscard]] UpdateLock updatesLocked() { return UpdateLock(this); }

    // ---- current cell and selection ---------------------------------------
    // Setting Row or Col moves the current cell and collapses RowSel/ColSel to it.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    // First visible non-fixed row / column (the widget scrolls to it).
    int TopRow() const { return m_topRow; }
    void setTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void setLeftCol(int col);
    // How often TopRow and LeftCol were set on this grid (a grid that shrank under them
    // moves them without counting): tells whether a fill placed its view itself.
    int topRowSets() const { return m_topRowSets; }
    int leftColSets() const { return m_leftColSets; }

    // ---- geometry (twips) -------------------------------------------------
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);  // 0 hides the row; -1 = default
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);  // 0 hides the column; -1 = default
    // Left edge of column c in twips, from the grid's left edge: the fixed
    // columns, then the scrolled part starting at LeftCol.
    int ColPos(int col) const;
    int RowPos(int row) const;
    // The grid's width in twips (what SetColWidths divides); the widget keeps
    // it in step with its real width.
    int Width() const { return m_width; }
    void setWidth(int twips);
    // Twips of Width where no cell shows: the view's frame on both sides and its
    // vertical scroll bar, counted whether the bar shows yet or not (the rows a fill
    // adds are laid out after it, and the bar comes then). The view showing the grid
    // sets it; 0 without one.
    int EdgeWidth() const { return m_edgeWidth; }
    void setEdgeWidth(int twips) { m_edgeWidth = std::max(0, twips); }
    int Height() const { return m_height; }
    void setHeight(int twips);

    // ---- texts measured in the font they are drawn in ----------------------
    // Pixels left blank on each side of a cell's text (the view draws within).
    static constexpr int CellTextMargin = 2;
    // The font the cells are drawn in. The view showing the grid keeps it equal to
    // its own font; until one does it is the application's font.
    QFont TextFont() const { return m_textFont; }
    void setTextFont(const QFont& font) { m_textFont = font; }
    // Twips column col needs to show the text of cell (row, col) whole: the text's
    // advance in TextFont (bold when the cell is), the margins and the grid line; 0 in
    // a program without a display, which has no fonts to measure with.
    int TextWidth(int row, int col) const;
    // Twips a column needs to show text whole in the font of metrics: its widest line's
    // advance (displayText's lines), the margins and the grid line; 0 for an empty text.
    // The rule of TextWidth, for a text measured before it is in a cell.
    static int TextWidthIn(const QFontMetrics& metrics, const QString& text);
    // The largest square a cell picture takes (pixels), and the room it keeps when the
    // cell has a text too: the view draws the picture at the cell's left edge and the
    // text right of it, each in a room of its own.
    static constexpr int PictureSide = 16;
    static constexpr int PictureRoom = PictureSide + 2;
    // Twips column col needs to show the content of cell (row, col) whole: its text
    // (TextWidth) and, beside a text, the picture's room; 0 as TextWidth gives 0.
    int ContentWidth(int row, int col) const;
    // Widens every shown column (width > 0) of firstCol..lastCol to the widest content
    // of its shown rows (height > 0). Never narrows a column and never shows a
    // hidden one, so widths given as proportions stay wherever the texts fit.
    void FitColsToText(int firstCol, int lastCol);
    // The same, but what the columns too narrow gain is taken back from the other shown
    // columns of the range that are wider than their contents, each giving in proportion
    // to the room it has beyond its content and never more: the range keeps its width
    // where its columns have the room to spare, and grows by what they lack.
    void FitColsToTextWithin(int firstCol, int lastCol);
    // Makes every figure of columns firstCol..lastCol readable and lets their names and
    // headings have the room the others have to spare. Measured are the shown rows:
    // - a column too narrow for a figure (a text below the fixed rows that begins with
    //   one, BeginsWithFigure) widens to it, taking what it lacks from the other columns
    //   of the range that are wider than their contents, as FitColsToTextWithin does, and
    //   adding the rest, but never past the room beside the fixed columns: only a figure
    //   wider than the whole grid keeps its "#" marks;
    // - then a column too narrow for another text below the fixed rows (a name) takes
    //   what it lacks from the room the others have beyond their contents, as far as that
    //   room goes: names never widen the range;
    // - then a column too narrow for its heading (a text of the fixed rows) takes what it
    //   lacks, in the same way, from the room the columns of figures have left beyond
    //   their contents: a heading is cut only where they have none to give.
    // A column gives only what it has beyond every content it shows, its headings
    // included; a fixed column gives none and takes only for figures; a text that runs
    // on over the empty cells beside it (runsOn) asks for no room and keeps none; a
    // hidden column stays hidden.
    void FitColsToData(int firstCol, int lastCol);
    // Whether every figure of row shows whole in its column, as far as FitColsToData
    // would widen it: a grid whose rows change one at a time needs fitting again when
    // not.
    bool FiguresFit(int row) const;
    // Whether the text of cell (row, col) runs on over the empty cell right of it, as
    // the view draws it (a list's title alone in its row): a one-line text of a cell
    // that is neither fixed nor the last of its row, left-aligned, with no picture in
    // it or in the empty cell beside it.
    bool runsOn(int row, int col) const;

    // ---- column layout ----------------------------------------------------
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    // Moves column `col` to index `position`: its texts, formats, width and
    // alignment travel with it, the columns between shift by one.
    void setColPosition(int col, int position);

    // ---- appearance -------------------------------------------------------
    int BackColor() const { return m_backColor; }
    void setBackColor(int bgr);
    int GridLines() const { return m_gridLines; }
    void setGridLines(int style);  // 0 none, 1 flat, 2 inset, 3 raised
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);  // 0 default, 99 custom icon

    // ---- current-cell formats ---------------------------------------------
    int CellAlignment() const { return cellFormat(m_row, m_col).alignment; }
    void setCellAlignment(int alignment);
    int CellBackColor() const { return cellFormat(m_row, m_col).backColor; }
    void setCellBackColor(int bgr);
    int CellForeColor() const { return cellFormat(m_row, m_col).foreColor; }
    void setCellForeColor(int bgr);
    bool CellFontBold() const { return cellFormat(m_row, m_col).bold; }
    void setCellFontBold(bool bold);
    bool CellFontUnderline() const { return cellFormat(m_row, m_col).underline; }
    void setCellFontUnderline(bool underline);
    int CellFontWidth() const { return cellFormat(m_row, m_col).fontWidth; }
    void setCellFontWidth(int width);
    int CellTextStyle() const { return cellFormat(m_row, m_col).textStyle; }
    void setCellTextStyle(int style);
    QString CellPicture() const { return cellFormat(m_row, m_col).picture; }
    void setCellPicture(const QString& name);  // "" removes the picture
    int CellPictureAlignment() const { return cellFormat(m_row, m_col).pictureAlignment; }
    void setCellPictureAlignment(int alignment);

    // Formats of any cell (bounds-checked), for the widget and for tests.
    CellFormat cellFormat(int row, int col) const;
    void setCellFormat(int row, int col, const CellFormat& format);
    // The cells of column col from firstRow to lastRow each take what the edits, one
    // after another, make of their format, just as setRow(row) and then one setCellX
    // call an edit would for each row in turn (each step's format counts among the
    // grid's formats as it would there); then the current cell is (lastRow, col). A
    // format met again is not worked out again. Rows or column out of range: the
    // range error, nothing changed; firstRow past lastRow changes nothing.
    using FormatEdit = void (*)(CellFormat&);
    void editFormats(int firstRow, int lastRow, int col, std::initializer_list<FormatEdit> edits);
    // The alignment a cell is drawn with: its own, else its column's.
    int effectiveAlignment(int row, int col) const;

    // ---- sort, clip, pointer ----------------------------------------------
    // Sorts rows FixedRows..Rows-1 by column Col. Generic (1/2): numeric when
    // both texts are numbers, else case-insensitive text; numbers come before
    // texts so the order is total. Stable; rows move whole (texts, formats,
    // pictures, heights). The current cell stays where it is.
    void setSort(int order);
    // Text of the selected range (Row..RowSel x Col..ColSel in either
    // direction): cells joined by Tab, rows by CR (no LF, none at the end).
    QString Clip() const;
    // The cell under the pointer (-1 outside the cells); the widget sets them,
    // tests inject them.
    int MouseRow() const { return m_mouseRow; }
    void setMouseRow(int row) { m_mouseRow = row; }
    int MouseCol() const { return m_mouseCol; }
    void setMouseCol(int col) { m_mouseCol = col; }
    // Begins (1) or cancels (0) a manual drag: the widget then reports
    // DragOver while the pointer moves and DragDrop when the button comes up.
    void Drag(int action = 1);
    bool dragging() const { return m_dragging; }
    void endDrag();

    // ---- QAbstractTableModel ----------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // BGR int -> colour (0 and invalid give an invalid QColor meaning "standard";
    // &H800000xx gives the palette's system colour).
    static QVariant toQColor(int bgr);

signals:
    // All of these stay silent while Redraw is off.
    void rowHeightChanged(int row);
    void colWidthChanged(int col);
    void sizesReset();         // every height and width may have changed
    void appearanceChanged();  // BackColor, GridLines
    void topRowChanged(int row);
    void leftColChanged(int col);
    void currentCellChanged();  // Row, Col, RowSel, ColSel
    void widthChanged(int twips);
    // These are always sent.
    void redrawChanged(bool on);
    void updatesLockedChanged(bool locked);
    void mousePointerChanged(int pointer);
    void dragStarted();
    void dragEnded();

private:
    using Cell = flexgrid::Cell;
    using RowInfo = flexgrid::RowInfo;

    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const
    {
        checkRow(row);
        checkCol(col);
    }
    qsizetype at(int row, int col) const { return qsizetype(row) * m_cols + col; }
    Cell& cell(int row, int col) { return m_cells[at(row, col)]; }
    const Cell& cell(int row, int col) const { return m_cells.at(at(row, col)); }
    const CellFormat& formatOf(const Cell& c) const { return m_formats.at(c.format); }
    // Changes the current cell's formats through edit(CellFormat&).
    template <typename Edit>
    void editCurrentFormat(Edit edit);
    // The index of a format in m_formats, added when new.
    int formatIndex(const CellFormat& format);
    void cellChanged(int row, int col);
    // Twips the widest contents of each shown column of firstCol..lastCol take (0 for a
    // hidden column), in the shown rows: of all of them, of the fixed rows (headings),
    // and of the rows below them, of their figures and of all their texts. Apart from
    // run-on texts: a cell whose text runs on over the cells beside it (runsOn) is left
    // out.
    struct Widest
    {
        int all = 0;
        int headings = 0;
        int figures = 0;
        int data = 0;
    };
    enum class RunOns { Measured, Apart };
    QVector<Widest> widestContents(int firstCol, int lastCol, RunOns runOns) const;
    // The room of columns firstCol.. is shared: each shown column wanting more than it
    // has (wants) gains it, taken from the shown columns that may give (givers) and are
    // wider than their floors, each in proportion to what it has beyond its floor and
    // never more. Where wanted exceeds that room, takers that grow get the rest added;
    // the others share what there is in proportion to what they lack.
    void shareRoom(int firstCol, const QVector<int>& wants, const QVector<int>& floors, const QVector<bool>& givers,
                   bool takersGrow);
    // The widest a column can be shown whole beside the fixed columns within the view's
    // edges (twips).
    int figureRoom(int col) const;
    void columnChanged(int col);
    // What changed while Redraw was off, so switching it on sends only what is
    // needed: a model reset for a new shape, a dataChanged for new contents.
    enum Dirty {
        DirtyStructure = 1,
        DirtyData = 2,
        DirtySizes = 4,
        DirtyAppearance = 8,
        DirtyCursor = 16,
        DirtyScroll = 32,
        DirtyWidth = 64,
    };
    // True when signals go out now; otherwise notes what is owed.
    bool live(Dirty what)
    {
        if (!m_redraw)
            m_dirty |= what;
        return m_redraw;
    }
    void clampCursor();

    // The cells row by row (Rows() x Cols() of them, one block for the lot: a row
    // costs no allocation of its own), each row's height and RowData, and the
    // distinct formats the cells point into (0: the default, always there).
    QVector<Cell> m_cells;
    QVector<RowInfo> m_rowInfo;
    QVector<CellFormat> m_formats;
    QHash<CellFormat, int> m_formatIds;
    int m_cols = 2;
    QVector<int> m_colWidths;
    QVector<int> m_colAlignments;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_width = DefaultWidth;
    int m_edgeWidth = 0;
    int m_height = 3000;
    int m_backColor = 0;
    int m_gridLines = 1;
    int m_mousePointer = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_redraw = true;
    int m_dirty = 0;
    int m_updateLocks = 0;
    bool m_dragging = false;
    QFont m_textFont;
    long long m_pageShown = 0;  // bytes of the largest page behind the view shown here
    int m_topRowSets = 0;
    int m_leftColSets = 0;
};
