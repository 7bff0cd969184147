/*
 * Captures PCM either from ALSA or from a generated tone. CaptureDevices decides which one is
 * offered from the TAVEX_SOUND setting and a trial open, and CaptureStream::Open follows the
 * device's null flag to build the matching stream. In both streams Read blocks on one thread while
 * Cancel, called from another, makes it return 0; Resume must come before reading again.
 */
#include <platform/winmm/SoundCapture.h>

#include <alsa/asoundlib.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tavex::winmm {

namespace {

const QString kNullName = QStringLiteral("Null Sound Capture");

// When it returns false, pcm holds the ALSA name to open, with "default" standing in for an unset
// or empty setting.
bool NullChosen(QByteArray& pcm)
{
    pcm = qgetenv("TAVEX_SOUND");
    if (pcm == "null" || pcm == "null-busy")
        return true;
    if (pcm.isEmpty())
        pcm = "default";
    return false;
}

// Open checks this before making a stream, so the frame size that both Read methods divide by is
// at least one byte.
bool Pcm(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nChannels >= 1 &&
           f.nChannels <= 8 && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000;
}

// The tone of the null device, paced by the steady clock from the moment the
// device opens (or resumes), as a sound card captures whether or not it is
// read: a read that comes late returns at once with what is due, so a slow
// reader catches up instead of shifting the take.
class CNullCapture final : public CaptureStream
{
public:
    explicit CNullCapture(const WAVEFORMATEX& f) : m_format(f), m_anchor(std::chrono::steady_clock::now()) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t bytes) override
    {
        // A frame is one sample for every channel: 16-bit stereo has 4 bytes. A remainder smaller
        // than a frame is left unfilled, and a buffer too small for one frame returns 0 at once.
        const std::size_t frame = std::size_t(m_format.nChannels) * (m_format.wBitsPerSample / 8);
        const std::size_t frames = bytes / frame;
        if (frames == 0)
            return 0;
        std::unique_lock<std::mutex> lock(m_lock);
        // Due times are counted from the anchor, not from the previous read, so delays do not add
        // up. At 44100 Hz, reads of 4410 frames fall due at 100 ms, 200 ms and so on.
        const auto due = m_anchor + std::chrono::microseconds((m_frames + frames) * 1000000 / m_format.nSamplesPerSec);
        // The wait releases m_lock, which lets Cancel in. The predicate is tested first, so a
        // cancelled stream returns 0 even when the data is already due.
        if (m_wake.wait_until(lock, due, [this] { return m_cancelled; }))
            return 0;
        for (std::size_t i = 0; i < frames; ++i) {
            // The phase comes from the running frame number, so the tone continues without a click
            // from one read to the next. At a quarter of full scale, 8-bit samples swing about 32
            // around the midpoint of 128, and 16-bit ones about 8192 around 0.
            const double v = std::sin(2 * M_PI * 440.0 * double(m_frames + i) / m_format.nSamplesPerSec) * 0.25;
            for (int c = 0; c < m_format.nChannels; ++c) {
                std::uint8_t* p = buffer + i * frame + std::size_t(c) * (m_format.wBitsPerSample / 8);
                if (m_format.wBitsPerSample == 8) {
                    *p = std::uint8_t(128 + std::lround(v * 127));
                } else {
                    const auto s = std::int16_t(std::lround(v * 32767));
                    p[0] = std::uint8_t(s & 0xFF);
                    p[1] = std::uint8_t((s >> 8) & 0xFF);
                }
            }
        }
        m_frames += frames;
        return frames * frame;
    }
    void Cancel() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelled = true;
        m_wake.notify_all();
    }
    void Resume() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelled = false;
        // The anchor and the frame count are reset together. With a new anchor and the old count,
        // the first read would wait for the whole length already delivered.
        m_anchor = std::chrono::steady_clock::now();
        m_frames = 0;
    }

private:
    WAVEFORMATEX m_format;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_anchor;
    std::uint64_t m_frames = 0;
    bool m_cancelled = false;
};

// Owns the PCM handle from construction on and closes it in the destructor.
class CAlsaCapture final : public CaptureStream
{
public:
    CAlsaCapture(snd_pcm_t* pcm, const WAVEFORMATEX& f) : m_pcm(pcm), m_format(f) {}
    ~CAlsaCapture() override { snd_pcm_close(m_pcm); }
    std::size_t Read(std::uint8_t* buffer, std::size_t bytes) override
    {
        const std::size_t frame = std::size_t(m_format.nChannels) * (m_format.wBitsPerSample / 8);
        std::size_t done = 0;
        while (done + frame <= bytes && !m_cancelled) {
            const snd_pcm_sframes_t got = snd_pcm_readi(m_pcm, buffer + done, (bytes - done) / frame);
            // After an overrun or a suspend the PCM must be prepared again before it delivers. The
            // samples missed meanwhile are not made up for; reading goes on at the same place in
            // the buffer.
            if (got == -EPIPE || got == -ESTRPIPE) {
                snd_pcm_prepare(m_pcm);
                continue;
            }
            // Any other error ends the read with the frames gathered so far, so a short count is
            // possible.
            if (got < 0)
                break;
            done += std::size_t(got) * frame;
        }
        return m_cancelled ? 0 : done;
    }
    void Cancel() override
    {
        // The flag is set before the drop, so that a Read whose snd_pcm_readi ends because of the
        // drop finds it set and returns 0 instead of reading on.
        m_cancelled = true;
        snd_pcm_drop(m_pcm);
    }
    void Resume() override
    {
        m_cancelled = false;
        // The drop in Cancel leaves the PCM stopped, and it has to be prepared before it can be
        // read again.
        snd_pcm_prepare(m_pcm);
    }

private:
    snd_pcm_t* m_pcm;
    WAVEFORMATEX m_format;
    std::atomic<bool> m_cancelled{false};
};

} // namespace

std::vector<CaptureDevice> CaptureDevices()
{
    QByteArray pcm;
    const CaptureDevice null{kNullName, {QStringLiteral("Line In"), QStringLiteral("Microphone")}, true};
    if (NullChosen(pcm))
        return {null};
    snd_pcm_t* probe = nullptr;
    // A trial open in non-blocking mode, so a device in use elsewhere fails at once instead of
    // holding up the caller. A failure offers the null device.
    if (snd_pcm_open(&probe, pcm.constData(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0)
        return {null};
    snd_pcm_close(probe);
    return {CaptureDevice{
        QStringLiteral("ALSA Capture (%1)").arg(QString::fromLatin1(pcm)), {QStringLiteral("Capture")}, false}};
}

std::unique_ptr<CaptureStream> CaptureStream::Open(const CaptureDevice& device, const WAVEFORMATEX& format)
{
    if (!Pcm(format))
        return nullptr;
    if (device.null)
        return std::make_unique<CNullCapture>(format);
    QByteArray pcm;
    // The ALSA name is taken from the setting again, since device.name is display text. The result
    // is not needed because device.null has already decided.
    NullChosen(pcm);
    snd_pcm_t* handle = nullptr;
    if (snd_pcm_open(&handle, pcm.constData(), SND_PCM_STREAM_CAPTURE, 0) < 0)
        return nullptr;
    // Allows ALSA to resample when the hardware lacks the rate, and asks for a latency of 500000
    // microseconds, half a second. On failure the handle is closed here, as no stream owns it yet.
    if (snd_pcm_set_params(handle, format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                           SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels, format.nSamplesPerSec, 1, 500000) < 0) {
        snd_pcm_close(handle);
        return nullptr;
    }
    return std::make_unique<CAlsaCapture>(handle, format);
}

} // namespace tavex::winmm
