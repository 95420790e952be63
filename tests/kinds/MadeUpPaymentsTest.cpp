// The worked example of the full road: a stock's made-up page of payments whose grid,
// report and summary box have a shape of their own beyond the table: a payment taken
// back (an amount below zero) shows in red, and a bold row of the total ends the
// payments. Its row describes the table with plainSheet() (the heading, the columns'
// titles and widths), so its functions cut it with the plain road's PlainTableRows and
// write only the kind's own rules. What the builder and the report both work out (the
// total, a payment taken back) is written once, in a layer below sheets/ and reports/,
// which include none of each other. Each piece says which file of the program it goes
// into. The program is made with the kind as app/Program makes it and the kind is
// driven through the program's own paths: an update pass against its page on loopback,
// a click on its node, its zoom window, its report from the "Reports" menu and its
// section from the summary chooser.
//
// Its names are made up and its numbers are the catalogue's next free ones.
#include "CatalogueFacts.h"
#include "ProgramWithKind.h"

#include "core/Utilities.h"
#include "kinds/ProgramWiring.h"
#include "pages/CatalogueRows.h"
#include "pages/PageText.h"
#include "pages/PlainTables.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/TreeView.h"
#include "reports/ReportLayout.h"
#include "reports/ReportMembers.h"
#include "reports/SummarySections.h"
#include "sheets/ZoomRules.h"
#include "views/GridCells.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// ---- src/pages/PageKind.h: the kind's id ---------------------------------------------

constexpr pages::PageId kMadeUpPaid{1002};  // no kind of the program has this number

// ---- src/pages/CatalogueStockPages.cpp: the row -----------------------------------
// A function of its own (addMadeUpPayments), called from addStockPages before
// addQuotePage. Its view is plainSheet(): the table after "Made-up payments" in two
// columns, zoomable, whose zoom window takes the same widths.

pages::PageKind madeUpPaymentsRow()
{
    using namespace pages::rows;
    const test::KindNumbers& n = test::kindNumbers();
    pages::View v = plainSheet("MadeUpPaid", "Made-up payments", {{"Date", 48}, {"Amount", 48}}, zoom);
    symbolReport(v);
    report(v, "Made-up Payments", " Made-up Payments.htm", "Made-up Payments");
    pages::rows::summary(v, "S_MadeUpPaid", n.place, "Made-up Payments",
                         "Processing Made-up Payments report, please wait..", {n.box, n.flag, "Made-up Payments"});
    return {kMadeUpPaid,
            pages::Scope::PerStock,
            {perStock("UpdateMadeUpPaid", n.item, Site::ResearchReport, "/d/madeuppaid?s={SYM}", "{SYM}_mupaid.Sh",
                      Fetch, Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Made-up Payments", Next)},
            {updateBox(n.item, "Update Made-up Payments")},
            {v},
            {after(stockLeaf("MadeUpPaid", "Made-up Payments", "MadeUpPaid"), "SI")}};
}

// ---- src/views/MadeUpPayments.h, .cpp: what the builder and the report both work out --
// The builder (sheets/) and the report and section (reports/) include none of each
// other, so what they share from the page lives once in a layer below both: views/
// (pages/ for a reading of the page text itself).

constexpr int kPaidAmount = 1;  // the column of the amounts

// A payment taken back: its amount below zero.
bool takenBack(const QStringList& payment)
{
    return payment.value(kPaidAmount).startsWith(QLatin1Char('-'));
}

// The payments' amounts added up, in cents, with two decimals ("0.85"); an amount that
// is no number counts nothing.
QString paidInAll(const QList<QStringList>& payments)
{
    qint64 cents = 0;
    for (const QStringList& payment : payments)
        cents += qRound64(payment.value(kPaidAmount).toDouble() * 100);
    return QString::number(double(cents) / 100, 'f', 2);
}

// ---- src/sheets/MadeUpSheets.h, .cpp: the builder ----------------------------------
// The rows as the plain road cuts them; the kind's own: the red amounts and the total.

void BuildMadeUpPayments(const ViewContext& ctx, FlexGrid& grid)
{
    const pages::PlainTable& table = ctx.pageCatalogue().findView(ctx.code)->plain;
    // No heading or table's end is error 5: the runner shows the standard message.
    const QList<QStringList> payments = pages::PlainTableRows(ctx.readPage(), table);

    PrepareGrid(grid, 1, int(table.titles.size()));
    for (const QStringList& payment : payments) {
        grid.AddItem(payment.join(QLatin1Char('\t')));
        if (takenBack(payment)) {
            grid.setRow(grid.Rows() - 1);
            grid.setCol(kPaidAmount);
            grid.setCellForeColor(gridcolours::kRed);
        }
    }
    grid.AddItem(QStringLiteral("Total\t") + paidInAll(payments));
    grid.setRow(grid.Rows() - 1);
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setCol(c);
        grid.setCellFontBold(true);
    }
    grid.setRedraw(true);
    SetColWidths(grid, Variants(table.widths));
    SetHeaders(grid, Variants(table.titles));
}

// ---- src/reports/MadeUpPayments.h, .cpp: the report writer and the summary section -
// Both lay out the same rows: the titles, a row a payment (one taken back in red) and
// the total's row.

constexpr char kPaidOpen[] = "<TD ALIGN=\"LEFT\"><FONT size=-1>";
constexpr char kTakenBackOpen[] = "<TD ALIGN=\"LEFT\"><FONT size=-1 color=#CC0000>";
constexpr char kPaidClose[] = "</FONT></TD>";
constexpr char kTotalOpen[] = "<TD ALIGN=\"LEFT\"><B>";
constexpr char kTotalClose[] = "</B></TD>";

QString paymentRows(const pages::PlainTable& table, const QList<QStringList>& payments)
{
    QString html = QStringLiteral("<TR>");
    for (qsizetype c = 0; c < table.titles.size(); ++c)
        reports::addCell(html, "<TH ALIGN=\"LEFT\">", EscapeDecodedHtmlText(table.titles[c]), "<HR></TH>");
    html += QLatin1String("</TR>\r\n");
    for (const QStringList& payment : payments) {
        html += QLatin1String("<TR>");
        for (qsizetype c = 0; c < payment.size(); ++c)
            reports::addCell(html, c == kPaidAmount && takenBack(payment) ? kTakenBackOpen : kPaidOpen,
                             EscapeDecodedHtmlText(payment[c]), kPaidClose);
        html += QLatin1String("</TR>\r\n");
    }
    html += QLatin1String("<TR>");
    reports::addCell(html, kTotalOpen, QStringLiteral("Total"), kTotalClose);
    reports::addCell(html, kTotalOpen, paidInAll(payments), kTotalClose);
    return html + QLatin1String("</TR>\r\n");
}

// The report; a page without the table fails, and the report keeps its footer.
QString layOutMadeUpPayments(const QString& page, const reports::Frame& frame)
{
    const pages::PlainTable& table = frame.view->plain;
    return frame.head + paymentRows(table, pages::PlainTableRows(page, table)) + frame.footer;
}

// The summary's box; a page without the table (error 5) gives the section's text for a
// missing marker.
QString layOutMadeUpPaymentsBox(reports::RewrittenText& text, summary::Progress&, const pages::View& view)
{
    return paymentRows(view.plain, pages::PlainTableRows(text.base(), view.plain));
}

const reports::Writer MadeUpPaymentsReport{"#FFFEEA", "0", "1", "0", layOutMadeUpPayments, nullptr};
const summary::SectionParts MadeUpPaymentsSection{
    {}, nullptr, summary::Missing::SmallNoData, summary::Missing::SmallNoData, layOutMadeUpPaymentsBox};

// ---- src/kinds/ProgramWiring.cpp: the line (with the two headers' includes) ---------

std::vector<kinds::KindWiring> madeUpPaymentsWiring()
{
    std::vector<kinds::KindWiring> wiring = kinds::ProgramWiring();
    wiring.push_back(
        {kMadeUpPaid, {{BuildMadeUpPayments, nullptr, nullptr, &MadeUpPaymentsReport, &MadeUpPaymentsSection}}});
    return wiring;
}

// ---- the program with the kind ---------------------------------------------------------

const pages::PageCatalogue& madeUpPaymentsCatalogue()
{
    static const pages::PageCatalogue catalogue = test::catalogueWithKind(madeUpPaymentsRow());
    return catalogue;
}

// The made-up site's page: three payments, the last one taken back, in a page long
// enough for the download's size rule.
QByteArray paymentsPage()
{
    QByteArray page = "<html><body>\n<p>";
    for (int i = 0; i < 24; ++i)
        page += "Amounts are paid per share, in dollars. ";
    return page + "</p>\n<h3>Made-up payments</h3>\n<table>\n<tr><th>Date</th><th>Amount</th></tr>\n"
                  "<tr><td>2026-03-10</td><td>0.42</td></tr>\n<tr><td>2026-06-10</td><td>0.43</td></tr>\n"
                  "<tr><td>2026-07-01</td><td>-0.10</td></tr>\n</table>\n</body></html>\n";
}

class MadeUpPaymentsTest : public test::ProgramWithKind
{
protected:
    MadeUpPaymentsTest()
        : ProgramWithKind(madeUpPaymentsCatalogue(), madeUpPaymentsWiring(), test::kindNumbers().item,
                          Site::ResearchReport)
    {}

    void SetUp() override
    {
        ProgramWithKind::SetUp();
        site.setReply(QStringLiteral("/d/madeuppaid"), paymentsPage());
    }
};

TEST_F(MadeUpPaymentsTest, ItsGridShowsThePaymentsInItsOwnShape)
{
    frmMain& f = shownKind(QStringLiteral("MadeUpPaid0"));
    EXPECT_EQ(site.requestPaths(), QStringList{QStringLiteral("/d/madeuppaid?s=IBM")});
    const FlexGrid& grid = f.grid();
    // The payments, then the total's row.
    const char* const expected[][2] = {
        {"Date", "Amount"}, {"2026-03-10", "0.42"}, {"2026-06-10", "0.43"}, {"2026-07-01", "-0.10"}, {"Total", "0.75"},
    };
    ASSERT_EQ(grid.Rows(), int(std::size(expected)));
    ASSERT_EQ(grid.Cols(), 2);
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            EXPECT_EQ(grid.TextMatrix(r, c), QLatin1String(expected[r][c])) << r << ", " << c;
    // The amount taken back is red, the others keep the grid's colour; the total is bold.
    EXPECT_EQ(grid.cellFormat(3, 1).foreColor, gridcolours::kRed);
    EXPECT_NE(grid.cellFormat(2, 1).foreColor, gridcolours::kRed);
    EXPECT_TRUE(grid.cellFormat(4, 0).bold && grid.cellFormat(4, 1).bold);
    EXPECT_FALSE(grid.cellFormat(3, 1).bold);

    // The zoom window shows the same, its columns as wide as the row says.
    EXPECT_EQ(ZoomWidths(kinds.catalogue(), QStringLiteral("MadeUpPaid")), QVector<int>({48, 48}));
    Zoom* zoom = zoomOfTheView(f, QStringLiteral("MadeUpPaid"));
    ASSERT_NE(zoom, nullptr);
    const FlexGrid& zoomed = zoom->grid();
    ASSERT_EQ(zoomed.Rows(), grid.Rows());
    EXPECT_EQ(zoomed.TextMatrix(4, 1), QStringLiteral("0.75"));
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(double(zoomed.ColWidth(c)) / zoomed.Width(), 0.48, 0.01) << c;
}

TEST_F(MadeUpPaymentsTest, ItsReportAndSectionShowTheSameTotal)
{
    frmMain& f = shownKind(QStringLiteral("MadeUpPaid0"));
    const QString totalRow = QLatin1String("<TR>") + QLatin1String(kTotalOpen) + QStringLiteral("Total") +
                             QLatin1String(kTotalClose) + QStringLiteral("\r\n") + QLatin1String(kTotalOpen) +
                             QStringLiteral("0.75") + QLatin1String(kTotalClose) + QStringLiteral("\r\n</TR>\r\n");
    const QString takenBackCell = QLatin1String(kTakenBackOpen) + QStringLiteral("-0.10") + QLatin1String(kPaidClose);
    const QString report = reportFromTheMenu(f, QStringLiteral("Made-up Payments/IBM Made-up Payments.htm"));
    const test::KindNumbers& n = test::kindNumbers();
    const QString summaryPage = summaryOfTheKind(f, n.box, QStringLiteral("Made-up Payments"),
                                                 QStringLiteral("Processing Made-up Payments report, please wait.."));
    for (const QString& written : {report, summaryPage}) {
        EXPECT_TRUE(written.contains(totalRow)) << written.toStdString();
        EXPECT_TRUE(written.contains(takenBackCell)) << written.toStdString();
        EXPECT_TRUE(written.contains(QLatin1String(kPaidOpen) + QStringLiteral("0.43"))) << written.toStdString();
    }

    // A page without the table: the section's text for a missing marker.
    const summary::Section* section = kinds.summary().find("S_MadeUpPaid");
    ASSERT_NE(section, nullptr);
    summary::QuietProgress quiet;
    EXPECT_EQ(summary::BuildSection(*section, QStringLiteral("<p>No payments</p>"), quiet), summary::kSmallNoData);
}

TEST(MadeUpPayments, TheTotalAddsTheAmountsInCents)
{
    const struct
    {
        QStringList amounts;
        const char* total;
    } cases[] = {
        {{}, "0.00"},
        {{"0.42", "0.43"}, "0.85"},
        {{"0.42", "0.43", "-0.10"}, "0.75"},
        {{"0.1", "0.2", "-0.3"}, "0.00"},  // no "-0.00" from the sum's rounding
        {{"n/a", "1.5"}, "1.50"},
    };
    for (const auto& c : cases) {
        QList<QStringList> payments;
        for (const QString& amount : c.amounts)
            payments << QStringList{QStringLiteral("2026-01-01"), amount};
        EXPECT_EQ(paidInAll(payments), QLatin1String(c.total)) << c.amounts.join(u' ').toStdString();
    }
}

}  // namespace
