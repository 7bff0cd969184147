// Narration: the capture device, its input line and level, and the recording
// graph device -> [level grabber] -> [compressor] -> Wave Dest -> File Writer
// that StartRecordAudio builds and StopRecordAudio tears down.
#include <interfaces/LibraryInterfaces.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/TimelineGraph_p.h>

#include <utility/PathUtils.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CaptureInterfaces.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/MediaType.h>

#include <platform/win/FileSystem.h>

// Devices are looked up in the audio input category and bound on demand; the chosen device and
// line are kept as names, and an empty name makes the getters look one up. SetAudioInputLine and
// AudioInputMixLevel work on the device's inputs and their mixers. StartRecordAudio opens the
// device again, builds and connects the graph around it and leaves it positioned in
// m_pRecordingGraph; StopRecordAudio stops and releases that graph. A further start also drops an
// earlier graph and detaches its level callback.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

using tavex::timeline::FirstPin;

namespace {

CString FriendlyName(IMoniker* moniker)
{
    CComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_OF(IPropertyBag), reinterpret_cast<void**>(&bag))) || !bag)
        return {};
    VARIANT name;
    VariantInit(&name);
    CString text;
    // The text is copied out before VariantClear frees the string; a device without a readable
    // name gives an empty one.
    if (SUCCEEDED(bag->Read(u"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR)
        text = CString(name.bstrVal);
    VariantClear(&name);
    return text;
}

CComPtr<IAMAudioInputMixer> MixerOf(IUnknown* object)
{
    CComPtr<IAMAudioInputMixer> mixer;
    if (object)
        object->QueryInterface(IID_OF(IAMAudioInputMixer), reinterpret_cast<void**>(&mixer));
    return mixer;
}

WAVEFORMATEX DefaultNarrationFormat()
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 1;
    wfx.nSamplesPerSec = 22050;
    wfx.nAvgBytesPerSec = 44100;
    wfx.nBlockAlign = 2;
    wfx.wBitsPerSample = 16;
    return wfx;
}

} // namespace

// Each device is bound to a filter to see whether it offers IAMAudioInputMixer; those that do not
// are left out. Names are added to what the array already holds, and E_FAIL means that none was
// added.
HRESULT EnumAudioInputDevices(CStringArray& names)
{
    CComPtr<IEnumMoniker> devices;
    if (QVXDSTimeline::EnumerateFilterCategory(CLSID_AudioInputDeviceCategory, &devices, 0) != S_OK || !devices)
        return E_FAIL;
    bool any = false;
    CComPtr<IMoniker> moniker;
    while (devices->Next(1, &moniker, nullptr) == S_OK) {
        const CString name = FriendlyName(moniker);
        CComPtr<IBaseFilter> filter;
        if (SUCCEEDED(
                moniker->BindToObject(nullptr, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&filter))) &&
            MixerOf(filter)) {
            names.Add(name);
            any = true;
        }
        moniker = nullptr;
    }
    return any ? S_OK : E_FAIL;
}

// An empty name takes the first device, otherwise the first whose name matches without regard to
// case. S_OK says that the devices could be listed, not that one was bound; only the filter
// pointer tells that, so it has to be null on entry.
HRESULT FindAudioCaptureDevice(CString friendlyName, IBaseFilter** filter)
{
    if (!filter)
        return E_FAIL;
    CComPtr<IEnumMoniker> devices;
    if (QVXDSTimeline::EnumerateFilterCategory(CLSID_AudioInputDeviceCategory, &devices, 0) != S_OK || !devices)
        return E_FAIL;
    CComPtr<IMoniker> moniker;
    while (devices->Next(1, &moniker, nullptr) == S_OK) {
        if (friendlyName.IsEmpty() || FriendlyName(moniker).CompareNoCase(friendlyName) == 0) {
            moniker->BindToObject(nullptr, nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(filter));
            break;
        }
        moniker = nullptr;
    }
    return S_OK;
}

CString QVXDSTimeline::GetAudioDevice()
{
    if (m_strAudioDevice.IsEmpty()) {
        CStringArray names;
        if (FAILED(EnumAudioInputDevices(names)) || names.GetSize() == 0)
            return CString();
        m_strAudioDevice = names[0];
    }
    return m_strAudioDevice;
}

CString QVXDSTimeline::GetAudioInputLine()
{
    if (m_strAudioInputLine.IsEmpty()) {
        CComPtr<IBaseFilter> device;
        FindAudioCaptureDevice(m_strAudioDevice, &device);
        const int lines = CountInputPins(device);
        CComPtr<IPin> pin;
        for (int i = 0; device && SUCCEEDED(GetInputPin(device, &pin, i)); ++i, pin = nullptr) {
            CComPtr<IAMAudioInputMixer> mixer = MixerOf(pin);
            if (!mixer)
                continue;
            BOOL enabled = FALSE;
            mixer->get_Enable(&enabled);
            // The first enabled pin is taken as the line in use. With a single input pin there is
            // no choice to make, so that pin is taken even when it reports itself as disabled.
            if (!enabled && lines != 1)
                continue;
            PIN_INFO info{};
            if (SUCCEEDED(pin->QueryPinInfo(&info))) {
                // QueryPinInfo hands out a counted reference to the filter, which would leak
                // without this Release.
                if (info.pFilter)
                    info.pFilter->Release();
                m_strAudioInputLine = CString(info.achName);
            }
            break;
        }
    }
    return m_strAudioInputLine;
}

// An empty line forgets the name, so the next GetAudioInputLine looks for the enabled pin again.
// The held capture filter is dropped in either case.
void QVXDSTimeline::SetAudioInputLine(CString line)
{
    m_pAudioCaptureFilter = nullptr;
    if (line.IsEmpty()) {
        m_strAudioInputLine.Empty();
        return;
    }
    if (FindAudioCaptureDevice(m_strAudioDevice, &m_pAudioCaptureFilter) == S_OK) {
        m_strAudioInputLine = line;
        SelectAudioInput(line, m_pAudioCaptureFilter);
    }
}

// With set, *level is written to the mixer, otherwise the mixer's level is read into it. A line
// must have been stored before, but among several pins the choice falls on the first enabled one,
// not on that name.
HRESULT QVXDSTimeline::AudioInputMixLevel(double* level, BOOL set)
{
    if (!level || m_strAudioInputLine.IsEmpty())
        return E_FAIL;
    CComPtr<IBaseFilter> device;
    FindAudioCaptureDevice(m_strAudioDevice, &device);
    if (!device)
        return E_FAIL;
    auto call = [&](IAMAudioInputMixer* mixer) {
        return set ? mixer->put_MixLevel(*level) : mixer->get_MixLevel(level);
    };
    if (CountInputPins(device) == 1) {
        CComPtr<IAMAudioInputMixer> own = MixerOf(device);
        return own ? call(own) : E_FAIL;
    }
    HRESULT hr = E_FAIL;
    CComPtr<IPin> pin;
    for (int i = 0; SUCCEEDED(GetInputPin(device, &pin, i)); ++i, pin = nullptr) {
        CComPtr<IAMAudioInputMixer> mixer = MixerOf(pin);
        if (!mixer)
            continue;
        BOOL enabled = FALSE;
        hr = mixer->get_Enable(&enabled);
        if (!enabled)
            continue;
        hr = call(mixer);
        if (FAILED(hr)) {
            // When the pin refuses the level, the filter's own mixer is tried. With no such mixer
            // a read gives level 0, and the pin's failure is still returned.
            CComPtr<IAMAudioInputMixer> own = MixerOf(device);
            if (own)
                hr = call(own);
            else if (!set)
                *level = 0;
        }
        return hr;
    }
    return hr;
}

// An early return after the graph is created leaves what was built so far in m_pRecordingGraph,
// until the next start or StopRecordAudio. On success the graph is connected and positioned, but
// not yet running.
HRESULT QVXDSTimeline::StartRecordAudio(REFERENCE_TIME start, REFERENCE_TIME stop, BOOL keepFile,
                                        ISampleGrabberCB* levelCallback, const WAVEFORMATEX* format,
                                        CString compressorName)
{
    const WAVEFORMATEX defaults = DefaultNarrationFormat();
    const WAVEFORMATEX* narration = format ? format : &defaults;
    m_pRecordingGraph = nullptr;
    // The callback is detached before the grabber is let go, so an earlier grabber stops calling
    // it even if something else still holds the filter.
    if (m_pAudioRecordingSampleGrabber) {
        m_pAudioRecordingSampleGrabber->SetBufferSamples(FALSE);
        m_pAudioRecordingSampleGrabber->SetCallback(nullptr, 0);
        m_pAudioRecordingSampleGrabber = nullptr;
    }
    HRESULT hr = tavex::dshow::CreateInstance(CLSID_FilterGraph, nullptr, IID_OF(IGraphBuilder),
                                              reinterpret_cast<void**>(&m_pRecordingGraph));
    if (FAILED(hr) || !m_pRecordingGraph) {
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_FilterGraph in StartRecordAudio()");
        return E_FAIL;
    }
    IGraphBuilder* graph = m_pRecordingGraph;
    CComPtr<IBaseFilter> grabber;
    if (levelCallback && FAILED(AddFilter(graph, CLSID_SampleGrabber, u"SampleGrabber", &grabber))) {
        TIMELINE_REPORT("AddFilter( CLSID_SampleGrabber ) failed in StartRecordAudio()");
        return E_FAIL;
    }
    m_pAudioCaptureFilter = nullptr;
    FindAudioCaptureDevice(m_strAudioDevice, &m_pAudioCaptureFilter);
    if (!m_pAudioCaptureFilter)
        return E_FAIL;
    if (FAILED(graph->AddFilter(m_pAudioCaptureFilter, u"Plindorex Audio Capture Source"))) {
        TIMELINE_REPORT("AddFilter( m_pAudioCaptureFilter ) failed in StartRecordAudio()");
        return E_FAIL;
    }
    CComPtr<IPin> deviceOut = FirstPin(m_pAudioCaptureFilter, false);
    CComPtr<IAMBufferNegotiation> negotiation;
    hr = deviceOut ? deviceOut->QueryInterface(IID_OF(IAMBufferNegotiation), reinterpret_cast<void**>(&negotiation))
                   : E_NOINTERFACE;
    if (FAILED(hr))
        return hr;
    // Asks for half a second of sound per buffer: 44100 bytes per second give 22050 bytes. -1
    // leaves a value to the device. The suggestion has to come before the pins are connected,
    // because the connection settles the buffers.
    ALLOCATOR_PROPERTIES props{-1, LONG(double(narration->nAvgBytesPerSec) * 0.5), -1, -1};
    negotiation->SuggestAllocatorProperties(&props);
    CComPtr<IBaseFilter> waveDest;
    if (FAILED(AddFilter(graph, CLSID_WaveDest, u"Plindorex Wave Dest", &waveDest))) {
        TIMELINE_REPORT("AddFilter( CLSID_WaveDest ) failed in StartRecordAudio()");
        return E_FAIL;
    }
    CComPtr<IFileSinkFilter> sink;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_FileWriter, nullptr, IID_OF(IFileSinkFilter),
                                            reinterpret_cast<void**>(&sink))) ||
        !sink) {
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_FileWriter in StartRecordAudio()");
        return E_FAIL;
    }
    CComPtr<IBaseFilter> writer;
    hr = sink->QueryInterface(IID_OF(IBaseFilter), reinterpret_cast<void**>(&writer));
    if (FAILED(hr))
        return hr;
    if (FAILED(graph->AddFilter(writer, u"Plindorex File Writer"))) {
        TIMELINE_REPORT("AddFilter( pWriterFilter ) failed in StartRecordAudio()");
        return E_FAIL;
    }
    CComQIPtr<IFileSinkFilter2> sink2(sink);
    if (sink2)
        sink2->SetMode(AM_FILE_OVERWRITE);
    CString folder = m_strRecordingFolder;
    if (folder.IsEmpty()) {
        WCHAR temp[MAX_PATH] = {};
        const DWORD n = GetTempPathW(MAX_PATH, temp);
        // GetTempPathW answers 0 on failure and the needed length when the buffer is too short;
        // neither leaves a usable path.
        if (n == 0 || n >= MAX_PATH)
            return E_FAIL;
        folder = CString(temp);
    }
    WCHAR path[MAX_PATH] = {};
    if (!CreateUniqueFileOrFolder(folder, u"vellomar", u"wav", path, FALSE)) {
        // The take cannot be stored: say so now rather than record into nothing.
        m_strRecordingFile.Empty();
        TIMELINE_REPORT("CreateUniqueFileOrFolder() failed in StartRecordAudio()");
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED);
    }
    m_strRecordingFile = CString(path);
    if (!keepFile)
        m_arrTempFiles.Add(m_strRecordingFile);
    sink->SetFileName(m_strRecordingFile, nullptr);

    CComPtr<IBaseFilter> compressor;
    // When no compressor is found the pointer stays null, and the chain below is joined without
    // one.
    FindCompressorByName(&compressor, compressorName, 0);
    CMediaType narrationType;
    narrationType.SetType(&MEDIATYPE_Audio);
    narrationType.SetSubtype(&MEDIASUBTYPE_PCM);
    narrationType.SetFormatType(&FORMAT_WaveFormatEx);
    // The block is the structure plus cbSize extra bytes, so a caller that sets cbSize must have
    // those bytes right behind it; the default format has none.
    narrationType.SetFormat(reinterpret_cast<const BYTE*>(narration), ULONG(sizeof(WAVEFORMATEX) + narration->cbSize));
    narrationType.SetSampleSize(narration->nBlockAlign);
    CComPtr<IAMStreamConfig> stream;
    if (compressor) {
        hr = graph->AddFilter(compressor, u"Plindorex Audio Compressor");
        if (FAILED(hr))
            return hr;
        CComPtr<IPin> compOut = FirstPin(compressor, false);
        if (!compOut || FAILED(compOut->QueryInterface(IID_OF(IAMStreamConfig), reinterpret_cast<void**>(&stream)))) {
            TIMELINE_REPORT("CComQIPtr(pAudioCompressorOutPin) failed for IAMStreamConfig in StartRecordAudio()");
            return E_FAIL;
        }
    }
    // The first failed connection is answered: a graph that cannot carry the
    // sound would otherwise record nothing when it runs.
    HRESULT connected = S_OK;
    // Later connections are still tried after a failure, but only the first failure is kept.
    auto join = [&](IBaseFilter* a, IBaseFilter* b) {
        const HRESULT r = ConnectFilters(graph, a, b);
        if (FAILED(r) && SUCCEEDED(connected))
            connected = r;
    };
    // upstream is the last filter joined so far, so the optional grabber and compressor slip in
    // without separate cases: with neither, the device feeds the Wave Dest directly.
    IBaseFilter* upstream = m_pAudioCaptureFilter;
    if (grabber) {
        join(upstream, grabber);
        upstream = grabber;
    }
    if (compressor) {
        join(upstream, compressor);
        stream->SetFormat(&narrationType);
        upstream = compressor;
    }
    join(upstream, waveDest);
    join(waveDest, writer);
    if (FAILED(connected))
        return connected;
    if (levelCallback) {
        hr = grabber->QueryInterface(IID_OF(ISampleGrabber), reinterpret_cast<void**>(&m_pAudioRecordingSampleGrabber));
        if (FAILED(hr))
            return hr;
        // The callback is attached only once the graph is fully connected. The 0 selects SampleCB,
        // which is called with each media sample.
        m_pAudioRecordingSampleGrabber->SetBufferSamples(TRUE);
        m_pAudioRecordingSampleGrabber->SetCallback(levelCallback, 0);
    }
    SelectAudioInput(m_strAudioInputLine, m_pAudioCaptureFilter);
    CComQIPtr<IMediaControl> control(graph);
    if (!control) {
        TIMELINE_REPORT("CComQIPtr(m_pRecordingGraph) failed for IMediaControl in StartRecordAudio()");
        return E_FAIL;
    }
    CComQIPtr<IMediaSeeking> seeking(graph);
    if (!seeking) {
        TIMELINE_REPORT("CComQIPtr(m_pRecordingGraph) failed for IMediaSeeking in StartRecordAudio()");
        return E_FAIL;
    }
    if (seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME) == S_OK)
        seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    m_rtRecordStart = start;
    m_rtRecordStop = stop;
    // The graph's own time begins at 0, so the end is the length: from 20000000 to 50000000 in 100
    // ns units gives 30000000, or 3 seconds. With a stop of 0 the recording is open-ended, and
    // NoPositioning leaves end unused.
    REFERENCE_TIME current = 0, end = stop - start;
    seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &end,
                          stop > 0 ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning);
    return S_OK;
}

// Answers E_FAIL when no graph is held, as on a second call in a row. m_strRecordingFile is left
// set, so the name of the take can still be read.
HRESULT QVXDSTimeline::StopRecordAudio()
{
    HRESULT hr = E_FAIL;
    if (m_pRecordingGraph) {
        if (m_pAudioRecordingSampleGrabber) {
            // Detached before the stop, so the level callback is no longer wanted while the graph
            // shuts down. The grabber pointer itself is kept until the next start.
            m_pAudioRecordingSampleGrabber->SetBufferSamples(FALSE);
            m_pAudioRecordingSampleGrabber->SetCallback(nullptr, 0);
        }
        CComQIPtr<IMediaControl> control(m_pRecordingGraph);
        if (!control) {
            TIMELINE_REPORT("CComQIPtr(m_pRecordingGraph) failed for pMediaControl in StopRecordAudio()");
            return E_FAIL;
        }
        // Stop comes before the release, so that the filters end their streaming while the graph
        // still holds them.
        control->Stop();
        m_pRecordingGraph = nullptr;
        hr = S_OK;
    }
    m_pAudioCaptureFilter = nullptr;
    return hr;
}
