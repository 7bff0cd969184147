// The "system ANSI code page": Windows-1252, with '?' for what it cannot hold.
#pragma once

#include <string>
#include <string_view>
#include <QString>

namespace tavex {

// UTF-16 to Windows-1252 bytes; characters outside the code page become '?'.
std::string ToAnsi(const QString& text);
// Windows-1252 bytes to UTF-16; the five unassigned bytes map to U+0081 etc.
QString FromAnsi(std::string_view bytes);

} // namespace tavex
