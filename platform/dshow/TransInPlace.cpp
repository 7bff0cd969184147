#include <platform/dshow/TransInPlace.h>

#include <algorithm>
#include <cstring>
#include <new>

// ---- CTransInPlaceFilter ----

CTransInPlaceFilter::CTransInPlaceFilter(LPCWSTR pName, LPUNKNOWN pUnk, REFCLSID clsid, HRESULT*, bool bModifiesData)
    : CTransformFilter(pName, pUnk, clsid), m_bModifiesData(bModifiesData)
{
}

CTransformInputPin* CTransInPlaceFilter::CreateInputPin(HRESULT* phr)
{
    return new (std::nothrow) CTransInPlaceInputPin(u"TransInPlace input pin", this, phr, u"Input");
}

CTransformOutputPin* CTransInPlaceFilter::CreateOutputPin(HRESULT* phr)
{
    return new (std::nothrow) CTransInPlaceOutputPin(u"TransInPlace output pin", this, phr, u"Output");
}

HRESULT CTransInPlaceFilter::CompleteConnect(PIN_DIRECTION dir, IPin*)
{
    if (!m_pGraph)
        return VFW_E_NOT_IN_GRAPH;
    if (dir == PINDIR_OUTPUT) {
        // Reconnecting the input hands the downstream allocator upstream.
        if (m_pInput->IsConnected())
            return ReconnectPin(m_pInput, &m_pOutput->CurrentMediaType());
        return S_OK;
    }
    if (m_pOutput->IsConnected() && !TypesMatch())
        return ReconnectPin(m_pOutput, &m_pInput->CurrentMediaType());
    return S_OK;
}

HRESULT CTransInPlaceFilter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProperties)
{
    CheckPointer(pAlloc, E_POINTER);
    CheckPointer(pProperties, E_POINTER);
    ALLOCATOR_PROPERTIES request{};
    if (m_pInput->IsConnected() && InputPin()->PeekAllocator()) {
        const HRESULT hr = InputPin()->PeekAllocator()->GetProperties(&request);
        if (FAILED(hr))
            return hr;
    }
    request.cBuffers = std::max(request.cBuffers, pProperties->cBuffers);
    request.cbBuffer = std::max(request.cbBuffer, pProperties->cbBuffer);
    request.cbAlign = std::max(request.cbAlign, pProperties->cbAlign);
    if (request.cBuffers <= 0)
        request.cBuffers = 1;
    if (request.cbAlign <= 0)
        request.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(&request, &actual);
    if (FAILED(hr))
        return hr;
    if (request.cBuffers > actual.cBuffers || request.cbBuffer > actual.cbBuffer || request.cbAlign > actual.cbAlign)
        return E_FAIL;
    return S_OK;
}

IMediaSample* CTransInPlaceFilter::Copy(IMediaSample* pSource)
{
    AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
    DWORD dwFlags = m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0;
    if (!(pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT))
        dwFlags |= AM_GBF_NOTASYNCPOINT;
    IMediaSample* pDest = nullptr;
    HRESULT hr =
        m_pOutput->GetDeliveryBuffer(&pDest, (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? &pProps->tStart : nullptr,
                                     (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : nullptr, dwFlags);
    if (FAILED(hr) || !pDest)
        return nullptr;

    IMediaSample2* pDest2 = nullptr;
    if (SUCCEEDED(pDest->QueryInterface(__uuidof(IMediaSample2), reinterpret_cast<void**>(&pDest2))) && pDest2) {
        constexpr DWORD covered = offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer);
        AM_SAMPLE2_PROPERTIES props = *pProps;
        props.cbData = covered;
        // The copy carries the type only when the source announced one.
        if (!(props.dwSampleFlags & AM_SAMPLE_TYPECHANGED))
            props.pMediaType = nullptr;
        const LONG room = pDest->GetSize();
        props.lActual = std::min(props.lActual, room);
        hr = pDest2->SetProperties(covered, reinterpret_cast<const BYTE*>(&props));
        pDest2->Release();
        if (FAILED(hr)) {
            pDest->Release();
            return nullptr;
        }
    } else {
        if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)
            pDest->SetTime(&pProps->tStart, (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : nullptr);
        pDest->SetSyncPoint((pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0);
        pDest->SetDiscontinuity((pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
        pDest->SetPreroll((pProps->dwSampleFlags & AM_SAMPLE_PREROLL) != 0);
        if (pProps->dwSampleFlags & AM_SAMPLE_TYPECHANGED)
            pDest->SetMediaType(pProps->pMediaType);
        pDest->SetActualDataLength(std::min(pProps->lActual, pDest->GetSize()));
    }
    if (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY)
        m_bSampleSkipped = FALSE;

    LONGLONG mediaStart = 0, mediaEnd = 0;
    if (pSource->GetMediaTime(&mediaStart, &mediaEnd) == S_OK)
        pDest->SetMediaTime(&mediaStart, &mediaEnd);

    BYTE* from = nullptr;
    BYTE* to = nullptr;
    pSource->GetPointer(&from);
    pDest->GetPointer(&to);
    const LONG length = std::min(pSource->GetActualDataLength(), pDest->GetSize());
    if (from && to && length > 0)
        std::memcpy(to, from, static_cast<std::size_t>(length));
    return pDest;
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* pSample)
{
    AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
    if (pProps->dwStreamId != AM_STREAM_MEDIA)
        return m_pOutput->Deliver(pSample);

    const bool copying = UsingDifferentAllocators();
    if (copying) {
        pSample = Copy(pSample);
        if (!pSample)
            return E_UNEXPECTED;
    }
    HRESULT hr = Transform(pSample);
    if (FAILED(hr)) {
        if (copying)
            pSample->Release();
        return hr;
    }
    if (hr == S_OK) {
        hr = m_pOutput->Deliver(pSample);
    } else if (hr == S_FALSE) {
        m_bSampleSkipped = TRUE;
        if (!m_bQualityChanged.exchange(TRUE))
            NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
        hr = S_OK;
    }
    if (copying)
        pSample->Release();
    return hr;
}

// ---- CTransInPlaceInputPin ----

CTransInPlaceInputPin::CTransInPlaceInputPin(LPCWSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                                             LPCWSTR pName)
    : CTransformInputPin(pObjectName, pFilter, phr, pName), m_pTIPFilter(pFilter)
{
}

STDMETHODIMP CTransInPlaceInputPin::GetAllocator(IMemAllocator** ppAllocator)
{
    CheckPointer(ppAllocator, E_POINTER);
    CAutoLock lock(m_pLock);
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (output->IsConnected() && output->ConnectedIMemInputPin()) {
        const HRESULT hr = output->ConnectedIMemInputPin()->GetAllocator(ppAllocator);
        if (SUCCEEDED(hr))
            output->SetAllocator(*ppAllocator);
        return hr;
    }
    return CBaseInputPin::GetAllocator(ppAllocator);
}

STDMETHODIMP CTransInPlaceInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly)
{
    CheckPointer(pAllocator, E_POINTER);
    CAutoLock lock(m_pLock);
    m_bReadOnly = bReadOnly;
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (!output->IsConnected() || !output->ConnectedIMemInputPin())
        return CBaseInputPin::NotifyAllocator(pAllocator, bReadOnly);

    HRESULT hr = S_OK;
    if (bReadOnly && m_pTIPFilter->m_bModifiesData) {
        // Data we write must not land in buffers others read: give the
        // downstream pin an allocator of its own and copy into it.
        IMemAllocator* outputAllocator = output->PeekAllocator();
        if (!outputAllocator || outputAllocator == pAllocator) {
            IMemAllocator* fresh = nullptr;
            hr = output->ConnectedIMemInputPin()->GetAllocator(&fresh);
            if (FAILED(hr) || fresh == pAllocator) {
                if (fresh)
                    fresh->Release();
                fresh = nullptr;
                hr = CreateMemoryAllocator(&fresh);
            }
            if (SUCCEEDED(hr)) {
                output->SetAllocator(fresh);
                fresh->Release();
            }
            outputAllocator = output->PeekAllocator();
        }
        if (SUCCEEDED(hr)) {
            ALLOCATOR_PROPERTIES props{}, actual{};
            hr = pAllocator->GetProperties(&props);
            if (SUCCEEDED(hr))
                hr = outputAllocator->SetProperties(&props, &actual);
            if (SUCCEEDED(hr) && (props.cBuffers > actual.cBuffers || props.cbBuffer > actual.cbBuffer ||
                                  props.cbAlign > actual.cbAlign))
                hr = E_FAIL;
            if (SUCCEEDED(hr))
                hr = output->ConnectedIMemInputPin()->NotifyAllocator(outputAllocator, FALSE);
        }
    } else {
        hr = output->ConnectedIMemInputPin()->NotifyAllocator(pAllocator, bReadOnly);
        if (SUCCEEDED(hr))
            output->SetAllocator(pAllocator);
    }
    if (SUCCEEDED(hr)) {
        pAllocator->AddRef();
        if (m_pAllocator)
            m_pAllocator->Release();
        m_pAllocator = pAllocator;
    }
    return hr;
}

STDMETHODIMP CTransInPlaceInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps)
{
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (output->IsConnected() && output->ConnectedIMemInputPin())
        return output->ConnectedIMemInputPin()->GetAllocatorRequirements(pProps);
    return E_NOTIMPL;
}

STDMETHODIMP CTransInPlaceInputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    CheckPointer(ppEnum, E_POINTER);
    IPin* downstream = m_pTIPFilter->OutputPin()->GetConnected();
    if (!downstream) {
        *ppEnum = nullptr;
        return VFW_E_NOT_CONNECTED;
    }
    return downstream->EnumMediaTypes(ppEnum);
}

HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* pmt)
{
    const HRESULT hr = m_pTIPFilter->CheckInputType(pmt);
    if (hr != S_OK)
        return hr;
    IPin* downstream = m_pTIPFilter->OutputPin()->GetConnected();
    if (downstream)
        return downstream->QueryAccept(pmt);
    return S_OK;
}

// ---- CTransInPlaceOutputPin ----

CTransInPlaceOutputPin::CTransInPlaceOutputPin(LPCWSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                                               LPCWSTR pName)
    : CTransformOutputPin(pObjectName, pFilter, phr, pName), m_pTIPFilter(pFilter)
{
}

STDMETHODIMP CTransInPlaceOutputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    CheckPointer(ppEnum, E_POINTER);
    IPin* upstream = m_pTIPFilter->InputPin()->GetConnected();
    if (!upstream) {
        *ppEnum = nullptr;
        return VFW_E_NOT_CONNECTED;
    }
    return upstream->EnumMediaTypes(ppEnum);
}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* pmt)
{
    if (m_pTIPFilter->UsingDifferentAllocators() && !m_pFilter->IsStopped())
        return *pmt == m_mt ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    IPin* upstream = m_pTIPFilter->InputPin()->GetConnected();
    if (upstream)
        return upstream->QueryAccept(pmt);
    return S_OK;
}

void CTransInPlaceOutputPin::SetAllocator(IMemAllocator* pAllocator)
{
    pAllocator->AddRef();
    if (m_pAllocator)
        m_pAllocator->Release();
    m_pAllocator = pAllocator;
}
