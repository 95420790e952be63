#include "retrieval/Downloaders.h"

#include "platform/AppPath.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "retrieval/MainWindowPort.h"
#include "retrieval/RunServicePorts.h"
#include "retrieval/Transports.h"
#include "stockdata/EntryRules.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"


#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Replaces every {NAME} of pattern by value(NAME); an unknown name gives "".
template <typename Value>
QString fill(const QString& text, const Value& value)
{
    QString out;
    out.reserve(text.size() + 16);
    const QStringView view(text);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
        if (open < 0 || close < 0) {
            out += view.mid(i);
            break;
        }
        out += view.mid(i, open - i);
        out += value(view.mid(open + 1, close - open - 1));
        i = close + 1;
    }
    return out;
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// The catalogue row of procedure (and Code, for the annual statements). Each entry
// point below finds its row by its own name, __func__, which is the procedure the
// catalogue names; a row that is not there is a fault of the program.
const pages::Download& row(const pages::PageCatalogue& catalogue, const char* procedure,
                           const QString& code = QString())
{
    const pages::Download* d = catalogue.downloadOf(QLatin1String(procedure), code);
    if (!d)
        qFatal("no catalogue row for the downloader %s", procedure);
    return *d;
}

// Every row of procedure, in the catalogue's order.
std::vector<const pages::Download*> rowsOf(const pages::PageCatalogue& catalogue, const QString& procedure)
{
    std::vector<const pages::Download*> rows;
    for (const pages::PageKind& kind : catalogue)
        for (const pages::Download& d : kind.downloads)
            if (d.procedure == procedure)
                rows.push_back(&d);
    return rows;
}

}  // namespace

PageRequest RequestFor(const pages::Download& d, const QString& symbol, const QString& title)
{
    // Each value is made only where a pattern names it.
    const auto plain = [&](QStringView name) { return name == u"SYM" ? symbol : name == u"TITLE" ? title : QString(); };
    const auto query = [&](QStringView name) {
        if (name == u"SYM")
            return EncodeQueryValue(symbol);
        if (name == u"UCASE")
            return EncodeQueryValue(symbol.toUpper());
        if (name == u"LCASE")
            return EncodeQueryValue(symbol.toLower());
        if (name == u"FIRST")
            return EncodeQueryValue(symbol.left(1).toLower());
        return QString();
    };
    return {fill(d.fileName, plain), fill(d.pathAndQuery, query), fill(d.status, plain)};
}

PageRequest RequestFor(const pages::Download& d, const QHash<QString, QString>& values)
{
    const auto plain = [&](QStringView name) { return values.value(name.toString()); };
    const auto query = [&](QStringView name) { return EncodeQueryValue(values.value(name.toString())); };
    return {fill(d.fileName, plain), fill(d.pathAndQuery, query), fill(d.status, plain)};
}

std::optional<QString> RecommendationText(JoinedPage& page)
{
    // The page shows the value in a blue font right after the caption:
    // ...Current Average Recommendation...<font color=#0000ee>2.5</font>
    const int P = page.find(1, QLatin1String("Current Average Recommendation"));
    if (P == 0)
        return std::nullopt;
    const int Q = page.find(P, QLatin1String("#0000ee"));
    const int E = page.find(Q, QLatin1String("<"));  // Q = 0 raises: no value
    return page.mid(Q + 8, E - Q - 8).toString();    // E before the value raises too
}

std::optional<QString> RecommendationText(const QString& joinedPage)
{
    JoinedPage page{QStringView(joinedPage)};
    return RecommendationText(page);
}

Downloaders::Downloaders(const pages::PageCatalogue& catalogue, Transports& transports, MainWindowPort& port)
    : m_catalogue(catalogue), m_transports(transports), m_port(port)
{}

bool Downloaders::asksFor(const pages::Download& d, const QString& symbol)
{
    if (d.rows != Rows::Set && symbol.size() < 2)
        return false;
    // A symbol that could leave the cache folder (or is empty) is never fetched.
    return IsFileSafeSymbol(symbol);
}

// ---------------------------------------------------------------------------
// Per-stock members.

void Downloaders::runStock(const pages::Download& d, const QString& title, bool tellsFault)
{
    RunState& rs = m_port.runState();
    // A site not set is skipped whole: no request, no old page removed.
    Transports::PassScope pass(m_transports);
    if (!m_transports.siteIsSet(d.site))
        return;
    const SaveChangedTablesAtEnd save;  // once, at the end of the pass over the set
    try {
        if (d.transport == Transport::Socket)
            m_transports.Winsock1.Close();
        const SiteEndpoint site = SiteEndpoint::of(d.site);
        if (rs.OneStockOnly) {
            // Only the selected stock, also when its row fails or finds nothing.
            stockRow(d, site, CurrentIndex(), CurrentSymbol(), title);
        } else {
            const int last =
                std::min<int>(d.rows == Rows::ThroughCountTwoChars ? StockCount() : StockCount() - 1, kLastStockRow);
            for (int row = 0; row <= last; ++row) {
                if (rs.StopFlag)
                    break;
                if (stockRow(d, site, row, Stocks()[std::size_t(row)].Symbol, title) == RowResult::End) {
                    // The site gave no reply: the later stocks' pages stay as they were
                    // too, counted and logged with the failure that ended the walk.
                    for (int later = row + 1; later <= last && !rs.StopFlag; ++later) {
                        const QString& symbol = Stocks()[std::size_t(later)].Symbol;
                        if (!asksFor(d, symbol))
                            continue;
                        const PageRequest request = RequestFor(d, symbol, title);
                        m_transports.notAsked(site.host, site.port, CacheFolder() + request.fileName,
                                              site.address(request.pathAndQuery));
                    }
                    break;
                }
            }
            if (d.special == Special::Recommendation && DirEntry(CacheFolder() + d.fileName) == d.fileName)
                RemoveFile(CacheFolder() + d.fileName);
        }
        finishStock(d);
    } catch (const RuntimeError& e) {
        if (d.special == Special::News || d.special == Special::AnnualReport)
            m_port.setCaption(rs.OrigCaption);
        // Told without waiting: the pass this walk belongs to goes on.
        if (tellsFault)
            Dialogs::Notice(QStringLiteral("Downloaders_StockFault"),
                            e.description() + u'\t' + QString::number(e.number()));
    }
}

void Downloaders::finishStock(const pages::Download& d)
{
    if (d.special == Special::News || d.special == Special::AnnualReport)
        m_port.setCaption(m_port.runState().OrigCaption);
}

Downloaders::RowResult Downloaders::stockRow(const pages::Download& d, const SiteEndpoint& site, int row,
                                             const QString& symbol, const QString& title)
{
    RunState& rs = m_port.runState();
    if (d.special == Special::Recommendation)
        return recommendationRow(d, site, row, symbol);
    if (!asksFor(d, symbol))
        return RowResult::Next;
    if (d.special == Special::News)
        return newsRow(d, site, symbol);

    const PageRequest request = RequestFor(d, symbol, title);
    const QString path = CacheFolder() + request.fileName;
    const QString caption = rs.OrigCaption + blanks(d.statusGap) + request.status;
    if (d.special == Special::AnnualReport) {
        m_port.setCaption(caption);
        if (rs.StopFlag) {
            m_port.setCaption(rs.OrigCaption);
            return RowResult::End;
        }
    }
    if (d.transport == Transport::FetchControl) {
        m_transports.DownloadFile(path, site.address(request.pathAndQuery), caption);
    } else {
        if (rs.StopFlag)
            return RowResult::End;
        m_transports.SocketFetch(path, site, request.pathAndQuery, caption);
    }
    const SizeRuleResult judged = ApplySizeRule(path, d.sizeRule, d.threshold, request.fileName);
    // A request that got no reply at all ends the walk; an error page or a reply cut
    // short is not kept either, but the site did answer, so the next stock is asked.
    if (judged == SizeRuleResult::Missing && d.sizeRule == SizeRule::Below &&
        d.onMissing == OnMissingFile::EndProcedure &&
        !(d.transport == Transport::FetchControl && m_transports.lastDownloadAnswered()))
        return RowResult::End;
    return RowResult::Next;
}

Downloaders::RowResult Downloaders::recommendationRow(const pages::Download& d, const SiteEndpoint& site, int row,
                                                      const QString& symbol)
{
    RunState& rs = m_port.runState();
    const QString recPath = CacheFolder() + d.fileName;
    const bool fetched = symbol.size() >= 2 && IsFileSafeSymbol(symbol);
    if (!fetched)
        DropUnwrittenPage(recPath, false, false);  // nothing fetched for this row: the last page goes
    if (fetched) {
        const PageRequest request = RequestFor(d, symbol);
        const bool inTable = row >= 0 && row <= kLastStockRow;
        const QString rowSymbol = inTable ? Stocks()[std::size_t(row)].Symbol : QString();
        m_transports.keepNextPage();  // read at once: from memory, not back from the file
        // Every stock's in turn; a rating on screen (its gauge) stays when none is fetched.
        m_transports.scratchNextPage(inTable && Stocks()[std::size_t(row)].AvgRecommendation != 0);
        m_transports.DownloadFile(recPath, site.address(request.pathAndQuery),
                                  rs.OrigCaption + blanks(d.statusGap) + request.status);
        DropUnwrittenPage(recPath, m_transports.lastDownloadWritten(), false);
        try {
            // The row may hold another stock by now (a set switched or edited in the
            // set editor during the download): the value is not its rating.
            if (inTable && Stocks()[std::size_t(row)].Symbol != rowSymbol)
                throw RuntimeError::make(9);
            const QByteArray* bytes = m_transports.keptPage(recPath);
            QByteArray read;
            if (!bytes) {
                bool ok = false;
                read = ReadBytes(recPath, &ok);
                if (!ok)
                    throw RuntimeError::make(53);
                bytes = &read;
            }
            // The lines are joined without a separator, as far as the value is looked for.
            JoinedPage page(*bytes);
            const std::optional<QString> V = RecommendationText(page);
            if (V) {
                const double value = rt::CDbl(QVariant(*V));
                if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
                    throw RuntimeError::make(6);
                if (row < 0 || row > kLastStockRow)
                    throw RuntimeError::make(9);
                Stocks()[std::size_t(row)].AvgRecommendation = float(value);
                MarkStocksChanged();
                const int W = m_port.gaugeScaleWidth();
                for (int slot = 0; slot < 7; ++slot) {
                    if (m_port.stripSymbol(slot) != symbol)
                        continue;
                    if (V->isEmpty())
                        m_port.hideGauge(slot);
                    else
                        m_port.drawGaugeMarker(slot, GaugeMarkerX(value, W));
                }
            }
        } catch (const RuntimeError&) {
            // A page without a readable value abandons this stock only.
        }
    }
    MarkStocksChanged();
    DoEvents();
    return RowResult::Next;
}

Downloaders::RowResult Downloaders::newsRow(const pages::Download& d, const SiteEndpoint& site, const QString& symbol)
{
    RunState& rs = m_port.runState();
    const QString newsFile = NewsFolder() + symbol + QStringLiteral(".txt");
    const QString tempFile = NewsFolder() + d.fileName;
    // The parser appends, so the old headlines go first; without a parser they stay.
    // (Removing a file that is not there removes nothing.)
    if (m_newsParser)
        RemoveFile(newsFile);
    const PageRequest request = RequestFor(d, symbol);
    if (m_newsParser)
        m_transports.keepNextPage();  // the parser takes it from memory (Transports::keptPage)
    m_transports.scratchNextPage();   // every stock's in turn
    m_transports.DownloadFile(tempFile, site.address(request.pathAndQuery),
                              rs.OrigCaption + blanks(d.statusGap) + request.status);
    DropUnwrittenPage(tempFile, m_transports.lastDownloadWritten(), false);
    if (m_newsParser)
        m_newsParser(symbol, tempFile, newsFile);
    DoEvents();
    return RowResult::Next;
}

void Downloaders::UpdateAnnualReport(const QString& Code, const QString& Title)
{
    // No page belongs to another code (nor to none).
    const pages::Download* d = Code.isEmpty() ? nullptr : m_catalogue.downloadOf(QLatin1String(__func__), Code);
    if (d)
        runStock(*d, Title);
    else
        m_port.setCaption(m_port.runState().OrigCaption);
}

void Downloaders::UpdateShortInterest()
{
    runStock(row(m_catalogue, __func__), QString(), true);
}

void Downloaders::UpdateAdvise()
{
    // The adviser window calls this outside a run too, so the stop flag is not asked.
    // The file lies in the program folder itself, not in the cache.
    const pages::Download& d = row(m_catalogue, __func__);
    Transports::PassScope pass(m_transports);
    if (!m_transports.siteIsSet(d.site))
        return;
    const QString path = AppPath() + u'/' + d.fileName;
    m_transports.Winsock1.Close();
    m_transports.SocketFetch(path, d.site, d.pathAndQuery,
                             m_port.runState().OrigCaption + blanks(d.statusGap) + d.status);
    ApplySizeRule(path, d.sizeRule, d.threshold, d.fileName);
}

void Downloaders::UpdateAdviseAlone()
{
    // Restored on every path: a written tip, an error page, no reply, a fault.
    struct TitleBack
    {
        MainWindowPort& port;
        QString before;
        ~TitleBack() { port.setCaption(before); }
    } titleBack{m_port, m_port.caption()};
    UpdateAdvise();
}

// ---------------------------------------------------------------------------
// Market members.

bool Downloaders::runMarket(const pages::Download& d, const QHash<QString, QString>& values, const QString& preTitle)
{
    RunState& rs = m_port.runState();
    if (rs.StopFlag)
        return false;
    Transports::PassScope pass(m_transports);
    if (!m_transports.siteIsSet(d.site))
        return false;
    const PageRequest request = RequestFor(d, values);
    // A name made from codes stays inside the cache folder by the symbols' rule too.
    if (!IsFileSafeSymbol(request.fileName))
        return false;
    if (!preTitle.isEmpty())
        m_port.setCaption(rs.OrigCaption + QStringLiteral("   Updating ") + preTitle);
    const QString path = CacheFolder() + request.fileName;
    const QString caption = rs.OrigCaption + (d.wholeTitle ? QString() : blanks(d.statusGap)) + request.status;
    const SiteEndpoint site = SiteEndpoint::of(d.site);
    if (d.transport == Transport::FetchControl) {
        const QString address =
            d.noScheme ? site.hostAndPath(request.pathAndQuery) : site.address(request.pathAndQuery);
        m_transports.DownloadFile(path, address, caption);
    } else {
        m_transports.SocketFetch(path, site, request.pathAndQuery, caption);
    }
    return ApplySizeRule(path, d.sizeRule, d.threshold, request.fileName) == SizeRuleResult::Kept;
}

void Downloaders::UpdateBigMovers(std::int16_t Report, const QString& Code, std::int16_t Data, const QString& Title)
{
    const QString D = BigMoversDate();
    runMarket(row(m_catalogue, __func__),
              {{QStringLiteral("D"), D},
               {QStringLiteral("DATA"), QString::number(Data)},
               {QStringLiteral("REPORT"), QString::number(Report)},
               {QStringLiteral("CODE"), Code},
               {QStringLiteral("TITLE"), Title}},
              Title);
}

void Downloaders::UpdateScreenLists(std::int16_t Screen, const QString& Code, std::int16_t Exchange,
                                    const QString& Title)
{
    runMarket(row(m_catalogue, __func__),
              {{QStringLiteral("SCREEN"), QString::number(Screen)},
               {QStringLiteral("EXCHANGE"), QString::number(Exchange)},
               {QStringLiteral("CODE"), Code},
               {QStringLiteral("TITLE"), Title}},
              Title);
}

void Downloaders::UpdateUSMarket()
{
    if (runMarket(row(m_catalogue, __func__), {}) && m_parsers)
        m_parsers->ParseUS();
}

void Downloaders::UpdateFunds(const QString& Key)
{
    const auto [page, title] = FundPage(m_catalogue, Key);
    runMarket(row(m_catalogue, __func__),
              {{QStringLiteral("KEY"), Key}, {QStringLiteral("PAGE"), page}, {QStringLiteral("TITLE"), title}});
}

void Downloaders::UpdateSplitsCalendar(std::int16_t N)
{
    // The socket is closed first, also when the run has been stopped.
    m_transports.Winsock1.Close();
    // The calendars are the procedure's rows N = 0, 1, ... in the catalogue's order.
    const std::vector<const pages::Download*> calendars = rowsOf(m_catalogue, QLatin1String(__func__));
    if (N >= 0 && std::size_t(N) < calendars.size())
        runMarket(*calendars[std::size_t(N)], {});
}

// ---------------------------------------------------------------------------
// Update boxes.

namespace {

// The procedures that take more than their catalogue row: arguments from the row or
// the box's member, a fault told to the user, a parse after the fetch. How each takes
// its arguments tells its entry point; an entry with none is a box the run serves
// itself (box 1, the current prices). Every other procedure a row names (UpdateSplits,
// Update_IPO_Gain, ...) has no entry point: its box fetches the row as it stands, a
// page per stock of the set or one market page.
struct Entry
{
    const char* procedure;
    void (Downloaders::*plain)() = nullptr;
    void (Downloaders::*coded)(const QString& Code, const QString& Title) = nullptr;
    void (Downloaders::*listed)(std::int16_t, const QString&, std::int16_t, const QString&) = nullptr;
    void (Downloaders::*keyed)(const QString& Key) = nullptr;
    void (Downloaders::*numbered)(std::int16_t N) = nullptr;
};

const Entry kEntries[] = {
    {"UpdateCurrentPrices"},
    {"UpdateAnnualReport", nullptr, &Downloaders::UpdateAnnualReport},
    {"UpdateShortInterest", &Downloaders::UpdateShortInterest},
    {"UpdateAdvise", &Downloaders::UpdateAdvise},
    {"UpdateBigMovers", nullptr, nullptr, &Downloaders::UpdateBigMovers},
    {"UpdateScreenLists", nullptr, nullptr, &Downloaders::UpdateScreenLists},
    {"UpdateUSMarket", &Downloaders::UpdateUSMarket},
    {"UpdateFunds", nullptr, nullptr, nullptr, &Downloaders::UpdateFunds},
    {"UpdateSplitsCalendar", nullptr, nullptr, nullptr, nullptr, &Downloaders::UpdateSplitsCalendar},
};

// The entry of a procedure that fetches its row as it stands.
const Entry kRowAsItStands{""};

bool hasCall(const Entry& e)
{
    return &e == &kRowAsItStands || e.plain || e.coded || e.listed || e.keyed || e.numbered;
}

bool perStockRow(const pages::PageCatalogue& catalogue, const pages::Download& d)
{
    for (const pages::PageKind& kind : catalogue)
        for (const pages::Download& row : kind.downloads)
            if (&row == &d)
                return kind.scope == pages::Scope::PerStock;
    return false;
}

// A box's call: its catalogue row, the member it fetches, the entry point.
struct ItemCall
{
    const pages::Download* row = nullptr;
    const pages::Member* member = nullptr;
    const Entry* entry = nullptr;
};

ItemCall callOf(const pages::PageCatalogue& catalogue, int item)
{
    ItemCall call;
    call.row = catalogue.downloadOfItem(item, &call.member);
    if (!call.row)
        return {};
    for (const Entry& e : kEntries)
        if (call.row->procedure == QLatin1String(e.procedure))
            call.entry = &e;
    // A member's values fill a request only through the entry that takes them.
    if (!call.entry && !call.member)
        call.entry = &kRowAsItStands;
    // A listed procedure takes a member; a box of one without it has no call.
    if (!call.entry || !hasCall(*call.entry) || ((call.entry->listed || call.entry->keyed) && !call.member))
        return {};
    return call;
}

// The number N of a numbered row: its place among the procedure's rows.
std::int16_t rowNumber(const pages::PageCatalogue& catalogue, const pages::Download& d)
{
    const std::vector<const pages::Download*> rows = rowsOf(catalogue, d.procedure);
    return std::int16_t(std::find(rows.begin(), rows.end(), &d) - rows.begin());
}

}  // namespace

bool Downloaders::HasDownloader(const pages::PageCatalogue& catalogue, int item)
{
    return callOf(catalogue, item).entry != nullptr;
}

QString Downloaders::UpdateItemCall(const pages::PageCatalogue& catalogue, int item)
{
    const ItemCall c = callOf(catalogue, item);
    if (!c.entry)
        return QString();
    const pages::Download& d = *c.row;
    const QString name = d.procedure;
    if (c.entry->coded)
        return name + QStringLiteral("(%1, %2)").arg(d.code, d.title);
    if (c.entry->listed)
        return name + QStringLiteral("(%1, %2, %3, %4)")
                          .arg(c.member->report)
                          .arg(c.member->code)
                          .arg(c.member->exchange)
                          .arg(c.member->title);
    if (c.entry->keyed)
        return name + QStringLiteral("(%1)").arg(c.member->code);
    if (c.entry->numbered)
        return name + QStringLiteral("(%1)").arg(rowNumber(catalogue, d));
    return name + QStringLiteral("()");
}

bool Downloaders::RunUpdateItem(int item)
{
    const ItemCall c = callOf(m_catalogue, item);
    if (!c.entry)
        return false;
    const pages::Download& d = *c.row;
    if (c.entry->coded)
        (this->*c.entry->coded)(d.code, d.title);
    else if (c.entry->listed)
        (this->*c.entry->listed)(c.member->report, c.member->code, c.member->exchange, c.member->title);
    else if (c.entry->keyed)
        (this->*c.entry->keyed)(c.member->code);
    else if (c.entry->numbered)
        (this->*c.entry->numbered)(rowNumber(m_catalogue, d));
    else if (c.entry->plain)
        (this->*c.entry->plain)();
    else if (perStockRow(m_catalogue, d))
        runStock(d);
    else
        runMarket(d, {});
    return true;
}
