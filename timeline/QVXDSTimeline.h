// The editing timeline: one editing-services timeline with its video and
// audio groups, the render engine and graph built from it, the filters the
// program inserts, and the editing lists the filters draw from. Owners
// delete it through its virtual destructor; the timeline lock keeps the
// threads that reach it apart.
// Tests: tests/test_timeline_lifecycle.cpp, tests/test_timeline_lock.cpp,
// tests/test_timeline_groups.cpp, tests/test_timeline_sources.cpp,
// tests/test_timeline_validation.cpp, tests/test_volume_envelope.cpp,
// tests/test_records.cpp, tests/test_timeline_render.cpp,
// tests/test_select_audio_input.cpp, tests/test_timeline_graph.cpp,
// tests/test_timeline_production.cpp, tests/test_timeline_media.cpp,
// tests/test_timeline_grab.cpp, tests/test_timeline_narration.cpp,
// tests/test_graph_builder_cb.cpp, tests/test_timeline_editing.cpp,
// tests/test_timeline_copy.cpp, tests/test_timeline_clips.cpp,
// tests/test_transition_list.cpp, tests/test_timeline_transitions.cpp,
// tests/test_timeline_saved.cpp.
#pragma once

#include <timeline/records/CTitleInfo.h>
#include <timeline/GraphBuilderCB.h>
#include <interfaces/LibraryInterfaces.h>

#include <overlays/Overlay.h>
#include <timeline/records/TimelineRecords.h>
#include <timeline/TransitionList.h>

#include <utility/PathUtils.h>

#include <platform/dshow/editing/EditingInterfaces.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>
#include <platform/win/Archive.h>
#include <platform/win/Collections.h>
#include <platform/win/Sync.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <memory>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class QVXDSMovieConfig;
struct IGraphBuilder;
struct IMediaEventEx;
struct IMediaDet;
struct tagTRANSITION;
class QVXXmlString;
class CMediaType;
struct IZoomPIPFilter;
class CRectTracker;
struct IMediaSeeking;
struct IMediaControl;
struct IEnumMoniker;
namespace Gdiplus {
class Bitmap;
}

// The recursive timed mutex behind the timeline lock: an owner and a count
// under a plain mutex, so that the thread sanitizer follows every hand-over.
class CMutex : public CSyncObject
{
public:
    CMutex() = default;
    BOOL Lock(DWORD timeout = INFINITE) override;
    // FALSE when the calling thread does not hold it.
    BOOL Unlock() override;
    using CSyncObject::Unlock;

private:
    std::mutex m_state;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_count = 0;
};

class QVXDSTimeline : public ISampleGrabberCB
{
public:
    QVXDSTimeline(HWND hwndPump, BOOL bCreateVideoGroup, BOOL bUseAudio);
    QVXDSTimeline(const QVXDSTimeline& src, BOOL bInitializeEngine);
    QVXDSTimeline& operator=(const QVXDSTimeline&) = delete;

    // ---- the 43 operations, in table order ----
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 0; }
    STDMETHODIMP SampleCB(double SampleTime, IMediaSample* pSample) override;
    STDMETHODIMP BufferCB(double, BYTE*, LONG) override { return S_OK; }
    virtual ~QVXDSTimeline();
    virtual BOOL HasVideoTracks();
    virtual HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bitDepth);
    virtual HRESULT GetMaxAudioFormat(WAVEFORMATEX* format);
    virtual HRESULT GetResolutionAtTime(REFERENCE_TIME t, int* width, int* height);
    virtual HRESULT GetFrameRate(CString fileName, double* fps);
    virtual HRESULT GetVidTrackInfo(int track, int* width, int* height, REFERENCE_TIME* start, REFERENCE_TIME* stop);
    virtual HRESULT CreateAudioGroup(WAVEFORMATEX* format);
    virtual HRESULT InitializeRenderEngine(BOOL production);
    virtual HRESULT CreateFilters();
    virtual HRESULT AddFiltersToGraph(BOOL production);
    virtual HRESULT ConnectFiltersInGraph();
    virtual HRESULT ConnectZoomFilter(IGraphBuilder* graph, IPin* preZoomIn, IPin* preZoomOut, IPin* postZoomIn);
    // 1 when a reconnect found the render engine's graph gone.
    virtual HRESULT UpdateFilterGraph(BOOL production, BOOL reconnectOnly);
    virtual HRESULT ResetZoomBackground(int width, int height, int mode, BOOL zoomEnabled, BOOL disableSlowZooms);
    virtual void SetZoomMovieSizes(IZoomPIPFilter* zoom);
    virtual HRESULT SetOverlayTransitions(IOverlayFilter* filter);
    virtual HRESULT PrepareSourcesForRender();
    virtual HRESULT ReadTimelineFromXML(const CString& xml, BOOL ask);
    virtual COverlay* CreateOverlay(LPCWSTR kind);
    virtual HRESULT GetOverlayTypeName(COverlay* overlay, CString& name);
    virtual CZoomInfo* CreateZoomInfo();
    virtual CBookmark* CreateBookmark();
    virtual CQuizQuestionGroup* CreateQuizQuestionGroup();
    virtual CTitleInfo* CreateTitleInfo();
    virtual HRESULT AddMovieZoomFilter(IGraphBuilder* graph, int width, int height, int sizeMode, int reserved,
                                       BOOL zoomWhenNoSettings);
    virtual HRESULT SetDisableSlowZooms(BOOL disable);
    virtual HRESULT SetOutputFormat(int mode, int width, int height, double fps, int largestWidth, int largestHeight,
                                    BOOL useLargest);
    virtual HRESULT SetSourcesStretchMode(int mode, int width, int height);
    virtual HRESULT SetVideoGroupFormat(int width, int height, double fps);
    virtual void SetShowZoomRects(BOOL show);
    virtual HRESULT IncorporateTransitionsInTimeline(int index, BOOL bUpdateGraph, BOOL bShiftMixAudio,
                                                     BOOL bCreateTransition);
    virtual HRESULT GrabSampleBitmapToFile(REFERENCE_TIME t, CString fileName, BOOL zoom);
    virtual HRESULT ClearTimeline();
    virtual HRESULT ResetTimeline();
    virtual HRESULT GetBasicVideo(IBasicVideo** basicVideo);
    virtual HRESULT GetVideoWindow(IVideoWindow** videoWindow);
    virtual int Reserved43() { return 0; }

    // ---- lock ----
    // 0 when held, 2 when the wait was cancelled.
    int LockTimeline(BOOL bWait);
    BOOL UnlockTimeline() { return m_Lock.Unlock(); }
    BOOL SetCancelLock();
    BOOL ResetCancelLock();

    // ---- groups, compositions and tracks ----
    HRESULT CreateVidGroup();
    HRESULT CreateDefaultLayout();
    HRESULT AddCompToGroup(IUnknown* parent, IAMTimelineComp** comp, int priority);
    HRESULT AddTrackToComp(IAMTimelineComp* comp, IAMTimelineTrack** track, int priority);
    HRESULT GetVideoGroup(IAMTimelineGroup** group);
    HRESULT GetAudioGroup(IAMTimelineGroup** group);
    HRESULT GetVideoGroupObj(IAMTimelineObj** group);
    HRESULT GetVideoCompObj(IAMTimelineObj** comp, int number);
    HRESULT GetVideoComp(IAMTimelineComp** comp, int number);
    HRESULT GetAudioCompObj(IAMTimelineObj** comp, int number);
    HRESULT GetAudioComp(IAMTimelineComp** comp, int number);
    HRESULT GetTrackStartStop(IAMTimelineTrack* track, REFERENCE_TIME* start, REFERENCE_TIME* stop);
    HRESULT GetCompStartStop(IAMTimelineComp* comp, REFERENCE_TIME* start, REFERENCE_TIME* stop);
    BOOL HasVideoGroup() const { return m_nVideoPin != -1; }
    BOOL HasAudioGroup() const { return m_nAudioPin != -1; }
    HRESULT GetTrackCount(long* count, IAMTimelineComp* comp);
    HRESULT MuteComposition(BOOL mute, int which);
    HRESULT MuteTrack(BOOL mute, int track, int kind);
    LONGLONG GetDuration();
    HRESULT EnableTransitions(BOOL enable);
    HRESULT CreateTransitionNode(IAMTimelineObj** node);
    HRESULT AttachTimeline(IAMTimeline* timeline);
    HRESULT GetOutputSize(int* width, int* height);
    HRESULT GetOutputBitDepth(int* depth);
    HRESULT UpdateVideoGroupFormat(BOOL recompute);
    bool NormalizeAudioFormat(WAVEFORMATEX* format);
    int SnapMp3Bitrate(const WAVEFORMATEX* format);
    bool SnapSampleRate(WAVEFORMATEX* format);
    HRESULT AddSilenceTrack();
    HRESULT SplitEffect(IAMTimelineObj* source, IAMTimelineObj* target, REFERENCE_TIME split);
    HRESULT SetVolumeEnvelope(IPropertySetter* setter, REFERENCE_TIME length, float from, float to);
    int GetTransCompNum() const { return m_nTransCompNum; }
    int GetVideoCompNum() const { return m_nVideoCompNum; }
    int GetBlankCompNum() const { return m_nBlankCompNum; }
    int GetAudioCompNum() const { return m_nAudioCompNum; }
    int GetAudioMixCompNum() const { return m_nAudioMixCompNum; }
    int GetAudioThreeCompNum() const { return m_nAudioThreeCompNum; }

    // ---- editing: split, shift and delete ----
    HRESULT SplitSource(IAMTimelineObj* source, IAMTimelineObj* node, REFERENCE_TIME t);
    HRESULT SplitSource(IAMTimelineObj* sourceTrack, IAMTimelineObj** destTrack, REFERENCE_TIME t);
    // The new object comes back with one reference for the caller.
    HRESULT SplitObj(IAMTimelineObj* parent, IAMTimelineObj* object, IAMTimelineObj** newObject, REFERENCE_TIME t);
    // E_INVALIDARG, nothing moved, when a source would start before 0.
    HRESULT ShiftObjects(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift, BOOL noSmart,
                         BOOL forceSmart);
    HRESULT ShiftTrackObjects(IAMTimelineObj* track, REFERENCE_TIME start, REFERENCE_TIME shift);
    HRESULT ShiftTrackTo(REFERENCE_TIME newStart, IAMTimelineObj* track);
    // Kind 0 current audio, 1 video and transition, 2 transition, 3 audio
    // and video; the first failure of its best-effort steps.
    HRESULT DeleteSection(REFERENCE_TIME start, REFERENCE_TIME end, BOOL closeGap, int kind, BOOL smart);

    // ---- editing: copies of tracks into another timeline ----
    HRESULT CopyTrack(IAMTimeline* dest, IAMTimelineObj* sourceTrack, IAMTimelineObj* destTrack);
    HRESULT CopySources(IAMTimeline* dest, IAMTimelineTrack* sourceTrack, IAMTimelineTrack* destTrack);
    HRESULT CopyEffects(IAMTimeline* dest, IAMTimelineObj* source, IAMTimelineObj* target);
    HRESULT CopyTransitions(IAMTimeline* dest, IAMTimelineObj* sourceTrack, IAMTimelineObj* destTrack);

    // ---- editing: clips ----
    HRESULT AddVideoClip(CString file, REFERENCE_TIME start, REFERENCE_TIME end, REFERENCE_TIME srcStart,
                         REFERENCE_TIME srcEnd, BOOL insert, BOOL withAudio, BOOL updateFormat);
    // Mode 0 over, 1 replace, 2 insert.
    HRESULT AddAudioClip(CString file, REFERENCE_TIME start, REFERENCE_TIME end, REFERENCE_TIME srcStart,
                         REFERENCE_TIME srcEnd, int mode, BOOL useAudioComp, BOOL splitWholeTracks,
                         BOOL forceSmartShift, BOOL updateFormat);
    HRESULT InsertBlackVideo(REFERENCE_TIME start, REFERENCE_TIME end, DWORD passed1, DWORD passed2, BOOL insert);
    // Kind 0 audio, 1 video, other both.
    HRESULT RemoveClip(REFERENCE_TIME start, REFERENCE_TIME stop, int kind, BOOL closeGap, BOOL useMix);
    HRESULT MoveClip(REFERENCE_TIME from, REFERENCE_TIME to, int kind, BOOL followVideo);
    HRESULT UpdateAudioGroupFormat(BOOL force);

    // ---- transition list ----
    // Owned by the list; null outside it.
    tagTRANSITION* GetTransInfo(int index);
    int GetTransInfoCount() const { return static_cast<int>(m_arrTransitions.GetSize()); }
    // A copy goes in at the index, or at the end when the index is outside.
    void InsertTransInfo(const tagTRANSITION* record, int index);
    HRESULT DeleteTransInfo(int index);
    HRESULT RemoveTransInfo(int index);
    int WriteTransitionsToXML(QVXXmlString& xml);
    int ReadTransitionsFromXML(QVXXmlString xml);
    HRESULT RemoveTransitionsFromTimeline(int index, BOOL bUpdateGraph, BOOL bShiftMixAudio, BOOL bShiftTimeline);
    HRESULT UpdateTransObjects();

    // ---- sources ----
    HRESULT AddSourceToTrack(IAMTimelineTrack* track, BSTR name, REFERENCE_TIME tStart, REFERENCE_TIME tStop,
                             REFERENCE_TIME mStart, REFERENCE_TIME mStop, BOOL crop, long stream);
    HRESULT AddEffect(IAMTimelineObj** effect, IAMTimelineObj* target, REFERENCE_TIME start, REFERENCE_TIME stop,
                      GUID clsid);
    static BOOL StripImageSuffix(BSTR* name);
    int FileExistsOnTimeline(const CString& file);
    // The media files the timeline keeps open so that an undo finds them
    // again: whether one is held (any case), and closing them all.
    BOOL IsFileHeldForUndo(const CString& file) const;
    int ReleaseFileLocks();
    HRESULT GetCompositionCount(long* count, int kind);
    BOOL GetCompMuted(int kind);
    BOOL GetTrackMuted(int index, int kind);

    // ---- validation ----
    HRESULT ValidateTimelineSources(BOOL ask);
    HRESULT LocateMissingFile(CString name, CString* newName, BOOL ask);
    // What LocateMissingFile asks: yes to the question, and the chosen file
    // (empty for cancel). Tests replace it; by default the user is asked.
    std::function<bool(const CString& question)> m_askRelocate;
    std::function<CString(const CString& title, const CString& filter, const CString& folder)> m_chooseFile;

    // ---- lists ----
    // The keyframes and camera records are changed only under this lock,
    // which the zoom filter takes for its reads too.
    CCriticalSection* GetRecordLock() { return &m_recordLock; }
    void AddZoomInfo(const CZoomInfo& info);
    void RemoveAllZoomInfo();
    CArray<CZoomInfo>* GetZoomInfoArray() { return &m_arrZoomInfo; }
    CArray<COverlay*>* GetOverlayArray() { return &m_arrOverlays; }
    static int GetTitleCount();
    static int GetNextTitleId() { return ::GetNextTitleId(); }

    // ---- graph helpers ----
    static HRESULT AddFilter(IGraphBuilder* graph, REFCLSID clsid, LPCWSTR name, IBaseFilter** filter);
    HRESULT GetFilterGraph(IGraphBuilder** graph);
    static HRESULT GetInputPin(IBaseFilter* filter, IPin** pin, int n);
    static HRESULT GetOutputPin(IBaseFilter* filter, IPin** pin, int n);
    static HRESULT GetVideoInputPin(IBaseFilter* filter, IPin** pin);
    static HRESULT GetAudioInputPin(IBaseFilter* filter, IPin** pin);
    static HRESULT GetUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin);
    static HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* upstream, IBaseFilter* downstream);
    static int CountInputPins(IBaseFilter* filter);
    // Enables the capture filter's input line named `input` (any case; the
    // first line when the name is empty or matches none) and disables the
    // others; the result is the chosen line's put_Enable.
    static HRESULT SelectAudioInput(const CString& input, IBaseFilter* captureFilter);
    static int SplitCaptureName(CString name, CString* container, CString* stream);

    // ---- preview and production graph, media properties, grabs, narration ----
    HRESULT AddMovieColorFilter(IGraphBuilder* graph, int bitDepth, int stage);
    HRESULT ToggleAudioRendering();
    void SetShowSingleFrameImages(BOOL show);
    HRESULT SetStartTime(REFERENCE_TIME t);
    HRESULT GetMediaEventEx(IMediaEventEx** event);
    HRESULT AddMovieSGFilter(IGraphBuilder* graph, BOOL preZoom);
    HRESULT AddMovieOverlayFilter(IGraphBuilder* graph, BOOL enable, BOOL production);
    HRESULT AddMovieVidComp(IGraphBuilder* graph, IPin* videoOut, IPin* muxVideoIn);
    HRESULT AddMovieAudio(IGraphBuilder* graph, IPin* audioOut, IPin* writerAudioIn);
    HRESULT AddWaveOutput(CString wavFileName, IGraphBuilder* graph, IPin* audioOut);
    // kind 0 audio, 1 video; S_OK also when none matched (*filter stays null).
    static HRESULT FindCompressorByName(IBaseFilter** filter, LPCWSTR friendlyName, int kind);
    static HRESULT EnumerateFilterCategory(REFCLSID category, IEnumMoniker** enumerator, DWORD flags);
    HRESULT GrabSampleBitmap(REFERENCE_TIME t, Gdiplus::Bitmap** bitmap, BOOL postZoom, BOOL fullFrame);
    HRESULT GetMediaSeeking(IMediaSeeking** seeking);
    HRESULT GetMediaControl(IMediaControl** control);
    void InvalidateTitle(int titleNumber);
    void SetTextTracker(CRectTracker* tracker);
    void ShowTextTracker(BOOL show);
    void SetPIPTracker(CRectTracker* tracker);
    void SetShowPIPTracker(BOOL show);
    HRESULT StartRecordAudio(REFERENCE_TIME start, REFERENCE_TIME stop, BOOL keepFile, ISampleGrabberCB* levelCallback,
                             const WAVEFORMATEX* format, CString compressor);
    HRESULT StopRecordAudio();
    CString GetAudioDevice();
    void SetAudioInputLine(CString line);
    CString GetAudioInputLine();
    HRESULT AudioInputMixLevel(double* level, BOOL set);
    CString GetRecordingFile() const { return m_strRecordingFile; }
    void SetRecordingFile(const CString& file) { m_strRecordingFile = file; }
    CGraphBuilderCB m_GraphBuilderCB;
    // Guards the frame-capture members between SampleCB and the grabs.
    std::mutex m_captureLock;
    ULONG m_nCaptureFormatLength = 0;

    // The narration graph without a new reference; E_FAIL when there is none.
    HRESULT GetRecordingGraph(IGraphBuilder** graph);
    void SetMovieConfig(QVXDSMovieConfig* config) { m_pMovieConfig = config; }
    void SetAudioDevice(const CString& device) { m_strAudioDevice = device; }
    void SetPumpWindow(HWND hwnd) { m_hPumpWnd = hwnd; }
    IAMTimeline* GetTimeline() const { return m_pTimeline; }
    IRenderEngine* GetRenderEngine() const { return m_pRenderEngine; }
    const CString& GetSilenceFile() const { return m_strSilenceFile; }
    int GetVideoPin() const { return m_nVideoPin; }
    int GetAudioPin() const { return m_nAudioPin; }
    int GetGroupCount() const { return m_nGroupCount; }
    BOOL IsCopy() const { return m_bIsCopy; }

    // Receives every diagnostics report besides the log (tests).
    static void SetReportHook(std::function<void(const CString&)> hook);

    struct MediaMeasure {
        int width = 0;
        int height = 0;
        int depth = 0;
        double fps = 0;
    };

protected:
    class CLockWait;
    HRESULT MeasureVideo(IMediaDet* det, bool image, bool withRate, MediaMeasure* out, LPCWSTR streamTypeFailure);
    HRESULT RendererInterface(REFIID riid, void** ppv);
    // A filter member added to the graph under its name: the held object,
    // else a new one of the class; E_FAIL with the report on failure.
    HRESULT AddMemberFilter(IGraphBuilder* graph, CComPtr<IBaseFilter>& member, REFCLSID clsid, LPCWSTR name,
                            LPCWSTR failure);
    // Reports a failed call as the diagnostics convention asks.
    static void Report(int line, LPCWSTR message);
    HRESULT CreateRenderEngine();
    // A new m_pGraph with the graph-builder callback as its site.
    HRESULT CreateGraphWithSite();
    // Stops the graph and takes every filter out of it.
    static void EmptyGraph(IGraphBuilder* graph);
    HRESULT CreateTimelineObject(CComPtr<IAMTimeline>& out);
    HRESULT CopyGroups(IAMTimeline* source, IAMTimeline* target);
    HRESULT CopyGroup(IAMTimelineGroup* source, IAMTimelineObj* target, const AM_MEDIA_TYPE* type);
    HRESULT CreateColorSource(IAMTimelineTrack* track);
    void MakeSpareTimeline();
    void DeleteSharedRecords();
    void DeleteTransitionRecords();
    // Moves every record starting at or after (or, strictly, after) t by delta.
    void ShiftTransitionRecords(REFERENCE_TIME t, REFERENCE_TIME delta, bool strictlyAfter);
    HRESULT ShiftPlain(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift);
    HRESULT ShiftSmart(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift);
    HRESULT CreateTransObject(const tagTRANSITION* record, CComPtr<IAMTimelineObj>& trans);
    HRESULT FindCoveringTrack(const tagTRANSITION* record, CComPtr<IAMTimelineTrack>& track);
    // What an inserted transition works on: the video and transition
    // compositions, the latter's from- and to-track, and the audio ones.
    struct Inserted {
        CComPtr<IAMTimelineComp> video, trans, audio, mix;
        CComPtr<IAMTimelineTrack> from, to;
    };
    HRESULT GetInsertedParts(Inserted& parts);
    // Seeks the graph to t (lowered to two frames before the stop, on the
    // start of its frame) and waits for the grabber's frame in the capture
    // members; DropCapture empties them.
    HRESULT CaptureFrame(IBaseFilter* grabber, REFERENCE_TIME& t, int line, LPCWSTR controlFailure,
                         LPCWSTR seekingFailure);
    void DropCapture();
    // The zoom filter's switches and background from the production
    // settings, or from the switch without them.
    void SetZoomSwitches(IZoomPIPFilter* zoom, BOOL zoomWhenNoSettings);
    void DeleteOverlays();
    HRESULT AddEmptyGroup(CComPtr<IAMTimelineGroup>& group);
    // The audio group's type for a format (major type only without one),
    // and the video groups' RGB32 type of a size.
    static HRESULT AudioMediaType(const WAVEFORMATEX* format, CMediaType& mt);
    static HRESULT VideoMediaType(int width, int height, CMediaType& mt);
    HRESULT EnsurePlainAudioComp();
    // A group before others left the timeline: the later groups' indexes
    // move down by one.
    virtual void OnGroupRemoved(int index);
    HRESULT GetGroupAt(int pin, IAMTimelineGroup** group);
    HRESULT GetGroupComp(int pin, int number, IAMTimelineComp** comp);
    HRESULT GetGroupCompObj(int pin, int number, IAMTimelineObj** comp);

public:
    CString m_strSilenceFile;
    BOOL m_bShowZoomRects = 0;
    CArray<CZoomInfo> m_arrZoomInfo;
    CArray<COverlay*> m_arrOverlays;
    CArray<CBookmark> m_arrBookmarks;
    CArray<CQuizQuestionGroup> m_arrQuizGroups;
    CArray<CString> m_arrRelocatedFrom;
    CArray<CString> m_arrRelocatedTo;
    CArray<CString> m_arrSearchFolders;
    CArray<MARKERPAIR> m_arrMarkerPairs;
    HWND m_hPumpWnd = nullptr;
    IBaseFilter* m_pCaptureGrabber = nullptr;
    BYTE* m_pCaptureFormat = nullptr;
    BYTE* m_pCaptureBits = nullptr;
    LONG m_nCaptureLength = 0;
    BOOL m_bCaptureReady = FALSE;
    BOOL m_bZoomInPreview = 1;
    BOOL m_bNoAudio = 0;
    BOOL m_bNoVideo = 0;
    BOOL m_bAudioOff = 0;
    BOOL m_bForceStereo = 1;
    BOOL m_bNoVideoRenderer = 0;
    int m_nDefaultBitDepth = 32;
    CComPtr<IAMTimelineObj> m_pSpareGroup;
    CComPtr<IVideoWindow> m_pIVMR9VideoWindow;
    CComPtr<IVideoWindow> m_pIVMR7VideoWindow;
    CComPtr<IVideoWindow> m_pIVideoWindow;
    CComPtr<IBaseFilter> m_pPreZoomSG;
    CComPtr<IBaseFilter> m_pPostZoomSG;
    CComPtr<IBaseFilter> m_pOverlayFilter;
    CComPtr<IBaseFilter> m_pZoomFilter;
    CComPtr<IBaseFilter> m_pVMR9;
    CComPtr<IBaseFilter> m_pVMR7;
    CComPtr<IBaseFilter> m_pVideoRenderer;
    CComPtr<IBaseFilter> m_pAudioRenderer;
    CComPtr<IPin> m_pVideoOutputPin;
    CComPtr<IBaseFilter> m_pTransFilter1, m_pColorFilter1, m_pTransFilter2, m_pColorFilter2;
    CComPtr<IGraphBuilder> m_pGraph;
    CComPtr<IMediaEventEx> m_pMediaEventEx;
    CComPtr<IAMTimeline> m_pSpareTimeline;
    CComPtr<IAMTimeline> m_pTimeline;
    CComPtr<IRenderEngine> m_pRenderEngine;
    CComPtr<IGraphBuilder> m_pRecordingGraph;
    CComPtr<IBaseFilter> m_pAudioCaptureFilter;
    CComPtr<ISampleGrabber> m_pAudioRecordingSampleGrabber;
    CString m_strAudioDevice, m_strAudioInputLine, m_strRecordingFile;
    REFERENCE_TIME m_rtRecordStart = 0, m_rtRecordStop = 0;
    CArray<CString> m_arrTempFiles;
    // Every timeline has its own; a copy starts with none held.
    CFileLockArray* m_pFileLocks = new CFileLockArray;
    CArray<tagTRANSITION*> m_arrTransitions;
    int m_nVideoPin = -1;
    int m_nAudioPin = -1;
    int m_nGroupCount = 0;
    int m_nTransCompNum = 1, m_nVideoCompNum = 2, m_nBlankCompNum = 0, m_nFourthCompNum = 3;
    int m_nAudioCompNum = -1, m_nAudioMixCompNum = -1, m_nAudioThreeCompNum = -1, m_nAudioCompCount = 0,
        m_nCurAudioComp = -1;
    CString m_strRecordingFolder;
    QVXDSMovieConfig* m_pMovieConfig = nullptr;
    BOOL m_bIsCopy = 0;
    int m_nRendererInUse = 0;
    HANDLE m_hCancelLock = nullptr;
    CMutex m_Lock;
    int m_nMaxWidth = 0, m_nMaxHeight = 0;
    double m_dMaxFps = 0;
    WAVEFORMATEX m_wfxMaxAudio;

private:
    CCriticalSection m_recordLock;
    // The video measures of the files GetMaxProperties opened, by the file's
    // lower-cased name, kept while its size and time of change stay.
    struct MeasuredFile {
        bool image = false;
        qint64 size = -1;
        qint64 modified = -1;
        MediaMeasure measure;
    };
    std::map<CString, MeasuredFile> m_measuredFiles; // under m_Lock
};

// The scoped lock: state 2 = not held, 0 = held.
class QVXDSTimelineLock
{
public:
    explicit QVXDSTimelineLock(QVXDSTimeline* timeline) : m_pTimeline(timeline) {}
    ~QVXDSTimelineLock() { Release(); }
    QVXDSTimelineLock(const QVXDSTimelineLock&) = delete;
    QVXDSTimelineLock& operator=(const QVXDSTimelineLock&) = delete;

    bool Acquire(BOOL bWait);
    BOOL Release();

private:
    QVXDSTimeline* m_pTimeline;
    int m_nState = 2;
};

// Puts a "Vol" value at t into the setter's values (replacing one exactly at
// t), jumping or interpolating to it, and gives the setter the merged list.
HRESULT AddVolumeKey(IPropertySetter* setter, REFERENCE_TIME t, float level, BOOL jump);

// The media extent of a track's sources: their summed media lengths, and
// their earliest media start and latest media stop (-1 and E_FAIL for none).
HRESULT GetTrackMediaLength(IAMTimelineTrack* track, REFERENCE_TIME* length);
HRESULT GetTrackMediaStartStop(IAMTimelineTrack* track, REFERENCE_TIME* start, REFERENCE_TIME* stop);

// A track's sources in time order, those of no length included.
std::vector<CComPtr<IAMTimelineObj>> GetTrackSourceList(IAMTimelineTrack* track);
// The names of the audio capture devices that have an input mixer, appended;
// E_FAIL when none.
HRESULT EnumAudioInputDevices(CStringArray& names);
// The first device of that name (any case; any device for an empty name);
// S_OK also when none matched.
HRESULT FindAudioCaptureDevice(CString friendlyName, IBaseFilter** filter);
