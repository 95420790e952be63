/*
 * Builds the ticker's texts from the rows of Stocks() and keeps the state of TickerFeeds: m_fed,
 * set by the first feed shown; m_caption, the last text shown; and m_links, the links of the last
 * headline feed. Every feed goes through show, which also sets the window's caption. setSwitched
 * rebuilds the marked feed for a new set, and NewsTicker1_ItemClick maps a clicked item to one of
 * m_links and opens it through the shell.
 */
#include "shell/TickerFeeds.h"

#include "platform/DoEvents.h"
#include "platform/Shell.h"
#include "platform/Sites.h"
#include "shell/NewsHeadlines.h"
#include "stockdata/ProgramState.h"

#include <QUrl>

namespace {

const StockRec* row(int index)
{
    // Returning nullptr outside rows 0 to kLastStockRow keeps every Stocks() read below in range.
    if (index < 0 || index > kLastStockRow)
        return nullptr;
    return &Stocks()[std::size_t(index)];
}

}  // namespace

QString TickerQuotesText()
{
    QString text;
    int count = 0;
    for (int i = 0; i <= int(StockCount()); ++i) {
        if (const StockRec* r = row(i))
            text += QStringLiteral("      ") + r->Symbol + QLatin1Char(' ') + r->LastPrice + QStringLiteral("  ") +
                    r->Change + QStringLiteral("  ") + r->PctChange;
        // count advances for every row, so ';' falls after each fourth row: with StockCount 5,
        // rows 0 to 3 form the first item, and rows 4 and 5 form the last one, closed by the final
        // ';'.
        if (++count == 4) {
            text += QLatin1Char(';');
            count = 0;
        }
    }
    return text + QLatin1Char(';');
}

QString TickerQuotesDetailText(int index)
{
    const StockRec* r = row(index);
    if (!r)
        return QStringLiteral(";");
    return r->CompanyName + QStringLiteral("  -  Last Price: ") + r->LastPrice + QStringLiteral("   Change: ") +
           r->Change + QStringLiteral("  ") + r->PctChange + QStringLiteral("   Last Upadte: ") + r->LastTradeTime +
           QLatin1Char(';');
}

QString TickerHeadlinesHeader(const QString& name)
{
    return QStringLiteral("... Latest ") + name + QStringLiteral(" News ...;");
}

std::optional<int> SelectedStockFeedRow()
{
    const QString& symbol = CurrentSymbol();
    if (symbol.isEmpty())
        return std::nullopt;
    // The stored CurrentIndex is used as it is when it still holds the symbol, with no scan.
    if (const StockRec* r = row(CurrentIndex()); r && r->Symbol == symbol)
        return int(CurrentIndex());
    // The scan covers the whole table, not only the set's rows, and takes the first match.
    for (int i = 0; i <= kLastStockRow; ++i)
        if (Stocks()[std::size_t(i)].Symbol == symbol) {
            CurrentIndex() = std::int16_t(i);
            return i;
        }
    return std::nullopt;
}

QString HeadlineAddress(const QString& link)
{
    const QString given = link.trimmed();
    if (given.isEmpty())
        return QString();
    // StrictMode makes a link with characters not allowed in a URL invalid instead of repairing
    // it.
    QUrl url(given, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    // The quote page the headlines come from lists its own stories by path.
    if (url.scheme().isEmpty())
        url = QUrl(Sites::Address(Site::Quotes, QStringLiteral("/q"))).resolved(url);
    const QString scheme = url.scheme().toLower();
    // Checked again after resolving: the result must still be valid, use http or https in any
    // letter case, and name a host.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QString();
    // FullyEncoded hands the shell a percent-encoded address.
    return url.toString(QUrl::FullyEncoded);
}

QString ClickOnNewsText()
{
    return QStringLiteral("Click on news subjects to review the full story.");
}

QString WrongWebAddressText()
{
    return QStringLiteral("Wrong web address, Try updating ugain and click for full story..");
}

void TickerFeeds::show(const QString& text)
{
    // m_fed lets setSwitched tell a ticker never fed from one that was.
    m_fed = true;
    m_caption = text;
    m_window.setTickerCaption(text);
}

void TickerFeeds::Ticker_Quotes()
{
    show(TickerQuotesText());
}

void TickerFeeds::Ticker_Quotes_Detail(int index)
{
    show(TickerQuotesDetailText(index));
}

void TickerFeeds::Ticker_Sel_Headlines(int index)
{
    QString name;
    if (const StockRec* r = row(index))
        name = r->CompanyName;
    // This also covers a row outside the table, where name stays empty.
    if (name.size() < 2)
        name = CurrentSymbol();
    const QString symbol = CurrentSymbol();
    // A stock without a headline file asks for an update while its feed is made.
    if (NewsHeadlinesMissing(symbol))
        show(PleaseUpdateNewsText());
    const QString text = LoadNewsHeadlines(symbol);
    // Links are collected from the raw text before StripHeadlineLinks removes them from what is
    // shown.
    m_links = CollectHeadlineLinks(text);
    show(TickerHeadlinesHeader(name) + StripHeadlineLinks(text));
}

void TickerFeeds::selectedHeadlines()
{
    Ticker_Sel_Headlines(SelectedStockFeedRow().value_or(-1));
}

void TickerFeeds::selectedPrices()
{
    Ticker_Quotes_Detail(SelectedStockFeedRow().value_or(-1));
}

void TickerFeeds::setSwitched(Feed marked)
{
    if (!m_fed)
        return;
    if (marked == Feed::AllPrices) {
        Ticker_Quotes();
        return;
    }
    const std::optional<int> row = SelectedStockFeedRow();
    if (!row) {
        // Emptied rather than reset, so a later click still passes the check and shows
        // ClickOnNewsText instead of doing nothing.
        if (m_links)
            m_links = QStringList();
        show(QString());
        return;
    }
    if (marked == Feed::SelectedPrices)
        Ticker_Quotes_Detail(*row);
    else
        Ticker_Sel_Headlines(*row);
}

void TickerFeeds::NewsTicker1_ItemClick(int index)
{
    if (!m_links)
        return;
    const int link = index - 1;  // item n + 1 carries link n
    // Item 1 is the header: index 2 gives link 1 and opens m_links->at(0), while index 1 gives
    // link 0 and falls to the status text.
    if (link < 1 || link > m_links->size()) {
        m_window.setStatusText(ClickOnNewsText());
        return;
    }
    const QString address = HeadlineAddress(m_links->at(link - 1));
    if (address.isEmpty()) {
        m_window.setStatusText(WrongWebAddressText());
        return;
    }
    // The busy pointer covers the shell call and one DoEvents pass, and is then reset.
    m_window.setBusyPointer(true);
    Shell::Open(address);
    DoEvents();
    m_window.setBusyPointer(false);
}
