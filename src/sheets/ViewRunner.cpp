#include "sheets/ViewRunner.h"

#include "core/Settings.h"
#include "platform/AppPath.h"
#include "platform/BusyPointer.h"
#include "platform/FlexGrid.h"
#include "platform/RuntimeError.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/GridLayout.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Portfolio.h"
#include "stockdata/Stocks.h"
#include "views/ViewHost.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

// A request that came while a view was filling.
struct Request
{
    QPointer<ViewRunner> runner;  // who was asked; gone: the runner that ends the fill serves it
    ViewRow row;
    QString key;
    bool zoom = false;  // ZoomMode as it was at the request
};

bool g_filling = false;
std::optional<Request> g_pending;
// The view started last and its key (CurrentView does not carry every key).
QString g_shownCode;
QString g_shownKey;

// What a grid shows: the view, its key and, for a sheet of one stock, the stock.
struct ShownView
{
    QPointer<FlexGrid> grid;
    QString viewCode;
    QString key;
    QString symbol;
    bool operator==(const ShownView&) const = default;
};
ShownView g_mainShows;

// A detached grid holding what target holds, at its size: what a builder draws
// into instead of the grid on screen.
void copyInto(FlexGrid& copy, const FlexGrid& target)
{
    copy.assignFrom(target);
    copy.setWidth(target.Width());
    copy.setEdgeWidth(target.EdgeWidth());  // figures fit the room the view shows
    copy.setHeight(target.Height());
    copy.setTextFont(target.TextFont());  // columns sized to their texts measure in the shown font
}

// Where a view starts, along each axis on which it does not place itself: a view drawn
// again where it shows (the quotes after new prices, the same sheet shown again) where
// the user had scrolled it, as far as the grid now reaches; any other at the grid's
// first row and column.
struct Place
{
    int topRow = 0;
    int leftCol = 0;
};

// Fills grid with fill, then places the view as Place says along each axis the fill
// left alone.
template <typename Fill>
void fillAt(FlexGrid& grid, const Place& place, Fill fill)
{
    const int topRowSets = grid.topRowSets(), leftColSets = grid.leftColSets();
    fill();
    if (grid.topRowSets() == topRowSets && grid.Rows() > 0)
        grid.setTopRow(std::min(place.topRow, grid.Rows() - 1));
    if (grid.leftColSets() == leftColSets && grid.Cols() > 0)
        grid.setLeftCol(std::min(place.leftCol, grid.Cols() - 1));
}

// Why a view failed, as the runner shows it.
struct Failure
{
    enum Kind { Text, Policy, Untouched } kind = Policy;
    QString text;         // for Text
    QString description;  // for the log
};

Failure standardOrPolicy(int number, const QString& description, const QString& companyName)
{
    if (number == 5 || number == 53)
        return {Failure::Text, StandardViewMessage(companyName), description};
    return {Failure::Policy, QString(), description};
}

}  // namespace

ViewRunner::ViewRunner(ViewHost& host, const ViewRegistry& views, QObject* parent)
    : QObject(parent), m_host(host), m_views(views)
{}

ViewRunner::~ViewRunner() = default;

ViewContext ViewRunner::contextFor(const ViewRow& row, const QString& key)
{
    // The portfolio views show the file as it stands, not what memory holds.
    if (row.view->scope == ViewScope::Portfolio)
        LoadPortfolio();
    ViewContext ctx;
    ctx.code = row.code();
    ctx.key = key;
    ctx.symbol = CurrentSymbol();
    ctx.companyName = GetSelectedName();
    ctx.setRow = LookupSymbol(CurrentSymbol()).value_or(-1);
    ctx.appPath = AppPath();
    ctx.stdRowHeight = StdRowHeight();
    ctx.catalogue = row.catalogue;
    ctx.stocks = &Stocks();
    ctx.stockCount = StockCount();
    ctx.transactions = &Transactions();
    ctx.portSymbols = &PortSymbols();
    // Each setting read goes to the settings file: only the views that use them.
    if (row.view->quoteSettings) {
        ctx.fractions = Settings::SettingIsOne(QString::fromLatin1(Settings::Fractions));
        ctx.groupVolume = Settings::SettingIsOne(QString::fromLatin1(Settings::Volume));
    }
    ctx.oldStyleBackground = OldStyleBackgroundChecked();
    ctx.pagePath = ctx.cachePath(row.pageFor(key, CurrentSymbol()));
    ctx.afterRead = [] { QCoreApplication::processEvents(); };
    return ctx;
}

bool ViewRunner::filling()
{
    return g_filling;
}

bool ViewRunner::show(const QString& code, const QString& key)
{
    const ViewRow* row = m_views.find(code);
    if (!row || !row->builder) {
        qCDebug(lcViews) << "no view built for" << code;
        return false;
    }
    return show(*row, key);
}

bool ViewRunner::show(const ViewRow& row, const QString& key)
{
    if (!row.builder)
        return false;
    const bool zoom = row.view->zoomAware && ZoomMode();
    if (g_filling) {
        // The request takes ZoomMode with it, as the view would have cleared it.
        g_pending = Request{this, row, key, zoom};
        if (row.view->zoomAware)
            ZoomMode() = false;
        qCDebug(lcViews) << "view" << row.viewCodeFor(key) << "waits for the fill under way";
        return true;
    }
    struct Filling
    {
        Filling() { g_filling = true; }
        ~Filling() { g_filling = false; }
    } filling;
    run(row, key, zoom);
    while (g_pending) {
        Request next = std::move(*g_pending);
        g_pending.reset();
        if (next.row.view->zoomAware)
            ZoomMode() = next.zoom;
        ViewRunner* runner = next.runner ? next.runner.data() : this;
        runner->run(next.row, next.key, next.zoom);
    }
    return true;
}

void ViewRunner::redrawIfShown(const QString& code)
{
    QString key;
    const ViewRow* row = m_views.findFor(CurrentView(), &key);
    if (!row || row->code() != code)
        return;
    if (row->view->viewCode == ViewCodeRule::Code && g_shownCode == row->code())
        key = g_shownKey;
    show(*row, key);
}

void ViewRunner::redrawStockIfShown(const QString& code, int stockRow)
{
    QString key;
    const ViewRow* row = m_views.findFor(CurrentView(), &key);
    if (!row || row->code() != code)
        return;
    // A zoom window of the view, or a fill under way, takes the whole road.
    if (row->rowUpdater && !g_filling && !(row->view->zoomAware && ZoomMode())) {
        if (row->view->viewCode == ViewCodeRule::Code && g_shownCode == row->code())
            key = g_shownKey;
        try {
            FlexGrid* grid = m_host.mainGrid();
            if (grid && row->rowUpdater(contextFor(*row, key), *grid, stockRow))
                return;
        } catch (const std::exception& e) {
            qCWarning(lcViews) << "the row of stock" << stockRow << "was not redrawn:" << e.what();
        }
    }
    redrawIfShown(code);
}

void ViewRunner::run(const ViewRow& row, const QString& key, bool zoom)
{
    const QString viewCode = row.viewCodeFor(key);
    CurrentView() = viewCode;
    g_shownCode = row.code();
    g_shownKey = key;
    BusyPointer busy(row.view->hourglass && !row.view->leavesPointer);

    FlexGrid* target = nullptr;
    try {
        target = zoom ? m_host.newZoomGrid() : m_host.mainGrid();
    } catch (const std::exception& e) {
        qCWarning(lcViews) << "no grid for view" << viewCode << e.what();
    }
    if (!target) {
        qCWarning(lcViews) << "no grid to show view" << viewCode << "in";
        if (row.view->zoomAware)
            ZoomMode() = false;
        emit viewShown(viewCode);
        return;
    }
    const QPointer<FlexGrid> previousZoomGrid = ZoomGrid();
    const QPointer<FlexGrid> shown = target;  // a failed zoom window's grid goes with it
    if (row.view->zoomAware)
        ZoomGrid() = target;

    std::optional<Failure> failure;
    ViewContext ctx;
    ShownView drawn;
    try {
        ctx = contextFor(row, key);
        drawn = ShownView{target, viewCode, key, row.view->scope == ViewScope::PerStock ? ctx.symbol : QString()};
        const Place place = drawn == g_mainShows ? Place{target->TopRow(), target->LeftCol()} : Place{};
        if (row.loading) {
            // The loading state goes on screen first, and gets its chance to paint.
            FlexGrid loading;
            copyInto(loading, *target);
            fillAt(loading, place, [&] { row.loading(ctx, loading); });
            target->assignFrom(loading);
            QCoreApplication::processEvents();
        }
        // The grid on screen is not locked: nothing touches it before the swap, and
        // a locked grid view repaints all its parts when it is unlocked.
        FlexGrid filled;
        copyInto(filled, *target);
        fillAt(filled, place, [&] { row.builder(ctx, filled); });
        if (row.view->usesLayout && !zoom) {
            FixLayOut(filled);
            FixLayOut(filled);
        }
        target->assignFrom(filled);
        if (!zoom)
            g_mainShows = drawn;
        // The saved order is the main grid's: a zoom grid keeps the view's own.
        if (row.view->usesLayout && zoom) {
            FlexGrid* main = nullptr;
            try {
                main = m_host.mainGrid();
            } catch (const std::exception& e) {
                qCWarning(lcViews) << "no main grid for the layout of" << viewCode << e.what();
            }
            if (main) {
                FixLayOut(*main);
                FixLayOut(*main);
            }
        }
        if (zoom) {
            m_host.showZoom(target);
            QCoreApplication::processEvents();
        }
    } catch (const ViewError& e) {
        switch (e.kind()) {
        case ViewError::Message: failure = Failure{Failure::Text, e.text(), e.text()}; break;
        case ViewError::Blank: failure = Failure{Failure::Text, QString(), QStringLiteral("blank")}; break;
        case ViewError::Untouched: failure = Failure{Failure::Untouched, QString(), QStringLiteral("untouched")}; break;
        case ViewError::Number: failure = standardOrPolicy(e.errorNumber(), e.text(), ctx.companyName); break;
        }
    } catch (const RuntimeError& e) {
        failure = standardOrPolicy(e.number(), e.description(), ctx.companyName);
    } catch (const std::exception& e) {
        failure = Failure{Failure::Policy, QString(), QString::fromLocal8Bit(e.what())};
    } catch (...) {
        failure = Failure{Failure::Policy, QString(), QStringLiteral("unknown failure")};
    }

    if (failure) {
        qCInfo(lcViews).noquote() << "view" << viewCode << "failed:" << failure->description;
        if (zoom) {
            if (ZoomGrid() == target)
                ZoomGrid() = previousZoomGrid;
            m_host.discardZoom(target);
        }
        if (failure->kind == Failure::Untouched) {
            if (row.view->zoomAware)
                ZoomGrid() = previousZoomGrid;
        } else {
            QString text = failure->text;
            if (failure->kind == Failure::Policy)
                text =
                    row.view->otherErrors == OtherErrorPolicy::Blank ? QString() : StandardViewMessage(ctx.companyName);
            FlexGrid* main = nullptr;
            try {
                main = m_host.mainGrid();
            } catch (const std::exception& e) {
                qCWarning(lcViews) << "no main grid for the message of" << viewCode << e.what();
            }
            if (main) {
                ShowGridMessage(*main, text, StdRowHeight());
                g_mainShows = ShownView{};
            }
        }
    }
    if (row.view->zoomAware)
        ZoomMode() = false;
    // The fill's grids are gone: a view far smaller than a large page shown before gives
    // back what was kept for that one.
    if (shown)
        shown->settleAfterShow();
    emit viewShown(viewCode);
}
