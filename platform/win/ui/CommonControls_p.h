// Helpers shared by the common controls of the window layer.
#pragma once

#include <platform/win/WinTypes.h>

namespace tavex::win {
// The signed client point of a mouse message's lParam.
inline POINT PointFromLParam(LPARAM lParam)
{
    const auto bits = static_cast<DWORD_PTR>(lParam);
    return POINT{static_cast<SHORT>(bits & 0xFFFF), static_cast<SHORT>((bits >> 16) & 0xFFFF)};
}
} // namespace tavex::win

class CWnd;
namespace tavex::win {
// A control's message to its parent (WM_HSCROLL, WM_VSCROLL, WM_CTLCOLOR*):
// lParam is the control; a parent without an object leaves only the
// control's own reflected handling.
LRESULT SendToParentWithReflection(CWnd* control, UINT message, WPARAM wParam);
} // namespace tavex::win
