/*
 * Carries out the tree's openers. Each one runs inside guarded, which logs and swallows any
 * exception. An opener reads the selected symbol, checks it, builds an address from the WebLinks
 * tables and passes it to open, which skips an empty address and otherwise calls OpenURL, then
 * DoEvents. The stock-news opener with the headline-query index goes to the WebLinkWindows
 * interface instead of the browser. The two Show functions only forward to that interface.
 */
#include "weblinks/WebLinks.h"

#include "core/Misc.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "stockdata/ProgramState.h"
#include "weblinks/WebAddresses.h"
#include "weblinks/WebLinkWindows.h"

#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcWebLinks, "tradewright.weblinks")

const QString kNoSymbolTitle = QStringLiteral("No stock symbol selected");

void noSymbol(const char* text)
{
    Dialogs::MsgBox(QLatin1String(text), Dialogs::vbInformation + Dialogs::vbOKOnly, kNoSymbolTitle);
}

// Opens address when there is one, then lets pending events run.
void open(const QString& address)
{
    // An empty address opens nothing, and no pending events are run for it.
    if (address.isEmpty())
        return;
    OpenURL(address);
    DoEvents();
}

// Runs body; a failure ends the opener without a message (it is logged).
template <typename Body>
void guarded(const char* name, Body body)
{
    try {
        // A std::exception puts its own message into the log, and any other thrown value is logged
        // with a generic line. In both cases the opener ends quietly.
        body();
    } catch (const std::exception& e) {
        qCInfo(lcWebLinks) << name << "ended:" << e.what();
    } catch (...) {
        qCInfo(lcWebLinks) << name << "ended by an unknown failure";
    }
}

}  // namespace

void OpenStockChart(WebLinkWindows&, int Index)
{
    guarded("OpenStockChart", [Index] {
        const QString symbol = CurrentSymbol();
        if (symbol.isEmpty()) {
            noSymbol("Select any stock graph.");
            return;
        }
        open(WebLinks::StockChartAddress(Index, symbol));
    });
}

void OpenStockNews(WebLinkWindows& windows, int Index)
{
    guarded("OpenStockNews", [&windows, Index] {
        const QString symbol = CurrentSymbol();
        if (symbol.isEmpty()) {
            noSymbol("Select any stock.");
            return;
        }
        // The hourglass while the page or the window opens, given back on every way out.
        BusyPointer busy;
        // The headline query is a window, not a page, so no address is built for this index.
        if (Index == WebLinks::HeadlineQueryNews) {
            windows.showHeadlineQuery(symbol.toUpper());
            DoEvents();
            return;
        }
        open(WebLinks::StockNewsAddress(Index, symbol));
    });
}

void OpenFundamentalChart(WebLinkWindows&, int Index)
{
    guarded("OpenFundamentalChart", [Index] {
        if (!AskConnect())
            return;
        BusyPointer busy;
        const QString symbol = CurrentSymbol();
        // This check also turns away a one-character symbol, not only an empty one.
        if (symbol.size() < 2) {
            // The hourglass is given back before the box is shown, so it is not up while the box
            // waits for the user.
            busy.release();
            noSymbol("Select Some Stock Symbol.");
            return;
        }
        open(WebLinks::FundamentalChartAddress(Index, symbol));
    });
}

void MessageBoardURL(WebLinkWindows&, int Index)
{
    guarded("MessageBoardURL", [Index] {
        // When AskConnect answers false, the opener ends without any message.
        if (!AskConnect())
            return;
        const QString symbol = CurrentSymbol();
        if (symbol.isEmpty())
            return;
        open(WebLinks::MessageBoardAddress(Index, symbol));
    });
}

void IndustryGroupURL(WebLinkWindows&, int Index)
{
    guarded("IndustryGroupURL", [Index] { open(WebLinks::IndustryGroupAddress(Index, CurrentSymbol())); });
}

void TVStreamURL(WebLinkWindows&, int Index)
{
    guarded("TVStreamURL", [Index] { open(WebLinks::TVStreamAddress(Index)); });
}

void RadioStreamURL(WebLinkWindows&, int Index)
{
    guarded("RadioStreamURL", [Index] { open(WebLinks::RadioStreamAddress(Index)); });
}

void ShowBigChart(WebLinkWindows& windows, int)
{
    windows.showChartExplorer();
}

void ShowTechGraph(WebLinkWindows& windows, int)
{
    windows.showTechnicalGraphs();
}
