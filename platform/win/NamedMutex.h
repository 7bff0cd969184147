// Named mutexes for the whole machine: one lock file per name in a folder that
// every user can write (/run/lock, else the system's temporary folder), held
// with flock, so that a process of another user holding the name counts too.
// Tests: utility/tests/test_system.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

namespace tavex {

// Opens the mutex of the name and holds it until CloseNamedMutex. Returns the
// handle, or -1. lastError is ERROR_SUCCESS when no other process (or object
// of this process) holds the name, ERROR_ALREADY_EXISTS when one does, and
// ERROR_ACCESS_DENIED when the lock file of the name cannot be opened.
int OpenNamedMutex(LPCWSTR name, DWORD* lastError);
void CloseNamedMutex(int handle);

// The lock file of a name. It is never removed: removing it while another
// process holds it would let a third one take the name again.
QString NamedMutexLockPath(LPCWSTR name);

} // namespace tavex
