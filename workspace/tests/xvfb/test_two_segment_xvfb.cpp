// The Analyze player and the camera pane in the real program, in a real
// window, over a recording of two segments (5 s each, screen with sound and
// camera): the example project's first recording made into one of two
// segments. Loaded, the camera pane shows its bars and the strip spans both
// segments; Play moves the picture; a task made of a selection across the
// segments' join stands on the strip; the zoom changes the strip's scale; a
// button's tip shows. A picture of each state.
#include "ManagerWindowTest.h"
#include "StripPixels.h"

#include <platform/testing/ScreenFrames.h>
#include <tools/capturegen/RecordingFolders.h>

#include <QFileInfo>

#include <cmath>
#include <optional>
#include <set>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_two_segment_xvfb {

namespace {

using workspace_xvfb::Columns;
using workspace_xvfb::IsBrown;
using workspace_xvfb::IsSelectionEnd;
using workspace_xvfb::IsSelectionStart;
using workspace_xvfb::XDisplay;
namespace gen = tavex::capturegen;

constexpr int kFrameRate = 10;
constexpr int kVideoWidth = 160, kVideoHeight = 120;
constexpr double kSegmentSeconds = 5.0;
constexpr const char16_t* kRecording = u"5e3a1c70-0b1d-4c39-9f5e-7d3a00000001";

// Places in the main window's client area, as in the one-segment test.
constexpr int kStripY = 370;
constexpr int kStripTop = 345, kStripBottom = 392;
constexpr int kButtonsY = 427;
constexpr int kPlayX = 325, kSelectionStartX = 424, kSelectionEndX = 521, kZoomInX = 714;
// The camera pane below the tree's details.
const QRect kCameraPane(75, 540, 200, 100);

// A tip's pale yellow.
bool IsTip(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 180 && qBlue(c) < 235;
}

// Strong colours of the area, by hue in 30-degree steps: the camera's bars
// give several, a blank or grey pane none.
int StrongHues(const QImage& image, const QRect& area)
{
    std::set<int> hues;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (c.hsvSaturation() > 150 && c.value() > 120)
                hues.insert(c.hsvHue() / 30);
        }
    return static_cast<int>(hues.size());
}

class TwoSegmentXvfb : public workspace_xvfb::ManagerWindowTest
{
protected:
    void SetUp() override
    {
        ManagerWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QDir().mkpath(Shots("analyze"));
        ASSERT_NO_FATAL_FAILURE(MakeTwoSegments());
        QString error;
        ASSERT_TRUE(m_frames.Load(m_readOnly + QStringLiteral("/Rec1.scr.asf"), kVideoWidth, kVideoHeight, error))
            << error.toStdString();
    }
    // The first recording's media and summary replaced by two segments of
    // the same recipe, the second starting where the first ends.
    void MakeTwoSegments()
    {
        m_readOnly = m_project + u'/' + QString::fromStdU16String(kRecording) + QStringLiteral("/RO_DATA");
        for (const char* name : {"Rec1.scr.asf", "Rec1.cam.asf", "SessionSummary.xml"})
            ASSERT_TRUE(QFile::remove(m_readOnly + u'/' + QLatin1String(name))) << name;
        gen::SummarySpec summary;
        summary.guid = kRecording;
        summary.segments = {{u"Rec1", 5000, 10000, 5000, 10000}, {u"Rec2", 10000, 15000, 10000, 15000}};
        summary.endTime = summary.startTime + 10ull * 10000000ull;
        summary.screenCodecCode = 0;
        summary.screenCodecName = u"";
        summary.userFields = {{u"Participant", u"Participant 1"}};
        summary.studyGuid = u"5e3a1c70-0b1d-4c39-9f5e-7d3a000000ff";
        summary.studyName = u"Example Study";
        summary.markers = {{1, u"Hesitation"}, {2, u"Error"}, {3, u"Positive comment"}};
        ASSERT_TRUE(gen::WriteBytes(m_readOnly + QStringLiteral("/SessionSummary.xml"),
                                    gen::DocumentFileBytes(gen::SummaryText(summary), true)));
        for (const char* segment : {"Rec1", "Rec2"}) {
            const QString base = m_readOnly + u'/' + QLatin1String(segment);
            ASSERT_TRUE(gen::MakeScreenAsf(base + QStringLiteral(".scr.asf"), kSegmentSeconds)) << "ffmpeg";
            ASSERT_TRUE(gen::MakeCameraAsf(base + QStringLiteral(".cam.asf"), kSegmentSeconds)) << "ffmpeg";
        }
    }
    void Shot(const QString& name) { ManagerWindowTest::Shot(Shots("analyze"), name); }

    int ShownFrame()
    {
        m_display.WaitForStillScreen();
        return m_frames.Identify(Screen(), m_picture);
    }
    int StripX(double seconds) const
    {
        return m_stripStart + static_cast<int>(std::lround(seconds / m_lengthSeconds * (m_stripEnd - m_stripStart)));
    }
    double SecondsAt(int screenX) const
    {
        return (screenX - m_origin.x() - m_stripStart) * m_lengthSeconds / (m_stripEnd - m_stripStart);
    }
    QRect StripBand() const
    {
        return InWindow(QRect(m_stripStart - 40, kStripTop, m_stripEnd - m_stripStart + 80, kStripBottom - kStripTop));
    }
    int ClickStripAt(double seconds)
    {
        Click(StripX(seconds), kStripY);
        return ShownFrame();
    }

    QString m_readOnly;
    tavex::testing::ScreenFrames m_frames;
    QPoint m_picture;
    int m_stripStart = 0, m_stripEnd = 0;
    // The two segments on the strip, as its time display says.
    double m_lengthSeconds = 10.09;
};

TEST_F(TwoSegmentXvfb, ThePlayerAndTheCameraPaneShowBothSegments)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    std::optional<QPoint> picture;
    XDisplay::WaitFor([&] { return (picture = m_frames.Locate(Screen(), 0, 0)).has_value(); }, 60000);
    ASSERT_TRUE(picture.has_value()) << "the player shows the first segment's frame 0";
    m_picture = *picture;
    ASSERT_TRUE(m_display.WaitForStillScreen());
    const QImage loaded = Screen();
    Shot(QStringLiteral("two-segment-1-loaded"));
    EXPECT_GE(StrongHues(loaded, InWindow(kCameraPane)), 4) << "the camera pane shows the camera's bars";
    // The whole recording is selected on loading: its marks stand at the
    // strip's ends.
    const auto start =
        Columns(loaded, InWindow(QRect(270, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionStart);
    const auto end = Columns(loaded, InWindow(QRect(860, kStripTop, 100, kStripBottom - kStripTop)), IsSelectionEnd);
    ASSERT_TRUE(start && end) << "the selection's marks stand at the strip's ends";
    m_stripStart = start->second + 1 - m_origin.x();
    m_stripEnd = end->first - m_origin.x();

    // The strip is the two segments' 10 s: a click in its first half shows
    // the first segment's frame of that time, one in its second half the
    // second segment's (a strip of one segment would show later frames).
    for (const double seconds : {2.0, 7.5, 6.0}) {
        SCOPED_TRACE(seconds);
        EXPECT_NEAR(ClickStripAt(seconds), std::fmod(seconds, kSegmentSeconds) * kFrameRate, 2.0);
    }

    EXPECT_GE(StrongHues(Screen(), InWindow(kCameraPane)), 4) << "the second segment's camera shows too";

    // Play from 1 s moves the picture on; a second click pauses.
    const int before = ClickStripAt(1.0);
    const QImage still = Screen();
    Click(kPlayX, kButtonsY);
    EXPECT_TRUE(XDisplay::WaitFor([&] { return m_frames.Identify(Screen(), m_picture) > before + 5; }, 15000))
        << "the frames move on while playing";
    Shot(QStringLiteral("two-segment-2-playing"));
    Click(kPlayX, kButtonsY);
    EXPECT_NE(Screen().copy(QRect(m_picture, QSize(kVideoWidth, kVideoHeight))),
              still.copy(QRect(m_picture, QSize(kVideoWidth, kVideoHeight))))
        << "the picture moved";

    // A selection from 3 s to 7 s, across the segments' join; Ctrl+T makes
    // its task, whose bar the strip shows.
    ClickStripAt(3.0);
    Click(kSelectionStartX, kButtonsY);
    ClickStripAt(7.0);
    Click(kSelectionEndX, kButtonsY);
    ASSERT_NO_FATAL_FAILURE(KeysOpenDialog(QStringLiteral("ctrl+t"), QStringLiteral("Task Details"), Shots("analyze"),
                                           QStringLiteral("two-segment-3-task-dialog")));
    const auto task = Columns(Screen(), StripBand(), IsBrown);
    ASSERT_TRUE(task.has_value()) << "the new task's bar stands on the strip";
    EXPECT_NEAR(SecondsAt(task->first), 3.0, 0.2);
    EXPECT_NEAR(SecondsAt(task->second + 1), 7.0, 0.2);
    Shot(QStringLiteral("two-segment-3-task"));

    // Zoomed in, the strip's scale changes: the task's bar grows wider.
    Click(kZoomInX, kButtonsY);
    Shot(QStringLiteral("two-segment-4-zoomed"));
    const auto zoomed = Columns(Screen(), StripBand(), IsBrown);
    ASSERT_TRUE(zoomed.has_value()) << "the task's bar stays on the zoomed strip";
    EXPECT_GT(zoomed->second - zoomed->first, (task->second - task->first) * 3 / 2) << "zoomed in, the bar is wider";

    // A button's tip, the mouse resting on it.
    const QImage untipped = Screen();
    MoveTo(kSelectionStartX, kButtonsY);
    const QRect belowButton = InWindow(QRect(kSelectionStartX - 20, kButtonsY + 5, 260, 40));
    EXPECT_EQ(Columns(untipped, belowButton, IsTip), std::nullopt);
    EXPECT_TRUE(XDisplay::WaitFor([&] { return Columns(Screen(), belowButton, IsTip).has_value(); }, 10000))
        << "the tip's window shows below the button";
    m_display.WaitForStillScreen();
    Shot(QStringLiteral("two-segment-5-tip"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
    Exit(QStringLiteral("n"));
}

} // namespace

} // namespace test_two_segment_xvfb
