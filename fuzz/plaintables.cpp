// The plain tables: the input as a stock's cached page of a made-up kind whose view is
// a plain table after the heading "Made-up entries" (its row and wiring line alone, as
// a plain kind of the program has them), read as its rows, shown by the shared builder
// through the runner (with and without ZoomMode), written by the shared report writer
// (a frame with its view) and laid out by the shared summary section. Nothing crashes,
// and:
// - every row has a cell a column, each trimmed and without a tab, and the same page
//   gives the same rows, and a heading written with an entity is read the same way;
// - the grid shows the titles and a row a table row, cell for cell, or the one-cell
//   message (no table, or one too big for the grid); the contract's state is restored;
// - the report is the frame's head, the titles' row and a row a table row, the footer,
//   and no text of the page reaches it as markup; without the table, the titles alone;
// - the box is the titles' row and a row a table row, with a progress pass a row, the
//   same for the same page, or the missing-data text without the table.
//
// Seeds: tests/fixtures/pages/madeup-table.htm

#include "FuzzCatalogue.h"
#include "ViewFuzz.h"

#include "kinds/KindAssembly.h"
#include "pages/CatalogueRows.h"
#include "pages/PlainTables.h"
#include "platform/RuntimeError.h"
#include "reports/PlainReports.h"

#include <QDir>

#include <optional>

namespace {

constexpr pages::PageId kPlainKind{1001};  // no kind of the program has this number

// The kind's row: a per-stock page with a plain table of three columns, its report and
// its section.
pages::PageCatalogue plainCatalogue()
{
    using namespace pages::rows;
    pages::View v = plainSheet("MadeUpTable", "Made-up entries", {{"Date", 30}, {"Shares", 34}, {"Paid", 34}}, zoom);
    symbolReport(v);
    report(v, "Made-up Tables", " Made-up Table.htm", "Made-up Table");
    pages::rows::summary(v, "S_MadeUpTable", 0, "Made-up Table", "Processing Made-up Table report, please wait..",
                         {0, 0, "Made-up Table"});
    return pages::PageCatalogue(
        {{kPlainKind,
          pages::Scope::PerStock,
          {perStock("UpdateMadeUpTable", 0, Site::ResearchReport, "/d/madeuptable?s={SYM}", "{SYM}_mutable.Sh", Fetch,
                    Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Made-up Table", Next)},
          {updateBox(0, "Update Made-up Table")},
          {v}}});
}

struct PlainRoad
{
    pages::PageCatalogue catalogue = plainCatalogue();
    std::vector<kinds::KindWiring> wiring{{kPlainKind, {kinds::PlainTableView}}};
    kinds::KindAssembly kinds{catalogue, wiring};
    fuzz::PlainHost host;
    ViewRunner runner{host, kinds.views()};
    const pages::View& view = *catalogue.findView(QStringLiteral("MadeUpTable"));
};

std::optional<QList<QStringList>> rowsOf(const QString& page, const pages::PlainTable& table)
{
    try {
        return pages::PlainTableRows(page, table);
    } catch (const RuntimeError& e) {
        fuzz::check(e.number() == 5, "a page without the table is error 5");
        return std::nullopt;
    }
}

void checkRows(const QList<QStringList>& rows, qsizetype columns)
{
    for (const QStringList& cells : rows) {
        fuzz::check(cells.size() == columns, "a row has a cell a column");
        for (const QString& cell : cells)
            fuzz::check(!cell.contains(u'\t') && cell == cell.trimmed(), "a cell is trimmed and has no tab");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PlainRoad road;
    const QByteArray input = fuzz::bytes(data, size);
    const QString page = fromCp1252(input);
    const pages::PlainTable& table = road.view.plain;
    const qsizetype columns = table.titles.size();

    // The rows.
    const std::optional<QList<QStringList>> rows = rowsOf(page, table);
    if (rows)
        checkRows(*rows, columns);
    fuzz::check(rows == rowsOf(page, table), "the same page gives the same rows");
    pages::PlainTable entity = table;
    entity.heading = QStringLiteral("Made-up & entries");
    QString written = page;
    written.replace(QStringLiteral("Made-up entries"), QStringLiteral("Made-up &amp; entries"));
    const std::optional<QList<QStringList>> entityRows = rowsOf(written, entity);
    if (entityRows)
        checkRows(*entityRows, columns);

    // The grid.
    ResetProgramState();
    StdRowHeight() = 240;
    QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    Stocks()[0].Symbol = QStringLiteral("ACME");
    Stocks()[0].CompanyName = QStringLiteral("Acme Widgets");
    StockCount() = 1;
    CurrentSymbol() = QStringLiteral("ACME");
    fuzz::writeFile(AppPath() + QStringLiteral("/Cache/DataSheet/ACME_mutable.Sh"), input);
    FlexGrid& grid = *road.host.mainGrid();
    grid.setWidth(10000);
    for (const bool zoom : {false, true}) {
        ZoomMode() = zoom;
        road.runner.show(QStringLiteral("MadeUpTable"));
        fuzz::checkRestored(grid, "MadeUpTable");
        if (zoom)
            continue;
        const bool message =
            grid.Rows() == 1 && grid.TextMatrix(0, 0) == StandardViewMessage(QStringLiteral("Acme Widgets"));
        fuzz::check(message == (!rows || rows->size() >= FlexGrid::MaxRows),
                    "the one-cell message for a page without the table alone");
        if (message)
            continue;
        fuzz::check(grid.Rows() == rows->size() + 1 && grid.Cols() == columns, "the titles and a row a table row");
        for (int c = 0; c < columns; ++c)
            fuzz::check(grid.TextMatrix(0, c) == table.titles[c], "the titles head the grid");
        for (int r = 0; r < rows->size(); ++r)
            for (int c = 0; c < columns; ++c)
                fuzz::check(grid.TextMatrix(r + 1, c) == (*rows)[r][c], "the grid shows the rows cell for cell");
    }
    ZoomMode() = false;

    // The report, written with a frame that holds no row of its own.
    const reports::Frame frame{QStringLiteral("<HTML><BODY><TABLE>\r\n"), QStringLiteral("</TABLE></BODY></HTML>\r\n"),
                               &road.view};
    const QString report = reports::PlainTableReport.build(page, frame);
    fuzz::check(report.startsWith(frame.head) && report.endsWith(frame.footer), "the report is framed");
    fuzz::check(report.count(QStringLiteral("<TR>")) == (rows ? rows->size() : 0) + 1,
                "the titles' row and a row a table row");
    fuzz::check(!report.contains(QStringLiteral("<script")) && !report.contains(QStringLiteral("<&>")),
                "no text of the page reaches the report as markup");

    // The section.
    const summary::Section* section = road.kinds.summary().find("S_MadeUpTable");
    fuzz::check(section != nullptr, "the section is assembled");
    summary::QuietProgress progress;
    const QString box = summary::BuildSection(*section, page, progress);
    if (rows) {
        fuzz::check(box.count(QStringLiteral("<TR>")) == rows->size() + 1 && progress.passes == rows->size(),
                    "the box's titles and rows, a pass a row");
    } else {
        fuzz::check(box == summary::kSmallNoData, "no table: the missing-data text");
    }
    fuzz::check(!box.contains(QStringLiteral("<script")) && !box.contains(QStringLiteral("<&>")),
                "no text of the page reaches the box as markup");
    fuzz::check(box == summary::BuildSection(*section, page, progress), "the same page gives the same box");

    fuzz::trimErrorLog();
    return 0;
}
