// The graph behind the render engine's group pins, for preview and for a
// production: the video chain through the colour stages, the grabbers,
// ZoomPIP and Overlay to a renderer (or the compressor), the audio chain to
// the audio renderer, rebuilds, the audio switch and the grabbers' callback.
#include <filters/OverlayFilter.h>
#include <interfaces/LibraryInterfaces.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/TimelineGraph_p.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/Converters.h>

#include <platform/com/ComRuntime.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Builds and wires the graph that plays or produces the timeline. UpdateFilterGraph gives the
// engine a fresh timeline and a new graph, then calls InitializeRenderEngine, which connects the
// front end, adds the filters and joins them. That order matters: the group pins come from the
// front end, and pins are joined only inside one graph. Video runs through a grabber, optionally
// zoom and a second grabber, then overlay and a converter; audio goes straight to its renderer.
// Filters are held in members and reused across rebuilds. SampleCB stores a sample under
// m_captureLock for a waiting thread.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// The ForceColor class and graph name of an output bit depth; 16 bits is
// pinned to RGB555 whatever the name says.
struct ForceColorKind {
    GUID clsid;
    const char16_t* name;
};

ForceColorKind ForceColorOf(int depth)
{
    switch (depth) {
    case 8:
        return {CLSID_ForceColor8, u"Plindorex ForceColor 8"};
    case 16:
        return {CLSID_ForceColor555, u"Plindorex ForceColor 565"};
    case 32:
        return {CLSID_ForceColor32, u"Plindorex ForceColor 32"};
    // A depth of 0, or any other not listed, is treated as 24 bits.
    default:
        return {CLSID_ForceColor24, u"Plindorex ForceColor 24"};
    }
}

HRESULT CreateFilter(REFCLSID clsid, CComPtr<IBaseFilter>& out)
{
    // The old filter is released first, because the address of a filled CComPtr must not be handed
    // out for writing. After a failure out is therefore null, not the former filter.
    out = nullptr;
    return tavex::dshow::CreateInstance(clsid, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&out));
}

// The group's media type as its pin offers it (with the frame time the
// render engine adds); the group's own when the pin offers none.
HRESULT GroupType(IAMTimelineGroup* group, IPin* pin, CMediaType& mt)
{
    CComPtr<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* first = nullptr;
    if (pin && SUCCEEDED(pin->EnumMediaTypes(&types)) && types && types->Next(1, &first, nullptr) == S_OK && first) {
        mt.Set(*first);
        // The enumerator allocates the type for its caller, so it is freed once mt has taken it
        // over.
        DeleteMediaType(first);
        return S_OK;
    }
    return group->GetMediaType(&mt);
}

// The settings' frame rate; 0, the default, means automatic: the sources'
// largest rate stays (a stored 0 / 1 would otherwise make 10 frames a second).
double SettingsFrameRate(const QVXDSMovieConfig* config)
{
    if (!config)
        return 0;
    const int scale = config->GetInt(u"AviFRScale");
    // A rate of 30000 over a scale of 1001 gives about 29.97. A scale of 0 skips the division and
    // counts as automatic.
    return scale != 0 ? double(config->GetInt(u"AviFRRate")) / scale : 0;
}

// mt is emptied first, so a missing or unconnected pin leaves a blank type. The callers go on with
// that and do not look at the result.
HRESULT ConnectionType(IPin* pin, CMediaType& mt)
{
    mt.InitMediaType();
    return pin ? pin->ConnectionMediaType(&mt) : E_POINTER;
}

} // namespace

namespace tavex::timeline {

// A null filter gives a null pin, which lets callers ask for the pins of stages that may not
// exist.
CComPtr<IPin> FirstPin(IBaseFilter* filter, bool input)
{
    CComPtr<IPin> pin;
    if (filter)
        (input ? QVXDSTimeline::GetInputPin(filter, &pin, 0) : QVXDSTimeline::GetOutputPin(filter, &pin, 0));
    return pin;
}

CString FilterName(IBaseFilter* filter)
{
    FILTER_INFO info{};
    if (!filter || FAILED(filter->QueryFilterInfo(&info)))
        return {};
    // QueryFilterInfo hands out a counted reference to the graph. Without this release the graph
    // would never go away.
    if (info.pGraph)
        info.pGraph->Release();
    return CString(info.achName);
}

// Tells whether the filter belongs to this very graph; a filter in another graph, or in none,
// gives false.
bool InGraph(IBaseFilter* filter, IGraphBuilder* graph)
{
    FILTER_INFO info{};
    if (!filter || !graph || FAILED(filter->QueryFilterInfo(&info)))
        return false;
    const bool in = info.pGraph && info.pGraph == static_cast<IFilterGraph*>(graph);
    if (info.pGraph)
        info.pGraph->Release();
    return in;
}

// A filter already in this graph counts as success, so kept filters can be passed on every rebuild
// without being added twice. One still held by another graph is not taken out here; EmptyGraph
// does that beforehand.
HRESULT AddToGraph(IGraphBuilder* graph, IBaseFilter* filter, LPCWSTR name)
{
    if (!graph || !filter)
        return E_POINTER;
    if (InGraph(filter, graph))
        return S_OK;
    return graph->AddFilter(filter, name);
}

} // namespace tavex::timeline

using tavex::timeline::AddToGraph;
using tavex::timeline::FilterName;
using tavex::timeline::FirstPin;
using tavex::timeline::InGraph;

// The result reflects the old Video Renderer alone. The two mixing renderers may be missing
// without a report, since the code that picks a renderer falls back from one to the next.
HRESULT QVXDSTimeline::CreateFilters()
{
    if (m_bNoVideo)
        return S_OK;
    if (FAILED(CreateFilter(CLSID_Overlay, m_pOverlayFilter)))
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_Overlay in CreateFilters()");
    if (FAILED(CreateFilter(CLSID_SampleGrabber, m_pPreZoomSG)))
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_SampleGrabber in CreateFilters()");
    CreateFilter(CLSID_VideoMixingRenderer, m_pVMR7);
    CreateFilter(CLSID_VideoMixingRenderer9, m_pVMR9);
    const HRESULT hr = CreateFilter(CLSID_VideoRenderer, m_pVideoRenderer);
    if (FAILED(hr) || !m_pVideoRenderer)
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_VideoRenderer in CreateFilters()");
    return hr;
}

// A front end that fails to connect is reported and the steps go on. The result only tells whether
// there is a graph to work with.
HRESULT QVXDSTimeline::InitializeRenderEngine(BOOL production)
{
    CComPtr<IAMTimelineGroup> video, audio;
    // The groups get their mode before ConnectFrontEnd, which builds the front end from them.
    if (SUCCEEDED(GetVideoGroup(&video)))
        video->SetPreviewMode(!production);
    if (SUCCEEDED(GetAudioGroup(&audio)))
        audio->SetPreviewMode(!production);
    if (!m_pRenderEngine || FAILED(m_pRenderEngine->ConnectFrontEnd()))
        TIMELINE_REPORT("ConnectFrontEnd() failed in InitializeRenderEngine()");
    AddFiltersToGraph(production);
    ConnectFiltersInGraph();
    CComPtr<IGraphBuilder> graph;
    const HRESULT hr = GetFilterGraph(&graph);
    if (FAILED(hr))
        return hr;
    CComPtr<IVideoWindow> window;
    // Keeps the renderer from showing its window by itself as soon as the graph runs.
    if (SUCCEEDED(GetVideoWindow(&window)) && window)
        window->put_AutoShow(OAFALSE);
    return S_OK;
}

// Puts the filters into the graph without joining them; ConnectFiltersInGraph does that next. The
// members it leaves null matter as much as those it fills, because the connecting step reads them
// to choose its path.
HRESULT QVXDSTimeline::AddFiltersToGraph(BOOL production)
{
    CComPtr<IAMTimelineGroup> video, audio;
    if (!m_bNoVideo)
        GetVideoGroup(&video);
    if (!m_bNoAudio)
        GetAudioGroup(&audio);
    // Mode 5 is the default; mode 1 is used when a production has StretchToFit set.
    int width = 0, height = 0, depth = 0, mode = 5;
    double fps = 0;
    if (video) {
        GetMaxProperties(&width, &height, &fps, &depth);
        if (production) {
            // GetOutputSize overwrites width and height, so the sources' largest size is saved for
            // SetOutputFormat, which needs both.
            const int largestWidth = width, largestHeight = height;
            GetOutputSize(&width, &height);
            CMediaType mt;
            if (FAILED(video->GetMediaType(&mt))) {
                TIMELINE_REPORT("GetMediaType() failed in AddFiltersToGraph()");
            } else if (mt.majortype != GUID_NULL) {
                if (const double rate = SettingsFrameRate(m_pMovieConfig); rate != 0)
                    fps = rate;
                mode = m_pMovieConfig && m_pMovieConfig->GetInt(u"StretchToFit") ? 1 : 5;
                SetOutputFormat(mode, width, height, fps, largestWidth, largestHeight, TRUE);
                // A BitsPixel of 0 leaves the depth found from the sources.
                const int setting = m_pMovieConfig ? m_pMovieConfig->GetInt(u"BitsPixel") : 0;
                if (setting != 0)
                    depth = setting;
            }
        }
    }
    CComPtr<IGraphBuilder> graph;
    HRESULT hr = GetFilterGraph(&graph);
    if (video && graph) {
        if (depth == 0)
            GetOutputBitDepth(&depth);
        if (production) {
            hr = AddMovieColorFilter(graph, depth, 1);
        } else {
            // A preview starts without colour stages. ConnectFiltersInGraph then tries each direct
            // connection first and adds a stage only where that is refused.
            m_pTransFilter1 = m_pColorFilter1 = m_pTransFilter2 = m_pColorFilter2 = nullptr;
        }
        hr = AddMovieOverlayFilter(graph, TRUE, production);
        if (production || m_bZoomInPreview) {
            hr = AddMovieZoomFilter(graph, width, height, mode, 0, TRUE);
            hr = AddMovieSGFilter(graph, FALSE);
        } else {
            // With no zoom filter ConnectZoomFilter fails, and the first grabber is joined
            // directly to the overlay.
            m_pZoomFilter = nullptr;
        }
        hr = AddMovieSGFilter(graph, TRUE);
        if (!m_bNoVideoRenderer) {
            // VMR7 is preferred, then VMR9, then the old renderer, recorded as 1, 0 and 2.
            // ConnectFiltersInGraph and RendererInterface use the same numbers, so the three must
            // change together.
            if (m_pVMR7) {
                hr = AddToGraph(graph, m_pVMR7, u"VMR7");
                if (FAILED(hr))
                    TIMELINE_REPORT("AddFilter( m_pVMR7 ) failed in AddFiltersToGraph()");
                m_nRendererInUse = 1;
            } else if (m_pVMR9) {
                hr = AddToGraph(graph, m_pVMR9, u"VMR9");
                if (FAILED(hr))
                    TIMELINE_REPORT("AddFilter( m_pVMR9 ) failed in AddFiltersToGraph()");
                m_nRendererInUse = 0;
            } else if (m_pVideoRenderer) {
                hr = AddToGraph(graph, m_pVideoRenderer, u"Video Renderer");
                if (FAILED(hr))
                    TIMELINE_REPORT("AddFilter( m_pVideoRenderer ) failed in AddFiltersToGraph()");
                m_nRendererInUse = 2;
            }
            if (m_pVMR7 && !m_pIVMR7VideoWindow) {
                if (FAILED(
                        m_pVMR7->QueryInterface(IID_OF(IVideoWindow), reinterpret_cast<void**>(&m_pIVMR7VideoWindow))))
                    TIMELINE_REPORT("m_pVMR7->QueryInterface() failed for IID_IVideoWindow in AddFiltersToGraph()");
            } else if (m_pVMR9 && !m_pIVMR9VideoWindow) {
                if (FAILED(
                        m_pVMR9->QueryInterface(IID_OF(IVideoWindow), reinterpret_cast<void**>(&m_pIVMR9VideoWindow))))
                    TIMELINE_REPORT("m_pVMR9->QueryInterface() failed for IID_IVideoWindow in AddFiltersToGraph()");
            } else if (m_pVideoRenderer && !m_pIVideoWindow) {
                if (FAILED(m_pVideoRenderer->QueryInterface(IID_OF(IVideoWindow),
                                                            reinterpret_cast<void**>(&m_pIVideoWindow))))
                    TIMELINE_REPORT(
                        "m_pVideoRenderer->QueryInterface() failed for IID_IVideoWindow in AddFiltersToGraph()");
            }
        }
    }
    if (audio && graph) {
        if (m_pAudioRenderer) {
            CLSID clsid{};
            if (FAILED(m_pAudioRenderer->GetClassID(&clsid)))
                TIMELINE_REPORT("Failed to get the clsid of the Audio Renderer");
            CComPtr<IBaseFilter> sound;
            // A null renderer here can be the fallback of an earlier build. DirectSound is tried
            // again each time, and if it still fails the null renderer stays.
            if (clsid == CLSID_NullRenderer && SUCCEEDED(CreateFilter(CLSID_DSoundRender, sound)))
                m_pAudioRenderer = sound;
            hr = AddToGraph(graph, m_pAudioRenderer, u"Plindorex Audio Renderer");
        } else {
            // The null renderer swallows the samples without sound, so the audio chain has an end
            // to connect to when DirectSound is not available.
            if (FAILED(CreateFilter(CLSID_DSoundRender, m_pAudioRenderer)))
                CreateFilter(CLSID_NullRenderer, m_pAudioRenderer);
            hr = m_pAudioRenderer ? graph->AddFilter(m_pAudioRenderer, u"Plindorex Audio Renderer") : E_FAIL;
        }
    }
    return hr;
}

// Expects the filters to be in the graph already. A failed connection is mostly reported and
// passed over; a missing media control, group pin or converter ends the call. The result is that
// of the last connection tried.
HRESULT QVXDSTimeline::ConnectFiltersInGraph()
{
    CComPtr<IGraphBuilder> graph;
    GetFilterGraph(&graph);
    CComQIPtr<IMediaControl> control(graph);
    if (!control) {
        TIMELINE_REPORT("CComQIPtr<pGraph> failed for IMediaControl in ConnectFiltersInGraph()");
        return E_FAIL;
    }
    CComPtr<IAMTimelineGroup> video, audio;
    if (!m_bNoVideo)
        GetVideoGroup(&video);
    if (!m_bNoAudio)
        GetAudioGroup(&audio);
    // Pins can be joined only while the filters are stopped. GetState then gives a pending change
    // up to 200 ms to finish.
    control->Stop();
    OAFilterState state = 0;
    control->GetState(200, &state);
    HRESULT hr = S_OK;
    if (video && HasVideoTracks()) {
        // Pins of absent filters come out null here. Those of the colour stages are read again
        // below once the stages have been created.
        CComPtr<IPin> colorIn = FirstPin(m_pColorFilter1, true), transOut = FirstPin(m_pTransFilter1, false);
        CComPtr<IPin> colorOut = FirstPin(m_pColorFilter1, false), transIn = FirstPin(m_pTransFilter1, true);
        CComPtr<IPin> overlayIn = FirstPin(m_pOverlayFilter, true), overlayOut = FirstPin(m_pOverlayFilter, false);
        CComPtr<IPin> preIn = FirstPin(m_pPreZoomSG, true), preOut = FirstPin(m_pPreZoomSG, false);
        CComPtr<IPin> postIn = FirstPin(m_pPostZoomSG, true), postOut = FirstPin(m_pPostZoomSG, false);
        CComPtr<IPin> outColorIn = FirstPin(m_pColorFilter2, true), outColorOut = FirstPin(m_pColorFilter2, false);
        CComPtr<IPin> outTransIn = FirstPin(m_pTransFilter2, true), outTransOut = FirstPin(m_pTransFilter2, false);
        IBaseFilter* renderer = nullptr;
        int rendererNumber = 0;
        const char16_t* rendererName = u"";
        // Follows the same preference as AddFiltersToGraph, so that the renderer joined is the one
        // that was added.
        if (!m_bNoVideoRenderer) {
            if (m_pVMR7)
                renderer = m_pVMR7, rendererNumber = 1, rendererName = u"VMR7";
            else if (m_pVMR9)
                renderer = m_pVMR9, rendererNumber = 0, rendererName = u"VMR9";
            else if (m_pVideoRenderer)
                renderer = m_pVideoRenderer, rendererNumber = 2, rendererName = u"Video Renderer";
        }
        CComPtr<IPin> rendererIn = FirstPin(renderer, true);

        CComPtr<IPin> groupPin;
        if (!m_pRenderEngine || FAILED(m_pRenderEngine->GetGroupOutputPin(m_nVideoPin, &groupPin)) || !groupPin) {
            TIMELINE_REPORT("GetGroupOutputPin(m_nVideoPin) failed in ConnectFiltersInGraph()");
            return E_FAIL;
        }
        CMediaType groupType;
        if (FAILED(GroupType(video, groupPin, groupType)))
            TIMELINE_REPORT("GetMediaType() failed in ConnectFiltersInGraph()");

        bool direct = false;
        // Without a first stage the group pin is offered directly to the first grabber. Only when
        // that is refused are a converter and a 32-bit ForceColor put between them.
        if (!m_pTransFilter1) {
            hr = graph->ConnectDirect(groupPin, preIn, &groupType);
            direct = SUCCEEDED(hr);
            if (!direct) {
                hr = AddMovieColorFilter(graph, 32, 0);
                // The stage has just been created, so the pins read at the top are still null and
                // must be fetched anew.
                colorIn = FirstPin(m_pColorFilter1, true), colorOut = FirstPin(m_pColorFilter1, false);
                transIn = FirstPin(m_pTransFilter1, true), transOut = FirstPin(m_pTransFilter1, false);
            }
        } else {
            hr = AddMovieColorFilter(graph, 32, 0);
        }
        if (!direct) {
            hr = graph->ConnectDirect(groupPin, colorIn, &groupType);
            if (FAILED(hr))
                TIMELINE_REPORT("ConnectDirect( pGroupOutputVideoPin, pColorInputPin, &VidGroupMediaType ) failed in "
                                "ConnectFiltersInGraph()");
            // Connect, unlike ConnectDirect, may insert further filters to make the two pins
            // agree.
            hr = graph->Connect(colorOut, transIn);
            if (FAILED(hr))
                TIMELINE_REPORT("Connect( pColorOutputPin, pTransInputPin ) failed in ConnectFiltersInGraph()");
            CMediaType mt;
            // The type agreed at the input of the ForceColor filter is also asked of its output,
            // so the grabber receives the same format.
            ConnectionType(transIn, mt);
            hr = graph->ConnectDirect(transOut, preIn, &mt);
            if (FAILED(hr))
                TIMELINE_REPORT(
                    "ConnectDirect( pTransOutputPin, pPreZoomSGIn, &MediaType ) failed in ConnectFiltersInGraph()");
        }

        // Failure means that the zoom filter or one of the pins is missing. The else branch then
        // leads the picture past zoom and the second grabber.
        if (SUCCEEDED(ConnectZoomFilter(graph, preIn, preOut, postIn))) {
            CMediaType mt;
            ConnectionType(postIn, mt);
            hr = graph->ConnectDirect(postOut, overlayIn, &mt);
            if (FAILED(hr))
                TIMELINE_REPORT(
                    "ConnectDirect( pPostZoomSGOut, pOverlayInPin, &MediaType ) failed in ConnectFiltersInGraph()");
        } else {
            CMediaType mt;
            // A grabber passes samples on unchanged, so the type of its input is the one to ask
            // for at its output.
            ConnectionType(preIn, mt);
            hr = graph->ConnectDirect(preOut, overlayIn, &mt);
            if (FAILED(hr))
                TIMELINE_REPORT(
                    "ConnectDirect( pPreZoomSGOut, pOverlayInPin, &MediaType ) failed in ConnectFiltersInGraph()");
        }

        CComPtr<IBaseFilter> converter;
        if (FAILED(AddFilter(graph, CLSID_Colour, u"Color Space Converter", &converter)) || !converter) {
            TIMELINE_REPORT("AddFilter( CLSID_Colour ) failed in ConnectFiltersInGraph()");
            return E_FAIL;
        }
        CComPtr<IPin> ccIn = FirstPin(converter, true), ccOut = FirstPin(converter, false);
        // Without a renderer the chain ends at the converter's open output, which is kept in
        // m_pVideoOutputPin for whatever is to take the video. With a renderer that pin is used
        // up, so the member is null.
        if (m_bNoVideoRenderer)
            m_pVideoOutputPin = ccOut;
        else
            m_pVideoOutputPin = nullptr;

        CMediaType overlayType;
        ConnectionType(overlayIn, overlayType);
        bool outDirect = false;
        // Works like the first stage: a preview tries the direct way first, while a production,
        // which already has its stage from AddFiltersToGraph, goes through it.
        if (!m_pTransFilter2) {
            hr = graph->ConnectDirect(overlayOut, ccIn, &overlayType);
            outDirect = SUCCEEDED(hr);
        }
        if (!outDirect) {
            // An existing stage (production adds the one of its bit depth)
            // is kept as it is.
            if (!m_pTransFilter2 || !InGraph(m_pTransFilter2, graph))
                hr = AddMovieColorFilter(graph, 24, 1);
            // Read again because the stage may have been created or replaced just above.
            outColorIn = FirstPin(m_pColorFilter2, true), outColorOut = FirstPin(m_pColorFilter2, false);
            outTransIn = FirstPin(m_pTransFilter2, true), outTransOut = FirstPin(m_pTransFilter2, false);
            hr = graph->ConnectDirect(overlayOut, outColorIn, &overlayType);
            if (FAILED(hr))
                TIMELINE_REPORT(
                    "ConnectDirect( pOverlayOutPin, pOutColorInputPin, &MediaType ) failed in ConnectFiltersInGraph()");
            hr = graph->Connect(outColorOut, outTransIn);
            if (FAILED(hr))
                TIMELINE_REPORT("Connect( pOutColorOutputPin, pOutTransInputPin ) failed in ConnectFiltersInGraph()");
            CMediaType mt;
            ConnectionType(outTransIn, mt);
            hr = graph->ConnectDirect(outTransOut, ccIn, &mt);
            if (FAILED(hr))
                TIMELINE_REPORT(
                    "ConnectDirect( pOutTransOutputPin, pCCIn, &MediaType ) failed in ConnectFiltersInGraph()");
        }

        if (renderer) {
            // Usually the renderer is in the graph already. It is added here when another one was
            // recorded or when it is missing from this graph.
            if (m_nRendererInUse != rendererNumber || !InGraph(renderer, graph)) {
                const HRESULT added = AddToGraph(graph, renderer, rendererName);
                if (FAILED(added)) {
                    if (rendererNumber == 1)
                        TIMELINE_REPORT("AddFilter( m_pVMR7 ) failed in ConnectFiltersInGraph()");
                    else if (rendererNumber == 0)
                        TIMELINE_REPORT("AddFilter( m_pVMR9 ) failed in ConnectFiltersInGraph()");
                    else
                        TIMELINE_REPORT("AddFilter( m_pVideoRenderer ) failed in ConnectFiltersInGraph()");
                }
            }
            hr = graph->Connect(ccOut, rendererIn);
            // Only a plain S_OK records the renderer, since RendererInterface picks the window by
            // this number.
            if (hr == S_OK) {
                m_nRendererInUse = rendererNumber;
                IVideoWindow* window = rendererNumber == 1   ? m_pIVMR7VideoWindow.p
                                       : rendererNumber == 0 ? m_pIVMR9VideoWindow.p
                                                             : m_pIVideoWindow.p;
                if (window)
                    window->put_AutoShow(OAFALSE);
            } else if (rendererNumber == 2) {
                TIMELINE_REPORT("Hooking up the video renderer failed in ConnectFiltersInGraph()");
            }
        }
    }
    // m_bAudioOff is set by ToggleAudioRendering. Testing it here keeps audio switched off across
    // rebuilds.
    if (audio && !m_bAudioOff) {
        CComPtr<IPin> groupPin;
        if (!m_pRenderEngine || FAILED(m_pRenderEngine->GetGroupOutputPin(m_nAudioPin, &groupPin)) || !groupPin) {
            TIMELINE_REPORT("GetGroupOutputPin( m_nAudioPin ) failed in ConnectFiltersInGraph()");
            return E_FAIL;
        }
        CComPtr<IPin> rendererIn = FirstPin(m_pAudioRenderer, true);
        if (!rendererIn)
            TIMELINE_REPORT("FindInputPin( AudioRendererInputPin ) failed in ConnectFiltersInGraph()");
        CMediaType mt;
        if (FAILED(GroupType(audio, groupPin, mt)))
            TIMELINE_REPORT("GetMediaType( ) failed in ConnectFiltersInGraph()");
        hr = graph->ConnectDirect(groupPin, rendererIn, &mt);
    }
    // The old interface belongs to the previous graph and is released before the new one is
    // written into the member.
    m_pMediaEventEx = nullptr;
    if (FAILED(graph->QueryInterface(IID_OF(IMediaEventEx), reinterpret_cast<void**>(&m_pMediaEventEx))))
        TIMELINE_REPORT("QueryInterface( IID_IMediaEventEx ) failed in ConnectFiltersInGraph()");
    return hr;
}

// S_OK means that the way through the zoom filter was taken; a connection that fails on it is
// reported only. Failure is kept for a missing filter or pin, and the caller then connects around
// zoom.
HRESULT QVXDSTimeline::ConnectZoomFilter(IGraphBuilder* graph, IPin* preIn, IPin* preOut, IPin* postIn)
{
    if (!m_pZoomFilter || !graph || !preIn || !preOut || !postIn)
        return E_FAIL;
    CComPtr<IPin> zoomIn = FirstPin(m_pZoomFilter, true), zoomOut = FirstPin(m_pZoomFilter, false);
    if (!zoomIn)
        return E_FAIL;
    CMediaType mt;
    ConnectionType(preIn, mt);
    if (FAILED(graph->ConnectDirect(preOut, zoomIn, &mt)))
        TIMELINE_REPORT("ConnectDirect( pPreZoomSGOut, pZoomInPin, &MediaType ) failed in ConnectZoomFilter()");
    if (FAILED(graph->Connect(zoomOut, postIn)))
        TIMELINE_REPORT("Connect( pZoomOutPin, pPostZoomSGIn ) failed in ConnectZoomFilter()");
    return S_OK;
}

// Makes sure that one colour stage, a converter and a ForceColor filter, is in the graph. Stage 0
// lies between the group pin and the first grabber, stage 1 between the overlay and the last
// converter. Nothing is connected here.
HRESULT QVXDSTimeline::AddMovieColorFilter(IGraphBuilder* graph, int bitDepth, int stage)
{
    if (!graph)
        return E_FAIL;
    const ForceColorKind kind = ForceColorOf(bitDepth);
    CString name;
    name.Format(u"%s - %d", static_cast<LPCWSTR>(kind.name), stage);
    // These are references to the members, so creating or dropping a filter below changes the
    // stage itself.
    CComPtr<IBaseFilter>& trans = stage == 0 ? m_pTransFilter1 : m_pTransFilter2;
    CComPtr<IBaseFilter>& color = stage == 0 ? m_pColorFilter1 : m_pColorFilter2;
    HRESULT hr = S_OK;
    // The name carries depth and stage, as in "Plindorex ForceColor 32 - 0". A held filter with
    // the wanted name is reused; one made for another depth is replaced.
    if (trans && FilterName(trans).CompareNoCase(name) == 0) {
        hr = AddToGraph(graph, trans, name);
    } else {
        if (trans) {
            // The graph has its own reference, so dropping the member alone would leave the old
            // filter in the graph.
            graph->RemoveFilter(trans);
            trans = nullptr;
        }
        hr = CreateFilter(kind.clsid, trans);
        if (SUCCEEDED(hr))
            hr = graph->AddFilter(trans, name);
    }
    if (FAILED(hr)) {
        if (stage == 0)
            TIMELINE_REPORT("AddFilter(m_pTransFilter1) failed in AddMovieColorFilter()");
        else
            TIMELINE_REPORT("AddFilter(m_pTransFilter2) failed in AddMovieColorFilter()");
        return E_FAIL;
    }
    CString converterName;
    converterName.Format(u"Plindorex Color Converter - %d", stage);
    // The converter does not depend on the depth, so an existing one is kept without comparing
    // names.
    if (color) {
        hr = AddToGraph(graph, color, converterName);
    } else {
        hr = CreateFilter(CLSID_Colour, color);
        if (SUCCEEDED(hr))
            hr = graph->AddFilter(color, converterName);
    }
    if (FAILED(hr)) {
        if (stage == 0)
            TIMELINE_REPORT("AddFilter(m_pColorFilter1) failed in AddMovieColorFilter()");
        else
            TIMELINE_REPORT("AddFilter(m_pColorFilter2) failed in AddMovieColorFilter()");
        return E_FAIL;
    }
    return hr;
}

// With reconnectOnly it just asks the engine to connect its front end again and keeps graph and
// filters. Otherwise it prepares the sources, sets the output format for a production and rebuilds
// the graph.
HRESULT QVXDSTimeline::UpdateFilterGraph(BOOL production, BOOL reconnectOnly)
{
    if (!reconnectOnly)
        PrepareSourcesForRender();
    // StretchToFit counts only for a production; a preview uses mode 5 whatever the setting.
    const int mode = production && m_pMovieConfig && m_pMovieConfig->GetInt(u"StretchToFit") ? 1 : 5;
    const BOOL useLargest = m_pMovieConfig ? !m_pMovieConfig->m_bZoomOff : 1;
    const BOOL disableSlowZooms = m_pMovieConfig ? m_pMovieConfig->GetInt(u"DisableSlowZooms") : 1;
    int width = 0, height = 0, depth = 0;
    double fps = 0;
    CComPtr<IAMTimelineGroup> video, audio;
    GetVideoGroup(&video);
    GetAudioGroup(&audio);
    if (video && !reconnectOnly) {
        CMediaType mt;
        if (FAILED(video->GetMediaType(&mt))) {
            TIMELINE_REPORT("GetMediaType() failed in UpdateFilterGraph()");
        } else if (mt.majortype != GUID_NULL) {
            // These sizes stay 0 when only reconnecting or when the group has no type yet.
            GetMaxProperties(&width, &height, &fps, &depth);
            if (production) {
                const int largestWidth = width, largestHeight = height;
                GetOutputSize(&width, &height);
                if (const double rate = SettingsFrameRate(m_pMovieConfig); rate != 0)
                    fps = rate;
                SetOutputFormat(mode, width, height, fps, largestWidth, largestHeight, useLargest);
            }
        }
    }
    if (video)
        video->SetPreviewMode(!production);
    if (audio)
        audio->SetPreviewMode(!production);
    if (reconnectOnly) {
        if (!m_pRenderEngine)
            return E_FAIL;
        const HRESULT hr = m_pRenderEngine->ConnectFrontEnd();
        // The engine signals that it has rebuilt its output pins, so what was connected behind
        // them no longer fits. The 1 passes this on, and since FAILED() does not catch it, callers
        // must compare the value.
        if (hr == S_WARN_OUTPUTRESET)
            return 1;
        // After these two results the engine's work is scrapped and the caller gets the same 1.
        // Other results go back unchanged.
        if (hr == HRESULT(0x8004025F) || hr == HRESULT(0x80040401)) {
            m_pRenderEngine->ScrapIt();
            return 1;
        }
        return hr;
    }
    CComPtr<IAMTimeline> fresh;
    HRESULT hr = CreateTimelineObject(fresh);
    if (FAILED(hr)) {
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_AMTimeline in UpdateFilterGraph()");
        return hr;
    }
    // The engine receives this newly made timeline, filled from m_pTimeline, and not m_pTimeline
    // itself.
    CopyGroups(m_pTimeline, fresh);
    if (!m_pRenderEngine || FAILED(m_pRenderEngine->SetTimelineObject(fresh)))
        TIMELINE_REPORT("SetTimelineObject() failed in UpdateFilterGraph()");
    // Must run while m_pGraph still names the old graph, before CreateGraphWithSite. The output
    // pin and the event interface belong to that graph and go with it.
    EmptyGraph(m_pGraph);
    m_pVideoOutputPin = nullptr;
    m_pMediaEventEx = nullptr;
    hr = CreateGraphWithSite();
    if (SUCCEEDED(hr) && m_pRenderEngine)
        hr = m_pRenderEngine->SetFilterGraph(m_pGraph);
    // Creating the graph and handing it to the engine decide the result. What goes wrong in
    // InitializeRenderEngine shows only in its reports.
    const HRESULT created = hr;
    InitializeRenderEngine(production);
    if (!production && m_pZoomFilter && video)
        ResetZoomBackground(width, height, mode, useLargest, disableSlowZooms);
    return created;
}

// The kept filters leave the old graph before they join the next one: a
// graph that someone still holds would keep their pins connected there.
void QVXDSTimeline::EmptyGraph(IGraphBuilder* graph)
{
    if (!graph)
        return;
    // The graph is stopped before its filters are taken out, so none is removed while it streams.
    if (CComQIPtr<IMediaControl> control = graph)
        control->Stop();
    // The filters are gathered first and removed afterwards, because each removal changes the
    // graph and puts the enumerator out of step.
    std::vector<CComPtr<IBaseFilter>> filters;
    CComPtr<IEnumFilters> walk;
    if (SUCCEEDED(graph->EnumFilters(&walk))) {
        CComPtr<IBaseFilter> filter;
        while (walk->Next(1, &filter, nullptr) == S_OK) {
            filters.push_back(filter);
            // Next writes into the bare pointer, so it must be empty again before each call. The
            // vector holds its own reference.
            filter = nullptr;
        }
    }
    for (IBaseFilter* filter : filters)
        graph->RemoveFilter(filter);
}

// The connection itself tells the state: a joined audio renderer is taken off, a free one is
// joined to the group pin. The filter stays in the graph either way.
HRESULT QVXDSTimeline::ToggleAudioRendering()
{
    CComPtr<IGraphBuilder> graph;
    CComPtr<IAMTimelineGroup> audio;
    if (FAILED(GetFilterGraph(&graph)) || FAILED(GetAudioGroup(&audio)))
        return E_FAIL;
    CComPtr<IPin> rendererIn = FirstPin(m_pAudioRenderer, true);
    if (!rendererIn)
        return E_FAIL;
    CComPtr<IPin> peer;
    if (SUCCEEDED(rendererIn->ConnectedTo(&peer)) && peer) {
        // Disconnect releases only its own side, so both pins have to be told.
        const HRESULT a = rendererIn->Disconnect();
        const HRESULT b = peer->Disconnect();
        m_bAudioOff = 1;
        // The codes are combined bitwise: the result is S_OK only when both are 0, and a failure
        // in either keeps the sign bit set. The exact code may be a mixture.
        return a | b;
    }
    CComPtr<IPin> groupPin;
    if (!m_pRenderEngine || FAILED(m_pRenderEngine->GetGroupOutputPin(m_nAudioPin, &groupPin)) || !groupPin) {
        TIMELINE_REPORT("GetGroupOutputPin() failed in ToggleAudioRendering()");
        return E_FAIL;
    }
    CMediaType mt;
    GroupType(audio, groupPin, mt);
    const HRESULT hr = graph->ConnectDirect(groupPin, rendererIn, &mt);
    // Cleared even when the connection failed, so the next rebuild tries the audio again.
    m_bAudioOff = 0;
    return hr;
}

// Called by the grabber on the streaming thread. It keeps one sample for each capture armed by
// CaptureFrame: the first one stamped 0. The lock is held throughout, so the waiting thread never
// sees half a sample.
STDMETHODIMP QVXDSTimeline::SampleCB(double, IMediaSample* sample)
{
    std::lock_guard<std::mutex> lock(m_captureLock);
    // With no capture armed, or one already stored, samples pass without being copied.
    if (!m_pCaptureGrabber || m_bCaptureReady || !sample)
        return S_OK;
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    // A sample from before the seek or from later in the stream is turned down. The ready flag
    // stays clear, so a later sample can still fill the capture.
    if (start != 0)
        return E_FAIL;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = sample->GetActualDataLength();
    // The grabber's own connected type: enumerating its pins here, on the
    // streaming thread, would take the filter's lock under the receive
    // lock, the reverse of the order a pause takes them in.
    CComQIPtr<ISampleGrabber> grabber(m_pCaptureGrabber);
    CMediaType mt;
    if (!grabber || FAILED(grabber->GetConnectedMediaType(&mt)))
        return E_FAIL;
    std::free(m_pCaptureBits);
    std::free(m_pCaptureFormat);
    // At least 1 byte is requested, because malloc(0) may return null and would look like a lack
    // of memory.
    m_pCaptureBits = static_cast<BYTE*>(std::malloc(std::size_t(std::max<LONG>(length, 1))));
    m_pCaptureFormat = static_cast<BYTE*>(std::malloc(std::max<std::size_t>(mt.cbFormat, 1)));
    if (!m_pCaptureBits || !m_pCaptureFormat)
        return E_OUTOFMEMORY;
    if (data && length > 0)
        std::memcpy(m_pCaptureBits, data, std::size_t(length));
    if (mt.pbFormat && mt.cbFormat)
        std::memcpy(m_pCaptureFormat, mt.pbFormat, mt.cbFormat);
    m_nCaptureLength = length;
    m_nCaptureFormatLength = mt.cbFormat;
    // Set last, when bytes, format and both lengths are in place. From here on the data stays
    // untouched until DropCapture or a new capture.
    m_bCaptureReady = TRUE;
    return S_OK;
}

// The choice is stored even without a zoom filter, as GrabSampleBitmapToFile passes it to the
// filter of its own graph.
void QVXDSTimeline::SetShowZoomRects(BOOL show)
{
    m_bShowZoomRects = show;
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (zoom)
        zoom->SetShowZoomRects(show);
}

// The setting is not stored here: without a zoom filter the call fails and has no later effect.
HRESULT QVXDSTimeline::SetDisableSlowZooms(BOOL disable)
{
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    return zoom ? zoom->SetDisableSlowZooms(disable) : E_FAIL;
}

// The arguments are not used. The background is set to opaque black, written as alpha, red, green,
// blue.
HRESULT QVXDSTimeline::ResetZoomBackground(int, int, int, BOOL, BOOL)
{
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (zoom)
        zoom->SetBackgroundColor(0xFF000000);
    return S_OK;
}

// Gives the zoom filter the size and time span of each video track. The filter is a parameter
// because the file grab fills one of its own, apart from the preview's.
void QVXDSTimeline::SetZoomMovieSizes(IZoomPIPFilter* zoom)
{
    if (!zoom)
        return;
    CComPtr<IAMTimelineComp> comp;
    long tracks = 0;
    if (FAILED(GetVideoComp(&comp, GetVideoCompNum())) || FAILED(comp->VTrackGetCount(&tracks)))
        return;
    // The old list is dropped only once the track count is known, so a failure above leaves it as
    // it was. Tracks whose data cannot be read are left out.
    zoom->ClearMovieSizeInfo();
    for (int i = 0; i < tracks; ++i) {
        int width = 0, height = 0;
        REFERENCE_TIME start = 0, stop = 0;
        if (SUCCEEDED(GetVidTrackInfo(i, &width, &height, &start, &stop)))
            zoom->AddMovieSizeInfo(width, height, start, stop);
    }
}

void QVXDSTimeline::SetShowSingleFrameImages(BOOL show)
{
    CComQIPtr<IOverlayFilter> overlay(m_pOverlayFilter);
    if (overlay)
        overlay->SetShowSingleFrameImages(show);
}

// Tells the preview's zoom and overlay filters at which timeline time the stream begins.
// CaptureFrame calls it just before the seek, so the filters know the time when the first frame
// reaches them.
HRESULT QVXDSTimeline::SetStartTime(REFERENCE_TIME t)
{
    CComPtr<IAMTimelineObj> group;
    if (SUCCEEDED(GetVideoGroupObj(&group))) {
        // FixTimes moves times to the group's frame boundaries. It takes a pair, so a copy serves
        // as stop and is then dropped; the caller's own value does not change.
        REFERENCE_TIME stop = t;
        group->FixTimes(&t, &stop);
    }
    // An absent filter is skipped, but a present one without ISetStart ends the call with its
    // error, and the filters after it are not told.
    for (IBaseFilter* filter : {m_pZoomFilter.p, m_pOverlayFilter.p}) {
        if (!filter)
            continue;
        CComPtr<ISetStart> start;
        const HRESULT hr = filter->QueryInterface(IID_OF(ISetStart), reinterpret_cast<void**>(&start));
        if (FAILED(hr))
            return hr;
        start->SetStart(t);
    }
    return S_OK;
}

// The held window of the renderer in use, else the old Video Renderer when
// the engine exists, asked for the interface.
HRESULT QVXDSTimeline::RendererInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_FAIL;
    *ppv = nullptr;
    // The numbers are those set with m_nRendererInUse: 0 for VMR9, 1 for VMR7, 2 for the old
    // renderer. Any other value gives no held window.
    IVideoWindow* held = m_nRendererInUse == 0   ? m_pIVMR9VideoWindow.p
                         : m_nRendererInUse == 1 ? m_pIVMR7VideoWindow.p
                         : m_nRendererInUse == 2 ? m_pIVideoWindow.p
                                                 : nullptr;
    if (held)
        return held->QueryInterface(riid, ppv);
    if (m_pRenderEngine && m_pVideoRenderer)
        return m_pVideoRenderer->QueryInterface(riid, ppv);
    return E_FAIL;
}

HRESULT QVXDSTimeline::GetVideoWindow(IVideoWindow** window)
{
    return RendererInterface(IID_OF(IVideoWindow), reinterpret_cast<void**>(window));
}

HRESULT QVXDSTimeline::GetBasicVideo(IBasicVideo** video)
{
    return RendererInterface(IID_OF(IBasicVideo), reinterpret_cast<void**>(video));
}

// The caller gets a counted reference and must release it. It belongs to the graph last connected,
// so it has to be fetched again after a rebuild.
HRESULT QVXDSTimeline::GetMediaEventEx(IMediaEventEx** event)
{
    if (!event)
        return E_FAIL;
    *event = m_pMediaEventEx;
    if (!m_pMediaEventEx)
        return E_FAIL;
    m_pMediaEventEx->AddRef();
    return S_OK;
}
