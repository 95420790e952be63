#pragma once

#include "pages/PageCatalogue.h"

#include <QMetaEnum>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

// The counts, lists and next free numbers a test would otherwise write out, taken
// from the page catalogue, so a kind added to it changes its golden dump
// (tests/fixtures/pages/catalogue.txt) and no other test. For the test programs that
// link the pages (every one above the platform's).
namespace test {

using KindList = std::vector<pages::PageKind>;

// The program's catalogue, as its start makes it: made at first use, once per test
// program. A test that adds a kind makes a catalogue of its own.
inline const pages::PageCatalogue& catalogue()
{
    static const pages::PageCatalogue program = pages::ProgramCatalogue();
    return program;
}

// The kind's name as its id is spelled ("BalanceSheet"); "?n" for a number no kind has.
inline QString kindName(pages::PageId id)
{
    const char* name = QMetaEnum::fromType<pages::PageId>().valueToKey(int(id));
    return name ? QString::fromLatin1(name) : QStringLiteral("?%1").arg(int(id));
}

// Every view of the catalogue, in its order.
inline std::vector<const pages::View*> catalogueViews(const KindList& kinds = catalogue().rows())
{
    std::vector<const pages::View*> views;
    for (const pages::PageKind& kind : kinds)
        for (const pages::View& v : kind.views)
            views.push_back(&v);
    return views;
}

// The codes of the catalogue's views that pass (all of them without a test), in its order.
inline QStringList viewCodes(const std::function<bool(const pages::View&)>& pass = {},
                             const KindList& kinds = catalogue().rows())
{
    QStringList codes;
    for (const pages::View* v : catalogueViews(kinds))
        if (!pass || pass(*v))
            codes << v->code;
    return codes;
}

// One more than the highest number of(kind, view) gives over every view and (with the
// view a nullptr) every kind: the next free one.
inline int nextFree(const std::function<int(const pages::PageKind&, const pages::View*)>& of,
                    const KindList& kinds = catalogue().rows())
{
    int highest = -1;
    for (const pages::PageKind& kind : kinds) {
        highest = std::max(highest, of(kind, nullptr));
        for (const pages::View& v : kind.views)
            highest = std::max(highest, of(kind, &v));
    }
    return highest + 1;
}

// The Options window's next free update box: one past the highest box a kind fetches
// with (the boxes that fetch nothing lie below it).
inline int nextFreeUpdateItem(const KindList& kinds = catalogue().rows())
{
    return nextFree(
        [](const pages::PageKind& kind, const pages::View* v) {
            int highest = -1;
            if (!v)
                for (const pages::UpdateBox& b : kind.boxes)
                    highest = std::max(highest, b.item);
            return highest;
        },
        kinds);
}

// The first update box that fetches a row of procedure ("UpdateIT"): what a test hands
// Downloaders::RunUpdateItem to run that downloader as the update run does. -1 when no
// box does.
inline int updateItemOf(const QString& procedure, const KindList& kinds = catalogue().rows())
{
    for (const pages::PageKind& kind : kinds)
        for (const pages::Download& d : kind.downloads)
            if (d.procedure == procedure && d.firstItem >= 0)
                return d.firstItem;
    return -1;
}

// The summary chooser's next free box, the page maker's next free flag and the
// summary page's next free place.
inline int nextFreeSummaryBox(const KindList& kinds = catalogue().rows())
{
    return nextFree([](const pages::PageKind& k, const pages::View* v) { return v ? v->summaryBox : k.summaryBox; },
                    kinds);
}

inline int nextFreeSummaryFlag(const KindList& kinds = catalogue().rows())
{
    return nextFree([](const pages::PageKind& k, const pages::View* v) { return v ? v->summaryFlag : k.summaryFlag; },
                    kinds);
}

inline int nextFreeSummaryOrder(const KindList& kinds = catalogue().rows())
{
    return nextFree([](const pages::PageKind&, const pages::View* v) { return v ? v->summaryOrder : -1; }, kinds);
}

}  // namespace test
