// The summary page: its frame and section order, the analysts' bar, the Latest
// Prices box, the profile with its chart cell, the page of a stock without cached
// pages, escaping of the company name, and symbols that cannot name a file.

#include "ProgramKinds.h"
#include "FixtureFiles.h"
#include "IsolatedStore.h"
#include "OfflineProbe.h"
#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "platform/Sites.h"
#include "reports/Summery.h"
#include "stockdata/ProgramState.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

using namespace summary;

namespace {

// Reports one active connection where the base probe reports none, so code that asks the installed
// dialer scope whether it is online takes its connected path.
class OnlineProbe : public test::OfflineProbe
{
public:
    int activeConnections() override { return 1; }
};

// Builds a Flags sized to the catalogue's rows and sets each chosen flag to 1, the only value that
// builds a section, so a test gets just the sections it names.
Flags only(std::initializer_list<Flag> chosen)
{
    Flags f{test::catalogue().rows()};
    for (Flag k : chosen)
        f[k] = 1;
    return f;
}

// Sets every flag to 1, so the page is built with every section the catalogue has.
Flags all()
{
    Flags f{test::catalogue().rows()};
    f.fill(1);
    return f;
}

// Each test runs in its own isolated store with program state reset, a fixed clock, the offline
// probe installed as the dialer, and two stocks of which the second is current.
class SummaryPageTest : public IsolatedStore
{
protected:
    // The base SetUp runs first so that AppPath points into the isolated store before the cache
    // folder is made. Program state is reset before the stocks are filled so that nothing from an
    // earlier test carries over.
    void SetUp() override
    {
        IsolatedStore::SetUp();
        ResetProgramState();
        // Installs the offline probe by default, so the chart cell shows its connect text unless a
        // test installs an online probe over it.
        m_offlineScope.emplace(offline);
        // Fixes the clock so that the page's Last Update text is the same on every run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)));
        StockRec& r = Stocks()[1];
        r.Symbol = QStringLiteral("IBM");
        r.CompanyName = QStringLiteral("Intl Machines");
        // StockCount covers both entries, and CurrentIndex 1 points at the same record as
        // CurrentSymbol, which is the one the page reads.
        StockCount() = 2;
        Stocks()[0].Symbol = QStringLiteral("AAA");
        CurrentSymbol() = QStringLiteral("IBM");
        CurrentIndex() = 1;
        QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    }
    // Undoes SetUp in reverse: the dialer scope goes first, then the program state, then the
    // store.
    void TearDown() override
    {
        m_offlineScope.reset();
        ResetProgramState();
        IsolatedStore::TearDown();
    }
    // Writes text as CP1252 into the DataSheet cache under the current symbol plus the suffix. An
    // ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // after a failed write.
    void cached(const QString& suffix, const QString& text)
    {
        ASSERT_TRUE(WriteFileAtomic(AppPath() + QStringLiteral("/Cache/DataSheet/IBM") + suffix, toCp1252(text)));
    }
    // Reads the summary report that GanarateHTML wrote for the symbol and decodes it from CP1252,
    // the encoding the page is written in.
    QString written(const QString& symbol = QStringLiteral("IBM")) const
    {
        return fromCp1252(
            ReadBytes(AppPath() + QStringLiteral("/Cache/Reports/Summary/") + symbol + QStringLiteral(".htm")));
    }

    test::OfflineProbe offline;
    // Held in an optional so that SetUp can install the scope and TearDown can remove it at chosen
    // points. It refers to offline, which is declared above it and so is destroyed after it.
    std::optional<test::WithDialer> m_offlineScope;
    // Records the last progress message and the number of passes, which the tests check after
    // building.
    QuietProgress progress;
    // Declared after progress because it takes progress in its initialiser, and members are built
    // in declaration order.
    Summery summery{test::programKinds().summary(), progress};
};

TEST_F(SummaryPageTest, RecommendationBarWidthsFollowTheRating)
{
    struct Case
    {
        float rating;
        int left;   // W + 10, "" for no section
        int right;  // 100 - W
    };
    // Each left and right pair sums to 110; a rating of 3, for example, gives 59 and 51. Halves go
    // to the even whole number (2.5 as 2, 3.5 as 4). Anything above 5, including 1e30, is drawn as
    // 5, and anything below 1 down to -1e30 is drawn as 1. The ratings 0 and 0.4, the infinities
    // and NaN give no bar.
    const Case cases[] = {
        {0, 0, 0},
        {1, 104, 6},
        {2, 81, 29},
        {3, 59, 51},
        {4, 36, 74},
        {5, 13, 97},
        {2.5f, 81, 29},  // a half goes to the even neighbour
        {3.5f, 36, 74},
        {7, 13, 97},  // above 5: the bar of 5
        {0.4f, 0, 0},
        // Far outside any whole number, or no number at all (a damaged set file).
        {1e30f, 13, 97},
        {-1e30f, 104, 6},
        {-3, 104, 6},
        {std::numeric_limits<float>::infinity(), 0, 0},
        {-std::numeric_limits<float>::infinity(), 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    // Every case rewrites the same stock's rating and builds the bar again from it.
    for (const Case& c : cases) {
        Stocks()[1].AvgRecommendation = c.rating;
        const QString bar = summery.S_AR();
        // A left width of 0 marks the cases in which S_AR returns an empty string and the section
        // is left out of the page.
        if (c.left == 0) {
            EXPECT_EQ(bar, QString()) << c.rating;
            continue;
        }
        EXPECT_TRUE(bar.startsWith(QStringLiteral("\r\n<P><CENTER><B><FONT SIZE=\"+1\" FACE=\"Times New Roman\" "
                                                  "color=\"#009999\"><U>Analyst's Recommendation</U></FONT></B> ")));
        EXPECT_TRUE(
            bar.contains(QStringLiteral("<tr><td width=\"%1%\" bgcolor=\"#0000FF\" background=\"../../../bar.jpg\">"
                                        "&nbsp;</td><td width=\"1%\" bgcolor=\"#FF0000\"")
                             .arg(c.left)))
            << c.rating;
        EXPECT_TRUE(bar.endsWith(QStringLiteral("<td width=\"%1%\" bgcolor=\"#0000FF\" background=\"../../../bar.jpg\">"
                                                "&nbsp;</td></tr></TABLE></CENTER></P><BR>")
                                     .arg(c.right)))
            << c.rating;
        // The five labels appear whatever the rating; each is matched exactly as S_AR writes it.
        for (const char* label : {">Sell<", ">Underpreform<", ">Hold<", ">Buy<", ">Strong Buy<"})
            EXPECT_TRUE(bar.contains(QLatin1String(label))) << label;
    }
}

TEST_F(SummaryPageTest, LatestPricesAloneGivesHeadDatePricesAndFooter)
{
    StockRec& r = Stocks()[1];
    r.LastPrice = QStringLiteral("101.5");
    r.PctChange = QStringLiteral("+1.2%");
    r.Change = QStringLiteral("+1.20");
    r.EPS = QStringLiteral("4.1");
    r.Exchange = QStringLiteral("NYSE");
    r.Industry = QStringLiteral("Tools <&> Dies");
    r.LastTradeTime = QStringLiteral("Dec 10 4:00pm");
    // Only the Latest Prices flag is set, so the page holds the frame, the date table, the prices
    // box and the footer, and nothing else.
    const QString page = summery.BuildPage(only({LP}));

    ASSERT_TRUE(page.startsWith(
        QStringLiteral("<HTML><HEAD><TITLE>Intl Machines Summary</TITLE></HEAD><BODY BGCOLOR=\"#ffffff\">\r\n")));
    // The three offsets prove the order of the parts: the date first, then the prices box, then
    // the footer.
    const qsizetype date = page.indexOf(QStringLiteral("Last Update:</FONT></I></TD><TD WIDTH=\"50%\">&nbsp;"));
    const qsizetype box =
        page.indexOf(QStringLiteral("</TD></TR></TABLE></P>\r\n<P><CENTER><TABLE WIDTH=100% BORDER=0 "
                                    "CELLSPACING=2 CELLPADDING=0><TR><TD COLSPAN=\"2\" align=\"CENTER\">"));
    const qsizetype footer =
        page.indexOf(QStringLiteral("</TABLE></CENTER></TD></TR></TABLE></CENTER></P><BR>\r\n<P><CENTER><HR>"));
    EXPECT_GT(date, 0);
    EXPECT_GT(box, date);
    EXPECT_GT(footer, box);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY></HTML>")));
    // The expected rows are built with RowPrice itself, so these checks follow its markup. Fields
    // that were never set, such as Volume, give empty cells.
    EXPECT_TRUE(page.contains(Summery::RowPrice(QStringLiteral("Change:"), QStringLiteral("+1.20"),
                                                QStringLiteral("$ Change :"), QStringLiteral("+1.2%"))));
    EXPECT_TRUE(page.contains(
        Summery::RowPrice(QStringLiteral("Volume:"), QString(), QStringLiteral("EPS:"), QStringLiteral("4.1"))));
    EXPECT_TRUE(page.contains(Summery::RowPrice(QStringLiteral("Industry:"), QStringLiteral("Tools &lt;&amp;&gt; Dies"),
                                                QStringLiteral("Exchange:"), QStringLiteral("NYSE"))));
    EXPECT_TRUE(
        page.contains(Summery::RowPrice(QStringLiteral("Symbol:"), QStringLiteral("IBM"), QString(), QString())));
    // Eleven rows open with the 25% cell in this page of Latest Prices alone.
    EXPECT_EQ(page.count(QStringLiteral("<TR><TD WIDTH=\"25%\" nowrap>")), 11);
    EXPECT_FALSE(page.contains(QStringLiteral("Profile:")));
    EXPECT_FALSE(page.contains(QStringLiteral("Analyst's Recommendation")));
}

TEST_F(SummaryPageTest, ProfileTextIsEscapedThenBrokenIntoLines)
{
    // The profile is the text between the first rule and the next. The "hr" inside "chr" is no
    // rule. Tags are removed, "&" becomes "&amp;", each ". " ends a line with <BR>, and the text
    // after the second rule is dropped.
    cached(QStringLiteral("_P.Sh"),
           QStringLiteral("<html>chr <hr><b>Makes tools & dies.</b> Sells <i>them</i>. Ends<hr>tail</html>"));
    const QString profile = summery.S_Profile();
    EXPECT_EQ(profile, QStringLiteral("Makes tools &amp; dies.<BR>Sells them.<BR>Ends"));
    EXPECT_EQ(progress.last, QStringLiteral("Processing stock profile report, please wait.."));

    // A page with no rule gives an empty profile, while a missing file gives "No Data Available.".
    cached(QStringLiteral("_P.Sh"), QStringLiteral("no rule at all"));
    EXPECT_EQ(summery.S_Profile(), QString());
    QFile::remove(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_P.Sh"));
    EXPECT_EQ(summery.S_Profile(), QStringLiteral("No Data Available."));
}

// The profile is the text between the page's first rule and the next, whatever the
// letter case of the rules; an "hr" in a word or in a link's "href" before them is no rule.
TEST_F(SummaryPageTest, TheProfileRunsFromThePagesFirstRuleToTheNext)
{
    const QString site = fromCp1252(test::fixture("reports/summary/profile.Sh"));
    QString capitals = site;
    // The capitals version changes only the rules and the link attributes, so both pages must give
    // the same profile.
    capitals.replace(QStringLiteral("<hr"), QStringLiteral("<HR"))
        .replace(QStringLiteral("href"), QStringLiteral("HREF"));
    // The line ends around the text stay (only blanks are trimmed); a browser shows them as blanks.
    const QString shown =
        QStringLiteral("\nIntl Machines makes tools &amp; dies.<BR>It sells them in 170 countries.\n");
    struct Case
    {
        const char* name;
        QString page;
        QString profile;
    };
    const Case cases[] = {
        {"a rule after a link", site, shown},
        {"the same page in capitals", capitals, shown},
        {"an hr inside a word first", QStringLiteral("<html>chr <hr>Makes tools. Sells them.<hr>tail</html>"),
         QStringLiteral("Makes tools.<BR>Sells them.")},
        {"rules in mixed case", QStringLiteral("<html><Hr noshade>Text<hR></html>"), QStringLiteral("Text")},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cached(QStringLiteral("_P.Sh"), c.page);
        EXPECT_EQ(summery.S_Profile(), c.profile);
    }
}

TEST_F(SummaryPageTest, ChartCellFollowsTheConnectionCount)
{
    // With the fixture's offline probe the cell is the connect text, which names the symbol.
    EXPECT_EQ(summery.ProfileChart(), QStringLiteral("<FONT Size=-2>Connect to the Internet to view IBM chart</FONT>"));
    OnlineProbe online;
    // Installs the online scope over the fixture's offline one. The chart image address is then
    // built from the site's chart path and the symbol.
    std::optional<test::WithDialer> onlineScope(std::in_place, online);
    EXPECT_EQ(summery.ProfileChart(), QStringLiteral("<img border=\"0\" src=\"") +
                                          Sites::Address(Site::ChartImages, QStringLiteral("/c/3m/i/IBM.gif")) +
                                          QStringLiteral("\">"));
    // Ends the online scope before the probe it refers to goes out of scope.
    onlineScope.reset();
}

// The file holds the page BuildPage gives, in the report files' encoding, with
// letters outside ASCII in the name, the boxes and the prices.
TEST_F(SummaryPageTest, TheWrittenFileIsTheBuiltPageInTheFilesEncoding)
{
    // Characters outside ASCII are placed in the name, the price, the profile and an upgrades row,
    // so that the encoding check covers every part of the page.
    Stocks()[1].CompanyName = QStringLiteral("Caf\u00e9 Cr\u00e8me \u20ac Works");
    Stocks()[1].LastPrice = QStringLiteral("\u00a3101");
    Stocks()[1].AvgRecommendation = 3;
    cached(QStringLiteral("_P.Sh"),
           QStringLiteral("<html><b>Profile</b>hr Makes caf\u00e9 tools. Sells them.<hr></html>"));
    cached(QStringLiteral("_uph.Sh"),
           QStringLiteral("<html>begin splits<table><tr><td>Type</td></tr>"
                          "<tr><td>Upgrade</td><td>Br\u00f6ker</td><td>Buy</td></tr></table></html>"));
    cached(QStringLiteral("_SI.Sh"),
           QStringLiteral("<html>Days to Cover<table><tr><td>12/1</td><td>1,000</td></tr></table></html>"));
    const QString page = summery.BuildPage(all());
    // Makes sure the cached broker name reached the page before the file and the page are
    // compared.
    ASSERT_TRUE(page.contains(QStringLiteral("Br\u00f6ker")));
    summery.GanarateHTML(all());
    // The file holds the CP1252 bytes of the built page followed by one CRLF.
    EXPECT_EQ(ReadBytes(AppPath() + QStringLiteral("/Cache/Reports/Summary/IBM.htm")), toCp1252(page) + "\r\n");
}

TEST_F(SummaryPageTest, AllSectionsWithoutCachedPagesAreWrittenAndOpened)
{
    Stocks()[1].AvgRecommendation = 2;
    summery.GanarateHTML(all());
    const QString page = written();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY></HTML>\r\n")));
    // A page that is written is opened once, by its resolved path, with no dialog shown and the
    // override cursor removed.
    EXPECT_EQ(test::shell().opened,
              QStringList{ResolvePath(AppPath() + QStringLiteral("/Cache/Reports/Summary/IBM.htm"))});
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(page.contains(QStringLiteral("&nbsp;No Data Available.</FONT></TD>")));  // the profile

    // The sections in page order, each with its box.
    const char* const order[] = {
        "Profile:",
        "Analyst's Recommendation",
        "Latest Prices",
        "Annual Balance Sheet",
        "Annual Income Statement",
        "Earning Growth",
        "Earning History",
        "Earning Estimates",
        "Consensus EPS Trade",
        "Split History",
        "Upgrades History",
        "Downgrades History",
        "Momentum Rating",
        "Broker Reports",
        "Insider Trader",
        "Quarterly Reports",
        "Calls",
        "Puts",
        "Short Interest",
    };
    // Each search starts at the place of the previous headline, so every headline must come after
    // the one before it. The first must sit past offset 0.
    qsizetype last = 0;
    for (const char* headline : order) {
        const qsizetype at = page.indexOf(QLatin1String(headline), last);
        EXPECT_GT(at, last) << headline;
        last = at;
    }
    const auto box = [](const char* headline, const QString& text) {
        return Summery::Table1(QLatin1String(headline), text);
    };
    // Different sections fall back to different texts for a missing page: kNoData, an empty box,
    // or kSmallNoData.
    EXPECT_TRUE(page.contains(box("Annual Balance Sheet", kNoData)));
    EXPECT_TRUE(page.contains(box("Split History", QString())));
    EXPECT_TRUE(page.contains(box("Momentum Rating", kSmallNoData)));
    EXPECT_TRUE(page.contains(box("Short Interest", kSmallNoData)));
    // Short Interest's box, then those of the sections of kinds added since (each with
    // its text for a page that is not there), then the page's end.
    const std::span<const Section> sections = test::programKinds().summary().sections();
    // The sections after Short Interest are the ones whose texts are built here from their own
    // missing-page kinds.
    const auto si = std::find_if(sections.begin(), sections.end(), [](const Section& s) { return s.view == "SI"; });
    ASSERT_NE(si, sections.end());
    QString tail = box("Short Interest", kSmallNoData);
    for (auto s = si + 1; s != sections.end(); ++s)
        tail += QStringLiteral("\r\n") + Summery::Table1(s->headline, MissingText(s->missingPage));
    EXPECT_TRUE(page.contains(QStringLiteral("\r\n") + box("Puts", kNoData) + QStringLiteral("\r\n") + tail +
                              QStringLiteral("\r\n<P><CENTER><HR>")));
    EXPECT_EQ(si->progress, QStringLiteral("Processing Short Interest report, please wait.."));
    // The last progress message is that of the last section, which shows that every section ran,
    // in table order.
    EXPECT_EQ(progress.last, sections.back().progress);
}

TEST_F(SummaryPageTest, OnlyTheValueOneBuildsASection)
{
    Flags f{test::catalogue().rows()};
    // A value of 2 builds nothing. The three flags set to 1 are set out of page order, yet their
    // boxes still come out in table order.
    f[EC] = 2;
    f[SI] = 1;
    f[IT] = 1;
    f[sp] = 1;
    const QString page = summery.BuildPage(f);
    EXPECT_FALSE(page.contains(QStringLiteral("Consensus EPS Trade")));
    EXPECT_TRUE(page.indexOf(QStringLiteral("Split History")) < page.indexOf(QStringLiteral("Insider Trader")));
    EXPECT_TRUE(page.indexOf(QStringLiteral("Insider Trader")) < page.indexOf(QStringLiteral("Short Interest")));
}

TEST_F(SummaryPageTest, CompanyNameWithMarkupCharactersIsEscaped)
{
    // The page escapes the bare "&", "<" and ">", but the "&amp;" already in the name stays as it
    // is rather than being escaped again.
    Stocks()[1].CompanyName = QStringLiteral("Smith & Sons <Holdings> &amp; Co");
    const QString page = summery.BuildPage(only({LP}));
    EXPECT_TRUE(page.contains(QStringLiteral("<TITLE>Smith &amp; Sons &lt;Holdings&gt; &amp; Co Summary</TITLE>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Times New Roman\">Smith &amp; Sons &lt;Holdings&gt; &amp; Co</FONT>")));
}

TEST_F(SummaryPageTest, APageThatCannotBeWrittenIsNotOpenedAndTheUserIsToldWhy)
{
    const QString path = AppPath() + QStringLiteral("/Cache/Reports/Summary/IBM.htm");
    // A folder at the page's path makes the write fail. The page is then not opened, one message
    // names the path, and the cursor is restored.
    QDir().mkpath(path);  // a folder where the page goes
    summery.GanarateHTML(only({LP}));
    EXPECT_TRUE(test::shell().opened.isEmpty());
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_TRUE(test::dialogs().shown[0].prompt.startsWith(QStringLiteral("The file ") + path +
                                                           QStringLiteral(" could not be written.\r\n")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SummaryPageTest, AnUnsafeSymbolWritesNothingAndSaysSo)
{
    // A symbol that climbs out of the folder writes nothing and is named in the one dialog.
    // Summary/../ followed by the name would land in Reports itself, which is why that path is
    // checked.
    Stocks()[1].Symbol = QStringLiteral("../IBM");
    CurrentSymbol() = QStringLiteral("../IBM");
    summery.GanarateHTML(all());
    EXPECT_TRUE(test::shell().opened.isEmpty());
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_TRUE(test::dialogs().shown.first().prompt.contains(QStringLiteral("../IBM")));
    EXPECT_FALSE(QFile::exists(AppPath() + QStringLiteral("/Cache/Reports/IBM.htm")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SummaryPageTest, CachedSectionsLandInTheirBoxesAndAnOldPageIsReplaced)
{
    // The short-interest row lands in its box, and the "No data" momentum page gives kSmallNoData.
    cached(QStringLiteral("_SI.Sh"), QStringLiteral("Days to Cover<tr><td>12/15</td><td>1,000</td></tr></table>"));
    cached(QStringLiteral("_mr.Sh"), QStringLiteral("Sells <td>No data</td></table>"));
    ASSERT_TRUE(QDir().mkpath(AppPath() + QStringLiteral("/Cache/Reports/Summary")));
    // A longer old file of 5000 "x" is replaced whole: no run of eleven x may remain in the new
    // page.
    ASSERT_TRUE(WriteFileAtomic(AppPath() + QStringLiteral("/Cache/Reports/Summary/IBM.htm"), QByteArray(5000, 'x')));
    summery.GanarateHTML(only({SI, MOM}));
    const QString page = written();
    EXPECT_FALSE(page.contains(QLatin1Char('x') + QString(10, QLatin1Char('x'))));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD ALIGN=\"right\"><FONT size=-1 color=#484848>1,000</Font></td>")));
    EXPECT_TRUE(page.contains(Summery::Table1(QStringLiteral("Momentum Rating"), kSmallNoData)));
}

// The sample site writes its statement and estimate tables "<TABLE>": the page holds
// each of the four boxes with its table's rows under its headline.
TEST_F(SummaryPageTest, StatementsAndEstimatesOfPagesInCapitalsPrintTheirTables)
{
    cached(QStringLiteral("_ABS.Sh"), fromCp1252(test::fixture(QStringLiteral("sheets/statements/balance_sheet.htm"))));
    cached(QStringLiteral("_AIS.Sh"),
           fromCp1252(test::fixture(QStringLiteral("sheets/statements/income_statement.htm"))));
    cached(QStringLiteral("_ee.Sh"), fromCp1252(test::fixture(QStringLiteral("sheets/earnings/earnings.htm"))));
    // These sheets write their tables in capitals, and each of the four boxes must still hold its
    // table's rows.
    summery.GanarateHTML(only({HAbs, Ais, EE, EC}));
    const QString page = written();
    const struct
    {
        const char* headline;
        const char* cell;
    } boxes[] = {{"Annual Balance Sheet", "d5"},
                 {"Annual Income Statement", "Cost of Sales"},
                 {"Earning Estimates", "Avg Estimate"},
                 {"Consensus EPS Trade", "90 Days Ago"}};
    // A box runs from its underlined headline to the next "</TABLE></CENTER></P><BR>". The named
    // cell and at least one row must lie between the two.
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.headline);
        const qsizetype at = page.indexOf(QStringLiteral("<U>%1</U>").arg(QLatin1String(box.headline)));
        ASSERT_GE(at, 0);
        const qsizetype end = page.indexOf(QStringLiteral("</TABLE></CENTER></P><BR>"), at);
        ASSERT_GT(end, at);
        const QString inside = page.mid(at, end - at);
        EXPECT_TRUE(inside.contains(QLatin1String(box.cell)));
        EXPECT_GE(inside.count(QStringLiteral("<tr"), Qt::CaseInsensitive), 1);
    }
}

}  // namespace
