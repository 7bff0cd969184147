// The least Graph and Present frames, which the main window makes when the
// program plugs in no frame maker for their modes, and the layout records of
// each mode in the settings. Tests: tests/test_main_frame.cpp.
#pragma once

#include <workspace/ModeFrame.h>

#include <vector>

class CManagerSettings;

// The stored layout of a mode (0 Analyze, 1 Graph, 2 Present).
CModeLayout GetModeLayout(CManagerSettings* settings, int tab);

// The Present mode's storyboard and clip bin as the Edit commands see them
// until the production issue builds them.
struct CStoryboardFace {
    bool storyboardFocused = false;
    bool storyboardHasSelection = false;
    bool clipBinFocused = false;
    bool clipBinHasSelection = false;
    std::vector<UINT> commands; // the storyboard's and clip bin's commands asked for
};

class CReporterFrame : public CModeFrame
{
public:
    CReporterFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 1) {}

protected:
    int LeftWidth(int stored, int clientWidth) const override;
};

class CPresenterFrame : public CModeFrame
{
public:
    CPresenterFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 2) {}
    CStoryboardFace& GetStoryboardFace() { return m_storyboard; }
    const CStoryboardFace& GetStoryboardFace() const { return m_storyboard; }

private:
    CStoryboardFace m_storyboard;
};
