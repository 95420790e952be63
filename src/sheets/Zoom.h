#pragma once

#include "core/WindowEffects.h"
#include "sheets/ZoomRules.h"
#include "views/ViewHost.h"

#include <QCursor>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class clsFormResize;
class FlexGrid;
class FlexGridView;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class ReportsPort;

// A zoom window: one view drawn once more, enlarged, in a window of its own (any
// number may be open; none is refreshed). Its grid FG, the label toolbar "Exit",
// "Edit", "Export" with the highlight frame Shape1, the shrink button cmdMin and
// the popup menus "Edit" (mnuEdits) and "Export" (mnuExport). ViewCode is
// CurrentView as the window loaded; the rules are ZoomRules'.
class Zoom : public QWidget
{
    Q_OBJECT

public:
    // Made hidden, owned by owner.mainWindow (the main window; none: the window
    // stands alone) and lined up under its ticker when shrunk; the view fills FG,
    // then the window is shown. catalogue: the views whose zoom, grid and report
    // facts apply; reports: where the Export menu sends a chosen item. Both outlive
    // the window.
    Zoom(const pages::PageCatalogue& catalogue, ReportsPort& reports, const TileBase& owner = {});
    ~Zoom() override;

    FlexGrid& grid() { return *m_grid; }
    ZoomGridEvents& gridEvents() { return *m_events; }

    QString ViewCode;
    bool Closing = false;

    FlexGridView* FG = nullptr;
    std::array<QLabel*, 3> Panel1{};
    QFrame* Shape1 = nullptr;
    QToolButton* cmdMin = nullptr;
    QMenu* mnuEdits = nullptr;
    std::array<QAction*, 3> mnuEdit{};
    QMenu* mnuExport = nullptr;
    std::array<QAction*, 16> mnuEx{};

    // Rolls the window up in 25 steps and unloads it.
    void CloseZoom();
    // The shrink button: strip or recorded size, then the strips are lined up.
    void cmdMin_Click();
    void RestoreZoomWindow();
    void Panel1_Click(int Index);
    void Panel1_MouseMove(int Index);
    void Panel1_MouseDown(int Index);
    void Panel1_MouseUp(int Index);
    void Form_MouseMove();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Resize();
    void mnuEdit_Click(int Index);
    void mnuExport_Click();
    void mnuEx_Click(int Index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    void connectGrid();

    // The widths a view without a zoom list set, and the grid width it set them for
    // (taken at the first resize that finds the grid filled, and again after a column
    // moves).
    void takeViewWidths();
    QVector<int> m_viewWidths;
    int m_drawnWidth = 0;

    const pages::PageCatalogue& m_catalogue;
    ReportsPort& m_reports;
    TileBase m_owner;
    FlexGrid* m_grid = nullptr;
    std::unique_ptr<ZoomGridEvents> m_events;
    std::unique_ptr<clsFormResize> m_resizer;
};

// The pointers the grids show over link columns (MousePointer 99): the main grid's
// arrow over a dotted rectangle (hot spot 16, 8), the zoom grid's pointing hand
// (hot spot 0, 0); 32 x 32, drawn here.
QCursor LinkCursor(GridWindow window);

// The zoom windows of a view host: each new zoom window is owned by owner (the main
// window), centred over it when first shown and lined up under its ticker
// (ownerTickerTop) when shrunk, with the catalogue's view facts and reports for its
// Export menu. Without an owner
// (tests, benchmarks, fuzzing) the windows stand alone and the host's main grid is
// one of its own that nobody shows; the main window is a host of its own and only
// hands its zoom windows on to this.
class ZoomWindows final : public ViewHost
{
public:
    // catalogue, owner (when given) and reports outlive the host.
    ZoomWindows(const pages::PageCatalogue& catalogue, QWidget* owner, ReportsPort& reports,
                std::function<int()> ownerTickerTop = {});
    ~ZoomWindows() override;

    FlexGrid* mainGrid() override;
    FlexGrid* newZoomGrid() override;
    void showZoom(FlexGrid* grid) override;

private:
    const pages::PageCatalogue& m_catalogue;
    TileBase m_owner;
    ReportsPort& m_reports;
    std::unique_ptr<FlexGrid> m_main;
};
