// A video clip with its camera laid on the Present engine and produced by
// the presenter's writer: ffmpeg finds the camera inset in the written
// frames at the clip's placement, over the screen video around it.
#include <presenter/FileWriter.h>
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/clips/ClipTimeline.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/tests/RecordingDouble.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <media/CDShowControl.h>
#include <timeline/CTimeline.h>
#include <tools/mediagen/MediaFixtures.h>

#include <filters/FilterFactories.h>
#include <interfaces/LibraryInterfaces.h>

#include <platform/dshow/BuiltInClasses.h>

#include <QDir>

using namespace tavex::presenter_test;
namespace media = tavex::mediagen;

namespace {

// Times on the timeline are in units of 100 nanoseconds, so the two-second clip used here is 2 *
// kSecond = 20,000,000.
constexpr LONGLONG kSecond = 10000000;
constexpr int kWidth = 160, kHeight = 120;

// y from the top; the decoded rows start at the bottom.
QRgb PixelOf(const QByteArray& bgr, int x, int y)
{
    // The rows are packed without padding, 160 * 3 = 480 bytes each, in blue, green, red order.
    // For y = 0 the offset is 119 * 480 = 57,120, the last row in the buffer; y = 119 reads from
    // offset 0. Nothing is clipped, so x and y must lie in the picture and the buffer must be
    // full.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bgr.constData()) + ((kHeight - 1 - y) * kWidth + x) * 3;
    return qRgb(p[2], p[1], p[0]);
}

// The real ZoomPIP filter, which draws the inset, in place of the double.
class CameraInsetProduction : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // This follows the base set-up, so that a registration made there for the same class id
        // cannot replace this one.
        tavex::dshow::RegisterBuiltInClass(
            {CLSID_ZoomFilter, u"Plindorex ZoomPIP", tavex::filters::CreateZoomPIPFilter, nullptr});
    }
    void TearDown() override
    {
        // The registration outlives the test, so the library's filters are put back for tests that
        // run later in the process.
        tavex::timeline::testing::RegisterLibraryFilters();
        ProductionTest::TearDown();
    }
};

} // namespace

TEST_F(CameraInsetProduction, TheWrittenFramesShowTheCameraAtThePlacementOverTheScreen)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    // The project's recording and the clip are tied by this one id, given to both.
    const GUID identity{0x77, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    clip_test::ProjectWithRecording project(identity);
    const QString study = tavex::testing::Home() + QStringLiteral("/inset");
    const QString data = study + QStringLiteral("/rec9/RO_DATA");
    QDir().mkpath(data);
    CManagerProject::GetInstance()->SetProjectFile(CString(study + QStringLiteral("/Study.tpr")));
    // 20 frames at 10 a second make 2 seconds, the same as the tone, the segment length and the
    // range the clip reads.
    media::AviSpec screen;
    screen.width = kWidth;
    screen.height = kHeight;
    screen.rate = 10;
    screen.frames = 20;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/s1.avi"), screen));
    // Half the screen's width and height keeps the 4:3 shape, and the equal frame count means
    // there is a camera picture for the whole clip.
    media::AviSpec camera;
    camera.width = 80;
    camera.height = 60;
    camera.rate = 10;
    camera.frames = 20;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/c1.avi"), camera));
    ASSERT_TRUE(media::WriteToneWav(data + QStringLiteral("/a1.wav"), 8000, 1, 2.0, 440.0, 8000));
    project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {u"c1.avi"}, {u"a1.wav"},
                                CString(study + QStringLiteral("/rec9")));
    project.recording->SetSegmentLengths({2 * kSecond});

    CMovieClip clip(&identity);
    ASSERT_EQ(clip.ReadRecordingMedia(0, 2 * kSecond, project.recording), 1);
    // Without an inset the colour checks at the end would have nothing to find, so the test stops
    // here.
    ASSERT_TRUE(clip.ShowsPIP());
    CDShowControl engine(nullptr);
    CDShowClipTimeline target(engine);
    LONGLONG at = 0;
    // The call returns the time at which the clip ends, here 0 + 2 * kSecond, where a next clip
    // would start.
    at = clip.AddToTimeline(target, at, kWidth, kHeight);
    ASSERT_EQ(at, 2 * kSecond);
    // Both formats are updated after the clip is laid and before the writer takes the timeline as
    // its source.
    engine.UpdateVideoFormat(TRUE);
    engine.UpdateCameraFormat();

    QVXDSMovieConfig settings;
    SetPlainAvi(settings);
    const QString folder = tavex::testing::Home() + QStringLiteral("/out");
    QDir().mkpath(folder);
    CFileWriter writer;
    CFileWritingProgressDlg dialog(&writer);
    writer.SetProductionSettings(&settings, u"Inset", nullptr);
    writer.SetSource(engine.GetTimeline());
    writer.SetTempFolder(CString(folder));
    writer.AttachProgressDialog(&dialog);
    // Checking the writer's timeline before producing separates a camera lost on the way into the
    // writer from one lost while the frames are written.
    auto* copy = dynamic_cast<CTimeline*>(writer.GetTimeline());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->HasCameraGroup());
    EXPECT_EQ(copy->m_arrPIPInfos.GetSize(), 1);
    CString path;
    ASSERT_EQ(writer.Write(path, nullptr), CFileWriter::Outcome::Produced);

    // A RECT excludes its right and bottom edges while a QRect built from two points includes
    // them, hence the - 1: left 100 and right 140 become columns 100 to 139.
    RECT placed{};
    clip.GetPIPPosition().ToPixels(placed, kWidth, kHeight);
    const QRect inset(QPoint(placed.left, placed.top), QPoint(placed.right - 1, placed.bottom - 1));
    ASSERT_TRUE(inset.isValid());
    // At 10 frames a second, 0.55 s is the middle of the frame lasting from 0.5 to 0.6 s, away
    // from a frame change.
    const QByteArray bgr = tavex::dshow::testing::DecodeFrameBgr(path.qt(), 0.55, kWidth, kHeight);
    ASSERT_EQ(bgr.size(), kWidth * kHeight * 3);
    {
        // The picture is saved at three times its size for viewing; no check depends on it.
        QImage shot(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                shot.setPixel(x, y, PixelOf(bgr, x, y));
        const QString shots = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
        QDir().mkpath(shots);
        shot.scaled(kWidth * 3, kHeight * 3).save(shots + QStringLiteral("/camera-inset-frame.png"));
    }
    // Around the inset, the screen's lower half (blue 0xC0); inside its top
    // part, the camera's upper half (blue 0x40) showing through at the
    // clip's opacity.
    const int y = inset.top() + inset.height() / 4;
    // Six pixels to the left stays clear of the inset's edge. The inset must start at column 6 or
    // later, or the offset would run into another row.
    const QRgb outside = PixelOf(bgr, inset.left() - 6, y);
    const QRgb inside = PixelOf(bgr, inset.center().x(), y);
    EXPECT_NEAR(qBlue(outside), 0xC0, 6);
    // The opacity is a percentage. At 75, for example, the expected blue is 0.75 * 64 + 0.25 * 192
    // = 96.
    const double opacity = clip.GetPIPPosition().GetOpacity() / 100.0;
    EXPECT_NEAR(qBlue(inside), opacity * 0x40 + (1 - opacity) * 0xC0, 8);
    // Below the inset the screen again.
    EXPECT_NEAR(qBlue(PixelOf(bgr, inset.center().x(), std::min(kHeight - 1, inset.bottom() + 3))), 0xC0, 6);
    QFile::remove(path.qt());
}
