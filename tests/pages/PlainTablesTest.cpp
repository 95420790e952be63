#include "pages/PlainTables.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

// The lines ForEachTableRow hands on for table.
QStringList tableLines(const char* table, const pages::TableCut& cut)
{
    QStringList lines;
    pages::ForEachTableRow(QString::fromUtf8(table), cut, [&](const QString& line) { lines << line; });
    return lines;
}

pages::TableCut tdRowsWith(void (*change)(pages::TableCut&))
{
    pages::TableCut cut = pages::kTdRows;
    change(cut);
    return cut;
}

TEST(TableRows, EachCutReadsTheRowsItsViewsHaveAlwaysRead)
{
    pages::TableCut plain;
    plain.columns = 2;
    const pages::TableCut trimmed = tdRowsWith([](pages::TableCut& c) { c.cell = pages::TableCut::Cell::Trimmed; });
    const pages::TableCut noEmptyCells = tdRowsWith([](pages::TableCut& c) { c.emptyCells = false; });
    const pages::TableCut noEmptyRows = tdRowsWith([](pages::TableCut& c) { c.rowsWithoutData = false; });
    const struct
    {
        const char* table;
        const pages::TableCut& cut;
        QStringList lines;
    } cases[] = {
        // The "<td" cells alone, each cleaned ("&amp;" alone decoded, blanks trimmed), a
        // row without them an empty line; tags in the case they are written in.
        {"<tr><th>T</th></tr><tr><td> a &amp; b </td><td><b>&lt;c&gt;</b></td></tr><tr></tr>",
         pages::kTdRows,
         {"", "a & b\t&lt;c&gt;\t", ""}},
        {"<TR><TD>x</TD></TR><tr><td>y</td><TD>z</TD></tr>", pages::kTdRows, {"y\t"}},
        {"<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>", pages::kTdRows, {"1\t2\t3\t4\t"}},
        // Trimmed of white space of every kind, not only blanks.
        {"<tr><td>\tx\n</td><td> y </td></tr>", pages::kTdRows, {"\tx\n\ty\t"}},
        {"<tr><td>\tx\n</td><td> y </td></tr>", trimmed, {"x\ty\t"}},
        // An empty cell taking no column; a row without cells giving none.
        {"<tr><td></td><td>a</td><td> </td><td>b</td></tr><tr><td></td></tr>", noEmptyCells, {"a\tb\t", ""}},
        {"<tr></tr><tr><td>a</td></tr><tr><th>b</th></tr>", noEmptyRows, {"a\t"}},
        // A plain table's cut: "<th" cells in their place, entities decoded, the columns
        // filled or cut, a row of titles alone and an unclosed row giving none.
        {"<TR><TH>A</TH><TH>B</TH></TR><tr><th>1</th><td>&lt;2&gt;</td><td>3</td></tr><tr><td>4</td></tr>",
         plain,
         {"1\t<2>\t", "4\t\t"}},
        {"<tr><td>1</td></tr><tr><td>2</td>", plain, {"1\t\t"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableLines(c.table, c.cut), c.lines) << c.table;
}

TEST(TableRows, AnUnclosedRowOrCellFailsBeforeAnyRowWhereTheCutSaysSo)
{
    for (const char* table : {"<tr><td>1</td></tr><tr><td>2</td>", "<tr><td>1</td></tr><tr><td>2</tr>"}) {
        QStringList lines;
        try {
            pages::ForEachTableRow(QString::fromLatin1(table), pages::kTdRows,
                                   [&](const QString& line) { lines << line; });
            ADD_FAILURE() << "no error for " << table;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 5) << table;
        }
        // An unclosed row before any row is handed on; an unclosed cell after the rows
        // before it, as the views that listed their rows first and cut each then.
        EXPECT_EQ(lines.size(), QString::fromLatin1(table).endsWith(QLatin1String("</tr>")) ? 1 : 0) << table;
    }
}

}  // namespace
