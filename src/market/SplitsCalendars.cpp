/*
 * Builds one of five stock-split calendar views from a cached page. BuildSplitsCalendar picks a
 * kCalendars entry by the view key. fillCalendar cuts the HTML table that follows that entry's
 * marker into grid rows, writes the title into row 1, then takes headings, alignments and widths
 * from layoutOf. Errors 5 and 53 during the fill end the view with the connect message, and a key
 * TableNumber rejects leaves the grid untouched.
 */
#include "market/SplitsCalendars.h"

#include "core/Utilities.h"
#include "market/MarketFill.h"
#include "pages/PageText.h"
#include "platform/FlexGrid.h"

#include <QVariantList>

namespace {

struct Calendar
{
    const char* marker;
    const char* title;
    // Index into layoutOf's table, so only 0, 1 or 2 are valid.
    int layout;  // 0: the ticker calendars, 1: recently announced, 2: top tech
};

// Indexed by TableNumber's result for the key. Three entries share the marker "Pay-date", so each
// cuts the table after that marker's first occurrence in its own page.
const Calendar kCalendars[] = {
    {"Amount", "Today's Splits", 0},
    {"Pay-date", "This Week Splits", 0},
    {"Pay-date", "Next Week's Splits", 0},
    {"Pay-date", "Recently Announced Splits", 1},
    {"Tech Stocks with The Most Splits", "Top Tech Splits", 2},
};

struct Layout
{
    QVariantList headings;
    QVariantList alignments;
    QVariantList widths;
};

// Each width list covers all seven grid columns, with unused ones at 0; the heading and alignment
// lists cover fewer columns.
const Layout& layoutOf(int layout)
{
    static const Layout layouts[] = {
        {{"Ticker", "Company", "Amount", "Ex-Date", "Pay Date"}, {1, 1, 4, 4}, {15, 36, 15, 15, 15, 0, 0}},
        {{"Symbol", "Company Name", "Amount", "Announce Date", "Ex Date", "Pay Date"},
         {1, 1, 4, 4},
         {15, 36, 15, 15, 15, 0, 0}},
        {{"Ticker", "Company", "Amount"}, {1, 4, 4}, {38, 29, 29, 0, 0, 0, 0}},
    };
    return layouts[layout];
}

void fillCalendar(const Calendar& cal, const ViewContext& ctx, FlexGrid& grid)
{
    using namespace market;
    QString text = ctx.readPage();
    NormaliseTags(text, true, true, true, true);
    RemoveLinkWords(text);

    // The marker is evened out like the page, so "The" in it reads "the".
    QString marker = QLatin1String(cal.marker);
    NormaliseTags(marker, true, true, true, true);
    const int start = FindText(1, text, marker);
    const int end = FindText(start, text, QStringLiteral("</table>"));
    const QString section = CutText(text, start, end - start);

    // Holds updates while cells are written; it is released before the top row is set and the grid
    // redraws.
    auto lock = grid.updatesLocked();
    PrepareGrid(grid, 2, 7);
    AddTableRows(grid, section, kSkipEmptyCells);

    AlignHeadingCells(grid, 0, 6, 3);
    grid.setTextMatrix(1, 1, QLatin1String(cal.title));
    BoldCell(grid, 1, 1, true);
    grid.setRowHeight(0, ctx.stdRowHeight);
    grid.setRowHeight(1, 2 * ctx.stdRowHeight);
    // Column 0 of the title row is emptied and painted white, so the title row reads as one white
    // band.
    SetCell(grid, 1, 0, QString(), 0, false, false, 0, kWhite);

    const Layout& layout = layoutOf(cal.layout);
    SetHeaders(grid, layout.headings);
    SetColAlign(grid, layout.alignments);
    SetColWidths(grid, layout.widths);
    // Only the ticker layouts mark rows, and only when at least one data row exists after title
    // row 1; the marked rows run from 2 to the last.
    if (cal.layout == 0 && grid.Rows() > 2)
        MarkRows(grid, 2, grid.Rows() - 1, 0);
    if (cal.layout == 1) {
        // The title moves to column 0.
        SetCell(grid, 1, 1, QString(), 0, false, false, 0, 0);
        SetCell(grid, 1, 0, QLatin1String(cal.title), 0, true, false, 0, kWhite);
    }
    lock.release();
    grid.setTopRow(1);
    grid.setRedraw(true);
}

}  // namespace

void BuildSplitsCalendar(const ViewContext& ctx, FlexGrid& grid)
{
    const int n = market::TableNumber(ctx.key, 5);
    if (n < 0)
        throw ViewError::untouched();
    market::FillOrMessage(QStringLiteral("Data is not available, connect to Internet, and update again ."),
                          [&] { fillCalendar(kCalendars[n], ctx, grid); });
}
