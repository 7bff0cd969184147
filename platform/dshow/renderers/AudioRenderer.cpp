/*
 * Plays PCM samples through a waveOut device and offers a reference clock that follows the sound.
 * DoRenderSample lines each sample up with the bytes already written, and Write copies it into a
 * header of its own and queues it. The device's callback moves finished headers to a second list,
 * which is freed later outside the callback. ClockAt turns the device's played bytes into a time,
 * or runs on the steady clock when there is no usable position. m_deviceLock guards the device
 * handle and m_lock the counters, lists and flags; where both are held, m_deviceLock is taken
 * first. Times are in units of 100 ns.
 */
#include <platform/dshow/renderers/AudioRenderer.h>

#include <platform/dshow/MediaGuids.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace {

const AMOVIESETUP_MEDIATYPE kAudioType = {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM};
const AMOVIESETUP_PIN kPins[] = {
    {u"Audio Input pin (rendered)", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAudioType}};
// Added by id, as the video renderer.
AMOVIESETUP_FILTER kSetup = {&CLSID_DSoundRender, u"Default DirectSound Device", MERIT_DO_NOT_USE, 1, kPins};

// How far the writing may run ahead of the device.
constexpr REFERENCE_TIME kAhead = 300 * 10000;

} // namespace

// ---- the clock ----

CAudioRendererClock::CAudioRendererClock(CAudioRenderer* renderer, LPUNKNOWN pUnk, HRESULT* phr)
    : CSystemClock(u"Audio renderer clock", pUnk, phr), m_renderer(renderer)
{
}

CAudioRendererClock::~CAudioRendererClock()
{
    // The advise thread asks this clock for the time: it ends first.
    StopThread();
}

REFERENCE_TIME CAudioRendererClock::GetPrivateTime()
{
    return m_renderer->ClockTime();
}

// ---- the renderer ----

CAudioRenderer::CAudioRenderer(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseRenderer(CLSID_DSoundRender, u"Audio Renderer", pUnk, phr)
{
    // Both start at the same reading, so until sound plays the clock simply shows steady time.
    m_lastSteady = SteadyNow();
    m_lastClock = m_lastSteady;
    HRESULT hr = S_OK;
    // The clock gets the filter's owner as its outer unknown, so outside references to the clock
    // keep the filter alive. The filter's own reference is non-delegating, since a delegated one
    // would count on the filter itself and it could never be destroyed.
    m_pClockObject = new (std::nothrow) CAudioRendererClock(this, GetOwner(), &hr);
    if (m_pClockObject)
        m_pClockObject->NonDelegatingAddRef();
    else if (phr)
        *phr = E_OUTOFMEMORY;
}

CAudioRenderer::~CAudioRenderer()
{
    // The clock goes first, because its thread reads the time through this object's locks and
    // device. The reset then hands back queued buffers, without which waveOutClose would refuse.
    if (m_pClockObject)
        m_pClockObject->NonDelegatingRelease();
    ResetDevice();
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (m_device)
        waveOutClose(m_device);
    m_device = nullptr;
    FreeDoneHeaders();
}

CUnknown* CAudioRenderer::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CAudioRenderer(pUnk, phr);
}

const AMOVIESETUP_FILTER* CAudioRenderer::SetupData()
{
    return &kSetup;
}

LPAMOVIESETUP_FILTER CAudioRenderer::GetSetupData()
{
    return &kSetup;
}

STDMETHODIMP CAudioRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The filter answers for the clock interface through its inner clock object, which is how a
    // graph can pick the renderer as its clock.
    if (riid == __uuidof(IReferenceClock) && m_pClockObject)
        return m_pClockObject->NonDelegatingQueryInterface(riid, ppv);
    return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CAudioRenderer::CheckMediaType(const CMediaType* pmt)
{
    // 16 bytes is the length of a PCM format without the cbSize field, and SetMediaType reads no
    // more than that.
    if (!pmt || pmt->majortype != MEDIATYPE_Audio || pmt->formattype != FORMAT_WaveFormatEx || !pmt->pbFormat ||
        pmt->cbFormat < 16)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
    // The block size has to agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
    // Later arithmetic cuts the data by this value.
    if (wfx->wFormatTag != WAVE_FORMAT_PCM || (wfx->wBitsPerSample != 8 && wfx->wBitsPerSample != 16) ||
        wfx->nChannels < 1 || wfx->nChannels > 8 || wfx->nSamplesPerSec < 1000 || wfx->nSamplesPerSec > 192000 ||
        wfx->nBlockAlign != wfx->nChannels * wfx->wBitsPerSample / 8)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

// Relies on CheckMediaType having accepted the type. The byte rate is worked out here rather than
// taken from the format, as every conversion between bytes and time uses it: 44100 Hz with 4-byte
// blocks gives 176400.
HRESULT CAudioRenderer::SetMediaType(const CMediaType* pmt)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::memcpy(&m_format, pmt->pbFormat, 16);
    m_format.cbSize = 0;
    m_format.nAvgBytesPerSec = m_format.nSamplesPerSec * m_format.nBlockAlign;
    return S_OK;
}

// At 176400 bytes a second, 88200 bytes give 5000000, half a second. Before a format is set the
// rate counts as 1, which avoids a division by zero. Callers hold m_lock.
REFERENCE_TIME CAudioRenderer::BytesToTime(LONGLONG bytes) const
{
    const LONGLONG rate = m_format.nAvgBytesPerSec ? m_format.nAvgBytesPerSec : 1;
    return bytes * 10000000LL / rate;
}

REFERENCE_TIME CAudioRenderer::SteadyNow()
{
    using namespace std::chrono;
    return duration_cast<duration<REFERENCE_TIME, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch())
        .count();
}

void CAudioRenderer::SetBufferCallback(BufferCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = std::move(callback);
}

// Active looks for this callback when it opens the device and installs the play hook only if it
// finds one, so set it before then.
void CAudioRenderer::SetPlayCallback(BufferCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_playCallback = std::move(callback);
}

// The callback is copied under the lock and called outside it. ClockAt takes m_lock itself, and
// the mutex is not recursive. Taking the run's start from the clock time leaves the stream time.
void CAudioRenderer::OnNullPlay(const WAVEHDR* header, std::uint64_t position)
{
    BufferCallback callback;
    REFERENCE_TIME runStart = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        callback = m_playCallback;
        runStart = m_runStart;
    }
    if (!callback)
        return;
    const REFERENCE_TIME stream = ClockAt(static_cast<LONGLONG>(position)) - runStart;
    callback(stream, reinterpret_cast<const BYTE*>(header->lpData), header->dwBufferLength);
}

// ---- the device ----

void CAudioRenderer::CALLBACK_Done(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    if (message == WOM_DONE)
        reinterpret_cast<CAudioRenderer*>(instance)->OnBufferDone(reinterpret_cast<WAVEHDR*>(param1));
}

// Called from the device's callback, so it only moves the header and wakes a waiting Write;
// unpreparing and freeing are left to FreeDoneHeaders. It must not take m_deviceLock, which
// ResetDevice holds while waveOutReset returns the buffers.
void CAudioRenderer::OnBufferDone(WAVEHDR* header)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = std::find(m_queued.begin(), m_queued.end(), header);
    if (it == m_queued.end())
        return;
    m_queued.erase(it);
    m_queuedBytes -= header->dwBufferLength;
    m_doneHeaders.push_back(header);
    m_done.notify_all();
}

// Callers hold m_deviceLock, which keeps the handle valid during the loop. The list is swapped out
// so that no waveOut call is made under m_lock, which the callback needs.
void CAudioRenderer::FreeDoneHeaders()
{
    std::vector<WAVEHDR*> done;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        done.swap(m_doneHeaders);
    }
    for (WAVEHDR* h : done) {
        if (m_device)
            waveOutUnprepareHeader(m_device, h, sizeof(WAVEHDR));
        delete[] h->lpData;
        delete h;
    }
}

// waveOutReset returns the queued buffers and sets the played position to zero, so the written
// count goes to zero with it. The next sample then sets a new base.
void CAudioRenderer::ResetDevice()
{
    {
        std::lock_guard<std::mutex> device(m_deviceLock);
        if (m_device)
            waveOutReset(m_device);
        FreeDoneHeaders();
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_haveBase = false;
    m_writtenBytes = 0;
}

HRESULT CAudioRenderer::Active()
{
    WAVEFORMATEX format;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        format = m_format;
        m_haveBase = false;
        m_writtenBytes = 0;
    }
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (m_device)
        return S_OK;
    // No device at all: the stream still runs, on the free clock.
    if (waveOutOpen(&m_device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&CALLBACK_Done),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        m_device = nullptr;
    // The device stays paused until Run restarts it, so samples can queue up beforehand without
    // being heard.
    if (m_device)
        waveOutPause(m_device);
    bool observed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        observed = bool(m_playCallback);
    }
    if (m_device && observed)
        tavex::winmm::SetNullPlayHook(
            m_device, [this](const WAVEHDR* header, std::uint64_t position) { OnNullPlay(header, position); });
    return S_OK;
}

HRESULT CAudioRenderer::Inactive()
{
    {
        // Frees a Write that waits for room before the device is reset and closed.
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_done.notify_all();
    }
    ResetDevice();
    {
        std::lock_guard<std::mutex> device(m_deviceLock);
        if (m_device)
            waveOutClose(m_device);
        m_device = nullptr;
        FreeDoneHeaders();
    }
    return CBaseRenderer::Inactive();
}

STDMETHODIMP CAudioRenderer::Run(REFERENCE_TIME StartTime)
{
    {
        // Set before the base class runs, so that clock readings and writes from then on use the
        // new start.
        std::lock_guard<std::mutex> lock(m_lock);
        m_runStart = StartTime;
        m_running = true;
    }
    const HRESULT hr = CBaseRenderer::Run(StartTime);
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (m_device)
        waveOutRestart(m_device);
    return hr;
}

STDMETHODIMP CAudioRenderer::Pause()
{
    {
        // Once m_running is false, ClockAt leaves the device position and carries on from its last
        // value in steady time.
        std::lock_guard<std::mutex> device(m_deviceLock);
        if (m_device)
            waveOutPause(m_device);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        // A write waiting for room on the paused device goes through, so
        // the streaming thread leaves Render and the pause can complete.
        m_done.notify_all();
    }
    return CBaseRenderer::Pause();
}

STDMETHODIMP CAudioRenderer::Stop()
{
    {
        // Unlike in Pause, a waiting Write gives up its data here. The flag stays up until the
        // base class has stopped.
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_flushing = true;
        m_done.notify_all();
    }
    const HRESULT hr = CBaseRenderer::Stop();
    std::lock_guard<std::mutex> lock(m_lock);
    m_flushing = false;
    return hr;
}

HRESULT CAudioRenderer::BeginFlush()
{
    {
        // The flag goes up before the reset; otherwise a waiting Write would use the room that the
        // reset makes.
        std::lock_guard<std::mutex> lock(m_lock);
        m_flushing = true;
        m_done.notify_all();
    }
    ResetDevice();
    return CBaseRenderer::BeginFlush();
}

HRESULT CAudioRenderer::EndFlush()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_flushing = false;
    }
    return CBaseRenderer::EndFlush();
}

// Returns S_OK when the data is queued or there is no device, S_FALSE when a flush or stop cut it
// short, and E_FAIL when the device refuses the buffer.
HRESULT CAudioRenderer::Write(const BYTE* data, DWORD bytes, REFERENCE_TIME streamTime)
{
    if (!bytes)
        return S_OK;
    BufferCallback callback;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // At 176400 bytes a second the limit is 52920 bytes, 300 ms. A single larger buffer raises
        // it to its own size, so it can go once the queue is empty instead of waiting for ever.
        const LONGLONG limit = std::max<LONGLONG>(m_format.nAvgBytesPerSec * kAhead / 10000000LL, bytes);
        m_done.wait(lock, [&] { return m_flushing || !m_running || m_queuedBytes + bytes <= limit; });
        if (m_flushing)
            return S_FALSE;
        callback = m_callback;
    }
    if (callback)
        callback(streamTime, data, bytes);
    auto* header = new WAVEHDR{};
    header->lpData = reinterpret_cast<LPSTR>(new BYTE[bytes]);
    std::memcpy(header->lpData, data, bytes);
    header->dwBufferLength = bytes;
    std::lock_guard<std::mutex> device(m_deviceLock);
    FreeDoneHeaders();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Counted without a device too, so that DoRenderSample's position still moves on.
        m_writtenBytes += bytes;
        if (!m_device) {
            delete[] header->lpData;
            delete header;
            return S_OK;
        }
        // Queued before the device sees it, because OnBufferDone ignores a header that it cannot
        // find in the list.
        m_queued.push_back(header);
        m_queuedBytes += bytes;
    }
    if (waveOutPrepareHeader(m_device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
        waveOutWrite(m_device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queued.erase(std::find(m_queued.begin(), m_queued.end(), header));
        m_queuedBytes -= bytes;
        delete[] header->lpData;
        delete header;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CAudioRenderer::DoRenderSample(IMediaSample* pMediaSample)
{
    BYTE* data = nullptr;
    if (!pMediaSample || FAILED(pMediaSample->GetPointer(&data)) || !data)
        return E_POINTER;
    LONG length = pMediaSample->GetActualDataLength();
    REFERENCE_TIME start = 0, end = 0;
    const bool timed = SUCCEEDED(pMediaSample->GetTime(&start, &end));
    REFERENCE_TIME next = 0;
    LONG align = 1;
    LONGLONG rate = 1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        align = m_format.nBlockAlign ? m_format.nBlockAlign : 1;
        rate = m_format.nAvgBytesPerSec ? m_format.nAvgBytesPerSec : 1;
        // The first sample after a start or flush fixes the stream time of byte zero; an untimed
        // one fixes it at 0.
        if (!m_haveBase) {
            m_streamBase = timed ? start : 0;
            m_writtenBytes = 0;
            m_haveBase = true;
        }
        // The stream time at which the written data ends, and so where the next sample should
        // begin.
        next = m_streamBase + BytesToTime(m_writtenBytes);
    }
    if (!timed)
        start = next;
    // Rounds down to whole blocks, since a cut inside one would mix up channels and sample halves.
    auto toBytes = [&](REFERENCE_TIME t) { return static_cast<LONGLONG>(t * rate / 10000000LL) / align * align; };
    // A gap becomes silence; an overlap is cut from the sample's front.
    if (start > next + 10000) {
        // Gaps up to 10000 units, 1 ms, are ignored. With next at 10000000 and a start of
        // 10500000, the 50 ms gap becomes 8820 bytes at 176400 a second.
        const LONGLONG gap = toBytes(start - next);
        if (gap > 0) {
            // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit silence is zero.
            std::vector<BYTE> silence(static_cast<size_t>(gap), m_format.wBitsPerSample == 8 ? 0x80 : 0);
            if (Write(silence.data(), static_cast<DWORD>(gap), next) == S_FALSE)
                return S_OK;
        }
    } else if (start < next) {
        // A sample that starts 100000 units early loses its first 1764 bytes at 176400 a second.
        // One that lies wholly in the written part is dropped as a success.
        const LONGLONG skip = toBytes(next - start);
        if (skip >= length)
            return S_OK;
        data += skip;
        length -= static_cast<LONG>(skip);
        start = next;
    }
    const HRESULT hr = Write(data, static_cast<DWORD>(length), start);
    return FAILED(hr) ? hr : S_OK;
}

// Passes -1 when there is no device or it reports no byte position. The device lock is released
// before ClockAt takes m_lock.
REFERENCE_TIME CAudioRenderer::ClockTime()
{
    LONGLONG played = -1;
    {
        std::lock_guard<std::mutex> device(m_deviceLock);
        if (m_device) {
            MMTIME position{};
            position.wType = TIME_BYTES;
            if (waveOutGetPosition(m_device, &position, sizeof(position)) == MMSYSERR_NOERROR &&
                position.wType == TIME_BYTES)
                played = position.u.cb;
        }
    }
    return ClockAt(played);
}

REFERENCE_TIME CAudioRenderer::ClockAt(LONGLONG played)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const REFERENCE_TIME steady = SteadyNow();
    // Starts from the last time given plus the steady time since. The device replaces this only
    // while buffers are queued, as its position stands still once they run out. With a run start
    // of 50000000, base 0 and 88200 bytes played at 176400 a second, the result is 55000000.
    REFERENCE_TIME t = m_lastClock + (steady - m_lastSteady);
    // While sound plays the device sets the pace; without any, real time.
    if (m_running && m_haveBase && m_queuedBytes > 0 && played >= 0)
        t = m_runStart + m_streamBase + BytesToTime(played);
    // The clock never goes back: a device position behind the last time holds it still until the
    // sound catches up.
    if (t < m_lastClock)
        t = m_lastClock;
    m_lastClock = t;
    m_lastSteady = steady;
    return t;
}
