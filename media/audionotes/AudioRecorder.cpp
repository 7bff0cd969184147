/*
 * Records from the first audio input through a wave filter into a file writer, or plays a file,
 * with one DirectShow graph at a time. StartRecording and Play drop the previous graph, SetUpGraph
 * makes a new one and points its events at the window in m_hNotify, and the graph is then filled
 * and run. The path and window members must therefore be set before the graph is built.
 * StopRecording halts the graph but keeps it, so its last events can still be read.
 */
#include <media/audionotes/AudioRecorder.h>

#include <interfaces/FilterIds.h>

#include <platform/dshow/CaptureGraphBuilder.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComRuntime.h>
#include <utility/Diagnostics.h>

namespace {

constexpr char kSourceName[] = "AudioRecorder.cpp";

void Report(int line, LPCWSTR message)
{
    VerifyImplBase record(kSourceName, line, u"");
    VerifyImplBase::Trace(record, message);
}

// Emptying out first releases what it held; the raw write through its address would otherwise
// overwrite a live reference.
template <class I> HRESULT Create(REFCLSID clsid, CComPtr<I>& out)
{
    out = nullptr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), reinterpret_cast<void**>(&out));
}

} // namespace

CAudioRecorder::CAudioRecorder() = default;

CAudioRecorder::~CAudioRecorder()
{
    ReleaseGraph();
}

void CAudioRecorder::ReleaseGraph()
{
    // The window is unhooked first, because a caller of GetMediaEvent may still hold the events
    // interface and so keep the graph alive.
    if (m_pEvents)
        m_pEvents->SetNotifyWindow(0, 0, 0);
    m_pEvents = nullptr;
    m_pGraph = nullptr;
    m_pBuilder = nullptr;
}

// The caller owns the added reference and must release it.
IMediaEventEx* CAudioRecorder::GetMediaEvent()
{
    if (m_pEvents)
        m_pEvents->AddRef();
    return m_pEvents;
}

HRESULT CAudioRecorder::SetUpGraph()
{
    // A complete pair is reused; a half-built one is dropped and made anew.
    if (!m_pBuilder || !m_pGraph) {
        ReleaseGraph();
        // The capture device and graph builder are the module's own classes;
        // a plug-in library that records serves them itself.
        tavex::dshow::RegisterSystemFilters();
        HRESULT hr = Create(CLSID_FilterGraph, m_pGraph);
        if (FAILED(hr)) {
            Report(__LINE__, u"CoCreateInstance() failed for CLSID_FilterGraph in SetUpGraph()");
            return hr;
        }
        hr = Create(CLSID_CaptureGraphBuilder2, m_pBuilder);
        // The builder has to work on this graph, or it would make one of its own.
        if (SUCCEEDED(hr))
            hr = m_pBuilder->SetFiltergraph(m_pGraph);
        if (FAILED(hr)) {
            Report(__LINE__, u"CoCreateInstance() failed for CLSID_CaptureGraphBuilder2 in SetUpGraph()");
            return hr;
        }
    }
    if (!m_pEvents)
        m_pEvents = CComQIPtr<IMediaEventEx>(m_pGraph.p);
    if (!m_pEvents)
        return E_NOINTERFACE;
    return m_pEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hNotify), WM_AUDIO_RECORDER_EVENT, 0);
}

HRESULT CAudioRecorder::BuildRecordingGraph()
{
    HRESULT hr = SetUpGraph();
    if (FAILED(hr))
        return hr;
    CComPtr<ICreateDevEnum> devices;
    hr = Create(CLSID_SystemDeviceEnum, devices);
    if (FAILED(hr))
        return hr;
    CComPtr<IEnumMoniker> monikers;
    // An empty category answers S_FALSE with a null enumerator, which SUCCEEDED would let through,
    // so the test is for S_OK itself.
    if (devices->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, &monikers, 0) != S_OK || !monikers)
        return E_FAIL; // no audio input device
    monikers->Reset();
    CComPtr<IMoniker> first;
    if (monikers->Next(1, &first, nullptr) != S_OK || !first)
        return E_FAIL;
    CComPtr<IBaseFilter> device;
    hr = first->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&device));
    if (FAILED(hr) || !device)
        return FAILED(hr) ? hr : E_FAIL;
    hr = m_pGraph->AddFilter(device, u"AudioCapture");
    if (FAILED(hr))
        return hr;
    CComPtr<IBaseFilter> waveDest, writer;
    hr = Create(CLSID_WaveDest, waveDest);
    if (FAILED(hr)) {
        Report(__LINE__, u"CoCreateInstance() failed for CLSID_WavDest in BuildRecordingGraph()");
        return hr;
    }
    hr = m_pGraph->AddFilter(waveDest, u"WavDest");
    if (FAILED(hr))
        return hr;
    hr = Create(CLSID_FileWriter, writer);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IFileSinkFilter> sink(writer.p);
    if (!sink)
        return E_NOINTERFACE;
    hr = m_pGraph->AddFilter(writer, u"File Writer");
    if (SUCCEEDED(hr))
        hr = sink->SetFileName(m_strPath, nullptr);
    if (FAILED(hr))
        return hr;
    // The format is asked for before connecting, so the connection and
    // the file carry it.
    CComPtr<IAMStreamConfig> config;
    // Optional: a device without this interface records in its own format.
    if (SUCCEEDED(m_pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, device, __uuidof(IAMStreamConfig),
                                            reinterpret_cast<void**>(&config))) &&
        config) {
        // One channel of 16 bits takes 2 bytes per sample, and 22050 samples a second make 44100
        // bytes a second.
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        CMediaType mt;
        mt.majortype = MEDIATYPE_Audio;
        mt.subtype = MEDIASUBTYPE_PCM;
        mt.formattype = FORMAT_WaveFormatEx;
        mt.SetFormat(reinterpret_cast<BYTE*>(&wfx), sizeof(wfx));
        // A refusal is tolerated; the device then keeps the format it had.
        config->SetFormat(&mt);
    }
    return m_pBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, device, waveDest, writer);
}

bool CAudioRecorder::StartRecording(const CString& path, HWND notifyWindow)
{
    m_strPath = path;
    m_hNotify = notifyWindow;
    // Without this, SetUpGraph would reuse the old graph and the new filters would join the old
    // ones.
    ReleaseGraph();
    m_bPaused = FALSE;
    m_bRecording = FALSE;
    HRESULT hr = BuildRecordingGraph();
    if (SUCCEEDED(hr)) {
        CComQIPtr<IMediaControl> control(m_pGraph.p);
        hr = control ? control->Run() : E_NOINTERFACE;
    }
    if (FAILED(hr)) {
        Report(__LINE__, u"The recording graph could not be built or run in StartRecording()");
        ReleaseGraph();
        return false;
    }
    m_bRecording = TRUE;
    return true;
}

void CAudioRecorder::Play(const CString& path, HWND notifyWindow)
{
    m_strPath = path;
    m_hNotify = notifyWindow;
    ReleaseGraph();
    m_bPaused = FALSE;
    m_bPlaying = FALSE;
    HRESULT hr = SetUpGraph();
    if (SUCCEEDED(hr))
        hr = m_pGraph->RenderFile(m_strPath, nullptr);
    if (SUCCEEDED(hr)) {
        CComQIPtr<IMediaControl> control(m_pGraph.p);
        hr = control ? control->Run() : E_NOINTERFACE;
    }
    // Play returns nothing, so a failure shows only in IsPlaying.
    m_bPlaying = SUCCEEDED(hr);
}

bool CAudioRecorder::StopRecording()
{
    CComQIPtr<IMediaControl> control(m_pGraph.p);
    // If the graph refuses to stop, the flags stay as they were; without a graph there is nothing
    // to stop and they are simply cleared.
    if (control && FAILED(control->Stop()))
        return false;
    m_bPlaying = m_bRecording = m_bPaused = FALSE;
    return true;
}
