/*
 * Shared report-layout helpers: byte encoding of report text, size estimates for the option pages,
 * and tag and table searches on a RewrittenText through FindQuietIn, whose positions count from 1
 * with 0 meaning not found. TableAfter, NthTable and estimatePieces turn those positions into
 * TextSpans. The option helpers split a strike line into fields by its commas and append its
 * cells, reusing one link buffer across lines. filingCell turns a filing cell's quoted address
 * into an anchor.
 */
#include "reports/ReportLayout.h"

#include "pages/PageText.h"
#include "platform/Codec.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <cstdint>

namespace reports {

void appendCp1252(QByteArray& bytes, QStringView text)
{
    // Only text with a non-ASCII character goes through toCp1252; pure ASCII maps one character to
    // one byte, so it is copied straight into the grown array.
    if (!QtPrivate::isAscii(text)) {
        bytes += toCp1252(text.toString());
        return;
    }
    // Plain ASCII is the same in both.
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size());
    char* out = bytes.data() + at;
    for (const QChar c : text)
        *out++ = static_cast<char>(c.unicode());
}

qsizetype optionLayoutSize(QStringView data, qsizetype lineMarkup, qsizetype cellMarkup)
{
    qsizetype lines = 0;
    qsizetype commas = 0;
    for (const QChar c : data) {
        lines += c == u'\n';
        commas += c == u',';
    }
    // Each line yields at most seven cells, the name and six fields, so the cell count is capped
    // at 7 × lines: 2 lines with 20 commas count 14 cells, not 20. The name's two appearances give
    // the 2 × size term.
    return 2 * data.size() + std::min(commas, 7 * lines) * cellMarkup + lines * lineMarkup;
}

int TagSearch::word(RewrittenText& text, int start, const char* word) const
{
    const int spelt = FindQuietIn(text, start, word);
    // A search that found the exact spelling, or one not allowed other cases, ends here; 0 means
    // not found.
    if (spelt != 0 || !wordsInAnyCase)
        return spelt;
    // The word is lowered so it can be matched without regard to case.
    return FindQuietIn(text, start, QByteArray(word).toLower().constData(), Qt::CaseInsensitive);
}

TextSpan TableAfter(RewrittenText& page, const char* anchor, const TagSearch& tags)
{
    const int start = tags.find(page, tags.word(page, 1, anchor), "<table");
    return RangeBetween(start, tags.find(page, start, "</table>"));
}

TextSpan NthTable(RewrittenText& text, int n, Qt::CaseSensitivity cs)
{
    // As the run-time's InStr and Mid do it: a table that is not there is a failed cut.
    int count = 0;
    // Positions are 1-based, as FindQuietIn returns them.
    int pos = 1;
    int start = 0;
    while (count != n) {
        start = FindQuietIn(text, pos, "<table", cs);
        if (start == 0)
            break;
        // The next table is searched from this closing tag, so with n = 2, a first table at 10
        // closing at 50 means the second "<table" is looked for from 50.
        pos = FindQuietIn(text, start, "</table", cs);
        if (pos == 0)
            break;
        ++count;
    }
    if (count != n)
        return TextSpan{};
    // The 1-based hits become 0-based span bounds, ending before "</table".
    return TextSpan{start - 1, pos - 1};
}

EstimatePieces estimatePieces(RewrittenText& page, bool sectionTable, const char* anchor, const char* valueOpen,
                              const char* valueClose, Qt::CaseSensitivity cs)
{
    // A TagSearch built from cs alone leaves wordsInAnyCase off, so anchors are matched only as
    // spelt.
    return estimatePieces(page, sectionTable, anchor, valueOpen, valueClose, TagSearch{cs});
}

EstimatePieces estimatePieces(RewrittenText& page, bool sectionTable, const char* anchor, const char* valueOpen,
                              const char* valueClose, const TagSearch& tags)
{
    const auto tag = [&](int start, const char* name) { return tags.find(page, start, name); };
    const auto word = [&](const char* text) { return tags.word(page, 1, text); };
    EstimatePieces pieces;
    if (sectionTable) {
        const int headingStart = tag(word("Earnings Estimates &amp;"), "<tr>");
        pieces.heading = RangeBetween(headingStart, tag(headingStart, "<table"));
        const int tableStart = tag(word(anchor), "<table");
        const int tableEnd = tag(tableStart, "</table>");
        pieces.labels = RangeBetween(tableStart, tableEnd);
        const int valueStart = tag(tableEnd, "</td>");
        pieces.values = RangeBetween(valueStart, tag(valueStart, "</tr>"));
    } else {
        const int headingStart = tag(word(anchor), "<tr>");
        const int headingEnd = tag(headingStart, "</tr>");
        pieces.heading = RangeBetween(headingStart, headingEnd);
        const int valueStart = tag(headingEnd, valueOpen);
        pieces.values = RangeBetween(valueStart, tag(valueStart, valueClose));
    }
    return pieces;
}

QString optionSymbol(const QString& name)
{
    return optionSymbol(QStringView(name)).toString();
}

QStringView optionSymbol(QStringView name)
{
    // The code is what lies between the first "(" and the first ")" after it, e.g. "XYZ Jan 20
    // (ABC)" gives "ABC".
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open < 0)
        return QStringView();
    const qsizetype close = name.indexOf(QLatin1Char(')'), open);
    return close < 0 ? QStringView() : rt::TrimView(name.mid(open + 1, close - open - 1));
}

void appendOptionCells(QString& out, const OptionLine& line, int nameField, const QString& address,
                       QLatin1StringView linkOpen, QLatin1StringView nameClose, QLatin1StringView valueOpen,
                       QString& link)
{
    const QStringView name = line.fieldView(nameField);
    link.truncate(0);  // the room stays
    link += address;
    link += optionSymbol(name);
    out += linkOpen;
    AppendEscapedHtmlAttribute(out, link);
    out += QLatin1String("\">");
    AppendEscapedHtmlText(out, name);
    out += nameClose;
    out += QLatin1String("\r\n");
    // Stops at the sixth field after the name or at the line's last field, whichever comes first.
    for (int k = nameField + 1; k <= nameField + 6 && k <= line.fields(); ++k) {
        out += valueOpen;
        AppendEscapedHtmlText(out, line.fieldView(k));
        out += QLatin1String("</Font></td>\r\n");
    }
}

QString filingCell(const QString& cell)
{
    const qsizetype open = cell.indexOf(QLatin1Char('"'));
    // The closing quote is searched only after an opening one; with fewer than two quotes the
    // whole cell is escaped as text.
    const qsizetype close = open < 0 ? -1 : cell.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return EscapeHtmlText(cell);
    // Text before the opening quote is dropped: for x"a/b"Form the result is an anchor to a/b
    // around Form.
    return QStringLiteral("<A HREF=\"") + EscapeHtmlAttribute(cell.mid(open + 1, close - open - 1)) +
           QStringLiteral("\">") + EscapeHtmlText(cell.mid(close + 1)) + QStringLiteral("</a>");
}

}  // namespace reports
