#pragma once

// The program made with a page kind added, as app/Program makes it: the catalogue with
// the kind's row, the kinds joined with their wiring, the report menus' port and the
// main window over them. A kind's test drives it through the program's own paths: an
// update pass against its page on loopback, a click on its node, its report from the
// "Reports" menu and its section from the summary chooser.

#include "CatalogueFacts.h"
#include "IsolatedStore.h"
#include "LoopbackHttpServer.h"
#include "TestDoubles.h"

#include "core/Settings.h"
#include "core/SplashProgress.h"
#include "core/UpdateChoices.h"
#include "core/mdlRegistry.h"
#include "kinds/KindAssembly.h"
#include "platform/AppPath.h"
#include "platform/FolderIndex.h"
#include "platform/Sites.h"
#include "platform/TreeView.h"
#include "reports/Reports.h"
#include "reports/SummaryOpt.h"
#include "shell/MainWindowWiring.h"
#include "sheets/Zoom.h"
#include "shell/frmMain.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace test {

// The catalogue's next free numbers, which a made-up kind's row takes.
struct KindNumbers
{
    int item = nextFreeUpdateItem();
    int place = nextFreeSummaryOrder();
    int box = nextFreeSummaryBox();
    int flag = nextFreeSummaryFlag();
};
inline const KindNumbers& kindNumbers()
{
    static const KindNumbers numbers;
    return numbers;
}

// The program's rows with a kind's row added: the catalogue a kind's test makes once
// (the program's parts hold pointers into it).
inline pages::PageCatalogue catalogueWithKind(pages::PageKind row)
{
    std::vector<pages::PageKind> rows = catalogue().rows();
    rows.push_back(std::move(row));
    return pages::PageCatalogue(std::move(rows));
}

class ProgramWithKind : public IsolatedStore
{
protected:
    // catalogue: the program's rows with the kind's; item: the kind's update box; its
    // page is fetched from site.
    ProgramWithKind(const pages::PageCatalogue& catalogue, std::vector<kinds::KindWiring> kindWiring, int item,
                    Site site)
        : wiring(std::move(kindWiring)), kinds(catalogue, wiring), m_item(item), m_site(site)
    {}

    void SetUp() override
    {
        IsolatedStore::SetUp();
        ResetProgramState();
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::GroupsKey));
        test::save(Settings::Prompt, QStringLiteral("0"));  // the run asks nothing before it fetches
        // Set 0, which the window's load opens: one stock.
        Stocks()[0].Symbol = QStringLiteral("IBM");
        Stocks()[0].CompanyName = QStringLiteral("Intl Machines");
        StockCount() = 1;
        ASSERT_TRUE(SaveStocks());
        ResetProgramState();
        Sites::Override(m_site, test::LoopbackHttpServer::host(), site.port());
    }
    void TearDown() override
    {
        form.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        Sites::Override(m_site, QString(), 0);
        ResetProgramState();
        IsolatedStore::TearDown();
    }

    // The main window over the wiring, loaded and shown as the start shows it.
    frmMain& window()
    {
        form = std::make_unique<frmMain>(mainWiring);
        form->setEndProgram([] {});
        form->setPopupOpener([](QMenu*, const QPoint&) {});
        form->Form_Load(noSplash);
        form->show();
        return *form;
    }

    // The Update button with the kind's box the only one ticked.
    void updateTheKind(frmMain& f)
    {
        UpdateChoices& choices = f.updateChoices();
        choices.load();
        for (int n = 0; n < choices.count(); ++n)
            choices.setTicked(n, n == m_item);
        f.Picture1_Click(0);
    }

    // The window, the kind's page fetched and the kind's tree node clicked.
    frmMain& shownKind(const QString& node)
    {
        frmMain& f = window();
        updateTheKind(f);
        emit f.TreeView1->NodeClick(node);
        return f;
    }

    // The "HTML" item of the main window's "Reports" menu on the view on show: the
    // report's text, once the desktop was asked to open it at file (AppPath's Cache/Reports/
    // and file); "" when the menu did not offer it or nothing was opened there.
    QString reportFromTheMenu(frmMain& f, const QString& file)
    {
        f.mnuReports_Click();
        EXPECT_TRUE(f.mnuReport[0]->isEnabled());
        test::shell().reset();
        f.mnuReport_Click(0);
        const QString path = AppPath() + QStringLiteral("/Cache/Reports/") + file;
        EXPECT_EQ(test::shell().opened, QStringList{path});
        return test::shell().opened == QStringList{path} ? QString::fromLatin1(ReadBytes(path)) : QString();
    }

    // The toolbar's Zoom button on the view on show: the zoom window it opened for view
    // code, nullptr when none.
    Zoom* zoomOfTheView(frmMain& f, const QString& code)
    {
        f.Picture1_Click(3);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* zoom = dynamic_cast<Zoom*>(w); zoom && zoom->isVisible() && zoom->ViewCode == code)
                return zoom;
        return nullptr;
    }

    // The summary page of the stock on show, built from the main window's Summary label
    // with the kind's box alone ticked in the chooser: the box shows caption, ticked at
    // first, and the chooser's note the kind's progress text while it builds. The page as
    // written ("" when the chooser did not show its box).
    QString summaryOfTheKind(frmMain& f, int box, const QString& caption, const QString& progress)
    {
        bool built = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = dynamic_cast<SummaryOpt*>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            EXPECT_EQ(int(chooser->chk.size()), box + 1);
            if (box >= int(chooser->chk.size())) {
                chooser->close();
                return;
            }
            QCheckBox* own = chooser->chk[std::size_t(box)];
            EXPECT_EQ(own->text(), caption);
            EXPECT_TRUE(own->isChecked());
            for (QCheckBox* b : chooser->chk)
                b->setChecked(b == own);
            chooser->cndGenerate_Click();
            EXPECT_EQ(chooser->lbl1->text(), progress);
            built = true;
        });
        f.Panel1_Click(4);
        EXPECT_TRUE(built) << "the chooser did not build the page with the kind's box";
        return built ? QString::fromLatin1(ReadBytes(AppPath() + QStringLiteral("/Cache/Reports/Summary/IBM.htm")))
                     : QString();
    }

    // What app/Program makes: the kinds joined with their wiring, the report menus'
    // port, and the wiring the main window is handed (AppMainWindow's).
    const std::vector<kinds::KindWiring> wiring;
    const kinds::KindAssembly kinds;
    Reports reports{kinds.reports()};
    const MainWindowWiring mainWiring{kinds.catalogue(), kinds.views(), kinds.summary(), reports};

    test::LoopbackHttpServer site;
    NoSplash noSplash;
    std::unique_ptr<frmMain> form;

private:
    int m_item;
    Site m_site;
};

}  // namespace test
