// The tick count the controls time themselves by (the progress dialog's delay
// and elapsed time); tests put a clock of their own in its place.
#pragma once

#include <platform/win/WinTypes.h>

#include <functional>

namespace QVXCtrl {
// Milliseconds, wrapping at 32 bits.
DWORD GetTickCount();
// Null restores the system's tick count.
void SetTickClock(std::function<DWORD()> clock);
} // namespace QVXCtrl
