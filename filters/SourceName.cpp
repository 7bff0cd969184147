#include <filters/SourceName.h>

namespace tavex::filters {

namespace {

bool StartsWithNoCase(const CString& text, const QString& prefix)
{
    return text.qt().startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

SourceNameParts SplitSourceName(const CString& name)
{
    QString w = name.qt();
    if (w.endsWith(QLatin1String(".qvxrec4"), Qt::CaseInsensitive))
        w.chop(8);
    for (const QString scheme : {QStringLiteral("qvxrec4://"), QStringLiteral("qvxrec://")}) {
        if (StartsWithNoCase(name, scheme)) {
            w = name.qt().mid(scheme.size());
            break;
        }
    }
    SourceNameParts parts;
    const qsizetype bang = w.lastIndexOf(QLatin1Char('!'));
    if (bang >= 0) {
        parts.container = CString(w.left(bang));
        parts.stream = CString(w.mid(bang + 1));
    } else {
        parts.container = CString(w);
    }
    const QString& named = parts.stream.IsEmpty() ? w : parts.stream.qt();
    const qsizetype dot = named.lastIndexOf(QLatin1Char('.'));
    parts.extension = CString(dot >= 0 ? named.mid(dot + 1) : named);
    return parts;
}

} // namespace tavex::filters
