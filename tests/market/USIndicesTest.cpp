// The US indices: the scrape of the cached page into US.dat, and the view of US.dat.
#include "CatalogueFacts.h"
#include "MarketViewFixture.h"

#include "USIndexPage.h"
#include "market/USIndices.h"
#include "stockdata/Stocks.h"

namespace {

// Parses the US indices page and checks both the figures kept in memory and the view drawn from
// them.
class USIndicesTest : public MarketViewTest
{
protected:
    // Puts the page where Parse_US reads it, then runs the scrape; the results land in USIndexes()
    // and in US.dat.
    void parse(const QByteArray& page)
    {
        writePage(QStringLiteral("US.Sh"), page);
        Parse_US(test::catalogue());
    }

    // Builds one US.dat field: a two-byte little-endian length, then the Latin-1 bytes. For "l5"
    // that is 0x02, 0x00, 'l', '5'; lengths above 65535 would be cut to 16 bits.
    static QByteArray field(const QString& text)
    {
        const QByteArray bytes = text.toLatin1();
        const quint16 n = quint16(bytes.size());
        return QByteArray(1, char(n & 0xFF)) + QByteArray(1, char(n >> 8)) + bytes;
    }
};

TEST_F(USIndicesTest, EveryFigureIsFoundForwardInTableOrderAndSavedToUSDat)
{
    parse(test::USIndicesPage());
    const auto& t = USIndexes();
    for (int k = 0; k < kUSRows; ++k) {
        SCOPED_TRACE(k);
        const QString n = QString::number(k);
        // The fixture page writes, for row k, the figures "t"+k, "l"+k, "p"+k and "x"+k, so each
        // field shows which row it was taken from.
        EXPECT_EQ(t[size_t(k)].TradeTime, "t" + n);
        EXPECT_EQ(t[size_t(k)].LastTrade, "l" + n);
        EXPECT_EQ(t[size_t(k)].PctChange, "p" + n);
        EXPECT_EQ(t[size_t(k)].Extra, "x" + n);
    }
    // The second "Composite" and "Volume in 000's" are the Nasdaq's, and "Composite"
    // is not taken from "65 Composite".
    EXPECT_EQ(t[5].LastTrade, "l5");
    EXPECT_EQ(t[8].LastTrade, "l8");
    EXPECT_EQ(t[9].LastTrade, "l9");
    // Change does not follow the lettered pattern, so it is checked on its own here.
    EXPECT_EQ(t[36].Change, "+36.00");

    // US.dat: the rows in order, five length-prefixed texts each, nothing else.
    QByteArray expected;
    // The file's field order (last trade, time, change, percent change, extra) differs from the
    // order the figures are checked in above.
    for (const USRec& r : t)
        expected += field(r.LastTrade) + field(r.TradeTime) + field(r.Change) + field(r.PctChange) + field(r.Extra);
    EXPECT_EQ(fileBytes(QStringLiteral("US.dat")), expected);
}

TEST_F(USIndicesTest, AMissingLabelClearsItsRowAndLowerCaseCellsAreNotSeen)
{
    parse(test::USIndicesPage());
    // The second page is the first one altered at rows 6 and 36; those rows must come back empty
    // even though the first parse had filled them.
    parse(test::USIndicesPage({6}, {36}));
    const auto& t = USIndexes();
    // Yesterday's "Tick" does not show as today's; the rows after it are found.
    EXPECT_EQ(t[6].LastTrade, QString());
    EXPECT_EQ(t[6].Extra, QString());
    EXPECT_EQ(t[7].LastTrade, "l7");
    EXPECT_EQ(t[35].LastTrade, "l35");
    EXPECT_EQ(t[36].LastTrade, QString());
    EXPECT_EQ(t[36].TradeTime, QString());
    // Reading US.dat back shows the emptied row was saved empty, not left with the earlier
    // figures.
    ASSERT_TRUE(LoadUS());
    EXPECT_EQ(USIndexes()[6].LastTrade, QString());
    EXPECT_EQ(USIndexes()[7].LastTrade, "l7");
}

// A page may write an index's name with entities ("Gold &amp; Silver"): every figure
// is found as on the page that writes the names plainly, so the view shows them all.
TEST_F(USIndicesTest, NamesWrittenWithEntitiesAreFound)
{
    parse(test::USIndicesPage());
    // A copy of the figures read from the page with plain names, the yardstick for every altered
    // page.
    const auto plain = USIndexes();
    struct Case
    {
        const char* name;
        QByteArray from, to;
    };
    const Case cases[] = {
        {"ampersand", "Philadelphia Gold & Silver", "Philadelphia Gold &amp; Silver"},
        {"ampersand by number", "Philadelphia Gold & Silver", "Philadelphia Gold &#38; Silver"},
        {"apostrophe, both volumes", "Volume in 000's", "Volume in 000&#39;s"},
        {"no-break spaces", "Dow Jones Spot", "Dow&nbsp;Jones&nbsp;Spot"},
        {"a letter by number", "Composite", "&#67;omposite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray page = test::USIndicesPage();
        ASSERT_TRUE(page.contains(c.from));
        page.replace(c.from, c.to);
        // Cleared before each parse so that a figure left over from the previous case cannot pass
        // for one just found.
        USIndexes() = {};
        parse(page);
        for (int k = 0; k < kUSRows; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(USIndexes()[size_t(k)].LastTrade, plain[size_t(k)].LastTrade);
            EXPECT_EQ(USIndexes()[size_t(k)].Extra, plain[size_t(k)].Extra);
        }
    }
    // The view of the page as the sample site writes it shows the last row's figures.
    QByteArray page = test::USIndicesPage();
    // replace returns the altered page itself, so the parse reads the entity-written names.
    parse(page.replace("Gold & Silver", "Gold &amp; Silver"));
    FlexGrid& g = show(QStringLiteral("US"));
    // 46 rows: the heading row, a hidden row 1, seven group titles and one row for each of the 37
    // indices.
    ASSERT_EQ(g.Rows(), 46);
    EXPECT_EQ(g.TextMatrix(45, 1), QStringLiteral("Philadelphia Gold & Silver"));
    EXPECT_EQ(g.TextMatrix(45, 4), QStringLiteral("l36"));
    EXPECT_EQ(g.TextMatrix(45, 5), QStringLiteral("+36.00"));
    // Row 45 holds index 36, and 36 % 3 == 0 gives the up arrow, as in the view test below.
    EXPECT_EQ(picture(g, 45), FlexGrid::PictureUp);
}

TEST_F(USIndicesTest, TheViewShowsSevenGroupsOfUSDatWithArrowsAndLinks)
{
    parse(test::USIndicesPage());
    // What the view before left in rows 0 and 1 goes; a tall row 0 does not make the
    // title rows taller.
    grid().setRows(2);
    grid().setCols(9);
    grid().setTextMatrix(1, 8, QStringLiteral("stale"));
    grid().setRow(1);
    grid().setCol(0);
    grid().setCellPicture(FlexGrid::PictureUp);
    grid().setRowHeight(0, 3 * kBase);

    FlexGrid& g = show(QStringLiteral("US"));
    EXPECT_EQ(CurrentView(), QStringLiteral("US"));
    ASSERT_EQ(g.Rows(), 46);
    ASSERT_EQ(g.Cols(), 9);
    EXPECT_EQ(rowTexts(g, 0),
              QStringList({"", "Name", "Symbol", "Time", "Last Trade", "Change", "% Change", "More Information", ""}));
    EXPECT_EQ(rowTexts(g, 1), QStringList(9, QString()));
    EXPECT_EQ(g.cellFormat(1, 0).picture, QString());
    // Row 1 stays in the grid but is hidden with a zero height.
    EXPECT_EQ(g.RowHeight(1), 0);
    EXPECT_EQ(g.RowHeight(0), kBase);

    // The grid rows that hold a group title instead of an index; each must be bold, double height
    // and white in column 7.
    const QMap<int, QString> titles = {
        {2, "Dow Jones Averages"},   {7, "New York Stock Exchange"}, {12, "Nasdaq"},
        {17, "Standard and Poor's"}, {22, "Other U.S. Indices"},     {36, "Treasury Securities (yield x10)"},
        {41, "Commodities"}};
    // k counts index rows only, so it walks USIndexList() in step with the rows that are not
    // titles.
    int k = 0;
    for (int r = 2; r < g.Rows(); ++r) {
        SCOPED_TRACE(r);
        if (titles.contains(r)) {
            EXPECT_EQ(g.TextMatrix(r, 1), titles[r]);
            EXPECT_TRUE(g.cellFormat(r, 1).bold);
            EXPECT_EQ(g.RowHeight(r), 2 * kBase);
            EXPECT_EQ(g.cellFormat(r, 7).backColor, 0xFFFFFF);
            continue;
        }
        const QString n = QString::number(k);
        const QString symbol = QLatin1String(USIndexList()[size_t(k)].symbol);
        EXPECT_EQ(rowTexts(g, r),
                  QStringList({"", QLatin1String(USIndexList()[size_t(k)].label), symbol, "t" + n, "l" + n,
                               USIndexes()[size_t(k)].Change, "p" + n, "x" + n, USQuoteAddress(symbol)}));
        // The arrow in column 0 cycles with the index number: up, then down, then none.
        EXPECT_EQ(picture(g, r), k % 3 == 0 ? FlexGrid::PictureUp : k % 3 == 1 ? FlexGrid::PictureDown : QString());
        EXPECT_EQ(g.cellFormat(r, 2).foreColor, 0xFF0000);
        ++k;
    }
    EXPECT_EQ(k, kUSRows);
    // Column 8 holds each row's quote address but has zero width, so it is never seen in the grid.
    EXPECT_EQ(g.TextMatrix(4, 8), USQuoteAddress(QStringLiteral("^DJT")));
    EXPECT_TRUE(g.TextMatrix(3, 8).endsWith(QStringLiteral("/q?s=^DJI&d=t")));
    EXPECT_EQ(g.ColWidth(8), 0);
    EXPECT_EQ(g.BackColor(), 0xE8FFFF);
}

// Without a parse there is no US.dat, yet the view still lays out every row from the index list
// and fills in empty figures.
TEST_F(USIndicesTest, WithoutUSDatTheViewShowsNamesSymbolsAndLinksWithEmptyValues)
{
    FlexGrid& g = show(QStringLiteral("US"));
    ASSERT_EQ(g.Rows(), 46);
    EXPECT_EQ(rowTexts(g, 3),
              QStringList({"", "30 Industrials", "^DJI", "", "", "", "", "", USQuoteAddress(QStringLiteral("^DJI"))}));
    EXPECT_EQ(picture(g, 3), QString());
    EXPECT_TRUE(fileExists(QStringLiteral("US.dat")));  // created empty
}

// The main grid is marked first; showing the view in zoom mode must draw into another grid, leave
// the mark untouched and reset the zoom flag.
TEST_F(USIndicesTest, InTheZoomWindowTheMainGridIsLeftAlone)
{
    parse(test::USIndicesPage());
    fillMarker();
    ZoomMode() = true;
    FlexGrid& g = show(QStringLiteral("US"));
    EXPECT_NE(&g, &grid());
    EXPECT_EQ(g.Rows(), 46);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Name"));
    expectMarker();
    EXPECT_FALSE(ZoomMode());
}

}  // namespace
