/*
 * Collects the elements of a text that lie between an opening and a closing marker, such as table
 * rows, data cells, header cells or any pair of strings, by handing a collecting callback to
 * ScanElementsWith. The results are either copied strings or views into the scanned text. The
 * pages_detail helpers throw runtime error 5 for an unclosed element and, under strict positions,
 * error 6.
 */
#include "pages/PageScan.h"

#include "platform/RuntimeError.h"

namespace pages_detail {

void unclosedElement()
{
    throw RuntimeError::make(5);
}

void checkPosition(qsizetype at, Positions positions)
{
    // at is 0-based, so at + 1 is the 1-based position that is tested against the limit.
    if (positions == Positions::Strict && at + 1 > kStrictPositionLimit)
        throw RuntimeError::make(6);
}

}  // namespace pages_detail

namespace {

template <typename Marker>
QStringList listed(const QString& text, Marker open, Marker close, ScanRules rules)
{
    QStringList found;
    ScanElementsWith(text, open, close, rules, [&](QStringView element) {
        found << element.toString();
        // Returning true asks the scan to go on to the next element, so every element is
        // collected.
        return true;
    });
    return found;
}

// The views point into text, so that text must outlive the returned list.
QList<QStringView> viewsOf(QStringView text, QLatin1String open, QLatin1String close, ScanRules rules)
{
    QList<QStringView> found;
    found.reserve(8);  // a row's cells without growing the list step by step
    ScanElementsWith(text, open, close, rules, [&](QStringView element) {
        found << element;
        return true;
    });
    return found;
}

}  // namespace

QList<QStringView> RowViews(QStringView text, Positions positions)
{
    return viewsOf(text, QLatin1String("<tr"), QLatin1String("</tr>"), ScanRules{Unclosed::Fails, positions});
}

QList<QStringView> CellViews(QStringView row, Positions positions)
{
    return viewsOf(row, QLatin1String("<td"), QLatin1String("</td>"), ScanRules{Unclosed::Fails, positions});
}

QStringList ScanElements(const QString& text, const QString& open, const QString& close, Positions positions)
{
    return listed(text, QStringView(open), QStringView(close), ScanRules{Unclosed::Fails, positions});
}

QStringList ScanRows(const QString& text, Positions positions)
{
    return listed(text, QLatin1String("<tr"), QLatin1String("</tr>"), ScanRules{Unclosed::Fails, positions});
}

QStringList ScanCells(const QString& row, Positions positions)
{
    return listed(row, QLatin1String("<td"), QLatin1String("</td>"), ScanRules{Unclosed::Fails, positions});
}

QStringList ScanHeaderCells(const QString& row, Positions positions)
{
    return listed(row, QLatin1String("<th"), QLatin1String("</th>"), ScanRules{Unclosed::Fails, positions});
}

QStringList ScanUntilOpen(const QString& text, const QString& open, const QString& close)
{
    // This is the only scan here given Unclosed::Stops rather than Fails, and it leaves the
    // positions rule at ScanRules' default.
    return listed(text, QStringView(open), QStringView(close), ScanRules{Unclosed::Stops});
}
