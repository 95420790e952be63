#pragma once

#include "app/MainWindowFactory.h"
#include "kinds/KindAssembly.h"
#include "shell/MainWindowWiring.h"

class frmMain;
class ReportsPort;

// The program's main window behind the start-up: the one frmMain, created and
// loaded the first time it is asked for, with the wiring the program's start made
// for it (it makes its own view runner and zoom windows from that).
class AppMainWindow : public MainWindowFactory
{
public:
    // kinds: the program's assembled page kinds; reports: the report menus' port.
    // Both outlive the window.
    AppMainWindow(const kinds::KindAssembly& kinds, ReportsPort& reports);
    void showMainWindow(SplashProgress& splash) override;

private:
    MainWindowWiring m_wiring;
    frmMain* m_window = nullptr;
};
