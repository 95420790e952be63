#include "platform/FlexGrid.h"

#include "platform/Allocator.h"
#include "platform/CellText.h"
#include "platform/FontAdvances.h"
#include "platform/Runtime.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

static_assert(flexgrid::RowInfo().height == FlexGrid::DefaultRowHeight);

size_t qHash(const FlexGrid::CellFormat& f, size_t seed) noexcept
{
    return qHashMulti(seed, f.alignment, f.backColor, f.foreColor, f.bold, f.underline, f.fontWidth, f.textStyle,
                      f.picture, f.pictureAlignment);
}

FlexGrid::FlexGrid(QObject* parent) : QAbstractTableModel(parent)
{
    m_rowInfo.resize(2);
    m_cells.resize(at(2, 0));
    m_formats.append(CellFormat());
    m_formatIds.insert(CellFormat(), 0);
    m_colWidths.fill(DefaultColWidth, m_cols);
    m_colAlignments.fill(flexAlignGeneral, m_cols);
}

namespace {

// The room of the largest cell store a grid let go of lately, kept (its cells gone) for
// the cells of the next grid: a view is built into a new grid while the one on screen
// stays, and the store of a large view (a page at the cap makes millions of cells, a
// store of up to 128 MiB) was a fresh block each time, grown by doubling and each page
// of it faulted in again. One store is kept, of at least a megabyte and at most 256 MiB.
constexpr qsizetype kFewestKeptCells = (qsizetype(1) << 20) / qsizetype(sizeof(flexgrid::Cell));
constexpr qsizetype kMostKeptCells = (qsizetype(256) << 20) / qsizetype(sizeof(flexgrid::Cell));

// Set once this thread's kept room is gone (at the thread's or the program's end): a
// grid let go of after it (one held by a static) gives its store back instead.
thread_local bool t_keptRoomGone = false;

struct KeptRoom
{
    QVector<flexgrid::Cell> cells;
    ~KeptRoom() { t_keptRoomGone = true; }
};

// This thread's kept room, or nullptr once it is gone.
QVector<flexgrid::Cell>* keptCells()
{
    if (t_keptRoomGone)
        return nullptr;
    thread_local KeptRoom kept;
    return &kept.cells;
}

// The room kept, in cells (0 once it is gone).
qsizetype keptRoom()
{
    const QVector<flexgrid::Cell>* kept = keptCells();
    return kept ? kept->capacity() : 0;
}

// Keeps the room of an emptied store that no other grid shares, when it is larger than
// the room kept; otherwise it is given back.
void keepRoom(QVector<flexgrid::Cell>&& emptied)
{
    QVector<flexgrid::Cell>* kept = keptCells();
    const qsizetype room = emptied.capacity();
    if (kept && emptied.isEmpty() && room >= kFewestKeptCells && room <= kMostKeptCells && room > kept->capacity())
        std::swap(*kept, emptied);
    emptied = QVector<flexgrid::Cell>();
}

// The kept room, taken, when it holds n cells; else an empty store.
QVector<flexgrid::Cell> takeRoom(qsizetype n)
{
    QVector<flexgrid::Cell> cells;
    if (n >= kFewestKeptCells && keptRoom() >= n)
        std::swap(cells, *keptCells());
    return cells;
}

// An empty store with room for n cells.
QVector<flexgrid::Cell> roomFor(qsizetype n)
{
    QVector<flexgrid::Cell> cells = takeRoom(n);
    if (cells.capacity() < n)
        cells.reserve(n);
    return cells;
}

// A store of n empty cells.
QVector<flexgrid::Cell> emptyCells(qsizetype n)
{
    QVector<flexgrid::Cell> cells = takeRoom(n);
    if (cells.capacity() < n)
        return QVector<flexgrid::Cell>(n);
    cells.resize(n);
    return cells;
}

// Empties a store this grid alone holds, keeping its room if it is the larger; a store
// shared with another grid is only let go of.
void dropCells(QVector<flexgrid::Cell>& cells)
{
    if (cells.isDetached()) {
        cells.clear();
        keepRoom(std::move(cells));
    }
    cells = QVector<flexgrid::Cell>();
}

// Grows a store to n cells. One this grid alone holds moves into the kept room when its
// own is too small and the kept one large enough: one move of the cells instead of a
// block copied again at each doubling; its old room is kept in turn if it is the larger.
void growCells(QVector<flexgrid::Cell>& cells, qsizetype n)
{
    if (n > cells.capacity() && n >= kFewestKeptCells && cells.isDetached() && keptRoom() >= n) {
        QVector<flexgrid::Cell> grown = emptyCells(n);
        std::move(cells.begin(), cells.end(), grown.begin());
        dropCells(cells);
        cells = std::move(grown);
        return;
    }
    cells.resize(n);
}

// Lets go of cells this grid alone holds. The texts of a row added whole share
// one block (see fillRow), and letting go of each is a locked count down on the
// block, 15 of them for a row of 15 cells: a run of cells on one block gives back
// all but one of its references in one step, and the last cell lets go as usual,
// freeing the block.
void releaseCells(QVector<flexgrid::Cell>& cells)
{
    if (cells.isDetached()) {
        flexgrid::Cell* c = cells.data();
        const qsizetype n = cells.size();
        for (qsizetype i = 0; i < n;) {
            QString::DataPointer& first = c[i].text.data_ptr();
            qsizetype j = i + 1;
            if (first.d) {
                while (j < n && c[j].text.data_ptr().d == first.d)
                    ++j;
            }
            if (j - i > 1) {
                first.d->ref_.fetchAndSubRelaxed(int(j - i - 1));  // the first cell's own stays
                for (qsizetype k = i + 1; k < j; ++k) {
                    QString::DataPointer& text = c[k].text.data_ptr();
                    text.d = nullptr;
                    text.ptr = nullptr;
                    text.size = 0;
                }
            }
            i = j;
        }
    }
    dropCells(cells);
}

// The kept room goes back to the system.
void dropKeptRoom()
{
    if (QVector<flexgrid::Cell>* kept = keptCells())
        *kept = QVector<flexgrid::Cell>();
}

// Gives a store this grid alone holds a room of its own size, when the room beyond its
// items is a megabyte or more.
template <typename Store>
void fitRoom(Store& store)
{
    using Item = typename Store::value_type;
    if (store.isDetached() && (store.capacity() - store.size()) * qsizetype(sizeof(Item)) >= (qsizetype(1) << 20))
        store.squeeze();
}

}  // namespace

qsizetype FlexGrid::keptCellRoom()
{
    return keptRoom();
}

void FlexGrid::settleAfterShow()
{
    long long pages = 0;
    const bool smaller = SmallerViewAfterLargePage(m_pageShown, &pages);
    m_pageShown = pages;
    if (!smaller)
        return;
    dropKeptRoom();
    fitRoom(m_cells);
    fitRoom(m_rowInfo);
    GiveBackFreeMemory();
}

FlexGrid::~FlexGrid()
{
    releaseCells(m_cells);
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= m_rowInfo.size())
        throw GridRangeError();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= m_cols)
        throw GridRangeError();
}

// Keeps the current cell, the selection end and the scroll position inside
// the grid after it shrank.
void FlexGrid::clampCursor()
{
    const int lastRow = std::max(0, Rows() - 1);
    const int lastCol = std::max(0, m_cols - 1);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
    m_topRow = std::clamp(m_topRow, std::min(m_fixedRows, lastRow), lastRow);
    m_leftCol = std::clamp(m_leftCol, std::min(m_fixedCols, lastCol), lastCol);
}

// ---- size ------------------------------------------------------------------

void FlexGrid::setRows(int rows)
{
    if (rows < m_fixedRows || rows > MaxRows)
        throw GridRangeError();
    const int old = Rows();
    if (rows == old)
        return;
    if (rows > old) {
        if (live(DirtyStructure))
            beginInsertRows(QModelIndex(), old, rows - 1);
        m_rowInfo.resize(rows);
        growCells(m_cells, at(rows, 0));
        if (live(DirtyStructure))
            endInsertRows();
    } else {
        if (live(DirtyStructure))
            beginRemoveRows(QModelIndex(), rows, old - 1);
        // Still shared with the grid this one was copied from: copy only the rows
        // that stay, but keep room for as many as there were, since the view
        // refilling this grid grows it back row by row.
        const auto shrink = [](auto& store, qsizetype kept, qsizetype room, auto makeRoom) {
            if (store.isDetached()) {
                store.resize(kept);
                return;
            }
            std::remove_reference_t<decltype(store)> copy = makeRoom(room);
            copy.resize(kept);
            std::copy_n(store.constBegin(), kept, copy.begin());
            store = std::move(copy);
        };
        shrink(m_rowInfo, rows, old, [](qsizetype room) {
            QVector<RowInfo> infos;
            infos.reserve(room);
            return infos;
        });
        shrink(m_cells, at(rows, 0), at(old, 0), roomFor);
        if (live(DirtyStructure))
            endRemoveRows();
    }
    clampCursor();
}

void FlexGrid::setCols(int cols)
{
    if (cols < m_fixedCols || cols > MaxCols)
        throw GridRangeError();
    const int old = m_cols;
    if (cols == old)
        return;
    if (cols > old) {
        if (live(DirtyStructure))
            beginInsertColumns(QModelIndex(), old, cols - 1);
    } else if (live(DirtyStructure)) {
        beginRemoveColumns(QModelIndex(), cols, old - 1);
    }
    // The cells move to their places in rows of the new width.
    const int rows = Rows();
    const int keep = std::min(old, cols);
    QVector<Cell> cells = emptyCells(qsizetype(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[qsizetype(r) * cols + c] = m_cells.at(at(r, c));
    dropCells(m_cells);
    m_cells = std::move(cells);
    m_cols = cols;
    m_colWidths.resize(cols);
    m_colAlignments.resize(cols);
    for (int c = old; c < cols; ++c) {
        m_colWidths[c] = DefaultColWidth;
        m_colAlignments[c] = flexAlignGeneral;
    }
    if (live(DirtyStructure)) {
        if (cols > old)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    clampCursor();
}

void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > Rows())
        throw GridRangeError();
    if (n == m_fixedRows)
        return;
    m_fixedRows = n;
    clampCursor();
    if (live(DirtyStructure) && Rows() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(Rows() - 1, m_cols - 1));
}

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > m_cols)
        throw GridRangeError();
    if (n == m_fixedCols)
        return;
    m_fixedCols = n;
    clampCursor();
    if (live(DirtyStructure) && Rows() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(Rows() - 1, m_cols - 1));
}

// ---- texts -------------------------------------------------------------------

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return cell(row, col).text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    cell(row, col).text = text;
    cellChanged(row, col);
}

QString FlexGrid::TextArray(int index) const
{
    if (index < 0 || m_cols <= 0)
        throw GridRangeError();
    return TextMatrix(index / m_cols, index % m_cols);
}

void FlexGrid::setTextArray(int index, const QString& text)
{
    if (index < 0 || m_cols <= 0)
        throw GridRangeError();
    setTextMatrix(index / m_cols, index % m_cols, text);
}

namespace {

// Hands texts out of one block to cells, text k to cells[k]: the block holds the
// texts one after another, text k ending at ends[k] where a null stands (the first
// starting at 0, each other one after the null before it). Every non-empty text is a
// view of its stretch of the block that shares the block (a text may start inside its
// block; it counts a reference to the block like any copy). So each text ends in a
// null as its own would, a copy taken of it keeps the block, and a text changed
// while others still share the block is copied first; freeing a row is one free
// instead of one per cell. An empty text is empty, not null.
void shareBlock(flexgrid::Cell* cells, QString& block, const qsizetype* ends, qsizetype count)
{
    int texts = 0;
    qsizetype start = 0;
    for (qsizetype k = 0; k < count; ++k) {
        texts += ends[k] > start;
        start = ends[k] + 1;
    }
    if (texts > 0)
        block.detach();
    QString::DataPointer& owner = block.data_ptr();
    // The block is the caller's alone now: its count of references is set once for
    // all its texts, instead of counted up text by text; the caller's own goes when
    // the caller lets go of the block.
    if (texts > 0)
        owner.d->ref_.storeRelaxed(1 + texts);
    start = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype end = ends[k];
        if (start == end)
            cells[k].text = QStringLiteral("");  // empty, not null
        else
            cells[k].text = QString(QString::DataPointer(owner.d, owner.ptr + start, end - start));
        start = end + 1;
    }
}

// Puts the items of text between its tabs into the cols cells of a new row, as
// split() would give them: surplus items dropped, missing ones left null, an empty
// item empty. The row is copied once into one block with a null where each tab
// stood, and the cells share it (shareBlock).
void fillRow(flexgrid::Cell* cells, int cols, const QString& text)
{
    const qsizetype firstTab = text.indexOf(QLatin1Char('\t'));
    if (firstTab < 0) {
        cells[0].text = text;
        return;
    }
    // One pass copies the text into the block, a null for each tab, and notes where
    // each item ends, as far as there are columns for them.
    const qsizetype size = text.size();
    QString block(size, Qt::Uninitialized);
    char16_t* const bytes = reinterpret_cast<char16_t*>(block.data());
    const char16_t* const from = reinterpret_cast<const char16_t*>(text.constData());
    std::copy_n(from, firstTab, bytes);
    bytes[firstTab] = u'\0';
    QVarLengthArray<qsizetype, 32> ends;
    ends.append(firstTab);
    for (qsizetype i = firstTab + 1; i < size && ends.size() < cols; ++i) {
        const char16_t c = from[i];
        if (c == u'\t') {
            ends.append(i);
            bytes[i] = u'\0';
        } else {
            bytes[i] = c;
        }
    }
    if (ends.size() < cols)
        ends.append(size);
    shareBlock(cells, block, ends.constData(), ends.size());
}

}  // namespace

void FlexGrid::RowTexts::endText()
{
    m_ends.append(m_block.size());
    m_block.append(QChar(u'\0'));
}

void FlexGrid::setRowTexts(int row, int firstCol, RowTexts& texts)
{
    checkRow(row);
    const qsizetype count = texts.m_ends.size();
    const qsizetype fits = std::clamp<qsizetype>(qsizetype(m_cols) - firstCol, 0, count);
    if (fits > 0) {
        checkCell(row, firstCol);
        shareBlock(&cell(row, firstCol), texts.m_block, texts.m_ends.constData(), fits);
        for (qsizetype k = 0; k < fits; ++k)
            cellChanged(row, firstCol + int(k));
    }
    texts.m_block = QString();
    texts.m_ends.clear();
    if (fits < count)
        checkCell(row, firstCol + int(fits));  // the column past the last: its range error
}

void FlexGrid::AddItem(const QString& text, int position)
{
    const int rows = Rows();
    const int row = position < 0 ? rows : position;
    if (row < 0 || row > rows || rows >= MaxRows)
        throw GridRangeError();
    if (live(DirtyStructure))
        beginInsertRows(QModelIndex(), row, row);
    if (row == rows) {
        m_rowInfo.append(RowInfo());
        growCells(m_cells, at(rows + 1, 0));
    } else {
        m_rowInfo.insert(row, RowInfo());
        m_cells.insert(at(row, 0), m_cols, Cell());
    }
    // The items between the tabs, as split() gives them, straight into the cells.
    if (m_cols > 0)
        fillRow(m_cells.data() + at(row, 0), m_cols, text);
    if (live(DirtyStructure))
        endInsertRows();
}

void FlexGrid::RemoveItem(int row)
{
    checkRow(row);
    if (Rows() <= m_fixedRows)
        throw GridRangeError();
    if (live(DirtyStructure))
        beginRemoveRows(QModelIndex(), row, row);
    m_rowInfo.remove(row);
    m_cells.remove(at(row, 0), m_cols);
    if (live(DirtyStructure))
        endRemoveRows();
    clampCursor();
}

void FlexGrid::ReserveRows(int rows)
{
    rows = std::min(rows, MaxRows);
    if (rows <= Rows())
        return;
    m_rowInfo.reserve(rows);
    m_cells.reserve(at(rows, 0));
}

void FlexGrid::Clear()
{
    if (!m_cells.isDetached()) {
        // The cells are still shared with the grid this one was copied from: fresh
        // empty ones cost less than a copy emptied cell by cell.
        m_cells = emptyCells(m_cells.size());
    } else {
        for (Cell& c : m_cells)
            c = Cell();
    }
    m_formats.resize(1);
    m_formatIds.clear();
    m_formatIds.insert(CellFormat(), 0);
    if (live(DirtyData) && Rows() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(Rows() - 1, m_cols - 1));
}

void FlexGrid::assignFrom(const FlexGrid& other)
{
    if (&other == this)
        return;
    const bool signal = live(Dirty(DirtyStructure | DirtySizes | DirtyAppearance | DirtyCursor | DirtyScroll));
    if (signal)
        beginResetModel();
    releaseCells(m_cells);
    m_cells = other.m_cells;
    m_rowInfo = other.m_rowInfo;
    m_formats = other.m_formats;
    m_formatIds = other.m_formatIds;
    m_cols = other.m_cols;
    m_colWidths = other.m_colWidths;
    m_colAlignments = other.m_colAlignments;
    m_fixedRows = other.m_fixedRows;
    m_fixedCols = other.m_fixedCols;
    m_row = other.m_row;
    m_col = other.m_col;
    m_rowSel = other.m_rowSel;
    m_colSel = other.m_colSel;
    m_topRow = other.m_topRow;
    m_leftCol = other.m_leftCol;
    m_backColor = other.m_backColor;
    m_gridLines = other.m_gridLines;
    if (signal) {
        endResetModel();
        emit sizesReset();
        emit appearanceChanged();
        emit currentCellChanged();
        emit topRowChanged(m_topRow);
        emit leftColChanged(m_leftCol);
    }
    setMousePointer(other.m_mousePointer);
}

// ---- redraw ----------------------------------------------------------------

void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (on) {
        // Everything that happened while redraw was off reaches the views at once.
        const int dirty = std::exchange(m_dirty, 0);
        if (dirty & DirtyStructure) {
            beginResetModel();
            endResetModel();
        } else if ((dirty & DirtyData) && Rows() > 0 && m_cols > 0) {
            emit dataChanged(index(0, 0), index(Rows() - 1, m_cols - 1));
        }
        if (dirty & (DirtyStructure | DirtySizes))
            emit sizesReset();
        if (dirty & DirtyAppearance)
            emit appearanceChanged();
        if (dirty & (DirtyCursor | DirtyStructure))
            emit currentCellChanged();
        if (dirty & (DirtyScroll | DirtyStructure)) {
            emit topRowChanged(m_topRow);
            emit leftColChanged(m_leftCol);
        }
        if (dirty & DirtyWidth)
            emit widthChanged(m_width);
    }
    emit redrawChanged(on);
}

void FlexGrid::setUpdatesLocked(bool locked)
{
    const bool was = m_updateLocks > 0;
    m_updateLocks = std::max(0, m_updateLocks + (locked ? 1 : -1));
    if (was != (m_updateLocks > 0))
        emit updatesLockedChanged(m_updateLocks > 0);
}

// ---- current cell and selection ------------------------------------------------

void FlexGrid::setRow(int row)
{
    checkRow(row);
    m_row = m_rowSel = row;
    if (live(DirtyCursor))
        emit currentCellChanged();
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    m_col = m_colSel = col;
    if (live(DirtyCursor))
        emit currentCellChanged();
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    m_rowSel = row;
    if (live(DirtyCursor))
        emit currentCellChanged();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    m_colSel = col;
    if (live(DirtyCursor))
        emit currentCellChanged();
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    ++m_topRowSets;
    m_topRow = std::max(row, std::min(m_fixedRows, Rows() - 1));
    if (live(DirtyScroll))
        emit topRowChanged(m_topRow);
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    ++m_leftColSets;
    m_leftCol = std::max(col, std::min(m_fixedCols, m_cols - 1));
    if (live(DirtyScroll))
        emit leftColChanged(m_leftCol);
}

// ---- geometry ----------------------------------------------------------------

int FlexGrid::RowData(int row) const
{
    checkRow(row);
    return m_rowInfo.at(row).data;
}

void FlexGrid::setRowData(int row, int value)
{
    checkRow(row);
    m_rowInfo[row].data = value;
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    return m_rowInfo.at(row).height;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        throw RuntimeError::make(5);
    m_rowInfo[row].height = twips == -1 ? DefaultRowHeight : twips;
    if (live(DirtySizes))
        emit rowHeightChanged(row);
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return m_colWidths[col];
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        throw RuntimeError::make(5);
    m_colWidths[col] = twips == -1 ? DefaultColWidth : twips;
    if (live(DirtySizes))
        emit colWidthChanged(col);
}

namespace {

// Pixels the widest line of text takes (displayText's lines), each line
// text[from, from + length) measured by advance(text, from, length).
template <typename Advance>
int widestLine(const QString& text, Advance advance)
{
    const QString shown = FlexGrid::displayText(text);
    int widest = 0;
    for (qsizetype from = 0;;) {
        const qsizetype end = shown.indexOf(QLatin1Char('\n'), from);
        widest = std::max(widest, advance(shown, from, (end < 0 ? shown.size() : end) - from));
        if (end < 0)
            return widest;
        from = end + 1;
    }
}

// Twips a column needs for a text whose widest line takes `pixels`: the margins and the
// grid line besides.
int lineTwips(int pixels)
{
    return (pixels + 2 * FlexGrid::CellTextMargin + 1) * FlexGrid::TwipsPerPixel;
}

// Text widths in a grid's text font, plain or bold, for as many cells as asked, each
// the width QFontMetrics gives. A line the shaper would only add up (FontAdvances: the
// figures, most names) is summed from its characters' advances, known for the font
// once met; any other text is shaped, each distinct one once (a column of a long page
// repeats few texts). The texts kept are capped; past the cap the others are shaped
// each time.
class TextWidths
{
public:
    explicit TextWidths(const QFont& font)
        // Fonts exist only in a program with a display: a grid filled without one (a
        // tool, a fuzz run) has nothing to measure, and asking would end the process.
        : m_fonts(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr), m_font(font)
    {}

    // Twips a column needs to show text whole: its widest line's advance, the margins
    // and the grid line; 0 for an empty text or without fonts.
    int twips(const QString& text, bool bold)
    {
        if (text.isEmpty() || !m_fonts)
            return 0;
        FontAdvances& advances = fontAdvances(bold);
        // Most texts are one line whose advances add up; one on several lines may be
        // summed line by line.
        if (const int sum = advances.summed(text, 0, text.size()); sum >= 0)
            return lineTwips(sum);
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
            bool summed = true;
            const int pixels = widestLine(text, [&](const QString& shown, qsizetype from, qsizetype length) {
                const int sum = summed ? advances.summed(shown, from, length) : -1;
                summed = sum >= 0;
                return sum;
            });
            if (summed)
                return lineTwips(pixels);
        }
        QHash<QString, int>& known = m_known[bold];
        if (const auto found = known.constFind(text); found != known.cend())
            return found.value();
        const int width = FlexGrid::TextWidthIn(advances.shaper(), text);
        if (known.size() < kKeptTexts)
            known.insert(text, width);
        return width;
    }

private:
    static constexpr qsizetype kKeptTexts = 4096;

    FontAdvances& fontAdvances(bool bold)
    {
        std::shared_ptr<FontAdvances>& advances = m_advances[bold];
        if (!advances) {
            QFont font = m_font;
            font.setBold(bold);
            advances = FontAdvances::of(font);
        }
        return *advances;
    }

    bool m_fonts;
    QFont m_font;
    std::shared_ptr<FontAdvances> m_advances[2];  // plain, bold
    QHash<QString, int> m_known[2];
};

// Twips a column needs to show a cell of that text and format whole: its text and,
// beside a text, the picture's room.
int contentWidth(const QString& text, const FlexGrid::CellFormat& format, TextWidths& widths)
{
    const int width = widths.twips(text, format.bold);
    if (width == 0 || format.picture.isEmpty())
        return width;
    return width + FlexGrid::PictureRoom * FlexGrid::TwipsPerPixel;
}

}  // namespace

int FlexGrid::TextWidthIn(const QFontMetrics& metrics, const QString& text)
{
    if (text.isEmpty())
        return 0;
    return lineTwips(widestLine(text, [&](const QString& shown, qsizetype from, qsizetype length) {
        return metrics.horizontalAdvance(from == 0 && length == shown.size() ? shown : shown.mid(from, length));
    }));
}

int FlexGrid::TextWidth(int row, int col) const
{
    checkCell(row, col);
    const Cell& c = cell(row, col);
    return TextWidths(m_textFont).twips(c.text, formatOf(c).bold);
}

int FlexGrid::ContentWidth(int row, int col) const
{
    checkCell(row, col);
    const Cell& c = cell(row, col);
    TextWidths widths(m_textFont);
    return contentWidth(c.text, formatOf(c), widths);
}

QString FlexGrid::displayText(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('\r'));
    if (first < 0)
        return text;
    // One pass from the first CR on: each CR becomes LF, and the LF of a CR LF goes.
    // (QString's replace of CR LF moves the rest of the text at every batch of matches,
    // which grew faster than a cell of many lines: a profile of 16 MiB.)
    QString shown(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* out = shown.data();
    std::copy(in, in + first, out);
    qsizetype w = first;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (in[i] != QLatin1Char('\r')) {
            out[w++] = in[i];
            continue;
        }
        out[w++] = QLatin1Char('\n');
        if (i + 1 < text.size() && in[i + 1] == QLatin1Char('\n'))
            ++i;
    }
    shown.truncate(w);
    return shown;
}

QVector<FlexGrid::Widest> FlexGrid::widestContents(int firstCol, int lastCol, RunOns runOns) const
{
    checkCol(firstCol);
    checkCol(lastCol);
    TextWidths widths(m_textFont);
    QVector<Widest> widest(std::max(0, lastCol - firstCol + 1));
    for (int col = firstCol; col <= lastCol; ++col) {
        if (m_colWidths[col] <= 0)
            continue;
        Widest& w = widest[col - firstCol];
        for (int row = 0; row < Rows(); ++row) {
            if (m_rowInfo.at(row).height <= 0)
                continue;
            const Cell& c = cell(row, col);
            if (c.text.isEmpty())
                continue;  // a picture alone asks for no room
            if (runOns == RunOns::Apart && runsOn(row, col))
                continue;
            const int width = contentWidth(c.text, formatOf(c), widths);
            w.all = std::max(w.all, width);
            if (row < m_fixedRows) {
                w.headings = std::max(w.headings, width);
                continue;
            }
            w.data = std::max(w.data, width);
            if (width > w.figures && BeginsWithFigure(c.text))
                w.figures = width;
        }
    }
    return widest;
}

void FlexGrid::FitColsToText(int firstCol, int lastCol)
{
    const QVector<Widest> widest = widestContents(firstCol, lastCol, RunOns::Measured);
    for (int col = firstCol; col <= lastCol; ++col)
        if (m_colWidths[col] > 0 && widest[col - firstCol].all > m_colWidths[col])
            setColWidth(col, widest[col - firstCol].all);
}

void FlexGrid::FitColsToTextWithin(int firstCol, int lastCol)
{
    const QVector<Widest> widest = widestContents(firstCol, lastCol, RunOns::Measured);
    QVector<int> need;
    need.reserve(widest.size());
    for (const Widest& w : widest)
        need << w.all;
    shareRoom(firstCol, need, need, QVector<bool>(need.size(), true), true);
}

void FlexGrid::FitColsToData(int firstCol, int lastCol)
{
    const QVector<Widest> widest = widestContents(firstCol, lastCol, RunOns::Apart);
    const qsizetype n = widest.size();
    QVector<int> figures(n), names(n), headings(n), floors(n);
    QVector<bool> givers(n), numbers(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int col = firstCol + int(i);
        const bool fixed = col < m_fixedCols;
        figures[i] = std::min(widest[i].figures, figureRoom(col));
        names[i] = fixed ? 0 : widest[i].data;
        headings[i] = fixed ? 0 : widest[i].headings;
        floors[i] = widest[i].all;
        // A column without any content may be one a later step fills: it keeps its share.
        givers[i] = !fixed && widest[i].all > 0;
        numbers[i] = givers[i] && widest[i].figures > 0;
    }
    shareRoom(firstCol, figures, floors, givers, true);
    shareRoom(firstCol, names, floors, givers, false);
    shareRoom(firstCol, headings, floors, numbers, false);
}

bool FlexGrid::FiguresFit(int row) const
{
    checkRow(row);
    if (row < m_fixedRows || m_rowInfo.at(row).height <= 0)
        return true;
    TextWidths widths(m_textFont);
    for (int col = 0; col < m_cols; ++col) {
        const Cell& c = cell(row, col);
        if (m_colWidths[col] <= 0 || !BeginsWithFigure(c.text) || runsOn(row, col))
            continue;
        if (std::min(contentWidth(c.text, formatOf(c), widths), figureRoom(col)) > m_colWidths[col])
            return false;
    }
    return true;
}

bool FlexGrid::runsOn(int row, int col) const
{
    checkCell(row, col);
    if (row < m_fixedRows || col < m_fixedCols || col + 1 >= m_cols)
        return false;
    const Cell& c = cell(row, col);
    const Cell& next = cell(row, col + 1);
    if (c.text.isEmpty() || !next.text.isEmpty() || !formatOf(c).picture.isEmpty() ||
        !formatOf(next).picture.isEmpty() || c.text.contains(QLatin1Char('\r')) || c.text.contains(QLatin1Char('\n')))
        return false;
    const auto align = Qt::Alignment(data(index(row, col), Qt::TextAlignmentRole).toInt());
    return (align & Qt::AlignLeft) != 0;
}

void FlexGrid::shareRoom(int firstCol, const QVector<int>& wants, const QVector<int>& floors,
                         const QVector<bool>& givers, bool takersGrow)
{
    qint64 wanted = 0, spare = 0;
    for (qsizetype i = 0; i < wants.size(); ++i) {
        const int width = m_colWidths[firstCol + i];
        if (width <= 0)
            continue;
        if (wants[i] > width)
            wanted += wants[i] - width;
        else if (givers[i] && floors[i] < width)
            spare += width - floors[i];
    }
    if (wanted == 0)
        return;
    // Each column with room to spare gives its share of what the others want, in
    // proportion to its room; all of it when they want more than there is.
    const qint64 given = std::min(wanted, spare);
    for (qsizetype i = 0; i < wants.size(); ++i) {
        const int col = firstCol + int(i);
        const int width = m_colWidths[col];
        if (width <= 0)
            continue;
        int next = width;
        if (wants[i] > width)
            next = takersGrow ? wants[i] : width + int((qint64(wants[i] - width) * given + wanted / 2) / wanted);
        else if (givers[i] && floors[i] < width && spare > 0)
            next = width - int((qint64(width - floors[i]) * given + spare / 2) / spare);
        if (next != width)
            setColWidth(col, next);
    }
}

int FlexGrid::figureRoom(int col) const
{
    int room = m_width - m_edgeWidth;
    for (int c = 0; c < m_fixedCols && c < m_cols; ++c)
        if (c != col)
            room -= std::max(0, m_colWidths[c]);
    return std::max(0, room);
}

int FlexGrid::ColPos(int col) const
{
    checkCol(col);
    int pos = 0;
    for (int c = 0; c < col && c < m_fixedCols; ++c)
        pos += m_colWidths[c];
    if (col < m_fixedCols)
        return pos;
    // Columns scrolled out to the left lie at negative positions.
    for (int c = m_leftCol; c < col; ++c)
        pos += m_colWidths[c];
    for (int c = col; c < m_leftCol; ++c)
        pos -= m_colWidths[c];
    return pos;
}

int FlexGrid::RowPos(int row) const
{
    checkRow(row);
    int pos = 0;
    for (int r = 0; r < row && r < m_fixedRows; ++r)
        pos += m_rowInfo.at(r).height;
    if (row < m_fixedRows)
        return pos;
    for (int r = m_topRow; r < row; ++r)
        pos += m_rowInfo.at(r).height;
    for (int r = row; r < m_topRow; ++r)
        pos -= m_rowInfo.at(r).height;
    return pos;
}

void FlexGrid::setWidth(int twips)
{
    if (twips < 0)
        throw RuntimeError::make(5);
    if (twips == m_width)
        return;
    m_width = twips;
    if (live(DirtyWidth))
        emit widthChanged(twips);
}

void FlexGrid::setHeight(int twips)
{
    if (twips < 0)
        throw RuntimeError::make(5);
    m_height = twips;
}

// ---- column layout -------------------------------------------------------------

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_colAlignments[col];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    checkCol(col);
    if (alignment < 0 || alignment > flexAlignGeneral)
        throw RuntimeError::make(5);
    m_colAlignments[col] = alignment;
    columnChanged(col);
}

void FlexGrid::setColPosition(int col, int position)
{
    checkCol(col);
    checkCol(position);
    if (col == position)
        return;
    const bool signal = live(DirtyStructure);
    if (signal)
        beginResetModel();
    auto move = [&](auto& vec) {
        auto item = vec[col];
        vec.remove(col);
        vec.insert(position, item);
    };
    // In each row the cells from col to position turn by one.
    for (int r = 0; r < Rows(); ++r) {
        Cell* row = m_cells.data() + at(r, 0);
        if (col < position)
            std::rotate(row + col, row + col + 1, row + position + 1);
        else
            std::rotate(row + position, row + col, row + col + 1);
    }
    move(m_colWidths);
    move(m_colAlignments);
    if (signal) {
        endResetModel();
        emit sizesReset();
    }
}

// ---- appearance ----------------------------------------------------------------

void FlexGrid::setBackColor(int bgr)
{
    m_backColor = bgr;
    if (live(DirtyAppearance))
        emit appearanceChanged();
}

void FlexGrid::setGridLines(int style)
{
    if (style < 0 || style > 3)
        throw RuntimeError::make(5);
    m_gridLines = style;
    if (live(DirtyAppearance))
        emit appearanceChanged();
}

void FlexGrid::setMousePointer(int pointer)
{
    if (pointer == m_mousePointer)
        return;
    m_mousePointer = pointer;
    emit mousePointerChanged(pointer);
}

// ---- cell formats ----------------------------------------------------------------

namespace {

// The index of format in formats, added at the end when new.
int internFormat(QVector<FlexGrid::CellFormat>& formats, QHash<FlexGrid::CellFormat, int>& ids,
                 const FlexGrid::CellFormat& format)
{
    const auto known = ids.constFind(format);
    if (known != ids.cend())
        return known.value();
    const int id = int(formats.size());
    formats.append(format);
    ids.insert(format, id);
    return id;
}

}  // namespace

int FlexGrid::formatIndex(const CellFormat& format)
{
    // A view formats cell after cell alike (a link's underline, then its colour):
    // the few formats met last are tried before the table is searched. Each entry
    // of the table is distinct, so an index whose entry equals the format is the
    // one, whichever grid it was met in.
    static thread_local int recent[4] = {0, 0, 0, 0};
    static thread_local unsigned next = 0;
    for (const int id : recent)
        if (id < m_formats.size() && m_formats.at(id) == format)
            return id;
    const int id = internFormat(m_formats, m_formatIds, format);
    recent[next++ % 4] = id;
    return id;
}

template <typename Edit>
void FlexGrid::editCurrentFormat(Edit edit)
{
    checkCell(m_row, m_col);
    CellFormat format = formatOf(cell(m_row, m_col));
    edit(format);
    const int id = formatIndex(format);
    cell(m_row, m_col).format = id;
    cellChanged(m_row, m_col);
}

void FlexGrid::setCellAlignment(int alignment)
{
    if (alignment < 0 || alignment > flexAlignGeneral)
        throw RuntimeError::make(5);
    editCurrentFormat([&](CellFormat& f) { f.alignment = alignment; });
}

void FlexGrid::setCellBackColor(int bgr)
{
    editCurrentFormat([&](CellFormat& f) { f.backColor = bgr; });
}

void FlexGrid::setCellForeColor(int bgr)
{
    editCurrentFormat([&](CellFormat& f) { f.foreColor = bgr; });
}

void FlexGrid::setCellFontBold(bool bold)
{
    editCurrentFormat([&](CellFormat& f) { f.bold = bold; });
}

void FlexGrid::setCellFontUnderline(bool underline)
{
    editCurrentFormat([&](CellFormat& f) { f.underline = underline; });
}

void FlexGrid::setCellFontWidth(int width)
{
    editCurrentFormat([&](CellFormat& f) { f.fontWidth = width; });
}

void FlexGrid::setCellTextStyle(int style)
{
    if (style < 0 || style > flexTextInsetLight)
        throw RuntimeError::make(5);
    editCurrentFormat([&](CellFormat& f) { f.textStyle = style; });
}

void FlexGrid::setCellPicture(const QString& name)
{
    editCurrentFormat([&](CellFormat& f) { f.picture = name; });
}

void FlexGrid::setCellPictureAlignment(int alignment)
{
    if (alignment < 0 || alignment > flexAlignGeneral)
        throw RuntimeError::make(5);
    editCurrentFormat([&](CellFormat& f) { f.pictureAlignment = alignment; });
}

FlexGrid::CellFormat FlexGrid::cellFormat(int row, int col) const
{
    checkCell(row, col);
    return formatOf(cell(row, col));
}

void FlexGrid::setCellFormat(int row, int col, const CellFormat& format)
{
    checkCell(row, col);
    const int id = formatIndex(format);
    cell(row, col).format = id;
    cellChanged(row, col);
}

void FlexGrid::editFormats(int firstRow, int lastRow, int col, std::initializer_list<FormatEdit> edits)
{
    if (firstRow > lastRow)
        return;
    checkCell(firstRow, col);
    checkCell(lastRow, col);
    // The formats met so far and what the edits made of them; a column holds few.
    constexpr qsizetype kRemembered = 16;
    QVarLengthArray<std::pair<int, int>, kRemembered> made;
    for (int r = firstRow; r <= lastRow; ++r) {
        int& id = cell(r, col).format;
        const auto known = std::find_if(made.cbegin(), made.cend(), [&](const auto& m) { return m.first == id; });
        if (known != made.cend()) {
            id = known->second;
        } else {
            int now = id;
            for (const FormatEdit edit : edits) {
                CellFormat format = m_formats.at(now);
                edit(format);
                now = formatIndex(format);
            }
            if (made.size() < kRemembered)
                made.append({id, now});
            id = now;
        }
        cellChanged(r, col);
    }
    setRow(lastRow);
}

int FlexGrid::effectiveAlignment(int row, int col) const
{
    checkCell(row, col);
    const int own = formatOf(cell(row, col)).alignment;
    return own >= 0 ? own : m_colAlignments[col];
}

void FlexGrid::cellChanged(int row, int col)
{
    if (live(DirtyData)) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
}

void FlexGrid::columnChanged(int col)
{
    if (live(DirtyData) && Rows() > 0)
        emit dataChanged(index(0, col), index(Rows() - 1, col));
}

// ---- sort, clip, drag ----------------------------------------------------------

namespace {

// A sort key of one cell: numbers (when the order looks at numbers) first,
// ordered by value; then texts. One class per cell keeps the order total, so a
// column mixing numbers and words still sorts the same way every time.
struct SortKey
{
    bool isNumber = false;
    double number = 0;
    QString text;
};

std::optional<double> numberOf(const QString& text)
{
    try {
        if (rt::IsNumeric(QVariant(text)))
            return rt::CDbl(QVariant(text));
    } catch (const RuntimeError&) {
        // Too large to be a number: it sorts among the texts.
    }
    return std::nullopt;
}

}  // namespace

void FlexGrid::setSort(int order)
{
    if (order < 0 || order > flexSortStringDescending)
        throw RuntimeError::make(5);
    if (order == flexSortNone)
        return;
    checkCol(m_col);
    const int first = m_fixedRows;
    const int count = Rows() - first;
    if (count < 2)
        return;

    const bool descending = order % 2 == 0;
    const bool generic = order == flexSortGenericAscending || order == flexSortGenericDescending;
    const bool numeric = order == flexSortNumericAscending || order == flexSortNumericDescending;
    const Qt::CaseSensitivity cs = (order == flexSortStringAscending || order == flexSortStringDescending)
                                       ? Qt::CaseSensitive
                                       : Qt::CaseInsensitive;

    QVector<SortKey> keys(count);
    QVector<int> perm(count);
    for (int i = 0; i < count; ++i) {
        perm[i] = i;
        const QString& text = cell(first + i, m_col).text;
        SortKey& k = keys[i];
        k.text = text;
        if (generic || numeric) {
            if (const auto n = numberOf(text)) {
                k.isNumber = true;
                k.number = *n;
            } else if (numeric) {
                // A numeric sort counts a text that is no number as 0, like Val.
                k.isNumber = true;
                k.number = rt::Val(text);
            }
        }
    }
    auto less = [&](int a, int b) {
        const SortKey& x = keys[a];
        const SortKey& y = keys[b];
        if (x.isNumber != y.isNumber)
            return x.isNumber;
        if (x.isNumber)
            return x.number < y.number;
        return QString::compare(x.text, y.text, cs) < 0;
    };
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return descending ? less(b, a) : less(a, b); });

    const bool signal = live(DirtyStructure);
    if (signal)
        emit layoutAboutToBeChanged();
    QVector<Cell> cells(qsizetype(count) * m_cols);
    QVector<RowInfo> infos(count);
    for (int i = 0; i < count; ++i) {
        const int from = first + perm[i];
        std::move(m_cells.begin() + at(from, 0), m_cells.begin() + at(from + 1, 0),
                  cells.begin() + qsizetype(i) * m_cols);
        infos[i] = m_rowInfo.at(from);
    }
    std::move(cells.begin(), cells.end(), m_cells.begin() + at(first, 0));
    std::copy(infos.cbegin(), infos.cend(), m_rowInfo.begin() + first);
    if (signal) {
        // No persistent indexes are kept by our views; a full layout change is enough.
        emit layoutChanged();
        emit sizesReset();
    }
}

QString FlexGrid::Clip() const
{
    checkCell(m_row, m_col);
    checkCell(m_rowSel, m_colSel);
    const int r0 = std::min(m_row, m_rowSel), r1 = std::max(m_row, m_rowSel);
    const int c0 = std::min(m_col, m_colSel), c1 = std::max(m_col, m_colSel);
    QString out;
    for (int r = r0; r <= r1; ++r) {
        if (r > r0)
            out += QLatin1Char('\r');
        for (int c = c0; c <= c1; ++c) {
            if (c > c0)
                out += QLatin1Char('\t');
            out += cell(r, c).text;
        }
    }
    return out;
}

void FlexGrid::Drag(int action)
{
    // 1 begins a manual drag; 0 (cancel) and 2 (end) both stop it here: the
    // drop itself is reported by the widget when the button comes up.
    switch (action) {
    case 1:
        if (!m_dragging) {
            m_dragging = true;
            emit dragStarted();
        }
        break;
    case 0:
    case 2: endDrag(); break;
    default: throw RuntimeError::make(5);
    }
}

void FlexGrid::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit dragEnded();
}

// ---- model -----------------------------------------------------------------

int FlexGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Rows();
}

int FlexGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGrid::toQColor(int bgr)
{
    if (bgr == 0)
        return QVariant();
    if (quint32(bgr) & 0x80000000u) {
        // System colours: only the ones the program names get a palette role.
        const QPalette pal = QGuiApplication::palette();
        switch (bgr & 0xFF) {
        case 5: return pal.color(QPalette::Base);         // window background
        case 8: return pal.color(QPalette::Text);         // window text
        case 15: return pal.color(QPalette::Button);      // button face
        case 18: return pal.color(QPalette::ButtonText);  // button text
        default: return QVariant();
        }
    }
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

static Qt::Alignment qtAlignment(int code, bool number)
{
    Qt::Alignment h, v;
    if (code == FlexGrid::flexAlignGeneral) {
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    switch (code / 3) {
    case 0: h = Qt::AlignLeft; break;
    case 1: h = Qt::AlignHCenter; break;
    default: h = Qt::AlignRight; break;
    }
    switch (code % 3) {
    case 0: v = Qt::AlignTop; break;
    case 1: v = Qt::AlignVCenter; break;
    default: v = Qt::AlignBottom; break;
    }
    return h | v;
}

QVariant FlexGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= Rows() || index.column() < 0 || index.column() >= m_cols)
        return QVariant();
    const Cell& c = cell(index.row(), index.column());
    const CellFormat& format = formatOf(c);
    const bool fixed = index.row() < m_fixedRows || index.column() < m_fixedCols;
    switch (role) {
    case Qt::DisplayRole: return displayText(c.text);
    case Qt::TextAlignmentRole: {
        const int code = effectiveAlignment(index.row(), index.column());
        bool number = false;
        if (code == flexAlignGeneral)
            number = numberOf(c.text).has_value();
        return QVariant::fromValue(qtAlignment(code, number));
    }
    case Qt::BackgroundRole: return toQColor(format.backColor);
    case Qt::ForegroundRole: return toQColor(format.foreColor);
    case Qt::FontRole: {
        if (!format.bold && !format.underline)
            return QVariant();
        QFont f;
        f.setBold(format.bold);
        f.setUnderline(format.underline);
        return f;
    }
    case PictureRole: return format.picture;
    case PictureAlignmentRole: return format.pictureAlignment;
    case TextStyleRole: return format.textStyle;
    case FixedCellRole: return fixed;
    case AlignmentCodeRole: return effectiveAlignment(index.row(), index.column());
    case FontWidthRole: return format.fontWidth;
    default: return QVariant();
    }
}

Qt::ItemFlags FlexGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
