#pragma once

#include "pages/PageKind.h"

#include <vector>

// The parts of the program's catalogue, each in its file; ProgramCatalogue()
// (PageCatalogue.cpp) calls them in the rows' order.
namespace pages {

void addStockPages(std::vector<PageKind>& rows);       // CatalogueStockPages.cpp, the quote page last
void addMarketLists(std::vector<PageKind>& rows);      // CatalogueMarketPages.cpp: the set's quotes ... world markets
void addIpoPages(std::vector<PageKind>& rows);         // CatalogueIpoPages.cpp
void addOptionsSummary(std::vector<PageKind>& rows);   // CatalogueMarketPages.cpp
void addFunds(std::vector<PageKind>& rows);            // CatalogueFunds.cpp
void addMarketCalendars(std::vector<PageKind>& rows);  // CatalogueMarketPages.cpp: splits, broker reports, the tip
void addPortfolio(std::vector<PageKind>& rows);        // CataloguePortfolio.cpp

}  // namespace pages
