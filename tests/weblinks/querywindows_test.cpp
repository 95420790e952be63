// The query windows without their widgets: the screener's address on the example
// criteria, after Reset and with nothing chosen, its industries and colours; the
// chart explorer's lists, "ChartOpt" defaults, save and restore, slider rules and
// address; the headline query's dates on fixed days (mid-month, early in a month,
// in January) and its symbols; the technical graph's indicators. Each query hands
// exactly one address to the shell.
#include "IsolatedStore.h"

#include "core/mdlRegistry.h"
#include "stockdata/ProgramState.h"
#include "weblinks/ChartExplorer.h"
#include "weblinks/HeadlineQuery.h"
#include "weblinks/ScrModel.h"
#include "weblinks/TechGraphModel.h"

#include <QMap>
#include <QSet>

namespace {


// ---- screener -------------------------------------------------------------------

int industryIndex(const char* name)
{
    // Linear search that compares each industry name exactly and case-sensitively; the first row
    // that matches wins, so a name listed twice would always give the earlier row.
    for (int i = 0; i < ScrModel::IndustryCount; ++i)
        if (QLatin1String(ScrModel::kIndustries[std::size_t(i)].name) == QLatin1String(name))
            return i;
    // -1 means no row has that name; the tests below index the table with the result, so they pass
    // only names that are in it.
    return -1;
}

// Every expected screener address starts with this and, whatever was chosen, ends with
// "&name=Select".
const QString kScreen = QStringLiteral("http://screener.example/basicscreen.asp?noofrecs=25");

class ScrModelTest : public IsolatedStore
{};

// The table is checked by its codes, not by its order: some codes never occur and two codes are
// shared by two names each.
TEST_F(ScrModelTest, IndustryTableHoldsTheSiteCodes)
{
    using ScrModel::kIndustries;
    EXPECT_STREQ(kIndustries[0].name, "All Industries");
    EXPECT_EQ(kIndustries[0].code, 0);
    EXPECT_STREQ(kIndustries[206].name, "WIRE & CABLE PRDS");
    // Counts how many rows carry each code, so gaps and duplicates show up as missing keys or
    // counts above one.
    QMap<int, int> uses;
    for (const auto& i : kIndustries)
        ++uses[i.code];
    for (int missing : {66, 68, 77, 141, 184})
        EXPECT_FALSE(uses.contains(missing)) << missing;
    EXPECT_EQ(uses[76], 2);
    EXPECT_EQ(uses[164], 2);
    EXPECT_EQ(kIndustries[std::size_t(industryIndex("TOOLS-HAND HELD"))].code, 164);
    EXPECT_EQ(kIndustries[std::size_t(industryIndex("RETAIL-MJR DEPT"))].code, 164);
    EXPECT_EQ(kIndustries[std::size_t(industryIndex("FIN-SBIC&COMMRL"))].code, 76);
    EXPECT_EQ(kIndustries[std::size_t(industryIndex("FOOD-MISC PREP"))].code, 76);
    EXPECT_EQ(kIndustries[std::size_t(industryIndex("BANKS-MAJ REG'L"))].code, 204);
    // Distinct codes plus the two duplicated rows must equal the row count, so codes 76 and 164
    // are the only ones used twice.
    EXPECT_EQ(uses.size() + 2, ScrModel::IndustryCount);
}

// A fresh Criteria has no group chosen, so only the fixed base and the name parameter are sent.
TEST_F(ScrModelTest, AddressOfTheExampleNothingAndReset)
{
    ScrModel::Criteria none;
    EXPECT_EQ(none.QueryAddress(), kScreen + "&name=Select");

    // Choosing option 0 of the PBV group sends nothing for that group, which is why no "book="
    // appears in the first expected address.
    ScrModel::Criteria c;
    c.optionClick(ScrModel::SP, 1);
    c.selectIndustry(industryIndex("COMP-SOFTWARE"));
    c.optionClick(ScrModel::PER, 2);
    c.optionClick(ScrModel::PBV, 0);
    // The industry row found by name sends its code (44), not its row index.
    EXPECT_EQ(c.QueryAddress(), kScreen + "&sandp=1&industry=44&pe=2&name=Select");

    // The parameters follow a fixed order (sandp, industry, book, pe, est, analyst, peg, hist,
    // yield) whatever order the groups were clicked in; CDY is clicked first here but its "yield"
    // comes last.
    c.optionClick(ScrModel::CDY, 5);
    c.optionClick(ScrModel::Analysts, 1);
    c.optionClick(ScrModel::PEG, 6);
    c.optionClick(ScrModel::HEEG, 4);
    c.optionClick(ScrModel::FYEEG, 3);
    c.optionClick(ScrModel::PBV, 5);
    EXPECT_EQ(c.QueryAddress(), kScreen + "&sandp=1&industry=44&book=5&pe=2&est=3&analyst=1&peg=6&hist=4&yield=5"
                                          "&name=Select");

    // Reset selects option 1 of SP, industry row 0 (code 0) and option 0 elsewhere, so only sandp
    // and industry stay in the address.
    c.cmdReset_Click();
    EXPECT_EQ(c.QueryAddress(), kScreen + "&sandp=1&industry=0&name=Select");
}

// A click turns the clicked option Blue and every other option of the same group Grey; other
// groups keep their colours.
TEST_F(ScrModelTest, ClickedOptionTurnsBlueAndItsGroupGrey)
{
    ScrModel::Criteria c;
    c.optionClick(ScrModel::PEG, 2);
    c.optionClick(ScrModel::PBV, 1);
    c.optionClick(ScrModel::PBV, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.colour(ScrModel::PBV, i), i == 3 ? ScrModel::Blue : ScrModel::Grey) << i;
    EXPECT_EQ(c.colour(ScrModel::PEG, 2), ScrModel::Blue);
    // Before any click on SP its option 1 is Grey; only Reset makes it Blue.
    EXPECT_EQ(c.colour(ScrModel::SP, 1), ScrModel::Grey);
    c.cmdReset_Click();
    EXPECT_EQ(c.colour(ScrModel::SP, 1), ScrModel::Blue);
    EXPECT_EQ(c.colour(ScrModel::PBV, 0), ScrModel::Blue);
    EXPECT_EQ(c.colour(ScrModel::PBV, 3), ScrModel::Grey);
}

// cmdShow_Click both returns the address and hands it to the shell, and the shell records exactly
// that one address.
TEST_F(ScrModelTest, QueryHandsOneAddressToTheShell)
{
    ScrModel::Criteria c;
    c.cmdReset_Click();
    EXPECT_EQ(c.cmdShow_Click(), kScreen + "&sandp=1&industry=0&name=Select");
    EXPECT_EQ(test::shell().opened, QStringList{kScreen + "&sandp=1&industry=0&name=Select"});
}

// ---- chart explorer -------------------------------------------------------------

class ChartExplorerTest : public IsolatedStore
{
protected:
    // The product key has to exist before ChartOpt can be read or written under it.
    void SetUp() override
    {
        IsolatedStore::SetUp();
        // The program's start creates its key.
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::ProductKey));
        ResetProgramState();
        // The symbol is stored in lower case; the chart addresses below show it upper-cased.
        CurrentSymbol() = QStringLiteral("msft");
    }
    // Program state is reset again so the symbol set here does not reach later tests.
    void TearDown() override
    {
        ResetProgramState();
        IsolatedStore::TearDown();
    }
    // Reads the saved options text that Form_Load restores from and cmdSave_Click writes.
    static QString stored()
    {
        return mdlRegistry::QueryValue(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::ProductKey),
                                       QStringLiteral("ChartOpt"))
            .toString();
    }
    static void store(const QString& text)
    {
        mdlRegistry::SetKeyValue(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::ProductKey),
                                 QStringLiteral("ChartOpt"), text);
    }
};

// Ends at "symb=" so each expected address continues straight with the upper-cased symbol.
const QString kChart = QStringLiteral("http://chart-service.example/intchart/frames/chart.asp?symb=");

// With no ChartOpt saved, Form_Load falls back to the defaults and keeps Save disabled, since
// nothing has changed yet.
TEST_F(ChartExplorerTest, FirstOpeningShowsTheDefaultsAndSavesThem)
{
    ChartExplorer w;
    w.Form_Load();
    EXPECT_FALSE(w.saveEnabled());
    EXPECT_EQ(w.entries(ChartExplorer::Disp).value(w.listIndex(ChartExplorer::Disp)), "OHLC");
    EXPECT_EQ(w.entries(ChartExplorer::Index).value(w.listIndex(ChartExplorer::Index)), "NASDAQ");
    // The default period is intraday, so the frequency list holds only the four intraday entries.
    EXPECT_EQ(w.entries(ChartExplorer::Frq), QStringList({"1-Minute", "5-Minute", "15-Minute", "Hourly"}));
    EXPECT_EQ(w.entries(ChartExplorer::Low).size(), 27);
    EXPECT_EQ(w.entries(ChartExplorer::Up).size(), 11);
    EXPECT_EQ(w.txtMaval(), "9");
    // The options text starts and ends with a comma; its fields are Back, Disp, Frq, Index, Low,
    // three more list choices, the moving-average length and the slider position, so the defaults
    // pick Disp row 2 and Index row 3.
    EXPECT_EQ(w.OptionsText(), ",0,2,0,3,0,0,1,0,9,0,");
    w.cmdSave_Click();
    EXPECT_EQ(stored(), ",0,2,0,3,0,0,1,0,9,0,");
    // The stored symbol "msft" is sent as "MSFT", and OpenChart passes exactly one address to the
    // shell.
    EXPECT_EQ(w.OpenChart(), kChart + "MSFT&time=1&freq=9&compidx=nasdaq:3291&comp=&uf=0&lf=0&ma=0&maval=9"
                                      "&type=2&style=1&size=2&state=0&rand=881");
    EXPECT_EQ(test::shell().opened.size(), 1);
}

// Each field of the saved text goes back to its own control, and restoring counts as no change, so
// Save stays disabled.
TEST_F(ChartExplorerTest, SavedChoicesAreRestoredWhole)
{
    store(QStringLiteral(",6,8,2,13,26,6,2,10,20,12,"));
    ChartExplorer w;
    w.Form_Load();
    // Back 6, Disp 8, Frq 2, Index 13 and Low 26 are the first five fields of
    // ",6,8,2,13,26,6,2,10,20,12,".
    EXPECT_EQ(w.listIndex(ChartExplorer::Back), 6);
    EXPECT_EQ(w.listIndex(ChartExplorer::Disp), 8);
    EXPECT_EQ(w.listIndex(ChartExplorer::Frq), 2);
    EXPECT_EQ(w.listIndex(ChartExplorer::Index), 13);
    EXPECT_EQ(w.listIndex(ChartExplorer::Low), 26);
    // The ninth field (20) becomes the moving-average box and the tenth (12) the slider position.
    EXPECT_EQ(w.txtMaval(), "20");
    EXPECT_EQ(w.sliderPosition(), 12);
    EXPECT_FALSE(w.saveEnabled());
    // The restored slider position is the period sent, the frequency list keeps the
    // restored choice.
    EXPECT_EQ(w.TimeIndex(), 12);
    EXPECT_EQ(w.sliderTip(), "5 Years");
    // Slider position 12 is sent as time=13, and the restored Frq row 2 sends freq=7.
    EXPECT_EQ(w.ChartAddress("msft"), kChart + "MSFT&time=13&freq=7&compidx=xal:13882&comp=&uf=512&lf=4194304&ma=6"
                                               "&maval=20&type=128&style=10&size=3&state=0&rand=881");
    // Saving straight after the restore would write back the same text it was loaded from.
    EXPECT_EQ(w.OptionsText(), ",6,8,2,13,26,6,2,10,20,12,");
}

// Only three fields are present and two are bad: "x" is not a number and 99 is past the end of
// Disp's list, so both lists stay unselected (-1).
TEST_F(ChartExplorerTest, BadFieldsLeaveTheirControlAlone)
{
    store(QStringLiteral(",x,99,1,"));
    ChartExplorer w;
    w.Form_Load();
    EXPECT_EQ(w.listIndex(ChartExplorer::Back), -1);
    EXPECT_EQ(w.listIndex(ChartExplorer::Disp), -1);
    // The valid third field is still applied even though the fields before it were rejected.
    EXPECT_EQ(w.listIndex(ChartExplorer::Frq), 1);
    // A missing ninth field leaves the moving-average box at its default "9".
    EXPECT_EQ(w.txtMaval(), "9");
    // An empty symbol gives "symb=&time=", and with nothing selected the type, style and size
    // codes are all 0; Frq row 1 sends freq=6.
    EXPECT_EQ(w.ChartAddress(""), kChart + "&time=1&freq=6&compidx=&comp=&uf=0&lf=0&ma=0&maval=9&type=0&style=0"
                                           "&size=0&state=0&rand=881");
}

// Moving the slider switches between intraday and daily periods and refills the frequency list to
// match.
TEST_F(ChartExplorerTest, SliderMovesAndPeriods)
{
    ChartExplorer w;
    w.Form_Load();
    // The frequency is chosen before the slider moves; moving to position 3 (not intraday) then
    // shows "Daily" and counts as a change, so Save is enabled.
    w.listClick(ChartExplorer::Frq, 3);
    w.Slider1_Scroll(3);
    EXPECT_FALSE(w.intraday());
    EXPECT_EQ(w.entries(ChartExplorer::Frq).value(w.listIndex(ChartExplorer::Frq)), "Daily");
    EXPECT_TRUE(w.saveEnabled());
    w.Slider1_Scroll(6);
    EXPECT_FALSE(w.intraday());
    w.Slider1_Scroll(1);
    EXPECT_TRUE(w.intraday());
    // Position 14 ("All") counts as intraday here and puts the frequency list back on row 0.
    w.Slider1_Scroll(14);
    EXPECT_TRUE(w.intraday());
    EXPECT_EQ(w.listIndex(ChartExplorer::Frq), 0);
    EXPECT_EQ(w.sliderTip(), "All");

    struct Case
    {
        int position;
        int time;
    };
    // Most positions send position + 1 (0 gives 1, 8 gives 9, 13 gives 14); positions 7 and 14 are
    // sent as 19 and 20 instead.
    for (const Case c : {Case{7, 19}, Case{14, 20}, Case{8, 9}, Case{0, 1}, Case{13, 14}}) {
        w.Slider1_Scroll(c.position);
        EXPECT_TRUE(w.ChartAddress("x").contains(QStringLiteral("&time=%1&").arg(c.time))) << c.position;
    }
    w.Slider1_Scroll(7);
    w.ChartAddress("x");
    // After position 7, building the address stores the changed index 18 in the window, so a later
    // TimeIndex() returns 18, not 7.
    EXPECT_EQ(w.TimeIndex(), 18);  // the window keeps the changed value
    // Daily frequencies send no code.
    w.Slider1_Scroll(9);
    // Position 9 is a daily period, so freq is sent empty.
    EXPECT_TRUE(w.ChartAddress("x").contains("&freq=&compidx="));
}

// The moving-average box rejects entries that are not a number and keeps its previous value.
TEST_F(ChartExplorerTest, MovingAverageLengthAndComparison)
{
    ChartExplorer w;
    w.Form_Load();
    // Empty input gives no new value, so the box keeps "9".
    w.txtMaval_Change("");
    EXPECT_EQ(w.txtMaval(), "9");
    w.txtMaval_Change("abc");
    EXPECT_EQ(w.txtMaval(), "9");
    w.txtMaval_Change("12");
    EXPECT_EQ(w.txtMaval(), "12");
    // "99999" is accepted into the box but sent as maval=0, as the address checks below show.
    w.txtMaval_Change("99999");
    // The comparison symbol is sent as typed ("dell", not upper-cased), unlike the main symbol,
    // which becomes "IBM".
    w.txtSbl_Change("dell");
    w.listClick(ChartExplorer::Back, 3);  // "Black": no style of its own
    const QString a = w.ChartAddress("ibm");
    EXPECT_TRUE(a.contains("&comp=dell&")) << a.toStdString();
    EXPECT_TRUE(a.contains("&maval=0&")) << a.toStdString();
    EXPECT_TRUE(a.contains("&style=0&")) << a.toStdString();
    EXPECT_TRUE(a.contains("symb=IBM&")) << a.toStdString();
    // In the comparison symbol, "&", blank and "#" are written %26, %20 and %23 so they cannot end
    // the value or start a fragment.
    w.txtSbl_Change("A&B #1");
    EXPECT_TRUE(w.ChartAddress("ibm").contains("&comp=A%26B%20%231&"));
}

// Reset changes only the window, not the saved text; the saved text changes only when Save is
// clicked.
TEST_F(ChartExplorerTest, ResetPutsTheDefaultsBackWithoutSaving)
{
    store(QStringLiteral(",6,8,2,13,26,6,2,10,20,12,"));
    ChartExplorer w;
    w.Form_Load();
    // After the restore the defaults differ from what was loaded, so Reset enables Save.
    w.ResetChartOptions();
    EXPECT_EQ(w.OptionsText(), ",0,2,0,3,0,0,1,0,9,0,");
    EXPECT_EQ(w.TimeIndex(), 0);
    EXPECT_TRUE(w.saveEnabled());
    // The registry still holds the text saved before Reset.
    EXPECT_EQ(stored(), ",6,8,2,13,26,6,2,10,20,12,");
}

// ---- headline query -------------------------------------------------------------

const QString kNews = QStringLiteral("http://headline-news.example/News/NewsHeadlines.asp?FLUSH=Y&symbol=");

class HeadlineQueryTest : public IsolatedStore
{};

// Form_Load picks length row 1 (7 days) and fills the from date by going seven days back from the
// given day: the 15th gives the 8th.
TEST_F(HeadlineQueryTest, OpeningMidMonth)
{
    HeadlineQuery q;
    q.Form_Load(QDate(2026, 3, 15));
    EXPECT_EQ(q.NewsLength(), 7);
    EXPECT_EQ(q.lengthIndex(), 1);
    // Form_Load writes the from day without padding ("8") while both months are padded to two
    // digits ("03").
    EXPECT_EQ(q.txtFromDay, "8");
    EXPECT_EQ(q.txtFromMonth, "03");
    EXPECT_EQ(q.txt_ToMonth, "03");
    EXPECT_EQ(q.txt_ToDay, "15");
    // The first symbol box is sent as set, without a LostFocus, so no upper-casing is involved
    // here.
    q.txtSymbol[0] = "IBM";
    EXPECT_EQ(q.QueryNews(QDate(2026, 3, 15)),
              kNews + "IBM&prev_symbol=&length=7&time=range&month_from=03&day_from=8&month_to=03&day_to=15");
    EXPECT_EQ(test::shell().opened.size(), 1);
}

// Each case fills the to-date boxes (empty means "use today") and, if given, a from day typed
// beforehand, then picks a length and checks the from date it derives.
TEST_F(HeadlineQueryTest, RangesCrossIntoThePreviousMonthAndYear)
{
    struct Case
    {
        QDate today;
        int length;
        const char* toDay;
        const char* toMonth;
        const char* fromDayBefore;
        const char* fromDay;
        const char* fromMonth;
    };
    // For 24 hours the from date is the day before the to-date boxes (01/03/2026 gives 28/02); for
    // 7 days it is seven days before today (3 March gives 24 February, 5 January gives 29
    // December).
    const Case cases[] = {
        {QDate(2026, 3, 3), 1, "", "", "", "24", "02"},       // seven days back into February
        {QDate(2026, 1, 5), 1, "", "", "", "29", "12"},       // into December of the year before
        {QDate(2026, 3, 20), 0, "16", "03", "", "15", "03"},  // 24 hours
        {QDate(2026, 3, 20), 0, "01", "03", "", "28", "02"},  // 24 hours from the first
        {QDate(2026, 1, 20), 0, "01", "01", "", "31", "12"},
        {QDate(2024, 3, 31), 2, "31", "03", "31", "29", "02"},  // 30 days, leap year
        {QDate(2026, 3, 31), 2, "31", "03", "31", "28", "02"},
        {QDate(2026, 1, 20), 2, "20", "01", "13", "13", "12"},
        {QDate(2026, 11, 20), 2, "20", "11", "13", "13", "10"},
    };
    for (const Case& c : cases) {
        HeadlineQuery q;
        q.Form_Load(c.today);
        q.txt_ToDay = QLatin1String(c.toDay);
        q.txt_ToMonth = QLatin1String(c.toMonth);
        // For 30 days the from day that is already in the box is kept and the month steps back
        // one; 31 is then cut to the last day of that month: 29 in February 2024, 28 in February
        // 2026.
        if (*c.fromDayBefore)
            q.txtFromDay = QLatin1String(c.fromDayBefore);
        // The day is passed in so the derived dates depend only on the case, not on the clock.
        q.cboLength_Click(c.length, c.today);
        EXPECT_EQ(q.txtFromDay, QLatin1String(c.fromDay))
            << c.today.toString(Qt::ISODate).toStdString() << ' ' << c.length;
        EXPECT_EQ(q.txtFromMonth, QLatin1String(c.fromMonth)) << c.today.toString(Qt::ISODate).toStdString();
    }
    HeadlineQuery q;
    q.Form_Load(QDate(2026, 3, 3));
    EXPECT_EQ(q.txtFromDay, "24");
    EXPECT_EQ(q.txtFromMonth, "02");
    EXPECT_EQ(q.NewsLength(), 7);
    // Length row 0 gives 24 and row 2 gives 30; the default row 1 gives 7.
    q.cboLength_Click(0, QDate(2026, 3, 3));
    EXPECT_EQ(q.NewsLength(), 24);
    q.cboLength_Click(2, QDate(2026, 3, 3));
    EXPECT_EQ(q.NewsLength(), 30);
}

// Symbol boxes and date boxes each clean their input at a different moment: on change, on leaving
// the box, or at query time.
TEST_F(HeadlineQueryTest, SymbolsAndBoxRules)
{
    HeadlineQuery q;
    q.Form_Load(QDate(2026, 6, 15));
    // Untouched boxes are empty (the placeholder is never sent).
    EXPECT_EQ(q.SymbolList(), "");
    // Leaving a symbol box upper-cases what was typed in it.
    q.txtSymbol[1] = "dell";
    q.txtSymbol_LostFocus(1);
    EXPECT_EQ(q.SymbolList(), "DELL");  // no leading "+"
    // Box 0 comes first in the list even though it was filled after box 1, and "+" joins only the
    // boxes that are not empty.
    q.txtSymbol[0] = "f";
    q.txtSymbol_LostFocus(0);
    q.txtSymbol[2] = "GE";
    // Box 3 is not upper-cased (no LostFocus), but its "&" is still encoded as %26 in the list;
    // the expected list leaves out box 2.
    q.txtSymbol[3] = "A&B";
    EXPECT_EQ(q.SymbolList(), "F+DELL+A%26B");

    // A month box is cleared as soon as it holds anything that is not a number.
    q.txtFromMonth = "1a";
    q.txtFromMonth_Change();
    EXPECT_EQ(q.txtFromMonth, "");
    q.txt_ToDay = "x";
    q.txt_ToDay_LostFocus();
    EXPECT_EQ(q.txt_ToDay, "");
    // Leaving a day or month box pads a single digit with a leading zero.
    q.txtFromDay = "5";
    q.txtFromDay_LostFocus();
    EXPECT_EQ(q.txtFromDay, "05");
    q.txt_ToMonth = "7";
    q.txt_ToMonth_LostFocus();
    EXPECT_EQ(q.txt_ToMonth, "07");
    // Empty boxes are filled from today at query time.
    EXPECT_EQ(q.HeadlineAddress(QDate(2026, 6, 15)),
              kNews + "F+DELL+A%26B&prev_symbol=&length=7&time=range&month_from=06&day_from=05&month_to=07&day_to=15");
    // The three length entries appear in the same order as the row indexes 0 to 2 used above.
    EXPECT_EQ(HeadlineQuery::lengthEntries(), QStringList({"24 Hours", "7 Days", "30 Dayes"}));
}

// ---- technical graph ------------------------------------------------------------

const QString kTech = QStringLiteral("http://technical-charts.example/wsc/Technical.html?ind=s,");

// Choosing each indicator sets its default parameters and decides which parameter boxes and check
// boxes are shown.
TEST(TechGraphModelTest, EachIndicatorsDefaults)
{
    struct Case
    {
        int option;
        const char* part;
        QStringList params;
        QStringList checks;
    };
    // Each case holds the indicator part of the address (with the symbol upper-cased), the visible
    // parameter boxes as "caption text" and the visible check boxes as "caption value"; option 5
    // builds no part at all.
    const Case cases[] = {
        {0, "216,30,0,0,0&TESelect=216&Symbol=IBM", {"Legth 30"}, {}},
        {1, "200,18,0,0,0&TESelect=200&Symbol=IBM", {"Legth 18"}, {}},
        {2, "103,1,1,0,0&TESelect=103&Symbol=IBM&Oval1=1&Oval2=1&Oval3=0", {}, {"Buys 1", "Sells 1", "Option 0"}},
        {3, "204,28,13,4,0&TESelect=204&nocache=85874&PH=2&Symbol=IBM", {"1st. MA 28", "2nd. MA 13", "3rd. MA 4"}, {}},
        {4, "206,21,22,7,0&TESelect=206&nocache=85922&PH=2&Symbol=IBM", {"Stk MA 21", "Distance 22", "Mom MA 7"}, {}},
        {5, "", {"Lengh 21"}, {"Standard 1", "Exponential 0"}},
        {6, "161,0,0,0,0&TESelect=161&Symbol=IBM", {}, {}},
        {7, "160,0,0,0,d&TESelect=160&Symbol=IBM", {}, {}},
        {8, "162,0,0,0,0&TESelect=162&Symbol=IBM", {}, {}},
        {9, "210,16,11,0,0&TESelect=210&Symbol=IBM", {"Lengh 16", "1st. MA 11", "2st. MA 0"}, {}},
        {10, "213,0,0,0,0&TESelect=213&Symbol=IBM&Oval1=1&Oval2=0", {"Lengh 14", "MA 2"}, {}},
    };
    // After Form_Load option 0 is chosen and the slider is at its start, so the full address ends
    // in "&Timespan=0".
    TechGraphModel g;
    g.Form_Load();
    EXPECT_EQ(g.Indicator(), "Bollinger");
    EXPECT_EQ(g.GraphAddress("ibm"), kTech + "216,30,0,0,0&TESelect=216&Symbol=IBM&Timespan=0");
    for (const Case& c : cases) {
        // The same model goes through all options in turn, so every case also checks that
        // switching hides what the previous indicator showed.
        g.optGraph_Click(c.option);
        QStringList params, checks;
        for (int i = 0; i < TechGraphModel::ParamCount; ++i)
            if (g.param(i).visible)
                params << g.param(i).caption + ' ' + g.param(i).text;
        for (int i = 0; i < TechGraphModel::CheckCount; ++i)
            if (g.check(i).visible)
                checks << g.check(i).caption + ' ' + QString::number(g.check(i).value);
        EXPECT_EQ(g.GetIndicator("ibm"), QLatin1String(c.part)) << c.option;
        EXPECT_EQ(params, c.params) << c.option;
        EXPECT_EQ(checks, c.checks) << c.option;
    }
    // Option 11 changes the indicator's name and hides parameter 0.
    g.optGraph_Click(11);
    EXPECT_EQ(g.Indicator(), "Wilder");
    EXPECT_FALSE(g.param(0).visible);
}

// Values that were changed by the user go into the indicator part, and the slider sets the
// Timespan that is sent.
TEST(TechGraphModelTest, TypedValuesTicksAndPeriods)
{
    TechGraphModel g;
    g.Form_Load();
    g.optGraph_Click(2);
    // Setting check 2 on option 2 changes only the last value, Oval3, from 0 to 1.
    g.setCheckValue(2, 1);
    EXPECT_TRUE(g.GetIndicator("x").endsWith("&Oval1=1&Oval2=1&Oval3=1"));
    g.optGraph_Click(3);
    // Typed parameter text is encoded like a symbol, so "1&x=2" cannot add a parameter of its own.
    g.setParamText(0, "1&x=2");
    EXPECT_TRUE(g.GetIndicator("x").startsWith("204,1%26x=2,13,4,0"));
    struct Case
    {
        int position;
        int timespan;
        const char* tip;
    };
    // Each slider position maps to a fixed span and tip: 5 gives 130 ("6 Month"), 6 gives 260, 10
    // gives 99999 ("Max"), 1 gives 2.
    for (const Case c :
         {Case{5, 130, "6 Month"}, Case{6, 260, "Year"}, Case{10, 99999, "Max"}, Case{1, 2, "2 Dayes"}}) {
        SCOPED_TRACE(testing::Message() << "slider at " << c.position);
        g.Slider1_Scroll(c.position);
        EXPECT_EQ(g.Timespan(), c.timespan);
        EXPECT_EQ(g.sliderTip(), QLatin1String(c.tip));
    }
    // Position 11 sends the same span as position 1 (2), while PeriodIndex still reports 11.
    g.Slider1_Scroll(11);
    EXPECT_EQ(g.Timespan(), 2);
    EXPECT_EQ(g.PeriodIndex(), 11);
}

class TechGraphModelQuery : public IsolatedStore
{};

// The graph query reads the current symbol, so the program state is set here and reset afterwards.
TEST_F(TechGraphModelQuery, QueryHandsOneAddress)
{
    ResetProgramState();
    CurrentSymbol() = QStringLiteral("dell");
    TechGraphModel g;
    g.Form_Load();
    // Slider position 4 sends Timespan=21.
    g.Slider1_Scroll(4);
    EXPECT_EQ(g.cmdQuery_Click(), kTech + "216,30,0,0,0&TESelect=216&Symbol=DELL&Timespan=21");
    EXPECT_EQ(test::shell().opened.size(), 1);
    ResetProgramState();
}

}  // namespace
