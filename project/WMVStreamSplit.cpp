/*
 * Splits a Windows Media file into two by passing its compressed samples on without encoding them
 * again. Split prepares a reader and two writers, starts the reader and blocks in Wait while the
 * reader calls back on its own thread. OnStreamSample routes samples to an output, OnTime keeps
 * the reader's clock moving, and OnStatus reports opening, end of file and errors. Signal hands
 * the outcome back to Split through m_status and m_signalled. Byte and file counters live across
 * calls, so several files can share one progress display.
 */
#include <project/WMVStreamSplit.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <resources/manager/project_ids.h>

#include <utility/PathUtils.h>

namespace {

constexpr QWORD kClockStep = 10000000; // one second
constexpr ULONGLONG kProgressUnitBytes = static_cast<ULONGLONG>(PROGRESS_UNIT_MEDIA_BYTES);

} // namespace

CWMVStreamSplit::CWMVStreamSplit() : m_progress(1000)
{
    CString text;
    text.LoadString(IDS_RECORDING_PARSING_MEDIA);
    m_progress.SetText(text);
    m_progress.ShowCancelButton(true);
    m_progress.SetPercent(0);
    // A failure here leaves the manager null, and SetUpOutput then answers E_FAIL.
    WMCreateProfileManager(&m_profileManager);
}

CWMVStreamSplit::~CWMVStreamSplit()
{
    ReleaseAll();
}

void CWMVStreamSplit::SetFileCount(UINT count)
{
    // At least 1, because the progress calculation in OnStreamSample divides by it.
    m_fileCount = count == 0 ? 1 : count;
    m_fileIndex = 0;
}

bool CWMVStreamSplit::IsCancelled()
{
    return m_cancelled || m_progress.IsCancelled();
}

// streamCount is set only once all streams have been read, so it stays 0 on failure; hasAudio may
// already be true by then.
bool CWMVStreamSplit::DetectStreams(LPCWSTR path, int& streamCount, bool& hasAudio)
{
    streamCount = 0;
    hasAudio = false;
    tavex::dshow::RegisterSystemFilters();
    CComPtr<IMediaDet> det;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet),
                                            reinterpret_cast<void**>(&det))) ||
        !det)
        return false;
    CComBSTR name(path);
    if (FAILED(det->put_Filename(name)))
        return false;
    LONG count = 0;
    if (FAILED(det->get_OutputStreams(&count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        GUID type = GUID_NULL;
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamType(&type)))
            return false;
        if (type == MEDIATYPE_Audio)
            hasAudio = true;
    }
    streamCount = static_cast<int>(count);
    return true;
}

void CWMVStreamSplit::ReleaseAll()
{
    // Closing the reader first ends its thread, so no callback outlives this.
    if (m_reader)
        m_reader->Close();
    m_readerAdvanced.Release();
    m_readerHeader.Release();
    m_profile.Release();
    m_reader.Release();
    // Split only adds to the stream sets, so numbers left from an earlier file would send samples
    // to the wrong output.
    for (Output& output : m_outputs) {
        output.advanced.Release();
        output.header.Release();
        output.writer.Release();
        output.streams.clear();
    }
    m_streamNumbers.clear();
}

// The first failure sticks: after E_FAIL, a later S_OK or other error leaves m_status as it is.
// The flag is set under the lock so that a waiter cannot miss it between testing it and going to
// sleep.
void CWMVStreamSplit::Signal(HRESULT hr)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (FAILED(hr) && SUCCEEDED(m_status.load()))
            m_status = hr;
        else if (SUCCEEDED(m_status.load()))
            m_status = hr;
        m_signalled = true;
    }
    m_signal.notify_all();
}

// Uses up one signal. A signal given before the wait began is kept by the flag, so Wait then
// returns at once; several given before it count as one.
HRESULT CWMVStreamSplit::Wait()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_signal.wait(hold, [this] { return m_signalled; });
    m_signalled = false;
    return m_status;
}

// Builds a profile from the source streams this output takes, in source order. It needs m_profile,
// m_streamNumbers and the output's stream set filled beforehand. A number in the set that the
// source lacks adds nothing, since the loop runs over the source's own numbers.
HRESULT CWMVStreamSplit::SetUpOutput(Output& output, LPCWSTR path)
{
    HRESULT hr = WMCreateWriter(nullptr, &output.writer);
    if (SUCCEEDED(hr))
        hr = output.writer->QueryInterface(__uuidof(IWMWriterAdvanced), reinterpret_cast<void**>(&output.advanced));
    if (SUCCEEDED(hr))
        hr = output.writer->QueryInterface(__uuidof(IWMHeaderInfo), reinterpret_cast<void**>(&output.header));
    CComPtr<IWMProfile> profile;
    if (SUCCEEDED(hr))
        hr = m_profileManager ? m_profileManager->CreateEmptyProfile(WMT_VER_9_0, &profile) : E_FAIL;
    for (WORD number : m_streamNumbers) {
        if (FAILED(hr))
            break;
        if (!output.streams.count(number))
            continue;
        CComPtr<IWMStreamConfig> config;
        hr = m_profile->GetStreamByNumber(number, &config);
        if (SUCCEEDED(hr))
            hr = profile->AddStream(config);
    }
    if (SUCCEEDED(hr))
        hr = output.writer->SetProfile(profile);
    DWORD inputs = 0;
    if (SUCCEEDED(hr))
        hr = output.writer->GetInputCount(&inputs);
    // Null properties tell the writer that the input arrives already compressed, as
    // WriteStreamSample delivers it. The inputs exist only after SetProfile, and this must be done
    // before BeginWriting.
    for (DWORD i = 0; SUCCEEDED(hr) && i < inputs; ++i)
        hr = output.writer->SetInputProps(i, nullptr);
    if (SUCCEEDED(hr))
        hr = output.writer->SetOutputFilename(path);
    return hr;
}

HRESULT CWMVStreamSplit::CopyAttributes(Output& output)
{
    // Level 0 holds the attributes of the whole file; the others belong to one stream, and only
    // streams this output has are copied.
    std::vector<WORD> levels{0};
    for (WORD number : m_streamNumbers)
        if (output.streams.count(number))
            levels.push_back(number);
    for (WORD level : levels) {
        WORD count = 0;
        HRESULT hr = m_readerHeader->GetAttributeCount(level, &count);
        if (FAILED(hr))
            return hr;
        for (WORD index = 0; index < count; ++index) {
            WORD stream = level;
            WORD nameLength = 0;
            WORD valueLength = 0;
            WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
            // Asked twice: null buffers bring back the lengths, then the second call fills buffers
            // of that size.
            hr =
                m_readerHeader->GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength);
            if (FAILED(hr))
                return hr;
            // The extra element keeps data() non-null for an empty value and leaves a zero after
            // the name.
            std::vector<WCHAR> name(nameLength + 1u, 0);
            std::vector<BYTE> value(valueLength + 1u, 0);
            hr = m_readerHeader->GetAttributeByIndex(index, &stream, name.data(), &nameLength, &type, value.data(),
                                                     &valueLength);
            if (FAILED(hr))
                return hr;
            hr = output.header->SetAttribute(level, name.data(), type, value.data(), valueLength);
            // An attribute the writer cannot write is passed over.
            if (FAILED(hr) && hr != E_INVALIDARG)
                return hr;
        }
    }
    return S_OK;
}

// Copies the whole codec list, so both outputs also name codecs of streams they do not carry.
// Stops at the first entry that fails.
HRESULT CWMVStreamSplit::CopyCodecInfo(Output& output)
{
    CComQIPtr<IWMHeaderInfo3> reader(m_readerHeader.p);
    CComQIPtr<IWMHeaderInfo3> writer(output.header.p);
    if (!reader || !writer)
        return E_NOINTERFACE;
    DWORD count = 0;
    HRESULT hr = reader->GetCodecInfoCount(&count);
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i) {
        WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
        WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
        hr = reader->GetCodecInfo(i, &nameLength, nullptr, &descriptionLength, nullptr, &type, &infoLength, nullptr);
        if (FAILED(hr))
            break;
        std::vector<WCHAR> name(nameLength + 1u, 0), description(descriptionLength + 1u, 0);
        std::vector<BYTE> info(infoLength + 1u, 0);
        hr = reader->GetCodecInfo(i, &nameLength, name.data(), &descriptionLength, description.data(), &type,
                                  &infoLength, info.data());
        if (SUCCEEDED(hr))
            hr = writer->AddCodecInfo(name.data(), description.data(), type, infoLength, info.data());
    }
    return hr;
}

HRESULT CWMVStreamSplit::Split(LPCWSTR input, LPCWSTR firstOutput, LPCWSTR secondOutput)
{
    m_fileSize = input ? GetFileSize64(input, 0) : 0;
    // The bytes reached in the previous file join the total before the counter restarts, so the
    // work reported keeps growing from file to file.
    m_bytesBefore += m_bytesDone;
    m_bytesDone = 0;
    // A call beyond the announced count is treated as a batch of one: after two announced files, a
    // third runs from 0 to 100 percent by itself.
    if (m_fileIndex >= m_fileCount) {
        m_fileIndex = 0;
        m_fileCount = 1;
    }
    ReleaseAll();
    m_firstOfStream1 = true;
    m_firstOfStream2 = true;
    if (!input || !firstOutput || !secondOutput)
        return E_INVALIDARG;
    // Reset before Open, because the opened status may arrive before Wait is entered and would be
    // lost by a later reset.
    m_status = S_OK;
    m_signalled = false;

    HRESULT hr = WMCreateReader(nullptr, 0, &m_reader);
    if (SUCCEEDED(hr))
        hr = m_reader->QueryInterface(__uuidof(IWMReaderAdvanced), reinterpret_cast<void**>(&m_readerAdvanced));
    if (SUCCEEDED(hr))
        hr = m_reader->QueryInterface(__uuidof(IWMHeaderInfo), reinterpret_cast<void**>(&m_readerHeader));
    if (SUCCEEDED(hr))
        hr = m_reader->Open(input, static_cast<IWMReaderCallback*>(this), nullptr);
    // Open returns before the file is ready; the header can be read only after OnStatus has seen
    // WMT_OPENED.
    if (SUCCEEDED(hr))
        hr = Wait();
    if (SUCCEEDED(hr)) {
        WORD stream = 0;
        WMT_ATTR_DATATYPE type = WMT_TYPE_QWORD;
        WORD length = sizeof m_duration;
        m_duration = 0;
        hr = m_readerHeader->GetAttributeByName(&stream, u"Duration", &type, reinterpret_cast<BYTE*>(&m_duration),
                                                &length);
        // OnStreamSample measures progress against the duration, so a file without one is refused.
        if (SUCCEEDED(hr) && m_duration == 0)
            hr = E_INVALIDARG;
    }
    // With its own clock the reader would deliver at playing speed; this way it runs as fast as
    // DeliverTime allows.
    if (SUCCEEDED(hr))
        hr = m_readerAdvanced->SetUserProvidedClock(TRUE);
    if (SUCCEEDED(hr))
        hr = m_readerAdvanced->SetManualStreamSelection(TRUE);

    if (SUCCEEDED(hr))
        hr = m_reader->QueryInterface(__uuidof(IWMProfile), reinterpret_cast<void**>(&m_profile));
    DWORD count = 0;
    if (SUCCEEDED(hr))
        hr = m_profile->GetStreamCount(&count);
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i) {
        CComPtr<IWMStreamConfig> config;
        WORD number = 0;
        hr = m_profile->GetStream(i, &config);
        if (SUCCEEDED(hr))
            hr = config->GetStreamNumber(&number);
        // Asks for the stream's compressed samples, which arrive in OnStreamSample. A call to
        // OnSample would mean decoded data and is treated as an error.
        if (SUCCEEDED(hr))
            hr = m_readerAdvanced->SetReceiveStreamSamples(number, TRUE);
        if (FAILED(hr))
            break;
        m_streamNumbers.push_back(number);
        // Stream 2 belongs to the first output and stream 1 to the second; the sets ignore the
        // repeats on later turns. Stream 3 joins the first output only if the file has an audio
        // stream. With sound, streams 1 to 4 split into 2 and 3 against 1 and 4; without it, into
        // 2 against 1, 3 and 4.
        m_outputs[0].streams.insert(2);
        m_outputs[1].streams.insert(1);
        CComQIPtr<IWMMediaProps> props(config.p);
        GUID major = GUID_NULL;
        if (props && SUCCEEDED(props->GetType(&major)) && major == WMMEDIATYPE_Audio)
            m_outputs[0].streams.insert(3);
    }
    // Every stream the screen output does not take goes to the camera output.
    for (WORD number : m_streamNumbers)
        if (!m_outputs[0].streams.count(number))
            m_outputs[1].streams.insert(number);

    if (SUCCEEDED(hr))
        hr = SetUpOutput(m_outputs[0], firstOutput);
    if (SUCCEEDED(hr))
        hr = SetUpOutput(m_outputs[1], secondOutput);
    // Attributes and codec entries go into the header, so they must be set before BeginWriting.
    if (SUCCEEDED(hr))
        hr = CopyAttributes(m_outputs[0]);
    if (SUCCEEDED(hr))
        hr = CopyAttributes(m_outputs[1]);
    if (SUCCEEDED(hr))
        hr = CopyCodecInfo(m_outputs[0]);
    if (SUCCEEDED(hr))
        hr = CopyCodecInfo(m_outputs[1]);

    if (SUCCEEDED(hr))
        hr = m_outputs[0].writer->BeginWriting();
    if (SUCCEEDED(hr))
        hr = m_outputs[1].writer->BeginWriting();
    if (SUCCEEDED(hr)) {
        // The signal for opening has been used up; from here the next one means end of file or
        // failure.
        m_status = S_OK;
        m_endOfFile = false;
        m_signalled = false;
        // A duration of 0 plays to the end of the file.
        hr = m_reader->Start(0, 0, 1.0f, nullptr);
        if (SUCCEEDED(hr))
            hr = Wait();
        // Stop the reader before the writers end, so no sample races them.
        m_reader->Close();
        // Both writers are ended even after a failure. An earlier error takes precedence over
        // theirs, and the first writer's over the second's.
        const HRESULT first = m_outputs[0].writer->EndWriting();
        const HRESULT second = m_outputs[1].writer->EndWriting();
        if (SUCCEEDED(hr))
            hr = FAILED(first) ? first : second;
    }
    m_streamNumbers.clear();
    // Counts failed files too, so the next file's share of the progress starts in its place.
    ++m_fileIndex;
    return hr;
}

STDMETHODIMP CWMVStreamSplit::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    // IUnknown has to give the same pointer each time, so it goes through one fixed base of the
    // two callback interfaces.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMStatusCallback) || riid == __uuidof(IWMReaderCallback))
        *ppv = static_cast<IWMReaderCallback*>(this);
    else if (riid == __uuidof(IWMReaderCallbackAdvanced))
        *ppv = static_cast<IWMReaderCallbackAdvanced*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWMVStreamSplit::AddRef()
{
    return ++m_refCount;
}

STDMETHODIMP_(ULONG) CWMVStreamSplit::Release()
{
    // The splitter lives as its caller's local object: the count never
    // deletes it.
    const ULONG count = --m_refCount;
    return count;
}

STDMETHODIMP CWMVStreamSplit::OnStatus(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void*)
{
    if (FAILED(m_status.load())) {
        // Signals again so that a Wait begun after the failure does not block; m_status keeps the
        // first error.
        Signal(m_status);
        return S_OK;
    }
    if (FAILED(hr)) {
        Signal(hr);
        return S_OK;
    }
    switch (status) {
    case WMT_OPENED:
        Signal(S_OK);
        break;
    case WMT_EOF:
        m_endOfFile = true;
        Signal(S_OK);
        break;
    case WMT_STARTED: {
        m_stop = false;
        // Starts the clock chain: time is released up to one step, and OnTime adds the next step
        // whenever the reader gets there.
        m_nextClock = kClockStep;
        const HRESULT delivered = m_readerAdvanced->DeliverTime(m_nextClock);
        if (FAILED(delivered))
            Signal(delivered);
        break;
    }
    default:
        break;
    }
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::OnSample(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*)
{
    Signal(E_UNEXPECTED);
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::OnStreamSample(WORD streamNumber, QWORD sampleTime, QWORD duration, DWORD flags,
                                             INSSBuffer* sample, void*)
{
    // After a failure, samples still under way are dropped until Split closes the reader.
    if (FAILED(m_status.load()))
        return S_OK;
    Output& output = m_outputs[0].streams.count(streamNumber) ? m_outputs[0] : m_outputs[1];
    QWORD time = sampleTime;
    // Of streams 1 and 2, the one that arrives first keeps its first time and the other's first
    // sample is written at 0. If stream 2 begins at 500 and stream 1 then at 700, they are written
    // at 500 and 0. Later samples keep their own times.
    if (streamNumber == 2 && m_firstOfStream2) {
        time = m_firstOfStream1 ? sampleTime : 0;
        m_firstOfStream2 = false;
    } else if (streamNumber == 1 && m_firstOfStream1) {
        time = m_firstOfStream2 ? sampleTime : 0;
        m_firstOfStream1 = false;
    }
    const HRESULT hr = output.advanced->WriteStreamSample(streamNumber, time, 0, duration, flags, sample);
    if (FAILED(hr)) {
        Signal(hr);
        return S_OK;
    }
    if (CheckCancelled()) {
        // m_stop keeps OnTime from releasing more time, and the signal wakes Split, which closes
        // the reader.
        m_cancelled = true;
        m_stop = true;
        Signal(E_FAIL);
        return S_OK;
    }
    // One stream alone drives the display, so interleaved streams do not make it jump back and
    // forth.
    if (streamNumber == 2 && m_duration != 0) {
        const double fraction = static_cast<double>(sampleTime) / static_cast<double>(m_duration);
        // Each file gets an equal whole share: halfway through the second of four files gives 25 *
        // 1.5, cut to 37. With three files the share is 33, so the last one ends at 99.
        const int percent = static_cast<int>((100 / m_fileCount) * (m_fileIndex + fraction));
        m_progress.SetPercent(percent);
        OnPercent(percent);
        // Estimated from the time reached, not from bytes actually read.
        m_bytesDone = static_cast<ULONGLONG>(static_cast<double>(m_fileSize) * fraction);
        const ULONGLONG units = (m_bytesDone + m_bytesBefore) / kProgressUnitBytes;
        // Only the change since the last report is passed on: going from 3 units to 5 reports 2.
        // Converting before subtracting lets a step back come out negative instead of wrapping
        // round.
        if (units != m_unitsReported) {
            m_progress.CompleteWork(PROGRESS_WORK_MEDIA_BYTES,
                                    static_cast<double>(units) - static_cast<double>(m_unitsReported));
            m_unitsReported = units;
        }
    }
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::OnTime(QWORD, void*)
{
    // Without a new DeliverTime the reader gets no further, which ends the chain after a cancel.
    if (m_stop)
        return S_OK;
    m_nextClock += kClockStep;
    const HRESULT hr = m_readerAdvanced->DeliverTime(m_nextClock);
    if (FAILED(hr))
        Signal(hr);
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::OnStreamSelection(WORD, WORD*, WMT_STREAM_SELECTION*, void*)
{
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::OnOutputPropsChanged(DWORD, WM_MEDIA_TYPE*, void*)
{
    return S_OK;
}

STDMETHODIMP CWMVStreamSplit::AllocateForStream(WORD, DWORD, INSSBuffer**, void*)
{
    // Split does not ask the reader to use buffers of the caller's making, so none are supplied
    // here.
    return E_NOTIMPL;
}

STDMETHODIMP CWMVStreamSplit::AllocateForOutput(DWORD, DWORD, INSSBuffer**, void*)
{
    return E_NOTIMPL;
}
