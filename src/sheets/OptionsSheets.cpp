#include "sheets/OptionsSheets.h"

#include "core/Misc.h"
#include "core/Utilities.h"
#include "platform/FlexGrid.h"
#include "platform/RuntimeError.h"

#include <QStringView>

namespace {

constexpr int kFlatLines = 1;

QVector<OptionsMember> makeMembers()
{
    const QStringList side = {"Last Sale", "Net", "Bid", "Ask", "Vol", "Open Int"};
    OptionsMember calls;
    calls.code = QStringLiteral("Call");
    calls.word = QStringLiteral("Calls");
    calls.titleCol = 0;
    calls.cutComma = 8;
    calls.rule = OptionRowRule::CallSide;
    calls.headings = QStringList{"Calls"} + side;
    calls.widths = {27, 12, 9, 12, 12, 12, 12};
    calls.alignments = {1, 7, 7, 7, 7, 7, 7};
    calls.linkCols = {0};

    OptionsMember puts = calls;
    puts.code = QStringLiteral("Put");
    puts.word = QStringLiteral("Puts");
    puts.cutComma = 7;
    puts.rule = OptionRowRule::PutSide;
    puts.headings = QStringList{"Puts"} + side;
    puts.widths = {24, 12, 12, 12, 12, 12, 12};

    OptionsMember chain;
    chain.code = QStringLiteral("Options");
    chain.word = QStringLiteral("Options");
    chain.titleCol = 1;
    chain.cutComma = 14;
    chain.rule = OptionRowRule::Chain;
    chain.headings = QStringList{""} + QStringList{"Calls"} + side + QStringList{"Puts"} + side;
    chain.widths = {2, 12, 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8};
    chain.alignments = {1, 1, 7, 4, 7, 7, 7, 7, 1, 7, 4, 7, 7, 7, 7};
    chain.linkCols = {1, 8};
    return {calls, puts, chain};
}

const QVector<OptionsMember>& members()
{
    static const QVector<OptionsMember> all = makeMembers();
    return all;
}

const OptionsMember& memberOf(const ViewContext& ctx)
{
    const OptionsMember* member = findOptionsMember(ctx.code);
    if (!member)
        throw RuntimeError::make(5);
    return *member;
}

// Calls each row the member makes of page, in file order. The table body follows
// the "I" of the first "Int" after the first "Puts" (the header line's last
// heading "Open Int"); without "Puts" the first "Int" counts, without "Int" the
// whole text. A line runs from one CR LF up to the next, so text before the first
// CR LF of the body and after the last one is never a line.
template <typename Sink>
void scanOptionRows(const OptionsMember& member, const QString& page, Sink&& sink)
{
    const qsizetype puts = page.indexOf(QLatin1String("Puts"));
    const qsizetype open = page.indexOf(QLatin1String("Int"), puts < 0 ? 0 : puts + 1);
    const QStringView body = QStringView(page).mid(open < 0 ? 0 : open + 1);
    const char16_t* const text = body.utf16();
    const qsizetype size = body.size();
    // The CR LF at or after from; -1 when there is none.
    const auto crlfFrom = [&](qsizetype from) -> qsizetype {
        for (;;) {
            const qsizetype cr = body.indexOf(QLatin1Char('\r'), from);
            if (cr < 0 || cr + 1 >= size)
                return -1;
            if (text[cr + 1] == u'\n')
                return cr;
            from = cr + 1;
        }
    };
    const bool chain = member.rule == OptionRowRule::Chain;

    QString row;
    qsizetype at = crlfFrom(0);
    while (at >= 0) {
        // The line runs from its leading CR LF up to the next.
        const qsizetype next = crlfFrom(at + 2);
        if (next < 0)
            break;
        const qsizetype first = at + 2;  // the line's first field
        at = next;

        // One pass writes the row into its room (kept from line to line): commas
        // become tabs, and on the chain an option's parenthesised ticker goes on a
        // second line of its cell. A line with fewer commas than the cut makes no row.
        row.resize(2 + 3 * (next - first));
        char16_t* const out = reinterpret_cast<char16_t*>(row.data());
        char16_t* o = out;
        int commas = 0;
        bool cut = false;
        if (member.rule == OptionRowRule::PutSide) {
            qsizetype i = first;
            for (; i < next; ++i)
                if (text[i] == u',' && ++commas == member.cutComma)
                    break;
            if (i == next)
                continue;
            for (++i; i < next; ++i)
                *o++ = text[i] == u',' ? u'\t' : text[i];
        } else {
            // The leading CR LF shows as one blank before the first field.
            if (chain)
                *o++ = u'\t';
            *o++ = u' ';
            for (qsizetype i = first; i < next; ++i) {
                const char16_t c = text[i];
                if (c == u',') {
                    *o++ = u'\t';
                    if (++commas == member.cutComma) {
                        cut = true;
                        break;
                    }
                } else if (chain && c == u'(') {
                    *o++ = u'\r';
                    *o++ = u'\n';
                    *o++ = u'(';
                } else {
                    *o++ = c;
                }
            }
            if (!cut)
                continue;
        }
        row.truncate(o - out);
        sink(row);
    }
}

}  // namespace

const OptionsMember* findOptionsMember(const QString& code)
{
    for (const OptionsMember& member : members())
        if (member.code == code)
            return &member;
    return nullptr;
}

QString OptionsNoDataMessage()
{
    return QStringLiteral("Data is not available, connect to Internet, and update again .");
}

QStringList OptionRows(const OptionsMember& member, const QString& page)
{
    QStringList rows;
    scanOptionRows(member, page, [&](const QString& row) { rows << row; });
    return rows;
}

namespace {

void paintLoading(const OptionsMember& member, const ViewContext& ctx, FlexGrid& grid)
{
    // A copy that still shares a long grid's cells is cut to its three rows before it
    // is cleared, so it copies three rows' cells instead of emptying all of them.
    if (grid.Rows() > 3 && grid.FixedRows() <= 3)
        grid.setRows(3);
    grid.Clear();
    grid.setRows(3);
    grid.setCols(int(member.headings.size()));
    grid.setRow(0);
    grid.setBackColor(kWhite);
    grid.setGridLines(kFlatLines);
    grid.setRowHeight(0, ctx.stdRowHeight);
    grid.setRowHeight(1, 2 * ctx.stdRowHeight);
    grid.setRowHeight(2, 0);

    grid.setRow(1);
    grid.setCol(member.titleCol);
    grid.setText(QStringLiteral("Loading %1, please wait..").arg(member.word));
    grid.setCellFontBold(true);
    grid.setCellTextStyle(FlexGrid::flexTextRaisedLight);
    grid.setCellBackColor(kWhite);

    SetColWidths(grid, Variants(member.widths));
    SetHeaders(grid, Variants(member.headings));
    SetColAlign(grid, Variants(member.alignments));
}

}  // namespace

void PaintOptionsLoading(const ViewContext& ctx, FlexGrid& grid)
{
    // A code of no member paints nothing; its fill then fails.
    if (const OptionsMember* member = findOptionsMember(ctx.code))
        paintLoading(*member, ctx, grid);
}

void BuildOptionsSheet(const ViewContext& ctx, FlexGrid& grid)
{
    try {
        const OptionsMember& member = memberOf(ctx);
        paintLoading(member, ctx, grid);
        grid.setRedraw(false);
        // A missing page reads as an empty text: headings and title only.
        const QString page = ReadFile(ctx.pagePath);
        ctx.eventPass();
        // Fields beyond the grid's columns are dropped by AddItem.
        scanOptionRows(member, page, [&](const QString& row) { grid.AddItem(row); });

        grid.setRow(0);
        for (int c = 0; c < grid.Cols(); ++c) {
            grid.setCol(c);
            grid.setCellAlignment(FlexGrid::flexAlignCenterCenter);
        }
        if (member.rule != OptionRowRule::Chain)
            grid.setCol(0);

        // The hidden row 2 counts among the link rows. Marked before the grid
        // redraws, so the marks reach a view as part of the one refresh.
        for (int col : member.linkCols)
            MarkRows(grid, 2, grid.Rows() - 1, col);
        grid.setTextMatrix(1, member.titleCol, ctx.symbol + QLatin1Char(' ') + member.word);
        grid.setRedraw(true);
    } catch (const ViewError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (e.number() == 5 || e.number() == 53)
            throw ViewError::message(OptionsNoDataMessage());
        // Any other failure shows nothing.
        throw ViewError::untouched();
    } catch (const std::exception&) {
        throw ViewError::untouched();
    }
}
