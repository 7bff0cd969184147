// Playback: opening and loading, play, pause, stop, seeks with deferred
// exact decoding, the pacing thread and the clock, and drawing the frame in
// the background colour's margins.

#include <standaloneplayer/QVXMovieWnd.h>

#include <platform/win/MulDiv.h>
#include <platform/win/Sync.h>
#include <platform/winmm/WaveOut.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// The Qt widget behind the movie window. It holds no playback state and passes its events to the
// owner by reference, so the owner must outlive it; the owner's destructor deletes it.
class QVXMovieSurface : public QWidget
{
public:
    QVXMovieSurface(QVXMovieWnd& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        // Qt then does not erase the background, so DrawFrame has to cover the whole area, margins
        // included.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("QVX AVI Player"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_owner.DrawFrame(painter);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_owner.OnMouse(0);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_owner.OnMouse(1);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Only the scrolling window has bars to lay out; for a plain movie window the cast gives
        // null and nothing happens.
        if (auto* scroll = dynamic_cast<QVXScrollMovieWnd*>(&m_owner))
            scroll->UpdateScrollBars();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (auto* scroll = dynamic_cast<QVXScrollMovieWnd*>(&m_owner))
            scroll->OnWheel(e->angleDelta().y(), e->modifiers() & Qt::ControlModifier);
    }

private:
    QVXMovieWnd& m_owner;
};

namespace {

// A millisecond count that wraps after about 49.7 days. Differences are taken as unsigned values,
// so they stay right across the wrap.
DWORD Now()
{
    return GetTickCount();
}

} // namespace

QVXMovieWnd::QVXMovieWnd() = default;

// Close comes first because it waits for the movie thread, which uses this object's members and
// the surface.
QVXMovieWnd::~QVXMovieWnd()
{
    Close(false);
    for (auto& timer : m_timers)
        delete timer.data();
    if (QWidget* surface = Detach())
        delete surface;
}

BOOL QVXMovieWnd::CreateChild(CWnd* parent)
{
    m_pParent = parent;
    auto* surface = new QVXMovieSurface(*this, parent ? parent->GetWidget() : nullptr);
    surface->setGeometry(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    m_surface = surface;
    for (int n = 0; n < 2; ++n) {
        // The timers are children of the surface, so they run on its thread. Being single-shot,
        // each start leads to one OnTimer call at most.
        auto* timer = new QTimer(surface);
        timer->setSingleShot(true);
        const UINT id = n == 0 ? kDeferredDecodeTimer : kRestartTimer;
        QObject::connect(timer, &QTimer::timeout, surface, [this, id] { OnTimer(id); });
        m_timers[n] = timer;
    }
    Attach(surface);
    surface->show();
    return TRUE;
}

void QVXMovieWnd::SetFlags(DWORD flags)
{
    m_nFlags = flags;
}

// The rectangle is kept even without a surface, and CreateChild applies it later.
void QVXMovieWnd::SetRect(const RECT& rect)
{
    m_rect = rect;
    if (m_surface)
        m_surface->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool QVXMovieWnd::TimerPending(UINT id) const
{
    const QTimer* timer = m_timers[id == kDeferredDecodeTimer ? 0 : 1];
    return timer && timer->isActive();
}

// Starting a timer that is already running begins its delay anew.
void QVXMovieWnd::StartTimer(UINT id, UINT ms)
{
    if (QTimer* timer = m_timers[id == kDeferredDecodeTimer ? 0 : 1])
        timer->start(int(ms));
}

void QVXMovieWnd::KillTimer(UINT id)
{
    if (QTimer* timer = m_timers[id == kDeferredDecodeTimer ? 0 : 1])
        timer->stop();
}

// Seeking hides everything else, then come the states of loading and closing. Playing, paused and
// stopped are taken from the thread's flags and not from m_nState, because the control calls
// change the flags at once while the thread updates m_nState only on its next pass.
int QVXMovieWnd::ReportedState() const
{
    if (m_bSeeking)
        return Seeking;
    const int state = m_nState;
    switch (state) {
    case Nothing:
    case NoVideo:
    case SoundUnusable:
    case NoStreams:
    case Opened:
    case Closed:
        return state;
    default:
        break;
    }
    if (m_thread.m_bPlaying)
        return Playing;
    if (m_thread.m_bPaused)
        return Paused;
    return Stopped;
}

// Kind 1 is a state change and is filtered by its own flag; other kinds count as position reports.
// The message is posted, so the movie thread does not wait for the parent to handle it.
void QVXMovieWnd::Notify(WPARAM kind, LPARAM value)
{
    const DWORD wanted = kind == 1 ? kNotifyState : kNotifyPosition;
    if ((m_nFlags & wanted) && m_pParent)
        m_pParent->PostMessage(kNotifyMessage, kind, value);
}

void QVXMovieWnd::NotifyPosition()
{
    // Remembered so that AdvanceFrame can measure how far playback has moved since the last
    // report.
    m_nLastNotified = m_nPosition.load();
    Notify(2, m_nPosition);
}

void QVXMovieWnd::Redraw()
{
    // Any thread: painting happens on the UI thread.
    if (QWidget* surface = m_surface)
        QMetaObject::invokeMethod(
            surface, [surface] { surface->update(); }, Qt::QueuedConnection);
}

// Asks the reader for the frame at a time and attaches it for drawing. False means there is no new
// picture to attach, yet m_nFoundSample may have changed even then, so callers compare it with
// m_nShownSample. Several callers already hold m_frameLock, which therefore has to allow recursive
// locking.
bool QVXMovieWnd::LookUp(LONG time, bool fast)
{
    std::lock_guard held(m_frameLock);
    const BITMAPINFOHEADER* header = nullptr;
    const BYTE* pixels = nullptr;
    LONG current = m_nFoundSample;
    m_avi.FindSampleAtTime(m_nVideo, time, current, fast, header, pixels);
    m_nFoundSample = current;
    if (!header)
        return false;
    m_frame.Attach(header, const_cast<BYTE*>(pixels), 0);
    return true;
}

bool QVXMovieWnd::OpenFile(LPCWSTR path)
{
    Close(false);
    if (!path || !*path)
        return false;
    m_strPath = path;
    const QString p = m_strPath.toQString();
    const int dot = p.lastIndexOf('.');
    // Refuses a three-letter extension other than avi: in "clip.mpg" the dot is at 4 and 8 - 4 - 1
    // is 3, so the path is emptied. Names without an extension, or with one of another length, go
    // on to the reader, which decides by content.
    if (dot >= 0 && p.size() - dot - 1 == 3 && p.mid(dot).compare(".avi", Qt::CaseInsensitive) != 0)
        m_strPath.Empty();
    if (m_nState != Closed) {
        m_nState = Nothing;
        NotifyState();
    }
    if (m_strPath.IsEmpty() || !LoadMovie())
        return false;
    // Playback begins from a timer, so this call returns to the event loop before the movie
    // starts.
    if ((m_nFlags & kAutoPlay) && !TimerPending(kRestartTimer))
        StartTimer(kRestartTimer, 25);
    return true;
}

// Loading succeeds with a picture, with sound, or with both: trouble with the sound leaves a
// silent movie, and without usable video the sound plays alone.
bool QVXMovieWnd::LoadMovie()
{
    if (!m_avi.Open(m_strPath))
        return false;
    m_nVideo = 0;
    const AVISTREAMINFOA* info = nullptr;
    if (m_avi.VideoCount() > 0 && m_avi.PrepareVideo(0) && (info = m_avi.VideoInfo(0)) != nullptr) {
        m_nBaseTick = Now();
        m_nPosition = 0;
        m_nShownSample = -1;
        m_nFoundSample = -1;
        m_nLastNotified = 0;
        m_bSeeking = false;
        // MulDiv rounds to whole milliseconds: scale 1001 and rate 30000 give 33.
        m_fFrameDuration = float(MulDiv(1000, int(info->dwScale), int(info->dwRate)));
        // The pacing timer ticks twice per frame at the current rate. With 33 ms and rate 1, 16.5
        // is cut to 16; at rate 2 it is 8. Very short periods are raised to 5 ms.
        m_nTimerPeriod = UINT(std::max(0.0f, m_fFrameDuration * 0.5f / m_fRate));
        if (m_nTimerPeriod < 5)
            m_nTimerPeriod = 5;
        std::lock_guard held(m_frameLock);
        if (LookUp(0, false)) {
            m_nShownSample = m_nFoundSample.load();
            m_bHasFrame = true;
            Redraw();
        } else {
            // A video stream whose first frame cannot be found is treated as no video, so sound
            // may still carry the movie.
            m_nVideo = -1;
            m_bHasFrame = false;
            Redraw();
        }
    } else {
        m_nState = NoVideo;
        NotifyState();
        m_bHasFrame = false;
        m_nVideo = -1;
    }
    if (m_avi.SoundCount() > 0) {
        m_pSound = std::make_unique<QVXAviAudio>();
        m_pSound->SetRate(m_fRate);
        if (m_pSound->OpenSource(m_strPath, 0)) {
            m_pSound->Seek(0);
            if (m_pSound->CheckFormat()) {
                if (m_nVideo < 0)
                    m_bSoundOnly = true;
            } else {
                m_pSound.reset();
                m_bSoundOnly = false;
                m_nState = (m_nVideo < 0 && m_nState == NoVideo) ? NoStreams : SoundUnusable;
                NotifyState();
            }
        } else {
            m_pSound.reset();
        }
    }
    const bool ok = m_bHasFrame || m_bSoundOnly;
    // Replaces the states set on the way, such as NoVideo or SoundUnusable; the owner learns of
    // those through the notifications sent earlier.
    m_nState = ok ? Opened : Nothing;
    NotifyState();
    return ok;
}

LONG QVXMovieWnd::GetLength()
{
    if (m_bSoundOnly && m_pSound)
        return m_pSound->GetLength();
    if (m_nVideo >= 0)
        return m_avi.VideoEndTime(m_nVideo);
    return 0;
}

LONG QVXMovieWnd::GetPosition()
{
    // While the user seeks, the wanted time is reported, even if its exact frame has not been
    // decoded yet.
    if (m_bSeeking && m_nSeekTarget >= 0)
        return m_nSeekTarget;
    return m_nPosition;
}

const AVISTREAMINFOA* QVXMovieWnd::GetVideoStreamInfo()
{
    return m_avi.VideoInfo(m_nVideo);
}

SIZE QVXMovieWnd::GetMovieSize(bool) const
{
    SIZE size{0, 0};
    if (const BITMAPINFOHEADER* f = m_nVideo >= 0 ? m_avi.VideoFormat(m_nVideo) : nullptr)
        size = SIZE{f->biWidth, std::abs(f->biHeight)};
    size.cx = std::max(size.cx, m_minimum.cx);
    size.cy = std::max(size.cy, m_minimum.cy);
    return size;
}

LONG QVXMovieWnd::GetCurrentTime()
{
    if (m_pSound && m_pSound->IsPlaying()) {
        const LONG position = m_pSound->GetPosition();
        if (position >= 0)
            return position;
    }
    // Without a sound position, time is the last position plus the elapsed ticks scaled by the
    // rate: position 1000, 40 ms and rate 2 give 1080. The tick is kept in m_nLastTick so that
    // AdvanceFrame can continue from the same instant.
    const DWORD now = Now();
    m_nLastTick = now;
    return LONG(float(m_nPosition) + float(now - m_nBaseTick) * m_fRate);
}

// Called by the multimedia timer outside the movie thread, so it only raises a flag. Ticks that
// arrive while a frame is being worked on merge into one, and a tick from a timer that is no
// longer current is ignored.
void QVXMovieWnd::CALLBACK_Timer(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* self = reinterpret_cast<QVXMovieWnd*>(user);
    if (id == self->m_nMmTimer)
        self->m_thread.m_bFrameDue = true;
}

// Resumes a paused thread or starts a new one, and does nothing when already playing. The pending
// timers are stopped first, so that a queued restart or late decode does not interfere.
int QVXMovieWnd::Play()
{
    std::unique_lock held(m_controlLock);
    KillTimer(kDeferredDecodeTimer);
    KillTimer(kRestartTimer);
    if (ReportedState() != Playing) {
        m_nBaseTick = m_nLastTick = Now();
        // Playing from the end starts over from the beginning.
        if (m_nPosition >= GetEndTime()) {
            LONG zero = 0;
            m_nPosition = 0;
            SetPosition(zero, true, false, false);
        }
        if (m_pSound)
            m_pSound->Resume();
        // A paused thread is still looping in Run, so changing its flags is enough to continue.
        if (m_thread.m_bPaused && m_thread.GetState() == QVXBaseThread::Running) {
            m_thread.m_bPaused = false;
            m_thread.m_bStopped = false;
            m_thread.m_bPlaying = true;
        } else if (!m_thread.m_bPlaying) {
            if (m_thread.GetState() == QVXBaseThread::Running)
                m_thread.Wait(1000); // a thread that was told to stop is on its way out
            // The flags must be set before the start: Run returns at once if it finds m_bPlaying
            // false.
            m_thread.m_bPlaying = true;
            m_thread.m_bPaused = false;
            m_thread.m_bStopped = false;
            m_bEndPosted = false;
            if (!m_thread.Start(this, 0)) {
                m_thread.m_bPlaying = false;
                m_thread.m_bStopped = true;
                m_thread.m_bFrameDue = false;
            }
        }
        // Pause leaves this timer running, so after a resume it exists already and no second one
        // is made.
        if (!m_nMmTimer)
            m_nMmTimer = timeSetEvent(m_nTimerPeriod, 0, &QVXMovieWnd::CALLBACK_Timer, DWORD_PTR(this), TIME_PERIODIC);
        // The lock is released before sleeping so that other control calls can go ahead; the short
        // sleep gives the thread time to take up its state before the owner is told.
        held.unlock();
        Sleep(25);
        NotifyState();
    }
    return ReportedState();
}

int QVXMovieWnd::Pause()
{
    std::lock_guard held(m_controlLock);
    if (ReportedState() == Playing) {
        if (m_pSound)
            m_pSound->Pause();
        m_thread.m_bPlaying = false;
        m_thread.m_bPaused = true;
        // The thread confirms the pause by changing m_nState. The wait is bounded at 101 steps of
        // 10 ms, about a second, in case a frame takes long.
        for (int n = 0; n < 101 && m_nState == Playing; ++n)
            Sleep(10);
        NotifyState();
    }
    return ReportedState();
}

// Ends playback, and on request goes back to the start. With wait set it returns only after the
// thread's body has ended; HandleEnd passes false so the UI thread is not held up.
void QVXMovieWnd::Stop(bool rewind, bool wait)
{
    std::unique_lock held(m_controlLock);
    // The exchange makes sure that only one caller kills the timer, even if two stop at the same
    // time.
    if (UINT timer = m_nMmTimer.exchange(0))
        timeKillEvent(timer);
    if (m_thread.GetState() == QVXBaseThread::Running) {
        if (m_pSound)
            m_pSound->Stop();
        m_thread.RequestEnd();
        if (wait) {
            // The thread never takes the control lock; still, nothing waits
            // for it while holding one.
            held.unlock();
            m_thread.Wait(0xFFFFFFFF);
            held.lock();
        }
        m_thread.m_bPlaying = false;
        m_thread.m_bPaused = false;
        m_thread.m_bStopped = true;
        m_thread.m_bFrameDue = false;
    }
    if (rewind) {
        LONG zero = 0;
        m_nPosition = 0;
        // The last argument tells SetPosition that a stop is already under way, so it does not
        // call back into this method.
        SetPosition(zero, true, false, true);
    }
    NotifyState();
    // Cleared again because a timer callback already in progress may have raised it, and because
    // the block above is skipped when no thread was running.
    m_thread.m_bFrameDue = false;
}

// The order matters: the movie thread is waited for before the sound, the frame and the reader it
// uses are released. The frame is reset before the reader closes, since it was attached to pixels
// that the reader supplied.
void QVXMovieWnd::Close(bool)
{
    m_bHasFrame = false;
    Stop(false, true);
    m_pSound.reset();
    {
        std::lock_guard held(m_frameLock);
        m_avi.EndVideo(m_nVideo);
        m_frame.Reset();
    }
    m_bSeeking = false;
    m_bSoundOnly = false;
    m_strPath.Empty();
    {
        std::lock_guard held(m_frameLock);
        m_avi.Close();
    }
    m_nVideo = -1;
    // HandleEnd checks for this state, so an end notice still in the queue does nothing after a
    // close.
    m_nState = Closed;
    m_bEndPosted = false;
    KillTimer(kDeferredDecodeTimer);
    KillTimer(kRestartTimer);
    NotifyState();
}

// The thread's body: it turns timer ticks into frames and mirrors the control flags into m_nState.
// Pausing only idles the loop; it ends when m_bStopped is set or an end is requested, checked on
// each pass, so the delay is one frame or one 10 ms sleep.
DWORD QVXMovieWnd::QVXMovieThread::Run()
{
    QVXMovieWnd& w = m_window;
    if (!m_bPlaying || EndRequested()) {
        w.m_nState = Stopped;
        return 0;
    }
    w.m_nState = Playing;
    while (!m_bStopped) {
        if (m_bPaused) {
            w.m_nState = Paused;
            Sleep(10);
        } else if (m_bPlaying) {
            w.m_nState = Playing;
            // Taking and clearing the flag in one step means that a tick arriving during
            // AdvanceFrame is kept for the next pass.
            if (m_bFrameDue.exchange(false))
                w.AdvanceFrame();
            else
                Sleep(10);
        } else {
            Sleep(10);
        }
        if (EndRequested())
            break;
    }
    w.m_nState = Stopped;
    return 0;
}

// One playback step on the movie thread: take the time, report it if due, look up the frame and
// detect the end.
void QVXMovieWnd::AdvanceFrame()
{
    const LONG position = GetCurrentTime();
    m_nPosition = position;
    if (m_thread.EndRequested() || m_bEndPosted)
        return;
    // The difference is unsigned, so a step backwards also triggers a report: from 2000 to 500 it
    // wraps to a huge number above the interval.
    const DWORD since = DWORD(position - m_nLastNotified);
    if (m_nLastNotified == 0 || float(since) > m_fScrubResolution || since > m_nNotifyInterval)
        NotifyPosition();
    bool atEnd = false;
    if (m_bSoundOnly) {
        atEnd = position >= GetEndTime();
    } else if (m_nVideo >= 0) {
        std::lock_guard held(m_frameLock);
        const LONG before = m_nShownSample;
        const bool found = LookUp(position, false);
        if (m_thread.EndRequested())
            return;
        // The end is considered only when there is no new frame to show, so the last frame is
        // drawn before playback stops.
        if (found && m_nFoundSample != before)
            Redraw();
        else if (position >= GetEndTime())
            atEnd = true;
    }
    if (atEnd && !m_bEndPosted.exchange(true)) {
        // The stop runs on the UI thread; the movie thread waits for nothing.
        if (QWidget* surface = m_surface)
            QMetaObject::invokeMethod(
                surface, [this] { HandleEnd(); }, Qt::QueuedConnection);
    }
    m_nShownSample = m_nFoundSample.load();
    // m_nPosition already includes the time up to that tick; keeping the old base would count the
    // same interval twice in the next step.
    m_nBaseTick = m_nLastTick.load();
}

// Runs on the UI thread after the movie thread reported the end. Exiting takes precedence over
// repeating, and a repeat restarts through the timer and not by a direct call to Play.
void QVXMovieWnd::HandleEnd()
{
    if (!m_bEndPosted || m_nState == Closed)
        return; // closed or restarted meanwhile
    const DWORD flags = m_nFlags;
    Stop(!(flags & kStayOnLastFrame), false);
    if (flags & kExitAtEnd) {
        m_thread.RequestEnd();
        if (QWidget* surface = m_surface)
            QMetaObject::invokeMethod(surface->window(), "close", Qt::QueuedConnection);
    } else if ((flags & kRepeat) && !TimerPending(kRestartTimer)) {
        StartTimer(kRestartTimer, 25);
    }
}

// Moves to a time, which is clamped and handed back through the reference. The result is the state
// from before the seek. A call that is not final belongs to a seek in progress and may settle for
// a quick picture; a final one also places the sound and lets playback go on.
int QVXMovieWnd::SetPosition(LONG& time, bool final, bool jump, bool fromStop)
{
    const int result = ReportedState();
    m_nSeekTarget = -1;
    KillTimer(kDeferredDecodeTimer);
    KillTimer(kRestartTimer);
    if (m_strPath.IsEmpty() && !m_pSound)
        return result;
    if (!final && result == Playing) {
        m_bSeeking = true;
        Pause();
    }
    if (m_pSound)
        m_pSound->Stop();
    if (time < 0)
        time = 0;
    bool deferred = false;
    if (m_bSoundOnly) {
        time = std::min(time, GetEndTime());
        m_nPosition = time;
    } else {
        time = std::min(time, GetEndTime());
        m_nSeekTarget = time;
        m_nBaseTick = m_nLastTick = Now();
        // A quick lookup with exact decoding later is chosen only for a seek in progress that is
        // not a jump, and only if frames are short against the scrub resolution: with a factor of
        // 2, 33 ms frames and a resolution of 100, 66 is within the limit.
        deferred = !final && !jump && float(m_nDeferFactor) * m_fFrameDuration <= m_fScrubResolution;
        m_nPosition = time;
        std::lock_guard held(m_frameLock);
        const bool found = m_nVideo >= 0 && LookUp(time, deferred);
        if (m_nFoundSample != m_nShownSample) {
            m_nShownSample = m_nFoundSample.load();
            if (found) {
                m_bHasFrame = true;
                Redraw();
                NotifyPosition();
            } else if (m_avi.UsesBuiltInDecoder(m_nVideo)) {
                Redraw();
                NotifyPosition();
            }
        }
        // An exact lookup leaves nothing to do later, so the target is cleared; a deferred one
        // keeps it for OnTimer.
        if (!deferred)
            m_nSeekTarget = -1;
    }
    if (final) {
        if (m_pSound)
            m_pSound->Seek(m_nPosition);
        // m_bSeeking is set only when the seek began during playback, so playback restarts here,
        // except at the end of a movie that does not repeat.
        if (m_bSeeking) {
            m_bSeeking = false;
            if (m_nPosition >= GetEndTime()) {
                if (!fromStop)
                    Stop(false, false);
                if (!(m_nFlags & kRepeat))
                    return result;
            }
            if (!TimerPending(kRestartTimer))
                StartTimer(kRestartTimer, 25);
        }
    } else if (deferred) {
        // Each further step of the drag stops and restarts this timer, so the exact decode waits
        // until the movement rests for the whole delay.
        StartTimer(kDeferredDecodeTimer, m_nDeferDelay);
    }
    return result;
}

void QVXMovieWnd::OnTimer(UINT id)
{
    KillTimer(id);
    if (id == kRestartTimer) {
        Play();
        return;
    }
    // A negative target means that a later seek has already finished the work.
    const LONG target = m_nSeekTarget;
    if (target < 0)
        return;
    m_nBaseTick = m_nLastTick = Now();
    std::lock_guard held(m_frameLock);
    const LONG before = m_nShownSample;
    if (LookUp(target, false)) {
        m_nPosition = target;
        m_nSeekTarget = -1;
        // The quick lookup may have found the right sample already; then no repaint is needed.
        if (m_nFoundSample != before) {
            m_nShownSample = m_nFoundSample.load();
            Redraw();
        }
    }
}

// Paints the centred frame and fills the rest with the background colour. The frame lock keeps the
// movie thread from attaching another picture halfway through.
void QVXMovieWnd::DrawFrame(QPainter& painter)
{
    PrepareDC(painter);
    const QColor background(GetRValue(m_crBackground), GetGValue(m_crBackground), GetBValue(m_crBackground));
    const QRect client = m_surface ? QRect(QPoint(0, 0), m_surface->size()) : QRect();
    // PrepareDC may have shifted the painter, so the visible area is computed in shifted
    // coordinates: scrolled by 100 pixels, the origin maps to -100 and the area starts at x = 100.
    const QRect area = client.translated(-painter.transform().map(QPoint(0, 0)));
    if (!m_bHasFrame) {
        painter.fillRect(area, background);
        return;
    }
    std::lock_guard held(m_frameLock);
    const int w = m_frame.GetWidth();
    const int h = m_frame.GetHeight();
    // Centres only a frame smaller than the client: 640 in 800 gives x = 80, while a wider frame
    // starts at 0 and is reached by scrolling.
    const int x = w < client.width() ? (client.width() - w) / 2 : 0;
    const int y = h < client.height() ? (client.height() - h) / 2 : 0;
    const RECT destination{x, y, x + w, y + h};
    const RECT source{0, 0, w, h};
    m_frame.Draw(&painter, destination, source);
    // Only the area outside the frame is filled, so the picture is not painted over and does not
    // flicker.
    QRegion margins(area);
    margins -= QRegion(x, y, w, h);
    for (const QRect& r : margins)
        painter.fillRect(r, background);
}

// Lets the user drag the whole window by the picture and toggle its maximized state by
// double-click, both only with kDragMove set. A maximized window is not dragged, and a full-screen
// one is not toggled.
void QVXMovieWnd::OnMouse(int kind)
{
    QWidget* top = m_surface ? m_surface->window() : nullptr;
    if (!top || !(m_nFlags & kDragMove))
        return;
    if (kind == 0 && !top->isMaximized()) {
        if (QWindow* handle = top->windowHandle())
            handle->startSystemMove();
    } else if (kind == 1 && !(m_nFlags & kFullScreen)) {
        top->isMaximized() ? top->showNormal() : top->showMaximized();
    }
}

bool QVXScrollMovieWnd::LoadMovie()
{
    if (!QVXMovieWnd::LoadMovie())
        return false;
    // A new movie starts at its top left corner, whatever part of the previous one was in view.
    m_scroll = QPoint();
    UpdateScrollBars();
    return true;
}

BOOL QVXScrollMovieWnd::CreateChild(CWnd* parent)
{
    const BOOL created = QVXMovieWnd::CreateChild(parent);
    m_pHorizontal = new QScrollBar(Qt::Horizontal, m_surface);
    m_pVertical = new QScrollBar(Qt::Vertical, m_surface);
    for (QScrollBar* bar : {m_pHorizontal, m_pVertical}) {
        bar->setSingleStep(10);
        bar->setPageStep(100);
        bar->hide();
        QObject::connect(bar, &QScrollBar::valueChanged, m_surface, [this] {
            // UpdateScrollBars sets the bar values itself, which emits this signal; without the
            // check each update would start another one.
            if (!m_bInUpdate)
                ScrollTo(m_pHorizontal->value(), m_pVertical->value());
        });
    }
    return created;
}

// Decides which bars are needed, clamps the scroll offset and lays out the bars. It runs after
// loading, resizing and scrolling, and m_bInUpdate blocks nested calls.
void QVXScrollMovieWnd::UpdateScrollBars()
{
    if (m_bInUpdate || !m_surface)
        return;
    m_bInUpdate = true;
    const SIZE video = m_nVideo >= 0 ? GetMovieSize(true) : SIZE{0, 0};
    const QSize full = m_surface->size();
    const int barWidth = m_pVertical ? m_pVertical->sizeHint().width() : 0;
    const int barHeight = m_pHorizontal ? m_pHorizontal->sizeHint().height() : 0;
    // Each bar takes room the other may then need.
    bool horizontal = video.cx > full.width();
    // For a 640x500 video in a 640x480 surface with 16-pixel bars, only the vertical bar is needed
    // at first. It leaves 624 pixels of width, so the horizontal one appears too, and the client
    // becomes 624x464.
    bool vertical = video.cy > full.height() - (horizontal ? barHeight : 0);
    horizontal = video.cx > full.width() - (vertical ? barWidth : 0);
    vertical = video.cy > full.height() - (horizontal ? barHeight : 0);
    m_bHorizontal = horizontal && video.cx > 0;
    m_bVertical = vertical && video.cy > 0;
    const int clientWidth = full.width() - (m_bVertical ? barWidth : 0);
    const int clientHeight = full.height() - (m_bHorizontal ? barHeight : 0);
    // A shown bar means that the video is larger than the client, so the upper bound is above 0,
    // as std::clamp requires. Without a bar the offset returns to 0 and the frame can be centred.
    m_scroll.setX(m_bHorizontal ? std::clamp(m_scroll.x(), 0, int(video.cx) - clientWidth) : 0);
    m_scroll.setY(m_bVertical ? std::clamp(m_scroll.y(), 0, int(video.cy) - clientHeight) : 0);
    if (m_pHorizontal) {
        m_pHorizontal->setGeometry(0, full.height() - barHeight, clientWidth, barHeight);
        m_pHorizontal->setRange(0, std::max(0, int(video.cx) - clientWidth));
        m_pHorizontal->setPageStep(std::max(clientWidth, 1));
        m_pHorizontal->setValue(m_scroll.x());
        m_pHorizontal->setVisible(m_bHorizontal);
        m_pVertical->setGeometry(full.width() - barWidth, 0, barWidth, clientHeight);
        m_pVertical->setRange(0, std::max(0, int(video.cy) - clientHeight));
        m_pVertical->setPageStep(std::max(clientHeight, 1));
        m_pVertical->setValue(m_scroll.y());
        m_pVertical->setVisible(m_bVertical);
    }
    m_bInUpdate = false;
    m_surface->update();
}

// Accepts offsets out of range, as OnWheel may produce them; the update clamps them and moves the
// bars to match.
void QVXScrollMovieWnd::ScrollTo(int x, int y)
{
    m_scroll = QPoint(x, y);
    UpdateScrollBars();
}

void QVXScrollMovieWnd::OnWheel(int delta, bool control)
{
    // One wheel notch is a delta of 120: turning away from the user gives -3 lines and so a step
    // of -30 pixels.
    const int lines = MulDiv(-delta, 3, 120);
    // Control turns the wheel sideways if there is a horizontal bar; without a vertical bar this
    // happens by itself.
    const bool sideways = (!m_bVertical || control) && m_bHorizontal;
    if (!sideways && !m_bVertical)
        return;
    QScrollBar* bar = sideways ? m_pHorizontal : m_pVertical;
    const int page = bar->pageStep();
    const int step = lines == -1 ? (delta > 0 ? -page : page) : std::clamp(lines * 10, -page, page);
    if (sideways)
        ScrollTo(m_scroll.x() + step, m_scroll.y());
    else
        ScrollTo(m_scroll.x(), m_scroll.y() + step);
}

// Shifts the painter so that DrawFrame can work in movie coordinates; it reads the shift back from
// the transform to find the visible area.
void QVXScrollMovieWnd::PrepareDC(QPainter& painter)
{
    painter.translate(-m_scroll);
}
