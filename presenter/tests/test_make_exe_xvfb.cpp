// A package built by Voru zid Izid from a screen-codec AVI, with the real
// stub, TavexPlay and the libraries it needs, run as a user would on an X
// server of the test's own: it unpacks, TavexPlay plays the video to its
// end and leaves, and the package ends with its status. Shots of each state.
#include "MakeExeTestSupport.h"

#include <tools/capturegen/QvxcAvi.h>

#include <platform/testing/ProcessMaps.h>
#include <platform/testing/XDisplay.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace presenter_test {
namespace {

class MakeExeWindow : public MakeExeWizardTest
{
protected:
    void SetUp() override
    {
        MakeExeWizardTest::SetUp();
        // The video's kind is read from the file itself.
        CMakeExeWizardStartPage::SetHandlerQuery({});
        QString error;
        ASSERT_TRUE(display.Start(error)) << error.toStdString();
        tmp = root + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // The program's own folder: the stub, TavexPlay and QVXC.exe beside it.
        CMakeExeWizardFinishPage::SetProgramFolder(CString(QFileInfo(QStringLiteral(TAVEX_SFX_STUB)).path()));
    }
    void TearDown() override
    {
        if (package.state() != QProcess::NotRunning) {
            package.kill();
            package.waitForFinished();
        }
        MakeExeWizardTest::TearDown();
    }
    QString Shot(const QString& name)
    {
        const QString path = QStringLiteral(TAVEX_PRESENTER_SHOTS "/") + name + QStringLiteral(".png");
        EXPECT_TRUE(display.Grab(path)) << name.toStdString();
        return path;
    }
    QStringList VisibleWindows()
    {
        const QString ids =
            display.Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral(".")});
        return ids.isEmpty() ? QStringList() : ids.split(u'\n');
    }
    QString Unpacked() const
    {
        // TavexPlay keeps its runtime folder beside it under the same TMPDIR.
        const QStringList found = QDir(tmp).entryList({QStringLiteral("tavexsfx-*")}, QDir::Dirs);
        return found.size() == 1 ? tmp + "/" + found[0] : QString();
    }

    tavex::testing::XDisplay display;
    QProcess package;
    QString tmp;
};

TEST_F(MakeExeWindow, ALosslessVideosPackageUnpacksAndPlaysToItsEndInTavexPlay)
{
    const QString video = root + QStringLiteral("/Highlights.avi");
    ASSERT_TRUE(tavex::capturegen::MakeQvxcAvi(video, 30)) << "3 s of screen-codec video";
    const QString exe = root + QStringLiteral("/Highlights.exe");
    GoToOptions(video, exe);
    ASSERT_EQ(sheet.GetActivePage(), &qvxc) << "the screen codec is detected";
    Click(&qvxc, IDC_USE_TAVEX_PLAYER);
    for (const int id :
         {IDC_PLAYER_REPEAT, IDC_PLAYER_LAST_FRAME, IDC_PLAYER_ON_TOP, IDC_PLAYER_MAXIMIZED, IDC_PLAYER_FULLSCREEN,
          IDC_PLAYER_NO_TITLE, IDC_PLAYER_NO_MENU, IDC_PLAYER_NO_TOOL, IDC_PLAYER_NO_STATUS, IDC_PLAYER_NO_DRAG})
        tavex::win::SetDlgChecked(&qvxc, id, false);
    tavex::win::SetDlgChecked(&qvxc, IDC_PLAYER_AUTOPLAY, true);
    tavex::win::SetDlgChecked(&qvxc, IDC_PLAYER_EXIT, true);
    sheet.PressButton(ID_WIZNEXT);
    sheet.PressButton(ID_WIZFINISH);
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
    {
        QProcess comment;
        comment.start(QStringLiteral("unzip"), {QStringLiteral("-z"), exe});
        ASSERT_TRUE(comment.waitForFinished(30000));
        const QString lines = QString::fromUtf8(comment.readAllStandardOutput());
        EXPECT_TRUE(lines.contains(QStringLiteral("TavexPlay.exe\t/play /E \"%d\\Highlights.avi\"")))
            << lines.toStdString();
    }

    QProcessEnvironment env = display.Environment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    // Neither the build's libraries nor its plug-ins are found by other ways.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    package.setProcessEnvironment(env);
    package.start(exe, {});
    ASSERT_TRUE(package.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (VisibleWindows().isEmpty() && timer.elapsed() < 120000 && package.state() != QProcess::NotRunning)
        QThread::msleep(100);
    ASSERT_FALSE(VisibleWindows().isEmpty())
        << "TavexPlay showed no window: " << package.readAllStandardError().toStdString();
    const qint64 shown = timer.elapsed();
    // The player's Qt, its X plug-in included, is the package's own, also
    // on a machine that has a Qt of its own.
    {
        const QString pid =
            display.Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), VisibleWindows().last()});
        const QStringList mapped = tavex::testing::MappedLibraries(pid.toLongLong());
        const QString from = Unpacked().isEmpty() ? QString() : QDir(Unpacked()).canonicalPath();
        for (const char* name : {"libqxcb.so", "libQt6Gui.so.6", "libQt6XcbQpa.so.6"})
            EXPECT_EQ(tavex::testing::FoldersMappingLibrary(mapped, QLatin1String(name)).join(u' ').toStdString(),
                      from.toStdString())
                << name;
    }
    QThread::msleep(600);
    Shot(QStringLiteral("package_playing"));
    QThread::msleep(1200);
    Shot(QStringLiteral("package_playing_later"));
    ASSERT_TRUE(package.waitForFinished(60000)) << "the player left after the end";
    EXPECT_EQ(package.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(package.exitCode(), 0) << package.readAllStandardError().toStdString();
    EXPECT_GE(timer.elapsed() - shown, 2500) << "3 s of video were played";
    Shot(QStringLiteral("package_done"));
    EXPECT_TRUE(VisibleWindows().isEmpty());

    const QString unpacked = Unpacked();
    ASSERT_FALSE(unpacked.isEmpty())
        << QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/TavexPlay.exe")).isExecutable());
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {video, unpacked + QStringLiteral("/Highlights.avi")});
    ASSERT_TRUE(cmp.waitForFinished(30000));
    EXPECT_EQ(cmp.exitCode(), 0) << "the video unpacked unchanged";
}

} // namespace
} // namespace presenter_test
