#include <analysis/UrlScheme_p.h>

namespace tavex::analysis {

bool IsScriptUrl(const CString& url)
{
    const int colon = url.Find(u':');
    if (colon <= 0)
        return false;
    CString scheme = url.Left(colon);
    scheme.Trim();
    return scheme.CompareNoCase(u"javascript") == 0 || scheme.CompareNoCase(u"vbscript") == 0;
}

} // namespace tavex::analysis
