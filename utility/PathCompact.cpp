/*
 * Shortens a path to a pixel width by trying candidates from longest to shortest and measuring
 * each one. The folder part is cut first; the last part is cut only when it does not fit behind
 * the dots.
 */
#include <utility/PathCompact.h>

#include <QFontMetrics>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Where the last part starts; a trailing separator belongs to it.
int LastPartStart(const QString& path)
{
    int end = path.size();
    if (end > 0 && IsSeparator(path[end - 1]))
        --end;
    for (int i = end - 1; i >= 0; --i)
        if (IsSeparator(path[i]))
            return i;
    return -1;
}

} // namespace

CString PathCompactPath(const QFontMetrics& metrics, const CString& path, int width)
{
    const QString text = path.qt();
    auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    if (fits(text))
        return path;
    const QString ellipsis = QStringLiteral("...");
    // For "C:\Users\Name\" the split is 8, so the last part is "\Name\" and the kept start shrinks
    // from "C:\Users".
    const int split = LastPartStart(text);
    const QString last = split >= 0 ? text.mid(split) : text; // with its leading separator
    if (split > 0 && fits(ellipsis + last)) {
        // The longest start of the folder part that still fits.
        int keep = split - 1;
        while (keep > 0 && !fits(text.left(keep) + ellipsis + last))
            --keep;
        return CString(text.left(keep) + ellipsis + last);
    }
    QString name = split >= 0 ? text.mid(split + 1) : text;
    int keep = name.size() - 1;
    while (keep > 0 && !fits(name.left(keep) + ellipsis))
        --keep;
    const QString shortened = name.left(keep) + ellipsis;
    // At keep 0 only "..." is left; if that is too wide as well, the result is empty.
    return CString(fits(shortened) ? shortened : QString());
}
