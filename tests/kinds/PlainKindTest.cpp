// A plain kind: a stock's page whose data is a table after a heading, added by its
// catalogue row and one wiring line alone. The row describes the table (the heading,
// the columns' titles and widths); the shared builder, report writer and summary
// section read that description, so the kind brings no function of its own. It is
// driven through the program's paths as MadeUpKindTest drives the full road's kind:
// an update pass against its page on loopback, a click on its node, its report from
// the "Reports" menu and its section from the summary chooser.
//
// Its names are made up and its numbers are the catalogue's next free ones.
#include "CatalogueFacts.h"
#include "FixtureFiles.h"
#include "ProgramWithKind.h"

#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"
#include "pages/CatalogueRows.h"
#include "pages/PlainTables.h"
#include "platform/AppPath.h"
#include "platform/FolderIndex.h"
#include "platform/FlexGrid.h"
#include "platform/RuntimeError.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "reports/SummarySections.h"
#include "sheets/ZoomRules.h"
#include "views/ViewContract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- src/pages/PageKind.h: the kind's id ---------------------------------------------

constexpr pages::PageId kMadeUpTable{1001};  // no kind of the program has this number

// ---- src/pages/CatalogueStockPages.cpp: the row -----------------------------------
// As a full kind's row, but its view is plainSheet(): the table after "Made-up
// entries", in three columns, zoomable (its zoom window takes the same widths).

pages::PageKind madeUpTableRow(bool withReportAndSection = true)
{
    using namespace pages::rows;
    const test::KindNumbers& n = test::kindNumbers();
    pages::View v = plainSheet("MadeUpTable", "Made-up entries", {{"Date", 30}, {"Shares", 34}, {"Paid", 34}}, zoom);
    if (withReportAndSection) {
        symbolReport(v);
        report(v, "Made-up Tables", " Made-up Table.htm", "Made-up Table");
        pages::rows::summary(v, "S_MadeUpTable", n.place, "Made-up Table",
                             "Processing Made-up Table report, please wait..", {n.box, n.flag, "Made-up Table"});
    }
    return {kMadeUpTable,
            pages::Scope::PerStock,
            {perStock("UpdateMadeUpTable", n.item, Site::ResearchReport, "/d/madeuptable?s={SYM}", "{SYM}_mutable.Sh",
                      Fetch, Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Made-up Table", Next)},
            {updateBox(n.item, "Update Made-up Table")},
            {v},
            {after(stockLeaf("MadeUpTable", "Made-up Table", "MadeUpTable"), "SI")}};
}

// ---- src/kinds/ProgramWiring.cpp: the line -----------------------------------------

std::vector<kinds::KindWiring> madeUpTableWiring()
{
    std::vector<kinds::KindWiring> wiring = kinds::ProgramWiring();
    wiring.push_back({kMadeUpTable, {kinds::PlainTableView}});
    return wiring;
}

// ---- the program with the kind ---------------------------------------------------------

const pages::PageCatalogue& catalogueWith(bool withReportAndSection)
{
    static const pages::PageCatalogue full = test::catalogueWithKind(madeUpTableRow(true));
    static const pages::PageCatalogue bare = test::catalogueWithKind(madeUpTableRow(false));
    return withReportAndSection ? full : bare;
}

// The kind's page: a heading row of "<TH>" cells, tags in both cases, a cell with
// "&amp;", one with tags around it, a row longer and one shorter than the columns, and
// a table after it that is not the kind's.
QByteArray tablePage()
{
    return test::fixture(QStringLiteral("pages/madeup-table.htm"));
}

class PlainKindTest : public test::ProgramWithKind
{
protected:
    PlainKindTest()
        : ProgramWithKind(catalogueWith(true), madeUpTableWiring(), test::kindNumbers().item, Site::ResearchReport)
    {}

    void SetUp() override
    {
        ProgramWithKind::SetUp();
        site.setReply(QStringLiteral("/d/madeuptable"), tablePage());
    }

    frmMain& shownKind() { return ProgramWithKind::shownKind(QStringLiteral("MadeUpTable0")); }
};

TEST_F(PlainKindTest, AnUpdatePassFetchesItsPageThroughItsBox)
{
    ASSERT_FALSE(tablePage().isEmpty());
    EXPECT_EQ(test::catalogue().findView(QStringLiteral("MadeUpTable")), nullptr);
    frmMain& f = window();
    EXPECT_EQ(f.updateChoices().item(test::kindNumbers().item).caption, QStringLiteral("Update Made-up Table"));
    updateTheKind(f);
    EXPECT_EQ(site.requestPaths(), QStringList{QStringLiteral("/d/madeuptable?s=IBM")});
    EXPECT_EQ(ReadBytes(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_mutable.Sh")), tablePage());
}

TEST_F(PlainKindTest, ItsNodeShowsTheTableUnderItsTitles)
{
    frmMain& f = shownKind();
    EXPECT_EQ(CurrentView(), QStringLiteral("MadeUpTable"));
    const FlexGrid& grid = f.grid();
    // The page's heading row is left out; the cell past the last column is dropped and
    // the short row's missing cell is empty.
    const std::vector<QStringList> expected = {
        {QStringLiteral("Date"), QStringLiteral("Shares"), QStringLiteral("Paid")},
        {QStringLiteral("2026-03-10"), QStringLiteral("1,200,000"), QStringLiteral("$40.5 & fees")},
        {QStringLiteral("2026-06-10"), QStringLiteral("800,000"), QStringLiteral("$41.2")},
        {QStringLiteral("2026-09-10"), QStringLiteral("planned"), QString()},
    };
    ASSERT_EQ(grid.Rows(), int(expected.size()));
    ASSERT_EQ(grid.Cols(), 3);
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            EXPECT_EQ(grid.TextMatrix(r, c), expected[std::size_t(r)][c]) << r << ", " << c;
    const int widths[] = {30, 34, 34};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(double(grid.ColWidth(c)) / grid.Width(), widths[c] / 100.0, 0.01) << c;
}

TEST_F(PlainKindTest, ItsZoomWindowTakesTheWidthsOfItsRow)
{
    frmMain& f = shownKind();
    EXPECT_EQ(ZoomWidths(kinds.catalogue(), QStringLiteral("MadeUpTable")), QVector<int>({30, 34, 34}));
    Zoom* zoom = zoomOfTheView(f, QStringLiteral("MadeUpTable"));
    ASSERT_NE(zoom, nullptr);
    const FlexGrid& zoomed = zoom->grid();
    ASSERT_EQ(zoomed.Rows(), f.grid().Rows());
    EXPECT_EQ(zoomed.TextMatrix(1, 2), f.grid().TextMatrix(1, 2));
    const int widths[] = {30, 34, 34};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(double(zoomed.ColWidth(c)) / zoomed.Width(), widths[c] / 100.0, 0.01) << c;
}

TEST_F(PlainKindTest, ItsReportIsWrittenFromTheReportsMenu)
{
    const QString written = reportFromTheMenu(shownKind(), QStringLiteral("Made-up Tables/IBM Made-up Table.htm"));
    for (const char* part : {
             "<TR><TH ALIGN=\"LEFT\" WIDTH=\"30%\" HEIGHT=\"26\">Date<HR></TH>\r\n"
             "<TH ALIGN=\"LEFT\" WIDTH=\"34%\" HEIGHT=\"26\">Shares<HR></TH>\r\n",
             "<TR><TD ALIGN=\"LEFT\"><FONT size=-1>2026-03-10</FONT></TD>\r\n"
             "<TD ALIGN=\"LEFT\"><FONT size=-1>1,200,000</FONT></TD>\r\n"
             "<TD ALIGN=\"LEFT\"><FONT size=-1>$40.5 &amp; fees</FONT></TD>\r\n</TR>\r\n",
             "<TD ALIGN=\"LEFT\"><FONT size=-1>planned</FONT></TD>\r\n"
             "<TD ALIGN=\"LEFT\"><FONT size=-1></FONT></TD>\r\n</TR>\r\n",
         })
        EXPECT_TRUE(written.contains(QLatin1String(part))) << part << "\n" << written.toStdString();
    EXPECT_FALSE(written.contains(QLatin1String("past the last column"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QLatin1String("not read"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("Made-up Table"))) << written.toStdString();
}

TEST_F(PlainKindTest, ItsSectionAndBoxJoinTheSummary)
{
    const test::KindNumbers& n = test::kindNumbers();
    ASSERT_EQ(kinds.summary().sections().size(), std::size_t(n.place + 1));
    EXPECT_EQ(kinds.summary().sections().back().name, QStringLiteral("S_MadeUpTable"));

    frmMain& f = shownKind();
    const QString page = summaryOfTheKind(f, n.box, QStringLiteral("Made-up Table"),
                                          QStringLiteral("Processing Made-up Table report, please wait.."));
    // The title cells close as every section's do, with a rule.
    for (const char* part : {"<Font size=-1 Face=\"Arial\">Paid</Font><HR></th>",
                             "<TD ALIGN=\"LEFT\"><Font size=-1 Face=\"Arial\">$40.5 &amp; fees</Font></TD>"})
        EXPECT_TRUE(page.contains(QLatin1String(part))) << part << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("not read"))) << page.toStdString();

    // The chooser's window is kept live a row at a time (the page's three rows).
    const summary::Section* section = kinds.summary().find("S_MadeUpTable");
    ASSERT_NE(section, nullptr);
    summary::QuietProgress progress;
    summary::BuildSection(*section, QString::fromLatin1(tablePage()), progress);
    EXPECT_EQ(progress.passes, 3);
}

TEST_F(PlainKindTest, ACellReadsTheSameInTheReportAndTheSectionAsInTheGrid)
{
    // The grid shows "&lt;b&gt; AT&T" for this cell; the pages written must make the
    // browser show the same, not "<b> AT&T".
    const QString page = QStringLiteral(
        "<h3>Made-up entries</h3><table><tr><td>&amp;lt;b&amp;gt; AT&amp;T</td><td>1</td><td>2</td></tr></table>");
    const QString written = QStringLiteral("&amp;lt;b&amp;gt; AT&amp;T</");
    EXPECT_TRUE(reports.BuildPage(QStringLiteral("MadeUpTable"), page, QStringLiteral("X")).contains(written));
    const summary::Section* section = kinds.summary().find("S_MadeUpTable");
    ASSERT_NE(section, nullptr);
    summary::QuietProgress quiet;
    EXPECT_TRUE(summary::BuildSection(*section, page, quiet).contains(written));
}

TEST_F(PlainKindTest, APageWithoutItsTableGivesEachRoadsNoDataText)
{
    const QByteArray headless = tablePage().replace("Made-up entries", "Entries to come");  // the heading is gone
    site.setReply(QStringLiteral("/d/madeuptable"), headless);
    frmMain& f = shownKind();
    EXPECT_EQ(f.grid().Rows(), 1);
    EXPECT_EQ(f.grid().TextMatrix(0, 0), StandardViewMessage(QStringLiteral("Intl Machines")));

    const QString report = reports.BuildPage(QStringLiteral("MadeUpTable"), QString::fromLatin1(headless),
                                             QStringLiteral("Intl Machines"));
    EXPECT_TRUE(report.contains(QLatin1String("Paid<HR></TH>"))) << report.toStdString();  // the titles alone
    EXPECT_FALSE(report.contains(QLatin1String("<TD"))) << report.toStdString();

    const summary::Section* section = kinds.summary().find("S_MadeUpTable");
    ASSERT_NE(section, nullptr);
    summary::QuietProgress quiet;
    EXPECT_EQ(summary::BuildSection(*section, QString(), quiet), summary::kSmallNoData);
    EXPECT_EQ(summary::SectionBox(*section, QStringLiteral("NOPAGE"), quiet), summary::kSmallNoData);
}

// The rows every road shows, cut from pages of each shape.
TEST(PlainTableRows, CutTheTableAfterItsHeading)
{
    pages::PlainTable table;
    table.titles = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    table.widths = {50, 50};
    using Rows = QList<QStringList>;
    const struct
    {
        const char* page;
        Rows rows;
        const char* heading = "Entries";
    } cases[] = {
        {"<p>Entries</p><table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>", {{"1", "2"}}},
        // The heading as the page spells it wins over one in other letters before it.
        {"ENTRIES<table><tr><td>x</td></tr></table>Entries<table><tr><td>1</td></tr></table>", {{"1", ""}}},
        // Else the heading in any case, and tags in any case.
        {"<H3>ENTRIES</H3><TABLE><TR><TD>1</TD><TD>2</TD></TR></TABLE>", {{"1", "2"}}},
        // A tab inside a cell is a blank; a row without cells gives none.
        {"Entries<table><tr></tr><tr><td>a\tb</td><td> <b>c</b> </td></tr></table>", {{"a b", "c"}}},
        // The rows stop at the table's end; an unclosed row ends them quietly.
        {"Entries<table><tr><td>1</td></tr></table><table><tr><td>2</td></tr></table>", {{"1", ""}}},
        {"Entries<table><tr><td>1</td></tr><tr><td>2</td></table>", {{"1", ""}}},
        {"Entries<table></table>", {}},
        // A cell as the page means it: entities decoded once, "&nbsp;" a blank.
        {"Entries<table><tr><td>&nbsp;</td><td>&#36;40&nbsp;000</td></tr></table>", {{"", "$40 000"}}},
        {"Entries<table><tr><td>&lt;b&gt; &amp;lt;</td><td>AT&T &#x26; &quot;co&quot;</td></tr></table>",
         {{"<b> &lt;", "AT&T & \"co\""}}},
        // A reference to half a character is the replacement character.
        {"Entries<table><tr><td>&#xD800;x</td></tr></table>", {{"\uFFFDx", ""}}},
        // The heading as it reads, its "&" written as an entity, then in any case.
        {"<h3>Buybacks &amp; Repurchases</h3><table><tr><td>1</td></tr></table>",
         {{"1", ""}},
         "Buybacks & Repurchases"},
        {"<h3>BUYBACKS&#160;&amp; REPURCHASES</h3><table><tr><td>1</td></tr></table>",
         {{"1", ""}},
         "Buybacks & Repurchases"},
        // A data row's "<th>" cells are cells in their place; a row of titles alone is
        // the page's own (a "<thead>" is no cell).
        {"Entries<table><tr><th>A</th><th>B</th></tr><tr><th>2026</th><td>5</td></tr></table>", {{"2026", "5"}}},
        {"Entries<table><thead><TR><TH>A</TH></TR></thead><TR><TD>x</TD><TH scope=row>y</TH><TD>z</TD></TR></table>",
         {{"x", "y"}}},
    };
    for (const auto& c : cases) {
        table.heading = QString::fromLatin1(c.heading);
        EXPECT_EQ(pages::PlainTableRows(QString::fromLatin1(c.page), table), c.rows) << c.page;
    }
    table.heading = QStringLiteral("Entries");

    // No heading, or no table's end after it: error 5, the roads' missing-marker text.
    for (const char* page :
         {"", "<table><tr><td>1</td></tr></table>", "Entries<table><tr><td>1</td></tr>", "<table></table>Entries"}) {
        try {
            pages::PlainTableRows(QString::fromLatin1(page), table);
            ADD_FAILURE() << "no error for " << page;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 5) << page;
        }
    }
}

TEST(PlainKindWiring, ItsLineTakesWhatItsRowAsks)
{
    // A row without a report or a section: the shared writer and section are left out.
    const kinds::KindAssembly bare(catalogueWith(false), madeUpTableWiring());
    ASSERT_NE(bare.views().find(QStringLiteral("MadeUpTable")), nullptr);
    EXPECT_EQ(bare.reports().find(QStringLiteral("MadeUpTable")), nullptr);
    EXPECT_EQ(bare.summary().find("S_MadeUpTable"), nullptr);
    const kinds::KindAssembly full(catalogueWith(true), madeUpTableWiring());
    EXPECT_NE(full.reports().find(QStringLiteral("MadeUpTable")), nullptr);
    EXPECT_NE(full.summary().find("S_MadeUpTable"), nullptr);

    // A view wired as a plain table whose row describes none stops the assembly.
    std::vector<pages::PageKind> rows = test::catalogue().rows();
    rows.push_back(madeUpTableRow(false));
    rows.back().views.front().plain = {};
    const pages::PageCatalogue undescribed(std::move(rows));
    try {
        kinds::KindAssembly wrong(undescribed, madeUpTableWiring());
        ADD_FAILURE() << "a plain table without a description was assembled";
    } catch (const kinds::WiringError& e) {
        EXPECT_NE(std::string(e.what()).find("MadeUpTable"), std::string::npos) << e.what();
    }
}

}  // namespace
