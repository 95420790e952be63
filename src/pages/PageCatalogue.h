#pragma once

#include "pages/PageKind.h"

#include <QString>

#include <vector>

// The catalogue of page kinds: one row per kind of page the program reads (a
// stock's options page, the movers lists, the fund tables, ...) holding every fact
// about it that more than one room of the program needs: how the update run asks
// for it and where the page is kept, which update boxes fetch it and what the
// Options window calls them, which views show it and under which tree nodes, what
// the grid, zoom window and report menus do on those views, and the titles of its
// report and summary sections. The downloaders, the update choices, the view
// registry, the node dispatcher, the tree, the strip, the reports and the summary
// look the facts up here; nobody keeps a second list of codes, keys or file names.
//
// The rows' shape is in pages/PageKind.h, the makers they are written with in
// pages/CatalogueRows.h, and the rows themselves in files by scope: the stocks'
// pages (CatalogueStockPages.cpp), the market lists, options summary and calendars
// (CatalogueMarketPages.cpp), the IPO pages (CatalogueIpoPages.cpp), the funds
// (CatalogueFunds.cpp) and the portfolio (CataloguePortfolio.cpp). Adding a page
// kind is one row there plus a builder in the layer that draws it; pointing a kind
// at another source is its row alone (site role, path, file).
//
// The program makes its catalogue once, at start (app/Program), and hands it to
// every part that looks a fact up; no part reaches a catalogue of its own. A test
// makes one of the program's rows with a row of its own added.

namespace pages {

class PageCatalogue
{
public:
    // Every row, in a fixed order: the first match of every lookup, and the tree
    // leaves that wait for no other (PageKind.h, TreePlace), follow it. Each view's
    // cache pages are made here from its kind's downloads.
    explicit PageCatalogue(std::vector<PageKind> rows);
    // The parts hold pointers into the rows: the catalogue is never copied.
    PageCatalogue(const PageCatalogue&) = delete;
    PageCatalogue& operator=(const PageCatalogue&) = delete;
    PageCatalogue(PageCatalogue&&) = default;

    const std::vector<PageKind>& rows() const { return m_rows; }
    std::vector<PageKind>::const_iterator begin() const { return m_rows.begin(); }
    std::vector<PageKind>::const_iterator end() const { return m_rows.end(); }

    // The row of id; std::out_of_range when the catalogue has none.
    const PageKind& kind(PageId id) const;

    // Lookups. Each returns nullptr when nothing fits.
    const View* findView(const QString& viewCode) const;
    // The view a CurrentView value names, and the key that value carries: a view of the
    // code rule is its code alone (key ""); "M_BRP1" is M_BRP with key "1" (a number
    // must follow); "F_Conv" is F_ with key "F_Conv". Codes compare with case.
    const View* findViewFor(const QString& viewCode, QString* key = nullptr) const;
    // The download of update box item, and the member of a listed kind that it fetches.
    const Download* downloadOfItem(int item, const Member** member = nullptr) const;
    const Download* downloadOf(const QString& procedure, const QString& code = QString()) const;
    // The tree leaf that shows market list index (1 to 30).
    const TreeLeaf* leafOfMarketList(int index) const;
    // The first tree leaf whose argument is `argument` (a listed page as its view asks
    // for it: "brPG_Q.Sh", "BrDT_N.Sh", a fund's code; compared exactly). kind: its kind.
    const TreeLeaf* findLeafOfArgument(const QString& argument, const PageKind** kind = nullptr) const;

private:
    std::vector<PageKind> m_rows;
};

// The program's rows, made anew at each call: the program's start makes its one
// catalogue of them.
PageCatalogue ProgramCatalogue();

// Whether a view of the code-and-key or key rule names viewCode, as findViewFor reads
// it (its code and then a key; a number for the code-and-key rule), and that key. A
// view of the code rule names nothing here: it is found by its code alone.
bool NamesWithKey(const View& view, const QString& viewCode, QString* key = nullptr);
// A key that is a whole number ("3", not "" or "3a"): a page of a view's list, or
// the number after a view code that carries its key.
bool IsKeyNumber(const QString& text);
// What CurrentView holds while the view is shown with key: the inverse of findViewFor.
QString ViewCodeFor(const View& view, const QString& key);
// The page of a per-stock kind after the symbol, as its download writes it:
// "_ABS.Sh"; "" for a kind of another scope.
QString StockPageSuffix(const PageKind& kind);

}  // namespace pages
