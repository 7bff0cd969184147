// The visual-styles library as the controls call it, drawn through the
// application's QStyle: push buttons (BP_PUSHBUTTON) in their PBS_* states
// and their text. Tests: tests/test_gdi_objects.cpp.
#pragma once

#include <platform/win/WinTypes.h>

class QPainter;

struct ThemeData;
using HTHEME = ThemeData*;

constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;

// A theme handle for the class list ("Button"), null for other classes.
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
BOOL IsThemeActive();
// Which visual styles a window uses; nothing changes here (one style for all).
HRESULT SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList);
HRESULT DrawThemeBackground(HTHEME theme, QPainter* dc, int part, int state, const RECT* rect, const RECT* clip);
// The text in the painter's pen, or the theme's grey when disabled (flags are DrawText's).
HRESULT DrawThemeText(HTHEME theme, QPainter* dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect);

namespace tavex::win {
// What the last DrawThemeBackground drew (tests read the state).
struct ThemeBackgroundCall {
    int part = 0;
    int state = 0;
    RECT rect{};
};
ThemeBackgroundCall LastThemeBackground();
} // namespace tavex::win
