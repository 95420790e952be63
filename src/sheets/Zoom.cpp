/*
 * Builds and drives the zoom window. Each Zoom is a hidden top-level widget with its own FlexGrid
 * shown through FG, a three-label toolbar with a sliding highlight frame, a shrink button, and
 * Edit and Export popups. Grid events go to a ZoomGridEvents made for the view that was current
 * when the window loaded. ZoomRules decides keys, shrink sizes and column widths; this code
 * applies those decisions to widgets, running fragile steps through zoomStep. ZoomWindows is the
 * ViewHost that lazily makes a main grid, makes a new Zoom for each zoom request and places it
 * when it is first shown. A Zoom must be constructed while CurrentView names the view it will
 * show, because its constructor records that view.
 */
#include "sheets/Zoom.h"

#include "core/Utilities.h"
#include "core/WindowEffects.h"
#include "core/clsFormResize.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "platform/InputCodes.h"
#include "platform/SkipFailedSteps.h"
#include "platform/WindowPlacement.h"
#include "sheets/GridLayout.h"
#include "sheets/ReportMenus.h"
#include "stockdata/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

Q_LOGGING_CATEGORY(lcZoomWindow, "tradewright.sheets.zoomwindow")

const SkipFailedSteps zoomStep(lcZoomWindow, "zoom window");

// Multiplier from pixels to twips: ZoomWidth, the grid's Width and the minimum height test all
// compare pixel sizes multiplied by this.
constexpr int kTwips = FlexGrid::TwipsPerPixel;
// The design size and places (pixels); the strip and the popup offsets are fixed
// in twips (ZoomRules).
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 400;
constexpr int kBarHeight = 26;
constexpr int kLabelTop = 5;
constexpr int kLabelHeight = 17;
constexpr int kLabelWidth = 48;
constexpr int kLabelsLeft = 30;
constexpr int kShapeRaise = 20;  // twips above the label
constexpr const char* kLabelCaptions[] = {"Exit", "Edit", "Export"};
constexpr unsigned kYellow = 0x00FFFF;  // &HBBGGRR
constexpr unsigned kGreen = 0x00FF00;

// Reads the value as 0x00BBGGRR, taking red from the lowest byte and blue from the third. For
// example, kGreen 0x00FF00 gives red 0, green 255 and blue 0, and kYellow gives red 255, green 255
// and blue 0.
QString colourSheet(unsigned bgr)
{
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    return QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(c.name());
}

// The grid's mouse events hand over X and Y in twips, so they pass through here before a popup is
// placed.
QPoint pixels(std::int32_t xTwips, std::int32_t yTwips)
{
    return input::toPixelPoint(xTwips, yTwips);
}

void drawOutlined(QPainter& p, const QPolygon& shape)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(shape);
}

}  // namespace

// Both pointers are drawn on a transparent 32 x 32 pixmap, so only the outlined shapes show.
// QCursor is given the hot spot explicitly.
QCursor LinkCursor(GridWindow window)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (window == GridWindow::Main) {
        // A dotted rectangle under an arrow whose tip is the hot spot (16, 8).
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 14, 24, 15);
        drawOutlined(p, QPolygon({QPoint(16, 8), QPoint(16, 24), QPoint(20, 20), QPoint(23, 27), QPoint(26, 26),
                                  QPoint(23, 19), QPoint(28, 19)}));
        // The painter is ended before the pixmap becomes the cursor image.
        p.end();
        return QCursor(picture, 16, 8);
    }
    // A hand whose fingertip is the hot spot (0, 0).
    drawOutlined(
        p, QPolygon({QPoint(0, 0), QPoint(5, 0), QPoint(5, 9), QPoint(9, 9), QPoint(9, 10), QPoint(13, 10),
                     QPoint(13, 11), QPoint(17, 11), QPoint(17, 25), QPoint(3, 25), QPoint(3, 20), QPoint(0, 16)}));
    // The two short strokes mark the finger joints inside the hand outline.
    p.drawLine(9, 10, 9, 15);
    p.drawLine(13, 11, 13, 15);
    p.end();
    return QCursor(picture, 0, 0);
}

// The ticker callback is kept only when there is an owner, so a stand-alone host carries an empty
// function.
ZoomWindows::ZoomWindows(const pages::PageCatalogue& catalogue, QWidget* owner, ReportsPort& reports,
                         std::function<int()> ownerTickerTop)
    : m_catalogue(catalogue),
      m_owner{owner, owner ? std::move(ownerTickerTop) : std::function<int()>()},
      m_reports(reports)
{}

ZoomWindows::~ZoomWindows() = default;

// Made on first request and kept for the host's life, so every call returns the same grid.
FlexGrid* ZoomWindows::mainGrid()
{
    if (!m_main)
        m_main = std::make_unique<FlexGrid>();
    return m_main.get();
}

// The host keeps no pointer to the window. The window is parented to the owner (or to nothing) and
// deletes itself on close through WA_DeleteOnClose. The returned grid therefore lives only until
// that window closes.
FlexGrid* ZoomWindows::newZoomGrid()
{
    // Without the main window the zoom windows stand alone (never inside another).
    auto* window = new Zoom(m_catalogue, m_reports, m_owner);
    return &window->grid();
}

// The window is found as the grid's parent, so a grid not made by newZoomGrid (such as the main
// grid) shows nothing. Placement happens only while the window is still hidden, so showing it
// again leaves it where it is.
void ZoomWindows::showZoom(FlexGrid* grid)
{
    if (auto* window = qobject_cast<Zoom*>(grid ? grid->parent() : nullptr)) {
        // A new zoom window opens over the main window that owns it.
        if (!window->isVisible() && window->parentWidget())
            CentreOver(*window, *window->parentWidget()->window());
        else if (!window->isVisible())
            KeepOnScreen(*window);
        window->show();
    }
}

// The grid is made before buildWidgets because FG takes it there. The design resize comes before
// the resizer records the form, so the recorded design is 640 x 400 pixels. Since the window is
// still hidden, Qt holds the resize event until it is first shown.
Zoom::Zoom(const pages::PageCatalogue& catalogue, ReportsPort& reports, const TileBase& owner)
    : QWidget(owner.mainWindow, Qt::Window), m_catalogue(catalogue), m_reports(reports), m_owner(owner)
{
    setObjectName(QStringLiteral("Zoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    m_grid = new FlexGrid(this);
    buildWidgets();
    buildMenus();
    resize(kDesignWidth, kDesignHeight);

    // Form_Load: the resizer records the design, the size is remembered for the
    // shrink button, and the window keeps the view it was opened for.
    m_resizer = std::make_unique<clsFormResize>();
    m_resizer->setSourceForm(this);
    m_resizer->ScaleControls();
    // These shared globals become 640 × kTwips and 400 × kTwips. Every later window overwrites
    // them, and RestoreZoomSize compares against them.
    ZoomWidth() = width() * kTwips;
    ZoomHeight() = height() * kTwips;
    // ViewCode is fixed here and handed to ZoomGridEvents. The grid's click, sort, popup and link
    // rules therefore follow the view this window opened for, even after the main window moves on.
    ViewCode = CurrentView();
    m_events = std::make_unique<ZoomGridEvents>(m_catalogue, *m_grid, ViewCode);
    connectGrid();
}

Zoom::~Zoom() = default;

void Zoom::buildWidgets()
{
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(colourSheet(kYellow));
    Shape1->setProperty("Tag", QStringLiteral("@"));
    Shape1->hide();
    // The labels' left edges step by 52 pixels: 30, 82 and 134 for Exit, Edit and Export.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kLabelCaptions[i]), this);
        label->setObjectName(QStringLiteral("Panel1(%1)").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(kLabelsLeft + i * (kLabelWidth + 4), kLabelTop, kLabelWidth, kLabelHeight);
        label->setProperty("Tag", QStringLiteral("@"));
        label->setMouseTracking(true);
        // QLabel has no click signal, so the window watches the labels' events itself in
        // eventFilter.
        label->installEventFilter(this);
        Panel1[std::size_t(i)] = label;
    }
    cmdMin = new QToolButton(this);
    cmdMin->setObjectName(QStringLiteral("cmdMin"));
    cmdMin->setToolTip(QStringLiteral("Click Here To Minimize"));
    cmdMin->setText(QStringLiteral("_"));
    // At the left, so that it stays within reach in the strip.
    cmdMin->setGeometry(3, 3, 20, 20);
    cmdMin->setProperty("Tag", QStringLiteral("@"));
    connect(cmdMin, &QToolButton::clicked, this, [this] { cmdMin_Click(); });

    FG = new FlexGridView(this);
    FG->setObjectName(QStringLiteral("FG"));
    // Placed before it takes the grid: the grid's Width is then the design width, the
    // width a view that sizes its columns by it draws them for.
    FG->setGeometry(0, kBarHeight, kDesignWidth, kDesignHeight - kBarHeight);
    FG->setGrid(m_grid);
    FG->setMouseIcon(LinkCursor(GridWindow::Zoom));
    FG->setProperty("Tag", QStringLiteral("@HW"));
}

void Zoom::buildMenus()
{
    mnuEdits = new QMenu(QStringLiteral("Edit"), this);
    const char* edits[] = {"Select All", "-", "Copy"};
    // The separator is stored at index 1, so mnuEdit indexes match mnuEdit_Click, where 0 selects
    // all and 2 copies.
    for (int i = 0; i < 3; ++i) {
        if (QLatin1String(edits[i]) == QLatin1String("-")) {
            mnuEdit[std::size_t(i)] = mnuEdits->addSeparator();
            continue;
        }
        mnuEdit[std::size_t(i)] = mnuEdits->addAction(QString::fromLatin1(edits[i]));
        connect(mnuEdit[std::size_t(i)], &QAction::triggered, this, [this, i] { mnuEdit_Click(i); });
    }
    mnuExport = new QMenu(QStringLiteral("Export"), this);
    const QStringList& captions = mnuExCaptions();
    // The loop needs kZoomReportItems to be no more than the 16 slots of mnuEx and no more than
    // the number of captions.
    for (int i = 0; i < kZoomReportItems; ++i) {
        mnuEx[std::size_t(i)] = mnuExport->addAction(captions.at(i));
        connect(mnuEx[std::size_t(i)], &QAction::triggered, this, [this, i] { mnuEx_Click(i); });
    }
    // Items are enabled afresh each time the menu is about to open, not once when it is built.
    connect(mnuExport, &QMenu::aboutToShow, this, [this] { mnuExport_Click(); });
}

void Zoom::connectGrid()
{
    connect(FG, &FlexGridView::Click, this, [this] { m_events->FG_Click(); });
    connect(FG, &FlexGridView::DblClick, this, [this] { m_events->FG_DblClick(); });
    // Grid keys go first to the grid rules (Ctrl copy and select), then to the window's own keys,
    // so Alt commands and closing also work while the grid has focus.
    connect(FG, &FlexGridView::KeyDown, this, [this](int KeyCode, int Shift) {
        m_events->FG_KeyDown(KeyCode, Shift);
        Form_KeyDown(KeyCode, Shift);
    });
    connect(FG, &FlexGridView::MouseDown, this, [this](int Button, int Shift, double X, double Y) {
        if (m_events->FG_MouseDown(Button, Shift, X, Y))
            mnuEdits->popup(FG->viewport()->mapToGlobal(pixels(std::int32_t(X), std::int32_t(Y))));
    });
    connect(FG, &FlexGridView::MouseMove, this,
            [this](int Button, int Shift, double X, double Y) { m_events->FG_MouseMove(Button, Shift, X, Y); });
    connect(FG, &FlexGridView::MouseUp, this,
            [this](int Button, int Shift, double X, double Y) { m_events->FG_MouseUp(Button, Shift, X, Y); });
    connect(FG, &FlexGridView::DragDrop, this, [this](QWidget*, double, double) {
        m_events->FG_DragDrop();
        // A moved column takes its width along: the proportions start from here.
        if (!m_viewWidths.isEmpty())
            takeViewWidths();
    });
}

// Closing is set first, so resizes during the roll-up skip rescaling the controls. ZoomGrid is
// cleared because the window and its grid are deleted on close.
void Zoom::CloseZoom()
{
    Closing = true;
    ZoomGrid() = nullptr;
    zoomStep([&] { RollWindow(this, kZoomRollSteps); });
    close();
}

void Zoom::RestoreZoomWindow()
{
    // Worked case: at its load width the window becomes the 1790 x 500 twip strip. Pressed again,
    // its width no longer equals ZoomWidth, so it returns to ZoomWidth × ZoomHeight. Maximised,
    // nothing happens.
    const std::optional<QSize> size = RestoreZoomSize(isMaximized(), width() * kTwips);
    if (!size)
        return;
    const bool restoring = size->width() != kZoomStripWidth || size->height() != kZoomStripHeight;
    resize(input::toPixels(size->width()), input::toPixels(size->height()));
    // Events are pumped only when the new size is not the strip, so the larger layout settles
    // before tiling.
    if (restoring)
        QCoreApplication::processEvents();
}

void Zoom::cmdMin_Click()
{
    // The two steps are guarded separately, so a failed resize still tiles. Pumping after each one
    // lets tiling see the new geometry.
    zoomStep([&] { RestoreZoomWindow(); });
    QCoreApplication::processEvents();
    // Tiled under the main window's ticker while there is one.
    zoomStep([&] { TileWindows(this, m_owner); });
    QCoreApplication::processEvents();
}

void Zoom::Panel1_Click(int Index)
{
    switch (Index) {
    case 0: CloseZoom(); break;
    case 1: {
        const QLabel* label = Panel1[1];
        // The Edit menu opens kZoomEditMenuRaise twips above the label; the Export menu opens at
        // its label's top-left corner.
        mnuEdits->popup(mapToGlobal(QPoint(label->x(), label->y() - input::toPixels(kZoomEditMenuRaise))));
        break;
    }
    case 2: {
        const QLabel* label = Panel1[2];
        mnuExport->popup(mapToGlobal(QPoint(label->x(), label->y())));
        break;
    }
    default: break;
    }
}

void Zoom::Panel1_MouseMove(int Index)
{
    if (Index < 0 || Index > 2)
        return;
    QLabel* label = Panel1[std::size_t(Index)];
    // The frame moves only when it is not already at this label's left edge, so further moves over
    // one label do nothing.
    if (Shape1->x() == label->x())
        return;
    Shape1->show();
    // The frame sits kShapeRaise twips higher and 2 pixels taller than the label. It is lowered
    // behind the labels so the captions stay visible.
    Shape1->setGeometry(label->x(), label->y() - input::toPixels(kShapeRaise), label->width(), label->height() + 2);
    Shape1->lower();
    label->setCursor(Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

void Zoom::Panel1_MouseDown(int Index)
{
    Q_UNUSED(Index);
    // There is one frame for all three labels, so the index is not needed: a press turns it green
    // and a release turns it yellow.
    Shape1->setStyleSheet(colourSheet(kGreen));
}

void Zoom::Panel1_MouseUp(int Index)
{
    Q_UNUSED(Index);
    Shape1->setStyleSheet(colourSheet(kYellow));
}

void Zoom::Form_MouseMove()
{
    // Mouse tracking delivers moves over the window's own area without a button held, so leaving
    // the labels hides the frame.
    if (Shape1->isVisible())
        Shape1->hide();
}

void Zoom::Form_KeyDown(int KeyCode, int Shift)
{
    // Slides the frame sideways to the label, keeping its height, and then acts as a click on that
    // label.
    auto frame = [this](int index) {
        Shape1->show();
        Shape1->move(Panel1[std::size_t(index)]->x(), Shape1->y());
        Panel1_Click(index);
    };
    switch (ZoomKeyCommand(KeyCode, Shift)) {
    case ZoomKey::None: break;
    case ZoomKey::EditMenu: frame(1); break;
    case ZoomKey::ExportMenu: frame(2); break;
    case ZoomKey::Close:
        // Key code 13 closes at once. The other close keys first show the frame over Exit, then
        // close through it.
        if (KeyCode == 13)
            Panel1_Click(0);
        else
            frame(0);
        break;
    }
}

void Zoom::Form_Resize()
{
    // The strip (500 twips high) still lays out, but once a roll-up falls below
    // kZoomMinInnerHeight nothing is rescaled.
    if (height() * kTwips < kZoomMinInnerHeight)
        return;
    if (!Closing) {
        // The resizer is made again if it is missing, so scaling never runs without one.
        if (!m_resizer) {
            m_resizer = std::make_unique<clsFormResize>();
            m_resizer->setSourceForm(this);
        }
        zoomStep([&] { m_resizer->ScaleControls(); });
    }
    const QVector<int> widths = ZoomWidths(m_catalogue, ViewCode);
    if (widths.isEmpty()) {
        // The view's own widths, in proportion to the window's.
        if (m_viewWidths.size() != m_grid->Cols())
            takeViewWidths();
        // Example: widths of 1000 and 3000 twips recorded for a grid 8000 wide become 1500 and
        // 4500 when FG is 12000 twips wide.
        const QVector<int> scaled = ScaledViewWidths(m_viewWidths, m_drawnWidth, FG->width() * kTwips);
        m_grid->setWidth(FG->width() * kTwips);
        for (int c = 0; c < scaled.size() && c < m_grid->Cols(); ++c)
            zoomStep([&] { m_grid->setColWidth(c, scaled[c]); });
        return;
    }
    // The grid's Width is set to FG's width first, so percentage widths are taken from the present
    // window.
    m_grid->setWidth(FG->width() * kTwips);
    const QVariantList list = Variants(widths);
    zoomStep([&] { SetColWidths(*m_grid, list); });
}

void Zoom::takeViewWidths()
{
    m_viewWidths.clear();
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_viewWidths << m_grid->ColWidth(c);
    // The grid width is recorded with the columns, and ScaledViewWidths uses it as the base of the
    // proportion.
    m_drawnWidth = m_grid->Width();
}

void Zoom::mnuEdit_Click(int Index)
{
    if (Index == 0)
        SelectAllGrid(*m_grid);
    else if (Index == 2)
        CopyGridToClipboard(*m_grid);
}

// Reads CurrentView at the moment the menu opens. value() gives false past the end of the list, so
// items without an entry are disabled.
void Zoom::mnuExport_Click()
{
    const QVector<bool> enabled = ReportItemsEnabled(m_catalogue, CurrentView(), ReportWindow::Zoom);
    for (int i = 0; i < kZoomReportItems; ++i)
        mnuEx[std::size_t(i)]->setEnabled(enabled.value(i));
}

void Zoom::mnuEx_Click(int Index)
{
    ReportItemChosen(m_catalogue, Index, ReportWindow::Zoom, m_reports);
}

void Zoom::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so FG and the labels are laid out from the new size.
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Zoom::keyPressEvent(QKeyEvent* event)
{
    // The base handler is not called, so the event stays accepted and does not travel on to the
    // parent widget.
    Form_KeyDown(input::keyCode(event->key()), input::shiftState(event->modifiers()));
}

void Zoom::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}

bool Zoom::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != Panel1[std::size_t(i)])
            continue;
        switch (event->type()) {
        case QEvent::MouseMove: Panel1_MouseMove(i); break;
        case QEvent::MouseButtonPress: Panel1_MouseDown(i); break;
        // Only releases are consumed. Any button's release turns the frame yellow, but a click
        // needs a left-button release inside the label, so dragging off the label cancels it.
        case QEvent::MouseButtonRelease:
            Panel1_MouseUp(i);
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                Panel1[std::size_t(i)]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                Panel1_Click(i);
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
