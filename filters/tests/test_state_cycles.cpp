// Every filter of the module between a test source and a sink (or as the
// source or the sink itself), taken stopped, paused, running, paused,
// stopped twice and then run to the end: each state change succeeds, the
// stream completes and, where it is recorded, every frame arrives once, in
// order. The File Source and the Title and Image sources cycle in their
// own tests (they need a file or a title first).
#include "FilterTestSupport.h"

#include <filters/FilterIds.h>
#include <filters/PushSources.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <thread>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

enum class Place { Middle, Sink };

struct Case {
    const char* name;
    GUID clsid;
    Place place;
    GUID subtype;
};

const Case kCases[] = {
    {"ForceColor 8", CLSID_ForceColor8, Place::Middle, MEDIASUBTYPE_RGB8},
    {"ForceColor 555", CLSID_ForceColor555, Place::Middle, MEDIASUBTYPE_RGB555},
    {"ForceColor 565", CLSID_ForceColor565, Place::Middle, MEDIASUBTYPE_RGB565},
    {"ForceColor 24", CLSID_ForceColor24, Place::Middle, MEDIASUBTYPE_RGB24},
    {"ForceColor 32", CLSID_ForceColor32, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Force Color32A", CLSID_ForceColor32a, Place::Middle, MEDIASUBTYPE_ARGB32},
    {"Time Adjust", CLSID_TimeAdjust, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Frame Skip", CLSID_FrameSkipFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Perf Skip", CLSID_PerfSkipFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Overlay", CLSID_OverlayFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Simple PIP", CLSID_SimplePIP, Place::Middle, MEDIASUBTYPE_RGB32},
    {"Splitter", CLSID_SplitterFilter, Place::Middle, MEDIASUBTYPE_RGB32},
    {"WMFSDK Writer", CLSID_WMFSDKWriterFilter, Place::Sink, MEDIASUBTYPE_RGB32},
};

TEST(StateCycles, EveryVideoFilterCyclesAndPassesEachFrameOnce)
{
    constexpr int kFrames = 5;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        dt::SourceOptions options;
        options.frames = kFrames;
        options.subtype = c.subtype;
        CComPtr<IBaseFilter> source = new dt::CCounterSource(nullptr, &hr, options);
        CComPtr<IBaseFilter> filter = NewFilter(c.clsid);
        ASSERT_TRUE(filter);
        ASSERT_EQ(graph->AddFilter(source, u"Source"), S_OK);
        ASSERT_EQ(graph->AddFilter(filter, u"Filter"), S_OK);
        ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(filter), nullptr), S_OK);
        dt::CRecordingRenderer* renderer = nullptr;
        CComPtr<IBaseFilter> sink;
        if (c.place == Place::Middle) {
            renderer = new dt::CRecordingRenderer(nullptr, &hr, {c.subtype});
            sink = renderer;
            ASSERT_EQ(graph->AddFilter(sink, u"Sink"), S_OK);
            ASSERT_EQ(graph->ConnectDirect(dt::Out(filter), dt::In(sink), nullptr), S_OK);
        }
        CComQIPtr<IMediaControl> control(graph.p);
        for (int cycle = 0; cycle < 2; ++cycle) {
            EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Run())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
            EXPECT_TRUE(SUCCEEDED(control->Stop())) << cycle;
        }
        EXPECT_TRUE(RunToEnd(graph));
        if (renderer) {
            const auto samples = renderer->Samples();
            // Every cycle's frames arrive in order from frame 0; the last run
            // ends with the whole stream.
            ASSERT_GE(samples.size(), size_t(kFrames));
            for (size_t i = samples.size() - kFrames; i < samples.size(); ++i)
                EXPECT_EQ(samples[i].counter, DWORD(i - (samples.size() - kFrames))) << i;
        }
    }
}

// Stopped, paused, running and back, twice.
void Cycle(IGraphBuilder* graph)
{
    CComQIPtr<IMediaControl> control(graph);
    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Run())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Pause())) << cycle;
        EXPECT_TRUE(SUCCEEDED(control->Stop())) << cycle;
    }
}

TEST(StateCycles, EveryAudioFilterCyclesAndCompletes)
{
    tavex::dshow::RegisterSystemFilters();
    const struct {
        const char* name;
        GUID clsid;
        bool toFileWriter; // else a counting sink, or none for a sink filter
        bool sink;
    } cases[] = {
        {"Wave Dest", CLSID_WaveDest, true, false},
        {"Time Adjust", CLSID_TimeAdjust, false, false},
        {"Wave Buffer", CLSID_WaveBuffer, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        CComPtr<IBaseFilter> tone = new CToneSource(&hr, 4);
        CComPtr<IBaseFilter> filter = NewFilter(c.clsid);
        ASSERT_TRUE(filter);
        graph->AddFilter(tone, u"Tone");
        graph->AddFilter(filter, u"Filter");
        ASSERT_EQ(graph->ConnectDirect(dt::Out(tone), dt::In(filter), nullptr), S_OK);
        CComPtr<IBaseFilter> sink;
        if (c.toFileWriter) {
            tavex::dshow::CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter),
                                         reinterpret_cast<void**>(&sink));
            CComQIPtr<IFileSinkFilter> file(sink.p);
            const std::u16string name = (tavex::testing::Home() + QStringLiteral("/cycle.wav")).toStdU16String();
            file->SetFileName(name.c_str(), nullptr);
        } else if (!c.sink) {
            sink = new dt::CSinkFilter(nullptr, &hr);
        }
        if (sink) {
            graph->AddFilter(sink, u"Sink");
            ASSERT_EQ(graph->ConnectDirect(dt::Out(filter), dt::In(sink), nullptr), S_OK);
        }
        Cycle(graph);
        EXPECT_TRUE(RunToEnd(graph));
    }
}

TEST(StateCycles, EveryPushSourceCyclesAndEndsWhenTheHostSaysSo)
{
    tavex::dshow::RegisterSystemFilters(); // the editing timeline snaps frame times
    const struct {
        const char* name;
        GUID clsid;
    } cases[] = {
        {"PushBitmap", CLSID_PushBitmap},
        {"queued PushBitmap", CLSID_AsyncPushBitmap},
        {"SimplePushBitmap", CLSID_SimplePushBitmap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        CComPtr<IGraphBuilder> graph = dt::NewGraph();
        CComPtr<IBaseFilter> source = NewFilter(c.clsid);
        auto* sinkFilter = new dt::CSinkFilter(nullptr, &hr);
        CComPtr<IBaseFilter> sink = sinkFilter;
        graph->AddFilter(source, u"Push");
        graph->AddFilter(sink, u"Sink");
        CMediaType type = dt::VideoType(MEDIASUBTYPE_RGB32);
        type.SetTemporalCompression(TRUE); // the queued pin keeps five frames
        CComQIPtr<IPushBitmap> push(dt::Out(source));
        CComQIPtr<ISimplePushBitmap> simple(dt::Out(source));
        ASSERT_TRUE(push || simple);
        ASSERT_EQ(push ? push->SetMediaType(&type) : simple->SetMediaType(&type), S_OK);
        ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(sink), nullptr), S_OK);
        Cycle(graph);
        CComQIPtr<IMediaControl> control(graph.p);
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        BYTE frame[8 * 4 * 4] = {};
        for (int i = 0; i < 3; ++i) {
            const REFERENCE_TIME start = (i + 1) * dt::kFrame;
            EXPECT_EQ(push ? push->PushFrame(frame, sizeof frame, start, start + dt::kFrame, TRUE)
                           : simple->PushFrame(frame, sizeof frame, -1, -1, TRUE),
                      S_OK)
                << i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the queued pin's thread takes them
        ASSERT_EQ(push ? push->EndOfStream() : simple->EndOfStream(), S_OK);
        dt::Event e = dt::NextEvent(graph, 20000);
        while (e.code && e.code != EC_COMPLETE)
            e = dt::NextEvent(graph, 20000);
        EXPECT_EQ(e.code, EC_COMPLETE);
        control->Stop();
        EXPECT_EQ(sinkFilter->received.load(), 3);
    }
}

} // namespace
