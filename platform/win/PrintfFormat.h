// printf-style formatting into UTF-16 with the original runtime's rules for
// wide builds: "%s" is wide text, "%hs"/"%S" ANSI text, "%I64d" 64-bit, "l"
// is 32-bit. Numbers are always written with a decimal point.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>
#include <cstdarg>

namespace tavex {

void AppendPrintf(QString& out, LPCWSTR format, va_list args);

} // namespace tavex
