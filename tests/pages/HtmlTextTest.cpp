#include "pages/PageText.h"

#include <gtest/gtest.h>

TEST(HtmlText, EscapesMarkupButKeepsEntities)
{
    struct Case
    {
        const char* in;
        const char* text;
        const char* attribute;
    };
    const Case cases[] = {
        {"Plain Name Inc", "Plain Name Inc", "Plain Name Inc"},
        {"AT&T <b>", "AT&amp;T &lt;b&gt;", "AT&amp;T &lt;b&gt;"},
        {"1&nbsp;200 &#160; &#xA0; &amp;", "1&nbsp;200 &#160; &#xA0; &amp;", "1&nbsp;200 &#160; &#xA0; &amp;"},
        // Not entities: no name, no digits, no closing semicolon.
        {"& &; &#; &#x; &nbsp &1;", "&amp; &amp;; &amp;#; &amp;#x; &amp;nbsp &amp;1;",
         "&amp; &amp;; &amp;#; &amp;#x; &amp;nbsp &amp;1;"},
        {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
        {"x&", "x&amp;", "x&amp;"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeHtmlText(QString::fromUtf8(c.in)), QString::fromUtf8(c.text)) << c.in;
        EXPECT_EQ(EscapeHtmlAttribute(QString::fromUtf8(c.in)), QString::fromUtf8(c.attribute)) << c.in;
        // The same put at the end of a page, from a piece of a longer text: what
        // follows the piece ("amp;") does not make its last "&" an entity.
        const QString in = QString::fromUtf8(c.in);
        const QString longer = QStringLiteral("<") + in + QStringLiteral("amp;");
        const QStringView piece = QStringView(longer).mid(1, in.size());
        QString page = QStringLiteral("<td>");
        AppendEscapedHtmlText(page, piece);
        EXPECT_EQ(page, QStringLiteral("<td>") + QString::fromUtf8(c.text)) << c.in;
        page = QStringLiteral("<a href=\"");
        AppendEscapedHtmlAttribute(page, piece);
        EXPECT_EQ(page, QStringLiteral("<a href=\"") + QString::fromUtf8(c.attribute)) << c.in;
    }
}

// A name is found however the page writes its characters; markup is not read into
// entities, and a page without them is searched as IndexOfText searches it.
TEST(HtmlText, NamesAreFoundWrittenWithEntities)
{
    struct Case
    {
        const char* name;
        const char* page;
        const char* wanted;
        int from;
        int at;   // -1: not found
        int end;  // just past the match
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
    };
    const Case cases[] = {
        {"as written", "<td>Philadelphia Gold & Silver</td>", "Philadelphia Gold & Silver", 0, 4, 30},
        {"ampersand entity", "<td>Philadelphia Gold &amp; Silver</td>", "Philadelphia Gold & Silver", 0, 4, 34},
        {"apostrophe by number", "<td>Volume in 000&#39;s</td>", "Volume in 000's", 0, 4, 23},
        {"apostrophe by name", "Volume in 000&apos;s", "Volume in 000's", 0, 0, 20},
        {"hexadecimal reference", "Gold &#x26; Silver", "Gold & Silver", 0, 0, 18},
        {"letters by number", "&#65;sia", "Asia", 0, 0, 8},
        {"no-break space for a blank", "Dow&nbsp;Jones&#160;Spot", "Dow Jones Spot", 0, 0, 24},
        {"quote, less and greater", "a &quot;b&quot; &lt;c&gt;", "a \"b\" <c>", 0, 0, 25},
        {"searched from a position", "Composite 65 Composite", "Composite", 1, 13, 22},
        {"a bare ampersand is itself", "AT&T", "AT&T", 0, 0, 4},
        // Not read as entities: no semicolon, an unknown name, more digits than a
        // character needs.
        {"no semicolon", "Gold &amp Silver", "Gold & Silver", 0, -1, 0},
        {"unknown name", "Gold &and; Silver", "Gold & Silver", 0, -1, 0},
        {"too many digits", "&#0000000065;", "A", 0, -1, 0},
        {"an entity is no blank of its own", "Dow&amp;Jones", "Dow Jones", 0, -1, 0},
        {"absent", "Nasdaq 100", "Nasdaq 1000", 0, -1, 0},
        {"empty name", "abc", "", 2, 2, 2},
        {"start past the end", "abc", "a", 4, -1, 0},
        // Without regard to case: A-Z in either case, as written or as entities.
        {"any case", "BUYBACKS &amp; Repurchases", "Buybacks & repurchases", 0, 0, 26, Qt::CaseInsensitive},
        {"any case by number", "&#66;uy", "bUY", 0, 0, 7, Qt::CaseInsensitive},
        {"case kept by default", "BUYBACKS", "Buybacks", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = QString::fromUtf8(c.page);
        qsizetype end = -1;
        EXPECT_EQ(IndexOfName(page, QString::fromUtf8(c.wanted), c.from, &end, c.cs), c.at);
        if (c.at >= 0) {
            EXPECT_EQ(end, c.end);
        }
        // Without entities in the page, the plain search's answer.
        if (!page.contains(QLatin1Char('&')) && c.cs == Qt::CaseSensitive) {
            EXPECT_EQ(IndexOfName(page, QString::fromUtf8(c.wanted), c.from),
                      IndexOfText(page, QString::fromUtf8(c.wanted), c.from));
        }
    }
}
