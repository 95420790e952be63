/*
 * Shared pieces of the summary layouts: a throw of error 5 for a missing marker, a 1-based marker
 * search on a Page, cell cleaning and escaping, span cutting, a table lookup that must succeed,
 * and a header-row builder. A search started at 0 and an absent table both end the layout through
 * missingMarker.
 */
#include "reports/SectionHelpers.h"

#include "pages/PageText.h"
#include "platform/RuntimeError.h"

namespace summary {

void missingMarker()
{
    throw RuntimeError::make(5);
}

int Page::at(int start, const char* marker)
{
    if (start < 1)
        missingMarker();
    const bool tag = marker[0] == '<' || marker[0] == '/';
    return tag ? tags.find(text, start, marker) : tags.word(text, start, marker);
}

QString Page::cell(reports::TextSpan span)
{
    // Emptied first, so the cleaned text of the previous cell is not kept.
    room.truncate(0);
    text.appendCleaned(room, span);
    return EscapeHtmlText(room);
}

reports::TextSpan between(int begin, int end)
{
    return reports::CutSpan(begin, end - begin);
}

reports::TextSpan statementTable(reports::RewrittenText& text, const char* anchor, const reports::TagSearch& tags)
{
    const reports::TextSpan table = reports::TableAfter(text, anchor, tags);
    if (table.isEmpty())
        missingMarker();
    return table;
}

QString headerRow(std::initializer_list<std::pair<const char*, const char*>> cells, const char* close)
{
    QString row = QStringLiteral("<TR>");
    for (const auto& [open, caption] : cells) {
        row += QLatin1String(open);
        reports::addCell(row, "", QLatin1String(caption), close);
    }
    return row + QLatin1String("</TR>\r\n<TR>");
}

}  // namespace summary
