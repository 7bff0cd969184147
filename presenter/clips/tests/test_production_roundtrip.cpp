// A title clip, a picture clip and a two-segment video clip with camera and
// sound laid on a camera engine by the clips themselves, rendered by the
// production file writer as an uncompressed AVI and read back by ffmpeg.
#include "ClipTestSupport.h"
#include "RecordingDouble.h"

#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>

#include <media/CDShowControl.h>
#include <media/QVXDSFileWriter.h>
#include <media/tests/ClipTimeline.h>
#include <presenter/clips/ClipTimeline.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <QDir>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_production_roundtrip {

using namespace clip_test;
namespace media = tavex::mediagen;

namespace {

constexpr LONGLONG kSecond = 10000000;

// y from the top of a decoded frame of the given height, whose rows start
// at the bottom.
QRgb PixelOf(const QByteArray& bgr, int width, int x, int y, int height = 120)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bgr.constData()) + ((height - 1 - y) * width + x) * 3;
    return qRgb(p[2], p[1], p[0]);
}

} // namespace

TEST(ProductionRoundTrip, TitlePictureAndVideoClipsAsAnUncompressedAvi)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    tavex::dshow::RegisterSystemFilters();
    tavex::timeline::testing::RegisterLibraryFilters();
    ProjectWithRecording project(GuidOf(9));
    const QString study = tavex::testing::Home() + QStringLiteral("/study");
    const QString data = study + QStringLiteral("/rec9/RO_DATA");
    QDir().mkpath(data);
    CManagerProject::GetInstance()->SetProjectFile(C(study + QStringLiteral("/Study.tpr")));
    media::AviSpec screen;
    screen.width = 160;
    screen.height = 120;
    screen.rate = 10;
    screen.frames = 10;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/s1.avi"), screen));
    ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/s2.avi"), screen));
    media::AviSpec camera;
    camera.width = 80;
    camera.height = 60;
    camera.rate = 10;
    camera.frames = 20;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/c1.avi"), camera));
    ASSERT_TRUE(media::WriteToneWav(data + QStringLiteral("/a1.wav"), 8000, 1, 1.0, 440.0, 8000));
    ASSERT_TRUE(media::WriteToneWav(data + QStringLiteral("/a2.wav"), 8000, 1, 1.0, 660.0, 8000));
    project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi", u"s2.avi"}, {u"c1.avi"}, {u"a1.wav", u"a2.wav"},
                                C(study + QStringLiteral("/rec9")));
    project.recording->SetSegmentLengths({kSecond, kSecond});

    CDShowControl engine(nullptr);
    CDShowClipTimeline target(engine);
    CTitleClip title;
    title.SetDuration(kSecond);
    CPictureClip picture;
    picture.SetBackgroundColor(0x00204080);
    picture.SetDuration(kSecond);
    CMovieClip video(&project.recording->GetGUID());
    ASSERT_EQ(video.ReadRecordingMedia(0, 2 * kSecond, project.recording), 1);
    LONGLONG at = 0;
    at = title.AddToTimeline(target, at, 160, 120);
    at = picture.AddToTimeline(target, at, 160, 120);
    const LONGLONG videoStart = at;
    at = video.AddToTimeline(target, at, 160, 120);
    const LONGLONG total = title.GetDuration() + picture.GetDuration() + video.GetDuration();
    ASSERT_EQ(at, total);
    engine.UpdateVideoFormat(TRUE);
    engine.UpdateCameraFormat();
    QVXDSMovieConfig settings;
    tavex::media::testing::SetPlainAviSettings(settings);
    QVXDSFileWriter writer;
    writer.SetProductionSettings(&settings, u"Highlights", nullptr);
    writer.SetSource(engine.GetTimeline());
    const CString path(tavex::testing::Home() + QStringLiteral("/clips.avi"));
    ASSERT_EQ(writer.WriteAviToFile(path, TRUE, nullptr), S_OK);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(writer.GetFilterGraph(&graph), S_OK);
    LONG code = 0;
    CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(60000, &code);
    EXPECT_EQ(code, EC_COMPLETE);
    writer.StopWriting();

    const auto probed = tavex::dshow::testing::Probe(path.qt());
    ASSERT_FALSE(probed.streams.empty());
    EXPECT_EQ(probed.streams[0].width, 160);
    const double frame = 1.0 / 10;
    EXPECT_NEAR(probed.streams[0].seconds, static_cast<double>(total) / kSecond, frame);

    // The picture clip's frames are its drawing.
    QImage drawn(160, 120, QImage::Format_ARGB32);
    picture.Draw(drawn);
    const QByteArray pictureFrame = tavex::dshow::testing::DecodeFrameBgr(path.qt(), 1.5, 160, 120);
    ASSERT_EQ(pictureFrame.size(), 160 * 120 * 3);
    for (const QPoint& p : {QPoint(5, 5), QPoint(80, 60), QPoint(150, 110)}) {
        const QRgb got = PixelOf(pictureFrame, 160, p.x(), p.y());
        const QRgb want = drawn.pixel(p);
        EXPECT_NEAR(qRed(got), qRed(want), 1);
        EXPECT_NEAR(qGreen(got), qGreen(want), 1);
        EXPECT_NEAR(qBlue(got), qBlue(want), 1);
    }
    // The video clip's frames show their mapped numbers. The writer renders
    // the screen timeline only (its copy has no camera group), so the inset
    // is checked on the engine's camera track instead.
    for (auto [t, number] : {std::pair{0.25, 2}, std::pair{1.55, 5}}) {
        const double when = static_cast<double>(videoStart) / kSecond + t;
        const QByteArray bgr = tavex::dshow::testing::DecodeFrameBgr(path.qt(), when, 160, 120);
        ASSERT_EQ(bgr.size(), 160 * 120 * 3);
        const QRgb upper = PixelOf(bgr, 160, 20, 10);
        EXPECT_NEAR(media::FrameNumberOf(qBlue(upper), qGreen(upper), qRed(upper)), number, 1) << t;
    }
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[1].type, QLatin1String("audio"));
    EXPECT_EQ(engine.GetClipCount(kCameraTrack) > 0, true);
}

} // namespace test_production_roundtrip
