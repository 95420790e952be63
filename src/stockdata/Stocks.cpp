/*
 * Keeps the in-memory stock table Stocks in step with the set files Set<n>.dat and with US.dat,
 * and answers row lookups over Stocks. Two pieces of program state record work not yet written:
 * StocksUnsavedSet names the set whose Stocks write is pending or failed, and UnsavedSets maps
 * other set numbers to tables whose write failed. ReadStocks first settles both for the current
 * set, so that a table that failed to write is never read over. saveSet and SaveOtherSet set or
 * clear these markers according to whether their write succeeded. Lookups scan rows in order and
 * return the first match, bounded either by StockCount or by a fixed last row.
 */
#include "stockdata/Stocks.h"

#include "core/ErrorLog.h"
#include "core/Misc.h"
#include "platform/AppPath.h"
#include "platform/RuntimeError.h"
#include "stockdata/DataFile.h"
#include "stockdata/Portfolio.h"
#include "stockdata/ProgramState.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kFileSource = QStringLiteral("Tradewright");

RuntimeError fileError(const QString& path)
{
    return RuntimeError(75, QStringLiteral("Path/File access error: ") + path, kFileSource);
}

// Last row the stock-count-bounded lookups look at.
int countedLastRow()
{
    // StockCount may be negative or above the last row, so it is clamped; with StockCount 0 the
    // scan still looks at row 0.
    return std::clamp<int>(StockCount(), 0, kLastStockRow);
}

// First row in 0..last holding symbol, or -1.
int firstRow(const QString& symbol, int last)
{
    // The bound is inclusive: a last of 200 scans 201 rows.
    for (int i = 0; i <= last; ++i)
        if (Stocks()[i].Symbol == symbol)
            return i;
    return -1;
}

// The part of a row that clearing and packing handle: fields 1 to 26.
void clearHead(StockRec& r)
{
    const StockRec empty;
    // Starting from a default record and copying back only the four trailing fields resets every
    // other field to its default.
    StockRec kept = empty;
    kept.MarketCap = r.MarketCap;
    kept.AvgVolume = r.AvgVolume;
    kept.DivDate = r.DivDate;
    kept.Yield = r.Yield;
    r = kept;
}

}  // namespace

QString SetFilePath(int set)
{
    return AppPath() + QStringLiteral("/Set") + QString::number(set) + QStringLiteral(".dat");
}

QString USFilePath()
{
    return AppPath() + QStringLiteral("/US.dat");
}

namespace {

using SetTable = std::array<StockRec, kStockRows>;

auto& unsavedSets()
{
    return programState().UnsavedSets;
}

// Writes the waiting table of set; true when none waits any more.
bool saveWaitingSet(int set)
{
    const auto at = unsavedSets().find(set);
    if (at == unsavedSets().end())
        return true;
    // The shared_ptr is copied first because SaveOtherSet erases this map entry on success; the
    // copy keeps the table alive while it is being written.
    const std::shared_ptr<SetTable> table = at->second;
    return SaveOtherSet(set, *table);
}

int countUsedRows()
{
    // Counts every row with a symbol, wherever it stands, not only the leading run of rows.
    int count = 0;
    for (const StockRec& r : Stocks())
        if (!r.Symbol.isEmpty())
            ++count;
    return count;
}

}  // namespace

bool ReadStocks()
{
    // A table whose write failed stays as the user left it (the file holds less): the
    // current set's in memory, another set's until that set is read again. Only a
    // table made over a set file that could not be read gives way to the file.
    ProgramState& state = programState();
    const int unsaved = state.StocksUnsavedSet;
    if (!SaveChangedStocks() && !datafile::unread(SetFilePath(unsaved))) {
        // The current set's unwritten table is still in Stocks, so nothing is read and the call
        // fails.
        if (unsaved == CurrentSet())
            return false;
        // Another set's unwritten table is parked in UnsavedSets, where ReadOtherSet and a later
        // ReadStocks of that set find it.
        unsavedSets()[unsaved] = std::make_shared<SetTable>(Stocks());
    }
    // The pending table is now written, parked or given up, so the marker is cleared.
    state.StocksUnsavedSet = -1;
    // A table of the current set that is still waiting and still cannot be written becomes Stocks
    // again and is marked pending, instead of being replaced by the file.
    if (!saveWaitingSet(CurrentSet())) {
        Stocks() = *unsavedSets()[CurrentSet()];
        unsavedSets().erase(CurrentSet());
        state.StocksUnsavedSet = CurrentSet();
        StockCount() = static_cast<std::int16_t>(countUsedRows());
        return false;
    }
    try {
        // Stocks is emptied before anything can fail, so a failure below leaves an empty table
        // while StockCount keeps its old value.
        Stocks().fill(StockRec());
        if (CurrentSet() < 0 || CurrentSet() >= kStockSets)
            throw RuntimeError(9, QStringLiteral("Subscript out of range"), kFileSource);
        const QString path = SetFilePath(CurrentSet());
        // Only the Failed status counts as an error; any other status is accepted as a read.
        if (readTableFile(path, Stocks()) == DataFileStatus::Failed)
            throw fileError(path);
        StockCount() = static_cast<std::int16_t>(countUsedRows());
        return true;
    } catch (const RuntimeError& e) {
        LogError(e, QStringLiteral("Stocks_ReadStocks"), false);
    }
    return false;
}

namespace {

bool saveSet(int set)
{
    try {
        if (set < 0 || set >= kStockSets)
            throw RuntimeError(9, QStringLiteral("Subscript out of range"), kFileSource);
        const QString path = SetFilePath(set);
        QString why;
        const bool written = writeTableFile(path, Stocks(), &why);
        // A table that could not be written stays marked: the next save writes it,
        // and the file is not read over it meanwhile.
        if (written && programState().StocksUnsavedSet == set)
            programState().StocksUnsavedSet = -1;
        else if (!written)
            programState().StocksUnsavedSet = std::int16_t(set);
        // When ReportSave returns true, the failure is thrown as error 75 and logged by the catch;
        // otherwise a failed write just returns false.
        if (ReportSave(path, written, why))
            throw fileError(path);
        return written;
    } catch (const RuntimeError& e) {
        LogError(e, QStringLiteral("Stocks_SaveStocks"), false);
    }
    return false;
}

}  // namespace

bool SaveOtherSet(int set, const std::array<StockRec, kStockRows>& table)
{
    const QString path = SetFilePath(set);
    QString why;
    const bool written = writeTableFile(path, table, &why);
    if (ReportSave(path, written, why))
        LogError(fileError(path), QStringLiteral("Stocks_SaveStocks"), false);
    if (written)
        unsavedSets().erase(set);
    else if (!datafile::unread(path))
        unsavedSets()[set] = std::make_shared<SetTable>(table);
    return written;
}

bool ReadOtherSet(int set, std::array<StockRec, kStockRows>& table)
{
    const auto at = unsavedSets().find(set);
    // A waiting table is given in place of the file, and counts as a successful read.
    if (at != unsavedSets().end()) {
        table = *at->second;
        return true;
    }
    table.fill(StockRec());
    return readTableFile(SetFilePath(set), table) != DataFileStatus::Failed;
}

bool SaveStocks()
{
    return saveSet(CurrentSet());
}

void MarkStocksChanged()
{
    ProgramState& s = programState();
    // The single marker can name only one set, so a pending write for a different set is flushed
    // before the marker moves.
    if (s.StocksUnsavedSet >= 0 && s.StocksUnsavedSet != s.CurrentSet)
        SaveChangedStocks();
    s.StocksUnsavedSet = s.CurrentSet;
}

bool SaveChangedStocks()
{
    const int set = programState().StocksUnsavedSet;
    // A negative marker means nothing is pending, which counts as success.
    return set < 0 || saveSet(set);
}

bool SaveChangedTables()
{
    bool stocks = SaveChangedStocks();
    // The keys are collected first because saveWaitingSet erases map entries while the loop runs.
    std::vector<int> waiting;
    for (const auto& set : unsavedSets())
        waiting.push_back(set.first);
    for (const int set : waiting)
        stocks = saveWaitingSet(set) && stocks;
    return SaveChangedPortfolio() && stocks;
}

std::int16_t FindSymbol(const QString& symbol)
{
    const int row = firstRow(symbol, countedLastRow());
    // A miss and a match in row 0 both give 0.
    return static_cast<std::int16_t>(row < 0 ? 0 : row);
}

std::optional<std::int16_t> LookupSymbol(const QString& symbol)
{
    // Unlike FindSymbol, an empty symbol never matches an empty row.
    if (symbol.isEmpty())
        return std::nullopt;
    const int row = firstRow(symbol, countedLastRow());
    if (row < 0)
        return std::nullopt;
    return static_cast<std::int16_t>(row);
}

std::optional<std::int16_t> SelectedStockRow(const QString& symbol)
{
    const int row = firstRow(symbol, kLastStockRow - 1);
    if (row < 0)
        return std::nullopt;
    return static_cast<std::int16_t>(row);
}

QString GetStockLine(const QString& symbol)
{
    const std::optional<std::int16_t> row = SelectedStockRow(symbol);
    if (!row)
        return QString();
    // CurrentIndex changes only on a hit.
    CurrentIndex() = *row;
    const StockRec& r = Stocks()[std::size_t(*row)];
    const QStringList fields{r.CompanyName, r.Change,        r.PctChange, r.Volume,    r.DayHigh,      r.DayLow,  r.Bid,
                             r.Ask,         r.LastTradeSize, r.OpenPrice, r.PrevClose, r.YearHigh,     r.YearLow, r.EPS,
                             r.PERatio,     r.DivPerShare,   r.Exchange,  r.Industry,  r.LastTradeTime};
    return fields.join(QLatin1Char(';'));
}

QString GetLastPrice(const QString& symbol)
{
    const int row = firstRow(symbol, kLastStockRow - 1);
    if (row < 0)
        return QString();
    QString price = Stocks()[row].LastPrice;  // FormatP may rewrite its argument; keep the stored text
    return FormatP(price, false);
}

void ClearSetRow(std::int16_t row)
{
    // Rows 0 through kLastStockRow inclusive are accepted.
    if (row < 0 || row > kLastStockRow)
        return;
    clearHead(Stocks()[row]);
}

void PackSet()
{
    std::array<StockRec, kStockRows> scratch;
    // k cannot pass the end, since there are at most as many used rows as rows. Example: empty,
    // "A", empty, "B" becomes "A", "B", then empty rows.
    int k = 0;
    for (const StockRec& r : Stocks()) {
        if (r.Symbol.isEmpty())
            continue;
        StockRec head = r;  // only fields 1 to 26 travel; the quote-page extras are dropped
        head.MarketCap.clear();
        head.AvgVolume.clear();
        head.DivDate.clear();
        head.Yield.clear();
        scratch[k++] = std::move(head);
    }
    Stocks() = scratch;
}

QString NameOrSymbol(const StockRec& rec)
{
    // A one-character name counts as no name, so the symbol is shown.
    return rec.CompanyName.size() >= 2 ? rec.CompanyName : rec.Symbol;
}

QString GetSelectedName()
{
    if (CurrentSymbol().isEmpty())
        return QString();
    const int row = firstRow(CurrentSymbol(), countedLastRow());
    return row < 0 ? QString() : NameOrSymbol(Stocks()[row]);
}

float GetRecommendation(const QString& symbol)
{
    // This scan includes kLastStockRow, unlike the other fixed-bound lookups.
    const int row = firstRow(symbol, kLastStockRow);
    return row < 0 ? 0.0f : Stocks()[row].AvgRecommendation;
}

int GaugeMarkerX(double rating, int width)
{
    // A rating that is not a number (a damaged file) stands at the left end, as 5.
    const double r = std::isnan(rating) ? 5.0 : std::clamp(rating, 1.0, 5.0);
    const double w = width;
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return int(std::nearbyint(((5 - r) * (w - w * 6.5 / 100) + r * (w * 2.5 / 100)) / 4));
}

bool SaveUS()
{
    // Writes the whole table, without setting any unsaved marker or logging a failure.
    return writeTableFile(USFilePath(), USIndexes());
}

bool LoadUS()
{
    // Rows the file does not fill stay at their defaults; only the Failed status makes the load
    // fail.
    USIndexes().fill(USRec());
    return readTableFile(USFilePath(), USIndexes()) != DataFileStatus::Failed;
}
