// Seeking: the graph's IMediaSeeking and IMediaPosition over its renderers,
// through the pass-throughs of renderer and transform to the source.
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Seeks are sent to the graph and checked by the positions it reports and by which numbered frames
// reach the renderer. The Seeking fixture joins a source, a transform and a renderer and gives the
// graph a clock that the tests move by hand, so a frame becomes due when a test advances the time.
// Frames last 40 ms, which ties a position to a frame number. The remaining tests build their own
// filters: a graph without renderers, a source asked directly, and a stream played twice.
constexpr REFERENCE_TIME kSecond = UNITS;

class Seeking : public ::testing::Test
{
protected:
    // Builds the chain from the source down, since the transform's output cannot connect before
    // its input. The raw pointers give access to the test classes' own methods, while the CComPtr
    // members hold the references.
    void SetUp() override
    {
        SourceOptions options;
        options.frames = 250; // 10 s
        source = new CCounterSource(nullptr, &hr, options);
        renderer = new CRecordingRenderer(nullptr, &hr);
        sourceFilter = source;
        stampFilter = new CStampFilter(nullptr, &hr);
        rendererFilter = renderer;
        graph->AddFilter(sourceFilter, u"Source");
        graph->AddFilter(stampFilter, u"Stamp");
        graph->AddFilter(rendererFilter, u"Renderer");
        ASSERT_EQ(S_OK, graph->ConnectDirect(Out(sourceFilter), In(stampFilter), nullptr));
        ASSERT_EQ(S_OK, graph->ConnectDirect(Out(stampFilter), In(rendererFilter), nullptr));
        CComQIPtr<IMediaFilter> mediaFilter(graph);
        // Set while the graph is stopped. From then on the renderer waits for this clock, and time
        // stands still between calls to Advance.
        ASSERT_EQ(S_OK, mediaFilter->SetSyncSource(clock));
    }
    // Stops the streaming before the members are destroyed, also when a failed ASSERT has ended
    // the test early.
    void TearDown() override { control->Stop(); }

    // Waits up to 20 seconds for the pause to complete, which for a renderer means that it holds a
    // frame. A failing ASSERT in here leaves this helper but not the calling test.
    void PauseAndSettle()
    {
        ASSERT_TRUE(SUCCEEDED(control->Pause()));
        OAFilterState state;
        ASSERT_EQ(S_OK, control->GetState(20000, &state));
    }
    LONGLONG Current()
    {
        // Starts at -1 so that a failed call cannot pass for position 0.
        LONGLONG t = -1;
        EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&t));
        return t;
    }

    HRESULT hr = S_OK;
    // Declared before control and seeking, which are initialized from it in the order of
    // declaration.
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComQIPtr<IMediaControl> control{graph};
    CComQIPtr<IMediaSeeking> seeking{graph};
    CComPtr<CManualReferenceClock> clock{new CManualReferenceClock(0)};
    CCounterSource* source = nullptr;
    CRecordingRenderer* renderer = nullptr;
    CComPtr<IBaseFilter> sourceFilter, stampFilter, rendererFilter;
};

TEST_F(Seeking, DurationAndCapabilitiesComeFromTheSource)
{
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, seeking->GetDuration(&duration));
    EXPECT_EQ(10 * kSecond, duration);
    DWORD caps = 0;
    // The mask below limits the comparison to the three capabilities that matter here, so others
    // the source may report do no harm.
    ASSERT_EQ(S_OK, seeking->GetCapabilities(&caps));
    EXPECT_EQ(DWORD(AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetCurrentPos),
              caps & (AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetCurrentPos));
    // One capability the source has and one it lacks: the call answers S_FALSE and cuts wanted
    // down to the part that is available.
    DWORD wanted = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanPlayBackwards;
    EXPECT_EQ(S_FALSE, seeking->CheckCapabilities(&wanted));
    EXPECT_EQ(DWORD(AM_SEEKING_CanSeekAbsolute), wanted);
    EXPECT_EQ(S_OK, seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME));
    EXPECT_EQ(S_FALSE, seeking->IsFormatSupported(&TIME_FORMAT_FRAME));
    EXPECT_EQ(E_INVALIDARG, seeking->SetTimeFormat(&TIME_FORMAT_FRAME));
}

TEST_F(Seeking, PausedSeekShowsTheFrameAtTheNewPosition)
{
    PauseAndSettle();
    LONGLONG position = 5 * kSecond;
    ASSERT_EQ(S_OK,
              seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    // The seek replaces the frame the renderer was holding, so the test waits again until the new
    // one has arrived.
    PauseAndSettle();
    EXPECT_EQ(5 * kSecond, Current());
    // The clock has not moved, but the first frame after the seek has the time 0 and is due at
    // once.
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(renderer->WaitForCount(1));
    // Times start again at the seek position; the content is frame 125.
    EXPECT_EQ(125u, renderer->Samples()[0].counter);
    EXPECT_EQ(0, renderer->Samples()[0].start);
    clock->Advance(40 * MILLISECONDS);
    ASSERT_TRUE(renderer->WaitForCount(2));
    EXPECT_EQ(126u, renderer->Samples()[1].counter);
    // The reported position is the seek position plus the time run since: 5 s + 40 ms.
    EXPECT_EQ(5 * kSecond + 40 * MILLISECONDS, Current());
}

TEST_F(Seeking, SeekWhileRunningGoesOnFromThere)
{
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(renderer->WaitForCount(1));
    clock->Advance(kSecond);
    // Frames 0 to 25 are due by 1 s; 26 waits for 1.04 s.
    ASSERT_TRUE(renderer->WaitForCount(26));
    // At 40 ms a frame, 8 s is frame 200.
    LONGLONG position = 8 * kSecond;
    ASSERT_EQ(S_OK,
              seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    // The renderer keeps the 26 samples from before the seek, so the first one after it is number
    // 27, at index 26. It needs no Advance, as times start again at the seek.
    ASSERT_TRUE(renderer->WaitForCount(27));
    EXPECT_EQ(200u, renderer->Samples()[26].counter);
    EXPECT_EQ(8 * kSecond, Current());
}

TEST_F(Seeking, PositionsAreWrittenBackAndRelativeOnesAdd)
{
    LONGLONG current = 2 * kSecond, stop = 6 * kSecond;
    // With AM_SEEKING_ReturnTime the call writes the positions it has set back into both
    // variables.
    ASSERT_EQ(S_OK, seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &stop,
                                          AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime));
    EXPECT_EQ(2 * kSecond, current);
    EXPECT_EQ(6 * kSecond, stop);
    LONGLONG step = kSecond;
    // Adds 1 s to the current 2 s, giving 3 s, and leaves the stop at 6 s.
    ASSERT_EQ(S_OK, seeking->SetPositions(&step, AM_SEEKING_RelativePositioning, nullptr, AM_SEEKING_NoPositioning));
    LONGLONG now = 0, end = 0;
    ASSERT_EQ(S_OK, seeking->GetPositions(&now, &end));
    EXPECT_EQ(3 * kSecond, now);
    EXPECT_EQ(6 * kSecond, end);
    // A position beyond the stop is clamped to it.
    LONGLONG far = 9 * kSecond;
    ASSERT_EQ(S_OK, seeking->SetPositions(&far, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    EXPECT_EQ(6 * kSecond, Current());
}

TEST_F(Seeking, StopKeepsThePositionForTheNextRun)
{
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(renderer->WaitForCount(1));
    clock->Advance(kSecond);
    ASSERT_TRUE(renderer->WaitForCount(26));
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
    EXPECT_EQ(kSecond, Current());
    // Counted after Stop, when no more samples arrive. The list goes on growing over both runs, so
    // this is also the index of the first sample of the next one.
    const std::size_t before = renderer->Samples().size();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(renderer->WaitForCount(before + 1));
    // The kept position of 1 s is the start of frame 25 (25 * 40 ms), so that frame is delivered a
    // second time.
    EXPECT_EQ(25u, renderer->Samples()[before].counter);
}

TEST_F(Seeking, RateGoesToTheSourceAndZeroIsRefused)
{
    EXPECT_EQ(E_INVALIDARG, seeking->SetRate(0.0));
    ASSERT_EQ(S_OK, seeking->SetRate(2.0));
    double rate = 0;
    EXPECT_EQ(S_OK, seeking->GetRate(&rate));
    EXPECT_EQ(2.0, rate);
    // Asks the source's own pin, to show that the rate has travelled through renderer and
    // transform and is not just remembered by the graph.
    CComQIPtr<IMediaSeeking> sourceSeeking(static_cast<IPin*>(source->Stream()));
    ASSERT_TRUE(sourceSeeking);
    EXPECT_EQ(S_OK, sourceSeeking->GetRate(&rate));
    EXPECT_EQ(2.0, rate);
}

TEST_F(Seeking, MediaPositionSpeaksSeconds)
{
    CComQIPtr<IMediaPosition> position(graph);
    REFTIME length = 0;
    ASSERT_EQ(S_OK, position->get_Duration(&length));
    EXPECT_DOUBLE_EQ(10.0, length);
    ASSERT_EQ(S_OK, position->put_CurrentPosition(2.5));
    // 2.5 s in units of 100 ns.
    EXPECT_EQ(25000000, Current());
    LONG can = 0;
    EXPECT_EQ(S_OK, position->CanSeekForward(&can));
    // Automation's true is -1, not 1.
    EXPECT_EQ(-1, can);
    // The renderer's own pass-through answers in seconds too.
    CComQIPtr<IMediaPosition> rendererPosition(rendererFilter);
    ASSERT_TRUE(rendererPosition);
    EXPECT_EQ(S_OK, rendererPosition->get_Duration(&length));
    EXPECT_DOUBLE_EQ(10.0, length);
}

TEST(SeekingWithoutRenderers, GraphAnswersNotImplemented)
{
    HRESULT hr = S_OK;
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr));
    // This sink does not count as a renderer for seeking, so the graph has nobody to pass the
    // calls to.
    CComPtr<IBaseFilter> sink(new CSinkFilter(nullptr, &hr));
    graph->AddFilter(source, u"Source");
    graph->AddFilter(sink, u"Sink");
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(sink), nullptr));
    CComQIPtr<IMediaSeeking> seeking(graph);
    LONGLONG t = 0;
    EXPECT_EQ(E_NOTIMPL, seeking->GetDuration(&t));
    EXPECT_EQ(E_NOTIMPL, seeking->SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, 0));
}

TEST(SourceSeeking, StopPositioningModes)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> filter(new CCounterSource(nullptr, &hr));
    // The output pin answers by itself, with neither a graph nor a connection.
    CComQIPtr<IMediaSeeking> seeking(Out(filter));
    ASSERT_TRUE(seeking);
    LONGLONG start = 2 * kSecond, stop = kSecond;
    // An incremental stop counts from the start position: 2 s + 1 s gives 3 s.
    ASSERT_EQ(S_OK,
              seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_IncrementalPositioning));
    LONGLONG gotStart = 0, gotStop = 0;
    seeking->GetPositions(&gotStart, &gotStop);
    EXPECT_EQ(2 * kSecond, gotStart);
    EXPECT_EQ(3 * kSecond, gotStop);
    stop = kSecond;
    // A relative stop counts from the previous stop instead: 3 s + 1 s gives 4 s.
    ASSERT_EQ(S_OK, seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_RelativePositioning));
    seeking->GetPositions(&gotStart, &gotStop);
    EXPECT_EQ(4 * kSecond, gotStop);
    // Incremental positioning is defined relative to the start, so it is refused for the start
    // itself.
    EXPECT_EQ(E_INVALIDARG, seeking->SetPositions(&start, AM_SEEKING_IncrementalPositioning, nullptr, 0));
    LONGLONG converted = 0;
    EXPECT_EQ(E_INVALIDARG, seeking->ConvertTimeFormat(&converted, &TIME_FORMAT_FRAME, 5, nullptr));
    DWORD impossible = AM_SEEKING_CanPlayBackwards;
    // None of the requested capabilities is there, which is a failure; a partial match would give
    // S_FALSE.
    EXPECT_EQ(E_FAIL, seeking->CheckCapabilities(&impossible));
}

} // namespace

// Played to its end, stopped and sought back to 0, a graph plays the whole
// stream again, whether the seek names a stop or not.
TEST(SeekingAfterTheEnd, ASeekToZeroPlaysTheStreamAgain)
{
    for (const bool withStop : {false, true}) {
        SCOPED_TRACE(withStop ? "with a stop" : "without a stop");
        HRESULT hr = S_OK;
        SourceOptions options;
        options.frames = 5;
        CComPtr<IBaseFilter> source = new CCounterSource(nullptr, &hr, options);
        auto* renderer = new CRecordingRenderer(nullptr, &hr);
        CComPtr<IBaseFilter> rendererFilter = renderer;
        CComPtr<IGraphBuilder> graph = NewGraph();
        graph->AddFilter(source, u"Source");
        graph->AddFilter(rendererFilter, u"Renderer");
        ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(rendererFilter), nullptr));
        CComQIPtr<IMediaControl> control(graph);
        CComQIPtr<IMediaSeeking> seeking(graph);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(SUCCEEDED(control->Run())) << run;
            // The first notice is the completion, not an abort.
            EXPECT_EQ(EC_COMPLETE, NextEvent(graph, 20000).code) << run;
            // The seek below is made on a stopped graph. Without it the second run would start
            // from the end that the first one reached.
            ASSERT_EQ(S_OK, control->Stop());
            // The stop equals the length of the stream, five frames, so naming it must not change
            // what is played.
            LONGLONG start = 0, stop = 5 * kFrame;
            ASSERT_EQ(S_OK,
                      seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, withStop ? &stop : nullptr,
                                            withStop ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning));
        }
        // The renderer collects over both runs, so two passes of five frames give ten samples.
        const auto samples = renderer->Samples();
        ASSERT_EQ(10u, samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // Sample 7, for example, is the third of the second run: counter 2 and a start of 2 *
            // kFrame, as times begin again at 0.
            EXPECT_EQ(DWORD(i % 5), samples[i].counter) << i;
            EXPECT_EQ(REFERENCE_TIME(i % 5) * kFrame, samples[i].start) << i;
        }
    }
}
