// The one table of view codes.
#include "CatalogueFacts.h"
#include "ProgramKinds.h"
#include "SheetsFixture.h"
#include "ViewCodeCases.h"

#include "sheets/ViewRegistry.h"
#include "sheets/ViewRunner.h"

#include <QSet>

namespace {

// Collects, in registry order, the codes of the program's rows for which test is true.
QStringList codesWhere(bool (*test)(const ViewRow&))
{
    QStringList codes;
    for (const ViewRow& row : test::programViews())
        if (test(row))
            codes << row.code();
    return codes;
}

}  // namespace

TEST(ViewRegistry, OneRowPerCodeEveryCodeOnce)
{
    QStringList codes;
    QSet<QString> unique;
    for (const ViewRow& row : test::programViews()) {
        codes << row.code();
        unique << row.code();
        // Tree key arguments are either absent or one per tree key, so index i of one list pairs
        // with index i of the other; every row also needs at least one tree key.
        EXPECT_TRUE(row.treeKeyArguments.isEmpty() || row.treeKeyArguments.size() == row.treeKeys.size())
            << row.code().toStdString();
        EXPECT_FALSE(row.treeKeys.isEmpty()) << row.code().toStdString();
    }
    // Equal counts of the set and the list mean no code appears twice.
    EXPECT_EQ(unique.size(), codes.size());
    const QStringList catalogue = test::viewCodes();
    // The registry and the catalogue hold exactly the same codes, compared as sets.
    EXPECT_EQ(unique, QSet<QString>(catalogue.begin(), catalogue.end()));
    // In the order of the wiring's lines, each kind's views in its row's order.
    QStringList wired;
    // Builds the expected order: the wiring's lines in turn, and for each line the views of its
    // kind in catalogue order.
    for (const kinds::KindWiring& line : kinds::ProgramWiring())
        for (const pages::View& view : test::catalogue().kind(line.kind).views)
            wired << view.code;
    EXPECT_EQ(codes, wired);
}

TEST(ViewRegistry, CodesCompareExactly)
{
    // Lookups match the whole code exactly. A different case, a trailing space or the empty string
    // finds nothing, and "Port" does not match the start of "PortLog".
    ASSERT_NE(test::programView("Current"), nullptr);
    EXPECT_EQ(test::programView("Current")->code(), "Current");
    EXPECT_EQ(test::programView("current"), nullptr);
    EXPECT_EQ(test::programView("Current "), nullptr);
    EXPECT_EQ(test::programView("Port")->code(), "Port");
    EXPECT_EQ(test::programView("PortLog")->code(), "PortLog");
    EXPECT_EQ(test::programView(""), nullptr);
}

TEST(ViewRegistry, ViewCodesCarryTheirKeyWhereTheViewSaysSo)
{
    for (const test::ViewCodeCase& c : test::viewCodeCases()) {
        SCOPED_TRACE(c.viewCode.toStdString());
        // The key starts as "stale" so the check below proves programViewFor overwrites it.
        QString key = "stale";
        const ViewRow* row = test::programViewFor(c.viewCode, &key);
        EXPECT_EQ(row ? row->code() : QString(), c.view);
        if (row) {
            EXPECT_EQ(key, c.key);
            // Rebuilding the view code from the row and the parsed key must give back the very
            // code that was parsed.
            EXPECT_EQ(row->viewCodeFor(key), c.viewCode);
        }
    }
}

TEST(ViewRegistry, CachePagesByKeyAndSymbol)
{
    struct Case
    {
        const char* code;
        QString key;
        QString symbol;
        QString page;
    };
    // A per-stock page joins the symbol with the view's suffix, as IBM with ABS gives IBM_Abs.Sh,
    // and an empty symbol or one holding a path gives no page. A key that names a page is used as
    // it stands unless it holds a path. FMS takes key 3 to a page but gives none for 9, and US and
    // Current give no page here.
    const Case cases[] = {
        {"ABS", "", "IBM", "IBM_Abs.Sh"},
        {"EC", "", "BRK.B", "BRK.B_ee.Sh"},
        {"ABS", "", "", ""},
        {"ABS", "", "../x", ""},
        {"Call", "", "IBM", "IBM_op.Sh"},
        {"BR", "brPG_Q.Sh", "", "brPG_Q.Sh"},
        {"BR", "../../x", "", ""},
        {"F_", "F_Conv", "IBM", "F_Conv.Sh"},
        {"FMS", "3", "", "FMS_Rec.Sh"},
        {"FMS", "9", "", ""},
        {"WINLOS", "mwlosers.Sh", "", "mwlosers.Sh"},
        {"OptSum", "2", "", "OptSum.Sh"},
        {"M_BRP", "1", "", "M_BRP.Sh"},
        {"US", "", "", ""},
        {"Current", "", "IBM", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.key.toStdString() + " " + c.symbol.toStdString());
        const ViewRow* row = test::programView(c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pageFor(c.key, c.symbol), c.page);
    }
}

TEST(ViewRegistry, PerViewFacts)
{
    // The facts a row acts on are its view's in the catalogue, read where they stand.
    const auto sameCodes = [](bool (*test)(const ViewRow&), bool (*fact)(const pages::View&)) {
        const QStringList rows = codesWhere(test);
        const QStringList views = test::viewCodes(fact);
        return QSet<QString>(rows.begin(), rows.end()) == QSet<QString>(views.begin(), views.end());
    };
    EXPECT_TRUE(sameCodes([](const ViewRow& r) { return r.view->leavesPointer; },
                          [](const pages::View& v) { return v.leavesPointer; }));
    EXPECT_TRUE(sameCodes([](const ViewRow& r) { return !r.view->zoomAware; },
                          [](const pages::View& v) { return !v.zoomAware; }));
    EXPECT_TRUE(sameCodes([](const ViewRow& r) { return r.view->usesLayout; },
                          [](const pages::View& v) { return v.usesLayout; }));
    EXPECT_TRUE(sameCodes([](const ViewRow& r) { return r.view->otherErrors == OtherErrorPolicy::StandardMessage; },
                          [](const pages::View& v) { return v.otherErrors == OtherErrorPolicy::StandardMessage; }));
    EXPECT_TRUE(sameCodes([](const ViewRow& r) { return r.view->scope == ViewScope::Portfolio; },
                          [](const pages::View& v) { return v.scope == ViewScope::Portfolio; }));
    for (const ViewRow& row : test::programViews()) {
        // The row must point at the catalogue's own entry for its code, not at a copy, so the
        // facts read through it are the catalogue's.
        EXPECT_EQ(row.view, test::catalogue().findView(row.code())) << row.code().toStdString();
        EXPECT_NE(row.builder, nullptr) << row.code().toStdString();
    }
    // A few of them.
    EXPECT_TRUE(test::programView("NMR")->view->leavesPointer);
    EXPECT_FALSE(test::programView("EG")->view->zoomAware);
    EXPECT_TRUE(test::programView("Current")->view->usesLayout);
    EXPECT_EQ(test::programView("AIS")->view->otherErrors, OtherErrorPolicy::StandardMessage);
    EXPECT_FALSE(test::programView("WM")->view->hourglass);
    EXPECT_EQ(test::programView("ABS")->view->treeKeyMatch, TreeKeyMatch::PrefixAndIndex);
    EXPECT_EQ(test::programView("Profile")->treeKeys, QStringList{"AR"});
    EXPECT_EQ(test::programView("M_BRP")->treeKeyArguments, QStringList({"0", "1"}));
}

class ViewRegistryRuns : public SheetsTest
{};

TEST_F(ViewRegistryRuns, EveryRowWithABuilderRuns)
{
    // Gives the builders a known standard row height.
    StdRowHeight() = 300;
    // A stock is selected: without one the momentum view leaves the grid as it was.
    CurrentSymbol() = "ACME";
    ViewRunner runner(host, test::programKinds().views());
    for (const ViewRow& row : test::programViews()) {
        if (!row.builder)
            continue;
        SCOPED_TRACE(row.code().toStdString());
        // The first tree argument is the key; a row with none gets an empty key, since value(0)
        // returns an empty string on an empty list.
        const QString key = row.treeKeyArguments.value(0);
        host.main.setRows(1);
        // A marker in the first cell: a view that left the grid alone would fail the inequality
        // check after show.
        host.main.setTextMatrix(0, 0, "before");
        EXPECT_TRUE(runner.show(row.code(), key));
        // The current view becomes the code rebuilt with the key, not just the row's code.
        EXPECT_EQ(CurrentView(), row.viewCodeFor(key));
        EXPECT_NE(host.main.TextMatrix(0, 0), "before");
        // No view may leave the grid locked once it is shown.
        EXPECT_FALSE(host.main.isUpdatesLocked());
    }
}
