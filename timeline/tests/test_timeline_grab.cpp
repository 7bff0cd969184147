// Frame grabs of a frame-numbered clip: to a file and from the running
// preview, each equal to the frame ffmpeg decodes at that time; the centred
// cut of a smaller source; grabs past the end; no frame within the patience;
// encoders chosen by extension in any case.
#include "GraphDoubles.h"
#include "TimelineFixture.h"

#include <optional>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/ui/GdiPlus.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <memory>

using namespace tavex::timeline::testing;

namespace {

// The size of the numbered clip, of the default production frame and of the pictures in Expected.
// With all three equal, a grab can be compared pixel by pixel without any scaling.
constexpr int kW = 160;
constexpr int kH = 120;

// Gives each test a freshly written numbered clip and a timeline that plays it. Since each frame
// carries its own number, a grab that is one frame off differs from the expected picture.
class GrabTest : public TimelineTest
{
protected:
    // The filter library's classes and doubles, as before once the test ends.
    std::optional<CLibraryDoublesScope> m_doubles;
    // The base class sets up first, then the doubles go in. The clip's 150 frames fill the 5 s
    // that Build places on the timeline at 30 frames a second. A failed ASSERT here keeps the test
    // body from running without a clip.
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_doubles.emplace();
        tavex::mediagen::AviSpec recipe;
        recipe.width = kW;
        recipe.height = kH;
        recipe.frames = 150;
        m_clip = CString(tavex::testing::Home() + QStringLiteral("/numbered.avi"));
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_clip.qt(), recipe));
    }

    std::unique_ptr<QVXDSTimeline> Build(int width = kW, int height = kH)
    {
        // The timeline is handed over in a unique_ptr. The checks are EXPECTs because a fatal
        // gtest assertion cannot be used in a function that returns a value.
        auto t = std::make_unique<QVXDSTimeline>(nullptr, TRUE, FALSE);
        EXPECT_EQ(t->SetVideoGroupFormat(width, height, 30), S_OK);
        AddSource(*t, AddVideoTrack(*t), m_clip, 0, 5 * kSecond, 0, 5 * kSecond);
        return t;
    }

    // The picture ffmpeg decodes at t, as an image.
    static QImage Expected(const CString& file, double t)
    {
        // The decoded rows are 3 bytes a pixel in the order blue, green, red, and run from the
        // bottom up. Image row 0 is therefore read from row 119, at byte 119 * 480 = 57120. Any
        // other length than a whole picture gives a null image.
        const QByteArray bgr = tavex::dshow::testing::DecodeFrameBgr(file.qt(), t, kW, kH);
        QImage image(kW, kH, QImage::Format_RGB32);
        if (bgr.size() != kW * kH * 3)
            return {};
        for (int y = 0; y < kH; ++y) {
            const auto* row = reinterpret_cast<const uchar*>(bgr.constData()) + size_t(kH - 1 - y) * kW * 3;
            for (int x = 0; x < kW; ++x)
                image.setPixel(x, y, qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]));
        }
        return image;
    }

    // The preview built and paused without a clock, ready to be grabbed.
    static CComPtr<IMediaControl> Paused(QVXDSTimeline& t)
    {
        CComPtr<IMediaControl> control;
        EXPECT_EQ(t.InitializeRenderEngine(FALSE), S_OK);
        t.GetMediaControl(&control);
        CComPtr<IGraphBuilder> graph;
        t.GetFilterGraph(&graph);
        // Without a clock the samples are not held back until their presentation time, so a grab
        // does not depend on the machine's speed.
        CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
        // Pause may answer S_FALSE while the change is still under way, hence the check for any
        // success code. GetState then waits up to 2 s for the change to finish.
        EXPECT_GE(control->Pause(), 0);
        OAFilterState state = 0;
        control->GetState(2000, &state);
        return control;
    }

    // Compares the three colour bytes only, as the fourth byte of an RGB32 pixel carries no
    // picture. Two null images have the same size and no pixels, so they count as equal; the file
    // test checks both for null beforehand.
    static bool Same(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return false;
        const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col)
                if ((x.pixel(col, row) & 0xFFFFFF) != (y.pixel(col, row) & 0xFFFFFF))
                    return false;
        return true;
    }

    CString m_clip;
};

} // namespace

TEST_F(GrabTest, AFileGrabEqualsTheDecodedFrame)
{
    // ffmpeg supplies the reference picture, so without it there is nothing to compare with and
    // the test is skipped rather than failed.
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    auto t = Build();
    for (double at : {0.5, 4.0}) {
        // The time goes into the name, giving grab-0.5.png and grab-4.png, so the second round
        // cannot read the picture of the first.
        const CString out(tavex::testing::Home() + QStringLiteral("/grab-%1.png").arg(at));
        ASSERT_EQ(t->GrabSampleBitmapToFile(REFERENCE_TIME(at * kSecond), out, TRUE), S_OK) << at;
        const QImage grabbed(out.qt());
        ASSERT_FALSE(grabbed.isNull()) << at;
        const QImage expected = Expected(m_clip, at);
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(Same(grabbed, expected)) << at;
    }
}

// No reference picture is needed here: the first bytes of the file tell which encoder wrote it.
// The upper-case extension must still find the PNG encoder.
TEST_F(GrabTest, TheEncoderFollowsTheExtensionInAnyCase)
{
    auto t = Build();
    struct Case {
        const char* name;
        HRESULT hr;
        const char* format;
    } cases[] = {{"frame.PNG", S_OK, "png"}, {"frame.jpg", S_OK, "jpeg"}, {"frame.nosuch", E_FAIL, nullptr}};
    for (const Case& c : cases) {
        const CString out(tavex::testing::Home() + QLatin1Char('/') + QLatin1String(c.name));
        EXPECT_EQ(t->GrabSampleBitmapToFile(kSecond, out, FALSE), c.hr) << c.name;
        QFile f(out.qt());
        if (c.format) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            const QByteArray head = f.read(4);
            if (QByteArray(c.format) == "png")
                EXPECT_EQ(head, QByteArray("\x89PNG", 4)) << c.name;
            else
                EXPECT_EQ(head.left(2), QByteArray("\xFF\xD8", 2)) << c.name;
        } else {
            // For an unknown extension either no file or an empty one is accepted.
            EXPECT_FALSE(f.exists() && f.size() > 0) << c.name;
        }
    }
}

// Both grabs come from one paused graph, so the second also shows that a grab leaves the graph fit
// for another one.
TEST_F(GrabTest, APreviewGrabEqualsTheDecodedFrame)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    auto t = Build();
    CComPtr<IMediaControl> control = Paused(*t);
    for (double at : {0.5, 4.0}) {
        Gdiplus::Bitmap* raw = nullptr;
        ASSERT_EQ(t->GrabSampleBitmap(REFERENCE_TIME(at * kSecond), &raw, FALSE, FALSE), S_OK) << at;
        // The bitmap belongs to the caller, who has to delete it.
        std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
        EXPECT_TRUE(Same(*bitmap, Expected(m_clip, at))) << at;
        // Kept in the build directory for looking at by eye; the test does not depend on the save.
        bitmap->save(tavex::testing::BuildDir() + QStringLiteral("/timeline/grab-preview-%1.png").arg(at));
    }
    control->Stop();
}

TEST_F(GrabTest, AGrabPastTheEndTakesTheFrameTwoBeforeTheStop)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "no ffmpeg";
    auto t = Build();
    CComPtr<IMediaControl> control = Paused(*t);
    Gdiplus::Bitmap* raw = nullptr;
    ASSERT_EQ(t->GrabSampleBitmap(60 * kSecond, &raw, FALSE, TRUE), S_OK);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
    // The 60 s asked for lie beyond the 5 s timeline. Two frames before the stop is 5 - 2/30 =
    // 4.933 s, which is frame 148 of 0 to 149.
    const double twoBefore = 5.0 - 2.0 / 30;
    EXPECT_TRUE(Same(*bitmap, Expected(m_clip, twoBefore)));
    CComPtr<IMediaSeeking> seeking;
    t->GetMediaSeeking(&seeking);
    REFERENCE_TIME now = 0;
    seeking->GetCurrentPosition(&now);
    // The graph is left at the place the frame came from, not at 60 s. One frame of tolerance
    // allows for the rounding of the frame length to whole time units.
    EXPECT_NEAR(double(now), double(5 * kSecond - 2 * (kSecond / 30)), double(kSecond / 30));
    control->Stop();
}

TEST_F(GrabTest, ASmallerSourceIsCutFromTheMiddleOfTheFrame)
{
    // An 800 x 600 clip playing in a 1024 x 768 production frame.
    auto clip = [](const char* name, int w, int h) {
        tavex::mediagen::AviSpec recipe;
        recipe.width = w;
        recipe.height = h;
        recipe.frames = 5;
        const CString path(tavex::testing::Home() + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path.qt(), recipe));
        return path;
    };
    const CString small = clip("small.avi", 800, 600), large = clip("large.avi", 1024, 768);
    QVXDSTimeline t(nullptr, TRUE, FALSE);
    ASSERT_EQ(t.SetVideoGroupFormat(1024, 768, 30), S_OK);
    // Five frames at 30 a second last 1/6 s, so the small clip fills the first sixth and the large
    // one the second. The grabs at 1/20 s fall inside the small clip.
    AddSource(t, AddVideoTrack(t), small, 0, kSecond / 6, 0, kSecond / 6);
    AddSource(t, AddVideoTrack(t), large, kSecond / 6, kSecond / 3, 0, kSecond / 6);
    CComPtr<IMediaControl> control = Paused(t);
    Gdiplus::Bitmap* fullRaw = nullptr;
    Gdiplus::Bitmap* cutRaw = nullptr;
    // With the last argument TRUE the grab is the whole production frame, and with FALSE it is cut
    // to the size of the source.
    ASSERT_EQ(t.GrabSampleBitmap(kSecond / 20, &fullRaw, FALSE, TRUE), S_OK);
    ASSERT_EQ(t.GrabSampleBitmap(kSecond / 20, &cutRaw, FALSE, FALSE), S_OK);
    std::unique_ptr<Gdiplus::Bitmap> full(fullRaw), cut(cutRaw);
    EXPECT_EQ(full->size(), QSize(1024, 768));
    EXPECT_EQ(cut->size(), QSize(800, 600));
    // The cut starts at half of the spare room on each axis: (1024 - 800) / 2 = 112 and (768 -
    // 600) / 2 = 84.
    EXPECT_TRUE(Same(*cut, full->copy(112, 84, 800, 600)));
    control->Stop();
}

// The wait has to end by itself, hand out no bitmap and disarm the capture, so that a sample
// arriving later is not taken for an abandoned grab.
TEST_F(GrabTest, WithoutAFrameTheGrabGivesUpWithinFiveSeconds)
{
    auto t = Build();
    ASSERT_EQ(t->InitializeRenderEngine(FALSE), S_OK);
    // The graph is never run: no sample reaches the grabber.
    const auto started = std::chrono::steady_clock::now();
    Gdiplus::Bitmap* raw = nullptr;
    EXPECT_EQ(t->GrabSampleBitmap(kSecond, &raw, FALSE, FALSE), E_FAIL);
    EXPECT_EQ(raw, nullptr);
    // The patience steps sum to 4.95 s, each due from the start of the
    // wait; a busy machine may add its scheduling delay to the last one.
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_LT(waited, std::chrono::milliseconds(7000));
    EXPECT_FALSE(t->m_pCaptureGrabber);
    // A call with nowhere to put the bitmap fails as well.
    EXPECT_EQ(t->GrabSampleBitmap(kSecond, nullptr, FALSE, FALSE), E_FAIL);
}
