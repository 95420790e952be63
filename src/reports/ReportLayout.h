#pragma once

#include "pages/PageText.h"
#include "reports/RewrittenText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QLatin1String>
#include <QVarLengthArray>

#include <exception>
#include <optional>
#include <utility>

// Layout steps the report pages and the summary page share. They read the pages with
// pages/PageText.h and pages/PageScan.h.
namespace reports {

// How a layout looks for the tags of its table. First with their letter case as the
// page's rewrites leave them (a page that gives a table that way always gives what it
// gave); a layout that found no table that way looks again without regard to case (a
// page written with "<TABLE>", "<Tr>" or "</Table>"). What counts as found is the
// layout's: a row handed by a walk, or the pieces of a grid.
struct TagSearch
{
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    bool found = false;
    // Whether the words a layout looks for ("Annual Balance Sheet", "Insider Trades")
    // are also found in another letter case ("INSIDER TRADES") where the page does not
    // spell them as given.
    bool wordsInAnyCase = false;

    // FindQuiet in the search's case; tag in lower case.
    int find(RewrittenText& text, int start, const char* tag) const { return FindQuietIn(text, start, tag, cs); }
    // FindQuiet of a word as spelt; with wordsInAnyCase, where no such spelling follows
    // start, of the word in any letter case.
    int word(RewrittenText& text, int start, const char* word) const;
};

// Runs layOut(TagSearch&) with the tags in their case and, when that found nothing,
// once more without regard to case (and, with wordsToo, with the words it looks for
// in any case as well). The second run counts only when it found its table and ended
// well; otherwise the first run's result, or its failure, stands.
template <typename LayOut>
auto InAnyTagCase(LayOut&& layOut, bool wordsToo = false) -> decltype(layOut(std::declval<TagSearch&>()))
{
    using Result = decltype(layOut(std::declval<TagSearch&>()));
    TagSearch exact;
    std::optional<Result> first;
    std::exception_ptr failure;
    try {
        first.emplace(layOut(exact));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!exact.found) {
        TagSearch anyCase{Qt::CaseInsensitive, false, wordsToo};
        try {
            Result again = layOut(anyCase);
            if (anyCase.found)
                return again;
        } catch (...) {
            // The first run's outcome stands.
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*first);
}

// The table after anchor (a word of the search): from the next "<table" up to its
// "</table>"; empty when the anchor or either tag is absent (a table found always
// holds its "<table").
TextSpan TableAfter(RewrittenText& page, const char* anchor, const TagSearch& tags);

// Table n of a text (counted from 1), as CutTable finds it: from its "<table" up to,
// not including, the next "</table" (each search for the next table starts at the
// closing tag just found), the tags in the case cs asks for; empty when the text has
// fewer. In their own case, the text's opening tags are to be evened out to "<table"
// by its rewrites.
TextSpan NthTable(RewrittenText& text, int n, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The three pieces of an earnings-estimates page a grid is made of; a piece whose
// markers are absent is empty (a piece found always holds its opening marker).
struct EstimatePieces
{
    TextSpan heading;  // the header cells
    TextSpan labels;   // the table of row labels (empty when the labels lead the value row)
    TextSpan values;   // the row of numbers
};
// With sectionTable: the heading from the first "<tr>" after "Earnings Estimates
// &amp;" up to the next "<table", the labels the table after anchor, the values
// from the first "</td>" after that table up to the next "</tr>". Without: the
// heading the first "<tr>".."</tr>" after anchor, the values from the next
// valueOpen up to the valueClose after it. The tags are searched in the case cs asks
// for, the anchors as spelt; the second form finds the anchors as tags' words.
EstimatePieces estimatePieces(RewrittenText& page, bool sectionTable, const char* anchor, const char* valueOpen,
                              const char* valueClose, Qt::CaseSensitivity cs = Qt::CaseSensitive);
EstimatePieces estimatePieces(RewrittenText& page, bool sectionTable, const char* anchor, const char* valueOpen,
                              const char* valueClose, const TagSearch& tags);

// The value piece of an estimates page with each "<br>" made "</td><td></td><td>", so
// that each number stands in a cell of its own.
inline constexpr Rewrite kBreaksToCells[] = {{"<br>", "</td><td></td><td>"}};

// The income statement's table as the report and the summary section even it out:
// tags in lower case, the "ii" marks gone, each five-column cell made five cells.
inline constexpr Rewrite kIncomeStatementRewrites[] = {{"\t", " "},
                                                       {"TD", "td"},
                                                       {"Td", "td"},
                                                       {"TR", "tr"},
                                                       {"TH", "th"},
                                                       {"ii", ""},
                                                       {"<th colspan=5>", "<th>"},
                                                       {" colspan=5>", "></td><td></td><td></td><td></td><td>"}};

// The earnings pages as the reports and the summary sections even them out: line
// breaks and TABs made blanks, tags in lower case; the title-case list for the
// pages that also write "Tr".
inline constexpr Rewrite kEarningsRewrites[] = {{"\n", " "},  {"\t", " "},  {"TR", "tr"}, {"TD", "td"},
                                                {"Td", "td"}, {"TH", "th"}, {"Th", "th"}};
inline constexpr Rewrite kEarningsTitleCaseRewrites[] = {{"\n", " "},  {"\t", " "},  {"TR", "tr"}, {"Tr", "tr"},
                                                         {"TD", "td"}, {"Td", "td"}, {"TH", "th"}, {"Th", "th"}};

// The option code in a name's parentheses, blanks trimmed; "" without them.
QString optionSymbol(const QString& name);
QStringView optionSymbol(QStringView name);

// A filing cell: a quoted address becomes an anchor around the rest of the cell;
// the address and the text are escaped.
QString filingCell(const QString& cell);

// A strike line of the options page and its comma-separated fields: field k
// (from 1) ends at comma k, so the text after the last comma is no field.
class OptionLine
{
public:
    explicit OptionLine(QStringView line) : m_line(line)
    {
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line.at(i) == QLatin1Char(','))
                m_commas.append(i);
    }
    int fields() const { return static_cast<int>(m_commas.size()); }
    QStringView fieldView(int k) const
    {
        const qsizetype from = k == 1 ? 0 : m_commas[k - 2] + 1;
        return m_line.mid(from, m_commas[k - 1] - from);
    }
    QString field(int k) const { return fieldView(k).toString(); }

private:
    QStringView m_line;
    QVarLengthArray<qsizetype, 32> m_commas;  // a strike line's commas fit without an allocation
};

// At least the characters the option data lays out into (markup escapes aside): a
// line shows its name twice (in the address and the link) and up to six fields
// after it; each line adds lineMarkup (with the address), each field cellMarkup.
qsizetype optionLayoutSize(QStringView data, qsizetype lineMarkup, qsizetype cellMarkup);

// Hands fn every line of the option data: from one CR LF (included) up to the
// next; the text before the first CR LF and after the last is no line.
template <typename Fn>
void forEachOptionLine(QStringView data, Fn&& fn)
{
    const QLatin1String crlf("\r\n");
    qsizetype start = IndexOfText(data, crlf);
    while (start >= 0) {
        const qsizetype end = IndexOfText(data, crlf, start + 2);
        if (end < 0)
            return;
        fn(OptionLine(data.mid(start, end - start)));
        start = end;
    }
}

// A strike line's cells in a page the program writes: linkOpen, the escaped address
// of the option's quote page (address and the name's option code), "\">", the
// escaped name, nameClose and a line break; then the fields after the name, up to
// six, each as addCell(valueOpen, escaped field, "</Font></td>") writes it. link is
// room kept from line to line.
void appendOptionCells(QString& out, const OptionLine& line, int nameField, const QString& address,
                       QLatin1StringView linkOpen, QLatin1StringView nameClose, QLatin1StringView valueOpen,
                       QString& link);

// Appends text to bytes in the report files' encoding, as toCp1252 gives it.
void appendCp1252(QByteArray& bytes, QStringView text);

// Appends open, text, close and CR LF to out, in place.
template <typename Text>
void addCell(QString& out, const char* open, const Text& text, const char* close)
{
    out += QLatin1String(open);
    out += text;
    out += QLatin1String(close);
    out += QLatin1String("\r\n");
}

// Where the rows of a list collect: html is the page so far and the row under
// construction after it. A source row's end closes that row; the row left open when
// the table ends is dropped. The first row carries the head, so a table without
// rows leaves the page without it.
struct RowPage
{
    QString html;
    qsizetype closed = 0;  // where the rows that ended stop

    void endRow()
    {
        html += QLatin1String("</tr>\r\n");
        closed = html.size();
        html += QLatin1String("<tr>\r\n");
    }
    // The closed rows with the text after them; the text is handed over, not copied.
    QString finish(const QString& after)
    {
        html.truncate(closed);
        html += after;
        return std::move(html);
    }
};

}  // namespace reports
