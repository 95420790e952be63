#pragma once

#include "app/MainWindowFactory.h"
#include "kinds/KindAssembly.h"
#include "shell/MainWindowWiring.h"

class frmMain;
class ReportsPort;

namespace Dialogs {
class MessageBoxes;
}

// The program's main window behind the start-up: the one frmMain, created and
// loaded the first time it is asked for, with the wiring the program's start made
// for it (it makes its own view runner and zoom windows from that). The program's
// boxes are told it, as the boxes that do not wait belong to it.
class AppMainWindow : public MainWindowFactory
{
public:
    // kinds: the program's assembled page kinds; reports: the report menus' port;
    // boxes: the program's real boxes. All outlive the window.
    AppMainWindow(const kinds::KindAssembly& kinds, ReportsPort& reports, Dialogs::MessageBoxes& boxes);
    void showMainWindow(SplashProgress& splash) override;

private:
    MainWindowWiring m_wiring;
    Dialogs::MessageBoxes& m_boxes;
    frmMain* m_window = nullptr;
};
