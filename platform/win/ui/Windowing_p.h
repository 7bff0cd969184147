// Helpers of the window layer shared between its files.
#pragma once

class CWnd;

namespace tavex::win {
// Asks the window for WM_GETMINMAXINFO and holds a top-level window to its
// minimum tracking size, which counts the caption and the sizing border
// that the window manager draws outside the widget here.
void ApplyMinTrackSize(CWnd& window);
// Follows the application's key and button events for GetAsyncKeyState.
void EnsureKeyTracking();
} // namespace tavex::win
