// The wave-out device: one thread per open device plays queued buffers to
// ALSA or, without one, consumes them in real time. The callback is never
// called with the device lock held.

#include <platform/winmm/WaveOut.h>

#include <platform/winmm/SoundDecoder_p.h>

#include <alsa/asoundlib.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Queues the caller's buffers and plays them on a thread of the device's own, which runs either
// the ALSA loop or the null loop for its whole life. waveOutOpen settles format and backend before
// it starts that thread; waveOutWrite appends headers, the loop takes them from the front, and
// Finish marks each one done and reports it. The device's lock guards the queue, the pause and
// quit flags and the byte counters shared by the thread and the waveOut calls. Both loops let go
// of that lock around slow or foreign calls, so queue state must be looked at again after each
// such gap.
std::atomic<int> g_openAttempts{0};

// What an open leads to: `busy` fails it, while `alsa` may still end up on the null loop when the
// PCM can't be opened.
enum class Backend { alsa, null, busy };

Backend ChosenBackend(QByteArray& pcmName)
{
    pcmName = qgetenv("TAVEX_SOUND");
    if (pcmName == "null")
        return Backend::null;
    if (pcmName == "null-busy")
        return Backend::busy;
    if (pcmName.isEmpty())
        pcmName = "default";
    return Backend::alsa;
}

// Checks the format that reaches the card, so for compressed sound it sees the decoder's output.
// The block size must agree with the rest: 16-bit stereo needs 2 * 16 / 8 = 4. The average byte
// rate isn't checked, hence the max(..., 1) wherever it divides.
bool PcmFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nChannels >= 1 &&
           f.nChannels <= 8 && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000 &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

using Clock = std::chrono::steady_clock;

} // namespace

struct WaveOutDevice {
    WAVEFORMATEX format{};  // as opened
    // Equal to `format` for PCM. Queue lengths and positions are counted in `format`, frames
    // written to ALSA in this one.
    WAVEFORMATEX playing{}; // what reaches the sound card (PCM)
    WaveOutProc callback = nullptr;
    DWORD_PTR instance = 0;
    std::unique_ptr<tavex::winmm::SoundDecoder> decoder;

    std::mutex lock;
    std::condition_variable wake;
    // Holds the caller's own headers, not copies: header and data must stay in place until
    // WHDR_DONE is set.
    std::deque<WAVEHDR*> queue;
    bool paused = false;
    bool quit = false;
    // Set while waveOutReset empties the queue. Finish frees the lock in between, and RunAlsa must
    // not count a piece it was writing at that time.
    bool resetting = false;
    std::uint64_t position = 0;  // bytes of the opened format played
    std::size_t currentDone = 0; // bytes of the front buffer played
    std::thread thread;
    snd_pcm_t* pcm = nullptr;
    // The null device's clock: bytes due since the anchor, while it runs.
    bool running = false;
    Clock::time_point anchor;
    // The position at the moment of `anchor`; bytes due are this plus the elapsed time at the
    // format's byte rate.
    std::uint64_t anchorBytes = 0;
    tavex::winmm::NullPlayHook playHook;
    const WAVEHDR* started = nullptr; // the front buffer the hook was told of

    // Between the null device's steps, the position follows the clock,
    // never past what is queued.
    std::uint64_t NullPosition() const
    {
        if (!running || queue.empty())
            return position;
        std::uint64_t queued = 0;
        for (const WAVEHDR* h : queue)
            queued += h->dwBufferLength;
        // The played part of the front buffer is already in `position`, so it must not count again
        // as queued.
        queued -= currentDone;
        const double elapsed = std::chrono::duration<double>(Clock::now() - anchor).count();
        const std::size_t align = std::max<WORD>(format.nBlockAlign, 1);
        // Only the time since the anchor is rounded down to whole blocks. At 176400 bytes a second
        // with 4-byte blocks, 5 ms give 882 bytes, of which 880 are due.
        const std::uint64_t due =
            anchorBytes + std::uint64_t(elapsed * std::max<DWORD>(format.nAvgBytesPerSec, 1)) / align * align;
        return std::clamp(due, position, position + queued);
    }

    void Notify(UINT message, DWORD_PTR param)
    {
        if (callback)
            callback(this, message, instance, param, 0);
    }

    // Takes the front buffer off the queue as played.
    void Finish(std::unique_lock<std::mutex>& held)
    {
        WAVEHDR* h = queue.front();
        queue.pop_front();
        currentDone = 0;
        // The same header may be queued again at once, and the hook must then be told of it anew.
        started = nullptr;
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        // The flags are final before the lock is freed, so the callback finds the buffer done and
        // can queue more from inside WOM_DONE. The header is the caller's again from here on and
        // isn't touched afterwards.
        held.unlock();
        Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
        held.lock();
    }

    // Plays the queue up to `due` bytes.
    void ConsumeTo(std::uint64_t due, std::unique_lock<std::mutex>& held)
    {
        while (!queue.empty() && position < due) {
            WAVEHDR* h = queue.front();
            if (playHook && h != started) {
                started = h;
                // A copy, since SetNullPlayHook may replace the member while the hook runs without
                // the lock.
                const tavex::winmm::NullPlayHook hook = playHook;
                const std::uint64_t at = position;
                held.unlock();
                hook(h, at);
                held.lock();
                continue; // the queue may have changed meanwhile
            }
            // A buffer of length 0 takes nothing and is finished at once, provided some bytes are
            // still due.
            const std::size_t left = h->dwBufferLength - currentDone;
            const std::size_t take = std::size_t(std::min<std::uint64_t>(left, due - position));
            currentDone += take;
            position += take;
            if (currentDone >= h->dwBufferLength)
                Finish(held);
        }
    }

    void RunNull()
    {
        const double bytesPerSecond = std::max<double>(format.nAvgBytesPerSec, 1);
        const std::size_t align = std::max<WORD>(format.nBlockAlign, 1);
        std::unique_lock held(lock);
        while (!quit) {
            if (paused || queue.empty()) {
                // Stopping the clock here keeps idle or paused time out of the position; the next
                // pass with work sets a new anchor at the current position.
                running = false;
                wake.wait_for(held, std::chrono::milliseconds(20));
                continue;
            }
            if (!running) {
                running = true;
                anchor = Clock::now();
                anchorBytes = position;
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - anchor).count();
            ConsumeTo(anchorBytes + std::uint64_t(elapsed * bytesPerSecond) / align * align, held);
            // Run dry: a buffer written during the wait below starts its own clock instead of
            // being charged for the gap.
            if (queue.empty())
                running = false;
            wake.wait_for(held, std::chrono::milliseconds(5));
        }
    }

    void RunAlsa()
    {
        std::unique_lock held(lock);
        std::vector<std::uint8_t> out;
        while (!quit) {
            if (paused || queue.empty()) {
                wake.wait_for(held, std::chrono::milliseconds(20));
                continue;
            }
            WAVEHDR* h = queue.front();
            // About 20 ms of sound in whole blocks, so that pause, quit and reset are noticed
            // soon. 176400 bytes a second with 4-byte blocks give 882 blocks, 3528 bytes; 1625
            // bytes a second with 65-byte blocks give 0, raised to one block.
            const std::size_t step =
                std::max<std::size_t>(format.nBlockAlign, 1) *
                std::max<std::size_t>(1, format.nAvgBytesPerSec / 50 / std::max<WORD>(format.nBlockAlign, 1));
            const std::size_t take = std::min<std::size_t>(step, h->dwBufferLength - currentDone);
            const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(h->lpData) + currentDone;
            out.clear();
            if (decoder)
                decoder->Decode(data, take, out);
            else
                out.assign(data, data + take);
            // Writing can block until the card has room; other calls on the device must be able to
            // take the lock meanwhile.
            held.unlock();
            const std::size_t frameBytes = playing.nBlockAlign;
            std::size_t written = 0;
            // Writes whole frames only. A decoder that gave nothing for this piece skips the loop,
            // and the piece still counts as played.
            while (written + frameBytes <= out.size()) {
                snd_pcm_sframes_t n = snd_pcm_writei(pcm, out.data() + written, (out.size() - written) / frameBytes);
                // After an underrun or a suspend that ALSA can recover from, n becomes 0 and the
                // same bytes are tried again; otherwise the rest of the piece is dropped.
                if (n < 0)
                    n = snd_pcm_recover(pcm, int(n), 1) < 0 ? -1 : 0;
                if (n < 0)
                    break;
                written += std::size_t(n) * frameBytes;
            }
            held.lock();
            // A reset may have handed h back while the lock was free; its bytes must not be added
            // to another buffer.
            if (resetting || queue.empty() || queue.front() != h)
                continue;
            currentDone += take;
            position += take;
            if (currentDone >= h->dwBufferLength)
                Finish(held);
        }
    }
};

MMRESULT waveOutOpen(HWAVEOUT* device, UINT /*deviceId*/, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (!format)
        return MMSYSERR_INVALPARAM;
    WAVEFORMATEX playing = *format;
    std::unique_ptr<tavex::winmm::SoundDecoder> decoder;
    if (format->wFormatTag != WAVE_FORMAT_PCM) {
        decoder = tavex::winmm::SoundDecoder::Create(*format);
        if (!decoder)
            return WAVERR_BADFORMAT;
        playing = decoder->Output();
    }
    if (!PcmFormat(playing))
        return WAVERR_BADFORMAT;
    // A query ends before the device pointer is looked at, so that may be null. It neither counts
    // as an attempt nor meets the busy backend.
    if (flags & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    if (!device)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    // Counted once the format is accepted and before the backend is chosen, so busy and failed
    // opens count too.
    ++g_openAttempts;
    QByteArray pcmName;
    const Backend backend = ChosenBackend(pcmName);
    if (backend == Backend::busy)
        return MMSYSERR_ALLOCATED;
    auto d = std::make_unique<WaveOutDevice>();
    d->format = *format;
    d->playing = playing;
    d->decoder = std::move(decoder);
    d->callback = (flags & CALLBACK_FUNCTION) ? reinterpret_cast<WaveOutProc>(callback) : nullptr;
    d->instance = instance;
    if (backend == Backend::alsa) {
        // The configuration is read afresh at each open, so that a changed
        // ~/.asoundrc (or HOME) takes effect.
        {
            static std::mutex configLock;
            std::lock_guard held(configLock);
            snd_config_update_free_global();
        }
        // In the parameters below, 1 lets ALSA resample in software and 200000 asks for a latency
        // of 200 ms.
        if (snd_pcm_open(&d->pcm, pcmName.constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            d->pcm = nullptr; // no sound card: the null device keeps time
        } else if (snd_pcm_set_params(d->pcm, playing.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                                      SND_PCM_ACCESS_RW_INTERLEAVED, playing.nChannels, playing.nSamplesPerSec, 1,
                                      200000) < 0) {
            snd_pcm_close(d->pcm);
            return WAVERR_BADFORMAT;
        }
    }
    WaveOutDevice* raw = d.get();
    // Started last, when every field the loops read is set. WOM_OPEN is sent ahead of the loop and
    // thus before any WOM_DONE.
    raw->thread = std::thread([raw] {
        raw->Notify(WOM_OPEN, 0);
        if (raw->pcm)
            raw->RunAlsa();
        else
            raw->RunNull();
    });
    *device = d.release();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT d)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard held(d->lock);
        // Buffers still queued belong to the caller, who must let them play or call waveOutReset
        // first.
        if (!d->queue.empty())
            return WAVERR_STILLPLAYING;
        d->quit = true;
    }
    d->wake.notify_all();
    // Waits for the device's thread, so waveOutClose must not be called from a callback on that
    // thread.
    if (d->thread.joinable())
        d->thread.join();
    if (d->pcm) {
        // Lets the card play what it was already given, as the queue can be empty before the last
        // sound is heard.
        snd_pcm_drain(d->pcm);
        snd_pcm_close(d->pcm);
    }
    d->Notify(WOM_CLOSE, 0);
    delete d;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT d, LPWAVEHDR h, UINT size)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR) || !h->lpData)
        return MMSYSERR_INVALPARAM;
    h->dwFlags = (h->dwFlags | WHDR_PREPARED) & ~(WHDR_DONE | WHDR_INQUEUE);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT d, LPWAVEHDR h, UINT size)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    // Finish changes the flags under this lock, so the test and the change below see a settled
    // state.
    std::lock_guard held(d->lock);
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT d, LPWAVEHDR h, UINT size)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(h->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    {
        std::lock_guard held(d->lock);
        // Marked before the header enters the queue; once the lock is free the thread may finish
        // it at any time.
        h->dwFlags = (h->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
        d->queue.push_back(h);
    }
    d->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT d)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock held(d->lock);
    d->paused = true;
    if (!d->pcm && d->running) {
        // Buffers that end by now are finished here, so WOM_DONE and the play hook can run on the
        // caller's thread.
        d->ConsumeTo(d->NullPosition(), held); // what was heard until now
        d->running = false;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT d)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard held(d->lock);
        d->paused = false;
    }
    d->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT d)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock held(d->lock);
    d->resetting = true;
    if (d->pcm) {
        // Drop throws away what the card holds, and prepare makes the PCM ready for the next
        // write.
        snd_pcm_drop(d->pcm);
        snd_pcm_prepare(d->pcm);
    }
    // Finish frees the lock for each callback, so buffers queued from there are handed back as
    // well.
    while (!d->queue.empty())
        d->Finish(held);
    d->position = 0;
    d->running = false;
    d->currentDone = 0;
    d->resetting = false;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT d, MMTIME* time, UINT size)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    if (!time || size < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    std::uint64_t bytes = 0;
    {
        std::lock_guard held(d->lock);
        bytes = d->pcm ? d->position : d->NullPosition();
        if (d->pcm) {
            // What the card still holds has not been heard yet.
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_delay(d->pcm, &delay) == 0 && delay > 0 && d->playing.nBlockAlign) {
                // The delay is in frames of the played format and is turned into opened bytes.
                // With 16000 bytes a second opened and 176400 played, 4410 frames of 4 bytes are
                // 17640 bytes, or 1600 opened ones.
                const double ratio = double(d->format.nAvgBytesPerSec) / std::max<DWORD>(d->playing.nAvgBytesPerSec, 1);
                const auto held = std::uint64_t(double(delay) * d->playing.nBlockAlign * ratio);
                bytes = bytes > held ? bytes - held : 0;
            }
        }
    }
    const WAVEFORMATEX& f = d->format;
    if (time->wType == TIME_BYTES) {
        time->u.cb = DWORD(bytes);
    } else if (time->wType == TIME_MS) {
        time->u.ms = DWORD(bytes * 1000 / std::max<DWORD>(f.nAvgBytesPerSec, 1));
    } else {
        time->wType = TIME_SAMPLES;
        // 88200 bytes at 176400 a second and 44100 Hz are 22050 samples. The product is 64 bits
        // wide; the result is cut to 32.
        time->u.sample = DWORD(bytes * f.nSamplesPerSec / std::max<DWORD>(f.nAvgBytesPerSec, 1));
    }
    return MMSYSERR_NOERROR;
}

BOOL PlaySoundW(LPCWSTR, HMODULE, DWORD)
{
    return TRUE;
}

namespace tavex::winmm {

MMRESULT SetNullPlayHook(HWAVEOUT d, NullPlayHook hook)
{
    if (!d)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard held(d->lock);
    d->playHook = std::move(hook);
    return MMSYSERR_NOERROR;
}

int WaveOutOpenAttempts()
{
    return g_openAttempts;
}
void ResetWaveOutOpenAttempts()
{
    g_openAttempts = 0;
}

} // namespace tavex::winmm
