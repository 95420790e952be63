// The portfolio: no page is fetched; its views read Portfolio.dat afresh.
#include "pages/CatalogueParts.h"
#include "pages/CatalogueRows.h"

namespace pages {

namespace {

using namespace rows;

View portfolioView(const char* code)
{
    View v;
    v.code = QString::fromLatin1(code);
    v.scope = ViewScope::Portfolio;
    v.zoomAware = true;
    v.readsPage = false;
    return v;
}

}  // namespace

void addPortfolio(std::vector<PageKind>& rows)
{
    View holdings = portfolioView("Port");
    holdings.popup = GridPopup::Holdings;
    holdings.popupInZoom = true;
    holdings.zoomable = true;
    holdings.zoomWidths = {9, 10, 8, 8, 6, 13, 13, 10, 10, 12, 0};
    View log = portfolioView("PortLog");
    log.popup = GridPopup::Log;
    log.zoomable = true;
    log.zoomWidths = {12, 10, 15, 12, 12, 12, 15};
    // The tree's portfolio symbols; the key is the node's text, the symbol.
    View selected = portfolioView("PortSelected");
    selected.treeKeyMatch = TreeKeyMatch::PrefixAndIndex;
    // The symbols' node: "TID" and the row of the symbol's first transaction, the
    // symbol its text; the tree adds one per symbol after the fixed nodes.
    rows.push_back({PageId::Portfolio,
                    Scope::Portfolio,
                    {},
                    {},
                    {holdings, log, selected},
                    {leaf("Trans", "PortLog", "Transection Log", "PortLog", QString(), -1, 16),
                     leaf("Trans", "PortDetail", "Portfolio Detail", "Port", QString(), -1, 15),
                     apart(leaf("PortDetail", "TID", "", "PortSelected", QString(), -1, 22))}});
}

}  // namespace pages
