// The sixteen data-sheet sections of the summary page, each on a small page:
// header rows, cell limits, the estimate grids, the options size question, the
// escaping of page texts, and what a missing page or marker gives.

#include "ProgramKinds.h"
#include "FixtureFiles.h"
#include "IsolatedStore.h"

#include "pages/PageCatalogue.h"
#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/Sites.h"
#include "reports/ReportMembers.h"
#include "reports/SummaryChoice.h"
#include "reports/SummarySections.h"
#include "retrieval/CacheFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>

using namespace summary;

namespace {

QString cells(const QStringList& texts)
{
    QString row;
    for (const QString& t : texts)
        row += QStringLiteral("<td>") + t + QStringLiteral("</td>");
    return QStringLiteral("<tr>") + row + QStringLiteral("</tr>");
}

// Each number from 1 to n, joined by "<br>".
QString numbers(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("v%1").arg(i);
    return list.join(QStringLiteral("<br>"));
}

using SectionFn = QString (*)(const QString&, Progress&);

class SummarySectionsTest : public IsolatedStore
{
protected:
    QuietProgress progress;
};

// ---- statements -----------------------------------------------------------------------

TEST_F(SummarySectionsTest, BalanceSheetWritesSixCellsAndHeadingsEndTheirRow)
{
    const QString page = QStringLiteral("<html>Annual Balance Sheet<table>") +
                         cells({"Cash", "1", "2", "3", "4", "5", "six", "seven"}) +
                         cells({"Liabilities &amp; Shareholder's Equity", "late"}) +
                         cells({"R&amp;D <b>&lt;net&gt;</b>"}) + QStringLiteral("</table></html>");
    const QString left = QStringLiteral("<TD WIDTH=\"50%\"><FONT color=#484848 size=-1 Face=\"Times New Roman\">");
    const QString right = QStringLiteral("<TD ALIGN=\"RIGHT\" WIDTH=\"10%\"><FONT color=#484848 size=-1>");
    const QString close = QStringLiteral("</FONT></td>\r\n");
    QString expected = QStringLiteral("<TR BGCOLOR=\"#FFFEEA\">") + left + "Cash" + close;
    for (const char* v : {"1", "2", "3", "4", "5"})
        expected += right + v + close;
    expected += QStringLiteral("</tr>\r\n<TR BGCOLOR=\"#FFFEEA\">\r\n") + right +
                QStringLiteral("</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>"
                               "Liabilities &amp; Shareholder's Equity</u></b></TD></TR><TR>") +
                close + QStringLiteral("</tr>\r\n<TR BGCOLOR=\"#FFFEEA\">\r\n") + left +
                QStringLiteral("R&amp;D &lt;net&gt;") + close + QStringLiteral("</tr>\r\n");
    EXPECT_EQ(S_ABS(page, progress), expected);
}

TEST_F(SummarySectionsTest, IncomeStatementStylesLinesAndStopsAfterLine24)
{
    QString page = QStringLiteral("Annual Income Statement<table>");
    for (int line = 0; line <= 26; ++line) {
        QStringList row;
        for (int c = 0; c < 6; ++c)
            row << QStringLiteral("L%1C%2").arg(line).arg(c);
        page += cells(row);
    }
    page += QStringLiteral("</table>");
    const QString out = S_AIS(page, progress);
    EXPECT_TRUE(
        out.startsWith(QStringLiteral("<TR BGCOLOR=\"#FFFEEA\"><TH WIDTH=\"50%\" height=\"30\">L0C0&nbsp;</TH>")));
    EXPECT_TRUE(out.contains(QStringLiteral("<TH ALIGN=\"RIGHT\" WIDTH=\"10%\" HEIGHT=\"26\">L0C5<HR></TH>")));
    EXPECT_TRUE(
        out.contains(QStringLiteral("<TD WIDTH=\"40%\"><FONT color=#484848 size=-1 Face=\"Times New Roman\">L1C0")));
    EXPECT_TRUE(out.contains(
        QStringLiteral("<TD ALIGN=\"LEFT\" nowrap><B><FONT size=-1 color=#000099 Face=\"Times New Roman\">L3C0")));
    EXPECT_TRUE(
        out.contains(QStringLiteral("<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>L24C5</B></FONT></td>")));
    EXPECT_FALSE(out.contains(QStringLiteral("L25C0")));
    EXPECT_FALSE(out.contains(QStringLiteral("L26")));
}

TEST_F(SummarySectionsTest, IncomeStatementHeadingCountsAsTheLastCell)
{
    const QString page = QStringLiteral("Annual Income Statement<table>") + cells({"Year", "a", "b", "c", "d", "e"}) +
                         cells({"Earnings Per Share Data", "dropped"}) + cells({"Basic", "1"}) +
                         QStringLiteral("</table>");
    const QString out = S_AIS(page, progress);
    EXPECT_TRUE(out.contains(QStringLiteral("<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1></TD></TR><TR><TD "
                                            "ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><i><u>Earnings Per Share "
                                            "Data</u></i></TD></TR><TR></FONT></td>")));
    EXPECT_FALSE(out.contains(QStringLiteral("dropped")));
    // The heading ended line 1, so "Basic" is on line 2, a plain one.
    EXPECT_TRUE(
        out.contains(QStringLiteral("<TD WIDTH=\"40%\"><FONT color=#484848 size=-1 Face=\"Times New Roman\">Basic")));
}

// ---- estimate grids ---------------------------------------------------------------------

QString estimatesPage(const char* labelAnchor, int labels, int values)
{
    QString page = QStringLiteral("<html>Earnings Estimates &amp; more<TR><TH></TH><TH>Current Qtr (Dec 2026)</TH>"
                                  "<TH>Next\tYear</TH><TH>P&amp;L</TH><TH>Y4</TH><TH>dropped</TH></TR><table>");
    page += QLatin1String(labelAnchor) + QStringLiteral("<table>");
    for (int i = 1; i <= labels; ++i)
        page += cells({i == 2 ? QString() : QStringLiteral("Label %1").arg(i)});
    page += QStringLiteral("</table><td>skipped</td><td>") + numbers(values) + QStringLiteral("</td></tr></html>");
    return page;
}

TEST_F(SummarySectionsTest, ConsensusTrendDealsNumbersIntoFiveRowsAndDropsTheRest)
{
    const QString out = S_EC(estimatesPage("Consensus EPS Trend", 6, 23), progress);
    const QString head = QStringLiteral(
        "<th align=\"center\" width=\"15%\" height=\"50\" nowrap><FONT Size = -1 Face=\"Times New Roman\">");
    const QString headClose = QStringLiteral("</Font><HR></th>\r\n");
    // The page's empty corner cell heads no column: "Current Qtr" stands over the first
    // column of numbers, and the fourth heading is the page's fourth ("Y4").
    const QString expectedHeader =
        QStringLiteral("<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>\r\n") + head +
        QStringLiteral("Current Qtr <br>(Dec 2026)") + headClose + head + QStringLiteral("Next Year<br>&nbsp;") +
        headClose + head + QStringLiteral("P&amp;L<br>&nbsp;") + headClose + head + QStringLiteral("Y4<br>&nbsp;") +
        headClose + QStringLiteral("</tr>\r\n");
    ASSERT_TRUE(out.startsWith(expectedHeader)) << qPrintable(out);
    const auto label = [](const QString& t) {
        return QStringLiteral("<td align=\"Left\"><B><FONT Size = -1 Face=\"Times New Roman\">") + t +
               QStringLiteral("</Font></b></td>\r\n");
    };
    const auto value = [](int k) {
        return QStringLiteral("<td align=\"center\"><FONT Size = -1>v%1</Font></td>\r\n").arg(k);
    };
    const QString row1 = label(QStringLiteral("Label 1")) + value(1) + value(6) + value(11) + value(16);
    const QString row2 = value(2) + value(7) + value(12) + value(17);  // an empty label row gives no label
    EXPECT_TRUE(out.contains(QStringLiteral("</tr>\r\n<tr>") + row1 + QStringLiteral("</tr><tr>") + row2 +
                             QStringLiteral("</tr><tr>")));
    EXPECT_TRUE(out.endsWith(value(20) + QStringLiteral("</tr>\r\n")));
    EXPECT_FALSE(out.contains(QStringLiteral(">v21<")));
    EXPECT_FALSE(out.contains(QStringLiteral("Label 6")));
    EXPECT_FALSE(out.contains(QStringLiteral("skipped")));
    EXPECT_FALSE(out.contains(QStringLiteral("dropped")));
}

TEST_F(SummarySectionsTest, EstimatesUseSixRows)
{
    const QString out = S_EE(estimatesPage("Earnings Estimates<br>", 6, 30), progress);
    const auto value = [](int k) {
        return QStringLiteral("<td align=\"center\"><Font color=#484848 Size = -1>v%1</font></td>\r\n").arg(k);
    };
    EXPECT_TRUE(out.contains(QStringLiteral("Label 6</font></b></td>\r\n") + value(6) + value(12) + value(18) +
                             value(24) + QStringLiteral("</tr>\r\n")));
    EXPECT_FALSE(out.contains(QStringLiteral(">v25<")));
}

TEST_F(SummarySectionsTest, HistoryAndGrowthTakeTheirLabelsFromTheValueRow)
{
    const auto page = [](const char* anchor, int labels, int values) {
        QStringList first;
        for (int i = 1; i <= labels; ++i)
            first << QStringLiteral("Row %1").arg(i);
        return QStringLiteral("<html>") + QLatin1String(anchor) +
               QStringLiteral("<tr><th></th><th>Q1</th><th>Q2 (x)</th><th>Q3</th><th>Q4</th><th>Q5</th><th>Q6</th>"
                              "<th>Q7</th><th>Q8</th></tr><Tr><td>") +
               first.join(QStringLiteral("</td><td>")) + QStringLiteral("</td><td>") + numbers(values) +
               QStringLiteral("</td></tr></html>");
    };
    const QString history = S_EH(page("Earnings History", 4, 22), progress);
    const auto hv = [](int k) {
        return QStringLiteral("<td align=\"center\"><FONT Size = -1 color=#484848>v%1</font></td>\r\n").arg(k);
    };
    EXPECT_TRUE(history.contains(
        QStringLiteral("<td align=\"left\"><b><FONT Size = -1 Face=\"Times New Roman\">Row 1</font></b></td>\r\n") +
        hv(1) + hv(5) + hv(9) + hv(13) + hv(17) + QStringLiteral("</tr><tr>")));
    EXPECT_FALSE(history.contains(QStringLiteral(">v21<")));
    // The empty corner heads no column: six headings, Q1 to Q6.
    EXPECT_TRUE(history.contains(QStringLiteral("&nbsp;</th>\r\n<th align=\"center\" width=\"12%\" nowrap><FONT Size = "
                                                "-1 Face=\"Times New Roman\">Q1<br>&nbsp;</Font><HR></th>")));
    EXPECT_TRUE(history.contains(QStringLiteral(">Q6<br>&nbsp;</Font><HR></th>\r\n</tr>")));
    EXPECT_TRUE(history.contains(QStringLiteral(">Q2 <br>(x)</Font><HR></th>")));
    EXPECT_FALSE(history.contains(QStringLiteral(">Q7")));

    const QString growth = S_EG(page("Earnings Growth", 3, 20), progress);
    const auto gv = [](int k) {
        return QStringLiteral("<td align=\"center\"><FONT color=#484848 Size = -1>v%1</font></td>\r\n").arg(k);
    };
    EXPECT_TRUE(growth.contains(QStringLiteral("Row 3</font></b></td>\r\n") + gv(3) + gv(6) + gv(9) + gv(12) + gv(15) +
                                gv(18) + QStringLiteral("</tr><tr></tr>\r\n")));
    EXPECT_FALSE(growth.contains(QStringLiteral(">v19<")));
    EXPECT_TRUE(growth.contains(QStringLiteral(">Q7<br>&nbsp;</Font><HR></th>\r\n</tr>")));
    EXPECT_FALSE(growth.contains(QStringLiteral(">Q8")));
}

// A grid box as it reads: a row of texts per table row (the headings first), the
// tags gone, "&nbsp;" a blank and "&amp;" an "&", blanks evened out; the empty
// cells and rows that end a row or the box show nothing and are left out.
QList<QStringList> boxGrid(const QString& box)
{
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QList<QStringList> grid;
    for (const QString& row : box.split(QStringLiteral("<tr>"), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        QStringList texts;
        for (const QRegularExpressionMatch& m : cell.globalMatch(row)) {
            QString text = m.captured(1);
            text.remove(tag);
            text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            texts << text.simplified();
        }
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        grid << texts;
    }
    while (!grid.isEmpty() && grid.last().isEmpty())
        grid.removeLast();
    return grid;
}

// The four estimate boxes of an earnings page as the sample site writes it, whose
// header rows open with an empty corner cell over the row labels: each heading
// stands over its own column of numbers, as in the grid views of the page; without
// the corner cell the boxes read the same.
TEST_F(SummarySectionsTest, EachEstimateHeadingStandsOverItsOwnNumbers)
{
    struct Case
    {
        const char* name;
        SectionFn section;
        QList<QStringList> grid;
    };
    const QStringList quarters = {"", "Current Qtr (Dec 26)", "Next Qtr (Mar 27)", "Current Year (Dec 26)",
                                  "Next Year (Dec 27)"};
    const Case cases[] = {
        {"estimates",
         S_EE,
         {quarters,
          {"Avg Estimate", "1.61", "1.71", "6.52", "7.30"},
          {"No. of Analysts", "12", "10", "14", "13"},
          {"Low Estimate", "1.48", "1.55", "6.10", "6.80"},
          {"High Estimate", "1.75", "1.84", "6.95", "7.82"},
          {"Year Ago EPS", "1.50", "1.58", "6.01", "6.52"},
          {"Growth & Change", "7.3%", "8.2%", "8.5%", "12.0%"}}},
        {"consensus trend",
         S_EC,
         {quarters,
          {"Current", "1.61", "1.71", "6.52", "7.30"},
          {"7 Days Ago", "1.61", "1.71", "6.52", "7.30"},
          {"30 Days Ago", "1.59", "1.69", "6.45", "7.23"},
          {"60 Days Ago", "1.58", "1.68", "6.39", "7.15"},
          {"90 Days Ago", "1.56", "1.66", "6.32", "7.08"}}},
        {"history",
         S_EH,
         {{"", "Dec 25", "Mar 26", "Jun 26", "Sep 26"},
          {"EPS Est", "1.52", "1.44", "1.55", "1.49"},
          {"EPS Actual", "1.58", "1.41", "1.63", "1.49"},
          {"Difference", "+0.06", "-0.03", "+0.08", "+0.00"},
          {"Surprise %", "+3.9%", "-2.1%", "+5.2%", "+0.0%"}}},
        // The page's "This" reads "this": its tags are made lower case by plain replacement.
        {"growth",
         S_EG,
         {{"", "IBM", "Industry", "Sector", "S&P 500"},
          {"Last 5 Years", "8.2%", "9.5%", "10.4%", "7.0%"},
          {"this Year", "9.1%", "8.1%", "7.7%", "6.2%"},
          {"Next Year", "10.6%", "11.2%", "12.0%", "9.8%"}}},
    };
    const QString page = fromCp1252(test::fixture("reports/summary/earnings.Sh"));
    ASSERT_EQ(page.count(QStringLiteral("<th></th>")), 3);
    QString noCorner = page;
    noCorner.remove(QStringLiteral("<th></th>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString box = c.section(page, progress);
        EXPECT_EQ(boxGrid(box), c.grid) << qPrintable(box);
        EXPECT_EQ(boxGrid(c.section(noCorner, progress)), c.grid);
    }
}

// Heading cells that show nothing ("" or "&nbsp;") before a heading with a text head
// no column and are left out; those after the last heading stay, as many as the row
// has room for.
TEST_F(SummarySectionsTest, BlankHeadingCellsBeforeAHeadingHeadNoColumn)
{
    const auto heading = [](const char* text) {
        return QStringLiteral("<th align=\"center\" width=\"15%\" height=\"50\" nowrap><FONT Size = -1 Face=\"Times "
                              "New Roman\">") +
               QLatin1String(text) + QStringLiteral("</Font><HR></th>\r\n");
    };
    struct Case
    {
        const char* headings;  // the page's header cells
        QString written;       // the headings the box writes after its own corner
    };
    const Case cases[] = {
        {"<TH>Q1</TH><TH></TH><TH>Q2</TH>", heading("Q1<br>&nbsp;") + heading("Q2<br>&nbsp;")},
        {"<TH>Q1</TH><TH>Q2</TH><TH></TH><TH></TH><TH></TH>",
         heading("Q1<br>&nbsp;") + heading("Q2<br>&nbsp;") + heading("") + heading("")},
        {"<TH></TH><TH></TH>", heading("") + heading("")},
        {"<TH>&nbsp;</TH><TH>Q1</TH>", heading("Q1<br>&nbsp;")},
        {"<TH>Q1</TH><TH>&nbsp;</TH>", heading("Q1<br>&nbsp;") + heading("&nbsp;<br>&nbsp;")},
        {"<TH>&nbsp;</TH><TH>Q1</TH><TH>Q2</TH><TH>Q3</TH><TH>Q4</TH><TH>Q5</TH>",
         heading("Q1<br>&nbsp;") + heading("Q2<br>&nbsp;") + heading("Q3<br>&nbsp;") + heading("Q4<br>&nbsp;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headings);
        const QString page = QStringLiteral("<html>Earnings Estimates &amp; more<TR>") + QLatin1String(c.headings) +
                             QStringLiteral("</TR><table>Consensus EPS Trend<table><tr><td>Now</td></tr></table>"
                                            "<td>x</td><td>1<br>2</td></tr></html>");
        const QString out = S_EC(page, progress);
        EXPECT_TRUE(out.startsWith(
            QStringLiteral("<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>\r\n") + c.written +
            QStringLiteral("</tr>\r\n")))
            << qPrintable(out);
    }
}

TEST_F(SummarySectionsTest, AGridPastSixteenBitPositionsIsBuiltWhole)
{
    const QString page = QString(40000, QLatin1Char(' ')) + estimatesPage("Consensus EPS Trend", 5, 20);
    const QString out = S_EC(page, progress);
    EXPECT_TRUE(out.contains(QStringLiteral(">v20<"))) << qPrintable(out.left(300));
}

// ---- lists --------------------------------------------------------------------------------

TEST_F(SummarySectionsTest, SplitsWriteSixCellsUnderTheirHeader)
{
    const QString page = QStringLiteral("begin splits<Table><TR><th>x</th></TR>") +
                         cells({"Split", "2:1", "a", "b", "c", "d", "dropped"}) + QStringLiteral("</TABLE>");
    const QString out = S_Split(page, progress);
    const QString th = QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"16.6%\"><Font Size=-1 Face=\"Arial\">");
    QString expected = QStringLiteral(
        "<TR><TH ALIGN=\"CENTER\" WIDTH=\"16.6%\" HEIGHT=\"26\"><Font Size=-1 Face=\"Arial\">Type</Font><HR></th>\r\n");
    for (const char* c : {"Amount", "Ex-Date", "Pay-Date", "Rec-Date", "An-Date"})
        expected += th + c + QStringLiteral("</Font><HR></th>\r\n");
    expected += QStringLiteral("</TR>\r\n<TR>");
    const QString td = QStringLiteral("<TD ALIGN=\"CENTER\"><FONT color=#484848 size=-1 Face=\"Arial\">");
    for (const char* c : {"Split", "2:1", "a", "b", "c"})
        expected += td + c + QStringLiteral("</FONT></td>\r\n");
    expected += QStringLiteral(
        "<TD ALIGN=\"CENTER\" WIDTH=\"10%\"><FONT color=#484848 size=-1 Face=\"Arial\">d</FONT></td>\r\n</tr>\r\n");
    EXPECT_EQ(out, expected);
}

TEST_F(SummarySectionsTest, UpgradesWriteThreeCellsAndDropTheSitesWords)
{
    const QString page = QStringLiteral("<table><tr><td>head</td></tr>") +
                         cells({"Upgrade", "Big, Broker News", "Buy &amp; hold <i>now</i>", "dropped"}) +
                         QStringLiteral("</table>");
    const QString out = S_UPH(page, progress);
    EXPECT_TRUE(out.contains(
        QStringLiteral("</TR>\r\n<TR><TD><FONT color=#484848 size=-1 Face=\"Arial\"><B>Upgrade</B></FONT></td>\r\n"
                       "<TD><FONT color=#484848 size=-1 Face=\"Arial\">Big Broker</FONT></td>\r\n"
                       "<TD><FONT color=#484848 size=-1 Face=\"Arial\">Buy &amp; hold now</FONT></td>\r\n</tr>\r\n")))
        << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("head")));
    EXPECT_FALSE(out.contains(QStringLiteral("dropped")));
    EXPECT_EQ(S_DNH(page, progress), out);
}

TEST_F(SummarySectionsTest, BrokerReportsAlwaysStartWithTwoEmptyRows)
{
    const QString page = QStringLiteral("begin reports<table><tr><td>head</td></tr>") + cells({"d1", "b1", "c1"}) +
                         cells({"d2", "b2"}) + cells({"c2", "d3", "b3", "c3"}) + QStringLiteral("</table>");
    const QString out = S_BRP(page, progress);
    const QString td = QStringLiteral("<TD ALIGN=\"LEFT\"><FONT color=#484848 size=-1 Face=\"Arial\">");
    EXPECT_TRUE(out.endsWith(QStringLiteral("</TR>\r\n<TR></tr>\r\n<tr>\r\n</tr>\r\n<tr>\r\n") + td +
                             "d3</FONT></td>\r\n" + td + "b3</FONT></td>\r\n" + td + "c3</FONT></td>\r\n</tr>\r\n"))
        << qPrintable(out);
    EXPECT_EQ(progress.passes, 9);  // events run after every cell
}

TEST_F(SummarySectionsTest, MomentumGivesFiveLabelledRowsOrItsNoDataText)
{
    const QString page =
        QStringLiteral("<table>Sells") + cells({"12", "A&amp;", "3", "4", "5", "6"}) + QStringLiteral("</table>");
    const QString out = S_MR(page, progress);
    EXPECT_TRUE(out.startsWith(
        QStringLiteral("</TR><TR><TD ALIGN=\"CENTER\"><FONT size=-1><b>Rank: </b>12</FONT></TD></tr>\r\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("<b>Momentum Rating: ")));
    EXPECT_TRUE(out.contains(QStringLiteral("A&amp;</FONT>")));
    EXPECT_TRUE(
        out.endsWith(QStringLiteral("<TR><TD ALIGN=\"CENTER\"><FONT><b>Sell: </b>5</FONT></TD></tr>\r\n</TD>\r\n")));
    EXPECT_FALSE(out.contains(QStringLiteral(">6<")));

    EXPECT_EQ(S_MR(QStringLiteral("Sells <td>No data</td></table>"), progress), kSmallNoData);
    EXPECT_EQ(S_MR(QStringLiteral("Sells") + cells({"1", "2"}) + QStringLiteral("</table>"), progress), kSmallNoData);
}

TEST_F(SummarySectionsTest, InsiderTradesSplitTheNameLinkAndWriteSevenOfEightCells)
{
    QString page = QStringLiteral("<html>Insider Trades<table></table><TABLE></table><Table></table><table>");
    page += QStringLiteral("<tr><td>Jan 5</td><td><a href=\"p&q/jdoe.html\">J Doe & Co</a></td><td>Sale</td>"
                           "<td>100</td><td>Direct</td><td>$5</td><td>$500</td><td>dropped</td></tr>");
    page += QStringLiteral("</table></html>");
    const QString out = S_IT(page, progress);
    const QString site = Sites::Address(Site::BusinessNews, QStringLiteral("/"));
    EXPECT_TRUE(
        out.contains(QStringLiteral("<TD ALIGN=\"CENTER\" Height =30><FONT size=-1 color=#151515>Jan 5</Font></td>\r\n"
                                    "<TD ALIGN=\"LEFT\"><a href=\"") +
                     site +
                     QStringLiteral("p&amp;q/jdoe.html\"><small>J Doe &amp; Co<small></a></Font></td>\r\n"
                                    "<TD ALIGN=\"LEFT\"><FONT size=-1 color=#151515>Sale</Font></td>\r\n")))
        << qPrintable(out);
    EXPECT_TRUE(
        out.contains(QStringLiteral("<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>$500</Font></td>\r\n</tr>")));
    EXPECT_FALSE(out.contains(QStringLiteral("dropped")));
    EXPECT_TRUE(out.startsWith(QStringLiteral("<TR><TH ALIGN=\"CENTER\" WIDTH=\"13%\">Date<HR></th>\r\n")));
}

TEST_F(SummarySectionsTest, FilingsWriteThreeOfEveryFourCellsAndLinkQuotedAddresses)
{
    const QString page =
        QStringLiteral("<html>Sort By</table><TABLE><TR><td>Skipped first row</td></TR>") +
        cells({"2026-01-05", "", "10-Q", "<A HREF=\"/f/q.htm?a=1&b=2\">Quarterly report</A>", "fourth", "fifth"}) +
        QStringLiteral("</table></html>");
    const QString out = S_QR(page, progress);
    const QString td = QStringLiteral("<TD><FONT color=#484848 size=-1 Face=\"Arial\">");
    EXPECT_TRUE(out.contains(td + "2026-01-05</FONT></td>\r\n" + td + "10-Q</FONT></td>\r\n" + td +
                             "<A HREF=\"/f/q.htm?a=1&amp;b=2\">Quarterly report</a></FONT></td>\r\n" + td +
                             "fifth</FONT></td>\r\n</tr>"))
        << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("fourth")));
    EXPECT_FALSE(out.contains(QStringLiteral("Skipped")));
}

TEST_F(SummarySectionsTest, ShortInterestWritesEveryCell)
{
    QStringList many;
    for (int i = 0; i < 9; ++i)
        many << QStringLiteral("c%1").arg(i);
    const QString page = QStringLiteral("Days to Cover") + cells(many) + QStringLiteral("</TABLE>");
    const QString out = S_SI(page, progress);
    EXPECT_TRUE(out.startsWith(QStringLiteral("</TR><TR><TH ALIGN=\"CENTER\"  nowrap>Settlement Date<HR></th>\r\n")));
    EXPECT_TRUE(
        out.contains(QStringLiteral("</TR>\r\n<TR><TD ALIGN=\"left\"><FONT size=-1 color=#151515>c0</Font></td>\r\n")));
    EXPECT_TRUE(out.endsWith(
        QStringLiteral("<TD ALIGN=\"right\"><FONT size=-1 color=#484848>c8</Font></td>\r\n</tr>\r\n<tr>")));
}

// ---- options -------------------------------------------------------------------------------

// An options page whose data after "Int" is dataSize characters long.
QString optionsPage(int dataSize)
{
    const QString head =
        QStringLiteral("Calls,Last Sale,Net,Bid,Ask,Vol,Open Int,Puts,Last Sale,Net,Bid,Ask,Vol,Open Int");
    QString data = QStringLiteral("nt\r\nMAR 50 (ABC CJ),1.5,+0.1,1.4,1.6,10,100,MAR 50 (ABC OJ),2,-0.2,1.9,2.1,5,50,"
                                  "\r\nNO CODE,<1>,2,3,4,5,6,P & Q,9,10,11,12,13,14,"
                                  "\r\nGONE (ZZ),1,2,3,4,5,6,GONE PUT (ZY),1,2,3,4,5,6,");
    data += QString(dataSize - data.size(), QLatin1Char(' '));
    return head.left(head.size() - 2) + data;  // the "I" of the last "Int" ends the head
}

TEST_F(SummarySectionsTest, CallsAndPutsLinkTheirOwnCodes)
{
    const QString page = optionsPage(1000);
    const QString calls = S_Calls(page, progress);
    const QString address = Sites::Address(Site::OptionQuotes, QStringLiteral("/cgi-bin/cboeget.exe?TICKER="));
    EXPECT_TRUE(calls.startsWith(QStringLiteral(
        "<TR><TH ALIGN=\"CENTER\" WIDTH=\"25%\" HEIGHT=\"26\"><Font Face=\"Arial\" Size=-1>Calls</Font><hr></th>\r\n"
        "<TH ALIGN=\"CENTER\" WIDTH=\"12%\" HEIGHT=\"26\"><Font Face=\"Arial\" Size=-1>Last Sale</Font><hr></th>\r\n")));
    EXPECT_TRUE(calls.contains(
        QStringLiteral("<Td Align=\"Left\" Width=\"25%\"><Font color=#484848 size=-1 Face=\"Arial\"><a href=\"") +
        address + QStringLiteral("ABC CJ\">\r\nMAR 50 (ABC CJ)</a></FONT></td>\r\n")));
    EXPECT_TRUE(calls.contains(QStringLiteral(
        "<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1 Face=\"Arial\">100</Font></td>\r\n</tr>")));
    // A name without parentheses links an empty code; field texts are escaped.
    EXPECT_TRUE(calls.contains(address + QStringLiteral("\">\r\nNO CODE</a>")));
    EXPECT_TRUE(calls.contains(QStringLiteral(">&lt;1&gt;</Font>")));

    const QString puts = S_Puts(page, progress);
    EXPECT_TRUE(
        puts.contains(QStringLiteral("<Td Align=\"Left\" Width=\"12%\"><Font color=#484848 size=-1><a href=\"") +
                      address + QStringLiteral("ABC OJ\">MAR 50 (ABC OJ)</a></Font></td>\r\n")));
    EXPECT_TRUE(puts.contains(
        QStringLiteral("<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1>50</Font></td>\r\n</tr>")));
    EXPECT_TRUE(puts.contains(QStringLiteral("\">P &amp; Q</a>")));
    // The last line has no line end after it: it is no line.
    EXPECT_FALSE(puts.contains(QStringLiteral("GONE")));
    EXPECT_FALSE(calls.contains(QStringLiteral("GONE")));
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(SummarySectionsTest, OptionsAskAbove30000CharactersAndCancelLeavesTheBoxEmpty)
{
    struct Case
    {
        Builder build;
        int size;
        int answer;
        bool asked;
        const char* wording;
    };
    const Case cases[] = {
        {S_Calls, 30000, Dialogs::vbOK, false, nullptr},
        {S_Calls, 30001, Dialogs::vbCancel, true,
         "(Up to 5 minuets).\r\nClick Cancel to skip on Calls section, or OK to continue"},
        {S_Puts, 30001, Dialogs::vbCancel, true,
         "(Up to 5 minuets)\r\nClick Cancel to skip on Puts section, or OK to continue"},
        {S_Puts, 30001, Dialogs::vbOK, true, nullptr},
    };
    for (const Case& c : cases) {
        test::dialogs().reset();
        test::dialogs().msgAnswers.enqueue(c.answer);
        const QString out = c.build(optionsPage(c.size), progress);
        ASSERT_EQ(test::dialogs().shown.size(), c.asked ? 1 : 0) << c.size;
        if (c.asked) {
            const auto& box = test::dialogs().shown.first();
            EXPECT_EQ(box.title, QStringLiteral("To many records"));
            EXPECT_EQ(box.buttons, Dialogs::vbOKCancel + Dialogs::vbInformation);
            EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("There is to many records, and it might take time.\r\n")));
            if (c.wording) {
                EXPECT_TRUE(box.prompt.endsWith(QLatin1String(c.wording))) << qPrintable(box.prompt);
            }
        }
        EXPECT_EQ(out.isEmpty(), c.answer == Dialogs::vbCancel) << c.size;
    }
}

// ---- missing data ----------------------------------------------------------------------------

TEST_F(SummarySectionsTest, MissingPagesAndMarkersGiveTheSectionsNoDataTexts)
{
    QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    struct Case
    {
        const char* name;
        QString missingPage;
        QString missingMarker;
    };
    const Case cases[] = {
        {"S_ABS", kNoData, ""},
        {"S_AIS", kNoData, ""},
        {"S_EG", kNoData, ""},
        {"S_EH", kNoData, ""},
        {"S_EE", kNoData, ""},
        {"S_EC", kNoData, ""},
        {"S_Split", "", ""},
        {"S_UPH", kSmallNoData, kSmallNoData},
        {"S_DNH", kSmallNoData, kSmallNoData},
        {"S_MR", kSmallNoData, kSmallNoData},
        {"S_BRP", kSmallNoData, kSmallNoData},
        {"S_IT", kNoData, ""},
        {"S_QR", kNoData, ""},
        {"S_Calls", kNoData, ""},
        {"S_Puts", kNoData, ""},
        {"S_SI", kSmallNoData, kSmallNoData},
    };
    // Every section: those above with the texts written out, a section of a kind added
    // since with the texts its parts name.
    for (const Section& s : test::programKinds().summary().sections()) {
        const std::string name = s.name.toStdString();
        const auto written =
            std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return s.name == c.name; });
        const QString missingPage = written != std::end(cases) ? written->missingPage : MissingText(s.missingPage);
        const QString missingMarker =
            written != std::end(cases) ? written->missingMarker : MissingText(s.missingMarker);
        EXPECT_EQ(SectionBox(s, QStringLiteral("NONE"), progress), missingPage) << name;
        EXPECT_EQ(progress.last, s.progress) << name;
        EXPECT_EQ(BuildSection(s, QStringLiteral("<html><body>nothing here</body></html>"), progress), missingMarker)
            << name;
        EXPECT_EQ(BuildSection(s, QString(), progress), missingMarker) << name;
    }
    for (const Case& c : cases)
        EXPECT_NE(test::programKinds().summary().find(c.name), nullptr) << c.name;
    // A split page with its marker but no row end after it.
    EXPECT_EQ(S_Split(QStringLiteral("begin splits <table> /table"), progress), kSmallNoData);
}

TEST_F(SummarySectionsTest, TheTableRunsInPageOrder)
{
    QStringList headlines;
    for (const Section& s : test::programKinds().summary().sections())
        headlines << s.headline;
    // The program's sixteen, then the sections of kinds added since, each at its place.
    EXPECT_EQ(headlines.mid(0, 16).join(QLatin1Char('|')),
              QStringLiteral("Annual Balance Sheet|Annual Income Statement|Earning Growth|Earning History|"
                             "Earning Estimates|Consensus EPS Trade|Split History|Upgrades History|"
                             "Downgrades History|Momentum Rating|Broker Reports|Insider Trader|Quarterly Reports|"
                             "Calls|Puts|Short Interest"));
    int place = 0;
    for (const Section& s : test::programKinds().summary().sections())
        EXPECT_EQ(test::catalogue().findView(s.view)->summaryOrder, place++) << s.name.toStdString();
}

}  // namespace

namespace {

// The sections that share a page kind read it once per stock: a page that changes
// after the first read does not change the later boxes of the same stock.
TEST_F(SummarySectionsTest, OneStocksSectionsShareEachPageRead)
{
    const QString dir = AppPath() + QStringLiteral("/Cache/DataSheet/");
    QDir().mkpath(dir);
    const QString page = QStringLiteral("<html>begin splits<table><tr><td>Type</td></tr>"
                                        "<tr><td>Upgrade</td><td>Broker A</td><td>Buy</td></tr></table></html>");
    ASSERT_TRUE(WriteFileAtomic(dir + QStringLiteral("IBM_uph.Sh"), toCp1252(page)));
    PageReads reads(QStringLiteral("IBM"));
    const QString first = SectionBox(*test::programKinds().summary().find("S_UPH"), reads, progress);
    EXPECT_TRUE(first.contains(QLatin1String("Broker A"))) << first.toStdString();
    ASSERT_TRUE(WriteFileAtomic(dir + QStringLiteral("IBM_uph.Sh"), toCp1252(QStringLiteral("<html></html>"))));
    EXPECT_EQ(SectionBox(*test::programKinds().summary().find("S_UPH"), reads, progress), first);
    EXPECT_EQ(reads.page("_uph.Sh"), reads.page("_uph.Sh"));
    EXPECT_EQ(reads.page("_dnh.Sh"), nullptr);
    EXPECT_EQ(SectionBox(*test::programKinds().summary().find("S_DNH"), reads, progress), kSmallNoData);
    // A new stock reads the page as it now is.
    PageReads again(QStringLiteral("IBM"));
    EXPECT_EQ(SectionBox(*test::programKinds().summary().find("S_UPH"), again, progress), kSmallNoData);
}

}  // namespace

namespace {

// Every section and report the page catalogue names has its builder here, and every
// chooser box its caption there.
TEST(SummaryCatalogueTest, EveryCatalogueSectionReportAndBoxIsServed)
{
    for (const pages::PageKind& kind : test::catalogue())
        for (const pages::View& view : kind.views) {
            if (!view.summaryName.isEmpty()) {
                const Section* s = test::programKinds().summary().find(view.summaryName.toLatin1().constData());
                ASSERT_NE(s, nullptr) << view.code.toStdString();
                EXPECT_EQ(BoxOfFlag(test::catalogue().rows(), s->flag), view.summaryBox) << view.code.toStdString();
                EXPECT_EQ(s->suffix, pages::StockPageSuffix(kind)) << view.code.toStdString();
                EXPECT_EQ(s, &test::programKinds().summary().sections()[std::size_t(view.summaryOrder)])
                    << view.code.toStdString();
            }
            if (!view.reportFolder.isEmpty()) {
                EXPECT_NE(test::programKinds().reports().find(view.code), nullptr) << view.code.toStdString();
                // The report's folder is one the first load makes.
                EXPECT_TRUE(CacheFolders(test::catalogue().rows())
                                .contains(QStringLiteral("/Cache/Reports/") + view.reportFolder))
                    << view.code.toStdString();
            }
        }
    for (int box = 0; box < SummaryChoice::boxCount(test::catalogue().rows()); ++box)
        EXPECT_FALSE(SummaryChoice::Captions(test::catalogue().rows()).value(box).isEmpty()) << box;
}

}  // namespace

// ---- tables in any case ---------------------------------------------------------------

namespace {

// The page with every "<table" and "</table>" (in any case) written as open and close.
QString withTableTags(const QByteArray& bytes, const char* open, const char* close)
{
    QString page = fromCp1252(bytes);
    page.replace(QStringLiteral("<table"), QLatin1String(open), Qt::CaseInsensitive);
    page.replace(QStringLiteral("</table>"), QLatin1String(close), Qt::CaseInsensitive);
    return page;
}

struct CaseCase
{
    const char* name;
    SectionFn section;
    const char* fixture;
    const char* cell;    // a text of the page's table the box shows
    const char* golden;  // the box of the lower-case page
};

// The statements and estimates on pages of both spellings: the sample site's pages
// (capitals) and the test's own (lower case).
const CaseCase kCaseCases[] = {
    {"balance sheet, site page", S_ABS, "sheets/statements/balance_sheet.htm", "d5", "abs-site"},
    {"income statement, site page", S_AIS, "sheets/statements/income_statement.htm", "Cost of Sales", "ais-site"},
    {"estimates, site page", S_EE, "sheets/earnings/earnings.htm", "Avg Estimate", "ee-site"},
    {"consensus trend, site page", S_EC, "sheets/earnings/earnings.htm", "90 Days Ago", "ec-site"},
    {"history, site page", S_EH, "sheets/earnings/earnings.htm", "EPS Est", "eh-site"},
    {"growth, site page", S_EG, "sheets/earnings/earnings.htm", "Next Year", "eg-site"},
    {"balance sheet, own page", S_ABS, "reports/abs.Sh", "Cash", "abs-own"},
    {"estimates, own page", S_EE, "reports/ee.Sh", "Avg. Estimate", "ee-own"},
    {"consensus trend, own page", S_EC, "reports/ee.Sh", "Current", "ec-own"},
    {"consensus trend, short page", S_EC, "reports/summary/ee.Sh", "Current", "ec-short"},
};

}  // namespace

// A page whose tables are written "<TABLE>" or "<Table>" (as the sample site and
// many real pages write them) gives each statement and estimate box the box of its
// lower-case form; the lower-case form's box is the one it always was.
TEST_F(SummarySectionsTest, TablesWrittenInAnyCaseGiveTheBoxesOfTheirLowerCaseForm)
{
    for (const CaseCase& c : kCaseCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = test::fixture(QLatin1String(c.fixture));
        ASSERT_FALSE(bytes.isEmpty());
        const QString lower = c.section(withTableTags(bytes, "<table", "</table>"), progress);
        EXPECT_EQ(toCp1252(lower), test::fixture(QStringLiteral("reports/summary/boxes/%1.txt").arg(c.golden)));
        EXPECT_TRUE(lower.contains(QLatin1String(c.cell)));
        EXPECT_EQ(c.section(withTableTags(bytes, "<TABLE", "</TABLE>"), progress), lower);
        EXPECT_EQ(c.section(withTableTags(bytes, "<Table", "</Table>"), progress), lower);
    }
}

// A lower-case table still wins over an earlier table in capitals after the anchor,
// as it always did; capitals count only where no table is found in lower case.
TEST_F(SummarySectionsTest, ALowerCaseTableWinsOverAnEarlierOneInCapitals)
{
    const QString page = QStringLiteral("Annual Balance Sheet<TABLE>") + cells({"Layout", "x"}) +
                         QStringLiteral("</TABLE><table>") + cells({"Cash", "1"}) + QStringLiteral("</table>");
    const QString out = S_ABS(page, progress);
    EXPECT_TRUE(out.contains(QStringLiteral(">Cash<")));
    EXPECT_FALSE(out.contains(QStringLiteral("Layout")));
    // Nor does a table in capitals turn a page without the anchor into a box.
    EXPECT_EQ(S_ABS(QStringLiteral("Balance<TABLE>") + cells({"Cash"}) + QStringLiteral("</TABLE>"), progress), "");
}

namespace {

// The page with the inside of every tag in capitals (upper) or small letters: the
// name, the attributes and their unquoted values, as pages written in capitals have
// them ("<TD COLSPAN=5>", "<A HREF=\"doe.html\">"). Quoted values, comments and the
// text between the tags stay as they are.
QString tagsInCase(const QString& page, bool upper)
{
    QString out = page;
    bool inTag = false;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!inTag) {
            inTag = c == u'<' && !QStringView(out).sliced(i).startsWith(u"<!");
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            inTag = false;
        } else {
            out[i] = upper ? c.toUpper() : c.toLower();
        }
    }
    return out;
}

struct AnyCaseCase
{
    const char* name;
    const char* fixture;
    const char* cell;                  // a text of the page's table the box shows
    std::vector<const char*> markers;  // the words the section looks for on the page
};

// A page of each data-sheet section of the program as written out, the first places of
// the summary page: the catalogue gives the sections, these the pages they are tried
// on. The filings page has no links: the filings take an address only from a link
// written as their site writes it, "<A HREF=".
const AnyCaseCase kAnyCaseCases[] = {
    {"S_ABS", "reports/abs.Sh", "Cash", {"Annual Balance Sheet"}},
    {"S_AIS", "sheets/statements/income_statement.htm", "size=-1>in millions<", {"Annual Income Statement"}},
    {"S_EG", "reports/summary/earnings.Sh", "10.4%", {"Earnings Growth"}},
    {"S_EH", "reports/summary/earnings.Sh", "Surprise %", {"Earnings History"}},
    {"S_EE", "reports/summary/earnings.Sh", "Year Ago EPS", {"Earnings Estimates"}},
    {"S_EC", "reports/summary/earnings.Sh", "90 Days Ago", {"Earnings Estimates", "Consensus EPS Trend"}},
    {"S_Split", "reports/summary/sp.Sh", "05/15/99", {"begin splits"}},
    {"S_UPH", "reports/summary/uph.Sh", "Buy &amp; hold", {"begin splits"}},
    {"S_DNH", "reports/summary/uph.Sh", "Upgrade", {"begin splits"}},
    {"S_MR", "reports/summary/mr.Sh", "Momentum Rating: </b>A", {"Sells"}},
    {"S_BRP", "reports/summary/brp.Sh", "Initiates coverage", {"begin reports"}},
    {"S_IT", "reports/it.Sh", "insider/roe.html\"><small>Roe &amp; Co", {"Insider Trades"}},
    {"S_QR", "reports/summary/filings.Sh", "Current report of a material event", {"Sort By"}},
    {"S_Calls", "reports/summary/op.Sh", "ABC CJ", {"Puts", "Int"}},
    {"S_Puts", "reports/summary/op.Sh", "ABC PK", {"Puts", "Int"}},
    {"S_SI", "reports/SI.Sh", "Nov 15, 2026", {"Cover"}},
};

}  // namespace

// Each section reads a page written in capitals ("<TABLE>", "<TD>", "<BR>", "<A HREF=")
// as its lower-case form, and finds the words it looks for in capitals too ("INSIDER
// TRADES") where the page has them no other way. The sections are the catalogue's, in
// page order; one of a kind added since stands after the program's and is held to the
// rules every section is (its texts for a missing page or marker, its box and report).
TEST_F(SummarySectionsTest, EverySectionReadsAPageInCapitalsAsItsLowerCaseForm)
{
    const std::span<const Section> sections = test::programKinds().summary().sections();
    ASSERT_GE(sections.size(), std::size(kAnyCaseCases));
    for (std::size_t place = 0; place < std::size(kAnyCaseCases); ++place) {
        const Section& s = sections[place];
        SCOPED_TRACE(s.name.toStdString());
        const auto c = std::find_if(std::begin(kAnyCaseCases), std::end(kAnyCaseCases),
                                    [&](const AnyCaseCase& row) { return s.name == QLatin1String(row.name); });
        ASSERT_NE(c, std::end(kAnyCaseCases)) << "a section of the program without a page to try it on";
        const QString page = fromCp1252(test::fixture(QLatin1String(c->fixture)));
        ASSERT_FALSE(page.isEmpty());
        const QString lower = BuildSection(s, tagsInCase(page, false), progress);
        EXPECT_TRUE(lower.contains(QLatin1String(c->cell))) << qPrintable(lower);
        const QString capitals = tagsInCase(page, true);
        EXPECT_EQ(BuildSection(s, capitals, progress), lower);
        QString shouted = capitals;
        for (const char* word : c->markers)
            shouted.replace(QLatin1String(word), QString::fromLatin1(word).toUpper());
        ASSERT_NE(shouted, capitals);
        EXPECT_EQ(BuildSection(s, shouted, progress), lower);
    }
}

// A filings page in capitals keeps its links, as the site writes them.
TEST_F(SummarySectionsTest, FilingsInCapitalsKeepTheirLinks)
{
    const QString out = S_QR(tagsInCase(fromCp1252(test::fixture("reports/qr.Sh")), true), progress);
    EXPECT_TRUE(out.contains(QStringLiteral("<A HREF=\"/f/x.htm\">Full</a>"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral(">Quarterly report<")));
}

// The words a section looks for are taken as the page spells them first: a page that
// names its section in capitals as well as in its own spelling is read from the latter.
TEST_F(SummarySectionsTest, AWordAsSpeltWinsOverTheSameWordInCapitals)
{
    const QString page = QStringLiteral("<HTML>INSIDER TRADES<TABLE></TABLE><TABLE></TABLE><TABLE></TABLE><TABLE>") +
                         cells({"early", "", "x"}) +
                         QStringLiteral("</TABLE>Insider Trades<TABLE></TABLE><TABLE></TABLE><TABLE></TABLE><TABLE>") +
                         cells({"late", "", "y"}) + QStringLiteral("</TABLE></HTML>");
    const QString out = S_IT(page, progress);
    EXPECT_TRUE(out.contains(QStringLiteral(">late<"))) << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("early")));
}
