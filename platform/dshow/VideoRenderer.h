// CBaseVideoRenderer: a renderer for pictures that counts what it drew and
// dropped (IQualProp) and passes quality messages upstream
// (IQualityControl); CImageAllocator: a memory allocator whose buffers hold
// at least one whole picture of the connected type.
// Tests: tests/test_video_renderer.cpp.
#pragma once

#include <platform/dshow/Allocator.h>
#include <platform/dshow/Renderer.h>

#include <atomic>

struct IQualProp : IUnknown {
    STDMETHOD(get_FramesDroppedInRenderer)(int* pcFrames) PURE;
    STDMETHOD(get_FramesDrawn)(int* pcFramesDrawn) PURE;
    STDMETHOD(get_AvgFrameRate)(int* piAvgFrameRate) PURE; // frames per 100 s
    STDMETHOD(get_Jitter)(int* iJitter) PURE;              // ms
    STDMETHOD(get_AvgSyncOffset)(int* piAvg) PURE;         // ms
    STDMETHOD(get_DevSyncOffset)(int* piDev) PURE;         // ms
};
TAVEX_DEFINE_IID(IQualProp, "1BD0ECB0-F8E2-11CE-AAC6-0020AF0B99A3");

class CImageAllocator : public CMemAllocator
{
public:
    CImageAllocator(CBaseFilter* pFilter, LPCWSTR pName, HRESULT* phr);

    // The filter owns the allocator's life: the reference goes to it.
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;
    // Buffers are at least one picture (biSizeImage, else computed).
    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;

    void NotifyMediaType(const CMediaType* pMediaType);
    // The bytes of one picture of the type; 0 for a type without a picture.
    static LONG ImageSize(const CMediaType& mt);

private:
    CBaseFilter* m_pFilter;
    CMediaType m_mt;
};

class CBaseVideoRenderer : public CBaseRenderer, public IQualProp, public IQualityControl
{
public:
    CBaseVideoRenderer(REFCLSID RenderClass, LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IQualProp
    STDMETHODIMP get_FramesDroppedInRenderer(int* pcFrames) override;
    STDMETHODIMP get_FramesDrawn(int* pcFramesDrawn) override;
    STDMETHODIMP get_AvgFrameRate(int* piAvgFrameRate) override;
    STDMETHODIMP get_Jitter(int* iJitter) override;
    STDMETHODIMP get_AvgSyncOffset(int* piAvg) override;
    STDMETHODIMP get_DevSyncOffset(int* piDev) override;
    // IQualityControl: messages go to the sink, else upstream.
    STDMETHODIMP Notify(IBaseFilter* pSelf, Quality q) override;
    STDMETHODIMP SetSink(IQualityControl* piqc) override;

    HRESULT OnStartStreaming() override;
    void OnRenderStart(IMediaSample* pMediaSample) override;
    void OnRenderEnd(IMediaSample* pMediaSample) override;
    void ResetStreamingTimes();

protected:
    // How late the sample being drawn is (clock minus its start), 100 ns.
    REFERENCE_TIME m_trLate = 0;
    std::atomic<int> m_cFramesDrawn{0};
    std::atomic<int> m_cFramesDropped{0};
    REFERENCE_TIME m_trFirstDrawn = -1;
    REFERENCE_TIME m_trLastDrawn = -1;
    LONGLONG m_sumLateMs = 0, m_sumLateSq = 0, m_sumJitter = 0;
    REFERENCE_TIME m_trPrevLate = 0;
    IQualityControl* m_pQSink = nullptr; // not counted, as the base pins do
    CCritSec m_statsLock;
};
