// The monitors of the desktop, in virtual-desktop coordinates, from the
// screens of the GUI application. Without one (a program or test that runs
// no GUI) there are no monitors and no desktop resolution.
// Tests: utility/tests/test_system.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <optional>
#include <vector>

namespace tavex {

// Full rectangle of each monitor (not the work area), primary first.
std::vector<RECT> EnumerateMonitorRects();
// Size of the primary monitor; false when there is none.
bool GetDesktopResolution(SIZE* size);

// Tests: a monitor layout to report instead of the screens; nullopt restores
// the screens. The first rectangle is the primary monitor.
void SetMonitorRectsForTesting(std::optional<std::vector<RECT>> rects);

} // namespace tavex
