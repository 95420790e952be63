// The four query windows as the user meets them: loading, clicking options and
// buttons, the slider, the focus rules; each query hands exactly one address to
// the shell and closes its window.
#include "IsolatedStore.h"

#include "core/WindowEffects.h"
#include "core/mdlRegistry.h"
#include "stockdata/ProgramState.h"
#include "weblinks/BigChart.h"
#include "weblinks/Reuters.h"
#include "weblinks/Scr.h"
#include "weblinks/TechGraph.h"
#include "weblinks/WebLinkWindowWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Runs the real widget windows against the isolated store and the recording shell, with "ibm" as
// the current symbol.
class QueryWindowsTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::ProductKey));
        // A zero roll step delay keeps the tests from waiting on window effects.
        setRollStepDelay(0);
        ResetProgramState();
        CurrentSymbol() = QStringLiteral("ibm");
    }
    void TearDown() override
    {
        // Windows that close themselves are gone only after test::settle(), so it runs before the
        // state is reset.
        test::settle();
        ResetProgramState();
        IsolatedStore::TearDown();
    }
};

// The screener widget passes clicks on to the model and shows its colours and addresses.
TEST_F(QueryWindowsTest, ScreenerQueryResetAndColours)
{
    QPointer<Scr> w = new Scr;
    w->Form_Load();
    w->show();
    EXPECT_EQ(w->lstIndestry->count(), 207);
    // "&&" in the frame title stands for a single "&", so the text is not taken as a shortcut key.
    EXPECT_EQ(w->Frame[ScrModel::SP]->title(), "S&&P 500 only?");
    w->opt[ScrModel::SP][1]->click();
    w->opt[ScrModel::PER][2]->click();
    const auto software = w->lstIndestry->findItems("COMP-SOFTWARE", Qt::MatchExactly);
    ASSERT_EQ(software.size(), 1);
    w->lstIndestry->setCurrentItem(software[0]);
    EXPECT_EQ(w->lstIndestry->currentItem()->text(), "COMP-SOFTWARE");
    // Blue is drawn as pure blue (0, 0, 255) and Grey as (128, 128, 128) in the option's text
    // colour.
    EXPECT_EQ(w->opt[ScrModel::PER][2]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w->opt[ScrModel::PER][1]->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    w->cmdShow->click();
    EXPECT_EQ(test::shell().opened, QStringList{"http://screener.example/basicscreen.asp?noofrecs=25&sandp=1"
                                                "&industry=44&pe=2&name=Select"});
    test::shell().reset();
    w->cmdReset->click();
    EXPECT_TRUE(w->opt[ScrModel::SP][1]->isChecked());
    EXPECT_TRUE(w->opt[ScrModel::PER][0]->isChecked());
    EXPECT_EQ(w->lstIndestry->currentRow(), 0);
    w->cmdShow->click();
    EXPECT_EQ(test::shell().opened, QStringList{"http://screener.example/basicscreen.asp?noofrecs=25&sandp=1"
                                                "&industry=0&name=Select"});
    test::shell().reset();
    // Help sends the help topic page through the same shell as the queries.
    w->cmdHelp->click();
    ASSERT_EQ(test::shell().opened.size(), 1);
    EXPECT_TRUE(test::shell().opened[0].endsWith("/topic1004.html")) << test::shell().opened[0].toStdString();
    // Closing deletes the window, which the QPointer shows as null once events are settled.
    w->cmdClose->click();
    test::settle();
    EXPECT_TRUE(w.isNull());
    // The tile is drawn and has a size.
    EXPECT_GT(Scr::BackgroundTile().width(), 0);
}

// However small the screener is made (on a 1024 x 768 screen it opens at two thirds of
// the screen's width), its industry list shows every name whole.
TEST_F(QueryWindowsTest, ScreenerIndustryNamesShowWhole)
{
    // The industry names must fit the list even at the smallest size the layout allows.
    QPointer<Scr> w = new Scr;
    w->Form_Load();
    w->resize(1, 1);  // as small as its layout lets it be
    w->show();
    QCoreApplication::processEvents();
    const QFontMetrics metrics(w->lstIndestry->font());
    // The viewport width is the room the names actually get, without the frame or the scroll bar.
    const int room = w->lstIndestry->viewport()->width();
    for (int i = 0; i < w->lstIndestry->count(); ++i) {
        const QString name = w->lstIndestry->item(i)->text();
        EXPECT_LT(metrics.horizontalAdvance(name), room) << name.toStdString();
    }
    w->close();
}

// The chart explorer widget keeps its boxes, slider and Save button in step with the same rules
// the model tests check.
TEST_F(QueryWindowsTest, ChartExplorerControlsAndQuery)
{
    QPointer<BigChart> w = new BigChart;
    w->Form_Load();
    w->show();
    EXPECT_EQ(w->windowTitle(), "Chart Explorer");
    EXPECT_EQ(w->cboDisp->currentText(), "OHLC");
    EXPECT_EQ(w->cboIndex->currentText(), "NASDAQ");
    EXPECT_EQ(w->cboFrq->currentText(), "1-Minute");
    EXPECT_EQ(w->txtMaval->text(), "9");
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->lblTime[0]->text(), "5 Mintues");
    // Setting the slider value starts the same handling as a user move: daily frequency, "Month"
    // tip, Save enabled.
    w->Slider1->setValue(3);
    EXPECT_EQ(w->cboFrq->currentText(), "Daily");
    EXPECT_EQ(w->Slider1->toolTip(), "Month");
    EXPECT_TRUE(w->cmdSave->isEnabled());
    // Clearing the box brings back the last valid value at once.
    w->txtMaval->setText("");
    EXPECT_EQ(w->txtMaval->text(), "9");
    w->cmdSave->click();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    // The last field of the saved text is the slider position 3, while the Frq field stays 0.
    EXPECT_EQ(test::setting("ChartOpt"), ",0,2,0,3,0,0,1,0,9,3,");
    w->cmdQuery->click();
    ASSERT_EQ(test::shell().opened.size(), 1);
    // Position 3 is sent as time=4, and a daily period sends an empty freq; the query then closes
    // the window.
    EXPECT_TRUE(test::shell().opened[0].contains("symb=IBM&time=4&freq=&compidx=nasdaq:3291&"));
    test::settle();
    EXPECT_TRUE(w.isNull());

    // The next opening restores the saved period without a user move.
    BigChart again;
    // The slider is restored to 3 without a move by the user, so the frequency list keeps the
    // saved row 0 ("1-Minute") and Save stays disabled.
    again.Form_Load();
    EXPECT_EQ(again.Slider1->value(), 3);
    EXPECT_EQ(again.engine().TimeIndex(), 3);
    EXPECT_EQ(again.cboFrq->currentText(), "1-Minute");
    EXPECT_FALSE(again.cmdSave->isEnabled());
}

// The fixed clock makes "today" 4 January 2026, so 7 days back crosses into December of the year
// before.
TEST_F(QueryWindowsTest, HeadlineQueryWindow)
{
    Clock::setFixed(QDateTime(QDate(2026, 1, 4), QTime(9, 0)));
    QPointer<Reuters> w = new Reuters;
    w->Form_Load();
    w->show();
    EXPECT_EQ(w->cboLength->currentText(), "7 Days");
    EXPECT_EQ(w->txtFromDay->text(), "28");
    EXPECT_EQ(w->txtFromMonth->text(), "12");
    // The window shows the to day padded ("04"), which is then sent as "day_to=04".
    EXPECT_EQ(w->txt_ToDay->text(), "04");
    EXPECT_EQ(w->txt_ToMonth->text(), "01");
    EXPECT_EQ(w->txtSymbol[1]->text(), "");
    EXPECT_EQ(w->txtSymbol[1]->placeholderText(), "Enter Stock Symbol");
    w->txtSymbol[0]->setText("msft");
    // A month box holding anything that is not a number is cleared on change.
    w->txtFromMonth->setText("x");
    EXPECT_EQ(w->txtFromMonth->text(), "");
    // For 30 days the month steps back from January to 12 and the from day already in the box (28)
    // is kept.
    w->cboLength->setCurrentIndex(2);  // "30 Dayes"
    EXPECT_EQ(w->txtFromMonth->text(), "12");
    EXPECT_EQ(w->txtFromDay->text(), "28");
    w->cmdQuery->click();
    // The symbol typed without leaving the box is sent in lower case.
    EXPECT_EQ(test::shell().opened,
              QStringList{"http://headline-news.example/News/NewsHeadlines.asp?FLUSH=Y&symbol=msft&prev_symbol="
                          "&length=30&time=range&month_from=12&day_from=28&month_to=01&day_to=04"});
    test::settle();
    EXPECT_TRUE(w.isNull());
}

// Choosing an indicator shows or hides its boxes and checks; the query sends the current values
// and closes the window.
TEST_F(QueryWindowsTest, TechGraphWindow)
{
    QPointer<TechGraph> w = new TechGraph;
    w->Form_Load();
    w->show();
    EXPECT_EQ(w->windowTitle(), "Technical Graph Explorer");
    EXPECT_TRUE(w->optGraph[0]->isChecked());
    EXPECT_TRUE(w->D[0]->isVisible());
    EXPECT_EQ(w->D[0]->text(), "30");
    EXPECT_EQ(w->lbl[0]->text(), "Legth");
    EXPECT_FALSE(w->D[1]->isVisible());
    // Option 2 has no parameter boxes, only check boxes.
    w->optGraph[2]->click();
    EXPECT_FALSE(w->D[0]->isVisible());
    EXPECT_TRUE(w->chk[2]->isVisible());
    EXPECT_EQ(w->chk[2]->text(), "Option");
    // Clicking a check on option 2 has no effect on the address after switching to option 3.
    w->chk[2]->click();
    w->optGraph[3]->click();
    EXPECT_EQ(w->D[2]->text(), "4");
    // Only the third moving-average value changes (4 to 5); the others keep their defaults 28 and
    // 13.
    w->D[2]->setText("5");
    w->Slider1->setValue(5);
    EXPECT_EQ(w->Slider1->toolTip(), "6 Month");
    w->cmdQuery->click();
    EXPECT_EQ(test::shell().opened,
              QStringList{"http://technical-charts.example/wsc/Technical.html?ind=s,204,28,13,5,0&TESelect=204"
                          "&nocache=85874&PH=2&Symbol=IBM&Timespan=130"});
    test::settle();
    EXPECT_TRUE(w.isNull());
}

// WebLinkWindowWidgets keeps one window of each kind under the owner; a second request reuses the
// window instead of creating another.
TEST_F(QueryWindowsTest, RealWindowsShowOneInstanceEach)
{
    QWidget owner;
    WebLinkWindowWidgets windows(&owner);
    windows.showHeadlineQuery(QStringLiteral("DELL"));
    // The second headline request writes its symbol into the window that is already open.
    windows.showHeadlineQuery(QStringLiteral("IBM"));
    windows.showChartExplorer();
    windows.showTechnicalGraphs();
    windows.showScreener();
    const auto news = owner.findChildren<Reuters*>();
    ASSERT_EQ(news.size(), 1);
    EXPECT_EQ(news[0]->txtSymbol[0]->text(), "IBM");
    EXPECT_TRUE(news[0]->isVisible());
    EXPECT_EQ(owner.findChildren<BigChart*>().size(), 1);
    EXPECT_EQ(owner.findChildren<TechGraph*>().size(), 1);
    EXPECT_EQ(owner.findChildren<Scr*>().size(), 1);
    // Showing the windows opens no address; only their query buttons do.
    EXPECT_TRUE(test::shell().opened.isEmpty());
}

}  // namespace
