/*
 * Builds the program's page catalogue from the rows that each scope's adder appends, and answers
 * lookups over those rows. The constructor fills every view's cache pages from its kind's
 * downloads before any lookup can run. Each lookup walks the rows in order and returns the first
 * fit, as a pointer into the rows the catalogue owns. NamesWithKey, IsKeyNumber and ViewCodeFor
 * read and write CurrentView values, so findViewFor and ViewCodeFor undo each other.
 */
#include "pages/PageCatalogue.h"

#include "pages/CatalogueParts.h"

#include <stdexcept>
#include <utility>

namespace pages {

namespace {

// The asked spelling of a per-stock page: "_ABS.Sh" asked for as "_Abs.Sh".
QString askedSuffix(const QString& written, View::AskedCase asked)
{
    if (asked == View::AskedCase::AsWritten)
        return written;
    // Lowercases every letter after the first one of the stem, up to the last dot; with no dot,
    // dot is -1 and the loop never runs, so the name comes back unchanged.
    const int dot = written.lastIndexOf(u'.');
    // A leading underscore is not part of the stem. For "_ABS.Sh" the stem is 1 and the dot is 4,
    // so indexes 2 and 3 are lowered, giving "_Abs.Sh".
    const int stem = written.startsWith(u'_') ? 1 : 0;
    QString out = written;
    for (int i = stem + 1; i < dot; ++i)
        out[i] = out.at(i).toLower();
    return out;
}

// Fills each view's cache pages from its kind's downloads.
void fillCachePages(std::vector<PageKind>& rows)
{
    for (PageKind& kind : rows)
        for (View& v : kind.views) {
            // Views that read no page, and kinds with no downloads, keep their cache pages as they
            // are.
            if (!v.readsPage || kind.downloads.empty())
                continue;
            const QString first = kind.downloads.front().fileName;
            if (kind.scope == Scope::PerStock)
                v.cachePages = {askedSuffix(StockPageSuffix(kind), v.askedCase)};
            else if (first.contains(QLatin1String("{KEY}")))
                v.cachePages = {QString(first).replace(QLatin1String("{KEY}"), QLatin1String("%1"))};
            else if (first.contains(QLatin1String("{CODE}")))
                v.cachePages = {QStringLiteral("%1")};
            else
                for (const Download& d : kind.downloads)
                    v.cachePages << d.fileName;
        }
}

}  // namespace

PageCatalogue::PageCatalogue(std::vector<PageKind> rows) : m_rows(std::move(rows))
{
    fillCachePages(m_rows);
}

// The order of these calls is the rows' order, which decides which row every first-match lookup
// meets first.
PageCatalogue ProgramCatalogue()
{
    std::vector<PageKind> made;
    addStockPages(made);
    addMarketLists(made);
    addIpoPages(made);
    addOptionsSummary(made);
    addFunds(made);
    addMarketCalendars(made);
    addPortfolio(made);
    return PageCatalogue(std::move(made));
}

const PageKind& PageCatalogue::kind(PageId id) const
{
    for (const PageKind& kind : m_rows)
        if (kind.id == id)
            return kind;
    throw std::out_of_range("no such page kind");
}

const View* PageCatalogue::findView(const QString& viewCode) const
{
    for (const PageKind& kind : m_rows)
        for (const View& v : kind.views)
            if (v.code == viewCode)
                return &v;
    return nullptr;
}

bool IsKeyNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok && !text.isEmpty();
}

bool NamesWithKey(const View& v, const QString& viewCode, QString* key)
{
    // A code-rule view never takes a key, and a bare code with nothing after it names no keyed
    // view.
    if (v.viewCode == ViewCodeRule::Code || !viewCode.startsWith(v.code) || viewCode.size() == v.code.size())
        return false;
    const QString rest = viewCode.mid(v.code.size());
    // For "M_BRP1" the rest is "1", which passes; "M_BRPx" fails. On a false return, key is left
    // untouched.
    if (v.viewCode == ViewCodeRule::CodeAndKey && !IsKeyNumber(rest))
        return false;
    if (key)
        *key = v.viewCode == ViewCodeRule::Key ? viewCode : rest;
    return true;
}

const View* PageCatalogue::findViewFor(const QString& viewCode, QString* key) const
{
    // An exact code-rule match is tried first, so such a view wins even when its code also reads
    // as another view's code followed by a key.
    if (const View* v = findView(viewCode); v && v->viewCode == ViewCodeRule::Code) {
        if (key)
            key->clear();
        return v;
    }
    for (const PageKind& kind : m_rows)
        for (const View& v : kind.views)
            if (NamesWithKey(v, viewCode, key))
                return &v;
    return nullptr;
}

QString ViewCodeFor(const View& view, const QString& key)
{
    switch (view.viewCode) {
    case ViewCodeRule::Code: return view.code;
    case ViewCodeRule::CodeAndKey: return view.code + key;
    case ViewCodeRule::Key: return key;
    }
    // Reached only by a value outside the three rules.
    return view.code;
}

const Download* PageCatalogue::downloadOfItem(int item, const Member** member) const
{
    // Cleared first, so a miss, or a download with no member of that item, leaves it null.
    if (member)
        *member = nullptr;
    for (const PageKind& kind : m_rows)
        for (const Download& d : kind.downloads) {
            if (item < d.firstItem || item > d.lastItem)
                continue;
            if (member)
                for (const Member& m : d.members)
                    if (m.item == item)
                        *member = &m;
            return &d;
        }
    return nullptr;
}

const Download* PageCatalogue::downloadOf(const QString& procedure, const QString& code) const
{
    for (const PageKind& kind : m_rows)
        for (const Download& d : kind.downloads)
            if (d.procedure == procedure && (code.isEmpty() || d.code == code))
                return &d;
    return nullptr;
}

QString StockPageSuffix(const PageKind& kind)
{
    if (kind.scope != Scope::PerStock || kind.downloads.empty())
        return QString();
    const QString& file = kind.downloads.front().fileName;
    const qsizetype symbol = file.indexOf(QLatin1String("{SYM}"));
    // The 5 skips "{SYM}" itself: "{SYM}_sp.Sh" gives "_sp.Sh".
    return symbol < 0 ? QString() : file.mid(symbol + 5);
}

const TreeLeaf* PageCatalogue::leafOfMarketList(int index) const
{
    for (const PageKind& kind : m_rows)
        for (const TreeLeaf& l : kind.leaves)
            if (index >= 0 && l.marketList == index)
                return &l;
    return nullptr;
}

const TreeLeaf* PageCatalogue::findLeafOfArgument(const QString& argument, const PageKind** kindOf) const
{
    for (const PageKind& kind : m_rows)
        for (const TreeLeaf& l : kind.leaves)
            if (!l.argument.isEmpty() && l.argument == argument) {
                if (kindOf)
                    *kindOf = &kind;
                return &l;
            }
    if (kindOf)
        *kindOf = nullptr;
    return nullptr;
}

}  // namespace pages
