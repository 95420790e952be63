// The portfolio table, Portfolio.dat and the rules that store and count shares.
#include "StockDataFixture.h"
#include "TestViewHost.h"
#include "TestViews.h"

#include "platform/FlexGrid.h"
#include "stockdata/DataFile.h"
#include "stockdata/Portfolio.h"

#include <QDir>

namespace {

PortRec buy(const QString& symbol, std::int16_t shares, float price, std::int16_t lot)
{
    return PortRec{symbol, "1/2/03", price, shares, 15, "12", "Buy", 0, lot};
}

PortRec sell(const QString& symbol, std::int16_t shares, std::int16_t lot)
{
    return PortRec{symbol, "2/3/03", 11, shares, 5, "12", "Sell", 0, lot};
}

}  // namespace

class PortfolioTable : public StockDataTest
{};

// Loading with no Portfolio.dat on disk creates a 2828-byte file for the empty table.
// ClearPortfolio then writes that empty table back over a saved row, so the file shrinks to 2828
// bytes again and TransCount returns to 0.
TEST_F(PortfolioTable, EmptyPortfolioFiles)
{
    ASSERT_TRUE(LoadPortfolio());  // a missing file is created empty
    EXPECT_EQ(TransCount(), 0);
    EXPECT_EQ(fileBytes("Portfolio.dat").size(), 2828);

    // The lot number 5 matches the row so the record looks like a real purchase; any filled row is
    // enough to make the saved file differ from the empty one.
    Transactions()[5] = buy("IBM", 10, 1, 5);
    ASSERT_TRUE(SavePortfolio());
    ClearPortfolio();
    EXPECT_EQ(fileBytes("Portfolio.dat").size(), 2828);
    EXPECT_EQ(TransCount(), 0);
}

// TransCount counts the filled rows 1 and 3 as 2 despite the gap. Row 100 is saved and reloaded
// with the rest, yet it is left out of TransCount and out of the sale matching.
TEST_F(PortfolioTable, RowsKeepTheirIndexAndRow100IsNeverCounted)
{
    Transactions()[1] = buy("IBM", 100, 10, 1);
    Transactions()[3] = buy("AOL", 50, 20, 3);
    Transactions()[100] = sell("IBM", 100, 1);
    ASSERT_TRUE(SavePortfolio());
    // The whole table is copied, row 100 included, so the comparison after reloading covers every
    // row.
    const auto saved = Transactions();

    // Clearing memory first means equality after the load can only come from what the file held.
    ResetProgramState();
    ASSERT_TRUE(LoadPortfolio());
    EXPECT_EQ(TransCount(), 2);
    EXPECT_EQ(Transactions(), saved);
    // SalesLeft returns 0 when no sale matched. Had the 100-share sale in row 100 counted, the
    // result would be kSoldOut.
    EXPECT_EQ(SalesLeft(1, 100), 0);  // the sale in row 100 does not count
}

// A field is stored only when it is given. Empty texts and zero or negative numbers count as not
// given, and so does price text that is no number or is "0"; a negative gain is stored with its
// sign. For example, shares -5 and lot -4 leave 70 and 9 in place.
TEST_F(PortfolioTable, UpdatePortfolioRowStoresOnlyGivenValues)
{
    const PortRec old{"OLD", "1/1/01", 7.5f, 70, 3, "8", "Buy", 4.5, 9};
    struct Case
    {
        const char* name;
        QString action, symbol;
        std::int16_t shares;
        float commission;
        QString date;
        double price;
        QString priceText;
        double gain;
        std::int16_t lot;
        PortRec expected;
    };
    PortRec allNew{"NEW", "5/5/05", 10.25f, 5, 1.5f, "11.5", "Sell", -55, 2};
    const Case cases[] = {
        {"nothing given", "", "", 0, 0, "", 0, "", 0, 0, old},
        {"negatives are not given", "", "", -5, -1, "", -3, "-2", 0, -4, old},
        {"price text that is no number", "", "", 0, 0, "", 0, "abc", 0, 0, old},
        {"price text 0", "", "", 0, 0, "", 0, "0", 0, 0, old},
        {"everything given, a loss kept with its sign", "Sell", "NEW", 5, 1.5f, "5/5/05", 10.25, "11.5", -55, 2,
         allNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a table holding only the old record in row 4, so one case cannot
        // leak into the next.
        Transactions().fill(PortRec());
        Transactions()[4] = old;
        UpdatePortfolioRow(c.action, c.symbol, c.shares, c.commission, c.date, c.price, c.priceText, c.gain, c.lot, 4);
        EXPECT_EQ(Transactions()[4], c.expected);  // as reloaded from the file
    }

    // The price is narrowed to a 32-bit float.
    UpdatePortfolioRow("", "", 0, 0, "", 10.123456789, "", 0, 0, 4);
    // A float is compared with a float literal because the stored field cannot keep the double's
    // extra digits.
    EXPECT_EQ(Transactions()[4].Price, 10.123456789f);
}

// Row 101 lies outside the table, so nothing from the call is stored. The call still saves the
// table and redraws the log that is open.
TEST_F(PortfolioTable, UpdateOutsideTheTableStillSavesAndRedraws)
{
    Transactions()[2] = buy("IBM", 100, 10, 2);
    CurrentView() = "PortLog";
    TestViewHost shown;
    test::ProgramViews views{shown};
    UpdatePortfolioRow("Buy", "AOL", 5, 1, "d", 2, "3", 0, 1, 101);
    // The file is its fixed 2828 bytes plus the texts of the one stored record (symbol, date,
    // price text and action), which shows that the AOL values never reached the file.
    EXPECT_EQ(fileBytes("Portfolio.dat").size(), 2828 + QByteArray("IBM1/2/0312Buy").size());
    EXPECT_EQ(TransCount(), 1);
    // The open log was redrawn in the main grid from the file.
    FlexGrid* grid = shown.mainGrid();
    EXPECT_EQ(CurrentView(), "PortLog");
    // Data starts at grid row 2, because row 1 is the hidden row the views keep under the header.
    EXPECT_EQ(grid->TextMatrix(2, 0), "IBM");
}

// PackPortfolio resets to an empty record both a row the delete action emptied (price text "0")
// and row 100. It leaves the other rows where they are rather than moving them up.
TEST_F(PortfolioTable, PackPortfolioEmptiesFreeRowsInPlace)
{
    Transactions()[1] = buy("IBM", 100, 10, 1);
    Transactions()[2] = buy("AOL", 10, 1, 2);
    Transactions()[3] = buy("MSFT", 20, 2, 3);
    Transactions()[100] = buy("XYZ", 1, 1, 100);
    // The delete action empties a row this way.
    Transactions()[2] = PortRec();
    Transactions()[2].PriceText = "0";
    const PortRec one = Transactions()[1];
    const PortRec three = Transactions()[3];

    // Row 2 must end as PortRec(); the price text "0" set by the delete is cleared too.
    PackPortfolio();
    EXPECT_EQ(Transactions()[1], one);
    EXPECT_EQ(Transactions()[2], PortRec());
    EXPECT_EQ(Transactions()[3], three);
    EXPECT_EQ(Transactions()[100], PortRec());
}

// SalesLeft(1, 100) returns the shares still held after all sales with the same lot as row 1. It
// returns kSoldOut once the sales reach or pass 100, and 0 when no sale matched. Sales in rows
// beyond TransCount still count, while row 100 never does.
TEST_F(PortfolioTable, SalesLeftCountsEverySaleOfTheLot)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, PortRec>> sales;  // row, sale
        int expected;
    };
    const Case cases[] = {
        {"no sale", {}, 0},
        {"one sale of 40", {{2, sell("IBM", 40, 1)}}, 60},
        {"sold out in one sale", {{2, sell("IBM", 100, 1)}}, kSoldOut},
        {"two sales add up", {{2, sell("IBM", 40, 1)}, {3, sell("IBM", 30, 1)}}, 30},
        {"two sales sell out", {{2, sell("IBM", 60, 1)}, {3, sell("IBM", 40, 1)}}, kSoldOut},
        {"oversold", {{2, sell("IBM", 150, 1)}}, kSoldOut},
        {"sale of another lot", {{2, sell("IBM", 40, 7)}}, 0},
        {"sale beyond TransCount", {{60, sell("IBM", 25, 1)}}, 75},
        {"sale in row 100", {{100, sell("IBM", 25, 1)}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transactions().fill(PortRec());
        Transactions()[1] = buy("IBM", 100, 10, 1);
        for (const auto& [row, s] : c.sales)
            Transactions()[row] = s;
        // The count is set by hand to the filled rows, so a sale in row 60 lies past TransCount.
        TransCount() = static_cast<std::int16_t>(1 + c.sales.size());
        EXPECT_EQ(SalesLeft(1, 100), c.expected);
    }
}

// RealisedGain takes shares, sale price, purchase price and commission, and gives shares times the
// price difference minus one commission. For example, 10*25 - 10*20 - 5 = 45 and 10*15 - 10*20 - 5
// = -55; equal prices leave just -15.
TEST(PortfolioRules, RealisedGainIsSignedAndCountsTheCommissionOnce)
{
    EXPECT_DOUBLE_EQ(RealisedGain(10, 25, 20, 5), 45);
    EXPECT_DOUBLE_EQ(RealisedGain(10, 15, 20, 5), -55);
    EXPECT_DOUBLE_EQ(RealisedGain(100, 10, 10, 15), -15);
}

// FreeTransRow returns the first empty row from 1 up, not TransCount + 1. With rows 1 and 3 used
// and a count of 2, that gives row 2. With rows 1 to 99 all used it returns -1.
TEST_F(PortfolioTable, FreeTransRowNeverReusesAUsedRow)
{
    EXPECT_EQ(FreeTransRow(), 1);  // empty portfolio: row 1, id 1
    Transactions()[1] = buy("IBM", 1, 1, 1);
    Transactions()[3] = buy("AOL", 1, 1, 3);
    TransCount() = 2;  // after a deletion row 3 = TransCount + 1 is used
    EXPECT_EQ(FreeTransRow(), 2);
    for (int i = 1; i <= 99; ++i)
        Transactions()[i] = buy("X", 1, 1, i);
    TransCount() = 99;
    EXPECT_EQ(FreeTransRow(), -1);  // never row 100
}

// A folder under the file's name makes both the save and the load fail. The save is logged as
// Portfolio_SavePortfolio, and the failed load leaves TransCount at 0.
TEST_F(PortfolioTable, AFailedSaveIsLogged)
{
    ASSERT_TRUE(QDir(path("")).mkdir("Portfolio.dat"));
    EXPECT_FALSE(SavePortfolio());
    EXPECT_TRUE(errorLog().contains("Portfolio_SavePortfolio"));
    EXPECT_FALSE(LoadPortfolio());
    EXPECT_EQ(TransCount(), 0);
}

// After a failed load the table in memory is empty, so a later save must not replace the good file
// with it. Only ClearPortfolio is allowed to overwrite the file in that state.
TEST_F(PortfolioTable, AFailedLoadNeverLetsASaveOverwriteThePortfolio)
{
    Transactions()[1] = buy("IBM", 100, 10, 1);
    Transactions()[2] = buy("AOL", 50, 20, 2);
    ASSERT_TRUE(SavePortfolio());
    const QByteArray good = fileBytes("Portfolio.dat");

    failReads();
    EXPECT_FALSE(LoadPortfolio());
    EXPECT_EQ(TransCount(), 0);
    // A purchase recorded now (or a price update) saves the table as it is in memory.
    UpdatePortfolioRow("Buy", "MSFT", 10, 0, "1/1/04", 5, "5", 0, 1, 1);
    EXPECT_TRUE(errorLog().contains("Portfolio_SavePortfolio"));
    // The file is byte for byte what the last good save wrote.
    EXPECT_EQ(fileBytes("Portfolio.dat"), good);

    // Emptying the portfolio is meant to replace whatever the file holds.
    ClearPortfolio();
    EXPECT_EQ(fileBytes("Portfolio.dat").size(), 2828);
    restoreReads();
    EXPECT_TRUE(LoadPortfolio());
    EXPECT_EQ(TransCount(), 0);
}
