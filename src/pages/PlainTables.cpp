#include "pages/PlainTables.h"

#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/RuntimeError.h"

namespace {

// The cells of a table row, "<td" and "<th" alike, each up to the close of its own
// kind, handed to fn (cell, whether it is a data cell -> false to stop) in order. Each
// opens a cell only before a blank, ">" or "/" (a "<thead" opens none); a cell without
// its close ends the walk.
template <typename Fn>
void scanPlainCells(QStringView row, Fn&& fn)
{
    const auto opensCell = [&](qsizetype at) {
        const qsizetype after = at + 3;
        return after >= row.size() || row.at(after) == u'>' || row.at(after).isSpace() || row.at(after) == u'/';
    };
    const auto next = [&](QLatin1String open, qsizetype from) {
        qsizetype at = IndexOfText(row, open, from, Qt::CaseInsensitive);
        while (at >= 0 && !opensCell(at))
            at = IndexOfText(row, open, at + 1, Qt::CaseInsensitive);
        return at;
    };
    // The next cell of each kind, looked for again once the walk has passed it (-1:
    // none is left), so a row is read once whatever its cells.
    qsizetype td = -2;
    qsizetype th = -2;
    for (qsizetype position = 0; position < row.size();) {
        if (td != -1 && td < position)
            td = next(QLatin1String("<td"), position);
        if (th != -1 && th < position)
            th = next(QLatin1String("<th"), position);
        if (td < 0 && th < 0)
            return;
        const bool data = th < 0 || (td >= 0 && td < th);
        const qsizetype begin = data ? td : th;
        const qsizetype end =
            IndexOfText(row, data ? QLatin1String("</td>") : QLatin1String("</th>"), begin, Qt::CaseInsensitive);
        if (end < 0 || !fn(row.sliced(begin, end - begin), data))
            return;
        position = end;
    }
}

}  // namespace

namespace pages {

QList<QStringList> PlainTableRows(QStringView page, const PlainTable& table)
{
    qsizetype headingEnd = -1;
    qsizetype heading = IndexOfName(page, table.heading, 0, &headingEnd);
    if (heading < 0)
        heading = IndexOfName(page, table.heading, 0, &headingEnd, Qt::CaseInsensitive);
    const qsizetype end =
        heading < 0 ? -1 : IndexOfText(page, QLatin1String("</table"), headingEnd, Qt::CaseInsensitive);
    if (end < 0)
        throw RuntimeError::make(5);

    const qsizetype columns = table.titles.size();
    const QStringView body = page.sliced(heading, end - heading);
    const ScanRules rules{Unclosed::Stops, Positions::Lenient, Qt::CaseInsensitive};
    QList<QStringList> rows;
    ScanElementsWith(body, QLatin1String("<tr"), QLatin1String("</tr>"), rules, [&](QStringView tr) {
        // A row without a data cell (the page's own row of titles) gives none; the cells
        // past the last column are not read, once a data cell was seen.
        bool anyData = false;
        QStringList cells;
        scanPlainCells(tr, [&](QStringView cell, bool data) {
            anyData = anyData || data;
            if (cells.size() < columns) {
                QString text = DecodedCell(cell);
                text.replace(QLatin1Char('\t'), QLatin1Char(' '));  // a tab would end the grid's cell
                cells << text;
            }
            return cells.size() < columns || !anyData;
        });
        if (!anyData)
            return true;
        while (cells.size() < columns)
            cells << QString();
        rows << cells;
        return true;
    });
    return rows;
}

}  // namespace pages
