#include "app/Program.h"

#include "core/ErrorLog.h"
#include "kinds/ProgramWiring.h"
#include "services/SpeechEngine.h"

#include <exception>

namespace {

// The page kinds joined with what draws, reports and summarises them; a wiring line
// that does not fit the catalogue is logged and ends the start before any window.
kinds::KindAssembly assembledKinds(const pages::PageCatalogue& catalogue)
{
    try {
        return kinds::KindAssembly(catalogue, kinds::ProgramWiring());
    } catch (const std::exception& e) {
        LogError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("Tradewright"), QStringLiteral("main"), false);
        throw;
    }
}

}  // namespace

Program::Program()
    : m_voice(MakeProgramVoice()),
      m_seams{m_boxes, m_desktop, m_dialer, *m_voice},
      m_kinds(assembledKinds(m_catalogue)),
      m_reports(m_kinds.reports()),
      m_mainWindow(m_kinds, m_reports, m_boxes)
{}

// The main window is never deleted (it lives to the end of the process), so nothing
// reaches the seams once they go; the voice is stopped before the application object
// goes.
Program::~Program() = default;
