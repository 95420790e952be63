/*
 * A fixed table lists the eleven indicators, each with the key that GetIndicator tests, its
 * parameter boxes with default texts and its check boxes with default values. optGraph_Click loads
 * one row into the parameter and check slots, and the setters record what the user types or ticks.
 * Slider1_Scroll picks a period's tip and timespan. GetIndicator builds the indicator part of the
 * address from the key and the current slot values, and GraphAddress adds the site, the path and
 * the timespan.
 */
#include "weblinks/TechGraphModel.h"

#include "core/Misc.h"
#include "platform/DoEvents.h"
#include "platform/Sites.h"
#include "stockdata/ProgramState.h"
#include "weblinks/WebAddresses.h"

#include <vector>

namespace {

// A parameter box's caption and its default text.
struct Box
{
    const char* caption;
    const char* value;
};
// A check box's caption and its default value, 0 or 1.
struct Tick
{
    const char* caption;
    int value;
};
// A row's params fill parameter slots from 0 upward and its checks fill check slots from 0 upward;
// ShowParam and ShowCheck drop any entry beyond ParamCount or CheckCount.
struct IndicatorRow
{
    const char* option;
    const char* key;
    std::vector<Box> params;
    std::vector<Tick> checks;
};

// The row order is the option index and the caption order of optionCaptions; each key must match a
// string tested in GetIndicator.
const IndicatorRow kIndicators[TechGraphModel::IndicatorCount] = {
    {"Bollinger Bands", "Bollinger", {{"Legth", "30"}}, {}},
    {"Commodity Channel Index (CCI)", "CCI", {{"Legth", "18"}}, {}},
    {"Insider Trading", "Insider", {}, {{"Buys", 1}, {"Sells", 1}, {"Option", 0}}},
    {"MACD", "MACD", {{"1st. MA", "28"}, {"2nd. MA", "13"}, {"3rd. MA", "4"}}, {}},
    {"Momentum", "Momentum", {{"Stk MA", "21"}, {"Distance", "22"}, {"Mom MA", "7"}}, {}},
    {"Moving Average", "Moving", {{"Lengh", "21"}}, {{"Standard", 1}, {"Exponential", 0}}},
    {"NegativeVolume Index", "Negative", {}, {}},
    {"On Balance Volume", "Balance", {}, {}},
    {"Positive Volume Index", "Positive", {}, {}},
    {"Stochastics", "Stochastics", {{"Lengh", "16"}, {"1st. MA", "11"}, {"2st. MA", "0"}}, {}},
    {"Wilder RSI", "Wilder", {{"Lengh", "14"}, {"MA", "2"}}, {}},
};

struct GraphPeriod
{
    const char* label;
    const char* tip;
    int timespan;
};
// There is one entry per slider position from 0 to SliderMax: the label shows under the slider,
// the tip becomes the tooltip and the timespan goes after "&Timespan=", for example 21 at position
// 4.
constexpr GraphPeriod kGraphPeriods[TechGraphModel::SliderMax + 1] = {{"Day", "Day", 1},
                                                                      {"2 Days", "2 Dayes", 2},
                                                                      {"5 Dayes", "5 Dayes", 5},
                                                                      {"10 Days", "10 Dayes", 10},
                                                                      {"Month", "Month", 21},
                                                                      {"6 Month", "6 Month", 130},
                                                                      {"Year", "Year", 260},
                                                                      {"2 Years", "2 Years", 520},
                                                                      {"5 Years", "5 Years", 1300},
                                                                      {"10 Years", "10 Years", 2600},
                                                                      {"Max", "Max", 99999}};

}  // namespace

QStringList TechGraphModel::optionCaptions()
{
    QStringList out;
    for (const IndicatorRow& row : kIndicators)
        out << QLatin1String(row.option);
    return out;
}

QStringList TechGraphModel::periodLabels()
{
    QStringList out;
    for (const GraphPeriod& p : kGraphPeriods)
        out << QLatin1String(p.label);
    return out;
}

QString TechGraphModel::periodCaption(int position)
{
    // A position outside 0..SliderMax gives an empty caption.
    return position >= 0 && position <= SliderMax ? QLatin1String(kGraphPeriods[position].tip) : QString();
}

void TechGraphModel::Form_Load()
{
    m_indicator = QStringLiteral("Bollinger");
    // optGraph_Click(0) sets the key again from row 0, so the key assigned just above only holds
    // if that call returns early.
    optGraph_Click(0);
}

void TechGraphModel::optGraph_Click(int Index)
{
    // Every slot is hidden first so no box from the previous indicator stays shown; a hidden slot
    // still keeps its caption, text and value.
    for (Param& p : m_params)
        p.visible = false;
    for (Check& c : m_checks)
        c.visible = false;
    // For an index out of range, all boxes stay hidden while the option and key keep their earlier
    // values.
    if (Index < 0 || Index >= IndicatorCount)
        return;
    const IndicatorRow& row = kIndicators[Index];
    m_option = Index;
    m_indicator = QLatin1String(row.key);
    for (std::size_t i = 0; i < row.params.size(); ++i)
        ShowParam(int(i), QLatin1String(row.params[i].value), QLatin1String(row.params[i].caption));
    for (std::size_t i = 0; i < row.checks.size(); ++i)
        ShowCheck(int(i), QLatin1String(row.checks[i].caption), row.checks[i].value);
}

void TechGraphModel::ShowParam(int Index, const QString& Value, const QString& Caption)
{
    if (Index < 0 || Index >= ParamCount)
        return;
    // The whole slot is replaced: shown, with the new caption and with the default text in place
    // of any typed text.
    m_params[std::size_t(Index)] = {true, Caption, Value};
}

void TechGraphModel::ShowCheck(int Index, const QString& Caption, int Value)
{
    if (Index < 0 || Index >= CheckCount)
        return;
    m_checks[std::size_t(Index)] = {true, Caption, Value};
}

void TechGraphModel::setParamText(int Index, const QString& text)
{
    if (Index >= 0 && Index < ParamCount)
        m_params[std::size_t(Index)].text = text;
}

void TechGraphModel::setCheckValue(int Index, int value)
{
    if (Index >= 0 && Index < CheckCount)
        m_checks[std::size_t(Index)].value = value;
}

void TechGraphModel::Slider1_Scroll(int position)
{
    // The index is stored even when it is out of range, but the tip and timespan then keep their
    // last values; before any scroll the timespan is 0.
    m_periodIndex = std::int16_t(position);
    if (position < 0 || position > SliderMax)
        return;
    m_tip = QLatin1String(kGraphPeriods[position].tip);
    m_timespan = kGraphPeriods[position].timespan;
}

QString TechGraphModel::GetIndicator(const QString& symbol) const
{
    using WebLinks::QueryValue;
    // The symbol is upper-cased and then encoded, and typed parameter texts are encoded too, so a
    // typed "&" or "#" cannot split the query; check values are plain digits.
    const QString sym = QueryValue(symbol.toUpper());
    const auto d = [this](int i) { return QueryValue(m_params[std::size_t(i)].text); };
    const auto c = [this](int i) { return QString::number(m_checks[std::size_t(i)].value); };
    const QString& k = m_indicator;
    // With the default "30" and the symbol "ibm", this gives
    // "216,30,0,0,0&TESelect=216&Symbol=IBM".
    if (k == QLatin1String("Bollinger"))
        return "216," + d(0) + ",0,0,0&TESelect=216&Symbol=" + sym;
    if (k == QLatin1String("CCI"))
        return "200," + d(0) + ",0,0,0&TESelect=200&Symbol=" + sym;
    if (k == QLatin1String("Insider"))
        return "103,1,1,0,0&TESelect=103&Symbol=" + sym + "&Oval1=" + c(0) + "&Oval2=" + c(1) + "&Oval3=" + c(2);
    if (k == QLatin1String("MACD"))
        return "204," + d(0) + ',' + d(1) + ',' + d(2) + ",0&TESelect=204&nocache=85874&PH=2&Symbol=" + sym;
    if (k == QLatin1String("Momentum"))
        return "206," + d(0) + ',' + d(1) + ',' + d(2) + ",0&TESelect=206&nocache=85922&PH=2&Symbol=" + sym;
    if (k == QLatin1String("Negative"))
        return "161,0,0,0,0&TESelect=161&Symbol=" + sym;
    if (k == QLatin1String("Balance"))
        return "160,0,0,0,d&TESelect=160&Symbol=" + sym;
    if (k == QLatin1String("Positive"))
        return "162,0,0,0,0&TESelect=162&Symbol=" + sym;
    if (k == QLatin1String("Stochastics"))
        return "210," + d(0) + ',' + d(1) + ',' + d(2) + ",0&TESelect=210&Symbol=" + sym;
    // The relative strength sends the site's defaults; its two check values are the
    // ones the last indicator with check boxes left.
    if (k == QLatin1String("Wilder"))
        return "213,0,0,0,0&TESelect=213&Symbol=" + sym + "&Oval1=" + c(0) + "&Oval2=" + c(1);
    // "Moving" has no form on the site: nothing goes between "ind=s," and the period.
    return QString();
}

QString TechGraphModel::GraphAddress(const QString& symbol) const
{
    // At month period this gives
    // "/wsc/Technical.html?ind=s,216,30,0,0,0&TESelect=216&Symbol=IBM&Timespan=21" on the
    // technical-chart site.
    return Sites::Address(Site::TechnicalCharts, QStringLiteral("/wsc/Technical.html?ind=s,") + GetIndicator(symbol) +
                                                     QStringLiteral("&Timespan=") + QString::number(m_timespan));
}

QString TechGraphModel::cmdQuery_Click() const
{
    // The symbol is the program's current one; the opened address is also returned.
    const QString address = GraphAddress(CurrentSymbol());
    OpenURL(address);
    DoEvents();
    return address;
}
