// The refill thread, the device callback with its registry of live
// objects, and the position clock. Nothing waits for the refill thread
// while holding the lock it refills under.

#include <standaloneplayer/QVXAudio.h>

#include <resources/player/player_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Sync.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// The objects alive; the callback ignores any other instance. Held by the
// callback across the lookup and the flag it sets.
std::mutex g_liveLock;
// A callback can bring the address of an object already destroyed, so the address is looked up
// here before anything is read through it.
std::set<const QVXAudio*> g_live;

} // namespace

QVXAudio::QVXAudio()
{
    std::lock_guard held(g_liveLock);
    g_live.insert(this);
}

QVXAudio::~QVXAudio()
{
    // The reset in Stop must come first, because it hands back the queued buffers and a queued
    // header cannot be unprepared by Close.
    Stop();
    Close();
    {
        // The callback holds this lock while it sets a flag, so the erase waits for one in
        // progress and later ones find no entry.
        std::lock_guard held(g_liveLock);
        g_live.erase(this);
    }
    EndRefillThread();
}

// Runs in the sound system's context, where calling back into waveOut functions can deadlock. It
// therefore only stores the handle and raises flags; Run, on the refill thread, acts on them.
void QVXAudio::CALLBACK_WaveOut(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    std::lock_guard held(g_liveLock);
    auto* self = reinterpret_cast<QVXAudio*>(instance);
    if (!g_live.count(self))
        return;
    switch (message) {
    case WOM_OPEN:
        if (!self->m_bOpened) {
            self->m_hDevice = device;
            self->m_bOpenNotice = true;
        }
        break;
    case WOM_CLOSE:
        if (self->m_hDevice && self->m_bOpened)
            self->m_bCloseNotice = true;
        break;
    case WOM_DONE: {
        const auto* header = reinterpret_cast<const WAVEHDR*>(param1);
        // dwUser carries the buffer's index from PrepareBuffers; the range test keeps the write
        // inside m_bDone.
        if (self->m_bOpened && header && header->dwUser < DWORD_PTR(kMaxBuffers))
            self->m_bDone[header->dwUser] = true;
        break;
    }
    default:
        break;
    }
}

// Null until a source has filled m_format; Open and CheckFormat treat that as failure.
const WAVEFORMATEX* QVXAudio::GetFormat()
{
    return m_format.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<const WAVEFORMATEX*>(m_format.data()) : nullptr;
}

void QVXAudio::GetBufferSpec(DWORD& size, int& count)
{
    size = kDefaultBufferSize;
    count = kMaxBuffers;
}

// Scales the rate the device is told, not the samples. At rate 2, a 22050 Hz format with 4-byte
// blocks becomes 44100 samples and 176400 bytes per second; GetPosition multiplies by the rate to
// get back to source time.
void QVXAudio::ApplyRate()
{
    if (m_format.size() < sizeof(WAVEFORMATEX))
        return;
    auto* f = reinterpret_cast<WAVEFORMATEX*>(m_format.data());
    // Both rates go back to the source's before scaling, so that a rate of 1
    // again gives the source's own format.
    f->nSamplesPerSec = m_nUnscaledRate;
    f->nAvgBytesPerSec = m_nUnscaledAvgBytes;
    if (m_fRate != 1.0f) {
        f->nSamplesPerSec = DWORD(m_fRate * float(m_nUnscaledRate));
        f->nAvgBytesPerSec = f->nBlockAlign * f->nSamplesPerSec;
    }
}

// A rate outside 0.25 to 4 is stored although the answer is false: Resume tests the same range and
// then does not open the device. An open device keeps the format it was opened with, so a new rate
// is heard after the next Open.
bool QVXAudio::SetRate(float rate)
{
    if (rate == m_fRate)
        return true;
    m_fRate = rate;
    if (rate < 0.25f || rate > 4.0f)
        return false;
    ApplyRate();
    return true;
}

bool QVXAudio::CheckFormat()
{
    const WAVEFORMATEX* format = GetFormat();
    if (!format)
        return false;
    // The query flag only asks whether the format is supported, so no handle is produced and
    // nothing needs closing.
    const MMRESULT result = waveOutOpen(nullptr, WAVE_MAPPER, format, 0, 0, WAVE_FORMAT_QUERY);
    if (result == MMSYSERR_NOERROR)
        return true;
    if (result == WAVERR_BADFORMAT) {
        CString text;
        text.LoadString(IDS_PLAYER_AUDIO_CODEC);
        AfxMessageBox(text, MB_OK);
    }
    return false;
}

// Success needs three parties: this call opens the device, the callback raises m_bOpenNotice, and
// the refill thread turns that into m_bOpened. Only then are the buffers prepared and primed. The
// device is left ready, and Resume starts it.
bool QVXAudio::Open()
{
    if (m_bOpened)
        return false;
    const WAVEFORMATEX* format = GetFormat();
    if (!format)
        return false;
    {
        std::lock_guard held(m_lock);
        if (!m_bOpened) {
            // The thread starts before the device because Run is what sets m_bOpened.
            m_thread.Start(nullptr, 0);
            m_bClosing = false;
            if (format->nSamplesPerSec && format->nAvgBytesPerSec) {
                HWAVEOUT device = nullptr;
                auto open = [&] {
                    m_nLastError = waveOutOpen(&device, WAVE_MAPPER, format,
                                               reinterpret_cast<DWORD_PTR>(&QVXAudio::CALLBACK_WaveOut),
                                               reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
                    return m_nLastError == MMSYSERR_NOERROR;
                };
                if (!open()) {
                    // Stops any sound this process started with PlaySound, which may be holding
                    // the device, before the second and last attempt.
                    PlaySoundW(nullptr, nullptr, 0);
                    if (!open()) {
                        m_thread.RequestEnd();
                        m_thread.Wait(1000);
                        return false;
                    }
                }
                m_hDevice = device;
            }
        }
    }
    // Waits at most 100 steps of 20 ms, two seconds, for the refill thread to confirm the open.
    for (int step = 0; step < 100 && !m_bOpened; ++step)
        Sleep(20);
    if (!m_bOpened) {
        if (HWAVEOUT device = m_hDevice.exchange(nullptr))
            waveOutClose(device);
        m_thread.RequestEnd();
        m_thread.Wait(1000);
        return false;
    }
    if (!PrepareBuffers()) {
        Close();
        return false;
    }
    return true;
}

// Takes the size and count from the virtual GetBufferSpec but bounds both: a size of 0 or above
// 22800 becomes 22800, and the count is held to 1 to 8, the length of m_bDone.
bool QVXAudio::PrepareBuffers()
{
    DWORD size = 0;
    int count = 0;
    GetBufferSpec(size, count);
    if (size == 0 || size > kDefaultBufferSize)
        size = kDefaultBufferSize;
    count = std::clamp(count, 1, kMaxBuffers);
    {
        std::lock_guard held(m_lock);
        m_nBufferSize = size;
        m_buffers.assign(std::size_t(count), Buffer{});
        for (int n = 0; n < count; ++n) {
            Buffer& b = m_buffers[std::size_t(n)];
            b.data.assign(size, 0);
            // The header points into the buffer's own data and the device keeps the header's
            // address, so m_buffers must not be reallocated while headers are prepared. The index
            // n goes into dwUser for WOM_DONE.
            b.header = WAVEHDR{b.data.data(), size, 0, DWORD_PTR(n), 0, 1, nullptr, 0};
            m_bDone[n] = false;
            if (waveOutPrepareHeader(m_hDevice, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
                // Drops the buffer that failed, so that m_buffers holds prepared headers only, as
                // Close expects.
                m_buffers.resize(std::size_t(n));
                return false;
            }
        }
        const WAVEFORMATEX* f = GetFormat();
        // Factors for GetPosition, taken from the scaled format and therefore in device time. A
        // zero rate gives 1000 instead of a division by zero.
        m_fMsPerByte = f->nAvgBytesPerSec ? 1000.0f / float(f->nAvgBytesPerSec) : 1000.0f;
        m_fMsPerSample = f->nSamplesPerSec ? 1000.0f / float(f->nSamplesPerSec) : 1000.0f;
    }
    Prime(); // a stream shorter than the buffers still plays what it has
    return true;
}

// Each turn handles one notice or refills one buffer, then goes round again at once; a turn with
// nothing to do sleeps 20 ms. Notices come first, so no buffer is written before the open is
// confirmed.
DWORD QVXAudio::QVXAudioThread::Run()
{
    QVXAudio& a = m_owner;
    if (EndRequested())
        return 0;
    while (!EndRequested()) {
        // Clearing m_bOpened here is what Close waits for; the thread then ends.
        if (a.m_bCloseNotice.exchange(false)) {
            a.m_bOpened = false;
            return 0;
        }
        if (a.m_bOpenNotice.exchange(false)) {
            a.m_bOpened = true;
            continue;
        }
        if (!a.m_bClosing) {
            // Only tries the lock: while another thread holds it, the refill is put off to a later
            // turn instead of blocking. Closing is tested again below because Close sets it under
            // this lock.
            std::unique_lock held(a.m_lock, std::try_to_lock);
            const int count = held.owns_lock() ? int(a.m_buffers.size()) : 0;
            if (count > 0 && !a.m_bClosing) {
                // Looks only at the buffer after the last one queued, which keeps the sound in
                // order even when several are done. With 8 buffers, 7 is followed by 0, and the
                // starting value -1 also leads to 0.
                const int candidate = (a.m_nLastRefilled + 1) % count;
                if (a.m_bDone[candidate] && a.m_bOpened) {
                    WAVEHDR* h = &a.m_buffers[std::size_t(candidate)].header;
                    // The flag is cleared only after a successful write. At the end of the stream
                    // FillBuffer gives nothing, the flag stays set and the buffer is tried again
                    // after the sleep.
                    if (a.FillBuffer(h) && waveOutWrite(a.m_hDevice, h, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
                        a.m_bDone[candidate] = false;
                        a.m_nLastRefilled = candidate;
                        continue;
                    }
                }
            }
        }
        Sleep(20);
    }
    return 0;
}

bool QVXAudio::Close()
{
    if (!m_bOpened)
        return false;
    {
        std::lock_guard held(m_lock);
        // Set under the lock, so no refill is under way when the headers are unprepared.
        m_bClosing = true;
        for (Buffer& b : m_buffers) {
            if (waveOutUnprepareHeader(m_hDevice, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
                return false;
        }
        m_buffers.clear();
        const MMRESULT result = waveOutClose(m_hDevice);
        m_nLastError = result;
        if (result != MMSYSERR_NOERROR)
            return false;
        // Cleared only after waveOutClose, since the callback ignores a WOM_CLOSE that finds no
        // handle.
        m_hDevice = nullptr;
    }
    // The refill thread sees the close notice and ends; it never waits for
    // the lock while closing is set.
    for (int step = 0; step < 250 && m_bOpened; ++step)
        Sleep(20);
    m_thread.Wait(5000);
    std::lock_guard held(m_lock);
    for (auto& done : m_bDone)
        done = false;
    // The next Open starts its ring at buffer 0 again. m_nBasePosition is not reset, so playback
    // reopens at the last Seek position.
    m_nLastRefilled = -1;
    m_bPlaying = false;
    m_bOpenNotice = false;
    m_bCloseNotice = false;
    m_bOpened = false;
    m_nLastPosition = -1;
    m_nRepeat = 0;
    m_bClosing = false;
    return true;
}

// Opens the device on demand, then starts the buffers Prime queued while paused. m_bPlaying ends
// up true only if the restart succeeded.
void QVXAudio::Resume()
{
    if (!m_hDevice && !m_bPlaying && m_fRate >= 0.25f && m_fRate <= 4.0f)
        Open();
    if (m_hDevice && m_bOpened) {
        m_nRepeat = 0;
        m_bPlaying = waveOutRestart(m_hDevice) == MMSYSERR_NOERROR;
    } else {
        m_bPlaying = false;
    }
}

// With no open device there is nothing to pause and the answer is true. m_bPlaying is left alone,
// so GetPosition still answers.
bool QVXAudio::Pause()
{
    if (!m_hDevice || !m_bOpened)
        return true;
    if (waveOutPause(m_hDevice) != MMSYSERR_NOERROR)
        return false;
    PlaySoundW(nullptr, nullptr, 0);
    return true;
}

bool QVXAudio::Stop()
{
    if (!m_hDevice)
        return false;
    if (waveOutReset(m_hDevice) != MMSYSERR_NOERROR)
        return false;
    if (m_thread.GetState() == QVXBaseThread::Running) {
        m_bPlaying = false;
        Close();
    }
    return true;
}

// Sets the origin for the clock only. The sound follows at the next Prime, which converts this
// time into a sample position.
void QVXAudio::Seek(LONG ms)
{
    m_nBasePosition = ms;
    m_nLastPosition = -1;
    m_nRepeat = 0;
}

// Returns movie time in milliseconds, or -1 when there is no running clock to read.
LONG QVXAudio::GetPosition()
{
    if (!m_bOpened || !m_bPlaying)
        return -1;
    MMTIME time{TIME_SAMPLES, {}};
    if (waveOutGetPosition(m_hDevice, &time, sizeof time) != MMSYSERR_NOERROR)
        return -1;
    const LONG base = m_nBasePosition;
    if (base == -1)
        return -1;
    LONG ms = 0;
    // A driver may answer in another unit than the one asked for, and says which in wType.
    switch (time.wType) {
    case TIME_SAMPLES:
        ms = LONG(std::ceil(double(time.u.sample) * m_fMsPerSample));
        break;
    case TIME_BYTES:
        ms = LONG(std::ceil(double(time.u.cb) * m_fMsPerByte));
        break;
    case TIME_MS:
        ms = LONG(time.u.ms);
        break;
    default:
        ms = 0;
        break;
    }
    // The device counts its own time. At rate 2, 1000 ms played are 2000 ms of the source; with a
    // base of 5000 the result is 7000.
    if (m_fRate != 1.0f)
        ms = LONG(float(ms) * m_fRate);
    return base + ms;
}

// The base destructor would be too late for these steps: by then FillBuffer is no longer this
// class's override.
QVXAviAudio::~QVXAviAudio()
{
    // The refill thread reads the file: it ends before the file goes.
    Stop();
    Close();
    EndRefillThread();
}

void QVXAviAudio::GetBufferSpec(DWORD& size, int& count)
{
    size = DWORD(std::max<LONG>(m_file.SoundBufferSize(m_nStream), 0));
    count = kMaxBuffers;
    if (size == 0)
        QVXAudio::GetBufferSpec(size, count);
}

// Reads on from m_nSamplePosition, which ReadSound advances. The last block may be shorter than
// the buffer, so the header gets the actual length. No bytes counts as failure, so an empty buffer
// is not queued.
bool QVXAviAudio::FillBuffer(WAVEHDR* header)
{
    if (!header || !header->lpData)
        return false;
    LONG size = LONG(m_nBufferSize);
    const bool ok = m_file.ReadSound(m_nStream, m_nSamplePosition, header->lpData, size);
    header->dwBufferLength = DWORD(std::max<LONG>(size, 0));
    return ok && size > 0;
}

bool QVXAviAudio::Prime()
{
    if (!m_hDevice || !m_bOpened || m_bPlaying)
        return false;
    // Paused first, so that the queued buffers wait for Resume. The lock then keeps the refill
    // thread out while the read position and the ring are set up.
    waveOutPause(m_hDevice);
    std::lock_guard held(m_lock);
    m_nSamplePosition = m_file.TimeToSoundSample(m_nStream, m_nBasePosition);
    bool all = true;
    for (std::size_t n = 0; n < m_buffers.size(); ++n) {
        WAVEHDR* h = &m_buffers[n].header;
        if (!FillBuffer(h) || waveOutWrite(m_hDevice, h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            // Not queued: the refill thread takes it up once it is due.
            all = false;
            break;
        }
        m_nLastRefilled = int(n);
    }
    return all;
}

bool QVXAviAudio::OpenSource(LPCWSTR path, int stream)
{
    if (!m_file.Open(path) || stream >= m_file.SoundCount() || stream < 0) {
        m_file.Close();
        m_nStream = -1;
        return false;
    }
    m_nStream = stream;
    const WAVEFORMATEX* f = m_file.SoundFormat(stream);
    // A PCM format loses its extra bytes; others keep those the stream has.
    const std::size_t have = m_file.SoundFormatSize(stream) - sizeof(WAVEFORMATEX);
    // cbSize comes from the file and is limited to the bytes really there: a cbSize of 32 with 12
    // extra bytes present copies 12.
    const std::size_t extra = f->wFormatTag == WAVE_FORMAT_PCM ? 0 : std::min<std::size_t>(f->cbSize, have);
    m_format.assign(reinterpret_cast<const BYTE*>(f), reinterpret_cast<const BYTE*>(f) + sizeof(WAVEFORMATEX) + extra);
    auto* copy = reinterpret_cast<WAVEFORMATEX*>(m_format.data());
    copy->cbSize = WORD(extra);
    // Saved before ApplyRate, so a rate chosen earlier also applies to a newly opened source.
    m_nUnscaledRate = copy->nSamplesPerSec;
    m_nUnscaledAvgBytes = copy->nAvgBytesPerSec;
    ApplyRate();
    return true;
}

void QVXAviAudio::CloseSource()
{
    m_file.Close();
    m_nStream = -1;
}

// Detects the end of playback as well. Playing ends at the stream's length, or when the clock
// stands still: after a first reading of 900, the fourth further 900 clears m_bPlaying. That call
// still returns 900; the next returns -1.
LONG QVXAviAudio::GetPosition()
{
    const LONG position = QVXAudio::GetPosition();
    if (position < 0)
        return position;
    if (position >= GetLength())
        m_bPlaying = false;
    if (position == m_nLastPosition) {
        if (++m_nRepeat >= 4)
            m_bPlaying = false;
    } else {
        m_nRepeat = 0;
    }
    m_nLastPosition = position;
    return position;
}

LONG QVXAviAudio::GetLength()
{
    return m_file.SoundEndTime(m_nStream);
}
