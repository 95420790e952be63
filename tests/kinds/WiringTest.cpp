// The program's wiring against its catalogue, and the faults a wiring line can have:
// each ends the assembly (and so the start) with an error naming the kind and view.
#include "CatalogueFacts.h"
#include "ProgramKinds.h"

#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"
#include "reports/ReportMembers.h"
#include "reports/SummaryChoice.h"
#include "reports/SummarySections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using pages::PageId;
using Wiring = std::vector<kinds::KindWiring>;

kinds::KindWiring& lineOf(Wiring& wiring, PageId kind)
{
    return *std::find_if(wiring.begin(), wiring.end(), [&](const kinds::KindWiring& l) { return l.kind == kind; });
}

std::string kindNumber(PageId kind)
{
    return "page kind " + std::to_string(static_cast<int>(kind));
}

TEST(ProgramWiring, EveryViewOfTheCatalogueIsWired)
{
    const kinds::KindAssembly& program = test::programKinds();
    for (const pages::PageKind& kind : test::catalogue())
        for (const pages::View& view : kind.views) {
            SCOPED_TRACE(view.code.toStdString());
            const ViewRow* row = program.views().find(view.code);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->view, &view);
            EXPECT_NE(row->builder, nullptr);
            EXPECT_EQ(program.reports().find(view.code) != nullptr, !view.reportFolder.isEmpty());
        }
    // A report per view with a report folder, a section per view with a summary name.
    EXPECT_EQ(program.reports().members().size(),
              std::size_t(test::viewCodes([](const pages::View& v) { return !v.reportFolder.isEmpty(); }).size()));
    EXPECT_EQ(program.summary().sections().size(),
              std::size_t(test::viewCodes([](const pages::View& v) { return !v.summaryName.isEmpty(); }).size()));
}

// The stored choice keeps a value per box of the catalogue, and the flags a place
// per flag: nineteen of each in the program as written out below.
TEST(ProgramWiring, TheSummaryHasTheCataloguesBoxesAndFlags)
{
    EXPECT_EQ(SummaryChoice::boxCount(test::catalogue().rows()), test::nextFreeSummaryBox());
    EXPECT_EQ(summary::FlagCount(test::catalogue().rows()), test::nextFreeSummaryFlag());
    EXPECT_EQ(summary::Flags(test::catalogue().rows()).size(), summary::FlagCount(test::catalogue().rows()));
    EXPECT_EQ(summary::BoxOfFlag(test::catalogue().rows(), summary::FlagCount(test::catalogue().rows())), -1);
    // The nineteen boxes of the program, then those of kinds added since as their rows say.
    const std::vector<int> ticks = SummaryChoice::InitialTicks(test::catalogue().rows());
    ASSERT_EQ(int(ticks.size()), SummaryChoice::boxCount(test::catalogue().rows()));
    ASSERT_GE(ticks.size(), std::size_t(19));
    EXPECT_EQ(std::vector<int>(ticks.begin(), ticks.begin() + 19),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0}));
    for (const pages::View* v : test::catalogueViews()) {
        if (v->summaryBox >= 19) {
            EXPECT_EQ(ticks[std::size_t(v->summaryBox)], v->summaryTicked ? 1 : 0) << v->code.toStdString();
        }
    }
    for (const summary::Section& s : test::programKinds().summary().sections())
        EXPECT_EQ(s.flag, test::catalogue().findView(s.view)->summaryFlag) << s.view.toStdString();
}

TEST(ProgramWiring, EachFaultOfALineEndsTheAssemblyNamingItsKindAndView)
{
    struct Case
    {
        const char* name;
        std::function<void(Wiring&)> spoil;
        std::string named;  // what the error names
    };
    const Case cases[] = {
        {"no line",
         [](Wiring& w) {
             w.erase(std::find_if(w.begin(), w.end(), [](auto& l) { return l.kind == PageId::Profile; }));
         },
         kindNumber(PageId::Profile)},
        {"no builder", [](Wiring& w) { lineOf(w, PageId::Profile).views[0].builder = nullptr; }, "view Profile"},
        {"writer without report folder",
         [](Wiring& w) { lineOf(w, PageId::Profile).views[0].report = &reports::BalanceSheetReport; }, "view Profile"},
        {"report folder without writer", [](Wiring& w) { lineOf(w, PageId::BalanceSheet).views[0].report = nullptr; },
         "view ABS"},
        {"section without summary name",
         [](Wiring& w) { lineOf(w, PageId::Profile).views[0].section = &summary::BalanceSheetSection; },
         "view Profile"},
        {"summary name without section", [](Wiring& w) { lineOf(w, PageId::SplitsHistory).views[0].section = nullptr; },
         "view Split"},
        {"count mismatch", [](Wiring& w) { lineOf(w, PageId::Estimates).views.pop_back(); },
         kindNumber(PageId::Estimates)},
        {"duplicate line", [](Wiring& w) { w.push_back(lineOf(w, PageId::Profile)); }, kindNumber(PageId::Profile)},
        {"kind the catalogue lacks",
         [](Wiring& w) {
             w.push_back({PageId{1000}, {{}}});
         },
         kindNumber(PageId{1000})},
        {"kind without views",
         [](Wiring& w) {
             w.push_back({PageId::News, {}});
         },
         kindNumber(PageId::News)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wiring wiring = kinds::ProgramWiring();
        c.spoil(wiring);
        try {
            kinds::KindAssembly assembly(test::catalogue(), wiring);
            ADD_FAILURE() << "assembled";
        } catch (const kinds::WiringError& e) {
            // The kind's number whole: "page kind 1" is not "page kind 13".
            EXPECT_TRUE(std::regex_search(e.what(), std::regex(c.named + "([^0-9]|$)"))) << e.what();
        }
    }
}

}  // namespace
