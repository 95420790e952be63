// The update items: the table the Options window shows and the run walks, and their
// values in the settings Update0, Update1, ...
#include "UpdateRunFixture.h"

#include "CatalogueFacts.h"

#include "retrieval/Downloaders.h"

#include <vector>

namespace {

// Builds the list from..to with both ends included, so range(0, 14) holds 15 numbers; if from is
// greater than to the list comes back empty.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int n = from; n <= to; ++n)
        list << n;
    return list;
}

// The boxes written out below, 0 to 98, of a list of boxes: a kind added since has its
// boxes after them (the catalogue's dump holds their pages and places).
QList<int> writtenOut(QList<int> items)
{
    // Drops every number above 98, so the expected lists below stay fixed however many boxes later
    // kinds append.
    items.removeIf([](int n) { return n > 98; });
    return items;
}

using UpdateChoicesTest = UpdateRunTest;

// Samples the item table rather than checking all of it: stored caption, caption as shown, page,
// grid place and the procedure the item names.
TEST(UpdateItems, CaptionsPagesAndGridPlaces)
{
    struct Case
    {
        int item;
        const char* caption;  // as stored
        const char* shown;    // displayCaption
        UpdatePage page;
        int gridRow;
        ExchangeColumn column;
        const char* procedure;
    };
    // Items outside the grid carry row -1 with ExchangeColumn::None. An empty stored caption is
    // expected to show as the grid caption with its exchange in parentheses, "&&" shows as a
    // single "&", and trailing spaces survive both ways. Items 45, 49 and 59 name no procedure.
    const Case cases[] = {
        {0, "Update Recommendation Graph", "Update Recommendation Graph", UpdatePage::StocksData, -1,
         ExchangeColumn::None, "UpdateRec"},
        {6, "Update Quarterly Reports ", "Update Quarterly Reports ", UpdatePage::StocksData, -1, ExchangeColumn::None,
         "UpdateQR"},
        {15, "Top 25  Earnings Surprises", "Top 25  Earnings Surprises", UpdatePage::DailyConsultation, -1,
         ExchangeColumn::None, "UpdateSurp"},
        {20, "", "Largest % Gain In Price (NASDAQ)", UpdatePage::DailyConsultation, 0, ExchangeColumn::NASDAQ,
         "UpdateBigMovers"},
        {22, "Largest % Gain In Price", "Largest % Gain In Price", UpdatePage::DailyConsultation, 0,
         ExchangeColumn::AMEX, "UpdateBigMovers"},
        {45, "", "Most Recent Corporate Earnings (NYSE)", UpdatePage::DailyConsultation, 8, ExchangeColumn::NYSE, ""},
        {49, "Largest Short Interest", "Largest Short Interest", UpdatePage::DailyConsultation, 9, ExchangeColumn::AMEX,
         ""},
        {59, "Broad Market Overviews *", "Broad Market Overviews *", UpdatePage::MarketData, -1, ExchangeColumn::None,
         ""},
        {68, "Smith Barney Mutual && Money Market Funds", "Smith Barney Mutual & Money Market Funds", UpdatePage::Funds,
         -1, ExchangeColumn::None, "UpdateFunds"},
        {88, "Short Interest ", "Short Interest ", UpdatePage::StocksData, -1, ExchangeColumn::None,
         "UpdateShortInterest"},
        {93, "", "Most Active by Price Up (NYSE)", UpdatePage::DailyConsultation, 11, ExchangeColumn::NYSE,
         "UpdateScreenLists"},
        {98, "Today's Broker Reports / Bloomberg Analysts Recommendations ",
         "Today's Broker Reports / Bloomberg Analysts Recommendations ", UpdatePage::MarketData, -1,
         ExchangeColumn::None, "UpdateTodayBrokerReports"},
    };
    for (const Case& c : cases) {
        const UpdateItem& it = programChoices().item(c.item);
        EXPECT_EQ(it.index, c.item);
        EXPECT_EQ(it.caption, QString::fromLatin1(c.caption)) << c.item;
        EXPECT_EQ(programChoices().displayCaption(c.item), QString::fromLatin1(c.shown)) << c.item;
        EXPECT_EQ(it.page, c.page) << c.item;
        EXPECT_EQ(it.gridRow, c.gridRow) << c.item;
        EXPECT_EQ(it.column, c.column) << c.item;
        EXPECT_EQ(it.procedure, QString::fromLatin1(c.procedure)) << c.item;
    }
    // item() throws std::out_of_range on both sides of the table: at the first free index, which
    // equals count(), and at -1.
    EXPECT_THROW(programChoices().item(test::nextFreeUpdateItem()), std::out_of_range);
    EXPECT_THROW(programChoices().item(-1), std::out_of_range);
}

// count() must equal the next free item, and each fetching item must belong to exactly one
// catalogue box while the non-fetching ones belong to none.
TEST(UpdateItems, TheCountFollowsTheHighestBoxAndEveryBoxIsOnce)
{
    // 0 up to the catalogue's highest box: its boxes and the seven that fetch nothing
    // (44 to 49, 59, all below it), each box in exactly one of them.
    const int count = test::nextFreeUpdateItem();
    EXPECT_EQ(programChoices().count(), count);
    ASSERT_EQ(programChoices().items().size(), std::size_t(count));
    // One counter per item, indexed by box.item; a duplicate box would push its counter to 2.
    std::vector<int> seen(std::size_t(count), 0);
    for (const pages::PageKind& kind : test::catalogue())
        for (const pages::UpdateBox& box : kind.boxes) {
            // Both bounds are asserted first so the increment below never indexes outside seen.
            ASSERT_GE(box.item, 0);
            ASSERT_LT(box.item, count);
            ++seen[std::size_t(box.item)];
        }
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(seen[std::size_t(n)], programChoices().fetches(n) ? 1 : 0) << n;
}

TEST(UpdateItems, PagesAndColumnsHoldTheirBoxes)
{
    // StocksData is 0 to 14 plus 88; the page lists are contiguous runs with a few later additions
    // tacked on in ascending order.
    EXPECT_EQ(writtenOut(programChoices().pageItems(UpdatePage::StocksData)), range(0, 14) << 88);
    EXPECT_EQ(writtenOut(programChoices().pageItems(UpdatePage::DailyConsultation)), range(15, 49) << range(89, 97));
    EXPECT_EQ(writtenOut(programChoices().pageItems(UpdatePage::MarketData)), range(50, 60) << range(83, 87) << 98);
    EXPECT_EQ(writtenOut(programChoices().pageItems(UpdatePage::Funds)), range(61, 82));
    // The AMEX and NASDAQ columns step by 3 through the grid, with AMEX one place after NASDAQ in
    // each row, e.g. 20 and 22 for row 0.
    EXPECT_EQ(writtenOut(programChoices().columnItems(ExchangeColumn::AMEX)),
              QList<int>({22, 25, 28, 31, 34, 37, 40, 43, 46, 49, 91, 94, 97}));
    EXPECT_EQ(writtenOut(programChoices().columnItems(ExchangeColumn::NASDAQ)),
              QList<int>({20, 23, 26, 29, 32, 35, 38, 41, 44, 47, 89, 92, 95}));
    // ExchangeColumn::None lists nothing, although most items carry it, because it marks items
    // that have no grid place.
    EXPECT_TRUE(programChoices().columnItems(ExchangeColumn::None).isEmpty());
}

TEST(UpdateItems, EveryBoxWithAPageHasTheDownloaderItNames)
{
    // The choice table and the downloaders' table agree on which box calls what.
    for (int n = 0; n < programChoices().count(); ++n) {
        const bool fetches = programChoices().fetches(n);
        // Exactly 44 to 49 and 59 fetch nothing, the seven items the count test allows for.
        EXPECT_EQ(fetches, !(n >= 44 && n <= 49) && n != 59) << n;
        // Item 1 is left out of the downloader check because the per-stock price update is done by
        // the run, not by a downloader.
        if (n == 1)
            continue;  // the per-stock price update belongs to the run itself
        EXPECT_EQ(Downloaders::HasDownloader(test::catalogue(), n), fetches) << n;
        if (fetches) {
            // Only a prefix match is required, so a call can add arguments after the procedure
            // name; 20 and 22 share UpdateBigMovers.
            EXPECT_TRUE(
                Downloaders::UpdateItemCall(test::catalogue(), n).startsWith(programChoices().item(n).procedure))
                << n << " " << Downloaders::UpdateItemCall(test::catalogue(), n).toStdString();
        }
    }
}

TEST_F(UpdateChoicesTest, SettingsReadMissingAsTickedAndStoreTheBoxValues)
{
    // Three valid stored values and one invalid one; every other Update setting stays missing.
    Settings::SaveSetting(Settings::UpdateValueName(3), "0");
    Settings::SaveSetting(Settings::UpdateValueName(4), "1");
    Settings::SaveSetting(Settings::UpdateValueName(5), "2");    // greyed: shown, not run
    Settings::SaveSetting(Settings::UpdateValueName(6), "yes");  // not a box value

    UpdateChoices& c = updateChoices();
    // Values load lazily, on the first read rather than when the object is fetched.
    EXPECT_FALSE(c.isLoaded());
    EXPECT_TRUE(c.isTicked(0));  // the first read loads
    EXPECT_TRUE(c.isLoaded());
    EXPECT_FALSE(c.isTicked(3));
    EXPECT_TRUE(c.isTicked(4));
    EXPECT_EQ(c.value(5), UpdateChoices::Greyed);
    EXPECT_FALSE(c.isTicked(5));
    // A value that is not a box value reads as unticked, as does a greyed 2.
    EXPECT_FALSE(c.isTicked(6));
    // Items 3, 5 and 6 are unticked; every other item is missing and therefore ticked, giving
    // count minus 3.
    EXPECT_EQ(c.tickedCount(), programChoices().count() - 3);
    // An index past the table reads as unticked instead of throwing, unlike item().
    EXPECT_FALSE(c.isTicked(programChoices().count()));

    c.setTicked(programChoices().pageItems(UpdatePage::Funds), false);
    c.setTicked(3, true);
    // Nothing is stored until save; forgetting the values reads the settings again.
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(61)), "");
    // unload drops the unsaved edits, so the next read goes back to the settings.
    c.unload();
    EXPECT_TRUE(c.isTicked(61));
    EXPECT_FALSE(c.isTicked(3));

    c.setTicked(61, false);
    c.setTicked(3, true);
    // save writes every item: 6 is rewritten as "0", greyed 5 keeps "2", and the missing 98 is
    // stored as "1".
    c.save();
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(61)), "0");
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(3)), "1");
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(5)), "2");
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(6)), "0");
    EXPECT_EQ(Settings::GetSetting(Settings::UpdateValueName(98)), "1");
    // After another unload the saved values come back from the settings.
    c.unload();
    EXPECT_FALSE(c.isTicked(61));
    EXPECT_TRUE(c.isTicked(3));
}

}  // namespace
