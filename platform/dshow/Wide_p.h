// Wide-text helpers shared by the runtime's files.
#pragma once

#include <platform/win/WinTypes.h>

#include <QString>

#include <cstddef>

namespace tavex::dshow {

// A new[] copy (null for null).
WCHAR* DuplicateWide(LPCWSTR text);
// Unit by unit; two nulls are equal.
bool SameWide(LPCWSTR a, LPCWSTR b);
// At most capacity - 1 units and the terminator.
void CopyWideTruncated(WCHAR* target, std::size_t capacity, LPCWSTR text);

inline QString ToQString(LPCWSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}
inline LPCWSTR Utf16(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

} // namespace tavex::dshow
