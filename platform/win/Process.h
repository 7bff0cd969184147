// Process-wide calls of the program's start-up: processor affinity and
// priority class. Affinity masks are recorded and given back, never applied:
// the media graph's streaming threads and the decoders need every core.
// Tests: tests/test_process.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// The current process's pseudo-handle; the only process these calls accept.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// The recorded mask (all processors until one is set) and the system's.
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
// Records the mask; FALSE (ERROR_INVALID_PARAMETER) for 0 or processors the
// system lacks.
BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR mask);
// Records the thread's mask and returns its previous one (0 on error).
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

constexpr DWORD IDLE_PRIORITY_CLASS = 0x40;
constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x100;

// The class maps onto the process's nice value; raising it above normal
// needs rights a user rarely has, so such a class is recorded and the nice
// value left as it is.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);

namespace tavex {
// Forgets the recorded masks and class, for tests.
void ResetProcessStateForTesting();
} // namespace tavex
