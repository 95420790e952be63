// The rewritten text the reports and the summary sections search instead of a
// rewritten copy of their page: for the program's lists of rewrites and for pages
// crowded with what they rewrite (words that meet, words split by the words taken
// out, tags in every case), every search and every cut gives what the rewritten copy
// gives.

#include "pages/PageText.h"
#include "reports/RewrittenText.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

using reports::Rewrite;
using reports::RewrittenText;
using reports::TextSpan;

namespace {

// The lists of the sections and reports, and a few of their own.
const Rewrite kStatement[] = {
    {"\t", " "}, {"TD", "td"}, {"Td", "td"}, {"TR", "tr"}, {"TH", "th"}, {"ii", ""}, {"</font></font>", "</font>"}};
const Rewrite kIncome[] = {{"\t", " "},
                           {"TD", "td"},
                           {"Td", "td"},
                           {"TR", "tr"},
                           {"TH", "th"},
                           {"ii", ""},
                           {"<th colspan=5>", "<th>"},
                           {" colspan=5>", "></td><td></td><td></td><td></td><td>"}};
const Rewrite kEstimates[] = {{"\n", " "},  {"\t", " "},  {"TR", "tr"}, {"Tr", "tr"},
                              {"TD", "td"}, {"Td", "td"}, {"TH", "th"}, {"Th", "th"}};
const Rewrite kBrokers[] = {{"\t", " "},           {"TABLE", "table"}, {"Table", "table"}, {"TR", "tr"}, {"Tr", "tr"},
                            {"TD", "td"},          {"Td", "td"},       {"&nbsp;", ""},     {",", ""},    {"News", ""},
                            {"BrokerReports", ""}, {"Chart", ""},      {"Compare", ""}};
const Rewrite kFilings[] = {{"\t", " "},        {"TABLE", "table"}, {"TD", "td"},
                            {"Td", "td"},       {"TR", "tr"},       {"Tr", "tr"},
                            {":", "</td><td>"}, {"<A HREF=", "<>"}, {"ALT=\"Full Filing\">", "<>"},
                            {"/A", ""}};
const Rewrite kInsiders[] = {{"<TABLE", "<table"},
                             {"<Table", "<table"},
                             {"\t", " "},
                             {"TD", "td"},
                             {"Td", "td"},
                             {"TR", "tr"},
                             {"TH", "th"},
                             {"<td><a href=\"", "<td>"},
                             {".html\">", ".html></td><td>"}};
const Rewrite kValues[] = {{"<br>", "</td><td></td><td>"}};
const Rewrite kRepeats[] = {{"aa", "a"}, {"ab", "ba"}, {"b", ""}};  // rewrites that feed the next one
// Each rewrite makes the next one's word one character further to the left.
const Rewrite kCascade[] = {{"q", ""}, {"ab", "b"}, {"cb", "b"}, {"db", ""}};

struct ListCase
{
    const char* name;
    std::span<const Rewrite> rewrites;
};

const ListCase kLists[] = {
    {"statement", kStatement}, {"income", kIncome},
    {"estimates", kEstimates}, {"brokers", kBrokers},
    {"filings", kFilings},     {"insiders", kInsiders},
    {"values", kValues},       {"repeats", kRepeats},
    {"cascade", kCascade},     {"none", {}},
};

// Pieces a page is drawn from: the rewrites' words, their halves, tags in every case.
const char* const kPieces[] = {
    "<td>",
    "<TD>",
    "<Td>",
    "</td>",
    "</TD>",
    "<tr>",
    "<TR>",
    "<Tr>",
    "</tr>",
    "</TR>",
    "<th",
    "<TH",
    "<Th",
    "<table>",
    "<TABLE>",
    "<Table>",
    "</table>",
    "</TABLE>",
    "T",
    "D",
    "R",
    "H",
    "t",
    "d",
    "r",
    "h",
    "ii",
    "i",
    "</font>",
    "</font></font>",
    "<",
    "/",
    ">",
    " colspan=5>",
    "<th colspan=5>",
    "colspan",
    "\t",
    "\n",
    " ",
    ",",
    "&nbsp;",
    "&nb",
    "sp;",
    "News",
    "Ne",
    "ws",
    "Chart",
    "Ch",
    "art",
    "Compare",
    "Com",
    "BrokerReports",
    "Broker",
    "Reports",
    ":",
    "<A HREF=",
    "ALT=\"Full Filing\">",
    "/A",
    "<td><a href=\"",
    ".html\">",
    "<br>",
    "<b",
    "r>",
    "a",
    "b",
    "x",
    "c",
    "q",
    "dcaqb",
    "Sells",
    "Annual Balance Sheet",
    "12:30",
    "1,234",
    "\xe9",
};

QString page(std::mt19937& random, int pieces)
{
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    QString text;
    for (int k = 0; k < pieces; ++k)
        text += QString::fromLatin1(kPieces[pick(random)]);
    return text;
}

QString rewrittenCopy(QString text, std::span<const Rewrite> rewrites)
{
    for (const Rewrite& r : rewrites)
        ReplaceAll(text, QLatin1String(r.from), QLatin1String(r.to));
    return text;
}

const char* const kMarkers[] = {"<tr",     "</tr>", "<td", "</td>",    "<table", "</table>",
                                "<th",     "tr",    "td ", " ",        "Sells",  "Annual Balance Sheet",
                                "</font>", "a",     "<>",  "</td><td>"};

}  // namespace

TEST(RewrittenTextTest, EverySearchAndCutIsThatOfTheRewrittenCopy)
{
    std::mt19937 random(20261210);
    for (const ListCase& list : kLists) {
        for (int round = 0; round < 60; ++round) {
            const QString original = page(random, 5 + round * 3);
            const QString copy = rewrittenCopy(original, list.rewrites);
            SCOPED_TRACE(std::string(list.name) + " page " + original.toStdString());
            RewrittenText text(original, list.rewrites);
            // Searches first, from the start on (as the sections walk), so the text
            // is rewritten only as far as they reach.
            for (const char* m : kMarkers) {
                const QLatin1String marker(m);
                for (qsizetype from = 0; from <= copy.size() + 1; from += 1 + round % 3) {
                    ASSERT_EQ(text.indexOf(marker, from), IndexOfText(copy, marker, from)) << m << " from " << from;
                    ASSERT_EQ(text.indexOf(marker, from, Qt::CaseInsensitive),
                              IndexOfText(copy, marker, from, Qt::CaseInsensitive))
                        << m << " from " << from << " without case";
                    const qsizetype end = from + 7 + round % 11;
                    const qsizetype bounded =
                        IndexOfText(QStringView(copy).first(std::min(end, copy.size())), marker, from);
                    ASSERT_EQ(text.indexOf(marker, from, Qt::CaseSensitive, end), bounded)
                        << m << " from " << from << " up to " << end;
                }
            }
            for (qsizetype begin = 0; begin < copy.size(); begin += 1 + round % 5)
                ASSERT_EQ(text.text(TextSpan{begin, begin + 9}), copy.mid(begin, 9)) << "at " << begin;
            ASSERT_EQ(text.size(), copy.size());
            ASSERT_EQ(text.text(TextSpan{0, copy.size() + 5}), copy);
        }
    }
}

// A long page with the words that are rewritten now and then: only what a search
// reaches is rewritten, and the result is still that of the copy wherever it looks.
TEST(RewrittenTextTest, ALongPageIsRewrittenAsFarAsTheSearchesReach)
{
    QString original;
    for (int row = 0; row < 4000; ++row)
        original += QStringLiteral("<TR><TD>Broker %1, Inc.</TD><TD>News &amp; Chart</TD></TR>\r\n").arg(row);
    original += QStringLiteral("Sells<TABLE><tr><td>12</td></tr></TABLE>");
    const QString copy = rewrittenCopy(original, kBrokers);
    RewrittenText text(original, kBrokers);
    qsizetype from = 0;
    for (int k = 0; k < 300; ++k) {
        const qsizetype at = text.indexOf(QLatin1String("<td"), from);
        ASSERT_EQ(at, IndexOfText(copy, QLatin1String("<td"), from));
        const qsizetype close = text.indexOf(QLatin1String("</td>"), at);
        ASSERT_EQ(text.text({at, close}), copy.mid(at, close - at));
        from = close;
    }
    EXPECT_EQ(text.indexOf(QLatin1String("Sells")), copy.indexOf(QLatin1String("Sells")));
    EXPECT_EQ(text.indexOf(QLatin1String("</table"), 0, Qt::CaseInsensitive),
              IndexOfText(copy, QLatin1String("</table"), 0, Qt::CaseInsensitive));
}

// Rows each with a five-column cell, the replacement standing alone between them:
// some with a tag closed by the replacement's first character ("</tr colspan=5>"
// becomes "</tr></td>..."), some with the words close together (rewritten as one
// stretch). Every row walk and search across them is that of the copy.
TEST(RewrittenTextTest, SearchesAcrossLoneReplacementsAreThoseOfTheCopy)
{
    QString original = QStringLiteral("<table>");
    for (int row = 0; row < 600; ++row) {
        original += QStringLiteral("<TR><TD>Item %1</TD><TD colspan=5>Spanning</TD></TR>\r\n").arg(row);
        if (row % 7 == 3)
            original += QStringLiteral("<TR><TD>x</tr colspan=5>y</TD></TR>\r\n");
        if (row % 11 == 5)
            original += QStringLiteral("<TR><TH colspan=5> colspan=5>z</TD></TR>\r\n");
    }
    original += QStringLiteral("</table>");
    const QString copy = rewrittenCopy(original, kIncome);
    RewrittenText text(original, kIncome);
    for (const char* m : {"<tr", "</tr>", "<td", "</td>", "</table>", "<th>"}) {
        const QLatin1String marker(m);
        for (qsizetype from = 0; from <= copy.size(); from += 97) {
            ASSERT_EQ(text.indexOf(marker, from), IndexOfText(copy, marker, from)) << m << " from " << from;
            ASSERT_EQ(text.indexOf(marker, from, Qt::CaseInsensitive),
                      IndexOfText(copy, marker, from, Qt::CaseInsensitive))
                << m << " from " << from << " without case";
        }
    }
    qsizetype from = 0;
    int rows = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<tr"), from);
        ASSERT_EQ(open, IndexOfText(copy, QLatin1String("<tr"), from));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("</tr>"), open);
        ASSERT_EQ(close, IndexOfText(copy, QLatin1String("</tr>"), open));
        if (close < 0)
            break;
        ASSERT_EQ(text.text({open, close}), copy.mid(open, close - open));
        from = close;
        ++rows;
    }
    EXPECT_GT(rows, 600);
    EXPECT_EQ(text.size(), copy.size());
}

// A piece is cut from the rewritten text: where the rewrites lengthen the text, a
// piece may run past the length of the page it was made from.
TEST(RewrittenTextTest, APieceOfALengthenedTextRunsToItsOwnEnd)
{
    const Rewrite brackets[] = {{"(", "\r\n("}};
    const Rewrite breaks[] = {{"<br>", "</td><td></td><td>"}};
    const QString original = QStringLiteral("((((((((((<td>1<br>2</td><td>3</td>");
    const QString copy = rewrittenCopy(original, brackets);
    RewrittenText text(original, brackets);
    const qsizetype open = copy.indexOf(QLatin1String("<td>"));
    const qsizetype close = copy.lastIndexOf(QLatin1String("</td>"));
    ASSERT_GT(close, original.size());
    RewrittenText piece = text.piece({open, close}, breaks);
    EXPECT_EQ(piece.text({0, RewrittenText::kEnd}), rewrittenCopy(copy.mid(open, close - open), breaks));
}
