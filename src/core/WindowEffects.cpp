/*
 * Rolls a window up in height steps, paints a tinted grab of the desktop behind it as its
 * background, and tiles the narrow "Zoom" and "Properties" windows. An application-wide event
 * filter, installed at startup, stamps each top-level window's first Show with a rising counter in
 * a dynamic property, and Forms() sorts on that stamp. TileWindows turns window frames into twips
 * measured from the main window's client corner, runs TilePositions on those plain numbers, then
 * moves only the entries that changed. The roll delay and the order counter are the only state at
 * file scope.
 */
#include "WindowEffects.h"

#include "core/ErrorLog.h"
#include "platform/InputCodes.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Pixels are multiplied by this to get twips and divided by it to go back; the division in
// TileWindows is integer division, so it truncates.
constexpr int kTwips = input::TwipsPerPixel;
// Pause between roll steps in milliseconds; setRollStepDelay clamps it at 0 or more.
int g_rollDelay = 10;

// Runs a nested event loop, so other events, including a window's deletion, can happen during the
// wait; 0 or less only processes the events already pending.
void waitMs(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// First-show order of the top-level windows, kept by a watcher of Show events.
constexpr char kLoadOrder[] = "tw_loadOrder";
// Shared by the watcher and Forms(), so no two windows ever get the same stamp.
qint64 g_nextOrder = 1;

class LoadOrderWatcher : public QObject
{
public:
    using QObject::QObject;
    // Returns false so the Show event still reaches its window; a window already stamped keeps its
    // first stamp.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !w->property(kLoadOrder).isValid())
                w->setProperty(kLoadOrder, g_nextOrder++);
        }
        return false;
    }
};

// The static QPointer keeps a single watcher, which is made again if it was destroyed; nothing
// happens before a QCoreApplication exists.
void watchLoadOrder()
{
    static QPointer<LoadOrderWatcher> watcher;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new LoadOrderWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
}

}  // namespace

// The watcher starts with the application, so every window's first showing counts.
Q_COREAPP_STARTUP_FUNCTION(watchLoadOrder)

namespace {

// Only windows of type Window, Dialog, Sheet or Tool count, so popups and tool tips are left out.
bool isForm(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

// The Top a tiled window takes, by its slot; -1 for a slot past the 35th.
int tileTop(int slot, int tickerTop, int formTop)
{
    // Slots 0–4 sit 700 twips below the ticker, 5–9 at 1150, slot 10 at 1600; from slot 11 on,
    // rows are measured from the pressed window's top instead, e.g. slot 16 gets formTop + 1350.
    if (slot <= 4)
        return tickerTop + 700;
    if (slot <= 9)
        return tickerTop + 1150;
    if (slot == 10)
        return tickerTop + 1600;
    if (slot <= 14)
        return formTop + 1600;
    if (slot <= 19)
        return formTop + 1350;
    if (slot <= 24)
        return formTop + 1800;
    if (slot <= 29)
        return formTop + 2250;
    if (slot <= 34)
        return formTop + 2700;
    return -1;
}

}  // namespace

// steps = 0 throws error 11 before any division takes place.
std::int16_t RollStep(int heightTwips, int steps)
{
    if (steps == 0)
        throw RuntimeError::make(11);
    // The quotient is rounded by CInt, e.g. 100 twips over 8 steps gives 12.5, which rounds to 12.
    return rt::CInt(QVariant(double(heightTwips) / double(steps)));
}

// Takes the step off steps - 1 times, e.g. 100 twips over 4 steps gives 75, 50, 25; with steps = 1
// the list is empty.
QVector<int> RollHeights(int heightTwips, int steps)
{
    const int step = RollStep(heightTwips, steps);
    QVector<int> heights;
    int h = heightTwips;
    for (int i = 1; i <= steps - 1; ++i) {
        h -= step;
        heights << h;
    }
    return heights;
}

void setRollStepDelay(int milliseconds)
{
    g_rollDelay = std::max(0, milliseconds);
}

void RollWindow(QWidget* form, int steps)
{
    if (!form || form->isMaximized())
        return;
    try {
        // Thrown inside the try so that it is logged like any other failure rather than escaping.
        if (form->isMinimized())
            throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        const int step = RollStep(form->height() * kTwips, steps);
        // The window's own layout must not hold it at its smallest size.
        if (QLayout* layout = form->layout())
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        // Without zeroing the minimum size, setGeometry could not shrink the window below it.
        form->setMinimumSize(0, 0);
        QPointer<QWidget> guard(form);
        for (int i = 1; i <= steps - 1; ++i) {
            // The wait below runs events, and the window may be deleted during it; the guard stops
            // the roll then.
            if (!guard)
                return;
            // Each step starts from the current geometry, so a resize made during a wait carries
            // over; the height is clamped at 0.
            const QRect g = form->geometry();
            const int heightTwips = g.height() * kTwips - step;
            form->setGeometry(g.x(), g.y(), g.width(), std::max(0, input::toPixels(heightTwips)));
            waitMs(g_rollDelay);
        }
    } catch (const RuntimeError& e) {
        // Failures are logged and not rethrown, so callers go on to hide or unload the window.
        LogError(e, QStringLiteral("Misc_RollWindow"), false);
    } catch (const std::exception& e) {
        LogError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("Tradewright"), QStringLiteral("Misc_RollWindow"),
                 false);
    }
}

QImage TintImage(const QImage& image, std::uint32_t tint)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    // The tint's low byte is red, e.g. the default 0xFAFAAA gives the mask (170, 250, 250), which
    // turns a white pixel into that colour; the alpha is forced opaque.
    const QRgb mask = qRgb(int(tint & 0xFF), int((tint >> 8) & 0xFF), int((tint >> 16) & 0xFF));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & mask) | 0xFF000000u;
    }
    return out;
}

void SeeThrough(QWidget* form, std::uint32_t tint)
{
    if (!form)
        return;
    // Each step goes on when the one before did nothing (no screen to copy from).
    const QRect outer = form->frameGeometry();
    const QSize client = form->size();
    // The window is hidden and events are processed so that the window itself is not in the grab.
    form->hide();
    QCoreApplication::processEvents();
    QImage desk;
    if (QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen()) {
        const QPoint at = outer.topLeft() - screen->geometry().topLeft();
        desk = screen->grabWindow(0, at.x(), at.y(), client.width(), client.height()).toImage();
    }
    form->show();
    // A failed grab falls back to white, so the background becomes the plain tint colour.
    if (desk.isNull()) {
        desk = QImage(client, QImage::Format_RGB32);
        desk.fill(Qt::white);
    }
    QPalette palette = form->palette();
    palette.setBrush(QPalette::Window, QPixmap::fromImage(TintImage(desk, tint)));
    form->setPalette(palette);
    // Without auto-fill, the palette's pixmap brush would not be painted behind the children.
    form->setAutoFillBackground(true);
}

void TilePositions(QVector<TileForm>& forms, int formIndex, int formTop, int tickerTop)
{
    // Only entries that are tiled take a slot, in list order; those past slot 34 still advance the
    // count but keep their places.
    int slot = 0;
    for (int i = 0; i < forms.size(); ++i) {
        TileForm& f = forms[i];
        const bool named = f.name == QLatin1String("Zoom") || f.name == QLatin1String("Properties");
        if (!named || f.width >= 3000)
            continue;
        if (slot <= 34) {
            // The first window of each row of five starts at 0; the others start where the list's
            // previous entry ends.
            if (slot % 5 == 0 || i == 0)
                f.left = 0;
            else
                f.left = forms[i - 1].left + forms[i - 1].width;
            // This is read anew for each entry, so once the pressed window's own entry has been
            // retiled, later slots use its new top.
            const int top = formIndex >= 0 && formIndex < forms.size() ? forms[formIndex].top : formTop;
            f.top = tileTop(slot, tickerTop, top);
        }
        ++slot;
    }
}

QList<QWidget*> Forms()
{
    // Makes sure the watcher exists even if the startup hook did not install it.
    watchLoadOrder();
    QList<QWidget*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isForm(w))
            forms << w;
    // Windows never shown yet count as loaded now, after the others.
    for (QWidget* w : forms)
        if (!w->property(kLoadOrder).isValid())
            w->setProperty(kLoadOrder, g_nextOrder++);
    // A stable sort keeps topLevelWidgets order for equal stamps.
    std::stable_sort(forms.begin(), forms.end(), [](QWidget* a, QWidget* b) {
        return a->property(kLoadOrder).toLongLong() < b->property(kLoadOrder).toLongLong();
    });
    return forms;
}

void TileWindows(QWidget* form, const TileBase& base)
{
    // The rows are laid out from the main window's client area, so the strips line
    // up inside it below its ticker; without a main window, from the screen's corner.
    QPoint origin;
    // Global position of the main window's client corner; with no main window it stays (0, 0).
    if (QWidget* main = base.mainWindow)
        origin = main->mapToGlobal(QPoint(0, 0));
    const QList<QWidget*> windows = Forms();
    QVector<TileForm> forms;
    int formIndex = -1;
    for (QWidget* w : windows) {
        const QRect g = w->frameGeometry().translated(-origin);
        if (w == form)
            formIndex = int(forms.size());
        forms.push_back({w->objectName(), g.x() * kTwips, g.y() * kTwips, g.width() * kTwips});
    }
    // With no pressed window, formIndex stays -1 and formTop is 0.
    const int formTop = form ? (form->frameGeometry().y() - origin.y()) * kTwips : 0;
    const int tickerTop = base.tickerTop ? base.tickerTop() : 0;
    // The copy lets the loop below move only the windows whose twip position changed.
    const QVector<TileForm> before = forms;
    TilePositions(forms, formIndex, formTop, tickerTop);
    // A platform that ignores moves leaves the windows where they are.
    for (int i = 0; i < forms.size(); ++i)
        if (forms[i].left != before[i].left || forms[i].top != before[i].top)
            PlaceWindow(*windows[i], origin + QPoint(forms[i].left / kTwips, forms[i].top / kTwips));
}
