// The summary chooser's boxes as the page catalogue holds them: the flag each box
// sets on the page maker (its parameter's place) and whether it starts ticked, set
// against the chooser's own flag-to-box map and first ticks. Three orders meet
// here: the box, the flag and the section's place on the page.
#include "CatalogueFacts.h"

#include "pages/PageCatalogue.h"
#include "reports/SummaryChoice.h"
#include "reports/SummarySections.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

using namespace summary;

namespace {

// A holder of a chooser box in the catalogue: a view, or a kind without a view.
struct BoxHolder
{
    QString name;
    int box;
    int flag;
    bool ticked;
};

std::vector<BoxHolder> boxHolders()
{
    std::vector<BoxHolder> holders;
    for (const pages::PageKind& kind : test::catalogue()) {
        if (kind.summaryBox >= 0 || kind.summaryFlag >= 0)
            holders.push_back(
                {QStringLiteral("kind %1").arg(int(kind.id)), kind.summaryBox, kind.summaryFlag, kind.summaryTicked});
        for (const pages::View& v : kind.views)
            if (v.summaryBox >= 0 || v.summaryFlag >= 0)
                holders.push_back({v.code, v.summaryBox, v.summaryFlag, v.summaryTicked});
    }
    return holders;
}

const BoxHolder* holderOfBox(const std::vector<BoxHolder>& holders, int box)
{
    for (const BoxHolder& h : holders)
        if (h.box == box)
            return &h;
    return nullptr;
}

}  // namespace

TEST(SummaryFlags, EachBoxOfTheCatalogueSetsItsFlagAndStartsAsTheChooserDoes)
{
    struct Case
    {
        const char* holder;  // the view, or "kind 0" for the recommendations' bar
        Flag flag;
        int box;
        bool ticked;
    };
    const Case cases[] = {
        {"Profile", Pr, 0, true}, {"kind 0", AR, 1, true}, {"Current", LP, 2, true},   {"ABS", HAbs, 3, true},
        {"AIS", Ais, 4, true},    {"EG", Eg, 5, true},     {"EH", EH, 6, true},        {"ER", EE, 7, true},
        {"EC", EC, 8, true},      {"IT", IT, 9, false},    {"UPH", UP, 10, true},      {"DNH", Dow, 11, true},
        {"NMR", MOM, 12, true},   {"BRP", BR, 13, true},   {"Call", Calls, 14, false}, {"Put", Puts, 15, false},
        {"Split", sp, 16, true},  {"QR", QR, 17, false},   {"SI", SI, 18, false},
    };
    const std::vector<BoxHolder> holders = boxHolders();
    // Each flag held once, none left out.
    std::vector<int> flags;
    for (const BoxHolder& h : holders)
        flags.push_back(h.flag);
    std::sort(flags.begin(), flags.end());
    std::vector<int> dense(static_cast<std::size_t>(FlagCount(test::catalogue().rows())));
    std::iota(dense.begin(), dense.end(), 0);
    EXPECT_EQ(flags, dense);
    const auto ticks = SummaryChoice::InitialTicks(test::catalogue().rows());
    // The boxes of kinds added since: their flags follow the page maker's named ones,
    // and the chooser maps and ticks them as the catalogue says.
    for (const BoxHolder& h : holders) {
        if (std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.box == h.box; }))
            continue;
        SCOPED_TRACE(h.name.toStdString());
        EXPECT_GT(h.flag, int(SI));
        EXPECT_EQ(BoxOfFlag(test::catalogue().rows(), h.flag), h.box);
        ASSERT_GE(h.box, 0);
        EXPECT_EQ(ticks.at(std::size_t(h.box)), h.ticked ? 1 : 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        const BoxHolder* h = holderOfBox(holders, c.box);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->name, QLatin1String(c.holder));
        EXPECT_EQ(h->flag, int(c.flag));
        EXPECT_EQ(h->ticked, c.ticked);
        // The chooser as it is: its map from flag to box, and its first ticks.
        EXPECT_EQ(BoxOfFlag(test::catalogue().rows(), c.flag), c.box);
        EXPECT_EQ(ticks[std::size_t(c.box)], c.ticked ? 1 : 0);
    }
}
