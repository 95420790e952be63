#include "app/AppMainWindow.h"

#include "platform/DialogBoxes.h"
#include "shell/frmMain.h"

AppMainWindow::AppMainWindow(const kinds::KindAssembly& kinds, ReportsPort& reports, Dialogs::MessageBoxes& boxes)
    : m_wiring{kinds.catalogue(), kinds.views(), kinds.summary(), reports}, m_boxes(boxes)
{}

void AppMainWindow::showMainWindow(SplashProgress& splash)
{
    // Made once and never deleted: the window lives to the end of the process, and
    // the program's exit (ExitProgram) is written for that. Its destructor would take
    // the tree, the run and the widgets down at exit, a road the program never takes.
    if (!m_window) {
        m_window = new frmMain(m_wiring);
        m_boxes.setMainWindow(m_window);
    }
    // The first Show runs the window's load, which takes the splash progress on
    // from 60 and unloads the splash.
    m_window->Show(splash);
}
