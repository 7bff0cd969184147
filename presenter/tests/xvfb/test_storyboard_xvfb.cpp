// The clip bin and the storyboards in the real program, in a real window:
// TavexManager on a copy of the example project, openbox as the window
// manager, the pointer moved by xdotool. A storyboard's video clip dropped
// on the bin joins the project; the bin's video clip and graph go onto the
// strip and onto a new storyboard's tab, named as it is made; a click in a gap turns a fade on;
// Ctrl+S, File > Exit and a restart: the storyboards file and the strips
// hold what was dropped.
#include <presenter/clips/ClipFactory.h>
#include <reporter/ReportClip.h>

#include <project/ManagerProject.h>

#include <interfaces/HostServices.h>

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using tavex::testing::XDisplay;

const QString kTitle = QStringLiteral("Example Project - Tavex Manager");

// Places in the main window's client area (1270 x 960, the Present mode):
// the mode tab, the clip bin's rows (its video clips' group first, then
// the title clips', then the graphs'), the storyboard tabs and the strip's
// slots and gaps.
const QPoint kPresentTab(30, 200);
const QPoint kBinVideo(273, 168), kBinGraph(280, 239), kBinEmpty(500, 450);
const QPoint kFirstTab(280, 821), kSecondTab(368, 821), kBlankTab(334, 821);
constexpr int kSlotY = 866, kGapY = 860;
constexpr int SlotX(int slot)
{
    return 315 + slot * 114;
}
constexpr int GapX(int gap)
{
    return 257 + gap * 114;
}

class StoryboardXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        m_windowManager.setProcessEnvironment(m_display.Environment());
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000));
        ASSERT_TRUE(XDisplay::WaitFor(
            [this] {
                return m_display
                    .Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
            },
            30000))
            << "openbox takes the display";
        QDir().mkpath(Shots());
    }
    void TearDown() override
    {
        Stop(m_program);
        Stop(m_windowManager);
        tavex::ResetRegistryForTesting();
    }
    static void Stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    static QString Shots() { return tavex::testing::BuildDir() + QStringLiteral("/screenshots/presenter"); }
    QString ProjectFile() const { return m_project + QStringLiteral("/Example Project.tpr"); }

    QString Tool(const QStringList& arguments) const { return m_display.Run(QStringLiteral("xdotool"), arguments); }

    // The program on the example, its main window at a known size.
    void StartProgram()
    {
        m_program.setProcessEnvironment(m_display.Environment());
        m_program.start(QStringLiteral(TAVEX_MANAGER), {ProjectFile()});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        // A visible one: the program makes its window before it maps it.
        ASSERT_TRUE(XDisplay::WaitFor(
            [this] {
                m_window = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QLatin1Char('^') + QRegularExpression::escape(kTitle) + QLatin1Char('$')})
                               .section(u'\n', -1);
                return !m_window.isEmpty() || m_program.state() == QProcess::NotRunning;
            },
            180000))
            << "no visible main window; the program's errors: " << m_program.readAllStandardError().toStdString();
        ASSERT_FALSE(m_window.isEmpty()) << m_program.readAllStandardError().toStdString();
        Tool({QStringLiteral("windowsize"), m_window, QStringLiteral("1270"), QStringLiteral("960")});
        ASSERT_TRUE(XDisplay::WaitFor(
            [this] { return m_display.Geometry(m_window).endsWith(QStringLiteral("1270x960")); }, 15000));
        m_display.WaitForStillScreen();
    }
    void Shot(const QString& name)
    {
        m_display.WaitForStillScreen();
        EXPECT_TRUE(m_display.Grab(Shots() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
    }
    // At a point of the main window's client area.
    void MoveTo(QPoint at)
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
              QString::number(at.y())});
    }
    void Click(QPoint at)
    {
        Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
        // Moved onto it first: a tab takes a press on the tab under the mouse.
        MoveTo(at - QPoint(6, 3));
        MoveTo(at);
        Tool({QStringLiteral("click"), QStringLiteral("1")});
    }
    void Keys(const QStringList& keys)
    {
        Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
        Tool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
    }
    void Drag(QPoint from, QPoint to) { m_display.Drag(m_window, from, to); }
    // The picture of a gap's icon on the screen.
    QImage GapPicture(int gap)
    {
        MoveTo(kBinEmpty);
        m_display.WaitForStillScreen();
        const QString path = tavex::testing::Home() + QStringLiteral("/.gap.png");
        if (!m_display.Grab(path))
            return {};
        const QImage screen(path);
        QFile::remove(path);
        return screen.copy(QRect(Origin() + QPoint(GapX(gap) - 10, kGapY - 8), QSize(20, 16)));
    }
    // A balloon's pale yellow over the storyboards' tabs and strip.
    bool BalloonShown()
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/.balloon.png");
        if (!m_display.Grab(path))
            return false;
        const QImage screen(path);
        QFile::remove(path);
        const QRect band(Origin() + QPoint(230, 700), QSize(1030, 200));
        int yellow = 0;
        for (int y = band.top(); y <= band.bottom(); y += 2)
            for (int x = band.left(); x <= band.right(); x += 2) {
                const QRgb c = screen.pixel(x, y);
                yellow += qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 190 && qBlue(c) < 236;
            }
        return yellow > 300;
    }
    // A drop onto a place a balloon of the last drop may cover.
    void DragPastBalloon(QPoint from, QPoint to)
    {
        EXPECT_TRUE(XDisplay::WaitFor([this] { return !BalloonShown(); }, 20000)) << "the balloon goes";
        Drag(from, to);
    }
    // The window's client origin on the screen.
    QPoint Origin()
    {
        MoveTo(QPoint(0, 0));
        int x = -1, y = -1;
        for (const QString& field : Tool({QStringLiteral("getmouselocation")}).split(u' ')) {
            if (field.startsWith(QLatin1String("x:")))
                x = field.mid(2).toInt();
            if (field.startsWith(QLatin1String("y:")))
                y = field.mid(2).toInt();
        }
        return QPoint(x, y);
    }
    // How many slots of the shown strip hold a clip: an empty slot is white
    // inside its frame.
    int FilledSlots()
    {
        EXPECT_EQ(m_program.state(), QProcess::Running)
            << "exit code " << m_program.exitCode() << ": " << m_program.readAllStandardError().toStdString();
        m_display.WaitForStillScreen();
        const QString path = tavex::testing::Home() + QStringLiteral("/.strip.png");
        if (!m_display.Grab(path))
            return -1;
        const QImage screen(path);
        QFile::remove(path);
        const QPoint origin = Origin();
        int filled = 0;
        for (int slot = 0; slot < 8; ++slot) {
            int other = 0;
            const QRect inside(origin + QPoint(SlotX(slot) - 25, kSlotY - 18), QSize(50, 36));
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    other += screen.pixel(x, y) != qRgb(255, 255, 255);
            if (other > inside.width() * inside.height() / 20)
                ++filled;
            else
                break;
        }
        return filled;
    }
    // The program's end after File > Exit; a question to save is a failure.
    void Exit()
    {
        Keys({QStringLiteral("alt+f")});
        QThread::msleep(400);
        Keys({QStringLiteral("Up"), QStringLiteral("Return")});
        const bool ended = m_program.waitForFinished(30000);
        EXPECT_TRUE(ended) << "File > Exit ends the saved project without a question";
        if (!ended)
            Shot(QStringLiteral("bin-xvfb-exit-stuck"));
    }

    tavex::testing::XDisplay m_display;
    QProcess m_windowManager;
    QProcess m_program;
    QString m_window;
    QString m_project;
};

void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

struct Board {
    QString name;
    bool fadeIn = false;
    QStringList clips; // "kind:name"
};

// The storyboards file beside the project, read as the program reads it.
std::vector<Board> SavedStoryboards(const QString& projectFile)
{
    CManagerProject::DestroyInstance();
    CManagerProject* project = CManagerProject::GetInstance();
    GetProjectHost() = ProjectHostServices{};
    CPresenterClipFactory clips;
    GetProjectHost().clips = &clips;
    PlugReporterClips();
    QStringList boxes;
    const auto previous = tavex::SetMessageBoxHandler([&boxes](const tavex::MessageBoxCall& call) {
        boxes << call.text;
        return IDOK;
    });
    project->SetProjectFile(CString(projectFile));
    project->SetFileVersion(kProjectFileVersion);
    project->LoadStoryboards(project->GetCompanionPath(u"ssc"));
    tavex::SetMessageBoxHandler(previous);
    std::vector<Board> boards;
    for (int i = 0; boxes.isEmpty() && i < project->GetStoryboardCount(); ++i) {
        Board board{project->GetStoryboardName(i).qt(), project->GetStoryboardFadeIn(i) != FALSE, {}};
        std::vector<std::shared_ptr<IProjectClip>> held;
        project->GetStoryboardClips(held, i);
        for (const auto& clip : held)
            board.clips << QString::number(clip ? clip->GetClipKind() : -1) + u':' +
                               (clip ? clip->GetName().qt() : QString());
        boards.push_back(board);
    }
    CManagerProject::DestroyInstance();
    GetProjectHost() = ProjectHostServices{};
    return boards;
}

TEST_F(StoryboardXvfb, ClipsDroppedFromTheBinAndAClickedGapAreThereAfterSaveExitAndARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Click(kPresentTab);
    Shot(QStringLiteral("bin-xvfb-1-present"));
    // The example's storyboard: its title, then the first recording.
    EXPECT_EQ(FilledSlots(), 2) << "the example's storyboard on the strip";

    // The storyboard's video clip dropped on the bin: a video clip of the
    // project, the first row of the bin.
    Drag(QPoint(SlotX(1), kSlotY), kBinEmpty);
    Shot(QStringLiteral("bin-xvfb-2-video-clip-in-bin"));

    // The blank tab makes a second storyboard and opens its name for typing.
    XDisplay::WaitFor([this] { return !BalloonShown(); }, 20000);
    Click(kBlankTab);
    Shot(QStringLiteral("bin-xvfb-3-new-storyboard"));
    // Clicked into first: the edit does not always keep the keyboard focus
    // it opens with in a real window.
    Click(kSecondTab);
    Keys({QStringLiteral("ctrl+a")});
    Tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Findings")});
    Keys({QStringLiteral("Return")});
    EXPECT_EQ(FilledSlots(), 0) << "the new storyboard is shown, empty";

    // On the first storyboard's strip: the video clip after the recording,
    // the graph after it.
    Click(kFirstTab);
    ASSERT_EQ(FilledSlots(), 2) << "the first storyboard again";
    DragPastBalloon(kBinVideo, QPoint(SlotX(2), kSlotY));
    DragPastBalloon(kBinGraph, QPoint(SlotX(3), kSlotY));
    EXPECT_EQ(FilledSlots(), 4);
    Shot(QStringLiteral("bin-xvfb-4-dropped-on-strip"));

    // Both onto the second storyboard's tab: appended there.
    DragPastBalloon(kBinVideo, kSecondTab);
    DragPastBalloon(kBinGraph, kSecondTab);
    XDisplay::WaitFor([this] { return !BalloonShown(); }, 20000);
    Click(kSecondTab);
    EXPECT_EQ(FilledSlots(), 2) << "the second storyboard holds both";
    Shot(QStringLiteral("bin-xvfb-5-dropped-on-tab"));
    // The gap before its first clip: the fade-in.
    Click(QPoint(GapX(0), kGapY));
    Shot(QStringLiteral("bin-xvfb-6-fade-in-clicked"));

    const QString file = m_project + QStringLiteral("/Example Project.ssc");
    const QDateTime before = QFileInfo(file).lastModified();
    Keys({QStringLiteral("ctrl+s")});
    EXPECT_TRUE(XDisplay::WaitFor([&] { return QFileInfo(file).lastModified() != before; }, 15000))
        << "Ctrl+S writes the storyboards";
    Exit();
    ASSERT_EQ(m_program.state(), QProcess::NotRunning);

    const std::vector<Board> saved = SavedStoryboards(ProjectFile());
    ASSERT_EQ(saved.size(), 2u);
    const QString video = QStringLiteral("%1:Participant 1").arg(IProjectClip::VideoClip);
    const QString graph = QStringLiteral("%1:Time On Task").arg(IProjectClip::GraphClip);
    const QString title = QStringLiteral("%1:Ordering, first round").arg(IProjectClip::TitleClip);
    EXPECT_EQ(saved[0].name, QStringLiteral("Highlights"));
    EXPECT_EQ(saved[0].clips, (QStringList{title, video, video, graph}));
    EXPECT_FALSE(saved[0].fadeIn);
    EXPECT_EQ(saved[1].name, QStringLiteral("Findings")) << "the name typed into the new tab";
    EXPECT_EQ(saved[1].clips, (QStringList{video, graph}));
    EXPECT_TRUE(saved[1].fadeIn) << "the clicked gap";

    // Restarted: the strips as they were left.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    Click(kPresentTab);
    Click(kFirstTab);
    EXPECT_EQ(FilledSlots(), 4);
    const QImage fadeOff = GapPicture(0), transitionOff = GapPicture(1);
    Shot(QStringLiteral("bin-xvfb-7-restarted-first"));
    Click(kSecondTab);
    EXPECT_EQ(FilledSlots(), 2);
    EXPECT_NE(GapPicture(0), fadeOff) << "the clicked fade-in shows on";
    EXPECT_EQ(GapPicture(1), transitionOff) << "its transition stays off";
    Shot(QStringLiteral("bin-xvfb-8-restarted-second"));
    Exit();
}

} // namespace
