/*
 * Reads the kernel's map of a process and keeps the paths of shared libraries; the second function
 * works on that list, so one reading can answer for several libraries.
 */
#include <platform/testing/ProcessMaps.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavex::testing {

QStringList MappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList libraries;
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return libraries;
    // Matches names ending in .so or .so.1.2, but not .so.cache: only digits and dots may follow.
    static const QRegularExpression library(QStringLiteral("\\.so(\\.[0-9.]+)?$"));
    // address perms offset device inode path
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Anonymous memory and entries such as [heap] have no path and so no slash.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        // A library usually has several lines, one for each mapped segment.
        if (library.match(path).hasMatch() && !libraries.contains(path))
            libraries << path;
    }
    return libraries;
}

QStringList FoldersMappingLibrary(const QStringList& mapped, const QString& fileName)
{
    QStringList folders;
    for (const QString& path : mapped)
        if (QFileInfo(path).fileName() == fileName)
            folders << QFileInfo(path).path();
    return folders;
}

} // namespace tavex::testing
