// The ASF writer filter: pins by the profile's streams, samples handed to
// the layer's writer by their start times, the file finished at the end of
// every connected stream (or at a stop). As a renderer does, it answers the
// graph's position: the time up to which every stream has been written.
#include <platform/wmf/AsfWriter.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/MuxInterfaces.h>
#include <platform/dshow/PosPassThru.h>
#include <platform/wmf/WmfEncoder_p.h>

#include <platform/com/ServiceProvider.h>
#include <platform/com/TaskMem.h>
#include <platform/win/Modules.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tavex::wmf {

namespace {

// Gives each stream of a profile an input pin and copies the samples arriving there into an
// IWMWriter, which produces the ASF file. ConfigureFilterUsingProfile builds the pins, Pause from
// the stopped state starts the writer for the connected ones, and each pin's Receive and
// EndOfStream lead to the filter's Write and Ended. m_filterLock covers state, pins and path,
// m_writeLock the progress of the write; where both are held, m_filterLock is taken first.
// FinishLocked closes the file at the last end of stream, at a stop or on destruction, whichever
// comes first. EC_COMPLETE waits until the filter is running.
const AMOVIESETUP_MEDIATYPE kInTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}, {&MEDIATYPE_Audio, &GUID_NULL}};
// Setup data alone: GetPin answers from m_pins, so a filter without a profile has no pins at all.
const AMOVIESETUP_PIN kPins[] = {
    {u"Video Input 01", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kInTypes[0]},
    {u"Audio Input 01", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kInTypes[1]},
};
// Placed by its owner, never between two pins.
AMOVIESETUP_FILTER kSetup = {&CLSID_WMAsfWriter, u"WM ASF Writer", MERIT_DO_NOT_USE, 2, kPins};

// The bytes 49 34 32 30 in memory order spell I420, since the value is stored little-endian.
constexpr GUID kI420 = FOURCCMap(0x30323449);

bool AcceptsVideo(const CMediaType& mt)
{
    if (mt.majortype != MEDIATYPE_Video || mt.formattype != FORMAT_VideoInfo || !mt.pbFormat ||
        mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    VIDEOINFOHEADER vih;
    // Copied out after the size check, because the format block is a plain byte buffer with no
    // promised alignment.
    std::memcpy(&vih, mt.pbFormat, sizeof vih);
    const BITMAPINFOHEADER& bi = vih.bmiHeader;
    // A negative height is let through, as it marks a top-down picture; zero is not.
    if (bi.biWidth <= 0 || bi.biHeight == 0)
        return false;
    // Subtype and bit count have to agree. I420 has 12 bits per pixel: 8 of luma and 4 for the two
    // quarter-size chroma planes.
    return (mt.subtype == MEDIASUBTYPE_RGB24 && bi.biBitCount == 24) ||
           (mt.subtype == MEDIASUBTYPE_RGB32 && bi.biBitCount == 32) || (mt.subtype == kI420 && bi.biBitCount == 12);
}

bool AcceptsAudio(const CMediaType& mt)
{
    if (mt.majortype != MEDIATYPE_Audio || mt.formattype != FORMAT_WaveFormatEx || !mt.pbFormat ||
        mt.cbFormat < sizeof(WAVEFORMATEX))
        return false;
    WAVEFORMATEX wfx;
    std::memcpy(&wfx, mt.pbFormat, sizeof wfx);
    // The tag must be plain PCM, so PCM described by WAVE_FORMAT_EXTENSIBLE is refused as well.
    return wfx.wFormatTag == WAVE_FORMAT_PCM && (wfx.wBitsPerSample == 8 || wfx.wBitsPerSample == 16) &&
           wfx.nChannels > 0 && wfx.nSamplesPerSec > 0;
}

class CAsfWriterFilter;

// The input for one stream of the filter's profile. The pin holds no reference to its
// StreamConfig, so it must not outlive that profile. The public fields belong to the filter, which
// resets them in BeginWriting and uses them under its write lock.
class CAsfInputPin final : public CBaseInputPin
{
public:
    CAsfInputPin(CAsfWriterFilter* filter, CCritSec* lock, HRESULT* phr, const QString& name, StreamConfig* stream);
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        // The stream's own type describes the file's side; here it just decides whether the pin
        // wants picture or sound.
        const bool video = m_stream->Type().majortype == WMMEDIATYPE_Video;
        return (video ? AcceptsVideo(*pmt) : AcceptsAudio(*pmt)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The input the stream takes by default, when its size is known.
    HRESULT GetMediaType(int position, CMediaType* pmt) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position > 0)
            return VFW_S_NO_MORE_ITEMS;
        const MediaTypeData type = DefaultInputType(*m_stream);
        pmt->InitMediaType();
        pmt->SetType(&type.majortype);
        pmt->SetSubtype(&type.subtype);
        pmt->SetFormatType(&type.formattype);
        pmt->SetFormat(type.format.data(), static_cast<ULONG>(type.format.size()));
        pmt->SetSampleSize(type.lSampleSize);
        // The default type goes through the pin's own check, so one without a usable width and
        // height ends the enumeration instead of being offered.
        return CheckMediaType(pmt) == S_OK ? S_OK : VFW_S_NO_MORE_ITEMS;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;

    StreamConfig* Stream() const { return m_stream; }
    int input = -1; // the writer's input while writing
    bool ended = false;
    // Start time of the latest sample, in 100 ns units, reused for a sample that carries no time.
    QWORD lastTime = 0;
    QWORD writtenTo = 0; // the end of the last sample written

private:
    CAsfWriterFilter* m_owner;
    StreamConfig* m_stream; // held by the filter's profile
};

class CAsfWriterFilter final : public CBaseFilter,
                               public IConfigAsfWriter,
                               public IConfigInterleaving,
                               public IFileSinkFilter,
                               public IServiceProvider
{
public:
    DECLARE_IUNKNOWN

    CAsfWriterFilter(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"WM ASF Writer", pUnk, &m_filterLock, CLSID_WMAsfWriter, phr)
    {
        // Failure is reported through phr and leaves m_writer null; CreateAsfWriterInstance then
        // deletes the filter.
        const HRESULT hr = WMCreateWriter(nullptr, &m_writer);
        if (FAILED(hr) && phr)
            *phr = hr;
    }
    ~CAsfWriterFilter() override
    {
        {
            // Closes a file still being written when the filter goes away without a stop;
            // otherwise FinishLocked has nothing to do. The inner scope releases the mutex before
            // the members are destroyed.
            std::lock_guard hold(m_writeLock);
            FinishLocked();
        }
        if (m_position)
            m_position.load()->NonDelegatingRelease();
    }

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IConfigAsfWriter))
            return GetInterface(static_cast<IConfigAsfWriter*>(this), ppv);
        if (riid == __uuidof(IConfigInterleaving))
            return GetInterface(static_cast<IConfigInterleaving*>(this), ppv);
        if (riid == __uuidof(IFileSinkFilter))
            return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
        if (riid == __uuidof(IServiceProvider))
            return GetInterface(static_cast<IServiceProvider*>(this), ppv);
        if (riid == __uuidof(IMediaSeeking) || riid == __uuidof(IMediaPosition)) {
            CAutoLock lock(&m_filterLock);
            if (!m_position) {
                HRESULT hr = S_OK;
                auto* position = new CRendererPosPassThru(u"ASF Writer Position", GetOwner(), &hr, FirstPinLocked());
                // The filter's own reference, given back in the destructor. A plain AddRef would
                // be passed on to the owner and count for the filter instead.
                position->NonDelegatingAddRef();
                if (FAILED(hr)) {
                    position->NonDelegatingRelease();
                    return hr;
                }
                m_position = position;
                // Asked first mid-write or after the end: what is written already counts.
                std::lock_guard hold(m_writeLock);
                RegisterWrittenLocked();
            }
            // The non-delegating call is essential: QueryInterface on the aggregated object would
            // go to the owner and come straight back here.
            return m_position.load()->NonDelegatingQueryInterface(riid, ppv);
        }
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    int GetPinCount() override
    {
        CAutoLock lock(&m_filterLock);
        return static_cast<int>(m_pins.size());
    }
    CBasePin* GetPin(int n) override
    {
        CAutoLock lock(&m_filterLock);
        return n >= 0 && n < static_cast<int>(m_pins.size()) ? m_pins[static_cast<size_t>(n)].get() : nullptr;
    }
    // Returns a pointer to non-const, which is why kSetup is not declared const.
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    // ---- IConfigAsfWriter ----
    STDMETHODIMP ConfigureFilterUsingProfile(IWMProfile* profile) override
    {
        // The members of Profile are read directly below, so another implementation of IWMProfile
        // is refused, as is null.
        auto* ours = dynamic_cast<Profile*>(profile);
        if (!ours)
            return E_INVALIDARG;
        CAutoLock lock(&m_filterLock);
        if (m_State != State_Stopped)
            return VFW_E_NOT_STOPPED;
        for (const auto& pin : m_pins)
            if (pin->IsConnected())
                return VFW_E_ALREADY_CONNECTED;
        CComPtr<Profile> copy;
        copy.Attach(new Profile());
        copy->m_name = ours->m_name;
        copy->m_description = ours->m_description;
        copy->m_version = ours->m_version;
        // New pins and profile are built in locals, so a failure on the way leaves the present
        // ones untouched.
        std::vector<std::unique_ptr<CAsfInputPin>> pins;
        int videos = 0, audios = 0;
        for (const auto& stream : ours->Streams()) {
            auto* config = new StreamConfig(*stream);
            copy->Append(config);
            config->Release(); // the profile holds the one reference
            const bool video = config->Type().majortype == WMMEDIATYPE_Video;
            // Video and audio are numbered separately, from 01. A profile of audio, video, video
            // gives "Audio Input 01", "Video Input 01" and "Video Input 02". A stream that isn't
            // video counts as audio.
            const QString name = QStringLiteral("%1 Input %2")
                                     .arg(video ? QStringLiteral("Video") : QStringLiteral("Audio"))
                                     .arg(video ? ++videos : ++audios, 2, 10, QLatin1Char('0'));
            HRESULT hr = S_OK;
            pins.push_back(std::make_unique<CAsfInputPin>(this, &m_filterLock, &hr, name, config));
            if (FAILED(hr))
                return hr;
        }
        // Pins first, then the profile: the old pins point into the old profile's streams and are
        // destroyed while it still exists.
        m_pins = std::move(pins);
        m_profile = copy;
        if (CRendererPosPassThru* position = m_position)
            position->SetPin(FirstPinLocked());
        // Tells pin enumerators handed out earlier that their list is out of date.
        IncrementPinVersion();
        return S_OK;
    }
    STDMETHODIMP GetCurrentProfile(IWMProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        // The caller gets a counted reference to the filter's own copy, not a fresh one. Before
        // any configuration the result is null with E_FAIL.
        CAutoLock lock(&m_filterLock);
        *profile = m_profile;
        if (!*profile)
            return E_FAIL;
        (*profile)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetIndexMode(BOOL index) override
    {
        m_index = index;
        return S_OK;
    }
    STDMETHODIMP GetIndexMode(BOOL* index) override
    {
        if (!index)
            return E_POINTER;
        *index = m_index;
        return S_OK;
    }

    // ---- IConfigInterleaving: kept; the muxer interleaves by time ----
    STDMETHODIMP put_Mode(InterleavingMode mode) override
    {
        if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED)
            return E_INVALIDARG;
        m_mode = mode;
        return S_OK;
    }
    STDMETHODIMP get_Mode(InterleavingMode* mode) override
    {
        if (!mode)
            return E_POINTER;
        *mode = m_mode;
        return S_OK;
    }
    STDMETHODIMP put_Interleaving(const REFERENCE_TIME* interleave, const REFERENCE_TIME* preroll) override
    {
        // Both values are checked before either is stored, so a bad preroll doesn't leave a new
        // interleave behind. A null pointer means leave that value alone.
        if ((interleave && *interleave < 0) || (preroll && *preroll < 0))
            return E_INVALIDARG;
        std::lock_guard hold(m_writeLock);
        if (interleave)
            m_interleave = *interleave;
        if (preroll)
            m_preroll = *preroll;
        return S_OK;
    }
    STDMETHODIMP get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) override
    {
        std::lock_guard hold(m_writeLock);
        if (interleave)
            *interleave = m_interleave;
        if (preroll)
            *preroll = m_preroll;
        return S_OK;
    }

    // ---- IFileSinkFilter ----
    STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) override
    {
        if (!name || !*name)
            return E_INVALIDARG;
        CAutoLock lock(&m_filterLock);
        if (m_State != State_Stopped)
            return VFW_E_NOT_STOPPED;
        m_path = name;
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        if (pmt)
            std::memset(pmt, 0, sizeof *pmt);
        CAutoLock lock(&m_filterLock);
        if (m_path.empty())
            return E_FAIL;
        // The caller owns this copy and frees it with CoTaskMemFree; the extra character is the
        // terminator.
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((m_path.size() + 1) * sizeof(WCHAR)));
        if (!copy)
            return E_OUTOFMEMORY;
        std::memcpy(copy, m_path.c_str(), (m_path.size() + 1) * sizeof(WCHAR));
        *name = copy;
        return S_OK;
    }

    // ---- IServiceProvider: the inner writer's interfaces ----
    STDMETHODIMP QueryService(REFGUID, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // The service identifier is ignored; the requested interface alone decides.
        return m_writer ? m_writer->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }

    // ---- states ----
    STDMETHODIMP Pause() override
    {
        CAutoLock lock(&m_filterLock);
        const bool wasStopped = m_State == State_Stopped;
        if (wasStopped) {
            // The writer is started before the base class changes state, so it is ready when the
            // first sample arrives. Pausing from the running state skips this and carries on with
            // the same file.
            if (const HRESULT hr = BeginWriting(); FAILED(hr))
                return hr;
        }
        const HRESULT hr = CBaseFilter::Pause();
        // The write begun above is closed again, so a failed pause doesn't leave the writer open.
        if (FAILED(hr) && wasStopped) {
            std::lock_guard hold(m_writeLock);
            FinishLocked();
        }
        return hr;
    }
    STDMETHODIMP Run(REFERENCE_TIME start) override
    {
        CAutoLock lock(&m_filterLock);
        const HRESULT hr = CBaseFilter::Run(start);
        // Streams may all have ended while the filter was paused; the completion held back by
        // Ended goes out now.
        if (SUCCEEDED(hr))
            NotifyIfComplete();
        return hr;
    }
    STDMETHODIMP Stop() override
    {
        CAutoLock lock(&m_filterLock);
        const HRESULT hr = CBaseFilter::Stop();
        // The base class stops first, then the lock waits for a Write in progress before the file
        // is closed. A completion not yet sent is dropped, so it can't appear in the next run.
        std::lock_guard hold(m_writeLock);
        FinishLocked();
        m_completePending = false;
        return hr;
    }

    // Called from the pins' Receive, possibly on several threads at once; the write lock lets one
    // sample through at a time. The data is copied, so the caller's sample isn't needed after the
    // return.
    HRESULT Write(CAsfInputPin* pin, IMediaSample* sample)
    {
        std::lock_guard hold(m_writeLock);
        if (!m_writing || m_finished || pin->input < 0)
            return VFW_E_WRONG_STATE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG length = sample->GetActualDataLength();
        // An empty sample counts as delivered, but nothing is written and the times stay as they
        // were.
        if (length <= 0)
            return S_OK;
        REFERENCE_TIME start = 0, stop = 0;
        // A sample without a time takes the previous start. A negative start becomes 0, since as a
        // QWORD it would turn into a huge time.
        QWORD time = pin->lastTime;
        if (SUCCEEDED(sample->GetTime(&start, &stop)))
            time = start > 0 ? static_cast<QWORD>(start) : 0;
        pin->lastTime = time;
        CComPtr<INSSBuffer> buffer;
        HRESULT hr = m_writer->AllocateSample(static_cast<DWORD>(length), &buffer);
        BYTE* target = nullptr;
        if (SUCCEEDED(hr))
            hr = buffer->GetBuffer(&target);
        if (FAILED(hr))
            return hr;
        std::memcpy(target, data, static_cast<size_t>(length));
        // Compared with S_OK because the negative answer, S_FALSE, is a success code too.
        const DWORD flags = sample->IsSyncPoint() == S_OK ? WM_SF_CLEANPOINT : 0;
        hr = m_writer->WriteSample(static_cast<DWORD>(pin->input), time, flags, buffer);
        if (FAILED(hr)) {
            NotifyEvent(EC_ERRORABORT, hr, 0);
            return hr;
        }
        // A sample with no usable stop time counts up to its start. The maximum keeps the mark
        // from moving back when samples overlap or arrive out of order.
        pin->writtenTo = std::max<QWORD>(pin->writtenTo, stop > start ? static_cast<QWORD>(stop) : time);
        RegisterWrittenLocked();
        return hr;
    }

    // Called for each pin's end of stream; the call that leaves no connected pin running finishes
    // the file. Unconnected pins, with input -1, don't hold it up.
    void Ended(CAsfInputPin* pin)
    {
        {
            std::lock_guard hold(m_writeLock);
            pin->ended = true;
            if (!m_writing || m_finished)
                return;
            RegisterWrittenLocked();
            for (const auto& other : m_pins)
                if (other->input >= 0 && !other->ended)
                    return;
            // The result is kept for NotifyIfComplete, which may not run until the filter does.
            m_endResult = FinishLocked();
            m_completePending = true;
        }
        // Outside the scope above because NotifyIfComplete takes the same mutex, which is not
        // recursive.
        if (m_State == State_Running)
            NotifyIfComplete();
    }

private:
    // Under the filter lock.
    IPin* FirstPinLocked() const { return m_pins.empty() ? nullptr : m_pins.front().get(); }

    // Under the write lock: the position is the least time the streams
    // still running have reached; once all have ended, the furthest.
    void RegisterWrittenLocked()
    {
        CRendererPosPassThru* position = m_position;
        if (!position)
            return;
        CWrittenTime written;
        for (const auto& pin : m_pins)
            if (pin->input >= 0)
                written.Add(static_cast<LONGLONG>(pin->writtenTo), pin->ended);
        const LONGLONG at = written.Position();
        position->RegisterMediaTime(at, at);
    }

    // Under the filter lock, stopped: the writer gets the profile of the
    // connected streams and their connection types.
    HRESULT BeginWriting()
    {
        std::lock_guard hold(m_writeLock);
        if (!m_profile)
            return VFW_E_NOT_CONNECTED;
        if (m_path.empty())
            return E_INVALIDARG;
        // A second profile with just the connected streams. Inputs are numbered in the order of
        // Append, so the numbers match the writer's: of three pins with the middle one
        // unconnected, they get 0, -1 and 1.
        CComPtr<Profile> used;
        used.Attach(new Profile());
        used->m_name = m_profile->m_name;
        used->m_description = m_profile->m_description;
        used->m_version = m_profile->m_version;
        int inputs = 0;
        for (const auto& pin : m_pins) {
            // Reset for every write, so a second run doesn't inherit the ends and times of the
            // first.
            pin->ended = false;
            pin->lastTime = 0;
            pin->writtenTo = 0;
            pin->input = pin->IsConnected() ? inputs++ : -1;
            if (pin->input >= 0)
                used->Append(pin->Stream());
        }
        if (inputs == 0)
            return VFW_E_NOT_CONNECTED;
        // The order matters: the profile defines the inputs, their types can be set after that,
        // and BeginWriting comes last. The first failure skips the remaining steps and is
        // returned.
        HRESULT hr = m_writer->SetProfile(used);
        if (SUCCEEDED(hr))
            hr = m_writer->SetOutputFilename(m_path.c_str());
        for (const auto& pin : m_pins) {
            if (FAILED(hr) || pin->input < 0)
                continue;
            CComPtr<IWMInputMediaProps> props;
            hr = m_writer->GetInputProps(static_cast<DWORD>(pin->input), &props);
            if (FAILED(hr))
                break;
            const CMediaType& mt = pin->CurrentMediaType();
            // The format pointer is borrowed from the pin's media type, so this structure must not
            // be used beyond the call or freed.
            WM_MEDIA_TYPE type{
                mt.majortype, mt.subtype,  mt.bFixedSizeSamples, mt.bTemporalCompression, mt.lSampleSize, mt.formattype,
                nullptr,      mt.cbFormat, mt.pbFormat};
            hr = props->SetMediaType(&type);
            if (SUCCEEDED(hr))
                hr = m_writer->SetInputProps(static_cast<DWORD>(pin->input), props);
        }
        if (SUCCEEDED(hr))
            hr = m_writer->BeginWriting();
        if (CRendererPosPassThru* position = m_position)
            position->ResetMediaTime();
        // Set on success alone, so after a failed start Write refuses samples and FinishLocked
        // doesn't call EndWriting.
        m_writing = SUCCEEDED(hr);
        m_finished = false;
        m_completePending = false;
        return hr;
    }

    // Under the write lock.
    HRESULT FinishLocked()
    {
        // Makes repeated calls harmless: a Stop after the last end of stream gets S_OK and
        // EndWriting isn't called a second time.
        if (!m_writing || m_finished) {
            m_writing = false;
            return S_OK;
        }
        m_finished = true;
        const HRESULT hr = m_writer->EndWriting();
        m_writing = false;
        return hr;
    }

    // Tests and clears the pending flag under the lock, so if Run and Ended both get here, one of
    // them sends the events. They are sent after the lock is released. A failed finish sends
    // EC_ERRORABORT first, then EC_COMPLETE with the same code.
    void NotifyIfComplete()
    {
        HRESULT result = S_OK;
        {
            std::lock_guard hold(m_writeLock);
            if (!m_completePending)
                return;
            m_completePending = false;
            result = m_endResult;
        }
        if (FAILED(result))
            NotifyEvent(EC_ERRORABORT, result, 0);
        NotifyEvent(EC_COMPLETE, result, 0);
    }

    // Its address goes to the CBaseFilter constructor before this member is constructed, so that
    // constructor may store the pointer but not lock it.
    CCritSec m_filterLock;
    std::mutex m_writeLock;
    CComPtr<IWMWriter> m_writer;
    CComPtr<Profile> m_profile;
    // Declared after m_profile and so destroyed before it, which keeps the pins' stream pointers
    // valid to the end.
    std::vector<std::unique_ptr<CAsfInputPin>> m_pins;
    std::u16string m_path;
    // Atomic, like m_mode, because the setters and getters take no lock.
    std::atomic<BOOL> m_index{TRUE};
    std::atomic<InterleavingMode> m_mode{INTERLEAVE_FULL};
    // One second in 100 ns units.
    REFERENCE_TIME m_interleave = UNITS;
    REFERENCE_TIME m_preroll = 0;
    bool m_writing = false;
    bool m_finished = false;
    bool m_completePending = false;
    // What EndWriting returned at the last end of stream; it has meaning while m_completePending
    // is set.
    HRESULT m_endResult = S_OK;
    // Made on first request; aggregated, so its references are the filter's.
    std::atomic<CRendererPosPassThru*> m_position{nullptr};
};

CAsfInputPin::CAsfInputPin(CAsfWriterFilter* filter, CCritSec* lock, HRESULT* phr, const QString& name,
                           StreamConfig* stream)
    : CBaseInputPin(u"ASF Writer Input", filter, lock, phr, reinterpret_cast<LPCWSTR>(name.utf16())), m_owner(filter),
      m_stream(stream)
{
}

STDMETHODIMP CAsfInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Not a FAILED test: S_FALSE, the answer while flushing, is a success code, and such a sample
    // must not be written.
    if (hr != S_OK)
        return hr;
    return m_owner->Write(this, sample);
}

STDMETHODIMP CAsfInputPin::EndOfStream()
{
    // An end of stream that comes while the pin isn't streaming is not counted, so it can't finish
    // the file early.
    if (const HRESULT hr = CheckStreaming(); hr != S_OK)
        return hr;
    m_owner->Ended(this);
    return S_OK;
}

} // namespace

CUnknown* CreateAsfWriterInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    HRESULT hr = S_OK;
    // A failed allocation gives null and E_OUTOFMEMORY. When construction reports a failure, the
    // filter is deleted here, so the caller never gets a half-made one.
    auto* filter = new (std::nothrow) CAsfWriterFilter(pUnk, &hr);
    if (phr)
        *phr = filter ? hr : E_OUTOFMEMORY;
    if (filter && FAILED(hr)) {
        delete filter;
        return nullptr;
    }
    return filter;
}

const AMOVIESETUP_FILTER* AsfWriterSetup()
{
    return &kSetup;
}

void RegisterWMRuntimeModule()
{
    // The typed pointer lets the compiler check the function's signature before the cast to
    // FARPROC hides it.
    HRESULT (*create)(IWMProfileManager**) = &WMCreateProfileManager;
    tavex::win::RegisterBuiltInModule(u"wmvcore.dll", {{"WMCreateProfileManager", reinterpret_cast<FARPROC>(create)}});
}

} // namespace tavex::wmf
