// Article bodies as the news reader shows them: transfer encodings, charsets, MIME
// parts named instead of dumped, HTML as its text, and malformed articles read as far
// as they go. The articles of tests/fixtures/news/mime are whole (header, empty line,
// body) as a news server stores them.
#include "services/NewsText.h"

#include "FixtureFiles.h"
#include "MimeEncodings.h"

#include <gtest/gtest.h>

namespace {

// An article's MIME fields and its body as the reader gets it from BODY: the lines
// joined by CR LF, without the line end of the last.
struct SplitArticle
{
    NewsText::Mime mime;
    QByteArray body;
};

// Splits at the first CR LF CR LF: the header is the bytes before it, and the body is the bytes
// after its four bytes.
SplitArticle split(const QByteArray& article)
{
    const qsizetype blank = article.indexOf("\r\n\r\n");
    QList<QByteArray> header;
    // Lines are split at LF, and a trailing CR is dropped. A line starting with a space or tab is
    // a folded continuation: it is appended, leading blank included, to the line before. At the
    // very start there is nothing to join, so such a line stays a line of its own.
    for (const QByteArray& line : article.left(blank).split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !header.isEmpty())
            header.last() += l;
        else
            header << l;
    }
    // The +4 skips both line ends of the empty line. Chopping one final CR LF gives the body the
    // shape BODY delivers, so a body ending in two line ends keeps one.
    QByteArray body = article.mid(blank + 4);
    if (body.endsWith("\r\n"))
        body.chop(2);
    return {NewsText::Mime::Of(header), body};
}

QByteArray fixture(const char* name)
{
    return test::fixture(QStringLiteral("news/mime/") + QString::fromLatin1(name));
}

TEST(NewsBodyTest, ArticlesAreShownInTheirEncodingCharsetAndParts)
{
    // Each fixture is run through split and then Body, the way the reader gets an article, so
    // these cases test the header unfolding and the body's trimmed last line end together with the
    // decoding.
    const struct
    {
        const char* name;
        const char* file;
        QString text;
    } cases[] = {
        {"quoted-printable in UTF-8, a soft break and =XX", "qp_utf8.txt",
         QStringLiteral("Kurs 12,50 \u20ac f\u00fcr die Aktie, und das ist eine lange Zeile, die weitergeht.\r\n"
                        "Gr\u00fc\u00dfe")},
        {"base64 over several lines, ISO-8859-15", "base64_latin9.txt",
         QStringLiteral("Le caf\u00e9 co\u00fbte 3 \u20ac\r\nA bient\u00f4t\r\n")},
        {"text and an attachment", "multipart_attachment.txt",
         QStringLiteral("The quarterly report is attached. Net: 4,2 Mio \u20ac.\r\n\r\n"
                        "[Part: application/pdf \"report.pdf\", 1,280 bytes]")},
        {"HTML only, with a picture", "html_only.txt",
         QStringLiteral("Price & volume: 12,50 \u20ac\r\n\r\nSee\r\nthe chart <below>.\r\n\r\n"
                        "[Part: image/png, 100 bytes]")},
        {"flowed, delsp=yes: paragraphs unflowed", "flowed.txt",
         QStringLiteral("Die Aktie ist heute stark gestiegen, der Kurs wurde umgebrochen.\r\n\r\n"
                        "> Ein Zitat, das weitergeht.\r\n\r\nFrom here on\r\n-- \r\nAnn")},
        {"nested: the plain alternative, the picture named", "nested.txt",
         QStringLiteral("Gr\u00fc\u00dfe aus Z\u00fcrich\r\n\r\n[Part: image/png \"K\u00fcrve 1.png\", 8 bytes]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitArticle a = split(fixture(c.file));
        // ASSERT rather than EXPECT stops a case whose header yields no declared MIME fields
        // before its undecoded body is compared.
        ASSERT_TRUE(a.mime.declared());
        EXPECT_EQ(NewsText::Body(a.body, a.mime), c.text);
    }
}

TEST(NewsBodyTest, SmallAndMalformedBodies)
{
    // The undecoded-base64 cases show the rules by their numbers. "S3Vyc" has five characters: one
    // group of four gives 3 bytes, "Kur", and the lone fifth character is under a byte and is
    // dropped. "AAEC" is one group, 3 bytes, as the part line states. Padding or garbage inside a
    // stream ends it after "Kurs". Quoted-printable keeps =ZZ and a short =4 as written.
    const struct
    {
        const char* name;
        QByteArray contentType, transferEncoding, body;
        // Expected text, compared whole: part lines, blank lines between parts and trailing line
        // ends all count.
        QString text;
    } cases[] = {
        {"no MIME fields: as it came", "", "", "Prix \x80 =E2=82=AC S3Vy",
         QStringLiteral("Prix \u20ac =E2=82=AC S3Vy")},
        {"8bit in its charset", "text/plain; charset=koi8-r", "8bit", "\xf0\xd2\xc9\xd7\xc5\xd4",
         QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        {"quoted-printable, Latin-1, lower-case hex, bad escapes", "text/plain; charset=iso-8859-1", "Quoted-Printable",
         "caf=e9 =3D 1 =ZZ =4", QStringLiteral("caf\u00e9 = 1 =ZZ =4")},
        {"quoted-printable, blanks at line ends dropped", "text/plain", "quoted-printable", "a  \r\nb\t\r\nc=20",
         QStringLiteral("a\r\nb\r\nc ")},
        {"quoted-printable, a soft break at the very end", "text/plain", "quoted-printable",
         "end=", QStringLiteral("end")},
        {"base64 without padding", "text/plain", "base64", "S3Vycw", QStringLiteral("Kurs")},
        {"base64 with padding inside and garbage", "text/plain", "base64", "S3Vy=cw=\r\n!!*", QStringLiteral("Kurs")},
        {"base64, a lone last character", "text/plain", "base64", "S3Vyc", QStringLiteral("Kur")},
        {"transfer encoding without a type", "", "base64", "SGVsbG8=", QStringLiteral("Hello")},
        {"an unknown transfer encoding: as it came", "text/plain", "x-uuencode", "begin 644 x",
         QStringLiteral("begin 644 x")},
        {"HTML alone", "text/html; charset=utf-8", "", "<b>Hi</b> &euro;5", QStringLiteral("Hi \u20ac5")},
        {"a single part that is no text", "application/octet-stream; name=data.bin", "base64", "AAEC",
         QStringLiteral("[Part: application/octet-stream \"data.bin\", 3 bytes]")},
        {"a type that is no type: text", "nonsense", "quoted-printable", "=41", QStringLiteral("A")},
        {"multipart without a boundary: its text", "multipart/mixed", "", "hello\r\n--x",
         QStringLiteral("hello\r\n--x")},
        {"multipart whose boundary never comes: its text", "multipart/mixed; boundary=zz", "", "just text",
         QStringLiteral("just text")},
        {"no close delimiter: the last part runs to the end", "multipart/mixed; boundary=b", "",
         "--b\r\n\r\npart one\r\n--b\r\nContent-Type: text/plain\r\n\r\nsecond",
         QStringLiteral("part one\r\n\r\n[Part: text/plain, 6 bytes]")},
        {"a part without header or empty line", "multipart/mixed; boundary=b", "",
         "preamble\r\n--b\r\nno header here\r\n--b--\r\nepilogue", QStringLiteral("no header here")},
        {"a delimiter with blanks after it, an empty part", "multipart/mixed; boundary=\"b c\"", "",
         "--b c  \r\n\r\nfirst\r\n--b c\r\n--b c--", QStringLiteral("first\r\n\r\n[Part: text/plain, 0 bytes]")},
        {"the text attached, HTML inline: HTML shown", "multipart/mixed; boundary=b", "",
         "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\nfile\r\n"
         "--b\r\nContent-Type: text/html\r\n\r\n<p>body</p>\r\n--b--",
         QStringLiteral("body\r\n\r\n[Part: text/plain \"a.txt\", 4 bytes]")},
        {"no text at all: the parts named", "multipart/mixed; boundary=b", "",
         "--b\r\nContent-Type: image/gif; name=\"a \\\"b\\\".gif\"\r\n\r\nGIF\r\n--b--",
         QStringLiteral("[Part: image/gif \"a \"b\".gif\", 3 bytes]")},
        {"a file name of RFC 2231 pieces", "multipart/mixed; boundary=b", "",
         "--b\r\n\r\nx\r\n--b\r\nContent-Type: application/zip\r\n"
         "Content-Disposition: attachment; filename*0*=ISO-8859-1''Gr%FC; filename*1=\"n.zip\"\r\n\r\nPK\r\n--b--",
         QStringLiteral("x\r\n\r\n[Part: application/zip \"Gr\u00fcn.zip\", 2 bytes]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces build the Mime from the content type and transfer encoding alone. Both empty
        // is the case of an article with no MIME fields: there byte 0x80 is expected as the euro
        // sign, while =E2=82=AC and S3Vy stay as they came.
        EXPECT_EQ(NewsText::Body(c.body, {c.contentType, c.transferEncoding}), c.text);
    }
}

TEST(NewsBodyTest, HtmlShowsItsText)
{
    const struct
    {
        const char* html;
        QString text;
    } cases[] = {
        {"<p>a</p><p>b</p>", QStringLiteral("a\r\n\r\nb")},
        {"a<br>b<BR><br><br/>c", QStringLiteral("a\r\nb\r\n\r\nc")},
        {"x &lt;y&gt; &#8364; &#x20AC; &bogus; &amp", QStringLiteral("x <y> \u20ac \u20ac &bogus; &amp")},
        {"<pre>a  b\n  c</pre>d", QStringLiteral("a  b\r\n  c\r\n\r\nd")},
        {"<SCRIPT>if (a<b) x()</script>ok", QStringLiteral("ok")},
        {"unclosed <b tag", QStringLiteral("unclosed <b tag")},
        {"<!-- comment -->text<!-- open", QStringLiteral("text")},
        {"<ul><li>one<li>two</ul>", QStringLiteral("* one\r\n* two")},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", QStringLiteral("a b\r\nc")},
        {"&#0; &#1;", QStringLiteral("\ufffd ?")},
        {"  many   \r\n  blanks  ", QStringLiteral("many blanks")},
    };
    // The HTML source is streamed with a failure, since the cases have no names. Entities are only
    // replaced when whole and known, so "&bogus;" and an unterminated "&amp" stay. &#0; becomes
    // U+FFFD and &#1; a question mark.
    for (const auto& c : cases)
        EXPECT_EQ(NewsText::HtmlText(QString::fromUtf8(c.html)), c.text) << c.html;
}

// Past MaxPartDepth a multipart is named as a part; past MaxNamedParts the parts are
// counted in one line.
TEST(NewsBodyTest, DeepAndManyPartsStayBounded)
{
    QByteArray deep = "innermost";
    // Counting down makes b1 the outermost wrapper and b(MaxPartDepth+2) the innermost. Each pass
    // wraps the text so far as the one part of a new multipart, with a header, an empty line, an
    // open delimiter and a close delimiter. Inside b0 this nests MaxPartDepth+2 multiparts, past
    // the depth bound.
    for (int level = NewsText::MaxPartDepth + 2; level > 0; --level) {
        const QByteArray b = "b" + QByteArray::number(level);
        deep = "Content-Type: multipart/mixed; boundary=" + b + "\r\n\r\n--" + b + "\r\n" + deep + "\r\n--" + b + "--";
    }
    const QString shown =
        NewsText::Body("--b0\r\n\r\nthe text\r\n--b0\r\n" + deep + "\r\n--b0--", {"multipart/mixed; boundary=b0", ""});
    // The first part of b0 is plain text and is shown. The nest after it must collapse into a
    // single "[Part: multipart/mixed, ...]" line, so exactly one part line appears in all.
    EXPECT_TRUE(shown.startsWith("the text\r\n\r\n[Part: multipart/mixed, ")) << shown.toStdString();
    EXPECT_EQ(shown.count("[Part:"), 1);

    // One text part and 150 one-byte image parts. The end line's 50 is 150 minus MaxNamedParts, so
    // this expectation holds only while MaxNamedParts is 100.
    QByteArray many = "--b\r\n\r\nfirst";
    for (int i = 0; i < 150; ++i)
        many += "\r\n--b\r\nContent-Type: image/png\r\n\r\nP";
    const QString listed = NewsText::Body(many + "\r\n--b--", {"multipart/mixed; boundary=b", ""});
    // Singular "byte" for a size of 1, against "bytes" for 0 and 1,280 elsewhere.
    EXPECT_EQ(listed.count("[Part: image/png, 1 byte]"), NewsText::MaxNamedParts);
    EXPECT_TRUE(listed.endsWith("[... and 50 more parts]")) << listed.right(60).toStdString();
}

// Flowed text (what most current newsreaders post): the sender's line ends inside a
// paragraph go, quoted paragraphs keep their marks, and the blanks the format adds
// (stuffing, delsp's marks) are dropped. Text not declared flowed keeps its lines.
TEST(NewsBodyTest, FlowedTextIsShownUnflowed)
{
    // Parameter names and values are matched without regard to case: "DelSp=Yes" is appended below
    // and still acts as delsp=yes.
    const QByteArray flowed = "text/plain; charset=UTF-8; format=flowed";
    const struct
    {
        const char* name;
        // With delsp=yes, "der  " ends in two blanks: one marks the flow and goes, one stays,
        // giving "der umgebro". "umgebro " loses its only blank and joins "chen". A flowed line
        // keeps its blank and line end when the next line is at another quote depth or is the "--
        // " separator.
        QByteArray contentType, transferEncoding, body;
        QString text;
    } cases[] = {
        {"a paragraph over three lines, then a fixed line", flowed, "",
         "Die Aktie ist heute \r\nstark gestiegen, \r\num 12 Prozent.\r\nGr\xc3\xbc\xc3\x9f"
         "e",
         QStringLiteral("Die Aktie ist heute stark gestiegen, um 12 Prozent.\r\nGr\u00fc\u00dfe")},
        {"delsp=yes: the marking blank goes, a word split joins", flowed + "; DelSp=Yes", "",
         "Ein Text, der  \r\numgebro \r\nchen wird.", QStringLiteral("Ein Text, der umgebrochen wird.")},
        {"delsp=no keeps the blank", flowed + "; delsp=no", "", "der \r\numgebrochen",
         QStringLiteral("der umgebrochen")},
        {"space-stuffed lines lose one blank", flowed, "", " From here\r\n >no quote\r\n  two",
         QStringLiteral("From here\r\n>no quote\r\n two")},
        {"quoted paragraphs, nested, and the reply", flowed, "",
         ">> first \r\n>> level\r\n> second \r\n> level\r\n>\r\nMy answer \r\nhere.",
         QStringLiteral(">> first level\r\n> second level\r\n>\r\nMy answer here.")},
        {"a flowed line before another quote depth ends its paragraph", flowed, "", "> quoted \r\nreply",
         QStringLiteral("> quoted \r\nreply")},
        {"the signature separator stands alone", flowed, "", "Ann \r\n-- \r\nAnn Example",
         QStringLiteral("Ann \r\n-- \r\nAnn Example")},
        {"quoted-printable blanks at line ends", "text/plain; format=flowed", "quoted-printable",
         "Kurs=20\r\n12,50 =E2=82=AC=20\r\nheute", QStringLiteral("Kurs 12,50 \u20ac heute")},
        {"not flowed: lines as sent", "text/plain; charset=UTF-8", "", "Die Aktie \r\nsteigt",
         QStringLiteral("Die Aktie \r\nsteigt")},
        {"the flowed part of a multipart", "multipart/mixed; boundary=b", "",
         "--b\r\nContent-Type: text/plain; format=flowed\r\n\r\nein \r\nAbsatz\r\n--b--", QStringLiteral("ein Absatz")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewsText::Body(c.body, {c.contentType, c.transferEncoding}), c.text);
    }
}

// A base64 body of standard lines with one damaged line (a character lost, one gained,
// one mistyped): every other line decodes whole. Lines a writer broke anywhere are
// still read as one stream.
TEST(NewsBodyTest, ADamagedBase64LineCostsThatLineOnly)
{
    QByteArray text;
    // Twenty lines of 71 bytes each ("Zeile NN: ", 60 letters, LF), 1,420 bytes in all. Each
    // line's letters differ, so a misplaced byte would show in the comparisons.
    for (int i = 0; i < 20; ++i)
        text += "Zeile " + QByteArray::number(i).rightJustified(2, '0') + ": " + QByteArray(60, char('a' + i)) + "\n";
    const QByteArray encoded = text.toBase64();
    const QList<QByteArray> lines = test::Base64Lines(text, "\n").split('\n');
    const auto joined = [](const QList<QByteArray>& list) { return list.join("\r\n"); };
    // Damage 0 removes the character at offset 10 of the fourth line; damage 1 inserts a Q there.
    // Either way, that line's character count is no longer a multiple of four.
    for (const auto& [name, damage] : {std::pair{"a character lost", 0}, std::pair{"a character gained", 1}}) {
        SCOPED_TRACE(name);
        QList<QByteArray> damaged = lines;
        if (damage == 0)
            damaged[3].remove(10, 1);
        else
            damaged[3].insert(10, 'Q');
        const QByteArray decoded = NewsText::FromBase64(joined(damaged));
        // The first three lines and the lines after the damaged one are decoded on their own as
        // references. The decoder must match both ends, and may lose bytes only around the damaged
        // line, so its output never exceeds the text.
        const QByteArray before = QByteArray::fromBase64(joined(lines.mid(0, 3)));
        const QByteArray after = QByteArray::fromBase64(lines.mid(4).join());
        EXPECT_TRUE(decoded.startsWith(before));
        EXPECT_TRUE(decoded.endsWith(after));
        EXPECT_LE(decoded.size(), text.size());
    }
    QByteArray odd;
    // 75 is 18 groups of four plus 3, so every line break falls inside a group and the decoder
    // must read across CR LF as one stream.
    for (qsizetype at = 0; at < encoded.size(); at += 75)
        odd += encoded.mid(at, 75) + "\r\n";
    EXPECT_EQ(NewsText::FromBase64(odd), text);
}

// The body box's lines: each line end one LF, a line past MaxBoxLine broken after its
// last blank in its second half (else at the limit, never inside a surrogate pair),
// and the lines a break made, joined back, the line as it was.
TEST(NewsBodyTest, TheBodyBoxGetsShortLinesThatJoinBackToTheText)
{
    const qsizetype max = NewsText::MaxBoxLine;
    // "Kursanstieg " is 12 characters and is repeated max/12*3 times. Each break comes right after
    // a blank, so every shown line holds max/12 whole words. For example, with a MaxBoxLine of
    // 100: 24 words, 288 characters, lines of 96, 96 and 96, each break in the line's second half.
    const QString words = QStringLiteral("Kursanstieg ").repeated(max / 12 * 3);
    // The pair occupies indexes max-1 and max, so a cut at the limit would split it. The line ends
    // at max-1 and the pair starts the next line: 2 + "yz" = 4.
    const QString surrogates = QString(max - 1, u'x') + QStringLiteral("\U0001F4C8") + QStringLiteral("yz");
    const struct
    {
        const char* name;
        QString text;
        QList<qsizetype> lengths;  // of the lines shown
        // 0-based indexes of the shown lines that a break started rather than a line end. In "x",
        // max, max, 5, the lines at 2 and 3 continue the line before.
        QList<qsizetype> continued;
    } cases[] = {
        {"short lines, every kind of line end", QStringLiteral("a\r\nb\nc\rd\u2029e"), {1, 1, 1, 1, 1}, {}},
        {"a line of the most characters", QString(max, u'a') + QStringLiteral("\r\nb"), {max, 1}, {}},
        {"no blank: cut at the limit", QStringLiteral("x\r\n") + QString(max * 2 + 5, u'a'), {1, max, max, 5}, {2, 3}},
        {"blanks: after the last one", words, {max / 12 * 12, max / 12 * 12, words.size() - max / 12 * 24}, {1, 2}},
        {"a surrogate pair at the limit stays whole", surrogates, {max - 1, 4}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qsizetype> continued;
        const QString shown = NewsText::BoxText(c.text, &continued);
        QList<qsizetype> lengths;
        for (const QStringView line : QStringView(shown).split(u'\n'))
            lengths << line.size();
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(continued, c.continued);
        // Joined back where the breaks were: the text with its line ends made LF.
        QStringList lines = shown.split(u'\n');
        // Walking continued from its end keeps the smaller indexes valid while takeAt removes
        // lines.
        for (qsizetype i = continued.size() - 1; i >= 0; --i)
            lines[continued[i] - 1] += lines.takeAt(continued[i]);
        QString text = c.text;
        // CR LF is replaced before lone CR; the other order would turn each CR LF into two line
        // ends.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\u2029', u'\n');
        EXPECT_EQ(lines.join(u'\n'), text);
    }
    // One line of the article cap: lines of the limit, nothing lost.
    const QString big(8 * 1024 * 1024, u'q');
    QList<qsizetype> continued;
    const QString shown = NewsText::BoxText(big, &continued);
    // The count works out as follows. 8 MiB of one character with no blank is cut only at the
    // limit, into ceil(size/max) pieces, and pieces minus one are breaks. Each break adds one LF,
    // which is the size check.
    EXPECT_EQ(continued.size(), big.size() / max - (big.size() % max == 0 ? 1 : 0));
    EXPECT_EQ(shown.size(), big.size() + continued.size());
}

// The body box's paragraphs: the lines after a short one join it, each after a U+2028,
// while the paragraph stays within MaxBoxLine; a line with a U+2028 of its own joins
// none. Read back (a paragraph end a line end unless a break made it, a join a line
// end), the paragraphs are the text with each line end one LF.
TEST(NewsBodyTest, ShortLinesShareTheBoxsParagraphs)
{
    const qsizetype max = NewsText::MaxBoxLine;
    // Two halves and their U+2028 take 2*(max/2-1)+1 characters, at most max-1, so they share a
    // paragraph. A third would pass max and starts the next paragraph, whose trailing line end
    // becomes its U+2028.
    const QString half(max / 2 - 1, u'h');
    const QString sep(QChar::LineSeparator);
    const struct
    {
        const char* name;
        QString text, paragraphs;
        // joined holds the indexes of the paragraphs whose U+2028s are joins. In the own-separator
        // case only paragraph 2, "d"+sep+"e", is listed, so read-back keeps b's separator as text.
        QList<qsizetype> continued, joined;
    } cases[] = {
        {"short lines, every kind of line end",
         QStringLiteral("a\r\nb\nc\rd\u2029e"),
         "a" + sep + "b" + sep + "c" + sep + "d" + sep + "e",
         {},
         {0}},
        {"no more than MaxBoxLine a paragraph",
         half + "\n" + half + "\n" + half + "\n",
         half + sep + half + "\n" + half + sep,
         {},
         {0, 1}},
        {"empty lines", QStringLiteral("\n\na\n"), sep + sep + "a" + sep, {}, {0}},
        {"a separator of the text's own: that line joins none",
         "a\nb" + sep + "c\nd\ne",
         "a\nb" + sep + "c\nd" + sep + "e",
         {},
         {2}},
        {"a long line broken, the next joins its last piece",
         QString(max * 2 + 5, u'x') + "\ny",
         QString(max, u'x') + "\n" + QString(max, u'x') + "\nxxxxx" + sep + "y",
         {1, 2},
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewsText::BoxParagraphs box = NewsText::BoxBlocks(c.text);
        EXPECT_EQ(box.text, c.paragraphs);
        EXPECT_EQ(box.continued, c.continued);
        EXPECT_EQ(box.joined, c.joined);
        QString back;
        const QStringList paragraphs = box.text.split(u'\n');
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // A paragraph start that a break made (in continued) gets no line end; otherwise a
            // line end is inserted. Then joins in listed paragraphs turn back into LF.
            if (i > 0 && !box.continued.contains(i))
                back += u'\n';
            back += box.joined.contains(i) ? QString(paragraphs[i]).replace(sep, QStringLiteral("\n")) : paragraphs[i];
        }
        QString text = c.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\u2029', u'\n');
        EXPECT_EQ(back, text);
    }
}

// The work grows with the body, not with its square: bodies at the article cap made of
// what would make a careless reader scan again and again (each would take hours so,
// far past the test's time limit). What shows is never more than came.
TEST(NewsBodyTest, HostileBodiesAtTheCapAreReadInTime)
{
    // Every body is at the 8 MiB cap. The repeat counts divide it by the pattern length: "&#"
    // twice over 4 Mi times, and the 50-byte nested opener size/50 times.
    const qsizetype size = 8 * 1024 * 1024;
    const struct
    {
        const char* name;
        // "near delimiters" sends lines of "--" and 59 b's, 63 bytes each, one b short of the
        // 60-character boundary. Each line must be rejected without rescanning what follows.
        QByteArray contentType, transferEncoding, body;
    } cases[] = {
        {"angle brackets without an end", "text/html", "", QByteArray(size, '<')},
        {"comment openers", "text/html", "", QByteArray("<!--").repeated(size / 4)},
        {"entity starts", "text/html", "", QByteArray("&#").repeated(size / 2)},
        {"script openers", "text/html", "", QByteArray("<script>").repeated(size / 8)},
        {"near delimiters", "multipart/mixed; boundary=" + QByteArray(60, 'b'), "",
         ("--" + QByteArray(59, 'b') + "\r\n").repeated(size / 64)},
        {"tiny parts", "multipart/mixed; boundary=b", "", QByteArray("--b\r\n").repeated(size / 5)},
        {"equals signs", "text/plain", "quoted-printable", QByteArray(size, '=')},
        {"nested openers", "multipart/mixed; boundary=b", "",
         QByteArray("--b\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n").repeated(size / 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = NewsText::Body(c.body, {c.contentType, c.transferEncoding});
        // No case may show more characters than its body had bytes, whether it comes out as HTML
        // text, as parts or as decoded text.
        EXPECT_LE(shown.size(), c.body.size());
    }
}

}  // namespace
