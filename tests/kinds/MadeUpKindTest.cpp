// A page kind the program lacks (a stock's made-up page of dated amounts), added as a
// newcomer adds one: a catalogue row, a builder, a report writer, a summary section and
// one wiring line. Nothing else of the program needs to know it. Its names are made up
// so that no kind of the program takes them; its numbers are the catalogue's next free
// ones, so a kind added to the program moves them on.
#include "CatalogueFacts.h"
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

constexpr pages::PageId kMadeUp{1000};  // no kind of the program has this number

// The program catalogue's next free numbers, which the made-up row takes.
struct Numbers
{
    int item = test::nextFreeUpdateItem();
    int place = test::nextFreeSummaryOrder();
    int box = test::nextFreeSummaryBox();
    int flag = test::nextFreeSummaryFlag();
};
const Numbers& next()
{
    static const Numbers numbers;
    return numbers;
}

// ---- what a newcomer writes -------------------------------------------------------

// The catalogue's row: what is fetched, shown, reported and summarised, written with
// the makers the catalogue's own rows use.
pages::PageKind madeUpRow()
{
    using namespace pages::rows;
    const Numbers& n = next();
    pages::View v = sheet("MadeUp", zoom);
    symbolReport(v);
    report(v, "Made-up Pages", " Made-up Page.htm", "Made-up Page");
    // After the sections of the program, in the next free box and flag.
    pages::rows::summary(v, "S_MadeUp", n.place, "Made-up Page", "Processing Made-up Page report, please wait..",
                         {n.box, n.flag, "Made-up Page"});
    // Set by the catalogue for its own rows; this one is added after it was made.
    v.cachePages = {QStringLiteral("_madeup.Sh")};
    return {kMadeUp,
            pages::Scope::PerStock,
            {perStock("UpdateMadeUp", n.item, Site::ResearchReport, "/d/madeup?s={SYM}", "{SYM}_madeup.Sh", Fetch,
                      Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Made-up Page", Next)},
            {updateBox(n.item, "Update Made-up Page")},
            {v},
            {after(stockLeaf("MadeUp", "Made-up Page", "MadeUp"), "SI")}};
}

// The page: one "date;amount" line per entry.
QStringList pageLines(const QString& page)
{
    return page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The view: a heading row, then a row per entry.
void BuildMadeUp(const ViewContext& ctx, FlexGrid& grid)
{
    QFile file(ctx.pagePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ViewError::message(QStringLiteral("No entries."));
    const QStringList lines = pageLines(QString::fromLatin1(file.readAll()));
    grid.Clear();
    grid.setCols(2);
    grid.setRows(1);
    grid.setTextMatrix(0, 0, QStringLiteral("Date"));
    grid.setTextMatrix(0, 1, QStringLiteral("Amount"));
    for (const QString& line : lines)
        grid.AddItem(QString(line).replace(QLatin1Char(';'), QLatin1Char('\t')));
}

QString entryRows(const QString& page, const char* open, const char* close)
{
    QString rows;
    for (const QString& line : pageLines(page)) {
        rows += QLatin1String(open);
        rows += line.toHtmlEscaped().replace(QLatin1Char(';'), QString::fromLatin1(close) + QLatin1String(open));
        rows += QLatin1String(close);
    }
    return rows;
}

QString layOutMadeUp(const QString& page, const reports::Frame& frame)
{
    return frame.head + entryRows(page, "<TR><TD>", "</TD></TR>\r\n") + QStringLiteral("</TABLE>") + frame.footer;
}

const reports::Writer MadeUpReport{"#FFFEEA", "0", "1", "0", layOutMadeUp, nullptr};

QString buildMadeUpSection(reports::RewrittenText& page, summary::Progress&)
{
    return entryRows(page.text({0, page.size()}), "<TR><TD>", "</TD></TR>");
}

const summary::SectionParts MadeUpSection{{}, buildMadeUpSection, summary::Missing::NoData, summary::Missing::Empty};

// ---- the test ---------------------------------------------------------------------

// The catalogue is made before any assembly and never changes after (the
// registry's rows point into it).
const pages::PageCatalogue& madeUpCatalogue()
{
    static const pages::PageCatalogue catalogue = [] {
        std::vector<pages::PageKind> c = test::catalogue().rows();
        c.push_back(madeUpRow());
        return pages::PageCatalogue(std::move(c));
    }();
    return catalogue;
}

std::vector<kinds::KindWiring> madeUpWiring()
{
    std::vector<kinds::KindWiring> wiring = kinds::ProgramWiring();
    // The one line.
    wiring.push_back({kMadeUp, {{BuildMadeUp, nullptr, nullptr, &MadeUpReport, &MadeUpSection}}});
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
        QFile page(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_madeup.Sh"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("2026-03-10;0.42\n2026-06-10;0.43\n");
    }

    const std::vector<kinds::KindWiring> wiring = madeUpWiring();
    const kinds::KindAssembly assembly{madeUpCatalogue(), wiring};
};

TEST_F(MadeUpKindTest, ItsViewIsShownFromTheCachedPage)
{
    ASSERT_EQ(test::catalogue().findView(QStringLiteral("MadeUp")), nullptr);  // the program has no such view
    OneHost host;
    ViewRunner runner(host, assembly.views());
    ASSERT_TRUE(runner.show(QStringLiteral("MadeUp")));
    EXPECT_EQ(CurrentView(), QStringLiteral("MadeUp"));
    ASSERT_EQ(host.main.Rows(), 3);
    EXPECT_EQ(host.main.TextMatrix(0, 1), QStringLiteral("Amount"));
    EXPECT_EQ(host.main.TextMatrix(1, 0), QStringLiteral("2026-03-10"));
    EXPECT_EQ(host.main.TextMatrix(2, 1), QStringLiteral("0.43"));
    const ViewRow* row = assembly.views().find(QStringLiteral("MadeUp"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->treeKeys, QStringList{QStringLiteral("MadeUp")});
}

TEST_F(MadeUpKindTest, ItsReportIsWrittenUnderItsFolder)
{
    Reports reports(assembly.reports());
    reports.HtmlReport(QStringLiteral("MadeUp"), QStringLiteral("IBM"), ReportWindow::Main);
    const QString file = AppPath() + QStringLiteral("/Cache/Reports/Made-up Pages/IBM Made-up Page.htm");
    ASSERT_EQ(test::shell().opened, QStringList{file});
    const QString written = QString::fromLatin1(ReadBytes(file));
    EXPECT_TRUE(written.contains(QLatin1String("Made-up Page"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("<TR><TD>2026-06-10</TD></TR>\r\n<TR><TD>0.43</TD></TR>")))
        << written.toStdString();
    EXPECT_EQ(reports.ReportFileName(QStringLiteral("MadeUp"), QStringLiteral("IBM")),
              QStringLiteral("Made-up Pages/IBM Made-up Page.htm"));
}

TEST_F(MadeUpKindTest, ItsSectionAndBoxJoinTheSummary)
{
    const Numbers& n = next();
    const summary::SummarySections& sections = assembly.summary();
    ASSERT_EQ(sections.sections().size(), std::size_t(n.place + 1));
    EXPECT_EQ(sections.sections().back().name, QStringLiteral("S_MadeUp"));
    EXPECT_EQ(summary::FlagCount(madeUpCatalogue().rows()), n.flag + 1);
    EXPECT_EQ(summary::BoxOfFlag(madeUpCatalogue().rows(), n.flag), n.box);

    summary::QuietProgress progress;
    summary::Flags flags(summary::FlagCount(madeUpCatalogue().rows()));
    flags[n.flag] = 1;
    const QString page = Summery(sections, progress).BuildPage(flags);
    EXPECT_TRUE(page.contains(QLatin1String("Made-up Page"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("<TR><TD>2026-03-10</TD></TR>"))) << page.toStdString();
    EXPECT_EQ(progress.last, QStringLiteral("Processing Made-up Page report, please wait.."));

    // The chooser offers the box, ticked at first, and the box sets the flag.
    const QStringList captions = SummaryChoice::Captions(madeUpCatalogue().rows());
    ASSERT_EQ(captions.size(), n.box + 1);
    EXPECT_EQ(captions.at(n.box), QStringLiteral("Made-up Page"));
    SummaryChoice choice(sections);
    ASSERT_EQ(choice.boxes(), n.box + 1);
    EXPECT_EQ(choice.value(n.box), 1);
    for (int i = 0; i < choice.boxes(); ++i)
        choice.setValue(i, i == n.box ? 1 : 0);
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
