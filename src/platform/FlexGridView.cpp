#include "platform/FlexGridView.h"

#include "platform/CellText.h"
#include "platform/FlexGrid.h"
#include "platform/InputCodes.h"
#include "platform/PlainText.h"

#include <QApplication>
#include <QBitArray>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

int px(int twips)
{
    return input::toPixels(std::max(0, twips));
}

QColor colourOr(int bgr, const QColor& fallback)
{
    const QVariant v = FlexGrid::toQColor(bgr);
    return v.isValid() ? v.value<QColor>() : fallback;
}

// Rectangle of a w x h picture inside `cell` at an alignment code.
QRect alignedRect(const QRect& cell, int w, int h, int code)
{
    if (code == FlexGrid::flexAlignGeneral)
        code = FlexGrid::flexAlignLeftCenter;
    int x = cell.left() + 1;
    if (code / 3 == 1)
        x = cell.left() + (cell.width() - w) / 2;
    else if (code / 3 == 2)
        x = cell.right() - w;
    int y = cell.top() + 1;
    if (code % 3 == 1)
        y = cell.top() + (cell.height() - h) / 2;
    else if (code % 3 == 2)
        y = cell.bottom() - h;
    return QRect(x, y, w, h);
}

}  // namespace

// Draws every cell itself: the look depends on the grid's own state (fixed
// cells, the selected range, grid lines) as much as on the cell's data.
class FlexGridDelegate : public QStyledItemDelegate
{
public:
    explicit FlexGridDelegate(FlexGridView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FlexGrid* g = m_view->grid();
        if (!g || index.row() >= g->Rows() || index.column() >= g->Cols())
            return;
        const int row = index.row(), col = index.column();
        const FlexGrid::CellFormat fmt = g->cellFormat(row, col);
        const bool fixed = row < g->FixedRows() || col < g->FixedCols();
        const QPalette pal = QGuiApplication::palette();
        const QRect r = option.rect;

        QColor bg = fixed ? pal.color(QPalette::Button) : colourOr(g->BackColor(), pal.color(QPalette::Base));
        QColor fg = fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
        bg = colourOr(fmt.backColor, bg);
        fg = colourOr(fmt.foreColor, fg);

        // The selected range shows highlighted, except the current cell itself.
        const int r0 = std::min(g->Row(), g->RowSel()), r1 = std::max(g->Row(), g->RowSel());
        const int c0 = std::min(g->Col(), g->ColSel()), c1 = std::max(g->Col(), g->ColSel());
        const bool current = row == g->Row() && col == g->Col();
        const bool highlighted = !fixed && !current && row >= r0 && row <= r1 && col >= c0 && col <= c1;
        if (highlighted) {
            bg = pal.color(QPalette::Highlight);
            fg = pal.color(QPalette::HighlightedText);
        }

        // A cell changes only the painter's clip, pen and font, and puts back just
        // those: a whole save and restore of the painter cost more than the cell's
        // fills. A painter that came clipped keeps the whole save.
        const bool entryClipped = p->hasClipping();
        if (entryClipped)
            p->save();
        const QPen entryPen = p->pen();
        const QFont entryFont = p->font();
        p->setClipRect(r);
        p->fillRect(r, bg);

        const QString text = index.data(Qt::DisplayRole).toString();
        const int edge = visibleRight(option);
        const FlexGridView::CellRooms rooms =
            FlexGridView::cellRooms(r, !fmt.picture.isEmpty(), fmt.pictureAlignment, !text.isEmpty());
        const QRect content = visibleRoom(rooms.text, edge);
        if (!rooms.picture.isEmpty())
            FlexGridView::paintPicture(p, rooms.picture, fmt.picture, fmt.pictureAlignment);
        if (text.isEmpty() && fmt.picture.isEmpty() && !fixed)
            paintSpill(p, *g, row, col, r, edge, highlighted ? fg : QColor(), option.font);
        // A text that runs on over the cells right of it is drawn up to the cell's edge
        // (the painter's clip), not only within its margins, so it continues unbroken.
        const std::optional<RunOn> run =
            fixed || text.isEmpty() ? std::nullopt : runOn(*g, row, col, r.left(), edge, option.font);
        const bool runsOn = run ? run->end > r.right()
                                : !fixed && text.isEmpty() && runsOnPastRight(*g, row, col, text, r, edge, option.font);
        const int clipping = run ? int(Qt::TextDontClip) : 0;

        const CellFont& cellFont = fontFor(option.font, fmt.bold, fmt.underline);
        // Blanks alone leave no pixel unless a line is drawn under, over or through
        // them: such a text is not laid out at all (a column of them is common).
        const bool blanks = !cellFont.font.underline() && !cellFont.font.strikeOut() && !cellFont.font.overline() &&
                            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
        if (!blanks) {
            // The painter starts each cell in the view's own font, the font of most
            // cells: set again, it would be resolved into a fresh copy that looks its
            // glyph engine up anew at every text drawn.
            if (!(p->font() == cellFont.font))
                p->setFont(cellFont.font);
            const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            const int lineSpacing = cellFont.lineSpacing;
            auto lines = FlexGridView::layoutCellText(run ? run->shown : text, content, align, lineSpacing);
            // The cell clips its text: a line that lies wholly beyond it (by more than
            // any glyph reaches out of its line) leaves no pixel, so of a cell of
            // thousands of lines only those near it are laid out and drawn. A line
            // that does not fit its room shows as its elision (a text running on was
            // fitted to the cells it runs over).
            const int reach = 2 * lineSpacing + 2;
            const int top = r.top() - reach, bottom = r.bottom() + reach;
            for (FlexGridView::CellLine& line : lines)
                if (!run && line.rect.bottom() >= top - 1 && line.rect.top() <= bottom + 1)
                    line.text = shownText(line.text, line.rect.width(), cellFont);
            auto draw = [&](int dx, int dy) {
                for (const FlexGridView::CellLine& line : lines) {
                    const QRect at = line.rect.translated(dx, dy);
                    if (at.bottom() >= top && at.top() <= bottom)
                        p->drawText(at, int(line.alignment) | Qt::TextSingleLine | clipping, line.text);
                }
            };
            if (fmt.textStyle == FlexGrid::flexTextRaisedLight || fmt.textStyle == FlexGrid::flexTextRaised) {
                p->setPen(pal.color(QPalette::Light));
                draw(1, 1);
            } else if (fmt.textStyle == FlexGrid::flexTextInsetLight || fmt.textStyle == FlexGrid::flexTextInset) {
                p->setPen(pal.color(QPalette::Light));
                draw(-1, -1);
            }
            p->setPen(fg);
            draw(0, 0);
        }

        // Borders a pixel wide, filled as one-pixel rectangles: the same pixels as
        // lines of a plain pen, without the line drawer's set-up for each.
        const auto top = [&](const QColor& c) { p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c); };
        const auto left = [&](const QColor& c) { p->fillRect(QRect(r.left(), r.top(), 1, r.height()), c); };
        const auto right = [&](const QColor& c) { p->fillRect(QRect(r.right(), r.top(), 1, r.height()), c); };
        const auto bottom = [&](const QColor& c) { p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c); };
        if (fixed) {
            // Raised border of the header cells.
            const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
            top(light);
            left(light);
            right(dark);
            bottom(dark);
        } else if (g->GridLines() != 0) {
            const QColor line(0xC0, 0xC0, 0xC0);
            if (!runsOn)
                right(line);
            bottom(line);
        }
        if (current && !fixed && m_view->hasFocus()) {
            QPen pen(fg);
            pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (entryClipped) {
            p->restore();
        } else {
            p->setClipping(false);
            p->setPen(entryPen);
            if (!(p->font() == entryFont))
                p->setFont(entryFont);
        }
    }

    // The whole text of cell (row, col) when the view shows it cut (or the text that
    // runs on into it, when that is cut), else an empty text. `cell` is the cell's
    // rectangle, `edge` the last pixel column the view shows, `base` the view's font.
    QString cutText(const FlexGrid& g, int row, int col, const QRect& cell, int edge, const QFont& base) const
    {
        const QString text = g.displayText(g.TextMatrix(row, col));
        const bool fixed = row < g.FixedRows() || col < g.FixedCols();
        const FlexGrid::CellFormat fmt = g.cellFormat(row, col);
        if (text.isEmpty()) {
            const int from = fmt.picture.isEmpty() && !fixed ? FlexGridView::spillingCell(g, row, col) : -1;
            if (from < 0)
                return QString();
            const std::optional<RunOn> run = runOn(g, row, from, leftOf(g, from, col, cell), edge, base);
            return run && run->shown != g.TextMatrix(row, from) ? g.TextMatrix(row, from) : QString();
        }
        if (!fixed) {
            if (const std::optional<RunOn> run = runOn(g, row, col, cell.left(), edge, base))
                return run->shown != text ? text : QString();
        }
        const CellFont& cellFont = fontFor(base, fmt.bold, fmt.underline);
        const QRect content =
            visibleRoom(FlexGridView::cellRooms(cell, !fmt.picture.isEmpty(), fmt.pictureAlignment, true).text, edge);
        const auto align = Qt::Alignment(g.data(g.index(row, col), Qt::TextAlignmentRole).toInt());
        for (const FlexGridView::CellLine& line :
             FlexGridView::layoutCellText(text, content, align, cellFont.lineSpacing))
            if (shownText(line.text, line.rect.width(), cellFont) != line.text)
                return text;
        return QString();
    }

    // The last pixel column of the view painting (its viewport's right edge).
    static int visibleRight(const QStyleOptionViewItem& option)
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        return view ? view->viewport()->width() - 1 : std::numeric_limits<int>::max();
    }

    // A cell that the view's right edge cuts shows its text as a cell as wide as the part
    // of it in view would: a figure is never cut off at the edge, where what is left of
    // it would read as another figure ("118.45" as "118"). It shows whole when that part
    // holds it, else as the grid cuts texts too long for their cells.
    static QRect visibleRoom(QRect room, int edge)
    {
        if (room.right() > edge - FlexGrid::CellTextMargin)
            room.setRight(std::max(room.left() - 1, edge - FlexGrid::CellTextMargin));
        return room;
    }

private:
    // The view's font in its four cuts (bold, underlined) with their line spacing, made
    // once for a font rather than for every cell painted, and the advances of the
    // characters of the code page's range, each measured when first met (a font's whole
    // range took as long as painting a page's cells).
    struct CellFont
    {
        static constexpr quint16 kUnmeasured = 0xFFFF;
        QFont font;
        QFontMetrics metrics{QFont()};
        int lineSpacing = 0;
        int widestChar = 0;
        mutable std::array<quint16, 256> advance{};
        int advanceOf(char16_t c) const
        {
            if (c >= 256)
                return widestChar;
            quint16& known = advance[c];
            if (known == kUnmeasured)
                known = quint16(std::clamp(metrics.horizontalAdvance(QChar(c)), 0, kUnmeasured - 1));
            return known;
        }
        // What the cut texts of this font showed, by text and room: a grid painted again
        // (a scroll, a new selection, the same page shown again) measures none of them
        // again. Texts up to kElisionKept characters, at most kElisionsKept of them.
        mutable QHash<QPair<QString, int>, QString> elided;
    };
    static constexpr qsizetype kElisionKept = 256;
    static constexpr qsizetype kElisionsKept = 2048;

    // A text that surely fits `room`: the advances of its characters (the font's widest
    // for one beyond the code page's range) add up to no more. Pairs drawn closer than their
    // advances (kerning) only narrow a text; one that may not fit is measured.
    static bool surelyFits(const QString& text, int room, const CellFont& cellFont)
    {
        int sum = 0;
        for (const QChar c : text) {
            sum += cellFont.advanceOf(c.unicode());
            if (sum > room)
                return false;
        }
        return true;
    }

    // What a line of text shows in a room `room` pixels wide: the grid's own cut
    // (ElidedCellText), or the side the view asks for (FlexGridView::setElideMode).
    QString shownText(const QString& text, int room, const CellFont& cellFont) const
    {
        if (surelyFits(text, room, cellFont))
            return text;
        const Qt::TextElideMode mode = m_view->elideMode();
        const auto cut = [&] {
            if (mode != Qt::ElideNone)
                return FlexGridView::elidedLine(text, cellFont.metrics, room, mode);
            return ElidedCellText(text, room, [&](const QString& t) { return cellFont.metrics.horizontalAdvance(t); });
        };
        if (text.size() > kElisionKept)
            return cut();
        // Kept by mode too: a view's mode may change between two paints.
        const QPair<QString, int> key(text, room * 4 + int(mode));
        if (const auto known = cellFont.elided.constFind(key); known != cellFont.elided.cend())
            return *known;
        if (cellFont.elided.size() >= kElisionsKept)
            cellFont.elided.clear();
        return *cellFont.elided.insert(key, cut());
    }

    // The left edge (viewport x) of cell (row, from) in the row of cell `r` of column col.
    static int leftOf(const FlexGrid& g, int from, int col, const QRect& r)
    {
        int left = r.left();
        for (int c = from; c < col; ++c)
            left -= px(g.ColWidth(c));
        return left;
    }

    // A text that runs on past its own cell into the empty cells right of it: what it
    // shows (fitted to those cells together) and where that ends (viewport x).
    struct RunOn
    {
        QString shown;
        int end = 0;
    };

    // The run of the text of cell (row, from), whose left edge is `left`; nothing when the
    // cell right of it takes no part of it or the text fits its own cell. A text that
    // surely fits is not measured, a long one only as far as the cells reach, and no
    // further than the view's right edge (`edge`).
    std::optional<RunOn> runOn(const FlexGrid& g, int row, int from, int left, int edge, const QFont& base) const
    {
        if (from + 1 >= g.Cols() || FlexGridView::spillingCell(g, row, from + 1) != from)
            return std::nullopt;
        const QString text = g.TextMatrix(row, from);
        const FlexGrid::CellFormat source = g.cellFormat(row, from);
        const CellFont& cellFont = fontFor(base, source.bold, source.underline);
        const int own = px(g.ColWidth(from)) - 2 * FlexGrid::CellTextMargin;
        if (shownText(text, own, cellFont) == text)
            return std::nullopt;
        int right = left + px(g.ColWidth(from));
        for (int c = from + 1; c < g.Cols() && FlexGridView::spillingCell(g, row, c) == from; ++c)
            right += px(g.ColWidth(c));
        right = std::min(right, edge + 1);
        RunOn run;
        run.shown = shownText(text, right - left - 2 * FlexGrid::CellTextMargin, cellFont);
        run.end = left + FlexGrid::CellTextMargin + cellFont.metrics.horizontalAdvance(run.shown);
        return run;
    }

    // The part of a longer text left of the empty cell `r` that runs on into it, in
    // that text's font and colour (highlightFg, when valid, in a selected cell).
    void paintSpill(QPainter* p, const FlexGrid& g, int row, int col, const QRect& r, int edge,
                    const QColor& highlightFg, const QFont& base) const
    {
        const int from = FlexGridView::spillingCell(g, row, col);
        if (from < 0)
            return;
        const int left = leftOf(g, from, col, r);
        const std::optional<RunOn> run = runOn(g, row, from, left, edge, base);
        if (!run)
            return;
        const FlexGrid::CellFormat source = g.cellFormat(row, from);
        const CellFont& cellFont = fontFor(base, source.bold, source.underline);
        const QRect room(left + FlexGrid::CellTextMargin, r.top(), r.right() - left - 2 * FlexGrid::CellTextMargin,
                         r.height());
        const auto align = Qt::Alignment(g.data(g.index(row, from), Qt::TextAlignmentRole).toInt());
        if (!(p->font() == cellFont.font))
            p->setFont(cellFont.font);
        p->setPen(highlightFg.isValid() ? highlightFg
                                        : colourOr(source.foreColor, QGuiApplication::palette().color(QPalette::Text)));
        p->drawText(room, int((align & Qt::AlignVertical_Mask) | Qt::AlignLeft) | Qt::TextSingleLine | Qt::TextDontClip,
                    run->shown);
    }

    // A text running on past this cell's right edge leaves the edge's grid line out:
    // the cells it runs over read as one strip.
    bool runsOnPastRight(const FlexGrid& g, int row, int col, const QString& text, const QRect& r, int edge,
                         const QFont& base) const
    {
        if (col + 1 >= g.Cols())
            return false;
        const int from = text.isEmpty() ? FlexGridView::spillingCell(g, row, col) : col;
        if (from < 0 || FlexGridView::spillingCell(g, row, col + 1) != from)
            return false;
        const std::optional<RunOn> run = runOn(g, row, from, leftOf(g, from, col, r), edge, base);
        return run && run->end > r.right();
    }

    const CellFont& fontFor(const QFont& base, bool bold, bool underline) const
    {
        if (!m_fontsMade || !(base == m_baseFont)) {
            m_baseFont = base;
            for (int i = 0; i < 4; ++i) {
                QFont f = base;
                f.setBold(i & 1);
                f.setUnderline(i & 2);
                CellFont& cut = m_fonts[i];
                cut.font = f;
                cut.elided.clear();
                cut.metrics = QFontMetrics(f);
                cut.lineSpacing = cut.metrics.lineSpacing();
                cut.widestChar = std::clamp(cut.metrics.maxWidth(), 0, CellFont::kUnmeasured - 1);
                // Control characters are drawn as the font pleases: counted at the widest.
                for (int c = 0; c < 256; ++c)
                    cut.advance[c] =
                        c < 0x20 || (c >= 0x7F && c < 0xA0) ? quint16(cut.widestChar) : CellFont::kUnmeasured;
            }
            m_fontsMade = true;
        }
        return m_fonts[(bold ? 1 : 0) | (underline ? 2 : 0)];
    }

    FlexGridView* m_view;
    mutable bool m_fontsMade = false;
    mutable QFont m_baseFont;
    mutable CellFont m_fonts[4];
};

FlexGridView::CellRooms FlexGridView::cellRooms(const QRect& cell, bool picture, int pictureAlignment, bool text)
{
    CellRooms rooms;
    rooms.text = cell.adjusted(FlexGrid::CellTextMargin, 0, -FlexGrid::CellTextMargin, 0);
    const int side = std::min({FlexGrid::PictureSide, cell.height() - 2, cell.width() - 2});
    if (!picture || side <= 2)
        return rooms;
    if (!text) {
        rooms.picture = alignedRect(cell, side, side, pictureAlignment);
        return rooms;
    }
    // At the left edge, at the picture's own vertical alignment.
    const int vertical =
        pictureAlignment == FlexGrid::flexAlignGeneral ? FlexGrid::flexAlignLeftCenter : pictureAlignment % 3;
    rooms.picture = alignedRect(cell, side, side, vertical);
    rooms.text.setLeft(cell.left() + FlexGrid::PictureRoom + FlexGrid::CellTextMargin);
    return rooms;
}

QString FlexGridView::elidedLine(const QString& line, const QFontMetrics& metrics, int width, Qt::TextElideMode mode)
{
    if (mode == Qt::ElideNone || metrics.horizontalAdvance(line) <= width)
        return line;
    // Three dots, as the program's other cut texts end; the most characters of the
    // line that fit beside them, found by halving (a few measures, not one a character).
    const QString dots = QStringLiteral("...");
    const auto cut = [&](qsizetype kept) {
        qsizetype head = mode == Qt::ElideLeft ? 0 : mode == Qt::ElideMiddle ? (kept + 1) / 2 : kept;
        qsizetype tail = kept - head;
        // A character of two halves is kept whole or not at all.
        if (head > 0 && line.at(head - 1).isHighSurrogate())
            --head;
        if (tail > 0 && line.at(line.size() - tail).isLowSurrogate())
            --tail;
        return line.left(head) + dots + line.right(tail);
    };
    qsizetype low = 0, high = line.size();  // low always fits (or is 0)
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(cut(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return cut(low);
}

void FlexGridView::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    repaintAll();
}

int FlexGridView::spillingCell(const FlexGrid& grid, int row, int col)
{
    if (row < grid.FixedRows() || col <= grid.FixedCols() || row >= grid.Rows() || col >= grid.Cols() ||
        !grid.TextMatrix(row, col).isEmpty() || !grid.cellFormat(row, col).picture.isEmpty())
        return -1;
    for (int c = col - 1; c >= grid.FixedCols(); --c) {
        if (!grid.cellFormat(row, c).picture.isEmpty())
            return -1;
        if (grid.TextMatrix(row, c).isEmpty())
            continue;
        return grid.runsOn(row, c) ? c : -1;
    }
    return -1;
}

QString FlexGridView::cellToolTip(int row, int col) const
{
    if (!m_grid || row < 0 || col < 0 || row >= m_grid->Rows() || col >= m_grid->Cols())
        return QString();
    const QRect cell(columnViewportPosition(col), rowViewportPosition(row), px(m_grid->ColWidth(col)),
                     px(m_grid->RowHeight(row)));
    return m_delegate->cutText(*m_grid, row, col, cell, viewport()->width() - 1, font());
}

QList<FlexGridView::CellLine> FlexGridView::layoutCellText(const QString& displayText, const QRect& content,
                                                           Qt::Alignment alignment, int lineHeight)
{
    if (!displayText.contains(QLatin1Char('\n')))
        return {{content, displayText, alignment}};
    const QStringList texts = displayText.split(QLatin1Char('\n'));
    lineHeight = std::max(1, lineHeight);
    const int block = int(texts.size()) * lineHeight;
    int top = content.top();
    if (block < content.height()) {
        if (alignment & Qt::AlignBottom)
            top = content.top() + content.height() - block;
        else if (alignment & Qt::AlignVCenter)
            top = content.top() + (content.height() - block) / 2;
    }
    const Qt::Alignment horizontal = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    QList<CellLine> lines;
    lines.reserve(texts.size());
    for (const QString& t : texts) {
        lines.push_back({QRect(content.left(), top, content.width(), lineHeight), t, horizontal});
        top += lineHeight;
    }
    return lines;
}

void FlexGridView::paintPicture(QPainter* p, const QRect& rect, const QString& name, int /*alignment*/)
{
    const QRectF r = QRectF(rect).adjusted(1, 1, -1, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    const QColor green(0, 160, 0), red(200, 0, 0);
    auto triangle = [&](bool up, const QRectF& box, const QColor& c) {
        QPainterPath path;
        if (up) {
            path.moveTo(box.center().x(), box.top());
            path.lineTo(box.right(), box.bottom());
            path.lineTo(box.left(), box.bottom());
        } else {
            path.moveTo(box.left(), box.top());
            path.lineTo(box.right(), box.top());
            path.lineTo(box.center().x(), box.bottom());
        }
        path.closeSubpath();
        p->fillPath(path, c);
    };
    const QString n = name.toUpper();
    if (n == FlexGrid::PictureUp) {
        triangle(true, r.adjusted(r.width() * 0.15, r.height() * 0.2, -r.width() * 0.15, -r.height() * 0.2), green);
    } else if (n == FlexGrid::PictureDown) {
        triangle(false, r.adjusted(r.width() * 0.15, r.height() * 0.2, -r.width() * 0.15, -r.height() * 0.2), red);
    } else if (n == FlexGrid::PictureHigh) {
        // A ceiling bar with a rising arrow under it: the day's or the year's high.
        p->fillRect(QRectF(r.left(), r.top(), r.width(), std::max(2.0, r.height() * 0.15)), green);
        triangle(true, r.adjusted(r.width() * 0.2, r.height() * 0.3, -r.width() * 0.2, 0), green);
    } else if (n == FlexGrid::PictureLow) {
        // The mirror image: a floor bar under a falling arrow.
        const double bar = std::max(2.0, r.height() * 0.15);
        p->fillRect(QRectF(r.left(), r.bottom() - bar, r.width(), bar), red);
        triangle(false, r.adjusted(r.width() * 0.2, 0, -r.width() * 0.2, -r.height() * 0.3), red);
    }
    p->restore();
}

// ---- CellTableView -------------------------------------------------------------

void CellTableView::paintEvent(QPaintEvent* event)
{
    QHeaderView* const across = horizontalHeader();
    QHeaderView* const down = verticalHeader();
    QAbstractItemDelegate* const delegate = itemDelegate();
    if (showGrid() || alternatingRowColors() || isRightToLeft() || !model()) {
        QTableView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    if (across->count() == 0 || down->count() == 0 || !delegate)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);

    const int lastX = across->length() - across->offset() - 1;
    const int lastY = down->length() - down->offset() - 1;
    const int firstRow = std::max(down->visualIndexAt(0), 0);
    int lastRow = down->visualIndexAt(down->height());
    if (lastRow == -1)
        lastRow = model()->rowCount(rootIndex()) - 1;
    int firstCol = across->visualIndexAt(0);
    int lastCol = across->visualIndexAt(across->width());
    if (firstCol == -1)
        firstCol = 0;
    if (lastCol == -1)
        lastCol = across->count() - 1;
    const int cols = lastCol - firstCol + 1;
    // A cell in two of the region's rectangles is painted once.
    QBitArray drawn(std::max(0, (lastRow - firstRow + 1) * cols));

    for (QRect dirty : event->region()) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid())
            continue;
        int left = across->visualIndexAt(dirty.left());
        int right = across->visualIndexAt(dirty.right());
        if (left == -1)
            left = 0;
        if (right == -1)
            right = across->count() - 1;
        int bottom = down->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = down->count() - 1;
        const int top = down->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom)
            continue;
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = down->logicalIndex(visualRow);
            if (down->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row);
            const int h = rowHeight(row);
            for (int visualCol = left; visualCol <= right; ++visualCol) {
                const int bit = (visualRow - firstRow) * cols + visualCol - firstCol;
                if (bit < 0 || bit >= drawn.size() || drawn.testBit(bit))
                    continue;
                drawn.setBit(bit);
                const int col = across->logicalIndex(visualCol);
                if (across->isSectionHidden(col))
                    continue;
                const QModelIndex index = model()->index(row, col, rootIndex());
                if (!index.isValid())
                    continue;
                option.rect = QRect(columnViewportPosition(col), y, columnWidth(col), h);
                delegate->paint(&painter, option, index);
            }
        }
    }
}

// ---- FlexGridView -------------------------------------------------------------

namespace {

// A frozen band of the grid (its fixed rows, its fixed columns, or their corner). Along
// its free axis it scrolls as the body does, to the body's range: the body's reaches
// past the band's own when the body lets its last rows or columns show whole.
class FrozenBand final : public CellTableView
{
public:
    FrozenBand(const QAbstractScrollArea* body, Qt::Orientations follows, QWidget* parent)
        : CellTableView(parent), m_body(body), m_follows(follows)
    {}

    // Takes the body's range and position along the band's free axis.
    void follow()
    {
        if (m_follows & Qt::Horizontal)
            take(horizontalScrollBar(), m_body->horizontalScrollBar());
        if (m_follows & Qt::Vertical)
            take(verticalScrollBar(), m_body->verticalScrollBar());
    }

protected:
    // The band lays itself out at times of its own, to a range of its own.
    void updateGeometries() override
    {
        CellTableView::updateGeometries();
        follow();
    }

private:
    static void take(QScrollBar* band, const QScrollBar* body)
    {
        band->setRange(body->minimum(), body->maximum());
        band->setValue(body->value());
    }

    const QAbstractScrollArea* m_body;
    Qt::Orientations m_follows;
};

FrozenBand* band(QTableView* view)
{
    return static_cast<FrozenBand*>(view);
}

}  // namespace

static void configure(QTableView* v)
{
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    v->horizontalHeader()->setDefaultSectionSize(input::toPixels(FlexGrid::DefaultColWidth));
    v->verticalHeader()->setDefaultSectionSize(input::toPixels(FlexGrid::DefaultRowHeight));
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setCornerButtonEnabled(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setMouseTracking(true);
    v->viewport()->setMouseTracking(true);
    v->setAutoScroll(false);
    // The grey of the area beyond the last cell.
    QPalette pal = v->viewport()->palette();
    pal.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    v->viewport()->setPalette(pal);
}

FlexGridView::FlexGridView(QWidget* parent)
    : CellTableView(parent),
      m_delegate(new FlexGridDelegate(this)),
      m_top(new FrozenBand(this, Qt::Horizontal, this)),
      m_left(new FrozenBand(this, Qt::Vertical, this)),
      m_corner(new FrozenBand(this, {}, this)),
      m_mouseIcon(Qt::PointingHandCursor)
{
    configure(this);
    setItemDelegate(m_delegate);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->installEventFilter(this);
    for (QTableView* v : {m_top, m_left, m_corner}) {
        configure(v);
        v->setItemDelegate(m_delegate);
        v->setFocusPolicy(Qt::NoFocus);
        v->setFrameShape(QFrame::NoFrame);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->viewport()->installEventFilter(this);
        v->hide();
    }
    // Over the body, bottom to top: the fixed columns, the fixed rows, their corner. (A
    // band under the body hid nothing: a column scrolled under the fixed column showed
    // its end there, "18.45" of 118.45.)
    m_left->raise();
    m_top->raise();
    m_corner->raise();
    // The frozen bands follow the body's scrolling along their free axis.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    // A band lays itself out later than the body: a value handed to it before its range
    // had grown was cut to the old range, and the band stayed behind (headers over other
    // columns' figures). Each new range, the body's or a band's, takes the body's place again.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { band(m_top)->follow(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { band(m_left)->follow(); });
    connect(m_top->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { band(m_top)->follow(); });
    connect(m_left->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { band(m_left)->follow(); });
    // Whole rows and columns, however the bars were moved (wheel, arrows, a drag, a page
    // step, a key that brings a cell into view).
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { snapScroll(Qt::Horizontal, v); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { snapScroll(Qt::Vertical, v); });
    // A page step goes by what was in view, not by the viewport's width or height: that
    // reaches past the first row or column not wholly in view (by the fixed band's size
    // too), and the snap onward then passed it over.
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this, [this, o, bar](int action) {
            if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub)
                return;
            // The bar's value is still the one before the step here.
            const int paged = pagedScroll(o, bar->value(), action == QAbstractSlider::SliderPageStepAdd ? 1 : -1);
            if (paged >= 0)
                bar->setSliderPosition(paged);
        });
    }
}

FlexGridView::~FlexGridView() = default;

void FlexGridView::setGrid(FlexGrid* grid)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_grid = grid;
    for (QTableView* v : allViews())
        v->setModel(grid);
    if (!grid)
        return;
    // The views size their columns to their texts in the font they are drawn in.
    grid->setTextFont(font());
    auto on = [&](auto signal, auto slot) { m_connections << connect(grid, signal, this, slot); };
    on(&FlexGrid::rowHeightChanged, [this](int r) {
        applyRowHeight(r);
        layoutFrozen();
    });
    on(&FlexGrid::colWidthChanged, [this](int c) {
        applyColWidth(c);
        layoutFrozen();
    });
    on(&FlexGrid::sizesReset, [this] { applyAllSizes(); });
    on(&FlexGrid::appearanceChanged, [this] { repaintAll(); });
    on(&FlexGrid::currentCellChanged, [this] { repaintAll(); });
    on(&FlexGrid::topRowChanged, [this](int) { applyTopRow(); });
    on(&FlexGrid::leftColChanged, [this](int) { applyLeftCol(); });
    on(&FlexGrid::widthChanged, [this](int twips) {
        if (!m_syncing && std::abs(width() * FlexGrid::TwipsPerPixel - twips) >= FlexGrid::TwipsPerPixel)
            resize(px(twips), height());
    });
    on(&FlexGrid::redrawChanged, [this](bool) { applyUpdatesEnabled(); });
    on(&FlexGrid::updatesLockedChanged, [this](bool) { applyUpdatesEnabled(); });
    on(&FlexGrid::mousePointerChanged, [this](int) { applyCursor(); });
    on(&FlexGrid::dragStarted, [this] { applyCursor(); });
    on(&FlexGrid::dragEnded, [this] { applyCursor(); });
    on(&QAbstractItemModel::modelAboutToBeReset, [this] { m_resetting = true; });
    on(&QAbstractItemModel::modelReset, [this] { m_resetting = false; });
    on(&QAbstractItemModel::rowsInserted,
       [this](const QModelIndex&, int first, int last) { applySizes(first, last, 0, -1); });
    on(&QAbstractItemModel::columnsInserted, [this](const QModelIndex&, int first, int last) {
        applySizes(0, -1, first, last);
        layoutFrozen();
    });
    applyAllSizes();
    applyUpdatesEnabled();
    applyCursor();
    m_syncing = true;
    grid->setWidth(width() * FlexGrid::TwipsPerPixel);
    m_syncing = false;
    grid->setEdgeWidth(edgeWidth() * FlexGrid::TwipsPerPixel);
}

void FlexGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_grid)
        m_grid->setTextFont(font());
    if (event->type() == QEvent::StyleChange && m_grid)
        m_grid->setEdgeWidth(edgeWidth() * FlexGrid::TwipsPerPixel);
}

int FlexGridView::edgeWidth() const
{
    const QScrollBar* bar = verticalScrollBar();
    // A bar drawn over the cells (a transient one) takes no room from them.
    const bool barTakesRoom = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                              !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    return 2 * frameWidth() + (barTakesRoom ? bar->sizeHint().width() : 0);
}

void FlexGridView::setMouseIcon(const QCursor& cursor)
{
    m_mouseIcon = cursor;
    applyCursor();
}

void FlexGridView::applyRowHeight(int row)
{
    if (!m_grid || row < 0 || row >= m_grid->Rows())
        return;
    const int h = px(m_grid->RowHeight(row));
    for (QTableView* v : allViews())
        if (v->verticalHeader()->sectionSize(row) != h)
            v->verticalHeader()->resizeSection(row, h);
}

void FlexGridView::applyColWidth(int col)
{
    if (!m_grid || col < 0 || col >= m_grid->Cols())
        return;
    const int w = px(m_grid->ColWidth(col));
    for (QTableView* v : allViews())
        if (v->horizontalHeader()->sectionSize(col) != w)
            v->horizontalHeader()->resizeSection(col, w);
}

void FlexGridView::applySizes(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (!m_grid)
        return;
    // The headers only keep the sizes; they are never shown. While a header's
    // updates are on, each resized section repaints it from that section to its
    // end, which walks every section again: a whole grid's heights would cost the
    // square of its rows. With them off a resize only records the size, and each
    // view lays itself out once for the lot (its resize timer).
    QList<QHeaderView*> quieted;
    for (QTableView* v : allViews())
        for (QHeaderView* h : {v->verticalHeader(), v->horizontalHeader()})
            if (h->updatesEnabled()) {
                h->setUpdatesEnabled(false);
                quieted << h;
            }
    for (int r = std::max(0, firstRow); r <= lastRow; ++r)
        applyRowHeight(r);
    for (int c = std::max(0, firstCol); c <= lastCol; ++c)
        applyColWidth(c);
    for (QHeaderView* h : quieted)
        h->setUpdatesEnabled(true);
}

void FlexGridView::applyAllSizes()
{
    if (!m_grid)
        return;
    {
        // The bars move for the new sizes here, and the grid's own TopRow and LeftCol
        // place the view afterwards (a bar cut back to a shorter grid would otherwise
        // have become its TopRow).
        const QScopedValueRollback resetting(m_resetting, true);
        applySizes(0, m_grid->Rows() - 1, 0, m_grid->Cols() - 1);
        // The view's scroll ranges and the scroll bars' coming or going are settled
        // now, not on later turns of the event loop: otherwise a new grid is painted
        // once at the old geometry and again, whole, when its scroll bar comes or goes.
        doItemsLayout();
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &layout);
        layoutFrozen();
    }
    applyTopRow();
    applyLeftCol();
    repaintAll();
}

void FlexGridView::repaintAll()
{
    for (QTableView* v : allViews())
        v->viewport()->update();
}

void FlexGridView::applyUpdatesEnabled()
{
    if (m_grid)
        setUpdatesEnabled(m_grid->Redraw() && !m_grid->isUpdatesLocked());
}

void FlexGridView::applyCursor()
{
    QCursor cursor(Qt::ArrowCursor);
    if (m_grid && m_grid->dragging())
        cursor = QCursor(Qt::DragMoveCursor);
    else if (m_grid && m_grid->MousePointer() == 99)
        cursor = m_mouseIcon;
    for (QTableView* v : allViews())
        v->viewport()->setCursor(cursor);
}

int FlexGridView::fixedBandHeight() const
{
    if (!m_grid)
        return 0;
    int h = 0;
    for (int r = 0; r < m_grid->FixedRows() && r < m_grid->Rows(); ++r)
        h += rowHeight(r);
    return h;
}

int FlexGridView::fixedBandWidth() const
{
    if (!m_grid)
        return 0;
    int w = 0;
    for (int c = 0; c < m_grid->FixedCols() && c < m_grid->Cols(); ++c)
        w += columnWidth(c);
    return w;
}

void FlexGridView::layoutFrozen()
{
    const QRect vp = viewport()->geometry();
    const int fh = std::min(fixedBandHeight(), vp.height());
    const int fw = std::min(fixedBandWidth(), vp.width());
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), fh);
    m_left->setGeometry(vp.x(), vp.y(), fw, vp.height());
    m_corner->setGeometry(vp.x(), vp.y(), fw, fh);
    m_top->setVisible(m_grid && fh > 0);
    m_left->setVisible(m_grid && fw > 0);
    m_corner->setVisible(m_grid && fh > 0 && fw > 0);
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_top->verticalScrollBar()->setValue(0);
    m_left->horizontalScrollBar()->setValue(0);
}

void FlexGridView::updateGeometries()
{
    QTableView::updateGeometries();
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        fitScrollRange(o);
        // New sizes may leave a bar between two positions: back to the one before it.
        QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        if (!m_resetting && !m_snapping && m_grid) {
            const int value = bar->value();
            const int snapped = snappedScroll(o, value, -1);
            if (snapped != value) {
                const QScopedValueRollback snapping(m_snapping, true);
                bar->setValue(snapped);
            }
            m_lastScroll[o == Qt::Vertical] = bar->value();
        }
    }
    layoutFrozen();
}

struct FlexGridView::ScrollSections
{
    const QHeaderView* header;
    int count;  // sections in all
    int first;  // the first beside the band (at most count)
    int band;   // the fixed band's size
    int room;   // the viewport's room beside the band

    // Section i (first on) stands right at the band's edge at position start(i) and ends
    // at end(i); both rise with i (a hidden section starts and ends where the next starts).
    int start(int i) const { return header->sectionPosition(i) - band; }
    int end(int i) const { return start(i) + header->sectionSize(i); }
    // The first section from `first` on for which past(i) holds (count when none); past
    // holds from some section on.
    template <typename Past>
    int firstWhere(Past past) const
    {
        int low = first, high = count;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (past(mid))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }
};

FlexGridView::ScrollSections FlexGridView::scrollSections(Qt::Orientation orientation) const
{
    const bool rows = orientation == Qt::Vertical;
    const QHeaderView* header = rows ? verticalHeader() : horizontalHeader();
    const int count = header->count();
    const int first = std::min(rows ? m_grid->FixedRows() : m_grid->FixedCols(), count);
    const int band = rows ? fixedBandHeight() : fixedBandWidth();
    const int room = (rows ? viewport()->height() : viewport()->width()) - band;
    return {header, count, first, band, room};
}

int FlexGridView::snappedScroll(Qt::Orientation orientation, int value, int direction) const
{
    if (!m_grid)
        return value;
    const ScrollSections s = scrollSections(orientation);
    if (s.first >= s.count)
        return value;
    // The first section that starts past value; the one before it holds value.
    const int next = s.firstWhere([&](int i) { return s.start(i) > value; });
    const int holding = std::max(s.first, next - 1);
    const int before = s.start(holding);
    if (before >= value)
        return before;
    // A section larger than the room beside the band is scrolled through by pixels.
    if (s.header->sectionSize(holding) > s.room || next >= s.count)
        return value;
    const int after = s.start(next);
    if (direction > 0)
        return after;
    if (direction < 0)
        return before;
    return value - before <= after - value ? before : after;
}

int FlexGridView::pagedScroll(Qt::Orientation orientation, int value, int direction) const
{
    if (!m_grid)
        return -1;
    const ScrollSections s = scrollSections(orientation);
    const int room = s.room;
    if (s.first >= s.count || room <= 0)
        return -1;
    if (direction > 0) {
        // The first section not wholly in view.
        const int cut = s.firstWhere([&](int i) { return s.end(i) > value + room; });
        if (cut >= s.count)
            return std::numeric_limits<int>::max();  // the bar stops at its end
        return s.start(cut) > value ? s.start(cut) : std::min(value + room, s.end(cut));
    }
    if (value <= 0)
        return 0;
    // The section that was first: the last one starting at or before value.
    const int shown = std::max(s.first, s.firstWhere([&](int i) { return s.start(i) > value; }) - 1);
    if (s.start(shown) < value)
        return std::max(s.start(shown), value - room);  // within a section larger than the room
    // The view ends with that section, or with the one before it when it fills the room.
    int from = s.end(shown) - room;
    if (from >= value)
        from = value - room;
    if (from <= 0)
        return 0;
    const int opens = s.firstWhere([&](int i) { return s.start(i) >= from; });
    return opens < s.count && s.start(opens) < value ? s.start(opens) : from;
}

void FlexGridView::snapScroll(Qt::Orientation orientation, int value)
{
    int& last = m_lastScroll[orientation == Qt::Vertical];
    if (m_snapping || m_resetting || !m_grid) {
        last = value;
        return;
    }
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // A thumb being dragged goes where the mouse puts it, a little past the position it
    // was snapped to or short of it: to the position nearest the mouse, not on in the
    // direction from the last one (back and forth between two rows as the mouse moves on).
    const int snapped = snappedScroll(orientation, value, bar->isSliderDown() ? 0 : value - last);
    if (snapped != value) {
        const QScopedValueRollback snapping(m_snapping, true);
        bar->setValue(snapped);
    }
    last = bar->value();
}

void FlexGridView::fitScrollRange(Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int end = bar->maximum();
    if (end <= 0)
        return;
    const int reach = snappedScroll(orientation, end, 1);
    if (reach > end)
        bar->setMaximum(reach);
}

void FlexGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutFrozen();
    if (m_grid) {
        m_syncing = true;
        m_grid->setWidth(width() * FlexGrid::TwipsPerPixel);
        m_grid->setHeight(height() * FlexGrid::TwipsPerPixel);
        m_syncing = false;
        m_grid->setEdgeWidth(edgeWidth() * FlexGrid::TwipsPerPixel);
    }
}

// Scrolls so that TopRow is the first row under the fixed band.
void FlexGridView::applyTopRow()
{
    if (!m_grid || m_syncing)
        return;
    const int row = m_grid->TopRow();
    if (row < 0 || row >= m_grid->Rows())
        return;
    fitScrollRange(Qt::Vertical);
    const QScopedValueRollback syncing(m_syncing, true);
    verticalScrollBar()->setValue(std::max(0, verticalHeader()->sectionPosition(row) - fixedBandHeight()));
}

void FlexGridView::applyLeftCol()
{
    if (!m_grid || m_syncing)
        return;
    const int col = m_grid->LeftCol();
    if (col < 0 || col >= m_grid->Cols())
        return;
    fitScrollRange(Qt::Horizontal);
    const QScopedValueRollback syncing(m_syncing, true);
    horizontalScrollBar()->setValue(std::max(0, horizontalHeader()->sectionPosition(col) - fixedBandWidth()));
}

void FlexGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (!m_grid || m_syncing || m_resetting)
        return;
    // Tell the grid which rows the user scrolled to.
    const int row = rowAt(fixedBandHeight());
    const int col = columnAt(fixedBandWidth());
    m_syncing = true;
    try {
        if (row >= 0 && row != m_grid->TopRow())
            m_grid->setTopRow(row);
        if (col >= 0 && col != m_grid->LeftCol())
            m_grid->setLeftCol(col);
    } catch (const RuntimeError&) {
        // The grid shrank under the scroll: its top row stays where the grid put it.
    }
    m_syncing = false;
}

int FlexGridView::rowAtViewport(int y) const
{
    if (y < 0)
        return -1;
    return y < fixedBandHeight() ? m_top->rowAt(y) : rowAt(y);
}

int FlexGridView::colAtViewport(int x) const
{
    if (x < 0)
        return -1;
    return x < fixedBandWidth() ? m_left->columnAt(x) : columnAt(x);
}

int FlexGridView::rowAtTwips(double y) const
{
    return rowAtViewport(int(y / FlexGrid::TwipsPerPixel));
}

int FlexGridView::colAtTwips(double x) const
{
    return colAtViewport(int(x / FlexGrid::TwipsPerPixel));
}

void FlexGridView::updateMouseCell(const QPoint& pos)
{
    if (!m_grid)
        return;
    m_grid->setMouseRow(rowAtViewport(pos.y()));
    m_grid->setMouseCol(colAtViewport(pos.x()));
}

bool FlexGridView::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* w = qobject_cast<QWidget*>(watched);
    const bool ours =
        w && (w == viewport() || w == m_top->viewport() || w == m_left->viewport() || w == m_corner->viewport());
    if (!ours)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        QPoint pos = me->position().toPoint();
        if (w != viewport())
            pos = viewport()->mapFromGlobal(w->mapToGlobal(pos));
        handleMouse(event->type(), me, pos);
        return true;
    }
    case QEvent::ToolTip: {
        // A cell shown cut tells its whole text.
        auto* help = static_cast<QHelpEvent*>(event);
        QPoint pos = help->pos();
        if (w != viewport())
            pos = viewport()->mapFromGlobal(w->mapToGlobal(pos));
        const QString tip = cellToolTip(rowAtViewport(pos.y()), colAtViewport(pos.x()));
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // A page's text is shown as it is, never as markup.
            QToolTip::showText(help->globalPos(), PlainToolTip(tip), w);
        }
        return true;
    }
    case QEvent::Wheel:
        if (w != viewport()) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
        return false;
    default: return false;
    }
}

void FlexGridView::handleMouse(QEvent::Type type, QMouseEvent* event, const QPoint& pos)
{
    if (!m_grid)
        return;
    updateMouseCell(pos);
    const double x = input::toTwips(pos.x());
    const double y = input::toTwips(pos.y());
    const int shift = input::shiftState(event->modifiers());
    const int row = m_grid->MouseRow();
    const int col = m_grid->MouseCol();

    switch (type) {
    case QEvent::MouseButtonPress:
        setFocus(Qt::MouseFocusReason);
        m_pressed = true;
        m_dblClicked = false;
        // A left press makes the cell under the pointer current (the row of the
        // click is what the click handler reads); a right press leaves it alone.
        if (event->button() == Qt::LeftButton && row >= 0 && col >= 0)
            moveCurrent(row, col, event->modifiers() & Qt::ShiftModifier);
        emit MouseDown(input::buttonState(event->button()), shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        m_pressed = true;
        m_dblClicked = true;
        emit DblClick();
        break;
    case QEvent::MouseMove:
        if (m_grid->dragging()) {
            emit DragOver(this, x, y, 2);
            break;
        }
        if (m_pressed && (event->buttons() & Qt::LeftButton) && row >= 0 && col >= 0 &&
            (row != m_grid->RowSel() || col != m_grid->ColSel())) {
            m_grid->setRowSel(row);
            m_grid->setColSel(col);
        }
        emit MouseMove(input::buttonState(event->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        const bool wasPressed = m_pressed;
        m_pressed = false;
        if (m_grid->dragging()) {
            m_grid->endDrag();
            emit DragDrop(this, x, y);
        }
        emit MouseUp(input::buttonState(event->button()), shift, x, y);
        if (wasPressed && !m_dblClicked && event->button() == Qt::LeftButton)
            emit Click();
        m_dblClicked = false;
        break;
    }
    default: break;
    }
}

void FlexGridView::moveCurrent(int row, int col, bool extend)
{
    if (!m_grid)
        return;
    try {
        if (extend) {
            m_grid->setRowSel(row);
            m_grid->setColSel(col);
        } else {
            m_grid->setRow(row);
            m_grid->setCol(col);
        }
    } catch (const RuntimeError&) {
        // A cell the grid no longer has (it was filled anew meanwhile) is not selected.
    }
}

void FlexGridView::ensureVisible(int row, int col)
{
    if (!m_grid)
        return;
    try {
        if (row >= m_grid->FixedRows()) {
            if (row < m_grid->TopRow()) {
                m_grid->setTopRow(row);
            } else {
                const int bottom = rowViewportPosition(row) + rowHeight(row);
                if (bottom > viewport()->height())
                    verticalScrollBar()->setValue(verticalScrollBar()->value() + bottom - viewport()->height());
            }
        }
        if (col >= m_grid->FixedCols()) {
            if (col < m_grid->LeftCol()) {
                m_grid->setLeftCol(col);
            } else {
                const int right = columnViewportPosition(col) + columnWidth(col);
                if (right > viewport()->width())
                    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + right - viewport()->width());
            }
        }
    } catch (const RuntimeError&) {
        // A cell the grid no longer has is not scrolled to.
    }
}

void FlexGridView::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(input::keyCode(event->key()), input::shiftState(event->modifiers()));
    if (!m_grid)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    int row = extend ? m_grid->RowSel() : m_grid->Row();
    int col = extend ? m_grid->ColSel() : m_grid->Col();
    const int firstRow = std::min(m_grid->FixedRows(), m_grid->Rows() - 1);
    const int firstCol = std::min(m_grid->FixedCols(), m_grid->Cols() - 1);
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(std::max(0, row))) - 1);
    switch (event->key()) {
    case Qt::Key_Up: row = std::max(firstRow, row - 1); break;
    case Qt::Key_Down: row = std::min(m_grid->Rows() - 1, row + 1); break;
    case Qt::Key_Left: col = std::max(firstCol, col - 1); break;
    case Qt::Key_Right: col = std::min(m_grid->Cols() - 1, col + 1); break;
    case Qt::Key_PageUp: row = std::max(firstRow, row - page); break;
    case Qt::Key_PageDown: row = std::min(m_grid->Rows() - 1, row + page); break;
    case Qt::Key_Home: col = firstCol; break;
    case Qt::Key_End: col = m_grid->Cols() - 1; break;
    default: return;
    }
    moveCurrent(row, col, extend);
    ensureVisible(row, col);
}

void FlexGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    repaintAll();
}

void FlexGridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    repaintAll();
}
