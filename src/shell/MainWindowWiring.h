#pragma once

class ReportsPort;
class ViewRegistry;
namespace summary {
class SummarySections;
}

// What the program's start (app/Program) hands the main window, all of it made
// before the window and outliving it: the views its runner shows, the summary
// chooser's sections and the port its "Reports" menu and its zoom windows' "Export"
// menus write through.
struct MainWindowWiring
{
    const ViewRegistry& views;
    const summary::SummarySections& sections;
    ReportsPort& reports;
};
