/*
 * Supplies the captions of the main window's report menu and a zoom window's export menu, decides
 * which of their items are enabled, and carries out a chosen item. Both functions look up the
 * shown view in the page catalogue and act on it only when its view code follows
 * ViewCodeRule::Code. Item 0 leads to the view's HTML report through the ReportsPort, and each
 * higher item leads to an export slot.
 */
#include "sheets/ReportMenus.h"

#include "pages/PageCatalogue.h"
#include "stockdata/ProgramState.h"

namespace {

int itemCount(ReportWindow window)
{
    // These counts size each flag vector and bound each chosen index, and they match the two
    // caption lists of 17 and 16 entries.
    return window == ReportWindow::Main ? kMainReportItems : kZoomReportItems;
}

}  // namespace

const QStringList& mnuReportCaptions()
{
    static const QStringList captions{"HTML",
                                      "Tab Delimited Text",
                                      "Comma Delimited Text",
                                      "Quicken Pre 5.0",
                                      "Quicken  5.0 Or Later",
                                      "MetaStock",
                                      "Quote Link",
                                      "Prodigy Quotetrack",
                                      "Excel",
                                      "Microsoft Money",
                                      "Access ",
                                      "Word",
                                      "Oracle",
                                      "SQL Server",
                                      "Microsoft Mail",
                                      "Clipboard",
                                      "XML"};
    return captions;
}

const QStringList& mnuExCaptions()
{
    static const QStringList captions{"HTML",
                                      "Tab Delimited Text",
                                      "Comma Delimited Text",
                                      "Quicken Pre 5.0",
                                      "Quicken 5.0 or Later",
                                      "Meta Stock",
                                      "Quote Link",
                                      "Prodigy Quotertrack",
                                      "Excel",
                                      "Microsoft Money",
                                      "Access",
                                      "Word",
                                      "Oracle",
                                      "SQL Server",
                                      "Microsoft Mail",
                                      "Clipboard"};
    return captions;
}

QVector<bool> ReportItemsEnabled(const pages::PageCatalogue& catalogue, const QString& currentView, ReportWindow window)
{
    // Every item starts disabled, so a view missing from the catalogue, or one whose CurrentView
    // is not a plain code, leaves the whole menu off.
    QVector<bool> enabled(itemCount(window), false);
    const pages::View* row = catalogue.findView(currentView);
    if (!row || row->viewCode != ViewCodeRule::Code)
        return enabled;
    // The view lists the items it allows for each window. Numbers outside the menu are skipped,
    // and a repeated number just sets the same flag again.
    for (int item : window == ReportWindow::Main ? row->reportItemsMain : row->reportItemsZoom)
        if (item >= 0 && item < enabled.size())
            enabled[item] = true;
    return enabled;
}

void ReportItemChosen(const pages::PageCatalogue& catalogue, int index, ReportWindow window, ReportsPort& reports)
{
    if (index < 0 || index >= itemCount(window))
        return;
    // Items from 1 up map to export slot index - 1 (item 3 exports slot 2) and need no view check.
    if (index > 0) {
        reports.Export(index - 1);
        return;
    }
    const QString view = CurrentView();
    const QString symbol = CurrentSymbol();
    const pages::View* row = catalogue.findView(view);
    if (!row || row->viewCode != ViewCodeRule::Code)
        return;
    // A zoom window writes the HTML report only when the view allows it there. A set report needs
    // nothing more, but a per-symbol report needs a selected symbol, so with an empty
    // CurrentSymbol item 0 does nothing.
    const bool fromHere = window == ReportWindow::Main || row->htmlReportInZoom;
    const bool writes = fromHere && (row->htmlReport == HtmlReport::OfSet ||
                                     (row->htmlReport == HtmlReport::OfSymbol && !symbol.isEmpty()));
    if (!writes)
        return;
    reports.HtmlReport(row->code, symbol, window);
}
