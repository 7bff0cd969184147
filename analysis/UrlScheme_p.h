// Whether a URL runs a script (javascript: or vbscript:) rather than naming
// a page: the scheme before the first ":", compared without case.
#pragma once

#include <platform/win/CString.h>

#include <QStringView>

namespace tavex::analysis {

bool IsScriptUrl(QStringView url);
inline bool IsScriptUrl(const CString& url)
{
    return IsScriptUrl(QStringView(url.qt()));
}

} // namespace tavex::analysis
