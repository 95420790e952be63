#pragma once

class ReportsPort;
class ViewRegistry;
namespace pages {
class PageCatalogue;
}
namespace summary {
class SummarySections;
}

// What the program's start (app/Program) hands the main window, all of it made
// before the window and outliving it: the catalogue of page kinds its parts look
// their facts up in, the views its runner shows, the summary chooser's sections and
// the port its "Reports" menu and its zoom windows' "Export" menus write through.
struct MainWindowWiring
{
    const pages::PageCatalogue& catalogue;
    const ViewRegistry& views;
    const summary::SummarySections& sections;
    ReportsPort& reports;
};
