// The timeline lock: immediate when free, a wait that serves the pump
// window's events past the two seconds, cancellation, the scoped lock, and
// clearing that waits for the Overlay filter's lock.
#include "TimelineFixture.h"

#include <interfaces/LibraryInterfaces.h>

#include <overlays/OverlayText.h>

#include <platform/dshow/BaseFilter.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace tavex::timeline::testing;
using namespace std::chrono_literals;

namespace {

using LockTest = TimelineTest;

// Turns a fixed number into a window handle. No window is created for it.
HWND PumpWindow()
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
}

// Holds the timeline's lock on its own thread until told to let go.
class Holder
{
public:
    // Returns only once the thread has the lock, so a test may count on it being held from the
    // next line on. The same thread has to unlock, because a recursive lock belongs to the thread
    // that took it.
    explicit Holder(QVXDSTimeline& t)
        : m_thread([this, &t] {
              EXPECT_EQ(t.LockTimeline(TRUE), 0);
              m_held.set_value();
              m_release.get_future().wait();
              t.UnlockTimeline();
          })
    {
        m_held.get_future().wait();
    }
    ~Holder()
    {
        // The thread waits for this signal, so joining before releasing would never end.
        Release();
        m_thread.join();
    }
    void Release()
    {
        // A test may release early and the destructor releases again. Setting a promise twice
        // throws, so only the first call gets through.
        if (!m_released.exchange(true))
            m_release.set_value();
    }

private:
    std::promise<void> m_held;
    std::promise<void> m_release;
    std::atomic<bool> m_released{false};
    // Declared last because members are initialised in order: the thread uses both promises as
    // soon as it starts.
    std::thread m_thread;
};

} // namespace

TEST_F(LockTest, AFreeLockIsTakenAtOnceAndIsRecursive)
{
    QVXDSTimeline t(PumpWindow(), FALSE, FALSE);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(t.LockTimeline(FALSE), 0);
    // The second call succeeds because the same thread already holds the lock. Each successful
    // call needs its own unlock.
    EXPECT_EQ(t.LockTimeline(TRUE), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    t.UnlockTimeline();
    t.UnlockTimeline();
}

TEST_F(LockTest, AWaitPastTwoSecondsServesThePumpAndEndsWithTheLock)
{
    QVXDSTimeline t(PumpWindow(), FALSE, FALSE);
    Holder holder(t);
    std::atomic<int> served{0};
    // The timer belongs to this thread, which is about to block in LockTimeline. It can tick only
    // if the wait itself processes events, so a count above 0 proves that it does.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++served; });
    tick.start(50);
    // Another thread must let go, since this one is inside the wait. 2300 ms is past the two
    // seconds, with 300 ms to spare for the lower bound checked below.
    std::thread releaser([&] {
        std::this_thread::sleep_for(2300ms);
        holder.Release();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(t.LockTimeline(FALSE), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    releaser.join();
    EXPECT_GE(waited, 2000ms);
    EXPECT_GT(served.load(), 0);
    t.UnlockTimeline();
}

TEST_F(LockTest, CancelEndsTheWaitAndTheScopedLockUnlocksNothing)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    Holder holder(t);
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        t.SetCancelLock();
    });
    {
        // Acquire fails, so the scoped lock owns nothing. Neither Release nor its destructor may
        // unlock what the other thread holds.
        QVXDSTimelineLock lock(&t);
        EXPECT_FALSE(lock.Acquire(TRUE));
        EXPECT_EQ(lock.Release(), 0);
    }
    canceller.join();
    // The cancel request stays set: a new attempt ends with 2 (cancelled) instead of 0 (taken)
    // until ResetCancelLock is called.
    EXPECT_EQ(t.LockTimeline(TRUE), 2);
    // The holder still holds it: a cancelled release unlocked nothing.
    t.ResetCancelLock();
    std::atomic<bool> got{false};
    std::thread other([&] {
        QVXDSTimeline* p = &t;
        // A waiting caller sees the lock as soon as the holder lets go.
        got = p->LockTimeline(TRUE) == 0;
        p->UnlockTimeline();
    });
    // After 100 ms the second thread must still be waiting. Had the cancelled scoped lock released
    // anything, it would have got in by now.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(got.load());
    holder.Release();
    other.join();
    EXPECT_TRUE(got.load());
}

TEST_F(LockTest, UpdateVideoGroupFormatGivesUpWhenCancelled)
{
    QVXDSTimeline t(nullptr, TRUE, FALSE);
    Holder holder(t);
    // Cancelled before the call, so the update meets a held lock and must return an error instead
    // of waiting for the holder.
    t.SetCancelLock();
    EXPECT_EQ(t.UpdateVideoGroupFormat(TRUE), E_FAIL);
}

namespace {

// The Overlay filter as far as the timeline reaches it: its lock.
class COverlayDouble final : public CBaseFilter, public IOverlayFilter
{
public:
    COverlayDouble() : CBaseFilter(u"Overlay double", nullptr, &m_filterLock, CLSID_Overlay) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // This answer lets the timeline get the overlay interface from the filter. Every other
        // request goes to the base class.
        if (riid == IID_OF(IOverlayFilter))
            return GetInterface(static_cast<IOverlayFilter*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return nullptr; }

    STDMETHODIMP SetOverlayArray(CArray<COverlay*>*) override { return S_OK; }
    STDMETHODIMP SetOverlaysEnabled(BOOL) override { return S_OK; }
    STDMETHODIMP SetDisableFading(BOOL) override { return S_OK; }
    STDMETHODIMP SetShowSingleFrameImages(BOOL) override { return S_OK; }
    STDMETHODIMP SetCornerImage(BOOL, Gdiplus::Bitmap*) override { return S_OK; }
    STDMETHODIMP SetWatermark(BOOL, const CString*, float, float, float, float, BOOL, BOOL, BOOL, BOOL, DWORD, int,
                              BOOL, int, int, Gdiplus::Bitmap*) override
    {
        return S_OK;
    }
    STDMETHODIMP SetFrameBitmap(Gdiplus::Bitmap*, int) override { return S_OK; }
    // Hands out the very lock the test's drawing thread takes, which makes the two sides exclude
    // each other.
    STDMETHODIMP GetLock(CSyncObject** lock) override
    {
        *lock = &s_drawLock;
        return S_OK;
    }
    STDMETHODIMP SetStretchToFit(BOOL) override { return S_OK; }
    STDMETHODIMP ClearTransitions() override { return S_OK; }
    STDMETHODIMP AddTransition(REFERENCE_TIME, REFERENCE_TIME, const CString&) override { return S_OK; }
    STDMETHODIMP SetSampleReadyCallback(BOOL, IUnknown*) override { return S_OK; }

    // Static, so the test can lock it without reaching the filter instance the timeline created.
    static inline CCriticalSection s_drawLock;

private:
    CCritSec m_filterLock;
};

CUnknown* CreateOverlayDouble(LPUNKNOWN, HRESULT*)
{
    return new COverlayDouble();
}

// The drawing thread and the clearing thread share these, hence the atomics.
std::atomic<int> g_overlaysAlive{0};
std::atomic<bool> g_drawing{false};
std::atomic<bool> g_deletedWhileDrawing{false};

// An overlay that notes whether it was freed while the filter drew.
class CWatchedOverlay final : public COverlayRectangle
{
public:
    CWatchedOverlay() { ++g_overlaysAlive; }
    ~CWatchedOverlay() override
    {
        if (g_drawing)
            g_deletedWhileDrawing = true;
        --g_overlaysAlive;
    }
};

} // namespace

TEST_F(LockTest, ClearTimelineWaitsForTheOverlayFiltersLock)
{
    // Must come before the timeline is built, because the constructor creates the filter by this
    // class ID. The inner block ends the timeline before the class is unregistered.
    tavex::dshow::RegisterBuiltInClass({CLSID_Overlay, u"Overlay double", CreateOverlayDouble, nullptr});
    {
        QVXDSTimeline t(nullptr, TRUE, FALSE);
        ASSERT_NE(t.m_pOverlayFilter.p, nullptr);
        t.m_arrOverlays.Add(new CWatchedOverlay());
        std::promise<void> drawingStarted;
        std::thread drawer([&] {
            CSingleLock lock(&COverlayDouble::s_drawLock, TRUE);
            g_drawing = true;
            drawingStarted.set_value();
            std::this_thread::sleep_for(300ms);
            // Cleared while the lock is still held, since the lock object is destroyed only at the
            // end of the lambda. An overlay freed after a proper wait therefore never sees the
            // flag set.
            g_drawing = false;
        });
        // Waits until the drawer has the lock. Otherwise ClearTimeline could win the race and
        // there would be nothing to wait for.
        drawingStarted.get_future().wait();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(t.ClearTimeline(), S_OK);
        // The lock is held for about 300 ms, but the clock starts a little after the drawing does,
        // so 200 ms is the bound.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
        drawer.join();
        EXPECT_FALSE(g_deletedWhileDrawing.load());
        EXPECT_EQ(g_overlaysAlive.load(), 0);
    }
    tavex::dshow::UnregisterBuiltInClass(CLSID_Overlay);
}
