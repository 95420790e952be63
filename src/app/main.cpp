// Tradewright's entry point: one copy per user, then the start-up (StartUp::Main)
// hands over to the windows and the event loop.
#include "app/AppMainWindow.h"
#include "app/StartUp.h"
#include "core/Connect.h"
#include "core/ErrorLog.h"
#include "core/frmSplashInfo.h"
#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"
#include "platform/Allocator.h"
#include "platform/DialogBoxes.h"
#include "platform/EventDispatcher.h"
#include "reports/Reports.h"
#include "services/SpeechEngine.h"
#include "sheets/ReportsPort.h"
#include "sheets/Zoom.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

#include <exception>
#include <optional>

int main(int argc, char** argv)
{
    TuneAllocator();
    PlainEventDispatcher dispatcher;
    QApplication app(argc, argv);
    dispatcher.chosen();
    QApplication::setApplicationName(QStringLiteral("Tradewright"));
    QApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
    SplashInfo::SetProgramVersion(QStringLiteral(TW_VERSION));
    installShellRefusalLogging();
    // The engine's facades get their windows here (the editing windows come with the
    // main window, which owns them); a facade left without one logs every call as a
    // fault.
    Dialogs::install(&Dialogs::boxes());
    setDefaultViewHost(&zoomWindows());
    // The page kinds joined with what draws, reports and summarises them: a wiring
    // line that does not fit the catalogue ends the start before any window.
    std::optional<kinds::KindAssembly> pageKinds;
    try {
        pageKinds.emplace(pages::Catalogue(), kinds::ProgramWiring());
    } catch (const std::exception& e) {
        qCritical() << "the page kinds are wired wrongly:" << e.what();
        LogError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("Tradewright"), QStringLiteral("main"), false);
        return 1;
    }
    Reports reports(pageKinds->reports());  // the report and export menus' port
    installReportsPort(&reports);
    InstallSpeechEngine();  // created lazily: the speech service starts only when something is spoken

    AppMainWindow mainWindow(*pageKinds);
    StartUp start(mainWindow);
    if (!start.Main())
        return 0;  // another copy runs
    // A start that failed before any window showed must not leave a process
    // running with nothing on screen.
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown = shown || w->isVisible();
    if (!shown)
        return 1;
    return app.exec();
}
