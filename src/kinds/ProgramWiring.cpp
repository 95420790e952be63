/*
 * Holds the program's single wiring list, built on the first call and returned by reference so
 * callers can keep it. Each line pairs a page kind with one ViewWiring per view of that kind,
 * matched by position; fields left out of a brace list stay null and plainTable stays false.
 */
#include "kinds/ProgramWiring.h"

#include "market/AnalystActions.h"
#include "market/BrokerReports.h"
#include "market/Funds.h"
#include "market/IpoPages.h"
#include "market/MarketLists.h"
#include "market/OptionsSummary.h"
#include "market/SplitsCalendars.h"
#include "market/Surprises.h"
#include "market/USIndices.h"
#include "market/WinnersLosers.h"
#include "market/WorldMarkets.h"
#include "reports/ReportMembers.h"
#include "reports/SummarySections.h"
#include "sheets/CurrentQuotes.h"
#include "sheets/EarningsSheets.h"
#include "sheets/FilingSheets.h"
#include "sheets/HistorySheets.h"
#include "sheets/OptionsSheets.h"
#include "sheets/PortfolioSheets.h"
#include "sheets/ProfileSheets.h"
#include "sheets/StatementSheets.h"

namespace kinds {

using pages::PageId;
using namespace reports;
using namespace summary;

// Each line's ViewWiring entries must follow the catalogue's order of that kind's views, since
// KindAssembly checks the counts and pairs them by index. For example, Options has three views:
// the first two carry a writer and a section, and the third has only a builder and the loading
// painter, so its catalogue view must name no report folder and no summary name. SplitsHistory,
// MomentumRating, UpgradesHistory, DowngradesHistory and BrokerReports have a section but a null
// writer, so each of their views needs a summary name and must have no report folder.
// CurrentQuotes alone has a row updater.
const std::vector<KindWiring>& ProgramWiring()
{
    // {kind, {{builder, loading, rowUpdater, report, section}, ...one per view of the kind}}
    static const std::vector<KindWiring> wiring = {
        {PageId::CurrentQuotes, {{BuildCurrentQuotes, nullptr, RedrawCurrentQuoteRow}}},
        {PageId::BalanceSheet,
         {{BuildAnnualBalanceSheet, nullptr, nullptr, &BalanceSheetReport, &BalanceSheetSection}}},
        {PageId::IncomeStatement,
         {{BuildAnnualIncomeStatement, nullptr, nullptr, &IncomeStatementReport, &IncomeStatementSection}}},
        {PageId::Estimates,
         {{BuildEarningsSheet, nullptr, nullptr, &EarningsGrowthReport, &EarningsGrowthSection},
          {BuildEarningsSheet, nullptr, nullptr, &EarningsHistoryReport, &EarningsHistorySection},
          {BuildEarningsSheet, nullptr, nullptr, &EarningsEstimatesReport, &EarningsEstimatesSection},
          {BuildEarningsSheet, nullptr, nullptr, &ConsensusTrendReport, &ConsensusTrendSection}}},
        {PageId::InsiderTrades, {{BuildInsiderTrades, nullptr, nullptr, &InsiderTradesReport, &InsiderTradesSection}}},
        {PageId::QuarterlyReports,
         {{BuildQuarterlyReports, nullptr, nullptr, &QuarterlyReportsReport, &QuarterlyReportsSection}}},
        {PageId::Profile, {{BuildProfile}}},
        {PageId::ShortInterest, {{BuildShortInterest, nullptr, nullptr, &ShortInterestReport, &ShortInterestSection}}},
        {PageId::Options,
         {{BuildOptionsSheet, PaintOptionsLoading, nullptr, &CallsReport, &CallsSection},
          {BuildOptionsSheet, PaintOptionsLoading, nullptr, &PutsReport, &PutsSection},
          {BuildOptionsSheet, PaintOptionsLoading}}},
        {PageId::SplitsHistory, {{BuildSplits, nullptr, nullptr, nullptr, &SplitsHistorySection}}},
        {PageId::MomentumRating, {{BuildMomentum, nullptr, nullptr, nullptr, &MomentumRatingSection}}},
        {PageId::UpgradesHistory, {{BuildUpgrades, nullptr, nullptr, nullptr, &UpgradesHistorySection}}},
        {PageId::DowngradesHistory, {{BuildDowngrades, nullptr, nullptr, nullptr, &DowngradesHistorySection}}},
        {PageId::BrokerReports, {{BuildBrokerReports, nullptr, nullptr, nullptr, &BrokerReportsSection}}},
        {PageId::BigMovers, {{BuildMarketList}}},
        {PageId::WinnersLosers, {{FG_WinLos}}},
        {PageId::UpDown, {{FG_AnalystActions}, {FG_AnalystActions}, {FG_AnalystActions}}},
        {PageId::Surprises, {{FG_SUP}}},
        {PageId::USMarket, {{FG_US}}},
        {PageId::WorldMarket, {{FG_WMarket}}},
        {PageId::OptionsSummary, {{BuildOptionsSummary}}},
        {PageId::Funds, {{BuildFunds}}},
        {PageId::TodayBrokerReports, {{BuildMarketBrokerReports}}},
        {PageId::IpoPricings, {{BuildIpoPage}}},
        {PageId::IpoGainers, {{BuildIpoPage}}},
        {PageId::IpoLosers, {{BuildIpoPage}}},
        {PageId::IpoRegistrations, {{BuildIpoPage}}},
        {PageId::IpoLatest, {{BuildIpoPage}}},
        {PageId::IpoNews, {{BuildIpoPage}}},
        {PageId::IpoWithdrawals, {{BuildIpoPage}}},
        {PageId::SplitsCalendar, {{BuildSplitsCalendar}}},
        {PageId::Portfolio, {{BuildHoldings}, {BuildTransactionLog}, {BuildSymbolHoldings}}},
    };
    // The static is initialised on the first call only; the language makes that one initialisation
    // happen once even when calls race.
    return wiring;
}

}  // namespace kinds
