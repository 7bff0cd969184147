// The scheme of a URL, read the way a browser reads it, so that a web page
// search can leave out script addresses: leading blanks and control
// characters are skipped and tabs and line breaks inside the scheme
// ignored, as browsers do, so " Java\tScript:" is still a script address.
// Tests: tests/test_event_texts.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <string>

namespace tavex::eventreaders {

// The scheme in lower case ("http", "javascript"), empty when the text does
// not begin with one (letters, then letters, digits, '+', '-' or '.', then ':').
std::u16string UrlScheme(const char16_t* url, std::size_t length);

// Whether the URL runs script when opened: the javascript: and vbscript: schemes.
bool IsScriptUrl(const char16_t* url, std::size_t length);
// The same for UTF-16LE units in place, as record texts are stored.
bool IsScriptUrl(const BYTE* units, std::size_t length);

} // namespace tavex::eventreaders
