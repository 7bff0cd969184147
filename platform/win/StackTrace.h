// Call stacks of the running thread for diagnostics reports: the return
// addresses, and for each one its module, symbol and source line, read from
// the binaries' symbol tables and debug information.
// Tests: utility/tests/test_diagnostics.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace tavex {

struct StackFrameInfo {
    QString modulePath;        // the file of the executable or library; empty when unknown
    QString symbol;            // demangled name; empty when unknown
    std::uintptr_t offset = 0; // bytes from the symbol's start to the address
    QString sourceFile;        // empty when the debug information has no line
    int line = 0;
};

// Return addresses of the calling thread, innermost first; the first one lies
// in the function that called CaptureStack. At most maxFrames.
std::vector<std::uintptr_t> CaptureStack(int maxFrames);

// Prepares the symbol reader of this process. False, with the error in
// GetLastError(), when it cannot be used.
bool InitStackSymbols();

// What the symbol tables and debug information say about a return address.
StackFrameInfo ResolveStackFrame(std::uintptr_t returnAddress);

// Tests: make InitStackSymbols fail as if no symbol reader were installed.
void SetStackSymbolsMissingForTesting(bool missing);

} // namespace tavex
