// The engine's action queue: seeks, rebuilds and grabs that wait merge as
// the player needs them to, the thread wakes for a posted action, and the
// thread stops before the graph is stopped under the timeline lock.
#include "EngineDoubles.h"

#include <platform/win/ui/Wnd.h>

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace tavex::media::testing;
using Entries = std::vector<std::string>;

namespace {

// Most tests here hold the action thread inside one seek, queue more actions behind it and compare
// the call log once the thread is let go. HoldThread parks the thread at the preview's gate;
// Release opens that gate and returns the log without the holding seek's entry. The other tests
// wait on the log, or on a gate in the timeline, to know how far the thread has come. An expected
// list is exact, so an action that should have merged away shows up as an extra entry.
class ActionQueue : public ::testing::Test
{
protected:
    ActionQueue() : engine(&log), preview(&engine, &log) { engine.SetPreviewWindow(&preview, nullptr); }
    // Members are destroyed in reverse order, gate and preview before the engine, so the thread
    // that uses them has to end first.
    ~ActionQueue() override { engine.KillActionThread(TRUE); }

    // Holds the thread inside a first seek while the test queues more.
    void HoldThread()
    {
        preview.m_gate = &gate;
        engine.PostAction(NewSeekAction(tagACTION::Seek, 0, 0), FALSE);
        // Once the thread is at the gate, the first seek has left the queue and can no longer
        // merge with what the test posts next.
        ASSERT_TRUE(gate.WaitUntilReached());
    }
    // Lets it go and waits until the log holds n entries after the first seek.
    Entries Release(size_t n)
    {
        gate.Open();
        // One more than n, for the holding seek: Release(1) waits for "seek:0" and "seek:30" and
        // returns just "seek:30".
        EXPECT_TRUE(log.WaitFor(n + 1));
        // Nothing further may come.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Entries all = log.Entries();
        return Entries(all.begin() + 1, all.end());
    }

    // Declared ahead of the engine and the preview, which both keep writing to it until they are
    // gone.
    CallLog log;
    TestEngine engine;
    TestPreview preview;
    Gate gate;
};

TEST_F(ActionQueue, ThreeSeeksRunAsOneSeekToTheLastTime)
{
    HoldThread();
    for (LONGLONG t : {10, 20, 30})
        engine.PostAction(NewSeekAction(tagACTION::Seek, t, 0), FALSE);
    EXPECT_EQ(Release(1), (Entries{"seek:30"}));
}

TEST_F(ActionQueue, ASeekPostedAfterAQueuedRebuildRunsAfterIt)
{
    HoldThread();
    engine.PostAction(NewSeekAction(tagACTION::Seek, 10, 0), FALSE);
    engine.Refresh(1, FALSE);
    engine.PostAction(NewSeekAction(tagACTION::Seek, 20, 0), FALSE);
    // The seek to 10 that waited ahead of the rebuild leaves no entry. In "rebuilt:1=0" the 1 is
    // the argument of Refresh and the 0 the rebuild's result.
    EXPECT_EQ(Release(3), (Entries{"rebuild", "rebuilt:1=0", "seek:20"}));
}

TEST_F(ActionQueue, RefreshesKeepingAndNotKeepingStateRebuildOnceWithoutKeeping)
{
    HoldThread();
    engine.Refresh(1, FALSE);
    engine.Refresh(0, FALSE);
    EXPECT_EQ(Release(2), (Entries{"rebuild", "rebuilt:0=0"}));
    // One timeline update for two refreshes: they merged rather than ran in turn, and the 0 won
    // over the 1.
    EXPECT_EQ(engine.m_timeline->m_updates, 1);
}

TEST_F(ActionQueue, SeekThenPlayPlaysToTheStopOrToTheEnd)
{
    struct Case {
        LONGLONG start, stop;
        Entries expected;
    };
    // A stop before the start counts as no stop, so 50 to 10 plays on to the end. An equal stop is
    // still a stop: 50 to 50 gives "playto:50".
    const Case cases[] = {
        {50, 10, {"seek:50", "play"}},
        {50, 50, {"seek:50", "playto:50"}},
        {50, 90, {"seek:50", "playto:90"}},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        engine.PostAction(NewSeekAction(tagACTION::SeekPlay, c.start, c.stop), FALSE);
        // Each case adds two entries, so the second waits for four. Waiting here also keeps one
        // case's action from merging with the next.
        ASSERT_TRUE(log.WaitFor(seen + 2));
        const Entries all = log.Entries();
        EXPECT_EQ(Entries(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), c.expected) << c.stop;
        seen = all.size();
    }
}

TEST_F(ActionQueue, AGrabAfterASeekRunsAfterItWithTheNewestTimeAndWindow)
{
    FrameTarget older, newer;
    HoldThread();
    engine.PostAction(NewGrabAction(100, &older, 1, 0, 0), FALSE);
    engine.PostAction(NewSeekAction(tagACTION::Seek, 70, 0), FALSE);
    engine.PostAction(NewGrabAction(200, &newer, 2, 0, 0), FALSE);
    // Both grabs became one, with time 200 and window 2 from the later post, and it stays behind
    // the seek although the first grab was queued before it.
    EXPECT_EQ(Release(2), (Entries{"seek:70", "grab:200:2"}));
    // The frame reaches its target through this thread's event loop, so events are served until it
    // arrives, for 100 rounds of 5 ms at least.
    for (int i = 0; i < 100 && newer.m_frames == 0; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(newer.m_frames, 1);
    EXPECT_EQ(older.m_frames, 0);
}

TEST_F(ActionQueue, ClearPendingSeeksDropsOnlyTheQueuedSeeks)
{
    HoldThread();
    engine.PostAction(NewSeekAction(tagACTION::Seek, 10, 0), FALSE);
    engine.Refresh(1, FALSE);
    engine.ClearPendingSeeks();
    EXPECT_EQ(Release(2), (Entries{"rebuild", "rebuilt:1=0"}));
}

TEST_F(ActionQueue, ARebuildThatAKillOvertakesAnswersOne)
{
    Gate update;
    engine.m_timeline->m_gate = &update;
    engine.Refresh(0, FALSE);
    ASSERT_TRUE(update.WaitUntilReached());
    // The kill runs on a thread of its own because the rebuild it waits for is held until this
    // thread opens the gate.
    auto kill = std::async(std::launch::async, [this] { return engine.KillActionThread(TRUE); });
    // Opening the gate before the stop is requested could let the rebuild end normally, with 0
    // instead of 1.
    while (!engine.IsStopRequested())
        std::this_thread::yield();
    update.Open();
    EXPECT_EQ(kill.get(), S_OK);
    EXPECT_EQ(log.Entries(), (Entries{"rebuild", "rebuilt:0=1"}));
    EXPECT_FALSE(engine.IsThreadRunning());
}

TEST_F(ActionQueue, AKillWhoseLockWaitIsCancelledStillStopsTheThreadAndClearsTheFlags)
{
    // A first action makes sure that a thread exists for the kill to stop.
    engine.PostAction(NewSeekAction(tagACTION::Seek, 1, 0), FALSE);
    ASSERT_TRUE(log.WaitFor(1));
    std::promise<void> held, letGo;
    std::thread holder([&] {
        engine.LockTimeline(TRUE);
        held.set_value();
        letGo.get_future().wait();
        engine.UnlockTimeline();
    });
    held.get_future().wait();
    auto kill = std::async(std::launch::async, [this] { return engine.KillActionThread(TRUE); });
    // The kill ends the thread first and waits for the timeline lock after that; the short sleep
    // below gives it time to get there.
    while (engine.IsThreadRunning())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.GetTimeline()->SetCancelLock();
    // The holder still has the lock at this point, so the kill can return only because its wait
    // was cancelled.
    EXPECT_EQ(kill.get(), E_FAIL);
    engine.GetTimeline()->ResetCancelLock();
    letGo.set_value();
    holder.join();
    EXPECT_FALSE(engine.IsStopRequested());
    EXPECT_FALSE(engine.IsThreadRunning());
    // The engine keeps working: a new action starts a new thread.
    engine.PostAction(NewSeekAction(tagACTION::Seek, 2, 0), FALSE);
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.Entries().back(), "seek:2");
}

TEST(ActionQueueLifetime, DestroyingTheEngineFreesQueuedActionsUnrun)
{
    CallLog log;
    Gate gate;
    auto* engine = new TestEngine(&log);
    TestPreview preview(engine, &log);
    engine->SetPreviewWindow(&preview, nullptr);
    preview.m_gate = &gate;
    engine->PostAction(NewSeekAction(tagACTION::Seek, 1, 0), FALSE);
    ASSERT_TRUE(gate.WaitUntilReached());
    engine->PostAction(NewSeekAction(tagACTION::SeekPlay, 2, 3), FALSE);
    engine->PostAction(NewGrabAction(4, nullptr, 0, 0, 0), FALSE);
    engine->Refresh(1, FALSE);
    // The held seek is no longer counted; the seek-play, the grab and the rebuild wait side by
    // side.
    EXPECT_EQ(engine->QueuedActionCount(), 3u);
    // As the owners do: the thread is stopped, then the engine deleted.
    std::thread destroy([engine] {
        engine->KillActionThread(TRUE);
        delete engine;
    });
    // If the gate opened before the stop request, the thread could go on to the queued actions.
    while (!engine->IsStopRequested())
        std::this_thread::yield();
    gate.Open();
    destroy.join();
    // The held seek may or may not have got the lock; nothing queued ran.
    for (const std::string& entry : log.Entries())
        EXPECT_EQ(entry, "seek:1");
}

} // namespace
