#include "core/frmSplash.h"

#include "core/frmSplashInfo.h"
#include "platform/WindowPlacement.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

QPointer<frmSplash>& splashInstance()
{
    static QPointer<frmSplash> w;
    return w;
}

constexpr int kWidth = 480;
constexpr int kPictureHeight = 210;

// The splash picture: a night-blue field with a rising price line and the
// product's name. Drawn here so the window needs no picture file.
void paintSplashField(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0.0, QColor(12, 32, 72));
    sky.setColorAt(1.0, QColor(28, 78, 140));
    p.fillRect(QRect(0, 0, kWidth, kPictureHeight), sky);

    // A faint grid like a chart's: lines a pixel wide, centred on the grid's
    // points (filled as thin rectangles, which keeps each fill to a few spans a row).
    const QColor grid(255, 255, 255, 28);
    for (int x = 0; x < kWidth; x += 40)
        p.fillRect(QRectF(x - 0.5, 0, 1, kPictureHeight), grid);
    for (int y = 0; y < kPictureHeight; y += 30)
        p.fillRect(QRectF(0, y - 0.5, kWidth, 1), grid);

    // The price line with its shaded area.
    const int pts[][2] = {{0, 178},   {40, 170},  {80, 174}, {120, 150}, {160, 156}, {200, 132}, {240, 140},
                          {280, 112}, {320, 118}, {360, 92}, {400, 98},  {440, 70},  {480, 58}};
    QPainterPath line;
    line.moveTo(pts[0][0], pts[0][1]);
    for (const auto& pt : pts)
        line.lineTo(pt[0], pt[1]);
    QPainterPath area = line;
    area.lineTo(kWidth, kPictureHeight);
    area.lineTo(0, kPictureHeight);
    area.closeSubpath();
    QLinearGradient fill(0, 60, 0, kPictureHeight);
    fill.setColorAt(0.0, QColor(90, 200, 120, 140));
    fill.setColorAt(1.0, QColor(90, 200, 120, 10));
    p.fillPath(area, fill);
    p.setPen(QPen(QColor(120, 230, 150), 3));
    p.drawPath(line);
}

// The product's name over the field.
void paintSplashTitle(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 18, kWidth - 48, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tradewright"));

    QFont sub(QStringLiteral("Sans Serif"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(200, 220, 255));
    p.drawText(QRect(26, 76, kWidth - 48, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Market information for the private investor"));
}

// Qt's raster engine hands a fill of more than about a hundred spans to a pool of
// threads, which it starts on first use, one a processor, and waits for at every such
// fill. The splash is the first thing the program paints: drawn whole, its field and
// its progress bar would start them all for a few long lines and tall fills. Drawn in
// narrow bands, each band's fills stay on the GUI thread; the pixels are the same.
constexpr int kBand = 16;

// The picture's field in bands 16 rows high; the name goes on once over the whole
// field, its glyphs blended straight from the glyph cache.
QPixmap drawSplashPicture()
{
    QImage picture(kWidth, kPictureHeight, QImage::Format_RGB32);
    QImage band(kWidth, kBand, QImage::Format_RGB32);
    for (int top = 0; top < kPictureHeight; top += kBand) {
        {
            QPainter p(&band);
            p.translate(0, -top);
            paintSplashField(p);
        }
        const int rows = std::min(kBand, kPictureHeight - top);
        for (int y = 0; y < rows; ++y)
            std::memcpy(picture.scanLine(top + y), band.constScanLine(y), size_t(band.bytesPerLine()));
    }
    {
        QPainter p(&picture);
        paintSplashTitle(p);
    }
    return QPixmap::fromImage(std::move(picture));
}

// The progress bar drawn by the style in columns 4 bands wide, each on the window's
// background, and put on the bar as one picture. A screen that scales the window
// gets the style's own drawing. The picture is kept: when only the value changed
// since, only the columns about the chunk's old and new ends are drawn again (the
// chunk's fill is the same in every column it covers; its ends have rounded corners
// and an outline), so each step of the start-up's progress costs a column or two
// instead of the whole bar.
class BandedProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (devicePixelRatioF() != 1.0) {
            QProgressBar::paintEvent(event);
            return;
        }
        constexpr int kColumn = 4 * kBand;
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const QSize size = this->size();
        // The window's background as the window lays it, from its own corner.
        const QPoint corner = -mapTo(window(), QPoint(0, 0));
        const Look look{size,
                        corner,
                        option.state,
                        option.minimum,
                        option.maximum,
                        palette().cacheKey(),
                        style(),
                        option.textVisible,
                        option.invertedAppearance,
                        isRightToLeft()};
        // The columns that reach into [from, to) are drawn.
        int from = 0;
        int to = size.width();
        if (look == m_look && !m_bar.isNull() && option.maximum > option.minimum && !option.textVisible &&
            !option.invertedAppearance && !isRightToLeft()) {
            const int was = chunkEnd(m_value, option, size.width());
            const int now = chunkEnd(option.progress, option, size.width());
            from = std::min(was, now) - kColumn;
            to = std::max(was, now) + kColumn;
        } else {
            m_bar = QImage(size, QImage::Format_ARGB32_Premultiplied);
        }
        QImage column(kColumn, size.height(), QImage::Format_ARGB32_Premultiplied);
        for (int left = 0; left < size.width(); left += kColumn) {
            if (left + kColumn <= from || left >= to)
                continue;
            {
                QPainter p(&column);
                initPainter(&p);
                p.translate(-left, 0);
                p.setBrushOrigin(corner);
                p.fillRect(QRect(left, 0, kColumn, size.height()), palette().brush(QPalette::Window));
                p.setBrushOrigin(0, 0);
                style()->drawControl(QStyle::CE_ProgressBar, &option, &p, this);
            }
            const int width = std::min(kColumn, size.width() - left);
            for (int y = 0; y < size.height(); ++y)
                std::memcpy(reinterpret_cast<QRgb*>(m_bar.scanLine(y)) + left, column.constScanLine(y),
                            size_t(width) * sizeof(QRgb));
        }
        m_look = look;
        m_value = option.progress;
        QPainter p(this);
        p.drawImage(0, 0, m_bar);
    }

private:
    // What the style draws from besides the value.
    struct Look
    {
        QSize size;
        QPoint corner;
        QStyle::State state;
        int minimum = 0;
        int maximum = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool textVisible = false;
        bool inverted = false;
        bool rightToLeft = false;
        bool operator==(const Look&) const = default;
    };

    // Where the chunk of a value ends, in pixels from the bar's left.
    static int chunkEnd(int value, const QStyleOptionProgressBar& option, int width)
    {
        const qint64 range = qint64(option.maximum) - option.minimum;
        const qint64 done = std::clamp<qint64>(qint64(value) - option.minimum, 0, range);
        return int(done * width / range);
    }

    QImage m_bar;  // the bar as last drawn
    Look m_look;
    int m_value = 0;
};

}  // namespace

frmSplash::frmSplash(QWidget* owner, bool about) : QDialog(owner), m_about(about)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (about) {
        setWindowTitle(QStringLiteral("About Tradewright"));
    } else {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("Tradewright"));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(4);
    // The window is as big as its contents, never squeezed.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(drawSplashPicture());
    Image2->setFixedSize(kWidth, kPictureHeight);
    Image2->installEventFilter(this);
    layout->addWidget(Image2);
    layout->addSpacing(6);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
    lblEmail = new QLabel(SplashInfo::EmailCaption(), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    // Blue and underlined like a link; through the palette and the font, as a
    // style sheet would give the splash a style of its own to set up.
    QPalette link = lblEmail->palette();
    link.setColor(QPalette::WindowText, QColor(0x1a, 0x4f, 0xa0));
    lblEmail->setPalette(link);
    QFont underlined = lblEmail->font();
    underlined.setUnderline(true);
    lblEmail->setFont(underlined);
    lblEmail->setCursor(Qt::PointingHandCursor);
    lblEmail->installEventFilter(this);
    for (QLabel* l : {Label1, Label2, lblEmail}) {
        l->setContentsMargins(14, 0, 14, 0);
        l->setFixedWidth(kWidth);
        layout->addWidget(l);
    }

    pb1 = new BandedProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);
    pb1->setFixedHeight(12);
    pb1->setVisible(false);
    auto* bar = new QVBoxLayout;
    bar->setContentsMargins(14, 4, 14, 0);
    bar->addWidget(pb1);
    layout->addLayout(bar);

    Form_Load();
}

frmSplash::~frmSplash()
{
    if (!m_about && splashInstance() == this)
        splashInstance() = nullptr;
}

frmSplash* frmSplash::ShowSplash()
{
    frmSplash* w = splashInstance();
    if (!w || w->m_unloading) {
        w = new frmSplash(nullptr, false);
        splashInstance() = w;
    }
    w->adjustSize();
    CentreOnScreen(*w);
    w->pb1->setVisible(true);
    w->show();
    w->raise();
    return w;
}

frmSplash* frmSplash::ShowAbout(QWidget* owner)
{
    auto* w = new frmSplash(owner, true);
    w->adjustSize();
    w->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    w->open();
    return w;
}

frmSplash* frmSplash::instance()
{
    frmSplash* w = splashInstance();
    return (w && !w->m_unloading) ? w : nullptr;
}

void frmSplash::setProgress(int percent)
{
    pb1->setValue(std::clamp(percent, 0, 100));
}

int frmSplash::progress() const
{
    return pb1->value();
}

bool frmSplash::progressVisible() const
{
    return pb1->isVisibleTo(const_cast<frmSplash*>(this));
}

void frmSplash::Form_Load()
{
    Label1->setText(SplashInfo::LegalTrademarks());
    Label2->setText(SplashInfo::LegalCopyright());
}

void frmSplash::Image2_Click()
{
    close();
}

void frmSplash::Label2_MouseDown()
{
    SplashInfo::OpenHomePage();
}

void frmSplash::lblEmail_Click()
{
    SplashInfo::OpenSupportMail();
}

void frmSplash::unloadLater()
{
    if (m_unloading)
        return;
    m_unloading = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == Label2) {
        Label2_MouseDown();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == Image2 && me->button() == Qt::LeftButton) {
            Image2_Click();
            return true;
        }
        if (watched == lblEmail && me->button() == Qt::LeftButton) {
            lblEmail_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SplashWindowProgress::progress(int percent)
{
    if (frmSplash* splash = frmSplash::instance())
        splash->setProgress(percent);
}

void SplashWindowProgress::close()
{
    if (frmSplash* splash = frmSplash::instance())
        splash->unloadLater();
}
