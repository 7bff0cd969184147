// Eight threads post seeks, plays, refreshes and grabs while the UI thread
// edits the timeline under its lock and kills the action thread: nothing
// deadlocks (a watchdog ends a stuck run) and the sanitizer sees no race.
#include "EngineDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

using namespace tavex::media::testing;

namespace {

// Runs the whole load in an async task and keeps the test's own thread as the watchdog. Posters
// send random actions until the stop flag is set, while the task locks, edits and unlocks the
// timeline and now and then kills the action thread. A kill is not final, since the next posted
// action starts a new thread, so stopping and restarting happen under load too.
TEST(ActionStress, PostersEditsAndKillsDoNotDeadlock)
{
    CallLog log;
    TestEngine engine(&log);
    TestPreview preview(&engine, &log);
    engine.SetPreviewWindow(&preview, nullptr);

    auto run = std::async(std::launch::async, [&] {
        std::atomic<bool> stop{false};
        std::vector<std::thread> posters;
        for (int p = 0; p < 8; ++p) {
            posters.emplace_back([&, p] {
                // Seeded with the poster's number, so each thread draws its own repeatable
                // sequence.
                std::mt19937 random(static_cast<unsigned>(p));
                while (!stop) {
                    const LONGLONG t = random() % 1000;
                    switch (random() % 4) {
                    case 0:
                        engine.PostAction(NewSeekAction(tagACTION::Seek, t, 0), FALSE);
                        break;
                    case 1:
                        engine.PostAction(NewSeekAction(tagACTION::SeekPlay, t, t + 10), FALSE);
                        break;
                    case 2:
                        engine.Refresh(static_cast<int>(random() % 2), FALSE);
                        break;
                    default:
                        engine.PostAction(NewGrabAction(t, nullptr, 0, 0, 0), FALSE);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
        }
        for (int round = 0; round < 40; ++round) {
            // The lock can be refused, and then there is nothing to edit or unlock.
            if (engine.LockTimeline(TRUE) == S_OK) {
                engine.GetTimeline()->m_bShowZoomRects = round % 2;
                engine.UnlockTimeline();
            }
            // Rounds 4, 9, 14 and so on to 39 kill, with the argument alternating between 0 and 1.
            if (round % 5 == 4)
                engine.KillActionThread(round % 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop = true;
        // The posters end before the last kill, or a late post could start the thread again.
        for (std::thread& t : posters)
            t.join();
        engine.KillActionThread(TRUE);
    });
    if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the run did not end";
        // Returning is no way out: the future's destructor would wait for the stuck task.
        std::abort();
    }
    run.get();
    EXPECT_FALSE(engine.IsThreadRunning());
    EXPECT_GT(log.Entries().size(), 0u);
}

} // namespace
