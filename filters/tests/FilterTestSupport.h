// What the filter tests share: filters made from the library's class table
// in this process, pin counts, and the built library registered in a fresh
// machine store for tests that go through the component runtime.
#pragma once

#include <filters/FactoryTable.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/DShow.h>

#include <QString>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tavex::filters::testing {

// Records the times and flags of what it receives, and its ends of
// stream, on the caller's thread; it never blocks and takes any type.
class CTimesSink : public CBaseFilter
{
public:
    explicit CTimesSink(HRESULT* phr)
        : CBaseFilter(u"Times sink", nullptr, &m_lock, GUID_NULL, phr), m_pin(this, &m_lock, phr)
    {
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    struct Times {
        REFERENCE_TIME start, stop;
        LONG length;
        bool sync, preroll;
    };
    std::vector<Times> Received()
    {
        std::lock_guard<std::mutex> hold(m_samplesLock);
        return m_samples;
    }
    bool WaitFor(size_t n, int seconds = 10)
    {
        std::unique_lock<std::mutex> hold(m_samplesLock);
        return m_changed.wait_for(hold, std::chrono::seconds(seconds), [&] { return m_samples.size() >= n; });
    }
    // Waits for the end of the stream; the number of ends seen.
    int WaitForEnd(int seconds = 10)
    {
        std::unique_lock<std::mutex> hold(m_samplesLock);
        m_changed.wait_for(hold, std::chrono::seconds(seconds), [&] { return m_ends > 0; });
        return m_ends;
    }

private:
    class Pin : public CBaseInputPin
    {
    public:
        Pin(CTimesSink* f, CCritSec* lock, HRESULT* phr) : CBaseInputPin(u"Times", f, lock, phr, u"In"), m_owner(f) {}
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        STDMETHODIMP Receive(IMediaSample* sample) override
        {
            REFERENCE_TIME start = 0, stop = 0;
            sample->GetTime(&start, &stop);
            std::lock_guard<std::mutex> hold(m_owner->m_samplesLock);
            m_owner->m_samples.push_back({start, stop, sample->GetActualDataLength(), sample->IsSyncPoint() == S_OK,
                                          sample->IsPreroll() == S_OK});
            m_owner->m_changed.notify_all();
            return S_OK;
        }
        STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }
        STDMETHODIMP EndOfStream() override
        {
            std::lock_guard<std::mutex> hold(m_owner->m_samplesLock);
            ++m_owner->m_ends;
            m_owner->m_changed.notify_all();
            return S_OK;
        }

    private:
        CTimesSink* m_owner;
    };
    CCritSec m_lock;
    Pin m_pin;
    std::mutex m_samplesLock;
    std::condition_variable m_changed;
    std::vector<Times> m_samples;
    int m_ends = 0;
};

// A new filter of a class of the table (its creation function), or null.
CComPtr<IBaseFilter> NewFilter(REFCLSID clsid, HRESULT* phr = nullptr);
int PinCount(IBaseFilter* filter);
// Every truncation of the bytes, then 3,000 copies with one to four bytes
// changed at random (a fixed seed), each handed to attempt.
void ForEachDamage(const QByteArray& original, const std::function<void(const QByteArray&)>& attempt);

// Runs the graph until it completes (or aborts, or 20 s pass), then stops
// it; true when it completed.
bool RunToEnd(IGraphBuilder* graph);

// Registers the built TavexFilters into a fresh store that the runtime
// reads while the object lives; the system filters are registered too.
class RegisteredLibrary
{
public:
    RegisteredLibrary();
    ~RegisteredLibrary();
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace tavex::filters::testing
