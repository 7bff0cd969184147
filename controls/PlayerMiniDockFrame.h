// The floating frame the player pane and the other panes of the mode frames
// float in: a pane that is docked and floated again comes back where its
// frame last stood. Tests: tests/test_player_mini_dock_frame.cpp.
#pragma once

#include <platform/win/ui/SizingControlBar.h>

#include <memory>

class CPlayerMiniDockFrameWnd : public CSCBMiniDockFrameWnd
{
public:
    static std::unique_ptr<CSCBMiniDockFrameWnd> CreateObject();

protected:
    void OnFrameMovedOrSized() override;
};
