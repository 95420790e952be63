/*
 * Keeps at most one instance of each query window through QPointer fields, which become null once
 * a window is destroyed. The next show call then builds a new window, loads it, sizes it and
 * centres it on the owner. A window that still exists is only shown, raised and activated.
 */
#include "weblinks/WebLinkWindowWidgets.h"

#include "platform/WindowPlacement.h"
#include "weblinks/BigChart.h"
#include "weblinks/Reuters.h"
#include "weblinks/Scr.h"
#include "weblinks/TechGraph.h"

#include <QLineEdit>

namespace {

// Loads the window the first time, then shows it in front; a new window is
// centred on the owner.
template <typename Window>
Window* showWindow(QPointer<Window>& window, QWidget* owner)
{
    const bool fresh = !window;
    if (fresh) {
        window = new Window(owner);
        window->Form_Load();
        window->adjustSize();
        if (owner)
            CentreOver(*window, *owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace

void WebLinkWindowWidgets::showChartExplorer()
{
    showWindow(m_chart, m_owner);
}

void WebLinkWindowWidgets::showTechnicalGraphs()
{
    showWindow(m_graph, m_owner);
}

void WebLinkWindowWidgets::showHeadlineQuery(const QString& firstSymbol)
{
    Reuters* news = showWindow(m_news, m_owner);
    // This runs after showWindow returns, so the symbol goes into the loaded window. A window that
    // is reused also gets the new symbol.
    news->txtSymbol[0]->setText(firstSymbol);
}

void WebLinkWindowWidgets::showScreener()
{
    showWindow(m_screen, m_owner);
}
