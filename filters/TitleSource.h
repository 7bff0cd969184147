// CTitleSource: plays a title record of the host's title map as a still
// video stream at 15 frames a second. The record is rendered once into its
// picture (background colour, background picture, placed pictures, text
// tracker) and copies stream from there. The control state is shared by
// every Title Source in the process. Tests: tests/test_title_source.cpp.
#pragma once

#include <interfaces/FilterIds.h>
#include <filters/StillSourceStream_p.h>
#include <platform/dshow/Interfaces.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>
#include <platform/win/RectTracker.h>
#include <platform/win/ui/GdiPlus.h>
#include <timeline/records/CTitleInfo.h>

struct ITitleSource : IUnknown {
    STDMETHOD(SetTitleMap)(CTitleMap* map) PURE;
    STDMETHOD(SetSyncObject)(CSyncObject* lock) PURE;
    STDMETHOD(GetTitleMap)(CTitleMap** map) PURE;
    STDMETHOD(SetOutputSize)(int width, int height) PURE;
    STDMETHOD(InvalidateTitle)(int title) PURE;
    STDMETHOD(SetTextTracker)(CRectTracker* tracker) PURE;
    STDMETHOD(ShowTextTracker)(BOOL show) PURE;
};
TAVEX_DEFINE_IID(ITitleSource, "D832F29E-E90B-11DB-B5E7-005056C00008");

class CTitleSource;

class CTitleSourceStream : public CStillSourceStream
{
public:
    CTitleSourceStream(HRESULT* phr, CTitleSource* filter);

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

    // Whether the title this pin streams must be rendered again (the
    // caller holds the process-wide lock).
    bool NeedsRendering() const;
    int Title() const { return m_nTitle; }

private:
    friend class CTitleSource;

    int m_nTitle = -1;
    CTitleSource* m_pTitleFilter;
};

class CTitleSource : public CSource, public IFileSourceFilter, public ITitleSource
{
public:
    CTitleSource(LPUNKNOWN pUnk, HRESULT* phr);
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    STDMETHODIMP SetTitleMap(CTitleMap* map) override;
    STDMETHODIMP SetSyncObject(CSyncObject* lock) override;
    STDMETHODIMP GetTitleMap(CTitleMap** map) override;
    STDMETHODIMP SetOutputSize(int width, int height) override;
    STDMETHODIMP InvalidateTitle(int title) override;
    STDMETHODIMP SetTextTracker(CRectTracker* tracker) override;
    STDMETHODIMP ShowTextTracker(BOOL show) override;

    CTitleSourceStream* Stream() { return m_pStream; }
    int TitleNumber() const { return m_nTitle; }
    // The size a record renders at for the current output size.
    static SIZE TitleOutputSize(const CTitleInfo& record);
    // The shared title that InvalidateTitle marked, -1 for none.
    static int InvalidatedTitle();
    // Back to the state of a freshly loaded library (tests).
    static void ResetSharedState();

private:
    friend class CTitleSourceStream;
    // Renders the filter's title into its record (the caller holds the
    // process-wide lock).
    void RenderTitle();

    CTitleSourceStream* m_pStream = nullptr;
    int m_nTitle = -1;
    CMediaType m_mt;
};
