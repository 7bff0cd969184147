// A highlight video produced in the real program, in a real window:
// TavexManager on a copy of the example project under openbox; the Present
// tab, Ctrl+H, the production wizard's pages by keys and clicks, the
// progress window, the results page and its Play button, which opens the
// produced file in TavexPlay. ffprobe reads the file back: the lossless
// streams, as long as the storyboard.
#include <e2e/SessionDriver.h>

#include <project/tests/TestMainFrame.h>
#include <presenter/clips/ClipBase.h>
#include <reporter/ReportClip.h>
#include <project/MovieTransition.h>

#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

namespace {

using tavex::e2e::SessionDriver;

constexpr double kSecond = 10000000.0;

// The storyboard's length as the Present player previews it (100 ns):
// the fade-in, each clip with the transition before it, the fade-out.
LONGLONG StoryboardLength(const QString& projectFile, int index, QString& name)
{
    project_test::TestMainFrame shell;
    CPresenterClipFactory clips;
    shell.Install();
    GetProjectHost().clips = &clips;
    PlugReporterClips();
    LONGLONG t = -1;
    QStringList boxes;
    const auto previous = tavex::SetMessageBoxHandler([&boxes](const tavex::MessageBoxCall& call) {
        boxes << call.text;
        return IDOK;
    });
    CManagerProject* project = CManagerProject::GetInstance();
    if (project->Open(project_test::C(projectFile))) {
        std::vector<std::shared_ptr<IProjectClip>> board;
        std::vector<std::shared_ptr<CMovieTransition>> transitions;
        project->GetStoryboardClips(board, index);
        project->GetStoryboardTransitions(transitions, index);
        name = project->GetStoryboardName(index).qt();
        const LONGLONG fade = project->GetBlackVideoDurationDuringFade() + project->GetTransitionDuration();
        t = project->GetStoryboardFadeIn(index) ? fade : 0;
        for (size_t i = 0; i < board.size(); ++i) {
            if (i < transitions.size() && transitions[i] && transitions[i]->IsEnabled())
                t += project->GetTransitionDuration();
            if (auto* clip = dynamic_cast<CClipBase*>(board[i].get()))
                t += clip->GetDuration();
        }
        if (project->GetStoryboardFadeOut(index))
            t += fade;
    }
    CManagerProject::DestroyInstance();
    project_test::TestMainFrame::Uninstall();
    GetProjectHost() = ProjectHostServices{};
    tavex::SetMessageBoxHandler(previous);
    if (!boxes.isEmpty())
        name = boxes.join(u'\n');
    return t;
}

class ProductionXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_session.Start(error)) << error.toStdString();
    }
    void TearDown() override { tavex::ResetRegistryForTesting(); }
    void Shot(const QString& name)
    {
        m_session.WaitForStillScreen(5000);
        EXPECT_FALSE(m_session.Shot(QStringLiteral("production-") + name).isEmpty()) << name.toStdString();
    }
    static void Pause(int ms) { QThread::msleep(ms); }
    // A click at a point given from the window's reported corner: xdotool
    // places the pointer relative to the client, which lies below that
    // corner by openbox's title bar less its border.
    void ClickIn(const QString& window, int x, int y) { m_session.Click(window, x, y + kTitleOffset); }
    // The ids of the visible windows.
    std::set<QString> VisibleIds() const
    {
        const QString ids =
            m_session.Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), QStringLiteral(".")});
        const QStringList list = ids.split(u'\n', Qt::SkipEmptyParts);
        return {list.begin(), list.end()};
    }
    QRect Geometry(const QString& window) const
    {
        const QString text = m_session.Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        const QRegularExpression re(QStringLiteral("Position: (\\d+),(\\d+).*Geometry: (\\d+)x(\\d+)"),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch()
                   ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                   : QRect();
    }

    static constexpr int kTitleOffset = 16;
    SessionDriver m_session{QStringLiteral("production-steps.log")};
    QString m_project;
};

TEST_F(ProductionXvfb, AHighlightVideoIsProducedLosslessAndPlaysInTavexPlay)
{
    // The storyboard as the project holds it, read from a copy of its own.
    const QString reading = tavex::testing::Home() + QStringLiteral("/reading");
    ASSERT_TRUE(tavex::testing::CopyFolderTree(m_project, reading));
    QString boardName;
    const LONGLONG length = StoryboardLength(reading + QStringLiteral("/Example Project.tpr"), 0, boardName);
    ASSERT_EQ(boardName, QStringLiteral("Highlights"));
    ASSERT_GT(length, 0);
    // The reading leaves the program's settings as a fresh home has them.
    ASSERT_TRUE(tavex::testing::PrepareManagerHome());

    ASSERT_TRUE(m_session.StartProgram({m_project + QStringLiteral("/Example Project.tpr")}));
    const QString main = m_session.Visible(QStringLiteral("Example Project - Tavex Manager"), 120000);
    ASSERT_FALSE(main.isEmpty()) << m_session.VisibleNames().toStdString() << " running "
                                 << (m_session.Program().state() == QProcess::Running) << " "
                                 << m_session.Program().readAllStandardError().toStdString();
    Pause(1500);
    Shot(QStringLiteral("01-analyze"));
    // The Present tab, the third of the vertical tabs.
    m_session.Click(main, 32, 204);
    Pause(2000);
    Shot(QStringLiteral("02-present"));

    m_session.Keys(main, {QStringLiteral("ctrl+h")});
    const QString wizard = m_session.Visible(QStringLiteral("Production Wizard"), 30000);
    ASSERT_FALSE(wizard.isEmpty()) << "Ctrl+H showed no wizard: " << m_session.VisibleNames().toStdString();
    Pause(800);
    Shot(QStringLiteral("03-storyboards"));
    m_session.Keys(wizard, {QStringLiteral("alt+n")});
    Pause(1000);
    Shot(QStringLiteral("04-encoding"));
    m_session.Keys(wizard, {QStringLiteral("alt+l")});
    Pause(500);
    Shot(QStringLiteral("05-lossless"));
    m_session.Keys(wizard, {QStringLiteral("alt+n")});
    Pause(1000);
    Shot(QStringLiteral("06-size"));
    m_session.Keys(wizard, {QStringLiteral("alt+n")});
    Pause(1000);
    Shot(QStringLiteral("07-destination"));

    // Finish; the progress window comes and goes while the file is written.
    const QRect wizardAt = Geometry(wizard);
    ASSERT_FALSE(wizardAt.isEmpty());
    ClickIn(wizard, wizardAt.width() - 139, wizardAt.height() - 43);
    // The progress window shows before the results, named by its progress.
    const std::set<QString> known{main, wizard};
    QString progressName;
    QStringList others;
    QString results;
    for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 120000;) {
        if (!waited.isValid())
            waited.start();
        for (const QString& id : VisibleIds()) {
            const QString name = m_session.Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
            if (name == QStringLiteral("Production Results"))
                results = id;
            else if (!known.count(id) && progressName.isEmpty()) {
                // Its caption is the percentage done, once the first part is.
                others << name;
                if (name.endsWith(QStringLiteral("Rendering"))) {
                    progressName = name;
                    m_session.Shot(QStringLiteral("production-08-progress"));
                }
            }
        }
        if (!results.isEmpty())
            break;
    }
    const bool progressSeen = !progressName.isEmpty();
    ASSERT_FALSE(results.isEmpty()) << m_session.VisibleNames().toStdString();
    EXPECT_TRUE(progressSeen) << "no progress window while the video was written; other windows: "
                              << others.join(u',').toStdString();
    Pause(500);
    Shot(QStringLiteral("09-results"));

    const QString produced = tavex::testing::Home() + QStringLiteral("/Videos/Highlights.avi");
    ASSERT_TRUE(QFileInfo(produced).isFile())
        << QDir(tavex::testing::Home() + QStringLiteral("/Videos")).entryList().join(u' ').toStdString();
    const auto probed = tavex::dshow::testing::Probe(produced);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].type, QStringLiteral("video"));
    EXPECT_EQ(probed.streams[1].type, QStringLiteral("audio"));
    EXPECT_EQ(probed.streams[1].codec, QStringLiteral("gsm_ms"));
    // Lossless video is the screen codec.
    EXPECT_EQ(m_session.Tool(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                              QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                              QStringLiteral("stream=codec_tag_string"), QStringLiteral("-of"),
                              QStringLiteral("default=nw=1:nk=1"), produced}),
              QStringLiteral("qvxc"));
    // The lossless preset at the recording's 10 fps: within one frame.
    EXPECT_NEAR(probed.seconds, length / kSecond, 0.1);
    EXPECT_NEAR(probed.streams[0].seconds, length / kSecond, 0.1);
    // The sound covers the video, silent past the last clip with sound.
    double sound = 0;
    for (const auto& frame : tavex::dshow::testing::ProbeAudioFrames(produced))
        sound += frame.samples;
    ASSERT_GT(probed.streams[1].sampleRate, 0);
    EXPECT_NEAR(sound / probed.streams[1].sampleRate, length / kSecond, 0.1);

    // Play: TavexPlay opens the file in a window of its own.
    const std::set<QString> before = VisibleIds();
    const QRect resultsAt = Geometry(results);
    ASSERT_FALSE(resultsAt.isEmpty());
    // The first group's Play button, at its right.
    ClickIn(results, resultsAt.width() - 75, 81);
    QString player;
    SessionDriver::WaitFor(
        [&] {
            for (const QString& id : VisibleIds())
                if (!before.count(id))
                    player = id;
            return !player.isEmpty();
        },
        60000);
    ASSERT_FALSE(player.isEmpty()) << "Play showed no window: " << m_session.VisibleNames().toStdString();
    Pause(2500);
    Shot(QStringLiteral("10-tavexplay"));
    EXPECT_EQ(m_session.Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), player}),
              QStringLiteral("Highlights.avi - Tavex Player"));
    const QRect playerAt = Geometry(player);
    const QImage screen = m_session.Screen();
    ASSERT_FALSE(screen.isNull());
    const QImage picture = screen.copy(playerAt);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 50u) << "TavexPlay's window shows no picture";
}

} // namespace
