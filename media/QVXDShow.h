// The player engine: one object that owns an editing timeline, hands out
// the graph built from it, rebuilds it when the timeline changed and runs
// the player's seeks, plays, rebuilds and frame grabs on an action thread of
// its own. The static media facts (media/facts/QVXDShowFacts.h) tell what a
// media file holds, with a process-wide cache. Tests: tests/test_media_facts.cpp,
// tests/test_action_queue.cpp, tests/test_engine.cpp,
// tests/test_engine_clips.cpp, tests/test_engine_overlays.cpp.
#pragma once

#include <interfaces/PlayerInterfaces.h>
#include <media/facts/QVXDShowFacts.h>

#include <platform/dshow/MediaTypes.h>

#include <platform/win/CString.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct IAMTimelineComp;
struct IPropertySetter;

namespace Gdiplus {
class Bitmap;
}

class QVXDShow : public QVXDShowFacts,
                 public ITimeline,
                 public IPlayer,
                 public IOverlayInterface,
                 public IPIPRecord,
                 public ICreateTitle
{
public:
    // With createTimeline a timeline for the notify window becomes the
    // owned one; CDShowControl supplies its own.
    QVXDShow(HWND notifyWindow, BOOL createTimeline);
    virtual ~QVXDShow();
    QVXDShow(const QVXDShow&) = delete;
    QVXDShow& operator=(const QVXDShow&) = delete;

    // ---- ITimeline ----
    int GetClipCount(int kind) override;
    // 1 when a KillActionThread ran meanwhile; a VMR-7 renderer without the
    // off-screen preference gets it and one more rebuild.
    HRESULT RebuildGraph(int keepState) override;
    HRESULT RebuildGraphFromAction(int, int, int keepState, int, int, int) override { return RebuildGraph(keepState); }

    // ---- IPlayer ----
    HRESULT ToggleAudioRendering() override;
    HRESULT UpdateVideoFormat(BOOL recompute) override;
    HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) override;
    HRESULT InitializeRenderEngine() override;
    // Takes ownership of the action; seeks merge into one queued seek.
    HRESULT PostAction(tagACTION* action, BOOL inlineRun) override;
    // S_OK when held; E_FAIL when the wait was cancelled.
    HRESULT LockTimeline(BOOL wait) override;
    HRESULT UnlockTimeline() override;
    QVXDSTimeline* GetTimeline() override { return m_pTimeline; }
    LONGLONG GetDuration() override;
    HRESULT SetPreviewWindow(IMoviePreview* preview, HWND notifyWindow) override;
    HRESULT SetFiltersStartTime(LONGLONG t) override;
    HRESULT SetOverlayValues(INT_PTR a, INT_PTR b) override;
    HRESULT GetVideoFrameRate(double* fps) override;
    HRESULT GetAudioFrameRate(double* fps) override;
    HRESULT Refresh(int keepState, BOOL now) override;
    HRESULT GetFilterGraph(IGraphBuilder** graph, BOOL wait) override;
    HRESULT GetFrameDuration(LONGLONG* duration) override;
    HRESULT GetMediaEventEx(IMediaEventEx** out) override;
    HRESULT GetMediaSeeking(IMediaSeeking** out) override;
    HRESULT GetMediaControl(IMediaControl** out) override;
    HRESULT ClearPendingSeeks() override;
    HRESULT GetVideoWindow(IVideoWindow** out) override;

    // IPIPRecord slot 21: 1 when the kind's composition is not set, 0 when
    // it exists, E_FAIL for an unknown kind.
    HRESULT IsTrackMissing(int kind) override;

    // ---- clips, tracks and transitions (QVXDShowClips.cpp, QVXDShowEdits.cpp,
    // QVXDShowTransitions.cpp) ----
    HRESULT GetCompositionCount() override;
    int GetClipTrackAtTime(int kind, LONGLONG t) override;
    HRESULT SetClipMuted(int kind, int clip, BOOL mute) override;
    HRESULT SetTrackMuted(int kind, BOOL mute) override;
    BOOL IsClipMuted(int kind, int clip) override;
    BOOL IsTrackMuted(int kind) override;
    HRESULT GetClipFileName(int kind, int clip, CString* name) override;
    HRESULT GetClipStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop) override;
    LONGLONG GetClipLength(int kind, int clip) override;
    LONGLONG GetTrackDuration(int kind) override;
    LONGLONG GetTrackStop(int kind) override;
    HRESULT AddClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                    LONGLONG sourceStop, BOOL x, BOOL y, BOOL z) override;
    HRESULT AddWholeFileClipAt(int kind, const CString& name, LONGLONG start, BOOL x, BOOL y, BOOL z) override;
    HRESULT InsertWholeFileClip(int kind, const CString& name, int position, BOOL x, BOOL y, BOOL z) override;
    HRESULT InsertBlank(int kind, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL z) override;
    HRESULT InsertBlankAtClip(int kind, int position, LONGLONG length, BOOL x, BOOL y, BOOL z) override;
    HRESULT AddClipSpan(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL y, BOOL z) override;
    HRESULT InsertClipAtClip(int kind, const CString& name, int position, LONGLONG length, BOOL y, BOOL z) override;
    HRESULT AddAudioClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                         LONGLONG sourceStop, int mode, BOOL splitWholeTracks, BOOL forceSmartShift,
                         BOOL updateFormat) override;
    HRESULT DeleteClip(int kind, int clip) override;
    HRESULT MoveClipAtTime(int kind, LONGLONG t, int toNumber) override;
    HRESULT MoveClip(int kind, int fromNumber, int toNumber) override;
    HRESULT MoveClipBetweenTimes(int kind, LONGLONG t1, LONGLONG t2) override;
    HRESULT MoveClipToTime(int kind, int fromNumber, LONGLONG t) override;
    HRESULT TrimClipStart(int kind, int clip, LONGLONG length, BOOL option) override;
    HRESULT TrimClipEnd(int kind, int clip, LONGLONG length, BOOL option) override;
    HRESULT SplitClip(int kind, int clip, LONGLONG t, BOOL withAudio) override;
    HRESULT DeleteSection(int kind, LONGLONG start, LONGLONG stop, BOOL option1, BOOL option2, BOOL audioOnly) override;
    HRESULT GetClipFileProperties(int kind, int clip, CString* report) override;
    HRESULT AddTransitionAndRefresh(int ignored, tagTRANSITION* record) override;
    HRESULT AddTransition(tagTRANSITION* record, BOOL incorporateOption) override;
    HRESULT AddTransitionQuiet(tagTRANSITION* record) override;
    HRESULT EnableTransitions(BOOL enable) override;
    HRESULT RemoveTransitionAtClip(int kind, LONGLONG t) override;
    HRESULT RemoveTransitionBetweenClips(int kind, int number, BOOL removeInfo, BOOL c, BOOL d) override;
    HRESULT RemoveTransitionAtTime(int ignored, LONGLONG t) override;
    HRESULT ClearTimeline() override;
    int GetTransitionCount() override;
    int GetClipAtTime(int kind, LONGLONG t) override;
    HRESULT GetClipMediaStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop) override;
    HRESULT GetClipMediaLength(int kind, int clip, LONGLONG* length) override;
    HRESULT AddClipAt(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL z) override;
    HRESULT InsertClipAt(int kind, const CString& name, int position, LONGLONG length, BOOL x, BOOL y, BOOL z) override;
    HRESULT ClipNumberToTrackIndex(int kind, int number, int* index) override;
    HRESULT TrackIndexToClipNumber(int kind, int index, int* number) override;
    HRESULT GetClip(int kind, int clip, IAMTimelineTrack** track) override;
    HRESULT GetClipTrackObj(int kind, int clip, IAMTimelineObj** obj) override;
    HRESULT GetTrack(int kind, IAMTimelineComp** comp) override;
    HRESULT GetTrackObj(int kind, IAMTimelineObj** obj) override;
    int WriteTransitionsToXML(QVXXmlString* out) override;
    int ReadTransitionsFromXML(const QVXXmlString& xml) override;
    HRESULT GrabFrameToFile(LONGLONG t, const CString& fileName, BOOL zoom) override;
    // E_FAIL for a negative clip index or one not below the clip count.
    HRESULT IsClipIndexInvalid(int kind, int clip);
    // The first transition with start <= t <= stop; -1 when none.
    int GetTransitionIndex(LONGLONG t);
    // Sets the "Vol" point at t of a volume envelope; S_OK only once written.
    static HRESULT SetVolumePoint(IPropertySetter* setter, LONGLONG t, double level, BOOL jump);

    // ---- overlays, titles, narration and picture-in-picture values
    // (QVXDShowOverlays.cpp, QVXDShowTitles.cpp, QVXDShowNarration.cpp) ----
    HRESULT MoveOverlayToTop(COverlay* overlay) override;
    int MoveOverlay(COverlay* overlay, int index) override;
    int IsTimeInTransition(LONGLONG t) override;
    HRESULT PostFrameGrab(LONGLONG t, CWnd* target, int valueA, INT_PTR overlayArg, int valueB) override;
    HRESULT GetOverlayCount(int* count, DWORD mask) override;
    HRESULT GetOverlayCountAtTime(LONGLONG t, int* count, DWORD mask) override;
    HRESULT AddOverlay(COverlay* overlay, LONGLONG* visibleFrom) override;
    HRESULT InsertOverlay(COverlay* overlay) override;
    HRESULT RemoveOverlay(DWORD id, BOOL deleteIt) override;
    HRESULT FindOverlay(DWORD id, COverlay** overlay) override;
    HRESULT GetOverlayIdAtTime(LONGLONG t, int* id, int n, DWORD mask) override;
    HRESULT GetOverlayAt(int index, COverlay** overlay) override;
    HRESULT GetResolutionAtTime(LONGLONG t, int* width, int* height) override;
    int IsAfterEnd(LONGLONG t) override;
    HRESULT GetOverlayLock(CSyncObject** lock) override;

    HRESULT SetTitleValue5(INT_PTR v) override;
    HRESULT SetTitleValue6(INT_PTR v) override;
    CTitleInfo* CreateTitleInfo() override;
    int GetTitleCount() override;
    HRESULT AddTitle(CTitleInfo* title) override;
    HRESULT RemoveTitle(int number) override;
    BOOL LookupTitle(int number, CTitleInfo** title) override;
    HRESULT InvalidateTitle(int number) override;
    int NewTitleNumber() override;

    HRESULT StartRecord(LONGLONG start, LONGLONG stop, BOOL a, ISampleGrabberCB* b, BOOL playAlong,
                        const WAVEFORMATEX* c, const CString& fileName) override;
    HRESULT StopRecord(BOOL addToTimeline, CString* fileName, int* count, BOOL askForFile, BOOL keepStart) override;
    HRESULT PauseRecord() override;
    HRESULT GetRecordingGraph(IGraphBuilder** graph) override;
    HRESULT GetCurRecordingPos(LONGLONG* t) override;
    HRESULT SetRecordingDeviceName(const CString& name) override;
    HRESULT SetRecordingInput(const CString& name) override;
    CString GetRecordingDeviceName() override;
    CString GetRecordingInputName() override;
    HRESULT RecordingLevel(double* level, BOOL set) override;
    LONGLONG GetPreviewPosition() override;
    BOOL FileExistsOnTimeline(const CString& name) override;
    BOOL IsFileHeldForUndo(const CString& name) override;
    HRESULT PlayRange(LONGLONG start, LONGLONG stop) override;
    HRESULT SetPIPValue18(INT_PTR v) override;
    HRESULT SetPIPValue19(INT_PTR v) override;

    // ---- the class's own ----
    void SetTimeline(QVXDSTimeline* timeline, BOOL deleteOld);
    HRESULT ReleaseTimeline();
    // Closes the media files the timeline holds for undo; 0 without one.
    int ReleaseFileLocks();
    // Stops the action thread first, then stops the graph under the
    // timeline lock; E_FAIL when that lock could not be had.
    HRESULT KillActionThread(BOOL wait);
    // When the action thread last took a seek from the queue.
    std::chrono::steady_clock::time_point LastSeekTaken() const;
    HRESULT SetShowSingleFrameImages(BOOL on);
    HRESULT SetAudioFrameRate(double fps);
    HRESULT SetVideoFrameRate(double fps);
    void SetCurrentAudioComp(int n);
    int GetCurrentAudioComp();
    bool IsThreadRunning() const { return m_bThreadRunning != 0; }
    bool IsStopRequested() const { return m_bStopRequested != 0; }
    size_t QueuedActionCount();

protected:
    // The composition of a track kind (null when missing or unknown).
    virtual HRESULT GetKindComp(int kind, IAMTimelineComp** comp);
    // The timeline's frame grab at t; the bitmap is the caller's.
    virtual HRESULT GrabFrame(LONGLONG t, Gdiplus::Bitmap** bitmap, int valueA, int valueB);
    // Reports a failed call as the diagnostics convention asks.
    static void ReportFailure(int line, LPCWSTR message);

    // ---- clip helpers ----
    // 10,000,000 / the group's output rate (the audio rate without a video
    // rate), truncated; 1 when the rate truncates to 0.
    LONGLONG GetFrameLength();
    // The index of the transition of clip number n; -1 when none.
    int FindClipTransition(int number);
    // The composition the kind's audio operations make current; -1 for none.
    int AudioCompOfKind(int kind);

    QVXDSTimeline* m_pTimeline = nullptr; // owned
    IMoviePreview* m_pPreview = nullptr;  // not owned
    std::atomic<int> m_bThreadRunning{0};
    std::atomic<int> m_bStopRequested{0};
    int m_bDeleteOnThreadExit = 0;

private:
    // Both under m_lifeLock, which no handler of the thread takes.
    void StartThread();
    void StopThread(DWORD firstWaitMs);
    void ActionThreadProc();
    void RunAction(tagACTION* action);
    void RunRebuild(int keepState);
    void RunGrab(tagACTION* action);
    // Waits for the running thread to end and joins it.
    void JoinThread(DWORD firstWaitMs);
    void EmptyQueue();

    std::mutex m_lifeLock; // starting and stopping the thread
    mutable std::mutex m_queueLock;
    std::condition_variable m_wake; // posting an action ends the round's wait
    bool m_bWoken = false;
    std::chrono::steady_clock::time_point m_seekTaken; // under m_queueLock
    bool m_bThreadDone = true;                         // under m_doneLock
    std::mutex m_doneLock;
    std::condition_variable m_doneChanged;
    std::vector<tagACTION*> m_actionQueue; // owned, with their data
    std::thread m_thread;
};
