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
    return scheme.compare(u"javascript", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"vbscript", Qt::CaseInsensitive) == 0;
}

} // namespace tavex::analysis
