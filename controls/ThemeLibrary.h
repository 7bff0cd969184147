// Run-time binding of the visual-styles library, used only with common
// controls 6.0 or later; without it every wrapper answers "no theme" (null,
// false or E_FAIL) and the controls draw classically.
// Tests: tests/test_gdi_helpers.cpp.
#pragma once

#include <platform/win/WinTypes.h>
#include <platform/win/ui/UxTheme.h>

namespace ThemeLibrary {
// False below common controls 6.0; true once the entry points are bound.
bool Load();
void Free();
bool IsLoaded();
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
BOOL IsThemeActive();
HRESULT SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, QPainter* dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, QPainter* dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect);
} // namespace ThemeLibrary
