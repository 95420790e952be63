#pragma once

#include "app/MainWindowFactory.h"
#include "kinds/KindAssembly.h"
#include "sheets/ViewRunner.h"

// The program's main window behind the start-up: the one frmMain, created and
// loaded the first time it is asked for, and the program's one view runner, made
// with this object at start and handed to the window.
class AppMainWindow : public MainWindowFactory
{
public:
    // kinds: the program's assembled page kinds, which outlive the window.
    explicit AppMainWindow(const kinds::KindAssembly& kinds);
    void showMainWindow(SplashProgress& splash) override;

private:
    const kinds::KindAssembly& m_kinds;
    ViewRunner m_views;
};
