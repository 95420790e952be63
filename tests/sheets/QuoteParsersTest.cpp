// The quotes file, quote page and recent-news parsers on pages written for these tests.
#include "CatalogueFacts.h"
#include "PeakMemory.h"
#include "SheetsFixture.h"

#include "sheets/QuoteParsers.h"

#include <QString>

namespace {

const QString kCsv = QStringLiteral("Cache/DataSheet/quotes_csv.txt");
// The downloader writes the page under this spelling; the parser asks for
// "YahooQuote.Sh", and names are matched without regard to case.
const QString kQuotePage = QStringLiteral("Cache/DataSheet/Yahooquote.Sh");

StockRec withSymbol(const QString& symbol)
{
    StockRec rec;
    rec.Symbol = symbol;
    rec.Tag = QStringLiteral("t");
    rec.Field25 = QStringLiteral("f");
    return rec;
}

// Every text the quote parsers may write, filled with a marker so an untouched
// field is easy to see.
StockRec stale()
{
    StockRec rec = withSymbol(QStringLiteral("IBM"));
    for (QString* f :
         {&rec.CompanyName, &rec.LastPrice,     &rec.PctChange, &rec.Change,        &rec.DayHigh, &rec.DayLow,
          &rec.Volume,      &rec.Ask,           &rec.Bid,       &rec.LastTradeSize, &rec.PERatio, &rec.DivPerShare,
          &rec.OpenPrice,   &rec.PrevClose,     &rec.YearHigh,  &rec.YearLow,       &rec.EPS,     &rec.Exchange,
          &rec.Industry,    &rec.LastTradeTime, &rec.MarketCap, &rec.AvgVolume,     &rec.DivDate, &rec.Yield})
        *f = QStringLiteral("old");
    rec.AvgRecommendation = 2.5f;
    rec.TargetLow = 70;
    rec.TargetHigh = 90;
    return rec;
}

// Draws the quotes view of the set as it stands into grid.
void drawQuotes(FlexGrid& grid)
{
    ViewContext ctx;
    ctx.stocks = &Stocks();
    ctx.stockCount = StockCount();
    BuildCurrentQuotes(ctx, grid);
}

}  // namespace

class QuoteParsers : public SheetsTest
{};

// ---- LoadQuotesCsv -------------------------------------------------------------

TEST_F(QuoteParsers, QuotesFileFillsRowsByPositionUpToTheFirstEmptyLine)
{
    for (int i = 0; i < 5; ++i)
        Stocks()[i] = stale();
    Stocks()[1].Symbol = QStringLiteral("NOT-MSFT");  // the symbol in the line is not compared
    StockCount() = 5;
    writeFile(kCsv, fixture("quotes_csv.txt"));

    LoadQuotesCsv();

    struct Expect
    {
        int row;
        QString last, date, change, percent, open, high, low, volume;
    };
    const Expect table[] = {
        // The change is the change in price; the percentage is worked out from it
        // and the last price, and the volume grouped, as the quote page shows them.
        {0, "84.50", "3/8/2002", "+1.25", "+1.50%", "83.40", "85.00", "83.10", "4,567,800"},
        {1, "61.20", "3/8/2002", "-0.35", "-0.57%", "61.50", "62.00", "60.90", "30,123,400"},
    };
    for (const Expect& e : table) {
        const StockRec& r = Stocks()[e.row];
        EXPECT_EQ(r.LastPrice, e.last) << e.row;
        EXPECT_EQ(r.LastTradeTime, e.date) << e.row;
        EXPECT_EQ(r.Change, e.change) << e.row;
        EXPECT_EQ(r.PctChange, e.percent) << e.row;
        EXPECT_EQ(r.OpenPrice, e.open) << e.row;
        EXPECT_EQ(r.DayHigh, e.high) << e.row;
        EXPECT_EQ(r.DayLow, e.low) << e.row;
        EXPECT_EQ(r.Volume, e.volume) << e.row;
        // Fields the quotes file does not carry stay as they were.
        EXPECT_EQ(r.CompanyName, "old") << e.row;
        EXPECT_EQ(r.Bid, "old") << e.row;
    }
    // No quote from the service ("N/A"): the row keeps what it had.
    EXPECT_EQ(Stocks()[2], stale());
    EXPECT_EQ(Stocks()[1].Symbol, "NOT-MSFT");
    // The empty line ends the reading: rows 3 and 4 are untouched.
    EXPECT_EQ(Stocks()[3], stale());
    EXPECT_EQ(Stocks()[4], stale());
}

TEST_F(QuoteParsers, QuotesLineShapes)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QString price, volume, high;
    };
    const Case cases[] = {
        // The volume is the last field: it runs to the end of the line.
        {"volume last", "\"A\",1.5,\"d\",\"t\",+1,2,3,4,777\r\n", "1.5", "777", "3"},
        // Something after the volume: field 9 ends at the next comma.
        {"comma after volume", "\"A\",1.5,\"d\",\"t\",+1,2,3,4,777,extra\r\n", "1.5", "777", "3"},
        // A line cut before the volume leaves the fields it does not reach.
        {"cut before volume", "\"A\",1.5,\"d\",\"t\",+1,2,3\r\n", "1.5", "old", "3"},
        // Line feeds alone end lines too; blanks and quotes are dropped.
        {"LF endings", "\"A\", \"1.5\" ,\"d\",\"t\",+1,2,3,4, 777 \n", "1.5", "777", "3"},
        // The last line needs no line break.
        {"no final break", "\"A\",1.5,\"d\",\"t\",+1,2,3,4,777", "1.5", "777", "3"},
        {"empty first line", "\r\n\"A\",1.5,\"d\",\"t\",+1,2,3,4,777\r\n", "old", "old", "old"},
    };
    for (const Case& c : cases) {
        Stocks()[0] = stale();
        StockCount() = 1;
        writeFile(kCsv, c.file);
        LoadQuotesCsv();
        EXPECT_EQ(Stocks()[0].LastPrice, c.price) << c.name;
        EXPECT_EQ(Stocks()[0].Volume, c.volume) << c.name;
        EXPECT_EQ(Stocks()[0].DayHigh, c.high) << c.name;
    }
}

// The fast price update's reply as the quotes grid then shows it: the "% Change" the
// full update would show, the volume grouped, and a symbol the service answered
// "N/A" with its last price, change and alert mark as they were.
TEST_F(QuoteParsers, QuotesFileShowsInTheGridAsTheQuotePageWould)
{
    // The set as the full update left it the day before.
    auto before = [](const char* symbol, const char* last, const char* change, const char* percent) {
        StockRec r = withSymbol(QLatin1String(symbol));
        r.CompanyName = QLatin1String(symbol) + QStringLiteral(" Corp");
        r.LastPrice = QLatin1String(last);
        r.Change = QLatin1String(change);
        r.PctChange = QLatin1String(percent);
        r.Volume = QStringLiteral("1,000,000");
        r.LastTradeTime = QStringLiteral("4:01PM");
        return r;
    };
    Stocks()[0] = before("IBM", "117.15", "-0.20", "-0.17%");
    Stocks()[1] = before("XYZ", "27.90", "+0.45", "+1.64%");
    Stocks()[1].TargetLow = 30;  // below its low alert: the "LOW" mark
    Stocks()[2] = before("MSFT", "62.90", "+0.10", "+0.16%");
    Stocks()[2].TargetHigh = 62;
    Stocks()[3] = before("AOL", "27.45", "-0.05", "-0.18%");
    StockCount() = 4;
    writeFile(kCsv, fixture("quotes_csv_na.txt"));

    LoadQuotesCsv();
    FlexGrid grid;
    drawQuotes(grid);

    struct Row
    {
        const char* name;
        QString last, change, percent, volume, picture;
    };
    const Row rows[] = {
        {"rising", "118.40", "+1.25", "+1.07%", "5,412,300", "UP"},
        {"no quote from the service", "27.90", "+0.45", "+1.64%", "1,000,000", "LOW"},
        {"falling, above the high alert", "62.35", "-0.55", "-0.87%", "31,284,500", "HIGH"},
        {"unchanged, a small volume", "27.90", "0.00", "0.00%", "876", ""},
    };
    ASSERT_EQ(grid.Rows(), 2 + int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& e = rows[i];
        const int r = 2 + i;
        EXPECT_EQ(grid.TextMatrix(r, 2), e.last) << e.name;     // "Last Sale"
        EXPECT_EQ(grid.TextMatrix(r, 3), e.change) << e.name;   // "Change"
        EXPECT_EQ(grid.TextMatrix(r, 4), e.percent) << e.name;  // "% Change"
        EXPECT_EQ(grid.TextMatrix(r, 5), e.volume) << e.name;   // "Volume"
        EXPECT_EQ(grid.cellFormat(r, 0).picture, e.picture) << e.name;
    }
    EXPECT_EQ(Stocks()[1].LastTradeTime, "4:01PM");
    EXPECT_EQ(Stocks()[2].LastTradeTime, "12/10/2026");
}

// A stock just added, before and after Fast Update: its row is there from the start,
// its symbol standing for the name no page gave yet and "N/A" for its figures; a reply
// with figures fills them and the row stays named; a reply of "N/A" leaves it as it was.
TEST_F(QuoteParsers, AStockJustAddedHasANamedRowBeforeAndAfterFastUpdate)
{
    const QStringList none(5, QStringLiteral("N/A"));
    const struct
    {
        const char* what;
        QByteArray reply;   // the service's line for the stock; none: no Fast Update yet
        QStringList cells;  // "Last Sale", "Change", "% Change", "Volume", "Last Update"
    } cases[] = {
        {"just added", {}, none},
        {"no quote from the service", R"("QRYM",0.00,"N/A","N/A",N/A,N/A,N/A,N/A,N/A)", none},
        {"figures from the service",
         R"("QRYM",84.50,"3/8/2002","4:01pm",+1.25,83.40,85.00,83.10,4567800)",
         {"84.50", "+1.25", "+1.50%", "4,567,800", "3/8/2002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stocks()[0] = stale();
        Stocks()[1] = withSymbol(QStringLiteral("QRYM"));
        StockCount() = 2;
        if (!c.reply.isEmpty()) {
            writeFile(kCsv,
                      "\"IBM\",84.50,\"3/8/2002\",\"4:01pm\",+1.25,83.40,85.00,83.10,4567800\r\n" + c.reply + "\r\n");
            LoadQuotesCsv();
        }
        FlexGrid grid;
        drawQuotes(grid);
        ASSERT_EQ(grid.Rows(), 4);
        EXPECT_EQ(grid.TextMatrix(3, 1), "QRYM");
        QStringList cells;
        for (const char* header : {"Last Sale", "Change", "% Change", "Volume", "Last Update"})
            cells << grid.TextMatrix(3, columnOf(grid, QLatin1String(header)));
        EXPECT_EQ(cells, c.cells);
        EXPECT_TRUE(Stocks()[1].CompanyName.isEmpty());  // the set's data holds no name
    }
}

TEST_F(QuoteParsers, PercentChangeWhereItCannotBeWorkedOut)
{
    struct Case
    {
        const char* name;
        QByteArray line;
        QString change, percent;
    };
    const Case cases[] = {
        {"no price before", "\"A\",1.00,\"d\",\"t\",+1.00,1,1,1,5\r\n", "+1.00", ""},
        {"change not a number", "\"A\",1.00,\"d\",\"t\",abc,1,1,1,5\r\n", "abc", ""},
        {"empty change", "\"A\",1.00,\"d\",\"t\",,1,1,1,5\r\n", "", ""},
        {"a tiny fall rounds to nothing", "\"A\",100000,\"d\",\"t\",-0.001,1,1,1,5\r\n", "-0.001", "0.00%"},
        {"large price", "\"A\",1010.00,\"d\",\"t\",+10.00,1,1,1,5\r\n", "+10.00", "+1.00%"},
    };
    for (const Case& c : cases) {
        Stocks()[0] = stale();
        StockCount() = 1;
        writeFile(kCsv, c.line);
        LoadQuotesCsv();
        EXPECT_EQ(Stocks()[0].Change, c.change) << c.name;
        EXPECT_EQ(Stocks()[0].PctChange, c.percent) << c.name;
    }
}

// Prices and changes written as fractions read as the "Last Sale" column reads them:
// "27 1/2" is 27.50, "+1/4" is +0.25.
TEST_F(QuoteParsers, PercentChangeOfFractions)
{
    struct Case
    {
        const char* name;
        QByteArray last, change;
        QString percent;
    };
    const Case cases[] = {
        {"fractional price", "27 1/2", "+0.50", "+1.85%"},
        {"fractional change", "10.50", "+1/4", "+2.44%"},
        {"both, falling", "27 1/2", "-1/4", "-0.90%"},
        {"a fraction alone", "1/2", "+1/8", "+33.33%"},
        {"a blank after the sign", "10", "- 1/4", "-2.44%"},
        {"no price", "", "+1/4", ""},
        {"no change", "27 1/2", "N/A", ""},
        {"a fraction that is none", "27 1/0", "+1/4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stocks()[0] = stale();
        StockCount() = 1;
        writeFile(kCsv, "\"A\"," + c.last + ",\"d\",\"t\"," + c.change + ",1,1,1,5\r\n");
        LoadQuotesCsv();
        EXPECT_EQ(Stocks()[0].PctChange, c.percent);
        // The texts stay as the service wrote them.
        EXPECT_EQ(Stocks()[0].LastPrice, QString::fromLatin1(c.last));
        EXPECT_EQ(Stocks()[0].Change, QString::fromLatin1(c.change));
    }

    // In the grid, with prices shown as decimals: "Last Sale" and "% Change" agree.
    Stocks()[0] = withSymbol(QStringLiteral("A"));
    Stocks()[0].CompanyName = QStringLiteral("A Corp");
    writeFile(kCsv, "\"A\",27 1/2,\"d\",\"t\",+1/2,27,28,27,5\r\n");
    LoadQuotesCsv();
    ViewContext ctx;
    ctx.stocks = &Stocks();
    ctx.stockCount = 1;
    ctx.fractions = true;
    FlexGrid grid;
    BuildCurrentQuotes(ctx, grid);
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 2), "27.50");   // "Last Sale"
    EXPECT_EQ(grid.TextMatrix(2, 3), "0.50");    // "Change"
    EXPECT_EQ(grid.TextMatrix(2, 4), "+1.85%");  // "% Change": 0.50 over 27.00
    EXPECT_EQ(grid.cellFormat(2, 0).picture, "UP");
}

TEST_F(QuoteParsers, MissingQuotesFileChangesNothing)
{
    Stocks()[0] = stale();
    StockCount() = 1;
    LoadQuotesCsv();
    EXPECT_EQ(Stocks()[0], stale());
}

TEST_F(QuoteParsers, QuotesFileUsesAtMostTheWholeTable)
{
    QByteArray file;
    for (int i = 0; i < 250; ++i)
        file += "\"S\"," + QByteArray::number(i) + ",\"d\",\"t\",+1,2,3,4,5\r\n";
    writeFile(kCsv, file);
    LoadQuotesCsv();
    EXPECT_EQ(Stocks()[0].LastPrice, "0");
    EXPECT_EQ(Stocks()[200].LastPrice, "200");
}

// One line of 16 MiB with eight million commas: only the nine fields used are cut
// out (splitting all of them took over 600 MB).
TEST_F(QuoteParsers, AHugeQuotesLineCostsLittleMoreThanItsText)
{
    Stocks()[0] = stale();
    Stocks()[1] = stale();
    StockCount() = 2;
    {
        QByteArray file = "\"A\",1.5,\"d\",\"t\",+1,2,3,4,777,";
        file += QByteArray(16 * 1024 * 1024 - file.size(), ',');
        file += "\r\n\"B\",2.5,\"d\",\"t\",+1,2,3,4,888\r\n";
        writeFile(kCsv, file);
    }
    const test::PeakMemory memory;
    LoadQuotesCsv();
    // The file (16 MiB) and its text (32 MiB) are all it needs.
    EXPECT_LT(memory.growthKiB(), 160 * 1024);
    EXPECT_EQ(Stocks()[0].LastPrice, "1.5");
    EXPECT_EQ(Stocks()[0].Volume, "777");
    EXPECT_EQ(Stocks()[1].LastPrice, "2.5");
    EXPECT_EQ(Stocks()[1].Volume, "888");
}

// ---- ParseQuote ----------------------------------------------------------------

TEST_F(QuoteParsers, QuotePageFillsEveryField)
{
    Stocks()[3] = stale();
    StockCount() = 4;
    writeFile(kQuotePage, fixture("quote_page.htm"));

    const QString name = ParseQuote(test::catalogue(), 3);

    const StockRec& r = Stocks()[3];
    EXPECT_EQ(name, "International Business Machines Corp & Co");
    struct Field
    {
        const char* name;
        QString value;
        QString expected;
    };
    const Field fields[] = {
        {"CompanyName", r.CompanyName, "International Business Machines Corp & Co"},
        {"LastTradeTime", r.LastTradeTime, "11:42AM"},
        {"LastPrice", r.LastPrice, "84.50"},
        {"Change (the change in price)", r.Change, "+1.25"},
        {"PctChange (inside the brackets)", r.PctChange, "+1.50%"},
        {"PrevClose", r.PrevClose, "83.25"},
        {"Volume", r.Volume, "4,567,800"},
        {"DayLow", r.DayLow, "83.10"},
        {"DayHigh", r.DayHigh, "85.00"},
        {"Bid", r.Bid, "84.45 x 100"},
        {"Ask", r.Ask, "84.55"},
        {"OpenPrice", r.OpenPrice, "83.40"},
        {"AvgVolume", r.AvgVolume, "5,120,000"},
        {"DivDate", r.DivDate, "Feb 7"},
        {"YearLow", r.YearLow, "54.01"},
        {"YearHigh", r.YearHigh, "134.94"},
        {"EPS", r.EPS, "4.35"},
        {"PERatio", r.PERatio, "19.43"},
        {"MarketCap", r.MarketCap, "145.6B"},
        {"DivPerShare", r.DivPerShare, "0.60"},
        {"Yield", r.Yield, "0.71"},
        {"Exchange", r.Exchange, "-"},
        {"Industry", r.Industry, "-"},
        // Not on the quote page: left alone.
        {"LastTradeSize", r.LastTradeSize, "old"},
        {"Symbol", r.Symbol, "IBM"},
        {"Tag", r.Tag, "t"},
        {"Field25", r.Field25, "f"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(r.AvgRecommendation, 2.5f);
    EXPECT_EQ(r.TargetLow, 70.f);
    EXPECT_EQ(r.TargetHigh, 90.f);
    // Only the row asked for changes.
    EXPECT_EQ(Stocks()[2], StockRec());
}

// A halted or unknown symbol's quote page answers "N/A": the stock keeps every figure
// and its alert mark, and the parser says it had no quote. A page whose quote is there
// keeps its other "N/A" texts (a P/E of a loss).
TEST_F(QuoteParsers, AQuotePageWithoutAQuoteKeepsTheRow)
{
    const QString page = QString::fromLatin1(fixture("quote_page_na.htm"));
    struct Case
    {
        const char* name;
        QString from, to;  // one change to the fixture page
    };
    const Case cases[] = {
        {"every figure N/A", "", ""},
        {"the price alone N/A", "N/A &#183;", "4:01PM &#183;"},
        {"the time alone N/A", "<b>N/A</b></td>", "<b>27.90</b></td>"},
        {"N/A without the dot", "N/A &#183; <b>N/A</b>", "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString changed = page;
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(changed.contains(c.from));
            changed.replace(c.from, c.to);
        }
        writeFile(kQuotePage, changed.toLatin1());
        Stocks()[0] = stale();
        Stocks()[0].CompanyName = QStringLiteral("Halted Example Corp");
        const StockRec before = Stocks()[0];
        programState().QuoteDays.clear();
        bool quoted = true;
        EXPECT_EQ(ParseQuote(test::catalogue(), 0, &quoted), "Halted Example Corp");
        EXPECT_FALSE(quoted);
        EXPECT_EQ(Stocks()[0], before);
        EXPECT_TRUE(programState().QuoteDays.empty());
    }

    // A quote with "N/A" for the P/E is a quote.
    QString loss = QString::fromLatin1(fixture("quote_page.htm"));
    loss.replace(QStringLiteral("P/E<br>19.43"), QStringLiteral("P/E<br>N/A"));
    writeFile(kQuotePage, loss.toLatin1());
    Stocks()[0] = stale();
    bool quoted = false;
    EXPECT_EQ(ParseQuote(test::catalogue(), 0, &quoted), "International Business Machines Corp & Co");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(Stocks()[0].LastPrice, "84.50");
    EXPECT_EQ(Stocks()[0].PERatio, "N/A");
}

// The stock whose page had no quote, as the quotes grid shows it after the update:
// its figures and its alert mark as before; one without figures yet (added since the
// last update) keeps a row too, with its name or the page's and "N/A".
TEST_F(QuoteParsers, AStockWithoutAQuoteKeepsItsRowInTheGrid)
{
    StockRec halted = withSymbol(QStringLiteral("HLTX"));
    halted.CompanyName = QStringLiteral("Halted Example Corp");
    halted.LastPrice = QStringLiteral("27.90");
    halted.Change = QStringLiteral("-0.45");
    halted.PctChange = QStringLiteral("-1.59%");
    halted.Volume = QStringLiteral("1,000,000");
    halted.TargetLow = 30;  // under its low alert
    Stocks()[0] = halted;
    StockCount() = 1;
    ViewContext ctx;
    ctx.stocks = &Stocks();
    ctx.stockCount = 1;
    FlexGrid before;
    BuildCurrentQuotes(ctx, before);

    writeFile(kQuotePage, fixture("quote_page_na.htm"));
    ParseQuote(test::catalogue(), 0);
    FlexGrid after;
    BuildCurrentQuotes(ctx, after);
    ASSERT_EQ(after.Rows(), 3);
    for (int c = 0; c < after.Cols(); ++c)
        EXPECT_EQ(after.TextMatrix(2, c), before.TextMatrix(2, c)) << c;
    EXPECT_EQ(after.TextMatrix(2, 2), "27.90");
    EXPECT_EQ(after.cellFormat(2, 0).picture, "LOW");

    // The page names the stock "HLTX"; a stock without figures shows "N/A" for each.
    for (const char* name : {"", "Halted Example Corp"}) {
        SCOPED_TRACE(name);
        Stocks()[0] = withSymbol(QStringLiteral("HLTX"));
        Stocks()[0].CompanyName = QLatin1String(name);
        Stocks()[0].TargetLow = 30;
        bool quoted = true;
        EXPECT_EQ(ParseQuote(test::catalogue(), 0, &quoted), *name ? QLatin1String(name) : QLatin1String("HLTX"));
        EXPECT_FALSE(quoted);
        FlexGrid added;
        BuildCurrentQuotes(ctx, added);
        ASSERT_EQ(added.Rows(), 3);
        QStringList cells;
        for (int c = 1; c < added.Cols(); ++c)
            cells << added.TextMatrix(2, c);
        EXPECT_EQ(cells.takeFirst(), *name ? QLatin1String(name) : QLatin1String("HLTX"));
        EXPECT_EQ(cells.takeLast(), "N/A");  // "Last Update"
        EXPECT_EQ(cells, QStringList(18, "N/A"));
        EXPECT_EQ(added.cellFormat(2, 0).picture, "");  // no price: no trend, no alert
        EXPECT_TRUE(Stocks()[0].LastPrice.isEmpty());
    }
    // Its first quote takes the place of the "N/A".
    writeFile(kQuotePage, fixture("quote_page.htm"));
    ParseQuote(test::catalogue(), 0);
    EXPECT_EQ(Stocks()[0].LastPrice, "84.50");
    EXPECT_NE(Stocks()[0].LastTradeTime, "N/A");
}

TEST_F(QuoteParsers, MissingQuotePageChangesNothing)
{
    Stocks()[0] = stale();
    EXPECT_EQ(ParseQuote(test::catalogue(), 0), "");
    EXPECT_EQ(Stocks()[0], stale());
    writeFile(kQuotePage, "");
    EXPECT_EQ(ParseQuote(test::catalogue(), 0), "");
    EXPECT_EQ(Stocks()[0], stale());
    // A row outside the table is no error either.
    writeFile(kQuotePage, fixture("quote_page.htm"));
    EXPECT_EQ(ParseQuote(test::catalogue(), 201), "");
    EXPECT_EQ(ParseQuote(test::catalogue(), -1), "");
}

TEST_F(QuoteParsers, QuotePageWithMarkersMissingOrReshaped)
{
    const QString page = QString::fromLatin1(fixture("quote_page.htm"));
    struct Case
    {
        const char* name;
        QString from, to;          // one change to the fixture page
        QString StockRec::*field;  // the field to look at
        QString expected;
        QString StockRec::*after;  // a later field that must still be found
        QString afterExpected;
    };
    const Case cases[] = {
        // A missing label stores nothing and the search goes on from where it was.
        {"no Bid", "Bid<br>", "Bxd<br>", &StockRec::Bid, "old", &StockRec::Ask, "84.55"},
        {"no Volume", "Volume<br>", "Vxlume<br>", &StockRec::Volume, "old", &StockRec::DayHigh, "85.00"},
        {"no Yield", "Yield<br>", "Yxeld<br>", &StockRec::Yield, "old", &StockRec::DivPerShare, "0.60"},
        {"no closing bracket", "(+1.50%)", "(+1.50%", &StockRec::PctChange, "old", &StockRec::Change, "+1.25"},
        // Ranges written without blanks keep every digit.
        {"tight 52-week range", "54.01 - 134.94", "54.01-134.94", &StockRec::YearHigh, "134.94", &StockRec::YearLow,
         "54.01"},
        {"tight day's range", "83.10 - 85.00", "83.10-85.00", &StockRec::DayHigh, "85.00", &StockRec::DayLow, "83.10"},
        // An empty value stores nothing.
        {"empty P/E", "P/E<br>19.43", "P/E<br>", &StockRec::PERatio, "old", &StockRec::MarketCap, "145.6B"},
        // ... except the company name, which is stored even when empty.
        {"empty company", "<b>International Business Machines Corp &amp; Co</b>", "<b></b>", &StockRec::CompanyName, "",
         &StockRec::LastPrice, "84.50"},
    };
    for (const Case& c : cases) {
        Stocks()[0] = stale();
        QString changed = page;
        ASSERT_TRUE(changed.contains(c.from)) << c.name;
        changed.replace(c.from, c.to);
        writeFile(kQuotePage, changed.toLatin1());
        ParseQuote(test::catalogue(), 0);
        EXPECT_EQ(Stocks()[0].*c.field, c.expected) << c.name;
        EXPECT_EQ(Stocks()[0].*c.after, c.afterExpected) << c.name;
    }
}

TEST_F(QuoteParsers, CompanyNameWithoutViewsLinkComesFromTheFirstCell)
{
    writeFile(kQuotePage, "<html><table><tr><td><b>Acme Widgets</b> (ACW)</td></tr></table></html>");
    EXPECT_EQ(ParseQuote(test::catalogue(), 0), "Acme Widgets");
    EXPECT_EQ(Stocks()[0].CompanyName, "Acme Widgets");
    EXPECT_EQ(Stocks()[0].LastPrice, "");
    EXPECT_EQ(Stocks()[0].Exchange, "-");
}

// ---- ParseRecentNews -----------------------------------------------------------

TEST_F(QuoteParsers, RecentNewsLinesAndAppending)
{
    writeFile("Cache/News/Temp.htm", fixture("news_page.htm"));
    const QString page = AppPath() + "\\Cache\\News\\Temp.htm";
    const QString list = AppPath() + "\\Cache\\News\\IBM.txt";

    ParseRecentNews("IBM", page, list);

    const QByteArray expected = "\"  Mar 8 IBM wins the deal Reuters #http://news.example/s?id=1&x=2# Full story;\"\r\n"
                                "\"  Mar 7 IBM earnings up AP;\"\r\n";
    EXPECT_EQ(fileBytes("Cache/News/IBM.txt"), expected);

    // The list file is opened for appending: the caller deletes it before a new run.
    ParseRecentNews("IBM", page, list);
    EXPECT_EQ(fileBytes("Cache/News/IBM.txt"), expected + expected);
}

TEST_F(QuoteParsers, RecentNewsOnPagesWithoutTheList)
{
    const QString page = AppPath() + "/Cache/News/Temp.htm";
    const QString list = AppPath() + "/Cache/News/ACW.txt";
    struct Case
    {
        const char* name;
        QByteArray page;
        QByteArray list;
    };
    const Case cases[] = {
        {"missing page", QByteArray(), QByteArray()},
        {"no html tag", "<body><table><tr><td>x</td></tr></table></body>", QByteArray()},
        {"no second table", "<html>Recent News<table><tr><td>x</td></tr></table></html>", QByteArray()},
        // Without "Recent News" the page's second table is taken as the list.
        {"no heading", "<html><table><tr><td>a</td></tr></table><table><tr><td>b</td><td>c</td></tr></table></html>",
         "\" b c;\"\r\n"},
        // A row cut short ends the list; the rows before it stay written.
        {"row cut short", "<html>Recent News<table></table><table><tr><td>one</td></tr><tr><td>two</table></html>",
         "\" one;\"\r\n"},
    };
    for (const Case& c : cases) {
        QFile::remove(path("Cache/News/ACW.txt"));
        QFile::remove(path("Cache/News/Temp.htm"));
        if (!c.page.isNull())
            writeFile("Cache/News/Temp.htm", c.page);
        ParseRecentNews("ACW", page, list);
        EXPECT_EQ(fileBytes("Cache/News/ACW.txt"), c.list) << c.name;
        EXPECT_EQ(fileExists("Cache/News/ACW.txt"), !c.list.isEmpty()) << c.name;
    }
}
