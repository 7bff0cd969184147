// The Analyze mode's frame: the project tree and details on the left, the
// player and its panes on the right. Tests: tests/test_mode_frame.cpp.
#pragma once

#include <workspace/ModeFrame.h>

class CAnalyzerFrame : public CModeFrame
{
public:
    CAnalyzerFrame(IModeFrameHost* host, const CModeLayout& layout) : CModeFrame(host, layout, 0) {}
    // The player's timeline panel height; 0 without a player.
    int GetTimelinePanelHeight() const { return 0; }
};

// The Analyze mode's maker, for SetModeFrameMaker(0, ...).
std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context);
