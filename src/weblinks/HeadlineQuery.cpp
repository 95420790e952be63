/*
 * Keeps the headline query's boxes as text and builds the headline news address from them.
 * Form_Load selects the 7-day length and fills a range ending today. Choosing a length recomputes
 * the start from the end date, and the lost-focus and change rules tidy the boxes. HeadlineAddress
 * fills any empty box from today before building, and QueryNews opens the address only when the
 * connection is accepted. Every date rule takes today from the caller.
 */
#include "weblinks/HeadlineQuery.h"

#include "core/Misc.h"
#include "platform/Runtime.h"
#include "platform/Sites.h"
#include "weblinks/WebAddresses.h"

#include <algorithm>

namespace {

// Only the leading number of each text is read, by cboLength_Click.
const char* const kLengths[] = {"24 Hours", "7 Days", "30 Dayes"};

QString dd(int n)
{
    // E.g. 3 gives "03" and 12 stays "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A box's whole number; fallback when it holds none.
int number(const QString& text, int fallback)
{
    // Surrounding spaces are ignored; any other non-number gives the fallback.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

}  // namespace

QStringList HeadlineQuery::lengthEntries()
{
    return {QLatin1String(kLengths[0]), QLatin1String(kLengths[1]), QLatin1String(kLengths[2])};
}

QString HeadlineQuery::symbolPlaceholder()
{
    return QStringLiteral("Enter Stock Symbol");
}

void HeadlineQuery::Form_Load(const QDate& today)
{
    // Index 1 is the 7-day length. The start day is then rewritten below as a plain number, while
    // both months get two digits.
    cboLength_Click(1, today);
    const QDate from = today.addDays(-7);
    txtFromDay = QString::number(from.day());
    txtFromMonth = dd(from.month());
    txt_ToMonth = dd(today.month());
    txt_ToDay = dd(today.day());
}

QDate HeadlineQuery::toDate(const QDate& today) const
{
    // A month later than today's is taken as last year's: on 10 February, month 11 means November
    // of the previous year. Bad text falls back to today's month or day, and the day is clamped to
    // the month's length, so 31 in April gives 30.
    const int month = std::clamp(number(txt_ToMonth, today.month()), 1, 12);
    int year = today.year();
    if (month > today.month())
        --year;
    const int days = QDate(year, month, 1).daysInMonth();
    const int day = std::clamp(number(txt_ToDay, today.day()), 1, days);
    return QDate(year, month, day);
}

void HeadlineQuery::cboLength_Click(int index, const QDate& today)
{
    // An index outside the three lengths changes nothing.
    if (index < 0 || index > 2)
        return;
    m_lengthIndex = index;
    // "24 Hours" gives 24, "7 Days" gives 7 after trimming "7 ", and "30 Dayes" gives 30; the
    // switch below relies on these numbers.
    m_newsLength = std::int16_t(rt::Val(rt::Trim(QLatin1String(kLengths[index]).left(2))));
    switch (m_newsLength) {
    case 7: {
        const QDate from = today.addDays(-7);
        txtFromDay = QString::number(from.day());
        txtFromMonth = dd(from.month());
        break;
    }
    case 24: {
        // One day before the end date; QDate handles the month edge, so an end of 1 March gives a
        // start on the last day of February.
        const QDate from = toDate(today).addDays(-1);
        txtFromDay = QString::number(from.day());
        txtFromMonth = dd(from.month());
        break;
    }
    case 30: {
        // The same day of the previous month, or that month's last day.
        const QDate to = toDate(today);
        const QDate first = QDate(to.year(), to.month(), 1).addMonths(-1);
        // The current start day is kept if it fits the previous month; e.g. an end of 31 March
        // with 31 in the start box gives 28 or 29 February.
        const int day = std::clamp(number(txtFromDay, to.day()), 1, first.daysInMonth());
        txtFromDay = QString::number(day);
        txtFromMonth = dd(first.month());
        break;
    }
    default: break;
    }
    // Single-character boxes get a leading zero, e.g. "5" becomes "05".
    padOne(txtFromDay);
    padOne(txtFromMonth);
}

void HeadlineQuery::txtSymbol_LostFocus(int Index)
{
    if (Index >= 0 && Index < SymbolCount)
        txtSymbol[std::size_t(Index)] = txtSymbol[std::size_t(Index)].toUpper();
}

void HeadlineQuery::dayLostFocus(QString& box)
{
    if (!rt::IsNumeric(QVariant(box)))
        box.clear();
    else
        padOne(box);
}

void HeadlineQuery::monthChange(QString& box)
{
    if (!box.isEmpty() && !rt::IsNumeric(QVariant(box)))
        box.clear();
}

void HeadlineQuery::padOne(QString& box)
{
    if (box.size() == 1)
        box.prepend(QLatin1Char('0'));
}

QString HeadlineQuery::SymbolList() const
{
    QStringList symbols;
    // The first symbol counts if it is not empty, while later ones need more than two characters.
    // E.g. IBM, GE, MSFT gives IBM+MSFT.
    if (!txtSymbol[0].isEmpty())
        symbols << WebLinks::QueryValue(txtSymbol[0]);
    for (int i = 1; i < SymbolCount; ++i)
        if (txtSymbol[std::size_t(i)].size() > 2)
            symbols << WebLinks::QueryValue(txtSymbol[std::size_t(i)]);
    return symbols.join(QLatin1Char('+'));
}

QString HeadlineQuery::HeadlineAddress(const QDate& today)
{
    // Empty boxes are filled in place, so the engine keeps these values after building.
    if (txtFromDay.isEmpty() || txtFromMonth.isEmpty()) {
        const QDate from = today.addDays(-7);
        if (txtFromDay.isEmpty())
            txtFromDay = QString::number(from.day());
        if (txtFromMonth.isEmpty())
            txtFromMonth = dd(from.month());
    }
    if (txt_ToMonth.isEmpty())
        txt_ToMonth = dd(today.month());
    if (txt_ToDay.isEmpty())
        txt_ToDay = dd(today.day());
    using WebLinks::QueryValue;
    return Sites::Address(Site::HeadlineNews,
                          QStringLiteral("/News/NewsHeadlines.asp?FLUSH=Y&symbol=") + SymbolList() +
                              QStringLiteral("&prev_symbol=&length=") + QString::number(m_newsLength) +
                              QStringLiteral("&time=range&month_from=") + QueryValue(txtFromMonth) +
                              QStringLiteral("&day_from=") + QueryValue(txtFromDay) + QStringLiteral("&month_to=") +
                              QueryValue(txt_ToMonth) + QStringLiteral("&day_to=") + QueryValue(txt_ToDay));
}

QString HeadlineQuery::QueryNews(const QDate& today)
{
    const QString address = HeadlineAddress(today);
    // The address is built and the empty boxes filled even when the connection is refused; in that
    // case nothing is opened and the result is empty.
    if (!AskConnect())
        return QString();
    OpenURL(address);
    return address;
}
