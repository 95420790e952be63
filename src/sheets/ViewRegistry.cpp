/*
 * Builds one ViewRow per catalogue view, pairing it with its drawing functions and with the tree
 * leaves that show it. Rows can be looked up by exact code or by a CurrentView value. Rows given
 * with functions come first, in their given order, and the remaining catalogue views follow with
 * no functions, so lookups that take the first match prefer drawn rows.
 */
#include "sheets/ViewRegistry.h"

#include "views/ViewPages.h"

#include <algorithm>

namespace {

// The registry's row of a catalogue view: the tree nodes of every kind that show
// it (a per-stock node by its key prefix) and the functions that draw it.
ViewRow rowOf(const pages::PageCatalogue& catalogue, const pages::View& v, const ViewRegistry::Functions& drawing)
{
    ViewRow row;
    row.view = &v;
    row.catalogue = &catalogue;
    row.builder = drawing.builder;
    row.loading = drawing.loading;
    row.rowUpdater = drawing.rowUpdater;

    // treeKeyArguments stays parallel to treeKeys while every kind's leaves are scanned. When no
    // leaf passes an argument the list is emptied, which the row reads as no argument.
    bool arguments = false;
    for (const pages::PageKind& kind : catalogue)
        for (const pages::TreeLeaf& leaf : kind.leaves)
            if (leaf.view == v.code) {
                row.treeKeys << leaf.key;
                row.treeKeyArguments << leaf.argument;
                arguments = arguments || !leaf.argument.isEmpty();
            }
    if (!arguments)
        row.treeKeyArguments.clear();
    return row;
}

}  // namespace

QString ViewRow::viewCodeFor(const QString& key) const
{
    return pages::ViewCodeFor(*view, key);
}

QString ViewRow::pageFor(const QString& key, const QString& symbol) const
{
    return PageFor(*view, key, symbol);
}

ViewRegistry::ViewRegistry(const pages::PageCatalogue& catalogue,
                           std::vector<std::pair<const pages::View*, Functions>> drawn)
{
    for (const auto& [view, functions] : drawn)
        m_rows.push_back(rowOf(catalogue, *view, functions));
    for (const pages::PageKind& kind : catalogue)
        for (const pages::View& v : kind.views)
            if (std::none_of(m_rows.cbegin(), m_rows.cend(), [&](const ViewRow& r) { return r.view == &v; }))
                m_rows.push_back(rowOf(catalogue, v, Functions{}));
}

const ViewRow* ViewRegistry::find(const QString& code) const
{
    for (const ViewRow& row : m_rows)
        if (row.code() == code)
            return &row;
    return nullptr;
}

const ViewRow* ViewRegistry::findFor(const QString& viewCode, QString* key) const
{
    // An exact code match counts only for a view whose CurrentView is its plain code, and it
    // carries no key. Otherwise the first row whose names accept viewCode wins and fills in key.
    if (const ViewRow* row = find(viewCode); row && row->view->viewCode == ViewCodeRule::Code) {
        if (key)
            key->clear();
        return row;
    }
    for (const ViewRow& row : m_rows)
        if (pages::NamesWithKey(*row.view, viewCode, key))
            return &row;
    return nullptr;
}
