/*
 * Builds the path of the weekly adviser tip's file, its credit text and the part of the tip text
 * the window shows. It also reads and sets the tip's update box. Every catalogue-based function
 * takes the first download of the Advice kind as its row.
 */
#include "services/AdviserTip.h"

#include "core/Misc.h"
#include "core/Settings.h"
#include "core/UpdateChoices.h"
#include "pages/PageCatalogue.h"
#include "platform/AppPath.h"

namespace {

// The tip's catalogue row: its file and its update box, "Weekly adviser service".
const pages::Download& tipPage(const pages::PageCatalogue& catalogue)
{
    // front() requires the Advice kind to list at least one download.
    return catalogue.kind(pages::PageId::Advice).downloads.front();
}

}  // namespace

namespace AdviserTip {

QString TipFile(const pages::PageCatalogue& catalogue)
{
    return AppPath() + u'/' + tipPage(catalogue).fileName;
}

QString CreditText()
{
    return QStringLiteral("Weekly advice by the Harbourline Market Letter\r\n"
                          "30 years of proven high quality experienced institute.");
}

std::optional<QString> Cut(const QString& fileText)
{
    QString text = fileText;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    const qsizetype found = text.indexOf(QStringLiteral("Tradewright"));
    if (found < 0)
        return std::nullopt;
    // Example: "Tradewright" at index 20 of 50 characters gives start 12, so mid(11, 38) keeps
    // indexes 11 to 48. Any index below 8 gives nullopt.
    const qsizetype start = found + 1 - 9;  // 1-based, nine characters before it
    if (start < 1)
        return std::nullopt;
    return text.mid(start - 1, text.size() - start);
}

int WeeklyService(const pages::PageCatalogue& catalogue, UpdateChoices& choices)
{
    return choices.isTicked(tipPage(catalogue).firstItem) ? 1 : 0;
}

void setWeeklyService(const pages::PageCatalogue& catalogue, UpdateChoices& choices, int value)
{
    const int item = tipPage(catalogue).firstItem;
    // Any nonzero value ticks the box, and it is stored as "1" or "0".
    choices.setTicked(item, value != 0);
    Settings::SaveSetting(Settings::UpdateValueName(item), value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace AdviserTip
