/*
 * Runs a water-ripple effect on a 256-colour picture. A picture is loaded and turned into two
 * indexed copies, then IntRippleImage sizes the distance and wave tables from its dimensions.
 * DoRipple then draws a first frame and starts a timer whose ticks each call RippleFrame, until a
 * second DoRipple sets m_idle. Each frame recomputes the wave heights for the new phase and
 * rebuilds every byte of the shown copy from the untouched source, shifting it along its row by
 * the wave height at its distance from the centre.
 */
#include "ClsManip.h"

#include "platform/AppPath.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kBitmapsOnly = " 256-color bitmaps only";

// The picture as palette indexes. A picture of at most 256 colours (a GIF) keeps
// its exact colours; a richer one gets the nearest 256.
QImage toIndexed(const QImage& picture)
{
    // An already indexed picture keeps its own palette as it is.
    if (picture.format() == QImage::Format_Indexed8)
        return picture.copy();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QVector<QRgb> table;
    // Collects distinct colours and stops once a 257th turns up, since the exact palette can no
    // longer be used then.
    for (int y = 0; y < rgb.height() && table.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (!table.contains(line[x])) {
                table << line[x];
                if (table.size() > 256)
                    break;
            }
    }
    // At most 256 colours: the collected table becomes the palette, so each pixel keeps its exact
    // colour.
    if (table.size() <= 256)
        return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    return rgb.convertToFormat(QImage::Format_Indexed8);
}

}  // namespace

ClsManip::ClsManip(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(40);
    // IntRippleImage sets m_idle without stopping the timer, so a running ripple then ends at its
    // next tick.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_idle) {
            m_timer.stop();
            return;
        }
        RippleFrame();
    });
}

ClsManip::~ClsManip()
{
    m_timer.stop();
}

int ClsManip::rnd(double v)
{
    return int(std::nearbyint(v));
}

int ClsManip::SourceColumn(int x, int w, int bytesPerRow)
{
    if (bytesPerRow <= 0)
        return 0;
    const int last = bytesPerRow - 1;
    // With 8 bytes per row (last 7), x 3 and w -6 give 9, folded to 2*7-9 = 5; a negative
    // difference is already mirrored at 0 by abs.
    int s = std::abs(x - w);
    if (s > last)
        s = 2 * last - s;  // mirrored at the right edge, as the left edge mirrors at 0
    // A fold that lands below 0 (s beyond 2*last) is held at the edge.
    return std::clamp(s, 0, last);
}

void ClsManip::IntCls(QWidget* frm1, QLabel* Pict1, QLabel* pict2)
{
    m_frm1 = frm1;
    m_Pict1 = Pict1;
    m_pict2Box = pict2;
}

void ClsManip::loadPictures(const QImage& picture)
{
    if (picture.isNull()) {
        m_pict1 = QImage();
        m_pict2 = QImage();
    } else {
        // The effect works on palette indexes: every picture becomes 256 colours.
        m_pict1 = toIndexed(picture);
        // m_pict2 must be its own copy: RippleFrame rewrites m_pict1 in place while reading from
        // m_pict2.
        m_pict2 = m_pict1.copy();
    }
    repaint();
    if (m_pict2Box)
        m_pict2Box->setPixmap(m_pict2.isNull() ? QPixmap() : QPixmap::fromImage(m_pict2));
}

void ClsManip::IntRipple(const QString& fileName, float frequency)
{
    QImage picture;
    // A file is read at its resolved path and a Qt resource path (':') loads directly; anything
    // else leaves the picture null and both copies empty.
    if (FileExists(fileName))
        picture.load(ResolvePath(fileName));
    else if (fileName.startsWith(u':'))
        picture.load(fileName);
    m_frq = frequency;
    loadPictures(picture);
    // Passing m_pict1 itself matches its cacheKey, so the pictures are not loaded a second time.
    IntRippleImage(m_pict1, frequency);
}

void ClsManip::IntRippleImage(const QImage& picture, float frequency)
{
    m_frq = frequency;
    if (picture.cacheKey() != m_pict1.cacheKey())
        loadPictures(picture);
    const int width = m_pict1.width();
    const int height = m_pict1.height();
    // For a picture 100 rows high, m_halfH is 51, one row past the middle.
    m_halfH = height / 2 + 1;
    m_foldLimit = 2 * m_halfH;
    m_halfW = width / 2 + 1;
    // For a 100 by 100 picture, sqrt(51*51 + 51*51) + 2 is about 74.1, so m_waveMax is 74.
    m_waveMax = rnd(std::sqrt(double(m_halfH) * m_halfH + double(m_halfW) * m_halfW) + 2);

    // The table covers every distance the frame loop can ask for: the padding bytes
    // at the end of a row lie further from the centre than half the width.
    const int bytesPerRow = m_pict1.isNull() ? 0 : int(m_pict1.bytesPerLine());
    const int maxDx = std::max(m_halfW, bytesPerRow - 1 - m_halfW);
    const int maxDy = std::max(m_halfH, height - 1 - m_halfH);
    m_distCols = maxDx + 1;
    m_distRows = maxDy + 1;
    m_distTab.resize(m_distCols * m_distRows);
    int maxDist = 0;
    for (int dy = 0; dy < m_distRows; ++dy)
        for (int dx = 0; dx < m_distCols; ++dx) {
            const int d = rnd(std::sqrt(double(dx) * dx + double(dy) * dy));
            m_distTab[dy * m_distCols + dx] = d;
            maxDist = std::max(maxDist, d);
        }
    // Sized past the largest tabulated distance, so every distance RippleFrame reads from DistTab
    // indexes this table.
    m_waveTab.fill(0, std::max(m_waveMax, maxDist) + 1);
    // A freshly set-up effect is idle; nothing moves until DoRipple is called.
    m_idle = true;
}

int ClsManip::DistTab(int dx, int dy) const
{
    // Offsets outside the table count as distance 0.
    if (dx < 0 || dy < 0 || dx >= m_distCols || dy >= m_distRows)
        return 0;
    return m_distTab[dy * m_distCols + dx];
}

bool ClsManip::eightBit() const
{
    return !m_pict1.isNull() && !m_pict2.isNull() && m_pict1.format() == QImage::Format_Indexed8 &&
           m_pict2.format() == QImage::Format_Indexed8 && m_pict1.size() == m_pict2.size();
}

void ClsManip::DoRipple(float frequency)
{
    // A stopping call still stores the clamped frequency, which the next frames use.
    m_frq = std::clamp(frequency, 0.01f, 1.0f);
    if (!m_idle) {
        // The frame in progress (if any) has finished: ticks never overlap.
        m_idle = true;
        m_timer.stop();
        return;
    }
    m_idle = false;
    // The first frame is drawn at once; the timer starts only when that frame could be drawn.
    if (RippleFrame())
        m_timer.start();
}

bool ClsManip::RippleFrame()
{
    // The counter wraps round instead of overflowing, so a long run never ends by itself.
    m_phase = m_phase == 32767 ? std::int16_t(-32768) : std::int16_t(m_phase + 1);
    for (int d = 0; d < m_waveTab.size(); ++d)
        m_waveTab[d] = rnd(std::sin(double(d - m_phase) * double(m_frq)) * 15.0);

    if (!eightBit()) {
        m_timer.stop();
        Dialogs::MsgBox(QString::fromLatin1(kBitmapsOnly), Dialogs::vbCritical);
        return false;
    }

    // Using the shorter row of the two keeps every read and write inside both pictures.
    const int bytesPerRow = int(std::min(m_pict1.bytesPerLine(), m_pict2.bytesPerLine()));
    const int height = m_pict1.height();
    for (int y = 0; y < height; ++y) {
        const uchar* src = m_pict2.constScanLine(y);
        uchar* dst = m_pict1.scanLine(y);
        const int dy = std::abs(y - m_halfH);
        for (int x = 0; x < bytesPerRow; ++x) {
            const int d = DistTab(std::abs(x - m_halfW), dy);
            // A distance past the wave table leaves the byte where it is (w 0 gives column x).
            const int w = d < m_waveTab.size() ? m_waveTab[d] : 0;
            // Only the column moves: each byte comes from the same row of the source.
            dst[x] = src[SourceColumn(x, w, bytesPerRow)];
        }
    }
    repaint();
    emit frameDrawn();
    return true;
}

void ClsManip::repaint()
{
    if (m_Pict1)
        m_Pict1->setPixmap(m_pict1.isNull() ? QPixmap() : QPixmap::fromImage(m_pict1));
}
