// The player engine's interfaces and its queued actions. IPlayer is whole;
// the other interfaces hold the operations built so far.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/win/WinTypes.h>

struct IMoviePreview;
class CWnd;
class QVXDSTimeline;

// A queued player action; the queue owns it and its data.
struct tagACTION {
    enum Kind { Rebuild = 1, Seek = 2, SeekPlay = 3, Grab = 4 };
    int kind = 0;
    INT_PTR data = 0; // keepState for Rebuild, else a record below
};

struct tagSEEKACTION {
    LONGLONG time = 0; // start for SeekPlay
    LONGLONG stop = 0;
};

struct tagGRABACTION {
    LONGLONG time = 0;
    CWnd* target = nullptr; // not owned; receives message 2011
    int valueA = 0;
    INT_PTR overlay = 0;
    int valueB = 0;
};

// Frees an action with the record its kind carries.
void DeleteAction(tagACTION* action);
// New actions in the queue's form.
tagACTION* NewRebuildAction(int keepState);
tagACTION* NewSeekAction(int kind, LONGLONG time, LONGLONG stop);
tagACTION* NewGrabAction(LONGLONG time, CWnd* target, int valueA, INT_PTR overlay, int valueB);

// The grabbed-frame message; WPARAM is a QImage* the receiver owns.
constexpr UINT WM_GRABBED_FRAME = 2011;

struct IPlayer {
    virtual HRESULT ToggleAudioRendering() = 0;
    virtual HRESULT UpdateVideoFormat(BOOL recompute) = 0;
    virtual HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) = 0;
    virtual HRESULT InitializeRenderEngine() = 0;
    virtual HRESULT PostAction(tagACTION* action, BOOL inlineRun) = 0;
    virtual HRESULT LockTimeline(BOOL wait) = 0;
    virtual HRESULT UnlockTimeline() = 0;
    virtual QVXDSTimeline* GetTimeline() = 0;
    virtual LONGLONG GetDuration() = 0;
    virtual HRESULT SetPreviewWindow(IMoviePreview* preview, HWND notifyWindow) = 0;
    virtual HRESULT SetFiltersStartTime(LONGLONG t) = 0;
    virtual HRESULT SetOverlayValues(INT_PTR a, INT_PTR b) = 0;
    virtual HRESULT GetVideoFrameRate(double* fps) = 0;
    virtual HRESULT GetAudioFrameRate(double* fps) = 0;
    virtual HRESULT Refresh(int keepState, BOOL now) = 0;
    virtual HRESULT GetFilterGraph(IGraphBuilder** graph, BOOL wait) = 0;
    virtual HRESULT GetFrameDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetMediaEventEx(IMediaEventEx** out) = 0;
    virtual HRESULT GetMediaSeeking(IMediaSeeking** out) = 0;
    virtual HRESULT GetMediaControl(IMediaControl** out) = 0;
    virtual HRESULT ClearPendingSeeks() = 0;
    virtual HRESULT GetVideoWindow(IVideoWindow** out) = 0;
    virtual LONGLONG GetNextStopTime(LONGLONG) { return 0; }
    virtual LONGLONG GetPreviousStopTime(LONGLONG) { return 0; }
    virtual int IsUsable() { return 1; }

protected:
    ~IPlayer() = default;
};

struct ITimeline {
    // The number of clips (tracks) of a kind's composition; 0 for none.
    virtual int GetClipCount(int kind) = 0;
    virtual HRESULT RebuildGraph(int keepState) = 0;
    virtual HRESULT RebuildGraphFromAction(int a, int b, int keepState, int c, int d, int e) = 0;

protected:
    ~ITimeline() = default;
};

// Track kinds.
enum TrackKind {
    kVideoTrack = 0,
    kAudioTrack = 1,
    kAudioMixTrack = 2,
    kTransitionTrack = 5,
    kCameraTrack = 10,
    kThreeWayAudioTrack = 12
};
