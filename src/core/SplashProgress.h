#pragma once

// The splash window's progress bar and its unloading, as the start hands them to
// the main window's load and to the first run's network settings, which do not
// know the splash window. The start's own object (SplashWindowProgress in
// frmSplash.h) moves the bar while the start's splash is loaded and does nothing
// once it is gone; where no splash belongs (tests, tools) the caller hands NoSplash.
//
// LoadData reports 60..100 while it reads the cache folders, the skin, the sets,
// the layout and the prices, then closes the splash once the main window is ready.
class SplashProgress
{
public:
    virtual ~SplashProgress() = default;
    // Moves the splash's progress bar to percent (clamped to 0..100).
    virtual void progress(int percent) = 0;
    // Unloads the splash window (it is deleted later on the event loop).
    virtual void close() = 0;
};

// No splash on screen: both calls do nothing.
class NoSplash final : public SplashProgress
{
public:
    void progress(int) override {}
    void close() override {}
};
