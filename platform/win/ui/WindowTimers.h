// Window timers: each tick of a window's timer comes to it as WM_TIMER with
// the timer's id; setting an id again restarts that timer. The timers die
// with the window. Tests: tests/test_window_timers.cpp.
#pragma once

#include <platform/win/WinTypes.h>

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The id, 0 without a window or for id 0. The procedure is not supported
// (null only): ticks go to the window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// FALSE when the window has no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);
