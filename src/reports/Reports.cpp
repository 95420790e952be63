/*
 * Writes data-sheet reports as HTML files under Cache/Reports and opens each one with the shell. A
 * view code is looked up in m_members to get its data-sheet suffix, folder, file name, page look
 * and builder. run reads the cached data-sheet page, may ask before a long option list, frames the
 * builder's table with HtmlPageHead, HtmlTableOpen and Footer, and converts the text to
 * Windows-1252 bytes. PublishReport commits the bytes, puts the needed pictures in the program
 * folder and opens the file. The current-prices report is built from the stock records rather than
 * from a cached page, and HtmlReport is the entry point for both kinds.
 */
#include "reports/Reports.h"

#include "core/Misc.h"
#include "pages/PageText.h"
#include "platform/AppPath.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Runtime.h"
#include "reports/QuoteExport.h"
#include "platform/Shell.h"
#include "platform/Sites.h"
#include "reports/ReportMembers.h"
#include "reports/ReportPictures.h"
#include "stockdata/EntryRules.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcReports, "tradewright.reports")

using namespace reports;

// An empty bgColor leaves out the BGCOLOR attribute. Title and subtitle go in as given, so a
// caller passing page text must escape it first, as BuildPage does with the company name.
QString Reports::HtmlPageHead(const QString& bgColor, const QString& title, const QString& subTitle)
{
    QString head = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Tradewright</TITLE></HEAD>\r\n<BODY");
    if (!bgColor.isEmpty())
        head += QStringLiteral(" BGCOLOR=\"") + bgColor + QStringLiteral("\" ");
    head += QStringLiteral(">\r\n<P><CENTER><FONT SIZE=\"+1\" FACE=\"Times New Roman\"><H2>") + title +
            QStringLiteral("</H2>\r\n<U><B>") + subTitle + QStringLiteral("</B></U></FONT></CENTER>");
    return head;
}

QString Reports::HtmlTableOpen(const QString& border, const QString& cellSpacing, const QString& cellPadding,
                               const QString& width, const QString& height)
{
    QString open = QStringLiteral("<P><CENTER><TABLE ");
    // An attribute with an empty value is left out. With border "1", spacing "", padding "3",
    // width "100%" and height "", the result is <P><CENTER><TABLE  BORDER="1"  CELLPADDING="3"
    // WIDTH="100%" > followed by CRLF.
    const std::pair<const char*, const QString*> attributes[] = {
        {"BORDER", &border}, {"CELLSPACING", &cellSpacing}, {"CELLPADDING", &cellPadding},
        {"WIDTH", &width},   {"HEIGHT", &height},
    };
    for (const auto& [name, value] : attributes)
        if (!value->isEmpty())
            open += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + *value + QStringLiteral("\" ");
    return open + QStringLiteral(">\r\n");
}

// Closes the table, centre and paragraph opened by HtmlTableOpen and the body and HTML opened by
// HtmlPageHead, so every framed page ends here. The month and day have no leading zeros, and the
// hour is in 12-hour form with AM or PM.
QString Reports::Footer()
{
    // The date and time in fixed forms, whatever the desktop's language.
    const QDateTime now = Clock::Now();
    const QLocale c = QLocale::c();
    return QStringLiteral("</TABLE></CENTER></P><P><CENTER><HR></CENTER></P><P><I>Made By Tradewright 5.0</I>"
                          "<BR><i>Last updated:\r\n") +
           c.toString(now.date(), QStringLiteral("M/d/yyyy")) + QLatin1Char(' ') +
           c.toString(now.time(), QStringLiteral("h:mm:ss AP")) + QStringLiteral(" </i></BODY></HTML>");
}

bool Reports::SymbolAccepted(const QString& symbol)
{
    // A file-safe symbol passes without any message; any other symbol is refused with a box, so no
    // path is ever built from it.
    if (IsFileSafeSymbol(symbol))
        return true;
    Dialogs::MsgBox(QStringLiteral("No report was written: the symbol \"") + symbol +
                        QStringLiteral("\" cannot be part of a file name."),
                    Dialogs::vbExclamation, QStringLiteral("Reports"));
    return false;
}

QString Reports::DataSheetPath(const QString& symbol, const QString& suffix)
{
    // The suffix follows the symbol directly, with no separator.
    return ResolvePath(AppPath() + QStringLiteral("/Cache/DataSheet/") + symbol + suffix);
}

QString Reports::ReportPath(const QString& folder, const QString& fileName)
{
    QString dir = AppPath() + QStringLiteral("/Cache/Reports");
    if (!folder.isEmpty())
        dir += QLatin1Char('/') + folder;
    dir = ResolvePath(dir);
    // A folder that cannot be made is only logged; the later commit is what reports the failure to
    // the user.
    if (!MakeDir(dir))
        qCWarning(lcReports) << "the report folder" << dir << "could not be made";
    return ResolvePath(dir + QLatin1Char('/') + fileName);
}

void Reports::OpenReport(const QString& path)
{
    Shell::Open(path);
}

void Reports::SayNotWritten(const QString& path, const QString& why, const QString& title)
{
    Dialogs::MsgBox(NotWrittenText(path, why), Dialogs::vbExclamation + Dialogs::vbOKOnly, title);
}

bool Reports::PublishReport(const QString& path, const QByteArray& bytes, std::initializer_list<const char*> pictures)
{
    // The bytes are only staged here; the overload below commits them, so the file is complete
    // only after that commit.
    FileReplacer file(path, FileReplacer::Kind::Save, false);
    file.write(bytes);
    return PublishReport(path, file, pictures);
}

bool Reports::PublishReport(const QString& path, FileReplacer& file, std::initializer_list<const char*> pictures)
{
    QString why;
    // Every report, whichever overload is used, ends with one more CRLF.
    file.write(QByteArrayLiteral("\r\n"));
    const bool written = file.commit(&why);
    if (!written)
        qCWarning(lcReports) << "the report" << path << "was not written:" << why;
    // Lets the window repaint before a message box or the shell opening the file.
    DoEvents();
    if (!written) {
        SayNotWritten(path, why, QStringLiteral("Reports"));
        return false;
    }
    // Pictures are put only once the report is written. A picture that fails is only logged, and
    // the report still opens and the call returns true.
    for (const char* picture : pictures)
        PutReportPicture(QLatin1String(picture));
    OpenReport(path);
    DoEvents();
    return true;
}

// Returns the part of the page starting at the "Int" that follows "Puts"; run treats its length as
// the size of the option list.
QStringView Reports::OptionData(const QString& page)
{
    const int puts = FindText(1, page, QStringLiteral("Puts"));
    const int interest = FindText(puts + 1, page, QStringLiteral("Int"));
    return QStringView(page).mid(interest);
}

// Gives the path relative to Cache/Reports, for example folder "F", symbol "XYZ" and name "N" give
// "F/XYZN". An unknown code gives an empty string.
QString Reports::ReportFileName(const QString& viewCode, const QString& symbol) const
{
    const Member* m = m_members.find(viewCode);
    if (!m)
        return QString();
    return m->folder + QLatin1Char('/') + symbol + m->name;
}

QString Reports::BuildPage(const QString& viewCode, const QString& page, const QString& companyName) const
{
    const Member* m = m_members.find(viewCode);
    if (!m)
        return QString();
    // The head uses the writer's look, a full-width table and no height. The builder receives the
    // raw data-sheet page and this frame, and its result is the whole page, so it must add
    // frame.footer itself.
    const Frame frame{HtmlPageHead(QLatin1String(m->colour), EscapeHtmlText(companyName), m->subtitle) +
                          HtmlTableOpen(QLatin1String(m->border), QLatin1String(m->spacing), QLatin1String(m->padding),
                                        QStringLiteral("100%"), QString()),
                      Footer(), m->view};
    return m->build(page, frame);
}

void Reports::run(const QString& viewCode, const QString& symbol)
{
    const Member* m = m_members.find(viewCode);
    // Because of the short-circuit, SymbolAccepted shows its box only for a non-empty symbol of a
    // known view. Otherwise nothing is read or written.
    if (!m || symbol.isEmpty() || !SymbolAccepted(symbol))
        return;
    // The busy pointer lasts until run returns, including while the question box is open.
    BusyPointer busy;
    const QString page = ReadFile(DataSheetPath(symbol, m->suffix));
    DoEvents();
    // Asks only for writers that set a question and only when the option data passes 30000
    // characters. Cancel ends without writing a file; OK goes on to build the report.
    if (m->question && OptionData(page).size() > 30000) {
        if (Dialogs::MsgBox(QLatin1String(m->question), Dialogs::vbOKCancel + Dialogs::vbInformation,
                            QStringLiteral("To many records")) == Dialogs::vbCancel)
            return;
    }
    QString report;
    try {
        // BuildPage looks up the same member again from the view code.
        report = BuildPage(viewCode, page, GetSelectedName());
    } catch (const std::exception& e) {
        // A step that fails is passed over: the report keeps its footer.
        qCWarning(lcReports) << "the report" << viewCode << "of" << symbol << "could not be laid out:" << e.what();
        // After a failed layout, the page is the footer alone, and it is still published.
        report = Footer();
    }
    PublishReport(ReportPath(m->folder, symbol + m->name), toCp1252(report));
}

void Reports::H_ABS(const QString& symbol)
{
    run(QStringLiteral("ABS"), symbol);
}
void Reports::H_AIS(const QString& symbol)
{
    run(QStringLiteral("AIS"), symbol);
}
void Reports::H_Calls(const QString& symbol)
{
    run(QStringLiteral("Call"), symbol);
}
void Reports::H_Puts(const QString& symbol)
{
    run(QStringLiteral("Put"), symbol);
}
void Reports::H_IT(const QString& symbol)
{
    run(QStringLiteral("IT"), symbol);
}
void Reports::H_EC(const QString& symbol)
{
    run(QStringLiteral("EC"), symbol);
}
void Reports::H_ER(const QString& symbol)
{
    run(QStringLiteral("ER"), symbol);
}
void Reports::H_EH(const QString& symbol)
{
    run(QStringLiteral("EH"), symbol);
}
void Reports::H_EG(const QString& symbol)
{
    run(QStringLiteral("EG"), symbol);
}
void Reports::H_QR(const QString& symbol)
{
    run(QStringLiteral("QR"), symbol);
}
void Reports::H_SI(const QString& symbol)
{
    run(QStringLiteral("SI"), symbol);
}

// Builds the current-prices table straight from the stock records. The 21 captions must stay in
// the order of the picture cell followed by the 20 cells of each row.
QString Reports::BuildCurrentPage()
{
    QString page = HtmlPageHead(QStringLiteral("#EFFAF9"), QStringLiteral("Current Stock Prices"), QString()) +
                   HtmlTableOpen(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("100%"),
                                 QString()) +
                   QStringLiteral("<TR>\r\n");
    static const char* const captions[] = {
        "&nbsp;",         "Companey",     "Last Sale",   "Change", "% Change",        "Volume",
        "Today's High",   "Today's Low",  "Bid",         "Ask",    "Last Trade Size", "Open",
        "Previous Close", "52 Week High", "52 Week Low", "EPS",    "P/E Ratio",       "Dividend Per Share",
        "Exchange",       "Industry",     "Last Update",
    };
    for (const char* caption : captions)
        page += QStringLiteral("<th align=\"center\" nowrap>") + QLatin1String(caption) + QStringLiteral("</th>\r\n");
    page += QStringLiteral("</tr>\r\n<tr>\r\n");

    const QString left = QStringLiteral("<td align=\"left\" nowrap><font size=-1>");
    const QString right = QStringLiteral("<td align=\"right\" nowrap><font size=-1>");
    const QString centre = QStringLiteral("<td align=\"center\" nowrap><font size=-1>");
    const auto& stocks = Stocks();
    // Keeps the row index within 0 to kStockRows-1 whatever StockCount returns; a negative count
    // gives no rows.
    const int count = std::clamp<int>(StockCount(), 0, kStockRows);
    for (int i = 0; i < count; ++i) {
        const StockRec& r = stocks[static_cast<std::size_t>(i)];
        // The coloured change is field 6 (PctChange): "-" down, "0" unchanged, any
        // other text (an empty one too) up.
        QString image = QStringLiteral("<td align=\"center\"><img src=\"../../up.gif\"></td>");
        QString changeCell = QStringLiteral("<td align=\"right\" nowrap><font size=-1 color=#006600>");
        // For example, "-1.2%" gives the down picture in red, "0.00%" a blank cell in black, and
        // "1.5%" the up picture in green.
        if (r.PctChange.startsWith(QLatin1Char('-'))) {
            image = QStringLiteral("<td align=\"center\"><img src=\"../../dn.gif\"></td>");
            changeCell = QStringLiteral("<td align=\"right\" nowrap><font size=-1 color=#ff0000>");
        } else if (r.PctChange.startsWith(QLatin1Char('0'))) {
            image = QStringLiteral("<td align=\"center\">&nbsp;</td>");
            changeCell = QStringLiteral("<td align=\"right\" nowrap><font size=-1 color=#000000>");
        }
        page += image;
        // A stock no page has named yet goes by its symbol, as its row in the quotes view does.
        const QString name = NameOrSymbol(r);
        const std::pair<const QString*, const QString*> cells[] = {
            {&left, &name},
            {&right, &r.LastPrice},
            {&right, &r.Change},
            {&changeCell, &r.PctChange},
            {&right, &r.Volume},
            {&right, &r.DayHigh},
            {&right, &r.DayLow},
            {&right, &r.Bid},
            {&right, &r.Ask},
            {&centre, &r.LastTradeSize},
            {&right, &r.OpenPrice},
            {&right, &r.PrevClose},
            {&right, &r.YearHigh},
            {&right, &r.YearLow},
            {&centre, &r.EPS},
            {&centre, &r.PERatio},
            {&centre, &r.DivPerShare},
            {&left, &r.Exchange},
            {&left, &r.Industry},
            {&centre, &r.LastTradeTime},
        };
        // Every cell's text is escaped, and the font opened by each cell opening is closed with
        // its cell.
        for (const auto& [opening, text] : cells)
            page += *opening + EscapeHtmlText(*text) + QStringLiteral("</font></td>\r\n");
        // Each row ends by opening the next one, so after the last stock an empty row is left
        // open; the close below ends it.
        page += QStringLiteral("</tr>\r\n<tr>\r\n");
    }
    page += QStringLiteral("</tr>\r\n") + Footer();
    return page;
}

void Reports::H_Current()
{
    BusyPointer busy;
    // An empty folder puts this report directly in Cache/Reports.
    const QString path = ReportPath(QString(), QStringLiteral("Stock Prices.Htm"));
    DoEvents();
    // Both pictures are always put, whichever directions the rows show.
    PublishReport(path, toCp1252(BuildCurrentPage()), {"up.gif", "dn.gif"});
}

void Reports::Export(int Index)
{
    // Quote export is entirely handled by QuoteExport.
    QuoteExport::Export(Index);
}

void Reports::HtmlReport(const QString& viewCode, const QString& symbol, bool fromMainWindow)
{
    // There is no return after H_Current, so a non-empty symbol still goes on to the view lookup
    // below.
    if (viewCode == QLatin1String("Current"))
        H_Current();
    if (symbol.isEmpty())
        return;
    const Member* m = m_members.find(viewCode);
    // A view marked mainWindowOnly is skipped when the call does not come from the main window.
    if (!m || (m->mainWindowOnly && !fromMainWindow))
        return;
    run(viewCode, symbol);
}
