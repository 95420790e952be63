#pragma once

#include "app/AppMainWindow.h"
#include "app/StartUp.h"
#include "core/DesktopShell.h"
#include "kinds/KindAssembly.h"
#include "platform/DialogBoxes.h"
#include "platform/Dialer.h"
#include "platform/Seams.h"
#include "platform/Speech.h"
#include "reports/Reports.h"

#include <memory>

// The program as its start makes it: the seams (the real boxes, the desktop that logs
// what it refuses, the route probe and the voice) bound for the program's life, the
// catalogue of page kinds and the kinds joined with what draws, reports and
// summarises them, the report menus' port, the main window and the start-up over it.
// Each part is handed what it needs when it is made, so a start without one of them
// cannot be built. main() and the start-up benchmark both make one, so the two cannot
// drift apart. Make it after the application object: the voice must go before that
// does.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    StartUp& start() { return m_start; }

private:
    Dialogs::MessageBoxes m_boxes;
    DesktopShell m_desktop;
    Dialer::RouteProbe m_dialer;
    // Made at start but started only when something is first spoken.
    std::unique_ptr<Speech::Engine> m_voice;
    Seams m_seams;
    SeamsInUse m_bound{m_seams};
    // The one catalogue of page kinds: every part that looks a fact of a kind up is
    // handed it (through the kinds' assembly and the main window's wiring).
    const pages::PageCatalogue m_catalogue = pages::ProgramCatalogue();
    // A wiring line that does not fit the catalogue throws here, logged.
    kinds::KindAssembly m_kinds;
    Reports m_reports;  // the report and export menus' port, handed to the main window
    AppMainWindow m_mainWindow;
    StartUp m_start{m_catalogue, m_mainWindow};
};
