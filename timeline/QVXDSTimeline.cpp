// The timeline object's lifecycle, its lock, the stand-ins of the
// operations built elsewhere, and the graph helpers.
#include <interfaces/LibraryInterfaces.h>
#include <timeline/QVXDSTimeline.h>

#include <media/facts/MediaNames.h>

#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>

#include <utility/Diagnostics.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CaptureInterfaces.h>
#include <platform/dshow/GraphInterfaces.h>

#include <platform/com/ClassFactory.h>
#include <platform/com/ComRuntime.h>
#include <platform/win/FileSystem.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char kSourceName[] = ".\\QVXDirectShow\\QVXDSTimeline";

// Guards g_reportHook, which all timelines in the process share and any thread may set or call.
std::mutex g_hookLock;
std::function<void(const CString&)> g_reportHook;

} // namespace

// ---- CMutex ----

BOOL CMutex::Lock(DWORD timeout)
{
    // A recursive lock with a time limit. The state mutex is held just while owner and count are
    // examined or changed, not for as long as the lock itself is owned. A thread that already owns
    // the lock passes at once and raises the count.
    std::unique_lock<std::mutex> lock(m_state);
    const std::thread::id me = std::this_thread::get_id();
    auto available = [&] { return m_count == 0 || m_owner == me; };
    // INFINITE needs its own branch, since as a plain number of milliseconds it would run out
    // after about 49.7 days. A timeout of 0 works as a single try, because the condition is tested
    // before any waiting.
    if (timeout == INFINITE)
        m_free.wait(lock, available);
    else if (!m_free.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout), available))
        return FALSE;
    m_owner = me;
    ++m_count;
    return TRUE;
}

BOOL CMutex::Unlock()
{
    std::lock_guard<std::mutex> lock(m_state);
    // Only the owning thread may unlock. A call from another thread, or on a free lock, changes
    // nothing and returns FALSE.
    if (m_count == 0 || m_owner != std::this_thread::get_id())
        return FALSE;
    // The lock is freed when every Lock has been matched: after two Locks, the first Unlock lowers
    // the count from 2 to 1 and the thread remains the owner. Waking one waiter is enough, since
    // just one can take the lock.
    if (--m_count == 0) {
        m_owner = std::thread::id();
        m_free.notify_one();
    }
    return TRUE;
}

// ---- diagnostics ----

void QVXDSTimeline::SetReportHook(std::function<void(const CString&)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_reportHook = std::move(hook);
}

// Writes the message to the trace and then passes it to the hook, if one is set. The hook runs
// while g_hookLock is held, so it must not call Report or SetReportHook itself: the mutex is not
// recursive.
void QVXDSTimeline::Report(int line, LPCWSTR message)
{
    VerifyImplBase record(kSourceName, line, u"");
    VerifyImplBase::Trace(record, message);
    std::lock_guard<std::mutex> lock(g_hookLock);
    if (g_reportHook)
        g_reportHook(CString(message));
}

// A macro rather than a function, so that __LINE__ names the place of the report.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

// ---- construction ----

HRESULT QVXDSTimeline::CreateTimelineObject(CComPtr<IAMTimeline>& out)
{
    // Emptied first, so a failed creation leaves a null pointer and not the previous timeline.
    out = nullptr;
    return CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_ALL, IID_OF(IAMTimeline), reinterpret_cast<void**>(&out));
}

// The order matters: the blocked list is loaded before a graph exists that could consult it, and
// the timeline is created before the render engine that receives it. Failures are reported but do
// not stop construction, so methods have to allow for null members.
QVXDSTimeline::QVXDSTimeline(HWND hwndPump, BOOL bCreateVideoGroup, BOOL bUseAudio) : m_hPumpWnd(hwndPump)
{
    std::memset(&m_wfxMaxAudio, 0xFF, sizeof m_wfxMaxAudio);
    m_bNoVideo = bCreateVideoGroup ? 0 : 1;
    m_bNoAudio = bUseAudio ? 0 : 1;
    // Manual reset, initially unset. Once SetCancelLock signals it, it stays signalled for every
    // waiter until ResetCancelLock is called.
    m_hCancelLock = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hCancelLock)
        TIMELINE_REPORT("CreateEvent() failed for CancelLock");
    m_GraphBuilderCB.LoadBlockedFilters();
    if (FAILED(CreateTimelineObject(m_pTimeline)))
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_AMTimeline");
    if (FAILED(CreateRenderEngine()))
        TIMELINE_REPORT("CreateRenderEngine() failed (constructor)");
    // The qualified name states which version runs. A constructor could not reach an override in a
    // derived class anyway.
    QVXDSTimeline::CreateFilters();
    if (bCreateVideoGroup) {
        // -1 means there is no video group yet, so a group that already exists is not created
        // twice.
        if (m_nVideoPin == -1)
            CreateVidGroup();
        CreateDefaultLayout();
    }
    MakeSpareTimeline();
}

// Builds a timeline of its own with copied groups, but shares the overlay objects with the source,
// since the array copies pointers. m_bIsCopy records that these belong to the source and keeps
// this object from deleting them. The source must therefore outlive its copies.
QVXDSTimeline::QVXDSTimeline(const QVXDSTimeline& src, BOOL bInitializeEngine)
    : ISampleGrabberCB(), m_hPumpWnd(src.m_hPumpWnd)
{
    std::memset(&m_wfxMaxAudio, 0xFF, sizeof m_wfxMaxAudio);
    m_bNoVideoRenderer = src.m_bNoVideoRenderer;
    m_bIsCopy = 1;
    m_bNoAudio = src.m_bNoAudio;
    m_bNoVideo = src.m_bNoVideo;
    m_arrTransitions.Copy(src.m_arrTransitions);
    m_arrOverlays.Copy(src.m_arrOverlays);
    {
        // The cast is needed because GetRecordLock is not const. The lock covers just the copying
        // of the zoom keyframes.
        CSingleLock lock(const_cast<QVXDSTimeline&>(src).GetRecordLock(), TRUE);
        m_arrZoomInfo.Copy(src.m_arrZoomInfo);
    }
    m_arrBookmarks.Copy(src.m_arrBookmarks);
    m_arrQuizGroups.Copy(src.m_arrQuizGroups);
    m_arrMarkerPairs.Copy(src.m_arrMarkerPairs);
    m_bZoomInPreview = src.m_bZoomInPreview;
    m_GraphBuilderCB.LoadBlockedFilters();
    if (FAILED(CreateTimelineObject(m_pTimeline)))
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_AMTimeline");
    else if (src.m_pTimeline)
        CopyGroups(src.m_pTimeline, m_pTimeline);
    if (FAILED(CreateRenderEngine()))
        TIMELINE_REPORT("CreateRenderEngine() failed (copy constructor)");
    QVXDSTimeline::CreateFilters();
    // These numbers are positions in the timeline. They stay valid in the copy because CopyGroups
    // and CopyGroup recreate groups, compositions and tracks at the same indexes.
    m_nAudioCompNum = src.m_nAudioCompNum;
    m_nAudioMixCompNum = src.m_nAudioMixCompNum;
    m_nAudioThreeCompNum = src.m_nAudioThreeCompNum;
    m_nAudioCompCount = src.m_nAudioCompCount;
    m_nCurAudioComp = src.m_nCurAudioComp;
    m_nVideoPin = src.m_nVideoPin;
    m_nAudioPin = src.m_nAudioPin;
    m_nGroupCount = src.m_nGroupCount;
    m_bShowZoomRects = src.m_bShowZoomRects;
    m_pMovieConfig = src.m_pMovieConfig;
    m_strAudioDevice = src.m_strAudioDevice;
    m_strAudioInputLine = src.m_strAudioInputLine;
    m_nTransCompNum = src.m_nTransCompNum;
    m_nVideoCompNum = src.m_nVideoCompNum;
    m_nBlankCompNum = src.m_nBlankCompNum;
    m_nFourthCompNum = src.m_nFourthCompNum;
    m_bAudioOff = src.m_bAudioOff;
    m_bForceStereo = src.m_bForceStereo;
    m_nRendererInUse = src.m_nRendererInUse;
    m_nMaxWidth = src.m_nMaxWidth;
    m_nMaxHeight = src.m_nMaxHeight;
    m_dMaxFps = src.m_dMaxFps;
    m_wfxMaxAudio = src.m_wfxMaxAudio;
    if (m_pTimeline)
        AttachTimeline(m_pTimeline);
    // Capture buffers are not taken over. Each object frees its own in the destructor, and a
    // shared pointer would be freed twice.
    m_pCaptureGrabber = nullptr;
    m_pCaptureFormat = nullptr;
    m_pCaptureBits = nullptr;
    m_nCaptureLength = 0;
    m_bCaptureReady = FALSE;
    m_hCancelLock = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hCancelLock)
        TIMELINE_REPORT("CreateEvent() failed for CancelLock (copy)");
    if (bInitializeEngine)
        InitializeRenderEngine(FALSE);
    MakeSpareTimeline();
}

// Creates the engine and the graph it works in, and can succeed just once: an existing engine
// gives E_FAIL.
HRESULT QVXDSTimeline::CreateRenderEngine()
{
    if (m_pRenderEngine)
        return E_FAIL;
    HRESULT hr = CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IRenderEngine),
                                  reinterpret_cast<void**>(&m_pRenderEngine));
    if (FAILED(hr))
        return hr;
    m_pRenderEngine->SetDynamicReconnectLevel(CONNECTF_DYNAMIC_SOURCES);
    m_pRenderEngine->SetTimelineObject(m_pTimeline);
    hr = CreateGraphWithSite();
    if (FAILED(hr))
        return hr;
    // The graph must be set before ConnectFrontEnd. Otherwise the engine would make a graph of its
    // own, without the callback that refuses blocked filters.
    hr = m_pRenderEngine->SetFilterGraph(m_pGraph);
    if (FAILED(hr))
        return hr;
    hr = m_pRenderEngine->ConnectFrontEnd();
    // Success codes other than S_OK are reduced to S_OK, so callers need not tell them apart.
    return FAILED(hr) ? hr : S_OK;
}

// Replaces m_pGraph with a new graph and installs the filter callback as its site. A graph that
// offers no IObjectWithSite is still accepted, but then the callback is not consulted.
HRESULT QVXDSTimeline::CreateGraphWithSite()
{
    m_pGraph = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IGraphBuilder),
                                  reinterpret_cast<void**>(&m_pGraph));
    if (FAILED(hr))
        return hr;
    CComQIPtr<IObjectWithSite> site(m_pGraph);
    if (site)
        site->SetSite(static_cast<IAMGraphBuilderCallback*>(&m_GraphBuilderCB));
    return S_OK;
}

// Keeps a second timeline with one empty group node beside the edited one. The group is released
// before its timeline, and if creation fails both stay null.
void QVXDSTimeline::MakeSpareTimeline()
{
    m_pSpareGroup = nullptr;
    m_pSpareTimeline = nullptr;
    if (SUCCEEDED(CreateTimelineObject(m_pSpareTimeline)))
        m_pSpareTimeline->CreateEmptyNode(&m_pSpareGroup, TIMELINE_MAJOR_TYPE_GROUP);
}

HRESULT QVXDSTimeline::CopyGroups(IAMTimeline* source, IAMTimeline* target)
{
    long count = 0;
    HRESULT hr = source->GetGroupCount(&count);
    if (FAILED(hr))
        return hr;
    // Starts as TRUE, so transitions are enabled in the target if the source does not answer.
    BOOL transitions = TRUE;
    source->TransitionsEnabled(&transitions);
    target->EnableTransitions(transitions);
    // Collects success codes by OR, so one S_FALSE among several S_OK results is still visible at
    // the end: 0 | 1 | 0 gives 1.
    HRESULT combined = S_OK;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> node;
        hr = target->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_GROUP);
        if (FAILED(hr))
            return hr;
        // The group joins the target before it is filled, because CopyGroup asks it for the
        // timeline that is to supply the new nodes.
        hr = target->AddGroup(node);
        if (FAILED(hr))
            return hr;
        CComPtr<IAMTimelineObj> groupObj;
        hr = source->GetGroup(&groupObj, i);
        if (FAILED(hr))
            return hr;
        CComQIPtr<IAMTimelineGroup> group(groupObj);
        if (!group)
            return E_NOINTERFACE;
        hr = CopyGroup(group, node, nullptr);
        if (FAILED(hr))
            return hr;
        combined |= hr;
    }
    return combined;
}

// Copies a group's properties, then its compositions and their tracks. With a media type given,
// the target gets that type instead of the source's own, which lets the same content be rebuilt in
// another format. CopyGroups passes null and keeps the source type.
HRESULT QVXDSTimeline::CopyGroup(IAMTimelineGroup* source, IAMTimelineObj* target, const AM_MEDIA_TYPE* type)
{
    CComQIPtr<IAMTimelineGroup> group(target);
    if (!group)
        return E_NOINTERFACE;
    CComBSTR name;
    source->GetGroupName(&name);
    group->SetGroupName(name);
    AM_MEDIA_TYPE mt{};
    HRESULT hr = type ? CopyMediaType(&mt, type) : source->GetMediaType(&mt);
    if (FAILED(hr))
        return hr;
    hr = group->SetMediaType(&mt);
    // mt owns a format block whichever way it was filled. It is freed before hr is tested, so the
    // error path does not leak it.
    FreeMediaType(mt);
    if (FAILED(hr))
        return hr;
    int buffering = 0;
    // Buffering, frame rate and preview mode are optional: if the source cannot supply one, the
    // target keeps its own setting.
    if (SUCCEEDED(source->GetOutputBuffering(&buffering)))
        group->SetOutputBuffering(buffering);
    double fps = 0;
    if (SUCCEEDED(source->GetOutputFPS(&fps)))
        group->SetOutputFPS(fps);
    BOOL preview = TRUE;
    if (SUCCEEDED(source->GetPreviewMode(&preview)))
        group->SetPreviewMode(preview);
    // The same object serves as group and as composition, and its children are reached through the
    // second interface.
    CComQIPtr<IAMTimelineComp> sourceComp(source);
    CComQIPtr<IAMTimelineComp> targetComp(target);
    if (!sourceComp || !targetComp)
        return E_NOINTERFACE;
    // The nodes come from the target's timeline: a full rebuild copies into
    // a fresh timeline, which takes no node of the edited one.
    CComPtr<IAMTimeline> dest;
    if (FAILED(hr = group->GetTimeline(&dest)) || !dest)
        return FAILED(hr) ? hr : E_FAIL;
    long comps = 0;
    sourceComp->VTrackGetCount(&comps);
    HRESULT combined = S_OK;
    // Children are inserted at their old index, in rising order, so the composition numbers kept
    // by the timeline remain correct.
    for (long c = 0; c < comps; ++c) {
        CComPtr<IAMTimelineObj> compObj;
        hr = sourceComp->GetVTrack(&compObj, c);
        if (FAILED(hr))
            return hr;
        CComQIPtr<IAMTimelineComp> comp(compObj);
        CComPtr<IAMTimelineObj> newComp;
        if (FAILED(hr = dest->CreateEmptyNode(&newComp, TIMELINE_MAJOR_TYPE_COMPOSITE)) ||
            FAILED(hr = targetComp->VTrackInsBefore(newComp, static_cast<int>(c))))
            return hr;
        CComQIPtr<IAMTimelineComp> newCompComp(newComp);
        // A child that is not a composition counts no tracks. An empty composition then takes its
        // index, and the ones after it keep their numbers.
        long tracks = 0;
        if (comp)
            comp->VTrackGetCount(&tracks);
        for (long t = 0; t < tracks; ++t) {
            CComPtr<IAMTimelineObj> newTrack;
            if (FAILED(hr = dest->CreateEmptyNode(&newTrack, TIMELINE_MAJOR_TYPE_TRACK)) ||
                FAILED(hr = newCompComp->VTrackInsBefore(newTrack, static_cast<int>(t))))
                return hr;
            CComPtr<IAMTimelineObj> trackObj;
            if (FAILED(hr = comp->GetVTrack(&trackObj, t)))
                return hr;
            // A failed track does not end the loop. Its sign bit survives the OR, so the result
            // still tests as failed, but the other bits may be a mixture of several codes. Check
            // it with FAILED, not against one particular value.
            combined |= CopyTrack(dest, trackObj, newTrack);
        }
    }
    return combined;
}

// ---- destruction ----

void QVXDSTimeline::DeleteOverlays()
{
    // Deletes the objects but keeps the entries, set to null, so a second call does no harm.
    // Callers that go on using the list must empty it themselves.
    for (INT_PTR i = 0; i < m_arrOverlays.GetSize(); ++i) {
        delete m_arrOverlays[i];
        m_arrOverlays[i] = nullptr;
    }
}

// Frees what a copy merely borrows, so it must run for the original alone.
void QVXDSTimeline::DeleteSharedRecords()
{
    DeleteTransitionRecords();
    DeleteOverlays();
}

// Takes things down from the outside in: stop playback, release filters and pins, release the
// timeline and the engine, delete files, and let go of the graph at the end.
QVXDSTimeline::~QVXDSTimeline()
{
    CComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(GetFilterGraph(&graph))) {
        if (m_pMediaEventEx)
            m_pMediaEventEx->SetNotifyWindow(0, 0, 0);
        CComQIPtr<IMediaControl> control(graph);
        if (control) {
            control->Stop();
            OAFilterState state = 0;
            // Stopping may finish later than the call. GetState waits up to 200 ms for it before
            // the filters are released.
            control->GetState(200, &state);
        } else {
            TIMELINE_REPORT("CComQIPtr(pGraph) failed for IMediaControl in ~QVXDSTimeline()");
        }
    }
    // Both buffers belong to this object alone, as the copy constructor starts with empty ones.
    std::free(m_pCaptureFormat);
    std::free(m_pCaptureBits);
    m_pCaptureFormat = m_pCaptureBits = nullptr;
    m_pAudioRecordingSampleGrabber = nullptr;
    m_pAudioCaptureFilter = nullptr;
    m_pMediaEventEx = nullptr;
    m_pTransFilter1 = m_pColorFilter1 = m_pTransFilter2 = m_pColorFilter2 = nullptr;
    m_pPreZoomSG = m_pPostZoomSG = nullptr;
    m_pOverlayFilter = m_pZoomFilter = nullptr;
    m_pIVMR9VideoWindow = m_pIVMR7VideoWindow = m_pIVideoWindow = nullptr;
    m_pVMR9 = m_pVMR7 = m_pVideoRenderer = m_pAudioRenderer = nullptr;
    m_pVideoOutputPin = nullptr;
    m_pTimeline = nullptr;
    if (m_pRenderEngine) {
        // The engine gives up the timeline and discards what it built before its last reference
        // goes.
        m_pRenderEngine->SetTimelineObject(nullptr);
        m_pRenderEngine->ScrapIt();
        m_pRenderEngine = nullptr;
    }
    m_pSpareGroup = nullptr;
    m_pSpareTimeline = nullptr;
    // Files are deleted after the engine has been released, since its source filters could still
    // hold them open.
    for (INT_PTR i = 0; i < m_arrTempFiles.GetSize(); ++i)
        QFile::remove(m_arrTempFiles[i].qt());
    FreeFileLockArray(m_pFileLocks);
    m_pFileLocks = nullptr;
    m_pRecordingGraph = nullptr;
    if (!m_bIsCopy)
        DeleteSharedRecords();
    if (!m_strSilenceFile.IsEmpty() && CheckMediaPath(m_strSilenceFile))
        QFile::remove(m_strSilenceFile.qt());
    if (m_hCancelLock)
        CloseHandle(m_hCancelLock);
    // The local pointer is a second reference to the graph and has to go as well. Both are dropped
    // inside the body, while the callback member that serves as the graph's site still exists.
    graph = nullptr;
    m_pGraph = nullptr;
}

// ---- IUnknown of the callback ----

STDMETHODIMP QVXDSTimeline::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_OF(ISampleGrabberCB)) {
        *ppv = static_cast<ISampleGrabberCB*>(this);
        // The caller receives a counted reference and has to release it.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// ---- resets ----

HRESULT QVXDSTimeline::ClearTimeline()
{
    // Returns the object to an empty timeline with the default layout. Besides the groups, it
    // drops all records, counts and numbers, and then builds the video group anew.
    if (m_pTimeline)
        m_pTimeline->ClearAllGroups();
    if (!m_bIsCopy) {
        DeleteTransitionRecords();
        CSyncObject* overlayLock = nullptr;
        CComQIPtr<IOverlayFilter> overlayFilter(m_pOverlayFilter);
        // The overlay filter can be reading the same list while the graph runs. Deleting and
        // emptying both happen under its lock, so it finds neither a dead pointer nor a
        // half-cleared list.
        if (overlayFilter && SUCCEEDED(overlayFilter->GetLock(&overlayLock)) && overlayLock) {
            CSingleLock lock(overlayLock, TRUE);
            DeleteOverlays();
            m_arrOverlays.RemoveAll();
        } else {
            DeleteOverlays();
        }
    }
    RemoveAllZoomInfo();
    // Runs for originals and copies alike. For a copy it just drops the shared pointers, whose
    // objects stay with the original.
    m_arrOverlays.RemoveAll();
    m_arrTransitions.RemoveAll();
    m_arrBookmarks.RemoveAll();
    m_arrQuizGroups.RemoveAll();
    m_arrMarkerPairs.RemoveAll();
    m_arrRelocatedFrom.RemoveAll();
    m_arrRelocatedTo.RemoveAll();
    m_arrSearchFolders.RemoveAll();
    m_nMaxWidth = m_nMaxHeight = 0;
    m_dMaxFps = 0;
    m_nGroupCount = 0;
    // -1 stands for "none" in these numbers, because 0 is a valid position. It has to be set
    // before CreateVidGroup assigns new ones.
    m_nVideoPin = m_nAudioPin = -1;
    m_nAudioCompNum = m_nAudioMixCompNum = m_nAudioThreeCompNum = m_nCurAudioComp = -1;
    m_nAudioCompCount = 0;
    m_nDefaultBitDepth = 32;
    m_pGraph = nullptr;
    HRESULT hr = CreateVidGroup();
    if (SUCCEEDED(hr))
        hr = CreateDefaultLayout();
    return hr;
}

// The smaller reset: groups and their numbers are rebuilt, while overlays, transitions, zoom
// keyframes and bookmarks are kept. Use ClearTimeline to drop those too.
HRESULT QVXDSTimeline::ResetTimeline()
{
    if (m_pTimeline)
        m_pTimeline->ClearAllGroups();
    m_nMaxWidth = m_nMaxHeight = 0;
    m_dMaxFps = 0;
    m_nGroupCount = 0;
    m_nAudioCompCount = 0;
    m_nVideoPin = m_nAudioPin = -1;
    m_nAudioCompNum = m_nAudioMixCompNum = m_nAudioThreeCompNum = m_nCurAudioComp = -1;
    CreateVidGroup();
    return CreateDefaultLayout();
}

// ---- lock ----

class QVXDSTimeline::CLockWait
{
public:
    // Serves the pump window's events when waiting on its thread.
    static void Serve(HWND pump)
    {
        QCoreApplication* app = QCoreApplication::instance();
        // Events are served just on the application's own thread, and just when a pump window was
        // given. On a worker thread, or without an application object, this does nothing.
        if (pump && app && QThread::currentThread() == app->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

// Returns 0 when the lock is held and 2 when waiting was cancelled. Waiting has no overall time
// limit: it lasts until the lock is free or SetCancelLock is called.
int QVXDSTimeline::LockTimeline(BOOL bWait)
{
    // With bWait FALSE the thread first blocks for up to 2 seconds without serving events, and
    // after that joins the same loop as the other case.
    if (!bWait && m_Lock.Lock(2000))
        return 0;
    if (m_Lock.Lock(0))
        return 0;
    // A timeout of 0 just polls the event. Without an event object, waiting cannot be cancelled.
    auto cancelled = [this] { return m_hCancelLock && WaitForSingleObject(m_hCancelLock, 0) == WAIT_OBJECT_0; };
    for (;;) {
        if (cancelled())
            return 2;
        CLockWait::Serve(m_hPumpWnd);
        // Checked again because a handler run by Serve may itself have requested the cancel.
        // Otherwise the lock could still be taken after that request.
        if (cancelled())
            return 2;
        // A short wait stands for the yield between rounds.
        if (m_Lock.Lock(1))
            return 0;
    }
}

BOOL QVXDSTimeline::SetCancelLock()
{
    return ::SetEvent(m_hCancelLock);
}

BOOL QVXDSTimeline::ResetCancelLock()
{
    return ::ResetEvent(m_hCancelLock);
}

// The state 0 means this guard holds the lock, and 2 means it does not. It records a single
// acquisition, so call Release before acquiring again with the same guard.
bool QVXDSTimelineLock::Acquire(BOOL bWait)
{
    m_nState = m_pTimeline->LockTimeline(bWait);
    return m_nState != 2;
}

BOOL QVXDSTimelineLock::Release()
{
    if (m_nState != 0)
        return 0;
    // Marked as released before unlocking, so a second Release returns 0 and does not unlock
    // twice.
    m_nState = 2;
    return m_pTimeline->UnlockTimeline();
}

// ---- lists ----

void QVXDSTimeline::AddZoomInfo(const CZoomInfo& info)
{
    // The zoom list is changed under the record lock here and in RemoveAllZoomInfo. The copy
    // constructor takes the source's lock when it reads the list.
    CSingleLock lock(&m_recordLock, TRUE);
    m_arrZoomInfo.Add(info);
}

void QVXDSTimeline::RemoveAllZoomInfo()
{
    CSingleLock lock(&m_recordLock, TRUE);
    m_arrZoomInfo.RemoveAll();
}

// Makes an overlay from its kind name, ignoring letter case. The caller owns the result. Null is
// returned for a null or unknown name and also when memory runs out.
COverlay* QVXDSTimeline::CreateOverlay(LPCWSTR kind)
{
    if (!kind)
        return nullptr;
    const CString name(kind);
    if (name.CompareNoCase(u"Ellipse") == 0)
        return new (std::nothrow) COverlayEllipse();
    if (name.CompareNoCase(u"Rectangle") == 0)
        return new (std::nothrow) COverlayRectangle();
    if (name.CompareNoCase(u"Text") == 0)
        return new (std::nothrow) COverlayText();
    if (name.CompareNoCase(u"ImageAbove") == 0)
        return new (std::nothrow) COverlayImageAbove();
    if (name.CompareNoCase(u"Spotlight") == 0)
        return new (std::nothrow) COverlaySpotlight();
    return nullptr;
}

HRESULT QVXDSTimeline::GetOverlayTypeName(COverlay* overlay, CString& name)
{
    name.Empty();
    if (!overlay)
        return S_OK;
    // Compares the class record by identity, so an object of a derived class does not pass for its
    // base class. A null overlay gives an empty name and S_OK.
    const CRuntimeClass* kind = overlay->GetRuntimeClass();
    if (kind == RUNTIME_CLASS(COverlayEllipse))
        name = u"Ellipse";
    else if (kind == RUNTIME_CLASS(COverlayRectangle))
        name = u"Rectangle";
    else if (kind == RUNTIME_CLASS(COverlayText))
        name = u"Text";
    else if (kind == RUNTIME_CLASS(COverlayImageAbove))
        name = u"ImageAbove";
    return S_OK;
}

CZoomInfo* QVXDSTimeline::CreateZoomInfo()
{
    // As with the other Create methods here, the caller owns the object and must expect null if
    // memory runs out.
    return new (std::nothrow) CZoomInfo(nullptr);
}

CBookmark* QVXDSTimeline::CreateBookmark()
{
    return new (std::nothrow) CBookmark(nullptr, 0);
}

CQuizQuestionGroup* QVXDSTimeline::CreateQuizQuestionGroup()
{
    return new (std::nothrow) CQuizQuestionGroup(nullptr, 0);
}

CTitleInfo* QVXDSTimeline::CreateTitleInfo()
{
    return new (std::nothrow) CTitleInfo();
}

int QVXDSTimeline::GetTitleCount()
{
    // The count comes from the shared title registry, not from this timeline's own lists.
    return CTitleRegistry::Instance().GetCount();
}

// ---- operations of other parts of the engine, not built yet ----

HRESULT QVXDSTimeline::SetOverlayTransitions(IOverlayFilter*)
{
    return S_OK;
}

// ---- graph helpers ----

HRESULT QVXDSTimeline::AddFilter(IGraphBuilder* graph, REFCLSID clsid, LPCWSTR name, IBaseFilter** filter)
{
    if (!graph || !filter)
        return E_POINTER;
    *filter = nullptr;
    // Holds the only reference until the graph has accepted the filter. If AddFilter fails,
    // leaving the method releases it and *filter stays null.
    CComPtr<IBaseFilter> created;
    HRESULT hr = tavex::dshow::CreateInstance(clsid, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&created));
    if (FAILED(hr))
        return hr;
    hr = graph->AddFilter(created, name);
    // AddFilter can succeed with a code other than S_OK, for instance when the name was taken and
    // the graph chose another. That code is passed on, so test the result with SUCCEEDED.
    if (FAILED(hr))
        return hr;
    *filter = created.Detach();
    return hr;
}

HRESULT QVXDSTimeline::GetRecordingGraph(IGraphBuilder** graph)
{
    if (!graph)
        return E_FAIL;
    *graph = m_pRecordingGraph;
    return m_pRecordingGraph ? S_OK : E_FAIL;
}

HRESULT QVXDSTimeline::GetFilterGraph(IGraphBuilder** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = nullptr;
    // The graph is given out just while a render engine exists beside it, which also makes the
    // destructor skip its stopping step if construction failed.
    if (!m_pGraph || !m_pRenderEngine)
        return E_FAIL;
    // QueryInterface adds a reference, so the caller must release the returned graph.
    return m_pGraph->QueryInterface(IID_OF(IGraphBuilder), reinterpret_cast<void**>(graph));
}

namespace {

// Finds the pin at position n, counted from 0, among those with the right direction that also pass
// accept. The pin is returned with a reference for the caller, and too large an n gives E_FAIL.
HRESULT NthPin(IBaseFilter* filter, PIN_DIRECTION dir, int n, IPin** pin,
               const std::function<bool(IPin*)>& accept = nullptr)
{
    if (!filter || !pin)
        return E_POINTER;
    *pin = nullptr;
    CComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(&pins)))
        return E_FAIL;
    CComPtr<IPin> p;
    while (pins->Next(1, &p, nullptr) == S_OK) {
        PIN_DIRECTION d;
        // n is lowered last in the chain, so pins refused earlier are not counted. For pins in,
        // out, in and n = 1 as input, the first lowers n to 0, the output is skipped, and the
        // third is returned.
        if (SUCCEEDED(p->QueryDirection(&d)) && d == dir && (!accept || accept(p)) && n-- == 0) {
            *pin = p.Detach();
            return S_OK;
        }
        // Releases the refused pin before Next writes the following one into the same pointer.
        p = nullptr;
    }
    return E_FAIL;
}

bool PinNameStarts(IPin* pin, std::initializer_list<const char16_t*> prefixes)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)))
        return false;
    // QueryPinInfo returns the owning filter with a reference added. Without this release the
    // filter would leak on every call.
    if (info.pFilter)
        info.pFilter->Release();
    const CString name(info.achName);
    for (const char16_t* prefix : prefixes) {
        const CString p(prefix);
        // Compares just as many characters as the prefix has, ignoring case, so "Video Input 1"
        // matches "video". A name shorter than the prefix cannot match.
        if (name.Left(p.GetLength()).CompareNoCase(p) == 0)
            return true;
    }
    return false;
}

} // namespace

HRESULT QVXDSTimeline::GetInputPin(IBaseFilter* filter, IPin** pin, int n)
{
    return NthPin(filter, PINDIR_INPUT, n, pin);
}

HRESULT QVXDSTimeline::GetOutputPin(IBaseFilter* filter, IPin** pin, int n)
{
    return NthPin(filter, PINDIR_OUTPUT, n, pin);
}

HRESULT QVXDSTimeline::GetVideoInputPin(IBaseFilter* filter, IPin** pin)
{
    // Accepts two prefixes because the Video Mixing Renderer names its inputs "VMR Input0" and so
    // on, without the word video.
    return NthPin(filter, PINDIR_INPUT, 0, pin, [](IPin* p) { return PinNameStarts(p, {u"video", u"VMR"}); });
}

HRESULT QVXDSTimeline::GetAudioInputPin(IBaseFilter* filter, IPin** pin)
{
    return NthPin(filter, PINDIR_INPUT, 0, pin, [](IPin* p) { return PinNameStarts(p, {u"audio"}); });
}

HRESULT QVXDSTimeline::GetUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin)
{
    return NthPin(filter, direction, 0, pin, [](IPin* p) {
        CComPtr<IPin> other;
        // A free pin normally answers ConnectedTo with a failure code, so a failure counts as
        // unconnected here.
        return FAILED(p->ConnectedTo(&other)) || !other;
    });
}

// Joins the first free output of one filter to the first free input of the other. A null filter is
// caught in NthPin and returned as E_POINTER.
HRESULT QVXDSTimeline::ConnectFilters(IGraphBuilder* graph, IBaseFilter* upstream, IBaseFilter* downstream)
{
    if (!graph)
        return E_POINTER;
    CComPtr<IPin> out, in;
    HRESULT hr = GetUnconnectedPin(upstream, PINDIR_OUTPUT, &out);
    if (FAILED(hr))
        return hr;
    hr = GetUnconnectedPin(downstream, PINDIR_INPUT, &in);
    if (FAILED(hr))
        return hr;
    // Connect may insert further filters between the two pins when they do not agree on a format
    // directly.
    return graph->Connect(out, in);
}

int QVXDSTimeline::CountInputPins(IBaseFilter* filter)
{
    int count = 0;
    CComPtr<IPin> pin;
    // Asks for pin 0, 1, 2 and so on until the request fails. The count is thus also the first
    // index that does not exist.
    while (SUCCEEDED(GetInputPin(filter, &pin, count))) {
        pin = nullptr;
        ++count;
    }
    return count;
}

// Switches a capture device to one input line by name and turns the others off. If no line has
// that name, or the name is empty, the first line is used. Example: with "Mic" and "Line In" and
// the input "line in", chosen becomes 1, "Mic" is disabled and "Line In" is enabled.
HRESULT QVXDSTimeline::SelectAudioInput(const CString& input, IBaseFilter* captureFilter)
{
    if (!captureFilter)
        return E_POINTER;
    std::vector<CComPtr<IPin>> lines;
    int chosen = -1;
    CComPtr<IPin> pin;
    while (SUCCEEDED(GetInputPin(captureFilter, &pin, int(lines.size())))) {
        PIN_INFO info{};
        if (SUCCEEDED(pin->QueryPinInfo(&info))) {
            if (info.pFilter)
                info.pFilter->Release();
            if (!input.IsEmpty() && chosen < 0 && CString(info.achName).CompareNoCase(input) == 0)
                chosen = int(lines.size());
        }
        // A pin is kept even when its name could not be read, so that the size of the list remains
        // the index of the next pin to ask for.
        lines.push_back(pin);
        pin = nullptr;
    }
    if (lines.empty())
        return E_FAIL;
    // Turns the -1 of "not found" into the first line, which exists because an empty list has
    // already returned.
    chosen = std::max(chosen, 0);
    // The others go off first: on a device whose lines exclude each other,
    // the chosen one is then the one left on.
    for (size_t i = 0; i < lines.size(); ++i) {
        CComPtr<IAMAudioInputMixer> mixer;
        if (int(i) != chosen &&
            SUCCEEDED(lines[i]->QueryInterface(IID_OF(IAMAudioInputMixer), reinterpret_cast<void**>(&mixer))))
            mixer->put_Enable(FALSE);
    }
    CComPtr<IAMAudioInputMixer> mixer;
    const HRESULT hr =
        lines[size_t(chosen)]->QueryInterface(IID_OF(IAMAudioInputMixer), reinterpret_cast<void**>(&mixer));
    // Other lines may lack a mixer interface without harm, but for the chosen one its absence is
    // the method's result.
    return FAILED(hr) ? hr : mixer->put_Enable(TRUE);
}

int QVXDSTimeline::SplitCaptureName(CString name, CString* container, CString* stream)
{
    // The leading :: selects the free function of the same name. Without it the method would call
    // itself without end.
    return ::SplitCaptureName(name, container, stream);
}
