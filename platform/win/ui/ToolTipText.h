// The tooltip control's text request (TTN_NEEDTEXT): the tool is the
// notification's idFrom, or with TTF_IDISHWND the window whose control id
// names it. The answer goes into szText (80 characters with the terminator).
#pragma once

#include <platform/win/ui/Windowing.h>

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-530);
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTW;

struct TOOLTIPTEXTW {
    NMHDR hdr;
    LPWSTR lpszText = nullptr;
    WCHAR szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXT = TOOLTIPTEXTW;
