// The movie window's two modes: a file in its own graph, or the engine's
// timeline graph, with the engine's timeline lock around the graph work.
#include <media/MovieWnd.h>

#include <interfaces/PlayerInterfaces.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/MediaType.h>
#include <utility/Diagnostics.h>

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

// Times here count in 100 ns units, so a frame at 25 fps lasts 10000000 / 25 = 400000.
constexpr LONGLONG kSecond = 10000000;
// With ReturnTime, SetPositions writes the times back into the variables passed in as reference
// times. PlayRange therefore caches them after the call, not before.
constexpr DWORD kAbsolute = AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime;
// A bound for one wait. A seek into a transition waits twice, so it can hold the timeline lock up
// to a second longer than its two graph seeks take.
constexpr int kSampleWaitMs = 500;

// The caller passes its own __LINE__, which tells a failed transition seek from a failed plain one
// in the trace.
void TraceSeekFailure(int line)
{
    VerifyImplBase record("MovieWnd.cpp", line, u"_CMoviePreviewWnd::SeekThread( rtStart, rtStop )");
    VerifyImplBase::Trace(record, u"_CMoviePreviewWnd::SeekThread( rtStart, rtStop )");
}

// The wait cursor over a UI-thread wait.
class WaitCursor
{
public:
    WaitCursor()
    {
        // Seeks may run on a worker, and Qt allows the override cursor on the GUI thread only. The
        // instance is tested first because there may be no application object to ask for its
        // thread.
        m_on = QApplication::instance() && QThread::currentThread() == QApplication::instance()->thread();
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        // Override cursors stack in Qt, so this pops one only if the constructor pushed one.
        if (m_on)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_on = false;
};

} // namespace

CMovieWnd::CMovieWnd() = default;

CMovieWnd::~CMovieWnd()
{
    // The queue's thread calls this class's overrides: it ends first. The
    // engine may be gone already, so nothing here stops it.
    EndQueueThread();
    // The overlay filter must not call a window that is gone.
    if (m_pEngine && m_pEngine->GetTimeline())
        m_pEngine->SetOverlayValues(0, 0);
}

// ---- the sample callback ----

STDMETHODIMP CMovieWnd::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // No AddRef goes with the pointer handed out: AddRef and Release return fixed numbers, and
    // references never keep the window alive.
    if (riid == __uuidof(IOverlaySampleReadyCallback) || riid == __uuidof(IUnknown)) {
        *ppv = static_cast<IOverlaySampleReadyCallback*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CMovieWnd::SampleReady(BOOL ready)
{
    OnSampleReady(ready != FALSE);
    return S_OK;
}

void CMovieWnd::OnSampleReady(bool ready)
{
    // Runs on the filter's streaming thread while a seek waits in WaitForSample, so the flag
    // changes under the lock. A false value resets the event and wakes nobody.
    std::lock_guard<std::mutex> lock(m_sampleLock);
    m_bSampleSignalled = ready;
    if (ready)
        m_sampleChanged.notify_all();
}

bool CMovieWnd::WaitForSample(int ms)
{
    std::unique_lock<std::mutex> lock(m_sampleLock);
    // The predicate catches a sample that arrived before the wait began, and ignores spurious
    // wakeups.
    const bool signalled =
        m_sampleChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bSampleSignalled; });
    // Cleared after a timeout too, so one signal satisfies at most one wait.
    m_bSampleSignalled = false;
    return signalled;
}

// ---- the engine's lock ----

bool CMovieWnd::Lock(BOOL wait)
{
    // Without an engine there is nothing to lock and callers go ahead; Unlock is then a no-op.
    // After false the lock is not held, and the caller must return without Unlock.
    return !m_pEngine || SUCCEEDED(m_pEngine->LockTimeline(wait));
}

void CMovieWnd::Unlock()
{
    if (m_pEngine)
        m_pEngine->UnlockTimeline();
}

// ---- mode-dependent queries ----

int CMovieWnd::IsLoaded()
{
    // The qualified call asks whether a file is open. The plain virtual call would also answer 1
    // for a loaded timeline, so every mode test in this class names the base.
    if (CMoviePreviewWnd::IsLoaded())
        return 1;
    if (!m_pEngine)
        return 0;
    QVXDSTimeline* timeline = m_pEngine->GetTimeline();
    if (!timeline || timeline->GetDuration() == 0)
        return 0;
    CComPtr<IAMTimelineComp> comp;
    REFERENCE_TIME start = -1, stop = -1;
    if (FAILED(timeline->GetVideoComp(&comp, timeline->GetVideoCompNum())) || !comp ||
        FAILED(timeline->GetCompStartStop(comp, &start, &stop)))
        return 0;
    // A start still at -1 means no time was reported, and equal times mean an empty composition: 0
    // to 0 is not loaded, 0 to 50000000 is.
    return start != -1 && stop != start;
}

LONGLONG CMovieWnd::GetDuration()
{
    if (CMoviePreviewWnd::IsLoaded())
        return CMoviePreviewWnd::GetDuration();
    if (!m_pEngine)
        return 0;
    // 0 stands for no engine, -1 for an engine that has no timeline yet.
    return m_pEngine->GetTimeline() ? m_pEngine->GetDuration() : -1;
}

HRESULT CMovieWnd::GetFilterGraph(IGraphBuilder** out, bool flag)
{
    if (CMoviePreviewWnd::IsLoaded())
        return CMoviePreviewWnd::GetFilterGraph(out, flag);
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return m_pEngine ? m_pEngine->GetFilterGraph(out, flag) : E_FAIL;
}

HRESULT CMovieWnd::GetMediaEventEx(IMediaEventEx** out)
{
    // The base also answers when there is neither file nor engine, so m_pEngine is non-null below.
    // The other graph getters follow the same rule.
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine)
        return CMoviePreviewWnd::GetMediaEventEx(out);
    return m_pEngine->GetMediaEventEx(out);
}

HRESULT CMovieWnd::GetMediaSeeking(IMediaSeeking** out)
{
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine)
        return CMoviePreviewWnd::GetMediaSeeking(out);
    return m_pEngine->GetMediaSeeking(out);
}

HRESULT CMovieWnd::GetMediaControl(IMediaControl** out)
{
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine)
        return CMoviePreviewWnd::GetMediaControl(out);
    return m_pEngine->GetMediaControl(out);
}

HRESULT CMovieWnd::GetVideoWindow(IVideoWindow** out)
{
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine)
        return CMoviePreviewWnd::GetVideoWindow(out);
    return m_pEngine->GetVideoWindow(out);
}

HRESULT CMovieWnd::GetFrameRate(double* fps, bool lowerOfVideoAndAudio)
{
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine)
        return CMoviePreviewWnd::GetFrameRate(fps, lowerOfVideoAndAudio);
    if (!fps)
        return E_POINTER;
    double video = 0, audio = 0;
    int width = 0, height = 0;
    m_pEngine->GetVideoFrameRate(&video);
    m_pEngine->GetAudioFrameRate(&audio);
    double maxFps = 0;
    int bits = 0;
    m_pEngine->GetMaxProperties(&width, &height, &maxFps, &bits);
    // A video rate counts only with a real picture size. With video 30 and audio 25, the
    // lower-rate request gives 25 and the plain one 30; with width 0 both give 25.
    if (video == 0 || width == 0 || height == 0)
        *fps = audio;
    else if (lowerOfVideoAndAudio && audio != 0 && audio < video)
        *fps = audio;
    else
        *fps = video;
    return 0;
}

// ---- file and timeline ----

HRESULT CMovieWnd::OpenFile(CString path)
{
    // The base Close, not this class's: the override would rewind the timeline and show its video
    // window again just before the new file opens.
    if (CMoviePreviewWnd::IsLoaded())
        CMoviePreviewWnd::Close();
    if (m_pEngine) {
        CComPtr<IGraphBuilder> graph;
        if (SUCCEEDED(m_pEngine->GetFilterGraph(&graph, FALSE)) && graph) {
            // With the file closed, the graph getters now answer for the engine, so this pauses
            // the timeline. Its video window stays hidden until Close shows it again.
            Pause();
            CComPtr<IVideoWindow> window;
            if (SUCCEEDED(m_pEngine->GetVideoWindow(&window)) && window)
                window->put_Visible(OAFALSE);
        }
    }
    return CMoviePreviewWnd::OpenFile(path);
}

int CMovieWnd::Close()
{
    // Must come first: it ends file mode, so that the seek and window update below reach the
    // engine's graph.
    const int result = CMoviePreviewWnd::Close();
    if (!m_pEngine)
        return result;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(m_pEngine->GetFilterGraph(&graph, FALSE)) || !graph)
        return result;
    // Drops any zoom or scroll offset left in the source and destination rectangles, so the
    // timeline shows its whole picture.
    if (CComQIPtr<IBasicVideo> video(graph.p); video) {
        video->SetDefaultSourcePosition();
        video->SetDefaultDestinationPosition();
    }
    Seek(0, -1, true);
    UpdateVideoWindow(true, false);
    CComPtr<IVideoWindow> window;
    if (SUCCEEDED(m_pEngine->GetVideoWindow(&window)) && window)
        window->put_Visible(OATRUE);
    EnableScrollBarCtrl(SB_HORZ, false);
    EnableScrollBarCtrl(SB_VERT, false);
    return result;
}

// ---- under the timeline lock ----

int CMovieWnd::Pause()
{
    if (!Lock(TRUE))
        return E_FAIL;
    // The base result is dropped; an error from here means only that the lock was not obtained.
    // Stop does the same.
    CMoviePreviewWnd::Pause();
    Unlock();
    return 0;
}

int CMovieWnd::Stop()
{
    if (!Lock(TRUE))
        return E_FAIL;
    CMoviePreviewWnd::Stop();
    Unlock();
    return 0;
}

void CMovieWnd::RefreshFrame()
{
    // Does not wait for the lock: a repaint is skipped while the timeline is busy, rather than
    // blocking the caller.
    if (!Lock(FALSE))
        return;
    CMoviePreviewWnd::RefreshFrame();
    Unlock();
}

void CMovieWnd::SetFiltersStart(LONGLONG t)
{
    // Callers must have checked m_pEngine. The time is remembered so that OnGraphSeek can tell
    // whether the filters already start there.
    m_rtFiltersStart = t;
    m_pEngine->SetFiltersStartTime(t);
}

// The window may clamp a seek or move it on a frame; the filters must start
// where the graph does.
void CMovieWnd::OnGraphSeek(LONGLONG position)
{
    // A seek to 1000000 that the window moves to 800000 sets the filters again, to 800000. An
    // unmoved seek matches the stored time and costs no second engine call.
    if (!CMoviePreviewWnd::IsLoaded() && m_pEngine && position != m_rtFiltersStart)
        SetFiltersStart(position);
}

HRESULT CMovieWnd::SetPositionDirect(LONGLONG t)
{
    if (!CMoviePreviewWnd::IsLoaded() && m_pEngine) {
        // The engine needs a real time, so the "cached position" marker is resolved before it is
        // passed on.
        if (t == -1)
            GetCached(&t, nullptr);
        SetFiltersStart(t);
    }
    return CMoviePreviewWnd::SetPositionDirect(t);
}

HRESULT CMovieWnd::PlayRange(LONGLONG start, LONGLONG stop)
{
    if (CMoviePreviewWnd::IsLoaded() || !m_pEngine) {
        if (!Lock(TRUE))
            return E_FAIL;
        const HRESULT hr = CMoviePreviewWnd::PlayRange(start, stop);
        Unlock();
        return hr;
    }
    // A seek still queued in the engine could otherwise run after playback starts and move it.
    // From here on play resumes at the graph's own position; start and stop serve the base path
    // above.
    m_pEngine->ClearPendingSeeks();
    if (!Lock(TRUE))
        return E_FAIL;
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaSeeking(&seeking)) || !seeking || FAILED(GetMediaControl(&control)) || !control) {
        Unlock();
        return E_FAIL;
    }
    LONGLONG current = 0, graphStop = 0;
    seeking->GetPositions(&current, &graphStop);
    m_nPlayState = kPlaying;
    double rate = 0;
    GetFrameRate(&rate, true);
    // At 25 fps a frame is 400000, so with a duration of 100000000 play starts over from any
    // position past 98800000. An unknown rate gives 0, and only a position past the end starts
    // over.
    const LONGLONG frame = rate > 0 ? static_cast<LONGLONG>(kSecond / rate) : 0;
    LONGLONG duration = GetDuration();
    // Near the end, play starts over.
    if (current > duration - 3 * frame) {
        SetFiltersStart(0);
        LONGLONG zero = 0;
        seeking->SetPositions(&zero, kAbsolute, &duration, kAbsolute);
        SetCached(zero, duration);
    }
    const HRESULT hr = control->Run();
    Unlock();
    return hr;
}

HRESULT CMovieWnd::StopWhenReady()
{
    const HRESULT hr = CMoviePreviewWnd::StopWhenReady();
    if (!CMoviePreviewWnd::IsLoaded() && m_pEngine)
        m_pEngine->Refresh(0, FALSE);
    return hr;
}

HRESULT CMovieWnd::UpdateVideoWindow(bool attach, bool refresh)
{
    // Set while a layout is in progress; the call then does nothing and reports success.
    if (m_bLayoutGuard)
        return 0;
    if (!m_pEngine)
        return 1;
    if (!m_pEngine->IsUsable())
        return 0;
    // The engine does the refresh here, which is why the base is called with refresh off.
    if (refresh)
        m_pEngine->InitializeRenderEngine();
    HRESULT hr = CMoviePreviewWnd::UpdateVideoWindow(attach, false);
    if (!attach)
        return hr;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaControl(&control)) || !control)
        return hr;
    hr = control->Pause();
    // S_FALSE means the graph is still on its way to paused. Any other result, success or failure,
    // is final and needs no wait.
    if (hr != S_FALSE)
        return hr;
    WaitCursor cursor;
    // Six waits of 500 ms, so the caller is held for about 3 seconds at most.
    for (int round = 0; round < 6; ++round) {
        OAFilterState state = 0;
        const HRESULT got = control->GetState(500, &state);
        // The graph is paused but has no data to cue, so more waiting would not bring a frame.
        if (got == VFW_S_CANT_CUE)
            return S_OK;
        if (state == State_Paused && got == S_OK) {
            // Pausing again from stopped makes the graph cue its frame anew; this second pause is
            // not waited for.
            control->Stop();
            control->Pause();
            return S_OK;
        }
        // Only "still changing state" earns another round. If all six end that way, S_FALSE tells
        // the caller the graph has not settled.
        if (got != VFW_S_STATE_INTERMEDIATE)
            return got;
    }
    return S_FALSE;
}

void CMovieWnd::ClearPendingSeeks()
{
    // Matches QueueAction: with an engine, requests wait in its queue and not in the window's,
    // even in file mode.
    if (m_pEngine)
        m_pEngine->ClearPendingSeeks();
    else
        CMoviePreviewWnd::ClearPendingSeeks();
}

void CMovieWnd::QueueAction(PreviewAction* action, bool runNow)
{
    if (!m_pEngine) {
        CMoviePreviewWnd::QueueAction(action, runNow);
        return;
    }
    // Play becomes SeekPlay, so the engine seeks to the start before it plays.
    const int kind = action->kind == PreviewAction::Seek ? tagACTION::Seek : tagACTION::SeekPlay;
    m_pEngine->PostAction(NewSeekAction(kind, action->start, action->stop), runNow ? TRUE : FALSE);
    // This method took ownership of the request, and its values are already in the engine's
    // action. On the base path above, ownership passes on with the pointer.
    delete action;
}

int CMovieWnd::JumpForward()
{
    // The search starts one frame past the current position: from 4000000 at 25 fps it asks for
    // the stop after 4400000. Without an engine the jump goes to 0.
    const LONGLONG frame = FrameDuration(false);
    LONGLONG t = GetPosition(false) + frame;
    if (t < 0)
        t = 0;
    Seek(m_pEngine ? m_pEngine->GetNextStopTime(t) : 0, -1, true);
    return 1;
}

int CMovieWnd::JumpBack()
{
    // The search starts one frame back and is held at zero: from 200000 at 25 fps the sum is
    // -200000, so it asks from 0.
    const LONGLONG frame = FrameDuration(false);
    LONGLONG t = GetPosition(false) - frame;
    if (t < 0)
        t = 0;
    Seek(m_pEngine ? m_pEngine->GetPreviousStopTime(t) : 0, -1, true);
    return 1;
}

// ---- seeking ----

HRESULT CMovieWnd::SeekThroughTransition(LONGLONG rtStart, LONGLONG rtStop, bool* primed)
{
    *primed = false;
    QVXDSTimeline* timeline = m_pEngine->GetTimeline();
    const tagTRANSITION* found = nullptr;
    for (int i = 0; timeline && i < timeline->GetTransInfoCount(); ++i) {
        const tagTRANSITION* t = timeline->GetTransInfo(i);
        // The end is exclusive: for a transition from 20000000 to 30000000, a seek to 20000000 is
        // primed and one to 30000000 is not. The first match wins.
        if (t && t->rtStart <= rtStart && rtStart < t->rtStop) {
            found = t;
            break;
        }
    }
    // With primed left false, the caller must do the plain seek itself; once it is true, the
    // result returned here is final.
    if (!found)
        return S_OK;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaControl(&control)) || !control) {
        control = nullptr;
        *primed = true;
        return GetMediaControl(&control);
    }
    CComPtr<IAMTimelineGroup> group;
    CComPtr<IAMTimelineObj> groupObj;
    if (FAILED(timeline->GetVideoGroup(&group)) || !group || FAILED(timeline->GetVideoGroupObj(&groupObj)) || !groupObj)
        return S_OK;
    *primed = true;
    double fps = 0;
    group->GetOutputFPS(&fps);
    // A missing or tiny rate counts as one frame per second, which also avoids dividing by zero.
    // 25 fps gives 0.04 s, or 400000.
    const double period = fps < 1 ? 1.0 : 1.0 / fps;
    const LONGLONG d = static_cast<LONGLONG>(period * kSecond);
    REFERENCE_TIME start = found->rtStart, stop = found->rtStop;
    // Rounds the times to the group's frame boundaries, so that one frame less lands on a frame
    // too.
    groupObj->FixTimes(&start, &stop);

    // One frame before the transition, so the filter has drawn its way in.
    const LONGLONG before = start - d;
    // The filter receives the pointer as a bare integer, so it must be exactly the IUnknown
    // address. The window has several bases, and casting this directly could give the address of
    // another one.
    auto* callback = static_cast<IOverlaySampleReadyCallback*>(this);
    SetFiltersStart(before);
    m_pEngine->SetOverlayValues(1, reinterpret_cast<INT_PTR>(static_cast<IUnknown*>(callback)));
    // The base seek: this class's override would take the lock and look for the transition again.
    // For a transition at 20000000 and a target of 24000000 at 25 fps, the graph goes to 19600000
    // first, then to 24000000.
    HRESULT hr = CMoviePreviewWnd::SeekThread(before, rtStop, true);
    if (FAILED(hr)) {
        m_pEngine->SetOverlayValues(0, 0);
        return hr;
    }
    // A timeout is not an error: the seek goes on to its target without the sample.
    WaitForSample(kSampleWaitMs);
    // The callback stays registered, because the second wait below needs SampleReady as well. Each
    // way out from here sets both values back to 0, so the filter keeps no pointer to the window.
    m_pEngine->SetOverlayValues(0, reinterpret_cast<INT_PTR>(static_cast<IUnknown*>(callback)));
    SetFiltersStart(rtStart);
    hr = CMoviePreviewWnd::SeekThread(rtStart, rtStop, true);
    if (FAILED(hr)) {
        m_pEngine->SetOverlayValues(0, 0);
        return hr;
    }
    WaitForSample(kSampleWaitMs);
    m_pEngine->SetOverlayValues(0, 0);
    return S_OK;
}

HRESULT CMovieWnd::SeekThread(LONGLONG rtStart, LONGLONG rtStop, bool wait)
{
    if (!m_pEngine)
        return CMoviePreviewWnd::SeekThread(rtStart, rtStop, wait);
    // wait decides only how the lock is taken. Without it, a busy timeline makes the seek fail at
    // once instead of blocking.
    if (!Lock(wait ? TRUE : FALSE))
        return E_FAIL;
    // -1 seeks to the cached position; the filters must start there too.
    LONGLONG filtersStart = rtStart;
    if (filtersStart == -1)
        GetCached(&filtersStart, nullptr);
    SetFiltersStart(filtersStart);
    if (!CMoviePreviewWnd::IsLoaded()) {
        double fps = 0;
        // The base counts frames with this period, in seconds; an open file keeps its own, and a
        // failed or zero rate leaves the old value.
        if (SUCCEEDED(m_pEngine->GetVideoFrameRate(&fps)) && fps > 0)
            m_dFramePeriod = 1.0 / fps;
    }
    if (m_bPrimeTransitions && !CMoviePreviewWnd::IsLoaded() && m_pEngine->GetTimeline()) {
        bool primed = false;
        const HRESULT hr = SeekThroughTransition(rtStart, rtStop, &primed);
        if (primed) {
            if (FAILED(hr))
                TraceSeekFailure(__LINE__);
            // Both ways out release the lock taken above. Success codes other than S_OK are folded
            // into S_OK.
            Unlock();
            return FAILED(hr) ? hr : S_OK;
        }
    }
    const HRESULT hr = CMoviePreviewWnd::SeekThread(rtStart, rtStop, true);
    if (FAILED(hr))
        TraceSeekFailure(__LINE__);
    Unlock();
    return FAILED(hr) ? hr : S_OK;
}
