/*
 * Works the program's Production Wizard through the screen to turn a video into a self-unpacking
 * executable, then runs that executable from an empty folder and checks that its player shows the
 * video with the libraries it brought along. The keys, clicks, grabs and window searches go
 * through SessionDriver, and PackageRun names the video, the main window and, if wanted, a reader
 * of frame numbers. The order is fixed: the package must exist before it can be run, and the
 * player must still be running when its mapped libraries are read. Helpers decide which libraries
 * a desktop has and whether a window shows a picture, and a guard object stops the started
 * processes on an early return.
 */
#include <e2e/PackageStep.h>

#include <platform/testing/ProcessMaps.h>
#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace tavex::e2e {

namespace {

const QString kWizard = QStringLiteral("Production Wizard");
const QString kPacking = QStringLiteral("Packaging Video File");
// The program's message boxes carry its short name.
const QString kMessage = QStringLiteral("Manager");

// What a desktop has without our package: the C library and the X client
// libraries. Everything else the player loads must come with it.
bool OnEveryDesktop(const QString& name)
{
    // The pattern covers the whole name, and after the listed part only the end or ".so" may
    // follow. So "libc.so.6" counts as the desktop's, while "libcrypto.so.3" and "libstdc++.so.6"
    // do not and have to be in the package.
    static const QRegularExpression system(QStringLiteral(
        "^(ld-linux.*|linux-vdso.*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libX.*|libxcb.*)(\\.so.*)?$"));
    return system.match(name).hasMatch();
}

// The libraries ldd names for a program: name, and the file it resolves to.
std::vector<std::pair<QString, QString>> Ldd(const QString& program)
{
    QProcess ldd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable ldd resolves the libraries as the program does by its own search
    // paths, not by folders of the test's environment.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    ldd.setProcessEnvironment(environment);
    ldd.start(QStringLiteral("ldd"), {program});
    std::vector<std::pair<QString, QString>> found;
    // A failed or hung ldd gives an empty list, which the caller notices by having counted no
    // carried library.
    if (!ldd.waitForFinished(30000))
        return found;
    // Only "name => file" lines match, so the loader's line, which has no arrow, is skipped.
    // "libfoo.so => not found" still yields the name, with "not" as its file.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s+=>\\s+(\\S+)"));
    for (const QString& text : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            found.emplace_back(match.captured(1), match.captured(2));
    }
    return found;
}

// The picture in a window's place differs from a blank one: many colours.
bool ShowsAPicture(const QImage& screen, const QRect& window)
{
    const QImage picture = screen.copy(window);
    std::set<QRgb> colours;
    // Every fourth pixel both ways is enough: a window of 800 by 600 gives 30000 samples. The mask
    // drops the alpha byte, so only the visible colour counts.
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    return colours.size() > 50;
}

// Stops what the package started if the step ends early: the player is the
// package's child and would outlive it.
struct RunningPackage {
    QProcess process;
    qint64 player = 0;
    ~RunningPackage()
    {
        // Zero means that no player is known or that it has already closed. The test matters
        // because kill with process 0 would signal the caller's whole process group, and a stale
        // id could by then belong to another process.
        if (player > 0)
            ::kill(pid_t(player), SIGKILL);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

// Returns the package's path, or an empty string if none was made. Once it exists, its path is
// returned even when the checks on the running player fail, so the caller has to go by the test's
// failures and not by the path.
QString PackageProduction(SessionDriver& driver, const PackageRun& run)
{
    // Waits for the screen to settle before the grab. The polling loops below call driver.Shot
    // directly, since a progress window or a playing video does not stand still.
    auto shot = [&driver](const QString& name) {
        driver.WaitForStillScreen();
        EXPECT_FALSE(driver.Shot(QStringLiteral("09-") + name).isEmpty()) << "the grab of " << name.toStdString();
    };
    const QFileInfo video(run.avi);
    // The function returns a value, so ASSERT macros cannot be used; each vital check is an EXPECT
    // followed by a return of its own.
    EXPECT_TRUE(video.isFile()) << run.avi.toStdString();
    if (!video.isFile())
        return QString();
    // The package is made beside the video, and only the last suffix is replaced: "a.b.avi"
    // becomes "a.b.exe".
    const QString exe = video.path() + u'/' + video.completeBaseName() + QStringLiteral(".exe");
    const QString main = run.mainWindow;

    // File > Voru zid Izid..., the third entry from the menu's end (its
    // letter is also Import's, which takes it).
    driver.Keys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up")});
    shot(QStringLiteral("file-menu"));
    // No window is named here, so the key goes to whatever has the keyboard, which is the open
    // menu.
    driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const QString wizard = driver.Visible(kWizard, 30000);
    EXPECT_FALSE(wizard.isEmpty()) << "File > Voru zid Izid... opens the wizard; windows "
                                   << driver.VisibleNames().toStdString();
    if (wizard.isEmpty())
        return QString();
    shot(QStringLiteral("wizard-start"));

    // The start page: the video, then the program to make.
    driver.Keys(wizard, {QStringLiteral("alt+v"), QStringLiteral("ctrl+a")});
    driver.Type(run.avi);
    driver.Keys(wizard, {QStringLiteral("alt+e"), QStringLiteral("ctrl+a")});
    driver.Type(exe);
    shot(QStringLiteral("wizard-names"));
    driver.Keys(wizard, {QStringLiteral("alt+n")});
    shot(QStringLiteral("wizard-options"));
    // TavexPlay (the page's choice at first) plays it over and over until
    // it is closed.
    driver.Keys(wizard, {QStringLiteral("alt+r")});
    shot(QStringLiteral("wizard-repeat"));
    driver.Keys(wizard, {QStringLiteral("alt+n")});
    shot(QStringLiteral("wizard-finish"));

    // Finish stands where Next stood, left of Cancel.
    const QSize size = driver.SizeOf(wizard);
    EXPECT_TRUE(size.isValid());
    // The button is measured from the lower right corner, so the wizard's size does not matter: at
    // 600 by 400 the click goes to (461, 373).
    driver.Click(wizard, size.width() - 139, size.height() - 27);
    bool packing = false;
    bool message = false;
    // Ends with true in two cases, a message box or a closed wizard, and the message flag tells
    // them apart afterwards. While the progress window is up it goes on waiting, for five minutes
    // at most.
    const bool done = SessionDriver::WaitFor(
        [&] {
            // Its caption leads with the percentage done.
            const QString progress =
                driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), kPacking + u'$'});
            if (!progress.isEmpty()) {
                // Packing takes about a second: the program is held still
                // for the picture, as the window stays on the screen.
                if (!packing) {
                    // Where a user sees it: above the wizard.
                    const QStringList stacking =
                        driver
                            .Tool(QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
                            .section(u'#', 1)
                            .split(u',', Qt::SkipEmptyParts);
                    // The window manager lists its windows from bottom to top, so a higher index
                    // lies above. xprop writes hexadecimal ids and xdotool decimal ones: 0x1400007
                    // and 20971527 are the same window. A window that is not listed gets -1, which
                    // puts it below all listed ones.
                    auto level = [&](const QString& id) {
                        for (qsizetype i = 0; i < stacking.size(); ++i)
                            if (stacking[i].trimmed().toULongLong(nullptr, 16) == id.toULongLong())
                                return int(i);
                        return -1;
                    };
                    EXPECT_GT(level(progress.section(u'\n', 0, 0)), level(wizard))
                        << "the packing progress lies above the wizard";
                    // Nothing between the two signals may return early, or the program would stay
                    // stopped and the packing would never end.
                    const auto program = pid_t(driver.Program().processId());
                    ::kill(program, SIGSTOP);
                    driver.Shot(QStringLiteral("09-packing"));
                    ::kill(program, SIGCONT);
                }
                // Set on the first sighting, so the stacking check and the held picture happen
                // once and later polls only wait.
                packing = true;
                return false;
            }
            if (!driver.Visible(kMessage, 0).isEmpty()) {
                driver.Shot(QStringLiteral("09-message"));
                message = true;
                return true;
            }
            // Reached with neither progress nor message on the screen. If the wizard is still
            // there, packing has not begun or is just ending, so the wait goes on.
            return driver.Visible(kWizard, 0).isEmpty();
        },
        300000);
    EXPECT_FALSE(message) << "a message box while packing";
    EXPECT_TRUE(done) << "the wizard closes once the package is made; windows " << driver.VisibleNames().toStdString();
    EXPECT_TRUE(packing) << "the packing progress showed";
    shot(QStringLiteral("packed"));
    EXPECT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    if (!done || message || !QFileInfo(exe).isExecutable())
        return QString();
    int code = -1;
    // unzip reads the executable as a zip archive and prints its comment, which holds the command
    // to run after unpacking. For "demo.avi" it must contain the player's name, a tab, then /play
    // /R and "%d\demo.avi" in quotes; %d is sought literally.
    const QString comment = driver.Tool(QStringLiteral("unzip"), {QStringLiteral("-z"), exe}, &code);
    EXPECT_EQ(code, 0) << comment.toStdString();
    EXPECT_TRUE(comment.contains(QStringLiteral("run %d\\TavexPlay.exe\t/play /R \"%d\\") + video.fileName() + u'"'))
        << "the player plays the video over and over: " << comment.toStdString();

    // Run where nothing else lies, with nothing of the build's to lean on.
    const QString folder = tavex::testing::Home() + QStringLiteral("/package-run");
    // Cleared of an earlier run first, because exactly one unpacked folder is expected in it
    // later.
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    RunningPackage package;
    QProcessEnvironment environment = driver.Environment();
    // These variables could lead the player to libraries and plug-ins outside the package and hide
    // that one is missing from it.
    for (const char* name : {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        environment.remove(QLatin1String(name));
    // The package unpacks below the temporary folder, so this decides where the search for
    // "tavexsfx-*" has to look.
    environment.insert(QStringLiteral("TMPDIR"), folder);
    package.process.setProcessEnvironment(environment);
    package.process.setWorkingDirectory(folder);
    package.process.start(exe, {});
    EXPECT_TRUE(package.process.waitForStarted(10000)) << exe.toStdString();
    const QString title = video.fileName() + QStringLiteral(" - Tavex Player");
    const QString player = driver.Visible(title, 180000);
    EXPECT_FALSE(player.isEmpty()) << "the unpacked player shows " << title.toStdString() << "; windows "
                                   << driver.VisibleNames().toStdString() << "; the package's output "
                                   << package.process.readAllStandardError().toStdString();
    if (player.isEmpty())
        return exe;
    package.player = driver.Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), player}).toLongLong();
    EXPECT_GT(package.player, 0) << "the player's process";

    // Unpacked: the video as it was and the player beside it.
    const QStringList made = QDir(folder).entryList({QStringLiteral("tavexsfx-*")}, QDir::Dirs);
    EXPECT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    // Symbolic links are resolved, because the paths in a process's mappings are real ones and are
    // compared with this as text.
    const QString unpacked = made.isEmpty() ? QString() : QDir(folder + u'/' + made[0]).canonicalPath();
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/TavexPlay.exe")).isExecutable());
    {
        QFile a(run.avi), b(unpacked + u'/' + video.fileName());
        EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll())
            << "the video unpacked unchanged";
    }

    // It plays: a picture, and frames that follow one another.
    int first = -1, later = -1;
    QImage firstPicture;
    const bool advanced = SessionDriver::WaitFor(
        [&] {
            const QImage screen = driver.Screen();
            const QRect place = driver.PlaceOf(player);
            if (screen.isNull() || place.isEmpty() || !ShowsAPicture(screen, place))
                return false;
            // With a frame reader, a negative number means that no frame could be read yet. The
            // first readable one is kept, and a later poll must find a higher one: 12 then 12
            // waits, 13 ends it. As the video repeats, a lower number after a restart just means
            // waiting on.
            if (run.shownFrame) {
                const int frame = run.shownFrame(screen, place);
                if (frame < 0)
                    return false;
                if (first < 0) {
                    first = frame;
                    driver.Shot(QStringLiteral("09-package-playing"));
                    return false;
                }
                later = frame;
                return later > first;
            }
            // Without a reader, any changed pixel in the window counts as playing, and both frame
            // numbers stay -1 in the log.
            const QImage picture = screen.copy(place);
            if (firstPicture.isNull()) {
                firstPicture = picture;
                driver.Shot(QStringLiteral("09-package-playing"));
                return false;
            }
            return picture != firstPicture;
        },
        60000);
    driver.Shot(QStringLiteral("09-package-later"));
    driver.Log(QStringLiteral("   the unpacked player showed frame %1, then %2").arg(first).arg(later));
    EXPECT_TRUE(advanced) << "the unpacked player shows the video playing (frames " << first << ", " << later << ")";

    // Its libraries: each one ldd names beyond the C and X client libraries,
    // and the X platform plug-in, mapped from the unpacked folder.
    const QStringList mapped = tavex::testing::MappedLibraries(package.player);
    EXPECT_FALSE(mapped.isEmpty()) << "the player's mappings";
    auto mappedFrom = [&](const QString& name) { return tavex::testing::FoldersMappingLibrary(mapped, name); };
    int carried = 0;
    for (const auto& [name, resolved] : Ldd(unpacked + QStringLiteral("/TavexPlay.exe"))) {
        if (OnEveryDesktop(name))
            continue;
        // Counted so that an empty answer from ldd cannot pass as a success with nothing checked.
        ++carried;
        EXPECT_TRUE(QFileInfo(unpacked + u'/' + name).isFile()) << name.toStdString() << " is in the package";
        // The folders that map the library are joined into one text. A library that is not mapped
        // gives an empty text and one mapped from two places a longer one, so both fail, as does a
        // wrong folder.
        EXPECT_EQ(mappedFrom(name).join(u' ').toStdString(), unpacked.toStdString())
            << name.toStdString() << " is loaded from the package";
    }
    EXPECT_GT(carried, 0) << "the player needs Qt and FFmpeg";
    // Qt loads this plug-in at run time, so ldd does not name it and it needs a check of its own.
    EXPECT_EQ(mappedFrom(QStringLiteral("libqxcb.so")).join(u' ').toStdString(), unpacked.toStdString())
        << "the X platform plug-in is loaded from the package";
    QStringList outside;
    for (const QString& path : mapped)
        if (QFileInfo(path).path() != unpacked)
            outside << path;
    driver.Log(QStringLiteral("   the player's libraries from elsewhere: ") + outside.join(u' '));
    for (const QString& path : outside) {
        const QString name = QFileInfo(path).fileName();
        // A library from elsewhere with the same file name as one in the package means that the
        // packaged copy was passed over.
        EXPECT_FALSE(QFileInfo(unpacked + u'/' + name).isFile()) << path.toStdString() << " shadows the package's";
        EXPECT_FALSE(name.startsWith(QLatin1String("libQt")) || name.startsWith(QLatin1String("libav")) ||
                     name.startsWith(QLatin1String("libsw")))
            << path.toStdString() << ": a Qt or FFmpeg library from outside the package";
    }

    // Closed as a user closes it; the package ends with the player.
    driver.Keys(player, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(driver.Gone(title)) << "the player closes";
    // The package waits for the player it started, so its own end and exit code can be checked
    // only after the window has closed.
    EXPECT_TRUE(package.process.waitForFinished(60000)) << "the package ends with its player";
    EXPECT_EQ(package.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(package.process.exitCode(), 0) << package.process.readAllStandardError().toStdString();
    package.player = 0;
    shot(QStringLiteral("package-closed"));

    QDir(folder).removeRecursively();
    // With no folder named, the package stays beside the video.
    if (run.keepPackageIn.isEmpty())
        return exe;
    QDir().mkpath(run.keepPackageIn);
    const QString kept = run.keepPackageIn + u'/' + QFileInfo(exe).fileName();
    // QFile::rename does not overwrite, so a package kept by an earlier run has to go first.
    QFile::remove(kept);
    EXPECT_TRUE(QFile::rename(exe, kept)) << kept.toStdString();
    return kept;
}

} // namespace tavex::e2e
