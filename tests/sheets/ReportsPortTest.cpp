// The "Reports" menu of the main window and the "Export" menu of the zoom windows:
// enabling by the main window's view, and what a chosen item asks of the reports.
#include "CatalogueFacts.h"
#include "RecordingReports.h"
#include "SheetsFixture.h"

#include "sheets/ReportMenus.h"

namespace {

// Fixture for the report-menu tests. It inherits SheetsTest, so each test starts from reset
// program state. It also owns a recording report port, so a test can compare the requests a chosen
// item made, as strings, against an expected list.
class ReportsPortTest : public SheetsTest
{
protected:
    // The enabled items as a list of indexes.
    static QVector<int> enabledItems(const QString& view, ReportWindow window)
    {
        // ReportItemsEnabled gives one flag per menu item. Turning the flags into the indexes of
        // the true ones makes a failing comparison readable: for "QR" in the zoom window every
        // flag is false and the list is empty.
        QVector<int> items;
        const QVector<bool> enabled = ReportItemsEnabled(test::catalogue(), view, window);
        for (int i = 0; i < enabled.size(); ++i)
            if (enabled[i])
                items << i;
        return items;
    }

    // Each request made through this port is appended to calls as text, such as "Export 0" or
    // "HTML Current ACME main". Because gtest builds a new fixture for each test, every test
    // starts with an empty list.
    test::RecordingReports reports;
};

}  // namespace

TEST_F(ReportsPortTest, ItemsAreEnabledByTheMainWindowsView)
{
    struct Case
    {
        const char* view;
        QVector<int> main;
        QVector<int> zoom;
    };
    // Views are matched exactly: "current" in lower case and the empty view enable nothing. QR and
    // SI enable item 0 on the main window only. Only "Current" enables the export items 1–8 and
    // 15, and item 16 only on the main menu.
    const Case cases[] = {
        {"Current", {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 15}},
        {"ABS", {0}, {0}},
        {"AIS", {0}, {0}},
        {"IT", {0}, {0}},
        {"EC", {0}, {0}},
        {"ER", {0}, {0}},
        {"EH", {0}, {0}},
        {"EG", {0}, {0}},
        {"Call", {0}, {0}},
        {"Put", {0}, {0}},
        {"QR", {0}, {}},
        {"SI", {0}, {}},
        {"US", {}, {}},
        {"IPO_Price", {}, {}},
        {"Port", {}, {}},
        {"F_Growth", {}, {}},
        {"FMS1", {}, {}},
        {"current", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabledItems(QLatin1String(c.view), ReportWindow::Main), c.main) << c.view;
        EXPECT_EQ(enabledItems(QLatin1String(c.view), ReportWindow::Zoom), c.zoom) << c.view;
    }
    // The flag vectors keep their full length whatever the view: 17 items on the main menu and 16
    // on the zoom menu.
    EXPECT_EQ(ReportItemsEnabled(test::catalogue(), "Current", ReportWindow::Main).size(), 17);
    EXPECT_EQ(ReportItemsEnabled(test::catalogue(), "Current", ReportWindow::Zoom).size(), 16);
}

TEST_F(ReportsPortTest, EachWindowKeepsItsOwnCaptions)
{
    ASSERT_EQ(mnuReportCaptions().size(), kMainReportItems);
    ASSERT_EQ(mnuExCaptions().size(), kZoomReportItems);
    // The indexes whose captions differ between the two menus, by spacing, letter case or
    // spelling. Every other zoom index must match the main caption exactly.
    const int differing[] = {4, 5, 7, 10};
    for (int i = 0; i < kZoomReportItems; ++i) {
        const bool differs = std::find(std::begin(differing), std::end(differing), i) != std::end(differing);
        EXPECT_EQ(mnuReportCaptions().at(i) != mnuExCaptions().at(i), differs) << i;
    }
    EXPECT_EQ(mnuReportCaptions().at(4), "Quicken  5.0 Or Later");
    EXPECT_EQ(mnuExCaptions().at(4), "Quicken 5.0 or Later");
    EXPECT_EQ(mnuReportCaptions().at(5), "MetaStock");
    EXPECT_EQ(mnuExCaptions().at(5), "Meta Stock");
    EXPECT_EQ(mnuExCaptions().at(7), "Prodigy Quotertrack");
    // The trailing space belongs to the caption and is compared as is.
    EXPECT_EQ(mnuReportCaptions().at(10), "Access ");
    EXPECT_EQ(mnuReportCaptions().at(16), "XML");
}

TEST_F(ReportsPortTest, ItemsOneAndUpExportTheSlotBelowThem)
{
    CurrentView() = QStringLiteral("Current");
    // Item n exports slot n − 1, so item 1 gives "Export 0" and item 16 gives "Export 15". On the
    // zoom menu item 16 records nothing, and item 17 or −1 on the main menu record nothing either.
    // That leaves 16 + 15 = 31 expected entries.
    for (int item = 1; item <= 16; ++item)
        ReportItemChosen(test::catalogue(), item, ReportWindow::Main, reports);
    for (int item = 1; item <= 16; ++item)
        ReportItemChosen(test::catalogue(), item, ReportWindow::Zoom, reports);  // 16: the zoom menu has no XML
    ReportItemChosen(test::catalogue(), 17, ReportWindow::Main, reports);
    ReportItemChosen(test::catalogue(), -1, ReportWindow::Main, reports);
    QStringList expected;
    for (int slot = 0; slot <= 15; ++slot)
        expected << QStringLiteral("Export %1").arg(slot);
    for (int slot = 0; slot <= 14; ++slot)
        expected << QStringLiteral("Export %1").arg(slot);
    EXPECT_EQ(reports.calls, expected);
    // "Tab Delimited Text" runs slot 0 (tab) and "Comma Delimited Text" slot 1 (comma).
    EXPECT_EQ(mnuReportCaptions().at(1), "Tab Delimited Text");
    EXPECT_EQ(reports.calls.at(0), "Export 0");
    EXPECT_EQ(mnuReportCaptions().at(2), "Comma Delimited Text");
    EXPECT_EQ(reports.calls.at(1), "Export 1");
}

TEST_F(ReportsPortTest, HtmlWritesTheReportOfTheMainWindowsViewAndSymbol)
{
    struct Case
    {
        const char* view;
        const char* symbol;
        ReportWindow from;
        const char* call;  // "" : nothing
    };
    // Item 0 records "HTML", the view, the symbol and the window. An empty symbol under Current
    // leaves two spaces, but under ABS it records nothing. QR and SI write only from the main
    // window, and US and Profile never write.
    const Case cases[] = {
        {"Current", "", ReportWindow::Main, "HTML Current  main"},
        {"Current", "ACME", ReportWindow::Zoom, "HTML Current ACME zoom"},
        {"ABS", "ACME", ReportWindow::Main, "HTML ABS ACME main"},
        {"Put", "ACME", ReportWindow::Zoom, "HTML Put ACME zoom"},
        {"EG", "ACME", ReportWindow::Main, "HTML EG ACME main"},
        {"ABS", "", ReportWindow::Main, ""},
        {"QR", "ACME", ReportWindow::Main, "HTML QR ACME main"},
        {"SI", "ACME", ReportWindow::Main, "HTML SI ACME main"},
        {"QR", "ACME", ReportWindow::Zoom, ""},
        {"SI", "ACME", ReportWindow::Zoom, ""},
        {"US", "ACME", ReportWindow::Main, ""},
        {"Profile", "ACME", ReportWindow::Main, ""},
    };
    for (const Case& c : cases) {
        // Cleared for every case so calls from earlier cases do not pile up.
        reports.calls.clear();
        CurrentView() = QLatin1String(c.view);
        CurrentSymbol() = QLatin1String(c.symbol);
        ReportItemChosen(test::catalogue(), 0, c.from, reports);
        // An empty call text means the case expects no request at all.
        EXPECT_EQ(reports.calls, c.call[0] ? QStringList{QLatin1String(c.call)} : QStringList()) << c.view << c.symbol;
    }
}

TEST_F(ReportsPortTest, AChosenItemWritesThroughThePortItsWindowWasHanded)
{
    // Two windows with ports of their own (the program hands every window the same
    // one): each item goes to the port it was chosen with, and only there.
    test::RecordingReports other;
    CurrentView() = QStringLiteral("Current");
    CurrentSymbol() = QStringLiteral("ACME");
    // Item 3 from the zoom window records "Export 2" and item 16 from the main window records
    // "Export 15". Each port keeps its own calls in the order they were chosen.
    ReportItemChosen(test::catalogue(), 0, ReportWindow::Main, reports);
    ReportItemChosen(test::catalogue(), 3, ReportWindow::Zoom, other);
    ReportItemChosen(test::catalogue(), 0, ReportWindow::Zoom, other);
    ReportItemChosen(test::catalogue(), 16, ReportWindow::Main, reports);
    EXPECT_EQ(reports.calls, QStringList({"HTML Current ACME main", "Export 15"}));
    EXPECT_EQ(other.calls, QStringList({"Export 2", "HTML Current ACME zoom"}));
}
