// The ZoomPIP filter's pins: the main input, the camera input that blocks
// until its sample is used, and the output whose seeking goes through the
// PassThru over both inputs.
#include <filters/ZoomPIPFilter.h>
#include <filters/ZoomPIPFilter_p.h>

#include <new>

using namespace tavex::filters::zoompip;

// ---- CZoomTransformInputPin ----

CZoomTransformInputPin::CZoomTransformInputPin(LPCWSTR objectName, CZoomPIPFilter* filter, HRESULT* phr, LPCWSTR name)
    : CBaseInputPin(objectName, filter, &filter->m_csFilter, phr, name), m_pZoom(filter)
{
}

// The filter decides first, and the base class is asked only if it did not fail, so a refusal from
// the filter ends the attempt before the base class does any work on it.
HRESULT CZoomTransformInputPin::CheckConnect(IPin* pPin)
{
    const HRESULT hr = m_pZoom->CheckConnect(PINDIR_INPUT, pPin);
    return FAILED(hr) ? hr : CBaseInputPin::CheckConnect(pPin);
}

HRESULT CZoomTransformInputPin::BreakConnect()
{
    m_pZoom->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CZoomTransformInputPin::CompleteConnect(IPin* pReceivePin)
{
    const HRESULT hr = m_pZoom->CompleteConnect(PINDIR_INPUT, pReceivePin);
    return FAILED(hr) ? hr : CBaseInputPin::CompleteConnect(pReceivePin);
}

// With the output already connected, a new input type must also suit the type agreed there.
// Without an output connection any usable video type passes, and the output's own CheckMediaType
// does the matching later.
HRESULT CZoomTransformInputPin::CheckMediaType(const CMediaType* mt)
{
    // Every frame is read through its VIDEOINFOHEADER.
    if (!IsVideoInfo(mt))
        return E_INVALIDARG;
    CZoomTransformOutputPin* output = m_pZoom->m_pOutput;
    if (output && output->IsConnected())
        return m_pZoom->CheckTransform(mt, &output->CurrentMediaType());
    return S_OK;
}

// The base pin stores the type first; the filter takes it over only once that has worked, so the
// two do not end up with different types after a failure.
HRESULT CZoomTransformInputPin::SetMediaType(const CMediaType* mt)
{
    const HRESULT hr = CBasePin::SetMediaType(mt);
    return FAILED(hr) ? hr : m_pZoom->SetMediaType(PINDIR_INPUT, mt);
}

// The base Receive calls this too, so without a connected output both samples and the end of
// stream are refused before they reach the filter.
HRESULT CZoomTransformInputPin::CheckStreaming()
{
    if (!m_pZoom->m_pOutput || !m_pZoom->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    return CBaseInputPin::CheckStreaming();
}

// Runs under m_csReceive for the whole of the filter's work; EndOfStream takes the same lock, so
// the end cannot overtake a sample. S_OK from the filter sets m_evPIPConsumed, which wakes a
// camera thread blocked in CPIPInputPin::Receive. S_FALSE from the filter becomes S_OK without
// that signal, because upstream would take S_FALSE as a request to stop sending.
STDMETHODIMP CZoomTransformInputPin::Receive(IMediaSample* pSample)
{
    CAutoLock lock(&m_pZoom->m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK || IsFlushing())
        return hr;
    hr = m_pZoom->Receive(pSample);
    if (hr == S_OK)
        m_pZoom->m_evPIPConsumed.Set();
    else if (hr == S_FALSE)
        hr = S_OK;
    return hr;
}

STDMETHODIMP CZoomTransformInputPin::EndOfStream()
{
    CAutoLock lock(&m_pZoom->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr == S_OK)
        hr = m_pZoom->EndOfStream();
    return hr;
}

// Takes m_csFilter and not m_csReceive: a Receive in progress holds the latter, perhaps while
// blocked, and the flush has to get past it. The base class marks the pin as flushing first, so
// new samples are already refused when the filter begins its own flush.
STDMETHODIMP CZoomTransformInputPin::BeginFlush()
{
    CAutoLock lock(&m_pZoom->m_csFilter);
    if (!IsConnected() || !m_pZoom->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    const HRESULT hr = CBaseInputPin::BeginFlush();
    return FAILED(hr) ? hr : m_pZoom->BeginFlush();
}

STDMETHODIMP CZoomTransformInputPin::EndFlush()
{
    CAutoLock lock(&m_pZoom->m_csFilter);
    if (!IsConnected() || !m_pZoom->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The camera pictures queued before the flush belong to the old
    // position; the main input would meet them after it and drop its frames.
    if (static_cast<CZoomTransformInputPin*>(m_pZoom->m_pPIPInput) == this) {
        m_pZoom->EmptyPIPQueue();
        m_pZoom->m_pPIPInput->m_bEndOfStream = FALSE;
    }
    // The reverse of BeginFlush: the filter finishes first, and only then does the base class let
    // this pin accept samples again.
    const HRESULT hr = m_pZoom->EndFlush();
    return FAILED(hr) ? hr : CBaseInputPin::EndFlush();
}

STDMETHODIMP CZoomTransformInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    CBasePin::NewSegment(tStart, tStop, dRate);
    // The output's samples carry the main input's times: only its segment goes
    // downstream. The camera's, from its own thread, would race it there.
    if (static_cast<CZoomTransformInputPin*>(m_pZoom->m_pPIPInput) == this)
        return S_OK;
    return m_pZoom->NewSegment(tStart, tStop, dRate);
}

// ---- CPIPInputPin ----

CPIPInputPin::CPIPInputPin(CZoomPIPFilter* filter, HRESULT* phr)
    : CZoomTransformInputPin(u"ZoomPIP PIP input", filter, phr, u"PIP In")
{
}

// Copies the camera picture into the queue, then holds the camera's thread until the main input
// has drained it, which keeps the camera in step. Pictures that are skipped or cannot be queued
// still return S_OK, so upstream goes on delivering.
STDMETHODIMP CPIPInputPin::Receive(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    CZoomPIPFilter* f = m_pZoom;
    {
        // A Stop in progress finishes first.
        CAutoLock gate(&f->m_csPIPGate);
    }
    // Read and cleared in one step, so one state change is reported to upstream by one call only.
    if (m_bStateChanged.exchange(FALSE))
        return VFW_E_STATE_CHANGED;
    if (m_bEndOfStream.exchange(FALSE))
        f->m_evAbort.Reset();
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(pSample->GetTime(&start, &stop)))
        start = stop = 0;
    // A start of 0 drops whatever is still queued. A sample without times also gets here with both
    // times 0, and then fails the start < stop test below, so it empties the queue and is not
    // queued itself.
    if (start == 0)
        f->EmptyPIPQueue();
    // While running, a picture that begins before the main input's present time is too late to
    // use. With an offset of 0 and m_rtCurrentMain at 6,000,000, one starting at 5,000,000 is
    // skipped.
    if (f->m_State == State_Running && start + f->m_rtStartOffset < f->m_rtCurrentMain) {
        f->NoteSkipped();
        return S_OK;
    }
    {
        // Held for the check and the copy only; it is released before the wait below, which can
        // last long.
        CAutoLock lock(&f->m_csPIPReceive);
        const HRESULT hr = CBaseInputPin::Receive(pSample);
        if (f->IsStopped() || hr != S_OK) {
            f->NoteSkipped();
            return S_OK;
        }
        BYTE* data = nullptr;
        const LONG length = pSample->GetActualDataLength();
        if (SUCCEEDED(pSample->GetPointer(&data)) && data && length > 0 && start >= 0 && start < stop) {
            try {
                CZoomPIPFilter::SampleInfo info;
                // The bytes are copied because the sample's buffer may be reused once this call
                // returns. The copy is made before m_csPIPQueue is taken, which keeps that lock
                // short.
                info.data.assign(data, data + length);
                info.start = start;
                info.stop = stop;
                CAutoLock queue(&f->m_csPIPQueue);
                f->m_pipQueue.push_back(std::move(info));
            } catch (const std::bad_alloc&) {
                return S_OK; // not queued
            }
            f->m_evPIPAvailable.Set();
        }
    }
    // Blocks until the main input has used up what is queued.
    HANDLE events[2] = {f->m_evPIPConsumed, f->m_evAbort};
    // The conditions are looked at again at least every kWaitSlice, so a stop or a flush that sets
    // no event still ends the wait.
    while (!f->IsStopped() && !IsFlushing() && f->QueuedPIPCount() > 0) {
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, kWaitSlice);
        if (woke == WAIT_OBJECT_0) {
            // Something was used but pictures remain, so their presence is announced again for the
            // main input.
            if (f->QueuedPIPCount() > 0)
                f->m_evPIPAvailable.Set();
            continue;
        }
        if (woke == WAIT_TIMEOUT && !f->m_bStopping)
            continue;
        // On an abort, up to one more slice is given to m_evNotInAllocator. It stands first in the
        // array and so wins if both events are set; m_evPIPAvailable is withdrawn only when the
        // abort alone is signalled and pictures are left.
        if (woke == WAIT_OBJECT_0 + 1) {
            HANDLE second[2] = {f->m_evNotInAllocator, f->m_evAbort};
            if (WaitForMultipleObjects(2, second, FALSE, kWaitSlice) == WAIT_OBJECT_0 + 1 && f->QueuedPIPCount() > 0)
                f->m_evPIPAvailable.Reset();
            f->m_evAbort.Reset();
        }
        // A state change, or a stop that has begun but not finished, is reported as such; an abort
        // from EndOfStream alone ends in S_OK.
        if (m_bStateChanged.exchange(FALSE) || (f->m_bStopping && !f->IsStopped()))
            return VFW_E_STATE_CHANGED;
        return S_OK;
    }
    return S_OK;
}

// The camera's end is not passed to the filter, so it does not end the output. It only wakes a
// blocked Receive; the flag makes the next Receive clear the abort event before it waits.
STDMETHODIMP CPIPInputPin::EndOfStream()
{
    m_bEndOfStream = TRUE;
    m_pZoom->m_evAbort.Set();
    return S_OK;
}

// ---- CZoomTransformOutputPin ----

CZoomTransformOutputPin::CZoomTransformOutputPin(CZoomPIPFilter* filter, HRESULT* phr)
    : CBaseOutputPin(u"ZoomPIP output", filter, &filter->m_csFilter, phr, u"Video Out"), m_pZoom(filter)
{
}

CZoomTransformOutputPin::~CZoomTransformOutputPin()
{
    if (m_pPosition)
        m_pPosition->Release();
}

// The PassThru is made at the first request for either interface and kept until the destructor, so
// both interfaces come from one object. A failed creation leaves *ppv null.
STDMETHODIMP CZoomTransformOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaPosition) || riid == __uuidof(IMediaSeeking)) {
        CheckPointer(ppv, E_POINTER);
        *ppv = nullptr;
        if (!m_pPosition) {
            const HRESULT hr = tavex::filters::CreateSeekingPassThru(GetOwner(), m_pZoom->m_pInput,
                                                                     m_pZoom->m_pPIPInput, m_pZoom, &m_pPosition);
            if (FAILED(hr))
                return hr;
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

// The input has to be connected first, since the types offered and checked here depend on its
// current type.
HRESULT CZoomTransformOutputPin::CheckConnect(IPin* pPin)
{
    if (!m_pZoom->m_pInput || !m_pZoom->m_pInput->IsConnected())
        return E_UNEXPECTED;
    const HRESULT hr = m_pZoom->CheckConnect(PINDIR_OUTPUT, pPin);
    return FAILED(hr) ? hr : CBaseOutputPin::CheckConnect(pPin);
}

HRESULT CZoomTransformOutputPin::BreakConnect()
{
    m_pZoom->BreakConnect(PINDIR_OUTPUT);
    return CBaseOutputPin::BreakConnect();
}

HRESULT CZoomTransformOutputPin::CompleteConnect(IPin* pReceivePin)
{
    const HRESULT hr = m_pZoom->CompleteConnect(PINDIR_OUTPUT, pReceivePin);
    return FAILED(hr) ? hr : CBaseOutputPin::CompleteConnect(pReceivePin);
}

HRESULT CZoomTransformOutputPin::CheckMediaType(const CMediaType* mt)
{
    if (!m_pZoom->m_pInput || !m_pZoom->m_pInput->IsConnected())
        return E_INVALIDARG;
    return m_pZoom->CheckTransform(&m_pZoom->m_pInput->CurrentMediaType(), mt);
}

HRESULT CZoomTransformOutputPin::SetMediaType(const CMediaType* mt)
{
    const HRESULT hr = CBasePin::SetMediaType(mt);
    return FAILED(hr) ? hr : m_pZoom->SetMediaType(PINDIR_OUTPUT, mt);
}

// Without a connected input the list of types is simply empty, which an enumerator takes as its
// normal end and not as an error.
HRESULT CZoomTransformOutputPin::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (!m_pZoom->m_pInput || !m_pZoom->m_pInput->IsConnected())
        return VFW_S_NO_MORE_ITEMS;
    return m_pZoom->GetMediaType(iPosition, pMediaType);
}

HRESULT CZoomTransformOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp)
{
    return m_pZoom->DecideBufferSize(pAlloc, pProp);
}
