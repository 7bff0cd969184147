// Whether a URL runs a script (javascript: or vbscript:) rather than naming
// a page: the scheme before the first ":", compared without case.
#pragma once

#include <platform/win/CString.h>

namespace tavex::analysis {

bool IsScriptUrl(const CString& url);

} // namespace tavex::analysis
