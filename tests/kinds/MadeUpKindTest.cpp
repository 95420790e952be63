// A page kind the program lacks (a stock's dividends history), added as a newcomer
// adds one: a catalogue row, a builder, a report writer, a summary section and one
// wiring line. Nothing else of the program needs to know it.
#include "IsolatedStore.h"
#include "ProgramKinds.h"
#include "TestDoubles.h"

#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"
#include "pages/CatalogueRows.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "reports/ReportMembers.h"
#include "reports/Reports.h"
#include "reports/SummaryChoice.h"
#include "reports/SummarySections.h"
#include "reports/Summery.h"
#include "sheets/ViewRunner.h"
#include "stockdata/ProgramState.h"
#include "views/ViewHost.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr pages::PageId kDividends{1000};  // no kind of the program has this number

// ---- what a newcomer writes -------------------------------------------------------

// The catalogue's row: what is fetched, shown, reported and summarised, written with
// the makers the catalogue's own rows use (the tree's test places the same leaf).
pages::PageKind dividendsRow()
{
    using namespace pages::rows;
    pages::View v = sheet("DIV", zoom);
    symbolReport(v);
    report(v, "Dividends", " Dividends.htm", "Dividends History");
    // After the sixteen sections of the program, in the next free box and flag.
    pages::rows::summary(v, "S_DIV", 16, "Dividends History", "Processing Dividends History report, please wait..",
                         {19, 19, "Dividends History"});
    // Set by the catalogue for its own rows; this one is added after it was made.
    v.cachePages = {QStringLiteral("_div.Sh")};
    return {kDividends,
            pages::Scope::PerStock,
            {perStock("UpdateDividends", 99, Site::ResearchReport, "/d/dividends?s={SYM}", "{SYM}_div.Sh", Fetch,
                      Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Dividends History", Next)},
            {updateBox(99, "Update Dividends History")},
            {v},
            {after(stockLeaf("DIV", "Dividends History", "DIV"), "SI")}};
}

// The page: one "date;amount" line per dividend.
QStringList dividendLines(const QString& page)
{
    return page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The view: a heading row, then a row per dividend.
void BuildDividends(const ViewContext& ctx, FlexGrid& grid)
{
    QFile file(ctx.pagePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ViewError::message(QStringLiteral("No dividends."));
    const QStringList lines = dividendLines(QString::fromLatin1(file.readAll()));
    grid.Clear();
    grid.setCols(2);
    grid.setRows(1);
    grid.setTextMatrix(0, 0, QStringLiteral("Date"));
    grid.setTextMatrix(0, 1, QStringLiteral("Dividend"));
    for (const QString& line : lines)
        grid.AddItem(QString(line).replace(QLatin1Char(';'), QLatin1Char('\t')));
}

QString dividendRows(const QString& page, const char* open, const char* close)
{
    QString rows;
    for (const QString& line : dividendLines(page)) {
        rows += QLatin1String(open);
        rows += line.toHtmlEscaped().replace(QLatin1Char(';'), QString::fromLatin1(close) + QLatin1String(open));
        rows += QLatin1String(close);
    }
    return rows;
}

QString layOutDividends(const QString& page, const reports::Frame& frame)
{
    return frame.head + dividendRows(page, "<TR><TD>", "</TD></TR>\r\n") + QStringLiteral("</TABLE>") + frame.footer;
}

const reports::Writer DividendsReport{"#FFFEEA", "0", "1", "0", layOutDividends, nullptr};

QString buildDividendsSection(reports::RewrittenText& page, summary::Progress&)
{
    return dividendRows(page.text({0, page.size()}), "<TR><TD>", "</TD></TR>");
}

const summary::SectionParts DividendsSection{
    {}, buildDividendsSection, summary::Missing::NoData, summary::Missing::Empty};

// ---- the test ---------------------------------------------------------------------

// The catalogue is made before any assembly and never changes after (the
// registry's rows point into it).
const std::vector<pages::PageKind>& madeUpCatalogue()
{
    static const std::vector<pages::PageKind> catalogue = [] {
        std::vector<pages::PageKind> c = pages::Catalogue();
        c.push_back(dividendsRow());
        return c;
    }();
    return catalogue;
}

std::vector<kinds::KindWiring> madeUpWiring()
{
    std::vector<kinds::KindWiring> wiring = kinds::ProgramWiring();
    // The one line.
    wiring.push_back({kDividends, {{BuildDividends, nullptr, nullptr, &DividendsReport, &DividendsSection}}});
    return wiring;
}

class OneHost : public ViewHost
{
public:
    FlexGrid main;
    FlexGrid* mainGrid() override { return &main; }
    FlexGrid* newZoomGrid() override { return nullptr; }
    void showZoom(FlexGrid*) override {}
};

class MadeUpKindTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        ResetProgramState();
        StdRowHeight() = 300;
        Stocks()[0].Symbol = QStringLiteral("IBM");
        Stocks()[0].CompanyName = QStringLiteral("Intl Machines");
        StockCount() = 1;
        CurrentIndex() = 0;
        CurrentSymbol() = QStringLiteral("IBM");
        QDir(AppPath()).mkpath(QStringLiteral("Cache/DataSheet"));
        QFile page(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_div.Sh"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("2026-03-10;0.42\n2026-06-10;0.43\n");
    }

    const std::vector<kinds::KindWiring> wiring = madeUpWiring();
    const kinds::KindAssembly assembly{madeUpCatalogue(), wiring};
};

TEST_F(MadeUpKindTest, ItsViewIsShownFromTheCachedPage)
{
    OneHost host;
    ViewRunner runner(host, assembly.views());
    ASSERT_TRUE(runner.show(QStringLiteral("DIV")));
    EXPECT_EQ(CurrentView(), QStringLiteral("DIV"));
    ASSERT_EQ(host.main.Rows(), 3);
    EXPECT_EQ(host.main.TextMatrix(0, 1), QStringLiteral("Dividend"));
    EXPECT_EQ(host.main.TextMatrix(1, 0), QStringLiteral("2026-03-10"));
    EXPECT_EQ(host.main.TextMatrix(2, 1), QStringLiteral("0.43"));
    const ViewRow* row = assembly.views().find(QStringLiteral("DIV"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->treeKeys, QStringList{QStringLiteral("DIV")});
}

TEST_F(MadeUpKindTest, ItsReportIsWrittenUnderItsFolder)
{
    Reports reports(assembly.reports());
    reports.HtmlReport(QStringLiteral("DIV"), QStringLiteral("IBM"), ReportWindow::Main);
    const QString file = AppPath() + QStringLiteral("/Cache/Reports/Dividends/IBM Dividends.htm");
    ASSERT_EQ(test::shell().opened, QStringList{file});
    const QString written = QString::fromLatin1(ReadBytes(file));
    EXPECT_TRUE(written.contains(QLatin1String("Dividends History"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("<TR><TD>2026-06-10</TD></TR>\r\n<TR><TD>0.43</TD></TR>")))
        << written.toStdString();
    EXPECT_EQ(reports.ReportFileName(QStringLiteral("DIV"), QStringLiteral("IBM")),
              QStringLiteral("Dividends/IBM Dividends.htm"));
}

TEST_F(MadeUpKindTest, ItsSectionAndBoxJoinTheSummary)
{
    const summary::SummarySections& sections = assembly.summary();
    ASSERT_EQ(sections.sections().size(), std::size_t(17));
    EXPECT_EQ(sections.sections().back().name, QStringLiteral("S_DIV"));
    EXPECT_EQ(summary::FlagCount(madeUpCatalogue()), 20);
    EXPECT_EQ(summary::BoxOfFlag(madeUpCatalogue(), 19), 19);

    summary::QuietProgress progress;
    summary::Flags flags(summary::FlagCount(madeUpCatalogue()));
    flags[19] = 1;
    const QString page = Summery(sections, progress).BuildPage(flags);
    EXPECT_TRUE(page.contains(QLatin1String("Dividends History"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("<TR><TD>2026-03-10</TD></TR>"))) << page.toStdString();
    EXPECT_EQ(progress.last, QStringLiteral("Processing Dividends History report, please wait.."));

    // The chooser offers the box, ticked at first, and the box sets the flag.
    const QStringList captions = SummaryChoice::Captions(madeUpCatalogue());
    ASSERT_EQ(captions.size(), 20);
    EXPECT_EQ(captions.at(19), QStringLiteral("Dividends History"));
    SummaryChoice choice(sections);
    ASSERT_EQ(choice.boxes(), 20);
    EXPECT_EQ(choice.value(19), 1);
    for (int i = 0; i < choice.boxes(); ++i)
        choice.setValue(i, i == 19 ? 1 : 0);
    EXPECT_EQ(choice.flags(), flags);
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
