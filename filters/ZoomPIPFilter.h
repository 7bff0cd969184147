// CZoomPIPFilter: turns each frame of the timeline's video into the movie's
// frame: scaled to the output size, zoomed and panned along the host's
// keyframes, on the background colour, with the camera picture of its
// second input laid in as an inset and captions drawn last. The two inputs
// meet frame by frame on equal start times.
// Tests: tests/test_zoompip_flow.cpp, test_zoompip_zoom.cpp,
// test_zoompip_compose.cpp, test_zoompip_camera.cpp; speed: bench/zoompip.cpp.
#pragma once

#include <filters/SeekingPassThru.h>
#include <interfaces/ZoomPIPInterfaces.h>
#include <filters/ZoomPIPZoom.h>

#include <platform/dshow/InputPin.h>
#include <platform/dshow/OutputPin.h>

#include <QImage>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CZoomPIPFilter;

class CZoomTransformInputPin : public CBaseInputPin
{
public:
    CZoomTransformInputPin(LPCWSTR objectName, CZoomPIPFilter* filter, HRESULT* phr, LPCWSTR name);

    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"In", Id); }
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT CheckMediaType(const CMediaType* mt) override;
    HRESULT SetMediaType(const CMediaType* mt) override;
    HRESULT CheckStreaming() override;

    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

protected:
    CZoomPIPFilter* m_pZoom;
};

class CPIPInputPin : public CZoomTransformInputPin
{
public:
    CPIPInputPin(CZoomPIPFilter* filter, HRESULT* phr);

    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

    std::atomic<BOOL> m_bEndOfStream{FALSE};
    std::atomic<BOOL> m_bStateChanged{FALSE};
};

class CZoomTransformOutputPin : public CBaseOutputPin
{
public:
    CZoomTransformOutputPin(CZoomPIPFilter* filter, HRESULT* phr);
    ~CZoomTransformOutputPin() override;

    // IMediaSeeking and IMediaPosition through the library's PassThru over
    // both inputs, made on the first such request.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"Out", Id); }
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT CheckMediaType(const CMediaType* mt) override;
    HRESULT SetMediaType(const CMediaType* mt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;

private:
    CZoomPIPFilter* m_pZoom;
    IUnknown* m_pPosition = nullptr; // the PassThru's inner IUnknown
};

class CZoomPIPFilter : public CBaseFilter,
                       public IZoomPIPFilter,
                       public ISetStart,
                       public tavex::filters::ISeekPreparation
{
public:
    CZoomPIPFilter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CZoomPIPFilter() override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    // ---- the transform operations the pins call ----
    virtual HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut);
    virtual HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut);
    virtual HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp);
    virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType);
    virtual HRESULT StartStreaming();
    virtual HRESULT StopStreaming();
    virtual HRESULT AlterQuality(Quality) { return S_FALSE; }
    virtual HRESULT SetMediaType(PIN_DIRECTION, const CMediaType*) { return S_OK; }
    virtual HRESULT CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
    virtual HRESULT BreakConnect(PIN_DIRECTION) { return S_OK; }
    virtual HRESULT CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }
    virtual HRESULT Receive(IMediaSample* pSample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

    // ---- IZoomPIPFilter ----
    STDMETHODIMP SetZoomInfoArray(CArray<CZoomInfo>* keyframes) override;
    STDMETHODIMP SetOutputSize(int width, int height, int unused, int scalingMode) override;
    STDMETHODIMP AddMovieSizeInfo(int width, int height, REFERENCE_TIME start, REFERENCE_TIME stop) override;
    STDMETHODIMP SetPIPInfoArray(CArray<CPIPInfo*>* records) override;
    STDMETHODIMP ClearMovieSizeInfo() override;
    STDMETHODIMP SetMovieSizeInfo(CArray<tagMOVIESIZEINFO>* sizes) override;
    STDMETHODIMP GetMovieSizeInfo(CArray<tagMOVIESIZEINFO>* sizes) override;
    STDMETHODIMP ClearPIPInfoArray() override;
    STDMETHODIMP SetBackgroundColor(DWORD argb) override;
    STDMETHODIMP SetZoomEnabled(BOOL enabled) override;
    STDMETHODIMP SetReservedFlag(BOOL flag) override;
    STDMETHODIMP SetDisableSlowZooms(BOOL disable) override;
    STDMETHODIMP SetShowZoomRects(BOOL show) override;
    STDMETHODIMP SetCameraMainVideo(BOOL on) override;
    STDMETHODIMP SetPIPBackgroundImage(CString path) override;
    STDMETHODIMP SetPIPTracker(CRectTracker* tracker) override;
    STDMETHODIMP SetShowPIPTracker(BOOL show) override;
    STDMETHODIMP SetCaptionsEnabled(BOOL enabled) override;
    STDMETHODIMP SetCaptionLineLength(int characters) override;
    STDMETHODIMP SetCaptionLayout(int bandHeight, int lines, BOOL overlaid) override;
    STDMETHODIMP SetCaptionList(CCaptionList* captions, CSyncObject* lock) override;
    STDMETHODIMP SetCaptionFont(CString family) override;
    STDMETHODIMP SetRecordLock(CSyncObject* lock) override;
    // ---- ISetStart ----
    STDMETHODIMP SetStart(REFERENCE_TIME start) override;
    // ---- for the PassThru ----
    void BeginSeek(REFERENCE_TIME start) override;
    void EndSeek() override;

    // One queued copy of a PIP sample.
    struct SampleInfo {
        std::vector<BYTE> data;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
    };
    size_t QueuedPIPCount();
    std::vector<REFERENCE_TIME> QueuedPIPStarts();
    // The output height with the caption band, when captions are in one.
    int OutputHeightWithBand() const;
    CZoomTransformInputPin* MainInput() { return m_pInput; }
    CPIPInputPin* PIPInput() { return m_pPIPInput; }
    CZoomTransformOutputPin* Output() { return m_pOutput; }

    // What one frame reads of the host's records, copied under the record
    // lock so the host may edit them meanwhile.
    struct RecordSnapshot {
        std::vector<tavex::filters::ZoomKey> keys;
        std::optional<CPIPInfo> camera; // the first record covering the time
    };
    RecordSnapshot TakeSnapshot(REFERENCE_TIME t);

    // How a main frame maps onto the output: the zoom frame, the rectangle
    // shown, whether a movie-size segment sized it; whole: the rectangle is
    // the frame at its own size, plainCopy: on black besides.
    struct FramePlan {
        tavex::filters::ZoomFrame frame;
        tavex::filters::ZoomRect r;
        bool segmentUsed = false;
        bool whole = false;
        bool plainCopy = false;
    };
    FramePlan PlanFrame(REFERENCE_TIME fs, REFERENCE_TIME fe, const RecordSnapshot& records);
    // The caption text a frame shows, if any.
    std::optional<QString> CaptionAt(REFERENCE_TIME fs, bool segmentUsed);
    // The per-frame drawing (ZoomPIPCompose.cpp, ZoomPIPCamera.cpp).
    HRESULT ComposeFrame(const BYTE* in, size_t inLength, BYTE* out, size_t outLength, REFERENCE_TIME fs,
                         REFERENCE_TIME fe, const RecordSnapshot& records, bool* segmentUsed);
    HRESULT DrawCameraInset(BYTE* out, size_t outLength, const BYTE* pip, size_t pipLength, REFERENCE_TIME t,
                            const RecordSnapshot& records);
    HRESULT DrawCameraMainVideo(BYTE* out, size_t outLength, REFERENCE_TIME t, const RecordSnapshot& records);
    void DrawCaptions(BYTE* out, size_t outLength, REFERENCE_TIME fs, bool segmentUsed);
    float GetInsetOpacity(const CPIPInfo& record, REFERENCE_TIME t) const;
    float GetSwapProgress(const CPIPInfo& record, REFERENCE_TIME t) const;
    // The drop shadow kept for the last inset size.
    const QImage* ShadowCache() const { return m_pShadowCache.get(); }

private:
    friend class CZoomTransformInputPin;
    friend class CPIPInputPin;
    friend class CZoomTransformOutputPin;

    void CreatePins();
    void NoteSkipped();
    void DropOldestPIP();
    void EmptyPIPQueue();
    bool Aborting() { return m_bStopping || IsStopped(); }
    HRESULT CopySampleProperties(IMediaSample* in, IMediaSample* out);
    // Nothing is drawn on this main frame: it can go on as it came.
    bool PassesUnchanged(IMediaSample* in);
    BITMAPINFOHEADER InputHeader();
    BITMAPINFOHEADER OutputHeader();
    BITMAPINFOHEADER PIPHeader();

    CCritSec m_csFilter;
    CCritSec m_csReceive;
    CCritSec m_csWait;
    CCritSec m_csPIPReceive;
    CCritSec m_csPIPQueue;
    CCritSec m_csPIPGate;
    CCritSec m_csSettings; // the filter's own arrays and picture

    CZoomTransformInputPin* m_pInput = nullptr;
    CZoomTransformOutputPin* m_pOutput = nullptr;
    CPIPInputPin* m_pPIPInput = nullptr;

    std::atomic<BOOL> m_bEOSDelivered{FALSE};
    std::atomic<BOOL> m_bSampleSkipped{FALSE};
    std::atomic<BOOL> m_bQualityChanged{FALSE};
    std::atomic<BOOL> m_bStopping{FALSE};
    std::atomic<REFERENCE_TIME> m_rtStartOffset{0};

    std::atomic<CArray<CZoomInfo>*> m_pKeyframes{nullptr};
    std::atomic<CArray<CPIPInfo*>*> m_pCameraRecords{nullptr};
    std::atomic<CSyncObject*> m_pRecordLock{nullptr};
    CArray<tagMOVIESIZEINFO> m_arrMovieSizes;
    CArray<tagMOVIESIZEINFO> m_arrCameraSizes;
    std::deque<SampleInfo> m_pipQueue;

    std::atomic<int> m_nOutputWidth{-1};
    std::atomic<int> m_nOutputHeight{-1};
    std::atomic<int> m_nScalingMode{5};
    std::atomic<BOOL> m_bZoomEnabled{TRUE};
    std::atomic<BOOL> m_bReservedFlag{TRUE};
    std::atomic<BOOL> m_bDisableSlowZooms{FALSE};
    std::atomic<BOOL> m_bShowZoomRects{FALSE};
    std::atomic<BOOL> m_bCameraMainVideo{FALSE};
    CString m_strBackgroundPath;
    std::unique_ptr<QImage> m_pBackground;
    std::atomic<BOOL> m_bCaptionsOverlaid{FALSE};
    std::atomic<BOOL> m_bCaptionsEnabled{FALSE};
    std::atomic<int> m_nCaptionBand{0};
    std::atomic<CCaptionList*> m_pCaptions{nullptr};
    std::atomic<CSyncObject*> m_pCaptionLock{nullptr};
    std::atomic<int> m_nCaptionLineLength{34};
    std::atomic<int> m_nCaptionLines{3};
    CString m_strCaptionFont{u"Microsoft Sans Serif"};
    std::atomic<REFERENCE_TIME> m_rtCurrentMain{0};
    std::atomic<DWORD> m_clrBackground{0xFF000000};
    std::atomic<BOOL> m_bShowPIPTracker{FALSE};
    std::atomic<CRectTracker*> m_pPIPTracker{nullptr};
    DWORD m_clrTracker = 0xFF00FF00;
    std::unique_ptr<QImage> m_pShadowCache;
    int m_nShadowWidth = 0;
    int m_nShadowHeight = 0;
    std::atomic<BOOL> m_bSeeking{FALSE}; // set around a seek; nothing reads it

    CAMEvent m_evPIPAvailable{FALSE};
    CAMEvent m_evPIPConsumed{FALSE};
    CAMEvent m_evAbort{TRUE};
    CAMEvent m_evNotInAllocator{TRUE};
    CAMEvent m_evSeek{TRUE}; // set around a seek; nothing waits on it
};
