// Tradewright's entry point: one copy per user, then the start-up (StartUp::Main)
// hands over to the windows and the event loop.
#include "app/Program.h"
#include "core/frmSplashInfo.h"
#include "platform/Allocator.h"
#include "platform/EventDispatcher.h"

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
    // Everything the program is made of, each part handed what it needs. A part that
    // does not fit (a page kind's wiring line against the catalogue) ends the start
    // before any window; Program has logged it.
    std::optional<Program> program;
    try {
        program.emplace();
    } catch (const std::exception& e) {
        qCritical() << "the program could not be put together:" << e.what();
        return 1;
    }
    if (!program->start().Main())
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
