// The sound decoder after a flush, fed packets that carry no times (as some
// sources give them): it must count samples from the seek, not on from the
// running time it had before.
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

constexpr GUID CLSID_TestTimeStripper = tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0020");

// Takes the times off every compressed sound packet going through.
class CTimeStripper final : public CTransInPlaceFilter
{
public:
    // The last argument tells the base class that the sample's bytes are left alone; only its
    // times change.
    CTimeStripper(HRESULT* phr) : CTransInPlaceFilter(u"Time stripper", nullptr, CLSID_TestTimeStripper, phr, false) {}
    HRESULT CheckInputType(const CMediaType* mt) override
    {
        // Refusing PCM keeps the filter ahead of the decoder: it can only join where the sound is
        // still compressed.
        return mt->majortype == MEDIATYPE_Audio && mt->subtype != MEDIASUBTYPE_PCM ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Two null pointers clear both times, so the packet goes on with its data but without a start
    // or stop.
    HRESULT Transform(IMediaSample* sample) override { return sample->SetTime(nullptr, nullptr); }
};

// Times in 100-ns units, counted from the start of the segment being played.
struct Span {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
};

// Written on the graph's streaming thread and read on the test's, so the list is only touched
// under the lock.
class SpanRecorder final : public CStackGrabberCB
{
public:
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override
    {
        // The -1 values stay if the sample has no times, and then fail the comparisons with a
        // neighbour's time or with 0.
        Span span{-1, -1};
        sample->GetTime(&span.start, &span.stop);
        std::lock_guard lock(m_lock);
        m_spans.push_back(span);
        m_changed.notify_all();
        return S_OK;
    }

    // Hands out a copy, so the caller can walk it without holding up the stream.
    std::vector<Span> Spans()
    {
        std::lock_guard lock(m_lock);
        return m_spans;
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_spans.size() >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Span> m_spans;
};

// Null when the object lacks the interface, since the result of the query is dropped; the object
// itself must not be null.
template <typename T> CComPtr<T> As(IUnknown* unknown)
{
    CComPtr<T> out;
    unknown->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&out));
    return out;
}

// Takes the first pin on each side and lets the graph put filters between them if the types
// differ. Attach takes over the pin's reference without adding one.
HRESULT ConnectFirst(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to)
{
    CComPtr<IPin> out;
    out.Attach(GetPinByDirection(from, PINDIR_OUTPUT, 0));
    CComPtr<IPin> in;
    in.Attach(GetPinByDirection(to, PINDIR_INPUT, 0));
    return out && in ? graph->Connect(out, in) : E_FAIL;
}

TEST(AudioDecoderFlush, UntimedPacketsAfterASeekAreCountedFromTheSeek)
{
    if (!HaveFFmpeg() || !HaveEncoder("wmav2"))
        GTEST_SKIP() << "ffmpeg with the WMA2 encoder is needed to make the fixture";
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wma");
    ASSERT_TRUE(RunFFmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=3", "-c:a", "wmav2",
                           "-b:a", "64k", path}));
    // The length is probed, not taken as 3, because encoding may change it; the later checks
    // measure against this value.
    const double seconds = Probe(path).seconds;
    ASSERT_GT(seconds, 2.5);

    SpanRecorder recorder; // outlives the graph that calls it
    RegisterSystemFilters();
    CComPtr<IGraphBuilder> graph;
    ASSERT_SUCCEEDED(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    CComPtr<IBaseFilter> source;
    ASSERT_SUCCEEDED(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(path.utf16()), u"Source", &source));
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> stripper(new CTimeStripper(&hr));
    ASSERT_SUCCEEDED(hr);
    ASSERT_SUCCEEDED(graph->AddFilter(stripper, u"Stripper"));
    CComPtr<IBaseFilter> grabberFilter;
    ASSERT_SUCCEEDED(
        CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&grabberFilter)));
    CComPtr<ISampleGrabber> grabber = As<ISampleGrabber>(grabberFilter);
    // Taking nothing but PCM makes the graph bring in a decoder between the stripper and the
    // grabber.
    CMediaType pcm(&MEDIATYPE_Audio);
    pcm.SetSubtype(&MEDIASUBTYPE_PCM);
    grabber->SetMediaType(&pcm);
    // 0 selects SampleCB, which gets the sample itself and so its times.
    grabber->SetCallback(&recorder, 0);
    ASSERT_SUCCEEDED(graph->AddFilter(grabberFilter, u"Grabber"));
    CComPtr<IBaseFilter> renderer;
    ASSERT_SUCCEEDED(
        CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&renderer)));
    ASSERT_SUCCEEDED(graph->AddFilter(renderer, u"Null"));
    // Source -> splitter -> stripper -> decoder -> grabber -> null renderer.
    ASSERT_SUCCEEDED(ConnectFirst(graph, source, stripper));
    ASSERT_SUCCEEDED(ConnectFirst(graph, stripper, grabberFilter));
    ASSERT_SUCCEEDED(ConnectFirst(graph, grabberFilter, renderer));
    // Without a clock the renderer does not wait for each sample's time, so the passes run as fast
    // as they decode.
    As<IMediaFilter>(graph)->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control = As<IMediaControl>(graph);
    CComPtr<IMediaEventEx> events = As<IMediaEventEx>(graph);

    // Play through once so the decoder has a long running time behind it,
    // then seek back while paused and play from there.
    ASSERT_SUCCEEDED(control->Run());
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // Other events are freed and passed over; 20 seconds without one fails the test.
    do {
        ASSERT_SUCCEEDED(events->GetEvent(&code, &p1, &p2, 20000));
        events->FreeEventParams(code, p1, p2);
    } while (code != EC_COMPLETE);
    ASSERT_SUCCEEDED(control->Pause());
    // Counted after the first pass is complete and before the seek, so this is also the index of
    // the first sample after it.
    const size_t before = recorder.Spans().size();
    const double t = 1.0;
    // 1.0 second becomes 10000000 units. The stop position is left as it was.
    LONGLONG position = std::llround(t * UNITS);
    ASSERT_SUCCEEDED(As<IMediaSeeking>(graph)->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                                            AM_SEEKING_NoPositioning));
    ASSERT_SUCCEEDED(control->Run());
    do {
        ASSERT_SUCCEEDED(events->GetEvent(&code, &p1, &p2, 20000));
        events->FreeEventParams(code, p1, p2);
    } while (code != EC_COMPLETE);
    control->Stop();

    const std::vector<Span> spans = recorder.Spans();
    ASSERT_GT(before, 0u);
    ASSERT_GT(spans.size(), before);
    // The first pass ran from 0 without a gap.
    EXPECT_EQ(spans[0].start, 0);
    for (size_t i = 1; i < before; ++i)
        EXPECT_EQ(spans[i].start, spans[i - 1].stop) << "sample " << i;
    EXPECT_NEAR(double(spans[before - 1].stop) / UNITS, seconds, 0.1);
    // After the seek the times start again at the segment's start and run
    // on from there to the end of the file.
    EXPECT_EQ(spans[before].start, 0) << "the running time from before the seek went on";
    for (size_t i = before + 1; i < spans.size(); ++i)
        EXPECT_EQ(spans[i].start, spans[i - 1].stop) << "sample " << i;
    // With about 3 seconds of sound and a seek to 1, the last stop is near 2 seconds; a count
    // carried on would end near 5.
    EXPECT_NEAR(double(spans.back().stop) / UNITS, seconds - t, 0.25);
}

} // namespace
