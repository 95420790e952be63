#include "pages/PlainTables.h"

#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/RuntimeError.h"

namespace pages {

QList<QStringList> PlainTableRows(QStringView page, const PlainTable& table)
{
    qsizetype heading = IndexOfText(page, QStringView(table.heading));
    if (heading < 0)
        heading = IndexOfText(page, QStringView(table.heading.toLower()), 0, Qt::CaseInsensitive);
    const qsizetype end =
        heading < 0 ? -1
                    : IndexOfText(page, QLatin1String("</table"), heading + table.heading.size(), Qt::CaseInsensitive);
    if (end < 0)
        throw RuntimeError::make(5);

    const qsizetype columns = table.titles.size();
    const QStringView body = page.sliced(heading, end - heading);
    const ScanRules rules{Unclosed::Stops, Positions::Lenient, Qt::CaseInsensitive};
    QList<QStringList> rows;
    ScanElementsWith(body, QLatin1String("<tr"), QLatin1String("</tr>"), rules, [&](QStringView tr) {
        QStringList cells;
        ScanElementsWith(tr, QLatin1String("<td"), QLatin1String("</td>"), rules, [&](QStringView td) {
            QString cell;
            AppendTrimmedCell(cell, td);
            cell.replace(QLatin1Char('\t'), QLatin1Char(' '));  // a tab would end the grid's cell
            cells << cell;
            return cells.size() < columns;  // the cells past the last column are not read
        });
        if (!cells.isEmpty()) {
            while (cells.size() < columns)
                cells << QString();
            rows << cells;
        }
        return true;
    });
    return rows;
}

}  // namespace pages
