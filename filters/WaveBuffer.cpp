/*
 * Reduces incoming audio buffers to single level values and stores them one after another in an
 * array registered by the host. The COM object owns a one-pin filter and its input pin; both point
 * back to it, and it hands interface queries for the filter on to that filter. Samples enter
 * through the pin's Receive, which runs Append under the receive lock, while interface queries
 * take the separate filter lock. SetBuffer supplies the target and SetFormatAndRange the frame
 * size and first index; until both have been called, no entry is stored.
 */
#include <filters/FilterFactories.h>
#include <filters/WaveBuffer.h>

#include <QtEndian>

#include <new>

namespace tavex::filters {

class CWaveBufferFilter final : public CBaseFilter
{
public:
    CWaveBufferFilter(CWaveBuffer* owner, LPUNKNOWN pUnk, CCritSec* lock, HRESULT* phr)
        : CBaseFilter(u"Plindorex Wave Buffer", pUnk, lock, CLSID_WaveBuffer, phr), m_owner(owner)
    {
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;

private:
    CWaveBuffer* m_owner;
};

class CWaveBufferInputPin final : public CRenderedInputPin
{
public:
    CWaveBufferInputPin(CWaveBuffer* owner, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock, HRESULT* phr)
        : CRenderedInputPin(u"Wave Buffer input", filter, lock, phr, u"Input"), m_owner(owner),
          m_receiveLock(receiveLock)
    {
    }
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* pSample) override
    {
        CAutoLock lock(m_receiveLock);
        return m_owner->Append(pSample);
    }
    STDMETHODIMP EndOfStream() override
    {
        // Shares the lock with Receive, so the end of the stream waits for a sample still inside
        // Append.
        CAutoLock lock(m_receiveLock);
        return CRenderedInputPin::EndOfStream();
    }

private:
    CWaveBuffer* m_owner;
    CCritSec* m_receiveLock;
};

CBasePin* CWaveBufferFilter::GetPin(int n)
{
    // The pin belongs to the outer object, not to the filter, and is null until the constructor
    // has made it.
    return n == 0 ? static_cast<CBasePin*>(m_owner->m_pin.get()) : nullptr;
}

CWaveBuffer::CWaveBuffer(LPUNKNOWN pUnk, HRESULT* phr) : CUnknown(u"Plindorex Wave Buffer", pUnk)
{
    // The filter is aggregated by this object: its IUnknown calls come here.
    m_filter = std::make_unique<CWaveBufferFilter>(this, GetOwner(), &m_filterLock, phr);
    m_pin = std::make_unique<CWaveBufferInputPin>(this, m_filter.get(), &m_filterLock, &m_receiveLock, phr);
}

CWaveBuffer::~CWaveBuffer()
{
    // Teardown runs from the dependent object back: the pass-through was created over the pin, and
    // the pin was built with a pointer to the filter.
    if (m_pPosition)
        m_pPosition->Release();
    m_pin.reset();
    m_filter.reset();
}

STDMETHODIMP CWaveBuffer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    CAutoLock lock(&m_filterLock);
    if (riid == __uuidof(IWaveBuffer))
        return GetInterface(static_cast<IWaveBuffer*>(this), ppv);
    if (riid == __uuidof(IBaseFilter) || riid == __uuidof(IMediaFilter) || riid == __uuidof(IPersist))
        return m_filter->NonDelegatingQueryInterface(riid, ppv);
    if (riid == __uuidof(IMediaPosition) || riid == __uuidof(IMediaSeeking)) {
        // Created on the first request and kept for later ones. A failure leaves the pointer null,
        // so the next query tries again.
        if (!m_pPosition) {
            const HRESULT hr = CreatePosPassThru(GetOwner(), TRUE, m_pin.get(), &m_pPosition);
            if (FAILED(hr)) {
                m_pPosition = nullptr;
                return hr;
            }
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CWaveBuffer::SetBuffer(int* pEntries, int* pCapacity, CSyncObject* pLock)
{
    m_pEntries = pEntries;
    m_pCapacity = pCapacity;
    m_pLock = pLock;
    return S_OK;
}

STDMETHODIMP CWaveBuffer::SetFormatAndRange(int nFramesPerEntry, int nFactorA, int nSamplesPerSec, int nFactorB,
                                            REFERENCE_TIME rtStreamStart, REFERENCE_TIME rtEntryZero)
{
    m_nFramesPerEntry = nFramesPerEntry;
    m_nFactorA = nFactorA;
    m_nSamplesPerSec = nSamplesPerSec;
    m_nFactorB = nFactorB;
    m_rtBase = rtStreamStart;
    m_rtPosition = rtStreamStart;
    // Converts the distance from entry zero, in 100 ns units, to frames and then to an index. With
    // 20000000 units, 44100 samples per second and 441 frames per entry, that is 88200 frames and
    // index 200. Zero frames per entry would divide by zero, so the index is then 0.
    m_nNextEntry =
        nFramesPerEntry != 0 ? int((rtStreamStart - rtEntryZero) * nSamplesPerSec / 10000000 / nFramesPerEntry) : 0;
    return S_OK;
}

STDMETHODIMP CWaveBuffer::GetPosition(REFERENCE_TIME* pPosition)
{
    CheckPointer(pPosition, E_POINTER);
    *pPosition = m_rtPosition.load();
    return S_OK;
}

HRESULT CWaveBuffer::Append(IMediaSample* pSample)
{
    BYTE* data = nullptr;
    HRESULT hr = pSample->GetPointer(&data);
    if (FAILED(hr))
        return hr;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // Updated before the size checks, so a timed buffer too short to average still moves the
    // position; one without a time leaves it as it was.
    if (SUCCEEDED(pSample->GetTime(&start, &stop)))
        m_rtPosition = m_rtBase + start;
    // Bytes per frame: factors 2 and 16 give 4. Widening first keeps the product from overflowing
    // int.
    const long long frameBytes = (long long)m_nFactorA * m_nFactorB / 8;
    const LONG length = pSample->GetActualDataLength();
    // Zero factors, or less than one frame: nothing to average.
    if (frameBytes <= 0 || length < frameBytes)
        return S_OK;
    // Below 16 bits a frame is shorter than one value: read what fits.
    const long long frames = std::min<long long>(length / frameBytes, length / 2);
    if (frames <= 0)
        return S_OK;
    long long sum = 0;
    for (long long i = 0; i < frames; ++i) {
        const qint16 value = qFromLittleEndian<qint16>(data + 2 * i);
        // Widened before negation because -32768 has no positive 16-bit counterpart. Values 100
        // and -300 add up to 400, giving a mean of 200 and a stored entry of -200.
        sum += value < 0 ? -static_cast<long long>(value) : value;
    }
    const long long mean = sum / frames;
    if (!m_pEntries || !m_pCapacity)
        return S_OK;
    if (m_pLock)
        m_pLock->Lock();
    // Index and capacity are compared under the host's lock. When the array is full the value is
    // dropped and the index stays put, so storing resumes there if the host raises the capacity.
    const int next = m_nNextEntry.load();
    if (next >= 0 && next < *m_pCapacity) {
        // The mean lies between 0 and 32768, so its negation always fits 16 bits.
        m_pEntries[next] = static_cast<int>(static_cast<qint16>(-mean));
        m_nNextEntry = next + 1;
    }
    if (m_pLock)
        m_pLock->Unlock();
    return S_OK;
}

CUnknown* CreateWaveBuffer(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CWaveBuffer(pUnk, phr);
}

} // namespace tavex::filters
