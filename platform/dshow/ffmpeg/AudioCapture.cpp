// The audio capture source of the audio input category: one filter per
// capture device of the sound layer, its lines as input pins with their
// mixers, and a capture output in the format set through IAMStreamConfig,
// with the buffers IAMBufferNegotiation asks for, ending at its stop
// position.
#include <platform/dshow/ffmpeg/AudioCapture.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CaptureInterfaces.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>
#include <platform/winmm/SoundCapture.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <atomic>
#include <memory>
#include <vector>

namespace tavex::dshow {

namespace {

// Offers each sound capture device as a source filter that delivers timed PCM buffers.
// Registration installs a provider that lists the devices and binds an entry by creating a filter,
// which builds one output pin and an input pin for each line. The format and buffer wishes are set
// on the output pin before it connects; its worker thread then opens the device, reads blocks and
// stamps them by the count of bytes delivered until the stop position is reached. Line switches
// and levels live in a state shared by device name, outside the filters and under its own lock.
TAVEX_MEDIA_GUID(CLSID_TavexAudioCapture, "5B0B7A31-6E0C-4B8E-9C1D-3F2A64C0A121");

// Three hours: a live source has no end of its own.
constexpr REFERENCE_TIME kLiveLength = 3LL * 3600 * UNITS;

class CAudioCaptureFilter;

// A device's switches outlive its filter objects, as a sound card's mixer
// does: every filter bound for the device sees the same lines and levels.
struct MixerState {
    // Guards the lines and the master level. It is separate from the lock in MixerOf, which covers
    // just the lookup of the state.
    std::mutex lock;
    std::map<QString, std::pair<bool, double>> lines; // enabled, level
    double master = 1.0;
};

// Returns the same state for the same name throughout the process. Entries are not erased and each
// sits behind its own pointer, so the reference stays valid when the map grows and after the lock
// is released.
MixerState& MixerOf(const QString& device)
{
    static std::mutex lock;
    static std::map<QString, std::unique_ptr<MixerState>> states;
    std::lock_guard<std::mutex> guard(lock);
    auto& state = states[device];
    if (!state)
        state = std::make_unique<MixerState>();
    return *state;
}

// The mixer calls a line and the device share; what is not kept answers
// E_NOTIMPL.
class CMixerSwitches : public IAMAudioInputMixer
{
public:
    STDMETHODIMP put_Mono(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Mono(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Pan(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Pan(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Loudness(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Loudness(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_TrebleLevel(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_TrebleLevel(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_TrebleLevelRange(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_BassLevel(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_BassLevel(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_BassLevelRange(double*) override { return E_NOTIMPL; }

    STDMETHODIMP put_MixLevel(double level) override
    {
        // Both ends are allowed: 0 and 1 are valid levels. The level is checked before the lock,
        // so a refused call changes nothing.
        if (level < 0 || level > 1)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> lock(m_mixer->lock);
        // Level picks the target: a line's own entry, or the master when called on the filter.
        Level() = level;
        return S_OK;
    }
    STDMETHODIMP get_MixLevel(double* level) override
    {
        CheckPointer(level, E_POINTER);
        std::lock_guard<std::mutex> lock(m_mixer->lock);
        *level = Level();
        return S_OK;
    }

protected:
    explicit CMixerSwitches(MixerState* mixer) : m_mixer(mixer) {}
    // The level kept for this line or the device, under the mixer's lock.
    virtual double& Level() = 0;
    // Not owned; it points into the table of MixerOf, which outlives the filters and pins.
    MixerState* m_mixer;
};

// A line: an input that takes no connection, switched and levelled.
class CCaptureLine final : public CBaseInputPin, public CMixerSwitches
{
public:
    CCaptureLine(CBaseFilter* filter, CCritSec* lock, MixerState* mixer, const QString& name, HRESULT* phr)
        : CBaseInputPin(u"Capture line", filter, lock, phr, reinterpret_cast<LPCWSTR>(name.utf16())),
          CMixerSwitches(mixer), m_name(name)
    {
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IAMAudioInputMixer))
            return GetInterface(static_cast<IAMAudioInputMixer*>(this), ppv);
        return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    // Refusing every type keeps the line from ever connecting; the pin exists to be listed and to
    // carry its mixer.
    HRESULT CheckMediaType(const CMediaType*) override { return VFW_E_TYPE_NOT_ACCEPTED; }

    STDMETHODIMP put_Enable(BOOL on) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->lock);
        // The filter's constructor has entered the line's name already, so the index finds that
        // entry and keeps its level.
        m_mixer->lines[m_name].first = on != FALSE;
        return S_OK;
    }
    STDMETHODIMP get_Enable(BOOL* on) override
    {
        CheckPointer(on, E_POINTER);
        std::lock_guard<std::mutex> lock(m_mixer->lock);
        *on = m_mixer->lines[m_name].first;
        return S_OK;
    }

private:
    double& Level() override { return m_mixer->lines[m_name].second; }
    QString m_name;
};

// The capture output. Host calls set the format, buffers and stop position under m_shared, and the
// worker thread copies what it needs under the same lock, then reads and delivers without holding
// it.
class CCapturePin final : public CSourceStream,
                          public CSourceSeeking,
                          public IAMStreamConfig,
                          public IAMBufferNegotiation,
                          public IKsPropertySet
{
public:
    // The seeking base receives the address of m_shared before that member is constructed, so its
    // constructor may store the address but not take the lock.
    CCapturePin(HRESULT* phr, CSource* filter, winmm::CaptureDevice device)
        : CSourceStream(u"Capture", phr, filter, u"Capture"),
          CSourceSeeking(u"Capture seeking", static_cast<IPin*>(this), phr, &m_shared), m_device(std::move(device))
    {
        m_rtDuration = m_rtStop = kLiveLength;
        // Mono, 16 bits at 22050 Hz: a block is 2 bytes and a second 44100. Later arithmetic
        // divides by both derived fields, so neither may be 0.
        m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    }
    // Several bases bring their own IUnknown methods. These three send them all to the stream
    // base's owner, so that every interface of the pin has one identity and one reference count.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return CSourceStream::GetOwner()->QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CSourceStream::GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CSourceStream::GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Seeking is answered by the other base; interfaces not named here fall through to the
        // stream base.
        if (riid == IID_OF(IMediaSeeking))
            return CSourceSeeking::NonDelegatingQueryInterface(riid, ppv);
        if (riid == IID_OF(IAMStreamConfig))
            return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
        if (riid == IID_OF(IAMBufferNegotiation))
            return GetInterface(static_cast<IAMBufferNegotiation*>(this), ppv);
        if (riid == IID_OF(IKsPropertySet))
            return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
        return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
    }

    HRESULT GetMediaType(CMediaType* pmt) override
    {
        CAutoLock lock(&m_shared);
        return TypeOf(m_format, pmt);
    }
    // Accepts just the type the pin itself offers at the moment, so a host that wants another
    // format has to call SetFormat before connecting.
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        CMediaType own;
        GetMediaType(&own);
        return own == *pmt ? S_OK : E_FAIL;
    }
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override
    {
        CAutoLock lock(&m_shared);
        // Half a second unless the host asked for its own.
        const LONG half = LONG(m_format.nAvgBytesPerSec / 2) / m_format.nBlockAlign * m_format.nBlockAlign;
        // In each field a positive suggestion wins. Otherwise the peer's request is used, raised
        // to the minimum of 4 buffers, half a second and an alignment of 1; the prefix has no
        // minimum.
        request->cBuffers = m_suggested.cBuffers > 0 ? m_suggested.cBuffers : std::max<LONG>(request->cBuffers, 4);
        request->cbBuffer = m_suggested.cbBuffer > 0 ? m_suggested.cbBuffer : std::max<LONG>(request->cbBuffer, half);
        // Applies to suggested sizes too, so that a buffer cannot split a block. With 4-byte
        // blocks 1001 becomes 1000, and 3 would round to 0 and is raised to 4.
        request->cbBuffer =
            std::max<LONG>(request->cbBuffer / m_format.nBlockAlign * m_format.nBlockAlign, m_format.nBlockAlign);
        request->cbAlign = m_suggested.cbAlign > 0 ? m_suggested.cbAlign : std::max<LONG>(request->cbAlign, 1);
        request->cbPrefix = m_suggested.cbPrefix > 0 ? m_suggested.cbPrefix : request->cbPrefix;
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = alloc->SetProperties(request, &actual);
        // The allocator may settle on other values than requested; what it reported is kept for
        // GetAllocatorProperties.
        if (SUCCEEDED(hr))
            m_actual = actual;
        return hr;
    }
    // Opens the device on the worker thread and restarts the byte count, so every activation
    // begins again at time 0. A device that does not open makes the thread's start fail.
    HRESULT OnThreadCreate() override
    {
        CAutoLock lock(&m_shared);
        m_stream = winmm::CaptureStream::Open(m_device, m_format);
        m_bytes = 0;
        return m_stream ? S_OK : E_FAIL;
    }
    HRESULT OnThreadDestroy() override
    {
        m_stream.reset();
        return S_OK;
    }
    HRESULT OnThreadStartPlay() override
    {
        REFERENCE_TIME stop;
        {
            // The lock covers the copy alone and is released before the call downstream, which can
            // take long or call back into the pin.
            CAutoLock lock(&m_shared);
            stop = m_rtStop;
        }
        return DeliverNewSegment(0, stop, 1.0);
    }
    // Delivers one buffer for each call; S_FALSE ends the stream. The stop position is read afresh
    // each time, so a change takes effect with the next buffer.
    HRESULT FillBuffer(IMediaSample* sample) override
    {
        REFERENCE_TIME stop;
        WAVEFORMATEX f;
        {
            CAutoLock lock(&m_shared);
            stop = m_rtStop;
            f = m_format;
        }
        // The stop position as a byte count, cut to whole blocks. In the default format a stop of
        // 10000000 units, one second, gives 44100 bytes.
        const std::uint64_t last =
            std::uint64_t(double(stop) * f.nAvgBytesPerSec / UNITS) / f.nBlockAlign * f.nBlockAlign;
        if (m_bytes >= last)
            return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // The last buffer is shortened to end at the stop position. The subtraction cannot wrap,
        // as the test above has ensured that m_bytes is below last.
        const std::size_t want = std::min<std::uint64_t>(std::size_t(sample->GetSize()), last - m_bytes);
        const std::size_t got = m_stream ? m_stream->Read(data, want) : 0;
        // A read that yields nothing, as when there is no stream, ends the stream instead of
        // sending an empty sample.
        if (got == 0)
            return S_FALSE;
        sample->SetActualDataLength(LONG(got));
        // Both times come from the running total, not from summed durations, so rounding does not
        // build up and each buffer starts where the last one ended. With 22050-byte buffers in the
        // default format the first spans 0 to 5000000 and the second 5000000 to 10000000.
        REFERENCE_TIME a = REFERENCE_TIME(double(m_bytes) * UNITS / f.nAvgBytesPerSec);
        REFERENCE_TIME b = REFERENCE_TIME(double(m_bytes + got) * UNITS / f.nAvgBytesPerSec);
        sample->SetTime(&a, &b);
        sample->SetSyncPoint(TRUE);
        m_bytes += got;
        return S_OK;
    }
    // Stopping wakes a read that waits for the device.
    HRESULT Inactive() override
    {
        // The cancel has to come first: the base call waits for the worker thread to finish, and a
        // thread still blocked in a read would hold it up. The thread drops the stream itself in
        // OnThreadDestroy.
        if (m_stream)
            m_stream->Cancel();
        return CSourceStream::Inactive();
    }

    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override
    {
        CheckPointer(pmt, E_POINTER);
        // A PCM format block may lack the cbSize field and is then 16 bytes long, so that is the
        // least accepted.
        if (pmt->majortype != MEDIATYPE_Audio || pmt->formattype != FORMAT_WaveFormatEx || !pmt->pbFormat ||
            pmt->cbFormat < 16)
            return VFW_E_INVALIDMEDIATYPE;
        WAVEFORMATEX f{};
        // Copies no more than the structure holds and no more than the caller gave; fields beyond
        // a short block stay zero.
        std::memcpy(&f, pmt->pbFormat, std::min<std::size_t>(pmt->cbFormat, sizeof f));
        f.cbSize = 0;
        if (f.wFormatTag != WAVE_FORMAT_PCM || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 ||
            f.nChannels > 2 || f.nSamplesPerSec < 8000 || f.nSamplesPerSec > 96000)
            return VFW_E_INVALIDMEDIATYPE;
        // Derived from the checked fields, whatever the caller put there, so the divisions
        // elsewhere can rely on them. Stereo 16-bit at 44100 Hz gives 4 and 176400.
        f.nBlockAlign = WORD(f.nChannels * f.wBitsPerSample / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
        // A connected peer has agreed to the current type, so the format is fixed until the pin is
        // disconnected.
        if (IsConnected())
            return VFW_E_ALREADY_CONNECTED;
        CAutoLock lock(&m_shared);
        m_format = f;
        return S_OK;
    }
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** ppmt) override
    {
        CheckPointer(ppmt, E_POINTER);
        CMediaType mt;
        GetMediaType(&mt);
        *ppmt = CreateMediaType(&mt);
        return *ppmt ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override
    {
        CheckPointer(count, E_POINTER);
        CheckPointer(size, E_POINTER);
        *count = 0;
        *size = 0;
        // No capabilities are listed, which is why GetStreamCaps refuses every index.
        return S_OK;
    }
    STDMETHODIMP GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return E_INVALIDARG; }

    STDMETHODIMP SuggestAllocatorProperties(const ALLOCATOR_PROPERTIES* props) override
    {
        CheckPointer(props, E_POINTER);
        // Suggestions are used in DecideBufferSize while connecting, so a later one would have no
        // effect on the buffers in use.
        if (IsConnected())
            return VFW_E_ALREADY_CONNECTED;
        CAutoLock lock(&m_shared);
        m_suggested = *props;
        return S_OK;
    }
    STDMETHODIMP GetAllocatorProperties(ALLOCATOR_PROPERTIES* props) override
    {
        CheckPointer(props, E_POINTER);
        // Until a connection is made there are no agreed values to report.
        if (!IsConnected())
            return VFW_E_NOT_CONNECTED;
        CAutoLock lock(&m_shared);
        *props = m_actual;
        return S_OK;
    }

    STDMETHODIMP Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_PROP_ID_UNSUPPORTED; }
    STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) override
    {
        if (set != AMPROPSETID_Pin)
            return E_PROP_SET_UNSUPPORTED;
        if (id != AMPROPERTY_PIN_CATEGORY)
            return E_PROP_ID_UNSUPPORTED;
        // The size is reported before the data pointer is tested, so a caller can pass no buffer
        // to learn how much room it needs.
        if (returned)
            *returned = sizeof(GUID);
        if (!data)
            return S_OK;
        if (size < sizeof(GUID))
            return E_UNEXPECTED;
        *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
        return S_OK;
    }
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override
    {
        if (set != AMPROPSETID_Pin)
            return E_PROP_SET_UNSUPPORTED;
        if (id != AMPROPERTY_PIN_CATEGORY)
            return E_PROP_ID_UNSUPPORTED;
        if (support)
            *support = KSPROPERTY_SUPPORT_GET;
        return S_OK;
    }

protected:
    HRESULT ChangeStart() override { return S_OK; }
    // Nothing has to be restarted, because FillBuffer picks up the new stop by itself.
    HRESULT ChangeStop() override { return S_OK; }
    // Matches the rate of 1.0 announced with the segment; live sound arrives at its own pace.
    HRESULT ChangeRate() override { return m_dRateSeeking == 1.0 ? S_OK : E_INVALIDARG; }

private:
    static HRESULT TypeOf(const WAVEFORMATEX& f, CMediaType* pmt)
    {
        pmt->InitMediaType();
        pmt->SetType(&MEDIATYPE_Audio);
        pmt->SetSubtype(&MEDIASUBTYPE_PCM);
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        pmt->SetSampleSize(f.nBlockAlign);
        return pmt->SetFormat(reinterpret_cast<const BYTE*>(&f), sizeof f) ? S_OK : E_OUTOFMEMORY;
    }

    CCritSec m_shared;
    winmm::CaptureDevice m_device;
    WAVEFORMATEX m_format;
    // A value of 0 or less means no wish for that field.
    ALLOCATOR_PROPERTIES m_suggested{-1, -1, -1, -1};
    ALLOCATOR_PROPERTIES m_actual{};
    std::unique_ptr<winmm::CaptureStream> m_stream;
    // Bytes delivered since the thread was created. The worker thread alone uses it, so it needs
    // no lock.
    std::uint64_t m_bytes = 0;
};

class CAudioCaptureFilter final : public CSource, public CMixerSwitches
{
public:
    CAudioCaptureFilter(const winmm::CaptureDevice& device, HRESULT* phr)
        : CSource(u"Audio Capture Source", nullptr, CLSID_TavexAudioCapture, phr), CMixerSwitches(&MixerOf(device.name))
    {
        // The pointer is not kept: the stream base's constructor adds the pin to the filter, which
        // then owns and deletes it.
        new CCapturePin(phr, this, device);
        {
            std::lock_guard<std::mutex> lock(m_mixer->lock);
            // A device starts with its first line on at full level.
            for (int i = 0; i < device.lines.size(); ++i)
                m_mixer->lines.emplace(device.lines[i], std::make_pair(i == 0, 1.0));
        }
        // Follows the entries above, so each pin finds its line in the state. These pins are owned
        // here, not by the source base.
        for (const QString& line : device.lines)
            m_lines.push_back(std::make_unique<CCaptureLine>(this, pStateLock(), m_mixer, line, phr));
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IAMAudioInputMixer))
            return GetInterface(static_cast<IAMAudioInputMixer*>(this), ppv);
        return CSource::NonDelegatingQueryInterface(riid, ppv);
    }
    // The output first, then the lines.
    int GetPinCount() override { return CSource::GetPinCount() + int(m_lines.size()); }
    // With one output and two lines, 0 is the output, 1 and 2 are the lines, and 3 gives null,
    // which ends an enumeration.
    CBasePin* GetPin(int n) override
    {
        const int outputs = CSource::GetPinCount();
        if (n < outputs)
            return CSource::GetPin(n);
        n -= outputs;
        return n >= 0 && n < int(m_lines.size()) ? m_lines[std::size_t(n)].get() : nullptr;
    }

    // The device as a whole has a level but no switch; enabling is done on the line pins.
    STDMETHODIMP put_Enable(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Enable(BOOL*) override { return E_NOTIMPL; }

private:
    double& Level() override { return m_mixer->master; }
    std::vector<std::unique_ptr<CCaptureLine>> m_lines;
};

} // namespace

// The provider lists the devices when it is called, not at registration, so its entries reflect
// the devices present at that time.
void RegisterAudioCaptureDevices()
{
    SetDeviceCategoryProvider(CLSID_AudioInputDeviceCategory, [] {
        std::vector<DeviceEntry> entries;
        for (const winmm::CaptureDevice& device : winmm::CaptureDevices()) {
            DeviceEntry entry;
            entry.displayName = QStringLiteral("@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\") + device.name;
            entry.properties.push_back(DeviceProperty::MakeText(QStringLiteral("FriendlyName"), device.name));
            // The device is captured by value, because the entry is used after the loop and its
            // list are gone.
            entry.bind = [device](REFIID riid, void** ppv) -> HRESULT {
                if (!ppv)
                    return E_POINTER;
                *ppv = nullptr;
                HRESULT hr = S_OK;
                auto* filter = new (std::nothrow) CAudioCaptureFilter(device, &hr);
                if (!filter)
                    return E_OUTOFMEMORY;
                // Holds the new filter during the query. The release then destroys it if its
                // construction or the query failed, and otherwise leaves the caller's reference as
                // the one that keeps it alive.
                filter->NonDelegatingAddRef();
                if (SUCCEEDED(hr))
                    hr = filter->NonDelegatingQueryInterface(riid, ppv);
                filter->NonDelegatingRelease();
                return hr;
            };
            entries.push_back(std::move(entry));
        }
        return entries;
    });
}

} // namespace tavex::dshow
