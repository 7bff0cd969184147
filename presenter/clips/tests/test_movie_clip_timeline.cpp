// The video clip laid on a timeline double, in both recording layouts: the
// pieces of screen, camera and sound, held frames, the audio note in front,
// the output size, and the failures that skip a segment.
#include "ClipTestSupport.h"
#include "RecordingDouble.h"
#include "TimelineDouble.h"

#include <presenter/clips/MovieClip.h>

#include <platform/testing/TestEnvironment.h>
#include <tools/capturegen/RecordingFolders.h>

#include <QDir>
#include <QFile>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_movie_clip_timeline {

using namespace clip_test;
namespace gen = tavex::capturegen;

namespace {

// Times count ten million units to the second, so one unit is 100 ns, for timeline and media
// positions alike.
constexpr LONGLONG kSecond = 10000000;
// One frame of the media set up at 10 frames a second: 1000000 units. Held frames are checked as a
// media range this wide.
constexpr LONGLONG kFrame = kSecond / 10;
// The clips are laid from 100 s on, not from zero, so a media position passed where a timeline
// position belongs, or the reverse, gives a wrong number instead of passing by chance.
constexpr LONGLONG P = 100 * kSecond;

// A project with one recording of two 10 s segments, the first with a camera file and the second
// without, and a timeline double that knows the files by name. A test changes the recording or the
// media table first, then makes a clip with Clip(), lays it with AddToTimeline, and reads back by
// kind, through Of(), what was laid.
class MovieTimelineTest : public ::testing::Test
{
protected:
    // The project comes first because recording() dereferences it. The values are in the segment
    // layout; the tests of the old layout replace both the recording's media and the table below.
    void SetUp() override
    {
        project = std::make_unique<ProjectWithRecording>(GuidOf(5));
        folder = tavex::testing::Home() + QStringLiteral("/study");
        QDir().mkpath(folder);
        CManagerProject::GetInstance()->SetProjectFile(C(folder + QStringLiteral("/Study.tpr")));
        recording().SetMedia(kSegmentLayoutVersion, {u"s1.avi", u"s2.avi"}, {u"c1.avi"}, {u"a1.wav", u"a2.wav"});
        recording().SetSegmentLengths({10 * kSecond, 10 * kSecond});
        // The order matters here: the test of held frames reaches s1.avi as media[0].
        timeline.media = {
            {u"s1.avi", {10 * kSecond, 0, 10 * kSecond, 640, 480, 10}},
            {u"s2.avi", {10 * kSecond, 0, 10 * kSecond, 640, 480, 10}},
            {u"c1.avi", {10 * kSecond, 0, 10 * kSecond, 320, 240, 10}},
            {u"a1.wav", {0, 10 * kSecond, 10 * kSecond}},
            {u"a2.wav", {0, 10 * kSecond, 10 * kSecond}},
        };
    }
    // A test may have reset the project already; a second reset of an empty pointer does nothing.
    void TearDown() override { project.reset(); }

    // Valid only while the project lives, so not after a test has called project.reset().
    RecordingDouble& recording() { return *project->recording; }

    // Start and end are positions in the recording, not on the timeline. The layout and lengths
    // must be set on the recording before this call. The check is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<CMovieClip> Clip(LONGLONG start, LONGLONG end)
    {
        auto clip = std::make_unique<CMovieClip>(&recording().GetGUID());
        EXPECT_EQ(clip->ReadRecordingMedia(start, end, project->recording), 1);
        return clip;
    }

    // A 3 s audio note of the clip.
    void GiveNote(CMovieClip& clip)
    {
        // The note is an empty file: it exists but holds no sound to measure, so its 3 s are set
        // by hand below. A failed ASSERT leaves just this helper, and the calling test would run
        // on without a note.
        QDir().mkpath(folder + QStringLiteral("/AudioNotes"));
        QFile note(folder + QStringLiteral("/AudioNotes/n.wav"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.close();
        clip.SetAudioNoteBaseFolder(C(folder));
        clip.SetAudioNoteSubFolder(u"AudioNotes");
        clip.SetAudioNoteFileName(u"n.wav");
        clip.GetAudioNote().SetDuration(3 * kSecond);
    }

    std::unique_ptr<ProjectWithRecording> project;
    QString folder;
    TimelineDouble timeline;
};

// Compares one laid piece: start and stop on the timeline, then the range inside the file. Only
// the end of the path is compared, since the folder in front depends on the test's home; a null
// fileEnd skips the name. A media stop of -1 is compared like any other value and stands for a
// piece laid without a named end.
void ExpectLaid(const Laid& laid, const char16_t* fileEnd, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                LONGLONG mediaStop)
{
    if (fileEnd)
        EXPECT_TRUE(Q(laid.file).endsWith(QString::fromUtf16(fileEnd))) << Q(laid.file).toStdString();
    EXPECT_EQ(laid.start, start);
    EXPECT_EQ(laid.stop, stop);
    EXPECT_EQ(laid.mediaStart, mediaStart);
    EXPECT_EQ(laid.mediaStop, mediaStop);
}

} // namespace

// The excerpt from 2 s to 15 s crosses the border at 10 s: 8 s come from the first segment and 5 s
// from the second, 13 s in all. The second piece starts where the first stops and reads its file
// from 0.
TEST_F(MovieTimelineTest, TwoSegmentsWithCameraInsetAndSound)
{
    auto clip = Clip(2 * kSecond, 15 * kSecond);
    LONGLONG start = P;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P + 13 * kSecond);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 2u);
    ExpectLaid(video[0], u"s1.avi", P, P + 8 * kSecond, 2 * kSecond, 10 * kSecond);
    ExpectLaid(video[1], u"s2.avi", P + 8 * kSecond, P + 13 * kSecond, 0, 5 * kSecond);
    const auto camera = timeline.Of("camera");
    ASSERT_EQ(camera.size(), 1u);
    ExpectLaid(camera[0], u"c1.avi", P, P + 8 * kSecond, 2 * kSecond, 10 * kSecond);
    // 70/70/95/95 % of 640 x 480, moved by half the differences to 800 x 600.
    EXPECT_EQ(camera[0].rect.left, 448 + 80);
    EXPECT_EQ(camera[0].rect.top, 336 + 60);
    EXPECT_EQ(camera[0].rect.right, 608 + 80);
    EXPECT_EQ(camera[0].rect.bottom, 456 + 60);
    // The test sets no placement, so this is the opacity a clip starts with.
    EXPECT_FLOAT_EQ(camera[0].opacity, 0.9f);
    // No camera file for the second segment: a 100 x 100 blank.
    const auto blanks = timeline.Of("camera blank");
    ASSERT_EQ(blanks.size(), 1u);
    // The blank fills exactly the second segment's share, so the camera track has no gap.
    EXPECT_EQ(blanks[0].start, P + 8 * kSecond);
    EXPECT_EQ(blanks[0].stop, P + 13 * kSecond);
    EXPECT_EQ(blanks[0].width, 100);
    EXPECT_EQ(blanks[0].height, 100);
    const auto audio = timeline.Of("audio");
    ASSERT_EQ(audio.size(), 2u);
    ExpectLaid(audio[0], u"a1.wav", P, P + 8 * kSecond, 2 * kSecond, 10 * kSecond);
    ExpectLaid(audio[1], u"a2.wav", P + 8 * kSecond, P + 13 * kSecond, 0, 5 * kSecond);
    // A segment without a camera file is a normal case and must not be reported as a failure.
    EXPECT_TRUE(timeline.reports.empty());
}

TEST_F(MovieTimelineTest, AShortScreenFileHoldsItsLastFrame)
{
    // The file has 6 s of a 10 s segment. Of the range 2 s to 9 s it can give 4 s; the 3 s left
    // are filled with its last frame, the media range 5.9 s to 6 s, so the clip keeps its 7 s.
    timeline.media[0].second.videoLength = 6 * kSecond;
    auto clip = Clip(2 * kSecond, 9 * kSecond);
    LONGLONG start = P;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P + 7 * kSecond);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 2u);
    ExpectLaid(video[0], u"s1.avi", P, P + 4 * kSecond, 2 * kSecond, 6 * kSecond);
    ExpectLaid(video[1], u"s1.avi", P + 4 * kSecond, P + 7 * kSecond, 6 * kSecond - kFrame, 6 * kSecond);
    // A file that ends before the range: its last frame over the whole share;
    // a frame rate the file does not give counts as 30 frames a second.
    timeline.laid_.clear();
    // The same clip is laid again with other media values: the file's length and rate must be
    // taken at each laying, not kept from the first. The unchanged start also shows that the call
    // leaves its argument at P.
    timeline.media[0].second.videoLength = kSecond;
    timeline.media[0].second.fps = 0;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P + 7 * kSecond);
    const auto held = timeline.Of("video");
    ASSERT_EQ(held.size(), 1u);
    // The division is in whole units: 10000000 / 30 = 333333, so the held frame starts at 9666667.
    ExpectLaid(held[0], u"s1.avi", P, P + 7 * kSecond, kSecond - kSecond / 30, kSecond);
}

// The note plays before the excerpt, not over it: 3 s of note and 5 s of recording make 8 s.
// GetDuration and the end returned by AddToTimeline must agree on this sum.
TEST_F(MovieTimelineTest, AnAudioNoteWithTheOriginalSoundOffGoesInFront)
{
    auto clip = Clip(2 * kSecond, 7 * kSecond);
    clip->SetUseOriginalAudio(FALSE);
    GiveNote(*clip);
    LONGLONG start = P;
    const LONGLONG end = clip->AddToTimeline(timeline, start, 800, 600);
    EXPECT_EQ(end, P + clip->GetDuration());
    EXPECT_EQ(end, P + 8 * kSecond);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 2u);
    // Both video pieces start at P. The excerpt is laid first, and the still is then put in front
    // of it with the insert flag; the double keeps the positions as they were passed.
    ExpectLaid(video[0], u"s1.avi", P, P + 5 * kSecond, 2 * kSecond, 7 * kSecond);
    // The frame at the excerpt's start, inserted in front for the note's length.
    ExpectLaid(video[1], u"s1.avi", P, P + 3 * kSecond, 2 * kSecond, 2 * kSecond + kFrame);
    EXPECT_TRUE(video[1].insert);
    EXPECT_FALSE(video[0].insert);
    const auto audio = timeline.Of("audio");
    ASSERT_EQ(audio.size(), 1u) << "only the note";
    ExpectLaid(audio[0], u"n.wav", P, P + 3 * kSecond, 0, 3 * kSecond);
    const auto camera = timeline.Of("camera");
    ASSERT_EQ(camera.size(), 2u);
    // The camera pieces are given their final places instead: the excerpt's camera already starts
    // 3 s later, and the still camera frame fills the time before it.
    ExpectLaid(camera[0], u"c1.avi", P + 3 * kSecond, P + 8 * kSecond, 2 * kSecond, 7 * kSecond);
    ExpectLaid(camera[1], u"c1.avi", P, P + 3 * kSecond, 2 * kSecond, 2 * kSecond + kFrame);
}

// An output size of 0 x 0 makes the clip take the timeline's largest picture to place the camera.
TEST_F(MovieTimelineTest, WithoutAnOutputSizeThePlayersLargestPictureServes)
{
    struct Row {
        int maxWidth, maxHeight;
        int shiftX, shiftY;
    };
    // For 1000 x 700 the shift is (1000 - 640) / 2 = 180 and (700 - 480) / 2 = 110. 500 x 400 is
    // smaller than the screen file; the shift then stays 0 and does not become -70 and -40.
    for (const Row& row : {Row{500, 400, 0, 0}, Row{1000, 700, 180, 110}}) {
        // One timeline serves both rows, so the pieces of the first must go before the second is
        // counted.
        timeline.laid_.clear();
        timeline.maxWidth = row.maxWidth;
        timeline.maxHeight = row.maxHeight;
        auto clip = Clip(0, 5 * kSecond);
        LONGLONG start = P;
        clip->AddToTimeline(timeline, start, 0, 0);
        const auto camera = timeline.Of("camera");
        ASSERT_EQ(camera.size(), 1u);
        EXPECT_EQ(camera[0].rect.left, 448 + row.shiftX);
        EXPECT_EQ(camera[0].rect.top, 336 + row.shiftY);
    }
}

// The screen piece decides for its whole segment: when it fails, the segment's camera and sound
// are not laid either. Its 8 s stay empty, so the second segment still starts at P + 8 s and the
// end is unchanged.
TEST_F(MovieTimelineTest, AFailedScreenInsertSkipsTheSegmentButTheNextKeepsItsPlace)
{
    timeline.fail = [](const Laid& l) { return l.what == "video" && Q(l.file).endsWith(QStringLiteral("s1.avi")); };
    auto clip = Clip(2 * kSecond, 15 * kSecond);
    LONGLONG start = P;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P + 13 * kSecond);
    ASSERT_EQ(timeline.reports.size(), 1u);
    EXPECT_TRUE(Q(timeline.reports[0])
                    .startsWith(QStringLiteral("CMovieClip::AddClipToTimeline - Screen video insert failed for ")));
    EXPECT_TRUE(timeline.Of("camera").empty());
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 1u);
    ExpectLaid(video[0], u"s2.avi", P + 8 * kSecond, P + 13 * kSecond, 0, 5 * kSecond);
    // The sound left is the second segment's.
    EXPECT_EQ(timeline.Of("audio").size(), 1u);
}

// The clip is loaded from stored bytes here, because the paths under test come from the file and
// not from the recording. The first segment's screen, camera and sound paths all contain "..", the
// second's do not.
TEST_F(MovieTimelineTest, AStoredPathThatStepsOutIsAFailedInsert)
{
    gen::ClipRecord record;
    record.identity = "05050505-0505-0505-0505-050505050505";
    record.screenFiles = {u"\\rec1\\RO_DATA\\..\\..\\..\\s1.avi", u"\\rec1\\RO_DATA\\s2.avi"};
    record.cameraFiles = {u"\\rec1\\..\\c1.avi"};
    record.audioFiles = {u"\\..\\a1.wav", u"\\rec1\\RO_DATA\\a2.wav"};
    record.segmentLengths = {10 * kSecond, 10 * kSecond};
    record.hasCamera = 1;
    record.hasAudio = 1;
    // The trims fit the range: 2 s cut in front and 5 s at the end of 20 s leave 2 s to 15 s.
    record.startTrim = 2 * kSecond;
    record.endTrim = 5 * kSecond;
    record.start = 2 * kSecond;
    record.end = 15 * kSecond;
    Bytes bytes;
    gen::PutVideoClip(bytes, record, kClipSchema);
    CMovieClip clip;
    ASSERT_TRUE(LoadedToEnd(bytes, [&](CArchive& ar) { clip.Serialize(ar, kClipSchema); }));
    CString path;
    EXPECT_FALSE(clip.GetScreenFilePath(0, path));
    EXPECT_TRUE(clip.GetScreenFilePath(1, path));
    // Index 2 is one past the two stored files and is refused like a bad path.
    EXPECT_FALSE(clip.GetScreenFilePath(2, path));
    LONGLONG start = P;
    EXPECT_EQ(clip.AddToTimeline(timeline, start, 800, 600), P + 13 * kSecond);
    // One report for the segment, not three: after the screen has failed, its camera and sound are
    // not tried.
    ASSERT_EQ(timeline.reports.size(), 1u);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 1u);
    ExpectLaid(video[0], u"s2.avi", P + 8 * kSecond, P + 13 * kSecond, 0, 5 * kSecond);
    // Looks at every kind of piece, so a stepping path in camera or sound would show as well.
    for (const Laid& laid : timeline.laid_)
        EXPECT_FALSE(Q(laid.file).contains(QStringLiteral(".."))) << Q(laid.file).toStdString();
}

// The clip outlives the project it was made from. With no recording to read it lays nothing, and
// the returned end equals the start.
TEST_F(MovieTimelineTest, AClipWhoseRecordingLeftInsertsNothing)
{
    auto clip = Clip(0, 5 * kSecond);
    // From here on recording() has nothing to dereference; the rest uses the clip and the timeline
    // alone.
    project.reset();
    CManagerProject::GetInstance();
    LONGLONG start = P;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P);
    EXPECT_TRUE(timeline.laid_.empty());
    // Nor has it a frame: the placeholder picture stands in.
    const auto thumbnail = clip->CreateThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->size(), QSize(96, 84));
}

// ---- recordings before the segment layout ----

TEST_F(MovieTimelineTest, TheOldLayoutScalesRecordedTimesAndHoldsCameraFrames)
{
    recording().SetMedia(0x10001, {u"s1.avi"}, {u"c1.avi"}, {u"a1.wav"});
    // In order: screen starts, screen stops, camera starts, camera stops. The screen ran for 10 s
    // and the camera from 2 s after its start to 2 s before its end.
    recording().SetRecordedTimes({100 * kSecond}, {110 * kSecond}, {102 * kSecond}, {108 * kSecond});
    timeline.media = {
        {u"s1.avi", {0, 0, 20 * kSecond, 640, 480, 10}},
        {u"c1.avi", {0, 0, 6 * kSecond, 320, 240, 10}},
        {u"a1.wav", {0, 0, 12 * kSecond}},
    };
    auto clip = Clip(0, 10 * kSecond);
    LONGLONG start = P;
    EXPECT_EQ(clip->AddToTimeline(timeline, start, 800, 600), P + 10 * kSecond);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 1u);
    // The file is 20 s long for 10 s of recorded time, so each second on the timeline takes two of
    // the file.
    ExpectLaid(video[0], u"s1.avi", P, P + 10 * kSecond, 0, 20 * kSecond);
    const auto camera = timeline.Of("camera");
    ASSERT_EQ(camera.size(), 3u);
    // Before the camera began its first frame is held for 2 s, then the file runs for its 6 s,
    // then its last frame is held for 2 s.
    ExpectLaid(camera[0], u"c1.avi", P, P + 2 * kSecond, 0, kFrame);
    ExpectLaid(camera[1], u"c1.avi", P + 2 * kSecond, P + 8 * kSecond, 0, -1);
    ExpectLaid(camera[2], u"c1.avi", P + 8 * kSecond, P + 10 * kSecond, 6 * kSecond - kFrame, 6 * kSecond);
    const auto audio = timeline.Of("audio");
    ASSERT_EQ(audio.size(), 1u);
    // The sound follows the camera's window but has nothing to hold: the 2 s on either side stay
    // silent.
    ExpectLaid(audio[0], u"a1.wav", P + 2 * kSecond, P + 8 * kSecond, 0, -1);

    // Trimmed: the screen's media range scales by the file's ratio.
    timeline.laid_.clear();
    // 1 s to 9 s, times the ratio of 2, gives the media range 2 s to 18 s for 8 s on the timeline.
    auto trimmed = Clip(1 * kSecond, 9 * kSecond);
    EXPECT_EQ(trimmed->AddToTimeline(timeline, start, 800, 600), P + 8 * kSecond);
    ExpectLaid(timeline.Of("video")[0], u"s1.avi", P, P + 8 * kSecond, 2 * kSecond, 18 * kSecond);
}

TEST_F(MovieTimelineTest, TheOldLayoutWithoutRecordedWindows)
{
    // Start equal to stop means an empty window. The two segments are crossed on purpose: one
    // lacks the screen window, the other the camera window.
    recording().SetMedia(0x10001, {u"s1.avi", u"s2.avi"}, {u"c1.avi", u"c2.avi"}, {u"a1.wav", u"a2.wav"});
    // The first screen window is empty, the second camera window too.
    recording().SetRecordedTimes({100 * kSecond, 100 * kSecond}, {100 * kSecond, 110 * kSecond},
                                 {100 * kSecond, 100 * kSecond}, {110 * kSecond, 100 * kSecond});
    timeline.media = {
        {u"s1.avi", {0, 0, 10 * kSecond, 640, 480, 10}},
        {u"s2.avi", {0, 0, 10 * kSecond, 640, 480, 10}},
        {u"c1.avi", {0, 0, 10 * kSecond, 320, 240, 10}},
        {u"c2.avi", {0, 0, 10 * kSecond, 320, 240, 10}},
        {u"a1.wav", {0, 0, 10 * kSecond}},
        {u"a2.wav", {0, 0, 10 * kSecond}},
    };
    // As stored: both segments touched, though the first has no window.
    gen::ClipRecord record;
    record.identity = "05050505-0505-0505-0505-050505050505";
    record.screenFiles = {u"\\rec1\\RO_DATA\\s1.avi", u"\\rec1\\RO_DATA\\s2.avi"};
    record.cameraFiles = {u"\\rec1\\RO_DATA\\c1.avi", u"\\rec1\\RO_DATA\\c2.avi"};
    record.audioFiles = {u"\\rec1\\RO_DATA\\a1.wav", u"\\rec1\\RO_DATA\\a2.wav"};
    // The same times as set on the recording above; the clip is laid from these stored lists.
    record.screenStarts = {100 * kSecond, 100 * kSecond};
    record.screenStops = {100 * kSecond, 110 * kSecond};
    record.cameraStarts = {100 * kSecond, 100 * kSecond};
    record.cameraStops = {110 * kSecond, 100 * kSecond};
    record.hasCamera = 1;
    record.hasAudio = 1;
    record.end = 10 * kSecond;
    Bytes bytes;
    gen::PutVideoClip(bytes, record, kClipSchema);
    CMovieClip clip;
    ASSERT_TRUE(LoadedToEnd(bytes, [&](CArchive& ar) { clip.Serialize(ar, kClipSchema); }));
    LONGLONG start = P;
    EXPECT_EQ(clip.AddToTimeline(timeline, start, 800, 600), P + 10 * kSecond);
    const auto video = timeline.Of("video");
    ASSERT_EQ(video.size(), 1u) << "the empty window lays nothing";
    // The first segment has no length, so the second begins at P itself and fills all 10 s.
    ExpectLaid(video[0], u"s2.avi", P, P + 10 * kSecond, 0, 10 * kSecond);
    // No camera window: the camera and its sound from their start, unaligned.
    const auto camera = timeline.Of("camera");
    ASSERT_EQ(camera.size(), 1u);
    ExpectLaid(camera[0], u"c2.avi", P, P + 10 * kSecond, 0, -1);
    const auto audio = timeline.Of("audio");
    ASSERT_EQ(audio.size(), 1u);
    // Unlike the camera piece, the sound is given a named end, 10 s.
    ExpectLaid(audio[0], u"a2.wav", P, P + 10 * kSecond, 0, 10 * kSecond);
}

} // namespace test_movie_clip_timeline
