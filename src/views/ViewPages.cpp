/*
 * Works out which cache page a view reads. The checks run in a fixed order: per-stock suffix, then
 * a "%1" pattern, then the single page, then a page named by the key, then a numeric index. The
 * first check that applies decides the result, even when it gives "".
 */
#include "views/ViewPages.h"

#include "stockdata/EntryRules.h"

QString PageFor(const pages::View& view, const QString& key, const QString& symbol)
{
    const QStringList& cachePages = view.cachePages;
    if (cachePages.isEmpty())
        return QString();
    if (view.scope == ViewScope::PerStock)
        return IsFileSafeSymbol(symbol) ? symbol + cachePages.first() : QString();
    // The first page holding "%1" decides, even when later checks could match; an unsafe key gives
    // "" here.
    for (const QString& page : cachePages) {
        if (page.contains(QLatin1String("%1")))
            return IsFileSafeSymbol(key) ? QString(page).replace(QLatin1String("%1"), key) : QString();
    }
    if (cachePages.size() == 1)
        return cachePages.first();
    if (cachePages.contains(key))
        return key;
    // With three pages, key "2" gives the third page and key "3" gives "".
    if (pages::IsKeyNumber(key)) {
        const int index = key.toInt();
        return index >= 0 && index < cachePages.size() ? cachePages.at(index) : QString();
    }
    return QString();
}
