// Reference clocks (advises at a time, periodic advises, cancelling) and the
// worker thread's command protocol.
#include <platform/dshow/BaseSync.h>
#include <platform/dshow/ManualClock.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The tests move a manual clock by hand and look at events and a semaphore after each step, so due
// times are exact to the unit. The system clock is tested against real time instead, with a long
// wait as its limit. The worker thread runs a command loop in which each CallWorker is held until
// the thread replies. This cast gives the clocks' advise calls the handle type they take.
HEVENT AsEvent(HANDLE h)
{
    return reinterpret_cast<HEVENT>(h);
}

// The advise is due at 1000 + 500 = 1500: advancing 499 stops at 1499, and one more unit reaches
// it.
TEST(ManualClock, AdviseFiresWhenTheTimeComesAndNotBefore)
{
    CComPtr<CManualReferenceClock> clock(new CManualReferenceClock(1000));
    // A manual-reset event stays signalled after a successful Check, so looking at it does not
    // change what later checks see.
    CAMEvent event(TRUE);
    DWORD_PTR cookie = 0;
    ASSERT_EQ(S_OK, clock->AdviseTime(1000, 500, AsEvent(event), &cookie));
    EXPECT_NE(0u, cookie);
    clock->Advance(499);
    EXPECT_FALSE(event.Check());
    clock->Advance(1);
    EXPECT_TRUE(event.Check());
    // One-shot: gone once fired.
    EXPECT_EQ(S_FALSE, clock->Unadvise(cookie));

    // A time already passed fires at once.
    CAMEvent late(TRUE);
    ASSERT_EQ(S_OK, clock->AdviseTime(0, 10, AsEvent(late), &cookie));
    EXPECT_TRUE(late.Check());
}

TEST(ManualClock, CancelledAdviseNeverFires)
{
    CComPtr<CManualReferenceClock> clock(new CManualReferenceClock);
    CAMEvent event(TRUE);
    DWORD_PTR cookie = 0;
    ASSERT_EQ(S_OK, clock->AdviseTime(0, 100, AsEvent(event), &cookie));
    EXPECT_EQ(S_OK, clock->Unadvise(cookie));
    clock->Advance(1000);
    EXPECT_FALSE(event.Check());
    // An advise with no event to signal is refused, and so is one whose base and offset add up
    // past the largest time.
    EXPECT_EQ(E_INVALIDARG, clock->AdviseTime(0, 100, 0, &cookie));
    EXPECT_EQ(E_INVALIDARG, clock->AdviseTime(MAX_TIME, 100, AsEvent(event), &cookie));
}

TEST(ManualClock, PeriodicAdviseReleasesOncePerPeriod)
{
    CComPtr<CManualReferenceClock> clock(new CManualReferenceClock);
    const HANDLE semaphore = CreateSemaphore(nullptr, 0, 100);
    DWORD_PTR cookie = 0;
    EXPECT_EQ(E_INVALIDARG, clock->AdvisePeriodic(0, 0, reinterpret_cast<HSEMAPHORE>(semaphore), &cookie));
    ASSERT_EQ(S_OK, clock->AdvisePeriodic(100, 40, reinterpret_cast<HSEMAPHORE>(semaphore), &cookie));
    // Each successful wait takes one count without blocking, so this returns the releases since
    // the last drain and leaves the semaphore at zero.
    auto drain = [&] {
        int n = 0;
        while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0)
            ++n;
        return n;
    };
    EXPECT_EQ(0, drain());
    clock->SetTime(100);
    EXPECT_EQ(1, drain());
    // The next release would be due at 220, so 219 stops one unit short of it.
    clock->SetTime(219); // 140 and 180 have passed
    EXPECT_EQ(2, drain());
    clock->SetTime(100); // never backwards
    EXPECT_EQ(0, drain());
    REFERENCE_TIME now = 0;
    clock->GetTime(&now);
    EXPECT_EQ(219, now);
    EXPECT_EQ(S_OK, clock->Unadvise(cookie));
    clock->SetTime(1000);
    EXPECT_EQ(0, drain());
    CloseHandle(semaphore);
}

TEST(SystemClock, AdviseFiresOnItsOwnThread)
{
    HRESULT hr = S_OK;
    CComPtr<IReferenceClock> clock;
    CSystemClock::CreateInstance(nullptr, &hr)
        ->NonDelegatingQueryInterface(__uuidof(IReferenceClock), reinterpret_cast<void**>(&clock));
    ASSERT_TRUE(clock);
    REFERENCE_TIME first = 0, second = 0;
    clock->GetTime(&first);
    CAMEvent event(TRUE);
    DWORD_PTR cookie = 0;
    ASSERT_EQ(S_OK, clock->AdviseTime(first, 20 * MILLISECONDS, AsEvent(event), &cookie));
    // The advise is due after 20 ms; the 20 seconds only limit how long a failing test hangs.
    ASSERT_TRUE(event.Wait(20000));
    clock->GetTime(&second);
    EXPECT_GE(second, first + 20 * MILLISECONDS);
}

class CEchoThread : public CAMThread
{
public:
    enum { CMD_ECHO = 1, CMD_COUNT = 2, CMD_EXIT = 3 };
    std::atomic<int> polled{0};

    DWORD ThreadProc() override
    {
        // Every command must get exactly one Reply, because CallWorker blocks its caller until
        // then. CMD_COUNT replies before it starts polling, which frees the caller to send the
        // command that ends the polling.
        for (;;) {
            DWORD request = GetRequest();
            if (request == CMD_EXIT) {
                Reply(0);
                return 0;
            }
            if (request == CMD_COUNT) {
                // Works until the next command, polling for it.
                Reply(0);
                DWORD next = 0;
                while (!CheckRequest(&next))
                    ++polled;
                continue; // the pending command is read again by GetRequest
            }
            Reply(GetRequestParam() * 10);
        }
    }
};

TEST(AMThread, CommandsAreAnsweredOneAtATime)
{
    CEchoThread thread;
    EXPECT_FALSE(thread.ThreadExists());
    // Without a thread the call fails at once instead of waiting for a reply.
    EXPECT_EQ(DWORD(E_FAIL), thread.CallWorker(CEchoThread::CMD_ECHO));
    ASSERT_TRUE(thread.Create());
    EXPECT_FALSE(thread.Create());
    EXPECT_EQ(10u, thread.CallWorker(CEchoThread::CMD_ECHO));
    EXPECT_EQ(0u, thread.CallWorker(CEchoThread::CMD_COUNT));
    // A command reaches a thread that is busy polling.
    EXPECT_EQ(10u, thread.CallWorker(CEchoThread::CMD_ECHO));
    EXPECT_EQ(0u, thread.CallWorker(CEchoThread::CMD_EXIT));
    // Close waits for the thread to end, so CMD_EXIT has to be sent first.
    thread.Close();
    EXPECT_FALSE(thread.ThreadExists());
}

TEST(AMEvent, ManualAndAutomaticReset)
{
    // The default event resets itself: the first successful Check uses up the signal.
    CAMEvent automatic;
    automatic.Set();
    EXPECT_TRUE(automatic.Check());
    EXPECT_FALSE(automatic.Check());
    CAMEvent manual(TRUE);
    manual.Set();
    EXPECT_TRUE(manual.Check());
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

} // namespace
