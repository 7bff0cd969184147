// Stopping while streaming threads are blocked: in a renderer waiting for a
// presentation time far ahead, in a source waiting for a free buffer, and
// with another thread waiting for completion.
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <thread>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

struct Chain {
    CComPtr<IGraphBuilder> graph = NewGraph();
    CCounterSource* source;
    CRecordingRenderer* renderer;
    CComPtr<IBaseFilter> sourceFilter, stampFilter, rendererFilter;

    explicit Chain(const SourceOptions& options)
    {
        HRESULT hr = S_OK;
        source = new CCounterSource(nullptr, &hr, options);
        renderer = new CRecordingRenderer(nullptr, &hr);
        sourceFilter = source;
        stampFilter = new CStampFilter(nullptr, &hr);
        rendererFilter = renderer;
        graph->AddFilter(sourceFilter, u"Source");
        graph->AddFilter(stampFilter, u"Stamp");
        graph->AddFilter(rendererFilter, u"Renderer");
        EXPECT_EQ(S_OK, graph->ConnectDirect(Out(sourceFilter), In(stampFilter), nullptr));
        EXPECT_EQ(S_OK, graph->ConnectDirect(Out(stampFilter), In(rendererFilter), nullptr));
    }
};

TEST(StopMidStream, ReturnsWhileTheRendererWaitsForAFarPresentationTime)
{
    SourceOptions options;
    options.frames = -1;
    options.firstTime = 3600 * UNITS; // an hour from now on the system clock
    options.buffers = 2;
    Chain chain(options);
    CComQIPtr<IMediaControl> control(chain.graph);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // The source fills both buffers and blocks; the renderer waits on the clock.
    OAFilterState state;
    EXPECT_EQ(S_OK, control->GetState(20000, &state));

    HRESULT stopped = E_FAIL;
    std::thread other([&] { stopped = control->Stop(); });
    const bool returned = Returns([&] { other.join(); });
    ASSERT_TRUE(returned) << "Stop did not return";
    EXPECT_EQ(S_OK, stopped);
    EXPECT_TRUE(chain.renderer->Samples().empty());
    EXPECT_EQ(S_OK, control->GetState(0, &state));
    EXPECT_EQ(State_Stopped, state);
}

TEST(StopMidStream, ReleasesAWaitForCompletionAndCanRunAgain)
{
    SourceOptions options;
    options.frames = -1;
    options.firstTime = 3600 * UNITS;
    Chain chain(options);
    CComQIPtr<IMediaControl> control(chain.graph);
    CComQIPtr<IMediaEventEx> events(chain.graph);
    ASSERT_TRUE(SUCCEEDED(control->Run()));

    HRESULT waited = S_OK;
    LONG code = -1;
    std::thread waiter([&] { waited = events->WaitForCompletion(-1, &code); });
    // Let the waiter get into its wait; a late waiter sees the stopped graph
    // and answers the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
    ASSERT_TRUE(Returns([&] { waiter.join(); }));
    EXPECT_EQ(VFW_E_WRONG_STATE, waited);
    EXPECT_EQ(0, code);

    // Everything came apart cleanly: the same graph streams again.
    CComPtr<CManualReferenceClock> clock(new CManualReferenceClock);
    CComQIPtr<IMediaFilter> mediaFilter(chain.graph);
    ASSERT_EQ(S_OK, mediaFilter->SetSyncSource(clock));
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    clock->SetTime(3600 * UNITS);
    EXPECT_TRUE(chain.renderer->WaitForCount(1));
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
}

TEST(StopMidStream, StopsASourceDeliveringWithoutAClock)
{
    // No clock: the renderer takes samples as fast as they come.
    SourceOptions options;
    options.frames = -1;
    Chain chain(options);
    CComQIPtr<IMediaFilter> mediaFilter(chain.graph);
    ASSERT_EQ(S_OK, mediaFilter->SetSyncSource(nullptr));
    CComQIPtr<IMediaControl> control(chain.graph);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(chain.renderer->WaitForCount(50));
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
    const std::size_t rendered = chain.renderer->Samples().size();
    // Stopped means stopped: nothing arrives afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(rendered, chain.renderer->Samples().size());
}

// A source pin that takes its filter's lock on its own thread, as sources
// whose state the host may change do.
class CLockingStream : public CCounterStream
{
public:
    CLockingStream(HRESULT* phr, CSource* filter, const SourceOptions& options)
        : CCounterStream(phr, filter, options), m_source(filter)
    {
    }
    HRESULT OnThreadCreate() override
    {
        CAutoLock lock(m_source->pStateLock());
        return S_OK;
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        CAutoLock lock(m_source->pStateLock());
        return CCounterStream::FillBuffer(pSample);
    }

private:
    CSource* m_source;
};

class CLockingSource : public CSource
{
public:
    CLockingSource(HRESULT* phr, const SourceOptions& options) : CSource(u"Locking source", nullptr, GUID_NULL, phr)
    {
        new CLockingStream(phr, this, options);
    }
};

TEST(StopMidStream, SourceThreadThatTakesTheFilterLockDoesNotHoldUpStateChanges)
{
    HRESULT hr = S_OK;
    SourceOptions options;
    options.frames = -1;
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<IBaseFilter> source(new CLockingSource(&hr, options));
    CComPtr<IBaseFilter> sink(new CSinkFilter(nullptr, &hr));
    graph->AddFilter(source, u"Source");
    graph->AddFilter(sink, u"Sink");
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(sink), nullptr));
    CComQIPtr<IMediaControl> control(graph);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Returns([&] { EXPECT_TRUE(SUCCEEDED(control->Run())); })) << "run " << round;
        ASSERT_TRUE(Returns([&] { EXPECT_EQ(S_OK, control->Stop()); })) << "stop " << round;
    }
}

} // namespace
