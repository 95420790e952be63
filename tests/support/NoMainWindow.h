#pragma once

#include "CatalogueFacts.h"

#include "core/OptionsHost.h"
#include "core/UpdateChoices.h"

namespace test {

// The main window's ports for a window tested alone: there is no main window, so
// its timer, skin and upgrade window are left alone and the window places itself
// on the screen. Its update choices are the program catalogue's.
class NoMainWindow final : public OptionsHost
{
public:
    UpdateChoices choices{test::catalogue()};

    void setAutoUpdateMin(int) override {}
    void setAutoUpdateTimer(bool) override {}
    void applySkin() override {}
    QWidget* mainWindowWidget() override { return nullptr; }
    int newsTickerTop() override { return 0; }
    void showUpgradeWindow() override {}
    UpdateChoices& updateChoices() override { return choices; }
};

}  // namespace test
