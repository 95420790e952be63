// Shared main() of every test program: headless Qt, a throw-away program folder and
// settings file, and no real dialogs or browser: the seams are bound to test doubles,
// so an unscripted dialog or shell call is answered instead of waiting for a person.
#include "RecordingSpeech.h"
#include "TestDoubles.h"

#ifndef TW_TEST_PLATFORM_ONLY
#include "core/WindowEffects.h"
#endif
#include "platform/AppPath.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {
std::optional<SeamsInUse> g_bound;
}

void test::unbindSeams()
{
    g_bound.reset();
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
    qputenv("TRADEWRIGHT_HOME", (home.path() + "/app").toUtf8());
    QApplication app(argc, argv);
    SetAppPath(home.path() + "/app");
    RegistryStore::setFilePath(home.path() + "/config/Orvane/Tradewright5.ini");
    // The seams every test runs with: scripted boxes, a recording desktop and voice,
    // and the machine's own connection probe. A test swaps one in a scope of its own.
    Dialer::RouteProbe routes;
    Seams doubles{test::dialogs(), test::shell(), routes, test::speech()};
    g_bound.emplace(doubles);
#ifndef TW_TEST_PLATFORM_ONLY
    setRollStepDelay(0);  // windows roll open and closed without pausing between steps
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    g_bound.reset();
    return failed;
}
