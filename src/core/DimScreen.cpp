/*
 * Dims a window by laying a child widget over it that shows a checkerboarded copy of the window's
 * grabbed image. At most one overlay is tracked at a time, in g_overlay, which all the calls
 * share: DimForm replaces any existing one, ResetScreen deletes it, and IsDimmed and DimmedImage
 * read it.
 */
#include "DimScreen.h"

#include "core/ErrorLog.h"
#include "platform/InputCodes.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// Paints the dimmed copy over the whole of its parent and keeps covering it when
// the parent is resized or repainted underneath.
class DimOverlay : public QWidget
{
public:
    DimOverlay(QWidget* parent, QImage image) : QWidget(parent), m_image(std::move(image))
    {
        setObjectName(QStringLiteral("DimOverlay"));
        // The overlay paints every pixel itself, so Qt need not draw what lies beneath it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(parent->rect());
        // Watching the parent lets the overlay follow its size and stay above children added
        // later.
        parent->installEventFilter(this);
        raise();
        show();
    }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Black under the image covers whatever part the copy does not reach once the parent has
        // grown.
        p.fillRect(rect(), Qt::black);
        p.drawImage(QPoint(0, 0), m_image);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // Returning false lets the parent still handle every event it watches.
        return false;
    }

private:
    QImage m_image;
};

// QPointer turns null when the overlay is destroyed along with its parent, so the other calls then
// see no veil.
QPointer<DimOverlay> g_overlay;

}  // namespace

QImage DimImage(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Row 0 starts blacking at x 1 and row 1 at x 0, which alternates into the checkerboard.
        for (int x = (y + 1) % 2; x < out.width(); x += 2)
            line[x] = qRgb(0, 0, 0);
    }
    return out;
}

QSize DimSize(int widthTwips, int heightTwips)
{
    // The integer division drops any remainder smaller than one pixel.
    return {widthTwips / input::TwipsPerPixel, heightTwips / input::TwipsPerPixel};
}

void DimForm(QWidget*& form, QWidget* main)
{
    if (!main)
        return;
    form = main;
    // The old veil goes before the grab, so the new copy is not dimmed twice.
    if (g_overlay)
        ResetScreen();
    const QImage dimmed = DimImage(main->grab().toImage());
    g_overlay = new DimOverlay(main, dimmed);
}

void ResetScreen()
{
    if (!g_overlay)
        return;
    // The parent is taken before the delete so it can repaint what the veil covered.
    QWidget* main = g_overlay->parentWidget();
    delete g_overlay.data();
    if (main)
        main->update();
}

bool IsDimmed()
{
    return !g_overlay.isNull();
}

QImage DimmedImage()
{
    return g_overlay ? g_overlay->image() : QImage();
}
