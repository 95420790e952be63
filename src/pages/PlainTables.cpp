#include "pages/PlainTables.h"

#include "pages/PageText.h"
#include "platform/RuntimeError.h"

namespace {

// The cells of a table row, "<td" and "<th" alike, each up to the close of its own
// kind, handed to fn (cell, whether it is a data cell -> false to stop) in order. Each
// opens a cell only before a blank, ">" or "/" (a "<thead" opens none); a cell without
// its close ends the walk, or is error 5 when the rules say it fails.
template <typename Fn>
void scanDataAndHeaderCells(QStringView row, const ScanRules& rules, Fn&& fn)
{
    const auto opensCell = [&](qsizetype at) {
        const qsizetype after = at + 3;
        return after >= row.size() || row.at(after) == u'>' || row.at(after).isSpace() || row.at(after) == u'/';
    };
    const auto next = [&](QLatin1String open, qsizetype from) {
        qsizetype at = IndexOfText(row, open, from, rules.cs);
        while (at >= 0 && !opensCell(at))
            at = IndexOfText(row, open, at + 1, rules.cs);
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
        const qsizetype end = IndexOfText(row, data ? QLatin1String("</td>") : QLatin1String("</th>"), begin, rules.cs);
        if (end < 0 && rules.unclosed == Unclosed::Fails)
            throw RuntimeError::make(5);
        if (end < 0 || !fn(row.sliced(begin, end - begin), data))
            return;
        position = end;
    }
}

// The cell's text put at the end of line as the rule says; its length.
qsizetype appendCell(QString& line, QStringView cell, pages::TableCut::Cell rule)
{
    switch (rule) {
    case pages::TableCut::Cell::Cleaned: return AppendCleanedCell(line, cell);
    case pages::TableCut::Cell::Trimmed: return AppendTrimmedCell(line, cell);
    case pages::TableCut::Cell::Decoded: break;
    }
    QString text = DecodedCell(cell);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));  // a tab would end the grid's cell
    line += text;
    return text.size();
}

}  // namespace

namespace pages {

void ForEachTableRow(QStringView table, const TableCut& cut, const std::function<void(const QString& line)>& row)
{
    const ScanRules rules{cut.unclosed, Positions::Lenient, cut.tags};
    const QLatin1String open("<tr");
    const QLatin1String close("</tr>");
    if (cut.unclosed == Unclosed::Fails)  // every row closed before the first is handed on
        ScanElementsWith(table, open, close, rules, [](QStringView) { return true; });
    QString line;  // each row is written into the same room
    ScanElementsWith(table, open, close, rules, [&](QStringView tr) {
        line.truncate(0);
        bool anyData = false;
        qsizetype cells = 0;
        const auto take = [&](QStringView cell, bool data) {
            anyData = anyData || data;
            const bool room = cut.columns == 0 || cells < cut.columns;
            if (room && (appendCell(line, cell, cut.cell) > 0 || cut.emptyCells)) {
                line += QLatin1Char('\t');
                ++cells;
            }
            // The cells past the last column are not read, once a data cell was seen.
            return cut.columns == 0 || cells < cut.columns || !anyData;
        };
        if (cut.headerCells)
            scanDataAndHeaderCells(tr, rules, take);
        else
            ScanElementsWith(tr, QLatin1String("<td"), QLatin1String("</td>"), rules,
                             [&](QStringView cell) { return take(cell, true); });
        if (!anyData && !cut.rowsWithoutData)
            return true;
        for (; cells < cut.columns; ++cells)
            line += QLatin1Char('\t');
        row(line);
        return true;
    });
}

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

    TableCut cut;
    cut.columns = table.titles.size();
    QList<QStringList> rows;
    ForEachTableRow(page.sliced(heading, end - heading), cut, [&](const QString& line) {
        // A decoded cell holds no tab: the line's tabs are the cells' ends.
        QStringList cells = line.split(QLatin1Char('\t'));
        cells.removeLast();
        rows << cells;
    });
    return rows;
}

}  // namespace pages
