/*
 * Measures how late pictures are drawn, sizes their buffers and routes quality messages.
 * OnRenderStart stores a sample's lateness and OnRenderEnd adds it to running sums, so the pair
 * must run in that order; the IQualProp getters turn the sums into averages on request.
 * m_statsLock guards the sums, and OnStartStreaming clears them for a new run. Separately, the
 * allocator remembers the type given to NotifyMediaType and uses it in SetProperties as a lower
 * limit for the buffer size.
 */
#include <platform/dshow/VideoRenderer.h>

#include <platform/dshow/MediaGuids.h>

#include <platform/com/ComPtr.h>

#include <cmath>

// ---- CImageAllocator ----

CImageAllocator::CImageAllocator(CBaseFilter* pFilter, LPCWSTR pName, HRESULT* phr)
    : CMemAllocator(pName, nullptr, phr), m_pFilter(pFilter)
{
}

// Counts on the filter, so this and NonDelegatingRelease must stay a pair: a reference taken on
// one object and dropped on the other would unbalance both.
STDMETHODIMP_(ULONG) CImageAllocator::NonDelegatingAddRef()
{
    return m_pFilter->AddRef();
}

STDMETHODIMP_(ULONG) CImageAllocator::NonDelegatingRelease()
{
    return m_pFilter->Release();
}

void CImageAllocator::NotifyMediaType(const CMediaType* pMediaType)
{
    CAutoLock lock(this);
    if (pMediaType)
        m_mt = *pMediaType;
    else
        m_mt = CMediaType();
}

LONG CImageAllocator::ImageSize(const CMediaType& mt)
{
    // The length is checked before the cast, since a shorter format block would be read past its
    // end.
    if (mt.formattype != FORMAT_VideoInfo || mt.cbFormat < sizeof(VIDEOINFOHEADER) || !mt.pbFormat)
        return 0;
    const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    if (bih.biSizeImage)
        return static_cast<LONG>(bih.biSizeImage);
    // Rows are padded to 4 bytes: 101 pixels of 24 bits are 2424 bits, rounded up to 76 units of
    // 32 bits, so 304 bytes. LONGLONG keeps the products from overflowing a LONG.
    const LONGLONG stride = ((static_cast<LONGLONG>(bih.biWidth) * bih.biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down picture, which takes as many bytes.
    const LONGLONG size = stride * std::llabs(static_cast<LONGLONG>(bih.biHeight));
    return size > 0 && size < 0x7FFFFFFF ? static_cast<LONG>(size) : 0;
}

// Raises only what is too small, and in a copy, so the caller's request stays unchanged.
// NotifyMediaType has to come first for the picture size to count.
STDMETHODIMP CImageAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual)
{
    if (!pRequest || !pActual)
        return E_POINTER;
    ALLOCATOR_PROPERTIES adjusted = *pRequest;
    LONG image = 0;
    {
        CAutoLock lock(this);
        image = ImageSize(m_mt);
    }
    if (adjusted.cbBuffer < image)
        adjusted.cbBuffer = image;
    if (adjusted.cBuffers < 1)
        adjusted.cBuffers = 1;
    return CMemAllocator::SetProperties(&adjusted, pActual);
}

// ---- CBaseVideoRenderer ----

CBaseVideoRenderer::CBaseVideoRenderer(REFCLSID RenderClass, LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseRenderer(RenderClass, pName, pUnk, phr)
{
}

STDMETHODIMP CBaseVideoRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(IQualProp))
        return GetInterface(static_cast<IQualProp*>(this), ppv);
    if (riid == __uuidof(IQualityControl))
        return GetInterface(static_cast<IQualityControl*>(this), ppv);
    return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
}

void CBaseVideoRenderer::ResetStreamingTimes()
{
    CAutoLock lock(&m_statsLock);
    m_cFramesDrawn = 0;
    m_cFramesDropped = 0;
    // -1 means that no frame has been timed yet; OnRenderEnd tests for it.
    m_trFirstDrawn = m_trLastDrawn = -1;
    m_sumLateMs = m_sumLateSq = m_sumJitter = 0;
    m_trPrevLate = 0;
    m_trLate = 0;
}

HRESULT CBaseVideoRenderer::OnStartStreaming()
{
    ResetStreamingTimes();
    return S_OK;
}

void CBaseVideoRenderer::OnRenderStart(IMediaSample* pMediaSample)
{
    REFERENCE_TIME start = 0, end = 0;
    REFERENCE_TIME now = -1;
    if (m_pClock && pMediaSample && SUCCEEDED(pMediaSample->GetTime(&start, &end))) {
        REFERENCE_TIME clock = 0;
        if (SUCCEEDED(m_pClock->GetTime(&clock)))
            now = clock - m_tStart.m_time;
    }
    CAutoLock lock(&m_statsLock);
    // A sample starting at 5,000,000 and drawn at stream time 5,200,000 is 200,000 late, or 20 ms;
    // an early one gives a negative value. Without a clock or sample time, or before stream time
    // 0, the lateness is taken as 0.
    m_trLate = now >= 0 ? now - start : 0;
}

void CBaseVideoRenderer::OnRenderEnd(IMediaSample*)
{
    REFERENCE_TIME clock = 0;
    const bool timed = m_pClock && SUCCEEDED(m_pClock->GetTime(&clock));
    CAutoLock lock(&m_statsLock);
    ++m_cFramesDrawn;
    // A frame without a clock reading still counts as drawn but leaves the time span alone.
    if (timed) {
        if (m_trFirstDrawn < 0)
            m_trFirstDrawn = clock;
        m_trLastDrawn = clock;
    }
    const LONGLONG lateMs = m_trLate / 10000;
    m_sumLateMs += lateMs;
    m_sumLateSq += lateMs * lateMs;
    // Adds the change in lateness since the previous frame: 20 ms followed by 35 ms adds 15.
    m_sumJitter += std::llabs((m_trLate - m_trPrevLate) / 10000);
    m_trPrevLate = m_trLate;
}

STDMETHODIMP CBaseVideoRenderer::get_FramesDroppedInRenderer(int* pcFrames)
{
    if (!pcFrames)
        return E_POINTER;
    *pcFrames = m_cFramesDropped;
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::get_FramesDrawn(int* pcFramesDrawn)
{
    if (!pcFramesDrawn)
        return E_POINTER;
    *pcFramesDrawn = m_cFramesDrawn;
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::get_AvgFrameRate(int* piAvgFrameRate)
{
    if (!piAvgFrameRate)
        return E_POINTER;
    CAutoLock lock(&m_statsLock);
    // The span covers one interval fewer than there are frames: 26 frames over 10,000,000 units (1
    // s) give 25 * 1000000000 / 10000000 = 2500, which is 25 frames per second.
    const REFERENCE_TIME span = m_trLastDrawn - m_trFirstDrawn;
    *piAvgFrameRate = span > 0 && m_cFramesDrawn > 1 ? static_cast<int>((m_cFramesDrawn - 1) * 1000000000LL / span) : 0;
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::get_Jitter(int* iJitter)
{
    if (!iJitter)
        return E_POINTER;
    CAutoLock lock(&m_statsLock);
    *iJitter = m_cFramesDrawn > 1 ? static_cast<int>(m_sumJitter / (m_cFramesDrawn - 1)) : 0;
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::get_AvgSyncOffset(int* piAvg)
{
    if (!piAvg)
        return E_POINTER;
    CAutoLock lock(&m_statsLock);
    *piAvg = m_cFramesDrawn > 0 ? static_cast<int>(m_sumLateMs / m_cFramesDrawn) : 0;
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::get_DevSyncOffset(int* piDev)
{
    if (!piDev)
        return E_POINTER;
    CAutoLock lock(&m_statsLock);
    const int n = m_cFramesDrawn;
    if (n < 2) {
        *piDev = 0;
        return S_OK;
    }
    const double mean = static_cast<double>(m_sumLateMs) / n;
    // Mean of the squares minus square of the mean: latenesses of 10 and 30 ms give 500 - 400 =
    // 100, so a deviation of 10. Rounding can push it just below 0, hence the clamp before the
    // root.
    const double variance = static_cast<double>(m_sumLateSq) / n - mean * mean;
    *piDev = static_cast<int>(std::sqrt(variance > 0 ? variance : 0));
    return S_OK;
}

STDMETHODIMP CBaseVideoRenderer::Notify(IBaseFilter* pSelf, Quality q)
{
    if (m_pQSink)
        return m_pQSink->Notify(pSelf, q);
    if (!m_pInputPin || !m_pInputPin->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The message goes to the pin that feeds this renderer, with this filter as the sender instead
    // of pSelf.
    CComQIPtr<IQualityControl> upstream(m_pInputPin->GetConnected());
    return upstream ? upstream->Notify(this, q) : E_NOTIMPL;
}

STDMETHODIMP CBaseVideoRenderer::SetSink(IQualityControl* piqc)
{
    m_pQSink = piqc;
    return S_OK;
}
