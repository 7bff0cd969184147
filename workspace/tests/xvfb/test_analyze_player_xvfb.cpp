// The Analyze player in the real program, in a real window: TavexManager on
// a copy of the example project shows the first recording's frames; a click
// on the strip shows the frame of the time clicked; Play plays; Ctrl+T makes
// a task of the selection and Ctrl+M a marker at the playhead, and after
// Ctrl+S, File > Exit and a restart the readers read both back from the
// saved files: the marker stands on the strip at its time and the task's
// node puts its span on the strip.
#include <platform/testing/ManagerHome.h>
#include <platform/testing/ScreenFrames.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <optional>

namespace {

using tavex::testing::XDisplay;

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

// A colour test on one pixel.
using PixelTest = bool (*)(QRgb);
bool IsSelectionStart(QRgb c)
{
    return qGreen(c) > 100 && qRed(c) < 90 && qBlue(c) < 90;
}
bool IsSelectionEnd(QRgb c)
{
    return qRed(c) > 120 && qGreen(c) < 50 && qBlue(c) < 50;
}
// The markers' diamonds and the shown task's bar and marks: brown.
bool IsBrown(QRgb c)
{
    return qRed(c) > 120 && qRed(c) < 200 && qGreen(c) > 55 && qGreen(c) < 110 && qBlue(c) < 30;
}

// The leftmost and rightmost columns of the area with such pixels.
std::optional<std::pair<int, int>> Columns(const QImage& image, const QRect& area, PixelTest test)
{
    int left = -1, right = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixel(x, y))) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    if (left < 0)
        return std::nullopt;
    return std::make_pair(left, right);
}

class AnalyzePlayerXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        m_project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(m_project.isEmpty());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        QDir().mkpath(Shots());
        ASSERT_TRUE(m_frames.Load(m_project + QStringLiteral("/%1/RO_DATA/Rec1.scr.asf").arg(kFirstRecording),
                                  kVideoWidth, kVideoHeight, error))
            << error.toStdString();
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
        tavex::ResetRegistryForTesting();
    }
    static QString Shots() { return QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze"); }
    void Shot(const QString& name)
    {
        EXPECT_TRUE(m_display.Grab(Shots() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
    }
    QString Tool(const QStringList& arguments) { return m_display.Run(QStringLiteral("xdotool"), arguments); }
    QImage Screen()
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/.screen.png");
        QImage image;
        if (m_display.Grab(path))
            image.load(path);
        QFile::remove(path);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // The window's area of the screen, in screen pixels.
    QRect InWindow(const QRect& area) const { return area.translated(m_origin); }
    QString Visible(const QString& title, int timeoutMs)
    {
        QString found;
        XDisplay::WaitFor(
            [&] {
                found = Tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QLatin1Char('^') + title + QLatin1Char('$')})
                            .section(u'\n', -1);
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    bool Gone(const QString& title, int timeoutMs)
    {
        return XDisplay::WaitFor([&] { return Visible(title, 0).isEmpty(); }, timeoutMs);
    }

    // TavexManager on the project, its window found and its player showing
    // the first recording's first frame.
    void StartProgram()
    {
        QProcessEnvironment environment = m_display.Environment();
        if (!m_sound.isEmpty())
            environment.insert(QStringLiteral("TAVEX_SOUND"), m_sound);
        m_program.setProcessEnvironment(environment);
        m_program.start(QStringLiteral(TAVEX_MANAGER), {m_project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        m_window = m_display.WaitForWindowNamed(QStringLiteral("Example Project - Tavex Manager"));
        ASSERT_FALSE(m_window.isEmpty()) << m_program.readAllStandardError().toStdString();
        const QStringList at = m_display.Geometry(m_window).section(u' ', 0, 0).split(u',');
        ASSERT_EQ(at.size(), 2);
        m_origin = QPoint(at[0].toInt(), at[1].toInt());
        std::optional<QPoint> picture;
        XDisplay::WaitFor([&] { return (picture = m_frames.Locate(Screen(), 0, 0)).has_value(); }, 60000);
        ASSERT_TRUE(picture.has_value()) << "the player shows the first recording's frame 0";
        m_picture = *picture;
        // The strip's ends: the whole recording is selected on loading.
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
    void Click(int x, int y, const char* button = "1")
    {
        Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x), QString::number(y),
              QStringLiteral("click"), QLatin1String(button)});
        m_display.WaitForStillScreen(5000);
    }
    // A click on the strip at the time; the frame the player then shows.
    int ClickStripAt(double seconds)
    {
        Click(StripX(seconds), kStripY);
        return ShownFrame();
    }
    // The dialog the keys open, taken with OK.
    void KeysOpenDialog(const QString& keys, const QString& title, const QString& shot)
    {
        m_display.Keys(m_window, {keys});
        const QString dialog = Visible(title, 15000);
        ASSERT_FALSE(dialog.isEmpty()) << keys.toStdString() << " opens " << title.toStdString();
        m_display.WaitForStillScreen();
        Shot(shot);
        m_display.Keys(dialog, {QStringLiteral("Return")});
        EXPECT_TRUE(Gone(title, 15000)) << "OK closes " << title.toStdString();
        m_display.WaitForStillScreen();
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
    // File > Exit; a question to save is answered with the key.
    void Exit(const QString& answer)
    {
        Click(20, 8);
        m_display.Keys(m_window, {QStringLiteral("Up"), QStringLiteral("Return")});
        XDisplay::WaitFor(
            [&] {
                const QString question = Visible(QStringLiteral("Manager"), 0);
                if (!question.isEmpty())
                    m_display.Keys(question, {answer});
                return m_program.waitForFinished(200);
            },
            30000);
        EXPECT_EQ(m_program.state(), QProcess::NotRunning);
    }

    XDisplay m_display;
    // The sound output's ALSA device; empty for the null sound.
    QString m_sound;
    tavex::testing::ScreenFrames m_frames;
    QProcess m_program;
    QString m_window;
    QString m_project;
    QPoint m_origin;
    QPoint m_picture;
    int m_stripStart = 0, m_stripEnd = 0;
    // The first recording's length on the strip, as its time display says.
    double m_lengthSeconds = 20.04;
};

TEST_F(AnalyzePlayerXvfb, AClickOnTheStripShowsItsFrameAndAMarkerAndATaskAreReadBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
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
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+t"), QStringLiteral("Task Details"),
                                           QStringLiteral("xvfb-player-3-task-dialog")));
    Shot(QStringLiteral("xvfb-player-4-task"));

    // Ctrl+M at 12 s, where the recording has no marker yet.
    EXPECT_FALSE(DiamondAt(Screen(), 12.0));
    EXPECT_NEAR(ClickStripAt(12.0), 12 * kFrameRate, 2.0);
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+m"), QStringLiteral("Marker Details"),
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
    ASSERT_NO_FATAL_FAILURE(StartProgram());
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
    m_sound = QStringLiteral("tavexcapture");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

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

} // namespace
