/*
 * Scales a window's child widgets with its client area. The first ScaleControls call that finds a
 * usable client area records that area in twips, plus each child's geometry, walking into Frame
 * and PictureBox containers, and then clears m_FirstTime. Later calls take the ratio of the
 * current size to the recorded size and set the geometry of each movable control whose Tag starts
 * with '@' and names T, H, L or W. ControlTypeName maps Qt widget classes to these kind names.
 * Lines are recorded by their end points rather than their size. SizeFormToScreen resizes the
 * window to a percentage of its screen.
 */
#include "clsFormResize.h"

#include "platform/InputCodes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The kinds whose place and size follow the window, in the order they are tested.
const QStringList& movableKinds()
{
    // Only these kinds, plus Line, are changed by ScaleControls; a CheckBox, for example, is
    // recorded but never moved.
    static const QStringList kinds = {
        QStringLiteral("Frame"),         QStringLiteral("PictureBox"), QStringLiteral("MSFlexGrid"),
        QStringLiteral("TreeView"),      QStringLiteral("Label"),      QStringLiteral("TextBox"),
        QStringLiteral("CommandButton"), QStringLiteral("ListBox"),    QStringLiteral("ComboBox"),
    };
    return kinds;
}

// Kinds that are not recorded at all.
bool skippedKind(const QString& kind)
{
    // A skipped kind is not recorded, and the widgets inside it are not walked either.
    static const QStringList kinds = {
        QStringLiteral("Winsock"),   QStringLiteral("Inet"),     QStringLiteral("Timer"),
        QStringLiteral("ImageList"), QStringLiteral("TrayIcon"), QStringLiteral("Menu"),
    };
    return kinds.contains(kind);
}

// Only these kinds are walked into, so the children of any other widget are never recorded.
bool containerKind(const QString& kind)
{
    return kind == QLatin1String("Frame") || kind == QLatin1String("PictureBox");
}

// Rounds to the nearest pixel, e.g. a recorded Left of 1500 twips scaled by 1.2 gives 1800 twips
// before the conversion.
int toPixels(double twips)
{
    return int(std::lround(twips / input::TwipsPerPixel));
}

}  // namespace

// The letters may come in any case and in any order after the '@', e.g. "@tw" sets T and W; an
// empty tag, or one without the leading '@', returns the default flags.
clsFormResize::TagFlags clsFormResize::ParseTag(const QString& tag)
{
    const QString t = tag.toUpper();
    TagFlags f;
    if (t.isEmpty() || !t.startsWith(u'@'))
        return f;
    f.T = t.contains(u'T');
    f.H = t.contains(u'H');
    f.L = t.contains(u'L');
    f.W = t.contains(u'W');
    return f;
}

QString clsFormResize::ControlTypeName(const QWidget* w)
{
    // A non-empty TypeName property overrides the class mapping below.
    const QVariant named = w->property("TypeName");
    if (named.isValid() && !named.toString().isEmpty())
        return named.toString();
    const QByteArray cls = w->metaObject()->className();
    if (cls == "FlexGridView")
        return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const QMenuBar*>(w))
        return QStringLiteral("Menu");
    if (qobject_cast<const QStatusBar*>(w))
        return QStringLiteral("StatusBar");
    if (qobject_cast<const QGroupBox*>(w))
        return QStringLiteral("Frame");
    // QLabel and the text edits derive from QFrame, so they must be matched before the QFrame
    // branch further down.
    if (qobject_cast<const QLabel*>(w))
        return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QCheckBox*>(w))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(w))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QComboBox*>(w))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QTreeView*>(w))
        return QStringLiteral("TreeView");
    if (qobject_cast<const QListView*>(w))
        return QStringLiteral("ListBox");
    if (qobject_cast<const QSlider*>(w))
        return QStringLiteral("Slider");
    if (qobject_cast<const QProgressBar*>(w))
        return QStringLiteral("ProgressBar");
    // A plain QFrame is a Line when it is drawn as a horizontal or vertical line, and a PictureBox
    // otherwise; any other QFrame subclass keeps its class name.
    if (auto* frame = qobject_cast<const QFrame*>(w)) {
        if (cls == "QFrame") {
            const auto shape = frame->frameShape();
            if (shape == QFrame::HLine || shape == QFrame::VLine)
                return QStringLiteral("Line");
            return QStringLiteral("PictureBox");
        }
        return QString::fromLatin1(cls);
    }
    // A bare QWidget counts as a PictureBox, so RecordControls walks into it as a container.
    if (cls == "QWidget")
        return QStringLiteral("PictureBox");
    return QString::fromLatin1(cls);
}

QSize clsFormResize::SizeForScreen(int percent, const QSize& screenTwips)
{
    // Each side is floored, e.g. 75 percent of a width of 19201 twips gives 14400.
    const double f = double(percent) / 100.0;
    return {int(std::floor(f * screenTwips.width())), int(std::floor(f * screenTwips.height()))};
}

QWidget* clsFormResize::clientArea() const
{
    // Inside a QMainWindow, the central widget is the client, so the menu and status bars are left
    // out of the measured size.
    if (auto* main = qobject_cast<QMainWindow*>(m_Form.data()))
        if (main->centralWidget())
            return main->centralWidget();
    return m_Form;
}

QSize clsFormResize::clientTwips() const
{
    const QWidget* area = clientArea();
    // With no area, the result is an invalid size with negative sides, which ScaleControls treats
    // as no client area.
    return area ? area->size() * input::TwipsPerPixel : QSize();
}

void clsFormResize::ScaleControls()
{
    if (!m_Form)
        return;
    // A minimised window or one without a client area has no layout worth
    // keeping: nothing is recorded or scaled until it has one.
    const QSize now = clientTwips();
    const bool noClient = m_Form->isMinimized() || now.width() <= 0 || now.height() <= 0;
    // The first usable call only records the layout; scaling starts with the next call.
    if (m_FirstTime) {
        if (!noClient)
            RecordGeometry();
        return;
    }
    // This also keeps the ratios below from dividing by zero.
    if (noClient || m_OrigScaleWidth <= 0 || m_OrigScaleHeight <= 0)
        return;

    // e.g. a recorded height of 6000 twips and a current height of 9000 give ry = 1.5.
    const double ry = double(now.height()) / double(m_OrigScaleHeight);
    const double rx = double(now.width()) / double(m_OrigScaleWidth);
    for (const ControlGeometry& g : m_Controls) {
        QWidget* c = g.Ctl.data();
        if (!c)
            continue;
        const TagFlags f = ParseTag(c->property("Tag").toString());
        // For a Line, Width and Height hold its right and bottom ends; each flagged end is scaled
        // on its own, and an unflagged end stays where it is now.
        if (g.kind == QLatin1String("Line")) {
            const QRect cur = c->geometry();
            const int x1 = f.L ? toPixels(g.Left * rx) : cur.left();
            const int y1 = f.T ? toPixels(g.Top * ry) : cur.top();
            const int x2 = f.W ? toPixels(g.Width * rx) : cur.left() + cur.width();
            const int y2 = f.H ? toPixels(g.Height * ry) : cur.top() + cur.height();
            c->setGeometry(x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1));
            continue;
        }
        if (!movableKinds().contains(g.kind))
            continue;
        QRect r = c->geometry();
        const int top = f.T ? toPixels(g.Top * ry) : r.top();
        // The platform sizes a combo box itself: its height is never set.
        const bool fixedHeight = g.kind == QLatin1String("ComboBox");
        const int height = f.H && !fixedHeight ? toPixels(g.Height * ry) : r.height();
        const int left = f.L ? toPixels(g.Left * rx) : r.left();
        const int width = f.W ? toPixels(g.Width * rx) : r.width();
        // Sides are clamped at 0 so a shrink can never make them negative.
        c->setGeometry(left, top, std::max(0, width), std::max(0, height));
    }
}

void clsFormResize::SizeFormToScreen(std::int16_t percent)
{
    if (!m_Form)
        return;
    // Falls back to the primary screen; with no screen at all, nothing is resized.
    QScreen* screen = m_Form->screen() ? m_Form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The percentage applies to the whole window, so the frame's thickness is taken off to get the
    // client size.
    const QSize outer = SizeForScreen(percent, screen->geometry().size() * input::TwipsPerPixel);
    const QSize frame = m_Form->frameGeometry().size() - m_Form->size();
    m_Form->resize(std::max(0, toPixels(outer.width()) - frame.width()),
                   std::max(0, toPixels(outer.height()) - frame.height()));
}

void clsFormResize::RecordGeometry()
{
    // The size is recorded first; RecordControls then clears m_FirstTime, so the next
    // ScaleControls call scales.
    RecordFormSize();
    RecordControls();
}

void clsFormResize::RecordFormSize()
{
    const QSize s = clientTwips();
    m_OrigScaleWidth = s.width();
    m_OrigScaleHeight = s.height();
}

void clsFormResize::RecordControls()
{
    // Cleared first, so recording again does not leave duplicate entries.
    m_Controls.clear();
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        // Only direct children are taken, so nesting follows only containerKind; widgets inside
        // other controls stay out.
        const auto children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* c : children) {
            // Child widgets that are separate windows have their own geometry and are passed over.
            if (c->isWindow())
                continue;
            const QString kind = ControlTypeName(c);
            if (skippedKind(kind))
                continue;
            ControlGeometry g;
            g.Ctl = c;
            g.kind = kind;
            const QRect r = c->geometry();
            // A line keeps its right and bottom edges, not its width and height.
            if (kind == QLatin1String("Line")) {
                g.Left = r.left() * input::TwipsPerPixel;
                g.Top = r.top() * input::TwipsPerPixel;
                g.Width = (r.left() + r.width()) * input::TwipsPerPixel;
                g.Height = (r.top() + r.height()) * input::TwipsPerPixel;
            } else {
                g.Left = r.left() * input::TwipsPerPixel;
                g.Top = r.top() * input::TwipsPerPixel;
                g.Width = r.width() * input::TwipsPerPixel;
                g.Height = r.height() * input::TwipsPerPixel;
            }
            m_Controls << g;
            if (containerKind(kind))
                walk(c);
        }
    };
    // With no client area nothing is walked, but m_FirstTime is still cleared.
    if (QWidget* area = clientArea())
        walk(area);
    m_FirstTime = false;
}
