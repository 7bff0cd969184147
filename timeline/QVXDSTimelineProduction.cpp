// The per-frame video stages (grabbers, ZoomPIP, Overlay) as every build adds
// them, the production's video compressor and audio chain, the WAV side
// output, and the compressor lookup by friendly name.
#include <filters/OverlayFilter.h>
#include <interfaces/LibraryInterfaces.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/TimelineGraph_p.h>

#include <resources/manager/timeline_ids.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/MediaType.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GdiPlus.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Builds the DirectShow stages that a movie's video and audio pass through on the way to the
// writer, by adding filters to a graph and joining their pins. The grabber, zoom and overlay
// filters are held as members, put into whichever graph is being built and set up anew on each
// add, from the movie settings or from fallback arguments. The compressor steps look a filter up
// by friendly name and join the two given pins directly when the lookup yields nothing. A failed
// step returns at once, and filters or links made before it stay in the graph for the caller to
// deal with.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

using tavex::timeline::AddToGraph;

using tavex::timeline::ArgbOf;
using tavex::timeline::FirstPin;

namespace {

// The name looked up for video when the settings give none. It is compared, ignoring case, with
// the friendly names the system lists, so it has to equal the registered one.
const CString kQvxcName = u"Plindorex Screen Capture Codec";

// The folder of the running program, with its separator.
CString ProgramFolder()
{
    // A null module handle means the running executable. If the call fails, n is 0 and the path
    // comes out empty.
    WCHAR module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString path(module, int(n));
    // Cuts after the last separator of either kind: in "C:\App\run.exe" it sits at index 6, so
    // Left(7) gives "C:\App\". With no separator both searches give -1 and the result is an empty
    // string.
    return path.Left(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
}

// Wraps a wave format in a media type that can be given to a pin's SetFormat. The format block is
// copied, so wfx need not outlive the call.
HRESULT AudioTypeOf(const WAVEFORMATEX* wfx, CMediaType& mt)
{
    mt.InitMediaType();
    mt.SetType(&MEDIATYPE_Audio);
    // FOURCCMap puts the tag into the first field of the common media subtype GUID, so
    // WAVE_FORMAT_PCM gives MEDIASUBTYPE_PCM.
    const GUID subtype = FOURCCMap(wfx->wFormatTag);
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    mt.SetSampleSize(wfx->nBlockAlign);
    // Formats other than PCM may carry cbSize extra bytes directly behind the structure. They are
    // copied too, so wfx must point at a block that really is that long.
    return mt.SetFormat(reinterpret_cast<const BYTE*>(wfx), ULONG(sizeof(WAVEFORMATEX) + wfx->cbSize)) ? S_OK
                                                                                                       : E_OUTOFMEMORY;
}

} // namespace

namespace tavex::timeline {

DWORD ArgbOf(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, while ARGB keeps blue there, so red and blue change
    // places and alpha is set to opaque: 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | (DWORD(c & 0xFF) << 16) | (DWORD((c >> 8) & 0xFF) << 8) | DWORD((c >> 16) & 0xFF);
}

// Derives the PCM layout that AddMovieAudio puts between the source and a compressor that refused
// the target. Channels and sample rate are the target's own, so the compressor has neither to
// resample nor to remix.
WAVEFORMATEX IntermediatePcmFormat(const WAVEFORMATEX& target)
{
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = target.nChannels;
    pcm.nSamplesPerSec = target.nSamplesPerSec;
    WORD bits = 8;
    if (target.nAvgBytesPerSec != 0 && target.nSamplesPerSec != 0 && target.nChannels != 0) {
        // Spreads the target's bit rate over its samples. With 44100 Hz stereo, 176400 bytes a
        // second give 1411200 / 44100 = 32, then 32 / 2 = 16 bits; 16000 bytes a second give 2,
        // then 1, which the next line raises to 8. The test above keeps both divisions from
        // dividing by zero.
        const WORD b = WORD(WORD(DWORD(target.nAvgBytesPerSec) * 8u / target.nSamplesPerSec) / target.nChannels);
        bits = b < 8 ? 8 : b;
    }
    pcm.wBitsPerSample = bits;
    // Block size and byte rate follow from the fields above and must agree with them: 16-bit
    // stereo at 44100 Hz gives 4 and 176400.
    pcm.nBlockAlign = WORD(pcm.nChannels * bits / 8);
    pcm.nAvgBytesPerSec = DWORD(pcm.nBlockAlign) * pcm.nSamplesPerSec;
    pcm.cbSize = 0;
    return pcm;
}

} // namespace tavex::timeline

// Puts a filter kept in a member into the graph, creating it on first use only. Later graphs get
// the same object, together with whatever was set on it before, which is why callers set every
// switch again. Any failure is reported with the caller's text and comes back as plain E_FAIL.
HRESULT QVXDSTimeline::AddMemberFilter(IGraphBuilder* graph, CComPtr<IBaseFilter>& member, REFCLSID clsid, LPCWSTR name,
                                       LPCWSTR failure)
{
    if (member) {
        if (SUCCEEDED(AddToGraph(graph, member, name)))
            return S_OK;
    } else {
        CComPtr<IBaseFilter> created;
        if (SUCCEEDED(AddFilter(graph, clsid, name, &created)) && created) {
            // The member is filled only after the add has succeeded, so a failed attempt leaves it
            // empty and the next call tries to create the filter again.
            member = created;
            return S_OK;
        }
    }
    Report(__LINE__, failure);
    return E_FAIL;
}

HRESULT QVXDSTimeline::AddMovieSGFilter(IGraphBuilder* graph, BOOL preZoom)
{
    if (!graph)
        return E_FAIL;
    // A reference, not a copy: the filter that AddMemberFilter creates must end up in the member
    // itself, or the next build would create another one.
    CComPtr<IBaseFilter>& member = preZoom ? m_pPreZoomSG : m_pPostZoomSG;
    if (FAILED(AddMemberFilter(graph, member, CLSID_SampleGrabber,
                               preZoom ? u"SampleGrabber-Pre Zoom" : u"SampleGrabber-Post Zoom",
                               preZoom ? u"AddFilter(m_pPreZoomSG) failed in AddMovieSGFilter()"
                                       : u"AddFilter(m_pPostZoomSG) failed in AddMovieSGFilter()")))
        return E_FAIL;
    CComPtr<ISampleGrabber> grabber;
    const HRESULT hr = member->QueryInterface(IID_OF(ISampleGrabber), reinterpret_cast<void**>(&grabber));
    if (FAILED(hr))
        return hr;
    if (!grabber) {
        AfxMessageBox(IDS_TIMELINE_GRABBER_INIT, MB_ICONERROR);
        return E_FAIL;
    }
    // The grabber keeps no copy of passing samples, and with one-shot off the graph does not stop
    // after the first of them.
    grabber->SetBufferSamples(FALSE);
    grabber->SetOneShot(FALSE);
    return S_OK;
}

// Sets the zoom switches from the movie settings if there are any, otherwise from the one flag.
// Both branches set the same three switches, so nothing from an earlier graph lingers in the
// reused filter.
void QVXDSTimeline::SetZoomSwitches(IZoomPIPFilter* zoom, BOOL zoomWhenNoSettings)
{
    if (m_pMovieConfig) {
        zoom->SetZoomEnabled(!m_pMovieConfig->m_bZoomOff);
        zoom->SetDisableSlowZooms(m_pMovieConfig->GetInt(u"DisableSlowZooms"));
        // The setting is stored as a COLORREF, while the filter is given ARGB, as with the fixed
        // opaque black in the other branch.
        zoom->SetBackgroundColor(ArgbOf(COLORREF(m_pMovieConfig->GetInt(u"BackgroundColor"))));
    } else {
        zoom->SetZoomEnabled(zoomWhenNoSettings);
        // Without settings one flag drives both switches: TRUE turns zooming on and leaves slow
        // zooms allowed, FALSE turns zooming off and slow zooms with it.
        zoom->SetDisableSlowZooms(!zoomWhenNoSettings);
        zoom->SetBackgroundColor(0xFF000000);
    }
}

// Adds the shared zoom filter and then configures it: switches first, then sizes, then the lock
// and the keyframe array. width and height are the output size, and zoomWhenNoSettings counts only
// when there are no movie settings.
HRESULT QVXDSTimeline::AddMovieZoomFilter(IGraphBuilder* graph, int width, int height, int sizeMode, int reserved,
                                          BOOL zoomWhenNoSettings)
{
    if (!graph)
        return E_FAIL;
    if (FAILED(AddMemberFilter(graph, m_pZoomFilter, CLSID_ZoomFilter, u"Plindorex Zoom Filter",
                               u"AddFilter(m_pZoomFilter) failed in AddMovieZoomFilter()")))
        return E_FAIL;
    if (!m_pZoomFilter) {
        AfxMessageBox(IDS_TIMELINE_ZOOM_INIT, MB_ICONERROR);
        return E_FAIL;
    }
    CComPtr<IZoomPIPFilter> zoom;
    const HRESULT hr = m_pZoomFilter->QueryInterface(IID_OF(IZoomPIPFilter), reinterpret_cast<void**>(&zoom));
    if (FAILED(hr)) {
        TIMELINE_REPORT("m_pZoomFilter->QueryInterface( IID_IZoomPIPFilter, (void **)&pZoom )");
        return hr;
    }
    SetZoomSwitches(zoom, zoomWhenNoSettings);
    SetZoomMovieSizes(zoom);
    zoom->SetOutputSize(width, height, reserved, sizeMode);
    // Frames read the keyframes and camera records under the lock edits take.
    zoom->SetRecordLock(&m_recordLock);
    // The lock has been handed over just before, so the filter already has it when it is given the
    // records it guards. The array is passed by address and belongs to the timeline.
    zoom->SetZoomInfoArray(&m_arrZoomInfo);
    zoom->SetShowZoomRects(m_bShowZoomRects);
    return S_OK;
}

// Adds the shared overlay filter. The corner image and switches come from the movie settings only
// when production is set and settings exist; otherwise enable decides. The watermark does not
// depend on production, only on the settings.
HRESULT QVXDSTimeline::AddMovieOverlayFilter(IGraphBuilder* graph, BOOL enable, BOOL production)
{
    if (!graph)
        return E_FAIL;
    if (FAILED(AddMemberFilter(graph, m_pOverlayFilter, CLSID_Overlay, u"Plindorex Overlay",
                               u"AddFilter(m_pOverlayFilter) failed in AddMovieOverlayFilter()")))
        return E_FAIL;
    if (!m_pOverlayFilter) {
        AfxMessageBox(IDS_TIMELINE_OVERLAY_INIT, MB_ICONERROR);
        return E_FAIL;
    }
    CComPtr<IOverlayFilter> overlay;
    const HRESULT hr = m_pOverlayFilter->QueryInterface(IID_OF(IOverlayFilter), reinterpret_cast<void**>(&overlay));
    if (FAILED(hr)) {
        TIMELINE_REPORT("hr = m_pOverlayFilter->QueryInterface(IID_IOverlay, (void **)&pOverlay )");
        return hr;
    }
    if (!overlay) {
        AfxMessageBox(IDS_TIMELINE_OVERLAY_INTERFACE, MB_ICONERROR);
        return E_FAIL;
    }
    QVXDSMovieConfig* config = m_pMovieConfig;
    if (config && production) {
        if (config->m_bCornerImage) {
            const CString path = ProgramFolder() + config->m_strCornerImage;
            // The name is taken relative to the program's folder. The bitmap lives only to the end
            // of this block, so SetCornerImage must not hold on to the bare pointer after it
            // returns.
            std::unique_ptr<Gdiplus::Bitmap> corner(Gdiplus::Bitmap::FromFile(path.qt()));
            overlay->SetCornerImage(1, corner.get());
        } else {
            overlay->SetCornerImage(0, nullptr);
        }
        overlay->SetOverlaysEnabled(!config->m_bOverlaysOff);
        overlay->SetDisableFading(config->GetInt(u"DisableOverlayFading"));
        overlay->SetStretchToFit(config->GetInt(u"StretchToFit"));
    } else {
        // The filter may have served an earlier graph with a corner image, so the image is taken
        // away explicitly.
        overlay->SetCornerImage(0, nullptr);
        overlay->SetOverlaysEnabled(enable);
        overlay->SetDisableFading(!enable);
        overlay->SetStretchToFit(0);
    }
    if (config && config->m_bWatermark && config->GetInt(u"IncludeWatermark")) {
        // The path stays as stored, relative to the current folder.
        const CString path = config->GetString(u"WatermarkPath");
        std::unique_ptr<Gdiplus::Bitmap> mark(Gdiplus::Bitmap::FromFile(path.qt()));
        // FromFile can return an object even when the file could not be loaded; a width or height
        // of zero tells that case from a usable picture.
        if (mark && mark->width() != 0 && mark->height() != 0) {
            // Scale, opacity and offsets are stored in hundredths, so a stored 50 is passed as
            // 0.5. The bitmap is released at the end of this block, after the call has returned.
            overlay->SetWatermark(
                1, &path, float(config->GetInt(u"WatermarkScale") / 100.0),
                float(config->GetInt(u"WatermarkOpacity") / 100.0),
                float(config->GetInt(u"WatermarkHorzOffset") / 100.0),
                float(config->GetInt(u"WatermarkVertOffset") / 100.0), config->GetInt(u"WatermarkUseTransparentColor"),
                config->GetInt(u"WatermarkKeepAspectRatio"), config->GetInt(u"WatermarkUseSmoothScaling"),
                config->GetInt(u"WatermarkPreserveImageSize"), DWORD(config->GetInt(u"WatermarkColorTransparent")),
                config->GetInt(u"WatermarkPlacement"), config->GetInt(u"WatermarkEmboss"),
                config->GetInt(u"WatermarkEmbossDepth"), config->GetInt(u"WatermarkEmbossDirectfion"), mark.get());
        }
    }
    SetOverlayTransitions(overlay);
    // The value is 1 only with settings present, production off and StretchToFit set. Every other
    // combination gives 5, whatever StretchToFit says.
    const int sizeMode = config && !production ? (config->GetInt(u"StretchToFit") ? 1 : 5) : 5;
    for (INT_PTR i = 0; i < m_arrOverlays.GetSize(); ++i)
        if (m_arrOverlays[i])
            m_arrOverlays[i]->SizeMode = sizeMode;
    // Handed over after the loop, so the entries already carry the size mode of this build.
    overlay->SetOverlayArray(&m_arrOverlays);
    return S_OK;
}

// Joins videoOut to muxVideoIn through the video compressor named in the settings. Order matters:
// the compressor enters the graph, gets quality and codec state, is then connected on its input
// and output, and last gets the data rate.
HRESULT QVXDSTimeline::AddMovieVidComp(IGraphBuilder* graph, IPin* videoOut, IPin* muxVideoIn)
{
    if (!graph || !videoOut || !muxVideoIn)
        return E_FAIL;
    QVXDSMovieConfig* config = m_pMovieConfig;
    const CString wanted = config ? config->GetString(u"VideoCompressor") : CString();
    CComPtr<IBaseFilter> compressor;
    FindCompressorByName(&compressor, wanted, 1);
    // The lookup returns S_OK even when no name matched, so the pointer is what tells. Without a
    // compressor the frames go to the multiplexer as they are.
    if (!compressor) {
        const HRESULT hr = graph->Connect(videoOut, muxVideoIn);
        if (FAILED(hr))
            TIMELINE_REPORT("Connect( pInputPin, pMuxVidIn ) failed in AddMovieVidComp()");
        return hr;
    }
    PIN_INFO info{};
    CMediaType inputType;
    // videoOut is not connected yet and has no type to ask for, so the type is read from the input
    // pin of the filter that owns it. If that fails, inputType has no format block and the steps
    // below that edit it are skipped.
    if (SUCCEEDED(videoOut->QueryPinInfo(&info)) && info.pFilter) {
        CComPtr<IPin> stageIn = FirstPin(info.pFilter, true);
        // QueryPinInfo adds a reference to the filter it returns, which has to be given back here;
        // stageIn holds the pin with a reference of its own.
        info.pFilter->Release();
        if (stageIn)
            stageIn->ConnectionMediaType(&inputType);
    }
    HRESULT hr = graph->AddFilter(compressor, u"Plindorex Video Compressor");
    if (FAILED(hr))
        return hr;
    CComPtr<IPin> compIn = FirstPin(compressor, true), compOut = FirstPin(compressor, false);
    CComQIPtr<IAMVideoCompression> compression(compOut);
    if (!compression) {
        TIMELINE_REPORT("CComQIPtr(pVideoCompressorOutPin) failed for IAMVideoCompression in AddMovieVidComp()");
        return E_FAIL;
    }
    long caps = 0;
    // Only the capability flags are wanted; they decide below which settings are passed on to this
    // compressor.
    compression->GetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &caps);
    if (config) {
        // Quality is stored in ten-thousandths, so 7500 becomes 0.75. A keyframe rate of 0 leaves
        // the compressor's own rate in place.
        if (caps & CompressionCaps_CanQuality)
            compression->put_Quality(config->GetInt(u"AviQuality") / 10000.0);
        if ((caps & CompressionCaps_CanKeyFrame) && config->GetInt(u"AviKeyframeRate") != 0)
            compression->put_KeyFrameRate(config->GetInt(u"AviKeyframeRate"));
    }
    // The length is checked before the bitmap header is touched, because the block could be
    // shorter than a VIDEOINFOHEADER.
    if (!(caps & CompressionCaps_CanCrunch) && inputType.pbFormat && inputType.cbFormat >= sizeof(VIDEOINFOHEADER))
        HEADER(inputType.pbFormat)->biCompression = BI_RGB;
    CComQIPtr<IAMVfwCompressDialogs> dialogs(compressor);
    if (config && dialogs) {
        const CString handlerText = config->GetString(u"AviHandler");
        DWORD handler = 0;
        // Packs up to four characters, the first into the lowest byte: "qvxc" becomes 0x63787671.
        // A shorter text leaves the upper bytes zero.
        for (int i = 0; i < 4 && i < handlerText.GetLength(); ++i)
            handler |= DWORD(handlerText[i] & 0xFF) << (8 * i);
        BYTE* state = nullptr;
        int size = 0;
        if (config->GetCodecState(handler, &state, &size) && state) {
            // For this handler the first four bytes of the stored state are replaced before use;
            // the size test keeps the copy inside the buffer.
            if (handlerText.CompareNoCase(u"qvxc") == 0 && size >= 4) {
                const DWORD first = 6016;
                std::memcpy(state, &first, sizeof first);
            }
            dialogs->SetState(state, size);
        }
        // GetCodecState leaves the buffer to this method, so it is freed on every path, used or
        // not. Freeing a null pointer does nothing.
        std::free(state);
    }
    // ConnectDirect puts no converter in between, so the compressor must take exactly this type. A
    // refusal of the type gets its own message to the user; other failures go to the report.
    hr = graph->ConnectDirect(videoOut, compIn, &inputType);
    if (FAILED(hr)) {
        if (hr == VFW_E_TYPE_NOT_ACCEPTED)
            AfxMessageBox(IDS_TIMELINE_CODEC_REFUSED, MB_OK);
        else
            TIMELINE_REPORT(
                "ConnectDirect( pInputPin, pVideoCompressorInPin, &ConnectionMediaType ) failed in AddMovieVidComp()");
        return hr;
    }
    hr = graph->Connect(compOut, muxVideoIn);
    if (FAILED(hr)) {
        TIMELINE_REPORT("Connect( pVideoCompressorOutPin, pMuxVidIn ) failed in AddMovieVidComp()");
        return hr;
    }
    // Done last, on the connected output pin, and only for a compressor that can hold a data rate.
    // The outcome becomes the method's result, so a refused rate fails the call even though both
    // links stand.
    if (config && (caps & CompressionCaps_CanCrunch) && config->GetInt(u"AviDataRate") != 0 && inputType.pbFormat &&
        inputType.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        reinterpret_cast<VIDEOINFOHEADER*>(inputType.pbFormat)->dwBitRate = DWORD(config->GetInt(u"AviDataRate"));
        CComQIPtr<IAMStreamConfig> stream(compOut);
        hr = stream ? stream->SetFormat(&inputType) : E_NOINTERFACE;
    }
    return hr;
}

// Joins audioOut to writerAudioIn through a compressor and a time-adjust filter. If the compressor
// then refuses the target format, the links are undone and the chain is built again with a PCM
// converter in front.
HRESULT QVXDSTimeline::AddMovieAudio(IGraphBuilder* graph, IPin* audioOut, IPin* writerAudioIn)
{
    if (!graph || !audioOut || !writerAudioIn)
        return E_FAIL;
    QVXDSMovieConfig* config = m_pMovieConfig;
    CComPtr<IBaseFilter> compressor;
    // An empty name makes the lookup search for "PCM", so missing settings still lead to a search
    // rather than to no compressor at all.
    FindCompressorByName(&compressor, config ? config->GetString(u"AudioCompressor") : CString(), 0);
    if (!compressor) {
        if (FAILED(graph->Connect(audioOut, writerAudioIn))) {
            TIMELINE_REPORT("Connect( pAudioOutPin, pMuxAudInPin ) failed in AddMovieAudio()");
            return E_FAIL;
        }
        return S_OK;
    }
    HRESULT hr = graph->AddFilter(compressor, u"Plindorex Audio Compressor");
    if (FAILED(hr)) {
        TIMELINE_REPORT("pGraph->AddFilter((IBaseFilter *)pCompressAudioFilter, strwFilterName)");
        return hr;
    }
    CComPtr<IPin> compIn = FirstPin(compressor, true), compOut = FirstPin(compressor, false);
    CComQIPtr<IAMStreamConfig> stream(compOut);
    if (!stream) {
        // Not S_OK: the production would otherwise run on without sound.
        TIMELINE_REPORT("CComQIPtr(pAudioCompressorOutPin) failed for IAMStreamConfig in AddMovieAudio()");
        return E_NOINTERFACE;
    }
    hr = graph->Connect(audioOut, compIn);
    if (FAILED(hr)) {
        TIMELINE_REPORT("Connect( pAudioOutPin, pAudioCompressorInPin ) failed in AddMovieAudio()");
        return hr;
    }
    CComPtr<IBaseFilter> timeAdjust;
    hr = AddFilter(graph, CLSID_TimeAdjust, u"Plindorex Time Adjust", &timeAdjust);
    if (FAILED(hr))
        return hr;
    CComPtr<IPin> taIn = FirstPin(timeAdjust, true), taOut = FirstPin(timeAdjust, false);
    if (FAILED(graph->Connect(compOut, taIn))) {
        TIMELINE_REPORT("Connect( pAudioCompressorOutPin, pTimeAdjustIn ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    if (FAILED(graph->Connect(taOut, writerAudioIn))) {
        TIMELINE_REPORT("Connect( pTimeAdjustOut, pMuxAudInPin ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    const WAVEFORMATEX* target = config ? config->m_pAudioFormat : nullptr;
    // With no target format the chain stays as the pins agreed on it.
    if (!target)
        return S_OK;
    CMediaType targetType;
    hr = AudioTypeOf(target, targetType);
    if (FAILED(hr))
        return hr;
    // A refusal here is an expected outcome and leads on to the second attempt.
    if (SUCCEEDED(stream->SetFormat(&targetType)))
        return S_OK;

    // The compressor cannot make the target from this input: a PCM
    // converter in front of it brings the sound to the target's layout.
    for (IPin* pin : {writerAudioIn, taOut.p, taIn.p, compOut.p, compIn.p, audioOut})
        pin->Disconnect();
    // Disconnect frees only the pin it is called on, which is why both ends of all three links
    // were listed above. The filters themselves stay in the graph and are wired again below
    // without being added a second time.
    CComPtr<IBaseFilter> pcm;
    FindCompressorByName(&pcm, u"PCM", 0);
    if (!pcm) {
        TIMELINE_REPORT("FindCompressorByName(PCM) failed in AddMovieAudio()");
        return E_FAIL;
    }
    const WAVEFORMATEX middle = tavex::timeline::IntermediatePcmFormat(*target);
    CMediaType middleType;
    AudioTypeOf(&middle, middleType);
    // The compressor already has this name. The graph then alters the new one and returns
    // VFW_S_DUPLICATE_NAME, a success code, so the result has to be tested with FAILED and not
    // against S_OK.
    hr = graph->AddFilter(pcm, u"Plindorex Audio Compressor");
    if (FAILED(hr))
        return hr;
    CComPtr<IPin> pcmIn = FirstPin(pcm, true), pcmOut = FirstPin(pcm, false);
    CComQIPtr<IAMStreamConfig> pcmStream(pcmOut);
    if (FAILED(graph->Connect(audioOut, pcmIn))) {
        TIMELINE_REPORT("Connect( pAudioOutPin, pPCMAudioCompressorInPin ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    // Set between the two connections, so that the converter's output is fixed before it
    // negotiates with the compressor.
    if (pcmStream)
        pcmStream->SetFormat(&middleType);
    if (FAILED(graph->Connect(pcmOut, compIn))) {
        TIMELINE_REPORT("Connect( pPCMAudioCompressorOutPin, pAudioCompressorInPin ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    if (FAILED(graph->Connect(compOut, taIn))) {
        TIMELINE_REPORT("Connect( pAudioCompressorOutPin, pTimeAdjustIn ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    if (FAILED(graph->Connect(taOut, writerAudioIn))) {
        TIMELINE_REPORT("Connect( pTimeAdjustOut, pMuxAudInPin ) failed in AddMovieAudio()");
        return E_FAIL;
    }
    // Asked again now that the compressor is fed the sample rate and channels of the target.
    stream->SetFormat(&targetType);
    return S_OK;
}

// Writes the sound of audioOut to a WAV file, through a wave filter that feeds a file writer. The
// writer is created by its sink interface, so its filter interface is queried from that.
HRESULT QVXDSTimeline::AddWaveOutput(CString wavFileName, IGraphBuilder* graph, IPin* audioOut)
{
    if (!graph || !audioOut)
        return E_FAIL;
    CComPtr<IBaseFilter> waveDest;
    HRESULT hr = AddFilter(graph, CLSID_WaveDest, u"Plindorex Wave Dest", &waveDest);
    if (FAILED(hr))
        return hr;
    CComPtr<IFileSinkFilter> sink;
    hr = tavex::dshow::CreateInstance(CLSID_FileWriter, nullptr, IID_OF(IFileSinkFilter),
                                      reinterpret_cast<void**>(&sink));
    if (FAILED(hr))
        return hr;
    CComQIPtr<IBaseFilter> writer(sink);
    if (!writer)
        return E_NOINTERFACE;
    CComQIPtr<IFileSinkFilter2> sink2(sink);
    // Without overwrite mode, the tail of a longer older file could stay behind the new data. A
    // sink lacking this interface is still used.
    if (sink2)
        sink2->SetMode(AM_FILE_OVERWRITE);
    hr = sink->SetFileName(wavFileName, nullptr);
    if (FAILED(hr))
        return hr;
    hr = graph->AddFilter(writer, u"Plindorex File Writer");
    if (FAILED(hr))
        return hr;
    CComPtr<IPin> destIn = FirstPin(waveDest, true), destOut = FirstPin(waveDest, false);
    CComPtr<IPin> writerIn = FirstPin(writer, true);
    hr = graph->Connect(audioOut, destIn);
    if (FAILED(hr))
        return hr;
    return graph->Connect(destOut, writerIn);
}

HRESULT QVXDSTimeline::EnumerateFilterCategory(REFCLSID category, IEnumMoniker** enumerator, DWORD flags)
{
    CComPtr<ICreateDevEnum> devices;
    HRESULT hr = tavex::dshow::CreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_OF(ICreateDevEnum),
                                              reinterpret_cast<void**>(&devices));
    if (FAILED(hr)) {
        Report(__LINE__, u"CoCreateInstance failed for CLSID_SystemDeviceEnum");
        return hr;
    }
    try {
        // For a category with no entries this gives S_FALSE and a null enumerator, so callers must
        // compare with S_OK and check the pointer.
        return devices->CreateClassEnumerator(category, enumerator, flags);
    } catch (...) {
        Report(__LINE__, u"An exception was thrown during call to CreateClassEnumerator");
        return HRESULT(0x80040205);
    }
}

// Finds a compressor by friendly name, kind 0 for audio and 1 for video. A failure means a bad
// argument or an enumeration that gave nothing. "No such name" is S_OK with *filter untouched, so
// callers pass an empty pointer and test it.
HRESULT QVXDSTimeline::FindCompressorByName(IBaseFilter** filter, LPCWSTR friendlyName, int kind)
{
    if ((kind != 0 && kind != 1) || !filter)
        return E_FAIL;
    CComPtr<IEnumMoniker> monikers;
    const HRESULT hr = EnumerateFilterCategory(
        kind == 0 ? CLSID_AudioCompressorCategory : CLSID_VideoCompressorCategory, &monikers, 0);
    if (hr != S_OK || !monikers)
        return E_FAIL;
    CString wanted = friendlyName ? CString(friendlyName) : CString();
    if (wanted.IsEmpty())
        wanted = kind == 0 ? CString(u"PCM") : kQvxcName;
    CString lower = wanted;
    lower.MakeLower();
    // Any wanted name containing "mpeg layer-3" also accepts the LAME filter named below.
    // Whichever of the two the system lists first is taken.
    const bool lame = lower.Find(u"mpeg layer-3") >= 0;
    CComPtr<IMoniker> moniker;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        CComPtr<IPropertyBag> bag;
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_OF(IPropertyBag), reinterpret_cast<void**>(&bag))) &&
            bag) {
            VARIANT name;
            // VariantClear runs below even when Read has failed, so the variant must be valid from
            // the start.
            VariantInit(&name);
            if (SUCCEEDED(bag->Read(u"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR) {
                const CString text(name.bstrVal);
                if (text.CompareNoCase(wanted) == 0 ||
                    (lame && text.CompareNoCase(u"MPEG Layer-3 (Plindorex LAME)") == 0)) {
                    // The early return skips the clearing at the end of the loop body, so the
                    // string is released here; text keeps its own copy.
                    VariantClear(&name);
                    // Both outcomes of the binding return S_OK; *filter shows whether an object
                    // was made.
                    return moniker->BindToObject(nullptr, nullptr, IID_OF(IBaseFilter),
                                                 reinterpret_cast<void**>(filter)) == S_OK
                               ? S_OK
                               : S_OK;
                }
            }
            VariantClear(&name);
        }
        // Emptied before the next round, because Next writes a new reference straight into the
        // pointer.
        moniker = nullptr;
    }
    return S_OK;
}
