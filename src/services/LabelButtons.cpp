/*
 * Turns labels on a bar into buttons with a hover frame. Each label added with add() is watched by
 * eventFilter, which draws a border frame behind the label under the mouse, hides it when the
 * mouse moves over the bar itself, and emits clicked(index) on a completed left click. The frame
 * shows yellow normally and green while a button is pressed.
 */
#include "services/LabelButtons.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

LabelButtons::LabelButtons(QWidget* bar, int margin, QObject* parent)
    : QObject(parent), m_bar(bar), m_shape(new QFrame(bar)), m_margin(margin)
{
    // Mouse tracking delivers MouseMove without a pressed button, so moving off a label onto the
    // bar can hide the frame.
    m_bar->setMouseTracking(true);
    m_bar->installEventFilter(this);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    // The frame lets mouse events pass, so it never takes hover or clicks from the labels.
    m_shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shape->hide();
    setColour(QColor(255, 255, 0));
}

QLabel* LabelButtons::add(const QString& caption, const QString& objectName, const QSize& size)
{
    auto* label = new QLabel(caption, m_bar);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size);
    label->setMouseTracking(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: #1a3f80; color: white; font-weight: bold; }"
                                        "QLabel:disabled { background: #7d8fb0; color: #c8d0e0; }"));
    label->installEventFilter(this);
    m_labels << label;
    return label;
}

void LabelButtons::hideShape()
{
    m_shape->hide();
}

void LabelButtons::frame(int index)
{
    QLabel* button = m_labels[index];
    const QRect around = button->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin);
    // The frame is only moved and shown when it sits at another button or is hidden, so repeated
    // moves over one label do not call processEvents each time.
    if (m_shape->geometry().left() != around.left() || m_shape->isHidden()) {
        m_shape->setGeometry(around);
        m_shape->show();
        // Lowered behind the labels, only the margin-wide ring around the label stays visible.
        m_shape->lower();
        button->setCursor(Qt::ArrowCursor);
        QCoreApplication::processEvents();
    }
}

void LabelButtons::setColour(const QColor& colour)
{
    // The border is as wide as the margin, so it fills exactly the ring that frame() adds around
    // the label.
    m_shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: %1px solid %2; background: transparent; }")
                               .arg(m_margin)
                               .arg(colour.name()));
}

bool LabelButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar) {
        if (event->type() == QEvent::MouseMove)
            hideShape();
        return false;
    }
    // Compared as objects: a watched widget need not be one of the labels.
    int index = -1;
    for (int i = 0; i < m_labels.size() && index < 0; ++i)
        if (static_cast<QObject*>(m_labels[i]) == watched)
            index = i;
    if (index < 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        // Consumed here: passed on, the move would reach the bar, which hides the frame.
        frame(index);
        return true;
    case QEvent::Enter: frame(index); break;
    case QEvent::MouseButtonPress: setColour(QColor(0, 255, 0)); return true;
    case QEvent::MouseButtonRelease: {
        setColour(QColor(255, 255, 0));
        QLabel* label = m_labels[index];
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the label cancels the click: for a 100×30 label, a release at (120,
        // 10) emits nothing.
        if (mouse->button() == Qt::LeftButton && label->isEnabled() &&
            label->rect().contains(mouse->position().toPoint()))
            emit clicked(index);
        return true;
    }
    default: break;
    }
    return false;
}
