/*
 * A QLabel that paints its text cut with an ellipsis, and shows the whole text as a tool tip, only
 * when the text is wider than the label's contents area.
 */
#include "shell/ElidedLabel.h"

#include "platform/PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Its text may be a server's reply: shown as it is, never as markup.
    setTextFormat(Qt::PlainText);
}

bool ElidedLabel::elided() const
{
    // Compares the text's full pixel advance with the width inside the margins; text() is never
    // shortened, so this is recomputed on each paint and each tool-tip event.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (!elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = contentsRect();
    style()->drawItemText(&painter, r, int(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, r.width()), foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(text()), this);
        return true;
    }
    // Without a cut, QLabel handles the event, which shows the label's own tool tip.
    return QLabel::event(event);
}
