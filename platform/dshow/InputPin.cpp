/*
 * Implements the receiving end of push-mode connections, where an upstream output pin calls
 * Receive with each sample. CheckStreaming gates that path on the filter's state, m_bFlushing and
 * m_bRunTimeError. The allocator is agreed through GetAllocator and NotifyAllocator, decommitted
 * in Inactive and given up in BreakConnect. The rendered pin adds the end of the stream:
 * EndOfStream records it, and DoCompleteHandling reports it at once or on the next Run, guarded
 * against a second report until Active, Run or EndFlush rearms it.
 */
#include <platform/dshow/InputPin.h>

#include <cstring>

CBaseInputPin::CBaseInputPin(LPCWSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_INPUT)
{
}

CBaseInputPin::~CBaseInputPin()
{
    if (m_pAllocator) {
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
}

STDMETHODIMP CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMemInputPin))
        return GetInterface(static_cast<IMemInputPin*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** ppAllocator)
{
    CheckPointer(ppAllocator, E_POINTER);
    CAutoLock lock(m_pLock);
    if (!m_pAllocator) {
        // The pin keeps the reference from the creation, so later calls hand out the same
        // allocator until NotifyAllocator replaces it or BreakConnect drops it.
        const HRESULT hr = CreateMemoryAllocator(&m_pAllocator);
        if (FAILED(hr)) {
            *ppAllocator = nullptr;
            return hr;
        }
    }
    *ppAllocator = m_pAllocator;
    m_pAllocator->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly)
{
    CheckPointer(pAllocator, E_POINTER);
    CAutoLock lock(m_pLock);
    IMemAllocator* old = m_pAllocator;
    // AddRef comes before the old allocator's Release because both may be the same object, as when
    // the output pin settles on what GetAllocator returned; releasing first could destroy it.
    pAllocator->AddRef();
    m_pAllocator = pAllocator;
    if (old)
        old->Release();
    m_bReadOnly = bReadOnly;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*)
{
    return E_NOTIMPL;
}

HRESULT CBaseInputPin::CheckStreaming()
{
    // The order decides the answer when several conditions hold: a flush hides an earlier run-time
    // error and gives S_FALSE, a refusal without failure.
    if (IsStopped())
        return VFW_E_WRONG_STATE;
    if (m_bFlushing)
        return S_FALSE;
    if (m_bRunTimeError)
        return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;

    IMediaSample2* pSample2 = nullptr;
    if (SUCCEEDED(pSample->QueryInterface(__uuidof(IMediaSample2), reinterpret_cast<void**>(&pSample2))) && pSample2) {
        hr = pSample2->GetProperties(sizeof m_SampleProps, reinterpret_cast<BYTE*>(&m_SampleProps));
        pSample2->Release();
        if (FAILED(hr))
            return hr;
    } else {
        // For a plain IMediaSample the structure is assembled call by call, so derived pins can
        // read SampleProps() on both paths. Without the clearing, flags of the previous sample
        // would remain, as the code below only adds bits.
        std::memset(&m_SampleProps, 0, sizeof m_SampleProps);
        m_SampleProps.cbData = sizeof m_SampleProps;
        hr = pSample->GetTime(&m_SampleProps.tStart, &m_SampleProps.tStop);
        if (SUCCEEDED(hr)) {
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_TIMEVALID;
            // GetTime succeeds with VFW_S_NO_STOP_TIME when only the start is known; TIMEVALID is
            // then set without STOPVALID.
            if (hr == S_OK)
                m_SampleProps.dwSampleFlags |= AM_SAMPLE_STOPVALID;
        }
        AM_MEDIA_TYPE* pType = nullptr;
        if (pSample->GetMediaType(&pType) == S_OK) {
            // The pin keeps the copy until the next sample.
            m_ReceivedType = *pType;
            DeleteMediaType(pType);
            m_SampleProps.pMediaType = &m_ReceivedType;
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_TYPECHANGED;
        }
        if (pSample->IsSyncPoint() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
        if (pSample->IsPreroll() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_PREROLL;
        if (pSample->IsDiscontinuity() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
        m_SampleProps.lActual = pSample->GetActualDataLength();
        m_SampleProps.cbBuffer = pSample->GetSize();
        pSample->GetPointer(&m_SampleProps.pbBuffer);
    }

    if ((m_SampleProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED) && m_SampleProps.pMediaType) {
        const CMediaType changed(*m_SampleProps.pMediaType);
        if (CheckMediaType(&changed) != S_OK) {
            // Set before EndOfStream so that CRenderedInputPin::EndOfStream, which asks
            // CheckStreaming, gets VFW_E_RUNTIME_ERROR and does not report EC_COMPLETE for an
            // aborted stream. Later samples are refused too, until EndFlush or Inactive clears the
            // flag.
            m_bRunTimeError = TRUE;
            EndOfStream();
            m_pFilter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
            return VFW_E_INVALIDMEDIATYPE;
        }
    }
    return S_OK;
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed)
{
    CheckPointer(pSamples, E_POINTER);
    HRESULT hr = S_OK;
    LONG processed = 0;
    while (processed < nSamples) {
        hr = Receive(pSamples[processed]);
        // S_FALSE ends the batch as an error does: if a flush begins before the third of five
        // samples, processed is 2 and the result S_FALSE. Zero samples give S_OK.
        if (hr != S_OK)
            break;
        ++processed;
    }
    if (nSamplesProcessed)
        *nSamplesProcessed = processed;
    return hr;
}

STDMETHODIMP CBaseInputPin::ReceiveCanBlock()
{
    const int pins = m_pFilter->GetPinCount();
    int outputs = 0;
    for (int i = 0; i < pins; ++i) {
        CBasePin* pin = m_pFilter->GetPin(i);
        PIN_DIRECTION dir;
        if (!pin || FAILED(pin->QueryDirection(&dir)) || dir != PINDIR_OUTPUT)
            continue;
        IPin* connected = pin->GetConnected();
        if (!connected)
            continue;
        ++outputs;
        IMemInputPin* input = nullptr;
        if (SUCCEEDED(connected->QueryInterface(__uuidof(IMemInputPin), reinterpret_cast<void**>(&input))) && input) {
            const HRESULT hr = input->ReceiveCanBlock();
            input->Release();
            // Anything but S_FALSE, a failure included, counts as may block. With two connected
            // outputs answering S_FALSE and then S_OK, the loop returns S_OK at the second.
            if (hr != S_FALSE)
                return S_OK;
        } else {
            return S_OK;
        }
    }
    return outputs == 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CBaseInputPin::BeginFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = TRUE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = FALSE;
    m_bRunTimeError = FALSE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::Notify(IBaseFilter*, Quality)
{
    return E_NOTIMPL;
}

HRESULT CBaseInputPin::PassNotify(Quality& q)
{
    if (m_pQSink)
        return m_pQSink->Notify(m_pFilter, q);
    if (!m_Connected)
        return VFW_E_NOT_FOUND;
    IQualityControl* upstream = nullptr;
    if (FAILED(m_Connected->QueryInterface(__uuidof(IQualityControl), reinterpret_cast<void**>(&upstream))) ||
        !upstream)
        return VFW_E_NOT_FOUND;
    const HRESULT hr = upstream->Notify(m_pFilter, q);
    upstream->Release();
    return hr;
}

HRESULT CBaseInputPin::BreakConnect()
{
    if (m_pAllocator) {
        // If this fails, the allocator stays held and the error is returned, so a repeated call
        // tries again.
        const HRESULT hr = m_pAllocator->Decommit();
        if (FAILED(hr))
            return hr;
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    return S_OK;
}

HRESULT CBaseInputPin::Inactive()
{
    // Cleared before the allocator check, so a pin without an allocator also loses its error
    // state.
    m_bRunTimeError = FALSE;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    m_bFlushing = FALSE;
    return m_pAllocator->Decommit();
}

// ---- CRenderedInputPin ----

CRenderedInputPin::CRenderedInputPin(LPCWSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                                     LPCWSTR pName)
    : CBaseInputPin(pObjectName, pFilter, pLock, phr, pName)
{
}

STDMETHODIMP CRenderedInputPin::EndOfStream()
{
    const HRESULT hr = CheckStreaming();
    if (hr == S_OK) {
        // Remembered even while paused, because Run then has to make the report; only a running
        // filter reports from here.
        m_bAtEndOfStream = TRUE;
        FILTER_STATE fs;
        if (SUCCEEDED(m_pFilter->GetState(0, &fs)) && fs == State_Running)
            DoCompleteHandling();
    }
    return hr;
}

STDMETHODIMP CRenderedInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    m_bAtEndOfStream = FALSE;
    m_bCompleteNotified = FALSE;
    return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Active()
{
    m_bAtEndOfStream = FALSE;
    m_bCompleteNotified = FALSE;
    return CBaseInputPin::Active();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME)
{
    // Rearmed before the check, so a pause and a new Run after the end report EC_COMPLETE again.
    m_bCompleteNotified = FALSE;
    if (m_bAtEndOfStream)
        DoCompleteHandling();
    return S_OK;
}

void CRenderedInputPin::DoCompleteHandling()
{
    // The exchange tests and sets in one step: if EndOfStream and Run get here on two threads, one
    // sees FALSE and notifies, the other sees TRUE and does nothing.
    if (!m_bCompleteNotified.exchange(TRUE))
        m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(m_pFilter)));
}
