// HTML helpers of the display dialog and its pages: the program's HTML
// resources, file links, two markup builders, the browser version test and
// the cleaning of markup that comes from outside.
// Tests: tests/test_html_text.cpp.
#pragma once

#include <platform/win/CString.h>

namespace QVXNet {

// The HTML resource's bytes taken as UTF-16 characters; empty when missing or
// one byte or shorter.
CString LoadHtmlResource(UINT id);
// Replaces the path by its "file:///" link (blanks as "%20", backslashes as "/").
void MakeFileUrl(CString& path);
CString BuildHtmlButton(LPCWSTR caption, LPCWSTR id, LPCWSTR accessKey, int width, int height);
CString BuildHtmlCheckbox(LPCWSTR caption, LPCWSTR name, bool checked);
// From the machine store's "SOFTWARE\Microsoft\Internet Explorer" Version.
bool IsInternetExplorerVersionAtLeast(int major, int minor);

// Markup from outside made safe to show: p, b, i and br (with their class)
// and a with an http or https href stay; script and style go with their
// content; every other tag goes, its text stays; entity references stay,
// other ampersands and angle brackets become text.
CString SanitizeHtmlFragment(const CString& html);

} // namespace QVXNet

namespace tavex::web {
// The resource type our HTML pages are registered under (type 23).
constexpr const char16_t* kHtmlResourceType = u"23";
} // namespace tavex::web
