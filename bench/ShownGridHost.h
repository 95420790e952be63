#pragma once

#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "views/ViewHost.h"

#include <memory>
#include <vector>

// A shown main grid, as the main window has one (offscreen); a zoom window's grid is
// a grid of its own that stays, as an open zoom window does, until the host goes.
class ShownGridHost : public ViewHost
{
public:
    ShownGridHost()
    {
        view.setGrid(&main);
        view.resize(1000, 700);
        view.show();
    }
    FlexGrid* mainGrid() override { return &main; }
    FlexGrid* newZoomGrid() override
    {
        zooms.push_back(std::make_unique<FlexGrid>());
        return zooms.back().get();
    }
    void showZoom(FlexGrid*) override {}

    FlexGrid main;
    FlexGridView view;
    std::vector<std::unique_ptr<FlexGrid>> zooms;
};
