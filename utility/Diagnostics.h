// Verify-and-trace diagnostics: predicates that callers wrap around calls
// whose results matter, and the report record that the media graph code
// fills when an interface it needs is missing. A report carries its source
// position and a stack trace and goes to the diagnostics log
// ("<program>.log" in "Plindorex/Logs" of the application data), which is
// written only while the log switch is on; it is off at start.
// Tests: tests/test_diagnostics.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

// The text of the tested call, narrow or wide; the predicates ignore it.
struct VerifyExpression {
    VerifyExpression() = default;
    VerifyExpression(LPCSTR) {}
    VerifyExpression(LPCWSTR) {}
};

// The value unchanged.
inline int VerifyPassThrough(int value, VerifyExpression = {})
{
    return value;
}
// The low byte, for calls that return a boolean.
inline int VerifyIsTrue(int value, VerifyExpression = {})
{
    return value & 0xFF;
}
inline int VerifyIsNonZero(int value, VerifyExpression = {})
{
    return value != 0 ? 1 : 0;
}
// The value read as an HRESULT.
inline int VerifySucceeded(int value, VerifyExpression = {})
{
    return value >= 0 ? 1 : 0;
}
inline int VerifyIsZero(int value, VerifyExpression = {})
{
    return value == 0 ? 1 : 0;
}

class VerifyImplBase
{
public:
    // sourceFile below 0x10000 is a string-table id instead of a text.
    VerifyImplBase(LPCSTR sourceFile, int line, LPCWSTR expression)
        : m_expression(expression), m_sourceFile(sourceFile), m_line(line)
    {
    }
    virtual ~VerifyImplBase() = default;

    // Composes the report for the message (a text, or a string-table id below
    // 0x10000), appends it to the log and hands it to Report, whose result it
    // returns.
    static int Trace(VerifyImplBase& record, LPCWSTR message);
    static int Trace(VerifyImplBase& record, UINT messageId);

    // Receives the finished report; this base does nothing with it.
    virtual int Report(LPCWSTR report);

    LPCWSTR m_expression; // not owned
    LPCSTR m_sourceFile;  // not owned
    int m_line;
    LPCWSTR m_message = nullptr; // set by Trace; not owned
};

// The calling thread's stack: frameCount frames after skipping skipCount,
// counted from DoDumpStack's own frame, one "module: symbol" line each.
CString DoDumpStack(int frameCount, int skipCount);

// The process-wide log switch. Nothing in the program turns it on.
void SetVerifyLogEnabled(bool enabled);
bool IsVerifyLogEnabled();

// printf-style; appends to the log when the switch is on. Callers pass text
// as an argument ("%s"), never as the format.
void VerifyLogWrite(LPCWSTR format, ...);

// Tests: forget the log path, so that the next write composes it again.
void ResetVerifyLogPathForTesting();
