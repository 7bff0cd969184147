/*
 * Load splits the name into container, stream and extension, opens the bytes, and then builds one
 * of two back ends: CWMVStreaming for "wmv", otherwise a CReadQueue with one CAsyncOutputPin on
 * top of it. Whichever of m_wmv and m_pin is set makes Loaded() true, which opens the gated graph
 * calls, and GetPinCount and GetPin answer from it. Neither is replaced once it is set.
 */
#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>
#include <filters/QVXFileSource.h>
#include <filters/SourceName.h>

#include <platform/com/TaskMem.h>

#include <new>

namespace tavex::filters {

CMediaType PullTypeForExtension(const CString& extension)
{
    CMediaType type;
    type.InitMediaType();
    // Samples are one byte long, so the type describes a plain run of bytes. An extension that
    // matches neither branch keeps this and gets no major type or subtype.
    type.SetSampleSize(1);
    if (extension.qt().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0) {
        type.SetType(&MEDIATYPE_Stream);
        type.SetSubtype(&MEDIASUBTYPE_Avi);
    } else if (extension.qt().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0) {
        type.SetType(&MEDIATYPE_Stream);
        type.SetSubtype(&MEDIASUBTYPE_WAVE);
    }
    return type;
}

CQVXFileSource::CQVXFileSource(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(u"Plindorex File Source", pUnk, &m_filterLock, CLSID_QVXFileSource, phr)
{
}

CQVXFileSource::~CQVXFileSource() = default;

CUnknown* CQVXFileSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    // A failed allocation gives null instead of an exception, which must not cross the COM
    // boundary.
    return new (std::nothrow) CQVXFileSource(pUnk, phr);
}

CUnknown* CreateQVXFileSource(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return CQVXFileSource::CreateInstance(pUnkOuter, phr);
}

STDMETHODIMP CQVXFileSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IFileSourceFilter))
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CQVXFileSource::GetPinCount()
{
    if (m_wmv)
        return m_wmv->PinCount();
    return m_pin ? 1 : 0;
}

CBasePin* CQVXFileSource::GetPin(int n)
{
    if (m_wmv)
        return m_wmv->Pin(n);
    return (m_pin && n == 0) ? m_pin.get() : nullptr;
}

STDMETHODIMP CQVXFileSource::GetClassID(CLSID* pClsID)
{
    return Loaded() ? CBaseFilter::GetClassID(pClsID) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::Stop()
{
    return Loaded() ? CBaseFilter::Stop() : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::Pause()
{
    return Loaded() ? CBaseFilter::Pause() : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::Run(REFERENCE_TIME tStart)
{
    return Loaded() ? CBaseFilter::Run(tStart) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::GetState(DWORD dwMSecs, FILTER_STATE* State)
{
    return Loaded() ? CBaseFilter::GetState(dwMSecs, State) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::SetSyncSource(IReferenceClock* pClock)
{
    return Loaded() ? CBaseFilter::SetSyncSource(pClock) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::GetSyncSource(IReferenceClock** pClock)
{
    return Loaded() ? CBaseFilter::GetSyncSource(pClock) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::QueryFilterInfo(FILTER_INFO* pInfo)
{
    return Loaded() ? CBaseFilter::QueryFilterInfo(pInfo) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName)
{
    return Loaded() ? CBaseFilter::JoinFilterGraph(pGraph, pName) : E_NOTIMPL;
}
STDMETHODIMP CQVXFileSource::QueryVendorInfo(LPWSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQVXFileSource::FindPin(LPCWSTR Id, IPin** ppPin)
{
    CheckPointer(ppPin, E_POINTER);
    *ppPin = nullptr;
    if (!Loaded())
        return E_NOTIMPL;
    CheckPointer(Id, E_POINTER);
    bool ok = false;
    // Pin ids are decimal numbers counted from 1, while GetPin counts from 0: "1" finds GetPin(0),
    // and with one pin "0", "2" or "Out" give VFW_E_NOT_FOUND.
    const int n = QString::fromUtf16(Id).toInt(&ok);
    if (!ok || n < 1 || n > GetPinCount())
        return VFW_E_NOT_FOUND;
    // The pin goes out with a reference that the caller must release.
    CAutoLock lock(&m_filterLock);
    *ppPin = GetPin(n - 1);
    (*ppPin)->AddRef();
    return S_OK;
}

STDMETHODIMP CQVXFileSource::Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    CheckPointer(pszFileName, E_POINTER);
    CAutoLock lock(&m_filterLock);
    if (Loaded())
        return E_UNEXPECTED; // one name for the filter's life
    m_fileName = CString(pszFileName);
    const SourceNameParts parts = SplitSourceName(m_fileName);
    if (!m_stream.Open(parts.container, parts.stream))
        return E_FAIL;
    if (parts.extension.qt().compare(QLatin1String("wmv"), Qt::CaseInsensitive) == 0) {
        // Built in a local and moved to m_wmv only after its own Load succeeds, because a set
        // m_wmv already counts as loaded and would supply the pins.
        auto wmv = std::make_unique<CWMVStreaming>(this, &m_filterLock);
        if (FAILED(wmv->Load(m_stream.Stream())))
            return E_FAIL; // the reader goes with it; the filter stays empty
        m_wmv = std::move(wmv);
        // The pin count has just changed from none, so enumerators handed out earlier must learn
        // that they are out of date.
        IncrementPinVersion();
        return S_OK;
    }
    HRESULT hr = S_OK;
    // The queue comes first because the pin keeps a plain pointer to it; both read from m_stream,
    // which must already be open.
    m_queue = std::make_unique<CReadQueue>(&m_stream);
    m_pin = std::make_unique<CAsyncOutputPin>(this, &m_filterLock, m_queue.get(), &m_stream,
                                              PullTypeForExtension(parts.extension), &hr);
    // The constructor reports failure only through hr, so the pin object exists even then. It has
    // to be reset, or Loaded() would be true, and it goes before the queue it points to.
    if (FAILED(hr)) {
        m_pin.reset();
        m_queue.reset();
        return hr;
    }
    IncrementPinVersion();
    return S_OK;
}

STDMETHODIMP CQVXFileSource::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt)
{
    CheckPointer(ppszFileName, E_POINTER);
    *ppszFileName = nullptr;
    CAutoLock lock(&m_filterLock);
    if (!m_fileName.IsEmpty()) {
        // The caller gets its own copy of the name and frees it with CoTaskMemFree.
        const HRESULT hr = AMGetWideString(m_fileName, ppszFileName);
        if (FAILED(hr))
            return hr;
    }
    // The type is the pull pin's, or for Windows Media the first type of the first pin.
    if (pmt && m_pin)
        CopyMediaType(pmt, &m_pin->StreamType());
    CMediaType first;
    if (pmt && m_wmv && m_wmv->PinCount() > 0 && m_wmv->Pin(0)->GetMediaType(0, &first) == S_OK)
        CopyMediaType(pmt, &first);
    return S_OK;
}

} // namespace tavex::filters
