// Reference clocks: CBaseReferenceClock keeps the advise list (one-shot
// events and periodic semaphores) over a time that only moves forward;
// CSystemClock runs on the machine's monotonic clock with a thread that
// fires the advises; CManualReferenceClock (ManualClock.h) moves only when
// told to, for tests. Tests: tests/test_clock_thread.cpp.
#pragma once

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/Interfaces.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CBaseReferenceClock : public CUnknown, public IReferenceClock
{
public:
    CBaseReferenceClock(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
    ~CBaseReferenceClock() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetTime(REFERENCE_TIME* pTime) override;
    // Events and semaphores are HANDLEs of platform/win. An advise whose time
    // has passed fires at once.
    STDMETHODIMP AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                            DWORD_PTR* pdwAdviseCookie) override;
    // E_INVALIDARG for a period that is not positive.
    STDMETHODIMP AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE hSemaphore,
                                DWORD_PTR* pdwAdviseCookie) override;
    // S_FALSE for a cookie that is not (or no longer) advised.
    STDMETHODIMP Unadvise(DWORD_PTR dwAdviseCookie) override;

protected:
    // The clock's own time, 100-ns units.
    virtual REFERENCE_TIME GetPrivateTime() = 0;
    // An advise was added; the next one may be due earlier.
    virtual void OnAdviseAdded() {}
    // Fires every advise due at `now`.
    void TriggerThrough(REFERENCE_TIME now);
    // The earliest time an advise is due (MAX_TIME when there is none); the
    // caller holds m_adviseLock.
    REFERENCE_TIME NextDueLocked() const;

    std::mutex m_adviseLock;

private:
    struct Advise {
        DWORD_PTR cookie;
        REFERENCE_TIME due;
        REFERENCE_TIME period; // 0 for a one-shot event
        HANDLE handle;
    };
    HRESULT AddAdvise(REFERENCE_TIME due, REFERENCE_TIME period, HANDLE handle, DWORD_PTR* pCookie);

    std::vector<Advise> m_advises;
    DWORD_PTR m_nextCookie = 1;
    std::mutex m_timeLock;
    REFERENCE_TIME m_lastTime = 0;
};

class CSystemClock : public CBaseReferenceClock
{
public:
    CSystemClock(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
    ~CSystemClock() override;

    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

protected:
    REFERENCE_TIME GetPrivateTime() override;
    void OnAdviseAdded() override;
    // Ends the advise thread and waits for it. A clock deriving from this
    // one calls it first in its destructor: the thread calls its
    // GetPrivateTime, which must not run on a part already destroyed.
    void StopThread();

private:
    void ThreadLoop();

    std::condition_variable m_wake;
    bool m_bShutdown = false;
    std::thread m_thread;
};
