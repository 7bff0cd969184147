/*
 * Reads a picture file once and serves it as repeated video frames. Load prepares the bitmap under
 * the filter's state lock and gives the stream a bare pointer to it, which the stream reads under
 * m_lock when it describes, checks and fills frames. The filter keeps ownership, so the stream's
 * pointer has to be cleared before the bitmap is freed. The buffer size comes from the media type
 * agreed on earlier.
 */
#include <filters/ImageSource.h>

#include <filters/FilterFactories.h>
#include <filters/PictureStream_p.h>
#include <platform/com/TaskMem.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/win/Registry.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// 307200 bytes, for the same 320 x 240 that GetMediaType passes to PictureMediaType.
constexpr DWORD kEmptyFrameBytes = 320 * 240 * 4;

} // namespace

// ---- pin ----

CImageSourceStream::CImageSourceStream(HRESULT* phr, CImageSource* filter)
    : CStillSourceStream(u"ImageSource stream", phr, filter, u"ImageSource!")
{
}

// Borrows the picture, which must outlive its use here. Because FillBuffer copies under the same
// lock, the old picture is no longer being read once this returns.
void CImageSourceStream::SetPicture(const Gdiplus::Bitmap* picture)
{
    CAutoLock lock(&m_lock);
    m_pPicture = picture;
}

void CImageSourceStream::SetDuration(REFERENCE_TIME duration)
{
    CAutoLock lock(&m_lock);
    m_rtDuration = duration;
}

STDMETHODIMP CImageSourceStream::GetDuration(LONGLONG* pDuration)
{
    if (!pDuration)
        return E_POINTER;
    CAutoLock lock(&m_lock);
    *pDuration = m_rtDuration;
    return S_OK;
}

HRESULT CImageSourceStream::GetMediaType(int iPosition, CMediaType* pmt)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    CAutoLock lock(&m_lock);
    const HRESULT hr = PictureMediaType(m_pPicture, SIZE{320, 240}, pmt, &m_nImageSize);
    return hr;
}

HRESULT CImageSourceStream::CheckMediaType(const CMediaType* pmt)
{
    if (!pmt || pmt->majortype != MEDIATYPE_Video || !pmt->pbFormat || pmt->cbFormat < sizeof(VIDEOINFOHEADER) ||
        pmt->formattype != FORMAT_VideoInfo)
        return E_INVALIDARG;
    if (!IsPictureSubtype(pmt->subtype))
        return E_INVALIDARG;
    CAutoLock lock(&m_lock);
    const BITMAPINFOHEADER* bi = HEADER(pmt->pbFormat);
    // The negative height marks rows stored top-down: a 640 x 480 picture needs biWidth 640 and
    // biHeight -480. Without a picture no type is accepted.
    if (!m_pPicture || bi->biWidth != m_pPicture->width() || bi->biHeight != -m_pPicture->height() ||
        bi->biSizeImage != m_nImageSize)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CImageSourceStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest)
{
    const CMediaType& mt = CurrentMediaType();
    if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return E_FAIL;
    pRequest->cBuffers = 1;
    pRequest->cbBuffer = static_cast<LONG>(HEADER(mt.pbFormat)->biSizeImage);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr))
        return hr;
    // An allocator may grant less than was asked, and a smaller buffer could not hold a frame.
    return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CImageSourceStream::FillBuffer(IMediaSample* pSample)
{
    CAutoLock lock(&m_lock);
    const int n = m_nFrame;
    // The end is computed from the next index, not by adding a length, so each frame ends exactly
    // where the next one begins.
    REFERENCE_TIME start = StillFrameTime(n), end = StillFrameTime(n + 1);
    BYTE* data = nullptr;
    const HRESULT hr = pSample->GetPointer(&data);
    if (FAILED(hr))
        return hr;
    const LONG size = pSample->GetSize();
    if (size > 0 && data) {
        if (m_pPicture) {
            // Top row first: the type says top-down. Never past the sample.
            const size_t bytes = std::min<size_t>(size_t(size), size_t(m_pPicture->sizeInBytes()));
            std::memcpy(data, m_pPicture->constBits(), bytes);
        } else {
            std::memset(data, 0, std::min<size_t>(size_t(size), kEmptyFrameBytes));
        }
    }
    ++m_nFrame;
    pSample->SetTime(&start, &end);
    pSample->SetSyncPoint(TRUE);
    return S_OK;
}

// ---- filter ----

CImageSource::CImageSource(LPUNKNOWN pUnk, HRESULT* phr) : CSource(u"ImageSource", pUnk, CLSID_ImageSource, phr)
{
    m_pStream = new (std::nothrow) CImageSourceStream(phr, this);
    if (!m_pStream && phr)
        *phr = E_OUTOFMEMORY;
}

CImageSource::~CImageSource()
{
    // m_pPicture is destroyed after this body but before the base class, so the stream must let go
    // of it now.
    if (m_pStream)
        m_pStream->SetPicture(nullptr);
}

CUnknown* CImageSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CImageSource(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

STDMETHODIMP CImageSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(IFileSourceFilter))
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

SIZE CImageSource::MaxImageSize()
{
    SIZE size = {1600, 1200};
    CRegKey key;
    // Each side falls back on its own: a profile with only a width of 800 gives 800 x 1200. A
    // stored 0 counts as missing.
    if (key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\TavexFilters\\3.0", KEY_READ) == ERROR_SUCCESS) {
        DWORD v = 0;
        if (key.QueryDWORDValue(u"MaxImageWidth", v) == ERROR_SUCCESS && v > 0)
            size.cx = static_cast<LONG>(v);
        if (key.QueryDWORDValue(u"MaxImageHeight", v) == ERROR_SUCCESS && v > 0)
            size.cy = static_cast<LONG>(v);
    }
    return size;
}

// Gives up the old picture before reading the new one, so after E_FAIL the stream has none while
// m_strName already holds the new name. Running out of memory clears the name as well.
STDMETHODIMP CImageSource::Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt)
{
    if (!pszFileName)
        return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    try {
        if (pmt) {
            m_mt = *pmt;
        } else {
            m_mt = CMediaType();
            m_mt.SetType(&MEDIATYPE_Video);
            m_mt.SetSubtype(&GUID_NULL);
        }
        m_strName = CString(pszFileName);
        // Cuts at the first occurrence: "a.png.QVXImg4" becomes "a.png", and whatever follows the
        // suffix goes too.
        const int suffix = m_strName.Find(u".QVXImg4");
        if (suffix >= 0)
            m_strName.Truncate(suffix);

        m_pStream->SetPicture(nullptr);
        m_pPicture.reset();
        std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(m_strName.qt()));
        if (!picture)
            return E_FAIL;
        const SIZE max = MaxImageSize();
        if (picture->width() > max.cx || picture->height() > max.cy) {
            // The smaller ratio keeps both sides within the limits: 3200 x 1600 against 1600 x
            // 1200 takes min(0.5, 0.75) and becomes 1600 x 800. The lower bound of 1 keeps a very
            // thin picture from losing a side.
            const float f = std::min(float(max.cx) / float(picture->width()), float(max.cy) / float(picture->height()));
            const int w = std::max(1, static_cast<int>(f * picture->width()));
            const int h = std::max(1, static_cast<int>(f * picture->height()));
            const QImage::Format format = picture->format();
            QImage scaled = picture->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Smooth scaling may change the pixel format. It is changed back except for the
            // palette formats, which keep the scaled one.
            if (scaled.format() != format && format != QImage::Format_Indexed8 && format != QImage::Format_Mono)
                scaled = scaled.convertToFormat(format);
            picture = std::make_unique<Gdiplus::Bitmap>(scaled);
        }
        m_pPicture = std::make_unique<Gdiplus::Bitmap>(DibReadyPicture(*picture));
        m_pStream->SetPicture(m_pPicture.get());
        REFERENCE_TIME duration = 0;
        if (m_strName.GetLength() >= 3 && m_strName.Right(3).CompareNoCase(u"gif") == 0) {
            // REFERENCE_TIME counts 100 ns, so one delay unit is 10 ms: delays of 10 and 20 add up
            // to 3000000, or 0.3 s. Other files get a duration of 0.
            for (UINT d : Gdiplus::Bitmap::FrameDelays(m_strName.qt()))
                duration += REFERENCE_TIME(d) * 100000;
        }
        m_pStream->SetDuration(duration);
        return S_OK;
    } catch (const std::bad_alloc&) {
        m_strName.Empty();
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CImageSource::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt)
{
    if (!ppszFileName)
        return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    *ppszFileName = nullptr;
    if (!m_strName.IsEmpty()) {
        // The size includes the terminating null. The caller owns the copy and frees it with
        // CoTaskMemFree; with no name loaded it gets null and S_OK.
        const size_t bytes = (size_t(m_strName.GetLength()) + 1) * sizeof(WCHAR);
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!copy)
            return E_OUTOFMEMORY;
        std::memcpy(copy, m_strName.GetString(), bytes);
        *ppszFileName = copy;
    }
    if (pmt)
        CopyMediaType(pmt, &m_mt);
    return S_OK;
}

CUnknown* tavex::filters::CreateImageSource(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return CImageSource::CreateInstance(pUnkOuter, phr);
}
