#include "reports/PlainReports.h"

#include "pages/PageText.h"
#include "pages/PlainTables.h"
#include "platform/RuntimeError.h"
#include "reports/ReportLayout.h"

#include <stdexcept>

namespace {

const pages::PlainTable& plainTableOf(const pages::View* view)
{
    if (!view || view->plain.isEmpty())
        throw std::logic_error("a plain table's report or section was asked of a view that describes none");
    return view->plain;
}

// "<TR>", a title cell a column (open with its width, the title, close), "</TR>" CR LF.
void appendTitleRow(QString& html, const pages::PlainTable& table, const char* open, const char* close)
{
    html += QLatin1String("<TR>");
    for (qsizetype c = 0; c < table.titles.size(); ++c) {
        html += QString::fromLatin1(open).arg(table.widths.value(c));
        reports::addCell(html, "", EscapeHtmlText(table.titles[c]), close);
    }
    html += QLatin1String("</TR>\r\n");
}

// A "<TR>" of escaped cells for each row; afterRow, when given, after each. The cells
// are decoded already: an "&" in one is the page's own character.
void appendPlainRows(QString& html, const QList<QStringList>& rows, const char* open, const char* close,
                     summary::Progress* afterRow = nullptr)
{
    for (const QStringList& cells : rows) {
        html += QLatin1String("<TR>");
        for (const QString& cell : cells)
            reports::addCell(html, open, EscapeDecodedHtmlText(cell), close);
        html += QLatin1String("</TR>\r\n");
        if (afterRow)
            afterRow->pass();
    }
}

QString layOutPlainReport(const QString& page, const reports::Frame& frame)
{
    const pages::PlainTable& table = plainTableOf(frame.view);
    QString html = frame.head;
    appendTitleRow(html, table, "<TH ALIGN=\"LEFT\" WIDTH=\"%1%\" HEIGHT=\"26\">", "<HR></TH>");
    try {
        appendPlainRows(html, pages::PlainTableRows(page, table), "<TD ALIGN=\"LEFT\"><FONT size=-1>", "</FONT></TD>");
    } catch (const RuntimeError& e) {
        if (e.number() != 5)
            throw;
        // No table on the page: the titles alone.
    }
    return html + frame.footer;
}

QString layOutPlainBox(reports::RewrittenText& text, summary::Progress& progress, const pages::View& view)
{
    // The section has no rewrites: the text is the page as read.
    const pages::PlainTable& table = plainTableOf(&view);
    const QList<QStringList> rows = pages::PlainTableRows(text.base(), table);  // error 5: no table
    QString html;
    // The title cells close as every section's do, with a rule under the title.
    appendTitleRow(html, table, "<TH ALIGN=\"LEFT\" WIDTH=\"%1%\" HEIGHT=\"26\"><Font size=-1 Face=\"Arial\">",
                   "</Font><HR></th>");
    // A pass a row: the chooser's window stays live while a long table is laid out.
    appendPlainRows(html, rows, "<TD ALIGN=\"LEFT\"><Font size=-1 Face=\"Arial\">", "</Font></TD>", &progress);
    return html;
}

}  // namespace

namespace reports {
const Writer PlainTableReport{"#FFFEEA", "0", "1", "0", layOutPlainReport, nullptr};
}

namespace summary {
const SectionParts PlainTableSection{{}, nullptr, Missing::SmallNoData, Missing::SmallNoData, layOutPlainBox};
}
