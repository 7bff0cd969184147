// The help entry: a request for a help file with an HTML help command and
// its data. The help pages themselves are not there yet, so a request is
// logged and handed to the handler tests install.
// Tests: tests/test_html_help.cpp.
#pragma once

#include <platform/win/CString.h>

#include <functional>

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_TP_HELP_CONTEXTMENU = 0x0010;
constexpr UINT HH_TP_HELP_WM_HELP = 0x0011;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// Opens the help file at the command's place; true when the request was taken.
bool HtmlHelpW(const CString& file, UINT command, DWORD_PTR data);

namespace tavex {
struct HtmlHelpRequest {
    CString file;
    UINT command = 0;
    DWORD_PTR data = 0;
};
using HtmlHelpHandler = std::function<bool(const HtmlHelpRequest&)>;
// Requests go to the handler; an empty one restores the default. Returns
// the one replaced.
HtmlHelpHandler SetHtmlHelpHandler(HtmlHelpHandler handler);
} // namespace tavex
