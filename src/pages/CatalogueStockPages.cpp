// The stocks' pages: one row per kind of page fetched for every stock of the set,
// the quote page last. Each tree leaf hangs under the stock node ("ID") at the place
// the tree has always shown it.
#include "pages/CatalogueParts.h"
#include "pages/CatalogueRows.h"

namespace pages {

namespace {

using namespace rows;

// The recommendation page gets a row with a download and an update box but no views and no tree
// leaves; perStock here uses box item 0, which becomes both firstItem and lastItem of the
// download.
void addRecommendation(std::vector<PageKind>& rows)
{
    Download d = perStock("UpdateRec", 0, Site::Recommendations, "/cgi-bin/ShowFreeCompRep?{SYM}", "Rec.Sh", Fetch,
                          Rows::ThroughCountTwoChars, SizeRule::None, 0, "Getting {SYM} Recommendations. ", Next);
    // Marks this download for the recommendation handling; the two-character row counting and the
    // absence of a size rule (threshold 0) are set by the perStock arguments above.
    d.special = Special::Recommendation;
    rows.push_back(
        {PageId::Recommendation, Scope::PerStock, {d}, {updateBox(0, "Update Recommendation Graph")}, {}, {}});
    // The analysts' bar of the summary page: a box of its own, though no view shows the page.
    rows.back().summaryBox = 1;
    // With no view to carry the chooser box, box 1 and flag 1 and the caption go straight onto the
    // row just pushed, so rows.back() must still be this row.
    rows.back().summaryFlag = 1;
    rows.back().summaryCaption = QStringLiteral("Analyst's Recommandation ");
}

void addNews(std::vector<PageKind>& rows)
{
    // The news page is read from the quotes site into the shared "Temp.htm" rather than a
    // per-symbol file, and the row has no view and no leaf.
    Download d = perStock("UpdateNews", 2, Site::Quotes, "/q?s={SYM}", "Temp.htm", Fetch, Rows::Set, SizeRule::None, 0,
                          "Getting {SYM} Latest News...", Next);
    d.special = Special::News;
    rows.push_back({PageId::News, Scope::PerStock, {d}, {updateBox(2, "Update News")}, {}, {}});
}

// The annual statements: one downloader, two pages.
Download statement(const char* code, int item, const char* hist, const char* file, const char* title)
{
    // Both statements share the "UpdateAnnualReport" procedure and differ only in code, box item,
    // the hist value in the query (2 for the balance sheet, 1 for the income statement), file and
    // title; SizeRule::Below with 1000 applies to both.
    Download d = perStock("UpdateAnnualReport", item, Site::ResearchReport, hist, file, Fetch, Rows::Set,
                          SizeRule::Below, 1000, "Getting {SYM}{TITLE}", Next);
    d.special = Special::AnnualReport;
    d.code = QString::fromLatin1(code);
    // The status pattern "Getting {SYM}{TITLE}" carries a {TITLE} token, and the title passed in
    // is stored on the same download.
    d.title = QString::fromLatin1(title);
    return d;
}

void addBalanceSheet(std::vector<PageKind>& rows)
{
    // TitleCase is set on both statement views; the six zoom widths give the first column 31 and
    // each of the other five 13.
    View v = sheet("ABS", zoom);
    v.askedCase = View::AskedCase::TitleCase;
    link(v, GridLink::MarkRed, cols({}, 0), -1);  // a click marks the cell, in every row and column
    v.zoomable = true;
    v.zoomWidths = {31, 13, 13, 13, 13, 13};
    // symbolReport with its default puts the "HTML" item at index 0 of both the main and zoom
    // report menus; report then names the folder "Annual Balance Sheet" and a file named after the
    // symbol plus ".htm".
    symbolReport(v);
    report(v, "Annual Balance Sheet", ".htm", "Annual Balance Sheet");
    // Summary section order 0 on the summary page, chooser box 3 setting flag 3, ticked by default
    // since no unticked is passed.
    summary(v, "S_ABS", 0, "Annual Balance Sheet", "Processing Annual Balance Sheet report, please wait..",
            {3, 3, "Annual Balance Sheet "});
    // The leaf is placed after the fixed node "ICT"; the income statement's leaf then names "ABS"
    // to follow it.
    rows.push_back({PageId::BalanceSheet,
                    Scope::PerStock,
                    {statement("ABS", 3, "/cgi-bin/JMFR/FreeReport?ref=DEF&ticker={SYM}&hist=2", "{SYM}_ABS.Sh",
                               "   Updating Annual Balance Sheet...")},
                    {updateBox(3, "Update Annual Balance Sheet")},
                    {v},
                    {after(stockLeaf("ABS", "Annual Balance Sheet", "ABS"), "ICT")}});
}

void addIncomeStatement(std::vector<PageKind>& rows)
{
    // Its builder turns every failure but a file-not-found (53) into its own
    // message, a missing or empty page included.
    View v = sheet("AIS", zoom, OtherErrorPolicy::StandardMessage);
    v.askedCase = View::AskedCase::TitleCase;
    // The same MarkRed link as the balance sheet: an empty column set starting at 0 and no text
    // column (-1).
    link(v, GridLink::MarkRed, cols({}, 0), -1);
    v.zoomable = true;
    v.zoomWidths = {31, 13, 13, 13, 13, 13};
    symbolReport(v);
    report(v, "Annual Income statement", ".htm", "Annual Income Statement ");
    summary(v, "S_AIS", 1, "Annual Income Statement", "Processing Annual Income Statement report, please wait..",
            {4, 4, "Annual Income Statement "});
    rows.push_back({PageId::IncomeStatement,
                    Scope::PerStock,
                    {statement("AIS", 4, "/cgi-bin/JMFR/FreeReport?ref=DEF&ticker={SYM}&hist=1", "{SYM}_AIS.Sh",
                               "   Updating Annual Income Statement...")},
                    {updateBox(4, "Update Annual Incomes Statement")},
                    {v},
                    {after(stockLeaf("AIS", "Annual Income Statement", "AIS"), "ABS")}});
}

// A view of the estimates page.
View estimate(const char* code, const char* reportName, const char* subtitle)
{
    // Estimate views take noZoom, so none of the four sets zoomable or zoom widths, unlike the
    // statements.
    View v = sheet(code, noZoom);
    symbolReport(v);
    report(v, "Earnings", reportName, subtitle);
    return v;
}

void addEstimates(std::vector<PageKind>& rows)
{
    // Four views of one page; the strip leaves the consensus trend alone.
    View eg = estimate("EG", " Earnings Growth.Htm", "Earnings Growth");
    // EG, EH, ER and EC take summary orders 2 to 5 and chooser boxes 5 to 8, each box setting the
    // flag of the same number.
    summary(eg, "S_EG", 2, "Earning Growth", "Processing Earnings Growth report, please wait..",
            {5, 5, "Earning Growth "});
    View eh = estimate("EH", " Earnings History.Htm", "Earnings History");
    summary(eh, "S_EH", 3, "Earning History", "Processing Earnings History report, please wait..",
            {6, 6, "Earning History "});
    View er = estimate("ER", "Earnings Estimates.htm", "Earnings Estimates");
    summary(er, "S_EE", 4, "Earning Estimates", "Processing Earnings Estimates report, please wait..",
            {7, 7, "Earning Estimates "});
    View ec = estimate("EC", " Consensus EPS Trend.Htm", "Consensus EPS Trend");
    ec.stripRedraws = false;
    summary(ec, "S_EC", 5, "Consensus EPS Trade", "Processing Consensus EPS Trend report, please wait..",
            {8, 8, "Consensus EPS Trade "});
    // All four views read this one download's file "{SYM}_ee.Sh"; EndProcedure is passed where the
    // earlier rows pass NextRow.
    Download d = perStock("UpdateEstimates", 5, Site::BusinessNews, "/z/a/{FIRST}/{SYM}.html", "{SYM}_ee.Sh", Fetch,
                          Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Earnings Estimates & Recommendations", End);
    d.statusGap = 5;
    // Only the first leaf has a place (after "AIS"); the other three have none, so each follows
    // the previous leaf of this kind under the same folder, giving EG, EH, ER, EC.
    rows.push_back({PageId::Estimates,
                    Scope::PerStock,
                    {d},
                    {updateBox(5, "Earnings Estimates and Recommendations")},
                    {eg, eh, er, ec},
                    {after(stockLeaf("EG", "Earning Growth", "EG"), "AIS"), stockLeaf("EH", "Earning History", "EH"),
                     stockLeaf("ER", "Earning Estimates", "ER"), stockLeaf("EC", "Consensus EPS Trend", "EC")}});
}

void addInsiderTrades(std::vector<PageKind>& rows)
{
    View v = sheet("IT", zoom);
    v.sortsOnDblClick = true;
    // pointer with no zoom set copies {2} to the zoom grid too; the link below uses the same
    // column 2, taking its text from column 1.
    pointer(v, cols({2}));
    link(v, GridLink::NewsRelative, cols({2}), 1);
    v.zoomable = true;
    // Eight zoom widths for eight columns; the second column gets width 0.
    v.zoomWidths = {13, 0, 30, 12, 10, 10, 10, 12};
    symbolReport(v);
    report(v, "Insiders Traders", ".htm", "Insiders Traders");
    // Order 11 and box 9 with flag 9, left unticked while no choice is stored, as are quarterly
    // reports, calls, puts and short interest.
    summary(v, "S_IT", 11, "Insider Trader", "Processing Insider Trades report, please wait..",
            {9, 9, "Insider Trader *", unticked});
    rows.push_back({PageId::InsiderTrades,
                    Scope::PerStock,
                    {perStock("UpdateIT", 7, Site::BusinessNews, "/t/{FIRST}/{SYM}.html", "{SYM}_it.Sh", Fetch,
                              Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Insider Trades", End)},
                    {updateBox(7, "Insider Trades ")},
                    {v},
                    {after(stockLeaf("IT", "Insider Trade", "IT"), "EC")}});
}

void addQuarterlyReports(std::vector<PageKind>& rows)
{
    View v = sheet("QR", zoom);
    v.sortsOnDblClick = true;
    // Column 1 is both the pointer column and the FilingText link column; the link's text comes
    // from column 4.
    pointer(v, cols({1}));
    link(v, GridLink::FilingText, cols({1}), 4);
    v.zoomable = true;
    // Only the first three of the seven zoom columns get widths (15, 15, 66); the last four are 0.
    v.zoomWidths = {15, 15, 66, 0, 0, 0, 0};
    // Passing false puts the "HTML" item only on the main grid's report menu, and htmlReportInZoom
    // stays false.
    symbolReport(v, false);
    report(v, "Quarterly Reports", " Quarterly Reports.htm", "Quarterly Reports ");
    summary(v, "S_QR", 12, "Quarterly Reports", "Processing Quarterly report, please wait..",
            {17, 17, "Quarterly Reports *", unticked});
    rows.push_back({PageId::QuarterlyReports,
                    Scope::PerStock,
                    {perStock("UpdateQR", 6, Site::Filings, "/brand/yahoo/search/?sym={SYM}", "{SYM}_qr.Sh", Fetch,
                              Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Quarterly Report. ", End)},
                    {updateBox(6, "Update Quarterly Reports ")},
                    {v},
                    {after(stockLeaf("QR", "Quarterly Reports", "QR"), "IT")}});
}

// One side of the options page.
View optionSide(const char* code, const char* reportName, const char* subtitle)
{
    View v = sheet(code, zoom);
    v.sortsOnDblClick = true;
    // The main grid points at columns 0 and 5, the zoom grid only at 0, since the second ColumnSet
    // replaces the default copy of the first.
    pointer(v, cols({0, 5}), cols({0}));
    link(v, GridLink::OptionTicker, cols({0}), 0);
    v.zoomable = true;
    symbolReport(v);
    report(v, "Options", reportName, subtitle);
    return v;
}

void addOptions(std::vector<PageKind>& rows)
{
    // The options views paint a loading text first and count a missing page as
    // filled; their other failures leave the grid as it is.
    View call = optionSide("Call", " Calls.htm", "Calls");
    // Calls and puts have consecutive orders 13 and 14; their boxes 14 and 15 set flags 15 and 16,
    // one above the box number.
    summary(call, "S_Calls", 13, "Calls", "Processing Calls report, please wait..", {14, 15, "Calls *", unticked});
    View put = optionSide("Put", " Puts.htm", "Puts");
    summary(put, "S_Puts", 14, "Puts", "Processing Puts report, please wait..", {15, 16, "Puts *", unticked});
    // The joined view gets no summary section and no report; its pointer and OptionTickerJoined
    // link both cover columns 1 and 8.
    View both = sheet("Options", zoom);
    pointer(both, cols({1, 8}));
    link(both, GridLink::OptionTickerJoined, cols({1, 8}), -1);
    both.zoomable = true;
    both.zoomWidths = {2, 12, 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8};
    // The options page is fetched over the socket transport, with the symbol in upper case in the
    // query.
    rows.push_back({PageId::Options,
                    Scope::PerStock,
                    {perStock("UpdateOptions", 8, Site::OptionQuotes, "/QuoteTable.dat?TICKER={UCASE}", "{SYM}_op.Sh",
                              Sock, Rows::Set, SizeRule::Below, 1000, "Getting {SYM} Call/Put Options", Next)},
                    {updateBox(8, "Update Call/Put Options")},
                    {call, put, both},
                    {after(stockLeaf("Calls", "Calls", "Call"), "NMR"), stockLeaf("Puts", "Puts", "Put"),
                     stockLeaf("Options", "Options", "Options")}});
}

// The analysts' pages of one stock: socket, the name test, 2,500 bytes.
Download analysts(const char* procedure, int item, const char* path, const char* file, const char* status)
{
    // Every analysts' page returns to NextRow on a missing file, unlike the EndProcedure used by
    // the estimates and filings rows.
    return perStock(procedure, item, Site::AnalystsActions, path, file, Sock, Rows::Set, SizeRule::NameTestBelow, 2500,
                    status, Next);
}

void addSplitsHistory(std::vector<PageKind>& rows)
{
    // Split history passes no report call, so it has no HTML report folder or name of its own.
    View v = sheet("Split", zoom);
    v.zoomable = true;
    v.zoomWidths = {17, 17, 16, 16, 16, 16};
    // Box 16 here sets flag 10, so the box place and the flag it sets need not match; order 6
    // follows the estimates' 2 to 5.
    summary(v, "S_Split", 6, "Split History", "Processing stock split history report, please wait..",
            {16, 10, "Split History"});
    rows.push_back({PageId::SplitsHistory,
                    Scope::PerStock,
                    {analysts("UpdateSplits", 9, "/splits/splits-single-company.asp?symbol={LCASE}", "{SYM}_sp.Sh",
                              "Updating {SYM} Splits History")},
                    {updateBox(9, "Update Splits History")},
                    {v},
                    {after(stockLeaf("SPL", "Splits History", "Split"), "QR")}});
}

void addUpgradesHistory(std::vector<PageKind>& rows)
{
    View v = sheet("UPH", zoom);
    v.zoomable = true;
    v.zoomWidths = {12, 20, 66};
    summary(v, "S_UPH", 7, "Upgrades History", "Processing stock Upgrades history report, please wait..",
            {10, 11, "Upgrades History  "});
    rows.push_back({PageId::UpgradesHistory,
                    Scope::PerStock,
                    {analysts("UpdateUpgradesHistory", 10, "/upgrades-single-company.asp?symbol={LCASE}",
                              "{SYM}_uph.Sh", "Updating {SYM} Upgrades History")},
                    {updateBox(10, "Update Upgrades History")},
                    {v},
                    {after(stockLeaf("UP", "Upgrades History", "UPH"), "SPL")}});
}

void addDowngradesHistory(std::vector<PageKind>& rows)
{
    // Downgrades history is the one analysts' view without zoom: noZoom and no zoom widths.
    View v = sheet("DNH", noZoom);
    summary(v, "S_DNH", 8, "Downgrades History", "Processing stock downgrades report, please wait..",
            {11, 12, "Downgrades History "});
    rows.push_back({PageId::DowngradesHistory,
                    Scope::PerStock,
                    {analysts("UpdateDowngradesHistory", 11, "/downgrades-single-company.asp?symbol={LCASE}",
                              "{SYM}_dnh.Sh", "Updating {SYM} Downgrades History")},
                    {updateBox(11, "Update Downgrades History")},
                    {v},
                    {after(stockLeaf("DN", "Downgrades History", "DNH"), "UP")}});
}

void addMomentumRating(std::vector<PageKind>& rows)
{
    // leaving() sets leavesPointer on the sheet before the other settings are applied.
    View v = leaving(sheet("NMR", zoom));
    v.zoomable = true;
    v.zoomWidths = {97};
    summary(v, "S_MR", 9, "Momentum Rating", "Processing Momentum report, please wait..", {12, 13, "Momentum Rating "});
    // The box names the rating's provider, then " Momentum Rating". The node stands
    // after the broker reports', a later row.
    rows.push_back({PageId::MomentumRating,
                    Scope::PerStock,
                    {analysts("UpdateMomentumRating", 12, "/momentum-rating-single-company.asp?symbol={LCASE}",
                              "{SYM}_mr.Sh", "Updating {SYM} Momentum Rating")},
                    {updateBox(12, "Analyst Desk Momentum Rating")},
                    {v},
                    {after(stockLeaf("NMR", "Momentum Rating", "NMR"), "BR")}});
}

void addBrokerReports(std::vector<PageKind>& rows)
{
    View v = sheet("BRP", zoom);
    v.zoomable = true;
    v.zoomWidths = {12, 20, 65};
    summary(v, "S_BRP", 10, "Broker Reports", "Processing Broker Reports report, please wait..",
            {13, 14, "Broker Reports "});
    rows.push_back({PageId::BrokerReports,
                    Scope::PerStock,
                    {analysts("UpdateBrokerReports", 13, "/reports-single-company.asp?symbol={LCASE}", "{SYM}_brp.Sh",
                              "Updating {SYM} Broker Reports")},
                    {updateBox(13, "Broker Reports")},
                    {v},
                    {after(stockLeaf("BR", "Broker Reports", "BRP"), "DN")}});
}

void addProfile(std::vector<PageKind>& rows)
{
    View v = sheet("Profile", zoom);
    v.zoomable = true;
    v.zoomWidths = {1, 97, 1};
    // Profile gets a chooser box (0, flag 0) but no summary call, so no section name, order or
    // headline is set.
    chooser(v, {0, 0, "Profile"});
    rows.push_back(
        {PageId::Profile,
         Scope::PerStock,
         {perStock("UpdateProfile", 14, Site::CompanyProfile, "/cgi-bin/brand_newsalert_mlist.cgi?symbol={UCASE}",
                   "{SYM}_P.Sh", Fetch, Rows::SetTwoChars, SizeRule::Below, 2500, "Updating {SYM} Profile", End)},
         {updateBox(14, "Profile")},
         {v},
         {first(stockLeaf("AR", "Profile", "Profile", 9))}});
}

void addShortInterest(std::vector<PageKind>& rows)
{
    View v = sheet("SI", zoom);
    v.zoomable = true;
    v.zoomWidths = {20, 25, 25, 25};
    symbolReport(v, false);
    report(v, "Misc", " Short Interest.Htm", "Short Interest");
    // Order 15, the highest among these rows; box and flag 18.
    summary(v, "S_SI", 15, "Short Interest", "Processing Short Interest report, please wait..",
            {18, 18, "Short Interest", unticked});
    rows.push_back({PageId::ShortInterest,
                    Scope::PerStock,
                    {perStock("UpdateShortInterest", 88, Site::ShortInterest,
                              "/asp/quotes_full.asp?kind=shortint&symbol={UCASE}%60&selected={UCASE}%60", "{SYM}_SI.Sh",
                              Sock, Rows::Set, SizeRule::NameTestBelow, 2500, "Updating {SYM} Short Interest ", Next)},
                    {updateBox(88, "Short Interest ")},
                    {v},
                    {after(stockLeaf("SI", "Short Interest ", "SI"), "Options")}});
}

void addQuotePage(std::vector<PageKind>& rows)
{
    // One stock's quote page, fetched by the run itself (UpdateCurrentPrices) into
    // one file that each stock's page overwrites; its parser asks for it as
    // "YahooQuote.Sh". No view reads it: the quotes view shows the set.
    Download d =
        perStock("UpdateCurrentPrices", 1, Site::Price, "/q?s={LCASE}&d=t", "Yahooquote.Sh", Fetch,
                 Rows::ThroughCountTwoChars, SizeRule::None, 0, "Updating Current Price - {SYM} Current Prices", Next);
    // The file is written as "Yahooquote.Sh" while the parser asks for "YahooQuote.Sh"; both names
    // are kept on the download.
    d.askedFileName = QStringLiteral("YahooQuote.Sh");
    rows.push_back({PageId::QuotePage, Scope::PerStock, {d}, {updateBox(1, "Update Current Stock Prices")}, {}, {}});
}

}  // namespace

// Each call appends one row, so this sequence is the rows' order; summary orders do not follow it,
// since insider trades, the sixth row, has order 11, while the orders given across these rows run
// 0 to 15 without repeats.
void addStockPages(std::vector<PageKind>& rows)
{
    addRecommendation(rows);
    addNews(rows);
    addBalanceSheet(rows);
    addIncomeStatement(rows);
    addEstimates(rows);
    addInsiderTrades(rows);
    addQuarterlyReports(rows);
    addOptions(rows);
    addSplitsHistory(rows);
    addUpgradesHistory(rows);
    addDowngradesHistory(rows);
    // A leaf may name a fixed node from a later row, as the momentum rating's leaf names "BR",
    // added by the next call.
    addMomentumRating(rows);
    addBrokerReports(rows);
    addProfile(rows);
    addShortInterest(rows);
    addQuotePage(rows);
}

}  // namespace pages
