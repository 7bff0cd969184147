// String ids of the in-house controls in the program's table
// (strings_controls.cpp).
#pragma once

#include <platform/win/WinTypes.h>

inline constexpr UINT IDS_TIP_DID_YOU_KNOW = 10711;
inline constexpr UINT IDS_TIP_OF_THE_DAY = 10712;
inline constexpr UINT IDS_TIP_TOOL_TIP = 10713;
inline constexpr UINT IDS_TIP_SHOW_AGAIN = 10714;
inline constexpr UINT IDS_TIP_SHOW_AT_STARTUP = 10715;
inline constexpr UINT IDS_TIP_CANNOT_OPEN_LINK = 10716;
inline constexpr UINT IDS_COLOR_GREEN = 10802;
inline constexpr UINT IDS_COLOR_BLUE = 10803;
inline constexpr UINT IDS_COLOR_RED = 10804;
inline constexpr UINT IDS_CANNOT_OPEN_LINK_CODE = 10805;
