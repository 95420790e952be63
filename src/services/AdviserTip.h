#pragma once

#include <QString>

#include <optional>

class UpdateChoices;
namespace pages {
class PageCatalogue;
}

// The weekly adviser tip as the adviser window shows it.
namespace AdviserTip {

// AppPath & "/" & the tip's file (Tip.Sh, as its catalogue row names it).
QString TipFile(const pages::PageCatalogue& catalogue);
// The two credit lines of the window.
QString CreditText();
// The part of the tip text the window shows: every LF becomes a blank, then every CR
// becomes CR LF; the text starts nine characters before the first "Tradewright"
// (exact case) and runs to its second-last character. nullopt when "Tradewright" is
// missing or stands within the first nine characters (the box then keeps its text).
// Positions are whole numbers of any size.
std::optional<QString> Cut(const QString& fileText);
// The tip's update box (item 19, as the catalogue's row names it) of the program's
// choices, "Weekly adviser service": 0 or 1.
int WeeklyService(const pages::PageCatalogue& catalogue, UpdateChoices& choices);
// Ticks or clears item 19 and stores it, so the next update run fetches the tip or not.
void setWeeklyService(const pages::PageCatalogue& catalogue, UpdateChoices& choices, int value);

}  // namespace AdviserTip
