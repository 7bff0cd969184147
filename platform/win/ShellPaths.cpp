/*
 * Helpers for file names in UTF-16 buffers: one finds a name not yet taken in a folder, one
 * removes a bracketed number from a name, and one compares strings by the rules of the locale
 * without regard to case.
 */
#include <platform/win/ShellPaths.h>

#include <platform/win/CString.h>

#include <QCollator>
#include <QFileInfo>

#include <string>

namespace {

// A null or empty folder stays empty, so names are then looked up in the current folder.
QString NativeFolder(LPCWSTR folder)
{
    QString text = QString::fromUtf16(folder ? folder : u"");
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

} // namespace

BOOL PathYetAnotherMakeUniqueName(LPWSTR unique, LPCWSTR folder, LPCWSTR shortTemplate, LPCWSTR longTemplate)
{
    (void)shortTemplate;
    if (!unique || !longTemplate || !*longTemplate)
        return FALSE;
    const QString name = QString::fromUtf16(longTemplate);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: ".rc" is all title.
    const QString title = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString base = NativeFolder(folder);
    // The plain name is tried first; "a.txt" is followed by "a (2).txt" and "a (3).txt". The file
    // is not created, so the name is free only at the time of the check.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = base + (n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(title).arg(n).arg(extension));
        if (QFileInfo::exists(candidate))
            continue;
        if (candidate.size() >= MAX_PATH)
            return FALSE;
        const std::u16string text = candidate.toStdU16String();
        std::copy(text.begin(), text.end(), unique);
        unique[text.size()] = 0;
        return TRUE;
    }
    return FALSE;
}

// "report[12].txt" becomes "report.txt": the dot is at 10, the scan runs back over the digits from
// 8 to the bracket at 6, and four characters are erased.
void PathUndecorate(LPWSTR path)
{
    if (!path)
        return;
    std::u16string text(path);
    const std::size_t slash = text.find_last_of(u"\\/");
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    std::size_t dot = text.find_last_of(u'.');
    // A dot inside a folder name does not count; the name then ends where the text ends.
    if (dot == std::u16string::npos || dot < nameStart)
        dot = text.size();
    // The shortest form, "[1]", takes three characters before the dot.
    if (dot < nameStart + 3 || text[dot - 1] != u']')
        return;
    std::size_t open = dot - 2;
    while (open > nameStart && text[open] >= u'0' && text[open] <= u'9')
        --open;
    // The second test refuses "[]", which has no digits.
    if (text[open] != u'[' || open == dot - 2)
        return;
    text.erase(open, dot - open);
    // The text has only become shorter, so it fits the caller's buffer.
    std::copy(text.begin(), text.end(), path);
    path[text.size()] = 0;
}

// A null string compares as an empty one. The collator is built once, on the first call.
int _wcsicoll(LPCWSTR first, LPCWSTR second)
{
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(QString::fromUtf16(first ? first : u""), QString::fromUtf16(second ? second : u""));
}
