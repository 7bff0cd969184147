// A recording's lengths from real media made by ffmpeg: each segment lasts
// as its longest stream, the measured duration and its cache, and the file
// that holds a recording time.
#include "RecordingTestSupport.h"

#include <media/facts/QVXDShowFacts.h>

#include <platform/vfw/Compressors.h>

#include <tools/capturegen/QvxcAvi.h>

#include <QImage>
#include <QProcess>

using namespace project_test;

namespace {

// ffprobe's length of the file's first stream of the kind, in 100-ns units
// of whole milliseconds.
LONGLONG ProbeLength(const QString& path, const char* kind)
{
    // ffprobe prints the stream's own length first and the container's after it, one value per
    // line. The first positive number wins, so a stream without a length of its own, printed as
    // N/A, falls back to the container's.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QLatin1String(kind) + QStringLiteral(":0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=duration:format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 path});
    // Half a minute at most. A probe that does not start or prints nothing leaves no number to
    // parse, and the function then gives 0.
    probe.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    double seconds = 0;
    for (const QString& line : lines) {
        bool ok = false;
        const double value = line.trimmed().toDouble(&ok);
        if (ok && value > 0) {
            seconds = value;
            break;
        }
    }
    // The 0.5 rounds to the nearest millisecond before the scaling: 2.0334 s gives 2033 ms and so
    // 20330000 units.
    return static_cast<LONGLONG>(seconds * 1000.0 + 0.5) * 10000;
}

LONGLONG QVXDShowLength(const CString& path)
{
    return QVXDShowFacts::GetStreamLength(path);
}

} // namespace

class RecordingMediaTest : public RecordingTest
{
protected:
    // The fake player is a local of the test body and is gone by now, while the host keeps only
    // its address. Clearing it here, ahead of the base tear-down, also covers a test that left
    // early through an ASSERT.
    void TearDown() override
    {
        GetProjectHost().player = nullptr;
        RecordingTest::TearDown();
    }
};

TEST_F(RecordingMediaTest, ASegmentLastsAsItsLongestStreamAndTheDurationSumsTheScreenFiles)
{
    gen::SummarySpec recipe = Spec();
    recipe.segments = {{u"Rec1", 0, 2000, 0, 3000}, {u"Rec2", 0, 2000, 0, 1000}};
    recipe.startTime = 0x01DA6EE3E2A5D000ull;
    // Neither the screen files' 4 s (2 + 2) nor the longest streams' 5 s (3 + 2) equals this
    // length, so the value read back tells which source was used.
    recipe.endTime = recipe.startTime + 90000000ull; // 9 s by the summary
    const QString folder = Make(recipe);
    const QString data = folder + QStringLiteral("/RO_DATA/");
    // Segment 1: the camera is longest; segment 2: the screen's audio.
    ASSERT_TRUE(gen::MakeScreenAsf(data + QStringLiteral("Rec1.scr.asf"), 2, true));
    ASSERT_TRUE(gen::MakeCameraAsf(data + QStringLiteral("Rec1.cam.asf"), 3));
    ASSERT_TRUE(gen::MakeScreenAsf(data + QStringLiteral("Rec2.scr.asf"), 2, true));
    ASSERT_TRUE(gen::MakeCameraAsf(data + QStringLiteral("Rec2.cam.asf"), 1));
    gen::MarkReadOnly(data);

    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    for (int segment = 0; segment < 2; ++segment) {
        const QString base = data + QStringLiteral("Rec%1").arg(segment + 1);
        const LONGLONG longest = std::max({ProbeLength(base + QStringLiteral(".scr.asf"), "v"),
                                           ProbeLength(base + QStringLiteral(".cam.asf"), "v"),
                                           ProbeLength(base + QStringLiteral(".scr.asf"), "a")});
        // 1e6 units are 0.1 s, far below the whole second between the nominal lengths of the
        // screen and the camera.
        EXPECT_NEAR(static_cast<double>(recording->GetSegmentDuration(segment)), static_cast<double>(longest), 1e6)
            << "segment " << segment;
    }
    EXPECT_GT(recording->GetSegmentDuration(0), recording->GetSegmentDuration(1));

    // Without measuring, the summary's; measured, the screen files' sum.
    EXPECT_EQ(recording->GetDuration(false), 90000000);
    const LONGLONG measured = recording->GetDuration(true);
    // 4 s within 0.2 s. Counting the 3-second camera for the first segment would give about 5 s
    // and miss the range.
    EXPECT_NEAR(static_cast<double>(measured), 40000000.0, 2e6);
    EXPECT_EQ(recording->GetDuration(false), 90000000) << "the measured one does not replace the summary's";

    // The file that holds a time, and the end of the last one holds none.
    CStringArray screen;
    recording->GetMediaFiles(QVXSorvaSession::KindScreen, screen);
    LONGLONG start = -1;
    EXPECT_EQ(Q(QVXSorvaSession::FindSegmentFile(screen, 0, &start)), Q(screen[0]));
    EXPECT_EQ(start, 0);
    // The lengths are read from the files, since the encoded streams need not last exactly 2 s and
    // the next checks sit right on the borders.
    const LONGLONG first = QVXDShowLength(screen[0]);
    const LONGLONG second = QVXDShowLength(screen[1]);
    // A file covers its start but not its end: the time "first" already belongs to screen[1],
    // whose start is the length of the file before it, and first + second lies past both files.
    EXPECT_EQ(Q(QVXSorvaSession::FindSegmentFile(screen, first, &start)), Q(screen[1]));
    EXPECT_EQ(start, first);
    EXPECT_TRUE(QVXSorvaSession::FindSegmentFile(screen, first + second, &start).IsEmpty());

    // Frames: one inside the second file, none at the end.
    auto frame = recording->GetScreenFrameBitmap(first + 5000000);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 160);
    EXPECT_TRUE(recording->GetCameraFrameBitmap(10000000));
    EXPECT_FALSE(recording->GetScreenFrameBitmap(first + second));
}

// The summary's 7 s, the player's length and the empty files' sum of 0 all differ, so each answer
// shows its source.
TEST_F(RecordingMediaTest, TheMeasuredDurationComesFromTheCacheThePlayerOrTheFiles)
{
    gen::SummarySpec recipe = Spec();
    recipe.endTime = recipe.startTime + 70000000ull;
    const QString folder = Make(recipe);
    const QString data = folder + QStringLiteral("/RO_DATA/");
    // Stand-in files that hold no media: their sum is 0.
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    EXPECT_EQ(recording->GetDuration(true), 70000000) << "a sum of 0 gives the summary's";

    FakePlayerView player;
    GetProjectHost().player = &player;
    // A player counts only while it shows this very recording; with another GUID its 12345 is left
    // aside and the answer stays the summary's.
    player.shown = GuidOf(0x99);
    player.length = 12345;
    EXPECT_EQ(recording->GetDuration(true), 70000000) << "the player shows another recording";
    player.shown = recording->GetGUID();
    // The summary's length returned above was not kept as a measurement, or the player's could not
    // come through now.
    EXPECT_EQ(recording->GetDuration(true), 12345);
    player.length = 777;
    EXPECT_EQ(recording->GetDuration(true), 12345) << "cached";
    EXPECT_EQ(recording->GetDuration(false), 70000000);
}

TEST_F(RecordingMediaTest, AnOlderRecordingInTheRecordersCodecOpensWithoutTheCodecWarning)
{
    gen::SummarySpec recipe = Spec();
    recipe.fileVersion = 0x100FFu;
    recipe.camera = false;
    // Name and code come from the codec's own constants, so the open finds it installed and has no
    // reason to warn.
    recipe.screenCodecName = tavex::vfw::kQvxcFriendlyName;
    recipe.screenCodecCode = tavex::vfw::kQvxcFourCC;
    const QString folder = Make(recipe);
    const QString data = folder + QStringLiteral("/RO_DATA/");
    ASSERT_TRUE(tavex::capturegen::MakeQvxcAvi(data + QStringLiteral("Rec1.avi"), 20));
    ASSERT_TRUE(gen::MakeWav(data + QStringLiteral("Rec1.wav"), 1));
    gen::MarkReadOnly(data);
    boxes.clear();
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    // The binding's reports of the readers this test does not register are
    // the only messages.
    for (const auto& box : boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("screen video"))) << "the codec is installed";
    EXPECT_EQ(Q(recording->GetCodecName(QVXSorvaSession::KindScreen)),
              QString::fromUtf16(tavex::vfw::kQvxcFriendlyName));
    // Two seconds of video against one of sound.
    EXPECT_NEAR(static_cast<double>(recording->GetSegmentDuration(0)), 20000000.0, 1.5e6);
    EXPECT_TRUE(recording->GetScreenFrameBitmap(5000000));
}

// With an imported video there is no separate sound file: the same path answers for both kinds,
// and the segment lasts as the longer of the two streams inside it.
TEST_F(RecordingMediaTest, AnImportedVideoIsBothScreenAndSoundOfItsSegment)
{
    gen::SummarySpec recipe = Spec();
    recipe.importedVideoExt = u".wmv";
    recipe.camera = false;
    const QString folder = Make(recipe);
    const QString video = folder + QStringLiteral("/RO_DATA/Rec1.wmv");
    ASSERT_TRUE(gen::MakeWmv(video, 2));
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    CStringArray screen, audio;
    ASSERT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindScreen, screen), 1);
    ASSERT_EQ(recording->GetMediaFiles(QVXSorvaSession::KindAudio, audio), 1);
    EXPECT_EQ(Q(screen[0]), Q(audio[0]));
    EXPECT_NEAR(static_cast<double>(recording->GetSegmentDuration(0)),
                static_cast<double>(std::max(ProbeLength(video, "v"), ProbeLength(video, "a"))), 1e6);
}
