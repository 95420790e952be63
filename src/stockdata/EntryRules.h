#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace pages {
class PageCatalogue;
}

// Rules for what the user types into the editing windows: symbols, dates, share
// counts and prices, and the per-stock cache files a symbol owns.

// The one rule for whether a symbol may be used at all: fetched, named in a cache
// file name or an address, or typed into a set. Not empty, no path separator (slash
// or backslash), no control character, and no dot at the start ("." and ".." would name
// the folder itself or its parent, a leading dot a hidden file and, in addresses
// made from the first letter, a "." path step). The downloaders, the cache file
// names and the entry rule all ask this one.
bool IsFileSafeSymbol(const QString& symbol);

// A typed symbol as the set stores it: blanks around removed, upper case. nullopt
// when it holds anything but letters, digits and . - ^ = or IsFileSafeSymbol refuses it.
std::optional<QString> NormaliseSymbol(const QString& typed);
// Texts of the message shown for a refused symbol.
QString InvalidSymbolText();
QString InvalidSymbolTitle();

// A value as it goes into a query string: letters, digits and - . _ ~ stay, every
// other byte of its Windows-1252 form is written %XX.
QString PercentEncodeQuery(const QString& value);
// The same, keeping also the ASCII characters of alsoKeep as they are.
QString PercentEncode(const QString& value, const char* alsoKeep);

// Today's date in the short form the transaction window writes ("M/d/yyyy").
QString TodayText();
QString ShortDateText(const QDate& date);
// Whether a text reads as a date in one of the forms people type ("1/2/03",
// "01/02/2003", "2003-01-02", "2-Jan-03", "Jan 2, 2003").
bool IsDateText(const QString& text);

// The language's numeric test and conversions, never throwing.
bool IsNumber(const QString& text);
double NumberOf(const QString& text);  // 0 when not a number
// A price typed for an alert: a finite number that fits a 32-bit float.
std::optional<float> AlertValue(const QString& text);
// Texts of the message shown for an alert price that is not a number.
QString NumbersOnlyText();
QString NumbersOnlyTitle();

// The boxes shown when typed text does not read as what its field takes. Each names
// the field ("Purchase Price", "Low Price Alert") and what it takes, quotes what was
// typed, and keeps the program's own last line: a number is refused under
// NumbersOnlyTitle() with NumbersOnlyText() last, a date under "Wrong Value".
QString NotANumberText(const QString& field, const QString& typed);
QString NotADateText(const QString& field, const QString& typed);
QString NotADateTitle();
// The names of the low (0) and high (1) alert price boxes in these boxes, as their
// tips name them: "Low Price Alert", "High Price Alert".
QString AlertFieldName(int index);
// The check of alert box `index` (0 low, 1 high) holding `text`, made when the user
// leaves the box or confirms the window, never while typing: text that is no price
// is named in the "Numbers only" box and true is returned (the caller gives the box
// the focus back, its text as typed). An empty box or a price passes.
bool TellUnreadableAlertBox(int index, const QString& text);
// Before alert boxes are stored: the first of the two that holds text that is no
// price is named in the "Numbers only" box and returned; -1 when both are empty or
// hold prices.
int TellUnreadableAlert(const QString& low, const QString& high);
// A field's name taken from the caption of its label: "Purchase Date:" names
// "Purchase Date".
QString FieldNameOf(const QString& labelCaption);

// Most shares one transaction holds (the count is stored in 16 bits).
inline constexpr int kMaxShares = 32767;

// The per-stock page kinds the downloaders write, one file each in Cache/DataSheet:
// <symbol>_<kind> and the extension, as the catalogue's downloads name them.
QStringList PerStockPageKinds(const pages::PageCatalogue& catalogue);
// Their full paths for symbol ("" list when the symbol may not name files).
QStringList PerStockCacheFiles(const pages::PageCatalogue& catalogue, const QString& symbol);
// Deletes the cached pages of symbol; a missing file is skipped. Returns how many
// files were deleted.
int DeleteStockCache(const pages::PageCatalogue& catalogue, const QString& symbol);
