#pragma once

#include "pages/PageCatalogue.h"

#include <QString>

#include <utility>
#include <vector>

// The description of each data-sheet report: what it reads, where it writes, its
// head and table opening, and the builder that lays out its table. The page, the
// file and the subtitle are those of the report's view in the page catalogue; the
// look of the page, its builder and its question are the writer's own.
namespace reports {

// The head (page head and table opening) and the footer a builder frames its rows with.
struct Frame
{
    QString head;
    QString footer;
    // The report's view in the page catalogue: a writer shared by several views (the
    // plain tables') reads its facts there.
    const pages::View* view = nullptr;
};

using Builder = QString (*)(const QString& page, const Frame& frame);

struct Member
{
    // From the view's row in the page catalogue.
    QString code;    // the view code the report menus pass
    QString suffix;  // of the cached page in Cache/DataSheet: the one the kind's download writes
    QString folder;  // under Cache/Reports
    QString name;    // after the symbol
    QString subtitle;
    bool mainWindowOnly;  // the zoom window's menu does not offer it
    // The writer's own.
    const char* colour;  // the body colour, "" none
    const char* border;
    const char* spacing;
    const char* padding;
    Builder build;
    const char* question;               // the text asked before a long option list (nullptr: none)
    const pages::View* view = nullptr;  // its row in the catalogue
};

// What a report's writer decides itself: the look of the page, the builder of its
// table and the question asked before a long option list. The program's wiring
// (src/kinds) gives each view with a reportFolder its writer.
struct Writer
{
    const char* colour;  // the body colour, "" none
    const char* border;
    const char* spacing;
    const char* padding;
    Builder build;
    const char* question;  // nullptr: none
};

extern const Writer BalanceSheetReport;
extern const Writer IncomeStatementReport;
extern const Writer CallsReport;
extern const Writer PutsReport;
extern const Writer InsiderTradesReport;
extern const Writer ConsensusTrendReport;     // EC
extern const Writer EarningsEstimatesReport;  // ER
extern const Writer EarningsHistoryReport;    // EH
extern const Writer EarningsGrowthReport;     // EG
extern const Writer QuarterlyReportsReport;
extern const Writer ShortInterestReport;

// The reports of the catalogue's views, each with its writer, in the catalogue's
// order. Built at start by the program's assembly; the catalogue must outlive it.
class ReportMembers
{
public:
    ReportMembers(const pages::PageCatalogue& catalogue,
                  std::vector<std::pair<const pages::View*, const Writer*>> writers);

    // nullptr for a code no report has.
    const Member* find(const QString& code) const;
    const std::vector<Member>& members() const { return m_members; }

private:
    std::vector<Member> m_members;
};

}  // namespace reports
