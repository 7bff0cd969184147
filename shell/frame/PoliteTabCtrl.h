// The main frame's mode tabs: the current mode frame may refuse to be left.
// Tests: tests/test_frame_bases.cpp.
#pragma once

#include <controls/CustomTabCtrl.h>
#include <interfaces/PoliteTabFrame.h>

class CPoliteTabCtrl : public QVXCtrl::QVXCustomTabCtrl
{
public:
    // False when n is current, out of range, or the current window refuses.
    bool SelectTab(int index) override;

protected:
    void OnSelChange() override;
};
