// One filter between a counter source and a recording renderer, driven by a
// manual reference clock: samples come out only when the clock reaches their
// time, and the end of the stream is reported once the last one is due.
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

struct Harness {
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<CManualReferenceClock> clock{new CManualReferenceClock(0)};
    CCounterSource* source;
    CStampFilter* stamp;
    CRecordingRenderer* renderer;
    CComPtr<IBaseFilter> sourceFilter, stampFilter, rendererFilter;

    explicit Harness(const SourceOptions& options = {})
    {
        HRESULT hr = S_OK;
        source = new CCounterSource(nullptr, &hr, options);
        stamp = new CStampFilter(nullptr, &hr);
        renderer = new CRecordingRenderer(nullptr, &hr);
        sourceFilter = source;
        stampFilter = stamp;
        rendererFilter = renderer;
        graph->AddFilter(sourceFilter, u"Source");
        graph->AddFilter(stampFilter, u"Stamp");
        graph->AddFilter(rendererFilter, u"Renderer");
        EXPECT_EQ(S_OK, graph->ConnectDirect(Out(sourceFilter), In(stampFilter), nullptr));
        EXPECT_EQ(S_OK, graph->ConnectDirect(Out(stampFilter), In(rendererFilter), nullptr));
        CComQIPtr<IMediaFilter> mediaFilter(graph);
        EXPECT_EQ(S_OK, mediaFilter->SetSyncSource(clock));
    }
    ~Harness()
    {
        CComQIPtr<IMediaControl> control(graph);
        control->Stop();
    }
    HRESULT Run()
    {
        CComQIPtr<IMediaControl> control(graph);
        return control->Run();
    }
};

TEST(FilterHarness, SamplesAreReleasedAsTheClockReachesThem)
{
    Harness h;
    ASSERT_TRUE(SUCCEEDED(h.Run()));
    ASSERT_TRUE(h.renderer->WaitForCount(1));
    // The first sample is due at once; the second waits for the clock.
    ASSERT_EQ(1u, h.renderer->Samples().size());
    EXPECT_EQ(0, h.renderer->Samples()[0].start);

    h.clock->Advance(40 * MILLISECONDS);
    ASSERT_TRUE(h.renderer->WaitForCount(2));
    const std::vector<RenderedSample> samples = h.renderer->Samples();
    ASSERT_EQ(2u, samples.size());
    EXPECT_EQ(400000, samples[1].start);
    EXPECT_EQ(800000, samples[1].stop);
    EXPECT_EQ(1u, samples[1].counter);
    // The in-place filter worked on the very buffer the renderer got.
    EXPECT_EQ(0x100u, samples[1].stamp);
}

TEST(FilterHarness, CompleteComesAfterTheLastSampleIsDue)
{
    SourceOptions options;
    options.frames = 2;
    options.frameTime = UNITS; // one second each
    Harness h(options);
    ASSERT_TRUE(SUCCEEDED(h.Run()));
    ASSERT_TRUE(h.renderer->WaitForCount(1));
    h.clock->Advance(UNITS);
    ASSERT_TRUE(h.renderer->WaitForCount(2));
    // The last sample lasts until 2 s: no completion before.
    EXPECT_EQ(0, NextEvent(h.graph, 50).code);
    h.clock->Advance(UNITS);
    const Event event = NextEvent(h.graph, 20000);
    EXPECT_EQ(EC_COMPLETE, event.code);
    EXPECT_EQ(S_OK, HRESULT(event.param1));
    CComQIPtr<IMediaEventEx> events(h.graph);
    LONG code = 0;
    EXPECT_EQ(S_OK, events->WaitForCompletion(0, &code));
    EXPECT_EQ(EC_COMPLETE, code);
}

TEST(FilterHarness, PausedGraphHoldsTheFirstSampleUntilRun)
{
    Harness h;
    CComQIPtr<IMediaControl> control(h.graph);
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    OAFilterState state = -1;
    // The pause completes when the renderer has its first sample.
    EXPECT_EQ(S_OK, control->GetState(20000, &state));
    EXPECT_EQ(State_Paused, state);
    EXPECT_TRUE(h.renderer->Samples().empty());
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(h.renderer->WaitForCount(1));
    EXPECT_EQ(0, h.renderer->Samples()[0].start);
}

TEST(FilterHarness, DroppedSamplesReportAQualityChangeOnce)
{
    Harness h;
    h.stamp->drop = true;
    ASSERT_TRUE(SUCCEEDED(h.Run()));
    h.clock->Advance(10 * UNITS);
    // Every frame was dropped, the stream still ended.
    std::vector<LONG> codes;
    for (Event e = NextEvent(h.graph, 20000); e.code; e = NextEvent(h.graph, e.code == EC_COMPLETE ? 0 : 20000))
        codes.push_back(e.code);
    EXPECT_EQ((std::vector<LONG>{EC_QUALITY_CHANGE, EC_COMPLETE}), codes);
    EXPECT_TRUE(h.renderer->Samples().empty());
    EXPECT_EQ(3, h.stamp->seen.load());
}

} // namespace
