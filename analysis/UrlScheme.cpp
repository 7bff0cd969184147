#include <analysis/UrlScheme_p.h>

#include <QStringView>

namespace tavex::analysis {

bool IsScriptUrl(QStringView text)
{
    // Read in place: the web page walk asks this of every page it leaves.
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return false;
    const QStringView scheme = text.left(colon).trimmed();
    // Most schemes differ in length from both, which settles it unread.
    constexpr qsizetype kJavaScript = 10;
    constexpr qsizetype kVbScript = 8;
    if (scheme.size() != kJavaScript && scheme.size() != kVbScript)
        return false;
    return scheme.compare(u"javascript", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"vbscript", Qt::CaseInsensitive) == 0;
}

} // namespace tavex::analysis
