/*
 * Signals events and semaphores once a clock reaches their times. An advise enters the list
 * through AddAdvise, which at once fires whatever is already due. After that TriggerThrough is run
 * by the system clock's own thread, or on the manual clock by the caller that moves the time.
 * m_adviseLock guards the list and m_timeLock the last time handed out; neither mutex is
 * recursive, so each is released before a method that takes it again is called.
 */
#include <platform/dshow/ManualClock.h>
#include <platform/dshow/RefClock.h>

#include <platform/win/Sync.h>

#include <algorithm>
#include <chrono>
#include <new>

// ---- CBaseReferenceClock ----

CBaseReferenceClock::CBaseReferenceClock(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT*) : CUnknown(pName, pUnk) {}

CBaseReferenceClock::~CBaseReferenceClock() = default;

STDMETHODIMP CBaseReferenceClock::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IReferenceClock))
        return GetInterface(static_cast<IReferenceClock*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseReferenceClock::GetTime(REFERENCE_TIME* pTime)
{
    CheckPointer(pTime, E_POINTER);
    // Read before the lock, so two threads can arrive out of order. If one reads 100 while another
    // reads and stores 105, the first returns 105 too.
    const REFERENCE_TIME now = GetPrivateTime();
    std::lock_guard<std::mutex> lock(m_timeLock);
    m_lastTime = std::max(m_lastTime, now);
    *pTime = m_lastTime;
    return S_OK;
}

HRESULT CBaseReferenceClock::AddAdvise(REFERENCE_TIME due, REFERENCE_TIME period, HANDLE handle, DWORD_PTR* pCookie)
{
    {
        std::lock_guard<std::mutex> lock(m_adviseLock);
        const DWORD_PTR cookie = m_nextCookie++;
        m_advises.push_back({cookie, due, period, handle});
        *pCookie = cookie;
    }
    // Due already: fire now rather than at the next wake-up.
    REFERENCE_TIME now = 0;
    // The block above has released m_adviseLock, which TriggerThrough and the system clock's
    // OnAdviseAdded both take again.
    GetTime(&now);
    TriggerThrough(now);
    OnAdviseAdded();
    return S_OK;
}

STDMETHODIMP CBaseReferenceClock::AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                                             DWORD_PTR* pdwAdviseCookie)
{
    CheckPointer(pdwAdviseCookie, E_POINTER);
    *pdwAdviseCookie = 0;
    if (!hEvent)
        return E_INVALIDARG;
    REFERENCE_TIME due = 0;
    // A sum beyond 64 bits is refused, since a wrapped due time would lie in the past and fire at
    // once.
    if (__builtin_add_overflow(baseTime, streamTime, &due))
        return E_INVALIDARG;
    return AddAdvise(due, 0, reinterpret_cast<HANDLE>(hEvent), pdwAdviseCookie);
}

STDMETHODIMP CBaseReferenceClock::AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime,
                                                 HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie)
{
    CheckPointer(pdwAdviseCookie, E_POINTER);
    *pdwAdviseCookie = 0;
    // TriggerThrough divides by the period and takes zero to mean a one-shot event, so zero must
    // not enter the list from here.
    if (!hSemaphore || periodTime <= 0 || startTime < 0)
        return E_INVALIDARG;
    return AddAdvise(startTime, periodTime, reinterpret_cast<HANDLE>(hSemaphore), pdwAdviseCookie);
}

STDMETHODIMP CBaseReferenceClock::Unadvise(DWORD_PTR dwAdviseCookie)
{
    std::lock_guard<std::mutex> lock(m_adviseLock);
    auto it = std::find_if(m_advises.begin(), m_advises.end(),
                           [dwAdviseCookie](const Advise& a) { return a.cookie == dwAdviseCookie; });
    // A one-shot advise leaves the list when it fires, so cancelling it afterwards ends here.
    if (it == m_advises.end())
        return S_FALSE;
    m_advises.erase(it);
    return S_OK;
}

void CBaseReferenceClock::TriggerThrough(REFERENCE_TIME now)
{
    std::lock_guard<std::mutex> lock(m_adviseLock);
    for (auto it = m_advises.begin(); it != m_advises.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        if (it->period == 0) {
            SetEvent(it->handle);
            it = m_advises.erase(it);
            continue;
        }
        // One release for each period that has come.
        const REFERENCE_TIME periods = (now - it->due) / it->period + 1;
        ReleaseSemaphore(it->handle, static_cast<LONG>(std::min<REFERENCE_TIME>(periods, 0x7FFFFFFF)), nullptr);
        // With due 100, period 30 and now 175 the semaphore is released three times (for 100, 130
        // and 160) and due becomes 190, the first time after now.
        it->due += periods * it->period;
        ++it;
    }
}

REFERENCE_TIME CBaseReferenceClock::NextDueLocked() const
{
    REFERENCE_TIME next = MAX_TIME;
    for (const Advise& a : m_advises)
        next = std::min(next, a.due);
    return next;
}

// ---- CSystemClock ----

CSystemClock::CSystemClock(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr) : CBaseReferenceClock(pName, pUnk, phr) {}

CSystemClock::~CSystemClock()
{
    StopThread();
}

// May run more than once: a second call finds m_thread already moved out and joins nothing. The
// join happens outside m_adviseLock, because the loop needs that lock to see m_bShutdown and
// return.
void CSystemClock::StopThread()
{
    // Taken under the lock that starts it, so that no advise starts another.
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_adviseLock);
        m_bShutdown = true;
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable())
        thread.join();
}

CUnknown* CSystemClock::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CSystemClock(u"System clock", pUnk, phr);
}

REFERENCE_TIME CSystemClock::GetPrivateTime()
{
    using namespace std::chrono;
    return duration_cast<duration<REFERENCE_TIME, std::ratio<1, UNITS>>>(steady_clock::now().time_since_epoch())
        .count();
}

void CSystemClock::OnAdviseAdded()
{
    {
        std::lock_guard<std::mutex> lock(m_adviseLock);
        // The thread starts with the first advise, so a clock that is only read has none. After
        // StopThread no new one is started.
        if (!m_thread.joinable() && !m_bShutdown)
            m_thread = std::thread([this] { ThreadLoop(); });
    }
    m_wake.notify_all();
}

void CSystemClock::ThreadLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_adviseLock);
            if (m_bShutdown)
                return;
            const REFERENCE_TIME due = NextDueLocked();
            const REFERENCE_TIME now = GetPrivateTime();
            if (due > now) {
                const REFERENCE_TIME wait = std::min<REFERENCE_TIME>(due - now, 100 * MILLISECONDS);
                // The wait is in 100-ns units, so dividing by 10 gives microseconds, and the added
                // one rounds up: 25 units become 3 microseconds. The cap makes the loop look again
                // regularly, also with an empty list, where due is MAX_TIME.
                m_wake.wait_for(lock, std::chrono::microseconds(wait / 10 + 1));
                if (m_bShutdown)
                    return;
            }
        }
        REFERENCE_TIME now = 0;
        GetTime(&now);
        TriggerThrough(now);
    }
}

// ---- CManualReferenceClock ----

CManualReferenceClock::CManualReferenceClock(REFERENCE_TIME start)
    : CBaseReferenceClock(u"Manual clock", nullptr, nullptr), m_now(start)
{
}

void CManualReferenceClock::SetTime(REFERENCE_TIME t)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An earlier time leaves the clock where it is, and advises are then fired through the
        // time kept, not the one passed in.
        m_now = std::max(m_now, t);
        t = m_now;
    }
    TriggerThrough(t);
}

void CManualReferenceClock::Advance(REFERENCE_TIME delta)
{
    REFERENCE_TIME t;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A negative step counts as zero.
        m_now += std::max<REFERENCE_TIME>(delta, 0);
        t = m_now;
    }
    // This clock has no thread: due advises fire on the caller's thread before Advance returns.
    TriggerThrough(t);
}

REFERENCE_TIME CManualReferenceClock::Now()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_now;
}

REFERENCE_TIME CManualReferenceClock::GetPrivateTime()
{
    return Now();
}
