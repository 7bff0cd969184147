// The graph's event queue: EC_COMPLETE once every renderer of the run has
// completed, errors from streaming threads, the event handle, the notify
// window and the queue's own rules.
#include <platform/dshow/testing/TestFilters.h>

#include <gtest/gtest.h>

#include <thread>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Fixture for the event tests: one graph driven by a manual clock that starts at 0 and moves when
// a test calls Advance. A test can therefore place itself exactly before or after the end of a
// stream and look at what the queue holds.
class GraphEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CComQIPtr<IMediaFilter> mediaFilter(graph);
        ASSERT_EQ(S_OK, mediaFilter->SetSyncSource(clock));
    }
    // Stops streaming before the fixture's members are released. The poster is installed through a
    // free function rather than on this graph, so it is cleared here to keep one test's callback
    // from reaching the next.
    void TearDown() override
    {
        control->Stop();
        SetGraphNotifyPoster(nullptr);
    }

    // A source of `frames` frames into a recording renderer.
    CRecordingRenderer* AddChain(const SourceOptions& options, const char16_t* name)
    {
        // The returned pointer is borrowed. The local smart pointers let go on return, and the
        // graph's own reference keeps the renderer alive, so use it only while the filter is in
        // the graph.
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr, options));
        auto* renderer = new CRecordingRenderer(nullptr, &hr);
        CComPtr<IBaseFilter> rendererFilter(renderer);
        graph->AddFilter(source, name);
        graph->AddFilter(rendererFilter, nullptr);
        EXPECT_EQ(S_OK, graph->ConnectDirect(Out(source), In(rendererFilter), nullptr));
        return renderer;
    }
    // Each frame lasts one second, so a stream of n frames ends at n seconds: Frames(3) has frames
    // starting at 0, 1 and 2 s and ends at 3 s.
    static SourceOptions Frames(int n)
    {
        SourceOptions options;
        options.frames = n;
        options.frameTime = UNITS;
        return options;
    }

    // Must stay declared before control and events, which are queried from it during member
    // initialization.
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComQIPtr<IMediaControl> control{graph};
    CComQIPtr<IMediaEventEx> events{graph};
    CComPtr<CManualReferenceClock> clock{new CManualReferenceClock(0)};
};

TEST_F(GraphEvents, CompleteWaitsForTheLastRenderer)
{
    CRecordingRenderer* shortOne = AddChain(Frames(1), u"Short");
    CRecordingRenderer* longOne = AddChain(Frames(3), u"Long");
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(shortOne->WaitForCount(1));
    // Two steps bring the clock to 2 s, when the third frame of the long stream falls due. Without
    // them WaitForCount(3) could not succeed.
    clock->Advance(UNITS);
    clock->Advance(UNITS);
    ASSERT_TRUE(longOne->WaitForCount(3));
    // The short stream has ended long ago, the long one lasts until 3 s.
    EXPECT_EQ(0, NextEvent(graph, 50).code);
    clock->Advance(UNITS);
    const Event event = NextEvent(graph, 20000);
    EXPECT_EQ(EC_COMPLETE, event.code);
    EXPECT_EQ(S_OK, HRESULT(event.param1));
    // The graph's own completion names no filter, unlike the per-renderer events of the next test.
    EXPECT_EQ(0, event.param2);
    // One completion for the graph, none per renderer.
    EXPECT_EQ(0, NextEvent(graph, 50).code);
}

TEST_F(GraphEvents, WithoutDefaultHandlingEachRendererReports)
{
    ASSERT_EQ(S_OK, events->CancelDefaultHandling(EC_COMPLETE));
    // Only codes with a default handling can be cancelled; an abort has none and is refused.
    EXPECT_EQ(E_INVALIDARG, events->CancelDefaultHandling(EC_ERRORABORT));
    CRecordingRenderer* first = AddChain(Frames(1), u"First");
    CRecordingRenderer* second = AddChain(Frames(1), u"Second");
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    clock->Advance(UNITS);
    // Both streams end at 1 s, so the order of the two reports is not fixed. A set ignores the
    // order, yet still fails the test if one renderer reports twice.
    std::set<LONG_PTR> reporters;
    for (int i = 0; i < 2; ++i) {
        const Event event = NextEvent(graph, 20000);
        EXPECT_EQ(EC_COMPLETE, event.code);
        reporters.insert(event.param2);
    }
    // The event carries the filter's IBaseFilter address. With several base classes that may
    // differ from the address of the object itself, hence the cast before comparing.
    EXPECT_EQ((std::set<LONG_PTR>{reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(first)),
                                  reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(second))}),
              reporters);
}

TEST_F(GraphEvents, AFailingSourceAbortsWithItsError)
{
    SourceOptions options = Frames(5);
    // Frames count from 0: frame 0 is delivered and the next one fails, so what played ends at 1
    // s.
    options.failFrame = 1;
    options.failResult = E_OUTOFMEMORY;
    AddChain(options, u"Failing");
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    const Event event = NextEvent(graph, 20000);
    EXPECT_EQ(EC_ERRORABORT, event.code);
    EXPECT_EQ(E_OUTOFMEMORY, HRESULT(event.param1));
    LONG code = 0;
    // NextEvent has already taken the abort from the queue, so the outcome must be remembered
    // apart from it.
    EXPECT_EQ(S_OK, events->WaitForCompletion(20000, &code));
    EXPECT_EQ(EC_ERRORABORT, code);
    // The stream that did play still ends in an orderly way.
    clock->Advance(UNITS);
    EXPECT_EQ(EC_COMPLETE, NextEvent(graph, 20000).code);
}

TEST_F(GraphEvents, EventHandleIsSetWhileEventsWait)
{
    OAEVENT handle = 0;
    ASSERT_EQ(S_OK, events->GetEventHandle(&handle));
    const HANDLE h = reinterpret_cast<HANDLE>(handle);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 0));
    LONG code = -1;
    LONG_PTR p1 = -1, p2 = -1;
    // An empty queue with a zero timeout gives E_ABORT and overwrites the code, here from -1 to 0.
    EXPECT_EQ(E_ABORT, events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(0, code);

    CComQIPtr<IMediaEventSink> sink(graph);
    sink->Notify(EC_USER + 1, 11, 12);
    sink->Notify(EC_USER + 2, 21, 22);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    ASSERT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_USER + 1, code);
    EXPECT_EQ(11, p1);
    EXPECT_EQ(12, p2);
    // One of the two events is still queued, so taking the first must not reset the handle.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0));
    ASSERT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_USER + 2, code);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 0));
}

TEST_F(GraphEvents, GetEventWaitsForAnEventFromAnotherThread)
{
    CComQIPtr<IMediaEventSink> sink(graph);
    std::thread later([&] {
        // The delay makes it likely that the main thread is already blocked in GetEvent, whose -1
        // means no time limit. An earlier event would still be found in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sink->Notify(EC_USER, 1, 2);
    });
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, -1));
    EXPECT_EQ(EC_USER, code);
    later.join();
}

TEST_F(GraphEvents, NotifyWindowGetsAMessagePerEvent)
{
    struct Post {
        OAHWND hwnd;
        LONG msg;
        LONG_PTR instance;
    };
    std::mutex lock;
    std::vector<Post> posts;
    // Replaces the real posting, so the window handle below can be an arbitrary number.
    SetGraphNotifyPoster([&](OAHWND hwnd, LONG msg, LONG_PTR instance) {
        std::lock_guard<std::mutex> guard(lock);
        posts.push_back({hwnd, msg, instance});
    });
    CComQIPtr<IMediaEventSink> sink(graph);
    sink->Notify(EC_USER, 0, 0); // before the window: announced when it is set
    ASSERT_EQ(S_OK, events->SetNotifyWindow(0x1234, 0x8002, 77));
    sink->Notify(EC_USER, 0, 0);
    ASSERT_EQ(S_OK, events->SetNotifyWindow(0, 0, 0));
    sink->Notify(EC_USER, 0, 0);
    // Taken after the last Notify, because the poster locks the same non-recursive mutex. Three
    // events give two posts: the third comes after the window was removed.
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(2u, posts.size());
    for (const Post& p : posts) {
        EXPECT_EQ(0x1234, p.hwnd);
        EXPECT_EQ(0x8002, p.msg);
        EXPECT_EQ(77, p.instance);
    }
}

TEST_F(GraphEvents, NoNotifyFlagDropsEvents)
{
    ASSERT_EQ(S_OK, events->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY));
    CComQIPtr<IMediaEventSink> sink(graph);
    sink->Notify(EC_USER, 0, 0);
    // A zero timeout merely polls, which is enough because Notify is called on this same thread.
    EXPECT_EQ(0, NextEvent(graph, 0).code);
    LONG flags = 0;
    EXPECT_EQ(S_OK, events->GetNotifyFlags(&flags));
    EXPECT_EQ(AM_MEDIAEVENT_NONOTIFY, flags);
    EXPECT_EQ(E_INVALIDARG, events->SetNotifyFlags(0x10));
    ASSERT_EQ(S_OK, events->SetNotifyFlags(0));
    sink->Notify(EC_USER, 0, 0);
    EXPECT_EQ(EC_USER, NextEvent(graph, 0).code);
}

TEST_F(GraphEvents, WaitForCompletionOfAStoppedGraphIsRefused)
{
    LONG code = -1;
    EXPECT_EQ(VFW_E_WRONG_STATE, events->WaitForCompletion(0, &code));
    EXPECT_EQ(0, code);
    AddChain(Frames(1), u"Only");
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // The clock is still at 0 and the frame lasts until 1 s, so the wait times out.
    EXPECT_EQ(E_ABORT, events->WaitForCompletion(10, &code));
    clock->Advance(UNITS);
    EXPECT_EQ(S_OK, events->WaitForCompletion(20000, &code));
    EXPECT_EQ(EC_COMPLETE, code);
    // The completion was not taken from the queue.
    EXPECT_EQ(EC_COMPLETE, NextEvent(graph, 0).code);
}

TEST_F(GraphEvents, RenderedInputPinCompletesOnlyOnceRunning)
{
    HRESULT hr = S_OK;
    SourceOptions options = Frames(2);
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr, options));
    auto* sink = new CSinkFilter(nullptr, &hr);
    CComPtr<IBaseFilter> sinkFilter(sink);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(sinkFilter, u"Sink");
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(source), In(sinkFilter), nullptr));
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    // The whole stream arrives while paused; its end is held back.
    for (int i = 0; i < 2000 && sink->received < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(2, sink->received.load());
    EXPECT_EQ(0, NextEvent(graph, 50).code);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Run alone releases the held completion; no Advance is needed.
    EXPECT_EQ(EC_COMPLETE, NextEvent(graph, 20000).code);
}

} // namespace
