// The smallest kind of the full road: a stock's made-up page of dated amounts, with a
// tree node, an update box and its download, a view, an HTML report with its menu
// item and a summary section, each function reading the page its own way. Each piece
// says which file of the program it goes into. The program is then made with the kind
// as app/Program makes it (the catalogue, the kinds joined with their wiring, the
// report menus' port and the main window over them), and the kind is driven through
// the program's own paths: an update pass against a page on loopback, a click on its
// node, its report from the "Reports" menu and its section from the summary chooser;
// a line left out, or one without the writer its row asks for, stops the assembly.
// Nothing else of the program needs to know it. A kind whose page is one table after
// a heading needs none of these functions (PlainKindTest.cpp); a kind with a shape of
// its own cuts its table with the plain road's cutter and writes only its own rules
// (MadeUpPaymentsTest.cpp, the worked example of this road).
//
// Its names are made up so that no kind of the program takes them; its numbers are
// the catalogue's next free ones, so a kind added to the program moves them on.
#include "CatalogueFacts.h"
#include "ProgramWithKind.h"

#include "core/Settings.h"
#include "core/SplashProgress.h"
#include "core/UpdateChoices.h"
#include "core/Utilities.h"
#include "core/mdlRegistry.h"
#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"
#include "pages/CatalogueRows.h"
#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/Sites.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "reports/ReportLayout.h"
#include "reports/ReportMembers.h"
#include "reports/Reports.h"
#include "reports/SectionHelpers.h"
#include "reports/SummaryChoice.h"
#include "reports/SummaryOpt.h"
#include "reports/SummarySections.h"
#include "shell/MainWindowWiring.h"
#include "shell/frmMain.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"
#include "views/GridCells.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The catalogue's next free numbers, which the made-up row takes.
using Numbers = test::KindNumbers;
const Numbers& next()
{
    return test::kindNumbers();
}

// ---- src/pages/PageKind.h: the kind's id, a name after the last one of PageId -------

constexpr pages::PageId kMadeUp{1000};  // no kind of the program has this number

// ---- src/pages/CatalogueStockPages.cpp: the row ------------------------------------
// A function of its own, called from addStockPages before addQuotePage. It says what
// is fetched (the download and its update box), shown (the view, zoomable, with its
// report and summary facts) and where its node hangs (after the short interest's).
// The update box's Options page, the cache page the view reads, the strip's redraw,
// the report folder and the chooser's box follow from it.

pages::PageKind madeUpRow()
{
    using namespace pages::rows;
    const Numbers& n = next();
    pages::View v = sheet("MadeUp", zoom);
    symbolReport(v);  // the "HTML" item of the report menus
    report(v, "Made-up Pages", " Made-up Page.htm", "Made-up Page");
    // After the sections of the program, in the next free box and flag.
    pages::rows::summary(v, "S_MadeUp", n.place, "Made-up Page", "Processing Made-up Page report, please wait..",
                         {n.box, n.flag, "Made-up Page"});
    return {kMadeUp,
            pages::Scope::PerStock,
            {perStock("UpdateMadeUp", n.item, Site::ResearchReport, "/d/madeup?s={SYM}", "{SYM}_madeup.Sh", Fetch,
                      Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Made-up Page", Next)},
            {updateBox(n.item, "Update Made-up Page")},
            {v},
            {after(stockLeaf("MadeUp", "Made-up Page", "MadeUp"), "SI")}};
}

// ---- src/sheets/MadeUpSheets.h, .cpp: the builder ----------------------------------
// The page has its entries in the table after "Made-up entries": a heading row
// ("Date", "Amount"), then a row per entry.

constexpr char kAnchor[] = "Made-up entries";

void BuildMadeUp(const ViewContext& ctx, FlexGrid& grid)
{
    const QString page = ctx.readPage();
    // A page without the anchor or the table's end is error 5 (a search from 0, a cut
    // of negative length): the runner shows the standard message.
    const int begin = FindText(1, page, QLatin1String(kAnchor));
    const int end = FindText(begin, page, QLatin1String("</table>"));
    const QString table = CutText(page, begin, end - begin);
    const QList<QStringView> rows = RowViews(table);

    PrepareGrid(grid, 1, 2);
    QString line;  // each row is written into the same room; AddItem keeps a copy
    // The page's own heading row is left out: the grid's headings are set below.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        line.truncate(0);
        for (QStringView cell : CellViews(rows[r])) {
            AppendTrimmedCell(line, cell);
            line += QLatin1Char('\t');
        }
        grid.AddItem(line);
    }
    grid.setRedraw(true);
    SetColWidths(grid, {50, 50});
    SetHeaders(grid, {QStringLiteral("Date"), QStringLiteral("Amount")});
}

// ---- src/reports/MadeUpPage.h, .cpp: the report writer and the summary section -----
// The header exports the writer (reports::Writer, of reports/ReportMembers.h) and the
// section (summary::SectionParts, of reports/SummarySections.h).

constexpr char kCellOpen[] = "<TD ALIGN=\"LEFT\"><FONT size=-1>";
constexpr char kCellClose[] = "</FONT></TD>";

// The report: the page's rows under the frame's heading.
QString layOutMadeUp(const QString& page, const reports::Frame& frame)
{
    QString html = frame.head;
    const int begin = FindQuiet(page, 1, kAnchor);
    const QString table = CutRange(page, begin, FindQuiet(page, begin, "</table>"));
    for (QStringView row : RowViews(table)) {
        html += QStringLiteral("<TR>");
        for (QStringView cell : CellViews(row))
            reports::addCell(html, kCellOpen, EscapeHtmlText(CleanedCell(cell).trimmed()), kCellClose);
        html += QStringLiteral("</TR>\r\n");
    }
    return html + frame.footer;
}

// The summary's box: the same rows, the page read in its own letter case and then in
// any case. A marker that is not there ends the layout (Page::at), and the box holds
// the text the section's parts name for a missing marker.
QString layOutMadeUpBox(summary::Page& page)
{
    const int begin = page.at(1, kAnchor);
    const reports::TextSpan table = summary::between(begin, page.at(begin, "</table>"));
    return summary::listRows(page.text, table, page.tags, QStringLiteral("<TR>"),
                             [](reports::RowPage& rows, int, const QString& cell) {
                                 reports::addCell(rows.html, kCellOpen, EscapeHtmlText(cell), kCellClose);
                             });
}

const reports::Writer MadeUpReport{"#FFFEEA", "0", "1", "0", layOutMadeUp, nullptr};
const summary::SectionParts MadeUpSection{
    {}, summary::inAnyCase<layOutMadeUpBox>, summary::Missing::NoData, summary::Missing::Empty};

// ---- src/kinds/ProgramWiring.cpp: the line (with the two headers' includes) ---------
// Each of the kind's views, in order: builder, loading painter, row updater, report
// writer, summary section.

std::vector<kinds::KindWiring> madeUpWiring()
{
    std::vector<kinds::KindWiring> wiring = kinds::ProgramWiring();
    wiring.push_back({kMadeUp, {{BuildMadeUp, nullptr, nullptr, &MadeUpReport, &MadeUpSection}}});
    return wiring;
}

// ---- the program with the kind ---------------------------------------------------------

// The program's rows and the made-up one, made once (the parts hold pointers into it).
const pages::PageCatalogue& madeUpCatalogue()
{
    static const pages::PageCatalogue catalogue = test::catalogueWithKind(madeUpRow());
    return catalogue;
}

// The made-up site's page of a stock: its entries, in a page long enough for the
// download's size rule.
QByteArray madeUpPage(const QStringList& entries)
{
    QByteArray page = "<html><head><title>Made-up page</title></head><body>\n<p>";
    for (int i = 0; i < 24; ++i)
        page += "Amounts are paid per share, in dollars. ";
    page += "</p>\n<h3>Made-up entries</h3>\n<table>\n<tr><td>Date</td><td>Amount</td></tr>\n";
    for (const QString& entry : entries) {
        const QStringList cells = entry.split(QLatin1Char(';'));
        page += "<tr><td>" + cells.value(0).toLatin1() + "</td><td>" + cells.value(1).toLatin1() + "</td></tr>\n";
    }
    return page + "</table>\n</body></html>\n";
}

const QStringList kEntries{QStringLiteral("2026-03-10;0.42"), QStringLiteral("2026-06-10;0.43")};

class MadeUpKindTest : public test::ProgramWithKind
{
protected:
    MadeUpKindTest() : ProgramWithKind(madeUpCatalogue(), madeUpWiring(), next().item, Site::ResearchReport) {}

    void SetUp() override
    {
        ProgramWithKind::SetUp();
        site.setReply(QStringLiteral("/d/madeup"), madeUpPage(kEntries));
    }

    static QString cachedPage() { return AppPath() + QStringLiteral("/Cache/DataSheet/IBM_madeup.Sh"); }
};

TEST_F(MadeUpKindTest, AnUpdatePassFetchesItsPageThroughItsBox)
{
    EXPECT_EQ(test::catalogue().findView(QStringLiteral("MadeUp")), nullptr);  // the program has no such view
    frmMain& f = window();
    // The Options window's box, on the stocks' page, fetching through the kind's download.
    const UpdateItem& box = f.updateChoices().item(next().item);
    EXPECT_EQ(box.caption, QStringLiteral("Update Made-up Page"));
    EXPECT_EQ(box.procedure, QStringLiteral("UpdateMadeUp"));
    EXPECT_TRUE(f.updateChoices().pageItems(UpdatePage::StocksData).contains(next().item));

    updateTheKind(f);
    EXPECT_EQ(site.requestPaths(), QStringList{QStringLiteral("/d/madeup?s=IBM")});
    EXPECT_EQ(ReadBytes(cachedPage()), madeUpPage(kEntries));
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(MadeUpKindTest, ItsNodeShowsTheFetchedPage)
{
    frmMain& f = window();
    updateTheKind(f);
    // The node hangs under the stock, right after the short interest's.
    const TreeNode* node = f.treeModel()->find(QStringLiteral("MadeUp0"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), QStringLiteral("Made-up Page"));
    ASSERT_NE(node->Parent(), nullptr);
    EXPECT_EQ(node->Parent()->Key(), QStringLiteral("ID0"));
    const QList<TreeNode*> siblings = node->Parent()->childNodes();
    const qsizetype at = siblings.indexOf(const_cast<TreeNode*>(node));
    ASSERT_GT(at, 0);
    EXPECT_EQ(siblings.at(at - 1)->Key(), QStringLiteral("SI0"));

    emit f.TreeView1->NodeClick(QStringLiteral("MadeUp0"));
    EXPECT_EQ(CurrentView(), QStringLiteral("MadeUp"));
    EXPECT_EQ(CurrentSymbol(), QStringLiteral("IBM"));
    const FlexGrid& grid = f.grid();
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Amount"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("2026-03-10"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("0.43"));
    const ViewRow* row = kinds.views().find(QStringLiteral("MadeUp"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->treeKeys, QStringList{QStringLiteral("MadeUp")});
}

TEST_F(MadeUpKindTest, ItsReportIsWrittenFromTheReportsMenu)
{
    frmMain& f = window();
    updateTheKind(f);
    emit f.TreeView1->NodeClick(QStringLiteral("MadeUp0"));
    // Its folder was made by the window's load, with the program's cache folders.
    const QString written = reportFromTheMenu(f, QStringLiteral("Made-up Pages/IBM Made-up Page.htm"));
    EXPECT_TRUE(written.contains(QLatin1String("Made-up Page"))) << written.toStdString();
    const QString lastRow = QStringLiteral("<TR>") + QLatin1String(kCellOpen) + QStringLiteral("2026-06-10") +
                            QLatin1String(kCellClose) + QStringLiteral("\r\n") + QLatin1String(kCellOpen) +
                            QStringLiteral("0.43") + QLatin1String(kCellClose) + QStringLiteral("\r\n</TR>\r\n");
    EXPECT_TRUE(written.contains(lastRow)) << written.toStdString();
    EXPECT_EQ(reports.ReportFileName(QStringLiteral("MadeUp"), QStringLiteral("IBM")),
              QStringLiteral("Made-up Pages/IBM Made-up Page.htm"));
}

TEST_F(MadeUpKindTest, ItsSectionAndBoxJoinTheSummary)
{
    const Numbers& n = next();
    const summary::SummarySections& sections = kinds.summary();
    ASSERT_EQ(sections.sections().size(), std::size_t(n.place + 1));
    EXPECT_EQ(sections.sections().back().name, QStringLiteral("S_MadeUp"));
    const std::vector<pages::PageKind>& rows = madeUpCatalogue().rows();
    EXPECT_EQ(summary::FlagCount(rows), n.flag + 1);
    EXPECT_EQ(summary::BoxOfFlag(rows, n.flag), n.box);
    const QStringList captions = SummaryChoice::Captions(rows);
    ASSERT_EQ(captions.size(), n.box + 1);
    EXPECT_EQ(captions.at(n.box), QStringLiteral("Made-up Page"));
    // The chooser's box, ticked at first, sets the kind's flag.
    SummaryChoice choice(sections);
    ASSERT_EQ(choice.boxes(), n.box + 1);
    EXPECT_EQ(choice.value(n.box), 1);
    for (int i = 0; i < choice.boxes(); ++i)
        choice.setValue(i, i == n.box ? 1 : 0);
    summary::Flags flags(rows);
    flags[n.flag] = 1;
    EXPECT_EQ(choice.flags(), flags);

    // The main window's Summary label opens the chooser; its box alone builds the page.
    frmMain& f = window();
    updateTheKind(f);
    emit f.TreeView1->NodeClick(QStringLiteral("MadeUp0"));
    const QString page = summaryOfTheKind(f, n.box, QStringLiteral("Made-up Page"),
                                          QStringLiteral("Processing Made-up Page report, please wait.."));
    EXPECT_TRUE(page.contains(QLatin1String("Made-up Page"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String(kCellOpen) + QStringLiteral("2026-03-10") + QLatin1String(kCellClose)))
        << page.toStdString();
}

TEST_F(MadeUpKindTest, ItsLineIsWhatWiresIt)
{
    // The program's wiring alone does not serve the new row.
    try {
        kinds::KindAssembly missing(madeUpCatalogue(), kinds::ProgramWiring());
        ADD_FAILURE() << "a kind without a line was assembled";
    } catch (const kinds::WiringError& e) {
        EXPECT_NE(std::string(e.what()).find("1000"), std::string::npos) << e.what();
    }
    // A line without the writer the row's report folder asks for.
    std::vector<kinds::KindWiring> noWriter = madeUpWiring();
    noWriter.back().views.front().report = nullptr;
    EXPECT_THROW(kinds::KindAssembly(madeUpCatalogue(), noWriter), kinds::WiringError);
}

}  // namespace
