// The demo's sample site as a user meets it: scripts/demo-site serves its pages and
// prepares a program folder and settings file; the main window updates the sample
// set from it, then every node of the tree is clicked. Each view the tree shows must
// fill a table from the sample pages, and every address a tree node or a grid link
// hands to the browser must stay on 127.0.0.1.
#include "ProgramKinds.h"
#include "ShellFixture.h"

#include "platform/FlexGrid.h"
#include "platform/RegistryStore.h"
#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "sheets/GridEvents.h"
#include "sheets/ViewEntries.h"
#include "sheets/ViewRegistry.h"
#include "sheets/ViewRunner.h"
#include "stockdata/Portfolio.h"
#include "stockdata/Stocks.h"
#include "weblinks/WebLinkWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <map>

namespace {

// The windows a node opens are only counted.
class CountedWindows final : public WebLinkWindows
{
public:
    int shown = 0;
    void showChartExplorer() override { ++shown; }
    void showTechnicalGraphs() override { ++shown; }
    void showHeadlineQuery(const QString&) override { ++shown; }
    void showScreener() override { ++shown; }
};

class DemoSiteTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_home = m_dir.path() + QStringLiteral("/demo");
        QDir().mkpath(m_home);
        m_site.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_site.setStandardOutputFile(QProcess::nullDevice());
        m_site.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TW_FIXTURES "/../../scripts/demo-site"), m_home});
        ASSERT_TRUE(m_site.waitForStarted(10000)) << m_site.errorString().toStdString();
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(m_home + QStringLiteral("/port")) && waited.elapsed() < 60000 &&
               m_site.state() == QProcess::Running)
            QTest::qWait(50);
        ASSERT_TRUE(QFileInfo::exists(m_home + QStringLiteral("/port"))) << "the sample site did not start";
        // The program folder and the settings the demo starts the program with.
        SetAppPath(m_home + QStringLiteral("/app"));
        RegistryStore::setFilePath(m_home + QStringLiteral("/config/Orvane/Tradewright5.ini"));
    }

    void TearDown() override
    {
        form.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        if (m_site.state() != QProcess::NotRunning) {
            m_site.terminate();
            if (!m_site.waitForFinished(10000))
                m_site.kill();
            m_site.waitForFinished(5000);
        }
        ShellTest::TearDown();
    }

    CountedWindows windows;  // the query windows a node opens are counted, not shown
    std::unique_ptr<frmMain> form;
    QString m_home;

private:
    QProcess m_site;
};

bool onLoopback(const QString& address)
{
    const QUrl url(address);
    return url.isValid() && url.host() == QLatin1String("127.0.0.1") && url.port() > 0;
}

// The texts of one grid row, column 0 first.
QStringList rowTexts(const FlexGrid& grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts << grid.TextMatrix(row, c);
    return texts;
}

// The filled cells below the heading and title rows.
int filledCells(const FlexGrid& grid)
{
    int filled = 0;
    for (int r = 2; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            if (!grid.TextMatrix(r, c).trimmed().isEmpty())
                ++filled;
    return filled;
}

TEST_F(DemoSiteTest, AnUpdateFillsEveryViewOfTheTreeAndEveryLinkStaysOnLoopback)
{
    // The start's later-run road reads the set and the portfolio before the window.
    ReadStocks();
    LoadPortfolio();
    form = std::make_unique<frmMain>(wiring, HandedWindows{nullptr, &windows});
    form->setEndProgram([] {});
    form->setPopupOpener([](QMenu*, const QPoint&) {});
    form->Form_Load(noSplash);
    form->show();
    ASSERT_EQ(StockCount(), 3);

    // F4: the demo ticks no box away, so every page of the update choices comes.
    form->Picture1_Click(0);
    for (const char* page : {"IBM_ABS.Sh", "MSFT_op.Sh", "AOL_SI.Sh", "BrPL_A.Sh", "F_Vanguard.Sh", "US.Sh"})
        EXPECT_TRUE(QFileInfo::exists(AppPath() + QStringLiteral("/Cache/DataSheet/") + QLatin1String(page)))
            << page << " was not kept";
    EXPECT_TRUE(QFileInfo::exists(AppPath() + QStringLiteral("/Tip.Sh")));
    EXPECT_TRUE(test::dialogs().shown.isEmpty())
        << "the run asked: " << test::dialogs().shown.value(0).prompt.toStdString();

    QStringList shownViews;
    QObject::connect(&form->views(), &ViewRunner::viewShown, form.get(),
                     [&](const QString& code) { shownViews << code; });

    FlexGrid& grid = form->grid();
    const QString sentinel = QStringLiteral("(nothing shown)");
    QSet<QString> viewsSeen;
    std::map<QString, int> gridLinks;  // per view: the addresses its link cells build
    int treeLinks = 0;
    QStringList keys;
    for (const TreeNode* node : form->treeModel()->allNodes())
        keys << node->Key();
    ASSERT_GT(keys.size(), 150);

    for (const QString& key : keys) {
        grid.setRows(1);
        grid.setCols(1);
        grid.setTextMatrix(0, 0, sentinel);
        shownViews.clear();
        test::shell().reset();
        emit form->TreeView1->NodeClick(key);
        QCoreApplication::processEvents();

        for (const QString& address : test::shell().opened) {
            ++treeLinks;
            EXPECT_TRUE(onLoopback(address)) << key.toStdString() << " opens " << address.toStdString();
        }
        if (shownViews.isEmpty())
            continue;
        const QString view = CurrentView();
        viewsSeen << view;
        SCOPED_TRACE(key.toStdString() + " shows " + view.toStdString());
        EXPECT_NE(grid.TextMatrix(0, 0), sentinel);
        EXPECT_FALSE(grid.Rows() == 1 && grid.Cols() == 1) << grid.TextMatrix(0, 0).toStdString();
        if (view == QLatin1String("Profile")) {
            // One cell holds the company's description.
            EXPECT_GT(grid.TextMatrix(1, 1).size(), 100);
        } else {
            EXPECT_GE(grid.Rows(), 3);
            EXPECT_GE(filledCells(grid), 3);
        }

        const pages::View* facts = GridViewRow(test::catalogue(), view);
        if (!facts || facts->link == GridLink::None || facts->link == GridLink::MarkRed)
            continue;
        for (int r = 2; r < grid.Rows(); ++r) {
            const QStringList texts = rowTexts(grid, r);
            for (int c = 0; c < grid.Cols(); ++c) {
                const QString address = GridLinkAddress(test::catalogue(), view, c, r, texts).address;
                if (address.isEmpty())
                    continue;
                ++gridLinks[view];
                EXPECT_TRUE(onLoopback(address)) << "row " << r << " column " << c << ": " << address.toStdString();
            }
        }
    }

    // Every view a tree node reaches was shown.
    for (const ViewRow& row : test::programViews()) {
        if (row.treeKeys.isEmpty() || !row.builder)
            continue;
        bool seen = false;
        for (const QString& v : viewsSeen)
            seen = seen || test::programViewFor(v) == &row;
        EXPECT_TRUE(seen) << "no node showed " << row.code().toStdString();
    }
    int links = 0;
    for (const auto& [view, count] : gridLinks)
        links += count;
    EXPECT_GT(links, 200);
    EXPECT_GT(int(gridLinks.size()), 15);
    EXPECT_GT(treeLinks, 100);
    EXPECT_GT(windows.shown, 0);
}

// The demo's quote service answers for every symbol the sample site makes pages for:
// a stock the user adds gets its made-up prices from Fast Update as from its quote
// page; only the halted stock has no quote.
TEST_F(DemoSiteTest, FastUpdatePricesAnAddedStockAndNamesOnlyTheHaltedOne)
{
    writeSet(0, {QStringLiteral("IBM"), QStringLiteral("NEWCO"), QStringLiteral("QRYM")});
    ReadStocks();
    form = std::make_unique<frmMain>(wiring, HandedWindows{nullptr, &windows});
    form->setEndProgram([] {});
    form->setPopupOpener([](QMenu*, const QPoint&) {});
    form->Form_Load(noSplash);
    ASSERT_EQ(StockCount(), 3);

    form->Panel1_Click(2);  // Fast Update
    EXPECT_EQ(Stocks()[0].LastPrice, QStringLiteral("118.40"));
    EXPECT_EQ(Stocks()[1].LastPrice, QStringLiteral("42.10"));
    EXPECT_EQ(Stocks()[2].LastPrice, QStringLiteral("12.25"));  // the set file's figure stays
    EXPECT_TRUE(form->statusText().contains(QLatin1String("No quote for QRYM"))) << form->statusText().toStdString();
    EXPECT_FALSE(form->statusText().contains(QLatin1String("NEWCO"))) << form->statusText().toStdString();
}

}  // namespace

namespace {

using DemoMessagesTest = MainWindowTest;

// A menu or button caption as the user reads it: no "&" marks, no shortcut after a tab.
QString readCaption(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// What the demo says when a peer's package is missing names the way to the window
// that peer serves as the program's own menus have it: a status-bar label, the items
// of its menu and, after "then", a button of the window the last item opens.
TEST_F(DemoMessagesTest, MissingPeersNameTheProgramsOwnMenuPaths)
{
    QProcess site;
    site.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TW_FIXTURES "/../../scripts/demo-site"), QStringLiteral("--missing-messages")});
    ASSERT_TRUE(site.waitForFinished(30000));
    const QString said = QString::fromUtf8(site.readAllStandardOutput());
    ASSERT_EQ(site.exitCode(), 0) << site.readAllStandardError().toStdString();

    frmMain& f = loaded();
    QMenu* opened = nullptr;
    f.setPopupOpener([&opened](QMenu* menu, const QPoint&) { opened = menu; });
    const QRegularExpression path(QStringLiteral("\\(([^()]* > [^()]*)\\)"));
    int paths = 0;
    for (auto m = path.globalMatch(said); m.hasNext();) {
        const QString whole = m.next().captured(1);
        SCOPED_TRACE(whole.toStdString());
        ++paths;
        const QStringList then = whole.split(QStringLiteral(", then "));
        const QStringList steps = then.front().split(QStringLiteral(" > "));
        // The status-bar label and its menu.
        opened = nullptr;
        for (int i = 0; i < 6; ++i)
            if (readCaption(f.Panel1[std::size_t(i)]->text()) == steps.front())
                f.Panel1_Click(i);
        ASSERT_NE(opened, nullptr) << "no status-bar label " << steps.front().toStdString() << " with a menu";
        QMenu* menu = opened;
        QAction* last = nullptr;
        for (int k = 1; k < steps.size(); ++k) {
            ASSERT_NE(menu, nullptr) << steps[k - 1].toStdString() << " has no menu";
            last = nullptr;
            for (QAction* a : menu->actions())
                if (readCaption(a->text()) == steps[k])
                    last = a;
            ASSERT_NE(last, nullptr) << "no item " << steps[k].toStdString();
            menu = last->menu();
        }
        if (then.size() < 2)
            continue;
        // The button of the window the last item opens.
        ASSERT_NE(last, nullptr);
        bool found = false;
        answerModal([&](QWidget* w) {
            QCoreApplication::processEvents();
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                found = found || (b->isVisible() && readCaption(b->text()) == then.back());
        });
        last->trigger();
        EXPECT_TRUE(found) << "no button " << then.back().toStdString();
    }
    EXPECT_EQ(paths, 2);
}

}  // namespace
