/*
 * Checks events, semaphores, threads, critical sections and the MFC-style lock classes by real
 * waits, on the test's own thread and on short-lived helpers. A wait with a timeout of zero serves
 * as a probe of an object's state, but a successful one also consumes an auto-reset event or a
 * semaphore count, so the order of the checks matters. Helper threads report through exit codes
 * and through atomics on the test's stack, which is why a test waits for its thread to end before
 * it returns.
 */
#include <platform/win/Sync.h>
#include <platform/win/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Closes the handles a test made, even when an assertion ends it early.
class Handles
{
public:
    ~Handles()
    {
        for (HANDLE h : m_handles)
            CloseHandle(h);
    }
    // Records the handle and passes it through, so a create call can be wrapped where it stands. A
    // null from a failed create is recorded too; CloseHandle just answers FALSE to it.
    HANDLE operator()(HANDLE h)
    {
        m_handles.push_back(h);
        return h;
    }

private:
    std::vector<HANDLE> m_handles;
};

// ---- events ----

TEST(EventTest, AutoResetReleasesOneWaitAndManualResetStaysSignalled)
{
    Handles handles;
    HANDLE autoEvent = handles(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    // The second argument chooses manual reset and the third the initial state, so this event
    // starts signalled and the one above does not.
    HANDLE manualEvent = handles(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    ASSERT_NE(autoEvent, nullptr);

    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(autoEvent));
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    // The successful wait above reset the event, so a second wait finds nothing.
    EXPECT_EQ(WaitForSingleObject(autoEvent, 10), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manualEvent));
    EXPECT_EQ(WaitForSingleObject(manualEvent, 10), WAIT_TIMEOUT);
}

TEST(EventTest, WaitAnyTakesTheFirstSignalledObjectOnly)
{
    Handles handles;
    HANDLE events[3] = {handles(CreateEvent(nullptr, FALSE, FALSE)), handles(CreateEvent(nullptr, FALSE, FALSE)),
                        handles(CreateEvent(nullptr, FALSE, FALSE))};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    // Event 2 was set first, yet index 1 is reported: the lowest signalled index wins, not the
    // earliest signal. Event 2 stays signalled for the next wait.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
}

TEST(EventTest, WaitAllTakesEverythingOrNothing)
{
    Handles handles;
    HANDLE events[2] = {handles(CreateEvent(nullptr, FALSE, TRUE)), handles(CreateEvent(nullptr, FALSE, FALSE))};
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10), WAIT_TIMEOUT);
    // The first event was not consumed by the failed wait.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
    // A wait for any one of them now times out, which proves that the successful wait for all
    // reset both auto-reset events.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);
}

TEST(EventTest, BadWaitsFailWithTheLastErrorSet)
{
    Handles handles;
    HANDLE event = handles(CreateEvent(nullptr, TRUE, TRUE));
    HANDLE twice[2] = {event, event};
    // A wait for all refuses a list that names the same handle twice, even though the event is
    // signalled.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);

    // Not given to Handles, because this test closes it itself and then uses the stale value on
    // purpose.
    HANDLE closed = CreateEvent(nullptr, TRUE, TRUE);
    EXPECT_TRUE(CloseHandle(closed));
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(closed));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(EventTest, ANamedEventOpensTheSameObject)
{
    Handles handles;
    HANDLE first = handles(CreateEvent(nullptr, TRUE, FALSE, u"Tavex test event"));
    // The last error is the only sign of whether a named object was created or opened, so it is
    // read directly after each create.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = handles(CreateEvent(nullptr, TRUE, FALSE, u"Tavex test event"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    // Closing one handle leaves the object to the other.
    CloseHandle(first);
    // The event is manual-reset, so the earlier wait did not consume its signal and this one tests
    // only that the object survived.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
}

TEST(EventTest, SemaphoresCountDownAndRefuseToPassTheirMaximum)
{
    Handles handles;
    HANDLE semaphore = handles(CreateSemaphore(nullptr, 1, 2));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    // The count goes from 0 to its maximum of 2, and previous receives the count before the
    // release.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    // One more would make 3, above the maximum of 2. The refused release must leave the count
    // alone, so exactly two of the waits below succeed.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    // An initial count above the maximum is refused with null.
    EXPECT_EQ(CreateSemaphore(nullptr, 3, 2), nullptr);
}

// ---- threads ----

struct WaitJob {
    HANDLE go;
    // Written by the new thread and read by the test, hence atomic.
    std::atomic<DWORD> seenId{0};
};

// The exit code tells how the wait ended: 42 if the event was signalled, 1 otherwise.
DWORD WaitThenAnswer(LPVOID p)
{
    auto* job = static_cast<WaitJob*>(p);
    job->seenId = GetCurrentThreadId();
    return WaitForSingleObject(job->go, INFINITE) == WAIT_OBJECT_0 ? 42 : 1;
}

TEST(ThreadTest, AThreadHandleIsSignalledWithItsExitCode)
{
    Handles handles;
    WaitJob job;
    job.go = handles(CreateEvent(nullptr, FALSE, FALSE));
    DWORD id = 0;
    HANDLE thread = handles(CreateThread(nullptr, 0, WaitThenAnswer, &job, 0, &id));
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // The thread cannot have ended yet, because it blocks on an event that is set only further
    // down.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);

    SetEvent(job.go);
    // The job lives on this stack frame and the thread uses it, so the wait has no timeout.
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(job.seenId.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

DWORD MarkRun(LPVOID p)
{
    static_cast<std::atomic<bool>*>(p)->store(true);
    return 7;
}

TEST(ThreadTest, ASuspendedThreadRunsOnlyAfterResume)
{
    Handles handles;
    std::atomic<bool> ran{false};
    HANDLE thread = handles(CreateThread(nullptr, 0, MarkRun, &ran, CREATE_SUSPENDED, nullptr));
    // The thread has 30 ms in which it would run and end if the suspend flag were ignored.
    EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
    EXPECT_FALSE(ran.load());
    // ResumeThread returns the suspend count from before the call: 1 here, 0 for the thread that
    // has ended, and 0xFFFFFFFF on failure.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_EQ(ResumeThread(nullptr), 0xFFFFFFFFu);
}

UINT Worker(LPVOID p)
{
    static_cast<std::atomic<bool>*>(p)->store(true);
    return 5;
}

TEST(ThreadTest, AWorkerThreadKeptByItsCallerReportsItsExitCode)
{
    std::atomic<bool> ran{false};
    // Started suspended so that m_bAutoDelete can be cleared before the worker runs. Otherwise the
    // thread could end and delete its object while the test still needs m_hThread.
    CWinThread* thread = AfxBeginThread(Worker, &ran, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_TRUE(ran.load());
    // With automatic deletion off, the object belongs to the test.
    delete thread;
}

// ---- critical sections and lock classes ----

DWORD TryFromOtherThread(LPVOID p)
{
    // Runs on a helper thread and answers 1 if the section was free, 0 if it was held. On success
    // it leaves the section again, so the probe changes nothing.
    auto* section = static_cast<CRITICAL_SECTION*>(p);
    if (!TryEnterCriticalSection(section))
        return 0;
    LeaveCriticalSection(section);
    return 1;
}

// The probe needs another thread because the section is reentrant: its owner's own try would
// succeed. The starting value 99 stands apart from both answers, so a failure to read the exit
// code shows up.
DWORD TryOnThread(CRITICAL_SECTION* section)
{
    HANDLE thread = CreateThread(nullptr, 0, TryFromOtherThread, section, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

TEST(CriticalSectionTest, IsReentrantAndHeldUntilEveryEnterIsLeft)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(TryOnThread(&section), 0u);
    LeaveCriticalSection(&section);
    // Two enters and one leave: the section is still held, so the other thread must fail.
    EXPECT_EQ(TryOnThread(&section), 0u);
    LeaveCriticalSection(&section);
    EXPECT_EQ(TryOnThread(&section), 1u);
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, SingleLockReleasesOnDestruction)
{
    CCriticalSection lock;
    {
        CSingleLock single(&lock, TRUE);
        EXPECT_TRUE(single.IsLocked());
        // Locking again succeeds without entering the section a second time. If it did enter, the
        // single release on destruction would leave one level held and the last probe would answer
        // 0.
        EXPECT_TRUE(single.Lock()); // no second level
        EXPECT_EQ(TryOnThread(lock), 0u);
    }
    EXPECT_EQ(TryOnThread(lock), 1u);
}

TEST(CriticalSectionTest, EventLocksWaitWithTheirTimeout)
{
    // CEvent takes the initial state first and manual reset second, the reverse of CreateEvent, so
    // this event is manual-reset and not signalled.
    CEvent event(FALSE, TRUE);
    CSingleLock single(&event);
    EXPECT_FALSE(single.Lock(10));
    EXPECT_FALSE(single.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(single.Lock(0));
    EXPECT_TRUE(single.Unlock());
    // Neither the lock nor the unlock reset the manual-reset event.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
}

TEST(TickTest, CountsForwardInMilliseconds)
{
    const ULONGLONG before = GetTickCount64();
    Sleep(20);
    const ULONGLONG after = GetTickCount64();
    // One millisecond less than the sleep is accepted, since both readings are whole milliseconds.
    EXPECT_GE(after - before, 19u);
    // The 32-bit count is the low half of the 64-bit one.
    const DWORD low = GetTickCount();
    // The unsigned subtraction stays right when the 32-bit count wraps: from 0xFFFFFFFB to 5 gives
    // 10.
    EXPECT_LE(static_cast<DWORD>(low - static_cast<DWORD>(after)), 1000u);
}

} // namespace
