// The child window that plays one AVI: the current frame, the playback
// clock (the sound's position while it plays, else the system clock),
// frame pacing on its own thread driven by a multimedia timer, seeks with
// deferred exact decoding, and position and state notices (message 0x487B)
// posted to its parent. The end of the movie is handled on the UI thread,
// so that the movie thread never waits for a lock a closing owner holds.
// Tests: tests/QVXMovieWndTest.cpp.
#pragma once

#include <standaloneplayer/QVXAudio.h>
#include <standaloneplayer/QVXAviFile.h>
#include <standaloneplayer/QVXBaseThread.h>

#include <utility/Dib.h>

#include <platform/win/ui/Wnd.h>

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

class QPainter;
class QScrollBar;

class QVXMovieWnd : public CWnd
{
public:
    // Movie flags.
    static constexpr DWORD kRepeat = 1;
    static constexpr DWORD kExitAtEnd = 2;
    static constexpr DWORD kAutoPlay = 4;
    static constexpr DWORD kStayOnLastFrame = 8;
    static constexpr DWORD kDragMove = 0x10;
    static constexpr DWORD kFullScreen = 0x20;
    static constexpr DWORD kNotifyPosition = 0x400;
    static constexpr DWORD kNotifyState = 0x800;
    // States.
    enum State {
        Nothing = 0,
        NoVideo = 1,
        SoundUnusable = 2,
        NoStreams = 3,
        Playing = 4,
        Paused = 8,
        Stopped = 16,
        Seeking = 32,
        Opened = 64,
        Closed = 128
    };
    static constexpr UINT kNotifyMessage = 0x487B;
    static constexpr UINT kDeferredDecodeTimer = 97;
    static constexpr UINT kRestartTimer = 98;

    QVXMovieWnd();
    ~QVXMovieWnd() override;

    virtual BOOL CreateChild(CWnd* parent);
    void SetFlags(DWORD flags);
    DWORD GetFlags() const { return m_nFlags; }
    void SetBackground(COLORREF colour) { m_crBackground = colour; }
    void SetRect(const RECT& rect);
    virtual bool OpenFile(LPCWSTR path);
    void Close(bool resize = false);
    int Play();
    int Pause();
    void Stop(bool rewind, bool wait);
    int SetPosition(LONG& time, bool final, bool jump, bool fromStop);
    virtual LONG GetPosition();
    virtual LONG GetLength();
    virtual const AVISTREAMINFOA* GetVideoStreamInfo();
    virtual LONG GetStartTime() { return 0; }
    virtual LONG GetCurrentTime();
    virtual LONG GetEndTime() { return GetLength(); }

    // The state as reported to the parent.
    int ReportedState() const;
    void SetScrubResolution(float msPerPixel) { m_fScrubResolution = msPerPixel; }
    void SetDeferredDecodeDelay(UINT ms) { m_nDeferDelay = ms; }
    float FrameDuration() const { return m_fFrameDuration; }
    UINT TimerPeriod() const { return m_nTimerPeriod; }
    LONG ShownSample() const { return m_nShownSample; }
    bool HasFrame() const { return m_bHasFrame; }
    bool IsSoundOnly() const { return m_bSoundOnly; }
    QVXAviAudio* Sound() const { return m_pSound.get(); }
    bool TimerPending(UINT id) const;
    CString GetPath() const { return m_strPath; }
    // The natural size of the video (0 without video), at least 160 x 120.
    SIZE GetMovieSize(bool natural = true) const;

protected:
    virtual bool LoadMovie();
    virtual void AdvanceFrame();
    virtual void DrawFrame(QPainter& painter);
    virtual void PrepareDC(QPainter&) {}
    void Notify(WPARAM kind, LPARAM value);
    void NotifyState() { Notify(1, ReportedState()); }
    void NotifyPosition();
    void OnTimer(UINT id);
    void StartTimer(UINT id, UINT ms);
    void KillTimer(UINT id);
    // The end of the movie, on the UI thread.
    void HandleEnd();
    bool LookUp(LONG time, bool fast);
    void Redraw();
    void OnMouse(int kind); // 0 press, 1 double click

    class QVXMovieThread : public QVXBaseThread
    {
    public:
        explicit QVXMovieThread(QVXMovieWnd& window) : m_window(window) {}
        ~QVXMovieThread() override { EndThread(); }
        std::atomic<bool> m_bFrameDue{false}, m_bPlaying{false}, m_bPaused{false}, m_bStopped{false};

    protected:
        DWORD Run() override;

    private:
        QVXMovieWnd& m_window;
    };

    static void CALLBACK_Timer(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    std::atomic<DWORD> m_nFlags{0};
    COLORREF m_crBackground = 0;
    RECT m_rect{0, 0, 100, 100};
    QvDIB m_frame;
    std::atomic<bool> m_bHasFrame{false};
    SIZE m_minimum{160, 120};
    std::unique_ptr<QVXAviAudio> m_pSound;
    bool m_bSoundOnly = false;
    QVXAviFile m_avi;
    int m_nVideo = -1;
    std::atomic<LONG> m_nShownSample{-1}, m_nFoundSample{-1};
    std::atomic<LONG> m_nPosition{0};
    std::atomic<DWORD> m_nLastTick{0}, m_nBaseTick{0};
    std::atomic<LONG> m_nLastNotified{0};
    float m_fFrameDuration = 0;
    UINT m_nTimerPeriod = 10;
    std::atomic<UINT> m_nMmTimer{0};
    float m_fScrubResolution = 0;
    float m_fRate = 1.0f;
    std::atomic<bool> m_bSeeking{false};
    std::atomic<LONG> m_nSeekTarget{-1};
    UINT m_nDeferDelay = 200;
    int m_nDeferFactor = 10;
    DWORD m_nNotifyInterval = 1000;
    CString m_strPath;
    std::recursive_mutex m_frameLock;
    std::recursive_mutex m_controlLock;
    QVXMovieThread m_thread{*this};
    std::atomic<int> m_nState{Nothing};
    std::atomic<bool> m_bEndPosted{false};
    QPointer<QTimer> m_timers[2];
    QPointer<QWidget> m_surface;
    CWnd* m_pParent = nullptr;

    friend class QVXMovieSurface;
};

// Adds scroll bars for videos larger than the window.
class QVXScrollMovieWnd : public QVXMovieWnd
{
public:
    QPoint ScrollPosition() const { return m_scroll; }
    bool HorizontalBarShown() const { return m_bHorizontal; }
    bool VerticalBarShown() const { return m_bVertical; }
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    BOOL CreateChild(CWnd* parent) override;
    // A wheel turn of `delta` (120 a notch); Ctrl scrolls horizontally.
    void OnWheel(int delta, bool control);
    QScrollBar* HorizontalBar() const { return m_pHorizontal; }
    QScrollBar* VerticalBar() const { return m_pVertical; }

protected:
    bool LoadMovie() override;
    void PrepareDC(QPainter& painter) override;

private:
    QPoint m_scroll;
    bool m_bHorizontal = false, m_bVertical = false;
    bool m_bInUpdate = false;
    QScrollBar* m_pHorizontal = nullptr;
    QScrollBar* m_pVertical = nullptr;
};
