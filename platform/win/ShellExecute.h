// ShellExecute for every caller: with the verb "open" (or none) a program
// file is started with its parameters, and documents, folders and URLs go
// to the desktop's opener (xdg-open). The answer is above 32 when something
// started, else 2 (no such file) or 31 (nothing to open it with).
// Tests: tests/test_shell_execute.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <functional>

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
constexpr INT_PTR SE_ERR_STARTED = 42;

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
inline HINSTANCE ShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show)
{
    return ShellExecuteW(owner, verb, file, parameters, directory, show);
}
// The answer as a number.
inline INT_PTR ShellExecuteResult(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result);
}

namespace tavex::win {
// Tests stand in for the shell; an empty function restores it.
using ShellExecuteHandler = std::function<INT_PTR(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters)>;
void SetShellExecuteHandler(ShellExecuteHandler handler);
} // namespace tavex::win
