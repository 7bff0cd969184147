// The player engine: one object that owns an editing timeline, hands out
// the graph built from it, rebuilds it when the timeline changed and runs
// the player's seeks, plays, rebuilds and frame grabs on an action thread of
// its own. The static media facts (library "media") tell what a media file
// holds, with a process-wide cache; the object side is library
// "media_engine". Tests: tests/test_media_facts.cpp,
// tests/test_action_queue.cpp, tests/test_engine.cpp.
#pragma once

#include <media/PlayerInterfaces.h>

#include <platform/dshow/MediaTypes.h>

#include <platform/win/CString.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct IAMTimelineComp;

namespace Gdiplus {
class Bitmap;
}

class QVXDShow : public ITimeline, public IPlayer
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
    virtual HRESULT IsTrackMissing(int kind);

    // ---- the class's own ----
    void SetTimeline(QVXDSTimeline* timeline, BOOL deleteOld);
    HRESULT ReleaseTimeline();
    // Stops the action thread first, then stops the graph under the
    // timeline lock; E_FAIL when that lock could not be had.
    HRESULT KillActionThread(BOOL wait);
    HRESULT SetShowSingleFrameImages(BOOL on);
    HRESULT SetAudioFrameRate(double fps);
    HRESULT SetVideoFrameRate(double fps);
    void SetCurrentAudioComp(int n);
    int GetCurrentAudioComp();
    bool IsThreadRunning() const { return m_bThreadRunning != 0; }
    bool IsStopRequested() const { return m_bStopRequested != 0; }
    size_t QueuedActionCount();

    // One cache record; the name is the key, compared without regard to case.
    struct tagMediaInformation {
        CString fileName;
        int hasVideo = 0;
        int hasAudio = 0;
        LONGLONG videoLength = 0; // 100-ns units, whole milliseconds
        LONGLONG audioLength = 0;
        int width = 0;
        int height = 0;
        double frameRate = 0.0;
        int bitDepth = 0;
        WAVEFORMATEX pcmFormat;    // every field -1 when there was no usable sound format
        WAVEFORMATEX sourceFormat; // every field -1 when there was none
    };

    // The longest stream; from the cache when the name is there. 0 on failure.
    static LONGLONG GetStreamLength(LPCWSTR name);
    // The first stream of the major type; 0 when there is none.
    static LONGLONG GetMajorTypeLength(LPCWSTR name, REFGUID majorType);
    static bool HasVideoStream(LPCWSTR name);
    static bool HasAudioStream(LPCWSTR name);
    static HRESULT GetVideoDimensions(LPCWSTR name, int* width, int* height, double* frameRate, int* bitDepth);
    static HRESULT GetVideoFCCHandler(LPCWSTR name, DWORD* fourcc);
    // The seven plain outputs are required (E_FAIL); the two formats may be
    // null. Without skipCacheLookup a cached record answers.
    static HRESULT GetMediaInformation(LPCWSTR name, int* hasVideo, int* hasAudio, LONGLONG* length, int* width,
                                       int* height, double* frameRate, int* bitDepth, WAVEFORMATEX* pcmFormat,
                                       BOOL skipCacheLookup, WAVEFORMATEX* sourceFormat);
    // A missing file shows message 10905 and leaves the report alone (E_FAIL).
    static HRESULT GetFileProperties(LPCWSTR name, CString* report, BOOL noVideo, BOOL noAudio);

    // The PCM rate nearest a source rate, by the layer's bands.
    static DWORD SnapRate(DWORD rate);
    // Seconds as the detector gives them to 100-ns units of whole milliseconds.
    static LONGLONG SecondsToLength(double seconds);

protected:
    // The composition of a track kind (null when missing or unknown).
    virtual HRESULT GetKindComp(int kind, IAMTimelineComp** comp);
    // The timeline's frame grab at t; the bitmap is the caller's.
    virtual HRESULT GrabFrame(LONGLONG t, Gdiplus::Bitmap** bitmap, int valueA, int valueB);
    // Reports a failed call as the diagnostics convention asks.
    static void ReportFailure(int line, LPCWSTR message);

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
    std::mutex m_queueLock;
    std::condition_variable m_wake; // posting an action ends the round's wait
    bool m_bWoken = false;
    bool m_bThreadDone = true; // under m_doneLock
    std::mutex m_doneLock;
    std::condition_variable m_doneChanged;
    std::vector<tagACTION*> m_actionQueue; // owned, with their data
    std::thread m_thread;
};
