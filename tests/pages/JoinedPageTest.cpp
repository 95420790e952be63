// A page joined and prepared piece by piece as far as the searches reach gives the
// text the whole-page passes give (Qt's own replacements one after the other), wherever
// the pieces end: a label split by a line break, a tag made by a removal, replacements
// that meet at a piece's end. Its search and cut keep InStr's and Mid's rules.
#include "pages/JoinedPage.h"
#include "pages/PageText.h"
#include "platform/Codec.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Steps = std::initializer_list<JoinedPage::Step>;

// The page as the readers once made it: decoded whole, each step over the whole text.
QString wholePage(const QByteArray& bytes, bool dropTabs, Steps steps)
{
    QString text = fromCp1252(bytes);
    text.remove(u'\r');
    text.remove(u'\n');
    if (dropTabs)
        text.remove(u'\t');
    for (const JoinedPage::Step& step : steps) {
        if (step.find)
            text.replace(QLatin1String(step.find), QLatin1String(step.with));
        else
            NormaliseTags(text, true, true, true, true);
    }
    return text;
}

// Every first piece from one character to past the page's end.
struct PieceLengths
{
    explicit PieceLengths(qsizetype page) : last(page + 2) {}
    ~PieceLengths() { JoinedPage::setFirstPiece(0); }
    qsizetype last;
};

}  // namespace

TEST(JoinedPage, PiecesGiveWhatTheWholePageGives)
{
    const Steps quote = {{"<sup>", " "}, {"</sup>", ""}, {"<sub>", ""}, {"</sub>", ""}, JoinedPage::kNormaliseTags};
    const Steps news = {{"  ", ""},     JoinedPage::kNormaliseTags, {"TH", "td"}, {"Th", "td"},
                        {"&#187;", ""}, {" - <i>", "</td><td>"}};
    const Steps html = {{"HTML", "html"}, {"Html", "html"}};
    struct Case
    {
        const char* name;
        QByteArray page;
        bool dropTabs;
        Steps steps;
        std::vector<const char*> markers;  // each searched from every position
    };
    const Case cases[] = {
        {"a label split by a line break",
         "<td>Mkt Cap\r\n<br>145.6B</TD><td>Yie\nld<br>0.71</td>",
         true,
         quote,
         {"Cap<br>", "Yield<br>", "</td>"}},
        {"a tag made by a removal",
         "x T<sub>D y <s</sup>ub>z</sub> <su</sup>p> T</sub>able",
         true,
         quote,
         {"td", "<sup>", "table", "z"}},
        {"a removal that meets a line break", "<su\r\np>1<sub\t>2</s\tup>3", true, quote, {"1", "2", "3"}},
        {"doubled blanks across the pieces",
         "a     b\t\t  c - <i>AP</i> &#18\r\n7;  THe",
         true,
         news,
         {"b", "c", "</td><td>", "the", "td"}},
        {"replacements that grow", " - <i> - <i>x - <i>", false, news, {"</td><td>", "x"}},
        {"letter case of the html tag", "<HTML><Ht\r\nml>HTMLHtmlHTML</HTML>", false, html, {"<html>", "</html>"}},
        {"bytes above ASCII",
         "\x80\x93<sup>\xA0\xFF"
         "T\x9F"
         "d Table",
         true,
         quote,
         {"\xA0", "table"}},
        {"nothing but line breaks", "\r\n\r\n\n\r", true, quote, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = wholePage(c.page, c.dropTabs, c.steps);
        const PieceLengths lengths(c.page.size());
        for (qsizetype first = 1; first <= lengths.last; ++first) {
            SCOPED_TRACE(first);
            JoinedPage::setFirstPiece(first);
            JoinedPage whole(QByteArrayView(c.page), c.dropTabs, c.steps);
            EXPECT_EQ(whole.whole().toString(), expected);
            for (const char* marker : c.markers) {
                const QString find = fromCp1252(QByteArray(marker));
                for (int start = 1; start <= expected.size() + 2; ++start) {
                    // A page of its own for each search: it is prepared only as far as this one reaches.
                    JoinedPage page(QByteArrayView(c.page), c.dropTabs, c.steps);
                    const qsizetype at = start > expected.size() + 1 ? -1 : expected.indexOf(find, start - 1);
                    ASSERT_EQ(page.find(start, QLatin1String(marker)), int(at + 1)) << marker << " from " << start;
                }
            }
            // The same over a text already read.
            const QString text = fromCp1252(c.page);
            JoinedPage fromText(QStringView(text), c.dropTabs, c.steps);
            EXPECT_EQ(fromText.whole().toString(), expected);
        }
    }
}

TEST(JoinedPage, SearchAndCutKeepTheirRules)
{
    const QByteArray bytes("ab\r\ncd\tef");
    JoinedPage page(QByteArrayView(bytes), true);
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(page.find(1, QLatin1String("bc")), 2);
    EXPECT_EQ(page.find(7, QLatin1String("f")), 0);  // one past the end: nothing
    EXPECT_EQ(page.find(99, QLatin1String("a")), 0);
    EXPECT_THROW(page.find(0, QLatin1String("a")), RuntimeError);
    EXPECT_EQ(page.mid(3, 2).toString(), QStringLiteral("cd"));
    EXPECT_EQ(page.mid(5, 99).toString(), QStringLiteral("ef"));
    EXPECT_TRUE(page.mid(7, 1).isEmpty());
    EXPECT_THROW(page.mid(0, 1), RuntimeError);
    EXPECT_THROW(page.mid(1, -1), RuntimeError);

    EXPECT_TRUE(JoinedPage(QByteArrayView("\r\n\n")).isEmpty());
    EXPECT_FALSE(JoinedPage(QByteArrayView("\r\t\n"), true).isEmpty());  // a tab is not a line break
}
