// The overlay filter: what it draws into a frame and in what order, when
// overlays count as visible, software transitions over a saved frame, the
// frame picture, the corner image, the watermark and single-sample mode.
#include "VideoFixtures.h"

#include <filters/OverlayFilter.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/FilterGraph.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace tavex::filtertest;

namespace {

// Passes single 64 x 48 frames straight to the overlay filter's Transform and checks the bytes
// that come back. The fixture connects the filter to a fixed-type source so that it has a frame
// format; the graph itself is not run. Overlays belong to the fixture's array, which a test hands
// to the filter by address, and each one logs its number when drawn, so the log gives both the
// choice and the order. Times count units of 100 ns, which makes MS one millisecond, and a frame
// lasts 40 of those.
constexpr REFERENCE_TIME MS = 10000;
constexpr int W = 64, H = 48;

// Logs its number and paints a 4 x 4 block of its colour at (4 x number, 0).
class CLogOverlay : public COverlay
{
public:
    CLogOverlay(int number, uint32_t colour, std::vector<int>* log) : m_number(number), m_colour(colour), m_log(log) {}
    void Render(QImage* frame, BITMAPINFOHEADER*, REFERENCE_TIME, REFERENCE_TIME) override
    {
        // A null log is allowed, for overlays whose drawing is not checked.
        if (m_log)
            m_log->push_back(m_number);
        QPainter p(frame);
        // Blocks of different numbers do not overlap: number 0 covers columns 0 to 3, number 2
        // covers 8 to 11.
        p.fillRect(QRect(4 * m_number, 0, 4, 4), QColor::fromRgb(m_colour));
    }

private:
    int m_number;
    uint32_t m_colour;
    std::vector<int>* m_log;
};

struct ReadyCounter : IOverlaySampleReadyCallback {
    std::atomic<int> calls{0};
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IOverlaySampleReadyCallback) || riid == __uuidof(IUnknown)) {
            *ppv = static_cast<IOverlaySampleReadyCallback*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // The counts are constants because the counter is a local variable of a test, which no Release
    // may delete.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SampleReady(BOOL) override
    {
        ++calls;
        return S_OK;
    }
};

struct OverlayFilterFixture : ::testing::Test {
    HRESULT hr = S_OK;
    // Members are set up in the order of declaration, so hr has to come before filter, which takes
    // its address, and filter before keep, which is made from it.
    COverlayFilter* filter = new COverlayFilter(nullptr, &hr);
    // Holds the reference that keeps the filter alive; the plain pointer beside it only gives
    // access to the class's own methods.
    CComPtr<IBaseFilter> keep{filter};
    CComPtr<IGraphBuilder> graph;
    CArray<COverlay*> overlays;
    std::vector<int> log;

    void Connect(int bits, REFGUID subtype = MEDIASUBTYPE_RGB32)
    {
        CComPtr<IBaseFilter> source{new CFixedTypeSource(VideoType(subtype, bits, W, H))};
        ASSERT_EQ(S_OK, tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
        ASSERT_EQ(S_OK, graph->AddFilter(keep, u"Overlay"));
        ASSERT_EQ(S_OK, graph->AddFilter(source, u"Source"));
        // A direct connection brings in no converter, so the filter sees exactly the type that the
        // test asked for. Pin 0 is its input.
        ASSERT_EQ(S_OK,
                  graph->ConnectDirect(static_cast<CFixedTypeSource*>(source.p)->Pin(), filter->GetPin(0), nullptr));
    }
    void SetUp() override { Connect(32); }
    void TearDown() override
    {
        // The array holds bare pointers and does not delete what they point to.
        for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
            delete overlays[i];
    }
    // The array takes over the new overlay. The returned pointer lets a test set flags, track or
    // selection afterwards, as long as this happens before the next frame.
    CLogOverlay* Add(int number, uint32_t colour, REFERENCE_TIME start = 0, REFERENCE_TIME end = 1000 * MS)
    {
        auto* o = new CLogOverlay(number, colour, &log);
        o->SetStartTime(start);
        o->SetEndTime(end);
        overlays.Add(o);
        return o;
    }
    // One frame at start, grey before; the transform's result in *result.
    std::vector<uint8_t> Frame(REFERENCE_TIME start, uint32_t colour = 0x808080, HRESULT* result = nullptr,
                               int bytesPerPixel = 4)
    {
        TestSample s(FlatFrame(W, H, bytesPerPixel, colour), start, start + 40 * MS);
        const HRESULT r = filter->Transform(s.get());
        // A test that expects a failure passes a result pointer; without one, anything but S_OK
        // counts as an error.
        if (result)
            *result = r;
        else
            EXPECT_EQ(S_OK, r);
        return s.bytes();
    }
};

} // namespace

TEST_F(OverlayFilterFixture, FramesPassUntouchedWithoutArrayOrWithTheSwitchOff)
{
    Add(0, 0xFF0000);
    QImage mark(8, 8, QImage::Format_ARGB32);
    mark.fill(Qt::blue);
    Gdiplus::Bitmap bitmap(mark);
    CString path(u"watermark.gif");
    ASSERT_EQ(S_OK, filter->SetWatermark(TRUE, &path, 0.2f, 1.0f, 0.05f, 0.05f, FALSE, TRUE, TRUE, FALSE, 0, 8, FALSE,
                                         20, 0, &bitmap));
    // An overlay, a watermark and a transition are now all in place, so an unchanged frame shows
    // that a missing array or the switch stops every one of them.
    filter->AddTransition(0, 400 * MS, CString(u"Fade"));
    const std::vector<uint8_t> grey = FlatFrame(W, H, 4, 0x808080);
    EXPECT_EQ(grey, Frame(0)) << "no array";
    filter->SetOverlayArray(&overlays);
    filter->SetOverlaysEnabled(FALSE);
    EXPECT_EQ(grey, Frame(0)) << "switch off";
    EXPECT_TRUE(log.empty());
    filter->SetOverlaysEnabled(TRUE);
    EXPECT_NE(grey, Frame(0));
    // One entry in all: the two earlier frames drew nothing and the third drew the overlay once.
    EXPECT_EQ(std::vector<int>{0}, log);
}

TEST_F(OverlayFilterFixture, DrawOrderFollowsTheLayerBitTrackAndSelection)
{
    filter->SetOverlayArray(&overlays);
    // number, layer bit, track, selected
    const struct {
        int flags;
        int track;
        int selected;
    } setup[] = {{1, 0, 0}, {0, 0, 1}, {0, 2, 0}, {1, 3, 0}, {0, 1, 1}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        CLogOverlay* o = Add(i, 0x010101u * (40 * i + 1));
        o->OverlayFlags = setup[i].flags;
        o->TrackID = setup[i].track;
        o->Selected = setup[i].selected;
    }

    // Traced through the rows: 0 starts the list; 2 goes before it because 0 has the layer bit; 3
    // goes before 2, as track 2 is lower than 3; 5 goes before 3, which has the bit. Overlays 1
    // and 4 are selected, so they are held back, and 4, the later one, is appended.
    const std::vector<INT_PTR> order = filter->DrawOrder();
    // An overlay goes before the first listed one that has the layer bit
    // while it has not, or that lies on a lower track; the last selected
    // one comes last, painting over all.
    EXPECT_EQ((std::vector<INT_PTR>{5, 3, 2, 0, 4}), order);
    // Drawing a frame checks that rendering really follows the list which DrawOrder returns.
    Frame(0);
    EXPECT_EQ((std::vector<int>{5, 3, 2, 0, 4}), log) << "the earlier selected overlay is not drawn";
}

TEST_F(OverlayFilterFixture, VisibilityByTimesFadesAndKinds)
{
    struct Case {
        const char* name;
        // The fades widen the time span on the outside. A start of 100 with a fade-in of 30 begins
        // at 70, which the frame 60 to 80 reaches. An end of 200 with a fade-out of 20 lasts to
        // 220, so a frame ending at 230 is already too late.
        REFERENCE_TIME start, end, fadeIn, fadeOut;
        // Flag 0x10 marks a single-frame image. It shows only in the frame that holds its start
        // less the fade-in: 100 - 10 = 90 lies in 80 to 120 but not in 120 to 160. With start 10
        // and fade-in 30 the result is below zero and counts as 0.
        int flags, enabled, always, showSingle;
        REFERENCE_TIME frameStart, frameEnd;
        BOOL visible;
    };
    const Case cases[] = {
        {"inside", 100, 200, 0, 0, 0, 1, 0, 0, 150, 160, TRUE},
        {"fade-in reaches the frame", 100, 200, 30, 0, 0, 1, 0, 0, 60, 80, TRUE},
        {"before the fade-in", 100, 200, 30, 0, 0, 1, 0, 0, 40, 60, FALSE},
        {"frame reaches past the fade-out", 100, 200, 0, 20, 0, 1, 0, 0, 210, 230, FALSE},
        {"frame ends with the fade-out", 100, 200, 0, 20, 0, 1, 0, 0, 200, 220, TRUE},
        {"disabled", 100, 200, 0, 0, 0, 0, 0, 0, 150, 160, FALSE},
        {"always shown", 100, 200, 0, 0, 0, 1, 1, 0, 900, 990, TRUE},
        {"single frame, shown, its frame", 100, 200, 10, 0, 0x10, 1, 0, 1, 80, 120, TRUE},
        {"single frame, shown, next frame", 100, 200, 10, 0, 0x10, 1, 0, 1, 120, 160, FALSE},
        {"single frame, not shown", 100, 200, 10, 0, 0x10, 1, 0, 0, 80, 120, FALSE},
        {"fade-in before zero", 10, 200, 30, 0, 0x10, 1, 0, 1, 0, 5, TRUE},
    };
    for (const Case& c : cases) {
        CLogOverlay o(0, 0, nullptr);
        o.SetStartTime(c.start);
        o.SetEndTime(c.end);
        o.FadeIn = c.fadeIn;
        o.FadeOut = c.fadeOut;
        o.OverlayFlags = c.flags;
        o.Enabled = c.enabled;
        o.AlwaysVisible = c.always;
        // The setting stays in the filter from one case to the next, so it is set for each of
        // them.
        filter->SetShowSingleFrameImages(c.showSingle);
        EXPECT_EQ(c.visible, filter->IsOverlayVisible(c.frameStart, c.frameEnd, &o)) << c.name;
    }
}

TEST_F(OverlayFilterFixture, ASingleFrameImageLandsInExactlyOneFrame)
{
    filter->SetOverlayArray(&overlays);
    CLogOverlay* o = Add(1, 0xFF0000, 100 * MS, 500 * MS);
    o->OverlayFlags = 0x10;
    for (BOOL shown : {FALSE, TRUE}) {
        // The log grows over all frames, so it is emptied to count each setting by itself.
        log.clear();
        filter->SetShowSingleFrameImages(shown);
        // Fifteen frames cover 0 to 600 ms, the overlay's whole span of 100 to 500 ms included.
        // The one that may draw it is the frame from 80 to 120 ms.
        for (int f = 0; f < 15; ++f)
            Frame(f * 40 * MS);
        EXPECT_EQ(shown ? 1u : 0u, log.size()) << shown;
    }
}

TEST_F(OverlayFilterFixture, TransitionsRunFromTheSavedFrame)
{
    filter->SetOverlayArray(&overlays);
    // Span 0 counts as 1: any frame at or after the start draws the whole incoming picture.
    filter->AddTransition(400 * MS, 400 * MS + 1, CString(u"Fade"));
    filter->AddTransition(1000 * MS, 1000 * MS, CString(u"Fade"));
    ReadyCounter ready;
    // FALSE leaves single-sample mode off. In this test the count rises only for frames that draw
    // a transition, which tells them from frames that are merely saved.
    filter->SetSampleReadyCallback(FALSE, &ready);
    // The frame just before the transition is saved and passes as it is.
    EXPECT_EQ(FlatFrame(W, H, 4, 0xFF0000), Frame(360 * MS, 0xFF0000));
    EXPECT_EQ(0, ready.calls.load());
    // Progress 0 at the start: the outgoing picture.
    EXPECT_EQ(FlatFrame(W, H, 4, 0xFF0000), Frame(400 * MS, 0x0000FF));
    EXPECT_EQ(1, ready.calls.load());
    // Away from the transition the saved frame goes: a later straddling
    // frame without one only saves itself.
    Frame(600 * MS);
    EXPECT_EQ(FlatFrame(W, H, 4, 0x00FF00), Frame(980 * MS, 0x00FF00)) << "first frame seen: saved only";
    EXPECT_EQ(1, ready.calls.load());
    // The frame at 980 ms was saved, so this one has an outgoing picture to start from, although
    // it too begins before the transition at 1000 ms.
    const std::vector<uint8_t> half = Frame(990 * MS, 0x0000FF);
    EXPECT_EQ(2, ready.calls.load());
    // Progress below 0 leaves the outgoing (green) picture.
    EXPECT_EQ(0x00FF00u, PixelAt(half, W, H, 10, 10));
}

TEST_F(OverlayFilterFixture, TwentyFourBitFramesRunNoTransition)
{
    // The graph has to go first: it holds the old filter, and Connect needs an empty pointer for
    // the new graph.
    graph.Release();
    HRESULT h = S_OK;
    filter = new COverlayFilter(nullptr, &h);
    // Assigning to keep drops the old filter and takes a reference to the new one before Connect
    // uses it.
    keep = filter;
    Connect(24, MEDIASUBTYPE_RGB24);
    filter->SetOverlayArray(&overlays);
    filter->AddTransition(400 * MS, 800 * MS, CString(u"Fade"));
    Frame(360 * MS, 0xFF0000, nullptr, 3);
    // 600 ms is halfway through the transition, where a fade would mix red with blue; pure blue
    // means that nothing was mixed.
    EXPECT_EQ(FlatFrame(W, H, 3, 0x0000FF), Frame(600 * MS, 0x0000FF, nullptr, 3));
}

TEST_F(OverlayFilterFixture, TheDefaultWatermarkSitsBottomRight)
{
    filter->SetOverlayArray(&overlays);
    QImage mark(16, 8, QImage::Format_ARGB32);
    mark.fill(QColor(0, 0, 255));
    Gdiplus::Bitmap bitmap(mark);
    CString path(u"watermark.gif");
    ASSERT_EQ(S_OK, filter->SetWatermark(TRUE, &path, 0.2f, 1.0f, 0.05f, 0.05f, FALSE, TRUE, FALSE, FALSE, 0xFFFFFF, 8,
                                         FALSE, 20, 0, &bitmap));
    // f = 0.2 x min(64/16, 48/8) = 0.8: 12 x 6; gaps 26 and 21.
    const int sw = 12, sh = 6, gapX = W / 2 - sw / 2, gapY = H / 2 - sh / 2;
    // The margin is a share of twice the centring gap: 0.05 x 2 x 26 = 2.6 and 0.05 x 2 x 21 =
    // 2.1, both cut to 2. That puts the corner at x = 64 - 2 - 12 = 50 and y = 48 - 2 - 6 = 40.
    const int x = W - int(0.05f * 2.0 * gapX) - sw, y = H - int(0.05f * 2.0 * gapY) - sh;
    EXPECT_EQ(QRect(x, y, sw, sh), filter->WatermarkRect(W, H));
    const std::vector<uint8_t> f = Frame(0);
    EXPECT_EQ(0x0000FFu, PixelAt(f, W, H, x + 1, y + 1));
    EXPECT_EQ(0x0000FFu, PixelAt(f, W, H, x + sw - 2, y + sh - 2));
    EXPECT_EQ(0x808080u, PixelAt(f, W, H, x - 2, y + 1));
    EXPECT_EQ(0x808080u, PixelAt(f, W, H, x + 1, y - 2));
    EXPECT_EQ(E_FAIL, filter->SetWatermark(FALSE, &path, 0.5f, 1.0f, 0.5f, 0.5f, FALSE, TRUE, FALSE, FALSE, 0, 4, FALSE,
                                           20, 0, &bitmap));
    EXPECT_EQ(QRect(x, y, sw, sh), filter->WatermarkRect(W, H)) << "a refused watermark changes nothing";
    // Rows and columns outside 0..2 put it at 0; without the aspect ratio
    // it takes the scale of the frame (12 x 9, gaps 26 and 20).
    const struct {
        int placement;
        QRect rect;
    } outside[] = {{9, QRect(2, 0, 12, 9)}, {-1, QRect(0, 2, 12, 9)}, {4, QRect(26, 20, 12, 9)}};
    // The expected values fit a placement of 3 x row + column. 9 gives row 3, which is out of
    // range, so y is 0; -1 gives column -1, so x is 0; 4 is the centre, where the gaps themselves
    // are the position.
    for (const auto& c : outside) {
        ASSERT_EQ(S_OK, filter->SetWatermark(TRUE, &path, 0.2f, 1.0f, 0.05f, 0.05f, FALSE, FALSE, FALSE, FALSE, 0,
                                             c.placement, FALSE, 20, 0, &bitmap));
        EXPECT_EQ(c.rect, filter->WatermarkRect(W, H)) << c.placement;
    }
}

TEST_F(OverlayFilterFixture, AnEmbossedWatermarkIsPreparedOnce)
{
    filter->SetOverlayArray(&overlays);
    QImage mark(16, 8, QImage::Format_ARGB32);
    mark.fill(QColor(255, 255, 255));
    // A black block within the white gives the relief edges to find, while the rim of the picture
    // stays flat.
    for (int x = 4; x < 12; ++x)
        for (int y = 2; y < 6; ++y)
            mark.setPixel(x, y, qRgb(0, 0, 0));
    Gdiplus::Bitmap bitmap(mark);
    CString path(u"watermark.gif");
    ASSERT_EQ(S_OK, filter->SetWatermark(TRUE, &path, 0.2f, 1.0f, 0.05f, 0.05f, TRUE, TRUE, TRUE, FALSE, 0xFFFFFF, 8,
                                         TRUE, 20, 0, &bitmap));
    // Setting the watermark only marks the relief as due; the work is done when the first frame is
    // drawn.
    EXPECT_TRUE(filter->WatermarkOverlay().EmbossPending);
    Frame(0);
    EXPECT_FALSE(filter->WatermarkOverlay().EmbossPending);
    const QImage* prepared = filter->WatermarkOverlay().CurrentImage();
    ASSERT_NE(nullptr, prepared);
    // The prepared picture already has the size of the target, 12 x 6, and not that of the 16 x 8
    // original.
    EXPECT_EQ(12, prepared->width());
    EXPECT_EQ(6, prepared->height());
    // Flat parts of the relief are transparent: the frame shows through.
    const std::vector<uint8_t> f = Frame(40 * MS);
    const QRect r = filter->WatermarkRect(W, H);
    EXPECT_EQ(0x808080u, PixelAt(f, W, H, r.x(), r.y()));
}

TEST_F(OverlayFilterFixture, CornerImageOnlyWhenSmallerThanTheFrame)
{
    filter->SetOverlayArray(&overlays);
    // Switching the corner image on without a picture is refused.
    EXPECT_EQ(E_FAIL, filter->SetCornerImage(TRUE, nullptr));
    QImage small(10, 6, QImage::Format_ARGB32);
    small.fill(QColor(255, 255, 255));
    Gdiplus::Bitmap smallBitmap(small);
    ASSERT_EQ(S_OK, filter->SetCornerImage(TRUE, &smallBitmap));
    const std::vector<uint8_t> f = Frame(0, 0x000000);
    // 0.75 of white over black.
    EXPECT_NEAR(191, int(PixelAt(f, W, H, W - 5, H - 3) & 0xFF), 2);
    EXPECT_EQ(0u, PixelAt(f, W, H, W - 12, H - 3));
    // Being as wide as the frame is already too wide, even with a small height. The call still
    // succeeds; the picture is just not drawn.
    QImage wide(W, 6, QImage::Format_ARGB32);
    wide.fill(Qt::white);
    Gdiplus::Bitmap wideBitmap(wide);
    ASSERT_EQ(S_OK, filter->SetCornerImage(TRUE, &wideBitmap));
    EXPECT_EQ(FlatFrame(W, H, 4, 0), Frame(0, 0x000000));
}

TEST_F(OverlayFilterFixture, AFramePictureLargerThanTheFrameCoversIt)
{
    filter->SetOverlayArray(&overlays);
    // Only the width exceeds the frame, and that is enough for the picture to cover all of it.
    QImage big(W * 2, H, QImage::Format_ARGB32);
    big.fill(QColor(0, 255, 0));
    Gdiplus::Bitmap bitmap(big);
    filter->SetFrameBitmap(&bitmap, 0);
    const std::vector<uint8_t> f = Frame(0);
    EXPECT_EQ(0x00FF00u, PixelAt(f, W, H, 1, 1));
    EXPECT_EQ(0x00FF00u, PixelAt(f, W, H, W - 2, H - 2));
    QImage centre(8, 4, QImage::Format_ARGB32);
    centre.fill(QColor(255, 0, 0));
    Gdiplus::Bitmap centred(centre);
    filter->SetFrameBitmap(&centred, 0);
    const std::vector<uint8_t> g = Frame(0);
    // A smaller picture is centred at its own size: (64 - 8) / 2 = 28 and (48 - 4) / 2 = 22. It
    // fills columns 28 to 35 and rows 22 to 25, so column 27 and row 26 still show the frame.
    EXPECT_EQ(0xFF0000u, PixelAt(g, W, H, 28, 22));
    EXPECT_EQ(0x808080u, PixelAt(g, W, H, 27, 22));
    EXPECT_EQ(0x808080u, PixelAt(g, W, H, 28, 26));
}

TEST_F(OverlayFilterFixture, SingleSampleModeStopsAfterTheFirstFrame)
{
    filter->SetOverlayArray(&overlays);
    Add(0, 0xFF0000);
    ReadyCounter ready;
    filter->SetSampleReadyCallback(TRUE, &ready);
    HRESULT result = S_OK;
    const std::vector<uint8_t> f = Frame(0, 0x808080, &result);
    // The failure code is how the mode stops the stream; it does not mean that the frame was left
    // undrawn.
    EXPECT_EQ(E_FAIL, result);
    EXPECT_EQ(1, ready.calls.load());
    EXPECT_EQ(0xFF0000u, PixelAt(f, W, H, 1, 1)) << "the overlays are drawn into the one frame";
}

TEST_F(OverlayFilterFixture, HostEditsUnderTheLockWhileFramesStream)
{
    filter->SetOverlayArray(&overlays);
    CSyncObject* lock = nullptr;
    ASSERT_EQ(S_OK, filter->GetLock(&lock));
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 200; ++i) {
            // The lock is taken anew for each edit, which lets frames in between two edits.
            CSingleLock hold(lock, TRUE);
            // The array grows to four overlays and then swings between three and four, so both
            // adding and deleting keep happening while frames are drawn.
            if (overlays.GetSize() > 3) {
                // Deleting and removing happen under one hold of the lock; between the two steps
                // the array has a pointer to a deleted overlay, which a frame must not meet.
                delete overlays[0];
                overlays.RemoveAt(0);
            } else {
                auto* o = new CLogOverlay(i % 8, 0xFF00FF, nullptr);
                o->SetEndTime(1000 * MS);
                overlays.Add(o);
            }
        }
        done = true;
    });
    int frames = 0;
    // Runs until the host thread has finished, and for at least ten frames in case it finishes
    // early.
    while (!done || frames < 10) {
        // The times repeat every 800 ms and so stay before the overlays' end at 1000 ms, which
        // keeps them due for drawing.
        Frame((frames % 20) * 40 * MS);
        ++frames;
    }
    // The thread uses local variables and the fixture's array by reference, so it has to end
    // before they do.
    host.join();
}
