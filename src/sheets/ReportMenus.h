#pragma once

#include "views/ReportsPort.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace pages {
class PageCatalogue;
}

// The report builders' port (ReportWindow, ReportsPort): views/ReportsPort.h.

// ---- the two menus ------------------------------------------------------------

inline constexpr int kMainReportItems = 17;  // mnuReport(0..16)
inline constexpr int kZoomReportItems = 16;  // mnuEx(0..15)

// The captions as each window spells them.
const QStringList& mnuReportCaptions();
const QStringList& mnuExCaptions();

// Runs as the menu opens (mnuReports_Click, mnuExport_Click): which items are
// enabled for the main window's CurrentView (its view in catalogue), one flag per
// item. Both menus follow the main window's view, a zoom window's menu too.
QVector<bool> ReportItemsEnabled(const pages::PageCatalogue& catalogue, const QString& currentView,
                                 ReportWindow window);

// A chosen item (mnuReport_Click, mnuEx_Click) over CurrentView and CurrentSymbol:
// item 0 writes the view's HTML report, items 1 and up export slot Index - 1,
// through reports (the window's). An index outside the menu does nothing.
void ReportItemChosen(const pages::PageCatalogue& catalogue, int index, ReportWindow window, ReportsPort& reports);
