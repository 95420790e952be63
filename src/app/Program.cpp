#include "app/Program.h"

#include "services/SpeechEngine.h"
#include "sheets/ReportsPort.h"
#include "sheets/Zoom.h"
#include "views/ViewHost.h"

Program::Program()
    : m_voice(MakeProgramVoice()), m_seams{m_boxes, m_desktop, m_dialer, *m_voice}
{
    // Views shown before the main window exists draw into the zoom windows' grid.
    setDefaultViewHost(&zoomWindows());
    installReportsPort(&m_reports);
}

// The main window is never deleted (it lives to the end of the process), so nothing
// reaches the seams once they go; the voice is stopped before the application object
// goes.
Program::~Program() = default;
