// The engine object: its timeline, the graph it hands out and the rebuild.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/MediaType.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/VmrInterfaces.h>

#include <platform/com/ComPtr.h>
#include <utility/Diagnostics.h>

namespace {
// ReportFailure writes this name into its records, while the line number comes from the caller's
// __LINE__.
constexpr char kSourceName[] = "QVXDShowEngine.cpp";
}

void QVXDShow::ReportFailure(int line, LPCWSTR message)
{
    VerifyImplBase record(kSourceName, line, u"");
    VerifyImplBase::Trace(record, message);
}

// Without createTimeline the engine starts with no timeline; SetTimeline can supply one later.
// Until then the methods that need one return a failure or a neutral value such as 0 or -1.
QVXDShow::QVXDShow(HWND notifyWindow, BOOL createTimeline)
{
    if (createTimeline)
        m_pTimeline = new QVXDSTimeline(notifyWindow, TRUE, TRUE);
}

QVXDShow::~QVXDShow()
{
    // Owners stop the thread first; one left running must not outlive us.
    {
        // The lock covers the joinable test and the stop together, and its scope ends before the
        // queue is emptied.
        std::lock_guard<std::mutex> life(m_lifeLock);
        if (m_thread.joinable())
            StopThread(INFINITE);
    }
    // The order matters: first the thread, then the actions still queued, and the timeline last,
    // so that nothing of the engine's own is left working on it when it is deleted.
    EmptyQueue();
    delete m_pTimeline;
}

// The engine owns what it holds, since the destructor and ReleaseTimeline delete it. With
// deleteOld FALSE the old timeline becomes the caller's to delete. Passing the timeline already
// held is harmless, because the comparison keeps it from being deleted and then stored again.
void QVXDShow::SetTimeline(QVXDSTimeline* timeline, BOOL deleteOld)
{
    if (deleteOld && m_pTimeline && m_pTimeline != timeline)
        delete m_pTimeline;
    m_pTimeline = timeline;
}

HRESULT QVXDShow::ReleaseTimeline()
{
    CComPtr<IMediaEventEx> events;
    // A null window turns the graph's event messages off, so none are posted to the window once
    // the timeline is gone.
    if (SUCCEEDED(GetMediaEventEx(&events)) && events)
        events->SetNotifyWindow(0, 100, 0);
    // This reference goes before the delete, so that it does not keep the graph alive past its
    // timeline.
    events = nullptr;
    delete m_pTimeline;
    m_pTimeline = nullptr;
    return S_OK;
}

int QVXDShow::ReleaseFileLocks()
{
    return m_pTimeline ? m_pTimeline->ReleaseFileLocks() : 0;
}

// ---- compositions by kind ----

HRESULT QVXDShow::GetKindComp(int kind, IAMTimelineComp** comp)
{
    *comp = nullptr;
    // A negative composition number means the timeline has no such composition, and that is E_FAIL
    // here. Kinds without a case, kCameraTrack among them, end the same way. On success the caller
    // owns a reference and must release it.
    if (!m_pTimeline)
        return E_FAIL;
    QVXDSTimeline& t = *m_pTimeline;
    switch (kind) {
    case kVideoTrack:
        return t.GetVideoCompNum() < 0 ? E_FAIL : t.GetVideoComp(comp, t.GetVideoCompNum());
    case kTransitionTrack:
        return t.GetTransCompNum() < 0 ? E_FAIL : t.GetVideoComp(comp, t.GetTransCompNum());
    case kAudioTrack:
        return t.GetAudioCompNum() < 0 ? E_FAIL : t.GetAudioComp(comp, t.GetAudioCompNum());
    case kAudioMixTrack:
        return t.GetAudioMixCompNum() < 0 ? E_FAIL : t.GetAudioComp(comp, t.GetAudioMixCompNum());
    case kThreeWayAudioTrack:
        return t.GetAudioThreeCompNum() < 0 ? E_FAIL : t.GetAudioComp(comp, t.GetAudioThreeCompNum());
    default:
        return E_FAIL;
    }
}

// Each failure reads as 0 clips, so a caller can't tell an empty track from a missing one;
// IsTrackMissing answers that.
int QVXDShow::GetClipCount(int kind)
{
    // A transition's two tracks count as one clip: the list's entry.
    if (kind == kTransitionTrack)
        return IsTrackMissing(kind) == 0 ? GetTransitionCount() : 0;
    CComPtr<IAMTimelineComp> comp;
    long count = 0;
    if (FAILED(GetKindComp(kind, &comp)) || !comp || FAILED(m_pTimeline->GetTrackCount(&count, comp)))
        return 0;
    return static_cast<int>(count);
}

// Three answers: 0 for present, 1 for missing and E_FAIL for no timeline or an unknown kind. As 1
// is a success code, SUCCEEDED() is also true for a missing track; compare with 0, as GetClipCount
// does.
HRESULT QVXDShow::IsTrackMissing(int kind)
{
    if (!m_pTimeline)
        return E_FAIL;
    const QVXDSTimeline& t = *m_pTimeline;
    switch (kind) {
    case kVideoTrack:
        return t.GetVideoCompNum() < 0 ? 1 : 0;
    case kTransitionTrack:
        return t.GetTransCompNum() < 0 ? 1 : 0;
    case kAudioTrack:
        return t.GetAudioCompNum() < 0 ? 1 : 0;
    case kAudioMixTrack:
        return t.GetAudioMixCompNum() < 0 ? 1 : 0;
    case kThreeWayAudioTrack:
        return t.GetAudioThreeCompNum() < 0 ? 1 : 0;
    case kCameraTrack:
        return 1; // only the camera engine has a camera composition
    default:
        return E_FAIL;
    }
}

// ---- the rebuild ----

HRESULT QVXDShow::RebuildGraph(int keepState)
{
    if (!m_pTimeline)
        return E_FAIL;
    // Held until return, also during the second pass below, so one thread must be able to take
    // this lock again while it holds it.
    QVXDSTimelineLock lock(m_pTimeline);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    const HRESULT hr = m_pTimeline->UpdateFilterGraph(FALSE, keepState);
    if (FAILED(hr))
        return hr;
    // The 1 tells a stopped rebuild from a finished one, yet still passes SUCCEEDED(). The steps
    // for a new graph are skipped then.
    if (m_bStopRequested)
        return 1;
    if (!keepState) {
        // A new graph starts at the timeline's start, and so do its filters.
        m_pTimeline->SetStartTime(0);
        if (m_pPreview)
            m_pPreview->OnGraphRebuilt();
        // When the VMR7 renderer doesn't yet have the offscreen preference, it is set and the
        // graph is built again with it in place. If the preference is already on, or can't be read
        // or set, the graph just built is kept.
        if (m_pTimeline->m_nRendererInUse == 1 && m_pTimeline->m_pVMR7) {
            CComQIPtr<IVMRFilterConfig> config(m_pTimeline->m_pVMR7.p);
            DWORD prefs = 0;
            if (config && SUCCEEDED(config->GetRenderingPrefs(&prefs)) && !(prefs & RenderPrefs_ForceOffscreen) &&
                SUCCEEDED(config->SetRenderingPrefs(RenderPrefs_ForceOffscreen)))
                return RebuildGraph(FALSE);
        }
    }
    return hr;
}

// Hides the video window, then rebuilds on the calling thread when now is set, or queues the
// rebuild. In the queued case the result speaks for the posting and not for the rebuild.
HRESULT QVXDShow::Refresh(int keepState, BOOL now)
{
    CComPtr<IVideoWindow> window;
    if (SUCCEEDED(GetVideoWindow(&window)) && window)
        window->put_Visible(OAFALSE);
    window = nullptr;
    if (now)
        return RebuildGraph(keepState);
    return PostAction(NewRebuildAction(keepState), FALSE);
}

// ---- the graph ----

HRESULT QVXDShow::GetFilterGraph(IGraphBuilder** graph, BOOL)
{
    if (!graph)
        return E_POINTER;
    *graph = nullptr;
    // Once a stop is requested no graph is handed out, so the interface getters built on
    // QueryGraph fail as well.
    if (m_bStopRequested || !m_pTimeline)
        return E_FAIL;
    const HRESULT hr = m_pTimeline->GetFilterGraph(graph);
    // Failure and a null graph end alike: a pointer that came with a failure code is released, so
    // the caller sees either S_OK with a reference to release, or E_FAIL with null.
    if (FAILED(hr) || !*graph) {
        if (*graph)
            (*graph)->Release();
        *graph = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

namespace {
// Asks the current graph for one of its interfaces. The local graph reference ends on return; the
// interface handed out carries its own, which the caller releases.
template <class I> HRESULT QueryGraph(QVXDShow* engine, I** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(engine->GetFilterGraph(&graph, FALSE)) || !graph)
        return E_FAIL;
    return graph->QueryInterface(__uuidof(I), reinterpret_cast<void**>(out));
}
} // namespace

HRESULT QVXDShow::GetMediaEventEx(IMediaEventEx** out)
{
    return QueryGraph(this, out);
}
HRESULT QVXDShow::GetMediaSeeking(IMediaSeeking** out)
{
    return QueryGraph(this, out);
}
HRESULT QVXDShow::GetMediaControl(IMediaControl** out)
{
    return QueryGraph(this, out);
}

// Taken from the timeline and not through QueryGraph, so a requested stop does not by itself make
// it fail.
HRESULT QVXDShow::GetVideoWindow(IVideoWindow** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_pTimeline)
        return E_FAIL;
    return m_pTimeline->GetVideoWindow(out);
}

// The duration is in units of 100 ns, so 400000 stands for 40 ms a frame. The format block is
// checked for size before it is read as a VIDEOINFOHEADER.
HRESULT QVXDShow::GetFrameDuration(LONGLONG* duration)
{
    if (!duration || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(m_pTimeline->GetVideoGroup(&group)) || !group)
        return E_FAIL;
    CMediaType mt;
    if (FAILED(group->GetMediaType(&mt)))
        return E_FAIL;
    if (mt.cbFormat < sizeof(VIDEOINFOHEADER) || !mt.pbFormat)
        return E_FAIL;
    *duration = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame;
    return S_OK;
}

// ---- forwarding to the timeline ----

HRESULT QVXDShow::ToggleAudioRendering()
{
    if (!m_pTimeline)
        return E_FAIL;
    // Flips the flag only; no graph is rebuilt here.
    m_pTimeline->m_bAudioOff = !m_pTimeline->m_bAudioOff;
    return S_OK;
}

HRESULT QVXDShow::UpdateVideoFormat(BOOL recompute)
{
    return m_pTimeline ? m_pTimeline->UpdateVideoGroupFormat(recompute) : E_FAIL;
}

// Without a timeline, width and height are zeroed but fps and bits keep their old values. A null
// bits is allowed, as depth then takes the value.
HRESULT QVXDShow::GetMaxProperties(int* width, int* height, double* fps, int* bits)
{
    if (!m_pTimeline) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return E_FAIL;
    }
    int depth = 0;
    return m_pTimeline->GetMaxProperties(width, height, fps, bits ? bits : &depth);
}

HRESULT QVXDShow::InitializeRenderEngine()
{
    return m_pTimeline ? m_pTimeline->InitializeRenderEngine(FALSE) : E_FAIL;
}

HRESULT QVXDShow::LockTimeline(BOOL wait)
{
    if (!m_pTimeline)
        return E_FAIL;
    // The two timeline calls report in opposite ways: LockTimeline gives 0 for success,
    // UnlockTimeline gives nonzero. Both become S_OK or E_FAIL here.
    return m_pTimeline->LockTimeline(wait) == 0 ? S_OK : E_FAIL;
}

HRESULT QVXDShow::UnlockTimeline()
{
    if (!m_pTimeline)
        return E_FAIL;
    return m_pTimeline->UnlockTimeline() ? S_OK : E_FAIL;
}

LONGLONG QVXDShow::GetDuration()
{
    return m_pTimeline ? m_pTimeline->GetDuration() : -1;
}

// The destructor doesn't delete the preview, which stays its owner's. Null is accepted, and users
// of m_pPreview test it first.
HRESULT QVXDShow::SetPreviewWindow(IMoviePreview* preview, HWND notifyWindow)
{
    m_pPreview = preview;
    if (m_pTimeline)
        m_pTimeline->SetPumpWindow(notifyWindow);
    return S_OK;
}

HRESULT QVXDShow::SetFiltersStartTime(LONGLONG t)
{
    // After a seek the graph's samples start again at 0; the filters add
    // this to find zooms and overlays at timeline time.
    return m_pTimeline ? m_pTimeline->SetStartTime(t) : E_FAIL;
}

// Without an overlay filter there is nothing to set, and that counts as success. The filter gets b
// as an IUnknown pointer, so b must be one or 0.
HRESULT QVXDShow::SetOverlayValues(INT_PTR a, INT_PTR b)
{
    if (!m_pTimeline)
        return E_FAIL;
    CComQIPtr<IOverlayFilter> overlay(m_pTimeline->m_pOverlayFilter.p);
    if (!overlay)
        return S_OK;
    return overlay->SetSampleReadyCallback(static_cast<BOOL>(a), reinterpret_cast<IUnknown*>(b));
}

namespace {
// Turns the 100 ns frame duration into frames a second: 400000 gives 10000000 / 400000 = 25. A
// duration of 0 or less is refused before the division, and fps is written only on success.
HRESULT GroupRate(IAMTimelineGroup* group, double* fps)
{
    CMediaType mt;
    if (!group || FAILED(group->GetMediaType(&mt)) || mt.cbFormat < sizeof(VIDEOINFOHEADER) || !mt.pbFormat)
        return E_FAIL;
    const LONGLONG perFrame = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame;
    if (perFrame <= 0)
        return E_FAIL;
    *fps = 10000000.0 / static_cast<double>(perFrame);
    return S_OK;
}
} // namespace

HRESULT QVXDShow::GetVideoFrameRate(double* fps)
{
    if (!fps)
        return E_POINTER;
    *fps = 0;
    // The group format is recomputed before the rate is read, so this getter also changes the
    // timeline's state.
    if (!m_pTimeline || FAILED(m_pTimeline->UpdateVideoGroupFormat(TRUE)))
        return E_FAIL;
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(m_pTimeline->GetVideoGroup(&group)) || !group)
        return E_FAIL;
    // The group's output rate; its media type carries no frame duration.
    double rate = 0;
    if (SUCCEEDED(group->GetOutputFPS(&rate)) && rate > 0) {
        *fps = rate;
        return S_OK;
    }
    const HRESULT hr = GroupRate(group, fps);
    if (FAILED(hr))
        *fps = 0;
    return hr;
}

HRESULT QVXDShow::GetAudioFrameRate(double* fps)
{
    if (!fps)
        return E_POINTER;
    if (!m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(m_pTimeline->GetAudioGroup(&group)) || !group)
        return E_FAIL;
    CMediaType mt;
    // The size test leaves out the 2 bytes of cbSize at the end, so a plain 16-byte PCM format
    // passes too; nSamplesPerSec lies well inside it.
    if (FAILED(group->GetMediaType(&mt)) || mt.cbFormat < sizeof(WAVEFORMATEX) - 2 || !mt.pbFormat)
        return E_FAIL;
    *fps = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat)->nSamplesPerSec;
    return S_OK;
}

// The value goes straight to the current filter and is not kept here. With no filter the call
// still returns S_OK.
HRESULT QVXDShow::SetShowSingleFrameImages(BOOL on)
{
    if (!m_pTimeline)
        return E_FAIL;
    CComQIPtr<IOverlayFilter> overlay(m_pTimeline->m_pOverlayFilter.p);
    if (overlay)
        overlay->SetShowSingleFrameImages(on);
    return S_OK;
}

HRESULT QVXDShow::SetAudioFrameRate(double fps)
{
    CComPtr<IAMTimelineGroup> group;
    if (!m_pTimeline || FAILED(m_pTimeline->GetAudioGroup(&group)) || !group)
        return E_FAIL;
    return group->SetOutputFPS(fps);
}

HRESULT QVXDShow::SetVideoFrameRate(double fps)
{
    CComPtr<IAMTimelineGroup> group;
    if (!m_pTimeline || FAILED(m_pTimeline->GetVideoGroup(&group)) || !group)
        return E_FAIL;
    return group->SetOutputFPS(fps);
}

void QVXDShow::SetCurrentAudioComp(int n)
{
    if (m_pTimeline)
        m_pTimeline->m_nCurAudioComp = n;
}

// A negative number means that no audio composition is selected; StopRecord then puts a narration
// on the mix track.
int QVXDShow::GetCurrentAudioComp()
{
    return m_pTimeline ? m_pTimeline->m_nCurAudioComp : -1;
}
