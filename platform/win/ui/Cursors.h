// Mouse cursors: the system's (the arrow, the west-east sizing arrows, the
// pointing hand, the no-drop circle) and the module's own by number, set on the window the
// pointer is over. The module's cursor 173 is a pointing hand; without a
// picture registered for a module cursor the platform's hand stands in.
// Tests: tests/test_cursors.cpp.
#pragma once

#include <platform/win/WinTypes.h>

class QWidget;

constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_HAND = 32649;
// The slashed circle: nothing may be dropped here.
constexpr UINT IDC_NO = 32648;
// The program's pointing-hand cursor resource.
constexpr UINT IDC_TAVEX_HAND = 173;

// A system cursor (module null); null for numbers it does not know.
HCURSOR LoadCursor(HINSTANCE module, UINT id);
// The module's cursor of that number (its registered picture, else the
// pointing hand).
HCURSOR LoadCursorResource(UINT id);
// Shows the cursor over the window until it is set again; null restores the
// window's default. Returns the cursor set before.
HCURSOR SetCursor(QWidget* window, HCURSOR cursor);
// The cursor last set on the window (null for the default).
HCURSOR GetWindowCursor(const QWidget* window);
