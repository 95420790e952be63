// The catalogue of page kinds is the one place a page's file, request, update box and
// tree key stand; these checks keep its rows consistent with each other.
#include "pages/PageCatalogue.h"

#include "CatalogueFacts.h"
#include "ViewCodeCases.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <iterator>

using namespace pages;

namespace {

// Every file a download writes, patterns filled for the members ("{SYM}" kept).
QStringList writtenFiles()
{
    QStringList files;
    for (const PageKind& kind : test::catalogue())
        for (const Download& d : kind.downloads) {
            // A download without members, or whose file name holds neither {CODE} nor {KEY}, adds
            // its name once as written, so a per-stock pattern keeps its "{SYM}" unfilled; this is
            // the form ViewsReadThePagesTheirDownloadsWrite builds for a per-stock view.
            if (d.members.empty() ||
                !(d.fileName.contains(QLatin1String("{CODE}")) || d.fileName.contains(QLatin1String("{KEY}")))) {
                files << d.fileName;
                continue;
            }
            // Each member fills both {CODE} and {KEY} with its own code, so a download with three
            // members adds three names, one per member.
            for (const Member& m : d.members)
                files << QString(d.fileName)
                             .replace(QLatin1String("{CODE}"), m.code)
                             .replace(QLatin1String("{KEY}"), m.code);
        }
    return files;
}

}  // namespace

TEST(PageCatalogue, EachCacheFileIsWrittenByOneDownloadWhateverTheCase)
{
    // Keyed by the lower-case name and holding the name as first written, so two files that differ
    // only in letter case collide here, and the failure message prints both spellings.
    QHash<QString, QString> seen;
    for (const QString& file : writtenFiles()) {
        const QString folded = file.toLower();
        EXPECT_FALSE(seen.contains(folded)) << qPrintable(file) << " and " << qPrintable(seen.value(folded));
        seen.insert(folded, file);
    }
    // The folded key gives back the spelling the download writes, so the map keeps the name's own
    // case while comparing without it.
    EXPECT_EQ(seen.value(QStringLiteral("brpg_q.sh")), QStringLiteral("BrPG_Q.Sh"));  // as the download writes it
}

TEST(PageCatalogue, ViewCodesTreeKeysAndUpdateBoxesStandOnce)
{
    QSet<QString> codes, keys;
    // Maps each update item to the procedure that first claimed it, so a second download claiming
    // the same item is reported together with the first one's procedure.
    QHash<int, QString> boxes;
    for (const PageKind& kind : test::catalogue()) {
        for (const View& v : kind.views) {
            EXPECT_FALSE(codes.contains(v.code)) << qPrintable(v.code);
            codes.insert(v.code);
        }
        for (const Download& d : kind.downloads) {
            // Stops the test on an inverted range, which the loop below would otherwise pass over
            // without adding any item.
            ASSERT_LE(d.firstItem, d.lastItem) << qPrintable(d.procedure);
            for (int item = d.firstItem; item <= d.lastItem; ++item) {
                EXPECT_FALSE(boxes.contains(item)) << item << " " << qPrintable(d.procedure);
                boxes.insert(item, d.procedure);
            }
            // With the count check below, a download that has members has as many as its range has
            // items, each inside the range; for example firstItem 18 and lastItem 22 need five
            // members, each between 18 and 22.
            for (const Member& m : d.members)
                EXPECT_TRUE(m.item >= d.firstItem && m.item <= d.lastItem) << qPrintable(m.code);
            if (!d.members.empty()) {
                EXPECT_EQ(int(d.members.size()), d.lastItem - d.firstItem + 1) << qPrintable(d.procedure);
            }
        }
    }
    // A second pass over every kind: tree keys must differ across the whole catalogue, not only
    // within one kind.
    for (const PageKind& kind : test::catalogue())
        for (const TreeLeaf& leaf : kind.leaves) {
            EXPECT_FALSE(keys.contains(leaf.key)) << qPrintable(leaf.key);
            keys.insert(leaf.key);
        }
    // Items 0 and 98 must both be claimed by some download.
    EXPECT_TRUE(boxes.contains(0) && boxes.contains(98));
}

TEST(PageCatalogue, EveryTreeLeafReachesExactlyOneViewAndItsPage)
{
    for (const PageKind& kind : test::catalogue())
        for (const TreeLeaf& leaf : kind.leaves) {
            // Counts the views with the leaf's code across every kind instead of relying on
            // findView, which returns a single pointer, so a duplicated code counts 2 and a
            // missing one 0.
            int views = 0;
            for (const PageKind& other : test::catalogue())
                for (const View& v : other.views)
                    views += v.code == leaf.view ? 1 : 0;
            EXPECT_EQ(views, 1) << qPrintable(leaf.key);
            const View* view = test::catalogue().findView(leaf.view);
            ASSERT_NE(view, nullptr) << qPrintable(leaf.key);
            // A leaf that names a file names one the downloads write.
            if (leaf.argument.contains(u'.')) {
                // writtenFiles() is rebuilt for each leaf, and the argument is compared without
                // regard to case.
                EXPECT_TRUE(writtenFiles().contains(leaf.argument, Qt::CaseInsensitive)) << qPrintable(leaf.argument);
            }
            // Per-stock views are reached by a prefix under the stock's node.
            EXPECT_EQ(view->scope == ViewScope::PerStock, leaf.parent == QLatin1String("ID")) << qPrintable(leaf.key);
        }
}

TEST(PageCatalogue, ViewsReadThePagesTheirDownloadsWrite)
{
    const QStringList written = writtenFiles();
    for (const PageKind& kind : test::catalogue())
        for (const View& v : kind.views) {
            // A view that reads no page must list no cache pages; one that reads a page must list
            // at least one.
            if (!v.readsPage) {
                EXPECT_TRUE(v.cachePages.isEmpty()) << qPrintable(v.code);
                continue;
            }
            ASSERT_FALSE(v.cachePages.isEmpty()) << qPrintable(v.code);
            for (const QString& page : v.cachePages) {
                // Page names holding a "%1" placeholder are not checked against the written files.
                if (page.contains(QLatin1String("%1")))
                    continue;
                // A per-stock view's page is compared as "{SYM}" followed by its name, matching
                // the unfilled "{SYM}" that writtenFiles keeps for per-stock downloads.
                const QString file = v.scope == ViewScope::PerStock ? QStringLiteral("{SYM}") + page : page;
                EXPECT_TRUE(written.contains(file, Qt::CaseInsensitive))
                    << qPrintable(v.code) << " " << qPrintable(page);
            }
        }
}

TEST(PageCatalogue, LookupsFindTheirRows)
{
    const Member* member = nullptr;
    // Item 20 resolves through the out-pointer to the member that owns it as well as to its
    // download.
    const Download* movers = test::catalogue().downloadOfItem(20, &member);
    ASSERT_NE(movers, nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(movers->procedure, QStringLiteral("UpdateBigMovers"));
    EXPECT_EQ(member->code, QStringLiteral("PG_Q"));
    // Item 44 belongs to no download; the member out-pointer is left out here.
    EXPECT_EQ(test::catalogue().downloadOfItem(44), nullptr);
    EXPECT_EQ(test::catalogue().downloadOf(QStringLiteral("UpdateAnnualReport"), QStringLiteral("AIS"))->firstItem, 4);
    EXPECT_EQ(test::catalogue().findView(QStringLiteral("nothing")), nullptr);
}

TEST(PageCatalogue, EachRowsBoxesAreTheItemsItsDownloadsFetch)
{
    // The Options window's side and the run's side of a row name the same boxes, in
    // box order: a box without a download, or a download item without a box, would
    // show a box that fetches nothing or fetch what no box shows.
    for (const PageKind& kind : test::catalogue()) {
        // Items are listed download by download, each range ascending, and boxes in the row's
        // order; QList equality needs the same count and order, so the same set of items in
        // another order still fails.
        QList<int> items, boxes;
        for (const Download& d : kind.downloads)
            for (int item = d.firstItem; item <= d.lastItem; ++item)
                items << item;
        for (const UpdateBox& b : kind.boxes)
            boxes << b.item;
        // The kind's id is printed as a number when the lists differ.
        EXPECT_EQ(boxes, items) << int(kind.id);
    }
}

TEST(PageCatalogue, ALeafIsFoundByTheArgumentItPasses)
{
    struct Case
    {
        const char* name;
        const char* argument;
        const char* key;  // nullptr: none
        PageId kind;
    };
    // The argument lookup is sensitive to letter case: "brPG_Q.Sh" finds the mover leaf, while
    // "BrPG_Q.Sh", the download's own spelling, finds none, and an empty argument finds nothing.
    const Case cases[] = {
        {"a mover asked with a lower-case first letter", "brPG_Q.Sh", "pg", PageId::BigMovers},
        {"the same in the written case is no argument", "BrPG_Q.Sh", nullptr, PageId::BigMovers},
        {"a screen as written", "BrDT_N.Sh", "brdt_N", PageId::ScreenLists},
        {"a fund's code", "F_Conv", "F_Conv", PageId::Funds},
        {"a file of its own", "mwlosers.Sh", "los", PageId::WinnersLosers},
        {"no argument at all", "", nullptr, PageId::BigMovers},
    };
    for (const Case& c : cases) {
        const PageKind* kind = nullptr;
        const TreeLeaf* leaf = test::catalogue().findLeafOfArgument(QString::fromLatin1(c.argument), &kind);
        // A null key means both the leaf and the kind out-pointer must stay null.
        if (!c.key) {
            EXPECT_EQ(leaf, nullptr) << c.name;
            EXPECT_EQ(kind, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(leaf, nullptr) << c.name;
        EXPECT_EQ(leaf->key, QLatin1String(c.key)) << c.name;
        ASSERT_NE(kind, nullptr) << c.name;
        EXPECT_EQ(kind->id, c.kind) << c.name;
    }
}

TEST(PageCatalogue, CurrentViewValuesNameTheirViewAndKey)
{
    for (const test::ViewCodeCase& c : test::viewCodeCases()) {
        SCOPED_TRACE(c.viewCode.toStdString());
        // Preset to "stale" so the test sees whether findViewFor writes the key; for a found view,
        // ViewCodeFor(view, key) must then rebuild the very code the lookup started from.
        QString key = QStringLiteral("stale");
        const View* view = test::catalogue().findViewFor(c.viewCode, &key);
        // An empty QString stands for no view found, so an unknown code must give a null view.
        EXPECT_EQ(view ? view->code : QString(), c.view);
        if (view) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(ViewCodeFor(*view, key), c.viewCode);
        }
    }
    // Without a key argument, a plain view code gives the same view as findView.
    EXPECT_EQ(test::catalogue().findViewFor(QStringLiteral("ABS")), test::catalogue().findView(QStringLiteral("ABS")));
}

TEST(PageCatalogue, RowsStandInTheirOrder)
{
    // Unplaced tree leaves, the tree keys of a view that several kinds show and every
    // first-match lookup follow the rows' order.
    const PageId order[] = {
        PageId::Recommendation,
        PageId::News,
        PageId::BalanceSheet,
        PageId::IncomeStatement,
        PageId::Estimates,
        PageId::InsiderTrades,
        PageId::QuarterlyReports,
        PageId::Options,
        PageId::SplitsHistory,
        PageId::UpgradesHistory,
        PageId::DowngradesHistory,
        PageId::MomentumRating,
        PageId::BrokerReports,
        PageId::Profile,
        PageId::ShortInterest,
        PageId::QuotePage,
        PageId::CurrentQuotes,
        PageId::BigMovers,
        PageId::ScreenLists,
        PageId::Surprises,
        PageId::WinnersLosers,
        PageId::UpDown,
        PageId::USMarket,
        PageId::WorldMarket,
        PageId::IpoLatest,
        PageId::IpoNews,
        PageId::IpoPricings,
        PageId::IpoGainers,
        PageId::IpoLosers,
        PageId::IpoRegistrations,
        PageId::IpoWithdrawals,
        PageId::OptionsSummary,
        PageId::Funds,
        PageId::SplitsCalendar,
        PageId::TodayBrokerReports,
        PageId::Advice,
        PageId::Portfolio,
    };
    // Each of them once and in this order; a kind added since may stand anywhere
    // between them (the catalogue's dump holds every row in its place).
    QStringList listed;
    // Kinds outside the list are skipped, so listed keeps only those in the list, in catalogue
    // order, and the comparison prints kind names rather than numbers.
    for (const PageKind& kind : test::catalogue())
        if (std::find(std::begin(order), std::end(order), kind.id) != std::end(order))
            listed << test::kindName(kind.id);
    QStringList expected;
    for (PageId id : order)
        expected << test::kindName(id);
    EXPECT_EQ(listed, expected);
}
