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

#include <cstdio>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tavex::testing::XDisplay;

const QString kTitle = QStringLiteral("Example Project - Tavex Manager");

// Places in the main window's client area (1270 x 960, the Present mode):
// the mode tab and the clip bin's rows (its video clips' group first, then
// the title clips', then the graphs', beside the tree's stored 200-pixel
// column). The storyboards' tabs, slots and gaps are found on the screen
// (StripPlaces).
const QPoint kPresentTab(30, 200);
const QPoint kBinVideo(316, 168), kBinGraph(323, 239), kBinEmpty(543, 450);

// The storyboard pane as the screen shows it, in client coordinates: the
// left edge of its pane, the slots' row, pitch and size, the tabs' row.
struct StripPlaces {
    int left = -1;
    int slot0 = 0, pitch = 0, slotWidth = 0, slotTop = 0, slotBottom = 0;
    int tabY = 0;
    bool Found() const { return left >= 0 && pitch > 0; }
    int SlotY() const { return (slotTop + slotBottom) / 2; }
    int SlotX(int slot) const { return slot0 + slotWidth / 2 + slot * pitch; }
    QPoint Slot(int slot) const { return QPoint(SlotX(slot), SlotY()); }
    // A gap's icon sits halfway between two slots, a little above their middle.
    QPoint Gap(int gap) const { return QPoint(SlotX(gap) - pitch / 2, SlotY() - 5); }
    // The tabs by their texts' widths: "Highlights", the blank tab while it is
    // the second, and "Findings" once named.
    QPoint FirstTab() const { return QPoint(left + 47, tabY); }
    QPoint BlankTab() const { return QPoint(left + 102, tabY); }
    QPoint SecondTab() const { return QPoint(left + 136, tabY); }
};

bool IsWhite(QRgb c)
{
    return c == qRgb(255, 255, 255);
}

// The strip's blue: its background, gaps and the pane's edge.
bool IsStripBlue(QRgb c)
{
    return qBlue(c) - qRed(c) >= 60 && qGreen(c) - qRed(c) >= 30;
}

bool IsBorderGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) < 200;
}

// The white runs (x, width) of a screen row at least `least` wide.
std::vector<std::pair<int, int>> WhiteRuns(const QImage& screen, int y, int from, int to, int least)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = from; x < to; ++x) {
        if (!IsWhite(screen.pixel(x, y)))
            continue;
        const int start = x;
        while (x < to && IsWhite(screen.pixel(x, y)))
            ++x;
        if (x - start >= least)
            runs.emplace_back(start, x - start);
    }
    return runs;
}

// The empty slots of the strip: a row of at least four white runs of one
// width at one pitch, in the window's lower half.
StripPlaces FindStrip(const QImage& screen, const QRect& client)
{
    StripPlaces places;
    const auto slotRow = [&](int y, std::vector<std::pair<int, int>>& runs) {
        runs = WhiteRuns(screen, y, client.left(), client.right(), 30);
        if (runs.size() < 4)
            return false;
        const int pitch = runs[1].first - runs[0].first;
        for (size_t i = 1; i < 4; ++i)
            if (runs[i].second != runs[0].second || runs[i].first - runs[i - 1].first != pitch)
                return false;
        return runs[0].second < 150 && pitch > runs[0].second;
    };
    std::vector<std::pair<int, int>> runs;
    int top = -1, bottom = -1;
    for (int y = client.top() + client.height() / 2; y < client.bottom(); ++y) {
        if (slotRow(y, runs)) {
            if (top < 0)
                top = y;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    if (top < 0)
        return places;
    const int y = (top + bottom) / 2;
    slotRow(y, runs);
    int left = -1;
    for (int x = client.left(); x < runs[0].first && left < 0; ++x)
        if (IsStripBlue(screen.pixel(x, y)))
            left = x;
    if (left < 0)
        return places;
    places.pitch = runs[1].first - runs[0].first;
    places.slotWidth = runs[0].second;
    // The first empty slot may follow filled ones; the first slot lies less
    // than a pitch from the pane's edge.
    places.slot0 = runs[0].first - (runs[0].first - left) / places.pitch * places.pitch;
    const int middle = runs[0].first + runs[0].second / 2;
    places.slotTop = top;
    while (places.slotTop > client.top() && IsWhite(screen.pixel(middle, places.slotTop - 1)))
        --places.slotTop;
    places.slotBottom = bottom;
    while (places.slotBottom < client.bottom() && IsWhite(screen.pixel(middle, places.slotBottom + 1)))
        ++places.slotBottom;
    // Above the slots: the strip's blue, then the tabs up to their border.
    const int column = left + 7;
    int stripTop = places.slotTop;
    while (stripTop > client.top() && !IsStripBlue(screen.pixel(column, stripTop)))
        --stripTop;
    while (stripTop > client.top() && IsStripBlue(screen.pixel(column, stripTop - 1)))
        --stripTop;
    int tabTop = stripTop - 1;
    while (tabTop > client.top() && !IsBorderGrey(screen.pixel(column, tabTop)))
        --tabTop;
    places.tabY = (tabTop + stripTop) / 2;
    // In client coordinates.
    places.left = left - client.left();
    places.slot0 -= client.left();
    places.slotTop -= client.top();
    places.slotBottom -= client.top();
    places.tabY -= client.top();
    return places;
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
    // The screen as it is now.
    QImage Screen(const QString& name)
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/.") + name + QStringLiteral(".png");
        if (!m_display.Grab(path))
            return {};
        const QImage screen(path);
        QFile::remove(path);
        return screen;
    }
    // The Present mode shown: where its storyboard pane's parts are.
    void FindStripPlaces()
    {
        MoveTo(kBinEmpty);
        m_display.WaitForStillScreen();
        const QImage screen = Screen(QStringLiteral("places"));
        ASSERT_FALSE(screen.isNull());
        m_strip = FindStrip(screen, QRect(Origin(), QSize(1270, 960)));
        ASSERT_TRUE(m_strip.Found()) << "the storyboard strip's empty slots on the screen";
        std::printf("strip: pane left %d, slot 0 at %d, pitch %d, slots %d-%d, tabs at y %d\n", m_strip.left,
                    m_strip.slot0, m_strip.pitch, m_strip.slotTop, m_strip.slotBottom, m_strip.tabY);
    }
    // The picture of a gap's icon on the screen.
    QImage GapPicture(int gap)
    {
        MoveTo(kBinEmpty);
        m_display.WaitForStillScreen();
        const QImage screen = Screen(QStringLiteral("gap"));
        return screen.copy(QRect(Origin() + m_strip.Gap(gap) - QPoint(10, 8), QSize(20, 16)));
    }
    // A balloon's pale yellow over the storyboards' tabs and strip.
    bool BalloonShown()
    {
        const QImage screen = Screen(QStringLiteral("balloon"));
        if (screen.isNull())
            return false;
        const QRect band(Origin() + QPoint(m_strip.left, m_strip.tabY - 120), QSize(1030, 200));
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
        const QImage screen = Screen(QStringLiteral("strip"));
        if (screen.isNull())
            return -1;
        const QPoint origin = Origin();
        int filled = 0;
        for (int slot = 0; slot < 8; ++slot) {
            int other = 0;
            const QRect inside(origin + QPoint(m_strip.SlotX(slot) - m_strip.slotWidth / 2 + 3, m_strip.slotTop + 3),
                               QSize(m_strip.slotWidth - 6, m_strip.slotBottom - m_strip.slotTop - 5));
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
    StripPlaces m_strip;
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
    ASSERT_NO_FATAL_FAILURE(FindStripPlaces());
    // The example's storyboard: its title, then the first recording.
    EXPECT_EQ(FilledSlots(), 2) << "the example's storyboard on the strip";

    // The storyboard's video clip dropped on the bin: a video clip of the
    // project, the first row of the bin.
    Drag(m_strip.Slot(1), kBinEmpty);
    Shot(QStringLiteral("bin-xvfb-2-video-clip-in-bin"));

    // The blank tab makes a second storyboard and opens its name for typing.
    XDisplay::WaitFor([this] { return !BalloonShown(); }, 20000);
    Click(m_strip.BlankTab());
    Shot(QStringLiteral("bin-xvfb-3-new-storyboard"));
    // Clicked into first: the edit does not always keep the keyboard focus
    // it opens with in a real window.
    Click(m_strip.SecondTab());
    Keys({QStringLiteral("ctrl+a")});
    Tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Findings")});
    Keys({QStringLiteral("Return")});
    EXPECT_EQ(FilledSlots(), 0) << "the new storyboard is shown, empty";

    // On the first storyboard's strip: the video clip after the recording,
    // the graph after it.
    Click(m_strip.FirstTab());
    ASSERT_EQ(FilledSlots(), 2) << "the first storyboard again";
    DragPastBalloon(kBinVideo, m_strip.Slot(2));
    DragPastBalloon(kBinGraph, m_strip.Slot(3));
    EXPECT_EQ(FilledSlots(), 4);
    Shot(QStringLiteral("bin-xvfb-4-dropped-on-strip"));

    // Both onto the second storyboard's tab: appended there.
    DragPastBalloon(kBinVideo, m_strip.SecondTab());
    DragPastBalloon(kBinGraph, m_strip.SecondTab());
    XDisplay::WaitFor([this] { return !BalloonShown(); }, 20000);
    Click(m_strip.SecondTab());
    EXPECT_EQ(FilledSlots(), 2) << "the second storyboard holds both";
    Shot(QStringLiteral("bin-xvfb-5-dropped-on-tab"));
    // The gap before its first clip: the fade-in.
    Click(m_strip.Gap(0));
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
    const StripPlaces firstRun = m_strip;
    ASSERT_NO_FATAL_FAILURE(FindStripPlaces());
    EXPECT_EQ(m_strip.SlotY(), firstRun.SlotY()) << "the storyboard pane keeps its height over a restart";
    Click(m_strip.FirstTab());
    EXPECT_EQ(FilledSlots(), 4);
    const QImage fadeOff = GapPicture(0), transitionOff = GapPicture(1);
    Shot(QStringLiteral("bin-xvfb-7-restarted-first"));
    Click(m_strip.SecondTab());
    EXPECT_EQ(FilledSlots(), 2);
    EXPECT_NE(GapPicture(0), fadeOff) << "the clicked fade-in shows on";
    EXPECT_EQ(GapPicture(1), transitionOff) << "its transition stays off";
    Shot(QStringLiteral("bin-xvfb-8-restarted-second"));
    Exit();
}

} // namespace
