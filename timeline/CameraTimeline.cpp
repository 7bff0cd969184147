// The camera timeline: the camera group with its transition and camera
// compositions, camera clips and blanks on tracks of their own, their
// placement records, the camera group's format, and the operations of the
// editing timeline that it extends.
#include <timeline/CTimeline.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/TimelineGraph_p.h>

#include <resources/manager/timeline_ids.h>

#include <media/facts/QVXDShowFacts.h>

#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstdlib>

// Keeps a second video group, the camera, beside the editing timeline's screen video, and wires it
// into the preview or production graph. The group is found through m_nCameraGroup and holds a
// transition composition and a camera composition, where each clip or blank gets a track of its
// own. m_bCameraInPIP, set by whichever kind of content was added last, picks the path at
// connection time. When set, the group feeds the zoom filter's second input and the placements
// come from m_arrPIPInfos; otherwise it runs through grabber, converter and renderer. The
// placement records are shared with the zoom filter and guarded by the record lock, while changes
// to the timeline itself go under QVXDSTimelineLock.
CTimeline::CTimeline(HWND hwndPump, BOOL bCreateAudioGroup, BOOL bCreateGroups, BOOL bUseAudio)
    : QVXDSTimeline(hwndPump, bCreateGroups, bUseAudio)
{
    CreateCameraPreviewFilters();
    if (bCreateAudioGroup && !HasAudioGroup())
        CreateAudioGroup(nullptr);
    if (bCreateGroups) {
        if (!HasCameraGroup())
            CreateCameraGroup();
        AddCameraComps();
    }
}

CTimeline::CTimeline(const CTimeline& src, BOOL bInitializeEngine) : QVXDSTimeline(src, bInitializeEngine)
{
    // The group index and composition numbers are taken over as they stand, so they fit only while
    // the base class copy keeps the groups in the source's order. The three preview filters are
    // not shared; the copy starts with null pointers for them.
    m_bCameraInPIP = src.m_bCameraInPIP;
    m_nCameraGroup = src.m_nCameraGroup;
    m_hCameraWnd = src.m_hCameraWnd;
    m_nCameraCompNum = src.m_nCameraCompNum;
    m_nCameraTransCompNum = src.m_nCameraTransCompNum;
    // The source may be edited or read by a running graph during the copy, so its own lock is
    // held. The cast is needed because src is const.
    CSingleLock lock(const_cast<CTimeline&>(src).GetRecordLock(), TRUE);
    // Each record is cloned because DeletePIPInfos deletes what its array points to; shared
    // pointers would be deleted twice. Null entries are dropped, so positions in the copy can
    // differ from the source.
    for (INT_PTR i = 0; i < src.m_arrPIPInfos.GetSize(); ++i)
        if (src.m_arrPIPInfos[i])
            m_arrPIPInfos.Add(new CPIPInfo(*src.m_arrPIPInfos[i]));
}

CTimeline::~CTimeline()
{
    // The video window is hidden first and then detached from its owner, before the renderer is
    // released. Detaching a visible window would show it as a top-level window for a moment.
    if (CComQIPtr<IVideoWindow> window = m_pCameraRenderer) {
        window->put_Visible(OAFALSE);
        window->put_Owner(0);
    }
    DeletePIPInfos();
    m_pCameraRenderer = m_pCameraConverter = m_pCameraGrabber = nullptr;
}

void CTimeline::DeletePIPInfos()
{
    // A frame being drawn reads these records under the same lock, so deletion waits for it. The
    // array object itself stays, because the zoom filter holds its address.
    CSingleLock lock(GetRecordLock(), TRUE);
    for (INT_PTR i = 0; i < m_arrPIPInfos.GetSize(); ++i)
        delete m_arrPIPInfos[i];
    m_arrPIPInfos.RemoveAll();
}

// ---- camera group ----

HRESULT CTimeline::CreateCameraGroup()
{
    if (!m_pTimeline) {
        const HRESULT hr = CreateTimelineObject(m_pTimeline);
        if (FAILED(hr))
            return hr;
    }
    // An existing group is kept, so repeated calls neither add a second one nor change
    // m_nCameraGroup.
    if (HasCameraGroup())
        return S_OK;
    CComPtr<IAMTimelineGroup> group;
    if (const HRESULT hr = AddEmptyGroup(group); FAILED(hr))
        return hr;
    CComBSTR name(u"Camera Group");
    group->SetGroupName(name);
    // Only the major type is known here; size and rate follow in SetCameraGroupFormat.
    // GetCameraGroup tests for this major type, so without it the new group would not be
    // recognised.
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    group->SetMediaType(&mt);
    // The new group sits at the end, so its index is the old count: with groups 0 and 1 present it
    // becomes 2 and the count 3.
    m_nCameraGroup = m_nGroupCount++;
    return S_OK;
}

BOOL CTimeline::HasCameraGroup()
{
    CComPtr<IAMTimelineGroup> group;
    return SUCCEEDED(GetCameraGroup(&group));
}

HRESULT CTimeline::GetCameraGroup(IAMTimelineGroup** group)
{
    if (!group)
        return E_INVALIDARG;
    *group = nullptr;
    CComPtr<IAMTimelineGroup> found;
    if (m_nCameraGroup == -1 || FAILED(GetGroupAt(m_nCameraGroup, &found)) || !found)
        return E_FAIL;
    // The index alone could point at an audio group, so the group's type is checked as well.
    // GetMediaType may allocate a format block, which is freed on both outcomes.
    AM_MEDIA_TYPE mt{};
    found->GetMediaType(&mt);
    const bool video = mt.majortype == MEDIATYPE_Video;
    FreeMediaType(mt);
    if (!video)
        return E_FAIL;
    *group = found.Detach();
    return S_OK;
}

HRESULT CTimeline::GetCameraGroupObj(IAMTimelineObj** group)
{
    // Unlike GetCameraGroup, this hands out the object at the index without looking at its media
    // type.
    if (!group || m_nCameraGroup == -1 || !m_pTimeline)
        return E_FAIL;
    *group = nullptr;
    if (FAILED(m_pTimeline->GetGroup(group, m_nCameraGroup)) || !*group)
        return E_FAIL;
    return S_OK;
}

HRESULT CTimeline::GetCameraComp(IAMTimelineComp** comp, int number)
{
    if (!comp)
        return E_FAIL;
    *comp = nullptr;
    if (!HasCameraGroup())
        return E_FAIL;
    return GetGroupComp(m_nCameraGroup, number, comp);
}

HRESULT CTimeline::AddCameraComps()
{
    HRESULT hr = S_OK;
    if (!HasCameraGroup() && FAILED(hr = CreateCameraGroup()))
        return hr;
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(hr = GetCameraGroup(&group)))
        return hr;
    CComPtr<IAMTimelineComp> trans, camera;
    // Each composition is added only if its number finds none, so the call can be repeated. With
    // the default numbers the transition composition is 0 and goes in first, and the camera
    // composition is 1. The transition composition gets two tracks, one for each side of a
    // transition.
    if (FAILED(GetCameraComp(&trans, GetCameraTransCompNum()))) {
        CComPtr<IAMTimelineTrack> from, to;
        if (FAILED(hr = AddCompToGroup(group, &trans, GetCameraTransCompNum())) ||
            FAILED(hr = AddTrackToComp(trans, &from, -1)) || FAILED(hr = AddTrackToComp(trans, &to, -1)))
            return hr;
    }
    if (FAILED(GetCameraComp(&camera, GetCameraCompNum())) &&
        FAILED(hr = AddCompToGroup(group, &camera, GetCameraCompNum())))
        return hr;
    return S_OK;
}

HRESULT CTimeline::SetCameraGroupFormat(int width, int height, double fps)
{
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(GetCameraGroup(&group)))
        return E_FAIL;
    // A zero size is what GetMaxCameraProperties reports when no camera clip could be measured,
    // for example on an empty composition. The group still needs a valid format then.
    if (width == 0 || height == 0) {
        width = 320;
        height = 240;
    }
    CMediaType mt;
    HRESULT hr = VideoMediaType(width, height, mt);
    if (FAILED(hr))
        return hr;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.Format());
    // Four bytes a pixel: 320 by 240 gives 307200. The absolute value covers a negative height,
    // which marks a top-down picture.
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(std::abs(width * 4 * height));
    if (FAILED(hr = group->SetMediaType(&mt)))
        return hr;
    // The rate is rounded to a whole number: 29.97 becomes 30, and 0.4 becomes 0 and is then
    // replaced by 10.
    const int rate = static_cast<int>(fps + 0.5);
    group->SetOutputFPS(rate == 0 ? 10.0 : rate);
    return S_OK;
}

HRESULT CTimeline::UpdateCameraGroupFormat()
{
    // AddCameraSource calls this with the timeline lock already held, and GetMaxCameraProperties
    // takes it once more, so the lock has to be re-entrant on one thread.
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    int width = 0, height = 0;
    double fps = 0;
    // The result is not needed: on failure the sizes keep what was found so far, and zeros get the
    // default size in SetCameraGroupFormat.
    GetMaxCameraProperties(&width, &height, &fps, nullptr);
    // The automatic rate never goes below 10, so a clip of 5 frames a second gives 10. A custom
    // rate replaces it without that floor, so a custom 5 stays 5.
    double rate = std::max(fps, 10.0);
    if (m_pMovieConfig && !m_pMovieConfig->GetInt(u"AutomaticFramerate"))
        rate = m_pMovieConfig->GetInt(u"CustomFramerate");
    return SetCameraGroupFormat(width, height, rate);
}

HRESULT CTimeline::GetMaxCameraProperties(int* width, int* height, double* fps, int* bitDepth)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE) || !width || !height || !fps)
        return E_FAIL;
    *width = *height = 0;
    *fps = 0;
    if (bitDepth)
        *bitDepth = 0;
    CComPtr<IAMTimelineComp> camera;
    HRESULT hr = GetCameraComp(&camera, GetCameraCompNum());
    if (FAILED(hr))
        return hr;
    long n = 0;
    camera->VTrackGetCount(&n);
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(hr = camera->GetVTrack(&obj, i)))
            return hr;
        CComQIPtr<IAMTimelineTrack> track(obj);
        if (!track)
            return E_NOINTERFACE;
        for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
            CComBSTR name;
            CComQIPtr<IAMTimelineSrc>(src)->GetMediaName(&name);
            int hasVideo = 0, hasAudio = 0, w = 0, h = 0, depth = 0;
            LONGLONG length = 0;
            double rate = 0;
            // A source whose file cannot be measured is skipped rather than failing the whole
            // query. Each maximum is taken on its own: clips of 640 by 480 and 320 by 600 give 640
            // by 600, a size neither clip has.
            if (FAILED(QVXDShowFacts::GetMediaInformation(CStringFromBSTR(name), &hasVideo, &hasAudio, &length, &w, &h,
                                                          &rate, &depth, nullptr, FALSE, nullptr)))
                continue;
            *width = std::max(*width, w);
            *height = std::max(*height, std::abs(h));
            *fps = std::max(*fps, rate);
            if (bitDepth)
                *bitDepth = std::max(*bitDepth, depth);
        }
    }
    return S_OK;
}

HRESULT CTimeline::GetCameraTrackInfo(int track, int* width, int* height, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    CComPtr<IAMTimelineComp> camera;
    HRESULT hr = GetCameraComp(&camera, GetCameraCompNum());
    if (FAILED(hr))
        return hr;
    CComPtr<IAMTimelineObj> obj;
    if (FAILED(camera->GetVTrack(&obj, track)) || !obj)
        return E_FAIL;
    CComQIPtr<IAMTimelineTrack> t(obj);
    if (!t)
        return E_FAIL;
    if (FAILED(hr = GetTrackStartStop(t, start, stop)))
        return hr;
    int w = 0, h = 0;
    for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(t)) {
        CComBSTR name;
        CComQIPtr<IAMTimelineSrc>(src)->GetMediaName(&name);
        int sw = 0, sh = 0, depth = 0;
        double rate = 0;
        // A source that cannot be measured leaves the maxima alone, so a track without a readable
        // file reports 0 by 0 and still succeeds.
        if (SUCCEEDED(QVXDShowFacts::GetVideoDimensions(CStringFromBSTR(name), &sw, &sh, &rate, &depth))) {
            w = std::max(w, sw);
            h = std::max(h, std::abs(sh));
        }
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return S_OK;
}

// ---- camera content ----

HRESULT CTimeline::AddCameraSource(CString file, REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mediaStart,
                                   REFERENCE_TIME mediaStop, BOOL bShift, BOOL bUpdateFormat)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE) || file.IsEmpty())
        return E_FAIL;
    if (start < 0)
        start = 0;
    // A negative stop stands for the whole file: a 5 second file placed at 20 seconds ends at 25.
    if (stop < 0)
        stop = start + QVXDShowFacts::GetStreamLength(file);
    // A reversed range drops the requested start as well: start 30 and stop 10 with a 5 second
    // file becomes 0 to 5.
    if (stop < start) {
        start = 0;
        stop = QVXDShowFacts::GetStreamLength(file);
    }
    if (mediaStart < 0)
        mediaStart = 0;
    if (mediaStop < 0)
        mediaStop = QVXDShowFacts::GetStreamLength(file);
    // The same rule for the part of the file that is played: a reversed range means the whole
    // file.
    if (mediaStop < mediaStart) {
        mediaStart = 0;
        mediaStop = QVXDShowFacts::GetStreamLength(file);
    }
    // Tested before anything is shifted or added, so a file without video leaves the existing
    // tracks as they were.
    if (!QVXDShowFacts::HasVideoStream(file))
        return E_FAIL;
    CComPtr<IAMTimelineComp> camera;
    HRESULT hr = GetCameraComp(&camera, GetCameraCompNum());
    if (FAILED(hr))
        return hr;
    // Room is made before the new track exists, so the new clip is not moved by its own shift. A
    // clip from 20 to 25 shifts by 5 seconds.
    if (bShift)
        ShiftObjects(camera, start, stop - start, FALSE, FALSE);
    // Every clip gets a new track at the end. AddCameraPIPClip relies on this when it takes the
    // last track as the one just added.
    CComPtr<IAMTimelineTrack> track;
    if (FAILED(hr = AddTrackToComp(camera, &track, -1)))
        return hr;
    CComBSTR name(file);
    if (FAILED(hr = AddSourceToTrack(track, name, start, stop, mediaStart, mediaStop, TRUE, 0)))
        return hr;
    if (bUpdateFormat)
        UpdateCameraGroupFormat();
    return S_OK;
}

HRESULT CTimeline::AddCameraClip(CString file, REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mediaStart,
                                 REFERENCE_TIME mediaStop, BOOL bShift, BOOL bUpdateFormat)
{
    // The mode belongs to the whole timeline, not to the clip, so this also changes how the camera
    // tracks already present are shown.
    m_bCameraInPIP = FALSE;
    return AddCameraSource(file, start, stop, mediaStart, mediaStop, bShift, bUpdateFormat);
}

HRESULT CTimeline::AddCameraPIPClip(CString file, RECT* placement, REFERENCE_TIME start, REFERENCE_TIME stop,
                                    REFERENCE_TIME mediaStart, REFERENCE_TIME mediaStop, BOOL bShift, float opacity,
                                    BOOL bUpdateFormat)
{
    m_bCameraInPIP = TRUE;
    if (FAILED(AddCameraSource(file, start, stop, mediaStart, mediaStop, bShift, bUpdateFormat)))
        return E_FAIL;
    CComPtr<IAMTimelineComp> camera;
    if (FAILED(GetCameraComp(&camera, GetCameraCompNum())))
        return E_FAIL;
    long tracks = 0;
    GetTrackCount(&tracks, camera);
    // AddCameraSource has just appended the clip's track, so with three tracks the new one has
    // index 2.
    const int last = static_cast<int>(tracks) - 1;
    int width = 0, height = 0;
    REFERENCE_TIME a = 0, b = 0;
    // The times are read back from the track instead of using the arguments, since AddCameraSource
    // replaces negative and reversed values. The same call gives the picture size that the record
    // keeps as its reference size.
    const HRESULT hr = GetCameraTrackInfo(last, &width, &height, &a, &b);
    if (FAILED(hr))
        return hr;
    auto* info = new CPIPInfo();
    info->m_rtStart = a;
    info->m_rtStop = b;
    info->m_rcPlacement = placement ? *placement : RECT{0, 0, 0, 0};
    info->m_nRefWidth = width;
    info->m_nRefHeight = height;
    info->m_fOpacity = opacity;
    info->m_nCameraTrack = last;
    // The record is filled in before the lock is taken and added under it, so a frame sees either
    // no record or a complete one. The array owns it from here on.
    CSingleLock lock(GetRecordLock(), TRUE);
    m_arrPIPInfos.Add(info);
    return S_OK;
}

HRESULT CTimeline::AddCameraBlank(REFERENCE_TIME start, REFERENCE_TIME end, DWORD, DWORD, BOOL bShift)
{
    // A blank also switches the timeline to picture in picture, but it adds no placement record.
    m_bCameraInPIP = TRUE;
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    CComPtr<IAMTimelineComp> camera;
    HRESULT hr = GetCameraComp(&camera, GetCameraCompNum());
    if (FAILED(hr))
        return hr;
    if (bShift)
        ShiftObjects(camera, start, end - start, FALSE, FALSE);
    CComPtr<IAMTimelineTrack> track;
    CComPtr<IAMTimelineObj> node;
    // The chain stops at the first failure and hr keeps that step's code. The times are set before
    // SrcAdd because the track places a source by them.
    if (FAILED(hr = AddTrackToComp(camera, &track, -1)) ||
        FAILED(hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE)) ||
        FAILED(hr = node->SetStartStop(start, end)) || FAILED(hr = node->SetSubObjectGUID(CLSID_ColorSource)) ||
        FAILED(hr = track->SrcAdd(node)))
        return hr;
    return S_OK;
}

HRESULT CTimeline::SetPIPPlacement(const RECT& placement, float opacity)
{
    CSingleLock lock(GetRecordLock(), TRUE);
    if (m_arrPIPInfos.IsEmpty())
        return E_FAIL;
    // Every record gets the same placement and opacity; there is no way here to move a single
    // clip's inset.
    for (INT_PTR i = 0; i < m_arrPIPInfos.GetSize(); ++i) {
        m_arrPIPInfos[i]->m_rcPlacement = placement;
        m_arrPIPInfos[i]->m_fOpacity = opacity;
    }
    return S_OK;
}

HRESULT CTimeline::CreateCameraPreviewFilters()
{
    if (m_bNoVideo)
        return E_FAIL;
    // The pointer is emptied first, so creating the filters again releases the earlier one instead
    // of overwriting it.
    auto create = [](REFCLSID clsid, CComPtr<IBaseFilter>& out) {
        out = nullptr;
        return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_OF(IBaseFilter), reinterpret_cast<void**>(&out));
    };
    create(CLSID_SampleGrabber, m_pCameraGrabber);
    create(CLSID_Colour, m_pCameraConverter);
    HRESULT hr = E_FAIL;
    // The renderers are tried in this order until one can be created. The returned code speaks for
    // the renderer alone; a grabber or converter that could not be created stays null.
    for (REFCLSID renderer : {CLSID_VideoMixingRenderer, CLSID_VideoMixingRenderer9, CLSID_VideoRenderer})
        if (SUCCEEDED(hr = create(renderer, m_pCameraRenderer)))
            break;
    return hr;
}

// ---- replaced operations ----

HRESULT CTimeline::GetMaxProperties(int* width, int* height, double* fps, int* bitDepth)
{
    const HRESULT hr = QVXDSTimeline::GetMaxProperties(width, height, fps, bitDepth);
    // Zeros from the base class, as for a timeline without measurable video, become usable
    // defaults. The base result is still returned, so a caller can get filled values together with
    // a failure code.
    if (width && *width == 0)
        *width = 800;
    if (height && *height == 0)
        *height = 600;
    if (bitDepth && *bitDepth == 0)
        *bitDepth = 16;
    if (fps && *fps == 0)
        *fps = 5.0;
    return hr;
}

// The zoom filter pairs each screen frame with the camera picture of the
// same start and drops a frame that has none, so the inset's camera group
// runs at a whole multiple of the screen's rate: a slower camera (10 frames
// a second under a 30-frame screen) would drop two frames of three and the
// first frames after a seek.
void CTimeline::PutCameraOnScreenGrid(IAMTimelineGroup* camera)
{
    CComPtr<IAMTimelineGroup> screen;
    double screenFps = 0, cameraFps = 0;
    // Without two positive rates there is no ratio to work with, and the camera keeps its rate.
    if (FAILED(GetVideoGroup(&screen)) || FAILED(screen->GetOutputFPS(&screenFps)) ||
        FAILED(camera->GetOutputFPS(&cameraFps)) || screenFps <= 0 || cameraFps <= 0)
        return;
    const double ratio = cameraFps / screenFps;
    // A camera already at a whole multiple, such as 60 over 30, is left alone. The small tolerance
    // absorbs floating point error in the division.
    if (std::abs(ratio - std::round(ratio)) < 1e-9 && ratio >= 1)
        return;
    // Rounded up so that the camera is not slowed down: 10 over 30 gives 30, and 45 over 30 gives
    // 1.5, then 2, so 60.
    camera->SetOutputFPS(screenFps * std::max(1.0, std::ceil(ratio)));
}

HRESULT CTimeline::InitializeRenderEngine(BOOL production)
{
    CComPtr<IAMTimelineGroup> camera;
    if (SUCCEEDED(GetCameraGroup(&camera))) {
        // The preview mode and the rate are set on the group before the base class initializes the
        // engine, so that it starts with them.
        camera->SetPreviewMode(!production);
        if (m_bCameraInPIP)
            PutCameraOnScreenGrid(camera);
    }
    return QVXDSTimeline::InitializeRenderEngine(production);
}

HRESULT CTimeline::AddFiltersToGraph(BOOL production)
{
    // The three filters serve the separate camera window. In picture in picture the zoom filter
    // takes the camera frames directly, and these would stand unconnected in the graph.
    if (!m_bCameraInPIP && HasCameraGroup()) {
        CComPtr<IGraphBuilder> graph;
        if (FAILED(GetFilterGraph(&graph)))
            return E_FAIL;
        const struct {
            IBaseFilter* filter;
            const char16_t* name;
        } filters[] = {{m_pCameraGrabber, u"Camera Sample Grabber"},
                       {m_pCameraConverter, u"Color Converter"},
                       {m_pCameraRenderer, u"Camera Video Renderer"}};
        for (const auto& f : filters)
            if (f.filter)
                graph->AddFilter(f.filter, f.name);
    }
    return QVXDSTimeline::AddFiltersToGraph(production);
}

HRESULT CTimeline::ConnectPins(IGraphBuilder* graph, IPin* out, IPin* in)
{
    if (!graph || !out || !in)
        return E_FAIL;
    // The pin itself is asked as well, so a success code without an actual connection does not
    // count.
    auto connected = [out] {
        CComPtr<IPin> to;
        return SUCCEEDED(out->ConnectedTo(&to)) && to;
    };
    CMediaType mt;
    mt.InitMediaType();
    out->ConnectionMediaType(&mt);
    if (graph->ConnectDirect(out, in, &mt) == S_OK && connected())
        return S_OK;
    // Connect, unlike ConnectDirect, may put converter filters between the two pins.
    return graph->Connect(out, in) == S_OK && connected() ? S_OK : E_FAIL;
}

HRESULT CTimeline::ConnectFiltersInGraph()
{
    // The screen's part is connected first, and its result is the answer whenever there is no
    // camera window to feed: in picture in picture, without video, or with no camera track.
    const HRESULT base = QVXDSTimeline::ConnectFiltersInGraph();
    CComPtr<IAMTimelineComp> camera;
    long tracks = 0;
    if (m_bCameraInPIP || !HasCameraGroup() || m_bNoVideo || FAILED(GetCameraComp(&camera, GetCameraCompNum())) ||
        FAILED(GetTrackCount(&tracks, camera)) || tracks == 0)
        return base;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetFilterGraph(&graph)))
        return E_FAIL;
    CComPtr<IPin> groupPin, grabberIn, grabberOut, converterIn, converterOut, rendererIn;
    if (m_pRenderEngine)
        m_pRenderEngine->GetGroupOutputPin(m_nCameraGroup, &groupPin);
    GetInputPin(m_pCameraGrabber, &grabberIn, 0);
    GetOutputPin(m_pCameraGrabber, &grabberOut, 0);
    GetInputPin(m_pCameraConverter, &converterIn, 0);
    GetOutputPin(m_pCameraConverter, &converterOut, 0);
    ConnectPins(graph, groupPin, grabberIn);
    HRESULT hr = ConnectPins(graph, grabberOut, converterIn);
    if (SUCCEEDED(GetInputPin(m_pCameraRenderer, &rendererIn, 0))) {
        hr = graph->Connect(converterOut, rendererIn);
        CComQIPtr<IVideoWindow> window(m_pCameraRenderer);
        // The window settings wait for the connection, because a video renderer refuses most of
        // them while its input is unconnected. With automatic showing off, starting the graph does
        // not open the window.
        if (hr == S_OK && window) {
            window->put_AutoShow(OAFALSE);
            if (m_hCameraWnd)
                window->put_Owner(reinterpret_cast<OAHWND>(m_hCameraWnd));
            hr = window->put_WindowStyle(0x44000000); // child window, clip siblings
        }
    }
    return hr;
}

HRESULT CTimeline::ConnectZoomFilter(IGraphBuilder* graph, IPin* preZoomIn, IPin* preZoomOut, IPin* postZoomIn)
{
    if (!m_bCameraInPIP)
        return QVXDSTimeline::ConnectZoomFilter(graph, preZoomIn, preZoomOut, postZoomIn);
    CComPtr<IPin> mainIn, pipIn, zoomOut;
    if (FAILED(GetInputPin(m_pZoomFilter, &mainIn, 0)) || !graph)
        return E_FAIL;
    // Input 0 of the zoom filter takes the screen and input 1 the camera.
    GetInputPin(m_pZoomFilter, &pipIn, 1);
    GetOutputPin(m_pZoomFilter, &zoomOut, 0);
    CComPtr<IAMTimelineComp> camera;
    long tracks = 0;
    // If the second input, the group or its tracks are lacking, the inset stays unconnected and
    // the screen path below is still built.
    if (pipIn && HasCameraGroup() && !m_bNoVideo && SUCCEEDED(GetCameraComp(&camera, GetCameraCompNum())) &&
        SUCCEEDED(GetTrackCount(&tracks, camera)) && tracks > 0) {
        CComPtr<IPin> groupPin;
        if (m_pRenderEngine && SUCCEEDED(m_pRenderEngine->GetGroupOutputPin(m_nCameraGroup, &groupPin)))
            graph->Connect(groupPin, pipIn);
    }
    CMediaType mt;
    mt.InitMediaType();
    // The type already agreed upstream is offered to the zoom filter, so the screen frames can
    // pass without a conversion.
    if (preZoomIn)
        preZoomIn->ConnectionMediaType(&mt);
    graph->ConnectDirect(preZoomOut, mainIn, &mt);
    if (zoomOut)
        graph->Connect(zoomOut, postZoomIn);
    return S_OK;
}

HRESULT CTimeline::SetTrackSizes(IZoomPIPFilter* zoom)
{
    CComPtr<IAMTimelineComp> video;
    HRESULT hr = GetVideoComp(&video, GetVideoCompNum());
    if (FAILED(hr))
        return hr;
    // Emptied first, so that calling this again for the same filter replaces the sizes instead of
    // adding to them.
    zoom->ClearMovieSizeInfo();
    long tracks = 0;
    GetTrackCount(&tracks, video);
    for (int i = 0; i < tracks; ++i) {
        int w = 0, h = 0;
        REFERENCE_TIME start = 0, stop = 0;
        if (FAILED(hr = GetVidTrackInfo(i, &w, &h, &start, &stop)))
            return hr;
        zoom->AddMovieSizeInfo(w, h, start, stop);
    }
    return S_OK;
}

HRESULT CTimeline::ResetZoomBackground(int width, int height, int mode, BOOL zoomEnabled, BOOL disableSlowZooms)
{
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (!zoom)
        return E_FAIL;
    const HRESULT hr = SetTrackSizes(zoom);
    if (FAILED(hr))
        return hr;
    // Frames read the camera records under the lock their edits take.
    zoom->SetRecordLock(GetRecordLock());
    // The filter gets the address of the array, so a later SetPIPPlacement shows in the next
    // frames without another call.
    zoom->SetPIPInfoArray(&m_arrPIPInfos);
    zoom->SetOutputSize(width, height, 0, mode);
    zoom->SetZoomEnabled(zoomEnabled);
    zoom->SetDisableSlowZooms(disableSlowZooms);
    zoom->SetShowZoomRects(m_bShowZoomRects);
    zoom->SetBackgroundColor(0xFF000000);
    return S_OK;
}

HRESULT CTimeline::AddMovieZoomFilter(IGraphBuilder* graph, int width, int height, int sizeMode, int reserved,
                                      BOOL zoomWhenNoSettings)
{
    if (!graph)
        return E_FAIL;
    const char16_t* name = u"Plindorex ZoomPIP Filter";
    // The filter is created once and kept in m_pZoomFilter; a later graph gets the same one added
    // again.
    if (m_pZoomFilter) {
        tavex::timeline::AddToGraph(graph, m_pZoomFilter, name);
    } else {
        CComPtr<IBaseFilter> created;
        AddFilter(graph, CLSID_ZoomFilter, name, &created);
        m_pZoomFilter = created;
    }
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (!m_pZoomFilter || !zoom) {
        AfxMessageBox(IDS_TIMELINE_ZOOM_INIT, MB_ICONERROR);
        return E_FAIL;
    }
    SetZoomSwitches(zoom, zoomWhenNoSettings);
    const HRESULT hr = SetTrackSizes(zoom);
    if (FAILED(hr))
        return hr;
    // Frames read the keyframes and camera records under the lock their
    // edits take.
    zoom->SetRecordLock(GetRecordLock());
    zoom->SetPIPInfoArray(&m_arrPIPInfos);
    zoom->SetOutputSize(width, height, reserved, sizeMode);
    // The zoom keyframes are handed over here and not in ResetZoomBackground, so this has to run
    // before that call for a new filter.
    zoom->SetZoomInfoArray(&m_arrZoomInfo);
    zoom->SetShowZoomRects(m_bShowZoomRects);
    return S_OK;
}

HRESULT CTimeline::SetCameraWindow(HWND owner)
{
    // Kept even when the renderer is not there or not connected yet; ConnectFiltersInGraph applies
    // it once the renderer has its input.
    m_hCameraWnd = owner;
    CComQIPtr<IVideoWindow> window(m_pCameraRenderer);
    if (!window)
        return E_FAIL;
    if (owner)
        window->put_Owner(reinterpret_cast<OAHWND>(owner));
    window->put_AutoShow(OAFALSE);
    return window->put_Visible(OAFALSE);
}

void CTimeline::SetZoomInPreview(BOOL zoom)
{
    // The value is not stored here, so without a zoom filter the call has no effect; it has to
    // follow AddMovieZoomFilter.
    if (CComQIPtr<IZoomPIPFilter> filter = m_pZoomFilter)
        filter->SetReservedFlag(zoom);
}

HRESULT CTimeline::GrabCameraFrame(REFERENCE_TIME t, Gdiplus::Bitmap** bitmap)
{
    if (!bitmap)
        return E_FAIL;
    *bitmap = nullptr;
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    HRESULT hr = CaptureFrame(m_pCameraGrabber, t, __LINE__,
                              u"CComQIPtr(pFilterGraph) failed for IMediaControl in GrabCameraFrame()",
                              u"CComQIPtr(pFilterGraph) failed for IMediaSeeking in GrabCameraFrame()");
    if (FAILED(hr))
        return hr;
    int width = 0, height = 0;
    double fps = 0;
    // The size decides how much of the captured picture is kept. If it stays zero, no bitmap is
    // made and the call ends in E_FAIL.
    GetMaxCameraProperties(&width, &height, &fps, nullptr);
    // The captured bits and their format are shared members, so the lock is held until the picture
    // has been copied out and dropped.
    std::unique_lock<std::mutex> capture(m_captureLock);
    // The format block has to hold a whole VIDEOINFOHEADER before it is read as one.
    if (m_bCaptureReady && m_pCaptureFormat && m_nCaptureFormatLength >= sizeof(VIDEOINFOHEADER)) {
        const BITMAPINFOHEADER& header = reinterpret_cast<const VIDEOINFOHEADER*>(m_pCaptureFormat)->bmiHeader;
        std::unique_ptr<Gdiplus::Bitmap> whole(
            tavex::timeline::BitmapOfDib(header, m_pCaptureBits, size_t(m_nCaptureLength)));
        if (whole && width > 0 && height > 0)
            *bitmap = new (std::nothrow)
                Gdiplus::Bitmap(whole->copy(0, 0, width, height).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Dropped on failure too, so an old frame cannot be taken for the next one. This runs under
    // m_captureLock, a std::mutex, so DropCapture must not lock it again.
    DropCapture();
    return *bitmap ? S_OK : E_FAIL;
}

HRESULT CTimeline::SetOverlayTransitions(IOverlayFilter* filter)
{
    if (!filter)
        return S_OK;
    // The list is rebuilt from m_arrTransitions each time; without clearing, a second call would
    // add every transition twice.
    filter->ClearTransitions();
    CComPtr<IAMTimelineObj> group;
    GetVideoGroupObj(&group);
    for (INT_PTR i = 0; i < m_arrTransitions.GetSize(); ++i) {
        const tagTRANSITION* r = m_arrTransitions[i];
        if (!r)
            continue;
        // Copies are taken because FixTimes rounds them in place to the group's frame boundaries,
        // and the stored transition must keep its times. At 10 frames a second, 2600000 (0.26
        // seconds) becomes 3000000.
        REFERENCE_TIME start = r->rtStart, stop = r->rtStop;
        if (group)
            group->FixTimes(&start, &stop);
        filter->AddTransition(start, stop, r->strTransName);
    }
    return S_OK;
}

HRESULT CTimeline::SetVideoGroupFormat(int width, int height, double fps)
{
    CComPtr<IAMTimelineGroup> camera;
    // The camera follows the screen's rate, but its size stays its own. A zero or negative rate
    // leaves it unchanged.
    if (SUCCEEDED(GetCameraGroup(&camera)) && fps > 0)
        camera->SetOutputFPS(fps);
    return QVXDSTimeline::SetVideoGroupFormat(width, height, fps);
}

void CTimeline::OnGroupRemoved(int index)
{
    QVXDSTimeline::OnGroupRemoved(index);
    // Groups behind a removed one move down: with the camera at 2, removing group 0 makes it 1,
    // while removing a later group changes nothing.
    if (m_nCameraGroup > index)
        --m_nCameraGroup;
}

HRESULT CTimeline::ClearTimeline()
{
    QVXDSTimeline::ClearTimeline();
    // Forgotten before the group is made anew. With the old index, HasCameraGroup could find
    // another video group there and CreateCameraGroup would return without adding one.
    m_nCameraGroup = -1;
    DeletePIPInfos();
    CreateCameraGroup();
    return AddCameraComps();
}

HRESULT CTimeline::ResetTimeline()
{
    QVXDSTimeline::ResetTimeline();
    // The group is rebuilt as in ClearTimeline, but the placement records are kept.
    m_nCameraGroup = -1;
    CreateCameraGroup();
    return AddCameraComps();
}
