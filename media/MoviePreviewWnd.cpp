// The preview window's graph: opening, playing, seeking with frame
// alignment, the steps and the queue of seeks and plays.
#include <media/facts/MediaNames.h>
#include <media/MoviePreviewWnd.h>

#include <resources/manager/preview_ids.h>
#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/VmrInterfaces.h>
#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>
#include <utility/Diagnostics.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Times are in 100 ns units: one second is 10000000, and one frame at 25 fps is 400000.
constexpr LONGLONG kSecond = 10000000;
// With ReturnTime, SetPositions writes back the times the graph took, so the variables passed to
// it can hold other values after the call.
constexpr DWORD kAbsolute = AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime;
const char16_t kRendererName[] = u"Plindorex Video Renderer";

void Trace(int line, LPCWSTR expression)
{
    VerifyImplBase record("MoviePreviewWnd.cpp", line, expression);
    VerifyImplBase::Trace(record, expression);
}
// The empty u"" literal joins the argument into one wide string, so the argument must be a string
// literal. As a macro, it records the line of the caller.
#define PREVIEW_TRACE(expr) Trace(__LINE__, u"" expr)

bool HasAudio(IMediaDet* det)
{
    // The count stays 0 if the query fails, so the loop is skipped and the file counts as silent.
    LONG count = 0;
    det->get_OutputStreams(&count);
    for (LONG i = 0; i < count; ++i) {
        GUID type{};
        if (SUCCEEDED(det->put_CurrentStream(i)) && SUCCEEDED(det->get_StreamType(&type)) && type == MEDIATYPE_Audio)
            return true;
    }
    return false;
}

// Whether the first video stream is DV: its format is DV, or a 720 x 480
// picture.
bool IsDv(IMediaDet* det)
{
    LONG count = 0;
    if (FAILED(det->get_OutputStreams(&count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        GUID type{};
        // The stream must be selected before its type can be read. Streams that fail or aren't
        // video are passed over; the first video stream decides the result.
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamType(&type)) || type != MEDIATYPE_Video)
            continue;
        AM_MEDIA_TYPE mt{};
        if (FAILED(det->get_StreamMediaType(&mt)))
            return false;
        bool dv = mt.formattype == FORMAT_DvInfo;
        // The format block is read as a VIDEOINFOHEADER only if it has that type and is large
        // enough to hold one.
        if (!dv && mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
            // A top-down picture has a negative height, so -480 must match as well as 480.
            dv = bih.biWidth == 720 && std::abs(bih.biHeight) == 480;
        }
        // The bitmap header lies inside the format block freed here, so the DV test has to be
        // finished by now.
        FreeMediaType(mt);
        return dv;
    }
    return false;
}

} // namespace

CMoviePreviewWnd::CMoviePreviewWnd() = default;

// Stop has to come first: it queues a seek to 0 and may start the thread, and EndQueueThread then
// discards that seek and ends the thread.
void CMoviePreviewWnd::ShutDownQueue()
{
    Stop();
    EndQueueThread();
}

void CMoviePreviewWnd::EndQueueThread()
{
    // Emptying the queue first leaves the thread with no more than the action it is already
    // running.
    ClearQueue();
    StopQueueThread();
    // The thread is still joinable here only if the timed wait ran out.
    if (m_queueThread.joinable()) {
        // Past the 2000 ms the thread still runs on this object: wait it out.
        m_bQueueStop = 1;
        m_queueThread.join();
    }
}

CMoviePreviewWnd::~CMoviePreviewWnd()
{
    // The queue thread uses this object, so it must have ended before the members go. A
    // std::thread destroyed while joinable would also terminate the process.
    ShutDownQueue();
    {
        std::lock_guard<std::mutex> lock(m_graphLock);
        m_pFilterGraph = nullptr;
    }
    DestroyWindow();
}

// ---- interface queries ----

HRESULT CMoviePreviewWnd::GetFilterGraph(IGraphBuilder** out, bool)
{
    if (!out)
        return E_POINTER;
    // The pointer is read and its reference taken under one lock, so Close on another thread can't
    // release the graph in between. The caller owns the reference it gets.
    std::lock_guard<std::mutex> lock(m_graphLock);
    *out = m_pFilterGraph.p;
    if (!*out)
        return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

namespace {
// Gets an interface of the current graph. The local reference keeps the graph alive during the
// query, even if Close runs meanwhile; with no graph the result is E_FAIL and a null pointer.
template <class I> HRESULT QueryGraph(CMoviePreviewWnd* wnd, I** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(wnd->GetFilterGraph(&graph, false)) || !graph)
        return E_FAIL;
    return graph->QueryInterface(__uuidof(I), reinterpret_cast<void**>(out));
}
} // namespace

HRESULT CMoviePreviewWnd::GetMediaEventEx(IMediaEventEx** out)
{
    return QueryGraph(this, out);
}
HRESULT CMoviePreviewWnd::GetMediaSeeking(IMediaSeeking** out)
{
    return QueryGraph(this, out);
}
HRESULT CMoviePreviewWnd::GetMediaControl(IMediaControl** out)
{
    return QueryGraph(this, out);
}
HRESULT CMoviePreviewWnd::GetVideoWindow(IVideoWindow** out)
{
    return QueryGraph(this, out);
}

HRESULT CMoviePreviewWnd::GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    CComPtr<IBasicVideo> video;
    if (FAILED(QueryGraph(this, &video.p)) || !video)
        return E_FAIL;
    return video->GetSourcePosition(left, top, width, height);
}

// ---- cached times ----

void CMoviePreviewWnd::SetCached(LONGLONG position, LONGLONG stop)
{
    // Both times change under one lock, so GetCached can't return a new position with an old stop.
    std::lock_guard<std::mutex> lock(m_timeLock);
    m_rtPosition = position;
    m_rtStop = stop;
}

void CMoviePreviewWnd::SetCachedPosition(LONGLONG position)
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    m_rtPosition = position;
}

void CMoviePreviewWnd::GetCached(LONGLONG* position, LONGLONG* stop) const
{
    // Either pointer may be null when the caller wants just the other time.
    std::lock_guard<std::mutex> lock(m_timeLock);
    if (position)
        *position = m_rtPosition;
    if (stop)
        *stop = m_rtStop;
}

// Length of a frame in 100 ns units, truncated: 25 fps gives 400000, 30 fps gives 333333. The
// result is 0 when the rate is unknown, so callers must not divide by it.
LONGLONG CMoviePreviewWnd::FrameDuration(bool lower)
{
    double rate = 0;
    GetFrameRate(&rate, lower);
    return rate > 0 ? static_cast<LONGLONG>(kSecond / rate) : 0;
}

// ---- opening ----

void CMoviePreviewWnd::ShowOpenError(const CString& text)
{
    AfxMessageBox(text, MB_OK);
}

HRESULT CMoviePreviewWnd::OpenFile(CString path)
{
    // The window's own file only: the movie window's Close would bring its
    // timeline back.
    CMoviePreviewWnd::Close();
    {
        std::lock_guard<std::mutex> lock(m_graphLock);
        m_strPath = path;
    }
    CComPtr<IGraphBuilder> graph;
    if (FAILED(tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph))) || !graph)
        return E_FAIL;
    CComPtr<IMediaDet> det;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet),
                                            reinterpret_cast<void**>(&det))) ||
        !det)
        return E_FAIL;
    const bool named = SUCCEEDED(PutMediaDetFilename(det, SysAllocString(path)));
    const bool dv = named && IsDv(det);
    const bool sound = named && HasAudio(det);
    // The detector is released before the graph opens the same file for rendering.
    det = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_graphLock);
        // The graph has to be stored before UpdateVideoWindow and Stop below, since Stop reaches
        // it through GetFilterGraph.
        m_pFilterGraph = graph;
    }

    // Our graph renders sound only into a renderer already in it.
    auto addSound = [&] {
        CComPtr<IBaseFilter> audio;
        if (sound)
            QVXDSTimeline::AddFilter(graph, CLSID_DSoundRender, u"Default DirectSound Device", &audio);
    };
    CComPtr<IBaseFilter> renderer;
    bool rendered = false;
    // The renderers go in before RenderFile, which tries filters already in the graph when it
    // connects the streams.
    HRESULT hr = QVXDSTimeline::AddFilter(graph, CLSID_VideoMixingRenderer, kRendererName, &renderer);
    bool plainToo = true;
    // The second mixing renderer is tried only if the first failed and the video isn't DV. If it
    // goes in, the file is rendered at once and the plain renderer is left out. In the other cases
    // the plain renderer is added too, even beside a first mixing renderer that worked.
    if (FAILED(hr) && !dv) {
        renderer = nullptr;
        if (SUCCEEDED(QVXDSTimeline::AddFilter(graph, CLSID_VideoMixingRenderer9, kRendererName, &renderer))) {
            plainToo = false;
            addSound();
            hr = graph->RenderFile(path, nullptr);
            rendered = true;
        }
    }
    if (plainToo) {
        CComPtr<IBaseFilter> plain;
        const HRESULT added = QVXDSTimeline::AddFilter(graph, CLSID_VideoRenderer, kRendererName, &plain);
        if (FAILED(added)) {
            PREVIEW_TRACE("QVXDSTimeline::AddFilter( m_pFilterGraph, CLSID_VideoRenderer, strwFilterNameVideo, "
                          "&pVideoRenderer )");
            return added;
        }
    }
    // Rendering happens once: this is skipped if the branch with the second mixing renderer has
    // already done it.
    if (!rendered) {
        addSound();
        hr = graph->RenderFile(path, nullptr);
    }

    if (CComQIPtr<IBasicVideo> video(graph.p); video) {
        video->SetDefaultSourcePosition();
        video->SetDefaultDestinationPosition();
    }
    UpdateVideoWindow(true, false);
    // Stop pauses the graph and queues a seek to 0, so a freshly opened file rests at its start
    // rather than playing.
    Stop();

    // A partial render is a success code that FAILED would miss. The user is told, but the file
    // stays open with the streams that did render.
    if (hr == VFW_S_PARTIAL_RENDER) {
        CString format, text;
        format.LoadString(IDS_PREVIEW_PARTIAL_RENDER);
        text.Format(format, path.GetString());
        ShowOpenError(text);
    } else if (FAILED(hr)) {
        CString text;
        if (hr == static_cast<HRESULT>(0x80040111u))
            text.Format(u"Error: No codec available to render this file. (%s)", path.GetString());
        else
            text.Format(u"Error opening the file for preview. (%s)", path.GetString());
        ShowOpenError(text);
        CMoviePreviewWnd::Close();
    }
    return hr;
}

int CMoviePreviewWnd::Close()
{
    m_hDrain = nullptr;
    CComPtr<IGraphBuilder> graph;
    {
        std::lock_guard<std::mutex> lock(m_graphLock);
        // The graph is taken out of the member under the lock but stopped outside it. Other
        // threads find no graph from here on, and they don't wait on the lock while the filters
        // stop.
        graph.Attach(m_pFilterGraph.Detach());
        m_strPath.Empty();
    }
    if (graph) {
        if (CComQIPtr<IMediaControl> control(graph.p); control)
            control->Stop();
        // With AutoShow off, the video window doesn't show itself again when the graph changes
        // state.
        if (CComQIPtr<IVideoWindow> window(graph.p); window)
            window->put_AutoShow(OAFALSE);
    }
    graph = nullptr;
    m_nPlayState = kStopped;
    m_nLeft = m_nTop = m_nWidth = m_nHeight = 0;
    EnableScrollBarCtrl(SB_HORZ, false);
    EnableScrollBarCtrl(SB_VERT, false);
    return 1;
}

// ---- queries ----

LONGLONG CMoviePreviewWnd::GetDuration()
{
    CComPtr<IMediaSeeking> seeking;
    LONGLONG duration = 0;
    // Any failure gives 0, which callers can't tell from an empty file. SeekThread then has no
    // valid range and returns S_FALSE.
    if (FAILED(GetMediaSeeking(&seeking)) || !seeking || FAILED(seeking->GetDuration(&duration)))
        return 0;
    return duration;
}

int CMoviePreviewWnd::IsLoaded()
{
    std::lock_guard<std::mutex> lock(m_graphLock);
    return m_pFilterGraph ? 1 : 0;
}
int CMoviePreviewWnd::IsPlaying()
{
    // While a seek interrupts playing, the state is kSeekWhilePlaying, and a loaded file is then
    // neither playing, paused nor stopped by these three queries.
    return IsLoaded() && m_nPlayState == kPlaying;
}
int CMoviePreviewWnd::IsPaused()
{
    return IsLoaded() && m_nPlayState == kPaused;
}
int CMoviePreviewWnd::IsStopped()
{
    // With no file loaded the window counts as stopped, whatever the state says.
    return !IsLoaded() || m_nPlayState == kStopped;
}

LONGLONG CMoviePreviewWnd::GetPosition(bool live)
{
    if (!IsLoaded())
        return 0;
    // Unless it is playing, the cached position is returned. Seek writes it before queuing, so the
    // target shows at once although the graph hasn't moved yet. Pass live to ask the graph itself.
    if (m_nPlayState != kPlaying && !live) {
        LONGLONG position = 0;
        GetCached(&position, nullptr);
        return position;
    }
    CComPtr<IMediaSeeking> seeking;
    LONGLONG current = 0;
    // A graph that can't tell its position gives -1, while no graph at all gives 0.
    if (FAILED(GetMediaSeeking(&seeking)) || !seeking || FAILED(seeking->GetCurrentPosition(&current)))
        return -1;
    return current;
}

int CMoviePreviewWnd::GetFrameRate(double* fps)
{
    GetFrameRate(fps, false);
    return 1;
}

HRESULT CMoviePreviewWnd::GetFrameRate(double* fps, bool lowerOfVideoAndAudio)
{
    // A success code doesn't promise a rate: with nothing loaded the call returns 0 and *fps is 0.
    // Callers therefore test the rate. Each call on a loaded file opens it again in a new
    // detector, so keep the result rather than asking repeatedly.
    if (!fps)
        return E_POINTER;
    *fps = 0;
    if (!CMoviePreviewWnd::IsLoaded())
        return 0;
    CComPtr<IMediaDet> det;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet),
                                            reinterpret_cast<void**>(&det))) ||
        FAILED(PutMediaDetFilename(det, SysAllocString(GetPath()))))
        return E_FAIL;
    LONG count = 0;
    det->get_OutputStreams(&count);
    double video = 0, audio = 0;
    for (LONG i = 0; i < count; ++i) {
        GUID type{};
        double rate = 0;
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamType(&type)) ||
            FAILED(det->get_FrameRate(&rate)))
            continue;
        // If there are several streams of one type, the last one read sets the rate.
        if (type == MEDIATYPE_Video)
            video = rate;
        else if (type == MEDIATYPE_Audio)
            audio = rate;
    }
    if (video == 0 && audio == 0)
        return E_FAIL;
    *fps = video;
    // Video wins and audio stands in when there is no video. With the flag set the lower of the
    // two counts: video 30 and audio 25 give 25.
    if (video == 0)
        *fps = audio;
    else if (lowerOfVideoAndAudio && audio != 0)
        *fps = std::min(video, audio);
    return S_OK;
}

HRESULT CMoviePreviewWnd::GetGraphState(LONG* state)
{
    if (state)
        *state = 0;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaControl(&control)) || !control)
        return E_FAIL;
    OAFilterState s = 0;
    // A timeout of 0 means no waiting, so during a change of state the result can be a success
    // code saying that the state isn't final.
    const HRESULT hr = control->GetState(0, &s);
    if (state)
        *state = static_cast<LONG>(s);
    return hr;
}

// ---- playing ----

int CMoviePreviewWnd::Play()
{
    PlayRange(-1, -1);
    return 1;
}

// Plays from the cached position to stop. If the window is paused, PlayRange replaces both values
// with the cached ones.
int CMoviePreviewWnd::PlayTo(LONGLONG stop)
{
    LONGLONG position = 0;
    GetCached(&position, nullptr);
    PlayRange(position, stop);
    return 1;
}

HRESULT CMoviePreviewWnd::PlayRange(LONGLONG start, LONGLONG stop)
{
    // A seek still waiting in the queue would move the graph after playing has begun.
    ClearPendingSeeks();
    CComPtr<IMediaSeeking> seeking;
    HRESULT hr = GetMediaSeeking(&seeking);
    if (FAILED(hr) || !seeking) {
        PREVIEW_TRACE("GetMediaSeeking( &pMediaSeeking )");
        return FAILED(hr) ? hr : E_FAIL;
    }
    CComPtr<IMediaControl> control;
    hr = GetMediaControl(&control);
    if (FAILED(hr) || !control) {
        PREVIEW_TRACE("GetMediaControl( &pMediaControl )");
        return FAILED(hr) ? hr : E_FAIL;
    }
    LONGLONG current = 0, graphStop = 0;
    seeking->GetPositions(&current, &graphStop);
    const int state = m_nPlayState;
    // Resuming ignores the arguments and uses the cached pair. After an interrupted seek the cache
    // already holds its target, so dropping the queued seek above doesn't lose it.
    if (state == kPaused || state == kSeekWhilePlaying)
        GetCached(&start, &stop);
    m_nPlayState = kPlaying;
    // A value of -1 means unspecified: the stop then comes from the graph and the start from the
    // cache.
    if (stop == -1)
        stop = graphStop;
    if (start == -1)
        GetCached(&start, nullptr);
    double rate = 0;
    GetFrameRate(&rate, false);
    // For a 10 s file at 25 fps, the limit below is 100000000 - 2 * 400000 = 99200000, and a graph
    // past it restarts at 0. An unknown rate counts as a frame of 1 unit.
    const LONGLONG frame = rate > 0 ? static_cast<LONGLONG>(kSecond / rate) : 1;
    LONGLONG duration = 0;
    seeking->GetDuration(&duration);
    // Playing at the end starts over.
    if (current > duration - 2 * frame)
        start = 0;
    hr = seeking->SetPositions(&start, kAbsolute, &stop, kAbsolute);
    // The cache gets the times the graph returned, which may differ from those asked for.
    SetCached(start, stop);
    return control->Run();
}

int CMoviePreviewWnd::Pause()
{
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaSeeking(&seeking)) || !seeking || FAILED(GetMediaControl(&control)) || !control)
        return 0;
    // The graph is paused before its position is read, so the cache holds the place where it
    // halted. PlayRange resumes from there.
    control->Pause();
    LONGLONG current = 0, stop = 0;
    seeking->GetPositions(&current, &stop);
    SetCached(current, stop);
    m_nPlayState = kPaused;
    return 1;
}

int CMoviePreviewWnd::Stop()
{
    ClearPendingSeeks();
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaControl(&control)) || !control)
        return 0;
    // The graph is paused, not stopped; the queued seek then takes it to the start.
    const HRESULT hr = control->Pause();
    if (FAILED(hr)) {
        PREVIEW_TRACE("pMediaControl->Pause()");
        return hr;
    }
    Seek(0, -1, false);
    // This has to follow Seek, which turns kPlaying into kSeekWhilePlaying. Set earlier, the final
    // state wouldn't be reliably kStopped.
    m_nPlayState = kStopped;
    return 1;
}

HRESULT CMoviePreviewWnd::StopWhenReady()
{
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaControl(&control)) || !control)
        return E_FAIL;
    return control->StopWhenReady();
}

void CMoviePreviewWnd::RefreshFrame()
{
    CComPtr<IMediaControl> control;
    CComPtr<IMediaSeeking> seeking;
    if (FAILED(GetMediaControl(&control)) || !control || FAILED(GetMediaSeeking(&seeking)) || !seeking)
        return;
    OAFilterState state = 0;
    // Waits up to 1000 ms for a pending change of state, then sets the cached times again so that
    // the frame is delivered anew.
    control->GetState(1000, &state);
    LONGLONG position = 0, stop = 0;
    GetCached(&position, &stop);
    seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning);
}

// ---- seeking ----

int CMoviePreviewWnd::SeekTo(LONGLONG t, int)
{
    // Unlike Seek, this runs on the caller's thread without marking playback as interrupted or
    // dropping the seeks that wait.
    SetCachedPosition(t);
    SeekThread(t, -1, true);
    return 1;
}

HRESULT CMoviePreviewWnd::Seek(LONGLONG start, LONGLONG stop, bool now)
{
    if (start >= 0)
        SetCachedPosition(start);
    int playing = kPlaying;
    // Only a playing window is marked, in one atomic step, so a paused or stopped state isn't
    // overwritten. SeekThread looks for this mark to decide whether it must pause the graph.
    m_nPlayState.compare_exchange_strong(playing, kSeekWhilePlaying);
    if (now) {
        // Older queued seeks are dropped, or they would run later and undo this one.
        ClearPendingSeeks();
        return SeekThread(start, stop, true);
    }
    QueueAction(new PreviewAction{PreviewAction::Seek, start, stop}, false);
    return 0;
}

HRESULT CMoviePreviewWnd::SetPositionDirect(LONGLONG t)
{
    CComPtr<IMediaSeeking> seeking;
    const HRESULT hr = GetMediaSeeking(&seeking);
    if (FAILED(hr) || !seeking)
        return FAILED(hr) ? hr : E_FAIL;
    const LONGLONG frame = FrameDuration(false);
    LONGLONG duration = GetDuration();
    // Except for 0, the target moves one frame on, up to the last unit of the file: at 25 fps,
    // 400000 becomes 800000.
    if (frame > 0 && t != 0)
        t = std::min(t + frame, duration - 1);
    OnGraphSeek(t);
    seeking->SetPositions(&t, kAbsolute, &duration, kAbsolute);
    return 0;
}

HRESULT CMoviePreviewWnd::SeekThread(LONGLONG rtStart, LONGLONG rtStop, bool)
{
    CComPtr<IMediaSeeking> seeking;
    CComPtr<IMediaControl> control;
    if (FAILED(GetMediaSeeking(&seeking)) || !seeking || FAILED(GetMediaControl(&control)) || !control)
        return E_FAIL;
    int seekWhilePlaying = kSeekWhilePlaying;
    // The exchange lets just one seek take the mark and pause the graph. After it the window is
    // paused, so playing doesn't resume by itself.
    if (m_nPlayState.compare_exchange_strong(seekWhilePlaying, kPaused)) {
        control->Pause();
        if (rtStart == -1)
            GetCached(&rtStart, nullptr);
    } else if (rtStart == 0 && rtStop == -1) {
        control->Pause();
    } else if (rtStart == -1) {
        GetCached(&rtStart, nullptr);
    }
    if (rtStop == -1)
        rtStop = GetDuration();
    // The start must lie before the stop. With a duration of 0 this gives -1, and the seek ends
    // with S_FALSE before the graph is positioned.
    rtStart = std::min(rtStart, rtStop - 1);
    if (rtStart < 0)
        return S_FALSE;
    // The requested start is cached before the clamp and the alignment below, so the graph's real
    // position can differ from it.
    SetCached(rtStart, rtStop);

    double rate = 0;
    GetFrameRate(&rate, true);
    const LONGLONG d = rate > 0 ? static_cast<LONGLONG>(kSecond / rate) : 0;
    // Keeps the start two frames short of the stop: at 25 fps with a stop of 100000000, the last
    // start is 99200000. In a range shorter than that the start becomes 0.
    rtStart = std::clamp<LONGLONG>(rtStart, 0, std::max<LONGLONG>(rtStop - 2 * d, 0));

    LONGLONG p = rtStart, stop = rtStop;
    OnGraphSeek(p);
    HRESULT hr = seeking->SetPositions(&p, kAbsolute, &stop, kAbsolute);
    // Frame alignment: a position that took a few 100-ns units into a
    // frame, or that ended just short of the next one, moves on a frame.
    const LONGLONG moved = p - rtStart;
    // Rounded to a whole unit, while d is truncated: at 30000/1001 fps this is 333667 and d is
    // 333666. The position is reduced to its part within a second first, which is small enough for
    // a float to hold exactly.
    const float frameLength = rate > 0 ? static_cast<float>(static_cast<int>(kSecond / rate + 0.5)) : 1.0f;
    auto offsets = [&](float* f, float* g) {
        if (rate <= 0) {
            *f = *g = 0;
            return;
        }
        *f = std::fmod(static_cast<float>(p % kSecond), frameLength);
        *g = frameLength - *f;
    };
    float f = 0, g = 0;
    offsets(&f, &g);
    // A first remainder of 1 to 10 units is close enough to the frame start and is left alone.
    // This is decided once, before the loop.
    const bool allowed = !(f > 0 && f <= 10 && f == std::floor(f));
    // At 25 fps, a returned p of 400100 leaves f = 100, so p becomes 400100 + 400000 + 16000 =
    // 816100. If the graph keeps that, f is 16100 and the loop ends. The extra d / rate pushes the
    // position clear of the frame edge. A graph that moved the request by exactly 1 unit is
    // accepted as it is.
    while (((f > 0 && f < 300) || (g > 63 && g < 500)) && moved != 1 && allowed && rate > 0) {
        p = std::min(p + d + static_cast<LONGLONG>(d / rate), rtStop - 1);
        stop = rtStop;
        OnGraphSeek(p);
        hr = seeking->SetPositions(&p, kAbsolute, &stop, kAbsolute);
        // Near the stop, p is capped at rtStop - 1 and could come back unchanged each time, so the
        // loop must end here.
        if (p >= rtStop - d)
            break;
        offsets(&f, &g);
    }
    return hr;
}

// ---- steps ----

int CMoviePreviewWnd::StepForward()
{
    // The live position is used because alignment may have put the graph elsewhere than the cached
    // request.
    LONGLONG t = std::min(GetPosition(true), GetDuration());
    double rate = 0;
    GetFrameRate(&rate);
    // One frame from where it is, at the file's rate (or the period the
    // movie window keeps for its timeline).
    double period = m_dFramePeriod.load();
    if (period <= 0 && rate > 0)
        period = 1.0 / rate;
    t += static_cast<LONGLONG>(period * kSecond);
    Seek(t, -1, true);
    return 1;
}

int CMoviePreviewWnd::StepBackward()
{
    double rate = 0;
    GetFrameRate(&rate);
    // With no known rate a step is a third of a second, which also avoids dividing by 0.
    if (rate == 0)
        rate = 3;
    const LONGLONG t = std::max<LONGLONG>(GetPosition(true) - static_cast<LONGLONG>(kSecond / rate), 0);
    Seek(t, -1, true);
    return 1;
}

int CMoviePreviewWnd::JumpForward()
{
    double rate = 0;
    GetFrameRate(&rate);
    const LONGLONG frame = rate > 0 ? static_cast<LONGLONG>(kSecond / rate) : 0;
    // Aims 1.8 frames before the end. For 10 s at 25 fps that is 100000000 - 720000 = 99280000,
    // which SeekThread then limits to 99200000.
    Seek(std::max<LONGLONG>(GetDuration() - frame * 9 / 5, 0), -1, false);
    return 1;
}

int CMoviePreviewWnd::JumpBack()
{
    // A start of 0 with no stop is also the pair for which SeekThread pauses the graph.
    Seek(0, -1, false);
    return 1;
}

// ---- the queue ----

void CMoviePreviewWnd::QueueAction(PreviewAction* action, bool runNow)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        auto seek = std::find_if(m_queue.begin(), m_queue.end(),
                                 [](const PreviewAction* a) { return a->kind == PreviewAction::Seek; });
        // The queue owns the action from here on. A waiting seek gives its place to the new
        // action, so rapid seeking keeps at most one seek in the queue and the newest target wins.
        if (seek != m_queue.end()) {
            delete *seek;
            *seek = action;
        } else {
            m_queue.push_back(action);
        }
    }
    // An earlier shutdown leaves this flag set, and the loop would then end without running the
    // action.
    m_bQueueStop = 0;
    if (runNow) {
        QueueLoop(false);
        return;
    }
    if (!m_bQueueRunning)
        StartQueueThread();
}

void CMoviePreviewWnd::StartQueueThread()
{
    // A finished thread stays joinable, and assigning a new one over it would terminate the
    // process.
    if (m_queueThread.joinable())
        m_queueThread.join();
    {
        std::lock_guard<std::mutex> lock(m_doneLock);
        m_bDone = false;
    }
    // Set before the thread starts, so that the thread's own reset to 0 can't be overwritten.
    m_bQueueRunning = 1;
    m_queueThread = std::thread([this] {
        QueueLoop(true);
        m_bQueueRunning = 0;
        std::lock_guard<std::mutex> lock(m_doneLock);
        m_bDone = true;
        m_doneChanged.notify_all();
    });
}

void CMoviePreviewWnd::QueueLoop(bool worker)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!m_bQueueStop) {
        PreviewAction* action = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (!m_queue.empty()) {
                action = m_queue.front();
                m_queue.erase(m_queue.begin());
                // Counted under the same lock as the removal, so IsQueueIdle can't see an empty
                // queue while an action taken from it hasn't been counted.
                ++m_nRunningActions;
            }
        }
        if (!action) {
            // Run on the caller's thread, the loop ends with the queue.
            if (!worker)
                return;
        } else {
            if (action->kind == PreviewAction::Seek)
                SeekThread(action->start, action->stop, true);
            else if (action->kind == PreviewAction::Play)
                PlayRange(action->start, action->stop);
            // The action is freed and the count lowered only after it has run, so the queue isn't
            // idle until the seek or play has returned.
            delete action;
            --m_nRunningActions;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CMoviePreviewWnd::ClearPendingSeeks()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Going from the back, an erase shifts only entries already visited. Queued plays stay, and an
    // action already running is no longer in the queue.
    for (size_t i = m_queue.size(); i-- > 0;) {
        if (m_queue[i]->kind == PreviewAction::Seek) {
            delete m_queue[i];
            m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool CMoviePreviewWnd::IsQueueIdle()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.empty() && m_nRunningActions == 0;
}

void CMoviePreviewWnd::ClearQueue()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (PreviewAction* a : m_queue)
        delete a;
    m_queue.clear();
}

void CMoviePreviewWnd::StopQueueThread()
{
    m_bQueueStop = 1;
    if (!m_queueThread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_doneLock);
    // The condition also covers a thread that finished before the wait began. After 2000 ms
    // without an answer the thread is left joinable, and EndQueueThread joins it without a limit.
    if (m_doneChanged.wait_for(lock, std::chrono::milliseconds(2000), [this] { return m_bDone; })) {
        lock.unlock();
        m_queueThread.join();
    }
}
