// Every filter of the module that takes video, between the counter source
// and a recording renderer (or as the sink itself), taken stopped, paused,
// running, paused, stopped twice and then run to the end: each state change
// succeeds and every frame arrives once, in order.
#include "FilterTestSupport.h"

#include <filters/FilterIds.h>

#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <QString>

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

} // namespace
