// The Options window: what its load stores and shows, the interval list, the delay
// guards, OK and Cancel, the select buttons and exchange labels, the page keys,
// emptying the cache and the voice presets. The logic is driven directly; one test
// works the real window.
#include "OptionsFixture.h"

#include "core/Options.h"
#include "core/OptionsModel.h"
#include "pages/CatalogueRows.h"
#include "platform/AppPath.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Dialogs;

namespace {

// Each test gets a fresh OptionsModel bound to the fixture's update choices and host, so changes
// made by the model are visible through updateChoices(), m_host and setting().
class OptionsTest : public OptionsFixture
{
protected:
    OptionsModel model{updateChoices(), m_host};

    // Indices 1 and 3 clear the Stocks Data and Daily Consultation pages, and 4 and 6 clear Market
    // Data and Funds (see the select button table below), so these four clicks untick every update
    // box.
    void clearAllBoxes()
    {
        for (int i : {1, 3, 4, 6})
            model.cmdSelect_Click(i);
    }
};

// The messages shown since the last reset, as "title|prompt|buttons".
QStringList shownMessages()
{
    QStringList list;
    for (const auto& s : test::dialogs().shown)
        list << QStringLiteral("%1|%2|%3").arg(s.title, s.prompt).arg(s.buttons);
    return list;
}

void touch(const QString& path)
{
    // The parent folders are created first, because QFile does not create them when it opens the
    // file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Because this is an ASSERT inside a void helper, a failure leaves only this function and the
    // calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

TEST_F(OptionsTest, FirstLoadOnAnEmptyKeyStoresTheDefaultsAndShowsPageZero)
{
    model.Form_Load();

    // "5" and "12" are the defaults that every rejected delay entry is put back to.
    EXPECT_EQ(model.Text1, "5");
    EXPECT_EQ(model.Text2, "12");
    EXPECT_EQ(setting(Settings::SplashDelay), "5");
    EXPECT_EQ(setting(Settings::SaverDelay), "12");
    // The boxes that differ from the page's design run their handlers.
    EXPECT_EQ(setting(Settings::ShutDown), "1");
    EXPECT_EQ(setting(Settings::US), "1");
    EXPECT_EQ(setting(Settings::AutoUpdate), "0");
    EXPECT_EQ(setting(Settings::VoiceMode), "0");
    // The ones that match it do not; the style list stays without a choice.
    EXPECT_EQ(setting(Settings::Prompt), "");
    EXPECT_EQ(setting(Settings::ProxyE), "");
    EXPECT_EQ(setting(Settings::PicBar), "");
    EXPECT_EQ(setting(Settings::FrmNav), "");
    EXPECT_EQ(setting("Update0"), "");

    // With an empty key, every update box starts ticked.
    for (int n = 0; n < updateChoices().count(); ++n)
        EXPECT_TRUE(updateChoices().isTicked(n)) << n;
    EXPECT_TRUE(model.chkPrompt);
    EXPECT_TRUE(model.ChkNumeric[0]);
    EXPECT_TRUE(model.ChkNumeric[1]);
    EXPECT_TRUE(model.chkShutDown);
    EXPECT_TRUE(model.ChkUS);
    EXPECT_FALSE(model.chkProxy);
    EXPECT_FALSE(model.txtProxyEnabled);
    // Index 0 is "Manually", which maps to 0 minutes; that is why the host's timer is switched off
    // below.
    EXPECT_EQ(model.cobSqd, 0);
    EXPECT_EQ(OptionsModel::intervalEntries()[model.cobSqd], "Manually");
    EXPECT_EQ(model.cobStyle, -1);
    EXPECT_EQ(model.cobVoice, 0);
    EXPECT_EQ(model.CurrentPage, 0);
    EXPECT_EQ(model.lblNavColour[0], QColor(255, 0, 0));
    EXPECT_EQ(model.lblNavColour[3], QColor(0, 0, 255));
    EXPECT_EQ(model.txtNewsServ, "");
    EXPECT_EQ(model.txtProxy, "");

    // The main window's timer goes off, the skin is not touched, the voice is set.
    EXPECT_EQ(m_host.autoUpdateMin, QVector<int>{0});
    EXPECT_EQ(m_host.timer, QVector<bool>{false});
    EXPECT_EQ(m_host.skins, 0);
    // The speech mode set is the stored voice index plus one, so voice index 0 gives mode 1.
    EXPECT_EQ(test::speech().modesSet, QVector<int>{1});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(OptionsTest, LoadTakesStoredValues)
{
    store(Settings::SplashDelay, "0");
    store(Settings::AutoUpdate, "1440");
    store(Settings::PicBar, "3");
    store(Settings::VoiceMode, "11");
    store(Settings::FrmNav, "5");
    store(Settings::ProxyE, "1");
    store(Settings::Proxy, "proxy.lan:3128");
    store(Settings::Prompt, "0");
    store(Settings::Fractions, "0");
    store(Settings::NewsServer, "news.lan");
    store("Update3", "0");

    model.Form_Load();

    EXPECT_EQ(model.Text1, "0");
    // The stored "1440" minutes selects list index 13, "24    Hour"; a non-zero interval switches
    // the timer on.
    EXPECT_EQ(OptionsModel::intervalEntries()[model.cobSqd], "24    Hour");
    EXPECT_EQ(m_host.autoUpdateMin, QVector<int>{1440});
    EXPECT_EQ(m_host.timer, QVector<bool>{true});
    EXPECT_EQ(model.cobStyle, 3);
    // A stored style index makes the load reload the skin once, where the first load on an empty
    // key did not reload it at all.
    EXPECT_EQ(m_host.skins, 1);
    EXPECT_EQ(model.cobVoice, 11);
    // Voice index 11 sets mode 12.
    EXPECT_EQ(test::speech().mode, 12);
    EXPECT_EQ(test::speech().high, 1);  // the last preset asks for a female voice
    EXPECT_EQ(model.CurrentPage, 5);
    // The shown page's label turns red and the other labels blue; stored page 5 makes label 0
    // blue.
    EXPECT_EQ(model.lblNavColour[5], QColor(255, 0, 0));
    EXPECT_EQ(model.lblNavColour[0], QColor(0, 0, 255));
    EXPECT_TRUE(model.chkProxy);
    EXPECT_TRUE(model.txtProxyEnabled);
    EXPECT_EQ(model.txtProxy, "proxy.lan:3128");
    EXPECT_FALSE(model.chkPrompt);
    EXPECT_FALSE(model.ChkNumeric[0]);
    EXPECT_EQ(model.txtNewsServ, "news.lan");
    // "Update3" = "0" unticks box 3; box 4 has no stored value and keeps its default tick.
    EXPECT_FALSE(updateChoices().isTicked(3));
    EXPECT_TRUE(updateChoices().isTicked(4));
}

TEST_F(OptionsTest, AnIntervalOutsideTheListSelectsNothing)
{
    store(Settings::AutoUpdate, "25");
    model.Form_Load();
    // 25 minutes is not in the list, so no entry is selected, the timer is not touched and the
    // stored value is kept as it is.
    EXPECT_EQ(model.cobSqd, -1);
    EXPECT_TRUE(m_host.timer.isEmpty());
    EXPECT_EQ(setting(Settings::AutoUpdate), "25");
}

TEST_F(OptionsTest, IntervalListMapsEntriesToMinutesBothWaysAndSwitchesTheTimer)
{
    const struct
    {
        const char* entry;
        int minutes;
    } rows[] = {
        {"Manually", 0},     {"5    Minutes", 5}, {"10  Minutes", 10}, {"15  Minutes", 15},  {"20  Minutes", 20},
        {"30  Minutes", 30}, {"45  Minutes", 45}, {"1     Hour", 60},  {"1.5   Hour", 90},   {"2     Hour", 120},
        {"4     Hour", 240}, {"6     Hour", 360}, {"12    Hour", 720}, {"24    Hour", 1440},
    };
    ASSERT_EQ(OptionsModel::intervalEntries().size(), 14);
    // The checks run in both directions: index to minutes and back. Each index is then clicked to
    // see what is stored and what the host receives.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(rows[i].entry);
        EXPECT_EQ(OptionsModel::intervalEntries()[i], rows[i].entry);
        EXPECT_EQ(OptionsModel::intervalMinutes(i), rows[i].minutes);
        EXPECT_EQ(OptionsModel::intervalIndexOf(rows[i].minutes), i);

        // The host records are emptied so that each click is checked on its own.
        m_host.timer.clear();
        m_host.autoUpdateMin.clear();
        model.cobSqd_Click(i);
        EXPECT_EQ(setting(Settings::AutoUpdate), QString::number(rows[i].minutes));
        EXPECT_EQ(m_host.autoUpdateMin, QVector<int>{rows[i].minutes});
        // The timer is switched on exactly when the interval is not 0 minutes ("Manually").
        EXPECT_EQ(m_host.timer, QVector<bool>{rows[i].minutes != 0});
    }
    // Minutes that no entry maps to give index -1.
    EXPECT_EQ(OptionsModel::intervalIndexOf(25), -1);
}

TEST_F(OptionsTest, DelayGuardsRejectWithTheirMessageAndPutTheDefaultBack)
{
    const QString splash = "Set the value between 0 (None) up to 20 seconds please.";
    const QString saver = "Set the value between 0 (None) up to 60 minutes please.";
    const struct
    {
        int box;
        const char* typed;
        bool accepted;
    } rows[] = {
        {1, "21", false}, {1, "-1", false}, {1, "abc", false}, {1, "", false},  {1, "0", true}, {1, "20", true},
        {1, "7", true},   {2, "61", false}, {2, "x1", false},  {2, "60", true}, {2, "0", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(QStringLiteral("Text%1 = '%2'").arg(r.box).arg(r.typed).toStdString());
        test::dialogs().reset();
        // A reference to whichever box the row tests, so the same checks serve both boxes.
        QString& text = r.box == 1 ? model.Text1 : model.Text2;
        text = QString::fromLatin1(r.typed);
        const bool ok = r.box == 1 ? model.Text1_LostFocus() : model.Text2_LostFocus();
        EXPECT_EQ(ok, r.accepted);
        if (r.accepted) {
            EXPECT_EQ(text, r.typed);
            EXPECT_TRUE(test::dialogs().shown.isEmpty());
        } else {
            // A rejected entry is replaced with that box's default, 5 or 12, and one "Wrong Value"
            // message with the exclamation icon is shown.
            EXPECT_EQ(text, r.box == 1 ? "5" : "12");
            EXPECT_EQ(
                shownMessages(),
                QStringList{QStringLiteral("Wrong Value|%1|%2").arg(r.box == 1 ? splash : saver).arg(vbExclamation)});
        }
    }
    // The guards store nothing.
    EXPECT_EQ(setting(Settings::SplashDelay), "");
}

TEST_F(OptionsTest, OkRunsTheDelayGuardsAgainSoNoWordIsStored)
{
    model.Form_Load();
    model.Text1 = "soon";
    model.Text2 = "15";

    // OK runs the delay guards first. A rejected box makes OK return false before anything is
    // stored, so no update box is written either.
    EXPECT_FALSE(model.cmd_OK_Click());
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Wrong Value");
    EXPECT_EQ(model.Text1, "5");
    EXPECT_EQ(setting(Settings::SplashDelay), "5");  // what the load stored
    EXPECT_EQ(setting(Settings::SaverDelay), "12");
    EXPECT_EQ(setting("Update7"), "");

    test::dialogs().reset();
    // The guard has already put "5" back in Text1, so the second OK passes and stores the saver
    // value 15.
    EXPECT_TRUE(model.cmd_OK_Click());
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(setting(Settings::SplashDelay), "5");
    EXPECT_EQ(setting(Settings::SaverDelay), "15");
}

TEST_F(OptionsTest, OkWithNoBoxTickedTicksTheFirstAndStoresNothing)
{
    model.Form_Load();
    clearAllBoxes();
    model.txtNewsServ = "news.lan";

    // With every box unticked, OK ticks box 0 only, shows the message and returns false without
    // storing the news server or any box.
    EXPECT_FALSE(model.cmd_OK_Click());
    // No title of its own: the box shows the program's name.
    EXPECT_EQ(
        shownMessages(),
        QStringList{QStringLiteral("%1|You have to select at least one option|%2").arg(appTitle()).arg(vbInformation)});
    EXPECT_TRUE(updateChoices().isTicked(0));
    EXPECT_EQ(updateChoices().tickedCount(), 1);
    EXPECT_EQ(setting("Update0"), "");
    EXPECT_EQ(setting(Settings::NewsServer), "");
    // No override cursor is left behind even though OK stopped partway.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The second OK stores everything.
    EXPECT_TRUE(model.cmd_OK_Click());
    EXPECT_EQ(setting("Update0"), "1");
    EXPECT_EQ(setting("Update1"), "0");
    // OK writes a value for every box up to "Update98", ticked or not.
    EXPECT_EQ(setting("Update98"), "0");
    EXPECT_EQ(setting(Settings::NewsServer), "news.lan");
}

TEST_F(OptionsTest, OkStoresEveryBoxAndThePageShown)
{
    model.Form_Load();
    model.lblNav_Click(6);
    model.ChkNumeric[0] = false;
    model.Text1 = "3";
    model.txtEmailServ = "mail.lan";
    model.txtEmailAddress = "me@mail.lan";
    updateChoices().setTicked(12, false);

    EXPECT_TRUE(model.cmd_OK_Click());
    EXPECT_EQ(setting(Settings::SplashDelay), "3");
    EXPECT_EQ(setting(Settings::Fractions), "0");
    // ChkNumeric[1] was not changed after the load, so Volume stores its ticked state, "1".
    EXPECT_EQ(setting(Settings::Volume), "1");
    EXPECT_EQ(setting(Settings::FrmNav), "6");
    EXPECT_EQ(setting(Settings::EmailServer), "mail.lan");
    EXPECT_EQ(setting(Settings::Email), "me@mail.lan");
    // Only box 12 was unticked; its neighbour 13 keeps its tick.
    EXPECT_EQ(setting("Update12"), "0");
    EXPECT_EQ(setting("Update13"), "1");
}

TEST_F(OptionsTest, CancelKeepsTheIntervalButDropsBoxAndDelayChanges)
{
    model.Form_Load();
    // The interval is stored as soon as it is clicked: index 8 is 90 minutes.
    model.cobSqd_Click(8);  // "1.5   Hour"
    model.cmdSelect_Click(1);
    model.Text1 = "9";
    model.cmd_cancel_Click();

    EXPECT_EQ(setting(Settings::AutoUpdate), "90");
    EXPECT_EQ(setting(Settings::SplashDelay), "5");
    // The run reads the stored choices again.
    EXPECT_TRUE(updateChoices().isTicked(0));
    EXPECT_TRUE(updateChoices().isTicked(88));
}

TEST_F(OptionsTest, SelectButtonsTickOrClearTheirPage)
{
    const struct
    {
        int index;
        UpdatePage page;
        QList<int> first;  // a few of its items
        bool ticks;
    } rows[] = {
        {0, UpdatePage::StocksData, {0, 14, 88}, true},
        {1, UpdatePage::StocksData, {0, 14, 88}, false},
        {2, UpdatePage::DailyConsultation, {15, 49, 89, 97}, true},
        {3, UpdatePage::DailyConsultation, {15, 49, 89, 97}, false},
        {4, UpdatePage::MarketData, {50, 60, 83, 87, 98}, false},
        {5, UpdatePage::MarketData, {50, 60, 83, 87, 98}, true},
        {6, UpdatePage::Funds, {61, 82}, false},
        {7, UpdatePage::Funds, {61, 82}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        // Every box the update choices put on the button's page, and no other.
        const auto onPage = std::count_if(updateChoices().items().begin(), updateChoices().items().end(),
                                          [&](const UpdateItem& item) { return item.page == r.page; });
        // The four pages' items are all set to the opposite of what the button does, so the
        // click's effect can be seen on every one of them.
        updateChoices().setTicked(
            model.selectItems(0) + model.selectItems(2) + model.selectItems(4) + model.selectItems(6), !r.ticks);
        model.cmdSelect_Click(r.index);
        // A select button covers exactly the boxes of its own page.
        EXPECT_EQ(model.selectItems(r.index).size(), onPage);
        for (int n : r.first)
            EXPECT_EQ(updateChoices().isTicked(n), r.ticks) << n;
        // Worked case: a button that ticks leaves only its page's boxes ticked, and one that
        // clears leaves every box ticked except its page's.
        EXPECT_EQ(updateChoices().tickedCount(), r.ticks ? onPage : updateChoices().count() - onPage);
    }
    EXPECT_EQ(setting("Update0"), "");  // nothing stored before OK
}

TEST_F(OptionsTest, ExchangeLabelsShareOneTickState)
{
    model.Form_Load();
    const QList<int> amex = updateChoices().columnItems(ExchangeColumn::AMEX);
    const QList<int> nyse = updateChoices().columnItems(ExchangeColumn::NYSE);
    const QList<int> nasdaq = updateChoices().columnItems(ExchangeColumn::NASDAQ);
    // The column as written out, boxes 0 to 98 (a kind added since has its boxes after them).
    QList<int> writtenAmex = amex;
    // Boxes numbered above 98 belong to kinds added after the written column and are dropped
    // before comparing.
    writtenAmex.removeIf([](int n) { return n > 98; });
    EXPECT_EQ(writtenAmex, (QList<int>{22, 25, 28, 31, 34, 37, 40, 43, 46, 49, 91, 94, 97}));
    // Button 3 clears the Daily Consultation page first, so every exchange column starts unticked.
    model.cmdSelect_Click(3);

    model.lblExc_Click(0);  // "AMEX": ticks
    // ExcState is shared by the three labels and is flipped on each click, so one click ticks and
    // the next one, on any label, clears.
    EXPECT_EQ(model.ExcState, 1);
    for (int n : amex)
        EXPECT_TRUE(updateChoices().isTicked(n)) << n;
    updateChoices().setTicked(nyse, true);
    model.lblExc_Click(1);  // "NYSE" right after: clears
    EXPECT_EQ(model.ExcState, 0);
    for (int n : nyse)
        EXPECT_FALSE(updateChoices().isTicked(n)) << n;
    for (int n : amex)
        EXPECT_TRUE(updateChoices().isTicked(n)) << n;
    // A label acts only on its own column: NASDAQ was never clicked and stays unticked.
    for (int n : nasdaq)
        EXPECT_FALSE(updateChoices().isTicked(n)) << n;

    // Every load starts the state afresh.
    model.lblExc_Click(2);
    model.Form_Load();
    // The load resets the shared state, even after an odd number of label clicks.
    EXPECT_EQ(model.ExcState, 0);
}

TEST_F(OptionsTest, AltKeysChooseThePages)
{
    const struct
    {
        char key;
        int shift;
        int page;  // -1: nothing happens
    } rows[] = {
        {'D', 4, 0}, {'S', 4, 1}, {'M', 4, 2},  {'F', 4, 3},  {'V', 4, 4},
        {'G', 4, 5}, {'N', 4, 6}, {'G', 0, -1}, {'N', 1, -1}, {'X', 4, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(1, r.key) + " shift " + std::to_string(r.shift));
        // Each row starts on page 2, so a key that does nothing is seen to leave page 2 in place.
        model.lblNav_Click(2);
        EXPECT_EQ(model.Form_KeyDown(r.key, r.shift), r.page >= 0);
        EXPECT_EQ(model.CurrentPage, r.page >= 0 ? r.page : 2);
    }
    EXPECT_EQ(OptionsModel::pageLabels()[5], "Network Options");
    EXPECT_EQ(OptionsModel::pageLabels()[6], "General Options");
}

TEST_F(OptionsTest, HoverTurnsOneCaptionBlue)
{
    // Only one caption is blue at a time: hovering box 7 turns box 5 back to black, and moving
    // over the frame turns the last one black as well.
    model.chkUpdate_MouseMove(5);
    EXPECT_EQ(model.chkUpdateColour[5], QColor(0, 0, 255));
    model.chkUpdate_MouseMove(7);
    EXPECT_EQ(model.chkUpdateColour[7], QColor(0, 0, 255));
    EXPECT_EQ(model.chkUpdateColour[5], QColor(0, 0, 0));
    model.Frm_MouseMove(0);
    EXPECT_EQ(model.chkUpdateColour[7], QColor(0, 0, 0));
}

TEST_F(OptionsTest, EmptyCacheDeletesOnlyTheFilesOfTheFoldersAnsweredYes)
{
    const QString cache = AppPath() + "/Cache";
    const QStringList files = {"DataSheet/ibm_op.Sh", "DataSheet/quotes_csv.txt", "News/ibm.txt",
                               "Reports/r.html",      "Reports/Calls/c.html",     "Chart/c.gif"};
    const QString q1 = "Clear Cache?|Are you sure you want to delete all downloaded data?|%1";
    // The numbers are added to make one button code, as shown by every question, the first
    // included.
    const int buttons = vbYesNo + vbExclamation + vbDefaultButton2;
    const struct
    {
        QList<int> answers;
        QStringList gone;
        int questions;
    } rows[] = {
        {{vbNo}, {}, 1},
        {{vbYes, vbNo, vbYes, vbNo}, {"News/ibm.txt"}, 4},
        {{vbYes, vbYes, vbYes, vbYes},
         {"DataSheet/ibm_op.Sh", "DataSheet/quotes_csv.txt", "News/ibm.txt", "Reports/r.html"},
         4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gone.join(',').toStdString());
        // The files are made again for each row, so an earlier deletion does not carry over.
        for (const QString& f : files)
            touch(cache + "/" + f);
        test::dialogs().reset();
        for (int a : r.answers)
            test::dialogs().msgAnswers.enqueue(a);
        model.cmdEmpty_Click();
        EXPECT_EQ(test::dialogs().shown.size(), r.questions);
        EXPECT_EQ(shownMessages().value(0), q1.arg(buttons));
        for (const QString& f : files)
            EXPECT_EQ(QFile::exists(cache + "/" + f), !r.gone.contains(f)) << f.toStdString();
    }
    EXPECT_EQ(shownMessages().mid(1),
              (QStringList{"Clear Data?|Delete data?|" + QString::number(buttons),
                           "Clear News?|Delete stocks News?|" + QString::number(buttons),
                           "Clear Reports?|Delete stocks reports?|" + QString::number(buttons)}));
    // Only the files are deleted; the DataSheet folder itself is kept.
    EXPECT_TRUE(QDir(cache + "/DataSheet").exists());

    // A missing folder is no error.
    QDir(cache).removeRecursively();
    for (int i = 0; i < 4; ++i)
        test::dialogs().msgAnswers.enqueue(vbYes);
    // This passes as long as the call returns once the cache folder is gone, with all four answers
    // given.
    model.cmdEmpty_Click();
}

TEST_F(OptionsTest, HelpOpensTopic1002)
{
    model.cmdHelp_Click();
    ASSERT_EQ(test::shell().opened.size(), 1);
    // Help opens the topic's page through the shell; only the end of the address is checked.
    EXPECT_TRUE(test::shell().opened[0].endsWith("topic1002.html")) << test::shell().opened[0].toStdString();
}

TEST_F(OptionsTest, VoicePresetStopsSpeechSetsTheModeAndTheVoiceGender)
{
    ASSERT_EQ(OptionsModel::voiceEntries().size(), 12);
    auto& voice = test::speech();
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // Marking the voice as speaking makes each click stop it once.
        voice.speaking = true;
        const int stops = voice.stops;
        model.cobVoice_Click(k);
        EXPECT_EQ(voice.stops, stops + 1);
        // Worked case: preset index k sets mode k + 1 and stores k. For example, index 11 gives
        // mode 12.
        EXPECT_EQ(voice.mode, k + 1);
        EXPECT_EQ(setting(Settings::VoiceMode), QString::number(k));
        // The voice is set high unless the preset's gender is 1.
        EXPECT_EQ(voice.high, Speech::PresetForMode(k + 1).gender == 1 ? 0 : 1);
    }
    // Not speaking: nothing to stop.
    voice.speaking = false;
    const int stops = voice.stops;
    model.cobVoice_Click(0);
    EXPECT_EQ(voice.stops, stops);

    // A broken speech service: the rest is skipped and the pointer comes back.
    voice.failWith = 5;
    // When the speech service fails, the choice is not stored; the setting keeps "0" from the
    // click above, and the cursor is still restored.
    model.cobVoice_Click(4);
    EXPECT_EQ(setting(Settings::VoiceMode), "0");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OptionsTest, StyleChoiceStoresTheIndexAndReloadsTheSkin)
{
    ASSERT_EQ(OptionsModel::styleEntries().size(), 11);
    EXPECT_EQ(OptionsModel::styleEntries()[9], "Green Plastic");
    // Picking style 10 stores its index and reloads the skin exactly once.
    model.cobStyle_Click(10);
    EXPECT_EQ(setting(Settings::PicBar), "10");
    EXPECT_EQ(m_host.skins, 1);
}

TEST_F(OptionsTest, NetworkBoxesStoreOnClickAndTheProxyOnLeaving)
{
    model.Form_Load();
    // Ticking the proxy box enables the proxy text and stores ProxyE at once; the proxy address
    // itself is stored only when its box loses focus.
    model.setChkProxy(true);
    EXPECT_TRUE(model.txtProxyEnabled);
    EXPECT_EQ(setting(Settings::ProxyE), "1");
    model.txtProxy = "cache.lan:8080";
    model.txtProxy_LostFocus();
    EXPECT_EQ(setting(Settings::Proxy), "cache.lan:8080");
    model.setChkPrompt(false);
    EXPECT_EQ(setting(Settings::Prompt), "0");
    model.setChkShutDown(false);
    EXPECT_EQ(setting(Settings::ShutDown), "0");
    model.setChkUS(false);
    EXPECT_EQ(setting(Settings::US), "0");
    model.cmd_cancel_Click();  // stored on the click: Cancel keeps them
    EXPECT_EQ(setting(Settings::ProxyE), "1");
}

// The first load of the real window on an empty key ticks these five boxes, each
// under its own caption; the proxy box stays unticked.
TEST_F(OptionsTest, FirstLoadTicksTheFiveBoxesUnderTheirCaptions)
{
    Options window(m_host);
    window.Form_Load();
    const struct
    {
        QCheckBox* box;
        const char* caption;
        bool ticked;
    } boxes[] = {
        {window.chkPrompt, "Prompt me to dial when connection is neaded", true},
        {window.ChkNumeric[0], "Display as fractions", true},
        {window.ChkNumeric[1], "Volume in 100's", true},
        {window.chkShutDown, "Confirm on exit", true},
        {window.ChkUS, "US zone (for industry reports)", true},
        {window.chkProxy, "Use proxy server:", false},
    };
    for (const auto& b : boxes) {
        // ASSERT stops the test on a missing box, before the checks below it could read through a
        // null pointer.
        ASSERT_NE(b.box, nullptr) << b.caption;
        EXPECT_EQ(b.box->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(b.box->isChecked(), b.ticked) << b.caption;
    }
}

// The real window: pages by label and key, the guard on leaving a box, the
// interval list and OK.
TEST_F(OptionsTest, WindowBindsItsControls)
{
    Options window(m_host);
    window.Form_Load();
    window.show();
    // The window must really be shown, so that the visibility, focus and click checks below act on
    // a live window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // TW_SCREENSHOTS names a folder to keep a picture of the window in, for a look by eye.
    if (const QString shots = qEnvironmentVariable("TW_SCREENSHOTS"); !shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/Options.png"));

    EXPECT_TRUE(window.Frm[0]->isVisible());
    EXPECT_FALSE(window.Frm[1]->isVisible());
    EXPECT_EQ(window.Frm[4]->title(), "Voice");
    EXPECT_EQ(window.Frm[5]->title(), "Network Setting");
    EXPECT_EQ(window.lblNav[4]->text(), "Voice Options");
    EXPECT_EQ(window.chkUpdate[68]->text(), "Smith Barney Mutual && Money Market Funds");
    EXPECT_EQ(window.chkUpdate[22]->text(), "Largest % Gain In Price");
    EXPECT_EQ(window.chkUpdate[20]->text(), "");
    EXPECT_EQ(window.chkUpdate[22]->parentWidget(), window.Frm[0]);
    // At 15 twips per pixel: 360 / 15 = 24, 1080 / 15 = 72, 1800 / 15 = 120, and a row of 240
    // twips is 16 pixels.
    EXPECT_EQ(window.chkUpdate[20]->x(), 24);                              // 360 twips
    EXPECT_EQ(window.chkUpdate[21]->x(), 72);                              // 1080
    EXPECT_EQ(window.chkUpdate[22]->x(), 120);                             // 1800
    EXPECT_EQ(window.chkUpdate[25]->y() - window.chkUpdate[22]->y(), 16);  // 240 twips per row
    EXPECT_TRUE(window.chkUpdate[40]->isChecked());
    EXPECT_EQ(window.cobSqd->currentText(), "Manually");
    EXPECT_EQ(window.cobStyle->currentIndex(), -1);
    EXPECT_EQ(window.cobStyle->placeholderText(), "Select Bar Color");
    EXPECT_FALSE(window.txtProxy->isEnabled());
    EXPECT_EQ(window.cmdSelect[2]->text(), "&Select All");

    QTest::mouseClick(window.lblNav[3], Qt::LeftButton);
    EXPECT_TRUE(window.Frm[3]->isVisible());
    EXPECT_FALSE(window.Frm[0]->isVisible());
    EXPECT_EQ(window.lblNav[3]->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Alt+S is the page key, not the "&Select All" button of page 0.
    QTest::mouseClick(window.lblNav[0], Qt::LeftButton);
    // Starting from page 0, whose "&Select All" button would also answer Alt+S, the key must
    // change the page instead.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(window.Frm[1]->isVisible());
    EXPECT_TRUE(window.chkUpdate[15]->isChecked());
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(window.Frm[6]->isVisible());

    // Clicking a box changes the choice; the exchange label ticks its column.
    QTest::mouseClick(window.lblNav[0], Qt::LeftButton);
    // Clicking a box unticks that item in the shared update choices at once.
    window.chkUpdate[20]->click();
    EXPECT_FALSE(updateChoices().isTicked(20));
    // After the load, ExcState is 0, so this first label click ticks the NASDAQ column; box 20 is
    // in it, and its check box follows.
    QTest::mouseClick(window.lblExc[2], Qt::LeftButton);  // NASDAQ
    EXPECT_TRUE(updateChoices().isTicked(20));
    EXPECT_TRUE(window.chkUpdate[20]->isChecked());

    // Leaving the splash box with a word in it.
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    window.activateWindow();
    window.Text1->setFocus();
    window.Text1->selectAll();
    QTest::keyClicks(window.Text1, "abc");
    // The model follows every key typed in the box.
    EXPECT_EQ(window.model().Text1, "abc");
    // Moving the focus runs the splash guard: "abc" is rejected, the box shows "5" again and one
    // "Wrong Value" message is recorded.
    window.Text2->setFocus();
    EXPECT_EQ(window.Text1->text(), "5");
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Wrong Value");

    // The signal is emitted directly, as a user's pick would emit it: index 8 stores 90 minutes
    // and switches the timer on.
    window.cobSqd->activated(8);
    EXPECT_EQ(setting(Settings::AutoUpdate), "90");
    EXPECT_EQ(m_host.timer.last(), true);

    // OK closes the window as Accepted and stores the page shown (6) and the box ticked by the
    // NASDAQ label.
    window.cmd_OK->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(setting(Settings::FrmNav), "6");
    EXPECT_EQ(setting("Update20"), "1");
}

namespace {

// The boxes a page lays out in its column (the exchange grid's are placed apart).
int columnBoxes(const UpdateChoices& choices, UpdatePage page)
{
    // Items with no exchange column are the ones laid out in the page's own column; the exchange
    // grid's items are left out of the count.
    const QList<int> items = choices.pageItems(page);
    return int(std::count_if(items.begin(), items.end(),
                             [&](int n) { return choices.item(n).column == ExchangeColumn::None; }));
}

// The program's catalogue with `extra` made-up boxes on page, at the next free numbers.
pages::PageCatalogue catalogueWithBoxes(UpdatePage page, int extra)
{
    // A copy of the program's catalogue rows, with one extra kind added that holds the made-up
    // boxes.
    std::vector<pages::PageKind> rows = test::catalogue().rows();
    pages::PageKind made{pages::PageId(1003), pages::Scope::PerStock};  // no kind of the program has 1003
    for (int k = 0; k < extra; ++k)
        made.boxes.push_back(
            pages::rows::updateBox(test::nextFreeUpdateItem() + k, "Update a made-up page with a long caption", page));
    rows.push_back(made);
    return pages::PageCatalogue(std::move(rows));
}

// The update boxes of frame that overlap another control of it (a box, a label, a
// button), as "chkUpdateN on NAME".
QStringList overlappingBoxes(const Options& window, QGroupBox* frame)
{
    QStringList found;
    // Only the frame's direct children are compared, which covers every control laid out on it.
    const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QCheckBox* box : window.chkUpdate) {
        // Empty slots, and boxes that sit on another frame, are skipped.
        if (!box || box->parentWidget() != frame)
            continue;
        for (QWidget* other : children)
            if (other != box && box->geometry().intersects(other->geometry()))
                found << box->objectName() + QStringLiteral(" on ") + other->objectName();
    }
    return found;
}

}  // namespace

// Each page of update boxes has room for so many in its column: the program's boxes
// and as many more as the room leaves stand clear of every other control of their
// frame (the other boxes, the exchange grid and its labels, the select buttons); one
// more lands on one of them. The Stocks Data and Market Data pages' 20th box would lie
// under the select buttons, the Daily Consultation page's 6th on the exchange labels,
// the Funds page's 23rd on its 12th.
TEST_F(OptionsTest, UpdateBoxesStandClearOfTheOtherControlsUpToTheirPagesRoom)
{
    const struct
    {
        UpdatePage page;
        int frame;
        int room;
    } pages[] = {
        {UpdatePage::DailyConsultation, 0, 5},
        {UpdatePage::StocksData, 1, 19},
        {UpdatePage::MarketData, 2, 19},
        {UpdatePage::Funds, 3, 22},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.frame);
        const int used = columnBoxes(updateChoices(), p.page);
        ASSERT_LE(used, p.room) << "the page holds more boxes than it has room for";
        // Three layouts per page: the program's boxes alone, exactly enough extra boxes to fill
        // the room, and one box more than that.
        for (const int extra : {0, p.room - used, p.room - used + 1}) {
            // The host's choices are replaced before the window is built, so the new window lays
            // out the made-up boxes.
            m_host.choices = UpdateChoices(catalogueWithBoxes(p.page, extra));
            ASSERT_EQ(columnBoxes(m_host.choices, p.page), used + extra);
            Options window(m_host);
            const QStringList overlaps = overlappingBoxes(window, window.Frm[std::size_t(p.frame)]);
            // Worked case: Daily Consultation has room for 5. Up to 5 boxes must not overlap
            // anything, and the 6th must land on another control.
            if (used + extra <= p.room) {
                EXPECT_TRUE(overlaps.isEmpty()) << used + extra << " boxes: " << overlaps.join(u", ").toStdString();
            } else {
                EXPECT_FALSE(overlaps.isEmpty()) << used + extra << " boxes stand clear of the rest";
            }
        }
    }
    // Puts the program's catalogue back in the host's choices once all the layouts have been
    // checked.
    m_host.choices = UpdateChoices(test::catalogue());
}
