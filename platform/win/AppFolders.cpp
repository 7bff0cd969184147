/*
 * Works out folder and store paths from environment variables, the desktop's settings and the
 * place of the executable. Nothing is cached, so a changed variable counts from the next call. A
 * non-empty TAVEX_HOME decides the per-user paths before other sources are asked, while the
 * machine store depends on its own variable or on ProgramFolder. TempFolder alone creates a
 * folder; the others return paths that may not exist yet.
 */
#include <platform/win/AppFolders.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavex {
namespace {

// Unset and empty give the same empty string, which the callers take as "not relocated".
QString Home()
{
    return qEnvironmentVariable("TAVEX_HOME");
}

// XDG base folders count only when absolute; otherwise the default below home.
QString XdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + fallbackBelowHome);
}

QString Join(const QString& folder, const QString& rest)
{
    return QDir::cleanPath(folder + u'/' + rest);
}

} // namespace

QString UserRegistryPath()
{
    const QString home = Home();
    const QString config =
        home.isEmpty() ? XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) : Join(home, QStringLiteral("config"));
    return Join(config, QStringLiteral("Plindorex/Tavex/registry.json"));
}

QString MachineRegistryPath()
{
    const QString explicitPath = qEnvironmentVariable("TAVEX_MACHINE_REGISTRY");
    // A relative path is resolved against the current folder here, whereas a relative XDG variable
    // is ignored.
    if (!explicitPath.isEmpty())
        return QFileInfo(explicitPath).absoluteFilePath();
    // The machine's store holds the program's components: it stays beside
    // the program whoever's home is in use.
    const QString program = ProgramFolder();
    // Join resolves the "..": a program in /opt/t/bin gets /opt/t/share/tavex/tavex-machine.json.
    if (QFileInfo(program).fileName() == QLatin1String("bin"))
        return Join(program, QStringLiteral("../share/tavex/tavex-machine.json"));
    return Join(program, QStringLiteral("tavex-machine.json"));
}

QString AppDataFolder()
{
    const QString home = Home();
    return home.isEmpty() ? XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))
                          : Join(home, QStringLiteral("data"));
}

QString DocumentsFolder()
{
    const QString home = Home();
    if (!home.isEmpty())
        return Join(home, QStringLiteral("documents"));
    // Qt gives an empty string when it cannot determine the location; the home folder then stands
    // in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString PicturesFolder()
{
    const QString home = Home();
    if (!home.isEmpty())
        return Join(home, QStringLiteral("pictures"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

QString TempFolder()
{
    const QString home = Home();
    if (home.isEmpty())
        return QDir::tempPath();
    const QString temp = Join(home, QStringLiteral("temp"));
    // mkpath also makes missing parents and accepts a folder that exists, so it can run on each
    // call.
    QDir().mkpath(temp);
    return temp;
}

QString ProgramFolder()
{
    // /proc/self/exe works before (and without) a QCoreApplication.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

} // namespace tavex
