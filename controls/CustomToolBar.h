// The in-house toolbar: the class library's toolbar drawn with two colour
// pairs of its own (face gradient, hot gradient). Tests: tests/test_frame_controls.cpp.
#pragma once

#include <platform/win/ui/ControlBars.h>

namespace QVXCtrl {

class QVXCustomToolBar : public CToolBar
{
public:
    void SetColors(COLORREF from, COLORREF to);
    void SetHotColors(COLORREF from, COLORREF to);
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  RECT borders = {0, 0, 0, 0}, UINT id = AFX_IDW_TOOLBAR);

    COLORREF m_from = 0xFFFFFF, m_to = 0xFFFFFF, m_hotFrom = 0xFFFFFF, m_hotTo = 0xFFFFFF;

private:
    void ApplyColors();
};

} // namespace QVXCtrl
