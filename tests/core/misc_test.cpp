#include "IsolatedStore.h"

#include "core/Misc.h"
#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "pages/PageText.h"

#include <QGuiApplication>

// Adds nothing to IsolatedStore, so every test below runs on that fixture's setup.
class MiscTest : public IsolatedStore
{};

TEST_F(MiscTest, FormatPTable)
{
    // One FormatP case: the text, whether four decimals are wanted instead of two, the text
    // expected back, and how many log entries the case adds.
    struct Row
    {
        const char* input;
        bool four;
        const char* expected;
        int logged;  // entries tagged Misc_FormatP
    };
    // Worked case: "12 3/8" is 12 + 0.375 = 12.375, which gives "12.38" with two places and
    // "12.3750" with four. "2468/2" is 1234 and comes back with a thousands comma, while the mixed
    // number "1234 1/2" comes back without one. A plain decimal such as "12.5" comes back as
    // typed, but ".5" gains a leading zero. Text that is not a number gives "0", and each failing
    // case gives "" and adds one log entry.
    const Row rows[] = {
        {"12 3/8", false, "12.38", 0},
        {"12 3/8", true, "12.3750", 0},
        {"3/8", false, "0.38", 0},
        {"3/8", true, "0.3750", 0},
        {"5/2", false, "2.50", 0},
        {"2468/2", false, "1,234.00", 0},
        {"1234 1/2", false, "1234.50", 0},
        {"12.5", false, "12.5", 0},
        {".5", false, "0.50", 0},
        {".5", true, "0.50", 0},
        {"N/A", false, "0", 0},
        {"", false, "0", 0},
        {"12%", false, "0", 0},
        {"+ 2", false, "+2", 0},
        {"-3/8", false, "-0.38", 0},
        // The sign of a mixed number applies to the whole value.
        {"-1 3/8", false, "-1.38", 0},
        {"- 1 3/8", false, "-1.38", 0},
        {"-1 3/8", true, "-1.3750", 0},
        {"-0 1/2", false, "-0.50", 0},
        {"+1 1/2", false, "1.50", 0},
        {"1/0", false, "", 1},
        {"-", false, "", 1},
        {"+", false, "", 1},
        {"40000/2", false, "", 1},
        {"1 x/8", false, "", 1},
    };
    // Running total of the log entries expected so far, because logEntries counts every entry made
    // since the test began, not only those from the last call.
    int logged = 0;
    for (const Row& r : rows) {
        QString s = QString::fromLatin1(r.input);
        EXPECT_EQ(FormatP(s, r.four), QString::fromLatin1(r.expected)) << r.input;
        logged += r.logged;
        EXPECT_EQ(logEntries(QStringLiteral("Misc_FormatP")), logged) << r.input;
    }
    // The failing cases are only logged; none of them shows a message box.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());

    // The blank after a sign goes in the caller's own text too.
    QString s = QStringLiteral("- 1 3/8");
    // FormatP takes the caller's string by reference, so the result is discarded here and only the
    // side effect on s is checked.
    FormatP(s, false);
    EXPECT_EQ(s, QStringLiteral("-1 3/8"));
}

// CutTable counts tables from 1 and returns the nth one, starting at its opening tag and ending
// just before its "</table>".
TEST_F(MiscTest, CutTable)
{
    // The opening tags use three different spellings (TABLE, Table, table), so a match on any one
    // spelling alone would not find all three tables.
    const QString base = QStringLiteral("<html><TABLE id=1><tr><td>a</td></tr></table>"
                                        "<Table id=2><tr><td>b</td></tr></table>"
                                        "<table id=3><tr><td>c</td></tr></table></html>");
    const struct
    {
        int n;
        const char* expected;
    } rows[] = {
        {1, "<table id=1><tr><td>a</td></tr>"},
        {2, "<table id=2><tr><td>b</td></tr>"},
        {3, "<table id=3><tr><td>c</td></tr>"},
        {4, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto& r : rows) {
        QString page = base;
        // The result's opening tag is lower case even when the page wrote it in capitals, and 0,
        // negative or too large numbers give an empty string.
        EXPECT_EQ(CutTable(page, r.n), QString::fromLatin1(r.expected)) << r.n;
        // The opening tags are evened out in the caller's page.
        EXPECT_EQ(page.count(QStringLiteral("<table")), 3);
    }

    // Each search resumes at the closing tag just found: an inner table ends the outer one.
    QString nested = QStringLiteral("<table a><table b></table></table><table c></table>");
    // The cut for table 1 ends at the first "</table>", which belongs to the inner table; the
    // count then continues after that tag, so the outer table's own closing tag is skipped and
    // table 2 is "<table c>".
    EXPECT_EQ(CutTable(nested, 1), QStringLiteral("<table a><table b>"));
    EXPECT_EQ(CutTable(nested, 2), QStringLiteral("<table c>"));
    // No closing tag, or one written in capitals only.
    QString open = QStringLiteral("<table x><tr><td>1</td></tr>");
    // A table with no "</table>" after it gives an empty string.
    EXPECT_EQ(CutTable(open, 1), QString());
    QString upper = QStringLiteral("<TABLE><tr><td>1</td></tr></TABLE>");
    // Only the opening tags are lowered before the search, so "</TABLE>" is never matched and the
    // cut fails.
    EXPECT_EQ(CutTable(upper, 1), QString());
}

// CleanCell's text mode: the cell starts after its first '>', tags are removed, "<br>" becomes
// CRLF only when breaks is set, and "&amp;" is decoded only when amps is set.
TEST_F(MiscTest, CleanCellTextMode)
{
    const struct
    {
        const char* cell;
        bool breaks;
        bool amps;
        const char* expected;
    } rows[] = {
        {" align=right>12.5</td>", false, false, "12.5"},
        {"no closing bracket at all", false, false, ""},
        {">a<br>b<BR>c", true, false, "a\r\nbc"},
        {">a<br>b", false, false, "ab"},
        {">A &amp; B", true, true, "A & B"},
        {">A &amp; B", false, false, "A &amp; B"},
        {" class=x><a href=\"/q\">IBM</a> <b>Corp</b> ", false, false, "IBM Corp "},
        {"", false, false, ""},
    };
    for (const auto& r : rows) {
        QString cell = QString::fromLatin1(r.cell);
        // Worked case: " class=x><a href=...>IBM</a> <b>Corp</b> " loses everything up to the
        // first '>' and then each tag, which leaves "IBM Corp " with its trailing blank. A cell
        // with no '>' at all gives "".
        EXPECT_EQ(CleanCell(cell, r.breaks, r.amps, false), QString::fromLatin1(r.expected)) << r.cell;
    }
    QString cell = QStringLiteral(">x<br>y");
    CleanCell(cell, true, false, false);
    EXPECT_EQ(cell, QStringLiteral(">x\r\ny"));  // replaced in the caller's text
}

// CleanCell's link mode returns the double-quoted href of the cell's link. An unquoted or empty
// href gives "", and so does "<a HREF", where the two parts use different cases, while "<A HREF"
// and "<A Href" are found.
TEST_F(MiscTest, CleanCellLinkMode)
{
    const struct
    {
        const char* cell;
        const char* expected;
    } rows[] = {
        {" nowrap><a href=\"http://example.test/q?s=IBM\">IBM</a>", "http://example.test/q?s=IBM"},
        {"><A HREF=\"/news/1.html\">News</A>", "/news/1.html"},
        {"><A Href=\"x.htm\">X</A>", "x.htm"},
        {"><a href=http://example.test/>X</a>", ""},
        {"><a href=\"\">X</a>", ""},
        {"><a HREF=\"mixed\">X</a>", ""},
        {"plain text", ""},
    };
    for (const auto& r : rows) {
        QString cell = QString::fromLatin1(r.cell);
        EXPECT_EQ(CleanCell(cell, false, false, true), QString::fromLatin1(r.expected)) << r.cell;
    }
    QString cell = QStringLiteral("><a href=\"u\">x</a>");
    CleanCell(cell, false, false, true);
    // Link mode rewrites the caller's text as well: the lower-case "<a" becomes "<A", and the rest
    // of the tag is left as it was.
    EXPECT_EQ(cell, QStringLiteral("><A href=\"u\">x</a>"));
}

TEST_F(MiscTest, NormaliseTagsAndReplaceWords)
{
    // The replacements act on letter runs anywhere in the text, not only inside angle brackets. So
    // "Thursday" and "Trade" lose their capitals, while "<tD>" keeps its mixed case because that
    // spelling is not among the ones replaced.
    QString page = QStringLiteral("<TD>Thursday</TD><Tr><TH>Trade</TH></TR><TABLE></Table><tD>TrAde");
    const QString result = NormaliseTags(page, true, true, true, true);
    EXPECT_EQ(result, QStringLiteral("<td>thursday</td><tr><th>trade</th></tr><table></table><tD>trAde"));
    // NormaliseTags also rewrites the page passed in, so the argument and the result are the same
    // text.
    EXPECT_EQ(page, result);

    QString onlyTd = QStringLiteral("<TD>The Table</TD>");
    // With only the second flag set, only the TD spellings are lowered; "The" and "Table" keep
    // their capitals.
    EXPECT_EQ(NormaliseTags(onlyTd, false, true, false, false), QStringLiteral("<td>The Table</td>"));

    QString text = QStringLiteral("Buy BUY Buy SELL");
    // Each listed word is lowered only where it appears in exactly that case, so "Buy" is left
    // alone, and an empty entry in the list changes nothing.
    EXPECT_EQ(ReplaceWords(text, {QStringLiteral("BUY"), QString(), QStringLiteral("SELL")}),
              QStringLiteral("Buy buy Buy sell"));
    EXPECT_EQ(text, QStringLiteral("Buy buy Buy sell"));
}

TEST_F(MiscTest, LongPagesAreSearchedLikeShortOnes)
{
    // The filler puts the matches 40000 characters or more into the text, so the searches must
    // cover the whole string, however long.
    const QString filler(40000, u'x');
    QString page = filler + QStringLiteral("<table id=1></table>") + filler +
                   QStringLiteral("<TABLE id=2><tr><td>far</td></tr></table>");
    EXPECT_EQ(CutTable(page, 2), QStringLiteral("<table id=2><tr><td>far</td></tr>"));
    QString cell = filler + QStringLiteral("<a href=\"http://far.test/\">x</a>");
    EXPECT_EQ(CleanCell(cell, false, false, true), QStringLiteral("http://far.test/"));
    QString text = QStringLiteral(">") + filler;
    // Everything after the first '>' is kept as text, so all 40000 filler characters come back.
    EXPECT_EQ(CleanCell(text, false, false, false).size(), 40000);
}

TEST_F(MiscTest, ReadFile)
{
    // A missing file gives an empty string, even when the path uses backslashes.
    EXPECT_EQ(ReadFile(AppPath() + QStringLiteral("\\Cache\\DataSheet\\missing.Sh")), QString());
    ASSERT_TRUE(MakeDir(AppPath() + QStringLiteral("/Cache/DataSheet")));
    // The length is given explicitly because the bytes hold a NUL; without it the array would stop
    // at the NUL and hold 13 bytes instead of 16.
    const QByteArray bytes("Last\x80 caf\xe9\r\n\0end", 16);
    ASSERT_TRUE(WriteFileAtomic(AppPath() + QStringLiteral("/Cache/DataSheet/Yahooquote.Sh"), bytes));
    // The name differs from the one written only in the case of one letter, and the file is still
    // found.
    const QString text = ReadFile(AppPath() + QStringLiteral("\\Cache\\DataSheet\\YahooQuote.Sh"));
    // Each of the 16 bytes becomes one character: 0x80 comes back as the euro sign, 0xE9 as é, and
    // the NUL and the text after it are kept.
    EXPECT_EQ(text.size(), 16);
    EXPECT_EQ(text, QString::fromUtf8("Last\u20ac caf\u00e9\r\n") + QChar(u'\0') + QStringLiteral("end"));
}

TEST_F(MiscTest, ToDouble)
{
    const struct
    {
        QVariant in;
        double result;
        bool zeroed;  // the caller's variable was set to 0
    } rows[] = {
        {QStringLiteral("1,234.5"), 1234.5, false},
        {QStringLiteral("abc"), 0, true},
        {QStringLiteral(""), 0, true},
        {QVariant(), 0, true},
        {QStringLiteral("N/A"), 0, true},
        {QStringLiteral("-0.25"), -0.25, false},
        {QStringLiteral("$5"), 5, false},
        {QStringLiteral("1e3"), 1000, false},
        {QVariant(12.5), 12.5, false},
        {QStringLiteral("0"), 0, false},
    };
    for (const auto& r : rows) {
        QVariant v = r.in;
        EXPECT_DOUBLE_EQ(ToDouble(v), r.result) << r.in.toString().toStdString();
        if (r.zeroed) {
            // The invalid QVariant row also comes back valid, holding the number 0.
            EXPECT_TRUE(v.isValid());
            EXPECT_EQ(v.toDouble(), 0);
        } else {
            EXPECT_EQ(v, r.in);
        }
    }
    // A temporary is accepted, so the zeroing shown above affects only variables the caller passes
    // in, not values that must be written back.
    EXPECT_DOUBLE_EQ(ToDouble(QStringLiteral("2,000")), 2000);
}

TEST_F(MiscTest, OpenURLAfterTheConnectionCheck)
{
    // The key must exist so that the Prompt setting below can be stored under it.
    mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
    // With Prompt set to "0", OpenURL opens the address straight away.
    Settings::SaveSetting(QString::fromLatin1(Settings::Prompt), QStringLiteral("0"));
    OpenURL(QStringLiteral("http://example.test/q?s=IBM"));
    EXPECT_EQ(test::shell().opened, QStringList{QStringLiteral("http://example.test/q?s=IBM")});
    // OpenURL leaves no override cursor behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EmptyProc();
}
