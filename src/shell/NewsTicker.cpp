/*
 * Draws a scrolling headline band. setCaption splits the caption into items and measures them once
 * into start offsets and widths. A 20 ms timer then moves m_offset one pixel left per tick, and
 * paintEvent and itemAt both place item i at m_offset plus its start. Hover and press state are
 * item numbers from 1, with 0 for none, and they are cleared whenever the items change. The timer
 * runs only while the widget is visible and has items, so show and hide events restart or stop it.
 */
#include "shell/NewsTicker.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The design colours: black band, blue under the pointer, red while pressed.
const QColor kBack(0, 0, 0);
const QColor kText(255, 255, 0);
const QColor kHover(0, 0, 255);
const QColor kPressed(255, 0, 0);
constexpr int kGap = 36;     // pixels between two items
constexpr int kTickMs = 20;  // one pixel per tick

}  // namespace

NewsTicker::NewsTicker(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without mouse tracking, move events arrive only while a button is held, and hover colouring
    // would not follow the pointer.
    setMouseTracking(true);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &NewsTicker::scrollStep);
}

void NewsTicker::setCaption(const QString& text)
{
    m_caption = text;
    // An empty caption ends up with no items at all, which stops the timer.
    m_items = text.split(QLatin1Char(';'));
    // The part after the last ";" is an item only when it holds text.
    if (!m_items.isEmpty() && m_items.last().isEmpty())
        m_items.removeLast();
    // The old numbers would point at the new items, so hover and press are reset.
    m_hover = m_pressed = 0;
    layoutItems();
    m_offset = width();
    updateTimer();
    update();
}

void NewsTicker::layoutItems()
{
    const QFontMetrics fm(font());
    m_starts.clear();
    m_widths.clear();
    int x = 0;
    for (const QString& item : m_items) {
        m_starts << x;
        const int w = fm.horizontalAdvance(item);
        m_widths << w;
        // Every item is followed by a gap, the last one included. Widths 50 and 30 give starts 0
        // and 86 and a text width of 152.
        x += w + kGap;
    }
    m_textWidth = x;
}

int NewsTicker::itemAt(int x) const
{
    for (int i = 0; i < m_starts.size(); ++i) {
        const int left = m_offset + m_starts[i];
        if (x >= left && x < left + m_widths[i])
            return i + 1;
    }
    return 0;
}

int NewsTicker::itemLeft(int number) const
{
    if (number < 1 || number > m_starts.size())
        return 0;
    return m_offset + m_starts[number - 1];
}

void NewsTicker::scrollStep()
{
    --m_offset;
    // The text wraps only once the last item's trailing gap has passed the left edge. It then
    // restarts just past the right edge.
    if (m_offset + m_textWidth <= 0)
        m_offset = width();
    update();
}

void NewsTicker::updateTimer()
{
    if (isVisible() && !m_items.isEmpty())
        m_timer.start();
    else
        m_timer.stop();
}

void NewsTicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBack);
    const QFontMetrics fm(font());
    // Centres the font's line height in the band and draws from its ascent.
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    for (int i = 0; i < m_items.size(); ++i) {
        const int left = m_offset + m_starts[i];
        if (left > width() || left + m_widths[i] < 0)
            continue;
        const int number = i + 1;
        p.setPen(number == m_pressed ? kPressed : number == m_hover ? kHover : kText);
        p.drawText(left, baseline, m_items[i]);
    }
}

void NewsTicker::mouseMoveEvent(QMouseEvent* event)
{
    const int over = itemAt(int(event->position().x()));
    if (over != m_hover) {
        m_hover = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void NewsTicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = itemAt(int(event->position().x()));
        update();
    }
    QWidget::mousePressEvent(event);
}

void NewsTicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = 0;
    update();
    // A click between the items or past the text is no item's.
    const int index = itemAt(int(event->position().x()));
    if (index < 1)
        return;
    // The last argument is the item after this one, or empty for the last item.
    emit ItemClick(index, m_items[index - 1], index < m_items.size() ? m_items[index] : QString());
}

void NewsTicker::leaveEvent(QEvent* event)
{
    if (m_hover) {
        m_hover = 0;
        update();
    }
    QWidget::leaveEvent(event);
}

void NewsTicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void NewsTicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void NewsTicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // After a shrink, text still waiting right of the new edge is pulled in to that edge.
    if (m_offset > width())
        m_offset = width();
}
