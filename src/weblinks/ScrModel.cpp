/*
 * Criteria keeps one chosen index per option group, the chosen industry's list index and the fore
 * colour of every option. optionClick and selectIndustry change that state, and cmdReset_Click
 * sets it through those same two calls. QueryAddress turns the state into the screening site's
 * query, with the industry key placed right after the S&P group. cmdShow_Click opens that address
 * only after AskConnect agrees.
 */
#include "weblinks/ScrModel.h"

#include "core/Misc.h"
#include "platform/Shell.h"
#include "platform/Sites.h"

namespace ScrModel {

Criteria::Criteria()
{
    // -1 means nothing is chosen yet; QueryAddress sends a group only when its choice is above 0,
    // so -1 and "None" (0) both leave the key out.
    m_selected.fill(-1);
    // Each group's colour vector is sized to its option count, and optionClick's index check uses
    // that size as the bound.
    for (int g = 0; g < GroupCount; ++g)
        m_colours[std::size_t(g)].assign(kGroups[std::size_t(g)].options.size(), Grey);
}

void Criteria::optionClick(int group, int index)
{
    if (group < 0 || group >= GroupCount)
        return;
    auto& colours = m_colours[std::size_t(group)];
    if (index < 0 || index >= int(colours.size()))
        return;
    m_selected[std::size_t(group)] = index;
    // The whole group goes grey before the chosen option turns blue, so clicking option 2 of four
    // gives Grey, Grey, Blue, Grey.
    colours.assign(colours.size(), Grey);
    colours[std::size_t(index)] = Blue;
}

void Criteria::selectIndustry(int listIndex)
{
    // An index outside the table clears the industry to -1, so the query then carries no industry
    // key.
    m_industry = listIndex >= 0 && listIndex < IndustryCount ? listIndex : -1;
}

void Criteria::cmdReset_Click()
{
    for (int g : {Analysts, CDY, FYEEG, HEEG, PBV, PEG, PER})
        optionClick(g, 0);
    optionClick(SP, 1);
    // Industry 0 is still a selection: its code is sent, because only -1 is left out.
    selectIndustry(0);
}

QString Criteria::QueryAddress() const
{
    QString query;
    const auto add = [&query](const char* key, int value) {
        query += QLatin1Char('&') + QLatin1String(key) + QLatin1Char('=') + QString::number(value);
    };
    // With S&P chosen 1 and PBV 2, the loop writes the S&P pair, then "&industry=<code>", then the
    // PBV pair, in kGroups order.
    for (int g = 0; g < GroupCount; ++g) {
        const int chosen = m_selected[std::size_t(g)];
        if (chosen > 0)
            add(kGroups[std::size_t(g)].key, chosen);
        if (g == SP && m_industry >= 0)
            add("industry", kIndustries[std::size_t(m_industry)].code);
    }
    return Sites::Address(Site::Screener,
                          QStringLiteral("/basicscreen.asp?noofrecs=25") + query + QStringLiteral("&name=Select"));
}

QString Criteria::cmdShow_Click() const
{
    // When the connection is refused, nothing opens and the empty string is returned.
    if (!AskConnect())
        return QString();
    const QString address = QueryAddress();
    Shell::Open(address);
    return address;
}

}  // namespace ScrModel
