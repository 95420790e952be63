#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// Article text as the news reader shows it: header values in their charset and encoded
// words, bodies in their transfer encoding and charset, and articles of several MIME
// parts as the text of one part and a line naming each of the others.
namespace NewsText {

// The charset parameter of a Content-Type value ("text/plain; charset=UTF-8"), empty
// when there is none.
QByteArray CharsetOf(const QByteArray& contentType);
// Article text in the declared charset; undeclared (or unknown): UTF-8 when the bytes
// are valid UTF-8, else Windows-1252. ISO-8859-1 and US-ASCII are read as their
// superset Windows-1252. Control characters but TAB, CR and LF become "?".
QString Decode(const QByteArray& bytes, const QByteArray& charset = QByteArray());
// A header value: its raw bytes as UTF-8 when valid, else in the article's charset,
// else Windows-1252; then its encoded words decoded (adjacent ones joined, the white
// space between them dropped).
QString DecodeHeader(const QByteArray& value, const QByteArray& charset = QByteArray());

// The value of the header field label ("Subject") in header lines whose folded lines
// are already joined, empty when missing. Labels are compared without regard to case;
// the value starts after the colon and its blanks. wholeLine receives the field's line.
QByteArray Field(const QList<QByteArray>& header, const char* label, QByteArray* wholeLine = nullptr,
                 bool* present = nullptr);

// How an article's body is written: the values of its Content-Type and
// Content-Transfer-Encoding fields, as they stand in its header.
struct Mime
{
    QByteArray contentType;
    QByteArray transferEncoding;

    // Either field is there: the body is read by them. Without both it is shown as
    // it came, in the charset rules of Decode.
    bool declared() const { return !contentType.isEmpty() || !transferEncoding.isEmpty(); }
    static Mime Of(const QList<QByteArray>& header);
};

// Nested multiparts are followed this deep; a deeper one is named as a part.
constexpr int MaxPartDepth = 8;
// The most parts named under the text; the rest are counted in one line.
constexpr int MaxNamedParts = 100;

// An article's body (its lines joined by CR LF, leading dots restored) as the reader
// shows it. Without MIME fields: Decode in the article's charset, byte for byte as
// ever. Quoted-printable and base64 are decoded (what cannot be decoded stays as it
// came), then the text is read in the part's charset. A single part that is not text
// is named instead of shown; an HTML part shows its text. A multipart article shows
// its first text/plain part (else its first text/html part, as text), followed by one
// line per other part: "[Part: type "file name", size]". The alternatives of the
// shown part (multipart/alternative) are not named. Work and memory grow with the
// body's size times MaxPartDepth at the most.
QString Body(const QByteArray& body, const Mime& mime);

// The transfer encodings, forgiving: what does not decode is kept (quoted-printable)
// or passed over (base64). Soft line breaks join lines; blanks at the end of a
// quoted-printable line go, as the encoding has it. Base64 whose lines are whole
// groups of four is read line by line, so a damaged line garbles only itself.
QByteArray FromQuotedPrintable(QByteArrayView encoded);
QByteArray FromBase64(QByteArrayView encoded);
// A text written flowed (format=flowed): a line that ends in a blank goes on in the
// next line of the same quote depth, so each paragraph becomes one line (the reader
// wraps it to its width). The blank a writer puts before a line that starts with a
// blank is dropped; with delSp (delsp=yes) so is the blank that marks a line as going
// on. Quoted paragraphs keep their marks: ">> " and the text. The signature's
// separator "-- " is a line of its own. Lines end in CR LF.
QString Unflowed(QStringView text, bool delSp);

// The longest line the reader's body box is given: laying out one line costs more than
// its length, and a body decoded from base64 or from quoted-printable soft breaks can
// be one line of megabytes.
constexpr qsizetype MaxBoxLine = 2000;
// The text as the body box shows it: lines end in LF (a CR LF, lone CR or paragraph
// separator is one line end), and a line longer than MaxBoxLine is broken into lines
// of at most that many characters, after its last blank where that is in the second
// half, never inside a surrogate pair. The lines a break made, joined back, are the
// line as it was (continued receives their numbers; the first line is 0); only
// U+FDD0 and U+FDD1, which the box would take for frames, become U+FFFD.
QString BoxText(QStringView text, QList<qsizetype>* continued = nullptr);
// The text as the body box holds it: the lines of BoxText, in paragraphs of the box.
// The lines after a short one go into its paragraph, each after a U+2028 (a line break
// inside a paragraph), while the paragraph stays within MaxBoxLine characters: a box
// keeps and lays out a paragraph at a time, so an article of a hundred thousand short
// lines costs it a few thousand. A line that holds a U+2028 of its own is joined with
// none, so the box's joins can be told from the text's own.
struct BoxParagraphs
{
    QString text;                // the paragraphs, each but the last ended by LF
    QList<qsizetype> continued;  // the paragraphs that go on with the line before (a break made)
    QList<qsizetype> joined;     // the paragraphs whose U+2028 are line ends
};
BoxParagraphs BoxBlocks(QStringView text);
// The text an HTML page shows, in lines ended by CR LF: tags, comments, scripts and
// styles dropped, blocks and line breaks as line ends, white space folded (kept inside
// <pre>), the common entities and numeric references decoded. One pass, linear in the
// page's length.
QString HtmlText(QStringView html);

}  // namespace NewsText
