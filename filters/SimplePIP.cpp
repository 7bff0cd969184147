#include <filters/SimplePIP.h>

#include <filters/FilterFactories.h>

#include <platform/dshow/MediaTypes.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <new>

CSimplePIPInputPin::CSimplePIPInputPin(CSimplePIP* filter, HRESULT* phr)
    : CTransInPlaceInputPin(u"SimplePIP PIP pin", filter, phr, u"PIP"), m_pPIPFilter(filter)
{
}

STDMETHODIMP CSimplePIPInputPin::GetAllocator(IMemAllocator** ppAllocator)
{
    return CBaseInputPin::GetAllocator(ppAllocator);
}

STDMETHODIMP CSimplePIPInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly)
{
    return CBaseInputPin::NotifyAllocator(pAllocator, bReadOnly);
}

STDMETHODIMP CSimplePIPInputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    return CBasePin::EnumMediaTypes(ppEnum);
}

HRESULT CSimplePIPInputPin::CheckMediaType(const CMediaType* pmt)
{
    return m_pPIPFilter->CheckInputType(pmt);
}

STDMETHODIMP CSimplePIPInputPin::Receive(IMediaSample* pSample)
{
    if (!pSample)
        return E_POINTER;
    Entry entry;
    BYTE* data = nullptr;
    if (SUCCEEDED(pSample->GetPointer(&data)) && data) {
        const LONG size = pSample->GetSize();
        try {
            entry.bytes = std::make_shared<std::vector<BYTE>>(data, data + std::max<LONG>(0, size));
            // The picture is drawn as 32-bit RGB whose fourth byte means
            // nothing; the painter reads it as alpha, so it is made opaque.
            for (size_t i = 3; i < entry.bytes->size(); i += 4)
                (*entry.bytes)[i] = 0xFF;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    REFERENCE_TIME start = 0, stop = 0;
    if (SUCCEEDED(pSample->GetTime(&start, &stop)))
        entry.start = start;
    CAutoLock lock(&m_csQueue);
    if (m_queue.size() > 20)
        m_queue.pop_front();
    m_queue.push_back(std::move(entry));
    return S_OK;
}

bool CSimplePIPInputPin::FindPicture(REFERENCE_TIME t, Entry* found)
{
    CAutoLock lock(&m_csQueue);
    if (m_queue.empty())
        return false;
    auto distance = [t](REFERENCE_TIME s) { return s > t ? s - t : t - s; };
    REFERENCE_TIME best = m_queue.front().start;
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it)
        if (distance(it->start) < distance(best))
            best = it->start;
    bool have = false;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->start < best) {
            it = m_queue.erase(it);
            continue;
        }
        // The earliest entry at best wins.
        if (it->start == best && !have) {
            *found = *it;
            have = true;
        }
        ++it;
    }
    return have;
}

size_t CSimplePIPInputPin::QueuedCount()
{
    CAutoLock lock(&m_csQueue);
    return m_queue.size();
}

CSimplePIP::CSimplePIP(LPUNKNOWN pUnk, HRESULT* phr) : CTransInPlaceFilter(u"SimplePIP", pUnk, CLSID_SimplePIP, phr) {}

CSimplePIP::~CSimplePIP()
{
    delete m_pPIPPin;
}

CUnknown* CSimplePIP::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CSimplePIP(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

STDMETHODIMP CSimplePIP::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(ISimplePIP))
        return GetInterface(static_cast<ISimplePIP*>(this), ppv);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimplePIP::SetPIP(int enabled, float opacity, int x, int y, int width, int height)
{
    m_bEnabled = enabled;
    m_fOpacity = opacity;
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    return S_OK;
}

CBasePin* CSimplePIP::GetPin(int n)
{
    if (!m_pPIPPin) {
        HRESULT hr = S_OK;
        m_pPIPPin = new (std::nothrow) CSimplePIPInputPin(this, &hr);
    }
    if (n == 2)
        return m_pPIPPin;
    return CTransInPlaceFilter::GetPin(n);
}

STDMETHODIMP CSimplePIP::FindPin(LPCWSTR Id, IPin** ppPin)
{
    if (!ppPin)
        return E_FAIL;
    if (Id && std::u16string_view(Id) == u"PIP") {
        *ppPin = m_pPIPPin;
        if (!m_pPIPPin)
            return E_FAIL;
        m_pPIPPin->AddRef();
        return S_OK;
    }
    return CTransInPlaceFilter::FindPin(Id, ppPin);
}

HRESULT CSimplePIP::CheckInputType(const CMediaType* mtIn)
{
    if (!mtIn)
        return E_FAIL;
    if (mtIn->majortype != MEDIATYPE_Video || mtIn->subtype != MEDIASUBTYPE_RGB32 ||
        mtIn->formattype != FORMAT_VideoInfo)
        return E_INVALIDARG;
    if (!mtIn->pbFormat || mtIn->cbFormat < sizeof(VIDEOINFOHEADER))
        return E_FAIL;
    const BITMAPINFOHEADER* bmi = HEADER(mtIn->pbFormat);
    if (bmi->biBitCount != 32 || bmi->biHeight < 0)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CSimplePIP::SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt)
{
    if (!pmt)
        return E_FAIL;
    if (direction == PINDIR_INPUT)
        return CheckInputType(pmt);
    return S_OK;
}

HRESULT CSimplePIP::CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin)
{
    if (!m_pInput || !pReceivePin)
        return E_FAIL;
    IPin* mine = nullptr;
    HRESULT hr = pReceivePin->ConnectedTo(&mine);
    if (FAILED(hr))
        return hr;
    const bool isPIP = mine == static_cast<IPin*>(m_pPIPPin);
    if (direction == PINDIR_INPUT) {
        CBasePin* pin = isPIP ? static_cast<CBasePin*>(m_pPIPPin) : m_pInput;
        const CMediaType& mt = pin->CurrentMediaType();
        if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER)) {
            mine->Release();
            return E_FAIL;
        }
        const BITMAPINFOHEADER* bmi = HEADER(mt.pbFormat);
        if (isPIP) {
            m_nPIPWidth = bmi->biWidth;
            m_nPIPHeight = bmi->biHeight;
        } else {
            m_nMainWidth = bmi->biWidth;
            m_nMainHeight = bmi->biHeight;
        }
    }
    mine->Release();
    if (isPIP)
        return S_OK;
    return CTransInPlaceFilter::CompleteConnect(direction, pReceivePin);
}

HRESULT CSimplePIP::Transform(IMediaSample* pSample)
{
    if (!m_bEnabled)
        return S_OK;
    REFERENCE_TIME start = 0, stop = 0;
    HRESULT hr = pSample->GetTime(&start, &stop);
    if (FAILED(hr))
        return hr;
    CSimplePIPInputPin::Entry picture;
    if (!m_pPIPPin || !m_pPIPPin->FindPicture(start, &picture))
        return S_OK;
    BYTE* data = nullptr;
    hr = pSample->GetPointer(&data);
    if (FAILED(hr))
        return hr;
    // Sizes were taken at connection time: a buffer shorter than they say
    // passes undrawn.
    const qint64 mainBytes = qint64(m_nMainWidth) * 4 * m_nMainHeight;
    const qint64 pipBytes = qint64(m_nPIPWidth) * 4 * m_nPIPHeight;
    if (!data || mainBytes <= 0 || pipBytes <= 0 || pSample->GetSize() < mainBytes || !picture.bytes ||
        qint64(picture.bytes->size()) < pipBytes)
        return S_OK;
    QImage frame(data, m_nMainWidth, m_nMainHeight, m_nMainWidth * 4, QImage::Format_RGB32);
    const QImage inset(picture.bytes->data(), m_nPIPWidth, m_nPIPHeight, m_nPIPWidth * 4, QImage::Format_RGB32);
    // Rows in memory order: bottom-up, so the inset's top edge lies y rows
    // below the picture's top.
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_fOpacity);
    painter.drawImage(QRect(m_nX, m_nMainHeight - m_nY - m_nHeight, m_nWidth, m_nHeight), inset);
    return S_OK;
}

CUnknown* tavex::filters::CreateSimplePIP(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return CSimplePIP::CreateInstance(pUnkOuter, phr);
}
