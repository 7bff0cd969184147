// Wave Buffer: a renderer for level displays. For every audio buffer it
// appends the negated mean absolute amplitude to an array the host owns,
// under the host's lock and within the host's capacity.
// Tests: tests/test_wave_dest.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>
#include <platform/win/Sync.h>

#include <atomic>
#include <memory>

struct IWaveBuffer : IUnknown {
    STDMETHOD(SetBuffer)(int* pEntries, int* pCapacity, CSyncObject* pLock) PURE;
    STDMETHOD(SetFormatAndRange)
    (int nFramesPerEntry, int nFactorA, int nSamplesPerSec, int nFactorB, REFERENCE_TIME rtStreamStart,
     REFERENCE_TIME rtEntryZero) PURE;
    STDMETHOD(GetPosition)(REFERENCE_TIME* pPosition) PURE;
};
TAVEX_BIND_IID(IWaveBuffer, IID_IWaveBuffer)

namespace tavex::filters {

class CWaveBufferFilter;
class CWaveBufferInputPin;

class CWaveBuffer : public CUnknown, public IWaveBuffer
{
public:
    CWaveBuffer(LPUNKNOWN pUnk, HRESULT* phr);
    ~CWaveBuffer() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetBuffer(int* pEntries, int* pCapacity, CSyncObject* pLock) override;
    STDMETHODIMP SetFormatAndRange(int nFramesPerEntry, int nFactorA, int nSamplesPerSec, int nFactorB,
                                   REFERENCE_TIME rtStreamStart, REFERENCE_TIME rtEntryZero) override;
    STDMETHODIMP GetPosition(REFERENCE_TIME* pPosition) override;

    // One buffer's value appended (the pin's Receive).
    HRESULT Append(IMediaSample* pSample);
    int NextEntry() const { return m_nNextEntry.load(); }

private:
    friend class CWaveBufferInputPin;
    friend class CWaveBufferFilter;
    CCritSec m_filterLock;
    CCritSec m_receiveLock;
    std::unique_ptr<CWaveBufferFilter> m_filter;
    std::unique_ptr<CWaveBufferInputPin> m_pin;
    IUnknown* m_pPosition = nullptr;
    int* m_pEntries = nullptr;
    int* m_pCapacity = nullptr;
    CSyncObject* m_pLock = nullptr;
    int m_nFactorA = 0;
    int m_nFactorB = 0;
    int m_nFramesPerEntry = 0;
    int m_nSamplesPerSec = 0;
    std::atomic<int> m_nNextEntry{0};
    REFERENCE_TIME m_rtBase = 0;
    std::atomic<REFERENCE_TIME> m_rtPosition{0};
};

} // namespace tavex::filters
