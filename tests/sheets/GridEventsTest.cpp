// The grids' rules over the view registry: row links, popups, the column drag.
#include "CatalogueFacts.h"
#include "RecordingEditingHost.h"
#include "RecordingEditorWindows.h"
#include "SheetsFixture.h"
#include "TestDoubles.h"

#include "platform/Sites.h"
#include "sheets/GridEvents.h"
#include "sheets/MainGridEvents.h"
#include "stockdata/StockSets.h"

namespace {

// A row of ten cells with the given texts at the given columns.
QStringList rowWith(std::initializer_list<std::pair<int, const char*>> cells)
{
    // Builds ten empty strings so any column left out of the list reads as empty; a listed column
    // must lie in 0..9 or the index runs past the list.
    QStringList texts(10);
    for (const auto& [col, text] : cells)
        texts[col] = QString::fromUtf8(text);
    return texts;
}

// One click to test: the view that is showing, the clicked column and row, the ten texts of that
// row, and the address the click is expected to open.
struct LinkCase
{
    const char* view;
    int col;
    int row;
    QStringList texts;
    const char* address;  // "" : nothing opens
};

}  // namespace

// Each case asks GridLinkAddress what a click would open, with an empty expected address meaning
// nothing opens; the cases fix which columns open in each view, where the symbol or stored link is
// read from, and how it is encoded.
TEST(GridLinkAddress, EveryRowOfTheLinkTable)
{
    // The same symbol in columns 0 to 2 lets views that read it from different columns share one
    // row.
    const QStringList sym = rowWith({{0, "XYZ"}, {1, "XYZ"}, {2, "XYZ"}});
    // View names compare exactly, so "coverage" opens nothing where "Coverage" does. In "Jan 50
    // (QAB AJ)" the ticker between the parentheses is "QAB AJ": the Call and Put views send the
    // blank as %20, while Options drops it and sends "QABAJ". A full stored address in BR or US
    // opens only when it is http or https with no user part.
    const LinkCase cases[] = {
        // The filings link is the view's stored text after "/auth/doctrans".
        {"QR", 1, 2, rowWith({{4, "?doc=17&type=10-Q"}}), "http://filings.example/auth/doctrans?doc=17&type=10-Q"},
        {"QR", 2, 2, rowWith({{4, "?doc=17"}}), ""},
        {"Coverage", 1, 2, sym, "http://quotes.example/q?s=XYZ&d=t"},
        {"Coverage", 4, 2, sym, "http://business-news.example/c/x/XYZ.html"},
        {"Coverage", 2, 2, sym, ""},
        {"Upgrade", 1, 3, sym, "http://quotes.example/q?s=XYZ&d=t"},
        {"Downgrade", 5, 3, sym, "http://business-news.example/c/x/XYZ.html"},
        {"Upgrade", 4, 3, sym, ""},
        {"WINLOS", 1, 2, sym,
         "http://company-digest.example/cgi/inet/qndigest.trn?selection=company_digest&symbol=XYZ"},
        {"SUP", 0, 2, sym, "http://broker-research.example/ows-bin/owa/zbrc?tick=XYZ&comp_id=main&search=1"},
        {"IT", 2, 2, rowWith({{1, "t/u/xyz.html"}}), "http://business-news.example/t/u/xyz.html"},
        {"IT", 1, 2, rowWith({{1, "t/u/xyz.html"}}), ""},
        {"Call", 0, 2, rowWith({{0, "Jan 50 (QAB AJ)"}}), "http://options.example/cgi-bin/cboeget.exe?TICKER=QAB%20AJ"},
        {"Put", 0, 2, rowWith({{0, "Jan 50 ( QAB AJ )"}}),
         "http://options.example/cgi-bin/cboeget.exe?TICKER=QAB%20AJ"},
        {"Call", 5, 2, rowWith({{0, "Jan 50 (QAB AJ)"}, {5, "Jan 50 (QAB AJ)"}}), ""},  // pointer, no link
        {"Options", 8, 2, rowWith({{8, "Jan 50 (QAB AJ)"}}), "http://options.example/cgi-bin/cboeget.exe?TICKER=QABAJ"},
        {"Options", 1, 2, rowWith({{1, "Feb 55 (QAB BK)"}}), "http://options.example/cgi-bin/cboeget.exe?TICKER=QABBK"},
        {"Call", 0, 2, rowWith({{0, "Jan 50 QAB AJ"}}), ""},   // no "("
        {"Call", 0, 2, rowWith({{0, "Jan 50 (QAB AJ"}}), ""},  // "(" but no ")"
        {"BR", 1, 2, rowWith({{9, "http://market.example/q?s=XYZ"}}), "http://market.example/q?s=XYZ"},
        {"BR", 1, 2, rowWith({{9, "https://market.example/a b"}}), "https://market.example/a%20b"},
        {"US", 2, 2, rowWith({{8, "http://indices.example/dj"}}), "http://indices.example/dj"},
        {"BR", 1, 2, rowWith({{9, ""}}), ""},
        {"BR", 1, 2, rowWith({{9, "x"}}), ""},
        {"BR", 1, 2, rowWith({{9, "javascript:alert(1)"}}), ""},
        {"BR", 1, 2, rowWith({{9, "file:///etc/passwd"}}), ""},
        {"US", 2, 2, rowWith({{8, "www.example.com/dj"}}), ""},
        {"US", 2, 2, rowWith({{8, "mailto:a@b.example"}}), ""},
        {"US", 2, 2, rowWith({{8, "http://user@evil.example/"}}), ""},
        {"IPO_News", 1, 2, rowWith({{4, "n/ipo/1.html"}}), "http://business-news.example/n/ipo/1.html"},
        {"IPO_Reg", 7, 2, sym, "http://business-news.example/p/XYZ.html"},
        {"IPO_With", 6, 2, sym, "http://business-news.example/p/XYZ.html"},
        {"IPO_With", 7, 2, sym, ""},
        // The link words; the symbol is the first four characters, trimmed.
        {"IPO_Price", 5, 2, rowWith({{2, "XYZW Holdings"}, {5, "News"}}), "http://business-news.example/n/i/XYZW.html"},
        {"IPO_Last", 1, 2, rowWith({{2, "XYZW Holdings"}, {1, "Chart"}}), "http://quotes.example/q?s=XYZW&d=3m"},
        {"IPO_Price", 9, 2, rowWith({{2, "AB C"}, {9, "Profile"}}), "http://business-news.example/p/e/AB%20C.html"},
        {"IPO_Price", 4, 2, rowWith({{2, "XYZ"}, {4, "News"}}), ""},
        {"IPO_Gain", 6, 2, rowWith({{1, "XYZ "}, {6, "SEC"}}), "http://filing-pages.example/e/l/u/XYZ.html"},
        {"IPO_Loss", 7, 2, rowWith({{1, "XYZ"}, {7, "Insider"}}), "http://business-news.example/t/u/XYZ.html"},
        {"IPO_Loss", 8, 2, rowWith({{1, "XYZ"}, {8, "Research"}}), "http://quotes.example/q?s=XYZ&d=r"},
        {"IPO_Loss", 1, 2, rowWith({{1, "XYZ"}}), "http://quotes.example/q?s=XYZ&d=t"},
        {"IPO_Gain", 5, 2, rowWith({{1, "XYZ"}, {5, "News"}}), ""},
        // The world indices put a caret before the symbol; column 6 opens too.
        {"WM", 6, 2, rowWith({{2, "N225"}, {6, "Msgs"}}), "http://message-boards.example/?action=q&board=^N225"},
        {"WM", 3, 2, rowWith({{2, "N225"}, {3, "News"}}), "http://business-news.example/n/i/^N225.html"},
        {"WM", 9, 2, rowWith({{2, "N225"}, {9, "Chart"}}), "http://quotes.example/q?s=^N225&d=3m"},
        {"WM", 5, 2, rowWith({{2, "N225"}, {5, "Chart"}}), ""},
        {"FMS1", 0, 2, sym, "http://momentum.example/quote.asp?symbol=XYZ&Whattoget=detailquote"},
        {"FMS2", 0, 2, sym, "http://momentum.example/quote.asp?symbol=XYZ&Whattoget=detailquote"},
        {"FMS0", 0, 2, sym, ""},
        {"F_Growth", 0, 2, sym, ""},
        {"Current", 1, 2, sym, ""},
        {"coverage", 1, 2, sym, ""},
        // A symbol is percent-encoded, so a cell cannot add to the path or query.
        {"SUP", 0, 2, rowWith({{0, "X/Y?Z#W"}}),
         "http://broker-research.example/ows-bin/owa/zbrc?tick=X%2FY%3FZ%23W&comp_id=main&search=1"},
        {"Coverage", 1, 2, rowWith({{1, "A&B=C"}}), "http://quotes.example/q?s=A%26B=C&d=t"},
        {"Coverage", 4, 2, rowWith({{1, "/x"}}), "http://business-news.example/c/%2F/%2Fx.html"},
        // A stored link keeps its own / ? # and stays on its site.
        {"IT", 2, 2, rowWith({{1, "/other.example/x?y#z"}}), "http://business-news.example//other.example/x?y#z"},
        {"QR", 1, 2, rowWith({{4, "@evil.example/"}}), "http://filings.example/auth/doctrans@evil.example/"},
        {"IPO_News", 1, 2, rowWith({{4, "a b.html"}}), "http://business-news.example/a%20b.html"},
        // Index symbols keep their caret; a stray "%" is sent as "%25", a whole one stays.
        {"US", 2, 2, rowWith({{8, "http://quotes.example/q?s=^DJI&d=t"}}), "http://quotes.example/q?s=^DJI&d=t"},
        {"IT", 2, 2, rowWith({{1, "q?s=^DJI%20x&p=5%"}}), "http://business-news.example/q?s=^DJI%20x&p=5%25"},
    };
    // Every case also checks markRed, since none of these views marks cells.
    for (const LinkCase& c : cases) {
        const GridLinkAction action = GridLinkAddress(test::catalogue(), QLatin1String(c.view), c.col, c.row, c.texts);
        EXPECT_EQ(action.address, QLatin1String(c.address))
            << c.view << " col " << c.col << " " << c.texts.join('|').toStdString();
        EXPECT_FALSE(action.markRed) << c.view;
    }
}

// In every view listed, rows 0 and 1 open nothing in any of the ten columns. The row still carries
// a usable symbol, query text and address, so only the row can stop the link.
TEST(GridLinkAddress, HeaderRowsNeverOpenAndTheStatementsMarkEveryCell)
{
    // Columns 0 to 2 hold the symbol, column 4 a stored query and column 9 a full address, which
    // covers every column these views read.
    const QStringList sym = rowWith({{0, "XYZ"}, {1, "XYZ"}, {2, "XYZ"}, {4, "?d=1"}, {9, "http://a.example/"}});
    for (const char* view : {"QR", "Coverage", "Upgrade", "WINLOS", "SUP", "BR", "IPO_Reg", "FMS1"})
        for (int row : {0, 1})
            for (int col = 0; col < 10; ++col)
                EXPECT_TRUE(GridLinkAddress(test::catalogue(), QLatin1String(view), col, row, sym).address.isEmpty())
                    << view << row << col;
    // ABS and AIS never open an address. Every sampled cell, including cells in header rows, asks
    // for the cell to be marked.
    for (const char* view : {"ABS", "AIS"})
        for (int row : {0, 1, 7})
            for (int col : {0, 3, 9}) {
                const GridLinkAction action = GridLinkAddress(test::catalogue(), QLatin1String(view), col, row, sym);
                EXPECT_TRUE(action.markRed) << view << row << col;
                EXPECT_TRUE(action.address.isEmpty());
            }
}

// An overridden host and port replace the business-news site for both stored links and symbol
// pages, and the port stays in the address.
TEST(GridLinkAddress, TheSitesOwnHostAndPortAreUsedAndKept)
{
    Sites::Override(Site::BusinessNews, QStringLiteral("127.0.0.1"), 8080);
    EXPECT_EQ(GridLinkAddress(test::catalogue(), "IT", 2, 2, rowWith({{1, "t/u/x.html"}})).address,
              QStringLiteral("http://127.0.0.1:8080/t/u/x.html"));
    EXPECT_EQ(GridLinkAddress(test::catalogue(), "IPO_Reg", 7, 2, rowWith({{2, "XYZ"}})).address,
              QStringLiteral("http://127.0.0.1:8080/p/XYZ.html"));
    // An empty host clears the override, so later tests see the default site again.
    Sites::Override(Site::BusinessNews, QString());
}

// The ticker is the text between the first "(" and the first ")" after it, so "(X)) tail" gives
// "X". Text with no "(", or with a "(" that has no ")" after it, gives no ticker.
TEST(GridLinkAddress, OptionTicker)
{
    EXPECT_EQ(OptionTicker("Jan 50 (QAB AJ)"), QStringLiteral("QAB AJ"));
    EXPECT_EQ(OptionTicker("(X)) tail"), QStringLiteral("X"));
    EXPECT_EQ(OptionTicker("no paren"), std::nullopt);
    EXPECT_EQ(OptionTicker(") before ("), std::nullopt);
}

// The members are built in declaration order. That order lets popups take the editing host, sets
// and editor windows declared above it, and lets events take popups.
class GridEventsTest : public SheetsTest
{
protected:
    test::RecordingEditingHost editing{grid()};
    StockSets sets;
    test::RecordingEditorWindows editors;
    PopupActions popups{test::catalogue(), editing, sets, editors};
    MainGridEvents events{test::catalogue(), grid(), popups, bar};
};

// FG_Click reads the current view and the grid's row and column. It then either hands the address
// to the shell or marks the cell, and the shell recorder is reset so the counts below start from
// zero.
TEST_F(GridEventsTest, AClickOpensTheRowsPageThroughTheShellOrMarksTheCell)
{
    FlexGrid& g = grid();
    g.setRows(4);
    g.setCols(6);
    // Coverage reads its symbol from column 1, so this one cell is enough for every click below.
    g.setTextMatrix(2, 1, QStringLiteral("XYZ"));
    test::shell().reset();

    CurrentView() = QStringLiteral("Coverage");
    g.setRow(2);
    g.setCol(4);
    g.setRowSel(2);
    events.FG_Click();
    EXPECT_EQ(test::shell().opened, QStringList({"http://business-news.example/c/x/XYZ.html"}));

    // Column 2 in a data row and column 1 in header row 1 both open nothing, so the shell still
    // holds only the first address.
    g.setCol(2);
    events.FG_Click();
    g.setRow(1);
    g.setRowSel(1);
    g.setCol(1);
    events.FG_Click();
    EXPECT_EQ(test::shell().opened.size(), 1);

    // In ABS the click colours the cell with 255 and opens nothing.
    CurrentView() = QStringLiteral("ABS");
    g.setRow(3);
    g.setCol(2);
    g.setRowSel(3);
    events.FG_Click();
    EXPECT_EQ(g.CellForeColor(), 255);
    EXPECT_EQ(test::shell().opened.size(), 1);
}

TEST_F(GridEventsTest, PopupsStartWhole)
{
    // A missing popup counts as neither visible nor enabled, so an EXPECT_FALSE on an item also
    // passes when no menu comes back at all.
    auto visible = [](const std::optional<GridPopupState>& s, int item) { return s && (*s)[item].visible; };
    auto enabled = [](const std::optional<GridPopupState>& s, int item) { return s && (*s)[item].enabled; };
    // The log menu hides "Old Style Background" and enables "Edit Transection"; the
    // quotes and holdings menus after it show the item again.
    const auto log = MainGridPopup(test::catalogue(), "PortLog", "");
    EXPECT_FALSE(visible(log, 4));
    EXPECT_FALSE(visible(log, 5));
    EXPECT_TRUE(visible(log, 8) && enabled(log, 8));
    // Each call builds its state afresh, so the items the log menu hid do not stay hidden for the
    // quotes menu.
    const auto quotes = MainGridPopup(test::catalogue(), "Current", "");
    EXPECT_TRUE(visible(quotes, 4) && visible(quotes, 5) && visible(quotes, 7));
    EXPECT_FALSE(visible(quotes, 6));
    const auto holding = MainGridPopup(test::catalogue(), "Port", "");
    EXPECT_TRUE(visible(holding, 4) && visible(holding, 6));
    EXPECT_FALSE(enabled(holding, 6));
    // With "12" as the third argument the holdings menu enables item 6; with an empty one it stays
    // disabled.
    EXPECT_TRUE(enabled(MainGridPopup(test::catalogue(), "Port", "12"), 6));
    // "port" and "PortSelected" get no popup, so only the exact view names listed get one.
    for (const char* view : {"ABS", "PortSelected", "port", "", "Call"})
        EXPECT_EQ(MainGridPopup(test::catalogue(), QLatin1String(view), ""), std::nullopt) << view;

    // Only Current and Port, with exact case, have a popup on the zoom grid.
    for (const char* view : {"Current", "Port"})
        EXPECT_TRUE(ZoomGridPopup(test::catalogue(), QLatin1String(view))) << view;
    for (const char* view : {"PortLog", "ABS", "current", ""})
        EXPECT_FALSE(ZoomGridPopup(test::catalogue(), QLatin1String(view))) << view;
}

// A nonzero first argument or a negative second one never allows a move. With 0 and 0, a move is
// allowed only when the third argument is also 0.
TEST(ColumnDragMachine, FiftyTwipsWithTheLeftButtonAloneOnTheHeader)
{
    EXPECT_TRUE(MovableHeaderCell(0, 0, 0));
    EXPECT_FALSE(MovableHeaderCell(0, 0, 1));
    EXPECT_TRUE(MovableHeaderCell(0, 1, 1));
    EXPECT_FALSE(MovableHeaderCell(1, 1, 1));
    EXPECT_FALSE(MovableHeaderCell(0, -1, 0));

    // A new ColumnDrag is not armed, so even a long move with the left button starts nothing.
    ColumnDrag drag;
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 1, 500, 500, 0));  // not armed
    // Arming rounds both coordinates to the nearest whole number (100.4 to 100, 200.6 to 201) and
    // clears col to -1, meaning no column is being dragged yet.
    ArmColumnDrag(drag, 100.4, 200.6);
    EXPECT_EQ(drag.startX, 100);
    EXPECT_EQ(drag.startY, 201);
    EXPECT_EQ(drag.col, -1);
    EXPECT_TRUE(drag.armed);

    // The distance is the sum of the absolute moves along x and y, and a drag starts at 50 or
    // more.
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 1, 124, 226, 0));   // 24 + 25 = 49
    EXPECT_TRUE(StartsColumnDrag(drag, "Current", 1, 125, 226, 0));    // 50
    EXPECT_TRUE(StartsColumnDrag(drag, "Current", 1, 75, 176, 0));     // backwards too
    // Only the button value 1 starts a drag, so holding any other button along with the left one
    // stops it.
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 2, 200, 300, 0));   // right button
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 3, 200, 300, 0));   // left with right
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 5, 200, 300, 0));   // left with middle
    EXPECT_FALSE(StartsColumnDrag(drag, "Current", 1, 200, 300, 1));   // off the header
    EXPECT_FALSE(StartsColumnDrag(drag, "F_Growth", 1, 200, 300, 0));  // fund tables never
    EXPECT_TRUE(StartsColumnDrag(drag, "F", 1, 200, 300, 0));

    // Anchors far beyond 16 bits still measure.
    ArmColumnDrag(drag, 70000, 40000);
    // The anchor keeps its full value, so 70049 is 49 short of the threshold and 70050 reaches it.
    EXPECT_EQ(drag.startX, 70000);
    EXPECT_FALSE(StartsColumnDrag(drag, "IT", 1, 70049, 40000, 0));
    EXPECT_TRUE(StartsColumnDrag(drag, "IT", 1, 70050, 40000, 0));
    // Once a column is set, no further drag starts, however far the pointer moves.
    drag.col = 3;
    EXPECT_FALSE(StartsColumnDrag(drag, "IT", 1, 80000, 40000, 0));  // already dragging
}
