// The transaction window's rules: what it shows per mode, its box guards, and what
// buying, selling and editing store in Portfolio.dat.
#include "EditingFixture.h"

#include "stockdata/EntryRules.h"

// Set 0 holds IBM priced 21.5 and MSFT. Each test sets the Trans* globals as an opener would, then
// calls Form_Load, which reads them.
class TransactionWindow : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // The last price is set after the set is made and saved again, so the form finds 21.5 as
        // IBM's current price.
        makeSet({"IBM", "MSFT"});
        Stocks()[0].LastPrice = "21.5";
        ASSERT_TRUE(SaveStocks());
    }

    void openPurchase(const QString& symbol) { openPurchaseIn(form, symbol); }

    // Static so loops can open several fresh forms. Id 0 is what a new purchase shows in lblID.
    static void openPurchaseIn(TransactionForm& f, const QString& symbol)
    {
        TransMode() = "NewStock";
        TransSymbol() = symbol;
        TransactionId() = 0;
        f.Form_Load();
    }

    // A sale of the purchase in row `row` of Transactions.
    static void openSale(TransactionForm& f, int row)
    {
        TransMode() = "Sell";
        TransSymbol() = Transactions()[row].Symbol;
        TransactionId() = Transactions()[row].LotId;
        LotShares() = Transactions()[row].Shares;
        LotPrice() = Transactions()[row].Price;
        f.Form_Load();
    }

    // `type` goes through setText, the path an opener's text takes, where a guard swaps unreadable
    // text for a fallback. typeText is the user's path, which keeps such text for OK to name.
    void type(TransactionForm::Box box, const QString& text) { form.setText(box, text); }

    TransactionForm form;
};

TEST_F(TransactionWindow, PurchaseOpensWithTodayAndTheCurrentPrice)
{
    openPurchase("IBM");
    // A new purchase shows the fixture's today, the set's price, and 0 shares and commission. OK
    // stays off until the shares rise above zero.
    EXPECT_EQ(form.text(TransactionForm::txtDate), "1/2/2003");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "21.5");
    EXPECT_EQ(form.text(TransactionForm::txtShares), "0");
    EXPECT_EQ(form.text(TransactionForm::txtComm), "0");
    EXPECT_EQ(form.lblCurrent, "21.5");
    EXPECT_EQ(form.lblSymbol, "IBM");
    EXPECT_EQ(form.lblID, "0");
    EXPECT_EQ(form.caption, "Buy Stock");
    EXPECT_FALSE(form.okEnabled());
    type(TransactionForm::txtShares, "5");
    EXPECT_TRUE(form.okEnabled());
}

TEST_F(TransactionWindow, GuardsPutTheirFallbackBack)
{
    struct Case
    {
        TransactionForm::Box box;
        QString typed;
        QString shown;
        bool okEnabled;
    };
    // Through setText, unreadable or empty commission and shares go back to "0", the price to the
    // current 21.5, and an empty date to today. Readable text, grouping and "$" included, stays as
    // typed, and any non-empty date is kept. OK needs a whole share: 0.4 rounds to none, and -3 is
    // below zero.
    const Case cases[] = {
        {TransactionForm::txtComm, "abc", "0", false},
        {TransactionForm::txtComm, "", "0", false},
        {TransactionForm::txtComm, "1,250.5", "1,250.5", false},
        {TransactionForm::txtPrice, "abc", "21.5", false},
        {TransactionForm::txtPrice, "", "21.5", false},
        {TransactionForm::txtPrice, "$12.5", "$12.5", false},
        {TransactionForm::txtDate, "", "1/2/2003", false},
        {TransactionForm::txtDate, "yesterday", "yesterday", false},  // only OK checks it is a date
        {TransactionForm::txtShares, "abc", "0", false},
        {TransactionForm::txtShares, "", "0", false},
        {TransactionForm::txtShares, "0.4", "0.4", false},  // rounds to no share at all
        {TransactionForm::txtShares, "-3", "-3", false},
        {TransactionForm::txtShares, "12", "12", true},
        {TransactionForm::txtShares, "32767", "32767", true},
    };
    for (const Case& c : cases) {
        TransactionForm fresh;
        TransMode() = "NewStock";
        TransSymbol() = "IBM";
        fresh.Form_Load();
        fresh.setText(c.box, "7");  // something else first, so the typed text is a change
        fresh.setText(c.box, c.typed);
        EXPECT_EQ(fresh.text(c.box), c.shown) << c.typed.toStdString();
        if (c.box == TransactionForm::txtShares) {
            EXPECT_EQ(fresh.okEnabled(), c.okEnabled) << c.typed.toStdString();
        }
    }
    // Every guard puts its fallback back silently, and no case raises a box.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(TransactionWindow, MoreThan32767SharesAreRefused)
{
    openPurchase("IBM");
    // 40000 is over the limit, so the box is capped at 32767, the message shown and focus sent
    // back to the shares box.
    type(TransactionForm::txtShares, "40000");
    EXPECT_EQ(form.text(TransactionForm::txtShares), "32767");
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Too Many Shares|The number of shares can not be more than 32,767."});
    EXPECT_EQ(form.focusBox(), TransactionForm::txtShares);
}

TEST_F(TransactionWindow, APurchaseForASymbolOutsideTheSetNeedsAPrice)
{
    // ORCL is not in the set, so it has no current price: the price box and label are empty, and
    // OK asks for a price in an input box.
    openPurchase("ORCL");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "");
    EXPECT_EQ(form.lblCurrent, "");
    type(TransactionForm::txtShares, "10");
    ASSERT_TRUE(form.okEnabled());

    test::dialogs().inputAnswers << "abc";
    form.cmdOK_Click();
    // The answer is the user's: it is named and stays in the box, the window open.
    EXPECT_EQ(shownBoxes(), (QStringList{"input|Enter shares price|What is purchase price?",
                                         "msg|Numbers only|" + NotANumberText("Purchase Price", "abc")}));
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "abc");
    EXPECT_EQ(form.focusBox(), TransactionForm::txtPrice);
    EXPECT_FALSE(form.closed());
    EXPECT_TRUE(portfolioFile() == (std::array<PortRec, kTransRows>()));  // nothing stored (the file is empty)

    // With 33 in the box, OK stores the purchase in row 1 and closes the form.
    form.typeText(TransactionForm::txtPrice, "33");
    form.cmdOK_Click();
    EXPECT_TRUE(form.closed());
    EXPECT_FLOAT_EQ(portfolioFile()[1].Price, 33);
}

TEST_F(TransactionWindow, PurchasesTakeTheFirstFreeRowFromOne)
{
    // Row r holds the purchase with id r; the file is checked after each one.
    const struct
    {
        QString symbol;
        QString shares;
        int row;
    } buys[] = {{"IBM", "10", 1}, {"MSFT", "20", 2}, {"IBM", "5", 3}};
    for (const auto& b : buys) {
        SCOPED_TRACE(testing::Message() << "purchase into row " << b.row);
        TransactionForm f;
        TransMode() = "NewStock";
        TransSymbol() = b.symbol;
        f.Form_Load();
        f.setText(TransactionForm::txtShares, b.shares);
        f.setText(TransactionForm::txtComm, "9.95");
        f.cmdOK_Click();
        const auto file = portfolioFile();
        const PortRec& r = file[b.row];
        EXPECT_EQ(r.Symbol, b.symbol);
        EXPECT_EQ(r.Action, "Buy");
        EXPECT_EQ(r.TransDate, "1/2/2003");
        EXPECT_EQ(QString::number(r.Shares), b.shares);
        EXPECT_FLOAT_EQ(r.Commission, 9.95f);
        // The lot id equals the row, so the purchase in row r is lot r, and row 0 stays unused.
        EXPECT_EQ(r.LotId, b.row);
        EXPECT_TRUE(file[0].Symbol.isEmpty());
    }
    EXPECT_FLOAT_EQ(portfolioFile()[1].Price, 21.5f);
    EXPECT_EQ(portfolioFile()[1].PriceText, "21.5");
    EXPECT_FLOAT_EQ(portfolioFile()[2].Price, 20.0f);

    // After a deletion the freed row is used again, and nothing is overwritten.
    Transactions()[2] = PortRec();
    ASSERT_TRUE(SavePortfolio());
    ASSERT_TRUE(LoadPortfolio());
    ASSERT_EQ(TransCount(), 2);  // TransCount + 1 = 3 is taken
    openPurchase("MSFT");
    type(TransactionForm::txtShares, "7");
    form.cmdOK_Click();
    EXPECT_EQ(portfolioFile()[2].Shares, 7);
    EXPECT_EQ(portfolioFile()[2].LotId, 2);
    EXPECT_EQ(portfolioFile()[3].Shares, 5);
}

TEST_F(TransactionWindow, AFullPortfolioIsToldAndKeptWhole)
{
    // Rows 1 to 99 are filled. The next purchase is refused with the "full" message, the file
    // stays as it was, and row 100 stays empty.
    for (int i = 1; i <= 99; ++i)
        Transactions()[i] = Buy("IBM", 1, 10, std::int16_t(i));
    ASSERT_TRUE(SavePortfolio());
    ASSERT_TRUE(LoadPortfolio());
    const auto before = portfolioFile();

    openPurchase("IBM");
    type(TransactionForm::txtShares, "3");
    form.cmdOK_Click();
    EXPECT_EQ(shownBoxes(), QStringList{"msg|" + PortfolioFullTitle() + "|" + PortfolioFullText()});
    EXPECT_EQ(portfolioFile(), before);
    EXPECT_EQ(Transactions()[100], PortRec());
}

TEST_F(TransactionWindow, ASaleIsLimitedToWhatIsLeftOfItsLot)
{
    // Lot 1 holds 100 shares at 20, so the sale opens with all 100 and OK on.
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    ASSERT_TRUE(SavePortfolio());
    openSale(form, 1);
    EXPECT_EQ(form.text(TransactionForm::txtShares), "100");
    EXPECT_EQ(form.lblID, "1");
    EXPECT_TRUE(form.okEnabled());

    // 150 is capped at what the lot has left. The information box carries that limit in both its
    // title and its text.
    type(TransactionForm::txtShares, "150");
    EXPECT_EQ(form.text(TransactionForm::txtShares), "100");
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const auto& box = test::dialogs().shown.front();
    EXPECT_EQ(box.title, "Sell Less Then 100");
    EXPECT_EQ(box.prompt, "You can not sell more then buying.\r\nPlease sell less then 100 shares.");
    EXPECT_EQ(box.buttons, Dialogs::vbInformation);

    // After a sale of 30 only 70 are left to sell.
    Transactions()[2] = Sale("IBM", 30, 25, 1);
    TransactionForm second;
    openSale(second, 1);
    EXPECT_EQ(second.text(TransactionForm::txtShares), "70");
    test::dialogs().reset();
    second.setText(TransactionForm::txtShares, "71");
    EXPECT_EQ(second.text(TransactionForm::txtShares), "70");
    EXPECT_EQ(test::dialogs().shown.value(0).title, "Sell Less Then 70");
}

TEST_F(TransactionWindow, ASaleStoresItsSignedGainAndItsLot)
{
    struct Case
    {
        QString price;
        double gain;  // shares x (sale - purchase) - commission
    };
    // Worked out: 10 × (25 − 20) − 5 = 45, and 10 × (15 − 20) − 5 = −55, so a loss is stored as a
    // negative gain.
    const Case cases[] = {{"25", 10 * (25 - 20) - 5}, {"15", 10 * (15 - 20) - 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sold at " + c.price.toStdString());
        // Each case starts from a reset state, so its sale always lands in row 2 after the
        // purchase in row 1.
        ResetProgramState();
        CurrentSet() = 0;
        ASSERT_TRUE(ReadStocks());
        Transactions()[1] = Buy("IBM", 100, 20, 1);
        ASSERT_TRUE(SavePortfolio());
        ASSERT_TRUE(LoadPortfolio());
        TransactionForm f;
        TransMode() = "Sell";
        TransSymbol() = "IBM";
        TransactionId() = 1;
        LotShares() = 100;
        LotPrice() = 20;
        f.Form_Load();
        f.setText(TransactionForm::txtShares, "10");
        f.setText(TransactionForm::txtPrice, c.price);
        f.setText(TransactionForm::txtComm, "5");
        f.cmdOK_Click();
        const PortRec sale = portfolioFile()[2];
        EXPECT_EQ(sale.Action, "Sell");
        EXPECT_EQ(sale.Symbol, "IBM");
        EXPECT_EQ(sale.Shares, 10);
        EXPECT_EQ(sale.LotId, 1);
        EXPECT_DOUBLE_EQ(sale.Gain, c.gain);
        EXPECT_EQ(portfolioFile()[1], Transactions()[1]);  // the purchase is untouched
    }
}

TEST_F(TransactionWindow, ASaleThatNamesNoPurchaseIsLoggedAndStoresNothing)
{
    // Id 0 matches no purchase lot. OK closes the form, logs under Stocks_Sell, shows no box and
    // writes nothing.
    TransMode() = "Sell";
    TransSymbol() = "IBM";
    TransactionId() = 0;
    LotShares() = 10;
    LotPrice() = 20;
    form.Form_Load();
    ASSERT_TRUE(form.okEnabled());
    form.cmdOK_Click();
    EXPECT_TRUE(form.closed());
    EXPECT_TRUE(errorLog().contains("Where: Stocks_Sell"));
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(portfolioFile() == (std::array<PortRec, kTransRows>()));
}

TEST_F(TransactionWindow, AnEditRewritesItsRowAndKeepsWhatIsLeftAtZero)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    Transactions()[2] = Sale("IBM", 10, 25, 1);
    // Gain 45 is the sale's value against the old purchase price of 20, so a recalculation will
    // show.
    Transactions()[2].Gain = 45;
    ASSERT_TRUE(SavePortfolio());
    ASSERT_TRUE(LoadPortfolio());

    // The purchase price goes to 22: the lot's sale is worked out again.
    TransMode() = "Edit";
    TransRow() = 1;
    TransSymbol() = "IBM";
    form.Form_Load();
    EXPECT_EQ(form.text(TransactionForm::txtDate), "");  // the opener fills the boxes
    type(TransactionForm::txtDate, "1/5/03");
    type(TransactionForm::txtShares, "100");
    type(TransactionForm::txtPrice, "22");
    type(TransactionForm::txtComm, "0");
    form.cmdOK_Click();
    auto file = portfolioFile();
    EXPECT_EQ(file[1].TransDate, "1/5/03");
    EXPECT_FLOAT_EQ(file[1].Price, 22);
    EXPECT_FLOAT_EQ(file[1].Commission, 10);  // 0 keeps the old commission
    EXPECT_EQ(file[1].Action, "Buy");
    EXPECT_EQ(file[1].LotId, 1);
    // With the purchase price at 22, the sale of the same lot becomes 10 × (25 − 22) − 5 = 25, so
    // editing a purchase reworks the sales of its lot.
    EXPECT_DOUBLE_EQ(file[2].Gain, 10 * (25 - 22) - 5);

    // The sale may not take more than its lot: 100 bought, none sold by others.
    TransactionForm sale;
    TransRow() = 2;
    sale.Form_Load();
    // The limit is the lot's full 100: the edited sale's own 10 shares do not count against it.
    EXPECT_EQ(sale.sharesLimit(), 100);
    sale.setText(TransactionForm::txtShares, "120");
    EXPECT_EQ(sale.text(TransactionForm::txtShares), "100");
    EXPECT_EQ(test::dialogs().shown.value(0).title, "Sell Less Then 100");
}

TEST_F(TransactionWindow, AnEditWithoutSharesCannotBeConfirmed)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    ASSERT_TRUE(SavePortfolio());
    TransMode() = "Edit";
    TransRow() = 1;
    TransSymbol() = "IBM";
    form.Form_Load();
    // In edit mode, 0 shares turns OK off. A price typed as 0 is kept as 0, not swapped for
    // another price.
    type(TransactionForm::txtShares, "0");
    EXPECT_FALSE(form.okEnabled());
    type(TransactionForm::txtPrice, "0");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "0");
}

// What the user types stays as typed: a box whose text does not read is named in a
// box, keeps its text and the focus, nothing is stored and the window stays open.
TEST_F(TransactionWindow, TypedTextThatDoesNotReadIsNamedAndKept)
{
    Transactions()[1] = Buy("IBM", 100, 20, 1);
    ASSERT_TRUE(SavePortfolio());
    ASSERT_TRUE(LoadPortfolio());
    const auto before = portfolioFile();

    // Number boxes use the "Numbers only" title, and the date box uses "Wrong Value".
    const QString numbers = NumbersOnlyTitle();
    const QString wrong = QStringLiteral("Wrong Value");
    struct Case
    {
        const char* name;
        const char* mode;  // "NewStock", "Sell" or "Edit"
        TransactionForm::Box box;
        QString typed;
        QString title;
        QString field;
    };
    // The cases cover price, commission, shares and date across all three modes. The field named
    // in each message follows the mode's label, without its colon.
    const Case cases[] = {
        {"price with two points", "NewStock", TransactionForm::txtPrice, "1.2.3", numbers, "Purchase Price"},
        {"price ending in a second point", "NewStock", TransactionForm::txtPrice, "1.2.", numbers, "Purchase Price"},
        {"price in words", "NewStock", TransactionForm::txtPrice, "abc", numbers, "Purchase Price"},
        {"sale price", "Sell", TransactionForm::txtPrice, "12..5", numbers, "Sell Prices"},
        {"edited price", "Edit", TransactionForm::txtPrice, "1.2.3", numbers, "Buy Prices"},
        {"commission", "NewStock", TransactionForm::txtComm, "9,95x", numbers, "Trade Commission"},
        {"commission sign only", "Sell", TransactionForm::txtComm, "-", numbers, "Trade Commission"},
        {"shares in words", "NewStock", TransactionForm::txtShares, "ten", numbers, "Quantity"},
        {"shares exponent unfinished", "Sell", TransactionForm::txtShares, "1e", numbers, "Quantity"},
        {"date in words", "NewStock", TransactionForm::txtDate, "yesterday", wrong, "Purchase Date"},
        {"no such day", "NewStock", TransactionForm::txtDate, "2/30/2003", wrong, "Purchase Date"},
        {"sale date", "Sell", TransactionForm::txtDate, "1/2/2003 10am", wrong, "Sell Date"},
        {"edited date", "Edit", TransactionForm::txtDate, "13/45/03", wrong, "Buy Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        TransactionForm f;
        TransMode() = QString::fromLatin1(c.mode);
        TransSymbol() = "IBM";
        TransactionId() = 1;
        TransRow() = 1;
        LotShares() = 100;
        LotPrice() = 20;
        f.Form_Load();
        // As the openers label and fill the window.
        if (TransMode() == "Sell") {
            f.lblDate = "Sell Date:";
            f.lblPrice = "Sell Prices:";
        } else if (TransMode() == "Edit") {
            f.lblDate = "Buy Date:";
            f.lblPrice = "Buy Prices:";
            f.setText(TransactionForm::txtDate, "1/2/03");
            f.setText(TransactionForm::txtShares, "100");
            f.setText(TransactionForm::txtPrice, "20");
            f.setText(TransactionForm::txtComm, "10");
        }
        // Shares are typed as 10, so OK is on and any refusal comes from the box under test.
        if (c.box != TransactionForm::txtShares)
            f.typeText(TransactionForm::txtShares, "10");
        f.typeText(c.box, c.typed);
        EXPECT_EQ(f.text(c.box), c.typed);
        EXPECT_TRUE(test::dialogs().shown.isEmpty());  // said by OK, not while typing
        ASSERT_TRUE(f.okEnabled());

        // OK shows one message naming the field and quoting the text. The text and focus stay, the
        // form is marked refused and stays open, and the file is unchanged.
        f.cmdOK_Click();
        const QString text =
            c.box == TransactionForm::txtDate ? NotADateText(c.field, c.typed) : NotANumberText(c.field, c.typed);
        EXPECT_EQ(shownBoxes(), QStringList{"msg|" + c.title + "|" + text});
        EXPECT_TRUE(text.startsWith(c.field + " takes a "));
        EXPECT_TRUE(text.contains("\"" + c.typed + "\""));
        EXPECT_EQ(f.text(c.box), c.typed);
        EXPECT_EQ(f.focusBox(), c.box);
        EXPECT_TRUE(f.refused());
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(portfolioFile(), before);
    }
}

// Every form the window took before is still taken, and stored as typed.
TEST_F(TransactionWindow, TheFormsItTookAreStillTaken)
{
    struct Case
    {
        const char* name;
        TransactionForm::Box box;
        QString typed;
    };
    const Case cases[] = {
        {"dollar and grouping", TransactionForm::txtPrice, "$1,250.50"},
        {"blanks around", TransactionForm::txtPrice, " 12.5 "},
        {"exponent", TransactionForm::txtPrice, "1.25E1"},
        {"leading point", TransactionForm::txtComm, ".5"},
        {"signed commission", TransactionForm::txtComm, "+9.95"},
        {"shares with a point", TransactionForm::txtShares, "10.0"},
        {"month/day/year", TransactionForm::txtDate, "1/2/2003"},
        {"two-digit year", TransactionForm::txtDate, "01/02/03"},
        {"year first", TransactionForm::txtDate, "2003-01-02"},
        {"day-month-year", TransactionForm::txtDate, "2-Jan-03"},
        {"day-month-long year", TransactionForm::txtDate, "2-Jan-2003"},
        {"month day, year", TransactionForm::txtDate, "Jan 2, 2003"},
        {"long month", TransactionForm::txtDate, "January 2, 2003"},
        {"day month year", TransactionForm::txtDate, "2 Jan 2003"},
    };
    // Each accepted purchase takes the next row from 1, so the row counts the cases.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        TransactionForm f;
        openPurchaseIn(f, "IBM");
        if (c.box != TransactionForm::txtShares)
            f.typeText(TransactionForm::txtShares, "10");
        f.typeText(c.box, c.typed);
        f.cmdOK_Click();
        EXPECT_TRUE(test::dialogs().shown.isEmpty());
        EXPECT_TRUE(f.closed());
        ++row;
        const PortRec stored = portfolioFile()[row];
        ASSERT_EQ(stored.Symbol, "IBM");
        // Only the box under test differs from the defaults. A date is stored exactly as typed,
        // and a price as the number NumberOf reads from the typed text.
        EXPECT_EQ(stored.TransDate, c.box == TransactionForm::txtDate ? c.typed : QStringLiteral("1/2/2003"));
        EXPECT_FLOAT_EQ(stored.Price,
                        c.box == TransactionForm::txtPrice ? static_cast<float>(NumberOf(c.typed)) : 21.5f);
        EXPECT_EQ(stored.Shares, 10);
    }
}

// An emptied box takes its default; text the opener sets is put right as before.
TEST_F(TransactionWindow, OnlyAnEmptiedBoxTakesItsDefault)
{
    openPurchase("IBM");
    // Emptying a box through typeText brings back its default: the current price, 0, today and 0.
    // With no shares, OK turns off.
    form.typeText(TransactionForm::txtPrice, "");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "21.5");  // the current price
    form.typeText(TransactionForm::txtComm, "");
    EXPECT_EQ(form.text(TransactionForm::txtComm), "0");
    form.typeText(TransactionForm::txtDate, "");
    EXPECT_EQ(form.text(TransactionForm::txtDate), "1/2/2003");
    form.typeText(TransactionForm::txtShares, "");
    EXPECT_EQ(form.text(TransactionForm::txtShares), "0");
    EXPECT_FALSE(form.okEnabled());

    // A price the opener takes from the grid that is no number gives way to the
    // current price, as it always did.
    form.setText(TransactionForm::txtPrice, "N/A");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "21.5");
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}
