/*
 * Scrapes and shows the US index figures. Parse_US reads the cached US market page and flattens it
 * onto one line, then ParseUSPage fills the shared USIndexes table in kList order and SaveUS
 * stores it. fillIndices reloads that table with LoadUS and draws each group as a title row
 * followed by one tab-separated row per index, with an arrow taken from the change column and a
 * quote address in column 8. FG_US turns error 53 into a message and any other ViewError or
 * RuntimeError into an untouched view.
 */
#include "market/USIndices.h"

#include "core/Misc.h"
#include "core/Utilities.h"
#include "market/MarketPages.h"
#include "pages/PageCatalogue.h"
#include "pages/PageText.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/Sites.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QCoreApplication>

using namespace market;

namespace {

// Order matters twice here. ParseUSPage searches each label only after the previous row's cells,
// and fillIndices starts a title row whenever the group differs from the row before, so a group's
// rows must stay together.
constexpr std::array<USIndexRow, kUSRows> kList = {{
    {"30 Industrials", "^DJI", "Dow Jones Averages"},
    {"20 Transportation", "^DJT", "Dow Jones Averages"},
    {"15 Utilities", "^DJU", "Dow Jones Averages"},
    {"65 Composite", "^DJA", "Dow Jones Averages"},
    {"Volume in 000's", "^TV.N", "New York Stock Exchange"},
    {"Composite", "^NYA", "New York Stock Exchange"},
    {"Tick", "^TIC.N", "New York Stock Exchange"},
    {"ARMS", "^STI.N", "New York Stock Exchange"},
    {"Composite", "^IXIC", "Nasdaq"},
    {"Volume in 000's", "^TV.O", "Nasdaq"},
    {"National Market Composite", "^IXQ", "Nasdaq"},
    {"Nasdaq 100", "^NDX", "Nasdaq"},
    {"500 Index", "^SPC", "Standard and Poor's"},
    {"100 Index", "^OEX", "Standard and Poor's"},
    {"400 MidCap", "^MID", "Standard and Poor's"},
    {"600 SmallCap", "^SML", "Standard and Poor's"},
    {"AMEX Composite", "^XAX", "Other U.S. Indices"},
    {"AMEX Internet", "^IIX", "Other U.S. Indices"},
    {"AMEX Networking", "^NWX", "Other U.S. Indices"},
    {"Indi 500", "^NDI", "Other U.S. Indices"},
    {"Major Market", "^XMI", "Other U.S. Indices"},
    {"Pacific Exchange Technology", "^PSE", "Other U.S. Indices"},
    {"Philadelphia Semiconductor", "^SOXX", "Other U.S. Indices"},
    {"Russell 1000", "^RUI", "Other U.S. Indices"},
    {"Russell 2000", "^RUT", "Other U.S. Indices"},
    {"Russell 3000", "^RUA", "Other U.S. Indices"},
    {"TSC Internet", "^DOT", "Other U.S. Indices"},
    {"Value Line", "^VLIC", "Other U.S. Indices"},
    {"Wilshire 5000", "^WIL5", "Other U.S. Indices"},
    {"30-Year Bond", "^TYX", "Treasury Securities (yield x10)"},
    {"10-Year Note", "^TNX", "Treasury Securities (yield x10)"},
    {"5-Year Note", "^FVX", "Treasury Securities (yield x10)"},
    {"13-Week Bill", "^IRX", "Treasury Securities (yield x10)"},
    {"Dow Jones Spot", "^DJS", "Commodities"},
    {"Dow Jones Futures", "^DJC", "Commodities"},
    {"Goldman Sachs Commodity", "^GNX", "Commodities"},
    {"Philadelphia Gold & Silver", "^XAU", "Commodities"},
}};

// The searches are case-sensitive, so cells written as lower-case "<td" are not found.
const QString kOpen = QStringLiteral("<TD");
const QString kClose = QStringLiteral("</TD>");

}  // namespace

const std::array<USIndexRow, kUSRows>& USIndexList()
{
    return kList;
}

void ParseUSPage(const QString& page, std::array<USRec, kUSRows>& table)
{
    // The search start advances past each found row, so labels that occur in several groups, such
    // as "Composite" or "Volume in 000's", match their own group's occurrence in turn.
    qsizetype from = 0;
    for (size_t k = 0; k < kList.size(); ++k) {
        USRec& rec = table[k];
        rec = USRec();
        // The page may write a name with entities ("Gold &amp; Silver").
        const qsizetype label = IndexOfName(page, QString::fromLatin1(kList[k].label), from);
        if (label < 0)
            continue;  // yesterday's figures never show as today's
        // The cell after the label's own, then the five values.
        QString cells[5];
        qsizetype at = label;
        // The first "<TD" after the label, at n = -1, is passed over, and the next five fill cells
        // 0 to 4. If a tag runs out, the loop stops and the remaining cells stay empty.
        for (int n = -1; n < 5; ++n) {
            const qsizetype open = page.indexOf(kOpen, at);
            if (open < 0)
                break;
            const qsizetype close = page.indexOf(kClose, open);
            if (close < 0)
                break;
            at = close;
            if (n >= 0) {
                QString cell = page.mid(open, close - open);
                cells[n] = CleanCell(cell, false, false, false);
            }
        }
        rec.TradeTime = cells[0];
        rec.LastTrade = cells[1];
        rec.Change = cells[2];
        rec.PctChange = cells[3];
        rec.Extra = cells[4];
        // The next label is searched from the last close tag reached, so rows are taken in page
        // order.
        from = at;
    }
}

void Parse_US(const pages::PageCatalogue& catalogue)
{
    // Only the first download of the US market kind names the file read.
    QString page = ReadFile(AppPath() + QStringLiteral("/Cache/DataSheet/") +
                            catalogue.kind(pages::PageId::USMarket).downloads.front().fileName);
    page.remove(QLatin1Char('\r'));
    page.remove(QLatin1Char('\n'));
    QCoreApplication::processEvents();
    ParseUSPage(page, USIndexes());
    SaveUS();
}

QString USQuoteAddress(const QString& symbol)
{
    return Sites::Address(Site::Quotes, QStringLiteral("/q?s=") + symbol + QStringLiteral("&d=t"));
}

namespace {

void fillIndices(const ViewContext& ctx, FlexGrid& grid)
{
    LoadUS();
    const auto& table = USIndexes();

    // Redraw stays off while rows are added, until setRedraw(true) at the end.
    grid.setRedraw(false);
    grid.setCols(9);
    // setRows(2) drops every row beyond 0 and 1, so index rows are always appended from row 2.
    grid.setRows(2);
    grid.setGridLines(0);
    grid.setBackColor(kPaleYellow);
    // The grid is not cleared: rows 0 and 1 lose what the view before left in them.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < grid.Cols(); ++c) {
            grid.setTextMatrix(r, c, QString());
            grid.setCellFormat(r, c, FlexGrid::CellFormat());
        }
    // Eight headings for nine columns: column 8 holds the quote address and gets width 0 below, so
    // it is hidden.
    SetHeaders(grid, {QString(), QStringLiteral("Name"), QStringLiteral("Symbol"), QStringLiteral("Time"),
                      QStringLiteral("Last Trade"), QStringLiteral("Change"), QStringLiteral("% Change"),
                      QStringLiteral("More Information")});

    const QChar tab = QLatin1Char('\t');
    QVector<int> titleRows;
    const char* group = nullptr;
    for (size_t k = 0; k < kList.size(); ++k) {
        const USIndexRow& f = kList[k];
        // Groups are compared by content with qstrcmp, not by pointer. For example, entry 4's "New
        // York Stock Exchange" differs from "Dow Jones Averages", so a title row is added at
        // grid.Rows() before that entry's row.
        if (!group || qstrcmp(group, f.group) != 0) {
            group = f.group;
            titleRows << grid.Rows();
            // The leading tab leaves column 0 empty for the arrow; a title row holds only its
            // group name, in column 1.
            grid.AddItem(tab + QLatin1String(f.group));
        }
        const USRec& rec = table[k];
        const QString symbol = QLatin1String(f.symbol);
        // Columns from 1 on: label, symbol, time, last trade, change, percent change, extra, quote
        // address.
        grid.AddItem(tab + QLatin1String(f.label) + tab + symbol + tab + rec.TradeTime + tab + rec.LastTrade + tab +
                     rec.Change + tab + rec.PctChange + tab + rec.Extra + tab + USQuoteAddress(symbol));
    }
    // Row 1 is kept but hidden, so the visible data starts right under the headings.
    grid.setRowHeight(1, 0);
    SetColAlign(grid, {0, 0, 4, 4, 7, 7, 7, 7});
    for (int r = 2; r < grid.Rows(); ++r) {
        // Title rows have an empty column 5, so PutArrow leaves them alone.
        PutArrow(grid, r, grid.TextMatrix(r, 5));
        if (titleRows.contains(r)) {
            grid.setRow(r);
            grid.setCol(1);
            grid.setCellFontBold(true);
            grid.setCellAlignment(FlexGrid::flexAlignLeftCenter);
            grid.setRowHeight(r, 2 * ctx.stdRowHeight);
            for (int c = 0; c <= 7; ++c) {
                grid.setCol(c);
                grid.setCellBackColor(kWhite);
            }
        }
        grid.setRow(r);
        grid.setCol(2);
        // The symbol column is blue on every row from 2 on, title rows included.
        grid.setCellForeColor(kBlue);
    }
    grid.setRowHeight(0, ctx.stdRowHeight);
    SetColWidths(grid, {4, 30, 9, 10, 12, 10, 12, 20, 0});
    grid.setRedraw(true);
}

}  // namespace

void FG_US(const ViewContext& ctx, FlexGrid& grid)
{
    try {
        fillIndices(ctx, grid);
    } catch (const ViewError& e) {
        // Only error 53 gets a message. Error 5 and every other number give an untouched view, and
        // exceptions of other types propagate.
        if (e.kind() == ViewError::Number && e.errorNumber() == 53)
            throw ViewError::message(QStringLiteral("Tradewright do not have US market information"));
        throw ViewError::untouched();
    } catch (const RuntimeError& e) {
        if (e.number() == 53)
            throw ViewError::message(QStringLiteral("Tradewright do not have US market information"));
        throw ViewError::untouched();
    }
}
