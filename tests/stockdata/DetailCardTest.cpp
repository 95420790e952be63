// The stock detail card: what it shows, its alert guard, and where OK stores.
#include "EditingFixture.h"

#include "core/Settings.h"
#include "stockdata/EntryRules.h"

namespace {

// Fills every field with a distinct text so each label can be matched to its field; fractional
// prices such as "12 3/8" let the display settings show how they reformat, and the alert prices 10
// and 15.5 are what later checks expect when nothing is stored.
StockRec stock(const QString& symbol)
{
    StockRec r;
    r.Symbol = symbol;
    r.CompanyName = symbol + " Corp";
    r.LastPrice = "12 3/8";
    r.Change = "+ 1/2";
    r.PctChange = "+1.25%";
    r.Volume = "1234567";
    r.DayHigh = "13";
    r.DayLow = "12";
    r.Bid = "12 1/4";
    r.Ask = "12 1/2";
    r.LastTradeSize = "100";
    r.OpenPrice = "12";
    r.PrevClose = "11 7/8";
    r.YearHigh = "20";
    r.YearLow = "9";
    r.EPS = "1.1";
    r.PERatio = "11";
    r.DivPerShare = "0.5";
    r.Exchange = "NYSE";
    r.Industry = "Computers";
    r.LastTradeTime = "4:01PM";
    r.TargetLow = 10;
    r.TargetHigh = 15.5f;
    return r;
}

}  // namespace

class DetailCardTest : public EditingTest
{
protected:
    // MSFT gets a falling percentage so the arrow test has both directions; saving and reading
    // back puts both rows into set 0's file, which setFile later reads to see what OK wrote.
    void SetUp() override
    {
        EditingTest::SetUp();
        Stocks()[0] = stock("IBM");
        Stocks()[1] = stock("MSFT");
        Stocks()[1].PctChange = "-0.50%";
        ASSERT_TRUE(SaveStocks());
        ASSERT_TRUE(ReadStocks());
    }

    // Reads the set's file from disk rather than Stocks(), so a check sees only what was actually
    // written there.
    std::array<StockRec, kStockRows> setFile(int set)
    {
        std::array<StockRec, kStockRows> table;
        readTableFile(SetFilePath(set), table);
        return table;
    }
};

TEST_F(DetailCardTest, ShowsTheQuoteByTheDisplaySettings)
{
    // With default settings every label shows the record's text unchanged, and target() prints the
    // float alert prices as 10 and 15.5.
    const DetailCard plain(Stocks()[0], 0);
    EXPECT_EQ(plain.caption, "IBM Corp");
    EXPECT_EQ(plain.lblName, "IBM Corp");
    EXPECT_EQ(plain.lblTime, "4:01PM");
    const std::array<QString, 18> stored{"12 3/8", "+ 1/2",  "+1.25%", "1234567", "13",     "12",
                                         "12 1/4", "12 1/2", "100",    "12",      "11 7/8", "20",
                                         "9",      "1.1",    "11",     "0.5",     "NYSE",   "Computers"};
    EXPECT_EQ(plain.lblData, stored);
    EXPECT_EQ(plain.target(0), "10");
    EXPECT_EQ(plain.target(1), "15.5");
    EXPECT_EQ(DetailCard::RowCaptions()[11], "52 Week High :");

    // With both settings on, "12 3/8" (12.375) shows as "12.38", "+ 1/2" as "0.50" without its
    // sign, "11 7/8" as "11.88", and the volume gains thousands grouping; whole numbers such as
    // "20" stay as stored.
    Settings::SaveSetting(Settings::Fractions, "1");
    Settings::SaveSetting(Settings::Volume, "1");
    const DetailCard shown(Stocks()[0], 0);
    EXPECT_EQ(shown.lblData[0], "12.38");
    EXPECT_EQ(shown.lblData[1], "0.50");
    EXPECT_EQ(shown.lblData[2], "+1.25%");  // shown as stored
    EXPECT_EQ(shown.lblData[3], "1,234,567");
    EXPECT_EQ(shown.lblData[10], "11.88");
    EXPECT_EQ(shown.lblData[11], "20");
    EXPECT_EQ(Stocks()[0].Change, "+ 1/2");  // the record keeps its text

    // A zero volume shows blank, while text that is no number shows as it stands.
    Stocks()[0].Volume = "0";
    EXPECT_EQ(DetailCard(Stocks()[0], 0).lblData[3], "");
    Stocks()[0].Volume = "N/A";
    EXPECT_EQ(DetailCard(Stocks()[0], 0).lblData[3], "N/A");
}

TEST_F(DetailCardTest, TheArrowFollowsThePercentageChange)
{
    // The arrow follows the sign of PctChange: "+1.25%" gives UP, "-0.50%" gives DN, and "0.00%"
    // gives no arrow.
    EXPECT_EQ(DetailCard(Stocks()[0], 0).arrow(), "UP");
    EXPECT_EQ(DetailCard(Stocks()[1], 0).arrow(), "DN");
    Stocks()[1].PctChange = "0.00%";
    EXPECT_EQ(DetailCard(Stocks()[1], 0).arrow(), "");
}

TEST_F(DetailCardTest, AnAlertThatIsNoNumberIsNamedAndKept)
{
    DetailCard card(Stocks()[0], 0);
    // setTarget only sets the text; the check runs in leaveTarget, which shows an information box,
    // keeps "x" and asks for the focus in box 0.
    card.setTarget(0, "x");
    EXPECT_TRUE(shownBoxes().isEmpty());  // not while typing
    card.leaveTarget(0);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Numbers only|" + NotANumberText("Low Price Alert", "x")});
    EXPECT_EQ(test::dialogs().shown.front().buttons, Dialogs::vbInformation);
    EXPECT_EQ(card.target(0), "x");
    EXPECT_EQ(card.focusBox(), 0);
    // An empty high box doesn't help: OK still refuses because of the low box, the card stays
    // open, and neither the record nor the file changes.
    card.setTarget(1, "");
    EXPECT_FALSE(card.cmdOK_Click());
    EXPECT_FALSE(card.closed());
    EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, 10);  // nothing stored
    EXPECT_FLOAT_EQ(setFile(0)[0].TargetLow, 10);

    // "0" reads as a price, so it is stored even though it is zero, while the empty high box keeps
    // 15.5.
    card.setTarget(0, "0");
    EXPECT_TRUE(card.cmdOK_Click());
    EXPECT_EQ(Stocks()[0].TargetLow, 0);
    EXPECT_FLOAT_EQ(Stocks()[0].TargetHigh, 15.5f);  // an empty box keeps its price
    EXPECT_EQ(setFile(0)[0].TargetLow, 0);           // and the set file has it
}

// Typing into an alert box, key by key: nothing is checked while typing; leaving the
// box names text that is no price and keeps it, and OK stores nothing until it reads.
TEST_F(DetailCardTest, TypedAlertsAreCheckedWhenLeftOrConfirmed)
{
    struct Case
    {
        const char* name;
        int box;
        QStringList keys;  // the box's text after each key
        bool reads;        // the last text is a price
    };
    // Each key list is the box's full text after each keystroke; "4e38" is beyond the largest
    // float, so it counts as no price.
    const Case cases[] = {
        {"second point", 0, {"1", "1.", "1.2", "1.2.", "1.2.3"}, false},
        {"letters", 1, {"a", "ab", "abc"}, false},
        {"put right again", 0, {"1", "1x", "1", "1x", "1"}, true},
        {"minus on its way", 0, {"-", "-5"}, true},
        {"dollar and grouping", 1, {"$", "$1", "$1,", "$1,2", "$1,200"}, true},
        {"exponent on its way", 1, {"1", "1e", "1e-", "1e-2"}, true},
        {"too big for a price", 0, {"4", "4e", "4e3", "4e38"}, false},
        {"unfinished exponent", 1, {"1", "1e"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        DetailCard card(Stocks()[0], 0);
        // Empties the box first so the case starts from no text rather than the stored alert.
        card.setTarget(c.box, "");
        for (const QString& k : c.keys)
            card.setTarget(c.box, k);
        EXPECT_TRUE(test::dialogs().shown.isEmpty());
        // -1 means the card has asked for no focus change.
        EXPECT_EQ(card.focusBox(), -1);
        EXPECT_EQ(card.target(c.box), c.keys.last());
        const QString last = c.keys.last();
        const QString named =
            "msg|Numbers only|" + NotANumberText(c.box == 0 ? "Low Price Alert" : "High Price Alert", last);

        card.leaveTarget(c.box);
        EXPECT_EQ(shownBoxes(), c.reads ? QStringList() : QStringList{named});
        EXPECT_EQ(card.focusBox(), c.reads ? -1 : c.box);
        EXPECT_EQ(card.target(c.box), last);
        // Drops the request made by leaveTarget so the focus check after OK sees only what OK
        // asked for.
        card.clearFocusRequest();

        EXPECT_EQ(card.cmdOK_Click(), c.reads);
        EXPECT_EQ(card.closed(), c.reads);
        if (!c.reads) {
            EXPECT_EQ(lastShownBox(), named);
            EXPECT_EQ(card.focusBox(), c.box);
            EXPECT_FLOAT_EQ(setFile(0)[0].TargetLow, 10);
            EXPECT_FLOAT_EQ(setFile(0)[0].TargetHigh, 15.5f);
        } else {
            const float stored = c.box == 0 ? Stocks()[0].TargetLow : Stocks()[0].TargetHigh;
            EXPECT_FLOAT_EQ(stored, static_cast<float>(NumberOf(last)));
            // Restores the record and its file so the next case again starts from 10 and 15.5.
            Stocks()[0] = stock("IBM");
            ASSERT_TRUE(SaveStocks());
        }
    }
}

TEST_F(DetailCardTest, EachCardStoresIntoItsOwnStock)
{
    DetailCard ibm(Stocks()[0], 0);
    DetailCard msft(Stocks()[1], 0);
    // The rows move under the open cards: a stock is inserted before both.
    Stocks()[2] = Stocks()[1];
    Stocks()[1] = Stocks()[0];
    Stocks()[0] = stock("AOL");
    ASSERT_TRUE(SaveStocks());
    ASSERT_TRUE(ReadStocks());

    ibm.setTarget(0, "11");
    msft.setTarget(1, "$1,200");
    EXPECT_TRUE(msft.cmdOK_Click());
    EXPECT_TRUE(ibm.cmdOK_Click());
    EXPECT_FLOAT_EQ(Stocks()[1].TargetLow, 11);
    EXPECT_FLOAT_EQ(Stocks()[2].TargetHigh, 1200);
    // Only the inserted stock sits in row 0 now, and its alerts stay as stock() made them.
    EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, 10);  // AOL untouched
    EXPECT_FLOAT_EQ(Stocks()[0].TargetHigh, 15.5f);
}

TEST_F(DetailCardTest, AStockThatLeftItsSetStoresNothing)
{
    DetailCard card(Stocks()[1], 0);
    // With the stock gone from its set, OK stores nothing and reports false, but the card still
    // closes.
    Stocks()[1] = StockRec();
    card.setTarget(0, "3");
    EXPECT_FALSE(card.cmdOK_Click());
    EXPECT_TRUE(card.closed());
    for (const StockRec& r : Stocks())
        EXPECT_NE(r.TargetLow, 3);
}

TEST_F(DetailCardTest, ACardOfAnotherSetStoresIntoThatSetsFile)
{
    DetailCard card(Stocks()[0], 0);
    // The card was opened for set 0, so after switching to set 4 its OK writes set 0's file and
    // leaves the now empty in-memory rows alone.
    CurrentSet() = 4;
    ASSERT_TRUE(ReadStocks());  // set 4 is empty
    card.setTarget(0, "8");
    EXPECT_TRUE(card.cmdOK_Click());
    EXPECT_FLOAT_EQ(setFile(0)[0].TargetLow, 8);
    EXPECT_FLOAT_EQ(setFile(0)[0].TargetHigh, 15.5f);
    EXPECT_EQ(Stocks()[0], StockRec());
}

TEST_F(DetailCardTest, OpeningNeedsAStockOfTheSet)
{
    // A symbol that isn't in the current set opens no card.
    CurrentSymbol() = "ORCL";
    EXPECT_FALSE(OpenDetailCard(windows));
    EXPECT_TRUE(windows.cards.empty());
    CurrentSymbol() = "MSFT";
    EXPECT_TRUE(OpenDetailCard(windows));
    ASSERT_EQ(windows.cards.size(), 1u);
    EXPECT_EQ(windows.cards[0]->symbol(), "MSFT");
    EXPECT_EQ(windows.cards[0]->lblName, "MSFT Corp");
    EXPECT_EQ(CurrentIndex(), 0);  // opening does not change it
}
