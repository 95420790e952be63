#pragma once

#include "platform/FlexGrid.h"
#include "views/ViewHost.h"

#include <memory>
#include <vector>

// A main grid of its own per test, and zoom grids that are only recorded.
class TestViewHost : public ViewHost
{
public:
    FlexGrid main;
    std::vector<std::unique_ptr<FlexGrid>> zooms;
    std::vector<FlexGrid*> shown;

    FlexGrid* mainGrid() override { return &main; }
    FlexGrid* newZoomGrid() override
    {
        zooms.push_back(std::make_unique<FlexGrid>());
        return zooms.back().get();
    }
    void showZoom(FlexGrid* grid) override { shown.push_back(grid); }
};
