#pragma once

#include "pages/PageCatalogue.h"
#include "views/ViewContract.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One row per view code: the catalogue's view (pages/PageCatalogue.h, read where
// it stands: scope, cache pages, pointer, zoom, link, popup and report facts), the
// functions that draw it and the tree nodes that reach it. The dispatcher and the
// runner read the registry the program assembles at start (src/kinds); the grid
// events, the zoom window and the report menus read the facts from the catalogue
// it is made of.

// ViewScope, OtherErrorPolicy, TreeKeyMatch, ViewCodeRule, ColumnSet, GridLink, GridPopup and
// HtmlReport: see pages/PageCatalogue.h.

struct ViewRow
{
    const pages::View* view = nullptr;                // the catalogue's row; never null in a registry
    const pages::PageCatalogue* catalogue = nullptr;  // the catalogue it is a row of
    ViewBuilder builder = nullptr;                    // nullptr: not built yet (asking for it does nothing)
    // Draws the view's loading state into the shown grid before the fill starts
    // (the loading text and what the fill keeps of it); events then run once so
    // it paints. nullptr: none.
    ViewBuilder loading = nullptr;
    // Redraws one stock's part of the shown view when its prices change (nullptr:
    // the view is drawn whole).
    ViewRowUpdater rowUpdater = nullptr;

    // The tree nodes that show the view, and the per-key argument each passes
    // (treeKeyArguments[i] belongs to treeKeys[i]; an empty list: no argument).
    QStringList treeKeys;
    QStringList treeKeyArguments;

    const QString& code() const { return view->code; }
    // CurrentView while the view shows key.
    QString viewCodeFor(const QString& key) const;
    // The cache page file name for key and symbol (views/ViewPages.h).
    QString pageFor(const QString& key, const QString& symbol) const;
};

class ViewRegistry
{
public:
    // What draws one view.
    struct Functions
    {
        ViewBuilder builder = nullptr;
        ViewBuilder loading = nullptr;        // the options views paint a loading text first
        ViewRowUpdater rowUpdater = nullptr;  // the quotes redraw one stock's row
    };

    // The rows of drawn, in the order given, then the catalogue's views that
    // nothing draws (asking for them does nothing). Each view must be a row of
    // catalogue, which must outlive the registry unchanged. A registry need not
    // draw every view (tests make partial ones); the program's assembly checks
    // that it does.
    ViewRegistry(const pages::PageCatalogue& catalogue, std::vector<std::pair<const pages::View*, Functions>> drawn);

    const std::vector<ViewRow>& rows() const { return m_rows; }
    // The row of code, compared exactly and case-sensitively; nullptr when none.
    const ViewRow* find(const QString& code) const;
    // The row a CurrentView value names, and the key it carries ("M_BRP1" gives the
    // "M_BRP" row and "1", "F_Conv" the "F_" row and "F_Conv"); nullptr when none.
    const ViewRow* findFor(const QString& viewCode, QString* key = nullptr) const;

private:
    std::vector<ViewRow> m_rows;
};
