// The Analyze player in the real program, in a real window: TavexManager on
// a copy of the example project shows the first recording's frames; a click
// on the strip shows the frame of the time clicked; Play plays; Ctrl+T makes
// a task of the selection and Ctrl+M a marker at the playhead, and after
// Ctrl+S, File > Exit and a restart the readers read both back from the
// saved files: the marker stands on the strip at its time and the task's
// node puts its span on the strip.
#include "ManagerWindowTest.h"
#include "StripPixels.h"

#include <platform/testing/ScreenFrames.h>

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_analyze_player_xvfb {

namespace {

using workspace_xvfb::Columns;
using workspace_xvfb::IsBrown;
using workspace_xvfb::IsSelectionEnd;
using workspace_xvfb::IsSelectionStart;
using workspace_xvfb::XDisplay;

// The example's recordings: 20 s of the generator's video at 10 frames a
// second, 160 x 120.
constexpr int kFrameRate = 10;
constexpr int kVideoWidth = 160, kVideoHeight = 120;
constexpr const char* kFirstRecording = "5e3a1c70-0b1d-4c39-9f5e-7d3a00000001";

// Places in the main window's client area (the default window, no window
// manager): the tree's first recording, the strip's segments line and the
// transport's buttons below it.
constexpr int kTreeX = 160, kParticipant1Y = 116;
constexpr int kStripY = 370;
// The strip's band: the selection marks and playhead above, the markers'
// diamonds below.
constexpr int kStripTop = 345, kStripBottom = 392, kDiamondTop = 395, kDiamondBottom = 415;
constexpr int kButtonsY = 427;
constexpr int kPlayX = 325, kSelectionStartX = 424, kSelectionEndX = 521, kZoomInX = 714;

class AnalyzePlayerXvfb : public workspace_xvfb::ManagerWindowTest
{
protected:
    void SetUp() override
    {
        ManagerWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QDir().mkpath(Shots("analyze"));
        QString error;
        ASSERT_TRUE(m_frames.Load(m_project + QStringLiteral("/%1/RO_DATA/Rec1.scr.asf").arg(kFirstRecording),
                                  kVideoWidth, kVideoHeight, error))
            << error.toStdString();
    }
    void Shot(const QString& name) { ManagerWindowTest::Shot(Shots("analyze"), name); }

    // The program started, its player showing the first recording's first
    // frame, and the strip's ends found: the whole recording is selected
    // on loading, so the selection's marks stand at them.
    void StartShowingTheFirstRecording(const QString& sound = QString())
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(sound));
        std::optional<QPoint> picture;
        XDisplay::WaitFor([&] { return (picture = m_frames.Locate(Screen(), 0, 0)).has_value(); }, 60000);
        ASSERT_TRUE(picture.has_value()) << "the player shows the first recording's frame 0";
        m_picture = *picture;
        ASSERT_TRUE(m_display.WaitForStillScreen());
        const QImage screen = Screen();
        const auto start =
            Columns(screen, InWindow(QRect(270, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionStart);
        const auto end =
            Columns(screen, InWindow(QRect(860, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionEnd);
        ASSERT_TRUE(start && end) << "the selection's marks stand at the strip's ends";
        m_stripStart = start->second + 1 - m_origin.x();
        m_stripEnd = end->first - m_origin.x();
    }
    // The shown frame, once the screen has settled.
    int ShownFrame()
    {
        m_display.WaitForStillScreen();
        return m_frames.Identify(Screen(), m_picture);
    }
    int StripX(double seconds) const
    {
        return m_stripStart + static_cast<int>(std::lround(seconds / m_lengthSeconds * (m_stripEnd - m_stripStart)));
    }
    // A click on the strip at the time; the frame the player then shows.
    int ClickStripAt(double seconds)
    {
        Click(StripX(seconds), kStripY);
        return ShownFrame();
    }
    bool DiamondAt(const QImage& screen, double seconds) const
    {
        const int x = StripX(seconds);
        return Columns(screen, InWindow(QRect(x - 3, kDiamondTop, 7, kDiamondBottom - kDiamondTop)), IsBrown)
            .has_value();
    }
    double SecondsAt(int screenX) const
    {
        return (screenX - m_origin.x() - m_stripStart) * m_lengthSeconds / (m_stripEnd - m_stripStart);
    }
    QRect StripBand() const
    {
        return InWindow(QRect(m_stripStart - 40, kStripTop, m_stripEnd - m_stripStart + 80, kStripBottom - kStripTop));
    }
    // The strip's selection as times, from its marks.
    std::pair<double, double> SelectionOnStrip(const QImage& screen) const
    {
        const auto start = Columns(screen, StripBand(), IsSelectionStart);
        const auto end = Columns(screen, StripBand(), IsSelectionEnd);
        return {start ? SecondsAt(start->second + 1) : -1.0, end ? SecondsAt(end->first) : -1.0};
    }
    // The shown task's span, from its bar and marks.
    std::pair<double, double> TaskOnStrip(const QImage& screen) const
    {
        const auto task = Columns(screen, StripBand(), IsBrown);
        return task ? std::make_pair(SecondsAt(task->first), SecondsAt(task->second + 1)) : std::make_pair(-1.0, -1.0);
    }
    tavex::testing::ScreenFrames m_frames;
    QPoint m_picture;
    int m_stripStart = 0, m_stripEnd = 0;
    // The first recording's length on the strip, as its time display says.
    double m_lengthSeconds = 20.04;
};

TEST_F(AnalyzePlayerXvfb, AClickOnTheStripShowsItsFrameAndAMarkerAndATaskAreReadBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstRecording());
    Shot(QStringLiteral("xvfb-player-1-loaded"));
    EXPECT_EQ(ShownFrame(), 0);

    // A click on the strip shows that time's frame.
    for (const double seconds : {5.0, 12.5, 3.0}) {
        SCOPED_TRACE(seconds);
        const int frame = ClickStripAt(seconds);
        EXPECT_NEAR(frame, seconds * kFrameRate, 2.0);
    }

    // Play plays on from the playhead; a second click pauses.
    const int before = ShownFrame();
    Click(kPlayX, kButtonsY);
    EXPECT_TRUE(XDisplay::WaitFor([&] { return m_frames.Identify(Screen(), m_picture) > before + 5; }, 15000))
        << "the frames move on while playing";
    Shot(QStringLiteral("xvfb-player-2-playing"));
    Click(kPlayX, kButtonsY);
    const int paused = ShownFrame();
    EXPECT_GT(paused, before);
    EXPECT_EQ(ShownFrame(), paused) << "paused, the picture stands";

    // A selection from 14 s to 17 s by the selection buttons; Ctrl+T makes
    // its task through the reader's dialog.
    ClickStripAt(14.0);
    Click(kSelectionStartX, kButtonsY);
    ClickStripAt(17.0);
    Click(kSelectionEndX, kButtonsY);
    const auto [selectionStart, selectionEnd] = SelectionOnStrip(Screen());
    EXPECT_NEAR(selectionStart, 14.0, 0.2);
    EXPECT_NEAR(selectionEnd, 17.0, 0.2);
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+t"), QStringLiteral("Task Details"), Shots("analyze"),
                                           QStringLiteral("xvfb-player-3-task-dialog")));
    // The tree selects the new task's node, whose span the strip shows.
    const auto [newTaskStart, newTaskEnd] = TaskOnStrip(Screen());
    EXPECT_NEAR(newTaskStart, 14.0, 0.2) << "the new task stands on the strip";
    EXPECT_NEAR(newTaskEnd, 17.0, 0.2);
    Shot(QStringLiteral("xvfb-player-4-task"));

    // Ctrl+M at 12 s, where the recording has no marker yet.
    EXPECT_FALSE(DiamondAt(Screen(), 12.0));
    EXPECT_NEAR(ClickStripAt(12.0), 12 * kFrameRate, 2.0);
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+m"), QStringLiteral("Marker Details"), Shots("analyze"),
                                           QStringLiteral("xvfb-player-5-marker-dialog")));
    EXPECT_TRUE(DiamondAt(Screen(), 12.0)) << "the new marker stands on the strip at its time";
    Shot(QStringLiteral("xvfb-player-6-marker"));

    // Zoomed in, the strip shows less than the whole recording.
    Click(kZoomInX, kButtonsY);
    Shot(QStringLiteral("xvfb-player-7-zoomed"));
    const QImage zoomed = Screen();
    EXPECT_FALSE(Columns(zoomed, InWindow(QRect(860, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionEnd) &&
                 Columns(zoomed, InWindow(QRect(270, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionStart))
        << "zoomed in, the selection's two marks are not both on the strip";

    // A button's tip, the mouse resting on it.
    const QImage still = Screen();
    Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(kSelectionStartX),
          QString::number(kButtonsY)});
    EXPECT_TRUE(XDisplay::WaitFor([&] { return Screen() != still; }, 10000)) << "the tip shows";
    m_display.WaitForStillScreen();
    Shot(QStringLiteral("xvfb-player-8-tip"));

    // Saved, ended and started again.
    const QString saved = m_project + QStringLiteral("/Example Project.tpr");
    const QDateTime savedBefore = QFileInfo(saved).lastModified();
    m_display.Keys(m_window, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(XDisplay::WaitFor([&] { return QFileInfo(saved).lastModified() != savedBefore; }, 30000))
        << "Ctrl+S writes the project";
    Exit(QStringLiteral("n"));
    ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstRecording());
    Shot(QStringLiteral("xvfb-player-9-restarted"));
    EXPECT_TRUE(DiamondAt(Screen(), 12.0)) << "the saved marker is read back onto the strip";
    // The recording's tasks: the two it came with, then the new one; its
    // node puts its span on the strip.
    Click(kTreeX, kParticipant1Y);
    m_display.Keys(m_window, {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Right"),
                              QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")});
    m_display.WaitForStillScreen();
    Shot(QStringLiteral("xvfb-player-10-task-read-back"));
    const auto [taskStart, taskEnd] = TaskOnStrip(Screen());
    EXPECT_NEAR(taskStart, 14.0, 0.2) << "the saved task is read back with its span";
    EXPECT_NEAR(taskEnd, 17.0, 0.2);
    Exit(QStringLiteral("n"));
}

// Samples decoded by ffmpeg as 16-bit mono at the rate; empty on failure.
std::vector<qint16> DecodedSamples(const QString& file, int rate)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), file,
                  QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"),
                  QStringLiteral("-ar"), QString::number(rate), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<qint16> samples(static_cast<size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

TEST_F(AnalyzePlayerXvfb, ThePlayedRecordingsSoundReachesTheSoundDeviceAsItsTone)
{
    // ALSA's file plugin: whatever is played on "tavexcapture" goes to a
    // WAV file in the test's home, and on to the null device.
    const QString captured = tavex::testing::Home() + QStringLiteral("/played.wav");
    QFile rc(tavex::testing::Home() + QStringLiteral("/.asoundrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.write(QStringLiteral("pcm.tavexcapture {\n type file\n slave.pcm \"null\"\n file \"%1\"\n format \"wav\"\n}\n")
                 .arg(captured)
                 .toUtf8());
    rc.close();
    ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstRecording(QStringLiteral("tavexcapture")));

    // The null device takes the samples as fast as they come, so the
    // recording plays through in far less than its length.
    Click(kPlayX, kButtonsY);
    EXPECT_TRUE(XDisplay::WaitFor([&] { return QFileInfo(captured).size() > 200000; }, 30000))
        << "the sound reaches the device";
    Exit(QStringLiteral("n"));

    // The example's sound is a 440 Hz tone: where it sounds, its zero
    // crossings come 880 times a second.
    constexpr int kRate = 22050;
    const std::vector<qint16> samples = DecodedSamples(captured, kRate);
    ASSERT_GT(samples.size(), static_cast<size_t>(kRate)) << "ffmpeg decodes the played sound";
    size_t first = 0, last = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 2000) {
            if (!first)
                first = i;
            last = i;
        }
    ASSERT_GT(last - first, static_cast<size_t>(kRate)) << "a second of the tone and more";
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    const double frequency = crossings / 2.0 / (static_cast<double>(last - first) / kRate);
    EXPECT_NEAR(frequency, 440.0, 440.0 * 0.02);
}

// The player on opening, another recording, the picture's menu and Ctrl+M
// with the focus in the tree.
TEST_F(AnalyzePlayerXvfb, TheFirstRecordingIsInTheAnalyzePlayerOnOpening)
{
    ASSERT_NO_FATAL_FAILURE(StartShowingTheFirstRecording());
    Shot(QStringLiteral("xvfb-1-first-recording"));

    // Another recording clicked in the tree replaces it (the example's
    // recordings share their media: its first frame again).
    ClickStripAt(6.0);
    ASSERT_NE(ShownFrame(), 0);
    Click(kTreeX + 20, kParticipant1Y + 14);
    EXPECT_TRUE(XDisplay::WaitFor([&] { return m_frames.Identify(Screen(), m_picture) == 0; }, 20000))
        << "the second recording starts at its first frame";
    Shot(QStringLiteral("xvfb-2-second-recording"));

    // The picture's menu: Adjust Default PIP Position... opens the program's
    // placement dialog; Return takes it.
    Click(600, 200, 3);
    Shot(QStringLiteral("xvfb-3-picture-menu"));
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("a"), QStringLiteral("Edit Default PIP Position"),
                                           Shots("analyze"), QStringLiteral("xvfb-4-default-placement")));
    Shot(QStringLiteral("xvfb-5-placement-applied"));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    // Ctrl+M with the focus in the tree: the marker's dialog, then OK.
    Click(kTreeX + 20, kParticipant1Y + 14);
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+m"), QStringLiteral("Marker Details"), Shots("analyze"),
                                           QStringLiteral("xvfb-6-new-marker")));
    EXPECT_TRUE(DiamondAt(Screen(), 0.0)) << "the marker stands at the playhead's time";
    Shot(QStringLiteral("xvfb-7-marker-made"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace

} // namespace test_analyze_player_xvfb
