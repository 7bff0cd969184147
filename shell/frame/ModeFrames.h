// The least Graph frame, which the main window makes when the program plugs
// in no frame maker for its mode (the Present frame is the presenter's), and the layout records of
// each mode in the settings. Tests: tests/test_main_frame.cpp.
#pragma once

#include <presenter/PresenterFrame.h>

#include <workspace/ModeFrame.h>

#include <vector>

class CManagerSettings;

// The stored layout of a mode (0 Analyze, 1 Graph, 2 Present).
CModeLayout GetModeLayout(CManagerSettings* settings, int tab);

class CReporterFrame : public CModeFrame
{
public:
    CReporterFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 1) {}

protected:
    int LeftWidth(int stored, int clientWidth) const override;
};
