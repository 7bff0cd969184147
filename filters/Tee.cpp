// The Splitter filter's pins. The filter lock serialises type checks,
// allocator notices, deliveries, flushes and the making and deleting of
// output pins.
#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>
#include <filters/Tee.h>

#include <QString>

namespace tavex::filters {

// ---- input ----

CTeeInputPin::CTeeInputPin(CTee* pTee, HRESULT* phr)
    : CBaseInputPin(u"Tee input", pTee, pTee, phr, u"Input"), m_pTee(pTee)
{
}

HRESULT CTeeInputPin::CheckMediaType(const CMediaType* pmt)
{
    if (m_bInsideCheckMediaType)
        return S_OK;
    m_bInsideCheckMediaType = true;
    HRESULT hr = S_OK;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        if (out->IsConnected() && out->GetConnected()->QueryAccept(pmt) != S_OK) {
            hr = VFW_E_TYPE_NOT_ACCEPTED;
            break;
        }
    }
    m_bInsideCheckMediaType = false;
    return hr;
}

HRESULT CTeeInputPin::SetMediaType(const CMediaType* pmt)
{
    CAutoLock lock(m_pTee);
    const HRESULT hr = CBaseInputPin::SetMediaType(pmt);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CTeeInputPin::CompleteConnect(IPin* pReceivePin)
{
    const HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs)
        if (out->IsConnected() && out->CurrentMediaType() != m_mt)
            m_pTee->ReconnectPin(out, &m_mt);
    return S_OK;
}

HRESULT CTeeInputPin::BreakConnect()
{
    if (m_pTee->m_pSharedAllocator) {
        m_pTee->m_pSharedAllocator->Release();
        m_pTee->m_pSharedAllocator = nullptr;
    }
    return CBaseInputPin::BreakConnect();
}

STDMETHODIMP CTeeInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly)
{
    if (!pAllocator)
        return E_FAIL;
    CAutoLock lock(m_pTee);
    pAllocator->AddRef();
    if (m_pTee->m_pSharedAllocator)
        m_pTee->m_pSharedAllocator->Release();
    m_pTee->m_pSharedAllocator = pAllocator;
    return CBaseInputPin::NotifyAllocator(pAllocator, bReadOnly);
}

STDMETHODIMP CTeeInputPin::Receive(IMediaSample* pSample)
{
    CAutoLock lock(m_pTee);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    // A refusal by one output keeps the sample from the outputs after it.
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        hr = out->Deliver(pSample);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

STDMETHODIMP CTeeInputPin::EndOfStream()
{
    CAutoLock lock(m_pTee);
    HRESULT first = S_OK;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        const HRESULT hr = out->DeliverEndOfStream();
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

STDMETHODIMP CTeeInputPin::BeginFlush()
{
    CAutoLock lock(m_pTee);
    HRESULT first = S_OK;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        const HRESULT hr = out->DeliverBeginFlush();
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    const HRESULT hr = CBaseInputPin::BeginFlush();
    return FAILED(first) ? first : hr;
}

STDMETHODIMP CTeeInputPin::EndFlush()
{
    CAutoLock lock(m_pTee);
    HRESULT first = S_OK;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        const HRESULT hr = out->DeliverEndFlush();
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    const HRESULT hr = CBaseInputPin::EndFlush();
    return FAILED(first) ? first : hr;
}

STDMETHODIMP CTeeInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    CAutoLock lock(m_pTee);
    HRESULT first = S_OK;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        const HRESULT hr = out->DeliverNewSegment(tStart, tStop, dRate);
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    const HRESULT hr = CBaseInputPin::NewSegment(tStart, tStop, dRate);
    return FAILED(first) ? first : hr;
}

// ---- outputs ----

CTeeOutputPin::CTeeOutputPin(LPCWSTR pName, CTee* pTee, HRESULT* phr)
    : CBaseOutputPin(u"Tee output", pTee, pTee, phr, pName), m_pTee(pTee)
{
}

CTeeOutputPin::~CTeeOutputPin()
{
    ReleaseSeeking();
}

void CTeeOutputPin::ReleaseSeeking()
{
    if (m_pSeeking) {
        m_pSeeking->Release();
        m_pSeeking = nullptr;
    }
}

STDMETHODIMP CTeeOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IMediaSeeking) || riid == __uuidof(IMediaPosition)) {
        if (m_bOwnsSeeking)
            return m_pSeeking->QueryInterface(riid, ppv);
        if (m_pTee->m_bSeekingFree.exchange(0) == 1) {
            CAutoLock lock(m_pTee);
            HRESULT hr = S_OK;
            auto* pass = new (std::nothrow)
                CPosPassThru(u"Tee seeking", static_cast<IPin*>(this), &hr, static_cast<IPin*>(&m_pTee->m_InputPin));
            if (!pass || FAILED(hr)) {
                delete pass;
                m_pTee->m_bSeekingFree = 1;
                return pass ? hr : E_OUTOFMEMORY;
            }
            // The pass-through's non-delegating face, held by this pin.
            m_pSeeking = pass->GetNonDelegatingUnknown();
            m_pSeeking->AddRef();
            m_bOwnsSeeking = TRUE;
            return m_pSeeking->QueryInterface(riid, ppv);
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

// The pin counts its own references (they decide when a surplus pin goes)
// and holds the filter for each, so a pin never outlives its filter.
STDMETHODIMP_(ULONG) CTeeOutputPin::NonDelegatingAddRef()
{
    LONG count;
    {
        CAutoLock lock(m_pTee);
        count = ++m_nPinRefs;
    }
    m_pTee->AddRef();
    return static_cast<ULONG>(count);
}

STDMETHODIMP_(ULONG) CTeeOutputPin::NonDelegatingRelease()
{
    CTee* tee = m_pTee;
    LONG left;
    {
        CAutoLock lock(tee);
        left = --m_nPinRefs;
        if (left <= 1 && tee->UnconnectedOutputs() >= 2 && !IsConnected()) {
            m_nPinRefs = 0;
            left = 0;
            tee->DeletePin(this);
        }
    }
    tee->Release();
    return static_cast<ULONG>(left);
}

HRESULT CTeeOutputPin::CheckMediaType(const CMediaType* pmt)
{
    if (m_bInsideCheckMediaType)
        return S_OK;
    if (!m_pTee->m_InputPin.IsConnected())
        return VFW_E_NOT_CONNECTED;
    m_bInsideCheckMediaType = true;
    HRESULT hr = m_pTee->m_InputPin.GetConnected()->QueryAccept(pmt) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    for (CTeeOutputPin* out : m_pTee->m_lstOutputs) {
        if (hr != S_OK)
            break;
        if (out != this && out->IsConnected() && out->GetConnected()->QueryAccept(pmt) != S_OK)
            hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    m_bInsideCheckMediaType = false;
    return hr;
}

STDMETHODIMP CTeeOutputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    CheckPointer(ppEnum, E_POINTER);
    CAutoLock lock(m_pTee);
    if (!m_pTee->m_InputPin.IsConnected())
        return VFW_E_NOT_CONNECTED;
    return m_pTee->m_InputPin.GetConnected()->EnumMediaTypes(ppEnum);
}

HRESULT CTeeOutputPin::SetMediaType(const CMediaType* pmt)
{
    if (!m_pTee->m_InputPin.IsConnected())
        return VFW_E_NOT_CONNECTED;
    return CBaseOutputPin::SetMediaType(pmt);
}

// The upstream allocator, read-only: every output hands on the same sample.
HRESULT CTeeOutputPin::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc)
{
    CheckPointer(ppAlloc, E_POINTER);
    IMemAllocator* shared = m_pTee->m_pSharedAllocator;
    if (!shared)
        return VFW_E_NO_ALLOCATOR;
    const HRESULT hr = pPin->NotifyAllocator(shared, TRUE);
    if (FAILED(hr))
        return hr;
    shared->AddRef();
    *ppAlloc = shared;
    return S_OK;
}

HRESULT CTeeOutputPin::CompleteConnect(IPin* pReceivePin)
{
    CAutoLock lock(m_pTee);
    HRESULT hr = CBaseOutputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    CTeeInputPin& input = m_pTee->m_InputPin;
    if (m_mt != input.CurrentMediaType()) {
        hr = m_pTee->ReconnectPin(input.GetConnected(), &m_mt);
        if (FAILED(hr))
            return hr;
    }
    if (m_pTee->UnconnectedOutputs() != 1 && m_pTee->m_nOutputs < CTee::kMaxOutputs)
        m_pTee->AddOutputPin();
    return S_OK;
}

// The output's allocator is the upstream one, which the upstream pin
// commits; the queue is this pin's own.
HRESULT CTeeOutputPin::Active()
{
    CAutoLock lock(m_pTee);
    if (!m_pQueue && IsConnected()) {
        HRESULT hr = S_OK;
        m_pQueue = std::make_unique<COutputQueue>(GetConnected(), &hr, TRUE, FALSE, 1, FALSE, DEFAULTCACHE,
                                                  THREAD_PRIORITY_NORMAL);
        if (FAILED(hr)) {
            m_pQueue.reset();
            return hr;
        }
    }
    return CBaseOutputPin::Active();
}

HRESULT CTeeOutputPin::Inactive()
{
    m_pQueue.reset();
    return CBaseOutputPin::Inactive();
}

HRESULT CTeeOutputPin::Deliver(IMediaSample* pSample)
{
    CheckPointer(pSample, E_POINTER);
    if (!m_pQueue)
        return S_OK;
    pSample->AddRef(); // the queue takes it over
    return m_pQueue->Receive(pSample);
}

HRESULT CTeeOutputPin::DeliverEndOfStream()
{
    if (m_pQueue)
        m_pQueue->EOS();
    return S_OK;
}

HRESULT CTeeOutputPin::DeliverBeginFlush()
{
    if (m_pQueue)
        m_pQueue->BeginFlush();
    return S_OK;
}

HRESULT CTeeOutputPin::DeliverEndFlush()
{
    if (m_pQueue)
        m_pQueue->EndFlush();
    return S_OK;
}

HRESULT CTeeOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    if (m_pQueue)
        m_pQueue->NewSegment(tStart, tStop, dRate);
    return S_OK;
}

// Only the first output speaks for quality upstream.
STDMETHODIMP CTeeOutputPin::Notify(IBaseFilter*, Quality q)
{
    if (m_pTee->m_lstOutputs.empty() || m_pTee->m_lstOutputs.front() != this)
        return S_OK;
    if (m_pQSink)
        return m_pQSink->Notify(m_pTee, q);
    IPin* upstream = m_pTee->m_InputPin.GetConnected();
    if (!upstream)
        return VFW_E_NOT_FOUND;
    IQualityControl* qc = nullptr;
    if (FAILED(upstream->QueryInterface(__uuidof(IQualityControl), reinterpret_cast<void**>(&qc))) || !qc)
        return VFW_E_NOT_FOUND;
    const HRESULT hr = qc->Notify(m_pTee, q);
    qc->Release();
    return hr;
}

// ---- the filter ----

CTee::CTee(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(u"Tee", pUnk, this, CLSID_SplitterFilter, phr), m_InputPin(this, phr)
{
    AddOutputPin();
}

CTee::~CTee()
{
    for (CTeeOutputPin* out : m_lstOutputs)
        delete out;
    m_lstOutputs.clear();
    if (m_pSharedAllocator)
        m_pSharedAllocator->Release();
}

void CTee::AddOutputPin()
{
    ++m_nNextPinNumber;
    const QString name = QStringLiteral("Output%1").arg(m_nNextPinNumber);
    HRESULT hr = S_OK;
    auto* pin = new (std::nothrow) CTeeOutputPin(reinterpret_cast<LPCWSTR>(name.utf16()), this, &hr);
    if (!pin)
        return;
    if (FAILED(hr)) {
        delete pin;
        return;
    }
    pin->m_nPinRefs = 1; // the filter's own
    m_lstOutputs.push_back(pin);
    ++m_nOutputs;
    IncrementPinVersion();
}

int CTee::UnconnectedOutputs()
{
    int n = 0;
    for (CTeeOutputPin* out : m_lstOutputs)
        if (!out->IsConnected())
            ++n;
    return n;
}

void CTee::DeletePin(CTeeOutputPin* pPin)
{
    m_lstOutputs.remove(pPin);
    if (pPin->m_bOwnsSeeking)
        m_bSeekingFree = 0; // no other output offers seeking afterwards
    pPin->ReleaseSeeking();
    --m_nOutputs;
    IncrementPinVersion();
    delete pPin;
}

int CTee::GetPinCount()
{
    CAutoLock lock(this);
    return m_nOutputs + 1;
}

CBasePin* CTee::GetPin(int n)
{
    CAutoLock lock(this);
    if (n == 0)
        return &m_InputPin;
    if (n < 0 || n > m_nOutputs)
        return nullptr;
    auto it = m_lstOutputs.begin();
    std::advance(it, n - 1);
    return *it;
}

STDMETHODIMP CTee::Stop()
{
    CBaseFilter::Stop();
    m_State = State_Stopped;
    return S_OK;
}

// Without an input nothing will come: the outputs end their streams at once.
STDMETHODIMP CTee::Pause()
{
    CAutoLock lock(this);
    const HRESULT hr = CBaseFilter::Pause();
    if (!m_InputPin.IsConnected())
        for (CTeeOutputPin* out : m_lstOutputs)
            out->DeliverEndOfStream();
    return hr;
}

STDMETHODIMP CTee::Run(REFERENCE_TIME tStart)
{
    CAutoLock lock(this);
    const HRESULT hr = CBaseFilter::Run(tStart);
    if (!m_InputPin.IsConnected())
        for (CTeeOutputPin* out : m_lstOutputs)
            out->DeliverEndOfStream();
    return hr;
}

CUnknown* CreateTee(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return new (std::nothrow) CTee(pUnkOuter, phr);
}

} // namespace tavex::filters
