// A control's own child window made outside a dialog template: the widget
// takes the control id as object name, the style words and the rectangle,
// and is subclassed by the control object. Tests: tests/test_tip_controls.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

namespace tavex::win {
// FALSE (and the widget deleted) when the object cannot take it.
BOOL CreateChildControl(CWnd& control, QWidget* widget, DWORD style, const RECT& rect, UINT id);
} // namespace tavex::win
