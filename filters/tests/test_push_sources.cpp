// The push sources: stream-time stamps for pushes of start 0, repeats by a
// manual graph clock, the asynchronous queue's limits, buffer sizes, the
// simple pin's own stamps, and the calls each kind refuses.
#include "FilterTestSupport.h"

#include <filters/PushSources.h>

#include <platform/dshow/Allocator.h>
#include <platform/dshow/ManualClock.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

// Five seconds in 100 ns units. The clock starts away from zero so that clock time and stream time
// differ: after a first Advance(UNITS) the clock reads 6 s, but the stream time of a running graph
// is 1 s.
constexpr REFERENCE_TIME kClockStart = 5 * UNITS;

CMediaType Rgb32(LONG width = 8, LONG height = 4)
{
    return dt::VideoType(MEDIASUBTYPE_RGB32, width, height);
}

WAVEFORMATEX Pcm(DWORD rate, WORD channels)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = rate;
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = static_cast<WORD>(channels * 2);
    wfx.nAvgBytesPerSec = rate * wfx.nBlockAlign;
    return wfx;
}

// The implicit upcast picks the interface, so a SetMediaType called on the result is looked up
// there and not among the pin's own overloads.
IPushBitmap* HostOf(CPushBitmapPin* pin)
{
    return pin;
}
ISimplePushBitmap* HostOf(CSimplePushBitmapPin* pin)
{
    return pin;
}

// sink is a plain pointer for the test's own calls; sinkHeld and the graph hold the references
// that keep it alive, so it must not be used once this object is gone.
template <class Source> struct PushGraph {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<Source> source;
    CTimesSink* sink = nullptr;
    CComPtr<IBaseFilter> sinkHeld;
    CComPtr<CManualReferenceClock> clock;

    explicit PushGraph(REFCLSID clsid)
    {
        tavex::dshow::RegisterSystemFilters(); // the editing timeline snaps frame times
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> made = NewFilter(clsid, &hr);
        // The casts are unchecked: clsid must name a filter whose class is Source or derives from
        // it. The step through CBaseFilter leads from the interface to the implementation class.
        source = static_cast<Source*>(static_cast<CBaseFilter*>(made.p));
        sink = new CTimesSink(&hr);
        sinkHeld = sink;
        graph->AddFilter(made, u"Push");
        graph->AddFilter(sinkHeld, u"Sink");
        // Attach takes the pointer without adding a reference, so the AddRef after it supplies the
        // one that the smart pointer releases in its destructor.
        clock.Attach(new CManualReferenceClock(kClockStart));
        clock->AddRef();
        CComQIPtr<IMediaFilter> filter(graph.p);
        filter->SetSyncSource(clock);
    }
    auto* Pin() { return source->PushPin(0); }
    // The host's face of the pin (its SetMediaType is the host's, not the
    // connection's).
    auto* Host() { return HostOf(source->PushPin(0)); }
    // Callers set the source pin's type first, since a pin without one has nothing to offer. The
    // null type leaves the choice to the two pins.
    HRESULT Connect() { return graph->ConnectDirect(Pin(), dt::In(sinkHeld), nullptr); }
    CComQIPtr<IMediaControl> Control() { return CComQIPtr<IMediaControl>(graph.p); }
};

TEST(PushBitmap, PushesAtStartZeroAreStampedWithStreamTimeAndOneFrameLong)
{
    PushGraph<CPushBitmap> g(CLSID_PushBitmap);
    CMediaType type = Rgb32();
    ASSERT_EQ(g.Host()->SetMediaType(&type), S_OK);
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Pause()));
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    BYTE frame[8 * 4 * 4] = {};
    // Run was called with the clock at 5 s, so this brings it to 6 s and stream time to 1 s; the
    // half second further down makes the second frame start at 1.5 s.
    g.clock->Advance(UNITS);
    ASSERT_EQ(g.Host()->PushFrame(frame, sizeof frame, 0, 0, TRUE), S_OK);
    g.clock->Advance(UNITS / 2);
    ASSERT_EQ(g.Host()->PushFrame(frame, sizeof frame, 0, 0, TRUE), S_OK);
    g.Control()->Stop();
    const auto got = g.sink->Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].start, UNITS);
    // 666666 is 10000000 / 15 without its fraction: no frame rate was set here, so a frame lasts a
    // fifteenth of a second.
    EXPECT_EQ(got[0].stop, UNITS + 666666);
    EXPECT_EQ(got[1].start, UNITS + UNITS / 2);
    EXPECT_EQ(got[0].length, LONG(sizeof frame));
}

TEST(PushBitmap, WithoutAClockAPushAtStartZeroFails)
{
    PushGraph<CPushBitmap> g(CLSID_PushBitmap);
    CComQIPtr<IMediaFilter> filter(g.graph.p);
    filter->SetSyncSource(nullptr);
    CMediaType type = Rgb32();
    ASSERT_EQ(g.Host()->SetMediaType(&type), S_OK);
    ASSERT_EQ(g.Connect(), S_OK);
    BYTE frame[4] = {};
    EXPECT_EQ(g.Host()->PushFrame(frame, sizeof frame, 0, 0, TRUE), E_FAIL);
}

TEST(PushBitmap, ClockPacedFramesRepeatEachPeriodUntilTheHostIsSilentTooLong)
{
    PushGraph<CPushBitmap> g(CLSID_PushBitmap);
    CMediaType type = Rgb32();
    ASSERT_EQ(g.Host()->SetMediaType(&type), S_OK);
    ASSERT_EQ(g.Host()->SetFrameRate(10), S_OK);
    ASSERT_EQ(g.Host()->SetPinValue(TRUE), S_OK);
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    g.clock->Advance(UNITS);
    BYTE frame[8 * 4 * 4] = {};
    ASSERT_EQ(g.Host()->PushFrame(frame, sizeof frame, 0, 0, TRUE), S_OK);
    // A repeat comes once a whole period has passed since the frame's stop;
    // then each period of the clock brings one, stamped after the last.
    g.clock->Advance(UNITS / 10);
    for (size_t n = 2; n <= 5; ++n) {
        // The pushed frame spans 1.0 to 1.1 s and the clock already stands at 1.1 s. With n = 2 it
        // moves to 1.2 s and the repeat is stamped 1.1 to 1.2 s; with n = 5 it reaches 1.5 s and
        // the stamp is 1.4 to 1.5 s.
        g.clock->Advance(UNITS / 10);
        // Waiting here before the next step keeps the clock from running several periods ahead of
        // the repeats.
        ASSERT_TRUE(g.sink->WaitFor(n)) << n;
    }
    const auto got = g.sink->Received();
    for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_EQ(got[i].start, got[i - 1].stop) << i;
        EXPECT_EQ(got[i].stop - got[i].start, UNITS / 10) << i;
    }
    // Two silent seconds at once: the last frame is too old to repeat.
    const size_t before = got.size();
    g.clock->Advance(2 * UNITS);
    // A repeat that must not come gives nothing to wait for, so real time is allowed to pass; the
    // manual clock stands still meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(g.sink->Received().size(), before);
    g.Control()->Stop();
}

TEST(AsyncPushBitmap, TheQueueKeepsTheNewestEntriesByKind)
{
    // Fifty entries of 100 ms add up to 5 s of audio, and the 51st push leaves the count at 50.
    // Video is held to 2 entries, or to 5 when the type is marked as temporally compressed.
    const struct {
        const char* what;
        bool video;
        BOOL temporal;
        REFERENCE_TIME length;
        int pushes;
        size_t kept;
    } cases[] = {
        {"uncompressed video", true, FALSE, dt::kFrame, 10, 2},
        {"compressed video", true, TRUE, dt::kFrame, 10, 5},
        {"100 ms of audio, 50 fit", false, FALSE, UNITS / 10, 50, 50},
        {"100 ms of audio, the 51st drops one", false, FALSE, UNITS / 10, 51, 50},
    };
    for (const auto& c : cases) {
        HRESULT hr = S_OK;
        // There is no graph here: the pin is neither connected nor run, so no delivery empties the
        // queue between the pushes and the count.
        CComPtr<IBaseFilter> made = NewFilter(CLSID_AsyncPushBitmap, &hr);
        auto* source = static_cast<CAsyncPushBitmap*>(static_cast<CBaseFilter*>(made.p));
        CAsyncPushBitmapPin* pin = source->PushPin(0);
        CMediaType type;
        WAVEFORMATEX wfx = Pcm(22050, 1);
        if (c.video)
            type = Rgb32();
        else
            CreateAudioMediaType(&wfx, &type, TRUE);
        type.SetTemporalCompression(c.temporal);
        ASSERT_EQ(HostOf(pin)->SetMediaType(&type), S_OK) << c.what;
        BYTE bytes[16] = {};
        for (int i = 0; i < c.pushes; ++i)
            ASSERT_EQ(HostOf(pin)->PushFrame(bytes, sizeof bytes, (i + 1) * c.length, (i + 2) * c.length, TRUE), S_OK);
        EXPECT_EQ(pin->QueuedCount(), c.kept) << c.what;
    }
}

TEST(PushSources, BufferSizesFollowTheFormatAndTheKind)
{
    WAVEFORMATEX wfx = Pcm(22050, 1);
    CMediaType audio;
    CreateAudioMediaType(&wfx, &audio, TRUE);
    // Mono 16-bit sound at 22050 Hz is 44100 bytes a second, which gives 22050 bytes for half a
    // second and 44100 / 15 = 2940 for one frame at 15 a second.
    const struct {
        const char* what;
        GUID clsid;
        LONG size;
    } cases[] = {
        {"PushBitmap: half a second", CLSID_PushBitmap, 22050},
        {"SimplePushBitmap at 15 fps: one frame", CLSID_SimplePushBitmap, 2940},
    };
    for (const auto& c : cases) {
        // CPushSource is the common base of both kinds, so one graph type serves. The pin must
        // then be cast to the class that matches the clsid before HostOf can choose the interface.
        PushGraph<CPushSource> g(c.clsid);
        auto* pin = static_cast<CPushPinBase*>(g.source->GetPin(0));
        if (c.clsid == CLSID_PushBitmap)
            HostOf(static_cast<CPushBitmapPin*>(pin))->SetMediaType(&audio);
        else
            HostOf(static_cast<CSimplePushBitmapPin*>(pin))->SetMediaType(&audio);
        ASSERT_EQ(g.graph->ConnectDirect(pin, dt::In(g.sinkHeld), nullptr), S_OK) << c.what;
        ALLOCATOR_PROPERTIES props{};
        // The pin's own allocator was announced; it is what the pin holds.
        IMemAllocator* own = pin->PeekAllocator();
        ASSERT_NE(own, nullptr);
        own->GetProperties(&props);
        EXPECT_EQ(props.cBuffers, 10) << c.what;
        EXPECT_EQ(props.cbBuffer, c.size) << c.what;
    }
}

TEST(SimplePushBitmap, StampsItsOwnFramesAndRefusesOtherStarts)
{
    PushGraph<CSimplePushBitmap> g(CLSID_SimplePushBitmap);
    CMediaType type = Rgb32();
    ASSERT_EQ(g.Host()->SetMediaType(&type), S_OK);
    ASSERT_EQ(g.Host()->SetFrameRate(25.0), S_OK);
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    g.clock->Advance(UNITS);
    BYTE frame[8 * 4 * 4] = {};
    // A start of 0 is not a request for stream time here, as it is on the other pin. Passing -1
    // for both times asks the pin to stamp the frame itself: it starts at 1 s of stream time and
    // lasts 10000000 / 25 = 400000 units.
    EXPECT_EQ(g.Host()->PushFrame(frame, sizeof frame, 0, 0, TRUE), E_FAIL);
    EXPECT_EQ(g.Host()->PushFrame(frame, sizeof frame, -1, -1, TRUE), S_OK);
    g.Control()->Stop();
    const auto got = g.sink->Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].start, UNITS);
    EXPECT_EQ(got[0].stop - got[0].start, 400000);
}

TEST(PushSources, WhatEachKindRefuses)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> sync = NewFilter(CLSID_PushBitmap, &hr);
    CComPtr<IBaseFilter> async = NewFilter(CLSID_AsyncPushBitmap, &hr);
    CComPtr<IBaseFilter> simple = NewFilter(CLSID_SimplePushBitmap, &hr);
    CComQIPtr<IPushBitmap> syncPin(dt::Out(sync));
    CComQIPtr<IPushBitmap> asyncPin(dt::Out(async));
    CComQIPtr<ISimplePushBitmap> simplePin(dt::Out(simple));
    ASSERT_TRUE(syncPin && asyncPin && simplePin);
    EXPECT_EQ(asyncPin->SetPinValue(TRUE), E_NOTIMPL);
    EXPECT_EQ(syncPin->PushAudio(nullptr, 0, 0, 0), E_NOTIMPL);
    EXPECT_EQ(simplePin->PushAudio(nullptr, 0, 0), E_NOTIMPL);
    // The filter itself does not answer the pins' interface; quality is refused.
    void* none = nullptr;
    EXPECT_EQ(sync->QueryInterface(__uuidof(IPushBitmap), &none), E_NOINTERFACE);
    CComQIPtr<IQualityControl> quality(dt::Out(sync));
    EXPECT_EQ(quality->Notify(sync, Quality{}), E_FAIL);
    // Without a type there is nothing to offer; both pins are named "Out".
    CMediaType offered;
    EXPECT_EQ(static_cast<CBasePin*>(static_cast<CPushBitmapPin*>(dt::Out(sync)))->GetMediaType(0, &offered), E_FAIL);
    PIN_INFO info{};
    dt::Out(sync, 1)->QueryPinInfo(&info);
    // QueryPinInfo hands out a reference to the filter, which the caller has to release or the
    // filter would never be destroyed.
    info.pFilter->Release();
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.achName)), u"Out");
    // PushVMR has nothing to offer either.
    CComPtr<IBaseFilter> vmr = NewFilter(CLSID_PushVMR, &hr);
    ASSERT_TRUE(vmr);
    EXPECT_EQ(PinCount(vmr), 1);
}

} // namespace
