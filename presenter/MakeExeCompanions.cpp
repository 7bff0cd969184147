// What the stand-alone player needs beside it in a package: the libraries it
// loads that a desktop without Qt or FFmpeg lacks (all but the C library and
// the core X client libraries), Qt's X platform plug-in with its own, and the Qt
// configuration that keeps the unpacked player to the plug-ins beside it.
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// The C library and the core X client libraries. The X extension and xcb
// utility libraries Qt's plug-in uses are not on a desktop that has little
// more than an X server, so they go with the player.
bool OnEveryDesktop(const QString& name)
{
    static const QRegularExpression system(QStringLiteral("^(ld-linux.*|linux-vdso.*|libc|libm|libdl|libpthread|librt|"
                                                          "libresolv|libutil|libX11|libX11-xcb|libxcb|libXau|libXdmcp)"
                                                          "(\\.so.*)?$"));
    return system.match(name).hasMatch();
}

// The libraries the loader resolves for a program or library; empty when it
// is not one (ldd fails).
QStringList Dependencies(const QString& file)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    if (!ldd.waitForFinished(30000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0)
        return {};
    QStringList found;
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s+=>\\s+(/\\S+)"));
    for (const QString& text : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && !OnEveryDesktop(match.captured(1)))
            found << match.captured(2);
    }
    return found;
}

} // namespace

QStringList PlayerCompanionFiles(const QString& player)
{
    QStringList files = Dependencies(player);
    bool usesQtGui = false;
    for (const QString& file : files)
        usesQtGui = usesQtGui || QFileInfo(file).fileName().startsWith(QLatin1String("libQt6Gui"));
    if (usesQtGui) {
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
        if (QFileInfo(plugin).isFile()) {
            files << plugin;
            files << Dependencies(plugin);
        }
    }
    QStringList unique;
    QSet<QString> names;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        if (!names.contains(name)) {
            names.insert(name);
            unique << file;
        }
    }
    return unique;
}

QString WritePlayerQtConfig(const QStringList& companions, const QString& folder)
{
    bool plugin = false;
    for (const QString& file : companions)
        plugin = plugin || QFileInfo(file).fileName() == QLatin1String("libqxcb.so");
    if (!plugin)
        return QString();
    // Without it Qt prefers the plug-ins of a Qt installed on the machine,
    // built against other libraries than the ones packed here.
    const QString path = folder + QStringLiteral("/qt.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write("[Paths]\nPrefix = .\nPlugins = .\n") < 0 || !file.flush())
        return QString();
    return path;
}
