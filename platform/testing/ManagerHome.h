// The test's home made ready for TavexManager in a real window: no welcome
// dialog, no upgrade check a fresh home makes due, the reader plug-ins
// registered as an installed program has them, and a copy of the example
// project in the documents folder.
#pragma once

#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace tavex::testing {

// Settings and machine store; false when either cannot be written. The
// start-up dialog shows only when asked.
inline bool PrepareManagerHome(bool showWelcome = false)
{
    tavex::ResetRegistryForTesting();
    CRegKey settings;
    if (settings.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager") != ERROR_SUCCESS)
        return false;
    settings.SetDWORDValue(u"ShowWelcomeDlg", showWelcome ? 1 : 0);
    settings.Close();
    CRegKey updater;
    if (updater.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Updater\\Manager") != ERROR_SUCCESS)
        return false;
    updater.SetDWORDValue(u"AllowDateBasedCheck", 0);
    updater.Close();
    const QString machine = Home() + QStringLiteral("/machine");
    QDir().mkpath(machine);
    QFile::remove(machine + QStringLiteral("/tavex-machine.json"));
    return QFile::copy(BuildDir() + QStringLiteral("/shell/tavex-machine.json"),
                       machine + QStringLiteral("/tavex-machine.json"));
}

inline bool CopyFolderTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// A fresh copy of the build's example project; its folder, empty on failure.
inline QString CopyExampleProject()
{
    const QString project = Home() + QStringLiteral("/documents/Example Project");
    QDir(project).removeRecursively();
    return CopyFolderTree(BuildDir() + QStringLiteral("/example/Example Project"), project) ? project : QString();
}

} // namespace tavex::testing
