#pragma once

#include "reports/RewrittenText.h"
#include "pages/PageCatalogue.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The sixteen data-sheet sections of the summary page. Each builder turns the
// cached page of one kind into the rows of its box. A section's name, the flag
// that asks for it, the page it reads (the one its kind's download writes), its
// headline, its progress text and its place on the page are those of its view in
// the page catalogue; the rewrites made over the whole page first, the builder and
// what the box holds when the page or a marker is missing are the summary's own
// (SectionParts), wired to the view by the program's wiring table (src/kinds).
//
// When data is missing:
//  - a page that is not in the cache gives the section's no-data text; the split
//    history gives an empty box (a missing page is one of its early exits);
//  - a page without a marker the section needs (an empty page included) gives
//    "<FONT Size=-1>No Data Available.</FONT>" for the sections that own that
//    text (splits, upgrades, downgrades, momentum, broker reports, short
//    interest) and an empty box for the others;
//  - Cancel on the options size question gives an empty box.
namespace summary {

// The flags of Summery::GanarateHTML, in its parameter order. Each is the
// summaryFlag of a row of the page catalogue (a test holds them together).
enum Flag : int { Pr, AR, LP, HAbs, Ais, Eg, EH, EE, EC, IT, sp, UP, Dow, MOM, BR, Calls, Puts, QR, SI };

// The number of flags: one more than the highest summaryFlag of the catalogue.
int FlagCount(const std::vector<pages::PageKind>& catalogue);

// One value per flag (0, 1 or 2 for a grayed box), all 0 at first: count of them, or
// a catalogue's FlagCount.
class Flags
{
public:
    explicit Flags(int count) : m_values(std::size_t(count), 0) {}
    explicit Flags(const std::vector<pages::PageKind>& catalogue) : Flags(FlagCount(catalogue)) {}

    std::uint8_t& operator[](int flag) { return m_values.at(std::size_t(flag)); }
    std::uint8_t operator[](int flag) const
    {
        return flag >= 0 && std::size_t(flag) < m_values.size() ? m_values[std::size_t(flag)] : 0;
    }
    void fill(std::uint8_t value) { std::fill(m_values.begin(), m_values.end(), value); }
    int size() const { return int(m_values.size()); }
    bool operator==(const Flags&) const = default;

private:
    std::vector<std::uint8_t> m_values;
};

// The chooser's box chk(i) of a flag: the summaryBox of the catalogue's row whose
// summaryFlag it is (the boxes go in flag order but for Split History, the
// eleventh flag, which is chk(16)); -1 for none.
int BoxOfFlag(const std::vector<pages::PageKind>& catalogue, int flag);

// Where a section reports its progress (the chooser's note label) and lets
// pending window events run.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void caption(const QString& text) = 0;
    virtual void pass() = 0;
};

// Keeps the last caption and runs no events (tests, the benchmark).
class QuietProgress final : public Progress
{
public:
    QString last;
    int passes = 0;
    void caption(const QString& text) override { last = text; }
    void pass() override { ++passes; }
};

inline const QString kNoData = QStringLiteral("No Data Available.");
inline const QString kSmallNoData = QStringLiteral("<FONT Size=-1>No Data Available.</FONT>");

// One rewrite over the whole page, every occurrence, in order.
using Rewrite = reports::Rewrite;

// The box's text when something is missing.
enum class Missing { Empty, NoData, SmallNoData };

// A section's layout reads the page as its rewrites leave it (without a rewritten copy).
using Layout = QString (*)(reports::RewrittenText& text, Progress& progress);
// A layout that reads its view's facts too (the plain tables' section, shared by
// several views).
using ViewLayout = QString (*)(reports::RewrittenText& text, Progress& progress, const pages::View& view);
// A builder on a page text as read (S_ABS ...).
using Builder = QString (*)(const QString& page, Progress& progress);

// What a section does itself: the rewrites made over the whole page first, the
// builder and what the box holds when the page or a marker is missing. The
// program's wiring (src/kinds) gives each view with a summaryName its parts.
struct SectionParts
{
    std::span<const Rewrite> rewrites;
    Layout build;  // on the page as the rewrites leave it
    Missing missingPage;
    Missing missingMarker;
    ViewLayout buildForView = nullptr;  // instead of build: a layout that reads its view
};

// The sixteen sections' parts.
extern const SectionParts BalanceSheetSection;
extern const SectionParts IncomeStatementSection;
extern const SectionParts EarningsGrowthSection;
extern const SectionParts EarningsHistorySection;
extern const SectionParts EarningsEstimatesSection;
extern const SectionParts ConsensusTrendSection;
extern const SectionParts SplitsHistorySection;
extern const SectionParts UpgradesHistorySection;
extern const SectionParts DowngradesHistorySection;
extern const SectionParts MomentumRatingSection;
extern const SectionParts BrokerReportsSection;
extern const SectionParts InsiderTradesSection;
extern const SectionParts QuarterlyReportsSection;
extern const SectionParts CallsSection;
extern const SectionParts PutsSection;
extern const SectionParts ShortInterestSection;

struct Section
{
    // From the view's row in the page catalogue.
    QString view;  // "ABS"
    QString name;  // "S_ABS"
    Flag flag;
    QString suffix;  // of the cached page
    QString headline;
    QString progress;
    // The summary's own (its SectionParts).
    std::span<const Rewrite> rewrites;
    Layout build;  // on the page as the rewrites leave it
    Missing missingPage;
    Missing missingMarker;
    ViewLayout buildForView = nullptr;  // instead of build, with the section's view
    const pages::View* row = nullptr;   // the view's row in the catalogue
};

// The sections of the catalogue's views, in page order (summaryOrder 0, 1, 2, ...).
// Built at start by the program's assembly; the catalogue must outlive it.
class SummarySections
{
public:
    // Throws std::logic_error when a section's place or flag is out of order.
    SummarySections(const pages::PageCatalogue& catalogue,
                    std::vector<std::pair<const pages::View*, const SectionParts*>> parts);

    std::span<const Section> sections() const { return m_sections; }
    const Section* find(const char* name) const;
    const pages::PageCatalogue& catalogue() const { return m_catalogue; }

private:
    const pages::PageCatalogue& m_catalogue;
    std::vector<Section> m_sections;
};

QString MissingText(Missing missing);

// The box of a section for a page text as read: the rewrites, the builder and
// the missing-marker rule. No caption is set.
QString BuildSection(const Section& section, const QString& page, Progress& progress);
// The same on the page as its rewrites leave it (text): the builder and the
// missing-marker rule.
QString BuildSectionOn(const Section& section, reports::RewrittenText& text, Progress& progress);
// The same from the section's own parts (name: for the log).
QString BuildSection(const SectionParts& parts, const QString& page, Progress& progress, const QString& name);
// The cached pages of one stock, each kind read once however many sections use it.
class PageReads
{
public:
    explicit PageReads(QString symbol) : m_symbol(std::move(symbol)) {}
    // The page of suffix as read, nullptr when it is not in the cache.
    const QString* page(const QString& suffix);
    // Lets the page of suffix go once no more section reads it (a stock's pages need
    // not all be held at once); it is not read again.
    void release(const QString& suffix);

private:
    QString m_symbol;
    struct Read
    {
        QString suffix;
        std::optional<QString> text;
        bool released = false;
    };
    std::vector<Read> m_pages;
};

// The box of a section for symbol: the caption, the cached page (or the
// missing-page text), one event pass after the read, then BuildSection.
QString SectionBox(const Section& section, const QString& symbol, Progress& progress);
QString SectionBox(const Section& section, PageReads& reads, Progress& progress);

// Each builder on a page text as read (BuildSection of its own parts).
QString S_ABS(const QString& page, Progress& progress);
QString S_AIS(const QString& page, Progress& progress);
QString S_EG(const QString& page, Progress& progress);
QString S_EH(const QString& page, Progress& progress);
QString S_EE(const QString& page, Progress& progress);
QString S_EC(const QString& page, Progress& progress);
QString S_Split(const QString& page, Progress& progress);
QString S_UPH(const QString& page, Progress& progress);
QString S_DNH(const QString& page, Progress& progress);
QString S_MR(const QString& page, Progress& progress);
QString S_BRP(const QString& page, Progress& progress);
QString S_IT(const QString& page, Progress& progress);
QString S_QR(const QString& page, Progress& progress);
QString S_Calls(const QString& page, Progress& progress);
QString S_Puts(const QString& page, Progress& progress);
QString S_SI(const QString& page, Progress& progress);

}  // namespace summary
