// Window handles that fit 32 bits: a window handed across a component
// interface as a VT_I4 (or VT_I8) number goes through this in-process
// table, since a widget's address does not fit a 32-bit field. A handle
// names its window until the window is destroyed; a stale or unknown
// number names none. The program and the plug-in libraries share the one
// table of the process. Tests: tests/test_window_handles.cpp.
#pragma once

#include <platform/com/Variant.h>
#include <platform/win/WinTypes.h>

namespace tavex::win {

// The window's number (the same one each time), 0 for no window.
LONG WindowHandleNumber(HWND window);
// The living window of a number, null for an unknown or stale one.
HWND WindowFromHandleNumber(LONGLONG number);

// A VARIANT of type VT_I4 or VT_I8 naming the window.
VARIANT WindowVariant(HWND window, VARTYPE type = VT_I8);
// The window a VT_I4 or VT_I8 VARIANT names; null for other types.
HWND WindowFromVariant(const VARIANT& value);

} // namespace tavex::win
