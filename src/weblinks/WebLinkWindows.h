#pragma once

#include <QString>

// How the tree, the news links and the button bar show the query windows of the
// web links. The main window hands its own (weblinks/WebLinkWindowWidgets) to the
// parts that open them; a test hands its own.
class WebLinkWindows
{
public:
    virtual ~WebLinkWindows() = default;
    // BigChart, "Chart Explorer": modeless, owned by the main window.
    virtual void showChartExplorer() = 0;
    // TechGraph, "Technical Graph Explorer": modeless, owned by the main window.
    virtual void showTechnicalGraphs() = 0;
    // Reuters, the headline query: loaded, firstSymbol put into its first symbol
    // box, shown modeless and owned by the main window.
    virtual void showHeadlineQuery(const QString& firstSymbol) = 0;
    // Scr, the screener: placed and shown modeless.
    virtual void showScreener() = 0;
};
