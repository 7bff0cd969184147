// Laying a recording out on the engine: each segment as long as its longest
// file with the shorter streams holding their last frame, blanks for
// segments without camera, the recorded times of old recordings aligning
// camera and sound, and failures that keep what was laid.
#include <player/SessionTimeline.h>

#include <media/CDShowControl.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <tools/mediagen/MediaFixtures.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_session_timeline {

namespace {

constexpr LONGLONG kSecond = 10000000;

// One insertion as the target received it. start and stop lie on the timeline, mediaStart and
// mediaStop within the file, where a mediaStop of -1 stands for the file's end. Width and height
// are filled only for "pip" and "blank".
struct Call {
    std::string what; // "screen", "camera", "pip", "blank", "audio"
    CString file;
    LONGLONG start = 0, stop = 0, mediaStart = 0, mediaStop = 0;
    int width = 0, height = 0;
};

// The real engine's insertions, each logged; audio can be made to fail.
class LoggingTarget : public CSessionTimelineTarget
{
public:
    explicit LoggingTarget(CDShowControl& engine) : CSessionTimelineTarget(engine) {}
    HRESULT AddScreenClip(const CString& f, LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d) override
    {
        // Logged before it is passed on, so an insertion that the engine refuses still appears in
        // calls.
        calls.push_back({"screen", f, a, b, c, d});
        return CSessionTimelineTarget::AddScreenClip(f, a, b, c, d);
    }
    HRESULT AddAudioClip(const CString& f, LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d) override
    {
        calls.push_back({"audio", f, a, b, c, d});
        // failAudio counts from 1, and its default of 0 never matches because audios is already
        // raised here. The chosen call is logged but does not reach the engine.
        if (++audios == failAudio)
            return E_FAIL;
        return CSessionTimelineTarget::AddAudioClip(f, a, b, c, d);
    }
    HRESULT AddCameraClip(const CString& f, LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d) override
    {
        calls.push_back({"camera", f, a, b, c, d});
        return CSessionTimelineTarget::AddCameraClip(f, a, b, c, d);
    }
    HRESULT AddCameraPIPClip(const CString& f, RECT* placement, LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d,
                             float opacity) override
    {
        calls.push_back({"pip", f, a, b, c, d, placement->right - placement->left, placement->bottom - placement->top});
        // The parameter hides the member of the same name, hence this->.
        this->opacity = opacity;
        return CSessionTimelineTarget::AddCameraPIPClip(f, placement, a, b, c, d, opacity);
    }
    HRESULT AddCameraBlank(LONGLONG start, LONGLONG length, int width, int height) override
    {
        // The target is given a length; the log keeps start + length as the stop, so blanks
        // compare directly with clips.
        calls.push_back({"blank", CString(), start, start + length, 0, 0, width, height});
        return CSessionTimelineTarget::AddCameraBlank(start, length, width, height);
    }
    HRESULT GetVideoDimensions(const CString& path, int* width, int* height, double* fps) override
    {
        const HRESULT hr = CSessionTimelineTarget::GetVideoDimensions(path, width, height, fps);
        // Overwritten after the real query, so the dimensions stay true and only the frame rate is
        // unknown.
        if (unknownRates)
            *fps = 0.0;
        return hr;
    }
    void Report(const CString& text) override { reports.push_back(text); }

    // Keeps the order of insertion, which the tests rely on when they index the result; that order
    // need not be the order on the timeline.
    std::vector<Call> Of(const std::string& what) const
    {
        std::vector<Call> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const Call& c) { return c.what == what; });
        return out;
    }

    std::vector<Call> calls;
    std::vector<CString> reports;
    int failAudio = 0;
    int audios = 0;
    bool unknownRates = false;
    float opacity = 0.0f;
};

// Text for a failed assertion: the reports first, then each logged call with its timeline range
// and its media range.
std::string Reports(const LoggingTarget& target)
{
    std::string text;
    for (const CString& report : target.reports)
        text += report.qt().toStdString() + "\n";
    for (const Call& c : target.calls)
        text += c.what + " " + std::to_string(c.start) + "-" + std::to_string(c.stop) + " " +
                std::to_string(c.mediaStart) + "-" + std::to_string(c.mediaStop) + "\n";
    return text;
}

// ffprobe's length of a file in 100-ns units; -1 without ffprobe.
LONGLONG ProbedLength(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // A program that could not be started also makes waitForFinished return false, so an absent
    // ffprobe ends here rather than as a length of 0.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    // ffprobe prints plain seconds, so "62.000000" becomes 620,000,000; the added 0.5 rounds to
    // the nearest unit.
    return static_cast<LONGLONG>(probe.readAllStandardOutput().trimmed().toDouble() * kSecond + 0.5);
}

class SessionTimelineTest : public ::testing::Test
{
protected:
    // Screen and camera: frame-numbered AVIs at 5 fps; sound: a tone.
    CString Video(const char* name, double seconds, int width = 64, int height = 48)
    {
        const QString path = folder.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".avi");
        tavex::mediagen::AviSpec recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.rate = 5;
        // Rounded to whole frames: 60 s gives 300 frames, while 6.5 s gives 33, a file of 6.6 s.
        // ExpectNear absorbs that difference.
        recipe.frames = static_cast<int>(seconds * 5 + 0.5);
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path, recipe));
        return CString(path);
    }
    CString Sound(const char* name, double seconds)
    {
        const QString path = folder.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".wav");
        EXPECT_TRUE(tavex::mediagen::WriteToneWav(path, 8000, 1, seconds, 440.0, 8000));
        return CString(path);
    }

    // Declared first and so removed last, after the engine that was given the files in it is gone.
    QTemporaryDir folder;
    // The engine's timeline and the media detector need the system filters
    // registered before the engine is made.
    bool filters = (tavex::dshow::RegisterSystemFilters(), true);
    // Members are initialised in the order they are declared, so the registration in the
    // initialiser above has run by now, and target below wraps a finished engine. Reordering these
    // members would break that.
    CDShowControl engine{nullptr};
    LoggingTarget target{engine};
};

// Within one frame of the 5 fps files.
void ExpectNear(LONGLONG actual, LONGLONG expected, const char* what)
{
    // The tolerance is 0.2 s, or 2,000,000 units; positions on the timeline itself are compared
    // exactly instead.
    EXPECT_LE(std::llabs(actual - expected), kSecond / 5) << what << ": " << actual << " for " << expected;
}

TEST_F(SessionTimelineTest, ASegmentIsAsLongAsItsLongestFileAndShorterStreamsHoldTheirLastFrame)
{
    SessionMediaFiles media;
    // The lengths of 60, 61 and 62 s all differ, so it shows which file sets the segment's length
    // and how long each of the others is held.
    media.screens = {Video("s60", 60)};
    media.cameras = {Video("c61", 61)};
    media.audios = {Sound("a62", 62)};
    // The result is 0 on success. The third argument chooses how the camera goes in: false through
    // AddCameraClip, true as a placed picture.
    ASSERT_EQ(LayOutSessionTimeline(media, target, false), 0) << Reports(target);

    const auto screens = target.Of("screen");
    // The whole file first, then a second insertion of the same file for the held frame.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].start, 0);
    EXPECT_EQ(screens[0].stop, 60 * kSecond);
    // The last screen frame from 60 s to the segment's end.
    EXPECT_EQ(screens[1].start, 60 * kSecond);
    EXPECT_EQ(screens[1].stop, 62 * kSecond);
    // At 5 fps the last frame covers 59.8 to 60 s of the file; these 0.2 s are stretched over the
    // 2 s that are left of the segment.
    ExpectNear(screens[1].mediaStart, 60 * kSecond - kSecond / 5, "held screen frame");
    ExpectNear(screens[1].mediaStop, 60 * kSecond, "held screen frame's end");
    const auto cameras = target.Of("camera");
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].stop, 61 * kSecond);
    EXPECT_EQ(cameras[1].start, 61 * kSecond);
    EXPECT_EQ(cameras[1].stop, 62 * kSecond);
    // The camera's last frame starts at 60.8 s and is held for 1 s only.
    ExpectNear(cameras[1].mediaStart, 61 * kSecond - kSecond / 5, "held camera frame");
    const auto audio = target.Of("audio");
    // The sound is the longest stream, so a single insertion fills the segment.
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].start, 0);
    EXPECT_EQ(audio[0].stop, 62 * kSecond);
    EXPECT_TRUE(target.Of("blank").empty());
    EXPECT_TRUE(target.reports.empty());

    // The segment's length is the longest file's as ffprobe measures it.
    LONGLONG longest = -1;
    for (const CString& file : {media.screens[0], media.cameras[0], media.audios[0]})
        longest = std::max(longest, ProbedLength(file.qt()));
    // Without ffprobe each length is -1 and so is the maximum. Skipping leaves the test, so the
    // engine's track end below is compared only where ffprobe is installed.
    if (longest < 0)
        GTEST_SKIP() << "ffprobe is not installed";
    ExpectNear(audio[0].stop, longest, "segment by ffprobe");
    EXPECT_EQ(engine.GetTrackStop(10), 62 * kSecond);
}

TEST_F(SessionTimelineTest, SegmentsWithoutCameraGetBlanksOfTheCameraSizeEndToEnd)
{
    struct Case {
        const char* what;
        int cameraFiles;
        // The size expected of each blank in the case: 100 x 100 unless a camera file gives one.
        int blankWidth, blankHeight;
    };
    const Case cases[] = {
        {"no camera file: 100 x 100", 0, 100, 100},
        {"one camera file: its size", 1, 32, 24},
    };
    // The files are written once and used by both cases. The camera's size differs from the
    // screens', so a blank that took its size from the screen would be noticed.
    const CString first = Video("s1", 10, 160, 120), second = Video("s2", 20, 160, 120),
                  third = Video("s3", 4, 160, 120), camera = Video("c1", 10, 32, 24);
    for (const Case& c : cases) {
        target.calls.clear();
        // The cases share one engine and one target, so both the log and the engine's timeline
        // have to be emptied between them.
        engine.ClearTimeline();
        SessionMediaFiles media;
        media.screens = {first, second, third};
        if (c.cameraFiles)
            media.cameras = {camera};
        ASSERT_EQ(LayOutSessionTimeline(media, target, false), 0) << c.what;
        const auto screens = target.Of("screen");
        ASSERT_EQ(screens.size(), 3u) << c.what;
        // Screens of 10, 20 and 4 s lie end to end, so they start at 0, 10 and 30 s.
        EXPECT_EQ(screens[1].start, 10 * kSecond) << c.what;
        EXPECT_EQ(screens[2].start, 30 * kSecond) << c.what;
        const auto blanks = target.Of("blank");
        // One blank for each segment without a camera file: three in the first case, two in the
        // second, where the single camera covers the first segment.
        ASSERT_EQ(blanks.size(), size_t(3 - c.cameraFiles)) << c.what;
        if (!c.cameraFiles) {
            EXPECT_EQ(blanks[0].start, 0);
            EXPECT_EQ(blanks[0].stop, 10 * kSecond);
        }
        // The blank of the second segment, from 10 to 30 s, is the first one logged when a camera
        // fills segment one, and otherwise the second.
        EXPECT_EQ(blanks[c.cameraFiles ? 0 : 1].start, 10 * kSecond) << c.what;
        EXPECT_EQ(blanks[c.cameraFiles ? 0 : 1].stop, 30 * kSecond) << c.what;
        for (const Call& blank : blanks) {
            EXPECT_EQ(blank.width, c.blankWidth) << c.what;
            EXPECT_EQ(blank.height, c.blankHeight) << c.what;
        }
    }
}

// An old recording: one 10 s screen segment recorded from 100 s.
SessionMediaFiles OldRecording(const CString& screen, const CString& camera, const CString& sound, double cameraFrom,
                               double cameraTo)
{
    SessionMediaFiles media;
    media.version = 0x10001;
    media.screens = {screen};
    media.cameras = {camera};
    media.audios = {sound};
    // Absolute times: the screen's start and stop, then the camera's. cameraFrom and cameraTo are
    // seconds relative to the screen's start and may be negative: -3 and 10 become 97 and 110 s.
    media.times = {{100 * kSecond, 110 * kSecond, static_cast<LONGLONG>((100 + cameraFrom) * kSecond),
                    static_cast<LONGLONG>((100 + cameraTo) * kSecond)}};
    return media;
}

TEST_F(SessionTimelineTest, AnOldRecordingsLateCameraRepeatsItsFirstAndLastFramesAndTheSoundFollowsIt)
{
    // Camera from 2 s to 9 s of the screen's 10 s.
    ASSERT_EQ(LayOutSessionTimeline(OldRecording(Video("s", 10), Video("c", 7), Sound("a", 7), 2, 9), target, false),
              0);
    const auto screens = target.Of("screen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].stop, 10 * kSecond);
    // Both files here are laid to their end, so no media stop is worked out for the screen.
    EXPECT_EQ(screens[0].mediaStop, -1);
    const auto cameras = target.Of("camera");
    // In the order of insertion, not of time: the repeated first frame, the repeated last frame,
    // then the camera between them.
    ASSERT_EQ(cameras.size(), 3u);
    // The first frame over the first 2 s, one frame of the file.
    EXPECT_EQ(cameras[0].start, 0);
    EXPECT_EQ(cameras[0].stop, 2 * kSecond);
    EXPECT_EQ(cameras[0].mediaStart, 0);
    // One frame at 5 fps is 0.2 s, or 2,000,000 units, stretched here over 2 s.
    EXPECT_EQ(cameras[0].mediaStop, kSecond / 5);
    // The last frame over the last 1 s.
    EXPECT_EQ(cameras[1].start, 9 * kSecond);
    EXPECT_EQ(cameras[1].stop, 10 * kSecond);
    // The file is 7 s long, so its last frame starts at 6.8 s.
    ExpectNear(cameras[1].mediaStart, 7 * kSecond - kSecond / 5, "last camera frame");
    // The camera itself between them, to its end.
    EXPECT_EQ(cameras[2].start, 2 * kSecond);
    EXPECT_EQ(cameras[2].stop, 9 * kSecond);
    EXPECT_EQ(cameras[2].mediaStart, 0);
    EXPECT_EQ(cameras[2].mediaStop, -1);
    const auto audio = target.Of("audio");
    ASSERT_EQ(audio.size(), 1u);
    // The sound takes the camera's recorded span of 2 to 9 s. Nothing is repeated for it, so the
    // time before and after stays without sound.
    EXPECT_EQ(audio[0].start, 2 * kSecond);
    EXPECT_EQ(audio[0].stop, 9 * kSecond);
    EXPECT_EQ(audio[0].mediaStart, 0);
    EXPECT_EQ(audio[0].mediaStop, -1);
}

TEST_F(SessionTimelineTest, AnOldRecordingsEarlyCameraAndSoundAreEnteredByTheirOwnLengthOverTheRecordedSpan)
{
    // Camera recorded from 3 s before the screen to its end (13 s), its file
    // half as long as that, the sound's twice as long.
    ASSERT_EQ(
        LayOutSessionTimeline(OldRecording(Video("s", 10), Video("c", 6.5), Sound("a", 26), -3, 10), target, false), 0);
    const auto cameras = target.Of("camera");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0].start, 0);
    EXPECT_EQ(cameras[0].stop, 10 * kSecond);
    // The recorded span is 13 s and the file about 6.5 s, a ratio of one half: 3 s into the span
    // is 1.5 s into the file, and the span's end is the file's end at 6.5 s.
    ExpectNear(cameras[0].mediaStart, 15 * kSecond / 10, "camera 3 s in, halved");
    ExpectNear(cameras[0].mediaStop, 65 * kSecond / 10, "camera to its end");
    const auto audio = target.Of("audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].start, 0);
    EXPECT_EQ(audio[0].stop, 10 * kSecond);
    // The sound has a ratio of its own, 26 / 13 = 2, so the same 3 s become 6 s in its file. Using
    // the camera's ratio would start it at 1.5 s.
    ExpectNear(audio[0].mediaStart, 6 * kSecond, "sound 3 s in, doubled");
    ExpectNear(audio[0].mediaStop, 26 * kSecond, "sound to its end");
}

TEST_F(SessionTimelineTest, RecordedTimesWithoutACameraSpanOrFrameRateStillLoad)
{
    // A camera that never ran: camera and sound over the segment from their start.
    ASSERT_EQ(LayOutSessionTimeline(OldRecording(Video("s", 10), Video("c", 5), Sound("a", 5), 4, 4), target, false),
              0);
    // A span from 4 s to 4 s has no length to scale by, so the recorded times are set aside for
    // the camera and the sound. One insertion shows that no frame is repeated either.
    auto cameras = target.Of("camera");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0].start, 0);
    EXPECT_EQ(cameras[0].stop, 10 * kSecond);
    EXPECT_EQ(cameras[0].mediaStart, 0);
    EXPECT_EQ(cameras[0].mediaStop, -1);
    const auto audio = target.Of("audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].start, 0);
    EXPECT_EQ(audio[0].mediaStop, -1);

    // Files that tell no frame rate count as 30 fps for the repeated frame.
    target.calls.clear();
    engine.ClearTimeline();
    // Switched on only now, so the layout above still ran with the files' real frame rate.
    target.unknownRates = true;
    ASSERT_EQ(LayOutSessionTimeline(OldRecording(Video("s2", 10), Video("c2", 7), Sound("a2", 7), 2, 9), target, false),
              0);
    cameras = target.Of("camera");
    ASSERT_EQ(cameras.size(), 3u);
    // With a rate of 0 there is no frame length to derive; at 30 fps it is 333,333 units by
    // integer division, instead of the 2,000,000 of the 5 fps files.
    EXPECT_EQ(cameras[0].mediaStop, kSecond / 30);
}

TEST_F(SessionTimelineTest, AFailedInsertStopsTheLayoutAndKeepsWhatWasLaid)
{
    SessionMediaFiles media;
    media.screens = {Video("s1", 3), Video("s2", 4)};
    media.cameras = {Video("c1", 3), Video("c2", 4)};
    media.audios = {Sound("a1", 3), Sound("a2", 4)};
    // The second sound belongs to the second segment, so the first segment is complete when the
    // failure comes.
    target.failAudio = 2;
    SessionLayoutResult result;
    // The result is 1 on failure, and the optional last argument then tells which file it was.
    EXPECT_EQ(LayOutSessionTimeline(media, target, false, &result), 1);
    // The player names the file it could not load.
    EXPECT_EQ(result.failedFile, media.audios[1]);
    // Both screens and both cameras are in before the second sound is tried. The count of two
    // sounds includes the refused one, because the log is written before the failure.
    EXPECT_EQ(target.Of("screen").size(), 2u);
    EXPECT_EQ(target.Of("camera").size(), 2u);
    EXPECT_EQ(target.Of("audio").size(), 2u);
    ASSERT_EQ(target.reports.size(), 1u);
    // E_FAIL is 0x80004005, which reads -2147467259 as a signed 32-bit number.
    EXPECT_EQ(target.reports[0],
              CString(u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to insert audio -2147467259"));
    // What went in before stays on the engine.
    EXPECT_EQ(engine.GetTrackStop(0), 7 * kSecond);
    // One and not two: the refused sound never reached the engine.
    EXPECT_EQ(engine.GetClipCount(1), 1);
}

TEST_F(SessionTimelineTest, WithoutScreenVideoCameraFilesLoadNothingAndNoFilesLoadEmpty)
{
    SessionMediaFiles media;
    // A recording without files is a valid empty one: success, with no insertion.
    EXPECT_EQ(LayOutSessionTimeline(media, target, false), 0);
    EXPECT_TRUE(target.calls.empty());
    media.cameras = {Video("c", 3)};
    EXPECT_EQ(LayOutSessionTimeline(media, target, false), 1);
    EXPECT_TRUE(target.calls.empty());
    // The log was not cleared in between, so a single report also shows that the empty recording
    // above reported nothing.
    EXPECT_EQ(target.reports.size(), 1u);
}

TEST_F(SessionTimelineTest, ThePlacedCameraTakesTheDefaultPlacementInScreenPixels)
{
    SessionMediaFiles media;
    // Width and height differ, so a placement that mixed up the two axes would give other numbers.
    media.screens = {Video("s", 3, 200, 100)};
    media.cameras = {Video("c", 3)};
    SessionLayoutResult result;
    ASSERT_EQ(LayOutSessionTimeline(media, target, true, &result), 0);
    EXPECT_EQ(result.screenWidth, 200);
    EXPECT_EQ(result.screenHeight, 100);
    const auto placed = target.Of("pip");
    // On 200 x 100 pixels the picture runs from 140 to 190 across and from 70 to 95 down, which
    // makes it 50 x 25.
    ASSERT_EQ(placed.size(), 1u);
    // 70 % to 95 % of the screen.
    EXPECT_EQ(placed[0].width, 50);
    EXPECT_EQ(placed[0].height, 25);
    EXPECT_FLOAT_EQ(target.opacity, 0.9f);
    // A placed camera goes in as a picture on the screen instead of as a camera clip, not in
    // addition to one.
    EXPECT_TRUE(target.Of("camera").empty());
}

} // namespace

} // namespace test_session_timeline
