// COverlayFilter: paints onto each uncompressed frame, in place, the host's
// overlays active at its time, the listed software transitions, a frame
// picture, a corner image and the watermark.
// Tests: tests/test_overlay_filter.cpp.
#pragma once

#include <interfaces/OverlaySampleReady.h>

#include <filters/OverlayImageEmboss.h>
#include <interfaces/ZoomPIPInterfaces.h>
#include <overlays/OverlayImage.h>
#include <platform/dshow/TransInPlace.h>
#include <platform/win/Collections.h>
#include <platform/win/ui/GdiPlus.h>
#include <interfaces/LibraryInterfaces.h>

#include <memory>
#include <vector>

struct tagTRANSINFO {
    REFERENCE_TIME rtStart = 0;
    REFERENCE_TIME rtStop = 0;
    CString strName;
};

class COverlayFilter : public CTransInPlaceFilter, public IOverlayFilter, public ISetStart
{
public:
    COverlayFilter(LPUNKNOWN pUnk, HRESULT* phr);
    ~COverlayFilter() override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetOverlayArray(CArray<COverlay*>* overlays) override;
    STDMETHODIMP SetOverlaysEnabled(BOOL enabled) override;
    STDMETHODIMP SetDisableFading(BOOL disable) override;
    STDMETHODIMP SetShowSingleFrameImages(BOOL show) override;
    STDMETHODIMP SetCornerImage(BOOL on, Gdiplus::Bitmap* image) override;
    STDMETHODIMP SetWatermark(BOOL include, const CString* path, float scale, float opacity, float horzOffset,
                              float vertOffset, BOOL useTransparentColor, BOOL keepAspectRatio, BOOL smoothScaling,
                              BOOL preserveImageSize, DWORD transparentColor, int placement, BOOL emboss,
                              int embossDepth, int embossDirection, Gdiplus::Bitmap* image) override;
    STDMETHODIMP SetFrameBitmap(Gdiplus::Bitmap* bitmap, int unused) override;
    STDMETHODIMP GetLock(CSyncObject** lock) override;
    STDMETHODIMP SetStretchToFit(BOOL stretch) override;
    STDMETHODIMP ClearTransitions() override;
    STDMETHODIMP AddTransition(REFERENCE_TIME start, REFERENCE_TIME stop, const CString& name) override;
    STDMETHODIMP SetSampleReadyCallback(BOOL singleSample, IUnknown* callback) override;
    STDMETHODIMP SetStart(REFERENCE_TIME start) override;

    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT Transform(IMediaSample* pSample) override;

    BOOL IsOverlayVisible(REFERENCE_TIME start, REFERENCE_TIME end, COverlay* overlay) const;
    // The array indices in drawing order (the caller holds the lock).
    std::vector<INT_PTR> DrawOrder() const;
    // Where the watermark goes in a W x H frame: (x, y, width, height).
    QRect WatermarkRect(int W, int H) const;
    const COverlayImageEmboss& WatermarkOverlay() const { return m_watermark; }

private:
    void DrawWatermarkAndCorner(BYTE* data, size_t length, BITMAPINFOHEADER& frame, REFERENCE_TIME start,
                                REFERENCE_TIME end);
    void DrawFramePicture(BYTE* data, size_t length, BITMAPINFOHEADER& frame, REFERENCE_TIME start, REFERENCE_TIME end);
    // FALSE: the transition stage saved the frame and single-sample mode ends the stream.
    bool RunTransitions(BYTE* data, LONG length, const BITMAPINFOHEADER& frame, REFERENCE_TIME start,
                        REFERENCE_TIME end);
    void Notify();

    CArray<COverlay*>* m_pOverlays = nullptr;
    REFERENCE_TIME m_rtStartOffset = 0;
    std::atomic<BOOL> m_bOverlaysEnabled{TRUE};
    std::atomic<BOOL> m_bDisableFading{FALSE};
    std::atomic<BOOL> m_bCornerImage{FALSE};
    std::atomic<BOOL> m_bShowSingleFrameImages{FALSE};
    std::atomic<BOOL> m_bSingleSample{FALSE};
    std::unique_ptr<Gdiplus::Bitmap> m_pFramePicture;
    std::unique_ptr<Gdiplus::Bitmap> m_pCornerImage;
    std::unique_ptr<COverlayImageAbove> m_pCornerOverlay;
    IOverlaySampleReadyCallback* m_pCallback = nullptr;
    BOOL m_bWatermark = FALSE;
    // Owns the watermark picture: after the first drawing its resampled,
    // embossed copy, reused for later frames.
    COverlayImageEmboss m_watermark;
    bool m_bWatermarkImage = false;
    CCriticalSection m_lock;
    float m_fWatermarkScale = 0.2f;
    float m_fHorzOffset = 0.05f;
    float m_fVertOffset = 0.05f;
    int m_nPlacement = 8;
    int m_nWatermarkWidth = 0;
    int m_nWatermarkHeight = 0;
    std::atomic<BOOL> m_bStretchToFit{FALSE};
    CArray<tagTRANSINFO> m_transitions;
    struct SavedFrame {
        std::vector<BYTE> bytes;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME end = 0;
        bool present = false;
    } m_saved;
};
