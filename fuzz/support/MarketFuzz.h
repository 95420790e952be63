#pragma once

// What the market-view targets share: the input laid down as a market page of the
// cache, then the view, with and without ZoomMode; the contract's state checked
// after each.

#include "FuzzKinds.h"
#include "ViewFuzz.h"

#include "sheets/ViewRegistry.h"

namespace fuzz {

inline ViewRunner& marketRunner()
{
    static PlainHost host;
    static ViewRunner runner(host, programKinds().views());
    ResetProgramState();
    StdRowHeight() = 300;
    host.mainGrid()->setWidth(10000);
    QDir().mkpath(AppPath() + QStringLiteral("/Cache/DataSheet"));
    return runner;
}

inline void writeMarketPage(const char* fileName, const QByteArray& input)
{
    writeFile(AppPath() + QStringLiteral("/Cache/DataSheet/") + QLatin1String(fileName), input);
}

// View code with key over the page already written; a filled grid has cols columns,
// a failed one the one-cell message (or what it showed before).
inline void runMarketView(ViewRunner& runner, const char* code, const char* key)
{
    const ViewRow* row = programKinds().views().find(QLatin1String(code));
    check(row && row->builder, "the view is built");
    for (const bool zoom : {false, true}) {
        ZoomMode() = zoom;
        runner.show(QLatin1String(code), QLatin1String(key));
        checkRestored(*runner.host().mainGrid(), code, zoom && !row->view->zoomAware);
    }
    ZoomMode() = false;
    trimErrorLog();
}

}  // namespace fuzz
