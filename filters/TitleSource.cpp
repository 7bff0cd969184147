/*
 * Turns numbered records of a title map into pictures and hands them out as still video frames.
 * Load takes the number from a file name and RenderTitle draws that record; the pin's format and
 * buffer calls then describe the picture, and FillBuffer copies it into samples. Map, output size,
 * invalidated number and text tracker sit in one static state that the filters share, and
 * rendering runs under the host's lock if one is set. The map has to be set before Load, which
 * fails without it.
 */
#include <filters/TitleSource.h>

#include <filters/FilterFactories.h>
#include <filters/PictureStream_p.h>
#include <filters/TitleText.h>
#include <overlays/ImageEffects.h>
#include <platform/com/TaskMem.h>
#include <platform/dshow/MediaTypes.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// One copy in the library, whichever Title Source sets it.
struct SharedTitleState {
    CTitleMap* map = nullptr;
    CSyncObject* lock = nullptr;
    int outputWidth = 0;
    int outputHeight = 0;
    // There is room for one number, so a second InvalidateTitle before the next render replaces
    // the first.
    int invalidated = -1;
    CRectTracker* tracker = nullptr;
    BOOL showTracker = FALSE;
};

SharedTitleState& Shared()
{
    static SharedTitleState state;
    return state;
}

// The host's lock when one is set.
class SharedLock
{
public:
    // RenderTitle takes this again inside callers that already hold it, so the host's lock must
    // let the same thread enter twice.
    SharedLock() : m_lock(Shared().lock)
    {
        if (m_lock)
            m_lock->Lock();
    }
    ~SharedLock()
    {
        if (m_lock)
            m_lock->Unlock();
    }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

private:
    // Kept so that Unlock reaches the object that was locked, even if SetSyncObject swaps the
    // shared pointer meanwhile.
    CSyncObject* m_lock;
};

// Null for a missing map, a negative number or a number the map lacks, so the pin's -1 finds
// nothing. Callers hold SharedLock while they use the record.
CTitleInfo* FindTitle(int title)
{
    CTitleInfo* record = nullptr;
    if (!Shared().map || title < 0 || !Shared().map->Lookup(title, record))
        return nullptr;
    return record;
}

QColor Opaque(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Null when the file gives no bitmap; RenderTitle then leaves that picture out and draws the rest.
std::unique_ptr<QImage> LoadArgb(const CString& path)
{
    std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromFile(path.qt()));
    if (!loaded)
        return nullptr;
    return std::make_unique<QImage>(loaded->convertToFormat(QImage::Format_ARGB32));
}

} // namespace

// ---- pin ----

CTitleSourceStream::CTitleSourceStream(HRESULT* phr, CTitleSource* filter)
    : CStillSourceStream(u"TitleSource stream", phr, filter, u"TitleSourceFilter!"), m_pTitleFilter(filter)
{
}

// A record without a picture answers false, as its first drawing is left to Load. The test is for
// a picture gone stale: a fitted 320x240 record drawn at that size is stale once the output is
// 1280x720, which calls for 960x720.
bool CTitleSourceStream::NeedsRendering() const
{
    const CTitleInfo* record = FindTitle(m_nTitle);
    if (!record || !record->m_pRendered)
        return false;
    const SIZE size = CTitleSource::TitleOutputSize(*record);
    if (size.cx == 0 || size.cy == 0)
        return false;
    const auto* picture = static_cast<const QImage*>(record->m_pRendered);
    return m_nTitle == Shared().invalidated || picture->width() != size.cx || picture->height() != size.cy;
}

HRESULT CTitleSourceStream::GetMediaType(int iPosition, CMediaType* pmt)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    SharedLock shared;
    if (NeedsRendering())
        m_pTitleFilter->RenderTitle();
    // Looked up after the render, because RenderTitle replaces the picture and may set the pin's
    // title to -1.
    const CTitleInfo* record = FindTitle(m_nTitle);
    const QImage* picture = record ? static_cast<const QImage*>(record->m_pRendered) : nullptr;
    CAutoLock lock(&m_lock);
    return PictureMediaType(picture, SIZE{Shared().outputWidth, Shared().outputHeight}, pmt, &m_nImageSize);
}

HRESULT CTitleSourceStream::CheckMediaType(const CMediaType* pmt)
{
    if (!pmt || pmt->majortype != MEDIATYPE_Video || !pmt->pbFormat || pmt->cbFormat < sizeof(VIDEOINFOHEADER) ||
        pmt->formattype != FORMAT_VideoInfo || !IsPictureSubtype(pmt->subtype))
        return E_INVALIDARG;
    SharedLock shared;
    if (NeedsRendering())
        m_pTitleFilter->RenderTitle();
    const CTitleInfo* record = FindTitle(m_nTitle);
    const QImage* picture = record ? static_cast<const QImage*>(record->m_pRendered) : nullptr;
    const BITMAPINFOHEADER* bi = HEADER(pmt->pbFormat);
    CAutoLock lock(&m_lock);
    // A negative height in a DIB header means rows stored top to bottom: a 640x480 picture passes
    // with biHeight -480 and is refused with 480.
    if (!picture || bi->biWidth != picture->width() || bi->biHeight != -picture->height() ||
        bi->biSizeImage != m_nImageSize)
        return E_INVALIDARG;
    return S_OK;
}

// If the title went stale after the format was agreed, the current media type's header is
// rewritten in place, so that the buffer is sized for the new picture.
HRESULT CTitleSourceStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest)
{
    CMediaType& mt = CurrentMediaType();
    if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return E_FAIL;
    BITMAPINFOHEADER* bi = HEADER(mt.pbFormat);
    {
        SharedLock shared;
        if (NeedsRendering()) {
            m_pTitleFilter->RenderTitle();
            if (const CTitleInfo* record = FindTitle(m_nTitle); record && record->m_pRendered) {
                const auto* picture = static_cast<const QImage*>(record->m_pRendered);
                bi->biWidth = picture->width();
                bi->biHeight = -picture->height();
                bi->biSizeImage = DIBSIZE(*bi);
            }
        }
    }
    pRequest->cBuffers = 1;
    pRequest->cbBuffer = static_cast<LONG>(bi->biSizeImage);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr))
        return hr;
    // An allocator may grant less than requested; a buffer too small for one picture is refused.
    return actual.cbBuffer < pRequest->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CTitleSourceStream::FillBuffer(IMediaSample* pSample)
{
    CAutoLock lock(&m_lock);
    const int n = m_nFrame;
    REFERENCE_TIME start = StillFrameTime(n), end = StillFrameTime(n + 1);
    BYTE* data = nullptr;
    const HRESULT hr = pSample->GetPointer(&data);
    {
        SharedLock shared;
        // Tests the filter's number, not the pin's: the pin's falls to -1 after a render that
        // found no record or no usable size, and a later InvalidateTitle must still get through.
        if (m_pTitleFilter->TitleNumber() == Shared().invalidated)
            m_pTitleFilter->RenderTitle();
    }
    if (FAILED(hr))
        return hr;
    const LONG size = pSample->GetSize();
    if (size > 0 && data) {
        SharedLock shared;
        const CTitleInfo* record = FindTitle(m_nTitle);
        if (record && record->m_pRendered) {
            const QImage picture = DibReadyPicture(*static_cast<const QImage*>(record->m_pRendered));
            // A picture that has outgrown the sample's buffer is not copied; the sample still goes
            // out and the frame still counts.
            if (qsizetype(size) >= picture.bytesPerLine() * picture.height())
                std::memcpy(data, picture.constBits(), size_t(picture.bytesPerLine()) * size_t(picture.height()));
        }
    }
    ++m_nFrame;
    pSample->SetTime(&start, &end);
    pSample->SetSyncPoint(TRUE);
    return S_OK;
}

// ---- filter ----

CTitleSource::CTitleSource(LPUNKNOWN pUnk, HRESULT* phr) : CSource(u"TitleSource", pUnk, CLSID_TitleSource, phr)
{
    m_pStream = new (std::nothrow) CTitleSourceStream(phr, this);
    if (!m_pStream && phr)
        *phr = E_OUTOFMEMORY;
}

// May return a filter together with a failure in phr, so the caller has to test both.
CUnknown* CTitleSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CTitleSource(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

STDMETHODIMP CTitleSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(IFileSourceFilter))
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    if (riid == __uuidof(ITitleSource))
        return GetInterface(static_cast<ITitleSource*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

SIZE CTitleSource::TitleOutputSize(const CTitleInfo& record)
{
    SIZE size = {record.m_nWidth, record.m_nHeight};
    const int ow = Shared().outputWidth, oh = Shared().outputHeight;
    if (record.m_bFitToOutput && ow > 0 && oh > 0 && record.m_nWidth > 0 && record.m_nHeight > 0) {
        // The smaller ratio keeps the proportions and fits both sides: 320x240 in 1280x720 gives
        // min(4, 3) = 3, so 960x720. Fractions are cut off.
        const double f = std::min(double(ow) / record.m_nWidth, double(oh) / record.m_nHeight);
        size = {static_cast<LONG>(record.m_nWidth * f), static_cast<LONG>(record.m_nHeight * f)};
    }
    return size;
}

int CTitleSource::InvalidatedTitle()
{
    return Shared().invalidated;
}

void CTitleSource::ResetSharedState()
{
    Shared() = SharedTitleState{};
}

// The pin's title number carries the outcome: the filter's number after a finished picture, -1 if
// the record is missing or its size unusable.
void CTitleSource::RenderTitle()
{
    SharedLock shared;
    CTitleInfo* record = FindTitle(m_nTitle);
    if (!record) {
        m_pStream->m_nTitle = -1;
        return;
    }
    delete static_cast<Gdiplus::Bitmap*>(record->m_pRendered);
    record->m_pRendered = nullptr;
    // Cleared before the size test, so a title with no usable size is not tried again on the next
    // frame.
    Shared().invalidated = -1;
    const SIZE size = TitleOutputSize(*record);
    // 2^26 pixels is 8192x8192; the product is formed in 64 bits so that it cannot wrap.
    if (size.cx <= 0 || size.cy <= 0 || qint64(size.cx) * size.cy > (qint64(1) << 26)) {
        m_pStream->m_nTitle = -1;
        return;
    }
    auto* picture = new Gdiplus::Bitmap(int(size.cx), int(size.cy), QImage::Format_ARGB32);
    record->m_pRendered = picture;
    picture->fill(Opaque(record->m_clrBackground));

    const double width = record->m_nWidth, height = record->m_nHeight;
    double s = 1.0;
    // Scales record coordinates to the picture: 320x240 drawn at 960x720 gives 3.
    if (record->m_bFitToOutput && (size.cx != record->m_nWidth || size.cy != record->m_nHeight))
        s = std::min(size.cx / width, size.cy / height);

    QPainter painter(picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode writes pixels with their alpha instead of blending, so a transparent spot in a
    // file replaces the background colour under it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!record->m_strBackgroundPath.IsEmpty()) {
        if (std::unique_ptr<QImage> bg = LoadArgb(record->m_strBackgroundPath)) {
            const double pw = bg->width(), ph = bg->height();
            // Mode 1 centres the picture. In a title 320 wide, one 100 wide starts at (320 - 100)
            // / 2 = 110; one 400 wide starts at 0 and is cut off on the right.
            if (record->m_nBackgroundMode == 1) {
                painter.drawImage(
                    QRectF(std::max(0.0, width - pw) * 0.5 * s, std::max(0.0, height - ph) * 0.5 * s, pw * s, ph * s),
                    *bg);
            } else if (record->m_nBackgroundMode == 2) {
                painter.drawImage(QRectF(0, 0, width * s, height * s), *bg);
            } else {
                const double tw = pw * s, th = ph * s;
                // Counts are rounded: across 320, tiles of 90 give 3.56 + 0.5, so four columns
                // with the last one cut off, while tiles of 100 give three and leave 20 pixels of
                // background.
                const int columns = static_cast<int>(size.cx / tw + 0.5);
                const int rows = static_cast<int>(size.cy / th + 0.5);
                for (int i = 0; i < columns; ++i)
                    for (int j = 0; j < rows; ++j)
                        painter.drawImage(QRectF(i * tw, j * th, tw, th), *bg);
            }
        }
    }
    // List order is stacking order: a later picture covers an earlier one.
    for (INT_PTR i = 0; i < record->m_arrImages.GetSize(); ++i) {
        const tagTITLEIMAGE& placed = record->m_arrImages[i];
        if (std::unique_ptr<QImage> image = LoadArgb(placed.m_strPath))
            painter.drawImage(QRectF(placed.m_fLeft * s, placed.m_fTop * s, placed.m_fWidth * s, placed.m_fHeight * s),
                              *image);
    }
    // Back to blending, or the clear area around the letters would wipe out the pictures.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const double tl = record->m_fTextLeft * s, tt = record->m_fTextTop * s;
    // A text width or height of 0 stands for that of the whole title.
    const double tw = (record->m_fTextWidth != 0 ? record->m_fTextWidth : width) * s;
    const double th = (record->m_fTextHeight != 0 ? record->m_fTextHeight : height) * s;
    if (!record->m_strRichText.IsEmpty()) {
        CString rich = record->m_strRichText;
        rich.Replace(u"&lt;", u"<");
        rich.Replace(u"&gt;", u">");
        CTitleTextLayout layout;
        layout.SetVerticalAlignment(record->m_nVertAlign);
        layout.SetScale(float(s));
        Gdiplus::Bitmap* text = nullptr;
        const HRESULT hr = layout.RenderRtf(rich, int(tw), int(th), &text);
        // RenderRtf can hand back a bitmap along with a failure, so ownership is taken before hr
        // is tested, and a half-drawn text is freed unseen.
        std::unique_ptr<Gdiplus::Bitmap> owned(text);
        if (hr == S_OK && text) {
            const QRectF area(tl, tt, tw, th);
            if (record->m_bTextShadow) {
                std::unique_ptr<QImage> shadow(CreateShadowBitmap(text, 1, 2, 2, 75, RGB(0, 0, 0), 0));
                if (shadow)
                    painter.drawImage(area, *shadow);
            }
            painter.drawImage(area, *text);
        }
    }
    // Painted into the title's own picture, so the tracker shows up in the streamed frames.
    if (Shared().showTracker && Shared().tracker) {
        const int x0 = int(tl), y0 = int(tt), x1 = int(tl + tw), y1 = int(tt + th);
        painter.setPen(QPen(QColor(0, 255, 0), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2));
        CRectTracker* tracker = Shared().tracker;
        // The tracker is the host's: its rectangle is borrowed for one Draw and put back.
        const RECT previous = tracker->m_rect;
        tracker->m_rect = RECT{x0, y0, x1, y1};
        tracker->Draw(&painter);
        tracker->m_rect = previous;
    }
    m_pStream->m_nTitle = m_nTitle;
}

STDMETHODIMP CTitleSource::Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt)
{
    if (!pszFileName)
        return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    if (pmt) {
        m_mt = *pmt;
    } else {
        m_mt = CMediaType();
        m_mt.SetType(&MEDIATYPE_Video);
        m_mt.SetSubtype(&GUID_NULL);
    }
    // Lower case makes the suffix test ignore case. C:\titles\12.QVXTitle4 gives 12, a name
    // without leading digits or a number beyond int gives 0, and a name without the suffix leaves
    // the earlier number in place.
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(pszFileName)).toLower();
    const qsizetype suffix = name.indexOf(QStringLiteral(".qvxtitle4"));
    if (suffix >= 0) {
        QString number = name.left(suffix);
        number = number.mid(number.lastIndexOf(QLatin1Char('\\')) + 1);
        // Leading digits, as the C runtime reads a decimal number.
        qsizetype digits = 0;
        const bool negative = number.startsWith(QLatin1Char('-'));
        for (qsizetype i = negative ? 1 : 0; i < number.size() && number[i].isDigit(); ++i)
            ++digits;
        bool ok = false;
        const int value = number.left((negative ? 1 : 0) + digits).toInt(&ok);
        m_nTitle = ok ? value : 0;
    }
    SharedLock shared;
    if (!Shared().map)
        return E_FAIL;
    CTitleInfo* record = FindTitle(m_nTitle);
    // A number the map lacks still ends in S_OK. The test for a picture comes first because
    // NeedsRendering answers false when there is none.
    if (record) {
        if (record->m_pRendered && !m_pStream->NeedsRendering())
            m_pStream->m_nTitle = m_nTitle;
        else
            RenderTitle();
    }
    return S_OK;
}

STDMETHODIMP CTitleSource::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt)
{
    if (!ppszFileName)
        return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    *ppszFileName = nullptr;
    // Numbers of 0 and below give a null name with S_OK. The caller frees the string with
    // CoTaskMemFree.
    if (m_nTitle > 0) {
        const QString name = QString::number(m_nTitle) + QStringLiteral(".QVXTitle4");
        const size_t bytes = (size_t(name.size()) + 1) * sizeof(WCHAR);
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!copy)
            return E_OUTOFMEMORY;
        std::memcpy(copy, name.utf16(), bytes);
        *ppszFileName = copy;
    }
    if (pmt)
        CopyMediaType(pmt, &m_mt);
    return S_OK;
}

STDMETHODIMP CTitleSource::SetTitleMap(CTitleMap* map)
{
    Shared().map = map;
    return S_OK;
}

STDMETHODIMP CTitleSource::SetSyncObject(CSyncObject* lock)
{
    Shared().lock = lock;
    return S_OK;
}

STDMETHODIMP CTitleSource::GetTitleMap(CTitleMap** map)
{
    if (map)
        *map = Shared().map;
    return S_OK;
}

// Draws nothing itself; the next format or buffer request sees through NeedsRendering that a
// fitted title's size has changed.
STDMETHODIMP CTitleSource::SetOutputSize(int width, int height)
{
    Shared().outputWidth = width;
    Shared().outputHeight = height;
    return S_OK;
}

// Just marks the number; a filter on that title draws it again at its next frame or format
// request.
STDMETHODIMP CTitleSource::InvalidateTitle(int title)
{
    Shared().invalidated = title;
    return S_OK;
}

STDMETHODIMP CTitleSource::SetTextTracker(CRectTracker* tracker)
{
    SharedLock shared;
    Shared().tracker = tracker;
    return S_OK;
}

// Takes effect at the next render; a picture already drawn stays as it is until then.
STDMETHODIMP CTitleSource::ShowTextTracker(BOOL show)
{
    SharedLock shared;
    Shared().showTracker = show;
    return S_OK;
}

CUnknown* tavex::filters::CreateTitleSource(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return CTitleSource::CreateInstance(pUnkOuter, phr);
}
