// The set editor: set names, the symbol list, alert prices, Apply, OK and Cancel.
#include "EditingFixture.h"

#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Sites.h"
#include "stockdata/EntryRules.h"
#include "stockdata/StockSetEditor.h"

namespace {

// Builds a row that looks downloaded, with company name, price, volume and rating filled in plus
// the two alert prices given. Tests compare whole rows, so they can see whether the quotes and
// alerts moved with a symbol or were dropped.
StockRec quoted(const QString& symbol, float low, float high)
{
    StockRec r;
    r.Symbol = symbol;
    r.CompanyName = symbol + " Inc";
    r.LastPrice = "12 3/8";
    r.Volume = "5000";
    r.AvgRecommendation = 2.5f;
    r.TargetLow = low;
    r.TargetHigh = high;
    return r;
}

}  // namespace

// The fixture writes set files directly, reads them back from disk and queues answers for the
// input boxes the editor raises. `editor` is bound to the fixture's `sets`, and the tests call its
// click handlers in the order a user would click.
class SetEditorTest : public EditingTest
{
protected:
    // Set `set` on file holding the given stocks in rows 0..
    void writeSet(int set, const std::vector<StockRec>& rows)
    {
        // SaveStocks writes whichever set CurrentSet names, so the set number is switched for the
        // save and then restored. The Stocks table itself is left holding `rows`, not what it held
        // before.
        const std::int16_t was = CurrentSet();
        CurrentSet() = static_cast<std::int16_t>(set);
        // Every row is emptied first, so rows beyond `rows.size()` are written empty instead of
        // keeping rows from an earlier step.
        Stocks().fill(StockRec());
        for (size_t i = 0; i < rows.size(); ++i)
            Stocks()[i] = rows[i];
        ASSERT_TRUE(SaveStocks());
        CurrentSet() = was;
    }

    // Reads the set file straight from disk, so it shows only what Apply or OK stored, never the
    // editor's unapplied list.
    std::array<StockRec, kStockRows> setFile(int set)
    {
        std::array<StockRec, kStockRows> table;
        readTableFile(SetFilePath(set), table);
        return table;
    }

    // Each queued text answers the next input box in order, so answers must be queued before the
    // click that raises their box.
    void answer(const QString& text) { test::dialogs().inputAnswers << text; }

    // Set `set` holds AAA on file; the editor shows it with NEW added and not applied.
    void typeSymbolInto(StockSetEditor& ed, int set)
    {
        // The editor stores the typed "new" as NEW, added after AAA. The reset afterwards makes
        // the caller's checks see only the boxes raised by its own steps.
        writeSet(set, {quoted("AAA", 0, 0)});
        ed.Form_Load();
        ed.lstSets_Click(set);
        answer("new");
        ed.lblAction_Click(0);
        test::dialogs().reset();
    }

    StockSetEditor editor{sets};
};

TEST_F(SetEditorTest, AFreshInstallationShowsTheDefaultNames)
{
    // With no group names stored, the editor lists 21 sets from Group0 to Group20, selects set 0
    // and makes it current. Apply stays off until something changes, and no stock row is selected
    // (-1).
    editor.Form_Load();
    ASSERT_EQ(editor.sets().size(), 21);
    EXPECT_EQ(editor.sets().front(), "Group0");
    EXPECT_EQ(editor.sets().back(), "Group20");
    EXPECT_EQ(editor.selectedSet(), 0);
    EXPECT_EQ(CurrentSet(), 0);
    EXPECT_TRUE(editor.addEnabled());
    EXPECT_TRUE(editor.removeEnabled());
    EXPECT_FALSE(editor.applyEnabled());
    EXPECT_EQ(editor.SelRow(), -1);
}

TEST_F(SetEditorTest, RenamingASetStoresItsName)
{
    editor.Form_Load();
    editor.lstSets_Click(3);
    // An empty answer to the rename box changes nothing: the list keeps the default name and no
    // setting is stored.
    answer("");
    editor.lstSets_DblClick();
    EXPECT_EQ(editor.sets()[3], "Group3");
    EXPECT_TRUE(Settings::GetSettingAt(Settings::GroupsKey, "Group3").isEmpty());

    // The new name is stored under GroupsKey, keyed by the set's default name "Group3". SetNames
    // then returns it at index 3, and set 3 stays selected.
    answer("Tech");
    editor.lstSets_DblClick();
    EXPECT_EQ(shownBoxes().last(), "input|New Set Name|Enter New Name For This Set");
    EXPECT_EQ(Settings::GetSettingAt(Settings::GroupsKey, "Group3"), "Tech");
    EXPECT_EQ(editor.sets()[3], "Tech");
    EXPECT_EQ(editor.selectedSet(), 3);
    EXPECT_EQ(SetNames()[3], "Tech");
}

TEST_F(SetEditorTest, AddingChecksTheSymbol)
{
    writeSet(0, {quoted("IBM", 0, 0)});
    editor.Form_Load();
    // Each case types one symbol into the Add box. `message` is the box expected after the input
    // box, empty when the symbol is taken without a word.
    const struct
    {
        QString typed;
        QString message;  // "" = added
    } cases[] = {
        {"ibm", "msg|Duplicate stock symbol|You already have this symbol, Please try again"},
        {"  msft ", ""},
        {"bad/sym", "msg|" + InvalidSymbolTitle() + "|" + InvalidSymbolText()},
        {"a b", "msg|" + InvalidSymbolTitle() + "|" + InvalidSymbolText()},
        {".", "msg|" + InvalidSymbolTitle() + "|" + InvalidSymbolText()},
        {"..", "msg|" + InvalidSymbolTitle() + "|" + InvalidSymbolText()},
        {".ibm", "msg|" + InvalidSymbolTitle() + "|" + InvalidSymbolText()},
        {"^dji", ""},
        {"   ", ""},  // nothing typed: nothing happens
    };
    // From these cases, the editor trims and uppercases what is typed ("  msft " becomes MSFT) and
    // refuses "ibm" as a duplicate of the stored IBM. It also refuses slashes, inner blanks,
    // dot-only symbols and a leading dot, and a blank answer raises no box at all.
    for (const auto& c : cases) {
        test::dialogs().reset();
        answer(c.typed);
        editor.lblAction_Click(0);
        const QStringList boxes = shownBoxes();
        EXPECT_EQ(boxes.value(0), "input|Stock Symbol|Type Stock Symbol");
        // value(1) is an empty string when only the input box appeared, so accepted and ignored
        // cases both match an empty `message`.
        EXPECT_EQ(boxes.value(1), c.message) << c.typed.toStdString();
    }
    // Only the accepted symbols appear, in the order typed, after the stored IBM.
    EXPECT_EQ(editor.symbols(), (QStringList{"IBM", "MSFT", "^DJI"}));
    EXPECT_TRUE(editor.applyEnabled());
    // Apply writes the two new symbols into rows 1 and 2 of set 0's file, sets StockCount to 3 and
    // turns itself off.
    editor.cmdApply_Click();
    EXPECT_FALSE(editor.applyEnabled());
    EXPECT_EQ(setFile(0)[1].Symbol, "MSFT");
    EXPECT_EQ(setFile(0)[2].Symbol, "^DJI");
    EXPECT_EQ(StockCount(), 3);
}

TEST_F(SetEditorTest, AFullSetTakesNoMoreSymbols)
{
    std::vector<StockRec> rows;
    // Fills all kStockRows rows so no free row is left.
    for (int i = 0; i < kStockRows; ++i)
        rows.push_back(quoted("S" + QString::number(i), 0, 0));
    writeSet(0, rows);
    editor.Form_Load();
    // On a full set, Add shows only the "full" message and never opens the symbol input box.
    editor.lblAction_Click(0);
    EXPECT_EQ(shownBoxes(), QStringList{"msg|Stock set full|" + SetEditorTexts::FullText});
    EXPECT_EQ(editor.symbols().size(), kStockRows);
}

TEST_F(SetEditorTest, RemovingOrRenamingKeepsTheOtherStocksWhole)
{
    // Each row gets its own pair of alert prices, so the file check can tell which row's alerts
    // ended up where.
    const std::vector<StockRec> rows{quoted("AAA", 1, 2), quoted("BBB", 3, 4), quoted("CCC", 5, 6),
                                     quoted("DDD", 7, 8)};
    writeSet(0, rows);
    editor.Form_Load();
    // After BBB is removed the selection is cleared and the list closes up, so the next click's
    // index 2 now points at DDD.
    editor.lstStk_Click(1);
    editor.lblAction_Click(1);  // remove BBB
    EXPECT_EQ(editor.SelRow(), -1);
    editor.lstStk_Click(2);  // DDD
    answer("eee");
    // Action 3 renames the selected symbol through an input box; "eee" is stored as EEE.
    editor.lblAction_Click(3);  // rename DDD to EEE
    EXPECT_EQ(shownBoxes().last(), "input|New Stock Symbol|Enter New Name For This Symbol");
    answer("aaa");
    // Double-clicking the stock list also opens the rename box. "aaa" is refused as a duplicate of
    // AAA, and the symbol stays EEE.
    editor.lstStk_DblClick();  // renaming to a symbol of the set is refused
    EXPECT_EQ(shownBoxes().last(), "msg|Duplicate stock symbol|You already have this symbol, Please try again");
    editor.cmdApply_Click();

    // The file must show AAA unchanged, CCC whole in row 1, EEE in row 2 and row 3 empty. The
    // in-memory table after Apply must match the file.
    const auto file = setFile(0);
    EXPECT_EQ(file[0], rows[0]);
    EXPECT_EQ(file[1], rows[2]);  // CCC moved up with its quotes and alert prices
    EXPECT_EQ(file[2].Symbol, "EEE");
    EXPECT_EQ(file[2].CompanyName, "");  // a renamed symbol is a new stock: no quotes
    EXPECT_EQ(file[2].TargetLow, 7);     // but the alert boxes shown for it are applied
    EXPECT_EQ(file[2].TargetHigh, 8);
    EXPECT_EQ(file[3], StockRec());
    EXPECT_EQ(Stocks()[1], rows[2]);
}

TEST_F(SetEditorTest, AlertPricesBelongToTheSelectedSymbol)
{
    writeSet(0, {quoted("AAA", 1, 2), quoted("BBB", 3, 4)});
    editor.Form_Load();

    // Typed before any symbol was chosen: stored nowhere.
    editor.setAlert(0, "50");
    editor.cmdApply_Click();
    EXPECT_EQ(setFile(0)[0].TargetLow, 1);

    // Choosing BBB fills both alert boxes from its row, as text.
    editor.lstStk_Click(1);
    EXPECT_EQ(editor.alert(0), "3");
    EXPECT_EQ(editor.alert(1), "4");
    editor.setAlert(0, "abc");
    // Leaving a box whose text is not a number shows the "Numbers only" message naming the field
    // and the text. The text stays, and focus is asked back for box 0.
    editor.leaveAlert(0);
    EXPECT_EQ(lastShownBox(), "msg|Numbers only|" + NotANumberText("Low Price Alert", "abc"));
    EXPECT_EQ(editor.alert(0), "abc");
    EXPECT_EQ(editor.focusAlert(), 0);
    editor.setAlert(0, "12.5");
    // An emptied high box does not clear the price: after Apply the low alert is 12.5 and the high
    // alert stays 4.
    editor.setAlert(1, "");  // an empty box leaves its price
    editor.cmdApply_Click();
    EXPECT_FLOAT_EQ(setFile(0)[1].TargetLow, 12.5f);
    EXPECT_FLOAT_EQ(setFile(0)[1].TargetHigh, 4);

    // A value typed and then left by clicking another symbol is discarded.
    editor.setAlert(1, "99");
    editor.lstStk_Click(0);
    EXPECT_EQ(editor.alert(1), "2");
    editor.cmdApply_Click();
    EXPECT_FLOAT_EQ(setFile(0)[1].TargetHigh, 4);
    EXPECT_FLOAT_EQ(setFile(0)[0].TargetHigh, 2);
}

// An alert box that does not read keeps its text; Apply, OK and the question before
// another set store nothing and name it.
TEST_F(SetEditorTest, AnAlertThatDoesNotReadStopsApplyAndOk)
{
    // Set 2 exists so the set-switch step has a target. `before` is a snapshot of set 0's file,
    // used to prove that no refused step writes anything.
    writeSet(0, {quoted("AAA", 1, 2), quoted("BBB", 3, 4)});
    writeSet(2, {quoted("CCC", 5, 6)});
    const auto before = setFile(0);
    const QString named = "msg|Numbers only|" + NotANumberText("High Price Alert", "4.5.");
    editor.Form_Load();
    editor.lstStk_Click(1);
    answer("new");
    // Adding NEW creates a pending change, which turns Apply on and makes switching sets ask the
    // apply-first question.
    editor.lblAction_Click(0);
    test::dialogs().reset();
    // Each stage of typing replaces the box text. None of them raises a box or asks for focus,
    // because the text is checked only when the box is left.
    for (const char* key : {"4", "4.", "4.5", "4.5."})
        editor.setAlert(1, key);
    EXPECT_TRUE(shownBoxes().isEmpty());  // not while typing
    EXPECT_EQ(editor.focusAlert(), -1);
    editor.leaveAlert(1);
    EXPECT_EQ(lastShownBox(), named);
    EXPECT_EQ(editor.alert(1), "4.5.");
    EXPECT_EQ(editor.focusAlert(), 1);
    // Leaving a box that reads (or is empty) names nothing.
    test::dialogs().reset();
    // Box 0 still holds BBB's readable low price of 3, so leaving it raises nothing.
    editor.leaveAlert(0);
    EXPECT_TRUE(shownBoxes().isEmpty());

    struct Step
    {
        const char* name;
        std::function<void()> press;
    };
    // Each step would store the pending change, and each must refuse in the same way. The message
    // must repeat, the text and focus stay, Apply stays on, and the editor remains open on set 0
    // with three symbols. The file must be unchanged. The third step answers Yes to the question,
    // so its refusal comes from the bad alert box.
    const Step steps[] = {
        {"Apply", [&] { EXPECT_FALSE(editor.cmdApply_Click()); }},
        {"OK", [&] { editor.cmdOK_Click(); }},
        {"another set, Yes to apply first",
         [&] {
             test::dialogs().msgAnswers << Dialogs::vbYes;
             editor.lstSets_Click(2);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        test::dialogs().reset();
        // Clears the earlier focus request, so each step has to raise it again.
        editor.clearFocusRequest();
        step.press();
        EXPECT_EQ(lastShownBox(), named);
        EXPECT_EQ(editor.alert(1), "4.5.");
        EXPECT_EQ(editor.focusAlert(), 1);
        EXPECT_TRUE(editor.applyEnabled());
        EXPECT_FALSE(editor.closed());
        EXPECT_EQ(editor.selectedSet(), 0);
        EXPECT_EQ(editor.symbols().size(), 3);
        EXPECT_EQ(setFile(0), before);
    }

    // Once the box reads as a number, Apply returns true and writes both the 4.5 alert and NEW in
    // row 2.
    editor.setAlert(1, "4.5");
    EXPECT_TRUE(editor.cmdApply_Click());
    EXPECT_FLOAT_EQ(setFile(0)[1].TargetHigh, 4.5f);
    EXPECT_EQ(setFile(0)[2].Symbol, "NEW");
}

TEST_F(SetEditorTest, CancelPutsBackTheSetThatWasCurrent)
{
    // Set 5 is made current with an alert change in memory that is not saved. Cancel must bring
    // back exactly that memory state, not a fresh read of set 5.
    writeSet(0, {quoted("AAA", 1, 2)});
    writeSet(5, {quoted("FFF", 1, 2), quoted("GGG", 0, 0)});
    CurrentSet() = 5;
    ASSERT_TRUE(ReadStocks());
    Stocks()[0].TargetLow = 42;  // set by a detail card, not saved yet
    const auto before = Stocks();

    // Loading the form switches the current set, and the table, to the editor's first set.
    editor.Form_Load();
    EXPECT_EQ(CurrentSet(), 0);
    EXPECT_EQ(Stocks()[0].Symbol, "AAA");
    editor.lstSets_Click(2);
    // Cancel after browsing set 2 makes set 5 current again, with its two stocks and the unsaved
    // 42.
    editor.cmdCancel_Click();
    EXPECT_TRUE(editor.closed());
    EXPECT_EQ(CurrentSet(), 5);
    EXPECT_EQ(StockCount(), 2);
    EXPECT_TRUE(Stocks() == before);

    // After Apply on that set, Cancel reads what was applied.
    StockSetEditor again{sets};
    // A second editor removes GGG from set 5 and applies the removal. Cancel then rereads set 5,
    // so the count drops to 1 and row 1 is empty.
    again.Form_Load();
    again.lstSets_Click(5);
    again.lstStk_Click(1);
    again.lblAction_Click(1);
    again.cmdApply_Click();
    again.cmdCancel_Click();
    EXPECT_EQ(CurrentSet(), 5);
    EXPECT_EQ(StockCount(), 1);
    EXPECT_EQ(Stocks()[1].Symbol, "");
}

TEST_F(SetEditorTest, OkMakesTheSetCurrentInTheMainWindow)
{
    // Records the signals in the order they arrive, under the names of the main window's handlers.
    QStringList calls;
    QObject::connect(&sets, &StockSets::currentSetChanged, &sets,
                     [&](int i) { calls << "mnuSet_Click(" + QString::number(i) + ")"; });
    QObject::connect(&sets, &StockSets::namesChanged, &sets, [&] { calls << "LoadSets"; });
    writeSet(3, {quoted("CCC", 0, 0)});
    editor.Form_Load();
    editor.lstSets_Click(3);
    answer("DDD");
    // Adds DDD after CCC in set 3. OK must write it, make set 3 current, close the editor, and
    // announce the current set before the names.
    editor.lblAction_Click(0);
    editor.cmdOK_Click();
    EXPECT_TRUE(editor.closed());
    EXPECT_EQ(calls, (QStringList{"mnuSet_Click(3)", "LoadSets"}));
    EXPECT_EQ(CurrentSet(), 3);
    EXPECT_EQ(setFile(3)[1].Symbol, "DDD");
}

TEST_F(SetEditorTest, ApplyWritesTheEditorsSetEvenAfterASwitch)
{
    // Set 7 stands for the set the main window switches to while the editor is still on set 0.
    writeSet(0, {quoted("AAA", 0, 0)});
    writeSet(7, {quoted("SSS", 0, 0)});
    editor.Form_Load();
    answer("BBB");
    editor.lblAction_Click(0);
    CurrentSet() = 7;  // the main window switched sets meanwhile
    ASSERT_TRUE(ReadStocks());
    // Apply must write set 0, the editor's own set, and leave set 7's file alone even though
    // CurrentSet is now 7.
    editor.cmdApply_Click();
    EXPECT_EQ(setFile(0)[1].Symbol, "BBB");
    EXPECT_EQ(setFile(7)[0].Symbol, "SSS");
    EXPECT_EQ(setFile(7)[1].Symbol, "");
}

// ---- symbols typed but not applied ----------------------------------------------

namespace {

// One case for each answer to the question asked when a set with a pending change is left.
struct PendingCase
{
    int answer;    // to "Apply the changes to ... first?"
    bool applied;  // the typed symbol reached the file
    bool stays;    // the editor stays on the set with the typed symbol (Cancel)
};

// Yes writes the change and then leaves the set. No drops the change and leaves. Cancel stays on
// the set with the change still pending.
const PendingCase kPendingCases[] = {
    {Dialogs::vbYes, true, false},
    {Dialogs::vbNo, false, false},
    {Dialogs::vbCancel, false, true},
};

}  // namespace

TEST_F(SetEditorTest, SwitchingSetsAsksWhetherToApplyWhatWasTyped)
{
    // Set 10 is the target, holding TTT. Each case starts from its own set (1, 2, 3), so an
    // earlier case's file cannot sway a later check.
    writeSet(10, {quoted("TTT", 0, 0)});
    int set = 1;
    for (const PendingCase& c : kPendingCases) {
        SCOPED_TRACE(c.answer);
        StockSetEditor ed{sets};
        typeSymbolInto(ed, set);
        test::dialogs().msgAnswers << c.answer;

        ed.lstSets_Click(10);

        // Exactly one box appears: the question naming the set being left, with Yes, No and Cancel
        // buttons and the question icon.
        ASSERT_EQ(test::dialogs().shown.size(), 1);
        EXPECT_EQ(shownBoxes()[0], "msg|Tradewright|Apply the changes to Group" + QString::number(set) + " first?");
        EXPECT_EQ(test::dialogs().shown[0].buttons, Dialogs::vbYesNoCancel + Dialogs::vbQuestion);
        EXPECT_EQ(setFile(set)[1].Symbol, c.applied ? "NEW" : "");
        if (c.stays) {
            EXPECT_EQ(ed.selectedSet(), set);
            EXPECT_EQ(CurrentSet(), set);
            EXPECT_EQ(ed.symbols(), (QStringList{"AAA", "NEW"}));
            EXPECT_TRUE(ed.applyEnabled());
            // Apply still writes what was typed.
            ed.cmdApply_Click();
            EXPECT_EQ(setFile(set)[1].Symbol, "NEW");
        } else {
            // After leaving, the editor shows set 10 as read from its file. Set 10 also becomes
            // current, and Apply is off.
            EXPECT_EQ(ed.selectedSet(), 10);
            EXPECT_EQ(CurrentSet(), 10);
            EXPECT_EQ(ed.symbols(), QStringList{"TTT"});
            EXPECT_FALSE(ed.applyEnabled());
        }
        ++set;
    }

    // Nothing typed, or the set being edited clicked again: no question.
    StockSetEditor ed{sets};
    ed.Form_Load();
    test::dialogs().reset();
    // Switching with nothing pending asks nothing. Clicking set 10 again after adding ZZZ also
    // asks nothing, and ZZZ stays in the list.
    ed.lstSets_Click(10);
    answer("zzz");
    ed.lblAction_Click(0);
    ed.lstSets_Click(10);
    EXPECT_EQ(shownBoxes(), QStringList{"input|Stock Symbol|Type Stock Symbol"});
    EXPECT_EQ(ed.symbols(), (QStringList{"TTT", "ZZZ"}));
}

TEST_F(SetEditorTest, RenamingAsksWhetherToApplyWhatWasTypedAndTellsTheMainWindow)
{
    int loadSets = 0;
    // Counts namesChanged; the main window reloads its set names on this signal.
    QObject::connect(&sets, &StockSets::namesChanged, [&] { ++loadSets; });
    int set = 1;
    for (const PendingCase& c : kPendingCases) {
        SCOPED_TRACE(c.answer);
        StockSetEditor ed{sets};
        typeSymbolInto(ed, set);
        loadSets = 0;
        // The new name is queued before the answer to the question, because the input box comes
        // first and the apply-first question second.
        answer("Tech " + QString::number(set));
        test::dialogs().msgAnswers << c.answer;

        // Only Cancel keeps the old name and setting, the pending NEW, and the silence on
        // namesChanged. Yes and No store the name, announce it once and turn Apply off. After No,
        // the list is reread from the file and shows only AAA.
        ed.lstSets_DblClick();

        const QString old = "Group" + QString::number(set);
        EXPECT_EQ(shownBoxes(), (QStringList{"input|New Set Name|Enter New Name For This Set",
                                             "msg|Tradewright|Apply the changes to " + old + " first?"}));
        EXPECT_EQ(setFile(set)[1].Symbol, c.applied ? "NEW" : "");
        EXPECT_EQ(ed.selectedSet(), set);
        if (c.stays) {
            EXPECT_TRUE(Settings::GetSettingAt(Settings::GroupsKey, old).isEmpty());
            EXPECT_EQ(ed.sets()[set], old);
            EXPECT_EQ(ed.symbols(), (QStringList{"AAA", "NEW"}));
            EXPECT_TRUE(ed.applyEnabled());
            EXPECT_EQ(loadSets, 0);
        } else {
            EXPECT_EQ(Settings::GetSettingAt(Settings::GroupsKey, old), "Tech " + QString::number(set));
            EXPECT_EQ(ed.sets()[set], "Tech " + QString::number(set));
            EXPECT_EQ(ed.symbols(), c.applied ? (QStringList{"AAA", "NEW"}) : QStringList{"AAA"});
            EXPECT_FALSE(ed.applyEnabled());
            EXPECT_EQ(loadSets, 1);
        }
        ++set;
    }

    // With nothing typed the rename asks nothing and is announced all the same.
    StockSetEditor ed{sets};
    ed.Form_Load();
    test::dialogs().reset();
    loadSets = 0;
    answer("Plain");
    ed.lstSets_DblClick();
    EXPECT_EQ(shownBoxes(), QStringList{"input|New Set Name|Enter New Name For This Set"});
    EXPECT_EQ(ed.sets()[0], "Plain");
    EXPECT_EQ(loadSets, 1);
}

TEST_F(SetEditorTest, FindingASymbolOpensTheLookupPageWithAnEncodedQuery)
{
    editor.Form_Load();
    // The name holds "&", a blank and "/", so the check shows each one percent-encoded in the
    // query of the Quotes lookup address.
    answer("AT&T Corp/1");
    editor.lblAction_Click(2);
    EXPECT_EQ(shownBoxes(), QStringList{"input|Finding Symbol|Insert a company name or any part of it."});
    EXPECT_EQ(test::shell().opened, QStringList{Sites::Address(Site::Quotes, "/l?s=AT%26T%20Corp%2F1")});

    // A second Find with no answer opens no further page, so the count stays at one.
    editor.lblAction_Click(2);  // nothing typed
    EXPECT_EQ(test::shell().opened.size(), 1);
}
