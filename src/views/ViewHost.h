#pragma once

class FlexGrid;

// Where a view runner draws, handed to it when it is made: the main window is its
// own host (its grid FG, zoom windows owned by it); hosts without a main window
// (tests, benchmarks) use sheets/Zoom's ZoomWindows, whose main grid nobody shows,
// or a grid of their own.
class ViewHost
{
public:
    virtual ~ViewHost() = default;
    // The main window's grid.
    virtual FlexGrid* mainGrid() = 0;
    // Creates a new zoom window, not yet shown, and returns its grid.
    virtual FlexGrid* newZoomGrid() = 0;
    // Shows the zoom window that holds grid, modeless, owned by the main window.
    virtual void showZoom(FlexGrid* grid) = 0;
    // Gets rid of a zoom window from newZoomGrid that is not going to be shown (its
    // view failed). By default the grid's window is deleted when it is a window
    // nobody has shown; a grid without such a window is left to its owner.
    virtual void discardZoom(FlexGrid* grid);
};
