/*
 * Draws every named picture the shell uses, keeps each one once drawn, and holds the memory
 * contexts that keep a picture for gauge drawing. Bitmap is the single way in: it finds the name
 * in the skin table, takes a style and colour from the skin's bar name, and paints a bar or a
 * marker, or else a button face or a scroll arrow. Contexts live in one process-wide list and are
 * numbered by position from 1. LoadSkin joins the two parts: it reads PicBar, sets SkinName and
 * SkinBackName, names the bar on each strip slot, and puts the marker into a new context kept in
 * SkinDC.
 */
#include "shell/GaugeSkins.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "shell/StockStrip.h"

#include <QColor>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <vector>

// A function-local static built on its first call, so SkinName, SkinBackName and SkinDC all reach
// the same object.
SkinState& skinState()
{
    static SkinState state;
    return state;
}

namespace Skins {

namespace {

enum class Style { Neon, Metal, Glass, Plastic };

// Style and base colour taken from a skin name; a row's marker uses the same look as its bar,
// because both are worked out from the row's bar name.
struct Look
{
    Style style;
    QColor colour;
};

// Rows follow picBar 0 to 10, but LoadSkin compares the setting with the picBar field, not with
// the row's position.
constexpr std::array<SkinRow, 11> kTable{{
    {0, "NeonBlue", "NeonBlueB", {300, 16}, {8, 10}},
    {1, "NeonGreen", "NeonGreenB", {300, 16}, {7, 10}},
    {2, "NeonRed", "NeonRedB", {300, 16}, {9, 10}},
    {3, "GoldMetal", "GoldMetalB", {300, 18}, {8, 11}},
    {4, "GreenMetal", "GreenMetalB", {300, 18}, {10, 11}},
    {5, "GlassBlue", "GlassBlueB", {300, 16}, {9, 10}},
    {6, "GlassGreen", "GlassGreenB", {300, 16}, {9, 10}},
    {7, "GlassRed", "GlassRedB", {300, 16}, {9, 10}},
    {8, "PlasticBlue", "PlasticBlueB", {300, 16}, {7, 8}},
    {9, "PlasticGreen", "PlasticGreenB", {300, 16}, {7, 8}},
    {10, "PlasticViolet", "PlasticVioletB", {300, 16}, {7, 8}},
}};

// The colour is the first keyword found in the order BLUE, GREEN, RED, VIOLET, GOLD, or grey if
// there is none. The style comes from the prefix, with METAL found anywhere and Plastic as the
// fallback. Example: "GreenMetal" is Metal, and because it starts with GREEN its colour becomes a
// fixed muted green; "GoldMetal" keeps the gold.
Look lookOf(const QString& skin)
{
    const QString s = skin.toUpper();
    auto colour = [&]() -> QColor {
        if (s.contains(QLatin1String("BLUE")))
            return QColor(40, 120, 255);
        if (s.contains(QLatin1String("GREEN")))
            return QColor(30, 200, 90);
        if (s.contains(QLatin1String("RED")))
            return QColor(235, 50, 50);
        if (s.contains(QLatin1String("VIOLET")))
            return QColor(150, 70, 210);
        if (s.contains(QLatin1String("GOLD")))
            return QColor(212, 170, 60);
        return QColor(128, 128, 128);
    }();
    if (s.startsWith(QLatin1String("NEON")))
        return {Style::Neon, colour};
    if (s.contains(QLatin1String("METAL")))
        return {Style::Metal, s.startsWith(QLatin1String("GREEN")) ? QColor(110, 160, 110) : colour};
    if (s.startsWith(QLatin1String("GLASS")))
        return {Style::Glass, colour};
    return {Style::Plastic, colour};
}

// Built once from the header's RGB constants; faces are painted on the button-face colour, and
// bars and arrows on the strip colour.
const QColor kFace = QColor::fromRgb(kButtonFace);
const QColor kStrip = QColor::fromRgb(kStripBack);

// Centres of the marker at the five rating positions on a gauge of the strip's
// width, so the bar's ticks sit under the marker (r = 5 .. 1, left to right).
std::vector<double> tickCentres(int barWidth)
{
    const double w = barWidth + 5;  // the gauge boxes are five pixels wider than the bar
    std::vector<double> xs;
    // Example for a 300-pixel bar: w = 305, giving about 13.5 for r = 5, 152.3 for r = 3 and 291.1
    // for r = 1; each includes the 4 pixels added for half the marker width.
    for (int r = 5; r >= 1; --r)
        xs.push_back(((5 - r) * (w - w * 6.5 / 100) + r * (w * 2.5 / 100)) / 4 + kMarkerCopyWidth / 2.0);
    return xs;
}

QImage blank(QSize size, const QColor& fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage drawBar(const SkinRow& row)
{
    // The image is row.gauge in size, for example 300 x 16 for the glass skins.
    const Look look = lookOf(QString::fromLatin1(row.name));
    const QSize size = row.gauge;
    const int w = size.width();
    const int h = size.height();
    const QColor c = look.colour;
    // Tick positions depend only on the bar width, so every style puts its ticks at the same x
    // values.
    const auto ticks = tickCentres(w);

    switch (look.style) {
    case Style::Neon: {
        QImage image = blank(size, QColor(14, 18, 26));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double cy = h / 2.0;
        // The glow: wide faint strokes under a narrow bright core.
        for (int i = 5; i >= 1; --i) {
            QColor glow = c;
            // The widest stroke is painted first: i = 5 gives a 10-pixel pen at alpha 30 and i = 1
            // a 2-pixel pen at alpha 102, so brightness builds up toward the centre line.
            glow.setAlpha(30 + 18 * (5 - i));
            p.setPen(QPen(glow, 2.0 * i, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, cy), QPointF(w - 6, cy));
        }
        // The core is drawn after the glow so that it lies on top.
        p.setPen(QPen(c.lighter(170), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, cy), QPointF(w - 6, cy));
        QColor tick = c.lighter(150);
        tick.setAlpha(200);
        p.setPen(QPen(tick, 1.0));
        for (double x : ticks) {
            // Ticks are short marks at the top and bottom edges, which keeps the glowing centre
            // line clear.
            p.drawLine(QPointF(x, 1.5), QPointF(x, 4));
            p.drawLine(QPointF(x, h - 4), QPointF(x, h - 1.5));
        }
        return image;
    }
    case Style::Metal: {
        QImage image = blank(size, kStrip);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, c.lighter(165));
        g.setColorAt(0.45, c.lighter(110));
        g.setColorAt(0.55, c.darker(125));
        g.setColorAt(1.0, c.lighter(130));
        p.fillRect(QRect(0, 0, w, h), g);
        // Brushed lines, the same on every drawing.
        unsigned seed = 12345;
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 0; x < w; x += 3) {
                // A linear congruential step from a fixed starting seed, so the streak pattern is
                // identical on every call; unsigned arithmetic wraps modulo 2^32.
                seed = seed * 1103515245u + 12345u;
                // Each streak is 3 to 11 pixels long, taken from the bits above 16, and bit 8
                // picks a faint light or dark streak; a streak starts every third pixel, so
                // neighbours overlap.
                const int len = 3 + int((seed >> 16) % 9);
                QColor line = ((seed >> 8) & 1) ? QColor(255, 255, 255, 34) : QColor(0, 0, 0, 26);
                p.setPen(line);
                p.drawLine(x, y, x + len, y);
            }
        }
        p.setPen(c.darker(190));
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(QColor(255, 255, 255, 120));
        p.drawLine(1, 1, w - 2, 1);
        for (double x : ticks) {
            // Ticks are rounded to whole pixels because this painter has no antialiasing. Each
            // tick gets a dark line with a light line one pixel to its right.
            const int xi = int(std::lround(x));
            p.setPen(c.darker(200));
            p.drawLine(xi, h - 6, xi, h - 2);
            p.setPen(QColor(255, 255, 255, 140));
            p.drawLine(xi + 1, h - 6, xi + 1, h - 2);
        }
        return image;
    }
    case Style::Glass: {
        QImage image = blank(size, kStrip);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF body(0.5, 0.5, w - 1, h - 1);
        // A radius of half the inner height makes the ends semicircles: 7.5 for a 16-pixel bar.
        const double radius = (h - 1) / 2.0;
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, c.lighter(175));
        g.setColorAt(0.5, c);
        g.setColorAt(1.0, c.darker(140));
        p.setPen(QPen(c.darker(170), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(body, radius, radius);
        // The shine covers only the upper half and is inset 3 pixels at each side, so the border
        // stays visible.
        QLinearGradient shine(0, 0, 0, h / 2.0);
        shine.setColorAt(0.0, QColor(255, 255, 255, 190));
        shine.setColorAt(1.0, QColor(255, 255, 255, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawRoundedRect(QRectF(3, 1.5, w - 6, h / 2.0 - 1), radius / 2, radius / 2);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
        for (double x : ticks)
            p.drawLine(QPointF(x, h - 5), QPointF(x, h - 2.5));
        return image;
    }
    case Style::Plastic: {
        QImage image = blank(size, kStrip);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, c.lighter(125));
        g.setColorAt(1.0, c.darker(115));
        p.setPen(QPen(c.darker(150), 1.0));
        p.setBrush(g);
        // The body is inset 2.5 pixels at top and bottom, so strip colour shows above and below
        // it; here the ticks are small dots one pixel below the middle.
        p.drawRoundedRect(QRectF(0.5, 2.5, w - 1, h - 5), 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
        p.drawLine(QPointF(3, 3.5), QPointF(w - 3, 3.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        for (double x : ticks)
            p.drawEllipse(QPointF(x, h / 2.0 + 1), 1.3, 1.3);
        return image;
    }
    }
    return {};
}

// The marker: a small thumb drawn in the top-left 8 x 10 pixels that the gauges
// copy; a larger marker bitmap carries a shadow in its extra columns and rows.
QImage drawMarker(const SkinRow& row)
{
    const Look look = lookOf(QString::fromLatin1(row.name));
    const QSize size = row.marker;
    const QColor c = look.colour;
    // The thumb is clipped to the bitmap. PlasticBlueB, at 7 x 8, is covered entirely by a 7 x 8
    // thumb. GreenMetalB, at 10 x 11, keeps two columns and one row of the background fill beside
    // and below its 8 x 10 thumb.
    const int tw = std::min(size.width(), kMarkerCopyWidth);
    const int th = std::min(size.height(), kMarkerCopyHeight);

    // Outside the thumb, neon markers keep the neon bar's dark backdrop, and the other styles a
    // very dark shade of the skin colour.
    QImage image = blank(size, look.style == Style::Neon ? QColor(14, 18, 26) : c.darker(230));
    QPainter p(&image);
    const QRect thumb(0, 0, tw, th);

    switch (look.style) {
    case Style::Neon: {
        p.fillRect(thumb, QColor(250, 250, 255));
        p.setPen(c);
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
        p.setPen(c.lighter(140));
        p.drawRect(thumb.adjusted(1, 1, -2, -2));
        p.setPen(QColor(20, 24, 32));
        p.drawLine(tw / 2, 2, tw / 2, th - 3);
        break;
    }
    case Style::Metal: {
        QLinearGradient g(0, 0, tw, 0);
        g.setColorAt(0.0, QColor(250, 250, 250));
        g.setColorAt(0.5, QColor(170, 170, 175));
        g.setColorAt(1.0, QColor(95, 95, 100));
        p.fillRect(thumb, g);
        p.setPen(QColor(60, 60, 60));
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
        p.setPen(QColor(255, 255, 255));
        p.drawLine(1, 1, tw - 2, 1);
        p.drawLine(1, 1, 1, th - 2);
        p.setPen(c.darker(160));
        p.drawLine(tw / 2, 3, tw / 2, th - 4);
        break;
    }
    case Style::Glass: {
        QLinearGradient g(0, 0, 0, th);
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(0.5, c.lighter(140));
        g.setColorAt(1.0, c.darker(150));
        p.fillRect(thumb, g);
        p.setPen(c.darker(220));
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
        p.setPen(QColor(255, 255, 255));
        p.drawLine(2, 1, tw - 3, 1);
        break;
    }
    case Style::Plastic: {
        p.fillRect(thumb, QColor(250, 248, 240));
        p.setPen(c.darker(200));
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
        p.setPen(c);
        p.drawLine(tw / 2, 2, tw / 2, th - 3);
        break;
    }
    }
    return image;
}

// An oval button face of 50 x 25 pixels.
QImage drawFace(const QColor& colour, bool pressed)
{
    // The 46 x 21 oval sits in a 50 x 25 image filled with the button-face colour, so its
    // antialiased edge blends into the bar behind it.
    QImage image = blank(QSize(50, 25), kFace);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF oval(1.5, 1.5, 46, 21);
    // A soft shadow under the oval.
    p.setPen(Qt::NoPen);
    // A pressed face gets a lighter shadow, a body highlight centred 2 pixels above the middle
    // instead of 3 below it, a dimmer highlight and a weaker glint; together these make it look
    // pushed in.
    p.setBrush(QColor(0, 0, 0, pressed ? 30 : 60));
    p.drawEllipse(oval.translated(1, 1.2));
    QRadialGradient body(oval.center() + QPointF(0, pressed ? -2 : 3), 30);
    body.setColorAt(0.0, colour.lighter(pressed ? 115 : 150));
    body.setColorAt(0.7, colour);
    body.setColorAt(1.0, colour.darker(170));
    p.setBrush(body);
    p.setPen(QPen(colour.darker(230), 1.0));
    p.drawEllipse(oval);
    // The glint on the upper half.
    QLinearGradient shine(0, 2, 0, 12);
    shine.setColorAt(0.0, QColor(255, 255, 255, pressed ? 110 : 200));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QRectF(8, 3, 34, 10));
    return image;
}

// A scroll arrow of 50 x 20 pixels: two chevrons pointing up or down.
QImage drawArrow(bool up)
{
    QImage image = blank(QSize(50, 20), kStrip);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto chevron = [&](double tipY, const QColor& colour, double dy) {
        // For an up arrow dir is 1, so the base lies 6 pixels below the tip and the triangle
        // points up; a down arrow flips this.
        const double dir = up ? 1.0 : -1.0;
        QPainterPath path;
        path.moveTo(25, tipY + dy);
        path.lineTo(25 + 9, tipY + dir * 6 + dy);
        path.lineTo(25 - 9, tipY + dir * 6 + dy);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(path);
    };
    // Each shadow is painted first, 1 pixel further from the tip, and then covered by its chevron.
    // In the up arrow the upper chevron is grey and the lower one blue; the down arrow mirrors
    // this, with tips at 17 and 10.
    if (up) {
        chevron(3, QColor(0, 0, 0, 120), 1);
        chevron(3, QColor(150, 165, 185), 0);
        chevron(10, QColor(0, 0, 0, 120), 1);
        chevron(10, QColor(95, 160, 255), 0);
    } else {
        chevron(17, QColor(0, 0, 0, 120), -1);
        chevron(17, QColor(150, 165, 185), 0);
        chevron(10, QColor(0, 0, 0, 120), -1);
        chevron(10, QColor(95, 160, 255), 0);
    }
    return image;
}

const SkinRow* rowByName(const QString& name, bool* isMarker)
{
    // In each row the bar name is tried before the marker name. isMarker must point to writable
    // storage, and it is set only on a match.
    for (const SkinRow& row : kTable) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            *isMarker = false;
            return &row;
        }
        if (name.compare(QLatin1String(row.backName), Qt::CaseInsensitive) == 0) {
            *isMarker = true;
            return &row;
        }
    }
    return nullptr;
}

// The picture of a program bitmap, drawn; null for a name the program does not have.
QImage drawBitmap(const QString& name)
{
    // Skin names are tried first. The fixed names below are compared in upper case, so "b2" and
    // "arrowup" are found as well.
    bool isMarker = false;
    if (const SkinRow* row = rowByName(name, &isMarker))
        return isMarker ? drawMarker(*row) : drawBar(*row);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("B1"))
        return drawFace(QColor(40, 90, 215), false);
    if (upper == QLatin1String("B2"))
        return drawFace(QColor(22, 50, 140), true);
    if (upper == QLatin1String("B3"))
        return drawFace(QColor(220, 40, 40), false);
    if (upper == QLatin1String("B4"))
        return drawFace(QColor(30, 170, 60), false);
    if (upper == QLatin1String("ARROWUP"))
        return drawArrow(true);
    if (upper == QLatin1String("ARROWDN"))
        return drawArrow(false);
    return {};
}

}  // namespace

const std::array<SkinRow, 11>& Table()
{
    return kTable;
}

QStringList Names()
{
    // The 22 skin names come in table order, each bar before its marker, followed by the six fixed
    // names: 28 in all.
    QStringList names;
    for (const SkinRow& row : kTable)
        names << QString::fromLatin1(row.name) << QString::fromLatin1(row.backName);
    names << QStringLiteral("B1") << QStringLiteral("B2") << QStringLiteral("B3") << QStringLiteral("B4")
          << QStringLiteral("ArrowUp") << QStringLiteral("ArrowDn");
    return names;
}

QImage Bitmap(const QString& name)
{
    // The cache key is the upper-case name, so "glassblueb" and "GlassBlueB" share one entry. A
    // null result is not stored, so an unknown name is looked up again on every call.
    static QHash<QString, QImage> cache;
    const QString key = name.toUpper();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QImage image = drawBitmap(name);
    if (!image.isNull())
        cache.insert(key, image);
    return image;
}

}  // namespace Skins

// ---- memory contexts -----------------------------------------------------------

namespace {

// Its 1-based number is its position in the list. Within this file only ResetSkinState removes
// entries, so a number keeps naming the same context until then.
struct MemContext
{
    QImage blank;     // the bitmap the context was made with
    QImage selected;  // what is selected into it now (the blank or a loaded bitmap)
    bool live = true;
};

std::vector<MemContext>& contexts()
{
    static std::vector<MemContext> list;
    return list;
}

}  // namespace

std::int32_t CreateMemHdc(std::int16_t width, std::int16_t height)
{
    auto& list = contexts();
    MemContext ctx;
    // A zero or negative size leaves the context without a picture, yet it is still appended.
    // Example: on an empty list, CreateMemHdc(8, 10) returns 1; CreateMemHdc(0, 10) then returns 0
    // but takes slot 2, so the next good call returns 3.
    if (width > 0 && height > 0) {
        ctx.blank = QImage(width, height, QImage::Format_RGB32);
        ctx.blank.fill(Qt::black);
        ctx.selected = ctx.blank;
    }
    const bool made = !ctx.selected.isNull();
    list.push_back(ctx);
    // The new entry's 1-based number equals the list size after the push.
    return made ? std::int32_t(list.size()) : 0;
}

void LoadBmpToHdc(std::int32_t dc, const QString& name)
{
    auto& list = contexts();
    // A number below 1, above the list size, or naming a released context is rejected and logged,
    // and the context stays as it was.
    if (dc < 1 || dc > std::int32_t(list.size()) || !list[dc - 1].live) {
        LogError(QStringLiteral("Invalid device context"), 5, QStringLiteral("Tradewright"),
                 QStringLiteral("BitBlt_LoadBmpToHdc"), false);
        return;
    }
    // The picture comes from the shared cache and goes in whatever its size, so a context can end
    // up holding a picture of another size than the blank it was made with.
    const QImage bitmap = Skins::Bitmap(name);
    if (bitmap.isNull()) {
        LogError(QStringLiteral("Resource with identifier '%1' not found").arg(name), 326,
                 QStringLiteral("Tradewright"), QStringLiteral("BitBlt_LoadBmpToHdc"), false);
        return;
    }
    // The blank bitmap comes out and is let go; the loaded one stays in the context.
    list[dc - 1].blank = QImage();
    list[dc - 1].selected = bitmap;
}

void DestroyHdcs()
{
    // Entries stay in the list and are marked not live, so HdcCount does not change, HdcImage
    // returns null for them, and their numbers are never given out again.
    for (MemContext& ctx : contexts()) {
        ctx.blank = QImage();
        ctx.selected = QImage();
        ctx.live = false;
    }
}

QImage HdcImage(std::int32_t dc)
{
    const auto& list = contexts();
    // Uses the same range and live check as LoadBmpToHdc, but returns a null image instead of
    // logging.
    if (dc < 1 || dc > std::int32_t(list.size()) || !list[dc - 1].live)
        return {};
    return list[dc - 1].selected;
}

int HdcCount()
{
    return int(contexts().size());
}

int LiveHdcs()
{
    int n = 0;
    // A context counts only while it is live and holds a picture, so one made with a zero size is
    // counted by HdcCount but never here.
    for (const MemContext& ctx : contexts())
        n += (ctx.live && !ctx.selected.isNull()) ? 1 : 0;
    return n;
}

void ResetSkinState()
{
    // Clearing the list starts numbering again at 1; SkinDC is set to 0 so that it names no
    // context in the new list.
    contexts().clear();
    SkinName().clear();
    SkinBackName().clear();
    SkinDC() = 0;
}

void LoadSkin(StockStrip& strip)
{
    // Each step that fails is passed over and the next one runs.
    const QVariant value = mdlRegistry::QueryValue(mdlRegistry::HKEY_CURRENT_USER,
                                                   QString::fromLatin1(Settings::ProductKey) + QLatin1Char('\\'),
                                                   QString::fromLatin1(Settings::PicBar));
    // A missing setting becomes an empty string, and surrounding spaces are dropped before the
    // number is read.
    const QString text = value.isValid() ? value.toString().trimmed() : QString();
    // An empty value counts as the number 0 and so picks row 0, NeonBlue. Text that does not parse
    // leaves isNumber false, and the current skin is kept.
    bool isNumber = text.isEmpty();
    const double number = text.isEmpty() ? 0.0 : text.toDouble(&isNumber);
    if (isNumber) {
        for (const Skins::SkinRow& row : Skins::Table()) {
            // An exact comparison with each row's picBar: "3" and "3.0" both pick GoldMetal, while
            // "3.5" or "11" match no row and keep the skin set before.
            if (number == row.picBar) {
                SkinName() = QString::fromLatin1(row.name);
                SkinBackName() = QString::fromLatin1(row.backName);
                break;
            }
        }
    }
    // The name is empty here only when no skin has ever been set. The marker name's lower-case b
    // still finds GlassBlueB, because lookups ignore case.
    if (SkinName().isEmpty()) {
        SkinName() = QStringLiteral("GlassBlue");
        SkinBackName() = QStringLiteral("GlassBlueb");
    }

    // Slots are renamed only when the bar can be drawn.
    if (!Skins::Bitmap(SkinName()).isNull()) {
        for (StripSlot& slot : strip.items)
            slot.picture = SkinName();
    }

    // The strip's sizes are clamped into the 16-bit range that CreateMemHdc takes. A width or
    // height of 0 makes it return 0, and the load that follows only logs an invalid context.
    const auto w = std::int16_t(std::clamp(strip.gaugeScaleWidth, 0, 32767));
    const auto h = std::int16_t(std::clamp(strip.gaugeScaleHeight, 0, 32767));
    // Each call makes a new context; the one from an earlier LoadSkin stays in the list, still
    // live, until DestroyHdcs.
    SkinDC() = CreateMemHdc(w, h);
    LoadBmpToHdc(SkinDC(), SkinBackName());
    // Runs after the slot names and SkinDC are set, so whatever it triggers sees the new skin.
    strip.notify();
}
