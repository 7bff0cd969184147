#include <platform/win/ShellPaths.h>

#include <platform/win/CString.h>

#include <QFileInfo>

namespace {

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
    const QString title = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString base = NativeFolder(folder);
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
