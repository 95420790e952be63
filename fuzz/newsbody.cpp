// The news reader's reading of article bodies: the input is an article (header, empty
// line, body), read as the reader reads one it fetched whole. Whatever it holds, the
// text shown has no control characters but TAB, CR and LF, names no more parts than
// the cap allows (and one line for the rest), and an article without MIME fields
// shows as its bytes always did. The transfer decoders give back any bytes encoded
// the standard way (base64 and quoted-printable with line breaks and soft breaks),
// and neither they nor the HTML reader give more than the encoding allows. Flowed
// text grows by no more than a blank and a CR a line, and the body box's lines are no longer
// than MaxBoxLine and join back into the text they came from.
//
// Seeds: tests/fixtures/news/mime/*.txt

#include "FuzzSupport.h"
#include "MimeEncodings.h"

#include "services/NewsText.h"

#include <QList>

namespace {

// The header lines of an article (folded lines joined) and its body, the lines joined
// by CR LF as the reader gets them.
NewsText::Mime split(const QByteArray& article, QByteArray* body)
{
    qsizetype blank = article.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    if (blank < 0) {
        blank = article.indexOf("\n\n");
        skip = 2;
    }
    const QByteArray head = blank < 0 ? article : article.left(blank);
    *body = blank < 0 ? QByteArray() : article.mid(blank + skip);
    QList<QByteArray> header;
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !header.isEmpty())
            header.last() += line;
        else
            header << line;
    }
    return NewsText::Mime::Of(header);
}

void checkReadable(const QString& text, const char* what)
{
    for (const QChar c : text)
        fuzz::check(c.category() != QChar::Other_Control || c == u'\t' || c == u'\r' || c == u'\n', what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray article = fuzz::bytes(data, size);
    QByteArray body;
    const NewsText::Mime mime = split(article, &body);

    const QString shown = NewsText::Body(body, mime);
    checkReadable(shown, "the text shown has no control characters");
    fuzz::check(shown.count(QLatin1String("[Part: ")) <= NewsText::MaxNamedParts + 1,
                "no more parts named than the cap");
    if (!mime.declared())
        fuzz::check(shown == NewsText::Decode(body), "an article without MIME fields shows as it came");

    checkReadable(NewsText::HtmlText(QString::fromUtf8(body)), "HTML text has no control characters");
    fuzz::check(NewsText::FromBase64(body).size() <= body.size() * 3 / 4 + 3, "base64 gives no more than it holds");
    fuzz::check(NewsText::FromQuotedPrintable(body).size() <= body.size(),
                "quoted-printable gives no more than it holds");

    const QString text = NewsText::Decode(body);
    for (const bool delSp : {false, true})
        fuzz::check(NewsText::Unflowed(text, delSp).size() <= text.size() + 2 * (text.count(u'\n') + 1),
                    "flowed text grows by a blank and a CR a line at the most");
    QList<qsizetype> continued;
    const QString boxed = NewsText::BoxText(text, &continued);
    QStringList lines = boxed.split(u'\n');
    for (const QString& line : lines)
        fuzz::check(line.size() <= NewsText::MaxBoxLine, "the box's lines are short");
    for (qsizetype i = continued.size() - 1; i >= 0; --i) {
        fuzz::check(continued[i] > 0 && continued[i] < lines.size(), "a continued line has one before it");
        lines[continued[i] - 1] += lines.takeAt(continued[i]);
    }
    QString expected = text;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\u2029', u'\n');
    expected.replace(QChar(0xFDD0), QChar::ReplacementCharacter).replace(QChar(0xFDD1), QChar::ReplacementCharacter);
    fuzz::check(lines.join(u'\n') == expected, "the box's lines join back into the text");

    fuzz::check(NewsText::FromBase64(test::Base64Lines(body)) == body, "base64 gives back what was encoded");
    fuzz::check(NewsText::FromQuotedPrintable(test::SoftBroken(body)) == body,
                "quoted-printable gives back what was encoded");
    return 0;
}
