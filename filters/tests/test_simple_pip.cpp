// The simple picture-in-picture filter: type checks, the queue of PIP
// pictures and the nearest-in-time choice, and the inset it draws.
#include "VideoFixtures.h"

#include <filters/SimplePIP.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/FilterGraph.h>

#include <gtest/gtest.h>

using namespace tavex::filtertest;

namespace {

// One millisecond in 100 ns units.
constexpr REFERENCE_TIME MS = 10000;
// At four bytes a pixel a main frame takes 64 * 48 * 4 = 12288 bytes and a PIP picture 16 * 12 * 4
// = 768; the test of short buffers goes just below these sizes.
constexpr int MainW = 64, MainH = 48, PipW = 16, PipH = 12;

struct SimplePIPFixture : ::testing::Test {
    HRESULT hr = S_OK;
    // The order of the members matters: hr is initialised before the constructor is handed its
    // address, and pipFilter takes its reference from pip, which itself owns nothing.
    CSimplePIP* pip = new CSimplePIP(nullptr, &hr);
    CComPtr<IBaseFilter> pipFilter{pip};
    CComPtr<IBaseFilter> mainSource{new CFixedTypeSource(VideoType(MEDIASUBTYPE_RGB32, 32, MainW, MainH))};
    CComPtr<IBaseFilter> pipSource{new CFixedTypeSource(VideoType(MEDIASUBTYPE_RGB32, 32, PipW, PipH))};

    CComPtr<IGraphBuilder> graph;

    void SetUp() override
    {
        ASSERT_EQ(S_OK, tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
        ASSERT_EQ(S_OK, graph->AddFilter(pipFilter, u"SimplePIP"));
        ASSERT_EQ(S_OK, graph->AddFilter(mainSource, u"Main"));
        ASSERT_EQ(S_OK, graph->AddFilter(pipSource, u"PIP source"));
        auto* mainOut = static_cast<CFixedTypeSource*>(mainSource.p)->Pin();
        auto* pipOut = static_cast<CFixedTypeSource*>(pipSource.p)->Pin();
        ASSERT_EQ(S_OK, graph->ConnectDirect(mainOut, pip->GetPin(0), nullptr));
        // Pin 0 is the main input and pin 2 the PIP input. The tests call Transform and Receive
        // directly, so the graph is connected but not run.
        ASSERT_EQ(S_OK, graph->ConnectDirect(pipOut, pip->GetPin(2), nullptr));
        // Enabled, opaque, left 4, top 2 and at the picture's own size, so its colours arrive
        // unscaled and unblended.
        pip->SetPIP(1, 1.0f, 4, 2, PipW, PipH);
    }
    CSimplePIPInputPin* PipPin() { return static_cast<CSimplePIPInputPin*>(pip->GetPin(2)); }
    // The main frame at start, transformed; mid-grey before.
    std::vector<uint8_t> Frame(REFERENCE_TIME start, size_t bytes = MainW * MainH * 4)
    {
        std::vector<uint8_t> f = FlatFrame(MainW, MainH, 4, 0x808080);
        f.resize(bytes, 0x80);
        TestSample s(f, start, start + 40 * MS);
        EXPECT_EQ(S_OK, pip->Transform(s.get()));
        return s.bytes();
    }
    void QueuePicture(REFERENCE_TIME start, uint32_t colour)
    {
        TestSample s(FlatFrame(PipW, PipH, 4, colour), start, start + 40 * MS);
        ASSERT_EQ(S_OK, PipPin()->Receive(s.get()));
    }
};

} // namespace

TEST(SimplePIPTypes, OnlyBottomUpRgb32VideoInfoIsTaken)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> keep{new CSimplePIP(nullptr, &hr)};
    auto* pip = static_cast<CSimplePIP*>(keep.p);
    // Still claims RGB32 but has lost its format block, which gives E_FAIL; a block that is
    // present but unsuitable gives E_INVALIDARG.
    CMediaType noFormat = VideoType(MEDIASUBTYPE_RGB32, 32, 8, 8);
    noFormat.ResetFormatBuffer();
    CMediaType audio = VideoType(MEDIASUBTYPE_RGB32, 32, 8, 8);
    audio.SetType(&MEDIATYPE_Audio);
    const struct {
        const char* name;
        CMediaType type;
        HRESULT expected;
    } cases[] = {
        {"rgb32 bottom-up", VideoType(MEDIASUBTYPE_RGB32, 32, 8, 8), S_OK},
        {"rgb24", VideoType(MEDIASUBTYPE_RGB24, 24, 8, 8), E_INVALIDARG},
        {"rgb32 top-down", VideoType(MEDIASUBTYPE_RGB32, 32, 8, -8), E_INVALIDARG},
        {"rgb32 subtype, 24 bits", VideoType(MEDIASUBTYPE_RGB32, 24, 8, 8), E_INVALIDARG},
        {"audio", audio, E_INVALIDARG},
        {"no format block", noFormat, E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, pip->CheckInputType(&c.type)) << c.name;
        EXPECT_EQ(c.expected, pip->SetMediaType(PINDIR_INPUT, &c.type)) << c.name;
    }
    EXPECT_EQ(E_FAIL, pip->CheckInputType(nullptr));
    EXPECT_EQ(E_FAIL, pip->SetMediaType(PINDIR_INPUT, nullptr));
    // The PIP input refuses what the main input refuses.
    CComPtr<IBaseFilter> rgb24{new CFixedTypeSource(VideoType(MEDIASUBTYPE_RGB24, 24, 8, 8))};
    EXPECT_FALSE(SUCCEEDED(static_cast<CFixedTypeSource*>(rgb24.p)->Pin()->Connect(pip->GetPin(2), nullptr)));
}

TEST(SimplePIPPins, ThreePinsWithThePIPInputFoundByName)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> keep{new CSimplePIP(nullptr, &hr)};
    auto* pip = static_cast<CSimplePIP*>(keep.p);
    EXPECT_EQ(3, pip->GetPinCount());
    EXPECT_EQ(E_FAIL, pip->FindPin(u"PIP", nullptr));
    IPin* found = nullptr;
    EXPECT_EQ(E_FAIL, pip->FindPin(u"PIP", &found)) << "no pin before the first request";
    // Counting the pins is not enough for FindPin to succeed, but asking for this one by index is,
    // so this call has to come before the next.
    ASSERT_NE(nullptr, pip->GetPin(2));
    ASSERT_EQ(S_OK, pip->FindPin(u"PIP", &found));
    EXPECT_EQ(static_cast<IPin*>(pip->GetPin(2)), found);
    found->Release();
    ISimplePIP* api = nullptr;
    ASSERT_EQ(S_OK, keep->QueryInterface(__uuidof(ISimplePIP), reinterpret_cast<void**>(&api)));
    api->Release();
    EXPECT_EQ(E_POINTER, pip->NonDelegatingQueryInterface(__uuidof(ISimplePIP), nullptr));
}

TEST_F(SimplePIPFixture, FramesPassUnchangedBeforeAnyPicture)
{
    EXPECT_EQ(FlatFrame(MainW, MainH, 4, 0x808080), Frame(0));
}

TEST_F(SimplePIPFixture, TheNearestPictureIsDrawnAndEarlierOnesLeave)
{
    QueuePicture(0, 0xFF0000);
    QueuePicture(40 * MS, 0x00FF00);
    QueuePicture(80 * MS, 0x0000FF);
    // At 50 ms the distances are 50, 10 and 30 ms, so the green picture at 40 ms wins and the one
    // at 0 leaves. At 45 ms green is 5 ms away and wins again, which needs the drawn picture to
    // stay queued.
    for (REFERENCE_TIME t : {50 * MS, 45 * MS}) {
        const std::vector<uint8_t> f = Frame(t);
        // Inset at x 4..19, picture rows 2..13 from the top.
        EXPECT_EQ(0x00FF00u, PixelAt(f, MainW, MainH, 4, 2)) << t;
        EXPECT_EQ(0x00FF00u, PixelAt(f, MainW, MainH, 19, 13)) << t;
        EXPECT_EQ(0x808080u, PixelAt(f, MainW, MainH, 3, 2)) << t;
        EXPECT_EQ(0x808080u, PixelAt(f, MainW, MainH, 4, 1)) << t;
        EXPECT_EQ(0x808080u, PixelAt(f, MainW, MainH, 20, 13)) << t;
        EXPECT_EQ(0x808080u, PixelAt(f, MainW, MainH, 4, 14)) << t;
        EXPECT_EQ(2u, PipPin()->QueuedCount()) << t;
    }
}

TEST(SimplePIPQueue, EqualDistancesFavourTheListsFirstEntryOnly)
{
    // In the first row both entries are 20 away; the first wins and both stay. In the second the
    // distances are 40, 20 and 20: the tie does not involve the first entry, so the later one, 70,
    // wins and the two before it leave. In the third they are 5, 5 and 35, and the first 20 wins;
    // choosing the second would have left 2.
    const struct {
        std::vector<REFERENCE_TIME> queued;
        REFERENCE_TIME frame;
        REFERENCE_TIME drawn;
        size_t left;
    } cases[] = {
        {{30, 70}, 50, 30, 2},
        {{10, 30, 70}, 50, 70, 1},
        {{20, 20, 60}, 25, 20, 3},
    };
    for (const auto& c : cases) {
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> keep{new CSimplePIP(nullptr, &hr)};
        auto* pin = static_cast<CSimplePIPInputPin*>(static_cast<CSimplePIP*>(keep.p)->GetPin(2));
        for (REFERENCE_TIME t : c.queued) {
            // Four bytes are enough, since the pin is not connected and the choice goes by the
            // times.
            TestSample s(std::vector<uint8_t>(4, 0), t, t + 1);
            ASSERT_EQ(S_OK, pin->Receive(s.get()));
        }
        CSimplePIPInputPin::Entry e;
        ASSERT_TRUE(pin->FindPicture(c.frame, &e));
        EXPECT_EQ(c.drawn, e.start) << c.frame;
        EXPECT_EQ(c.left, pin->QueuedCount()) << c.frame;
    }
}

TEST_F(SimplePIPFixture, TheTwentySecondPictureLetsTheOldestGo)
{
    for (int i = 0; i < 22; ++i)
        QueuePicture(i * MS, 0x010101u * i);
    EXPECT_EQ(21u, PipPin()->QueuedCount());
    CSimplePIPInputPin::Entry e;
    // The picture that started at 0 is the one dropped, so the nearest to time 0 is now the one at
    // 1 ms.
    ASSERT_TRUE(PipPin()->FindPicture(0, &e));
    EXPECT_EQ(1 * MS, e.start);
}

TEST_F(SimplePIPFixture, DisabledOrTranslucentAsSet)
{
    QueuePicture(0, 0xFF0000);
    pip->SetPIP(0, 1.0f, 4, 2, PipW, PipH);
    EXPECT_EQ(FlatFrame(MainW, MainH, 4, 0x808080), Frame(0));
    pip->SetPIP(1, 0.5f, 0, 0, 32, 24);
    // The 16 by 12 picture is stretched to 32 by 24, so (10, 10) lies inside it. Half of red over
    // grey is (255 + 128) / 2, about 0xC0, in the red channel and (0 + 128) / 2 = 0x40 in the
    // green; the tolerance of 2 allows for rounding.
    const uint32_t px = PixelAt(Frame(0), MainW, MainH, 10, 10);
    EXPECT_NEAR(0xC0, (px >> 16) & 0xFF, 2);
    EXPECT_NEAR(0x40, (px >> 8) & 0xFF, 2);
}

TEST_F(SimplePIPFixture, ShortBuffersPassUndrawn)
{
    QueuePicture(0, 0xFF0000);
    const size_t full = MainW * MainH * 4;
    std::vector<uint8_t> untouched = FlatFrame(MainW, MainH, 4, 0x808080);
    untouched.resize(full - 4);
    // The frame has 12284 bytes, one pixel too few. Transform still returns S_OK and leaves the
    // bytes as they were.
    EXPECT_EQ(untouched, Frame(0, full - 4)) << "a frame shorter than its connected size";
    EXPECT_NE(FlatFrame(MainW, MainH, 4, 0x808080), Frame(0)) << "the same picture on a whole frame";
    // Eleven rows make 704 bytes instead of 768. Receive accepts the sample, and at 80 ms it is
    // the nearest picture; the red one from time 0 is not drawn in its place.
    TestSample small(FlatFrame(PipW, PipH - 1, 4, 0x0000FF), 80 * MS, 120 * MS);
    ASSERT_EQ(S_OK, PipPin()->Receive(small.get()));
    EXPECT_EQ(FlatFrame(MainW, MainH, 4, 0x808080), Frame(80 * MS)) << "a PIP copy shorter than its connected size";
}
