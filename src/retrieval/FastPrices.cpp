// The two price updates of the current set: the quote service for all symbols at
// once (UpdateFastPrices) and one quote page per stock (UpdateCurrentPrices, update
// item 1). They are the only downloaders after which a view is redrawn.
#include "retrieval/UpdateRun.h"

#include "core/Misc.h"
#include "platform/AppPath.h"
#include "platform/DoEvents.h"
#include "platform/RuntimeError.h"
#include "platform/Sites.h"
#include "retrieval/CacheFiles.h"
#include "retrieval/Downloaders.h"
#include "retrieval/MainWindowPort.h"
#include "retrieval/RunServicePorts.h"
#include "retrieval/Transports.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Portfolio.h"
#include "stockdata/Stocks.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcPrices, "tradewright.retrieval.prices")

const QString kQuotesCsv = QStringLiteral("quotes_csv.txt");
// The quote page's catalogue row: one stock's page, always into the same file.
const pages::Download& quotePage(const pages::PageCatalogue& catalogue)
{
    return catalogue.kind(pages::PageId::QuotePage).downloads.front();
}
const QString kFastStatus = QStringLiteral("    Getting fast stocks prices");
// A reply shorter than this is an error page, not quotes.
constexpr qint64 kFastReplyMinBytes = 100;

// A stock's quote figures are on screen (a price from an update before), and stay there
// when its quote is not fetched.
bool quoteShown(int row)
{
    return row >= 0 && row <= kLastStockRow && !Stocks()[std::size_t(row)].LastPrice.isEmpty();
}

// The same for any stock of the set (the rows Fast Update asks for).
bool setQuotesShown()
{
    const int last = std::min<int>(StockCount(), kLastStockRow);
    for (int row = 0; row <= last && !Stocks()[std::size_t(row)].Symbol.isEmpty(); ++row)
        if (quoteShown(row))
            return true;
    return false;
}

// Both price updates name the stocks they found no quote for, at the end of the pass:
// those whose figures stay on screen apart from those that have none yet (a stock just
// added), of which nothing is said to stay.
void noteNoQuote(Transports& transports, const QList<int>& rows)
{
    QStringList stay;
    QStringList none;
    for (const int row : rows)
        if (row >= 0 && row <= kLastStockRow)
            (quoteShown(row) ? stay : none) << Stocks()[std::size_t(row)].Symbol;
    if (!stay.isEmpty())
        transports.notePass(NoQuoteText(stay));
    if (!none.isEmpty())
        transports.notePass(NoQuoteText(none, false));
}

}  // namespace

void ClearStockName(std::int16_t row)
{
    if (row < 0 || row > kLastStockRow)
        return;
    StockRec& r = Stocks()[std::size_t(row)];
    r.CompanyName = QStringLiteral("No Current Stock");
    const QString zero = QStringLiteral("0");
    for (QString StockRec::*field :
         {&StockRec::LastPrice, &StockRec::PctChange, &StockRec::Change, &StockRec::DayHigh, &StockRec::DayLow,
          &StockRec::Volume, &StockRec::Ask, &StockRec::Bid, &StockRec::LastTradeSize, &StockRec::PERatio,
          &StockRec::DivPerShare, &StockRec::OpenPrice, &StockRec::PrevClose, &StockRec::YearHigh, &StockRec::YearLow,
          &StockRec::EPS})
        r.*field = zero;
    r.Tag.clear();
    r.Exchange.clear();
    r.Industry.clear();
    r.LastTradeTime.clear();
    r.Field25.clear();
    // The rating goes with the quote: the strip then hides the stock's gauge.
    r.AvgRecommendation = 0;
    // Symbol, TargetLow, TargetHigh and the last four texts stay: the alert prices
    // are the user's own, not quote data.
}

QString FastPricesAddress()
{
    QStringList symbols;
    const int last = std::min<int>(StockCount(), kLastStockRow);
    for (int row = 0; row <= last; ++row) {
        const QString& symbol = Stocks()[std::size_t(row)].Symbol;
        if (symbol.isEmpty())
            break;
        symbols << EncodeQueryValue(symbol.toLower());
    }
    if (symbols.isEmpty())
        return QString();
    return Sites::Address(Site::Price, QStringLiteral("/d/quotes.csv?s=") + symbols.join(u',') +
                                           QStringLiteral("&f=sl1d1t1c1ohgv&e=.csv"));
}

QString QuotePageAddress(const pages::PageCatalogue& catalogue, const QString& symbol)
{
    return QuotePageAddress(catalogue, symbol, SiteEndpoint::of(quotePage(catalogue).site));
}

QString QuotePageAddress(const pages::PageCatalogue& catalogue, const QString& symbol, const SiteEndpoint& site)
{
    return site.address(RequestFor(quotePage(catalogue), symbol).pathAndQuery);
}

void UpdateRun::UpdateFastPrices()
{
    // Not inside a run or another fast update: its end would stop the other one.
    if (m_mode != Mode::Idle)
        return;
    if (!AskConnect())
        return;
    RunState& rs = m_port.runState();
    m_mode = Mode::Fast;
    m_transports.beginPass();
    emit runStarted();
    try {
        m_frame.setBusyPointer(true);
        quietFetchControl();
        enterBusyFrame();
        rs.StopFlag = false;

        const QString address = FastPricesAddress();
        if (!address.isEmpty() && !rs.StopFlag && m_transports.siteIsSet(Site::Price)) {
            const QString path = CacheFolder() + kQuotesCsv;
            m_port.setCaption(rs.OrigCaption + kFastStatus);
            if (!rs.StopFlag) {
                // The last Fast Update's file, which goes when this one brings nothing;
                // the prices on screen stay then.
                m_transports.scratchNextPage(setQuotesShown());
                m_transports.DownloadFile(path, address, rs.OrigCaption + QStringLiteral("    ") + kFastStatus);
                // Only a reply of this request is parsed; an old file from an earlier
                // update is not taken for today's prices.
                // The reply lists the symbols in the order asked: when the set changed
                // while it came (the set editor is open beside a run), its lines no
                // longer belong to the rows and are not loaded.
                if (m_transports.lastDownloadWritten() && FileLength(path) >= kFastReplyMinBytes &&
                    FastPricesAddress() == address) {
                    noteNoQuote(m_transports, m_quotes.LoadQuotesCsv());
                    DoEvents();
                    SaveStocks();
                    emit pricesChanged();
                    DoEvents();
                } else {
                    RemoveFile(path);
                }
            }
        }
    } catch (const std::exception& e) {
        // The end steps below undo the frame whatever happened.
        qCWarning(lcPrices) << "the fast price update ended early:" << e.what();
    }
    // The fetch control stops the frame itself when its one request completes, so the
    // stop flag alone does not tell a stop by the user: a stopped Fast Update wrote nothing.
    const bool stopped = rs.StopFlag && m_transports.pagesWritten() == 0;
    m_frame.setBusyPointer(false);
    StopUpdate();
    m_port.setCaption(rs.OrigCaption);
    // After StopUpdate has emptied the status panel: what went wrong, or else that the
    // update is over, as the full update says it.
    const int fetched = m_transports.pagesWritten();
    if (m_transports.endPass().isEmpty())
        m_port.setStatusText(RunEndText(stopped, fetched));
    m_mode = Mode::Idle;
    emit runFinished();
}

void UpdateRun::UpdateCurrentPrices()
{
    RunState& rs = m_port.runState();
    if (rs.StopFlag)
        return;
    // Without a quote host no page is asked for and no row touched.
    Transports::PassScope pass(m_transports);
    if (!m_transports.siteIsSet(quotePage(m_downloaders.catalogue()).site))
        return;
    const SaveChangedTablesAtEnd save;  // once, at the end of the pass over the set
    const SiteEndpoint site = SiteEndpoint::of(quotePage(m_downloaders.catalogue()).site);
    if (rs.OneStockOnly) {
        // The selected stock's own row, found here: a symbol that is not in the set
        // gets nothing written, and no other row is touched.
        const std::optional<std::int16_t> row = LookupSymbol(CurrentSymbol());
        if (row && !updateCurrentPriceRow(*row, true, site))
            noteNoQuote(m_transports, {int(*row)});
        return;
    }
    const int last = std::min<int>(StockCount(), kLastStockRow);
    QList<int> noQuote;
    for (int row = 0; row <= last; ++row) {
        if (rs.StopFlag)
            break;
        if (!updateCurrentPriceRow(row, false, site))
            noQuote << row;
        DoEvents();
    }
    noteNoQuote(m_transports, noQuote);
}

QString NoQuoteText(const QStringList& symbols, bool figuresStay)
{
    // A long list is cut: the status panel is one line.
    constexpr int kNamed = 10;
    QString named = symbols.mid(0, kNamed).join(QStringLiteral(", "));
    if (symbols.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(symbols.size() - kNamed);
    if (!figuresStay)
        return QStringLiteral("No quote for ") + named;
    return QStringLiteral("No quote for %1: %2 figures from before stay")
        .arg(named, symbols.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

bool UpdateRun::updateCurrentPriceRow(int row, bool oneStock, const SiteEndpoint& site)
{
    bool quoted = true;
    RunState& rs = m_port.runState();
    const pages::Download& page = quotePage(m_downloaders.catalogue());
    const QString Q = CacheFolder() + page.fileName;
    const QString SYM = Stocks()[std::size_t(row)].Symbol;
    try {
        const bool priced = SYM.size() >= 2;
        QString Name;
        if (priced) {
            // The last stock's page is written over by this one's, and goes when the
            // fetch wrote nothing, so the parser never mistakes it for this one. One
            // stored under another spelling goes first: the page is stored as named.
            const QString stored = DirEntry(Q);
            if (!stored.isEmpty() && stored != page.fileName)
                RemoveFile(Q);
            const PageRequest request = RequestFor(page, SYM);
            const QString status = rs.OrigCaption + QString(page.statusGap, u' ') + request.status;
            m_transports.keepNextPage();                    // parsed at once, from memory
            m_transports.scratchNextPage(quoteShown(row));  // every stock's in turn
            m_transports.DownloadFile(Q, QuotePageAddress(m_downloaders.catalogue(), SYM, site), status);
            DropUnwrittenPage(Q, m_transports.lastDownloadWritten(), true);
            DoEvents();
            // The row may hold another stock by now (a set switched or edited in the
            // set editor during the download): this page is not its quote.
            if (Stocks()[std::size_t(row)].Symbol != SYM)
                return true;
            const QByteArray* fetched = m_transports.keptPage(Q);
            const ParsedQuote parsed = fetched ? m_quotes.ParseFetchedQuote(row, *fetched) : m_quotes.ParseQuote(row);
            Name = parsed.name;
            quoted = parsed.quoted;
            DoEvents();
        }
        MarkStocksChanged();
        if (oneStock || !priced)
            return quoted;

        // The new price goes into every transaction of the stock.
        for (int t = 0; t <= kLastWorkingTransRow; ++t) {
            PortRec& trans = Transactions()[std::size_t(t)];
            if (trans.Symbol != SYM)
                continue;
            trans.PriceText = Stocks()[std::size_t(row)].LastPrice;
            MarkPortfolioChanged();
            DoEvents();
        }

        // A shown quotes view draws this stock again and keeps it in sight (the main
        // window's handler), before the tree follows the stock.
        emit stockPricesChanged(row, Name);
        m_frame.selectStockNode(SYM);
    } catch (const RuntimeError& e) {
        // The row is abandoned; an invalid call (5) leaves a record that says so.
        if (e.number() == 5)
            ClearStockName(std::int16_t(row));
    } catch (const std::exception& e) {
        // The row is abandoned; the walk goes on with the next stock.
        qCWarning(lcPrices) << "the quote page of" << SYM << "was not taken:" << e.what();
    }
    return quoted;
}
