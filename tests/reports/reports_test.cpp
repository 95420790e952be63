// The HTML reports: the frame, each member on a small page, the file names, the
// current-prices report, the escaping of data texts, unsafe symbols, the size
// question of the option reports and the report menus' dispatch.

#include "ProgramKinds.h"
#include "IsolatedStore.h"

#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "reports/ReportPictures.h"
#include "reports/Reports.h"
#include "reports/Summery.h"
#include "sheets/ReportMenus.h"
#include "stockdata/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// Tests for the HTML reports. The fixture seeds one stock in an isolated store with a fixed clock,
// writes a source page into the DataSheet cache, runs one Reports member, reads the written file
// back from Cache/Reports and checks what the recording shell opened. The helpers rebuild the
// expected pieces: the page head with its table opening, the balance-sheet cells and the footer
// with the fixed time. Beyond the exact output of each report kind, the tests cover left-to-right
// rewrites, the size question of the option reports, unsafe symbols, case-blind folders and
// tables, write failures, picture files and the menus' dispatch.
const QString kCrLf = QStringLiteral("\r\n");

// Reads a source page from the reports folder under the TW_FIXTURES directory and decodes it as
// cp1252, the encoding page() writes with. A failed open is only an EXPECT, because gtest's ASSERT
// cannot be used in a function that returns a value. The test then goes on with whatever readAll
// gives.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(TW_FIXTURES "/reports/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return fromCp1252(f.readAll());
}

// "<TD ..>" cell templates of the balance sheet.
QString left50(const QString& text)
{
    // Left-hand label cell of the balance sheet: 50% wide, grey small font, closed with "</td>"
    // and CRLF, as the report writes it.
    return QStringLiteral("<TD WIDTH=\"50%\"><FONT color=#484848 size=-1>") + text + QStringLiteral("</FONT></td>\r\n");
}

// Right-aligned 10% value cell. The balance sheet also wraps a section heading in this template,
// because the heading takes a value slot of its row.
QString right10(const QString& text)
{
    return QStringLiteral("<TD ALIGN=\"RIGHT\" WIDTH=\"10%\"><FONT color=#484848 size=-1>") + text +
           QStringLiteral("</FONT></td>\r\n");
}

// Each test starts from reset program state with one stock, the seeded symbol, which is also the
// current one. The test::shell() and test::dialogs() recorders collect what a member opened or
// showed.
class ReportsTest : public IsolatedStore
{
protected:
    // IsolatedStore::SetUp must run first, so that AppPath points at the isolated folder before
    // anything is made under it. Only the DataSheet cache is created. The Reports folder is left
    // for the members to make, and the unsafe-symbol test checks that it stays absent.
    void SetUp() override
    {
        IsolatedStore::SetUp();
        ResetProgramState();
        // The fixed clock is what footer() spells out as its "Last updated" time in 12-hour form.
        Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)));
        // The company name becomes the H2 title of every stock report. The count of 1 makes only
        // slot 0 part of the set.
        Stocks()[0].Symbol = QStringLiteral("IBM");
        Stocks()[0].CompanyName = QStringLiteral("Intl Machines");
        StockCount() = 1;
        CurrentSymbol() = QStringLiteral("IBM");
        QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    }
    void TearDown() override
    {
        // Program state is reset before IsolatedStore tears down, the reverse of the SetUp order.
        ResetProgramState();
        IsolatedStore::TearDown();
    }

    // Writes a source page under the name a member reads, for example "<symbol>_ABS.Sh". The
    // ASSERT inside this void helper leaves only the helper, so a test that calls it goes on after
    // a failed write.
    void page(const QString& fileName, const QString& text)
    {
        ASSERT_TRUE(WriteFileAtomic(AppPath() + QStringLiteral("/Cache/DataSheet/") + fileName, toCp1252(text)));
    }
    QString report(const QString& relative) const
    {
        return fromCp1252(ReadBytes(AppPath() + QStringLiteral("/Cache/Reports/") + relative));
    }
    // Path relative to Cache/Reports, for example "Options/<symbol> Calls.htm".
    bool reportExists(const QString& relative) const
    {
        return FileExists(AppPath() + QStringLiteral("/Cache/Reports/") + relative);
    }
    // The shell's opened list is compared against this resolved form, so expectations use it
    // rather than the raw joined path.
    QString reportPath(const QString& relative) const
    {
        return ResolvePath(AppPath() + QStringLiteral("/Cache/Reports/") + relative);
    }
    // Every report ends with this text: it closes the table and the centring, adds a rule and the
    // credit line, and gives the fixed clock time. A page in which no table is found produces this
    // footer alone.
    static QString footer()
    {
        return QStringLiteral("</TABLE></CENTER></P><P><CENTER><HR></CENTER></P><P><I>Made By Tradewright 5.0</I>"
                              "<BR><i>Last updated:\r\n12/10/2026 2:05:09 PM </i></BODY></HTML>\r\n");
    }
    // Page head plus a table opening of 100% width and no height. Border, spacing and padding are
    // passed as the strings the report writes.
    static QString head(const char* colour, const QString& title, const char* subtitle, const char* border,
                        const char* spacing, const char* padding)
    {
        return Reports::HtmlPageHead(QLatin1String(colour), title, QLatin1String(subtitle)) +
               Reports::HtmlTableOpen(QLatin1String(border), QLatin1String(spacing), QLatin1String(padding),
                                      QStringLiteral("100%"), QString());
    }

    // One Reports object per test, built from the program kinds' reports part.
    Reports reports{test::programKinds().reports()};
};

// The page head adds a BGCOLOR attribute with a trailing blank only when a colour is given, and it
// keeps the U/B subtitle tags even when the subtitle is empty. The table opening writes each
// non-empty attribute after two blanks and leaves out the empty ones: given only a height of 4, it
// writes just HEIGHT="4".
TEST_F(ReportsTest, HeadAndTableOpeningWithAndWithoutAColour)
{
    EXPECT_EQ(Reports::HtmlPageHead(QStringLiteral("#FFFEEA"), QStringLiteral("Title"), QStringLiteral("Sub")),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Tradewright</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFEEA\" >\r\n"
                             "<P><CENTER><FONT SIZE=\"+1\" FACE=\"Times New Roman\"><H2>Title</H2>\r\n"
                             "<U><B>Sub</B></U></FONT></CENTER>"));
    EXPECT_EQ(Reports::HtmlPageHead(QString(), QStringLiteral("T"), QString()),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Tradewright</TITLE></HEAD>\r\n<BODY>\r\n"
                             "<P><CENTER><FONT SIZE=\"+1\" FACE=\"Times New Roman\"><H2>T</H2>\r\n"
                             "<U><B></B></U></FONT></CENTER>"));
    EXPECT_EQ(
        Reports::HtmlTableOpen(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("100%"),
                               QString()),
        QStringLiteral("<P><CENTER><TABLE  BORDER=\"0\"  CELLSPACING=\"1\"  CELLPADDING=\"3\"  WIDTH=\"100%\" >\r\n"));
    EXPECT_EQ(Reports::HtmlTableOpen(QString(), QString(), QString(), QString(), QStringLiteral("4")),
              QStringLiteral("<P><CENTER><TABLE  HEIGHT=\"4\" >\r\n"));
}

TEST_F(ReportsTest, BalanceSheetWholeFile)
{
    // The fixture is stored under the name H_ABS reads for the seeded symbol.
    page(QStringLiteral("IBM_ABS.Sh"), fixture("abs.Sh"));
    reports.H_ABS(QStringLiteral("IBM"));

    // Markup a section heading carries: it closes the current cell and row, then opens a
    // bottom-aligned cell spanning two rows and six columns.
    const QString heading =
        QStringLiteral("</TD></TR><TR><TD HEIGHT=\"30\" ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><b><u>");
    // The table opens with border 0, spacing 1 and padding 0. Each source row becomes a "<TR>" or
    // "<tr>" group closed by "</tr>", with CRLF separators between rows.
    const QString expected =
        head("#FFFEEA", QStringLiteral("Intl Machines"), "Annual Balance Sheet", "0", "1", "0") +
        QStringLiteral("<TR>") + left50(QStringLiteral("Period Ending")) + right10(QStringLiteral("Dec 2025")) +
        right10(QStringLiteral("Dec 2024")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // The heading goes out in slot 4 and the source row's next cell in slot 5.
        + right10(heading + QStringLiteral("Assets</u></b></TD></TR><TR>")) + right10(QStringLiteral("right after")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // Six cells of a longer row.
        + left50(QStringLiteral("Cash")) + right10(QStringLiteral("1")) + right10(QStringLiteral("2")) +
        right10(QStringLiteral("3")) + right10(QStringLiteral("4")) + right10(QStringLiteral("5")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // Every doubled i goes, inside words too; the tab is a blank.
        + left50(QStringLiteral("Skng gear")) + right10(QStringLiteral("10")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // The heading's own "&amp;" is not escaped again.
        + right10(heading + QStringLiteral("Liabilities &amp; Shareholder's Equity</u></b></TD></TR><TR>")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // A data "&" is escaped, entities stay.
        + left50(QStringLiteral("R&amp;D &lt; plan&nbsp;")) + right10(QStringLiteral("4")) +
        QStringLiteral("</tr>\r\n<tr>\r\n")
        // A row without cells is an empty row.
        + QStringLiteral("</tr>\r\n") + footer();
    EXPECT_EQ(report(QStringLiteral("Annual Balance Sheet/IBM.htm")), expected);
    // Each successful run opens exactly one file, the resolved report path.
    EXPECT_EQ(test::shell().opened, QStringList{reportPath(QStringLiteral("Annual Balance Sheet/IBM.htm"))});
    // Any wait cursor set while the report is written must be gone again when the member returns.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsTest, PageWithoutAnchorGivesFooterOnlyAndASecondRunReplacesTheFirst)
{
    page(QStringLiteral("IBM_ABS.Sh"), fixture("abs.Sh"));
    reports.H_ABS(QStringLiteral("IBM"));
    ASSERT_TRUE(report(QStringLiteral("Annual Balance Sheet/IBM.htm")).contains(QStringLiteral("Cash")));

    // The page is now stored under a lower-case name and the original name is removed, so the
    // member must find its source whatever the case of the file name. This page lacks the "Annual
    // Balance Sheet" text, and the report comes out as the footer alone.
    page(QStringLiteral("ibm_abs.sh"), QStringLiteral("<table><tr><td>Cash</td></tr></table>"));
    QFile::remove(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_ABS.Sh"));
    reports.H_ABS(QStringLiteral("IBM"));
    EXPECT_EQ(report(QStringLiteral("Annual Balance Sheet/IBM.htm")), footer());
    // Two runs make two opens, one each, and the second run's file replaces the first.
    EXPECT_EQ(test::shell().opened.size(), 2);
    // Nothing but the report is left in its folder.
    EXPECT_EQ(
        QDir(AppPath() + QStringLiteral("/Cache/Reports/Annual Balance Sheet")).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("IBM.htm")});
}

TEST_F(ReportsTest, RewritesGoLeftToRightWithoutOverlap)
{
    // "iii" loses its first pair only; a growing rewrite (":" in the filings) and a
    // shrinking one ("ii") over many matches give what one pass gives.
    QString cells;
    // 3000 rows make a rewrite that restarts its search or loses its place over many matches show
    // up in the output. "aiiib" loses the pair right after the "a" and keeps "aib". "iiiic" loses
    // both of its pairs and keeps "c". Each row therefore shows as "aib c N".
    for (int i = 0; i < 3000; ++i)
        cells += QStringLiteral("<tr><td>aiiib iiiic %1</td></tr>").arg(i);
    page(QStringLiteral("IBM_ABS.Sh"),
         QStringLiteral("Annual Balance Sheet<table>") + cells + QStringLiteral("</table>"));
    reports.H_ABS(QStringLiteral("IBM"));
    const QString out = report(QStringLiteral("Annual Balance Sheet/IBM.htm"));
    EXPECT_TRUE(out.contains(left50(QStringLiteral("aib c 0"))));
    EXPECT_TRUE(out.contains(left50(QStringLiteral("aib c 2999"))));
    // Exactly one rewritten label per source row.
    EXPECT_EQ(out.count(QStringLiteral("aib c ")), 3000);
}

TEST_F(ReportsTest, TableOverSixteenBitPositionsIsReportedWhole)
{
    QString rows;
    // About 2000 rows of roughly 40 characters each put the table's end far past position 32767.
    // Positions beyond that point must neither wrap nor cut the table.
    for (int i = 0; i < 2000; ++i)
        rows += QStringLiteral("<tr><td>Row %1</td><td>%1</td></tr>\n").arg(i);
    ASSERT_GT(rows.size(), 40000);
    page(QStringLiteral("IBM_ABS.Sh"),
         QStringLiteral("Annual Balance Sheet<table>") + rows + QStringLiteral("</table>"));
    reports.H_ABS(QStringLiteral("IBM"));
    const QString written = report(QStringLiteral("Annual Balance Sheet/IBM.htm"));
    // All 2000 rows arrive, and the last row keeps both of its cells.
    EXPECT_EQ(written.count(QStringLiteral("</tr>")), 2000);
    EXPECT_TRUE(written.contains(left50(QStringLiteral("Row 1999")) + right10(QStringLiteral("1999"))));
}

TEST_F(ReportsTest, IncomeStatementCutsTheRawPageThenStylesRowsByTheirCount)
{
    // The decoy only becomes a table once "ii" is removed: the cut must come first.
    QString text = QStringLiteral("Annual Income Statement <taiible><tr><td>decoy</td></tr></taiible><table>");
    // 27 rows, each a label L<r> and six values 1 to 6, with tags in mixed case.
    for (int r = 0; r < 27; ++r) {
        text += QStringLiteral("<TR><TD>L%1</TD>").arg(r);
        for (int c = 1; c <= 6; ++c)
            text += QStringLiteral("<Td>%1</Td>").arg(c);
        text += QStringLiteral("</TR>");
    }
    text += QStringLiteral("<tr><td>Earnings Per Share Data</td><td>eps</td></tr></table>");
    page(QStringLiteral("IBM_AIS.Sh"), text);
    reports.H_AIS(QStringLiteral("IBM"));
    const QString out = report(QStringLiteral("Annual Income statement/IBM.htm"));

    EXPECT_FALSE(out.contains(QStringLiteral("decoy")));
    // The first row becomes the heading row. Its label goes in a 50% TH with height 30 and a
    // trailing "&nbsp;", and each value goes in a right-aligned 10% TH with a rule under it.
    EXPECT_TRUE(
        out.startsWith(head("#FFFEEA", QStringLiteral("Intl Machines"), "Annual Income Statement ", "0", "1", "0") +
                       QStringLiteral("<TR><TH WIDTH=\"50%\" height=\"30\">L0&nbsp;</TH>\r\n"
                                      "<TH ALIGN=\"RIGHT\" WIDTH=\"10%\">1<HR></TH>\r\n")));
    // The fifth value of the heading row carries HEIGHT="26" and ends the row.
    EXPECT_TRUE(out.contains(QStringLiteral("<TH ALIGN=\"RIGHT\" WIDTH=\"10%\" HEIGHT=\"26\">5<HR></TH>\r\n</tr>")));
    // No sixth value shows anywhere: each row writes at most five of its six values.
    EXPECT_FALSE(out.contains(QStringLiteral(">6<")));
    // The plain row style: a 40% grey label cell and right-aligned grey values.
    EXPECT_TRUE(out.contains(QStringLiteral("<tr>\r\n<TD WIDTH=\"40%\"><FONT color=#484848 size=-1>L1</FONT></td>\r\n"
                                            "<TD ALIGN=\"RIGHT\"><FONT color=#484848 size=-1>1</FONT></td>")));
    // The bold row style: a blue bold label that does not wrap, and bold grey values.
    EXPECT_TRUE(out.contains(
        QStringLiteral("<tr>\r\n<TD ALIGN=\"LEFT\" nowrap><B><FONT size=-1 color=#000099>L3</FONT></B></td>\r\n"
                       "<TD ALIGN=\"RIGHT\"><B><FONT size=-1 color=#484848>1</B></FONT></td>")));
    const int bold = static_cast<int>(out.count(QStringLiteral("color=#000099>L")));
    const int plain = static_cast<int>(out.count(QStringLiteral("<TD WIDTH=\"40%\">")));
    // Rows L1 to L24, 24 in all, split into 11 bold and 13 plain by their place in the table. Rows
    // from L25 on get no cells.
    EXPECT_EQ(bold, 11);
    EXPECT_EQ(plain, 13);
    EXPECT_TRUE(out.contains(QStringLiteral(">L24<")));
    EXPECT_FALSE(out.contains(QStringLiteral(">L25<")));
    // The trailing row's value is dropped along with its label.
    EXPECT_FALSE(out.contains(QStringLiteral("eps")));
    // Rows 25, 26 and the heading row come out empty.
    EXPECT_TRUE(
        out.endsWith(QStringLiteral("</tr>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n") + footer()));
}

TEST_F(ReportsTest, IncomeStatementHeadingTakesSlotFour)
{
    // The footnote label is written inside the slot-four heading template, in italics, wrapped by
    // the heading-row TH. The row's next source cell "x" takes the closing slot, and "y" is not
    // written.
    page(QStringLiteral("IBM_AIS.Sh"),
         QStringLiteral(
             "Annual Income Statement<table><tr><td>Depreciation Footnote</td><td>x</td><td>y</td></tr></table>"));
    reports.H_AIS(QStringLiteral("IBM"));
    EXPECT_TRUE(report(QStringLiteral("Annual Income statement/IBM.htm"))
                    .contains(QStringLiteral("<TR><TH ALIGN=\"RIGHT\" WIDTH=\"10%\">"
                                             "</TD></TR><TR><TD ROWSPAN=\"2\" COLSPAN=\"6\" VALIGN=\"BOTTOM\"><i><u>"
                                             "Depreciation Footnote</u></i></TD></TR><TR><HR></TH>\r\n"
                                             "<TH ALIGN=\"RIGHT\" WIDTH=\"10%\" HEIGHT=\"26\">x<HR></TH>\r\n</tr>")));
}

TEST_F(ReportsTest, CallsAndPutsFromATwoLineOptionFile)
{
    page(QStringLiteral("IBM_op.Sh"), fixture("op.Sh"));
    reports.H_Calls(QStringLiteral("IBM"));
    reports.H_Puts(QStringLiteral("IBM"));
    // This option file is under the size threshold, so no question is asked.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());

    // Every option name links to this prefix followed by the code in its parentheses.
    const QString link = QStringLiteral("http://options.example/cgi-bin/cboeget.exe?TICKER=");
    // Value cell of both option reports: right-aligned, 12% wide, grey small font.
    const auto value = [](const char* v) {
        return QStringLiteral("<Td Align=\"Right\" Width=\"12%\"><Font color=#484848 size=-1>") + QLatin1String(v) +
               QStringLiteral("</Font></td>\r\n");
    };
    // Calls: the border is 1, the label column is 20% wide and the six value headings are 13%
    // each. The headings carry no rule.
    QString calls = head("#FFFEEA", QStringLiteral("Intl Machines"), "Calls", "1", "0", "0") +
                    QStringLiteral("<TR><TH ALIGN=\"CENTER\" WIDTH=\"20%\" HEIGHT=\"26\">Calls</th>\r\n");
    for (const char* c : {"Last Sale", "Net", "Bid", "Ask", "Vol", "Open Int"})
        calls += QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"13%\" HEIGHT=\"26\">") + QLatin1String(c) +
                 QStringLiteral("</th>\r\n");
    calls += QStringLiteral("</TR>\r\n<TR>");
    // The link code is the text inside the parentheses with its blanks trimmed, so "( IBM AA )"
    // links as "IBM AA". The calls anchor breaks the line after its opening tag.
    calls += QStringLiteral("<Td Align=\"Left\" Width=\"25%\"><Font color=#484848 size=-1><a href=\"") + link +
             QStringLiteral("IBM AT\">\r\nIBM Jan 100 (IBM AT)</a></FONT></td>\r\n") + value("5.10") + value("+0.20") +
             value("5.00") + value("5.20") + value("100") + value("2000") + QStringLiteral("</tr>\r\n<tr>\r\n") +
             QStringLiteral("<Td Align=\"Left\" Width=\"25%\"><Font color=#484848 size=-1><a href=\"") + link +
             QStringLiteral("IBM AA\">\r\nIBM Jan 105 ( IBM AA )</a></FONT></td>\r\n") + value("2.10") +
             value("+0.10") + value("2.00") + value("2.20") + value("10") + value("300") + QStringLiteral("</tr>\r\n") +
             footer();
    EXPECT_EQ(report(QStringLiteral("Options/IBM Calls.htm")), calls);

    const QString puts = report(QStringLiteral("Options/IBM Puts.htm"));
    // Puts use their own colour, a 25% label heading and 12% value headings without a height, and
    // no line break inside the anchor.
    EXPECT_TRUE(puts.startsWith(head("#EFFAF9", QStringLiteral("Intl Machines"), "Puts", "1", "0", "0") +
                                QStringLiteral("<TR><TH ALIGN=\"CENTER\" WIDTH=\"25%\" HEIGHT=\"26\">Puts</th>\r\n"
                                               "<TH ALIGN=\"CENTER\" WIDTH=\"12%\">Last Sale</th>\r\n")));
    // The first line's last field has no comma after it; the second line's has.
    EXPECT_TRUE(puts.contains(
        QStringLiteral("<Td Align=\"Left\" Width=\"12%\"><Font color=#484848 size=-1><a href=\"") + link +
        QStringLiteral("IBM MT\">IBM Jan 100 (IBM MT)</a></Font></td>\r\n") + value("1.10") + value("-0.10") +
        value("1.00") + value("1.20") + value("50") + QStringLiteral("</tr>\r\n<tr>\r\n")));
    // The second line's last two values close the puts report, followed only by the closing row
    // and the footer.
    EXPECT_TRUE(puts.contains(value("5") + value("100") + QStringLiteral("</tr>\r\n") + footer()));
    // Calls and puts open one file each, in call order.
    EXPECT_EQ(test::shell().opened, (QStringList{reportPath(QStringLiteral("Options/IBM Calls.htm")),
                                                 reportPath(QStringLiteral("Options/IBM Puts.htm"))}));
}

TEST_F(ReportsTest, OptionLinesWithFewCommasAndNoParenthesesAndMissingFile)
{
    // "A,1" has too few fields and gives an empty row. "No symbol,2,3" has no parentheses and
    // gives an empty link code.
    page(QStringLiteral("IBM_op.Sh"), QStringLiteral("Puts,Open Int\r\nA,1\r\nNo symbol,2,3\r\n"));
    reports.H_Calls(QStringLiteral("IBM"));
    const QString calls = report(QStringLiteral("Options/IBM Calls.htm"));
    EXPECT_TRUE(calls.contains(QStringLiteral("<TR></tr>\r\n<tr>\r\n<Td Align=\"Left\"")));
    EXPECT_TRUE(calls.contains(QStringLiteral("TICKER=\">\r\nNo symbol</a>")));

    // With no option file at all, the puts report is still written and holds the footer alone.
    QFile::remove(AppPath() + QStringLiteral("/Cache/DataSheet/IBM_op.Sh"));
    reports.H_Puts(QStringLiteral("IBM"));
    EXPECT_EQ(report(QStringLiteral("Options/IBM Puts.htm")), footer());
}

// An option file whose text after the "I" of "Int" has exactly length characters.
QString optionFileOfDataLength(int length)
{
    QString text = QStringLiteral("Puts,Open Int\r\nA (X),1,2,3,4,5,6,B (Y),1,2,3,4,5,6\r\n");
    const int data = static_cast<int>(text.size()) - 11;
    return text + QString(length - data, QLatin1Char('z'));
}

TEST_F(ReportsTest, OptionQuestionAboveThirtyThousandAndCancelKeepsTheOldFile)
{
    struct Case
    {
        const char* member;
        int length;
        int answer;
        bool asked;
        bool written;
    };
    // 30000 data characters pass without a question, and 30001 asks. An answer of 0 queues
    // nothing, since no box is expected to need one. Cancel keeps the old file, while OK writes it
    // and opens it, for both members.
    const Case cases[] = {
        {"Call", 30000, 0, false, true},
        {"Call", 30001, Dialogs::vbCancel, true, false},
        {"Put", 30001, Dialogs::vbCancel, true, false},
        {"Call", 30001, Dialogs::vbOK, true, true},
        {"Put", 30001, Dialogs::vbOK, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.member)).arg(c.length).arg(c.answer).toStdString());
        const bool calls = QLatin1String(c.member) == QLatin1String("Call");
        const QString file = calls ? QStringLiteral("Options/IBM Calls.htm") : QStringLiteral("Options/IBM Puts.htm");
        // Before each case an old report is planted at the target, so the cancel cases can compare
        // against its exact bytes.
        QDir().mkpath(AppPath() + QStringLiteral("/Cache/Reports/Options"));
        ASSERT_TRUE(
            WriteFileAtomic(AppPath() + QStringLiteral("/Cache/Reports/") + file, QByteArray("old\xE9 report")));
        page(QStringLiteral("IBM_op.Sh"), optionFileOfDataLength(c.length));
        // Both recorders are reset each round, so the shown and opened counts belong to this case
        // alone.
        test::dialogs().reset();
        test::shell().reset();
        if (c.answer)
            test::dialogs().msgAnswers.enqueue(c.answer);

        // A conditional expression that picks the member for this case.
        calls ? reports.H_Calls(QStringLiteral("IBM")) : reports.H_Puts(QStringLiteral("IBM"));

        ASSERT_EQ(test::dialogs().shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            const auto& box = test::dialogs().shown.front();
            EXPECT_EQ(box.title, QStringLiteral("To many records"));
            EXPECT_EQ(box.buttons, Dialogs::vbOKCancel + Dialogs::vbInformation);
            // The two members word the prompt the same way except for the full stop after the
            // calls' bracket.
            EXPECT_EQ(box.prompt,
                      QStringLiteral("There is to many records, and it might take time.\r\n") +
                          (calls ? QStringLiteral("(Up to 5 minuets).") : QStringLiteral("(Up to 5 minuets)")) +
                          QStringLiteral("\r\nClick Cancel to cancel this operation, or OK to continue"));
        }
        // Read as raw bytes, so the planted report is compared without any decoding.
        const QByteArray after = ReadBytes(AppPath() + QStringLiteral("/Cache/Reports/") + file);
        if (c.written) {
            EXPECT_TRUE(after.endsWith(toCp1252(footer())));
            EXPECT_EQ(test::shell().opened.size(), 1);
        } else {
            EXPECT_EQ(after, QByteArray("old\xE9 report"));
            EXPECT_TRUE(test::shell().opened.isEmpty());
        }
        // The cursor is restored on the cancel path too.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReportsTest, InsiderTradesFourthTableWithTheLinkPathOfSlotOne)
{
    page(QStringLiteral("IBM_it.Sh"), fixture("it.Sh"));
    reports.H_IT(QStringLiteral("IBM"));
    const QString out = report(QStringLiteral("Insiders Traders/IBM.htm"));
    // An empty colour gives a body with no BGCOLOR. The table uses border 1, spacing 0 and padding
    // 0.
    QString expected =
        head("", QStringLiteral("Intl Machines"), "Insiders Traders", "1", "0", "0") + QStringLiteral("<TR>");
    // Seven centred headings with their widths, each with a rule under it, the last being "Value
    // Int".
    for (const auto& [c, w] :
         {std::pair{"Date", "13%"}, std::pair{"Name", "20%"}, std::pair{"Action", "15%"}, std::pair{"Shares", "13%"},
          std::pair{"Type", "13%"}, std::pair{"Price", "15%"}, std::pair{"Value Int", "15%"}})
        expected +=
            QStringLiteral("<TH ALIGN=\"CENTER\" WIDTH=\"%1\">%2<HR></th>\r\n").arg(QLatin1String(w), QLatin1String(c));
    const auto cell = [](const char* open, const char* text) {
        return QLatin1String(open) + QLatin1String(text) + QStringLiteral("</Font></td>\r\n");
    };
    // The first source row gives an empty row. In each data row the date cell is 30 high, and the
    // name cell becomes a link with the row's address and the name in small type. An "&" in a name
    // is escaped. The second row has only three cells, and no more are padded in.
    expected += QStringLiteral("</TR>\r\n<TR></tr>\r\n<tr>\r\n") +
                cell("<TD ALIGN=\"CENTER\" Height =30><FONT size=-1 color=#151515>", "Jan 5, 2026") +
                QStringLiteral("<TD ALIGN=\"LEFT\"><a href=\"http://business-news.example/insider/doe.html\"><small>"
                               "Doe John<small></a></Font></td>\r\n") +
                cell("<TD ALIGN=\"LEFT\"><FONT size=-1 color=#151515>", "Officer") +
                cell("<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>", "Sale") +
                cell("<TD ALIGN=\"CENTER\"><FONT size=-1 color=#151515>", "1,000") +
                cell("<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>", "Direct") +
                cell("<TD ALIGN=\"RIGHT\"><FONT size=-1 color=#151515>", "$10") + QStringLiteral("</tr>\r\n<tr>\r\n") +
                cell("<TD ALIGN=\"CENTER\" Height =30><FONT size=-1 color=#151515>", "Jan 6, 2026") +
                QStringLiteral("<TD ALIGN=\"LEFT\"><a href=\"http://business-news.example/insider/roe.html\"><small>"
                               "Roe &amp; Co<small></a></Font></td>\r\n") +
                cell("<TD ALIGN=\"LEFT\"><FONT size=-1 color=#151515>", "Director") + QStringLiteral("</tr>\r\n") +
                footer();
    EXPECT_EQ(out, expected);
}

TEST_F(ReportsTest, ShortInterestHasItsOwnFrame)
{
    page(QStringLiteral("IBM_SI.Sh"), fixture("SI.Sh"));
    reports.H_SI(QStringLiteral("IBM"));
    const auto leftCell = [](const char* t) {
        return QStringLiteral("<TD ALIGN=\"left\"><FONT size=-1 color=#151515>") + QLatin1String(t) +
               QStringLiteral("</Font></td>\r\n");
    };
    const auto rightCell = [](const char* t) {
        return QStringLiteral("<TD ALIGN=\"right\"><FONT size=-1 color=#484848>") + QLatin1String(t) +
               QStringLiteral("</Font></td>\r\n");
    };
    // Short interest opens its table with border 0, spacing 4 and padding 1. Its headings are
    // centred and do not wrap.
    QString expected =
        head("#FFFEEA", QStringLiteral("Intl Machines"), "Short Interest", "0", "4", "1") + QStringLiteral("<TR>");
    for (const char* c : {"Settlement Date", "Short Interest", "Avg Daily Share Volume", "Days to Cover"})
        expected +=
            QStringLiteral("<TH ALIGN=\"CENTER\"  nowrap>") + QLatin1String(c) + QStringLiteral("<HR></th>\r\n");
    // The first cell of each row is left-aligned and dark, and the rest are right-aligned and
    // grey. All seven cells of the first row are kept, and rows are separated by "</TR>\r\n<TR>".
    // The report ends with an empty TR pair before the footer.
    expected += QStringLiteral("<tr>") + leftCell("Dec 1, 2026") + rightCell("1,000") + rightCell("500") +
                rightCell("2.00") + rightCell("x5") + rightCell("x6") + rightCell("x7") +
                QStringLiteral("</TR>\r\n<TR>") + leftCell("Nov 15, 2026") + rightCell("900") +
                QStringLiteral("</TR>\r\n<TR></TR>") + footer();
    EXPECT_EQ(report(QStringLiteral("Misc/IBM Short Interest.Htm")), expected);
}

TEST_F(ReportsTest, QuarterlyReportsWriteThreeOfEveryFourNonEmptyCells)
{
    page(QStringLiteral("IBM_qr.Sh"), fixture("qr.Sh"));
    reports.H_QR(QStringLiteral("IBM"));
    const auto cell = [](const QString& t) {
        return QStringLiteral("<TD><FONT color=#484848 size=-1>") + t + QStringLiteral("</FONT></td>\r\n");
    };
    // Three headings of 15%, 15% and 70%. Data cells use one plain template. The row's anchor
    // markup passes through unescaped, and the file name repeats the report title.
    const QString expected = head("#FFFEEA", QStringLiteral("Intl Machines"), "Quarterly Reports ", "0", "1", "0") +
                             QStringLiteral("<TR><TH ALIGN=\"LEFT\" WIDTH=\"15%\" HEIGHT=\"26\">Date<HR></th>"
                                            "<TH ALIGN=\"LEFT\" WIDTH=\"15%\">Filings<HR></th>"
                                            "<TH ALIGN=\"LEFT\" WIDTH=\"70%\">More Info<HR></th></TR><TR>") +
                             cell(QStringLiteral("12-Jan-2026")) + cell(QStringLiteral("10-Q")) +
                             cell(QStringLiteral("Quarterly report")) + cell(QStringLiteral("fifth")) +
                             QStringLiteral("</tr>\r\n<tr>\r\n") +
                             cell(QStringLiteral("<A HREF=\"/f/x.htm\">Full</a>")) + cell(QStringLiteral("8-K")) +
                             QStringLiteral("</tr>\r\n") + footer();
    EXPECT_EQ(report(QStringLiteral("Quarterly Reports/IBM Quarterly Reports.htm")), expected);
}

TEST_F(ReportsTest, EarningsFamilyTurnsTheTablesAround)
{
    page(QStringLiteral("IBM_ee.Sh"), fixture("ee.Sh"));
    reports.H_EC(QStringLiteral("IBM"));
    reports.H_ER(QStringLiteral("IBM"));
    reports.H_EH(QStringLiteral("IBM"));
    reports.H_EG(QStringLiteral("IBM"));

    // Value headings shared by the consensus trend and the estimates: 15% wide and 50 high, with
    // the period in brackets on a second line.
    const QString wide = QStringLiteral("<th align=\"center\" width=\"15%\" height=\"50\">");
    const QString headings = QStringLiteral("<TR><th align=\"center\" width=\"40%\" height=\"50\" nowrap>&nbsp;</th>") +
                             wide + QStringLiteral("Current Qtr\r\n(Mar-26)<HR></th>") + wide +
                             QStringLiteral("Next Qtr \r\n(Jun-26)<HR></th>") + wide +
                             QStringLiteral("Current Year \r\n(Dec-26)<HR></th>") + wide +
                             QStringLiteral("Next Year \r\n(Dec-27)<HR></th></tr>");

    // Consensus trend: five labels from the section table, values dealt k mod 5.
    const auto ec = [](const char* label, const char* a, const char* b, const char* c, const char* d) {
        // Consensus rows: a bold label, then four centred values with no font.
        QString row = QStringLiteral("<td align=\"Left\"><B>") + QLatin1String(label) + QStringLiteral("</b></td>");
        for (const char* v : {a, b, c, d})
            row += QStringLiteral("<td align=\"center\">") + QLatin1String(v) + QStringLiteral("</td>");
        return row;
    };
    // Label n gets values a<n> to d<n>, five rows in all, with padding 3.
    EXPECT_EQ(report(QStringLiteral("Earnings/IBM Consensus EPS Trend.Htm")),
              head("#FFFEEA", QStringLiteral("Intl Machines"), "Consensus EPS Trend", "0", "1", "3") + headings +
                  QStringLiteral("<tr>") + ec("Current Estimate", "a1", "b1", "c1", "d1") +
                  QStringLiteral("</tr><tr>") + ec("7 Days Ago", "a2", "b2", "c2", "d2") + QStringLiteral("</tr><tr>") +
                  ec("30 Days Ago", "a3", "b3", "c3", "d3") + QStringLiteral("</tr><tr>") +
                  ec("60 Days Ago", "a4", "b4", "c4", "d4") + QStringLiteral("</tr><tr>") +
                  ec("90 Days Ago", "a5", "b5", "c5", "d5") + QStringLiteral("</tr>") + footer());

    // Value cell of the estimates, history and growth reports: centred, grey.
    const auto value = [](const QString& v) {
        return QStringLiteral("<td align=\"center\"><FONT color=#484848>") + v + QStringLiteral("</font></td>");
    };
    const QString er = report(QStringLiteral("Earnings/IBMEarnings Estimates.htm"));
    // Estimate labels are wrapped in an empty FONT inside the bold.
    EXPECT_TRUE(er.startsWith(head("#FFFEEA", QStringLiteral("Intl Machines"), "Earnings Estimates", "0", "1", "3") +
                              headings +
                              QStringLiteral("<tr><td align=\"Left\"><B><FONT>Avg. Estimate</font></b></td>") +
                              value(QStringLiteral("r1")) + value(QStringLiteral("s1")) + value(QStringLiteral("t1")) +
                              value(QStringLiteral("u1")) + QStringLiteral("</tr><tr>")));
    // A label's angle brackets are escaped. The sixth row closes the report.
    EXPECT_TRUE(er.contains(QStringLiteral("<tr><td align=\"Left\"><B><FONT>Growth &lt;est&gt;</font></b></td>") +
                            value(QStringLiteral("r6")) + value(QStringLiteral("s6")) + value(QStringLiteral("t6")) +
                            value(QStringLiteral("u6")) + QStringLiteral("</tr>") + footer()));
    // Fixture text marked "dropped" must not reach any of the earnings reports, in any case.
    EXPECT_FALSE(er.contains(QStringLiteral("dropped"), Qt::CaseInsensitive));

    // History: four labels from the value row, five values each, blank headings
    // where the page has fewer than six.
    const QString eh = report(QStringLiteral("Earnings/IBM Earnings History.Htm"));
    // History and growth value headings are 12% wide with no height.
    const QString narrow = QStringLiteral("<th align=\"center\" width=\"12%\">");
    // The history label column is 28% wide. Periods the page does not give are headed with
    // "&nbsp;", so six headings always appear.
    EXPECT_TRUE(eh.contains(QStringLiteral("<TR><th align=\"left\" width=\"28%\" height=\"50\" nowrap>&nbsp;</th>") +
                            narrow + QStringLiteral("Mar-25<HR></th>") + narrow + QStringLiteral("Jun-25<HR></th>") +
                            narrow + QStringLiteral("Sep-25<HR></th>") + narrow + QStringLiteral("Dec-25<HR></th>") +
                            narrow + QStringLiteral("&nbsp;<HR></th>") + narrow +
                            QStringLiteral("&nbsp;<HR></th></tr><tr>") +
                            QStringLiteral("<td align=\"left\"><b><FONT>EPS Est</font></b></td>")));
    // The fourth history row closes the report and holds five values.
    QString historyRow4 = QStringLiteral("<td align=\"left\"><b><FONT>Surprise %</font></b></td>");
    for (const char* v : {"h4", "i4", "j4", "k4", "l4"})
        historyRow4 += value(QLatin1String(v));
    EXPECT_TRUE(eh.endsWith(QStringLiteral("<tr>") + historyRow4 + QStringLiteral("</tr>") + footer()));
    EXPECT_FALSE(eh.contains(QStringLiteral("dropped")));

    // Growth: three labels, six values each, and an empty fourth row.
    const QString eg = report(QStringLiteral("Earnings/IBM Earnings Growth.Htm"));
    // The growth label column is 16% wide. The first heading holds the symbol in brackets, and the
    // "&" of a heading is escaped.
    EXPECT_TRUE(eg.contains(QStringLiteral("<TR><th align=\"left\" width=\"16%\" height=\"50\" nowrap>&nbsp;</th>") +
                            narrow + QStringLiteral("Growth \r\n(IBM)<HR></th>") + narrow +
                            QStringLiteral("Industry<HR></th>") + narrow + QStringLiteral("Sector<HR></th>") + narrow +
                            QStringLiteral("S&amp;P 500<HR></th>")));
    QString growthRow3 = QStringLiteral("<td align=\"left\"><b><FONT>Next Year</font></b></td>");
    for (const char* v : {"g3", "m3", "n3", "o3", "p3", "q3"})
        growthRow3 += value(QLatin1String(v));
    // The third growth row holds six values, and the fourth row is written empty.
    EXPECT_TRUE(eg.endsWith(QStringLiteral("</tr><tr>") + growthRow3 + QStringLiteral("</tr><tr></tr>") + footer()));
    EXPECT_FALSE(eg.contains(QStringLiteral("dropped")));
}

TEST_F(ReportsTest, EveryMemberWritesUnderItsOwnName)
{
    struct Case
    {
        // A pointer to a member taking the symbol, called through ".*" below.
        void (Reports::*member)(const QString&);
        const char* code;
        const char* file;
    };
    const Case cases[] = {
        {&Reports::H_ABS, "ABS", "Annual Balance Sheet/IBM.htm"},
        {&Reports::H_AIS, "AIS", "Annual Income statement/IBM.htm"},
        {&Reports::H_Calls, "Call", "Options/IBM Calls.htm"},
        {&Reports::H_Puts, "Put", "Options/IBM Puts.htm"},
        {&Reports::H_IT, "IT", "Insiders Traders/IBM.htm"},
        {&Reports::H_EC, "EC", "Earnings/IBM Consensus EPS Trend.Htm"},
        {&Reports::H_ER, "ER", "Earnings/IBMEarnings Estimates.htm"},
        {&Reports::H_EH, "EH", "Earnings/IBM Earnings History.Htm"},
        {&Reports::H_EG, "EG", "Earnings/IBM Earnings Growth.Htm"},
        {&Reports::H_QR, "QR", "Quarterly Reports/IBM Quarterly Reports.htm"},
        {&Reports::H_SI, "SI", "Misc/IBM Short Interest.Htm"},
    };
    // No source pages are stored in this test, yet each member still writes its file and opens it.
    // ReportFileName maps the same code and symbol to that relative path, including the estimates'
    // name with no blank after the symbol.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        test::shell().reset();
        (reports.*c.member)(QStringLiteral("IBM"));
        EXPECT_TRUE(reportExists(QLatin1String(c.file)));
        EXPECT_EQ(test::shell().opened, QStringList{reportPath(QLatin1String(c.file))});
        EXPECT_EQ(reports.ReportFileName(QLatin1String(c.code), QStringLiteral("IBM")), QLatin1String(c.file));
    }
    // An empty symbol writes and opens nothing, and asks nothing.
    test::shell().reset();
    // An empty symbol stops every member before any file, folder or dialog.
    for (const Case& c : cases)
        (reports.*c.member)(QString());
    EXPECT_TRUE(test::shell().opened.isEmpty());
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(ReportsTest, ReportFolderIsFoundWhateverItsCaseAndMadeWhenMissing)
{
    // A report folder whose case differs from what the members use, with a sub-folder in capitals.
    QDir().mkpath(AppPath() + QStringLiteral("/Cache/reports/OPTIONS"));
    reports.H_Calls(QStringLiteral("IBM"));
    // The calls report goes into the existing folder, whatever its case, rather than into a new
    // one of the usual spelling.
    EXPECT_TRUE(QFile::exists(AppPath() + QStringLiteral("/Cache/reports/OPTIONS/IBM Calls.htm")));
    reports.H_SI(QStringLiteral("IBM"));
    // A missing sub-folder is made inside the existing folder of the other case.
    EXPECT_TRUE(QFile::exists(AppPath() + QStringLiteral("/Cache/reports/Misc/IBM Short Interest.Htm")));
}

TEST_F(ReportsTest, UnsafeSymbolWritesAndOpensNothingAndSaysSo)
{
    // Parent references, a path separator and a control character are each refused.
    for (const char* symbol : {"../IBM", "a/b", "..", "IB\x01M"}) {
        SCOPED_TRACE(symbol);
        test::dialogs().reset();
        reports.H_ABS(QLatin1String(symbol));
        reports.HtmlReport(QStringLiteral("QR"), QLatin1String(symbol), true);
        // Both the direct member and the menu dispatch refuse with one message each, and the first
        // message names the symbol.
        EXPECT_EQ(test::dialogs().shown.size(), 2);
        EXPECT_TRUE(test::dialogs().shown.front().prompt.contains(QLatin1String(symbol)));
    }
    EXPECT_TRUE(test::shell().opened.isEmpty());
    // Refused symbols do not even create the Reports folder.
    EXPECT_FALSE(QDir(AppPath() + QStringLiteral("/Cache")).exists(QStringLiteral("Reports")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Ordinary symbols keep their names.
    reports.H_ABS(QStringLiteral("BRK.B"));
    reports.H_ABS(QStringLiteral("^DJI"));
    EXPECT_TRUE(reportExists(QStringLiteral("Annual Balance Sheet/BRK.B.htm")));
    EXPECT_TRUE(reportExists(QStringLiteral("Annual Balance Sheet/^DJI.htm")));
}

TEST_F(ReportsTest, CompanyNameWithAmpersandAndAngleIsEscapedInTheTitle)
{
    // A plain "&" and the angle brackets are escaped, while an "&amp;" already present stays as it
    // is.
    Stocks()[0].CompanyName = QStringLiteral("Smith & Sons <Ltd> &amp;");
    reports.H_SI(QStringLiteral("IBM"));
    EXPECT_TRUE(report(QStringLiteral("Misc/IBM Short Interest.Htm"))
                    .contains(QStringLiteral("<H2>Smith &amp; Sons &lt;Ltd&gt; &amp;</H2>")));
}

// Fills every field with a distinct marker, f5 to f22, so an expected row shows which field lands
// in which column. Only the percent change varies between calls.
StockRec quote(const char* change)
{
    StockRec r;
    r.Symbol = QStringLiteral("S");
    r.CompanyName = QStringLiteral("Co");
    r.LastPrice = QStringLiteral("f5");
    r.PctChange = QLatin1String(change);
    r.Change = QStringLiteral("f7");
    r.DayHigh = QStringLiteral("f8");
    r.DayLow = QStringLiteral("f9");
    r.Volume = QStringLiteral("f10");
    r.Ask = QStringLiteral("f11");
    r.Bid = QStringLiteral("f12");
    r.LastTradeSize = QStringLiteral("f13");
    r.PERatio = QStringLiteral("f14");
    r.DivPerShare = QStringLiteral("f15");
    r.OpenPrice = QStringLiteral("f16");
    r.PrevClose = QStringLiteral("f17");
    r.YearHigh = QStringLiteral("f18");
    r.YearLow = QStringLiteral("f19");
    r.EPS = QStringLiteral("f20");
    r.Exchange = QStringLiteral("f21");
    r.Industry = QStringLiteral("f22");
    r.LastTradeTime = QStringLiteral("Dec 10 4:00pm");
    return r;
}

QString currentHead()
{
    // The current-prices head uses its own colour and title and an empty subtitle, and its table
    // has border 1, spacing 1 and padding 3.
    QString h = Reports::HtmlPageHead(QStringLiteral("#EFFAF9"), QStringLiteral("Current Stock Prices"), QString()) +
                Reports::HtmlTableOpen(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"),
                                       QStringLiteral("100%"), QString()) +
                QStringLiteral("<TR>\r\n");
    // 21 headings: an unnamed picture column, then the company, prices, volume, ranges, ratios,
    // exchange, industry and update time.
    for (const char* c :
         {"&nbsp;",         "Companey",     "Last Sale",   "Change", "% Change",        "Volume",
          "Today's High",   "Today's Low",  "Bid",         "Ask",    "Last Trade Size", "Open",
          "Previous Close", "52 Week High", "52 Week Low", "EPS",    "P/E Ratio",       "Dividend Per Share",
          "Exchange",       "Industry",     "Last Update"})
        h += QStringLiteral("<th align=\"center\" nowrap>") + QLatin1String(c) + QStringLiteral("</th>\r\n");
    // The head leaves a row open, so each stock row ends by opening the next. The report therefore
    // ends with "</tr>\r\n" before the footer.
    return h + QStringLiteral("</tr>\r\n<tr>\r\n");
}

TEST_F(ReportsTest, CurrentPricesOfAnEmptySet)
{
    // With no stocks, only the head, the closing of the open row and the footer are written.
    StockCount() = 0;
    reports.H_Current();
    EXPECT_EQ(report(QStringLiteral("Stock Prices.Htm")), currentHead() + QStringLiteral("</tr>\r\n") + footer());
    EXPECT_EQ(test::shell().opened, QStringList{reportPath(QStringLiteral("Stock Prices.Htm"))});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsTest, CurrentPricesUpDownUnchangedEmptyChangeAndUnnamed)
{
    // "0.00%" gets no picture and black text. A leading "-" gets the down picture in red. A
    // leading "+" gets the up picture in green. An empty change also gets the up picture in green.
    Stocks()[0] = quote("0.00%");  // unchanged, first row: still one image and one change cell
    Stocks()[1] = quote("-1.5%");
    Stocks()[2] = quote("+2%");
    Stocks()[3] = quote("");
    // A stock with no symbol is still written as a row, and its company name is escaped.
    Stocks()[3].Symbol.clear();  // still a row
    Stocks()[3].CompanyName = QStringLiteral("A&B <x>");
    Stocks()[4] = quote("+1%");  // just added: no page has named it yet
    Stocks()[4].Symbol = QStringLiteral("NEWCO");
    // An empty company name falls back to the symbol in the name column.
    Stocks()[4].CompanyName.clear();
    StockCount() = 5;
    reports.H_Current();

    const auto row = [](const char* image, const char* colour, const char* change, const char* name) {
        const auto cell = [](const char* align, const QString& t) {
            return QStringLiteral("<td align=\"%1\" nowrap><font size=-1>").arg(QLatin1String(align)) + t +
                   QStringLiteral("</font></td>\r\n");
        };
        // Column order: last price f5, change f7, the coloured percent change, then volume f10,
        // high f8, low f9, bid f12, ask f11, trade size f13, open f16, previous close f17, year
        // high f18, year low f19, EPS f20, P/E f14, dividend f15, exchange f21, industry f22 and
        // time. This follows the heading order.
        QString r = QStringLiteral("<td align=\"center\">") + QLatin1String(image) + QStringLiteral("</td>") +
                    cell("left", QLatin1String(name)) + cell("right", QStringLiteral("f5")) +
                    cell("right", QStringLiteral("f7")) +
                    QStringLiteral("<td align=\"right\" nowrap><font size=-1 color=") + QLatin1String(colour) +
                    QStringLiteral(">") + QLatin1String(change) + QStringLiteral("</font></td>\r\n");
        for (int f : {10, 8, 9, 12, 11})
            r += cell("right", QStringLiteral("f%1").arg(f));
        r += cell("center", QStringLiteral("f13"));
        for (int f : {16, 17, 18, 19})
            r += cell("right", QStringLiteral("f%1").arg(f));
        for (int f : {20, 14, 15})
            r += cell("center", QStringLiteral("f%1").arg(f));
        r += cell("left", QStringLiteral("f21")) + cell("left", QStringLiteral("f22")) +
             cell("center", QStringLiteral("Dec 10 4:00pm"));
        return r + QStringLiteral("</tr>\r\n<tr>\r\n");
    };
    EXPECT_EQ(report(QStringLiteral("Stock Prices.Htm")),
              currentHead() + row("&nbsp;", "#000000", "0.00%", "Co") +
                  row("<img src=\"../../dn.gif\">", "#ff0000", "-1.5%", "Co") +
                  row("<img src=\"../../up.gif\">", "#006600", "+2%", "Co") +
                  row("<img src=\"../../up.gif\">", "#006600", "", "A&amp;B &lt;x&gt;") +
                  row("<img src=\"../../up.gif\">", "#006600", "+1%", "NEWCO") + QStringLiteral("</tr>\r\n") +
                  footer());
}

TEST_F(ReportsTest, MenuDispatchOfBothWindows)
{
    struct Case
    {
        const char* code;
        const char* mainFile;  // nullptr: nothing written
        bool zoomToo;
    };
    // "zoomToo" false means the code opens its report only when chosen from the main window.
    // Unknown codes open nothing, and the lower-case "abs" shows that codes are matched with their
    // case.
    const Case cases[] = {
        {"Current", "Stock Prices.Htm", true},
        {"ABS", "Annual Balance Sheet/IBM.htm", true},
        {"AIS", "Annual Income statement/IBM.htm", true},
        {"Call", "Options/IBM Calls.htm", true},
        {"Put", "Options/IBM Puts.htm", true},
        {"IT", "Insiders Traders/IBM.htm", true},
        {"EC", "Earnings/IBM Consensus EPS Trend.Htm", true},
        {"ER", "Earnings/IBMEarnings Estimates.htm", true},
        {"EH", "Earnings/IBM Earnings History.Htm", true},
        {"EG", "Earnings/IBM Earnings Growth.Htm", true},
        {"QR", "Quarterly Reports/IBM Quarterly Reports.htm", false},
        {"SI", "Misc/IBM Short Interest.Htm", false},
        {"Options", nullptr, false},
        {"abs", nullptr, false},
        {"PortLog", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        for (bool fromMain : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.code)).arg(fromMain).toStdString());
            test::shell().reset();
            reports.HtmlReport(QLatin1String(c.code), QStringLiteral("IBM"), fromMain);
            QStringList expected;
            // For example "QR" from the zoom window has a file but zoomToo false, so nothing is
            // expected to open.
            if (c.mainFile && (fromMain || c.zoomToo))
                expected << reportPath(QLatin1String(c.mainFile));
            EXPECT_EQ(test::shell().opened, expected);

            // Without a symbol only the current-prices report is written.
            test::shell().reset();
            // With no symbol, only "Current" opens a report, because it needs none.
            reports.HtmlReport(QLatin1String(c.code), QString(), fromMain);
            EXPECT_EQ(test::shell().opened.size(), QLatin1String(c.code) == QLatin1String("Current") ? 1 : 0);
        }
    }
}

// A write that fails opens nothing, not even the report an earlier run left: the user
// is told which file and why. Each failure is a real one the file system gives
// whoever runs the test: a folder standing at the report's path, a file standing
// where the report folder goes, a file size limit reached mid-write (as on a full
// disk) and a symbol too long for a file name.
TEST_F(ReportsTest, AReportThatCannotBeWrittenIsNotOpenedAndTheUserIsToldWhy)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> write;
        QString path;        // the file the message names
        const char* reason;  // in the message
        bool oldReport;      // an earlier report at path stays as it was
    };
    // 300 characters, longer than the 255-byte name limit of the usual file systems.
    const QString longSymbol(300, QLatin1Char('A'));
    // This local name hides the fixture's member, so the lambdas reach the member through
    // this->reports.
    const QString reports = AppPath() + QStringLiteral("/Cache/Reports/");
    const Case cases[] = {
        {"a folder at the report's path",
         [&] { QDir().mkpath(reports + QStringLiteral("Annual Balance Sheet/IBM.htm")); },
         [&] { this->reports.H_ABS(QStringLiteral("IBM")); }, reports + QStringLiteral("Annual Balance Sheet/IBM.htm"),
         "folder", false},
        {"a folder at the current prices' path", [&] { QDir().mkpath(reports + QStringLiteral("Stock Prices.Htm")); },
         [&] { this->reports.H_Current(); }, reports + QStringLiteral("Stock Prices.Htm"), "folder", false},
        {"a file where the report folder goes",
         [&] {
             // A plain file planted where the Options folder must go.
             QDir().mkpath(reports);
             // An ASSERT inside the lambda leaves only the lambda, and the case goes on.
             ASSERT_TRUE(WriteFileAtomic(reports + QStringLiteral("Options"), "not a folder"));
         },
         [&] { this->reports.H_Calls(QStringLiteral("IBM")); }, reports + QStringLiteral("Options/IBM Calls.htm"),
         "directory", false},
        {"the file size limit reached with an old report there",
         [&] {
             QDir().mkpath(reports + QStringLiteral("Misc"));
             ASSERT_TRUE(WriteFileAtomic(reports + QStringLiteral("Misc/IBM Short Interest.Htm"), "old report"));
         },
         [&] {
             // No process may write a file past this size, root included.
             const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit old{};
             ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
             rlimit small = old;
             // 64 bytes is less than the footer alone, so any report write crosses the limit
             // partway.
             small.rlim_cur = 64;
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
             this->reports.H_SI(QStringLiteral("IBM"));
             // The old limit and signal handler come back straight after the member returns, so
             // the test's own later reads and writes are not capped.
             setrlimit(RLIMIT_FSIZE, &old);
             std::signal(SIGXFSZ, oldHandler);
         },
         reports + QStringLiteral("Misc/IBM Short Interest.Htm"), "large", true},
        {"a symbol too long for a file name", [] {}, [&] { this->reports.H_ABS(longSymbol); },
         reports + QStringLiteral("Annual Balance Sheet/") + longSymbol + QStringLiteral(".htm"), "too long", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a Reports folder, so one case's leftovers cannot satisfy the
        // next case.
        QDir(AppPath() + QStringLiteral("/Cache/Reports")).removeRecursively();
        test::dialogs().reset();
        test::shell().reset();
        c.arrange();
        c.write();
        EXPECT_TRUE(test::shell().opened.isEmpty());
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        const auto& box = test::dialogs().shown[0];
        EXPECT_EQ(box.kind, QStringLiteral("msg"));
        // The message names the full target path, then gives the reason on the line that follows.
        EXPECT_TRUE(
            box.prompt.startsWith(QStringLiteral("The file ") + c.path + QStringLiteral(" could not be written.\r\n")))
            << qPrintable(box.prompt);
        EXPECT_TRUE(box.prompt.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(box.prompt);
        EXPECT_EQ(box.title, QStringLiteral("Reports"));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Only the size-limit case has an older report, which must survive byte for byte.
        if (c.oldReport) {
            // The old report stayed as it was, and no temporary file beside it.
            EXPECT_EQ(ReadBytes(c.path), QByteArray("old report"));
            EXPECT_EQ(QFileInfo(c.path).dir().entryList(QDir::Files | QDir::Hidden),
                      QStringList{QFileInfo(c.path).fileName()});
        }
    }
}

// Every picture a page shows by a relative address, as the page's folder resolves
// it: each is a file there and a picture a browser can show.
void expectPicturesFound(const QString& pagePath, int expected)
{
    const QString page = fromCp1252(ReadBytes(pagePath));
    ASSERT_FALSE(page.isEmpty()) << qPrintable(pagePath);
    // Captures src and background values that contain no colon, so addresses with a scheme are
    // skipped.
    static const QRegularExpression address(QStringLiteral("(?:src|background)=\"([^\":]+)\""));
    QStringList found;
    for (auto m = address.globalMatch(page); m.hasNext();) {
        const QString relative = m.next().captured(1);
        const QString file = QFileInfo(pagePath).dir().filePath(relative);
        SCOPED_TRACE(relative.toStdString());
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_FALSE(QImage(file).isNull());
        // The canonical path must equal the file of the same name straight in the program folder,
        // which proves that the relative steps resolve there.
        EXPECT_EQ(QFileInfo(file).canonicalFilePath(),
                  QFileInfo(AppPath() + QLatin1Char('/') + QFileInfo(file).fileName()).canonicalFilePath());
        found << relative;
    }
    // Repeated addresses count once. For example, two up rows share one up picture.
    found.removeDuplicates();
    EXPECT_EQ(found.size(), expected) << qPrintable(found.join(QLatin1Char(' ')));
}

TEST_F(ReportsTest, TheCurrentPricesAndTheSummaryFindTheirPicturesInTheProgramFolder)
{
    // One falling and one rising stock, so the current prices use both the down and the up
    // picture.
    Stocks()[0] = quote("-1.5%");
    Stocks()[1] = quote("+2%");
    StockCount() = 2;
    reports.H_Current();
    expectPicturesFound(reportPath(QStringLiteral("Stock Prices.Htm")), 2);

    Stocks()[0].Symbol = QStringLiteral("IBM");
    // An average recommendation with the AR flag set makes the summary show its rating pictures,
    // two distinct ones.
    Stocks()[0].AvgRecommendation = 2;
    CurrentIndex() = 0;
    summary::QuietProgress progress;
    summary::Flags flags{test::catalogue().rows()};
    flags[summary::AR] = 1;
    Summery(test::programKinds().summary(), progress).GanarateHTML(flags);
    expectPicturesFound(reportPath(QStringLiteral("Summary/IBM.htm")), 2);

    // A picture of the user's own under that name is left as it is.
    ASSERT_TRUE(WriteFileAtomic(AppPath() + QStringLiteral("/bar.jpg"), "mine"));
    Summery(test::programKinds().summary(), progress).GanarateHTML(flags);
    EXPECT_EQ(ReadBytes(AppPath() + QStringLiteral("/bar.jpg")), QByteArray("mine"));
    for (const char* name : {"up.gif", "dn.gif", "gmb.jpg"})
        EXPECT_EQ(ReadBytes(AppPath() + QLatin1Char('/') + QLatin1String(name)), ReportPicture(QLatin1String(name)));
}

// A table whose tags the page writes in capitals or mixed case gives the report the
// rows its lower-case form gives; a lower-case table keeps its report even after an
// upper-case table of the page's layout.
TEST_F(ReportsTest, TablesWrittenInCapitalsAreFoundAgainWithoutRegardToCase)
{
    struct Case
    {
        const char* code;
        QString asStored;
        QString lowerCase;
        const char* cell;  // a cell's text the report shows
    };
    // Two rows in lower case. The first has three cells, the second two.
    const QString rows = QStringLiteral("<tr><td>Cash</td><td>1</td><td>2</td></tr><tr><td>Debt</td><td>3</td></tr>");
    QString upperRows = rows;
    // The same rows with their row and cell tags in capitals.
    upperRows.replace(QStringLiteral("tr>"), QStringLiteral("TR>"))
        .replace(QStringLiteral("td>"), QStringLiteral("TD>"));
    QString mixedRows = rows;
    // Only the row tags in mixed case.
    mixedRows.replace(QStringLiteral("tr>"), QStringLiteral("tR>"));
    // Turns only the table tags of a page into capitals.
    const auto capitals = [](QString page) {
        return page.replace(QStringLiteral("<table"), QStringLiteral("<TABLE"))
            .replace(QStringLiteral("</table>"), QStringLiteral("</TABLE>"));
    };
    // Each case pairs a stored page with its lower-case form and a cell text the report must show.
    const Case cases[] = {
        {"ABS", QStringLiteral("Annual Balance Sheet<TABLE BORDER=0>") + upperRows + QStringLiteral("</TABLE>"),
         QStringLiteral("Annual Balance Sheet<table BORDER=0>") + rows + QStringLiteral("</table>"), "Debt"},
        {"ABS", QStringLiteral("Annual Balance Sheet<table>") + mixedRows + QStringLiteral("</Table>"),
         QStringLiteral("Annual Balance Sheet<table>") + rows + QStringLiteral("</table>"), "Cash"},
        {"AIS", QStringLiteral("Annual Income Statement<TABLE>") + upperRows + QStringLiteral("</TABLE>"),
         QStringLiteral("Annual Income Statement<table>") + rows + QStringLiteral("</table>"), "Debt"},
        {"SI", QStringLiteral("Days to Cover</TD></TR>") + mixedRows + QStringLiteral("</Table>"),
         QStringLiteral("Days to Cover</td></tr>") + rows + QStringLiteral("</table>"), "Debt"},
        {"QR",
         QStringLiteral("Sort By</Table><Table><tr><td>Date</td></tr>") + rows + QStringLiteral("</Table></html>"),
         QStringLiteral("Sort By</table><table><tr><td>Date</td></tr>") + rows + QStringLiteral("</table></html>"),
         "Debt"},
        // The earnings pages: the consensus trend and the estimates take their labels
        // from a table of the page.
        {"EC", capitals(fixture("ee.Sh")), fixture("ee.Sh"), "90 Days Ago"},
        {"ER", capitals(fixture("ee.Sh")), fixture("ee.Sh"), "Avg. Estimate"},
        // The exact-case table wins over an earlier upper-case one, as it always did.
        {"ABS",
         QStringLiteral("Annual Balance Sheet<TABLE><TR><TD>Layout</TD></TR></TABLE><table>") + rows +
             QStringLiteral("</table>"),
         QStringLiteral("Annual Balance Sheet<table>") + rows + QStringLiteral("</table>"), "Cash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + QStringLiteral(" ").toStdString() + c.asStored.toStdString());
        // BuildPage gives the report text straight from a page, without any file.
        const QString lower = reports.BuildPage(QLatin1String(c.code), c.lowerCase, QStringLiteral("Intl Machines"));
        ASSERT_TRUE(lower.contains(QLatin1String(c.cell)));
        // The stored form must yield exactly the text of its lower-case form.
        EXPECT_EQ(reports.BuildPage(QLatin1String(c.code), c.asStored, QStringLiteral("Intl Machines")), lower);
    }
    // Through the member and its file.
    page(QStringLiteral("IBM_ABS.Sh"), cases[0].asStored);
    reports.H_ABS(QStringLiteral("IBM"));
    EXPECT_TRUE(report(QStringLiteral("Annual Balance Sheet/IBM.htm")).contains(left50(QStringLiteral("Debt"))));
}

}  // namespace

// The program hands Reports to the menus as their port: the "HTML" item of either menu
// writes the view's report, the other items export the set in the format their
// caption names.
TEST_F(ReportsTest, TheMenusReachTheReportsAndTheExports)
{
    // The zoom menu's item 0 writes the report of the current view for the current symbol.
    page(QStringLiteral("IBM_ABS.Sh"), fixture("abs.Sh"));
    CurrentView() = QStringLiteral("ABS");
    ReportItemChosen(test::catalogue(), 0, ReportWindow::Zoom, reports);
    EXPECT_TRUE(reportExists(QStringLiteral("Annual Balance Sheet/IBM.htm")));
    EXPECT_EQ(test::shell().opened, QStringList{reportPath(QStringLiteral("Annual Balance Sheet/IBM.htm"))});

    // Item 2 "Comma Delimited Text" of the main menu: export slot 1.
    const QString path = AppPath() + QStringLiteral("/prices.csv");
    // The queued answer is the path the save dialog returns.
    test::dialogs().saveAnswers << path;
    // Item 2 of the main menu asks for a file with the default name "Comma-Delimited", then writes
    // the set there, beginning with the seeded symbol and a comma.
    ReportItemChosen(test::catalogue(), 2, ReportWindow::Main, reports);
    ASSERT_EQ(test::dialogs().saveRequests.size(), 1);
    EXPECT_EQ(test::dialogs().saveRequests[0].defaultFileName, QStringLiteral("Comma-Delimited"));
    EXPECT_TRUE(fromCp1252(ReadBytes(path)).startsWith(QStringLiteral("IBM,")));
}
