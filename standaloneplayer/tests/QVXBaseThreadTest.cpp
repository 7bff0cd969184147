// The worker thread base: start while running, restart after the end,
// waits, and destruction that asks the body to end.

#include <standaloneplayer/QVXBaseThread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class Worker : public QVXBaseThread
{
public:
    ~Worker() override { EndThread(); }
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<int> stateSeenInside{-1};

protected:
    DWORD Run() override
    {
        ++runs;
        stateSeenInside = GetState(); // never blocks on an owner that waits
        while (!release && !EndRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 42;
    }
};

} // namespace

TEST(QVXBaseThread, StartsOnceAtATimeAndAgainAfterTheEnd)
{
    Worker w;
    EXPECT_EQ(w.GetState(), QVXBaseThread::NeverStarted);
    EXPECT_EQ(w.Wait(10), QVXBaseThread::kNoThread);
    ASSERT_TRUE(w.Start(nullptr, 7));
    EXPECT_EQ(w.GetState(), QVXBaseThread::Running);
    EXPECT_FALSE(w.Start(nullptr, 8)); // the running one stays
    EXPECT_EQ(w.Wait(20), QVXBaseThread::kWaitTimeout);
    w.release = true;
    EXPECT_EQ(w.Wait(0xFFFFFFFF), QVXBaseThread::kWaitOk);
    EXPECT_EQ(w.GetState(), QVXBaseThread::Ended);
    EXPECT_EQ(w.ExitCode(), 42u);
    EXPECT_EQ(w.stateSeenInside, QVXBaseThread::Running);
    EXPECT_EQ(w.Wait(0), QVXBaseThread::kNoThread); // freed by the successful wait
    w.release = false;
    ASSERT_TRUE(w.Start(nullptr, 9));
    w.release = true;
    EXPECT_EQ(w.Wait(2000), QVXBaseThread::kWaitOk);
    EXPECT_EQ(w.runs, 2);
}

TEST(QVXBaseThread, DestructionEndsABodyThatWaitsForTheRequest)
{
    auto w = std::make_unique<Worker>();
    ASSERT_TRUE(w->Start(nullptr, 0));
    while (w->runs == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.reset(); // joins; the body saw the end request
    SUCCEED();
}

TEST(QVXBaseThread, RequestEndIsSeenAndARestartClearsIt)
{
    Worker w;
    ASSERT_TRUE(w.Start(nullptr, 0));
    w.RequestEnd();
    EXPECT_EQ(w.Wait(2000), QVXBaseThread::kWaitOk);
    EXPECT_TRUE(w.EndRequested());
    ASSERT_TRUE(w.Start(nullptr, 0));
    EXPECT_FALSE(w.EndRequested());
    EXPECT_EQ(w.Wait(30), QVXBaseThread::kWaitTimeout);
}
