/*
 * Turns a private copy of a timeline into a DirectShow graph that ends in an AVI, Windows Media,
 * SWF or WAV writer, then runs it. Settings and source come first; WriteFile then runs the
 * progress window, whose worker thread goes through RunWorker to a render step, which builds the
 * graph and starts it. The window and the worker share the output path, the result pointer and the
 * atomic writing flag, which StopWriting and GetWritePosition consult before they touch the graph.
 * Steps hand back an HRESULT, and a failed build or start leaves the flag at zero.
 */
#include <media/QVXDSFileWriter.h>

#include <timeline/QVXDSTimeline.h>

#include <interfaces/StreamInterfaces.h>
#include <filters/WaveDest.h>

#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/MuxInterfaces.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/ComVariant.h>
#include <platform/win/AppFolders.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GuiThread.h>
#include <platform/win/ui/WindowTimers.h>
#include <utility/Diagnostics.h>
#include <utility/PathUtils.h>

#include <resources/manager/media_ids.h>

#include <QFileInfo>

namespace {

constexpr char kSourceName[] = "QVXDSFileWriter.cpp";

struct Size {
    int width, height;
};
// Settings store a row number of this table, so the order is part of their meaning: a new row
// belongs at the end.
const Size kStandardSizes[] = {
    {80, 60},   {96, 72},   {120, 90},  {160, 120},  {176, 120},  {192, 144},   {240, 180},   {320, 200},  {320, 240},
    {352, 240}, {384, 288}, {480, 360}, {640, 480},  {640, 576},  {704, 480},   {704, 576},   {720, 480},  {720, 486},
    {720, 576}, {768, 576}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}, {1400, 1050}, {1600, 1200}};
// Indexed by m_nMoviePresetSize, separately from the table above: preset 1 is 720x480, while
// standard row 1 is 96x72.
const Size kPresetSizes[] = {{640, 480}, {720, 480}, {800, 600}, {1024, 768}};

// The lookup's own result is dropped, so a null pin is the sign of failure that callers have to
// test. The returned pointer holds its own reference.
CComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    CComPtr<IPin> pin;
    if (direction == PINDIR_INPUT)
        QVXDSTimeline::GetInputPin(filter, &pin, 0);
    else
        QVXDSTimeline::GetOutputPin(filter, &pin, 0);
    return pin;
}

// The interface of the graph's filter of that name; null without one.
template <class I> CComQIPtr<I> NamedFilter(IGraphBuilder* graph, LPCWSTR name)
{
    CComPtr<IBaseFilter> filter;
    if (FAILED(graph->FindFilterByName(name, &filter)))
        return {};
    return CComQIPtr<I>(filter.p);
}

} // namespace

// Only records the failure under this source's name and the given line. Control comes back to the
// caller, which still has to return its own error code.
void QVXDSFileWriter::ReportFailure(int line, LPCWSTR message)
{
    VerifyImplBase record(kSourceName, line, u"");
    VerifyImplBase::Trace(record, message);
}

QVXDSFileWriter::QVXDSFileWriter()
{
    // The profiles that ship with the program, so the default Windows
    // Media settings find theirs by name.
    CString program;
    if (GetModuleFolder(nullptr, program))
        m_strProfileFolder = program + CString(u"/Profiles");
}

QVXDSFileWriter::~QVXDSFileWriter()
{
    // Has to come first: stopping reaches the graph through m_pTimeline, which is deleted at the
    // end of this destructor.
    StopWriting();
    if (m_bOwnsProgress)
        delete m_pProgress;
    if (m_bLoadedWMRuntime)
        UnloadWMRuntime();
    if (!m_pTimeline)
        return;
    {
        // Our reference to the graph goes before the timeline it belongs to.
        CComPtr<IGraphBuilder> graph;
        if (SUCCEEDED(GetFilterGraph(&graph)) && graph) {
            CComPtr<IBaseFilter> mux;
            // The multiplexer is found by the name it was added under, which the Windows Media
            // writer shares, so this removes either of them.
            if (SUCCEEDED(graph->FindFilterByName(u"Plindorex Avi Mux", &mux)) && mux)
                graph->RemoveFilter(mux);
        }
    }
    delete m_pTimeline;
}

void QVXDSFileWriter::SetSource(QVXDSTimeline* timeline)
{
    delete m_pTimeline;
    // The writer works on its own copy, so building the output graph does not rewire the caller's
    // timeline. A null source leaves the writer without one, and the build then returns E_FAIL.
    m_pTimeline = timeline ? new QVXDSTimeline(*timeline, FALSE) : nullptr;
    // SetProductionSettings does the same for an existing timeline, so the two setters may come in
    // either order.
    if (m_pTimeline)
        m_pTimeline->SetMovieConfig(m_pSettings);
}

void QVXDSFileWriter::SetProductionSettings(QVXDSMovieConfig* settings, const CString& name, FrameRateInfo* frameRate)
{
    // Both pointers are borrowed: the writer reads them again while it builds the graph and does
    // not delete them, so they have to outlive the write.
    m_pSettings = settings;
    m_strProductionName = name;
    m_pFrameRate = frameRate;
    if (m_pTimeline)
        m_pTimeline->SetMovieConfig(settings);
}

HRESULT QVXDSFileWriter::GetFilterGraph(IGraphBuilder** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = nullptr;
    return m_pTimeline ? m_pTimeline->GetFilterGraph(graph) : E_FAIL;
}

LONGLONG QVXDSFileWriter::GetDuration()
{
    // A length in 100-nanosecond units; -1 means that there is no timeline, as opposed to an empty
    // one.
    return m_pTimeline ? m_pTimeline->GetDuration() : -1;
}

HRESULT QVXDSFileWriter::GetOutputSize(int* width, int* height)
{
    if (!width || !height)
        return E_POINTER;
    int w = 0, h = 0;
    // Mode 1 takes a standard row, 2 the free width and height, 3 a preset. Any other mode, or an
    // index outside its table, falls through to the largest properties found in the timeline. Mode
    // 1 with index 26, for example, is one past the last row and so gives the timeline's size.
    const int mode = m_pSettings ? m_pSettings->m_nMovieSize : 0;
    if (mode == 1 && m_pSettings->m_nStdSizeIndex < std::size(kStandardSizes)) {
        w = kStandardSizes[m_pSettings->m_nStdSizeIndex].width;
        h = kStandardSizes[m_pSettings->m_nStdSizeIndex].height;
    } else if (mode == 2) {
        w = static_cast<int>(m_pSettings->m_nMovieWidth);
        h = static_cast<int>(m_pSettings->m_nMovieHeight);
    } else if (mode == 3 && m_pSettings->m_nMoviePresetSize >= 0 &&
               m_pSettings->m_nMoviePresetSize < static_cast<int>(std::size(kPresetSizes))) {
        w = kPresetSizes[m_pSettings->m_nMoviePresetSize].width;
        h = kPresetSizes[m_pSettings->m_nMoviePresetSize].height;
    } else if (m_pTimeline) {
        double fps = 0;
        int bits = 0;
        m_pTimeline->GetMaxProperties(&w, &h, &fps, &bits);
    } else {
        *width = *height = 0;
        return E_FAIL;
    }
    // Windows Media sizes are rounded up to a multiple of four, whichever branch chose them:
    // 854x480 becomes 856x480, since (854 + 3) / 4 is 214 and 214 * 4 is 856. A size that already
    // fits stays as it is.
    if (m_pSettings && m_pSettings->m_nProductionFormat == 4) {
        w = (w + 3) / 4 * 4;
        h = (h + 3) / 4 * 4;
    }
    *width = w;
    *height = h;
    return S_OK;
}

bool QVXDSFileWriter::GetStandardSize(DWORD index, int& width, int& height)
{
    // On a bad index the two outputs keep their old values, so callers must test the answer before
    // using them.
    if (index >= std::size(kStandardSizes))
        return false;
    width = kStandardSizes[index].width;
    height = kStandardSizes[index].height;
    return true;
}

CString QVXDSFileWriter::SideWavPath(const CString& path)
{
    // QFileInfo looks for the suffix in the file name alone, so a dot in a folder name does no
    // harm. Only the last suffix goes: "clip.final.avi" gives "clip.final.wav". A name without one
    // just gains ".wav".
    const QFileInfo info(path.qt());
    const QString suffix = info.suffix();
    QString base = path.qt();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return CString(base + QStringLiteral(".wav"));
}

// ---- the graph ----

HRESULT QVXDSFileWriter::AddAviMux(IGraphBuilder* graph, IBaseFilter** mux, IPin** videoIn, IPin** muxOut)
{
    HRESULT hr = QVXDSTimeline::AddFilter(graph, CLSID_AviDest, u"Plindorex Avi Mux", mux);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"pGraph->AddFilter( *ppAviMux, strwFilterName )");
        return hr;
    }
    // Interleaving is optional: without settings, or without this interface on the filter, the
    // multiplexer keeps its defaults and the build goes on.
    CComQIPtr<IConfigInterleaving> interleave(*mux);
    if (interleave && m_pSettings) {
        if (m_pSettings->m_bInterleave) {
            // The frame rate is looked for in the production's rate, then the settings, then the
            // timeline. A rate or scale of zero counts as absent, which also keeps the division
            // valid; 15 is the last resort, so the period below never divides by zero.
            double fps = 0;
            if (m_pFrameRate && m_pFrameRate->scale && m_pFrameRate->rate)
                fps = double(m_pFrameRate->rate) / m_pFrameRate->scale;
            else if (m_pSettings->m_frameRate.scale && m_pSettings->m_frameRate.rate)
                fps = double(m_pSettings->m_frameRate.rate) / m_pSettings->m_frameRate.scale;
            else if (m_pTimeline) {
                int w = 0, h = 0, bits = 0;
                m_pTimeline->GetMaxProperties(&w, &h, &fps, &bits);
            }
            if (fps <= 0)
                fps = 15;
            // Periods are in 100-nanosecond units. By frames, one period is one frame: 30000/1001
            // fps gives 333666. Otherwise the rate counts whole seconds, so 2 gives 20000000. The
            // cast to REFERENCE_TIME comes before the multiplication so that it is done in 64
            // bits.
            const REFERENCE_TIME period = m_pSettings->m_bInterleaveByFrames
                                              ? static_cast<REFERENCE_TIME>(10000000.0 / fps)
                                              : REFERENCE_TIME(m_pSettings->m_nInterleaveRate) * 10000000;
            // Three quarters of a second in the same units.
            const REFERENCE_TIME preroll = 7500000;
            interleave->put_Mode(INTERLEAVE_FULL);
            interleave->put_Interleaving(&period, &preroll);
        } else {
            interleave->put_Mode(INTERLEAVE_NONE);
        }
    }
    // Both pins are checked before either is handed out, so a failure leaves the caller's pointers
    // untouched. Detach passes the reference on without releasing it; the caller owns it from
    // here.
    CComPtr<IPin> in = FirstPin(*mux, PINDIR_INPUT), out = FirstPin(*mux, PINDIR_OUTPUT);
    if (!in || !out)
        return E_FAIL;
    *videoIn = in.Detach();
    *muxOut = out.Detach();
    return S_OK;
}

HRESULT QVXDSFileWriter::AddFileWriter(IGraphBuilder* graph, const CString& path, IPin** writerIn)
{
    CComPtr<IFileSinkFilter2> sink;
    HRESULT hr = CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFileSinkFilter2),
                                  reinterpret_cast<void**>(&sink));
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"CoCreateInstance() failed for CLSID_FileWriter in AddFileWriter()");
        return hr;
    }
    // An existing file is replaced from its beginning; without this flag, a shorter movie could
    // leave the tail of the old file behind it.
    sink->SetMode(AM_FILE_OVERWRITE);
    hr = sink->SetFileName(path, nullptr);
    if (FAILED(hr))
        return hr;
    // The same object seen as a filter. Once added, the graph keeps it alive after the local
    // pointers are gone.
    CComQIPtr<IBaseFilter> writer(sink.p);
    hr = writer ? graph->AddFilter(writer, u"Plindorex File Writer") : E_NOINTERFACE;
    if (FAILED(hr))
        return hr;
    CComPtr<IPin> in = FirstPin(writer, PINDIR_INPUT);
    if (!in)
        return E_FAIL;
    *writerIn = in.Detach();
    return S_OK;
}

HRESULT QVXDSFileWriter::BuildOutputGraph(const CString& path, BOOL withAudio)
{
    if (!m_pTimeline)
        return E_FAIL;
    // Format 4 is Windows Media and 8 is SWF, each with a writer chain of its own. The rest go
    // through the AVI multiplexer, with 6 putting the sound in a WAV file beside the movie.
    const int format = m_pSettings ? m_pSettings->m_nProductionFormat : 0;
    const bool windowsMedia = format == 4, swf = format == 8;
    // Without any settings the video is still compressed; only settings with an empty compressor
    // name ask for uncompressed AVI video.
    const bool compress = !windowsMedia && !swf && (!m_pSettings || !m_pSettings->m_strVideoCompressor.IsEmpty());
    m_pTimeline->m_bNoVideoRenderer = TRUE;
    if (windowsMedia && !m_pTimeline->HasAudioGroup()) {
        // The profiles expect sound.
        WAVEFORMATEX silent{WAVE_FORMAT_PCM, 2, 8000, 32000, 4, 16, 0};
        HRESULT hr = m_pTimeline->CreateAudioGroup(&silent);
        if (SUCCEEDED(hr))
            hr = m_pTimeline->AddSilenceTrack();
        if (FAILED(hr))
            return hr;
    } else if (!swf && (withAudio || windowsMedia) && m_pTimeline->HasAudioGroup()) {
        // The sound group ends with its last clip; silence under it to the
        // timeline's end makes the sound last as long as the video.
        const HRESULT hr = m_pTimeline->AddSilenceTrack();
        if (FAILED(hr))
            return hr;
    }
    // From here on withAudio also implies that a sound group exists, so the later branches need
    // not ask the timeline again.
    CComPtr<IAMTimelineGroup> audioGroup;
    if (FAILED(m_pTimeline->GetAudioGroup(&audioGroup)) || !audioGroup)
        withAudio = FALSE;

    // The production graph, rebuilt whole; once more when that fails.
    HRESULT hr = m_pTimeline->PrepareSourcesForRender();
    if (SUCCEEDED(hr)) {
        hr = m_pTimeline->UpdateFilterGraph(TRUE, FALSE);
        if (FAILED(hr))
            hr = m_pTimeline->UpdateFilterGraph(TRUE, FALSE);
    }
    if (FAILED(hr))
        return hr;
    m_pTimeline->SetShowZoomRects(FALSE);
    // Fetched only after the rebuild, since the pins and filters used below have to be those of
    // the new graph.
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetFilterGraph(&graph)) || !graph)
        return E_FAIL;

    // The preview's parts go: its audio renderer, and the filter behind
    // the last video output, whose upstream pin is then compressed.
    CComPtr<IPin> audioPin;
    // The sound pin is kept in audioPin beyond the renderer's removal, because it is the one that
    // gets connected to the output further down.
    if (m_pTimeline->GetRenderEngine())
        m_pTimeline->GetRenderEngine()->GetGroupOutputPin(m_pTimeline->GetAudioPin(), &audioPin);
    if (audioPin)
        audioPin->Disconnect();
    CComPtr<IBaseFilter> audioRenderer;
    if (SUCCEEDED(graph->FindFilterByName(u"Plindorex Audio Renderer", &audioRenderer)) && audioRenderer)
        graph->RemoveFilter(audioRenderer);
    CComPtr<IPin> videoOut;
    CComPtr<IBaseFilter> last;
    if (SUCCEEDED(graph->FindFilterByName(u"Color Space Converter", &last)) && last) {
        // The upstream pin has to be asked for first: removing a filter from the graph disconnects
        // its pins, and the way back to the video source would be lost.
        CComPtr<IPin> lastIn = FirstPin(last, PINDIR_INPUT);
        if (lastIn)
            lastIn->ConnectedTo(&videoOut);
        graph->RemoveFilter(last);
    } else {
        videoOut = m_pTimeline->m_pVideoOutputPin;
    }

    CComPtr<IBaseFilter> mux;
    // Which pins get filled tells the later steps what was built: muxOut and writerIn are set only
    // for AVI, while the other two chains receive the path themselves.
    CComPtr<IPin> videoIn, audioIn, muxOut, writerIn;
    if (windowsMedia) {
        hr = BuildWriterChain(graph, &mux, path, &videoIn, &audioIn, withAudio);
    } else if (swf) {
        hr = BuildSwfWriterChain(graph, &mux, path, &videoIn, &audioIn, withAudio);
    } else {
        hr = AddAviMux(graph, &mux, &videoIn, &muxOut);
        if (SUCCEEDED(hr))
            hr = AddFileWriter(graph, path, &writerIn);
    }
    if (FAILED(hr))
        return hr;

    // A missing video pin is an error only when a compressor has to be attached. Without
    // compression the step is skipped and the build carries on with whatever sound there is.
    if (compress) {
        if (!videoOut) {
            // The build may run on the progress window's worker.
            tavex::win::RunOnGuiThread([] { AfxMessageBox(IDS_MEDIA_NO_VIDEO_COMPRESSOR, MB_OK); });
            return E_FAIL;
        }
        hr = m_pTimeline->AddMovieVidComp(graph, videoOut, videoIn);
    } else if (videoOut && videoIn) {
        hr = graph->Connect(videoOut, videoIn);
    }
    if (FAILED(hr))
        return hr;

    // Windows Media takes the sound pin directly and does not ask withAudio here; what counts is
    // whether the chain supplied an audio input.
    if (audioPin && windowsMedia) {
        if (audioIn)
            hr = graph->Connect(audioPin, audioIn);
        if (FAILED(hr))
            return hr;
    } else if (audioPin && withAudio) {
        if (format == 6) {
            hr = m_pTimeline->AddWaveOutput(SideWavPath(path), graph, audioPin);
        } else {
            // The AVI multiplexer offers a further input once its present one is connected, so the
            // free pin can be looked up only now that the video is attached. A chain that returned
            // its own audio input uses that instead.
            CComPtr<IPin> muxAudio = audioIn;
            if (!muxAudio)
                QVXDSTimeline::GetUnconnectedPin(mux, PINDIR_INPUT, &muxAudio);
            hr = muxAudio ? m_pTimeline->AddMovieAudio(graph, audioPin, muxAudio) : E_FAIL;
        }
        if (FAILED(hr))
            return hr;
    }
    // Null for Windows Media and SWF, so only AVI output makes this last link to the file writer.
    if (muxOut) {
        hr = graph->Connect(muxOut, writerIn);
        if (FAILED(hr)) {
            ReportFailure(__LINE__, u"pGraph->Connect( pMuxOutPin, pFileWriterInPin)");
            return hr;
        }
    }
    // Without a reference clock the filters do not wait for presentation times, and the movie is
    // written as fast as it can be processed.
    CComQIPtr<IMediaFilter> mediaFilter(graph.p);
    if (mediaFilter)
        mediaFilter->SetSyncSource(nullptr);
    // Tags are an extra: the result is ignored, so a movie whose texts could not be stored still
    // counts as built.
    if (m_pSettings && (!m_pSettings->m_strTitle.IsEmpty() || !m_pSettings->m_strAuthor.IsEmpty() ||
                        !m_pSettings->m_strCopyright.IsEmpty() ||
                        (windowsMedia && (!m_pSettings->m_strDescription.IsEmpty() || WantsWindowsMediaMetadata()))))
        WriteMetadata(graph);
    return S_OK;
}

HRESULT QVXDSFileWriter::WriteMetadata(IGraphBuilder* graph)
{
    const int format = m_pSettings ? m_pSettings->m_nProductionFormat : 0;
    if (format == 8)
        return S_FALSE;
    CComPtr<IBaseFilter> mux;
    // The Windows Media writer bears this name as well, so one lookup serves both formats.
    if (FAILED(graph->FindFilterByName(u"Plindorex Avi Mux", &mux)) || !mux)
        return S_FALSE;
    if (format == 4)
        return WriteWindowsMediaMetadata(mux);
    CComQIPtr<IPersistMediaPropertyBag> persist(mux.p);
    if (!persist)
        return S_FALSE;
    CComPtr<IMediaPropertyBag> bag;
    HRESULT hr = CoCreateInstance(CLSID_MediaPropertyBag, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaPropertyBag),
                                  reinterpret_cast<void**>(&bag));
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"CoCreateInstance(CLSID_MediaPropertyBag, NULL, CLSCTX_INPROC, "
                                u"IID_IMediaPropertyBag, (LPVOID *)&pBag)");
        return S_FALSE;
    }
    // The title goes into the RIFF subject tag and the author into the artist tag. Empty texts are
    // skipped, so they leave no blank entries.
    const std::pair<LPCOLESTR, const CString*> texts[] = {{u"INFO/IART", &m_pSettings->m_strAuthor},
                                                          {u"INFO/ISBJ", &m_pSettings->m_strTitle},
                                                          {u"INFO/ICOP", &m_pSettings->m_strCopyright}};
    for (const auto& [name, text] : texts) {
        if (text->IsEmpty())
            continue;
        CComVariant value;
        value.vt = VT_BSTR;
        // The variant owns this string and frees it at the end of each pass.
        value.bstrVal = SysAllocString(*text);
        bag->Write(name, &value);
    }
    return persist->Load(bag, nullptr);
}

// ---- running ----

HRESULT QVXDSFileWriter::WriteAviToFile(const CString& path, BOOL withAudio, HWND notifyWindow,
                                        IFileWritingProgress* progressBar)
{
    // A second start leaves the running write alone and answers S_FALSE, which SUCCEEDED accepts;
    // callers that must tell the two apart have to compare with S_OK.
    if (m_bWriting)
        return S_FALSE;
    m_strOutputPath = path;
    // The timeline's window is swapped only for the build and the start. Errors are carried along
    // in hr rather than returned early, so that the restoring at the end is reached on failure
    // too.
    HWND oldPump = m_pTimeline ? m_pTimeline->m_hPumpWnd : nullptr;
    if (m_pTimeline)
        m_pTimeline->SetPumpWindow(notifyWindow);
    HRESULT hr = BuildOutputGraph(path, withAudio);
    CComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(hr))
        hr = GetFilterGraph(&graph);
    CComQIPtr<IMediaControl> control(graph.p);
    CComQIPtr<IMediaEventEx> events(graph.p);
    if (SUCCEEDED(hr) && (!control || !events))
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        // Set before Run, so the window hears of events from the very start, including a
        // completion that follows at once.
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), WM_GRAPHNOTIFY, 0);
        if (progressBar) {
            // Reference time divided by 10000 is milliseconds: a 20-second movie, 200000000 units,
            // gives a range of 20000.
            progressBar->SetRange(static_cast<int>(GetDuration() / 10000), 0);
            progressBar->Reset(0);
        }
        // Raised before Run because other threads read it as soon as the graph moves, and lowered
        // again if the start fails.
        m_bWriting = 1;
        hr = control->Run();
        if (FAILED(hr)) {
            ReportFailure(__LINE__, u"ppMediaControl->Run() failed in QVXDSFileWriter::WriteAviToFile");
            control->Stop();
            m_bWriting = 0;
        }
    }
    if (m_pTimeline)
        m_pTimeline->SetPumpWindow(oldPump);
    // Run may answer S_FALSE while filters are still changing state; that is folded into S_OK. The
    // write itself goes on after this return.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT QVXDSFileWriter::StopWriting(DWORD waitMs)
{
    // Reading and clearing in one step lets a single caller do the stopping, even if the window
    // and the destructor both ask. With nothing running it returns at once.
    if (!m_bWriting.exchange(0))
        return S_OK;
    CComPtr<IGraphBuilder> graph;
    GetFilterGraph(&graph);
    CComQIPtr<IMediaControl> control(graph.p);
    if (!control)
        return S_OK;
    control->StopWhenReady();
    OAFilterState state = State_Running;
    // A filter that does not stop must not hold the program.
    if (control->GetState(static_cast<LONG>(waitMs), &state) == S_OK && state == State_Stopped)
        return S_OK;
    ReportFailure(__LINE__, u"The graph did not stop in time in StopWriting(); stopped outright");
    control->Stop();
    return S_FALSE;
}

HRESULT QVXDSFileWriter::GetWritePosition(REFERENCE_TIME* position)
{
    // Zero together with S_FALSE means that nothing is being written, which differs from a write
    // that is still at its beginning.
    if (!position)
        return E_POINTER;
    *position = 0;
    if (!m_bWriting)
        return S_FALSE;
    CComPtr<IGraphBuilder> graph;
    GetFilterGraph(&graph);
    CComQIPtr<IMediaSeeking> seeking(graph.p);
    if (!seeking)
        return E_FAIL;
    HRESULT hr = seeking->GetCurrentPosition(position);
    if (FAILED(hr)) {
        // Some graphs cannot report a position; the time adjusting filter's offset then stands in.
        // A negative offset counts as unknown and leaves the value as it was.
        const CComQIPtr<ITimeAdjust> adjust = NamedFilter<ITimeAdjust>(graph, u"Plindorex Time Adjust");
        REFERENCE_TIME offset = -1;
        if (adjust && SUCCEEDED(hr = adjust->GetOffset(&offset)) && offset >= 0)
            *position = offset;
    }
    // A sound write knows best how far its WAV writer has come.
    const CComQIPtr<IWaveDestPosition> wave = NamedFilter<IWaveDestPosition>(graph, u"Plindorex Wave Dest");
    REFERENCE_TIME written = -1;
    if (wave && SUCCEEDED(hr = wave->GetPosition(&written)) && written >= 0)
        *position = written;
    return hr;
}

HRESULT QVXDSFileWriter::WriteAudioGraph(const CString& path, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    IRenderEngine* engine = m_pTimeline ? m_pTimeline->GetRenderEngine() : nullptr;
    if (!engine)
        return E_FAIL;
    // The previous graph is dropped before the range is set and the sources are connected, so pins
    // or graph pointers obtained earlier do not belong to the new one. Only after ConnectFrontEnd
    // are the graph and the sound pin fetched.
    engine->ScrapIt();
    HRESULT hr = engine->SetRenderRange(start, stop);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"pRenderEngine->SetRenderRange( rtStart, rtEnd )");
        return hr;
    }
    hr = engine->ConnectFrontEnd();
    if (FAILED(hr))
        return hr;
    CComPtr<IGraphBuilder> graph;
    hr = engine->GetFilterGraph(&graph);
    if (FAILED(hr) || !graph)
        return FAILED(hr) ? hr : E_FAIL;
    CComPtr<IPin> audioPin;
    hr = engine->GetGroupOutputPin(m_pTimeline->GetAudioPin(), &audioPin);
    if (FAILED(hr) || !audioPin)
        return FAILED(hr) ? hr : E_FAIL;
    hr = m_pTimeline->AddWaveOutput(path, graph, audioPin);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IMediaFilter> mediaFilter(graph.p);
    if (mediaFilter)
        mediaFilter->SetSyncSource(nullptr);
    return S_OK;
}

HRESULT QVXDSFileWriter::WriteAudio(const CString& path, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    // Without a window the call blocks until the graph has ended, so the caller's thread waits for
    // the whole sound.
    return WriteAudioToFile(path, nullptr, nullptr, start, stop);
}

HRESULT QVXDSFileWriter::WriteAudioToFile(const CString& path, HWND notifyWindow, IFileWritingProgress* progressBar,
                                          REFERENCE_TIME start, REFERENCE_TIME stop)
{
    if (m_bWriting || !m_pTimeline)
        return E_FAIL;
    const LONGLONG duration = GetDuration();
    // The range is brought inside the timeline: -1 and -1, the writer's initial values, become 0
    // and the duration. An empty range such as 5 s to 5 s is taken to mean the whole sound as
    // well.
    if (stop <= 0 || stop > duration)
        stop = duration;
    if (start < 0)
        start = 0;
    if (start == stop) {
        start = 0;
        stop = duration;
    }
    m_strOutputPath = path;
    const HWND oldPump = m_pTimeline->m_hPumpWnd;
    m_pTimeline->SetPumpWindow(notifyWindow);
    HRESULT hr = WriteAudioGraph(path, start, stop);
    CComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(hr))
        hr = m_pTimeline->GetRenderEngine()->GetFilterGraph(&graph);
    CComQIPtr<IMediaControl> control(graph.p);
    CComQIPtr<IMediaEventEx> events(graph.p);
    if (SUCCEEDED(hr) && (!control || !events))
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr) && notifyWindow) {
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), WM_GRAPHNOTIFY, 0);
        if (progressBar) {
            progressBar->SetRange(static_cast<int>(duration / 10000), 0);
            progressBar->Reset(0);
        }
    }
    // Writing once the graph is built: the progress window's polls read it
    // from the other thread.
    if (SUCCEEDED(hr)) {
        m_bWriting = 1;
        hr = control->Run();
    }
    if (SUCCEEDED(hr) && !notifyWindow) {
        LONG code = 0;
        hr = events->WaitForCompletion(INFINITE, &code);
        // Reaching the end does not stop a graph by itself; Stop ends the streaming before the
        // caller uses the file. An aborted wait can still return a success code, which is why the
        // event code is tested too.
        control->Stop();
        m_bWriting = 0;
        m_pTimeline->SetPumpWindow(oldPump);
        // Only a completed graph wrote the whole sound.
        return SUCCEEDED(hr) && code == EC_COMPLETE ? S_OK : E_FAIL;
    }
    // Control is null when the build failed before a graph was obtained. With a window, success
    // skips this block and leaves the flag raised while the graph runs on.
    if (FAILED(hr)) {
        if (control)
            control->Stop();
        m_bWriting = 0;
    }
    m_pTimeline->SetPumpWindow(oldPump);
    return hr;
}

// ---- under the progress object ----

void QVXDSFileWriter::AttachProgress(IFileWritingProgress* progress, BOOL audioOnly)
{
    // An owned object is deleted only when another takes its place; attaching the same one again
    // keeps both it and its ownership.
    if (m_bOwnsProgress && m_pProgress != progress) {
        delete m_pProgress;
        m_bOwnsProgress = FALSE;
    }
    m_pProgress = progress;
    if (!progress)
        return;
    progress->SetRange(100, 0);
    progress->SetWorkerProc(audioOnly ? &QVXDSFileWriter::AudioWorker : &QVXDSFileWriter::VideoWorker, this);
}

BOOL QVXDSFileWriter::IsCancelled()
{
    return m_pProgress ? m_pProgress->IsCancelled() : FALSE;
}

UINT QVXDSFileWriter::RunWorker(LPVOID parameter, int (QVXDSFileWriter::*render)(CString&))
{
    auto* writer = static_cast<QVXDSFileWriter*>(parameter);
    // COM is set up per thread, and this runs on the progress object's worker thread, so the graph
    // calls of the render step depend on it.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The outcome is the render step's: a write that could not start is no success.
    const int outcome = (writer->*render)(writer->m_strOutputPath);
    if (writer->m_pResult)
        *writer->m_pResult = outcome;
    CoUninitialize();
    return static_cast<UINT>(outcome);
}

UINT QVXDSFileWriter::VideoWorker(LPVOID parameter)
{
    return RunWorker(parameter, &QVXDSFileWriter::RenderToFile);
}

UINT QVXDSFileWriter::AudioWorker(LPVOID parameter)
{
    return RunWorker(parameter, &QVXDSFileWriter::RenderAudioToFile);
}

bool QVXDSFileWriter::MakeTemporaryPath(CString& path, LPCWSTR extension)
{
    // A path chosen by the caller is kept, with its extension unchanged even if it differs from
    // the one asked for.
    if (!path.IsEmpty())
        return true;
    const CString folder = m_strTempFolder.IsEmpty() ? CString(tavex::TempFolder()) : m_strTempFolder;
    return CreateUniqueName(folder, u"FileWriter", extension, path, FALSE);
}

int QVXDSFileWriter::RenderToFile(CString& path)
{
    if (!MakeTemporaryPath(path, u"avi"))
        return 0;
    if (m_pProgress && m_bShowProgressTexts) {
        CString text;
        text.LoadString(IDS_MEDIA_MOVIE_LENGTH);
        m_pProgress->SetSubText(text);
        text.LoadString(IDS_MEDIA_RENDERING_MOVIE);
        m_pProgress->SetText(text);
    }
    if (m_pProgress)
        m_pProgress->Start();
    const BOOL withAudio = m_pSettings ? m_pSettings->m_bAviEncodeAudio : TRUE;
    const HWND window = m_pProgress ? m_pProgress->GetSafeHwnd() : nullptr;
    // No progress object is passed on, so the range stays at the 100 that AttachProgress set. The
    // answer 1 means that the graph was started, since WriteAviToFile does not wait for its end.
    return SUCCEEDED(WriteAviToFile(path, withAudio, window)) ? 1 : 0;
}

int QVXDSFileWriter::RenderAudioToFile(CString& path)
{
    if (!MakeTemporaryPath(path, u"wav"))
        return 0;
    if (!m_pProgress) {
        WriteAudio(path, m_rtSoundStart, m_rtSoundStop);
        return 0;
    }
    m_pProgress->Start();
    // Unlike the video step this passes the progress object, so its range changes from 100 to the
    // timeline's length in milliseconds.
    return SUCCEEDED(WriteAudioToFile(path, m_pProgress->GetSafeHwnd(), m_pProgress, m_rtSoundStart, m_rtSoundStop))
               ? 1
               : 0;
}

BOOL QVXDSFileWriter::WriteFile(CString& path, int* result, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    if (!m_pProgress)
        return FALSE;
    // Everything the worker reads is stored before DoModal, which starts it; the range is used by
    // the sound worker alone.
    m_strOutputPath = path;
    m_pResult = result;
    if (result)
        *result = 0;
    m_rtSoundStart = start;
    m_rtSoundStop = stop;
    const INT_PTR answer = m_pProgress->DoModal();
    // A window that could not open (-1) ran no write either.
    const bool cancelled = answer == IDCANCEL || answer == -1 || IsCancelled();
    if (cancelled) {
        // The graph is stopped before the position timer and the display are reset, and the result
        // is cleared after that, overriding what the worker reported.
        StopWriting();
        const HWND window = m_pProgress->GetSafeHwnd();
        ::KillTimer(window, m_pProgress->GetTimerId());
        m_pProgress->Reset(0);
        // Whatever the worker began is no finished write.
        if (result)
            *result = 0;
    }
    // Copied back before the member is emptied, on cancelling too, so the caller learns the
    // temporary name and can remove what was begun.
    path = m_strOutputPath;
    const CString written = m_strOutputPath;
    m_pResult = nullptr;
    m_strOutputPath.Empty();
    if (cancelled)
        return FALSE;
    // Checks only that a file is there; whether the worker succeeded is told by result.
    return QFileInfo::exists(written.qt()) ? TRUE : FALSE;
}
