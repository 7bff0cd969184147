// Relative times (milliseconds from a recording's start) as text such as
// 1:05:09.25, by a 6-bit mask of fields: 0x01 days, 0x02 hours, 0x04
// minutes, 0x08 seconds, then one fraction: 0x10 tenths, 0x20 hundredths,
// 0x30 milliseconds. Tests: tests/test_relative_time.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <array>

class CRelativeTimeEdit;

namespace QVXCtrl {
// Fields named by their bit value; 0 is no field.
constexpr UINT RT_DAYS = 0x01;
constexpr UINT RT_HOURS = 0x02;
constexpr UINT RT_MINUTES = 0x04;
constexpr UINT RT_SECONDS = 0x08;
constexpr UINT RT_TENTHS = 0x10;
constexpr UINT RT_HUNDREDTHS = 0x20;
constexpr UINT RT_MILLISECONDS = 0x30;
constexpr UINT RT_FRACTION = 0x30;

// The masks in use.
constexpr UINT RT_MASK_HMS = 14;      // 0:00:05
constexpr UINT RT_MASK_HMS_HUND = 46; // 1:05:09.25
constexpr UINT RT_MASK_HMS_MS = 62;   // 1:05:09.250
constexpr UINT RT_MASK_SECONDS = 8;

// The exclusive bound of each field kind's number, as the last formatting
// wrote them; -1 for a first field without width.
using RelativeTimeFieldMaxima = std::array<int, 7>;
// Index of a field (1, 2, 4, 8, 16, 32, 48) in RelativeTimeFieldMaxima; -1 for
// anything else.
int RelativeTimeFieldIndex(UINT field);
// Milliseconds in one unit of the field.
DWORD RelativeTimeFieldUnit(UINT field);
// The fields of the mask in order (up to 5).
int RelativeTimeFields(UINT mask, UINT* fields);

// Writes the text; false (and an empty text) for mask 0. The maxima, when
// given, receive each shown field's bound.
BOOL FormatRelativeTime(CString& text, DWORD milliseconds, UINT mask, UINT firstWidth = 0,
                        RelativeTimeFieldMaxima* maxima = nullptr);
// Reads a text of the mask back; false when the sum passes 4,294,967,295.
BOOL ParseRelativeTime(const CString& text, UINT mask, DWORD& milliseconds);
} // namespace QVXCtrl

// Also stores the field maxima in the edit when one is given.
BOOL FormatRelativeTime(CString& text, DWORD milliseconds, UINT mask, UINT firstWidth, CRelativeTimeEdit* edit);

// A value above the maximum becomes the maximum, below the minimum the minimum.
inline DWORD ClampToRange(DWORD value, DWORD minimum, DWORD maximum)
{
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}
