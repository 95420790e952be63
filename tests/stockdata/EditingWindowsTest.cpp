// The editing windows bound to their forms, shown offscreen; with TW_SCREENSHOTS
// set to a folder, each test leaves a picture of its window there.
#include "EditingFixture.h"

#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "stockdata/EditorWindowWidgets.h"
#include "stockdata/EntryRules.h"
#include "stockdata/LastPar.h"
#include "stockdata/Properties.h"
#include "stockdata/StkSet.h"
#include "stockdata/frmPurchace.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

void screenshot(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("TW_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(50);
    w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString labelText(QWidget& w, const QString& name)
{
    auto* label = w.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing>");
}

}  // namespace

class EditingWindows : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        makeSet({"IBM", "MSFT", "AOL", "ORCL", "CSCO"});
        Stocks()[0].CompanyName = "International Business Machines";
        Stocks()[0].LastPrice = "81.25";
        Stocks()[0].TargetLow = 75;
        Stocks()[0].TargetHigh = 95.5f;
        ASSERT_TRUE(SaveStocks());
    }
};

TEST_F(EditingWindows, TheTransactionWindowPassesTypingToItsForm)
{
    Transactions()[1] = Buy("IBM", 200, 72.5f, 1);
    ASSERT_TRUE(SavePortfolio());
    TransMode() = "Sell";
    TransSymbol() = "IBM";
    TransactionId() = 1;
    LotShares() = 200;
    LotPrice() = 72.5;
    TransactionForm form;
    form.Form_Load();
    form.caption = "Sell Share";
    form.lblDate = "Sell Date:";
    form.lblPrice = "Sell Prices:";
    form.lblName = "International Business Machines";

    frmPurchace window(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Sell Share");
    EXPECT_EQ(labelText(window, "lbl(0)"), "Sell Date:");
    EXPECT_EQ(labelText(window, "lbl(2)"), "Sell Prices:");
    EXPECT_EQ(labelText(window, "lblID"), "1");
    EXPECT_EQ(labelText(window, "lblTotal"), "---");
    EXPECT_EQ(window.box(TransactionForm::txtShares)->text(), "200");
    EXPECT_TRUE(window.cmdOK()->isEnabled());

    window.box(TransactionForm::txtShares)->clear();
    QTest::keyClicks(window.box(TransactionForm::txtShares), "50");
    EXPECT_EQ(form.text(TransactionForm::txtShares), "50");
    QTest::keyClicks(window.box(TransactionForm::txtComm), "x");
    EXPECT_EQ(window.box(TransactionForm::txtComm)->text(), "0x");  // kept as typed
    QTest::keyClick(window.box(TransactionForm::txtComm), Qt::Key_Backspace);
    screenshot(window, "frmPurchace");

    QTest::mouseClick(window.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(portfolioFile()[2].Shares, 50);
    EXPECT_EQ(portfolioFile()[2].Action, "Sell");
}

// Typed into the windows key by key: a text that does not read stays, OK names its
// box and leaves the window open with the focus in that box; an emptied box shows its
// default selected, so the next key replaces it.
TEST_F(EditingWindows, TheWindowsKeepWhatWasTypedAndNameWhatDoesNotRead)
{
    TransMode() = "NewStock";
    TransSymbol() = "IBM";
    TransactionId() = 0;
    TransactionForm form;
    form.Form_Load();
    frmPurchace window(form);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* price = window.box(TransactionForm::txtPrice);
    QLineEdit* shares = window.box(TransactionForm::txtShares);
    ASSERT_EQ(price->text(), "81.25");

    shares->selectAll();
    QTest::keyClicks(shares, "10");
    price->setFocus();
    price->selectAll();
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text(), "81.25");  // the emptied box's default, selected
    EXPECT_EQ(price->selectedText(), "81.25");
    QTest::keyClicks(price, "1.2.3");
    EXPECT_EQ(price->text(), "1.2.3");
    EXPECT_EQ(form.text(TransactionForm::txtPrice), "1.2.3");
    EXPECT_TRUE(test::dialogs().shown.isEmpty());

    shares->setFocus();
    QTest::mouseClick(window.cmdOK(), Qt::LeftButton);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Numbers only|" + NotANumberText("Purchase Price", "1.2.3")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(price->text(), "1.2.3");
    EXPECT_TRUE(price->hasFocus());
    EXPECT_TRUE(portfolioFile() == (std::array<PortRec, kTransRows>()));
    screenshot(window, "frmPurchace-refuses");

    price->selectAll();
    QTest::keyClicks(price, "1.23");
    QTest::mouseClick(window.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FLOAT_EQ(portfolioFile()[1].Price, 1.23f);
    EXPECT_EQ(portfolioFile()[1].Shares, 10);

    // The detail card: OK with a low alert that does not read keeps the card open.
    test::dialogs().reset();
    QPointer<Properties> card = new Properties(std::make_unique<DetailCard>(Stocks()[0], 0));
    card->show();
    card->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    card->txtTarget(0)->selectAll();
    QTest::keyClicks(card->txtTarget(0), "7..");
    EXPECT_TRUE(shownBoxes().isEmpty());  // checked when left or confirmed, not while typing
    card->findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Numbers only|" + NotANumberText("Low Price Alert", "7..")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(card.isNull());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->txtTarget(0)->text(), "7..");
    EXPECT_TRUE(card->txtTarget(0)->hasFocus());
    EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, 75);
    card->findChild<QPushButton*>("cmdCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
}

TEST_F(EditingWindows, ThePickerHandsTheClickedPurchaseOver)
{
    Transactions()[1] = Buy("IBM", 200, 72.5f, 1);
    Transactions()[2] = Buy("IBM", 100, 80, 2);
    TransMode() = "Sell";
    TransSymbol() = "IBM";
    PurchasePicker picker;
    picker.Form_Load();
    LastPar window(picker);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Select Parchase");
    EXPECT_EQ(picker.FG().ColWidth(3), 0);
    EXPECT_GT(picker.FG().ColWidth(0), 0);

    picker.FG().setRow(3);
    emit window.FG()->Click();
    EXPECT_DOUBLE_EQ(LotPrice(), 80);
    EXPECT_EQ(TransactionId(), 2);
    screenshot(window, "LastPar");
    QTest::mouseClick(window.cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(picker.accepted());
}

TEST_F(EditingWindows, TheSetEditorShowsAndEditsTheSet)
{
    test::dialogs().inputAnswers << "intc";
    QPointer<StkSet> window = new StkSet(sets);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(StkSet::instance(), window.data());
    EXPECT_EQ(window->lstSets()->count(), 21);
    EXPECT_EQ(window->lstSets()->currentRow(), 0);
    EXPECT_EQ(window->lstStk()->count(), 5);
    EXPECT_FALSE(window->cmdApply()->isEnabled());
    EXPECT_EQ(window->lblAction(2)->text(), "Find Stock Symbol");
    EXPECT_EQ(window->lblAction(0)->toolTip(), "Click To Add New Stock To Selected Group");

    QTest::mouseClick(window->lblAction(0), Qt::LeftButton);
    EXPECT_EQ(window->lstStk()->count(), 6);
    EXPECT_EQ(window->lstStk()->item(5)->text(), "INTC");
    EXPECT_TRUE(window->cmdApply()->isEnabled());
    EXPECT_EQ(window->lblAction(0)->tone(), ActionLabel::Tone::Blue);  // released: blue again

    const QRect first = window->lstStk()->visualItemRect(window->lstStk()->item(0));
    QTest::mouseClick(window->lstStk()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(window->txtAlert(0)->text(), "75");
    EXPECT_EQ(window->txtAlert(1)->text(), "95.5");
    test::dialogs().reset();
    QTest::keyClicks(window->txtAlert(1), "q");
    EXPECT_EQ(window->txtAlert(1)->text(), "95.5q");  // kept as typed, not named while typing
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    window->txtAlert(1)->selectAll();
    QTest::keyClicks(window->txtAlert(1), "99");
    screenshot(*window, "StkSet");

    window->findChild<QPushButton*>("cmdApply")->click();
    EXPECT_FLOAT_EQ(Stocks()[0].TargetHigh, 99);
    EXPECT_EQ(Stocks()[5].Symbol, "INTC");
    window->findChild<QPushButton*>("cmdCancel")->click();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(EditingWindows, TheSetEditorAsksBeforeAnotherSetReplacesTypedSymbols)
{
    test::dialogs().inputAnswers << "intc";
    test::dialogs().msgAnswers << Dialogs::vbCancel << Dialogs::vbNo;
    QPointer<StkSet> window = new StkSet(sets);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->lblAction(0), Qt::LeftButton);
    ASSERT_EQ(window->lstStk()->count(), 6);

    // Cancel: the list stays on the set with what was typed.
    const QRect other = window->lstSets()->visualItemRect(window->lstSets()->item(2));
    QTest::mouseClick(window->lstSets()->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(test::dialogs().shown.last().prompt, "Apply the changes to Group0 first?");
    EXPECT_EQ(window->lstSets()->currentRow(), 0);
    EXPECT_EQ(window->lstStk()->count(), 6);
    EXPECT_TRUE(window->cmdApply()->isEnabled());

    // No: the other set is shown and nothing was written.
    QTest::mouseClick(window->lstSets()->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(window->lstSets()->currentRow(), 2);
    EXPECT_EQ(window->lstStk()->count(), 0);
    EXPECT_FALSE(window->cmdApply()->isEnabled());
    window->findChild<QPushButton*>("cmdCancel")->click();
}

TEST_F(EditingWindows, TheDetailCardShowsItsStockAndStoresItsAlerts)
{
    Stocks()[0].PctChange = "+1.25%";
    QPointer<Properties> window = new Properties(std::make_unique<DetailCard>(Stocks()[0], 0));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), "International Business Machines");
    EXPECT_EQ(labelText(*window, "lbl1(0)"), "Last Sale:");
    EXPECT_EQ(window->lblData(0)->text(), "81.25");
    EXPECT_EQ(window->txtTarget(0)->text(), "75");
    EXPECT_EQ(Properties::PropWidth, window->width() * 15);

    QTest::keyClicks(window->txtTarget(0), "x");
    EXPECT_EQ(window->txtTarget(0)->text(), "75x");  // kept as typed, not named while typing
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    window->txtTarget(0)->clear();
    QTest::keyClicks(window->txtTarget(0), "70");
    screenshot(*window, "Properties");

    window->ToggleSize();
    EXPECT_LT(window->width() * 15, Properties::PropWidth);
    window->ToggleSize();
    EXPECT_EQ(window->width() * 15, Properties::PropWidth);

    window->findChild<QPushButton*>("cmdOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, 70);
    EXPECT_FLOAT_EQ(Stocks()[0].TargetHigh, 95.5f);
}

// The alert boxes of the detail card and the set editor, typed into key by key: no
// keystroke is lost and nothing is checked while typing; leaving a box for the other
// one, OK and Return name text that is no price once, keep it, and give its box the
// focus back with the cursor where it was, so typing goes on where it stopped.
struct AlertKeys
{
    const char* name;
    const char* keys;   // typed into the low box after emptying it
    const char* leave;  // "tab", "click" (the high box), "ok", "return"
    bool reads;         // the text is a price: no box, and OK stores it
};

const AlertKeys kAlertKeys[] = {
    {"second point, tab", "1.2.3", "tab", false},
    {"second point, click", "1.2.3", "click", false},
    {"second point, OK", "1.2.3", "ok", false},
    {"second point, Return", "1.2.3", "return", false},
    {"letters after digits, tab", "12ab", "tab", false},
    {"a price, tab", "12.5", "tab", true},
    {"grouped with a sign, click", "-1,250.75", "click", true},
    {"a price, Return", "70", "return", true},
};

class AlertBoxKeys : public EditingWindows
{
protected:
    // Types c.keys into low (emptied first), leaves it as c.leave says, and checks what
    // the window shows and tells; a box to put right is put right by two Backspaces.
    // Returns the text the low box holds at the end (what OK stores).
    QString typeAndLeave(const AlertKeys& c, QWidget& window, QLineEdit* low, QLineEdit* high, QPushButton* ok,
                         const QString& field)
    {
        const QPointer<QLineEdit> box(low);
        low->setFocus();
        low->selectAll();
        QTest::keyClick(low, Qt::Key_Delete);
        test::dialogs().reset();
        QTest::keyClicks(low, QLatin1String(c.keys));
        EXPECT_EQ(low->text(), QLatin1String(c.keys));  // every key is there
        EXPECT_TRUE(shownBoxes().isEmpty());            // nothing said while typing

        const QString leave = QLatin1String(c.leave);
        if (leave == QLatin1String("tab"))
            QTest::keyClick(low, Qt::Key_Tab);
        else if (leave == QLatin1String("click"))
            QTest::mouseClick(high, Qt::LeftButton);
        else if (leave == QLatin1String("ok"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(low, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (c.reads) {
            EXPECT_TRUE(shownBoxes().isEmpty());
            return QLatin1String(c.keys);
        }
        EXPECT_EQ(shownBoxes(), QStringList{"msg|Numbers only|" + NotANumberText(field, QLatin1String(c.keys))});
        EXPECT_TRUE(window.isVisible());
        if (!box)
            return QString();
        EXPECT_EQ(box->text(), QLatin1String(c.keys));
        EXPECT_TRUE(box->hasFocus());
        EXPECT_FALSE(box->hasSelectedText());
        // Typing goes on where it stopped: two keys back make a price.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QLatin1String(c.keys).chopped(2));
        return box->text();
    }
};

TEST_F(AlertBoxKeys, DetailCard)
{
    for (const AlertKeys& c : kAlertKeys) {
        SCOPED_TRACE(c.name);
        Stocks()[0].TargetLow = 75;
        ASSERT_TRUE(SaveStocks());
        QPointer<Properties> card = new Properties(std::make_unique<DetailCard>(Stocks()[0], 0));
        card->show();
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        auto* ok = card->findChild<QPushButton*>("cmdOK");
        const QString text = typeAndLeave(c, *card, card->txtTarget(0), card->txtTarget(1), ok, "Low Price Alert");

        test::dialogs().reset();
        if (card && card->isVisible())
            ok->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
        EXPECT_TRUE(shownBoxes().isEmpty());
        EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, static_cast<float>(NumberOf(text)));
    }
}

TEST_F(AlertBoxKeys, SetEditor)
{
    for (const AlertKeys& c : kAlertKeys) {
        SCOPED_TRACE(c.name);
        QPointer<StkSet> window = new StkSet(sets);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QRect first = window->lstStk()->visualItemRect(window->lstStk()->item(0));
        QTest::mouseClick(window->lstStk()->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_EQ(window->txtAlert(0)->text(), "75");
        auto* ok = window->findChild<QPushButton*>("cmdOK");
        const QString text = typeAndLeave(c, *window, window->txtAlert(0), window->txtAlert(1), ok, "Low Price Alert");

        test::dialogs().reset();
        if (window && window->isVisible())
            ok->click();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_TRUE(shownBoxes().isEmpty());
        EXPECT_FLOAT_EQ(Stocks()[0].TargetLow, static_cast<float>(NumberOf(text)));
        delete window.data();
        Stocks()[0].TargetLow = 75;
        ASSERT_TRUE(SaveStocks());
    }
}

TEST_F(EditingWindows, ShrinkStepsFollowTheFullSize)
{
    const auto steps = Properties::shrinkSteps(QSize(6735, 7000));
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps.front(), QSize(6735 - 674 + 120, 7000 - 700));
    EXPECT_EQ(steps.back(), QSize(6735 - 9 * (674 - 120), 700));
}

TEST_F(EditingWindows, DialogsGoBelowTheTickerCentredOnTheMainWindow)
{
    EXPECT_EQ(DialogPosition(QRect(100, 50, 800, 600), 80, 1500, QSize(300, 200)), QPoint(100 + 250, 80 + 2200 / 15));

    QWidget main;
    main.resize(900, 600);
    main.move(40, 30);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget dialog(&main, Qt::Dialog);
    dialog.resize(300, 200);
    EXPECT_FALSE(PlaceBelowTicker(&dialog, nullptr, 300));  // no main window known yet
    EXPECT_TRUE(PlaceBelowTicker(&dialog, &main, 300));
    EXPECT_EQ(dialog.pos().y(), main.mapToGlobal(QPoint(0, 0)).y() + 1000 / 15);
}

TEST_F(EditingWindows, TheProgramsWindowsBelongToTheMainWindowTheyAreGiven)
{
    QWidget main;
    main.resize(900, 600);
    main.move(40, 30);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    host.owner = &main;
    host.tickerTop = 300;
    EditorWindowWidgets real(host, sets);

    real.showSetEditor();
    QPointer<StkSet> editor = StkSet::instance();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &main);
    real.showSetEditor();  // the open one comes to the front; no second editor
    EXPECT_EQ(StkSet::instance(), editor.data());
    EXPECT_EQ(main.findChildren<StkSet*>().size(), 1);

    real.showDetailCard(std::make_unique<DetailCard>(Stocks()[0], 0));
    const QList<Properties*> cards = main.findChildren<Properties*>();
    ASSERT_EQ(cards.size(), 1);
    // Placed on the screen, not on the main window: half the main window's width
    // to the left of the card's middle (the card may grow a few pixels to its
    // layout's minimum once shown), 700 twips below the ticker's top.
    const QPoint screen = main.screen()->geometry().topLeft();
    EXPECT_EQ(cards[0]->y(), screen.y() + 1000 / 15);
    EXPECT_NEAR(cards[0]->x() + cards[0]->frameGeometry().width() / 2, screen.x() + main.frameGeometry().width() / 2,
                4);
}
