/*
 * Draws on each video frame in place as it passes through. Transform works out the frame's layout
 * and its time on the host's timeline, then paints in layers: visible overlays, a running
 * transition, the centred frame picture, and last the corner image and watermark. The host's
 * setters and the streaming thread share the members: m_lock guards the lists, pictures and times,
 * while the plain switches for overlays, fading, single-frame images and stretching are set
 * without it. The lock is taken step by step, so settings can change between two layers of one
 * frame.
 */
#include <filters/OverlayFilter.h>

#include <filters/FilterFactories.h>

#include <overlays/Transitions.h>
#include <platform/dshow/MediaTypes.h>

#include <algorithm>
#include <cmath>
#include <new>

COverlayFilter::COverlayFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransInPlaceFilter(u"Overlay", pUnk, CLSID_Overlay, phr),
      m_pCornerOverlay(std::make_unique<COverlayImageAbove>())
{
    // This overlay does not go through IsOverlayVisible; DrawWatermarkAndCorner draws it whenever
    // the image is on and fits, so its times can stay 0.
    m_pCornerOverlay->SetStartTime(0);
    m_pCornerOverlay->SetEndTime(0);
    m_pCornerOverlay->DisableFading = TRUE;
    m_pCornerOverlay->SmoothScale = TRUE;
    m_pCornerOverlay->UseTColor = FALSE;
}

COverlayFilter::~COverlayFilter()
{
    // The image belongs to m_pCornerImage and is only lent, so the loan ends before either member
    // is destroyed, whatever their order.
    m_pCornerOverlay->LendSourceImage(nullptr);
}

CUnknown* COverlayFilter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) COverlayFilter(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

STDMETHODIMP COverlayFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(IOverlayFilter))
        return GetInterface(static_cast<IOverlayFilter*>(this), ppv);
    if (riid == __uuidof(ISetStart))
        return GetInterface(static_cast<ISetStart*>(this), ppv);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Keeps the pointer, not a copy: the array and its overlays must stay valid until another pointer,
// or null, is set. With null, Transform passes frames on untouched, without transitions or
// watermark too. A host that edits the array while frames are running can hold the lock from
// GetLock.
STDMETHODIMP COverlayFilter::SetOverlayArray(CArray<COverlay*>* overlays)
{
    CSingleLock lock(&m_lock, TRUE);
    m_pOverlays = overlays;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetOverlaysEnabled(BOOL enabled)
{
    m_bOverlaysEnabled = enabled;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetDisableFading(BOOL disable)
{
    m_bDisableFading = disable;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetShowSingleFrameImages(BOOL show)
{
    m_bShowSingleFrameImages = show;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetCornerImage(BOOL on, Gdiplus::Bitmap* image)
{
    if (!image)
        return E_FAIL;
    // Copied before the lock is taken, so that the streaming thread does not wait for the cloning.
    std::unique_ptr<Gdiplus::Bitmap> copy(Gdiplus::Bitmap::CloneARGB(image));
    CSingleLock lock(&m_lock, TRUE);
    // The loan ends first, because the assignment below frees the image the overlay was lent.
    // DrawWatermarkAndCorner lends the new one at the next frame.
    m_pCornerOverlay->LendSourceImage(nullptr);
    m_pCornerImage = std::move(copy);
    m_bCornerImage = on;
    return S_OK;
}

// Changes nothing and returns E_FAIL when include is FALSE. A null path keeps the earlier
// ImagePath; the other settings are replaced together under one lock, so a frame sees either the
// old watermark or the new one.
STDMETHODIMP COverlayFilter::SetWatermark(BOOL include, const CString* path, float scale, float opacity,
                                          float horzOffset, float vertOffset, BOOL useTransparentColor,
                                          BOOL keepAspectRatio, BOOL smoothScaling, BOOL preserveImageSize,
                                          DWORD transparentColor, int placement, BOOL emboss, int embossDepth,
                                          int embossDirection, Gdiplus::Bitmap* image)
{
    if (!include)
        return E_FAIL;
    std::unique_ptr<Gdiplus::Bitmap> copy(Gdiplus::Bitmap::CloneARGB(image));
    // The streaming thread reads the watermark under the lock.
    CSingleLock lock(&m_lock, TRUE);
    m_bWatermark = TRUE;
    m_watermark.Enabled = TRUE;
    if (path)
        m_watermark.ImagePath = *path;
    m_watermark.Opacity = opacity;
    m_watermark.KeepAspectRatio = keepAspectRatio;
    m_watermark.SmoothScale = smoothScaling;
    m_watermark.PreserveSize = preserveImageSize;
    m_watermark.UseTColor = useTransparentColor;
    m_watermark.clrTransparent = transparentColor;
    m_watermark.Emboss = emboss;
    m_watermark.EmbossPending = emboss;
    m_watermark.EmbossDepth = embossDepth;
    m_watermark.EmbossDirection = embossDirection;
    // The size is noted before release() empties copy; WatermarkRect works from these numbers. The
    // watermark overlay takes ownership of the image, unlike the corner overlay, which borrows its
    // own.
    m_nWatermarkWidth = copy ? copy->width() : 0;
    m_nWatermarkHeight = copy ? copy->height() : 0;
    m_bWatermarkImage = copy != nullptr;
    m_watermark.SetSourceImage(copy.release());
    m_fWatermarkScale = scale;
    m_fHorzOffset = horzOffset;
    m_fVertOffset = vertOffset;
    m_nPlacement = placement;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetFrameBitmap(Gdiplus::Bitmap* bitmap, int)
{
    std::unique_ptr<Gdiplus::Bitmap> copy(Gdiplus::Bitmap::CloneARGB(bitmap));
    CSingleLock lock(&m_lock, TRUE);
    m_pFramePicture = std::move(copy);
    return S_OK;
}

// The pointer is to the filter's own lock, so it is valid only as long as the filter. While a
// caller holds it, Transform waits at its next locked step.
STDMETHODIMP COverlayFilter::GetLock(CSyncObject** lock)
{
    if (!lock)
        return E_POINTER;
    *lock = &m_lock;
    return S_OK;
}

STDMETHODIMP COverlayFilter::SetStretchToFit(BOOL stretch)
{
    m_bStretchToFit = stretch;
    return S_OK;
}

STDMETHODIMP COverlayFilter::ClearTransitions()
{
    CSingleLock lock(&m_lock, TRUE);
    m_transitions.RemoveAll();
    // Dropped with the list, so that a transition added later does not start from an old frame.
    m_saved = SavedFrame{};
    return S_OK;
}

STDMETHODIMP COverlayFilter::AddTransition(REFERENCE_TIME start, REFERENCE_TIME stop, const CString& name)
{
    CSingleLock lock(&m_lock, TRUE);
    m_transitions.Add(tagTRANSINFO{start, stop, name});
    return S_OK;
}

// A null callback, or one without the interface, leaves ready null and so removes the earlier
// callback; the result is S_OK in each case. The host must clear the callback here before it
// destroys the object.
STDMETHODIMP COverlayFilter::SetSampleReadyCallback(BOOL singleSample, IUnknown* callback)
{
    IOverlaySampleReadyCallback* ready = nullptr;
    if (callback &&
        SUCCEEDED(callback->QueryInterface(__uuidof(IOverlaySampleReadyCallback), reinterpret_cast<void**>(&ready))))
        ready->Release(); // kept without a reference, as the host keeps it alive
    CSingleLock lock(&m_lock, TRUE);
    m_bSingleSample = singleSample;
    m_pCallback = ready;
    return S_OK;
}

// Transform adds this offset to each sample's times before it compares them with overlay and
// transition times: with an offset of 50000000, a sample stamped 0 is treated as the frame at 5 s.
STDMETHODIMP COverlayFilter::SetStart(REFERENCE_TIME start)
{
    CSingleLock lock(&m_lock, TRUE);
    m_rtStartOffset = start;
    return S_OK;
}

// An overlay runs from its start less FadeIn, kept between 0 and GetTime(), to its end plus
// FadeOut. With start 100, FadeIn 30, end 200, FadeOut 20 and GetTime() 100 that is 70 to 220: a
// frame from 60 to 80 shows it, while one from 210 to 230 does not, since a frame must end by the
// last moment.
BOOL COverlayFilter::IsOverlayVisible(REFERENCE_TIME start, REFERENCE_TIME end, COverlay* overlay) const
{
    if (!overlay || !overlay->Enabled)
        return FALSE;
    if (overlay->AlwaysVisible)
        return TRUE;
    REFERENCE_TIME a = overlay->GetStartTime() - overlay->FadeIn;
    if (a < 0)
        a = 0;
    if (a > overlay->GetTime())
        a = overlay->GetTime();
    const REFERENCE_TIME c = overlay->GetEndTime() + overlay->FadeOut;
    // Of frames that follow each other without a gap, just the one containing the first moment
    // matches.
    if (overlay->OverlayFlags & COverlay::FlagSingleFrame)
        return m_bShowSingleFrameImages && start <= a && a < end;
    return end <= c && (start >= a || end > a);
}

// Returns indices into the array in painting order, so later entries cover earlier ones. Each
// overlay goes in before the first listed one with a lower TrackID, or before one with flag bit 0
// set if its own is clear; otherwise it keeps array order. With bit 0 clear, TrackIDs 1, 3, 2 are
// painted as 3, 2, 1. A selected overlay is held back and painted last, on top. The caller must
// hold m_lock.
std::vector<INT_PTR> COverlayFilter::DrawOrder() const
{
    std::vector<INT_PTR> order;
    INT_PTR selected = -1;
    if (!m_pOverlays)
        return order;
    for (INT_PTR i = 0; i < m_pOverlays->GetSize(); ++i) {
        COverlay* o = m_pOverlays->GetAt(i);
        if (!o)
            continue;
        if (o->Selected) {
            selected = i;
            continue;
        }
        auto at = order.begin();
        for (; at != order.end(); ++at) {
            const COverlay* listed = m_pOverlays->GetAt(*at);
            if ((!(o->OverlayFlags & 1) && (listed->OverlayFlags & 1)) || listed->TrackID < o->TrackID)
                break;
        }
        order.insert(at, i);
    }
    if (selected >= 0)
        order.push_back(selected);
    return order;
}

// Placement 0 to 8 names a cell of a 3 x 3 grid: row by division, column by remainder. A 200 x 100
// image at scale 0.5 in a 640 x 480 frame, with its aspect kept, gets f = 0.5 * 3.2 = 1.6 and
// becomes 320 x 160. At placement 8 with both offsets 0.25, each gap is 160 and the inset 80, so
// the corner lies at 240, 240.
QRect COverlayFilter::WatermarkRect(int W, int H) const
{
    const int w = m_nWatermarkWidth, h = m_nWatermarkHeight;
    int sw = 0, sh = 0;
    if (m_watermark.PreserveSize) {
        sw = w;
        sh = h;
    } else if (m_watermark.KeepAspectRatio && w > 0 && h > 0) {
        const float f = m_fWatermarkScale * std::min(float(W) / float(w), float(H) / float(h));
        sw = static_cast<int>(w * f);
        sh = static_cast<int>(h * f);
    } else {
        sw = static_cast<int>(W * m_fWatermarkScale);
        sh = static_cast<int>(H * m_fWatermarkScale);
    }
    const int gapY = H / 2 - sh / 2, gapX = W / 2 - sw / 2;
    // gap is the distance from the edge at which the image is centred. An offset of 0 touches the
    // edge and 0.5 reaches the centre. Only the outer cells use the offset.
    auto place = [](int index, float offset, int gap, int whole, int size) {
        switch (index) {
        case 0:
            return static_cast<int>(offset * 2.0 * gap);
        case 1:
            return gap;
        case 2:
            return whole - static_cast<int>(offset * 2.0 * gap) - size;
        default:
            return 0;
        }
    };
    const int y = place(m_nPlacement / 3, m_fVertOffset, gapY, H, sh);
    const int x = place(m_nPlacement % 3, m_fHorzOffset, gapX, W, sw);
    return QRect(x, y, sw, sh);
}

// Runs on the streaming thread, from RunTransitions with m_lock held and from Transform without
// it. A callback must therefore not wait for another thread that needs the lock.
void COverlayFilter::Notify()
{
    if (m_pCallback)
        m_pCallback->SampleReady(TRUE);
}

// Saves the frame just before a transition and blends later frames with it. For a transition from
// 100 to 200 and frames 40 long, frame 60 to 100 is saved, frame 100 to 140 gets progress 0 and
// the next one 0.4. Returns false only in single-sample mode, when a frame has just been saved.
bool COverlayFilter::RunTransitions(BYTE* data, LONG length, const BITMAPINFOHEADER& frame, REFERENCE_TIME start,
                                    REFERENCE_TIME end)
{
    const REFERENCE_TIME duration = end - start;
    const size_t needed = size_t(std::max<LONG>(0, frame.biWidth)) * 4 * size_t(std::abs(frame.biHeight));
    bool drawn = false;
    CSingleLock lock(&m_lock, TRUE);
    for (INT_PTR i = 0; i < m_transitions.GetSize(); ++i) {
        const tagTRANSINFO& t = m_transitions.GetAt(i);
        if (!(t.rtStart - duration <= start && start < t.rtStop))
            continue;
        // The extra 1 allows for rounding in the frame's end time. If no frame was saved, as after
        // a start in the middle of a transition, the present one serves as the first picture.
        if ((start < t.rtStart && end <= t.rtStart + 1) || !m_saved.present) {
            m_saved.bytes.assign(data, data + std::max<LONG>(0, length));
            m_saved.start = start;
            m_saved.end = end;
            m_saved.present = true;
            if (m_bSingleSample) {
                lock.Unlock();
                return false;
            }
            break;
        }
        // Keeps the division below from meeting a zero or negative length.
        REFERENCE_TIME span = t.rtStop - t.rtStart;
        if (span < 2)
            span = 1;
        const double progress = double(start - t.rtStart) / double(span);
        // Both pictures must hold a whole 32-bit frame for the routine.
        if (frame.biBitCount == 32 && needed > 0 && m_saved.bytes.size() >= needed && size_t(length) >= needed) {
            RenderTransition(m_saved.bytes.data(), data, progress, &frame, t.strName, 0);
            drawn = true;
        }
        Notify();
    }
    // A frame without a transition discards the saved one, unless it starts within the saved
    // frame's own time, as when the same frame is sent again.
    if (!drawn && m_saved.present && !(m_saved.start <= start && start < m_saved.end))
        m_saved = SavedFrame{};
    return true;
}

void COverlayFilter::DrawFramePicture(BYTE* data, size_t length, BITMAPINFOHEADER& frame, REFERENCE_TIME start,
                                      REFERENCE_TIME end)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pFramePicture)
        return;
    CDibView view(data, length, frame);
    if (view.IsNull())
        return;
    COverlayImageAbove picture;
    picture.LendSourceImage(m_pFramePicture.get());
    picture.MovieWidth = frame.biWidth;
    picture.MovieHeight = frame.biHeight;
    picture.DisableFading = TRUE;
    // A 320 x 240 picture in a 640 x 480 frame goes to 160, 120 to 480, 360. One too large on
    // either side gets the whole frame as its destination.
    const int x = (frame.biWidth - m_pFramePicture->width()) / 2;
    const int y = (frame.biHeight - m_pFramePicture->height()) / 2;
    if (x < 0 || y < 0)
        picture.SetDestRect(0, 0, frame.biWidth, frame.biHeight);
    else
        picture.SetDestRect(x, y, x + m_pFramePicture->width(), y + m_pFramePicture->height());
    picture.ScaleToFrame = m_bStretchToFit.load();
    picture.COverlayImageAbove::Render(view.Image(), &frame, start, end);
    // The picture still belongs to the filter, so the loan ends before the local overlay is
    // destroyed.
    picture.LendSourceImage(nullptr);
}

void COverlayFilter::DrawWatermarkAndCorner(BYTE* data, size_t length, BITMAPINFOHEADER& frame, REFERENCE_TIME start,
                                            REFERENCE_TIME end)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_bCornerImage && !m_bWatermark)
        return;
    CDibView view(data, length, frame);
    if (view.IsNull())
        return;
    const int W = frame.biWidth, H = std::abs(frame.biHeight);
    // Only an image smaller than the frame both ways is drawn, in the bottom right corner: 100 x
    // 50 in 640 x 480 goes to 540, 430. H is the absolute height, so rows stored top-down work as
    // well.
    if (m_bCornerImage && m_pCornerImage && m_pCornerImage->width() < W && m_pCornerImage->height() < H) {
        m_pCornerOverlay->SetDestRect(W - m_pCornerImage->width(), H - m_pCornerImage->height(), W, H);
        m_pCornerOverlay->MovieWidth = W;
        m_pCornerOverlay->MovieHeight = H;
        m_pCornerOverlay->LendSourceImage(m_pCornerImage.get());
        m_pCornerOverlay->Opacity = 0.75f;
        m_pCornerOverlay->Render(view.Image(), &frame, start, end);
    }
    if (m_bWatermark && m_bWatermarkImage) {
        const QRect r = WatermarkRect(W, H);
        m_watermark.SetDestRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        m_watermark.MovieWidth = W;
        m_watermark.MovieHeight = H;
        m_watermark.Render(view.Image(), &frame, start, end);
    }
}

// Returns S_OK when there is nothing to draw or the format or data cannot be used, so the frame
// travels on. E_FAIL occurs only in single-sample mode, after the callback has been told.
HRESULT COverlayFilter::Transform(IMediaSample* pSample)
{
    try {
        if (!m_bOverlaysEnabled)
            return S_OK;
        {
            CSingleLock lock(&m_lock, TRUE);
            // The lock is released right after this test, so the array is tested again before it
            // is used below.
            if (!m_pOverlays)
                return S_OK;
        }
        const CMediaType& mt = m_pInput->CurrentMediaType();
        if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
            return S_OK;
        // A copy, since the drawing routines take the header as writable and the connection's
        // media type must not change.
        BITMAPINFOHEADER frame = *HEADER(mt.pbFormat);
        BYTE* data = nullptr;
        if (FAILED(pSample->GetPointer(&data)) || !data)
            return S_OK;
        const LONG length = pSample->GetActualDataLength();
        REFERENCE_TIME start = 0, end = 0;
        pSample->GetTime(&start, &end);
        REFERENCE_TIME offset;
        {
            CSingleLock lock(&m_lock, TRUE);
            offset = m_rtStartOffset;
        }
        start += offset;
        end += offset;

        {
            // Held until the last overlay is rendered, because visible keeps bare pointers to
            // overlays that belong to the host.
            CSingleLock lock(&m_lock, TRUE);
            if (m_pOverlays) {
                const std::vector<INT_PTR> order = DrawOrder();
                std::vector<COverlay*> visible;
                for (INT_PTR i : order) {
                    COverlay* o = m_pOverlays->GetAt(i);
                    if (!IsOverlayVisible(start, end, o))
                        continue;
                    if ((o->OverlayFlags & COverlay::FlagSingleFrame) && !m_bShowSingleFrameImages)
                        continue;
                    visible.push_back(o);
                }
                if (!visible.empty()) {
                    CDibView view(data, size_t(std::max<LONG>(0, length)), frame);
                    if (!view.IsNull()) {
                        for (COverlay* o : visible) {
                            // The filter's own switches overwrite these two settings on the host's
                            // overlays at each frame.
                            o->DisableFading = m_bDisableFading.load();
                            o->ScaleToFrame = m_bStretchToFit.load();
                            o->Render(view.Image(), &frame, start, end);
                        }
                    }
                }
            }
        }

        if (!RunTransitions(data, length, frame, start, end)) {
            Notify();
            return E_FAIL;
        }
        DrawFramePicture(data, size_t(std::max<LONG>(0, length)), frame, start, end);
        // A single sample ends here, so it is delivered without corner image and watermark.
        if (m_bSingleSample) {
            Notify();
            return E_FAIL;
        }
        // Painted last, so that the corner image and watermark lie above overlays, transitions and
        // the frame picture.
        DrawWatermarkAndCorner(data, size_t(std::max<LONG>(0, length)), frame, start, end);
        return S_OK;
    } catch (...) {
        // Nothing leaves the streaming thread; the frame goes on as it is.
        return S_OK;
    }
}

CUnknown* tavex::filters::CreateOverlayFilter(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return COverlayFilter::CreateInstance(pUnkOuter, phr);
}
