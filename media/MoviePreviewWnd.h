// A child window that shows one media file in a graph of its own: play,
// pause, stop, seek, step, scroll and full screen. Seeks and plays asked for
// without "now" go to a small queue that a worker drains every 10 ms, a newer
// request replacing a pending seek. The base of the movie window.
// Tests: tests/test_movie_preview_wnd.cpp, tests/test_movie_wnd.cpp.
#pragma once

#include <media/MoviePreview.h>

#include <interfaces/PlayerInterfaces.h>

#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>
#include <platform/win/ui/View.h>
#include <platform/win/ui/Wnd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class QScrollBar;

// Graph events of the preview windows and of the production writer.
constexpr UINT WM_GRAPHNOTIFY = 0x530;


// A queued request; the queue owns it.
struct PreviewAction {
    enum Kind { Seek = 2, Play = 3 };
    int kind = Seek;
    LONGLONG start = -1; // -1: the cached position
    LONGLONG stop = -1;  // -1: the end
};

class CMoviePreviewWnd : public CWnd, public IMoviePreview
{
public:
    // Play states.
    enum { kStopped = 0, kPaused = 1, kPlaying = 2, kSeekWhilePlaying = 3 };

    CMoviePreviewWnd();
    ~CMoviePreviewWnd() override;

    // A child of parent; WS_HSCROLL and WS_VSCROLL are added to the style.
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void SetPlaybackCallback(IDShowMoviePreviewWnd* callback) { m_pCallback = callback; }

    // ---- IMoviePreview ----
    LONGLONG GetDuration() override;
    int Close() override;
    int Play() override;
    int PlayTo(LONGLONG stop) override;
    int IsPlaying() override;
    int Pause() override;
    int IsPaused() override;
    int Stop() override;
    int IsStopped() override;
    int SetFullScreen(bool on) override;
    int IsFullScreen() override;
    int StepForward() override;
    int StepBackward() override;
    int SeekTo(LONGLONG t, int flag) override;
    int IsLoaded() override;
    int JumpForward() override;
    int JumpBack() override;
    int GetFrameRate(double* fps) override;

    // ---- the window's own ----
    virtual HRESULT GetFrameRate(double* fps, bool lowerOfVideoAndAudio);
    virtual void SetShrinkToFit(bool on);
    virtual HRESULT OpenFile(CString path);
    virtual LONGLONG GetPosition(bool live);
    virtual HRESULT SetPositionDirect(LONGLONG t);
    virtual HRESULT Seek(LONGLONG start, LONGLONG stop, bool now);
    virtual HRESULT PlayRange(LONGLONG start, LONGLONG stop);
    virtual HRESULT UpdateVideoWindow(bool attach, bool refresh);
    virtual HRESULT GetMediaEventEx(IMediaEventEx** out);
    virtual HRESULT GetMediaSeeking(IMediaSeeking** out);
    virtual HRESULT GetMediaControl(IMediaControl** out);
    virtual void ClearPendingSeeks();
    virtual HRESULT GetGraphState(LONG* state);
    virtual void RefreshFrame();
    virtual HRESULT GetVideoWindow(IVideoWindow** out);
    virtual HRESULT GetFilterGraph(IGraphBuilder** out, bool flag);
    virtual HRESULT StopWhenReady();
    virtual bool ScrollBy(int dx, int dy, bool apply);
    virtual void PaintBackground();
    virtual HRESULT SeekThread(LONGLONG rtStart, LONGLONG rtStop, bool wait);
    virtual void QueueAction(PreviewAction* action, bool runNow);

    HRESULT GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height);
    // Sets the stop flag and waits up to 2000 ms for the queue thread.
    void StopQueueThread();
    // Stops playback and ends the queue's thread, waiting it out (the
    // destructor's first step); a class deriving from this one without
    // overrides of its own may call it first in its destructor.
    void ShutDownQueue();
    // Ends the queue's thread, waiting it out, without stopping playback:
    // the first step of a deriving class's destructor, so that the thread
    // never calls its overrides while it is being destroyed.
    void EndQueueThread();
    void ClearQueue();
    // Nothing queued and nothing running from the queue.
    bool IsQueueIdle();

    // The client area: the window less its visible scroll bars.
    void GetClientRect(LPRECT rect) const;
    RECT GetPictureRect() const;
    int GetPlayState() const { return m_nPlayState.load(); }
    CString GetPath() const
    {
        std::lock_guard<std::mutex> lock(m_graphLock);
        return m_strPath;
    }
    bool IsShrinkToFit() const { return m_bShrinkToFit != 0; }
    bool IsScrollBarEnabled(int bar) const;
    bool IsScrollBarVisible(int bar) const;
    int GetScrollPos(int bar) const;
    int GetScrollLimit(int bar) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    bool OnEvent(QEvent* event) override;
    // The OK box of a failed or partial open.
    void ShowOpenError(const CString& text);

    // Picture rectangle and scroll bars.
    void ComputePictureRect(int videoWidth, int videoHeight);
    void UpdateScrollBars();
    void GetScrollBarSizes();
    void OnScroll(int bar, int code, int thumb);
    void OnMouseWheel(UINT keys, short delta);
    LRESULT OnGraphNotify();
    void EnableScrollBarCtrl(int bar, bool enable);
    void ShowScrollBar(int bar, bool show);
    void SetScrollRange(int bar, int maximum, int page);
    void SetScrollPos(int bar, int pos);
    void LayoutScrollBars();

    // The cached times and state, read and written whole under a lock.
    void SetCached(LONGLONG position, LONGLONG stop);
    void GetCached(LONGLONG* position, LONGLONG* stop) const;
    void SetCachedPosition(LONGLONG position);
    LONGLONG FrameDuration(bool lower);
    // Called with the position each graph seek asks for, just before it.
    virtual void OnGraphSeek(LONGLONG) {}

    int m_bScrollGuard = 0;
    int m_nLineX = 10, m_nLineY = 10;
    int m_nPageX = 100, m_nPageY = 100;
    int m_nVScrollWidth = 0, m_nHScrollHeight = 0;
    CString m_strPath;                     // under m_graphLock
    CComPtr<IGraphBuilder> m_pFilterGraph; // under m_graphLock
    mutable std::mutex m_graphLock;        // the queue thread reads both
    int m_bLayoutGuard = 0;
    HWND m_hDrain = nullptr;
    std::atomic<int> m_nPlayState{kStopped};
    int m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
    int m_bShrinkToFit = 1;
    LONGLONG m_rtPosition = 0, m_rtStop = 0; // under m_timeLock
    std::atomic<double> m_dFramePeriod{0.0};
    IDShowMoviePreviewWnd* m_pCallback = nullptr;

private:
    struct Bar {
        bool enabled = false;
        bool visible = false;
        int pos = 0;
        int maximum = 0;
        int page = 0;
        QScrollBar* control = nullptr;
    };
    Bar& BarOf(int bar) { return bar == 1 ? m_vBar : m_hBar; }
    const Bar& BarOf(int bar) const { return bar == 1 ? m_vBar : m_hBar; }
    void QueueLoop(bool worker);
    void StartQueueThread();

    Bar m_hBar, m_vBar; // SB_HORZ 0, SB_VERT 1
    mutable std::mutex m_timeLock;
    std::atomic<int> m_bQueueStop{0};
    std::atomic<int> m_bQueueRunning{0};
    std::atomic<int> m_nRunningActions{0};
    std::mutex m_doneLock;
    std::condition_variable m_doneChanged;
    bool m_bDone = true; // the done event, signalled
    std::thread m_queueThread;
    std::mutex m_queueLock;
    std::vector<PreviewAction*> m_queue;
};

