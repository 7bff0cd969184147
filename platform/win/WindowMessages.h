// Registered window messages: one number per name for the whole process,
// names compared without regard to case, numbers from 0xC000 as the system
// hands them out. Tests: tests/test_window_messages.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// The number of the name; 0 for an empty name or when the range is used up.
UINT RegisterWindowMessageW(LPCWSTR name);
inline UINT RegisterWindowMessage(LPCWSTR name)
{
    return RegisterWindowMessageW(name);
}
