/*
 * Sets up the process for a fuzz target and turns raw input into files. Prepare creates the
 * temporary folder in g_home, points the environment at it and builds the Qt application; Home and
 * InputFile depend on that folder, so Prepare has to run first.
 */
#include <platform/testing/FuzzSupport.h>

#include <platform/win/MessageBox.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace tavex::fuzzing {
namespace {

// Non-null marks that Prepare has run; the folder is removed when this is destroyed.
std::unique_ptr<QTemporaryDir> g_home;

} // namespace

void Prepare(bool gui)
{
    if (g_home)
        return;
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavex-fuzz-XXXXXX"));
    const QByteArray home = QFile::encodeName(g_home->path());
    // The variables have to be set before the application object exists, because Qt picks its
    // platform while constructing it.
    setenv("TAVEX_HOME", home.constData(), 1);
    setenv("TAVEX_MACHINE_REGISTRY", (home + "/machine/tavex-machine.json").constData(), 1);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("TAVEX_SOUND", "null", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C.UTF-8", 0);
    // Qt keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: libFuzzer ends the process through exit(), after
    // Qt's own globals may be gone.
    if (gui)
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    SetMessageBoxHandler([](const MessageBoxCall& call) { return DefaultMessageBoxAnswer(call.type); });
}

QString Home()
{
    return g_home ? g_home->path() : QString();
}

QString InputFile(const std::uint8_t* data, std::size_t size, const QString& name)
{
    const QString path = Home() + u'/' + name;
    // name may contain subfolders, so they are created first. The path is returned even when the
    // file can't be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace tavex::fuzzing
