// Sound out on the wave mapper, the multimedia timer and the end of system
// sounds. Sound goes to ALSA: the PCM the TAVEX_SOUND setting names, else
// "default"; without a device (or with TAVEX_SOUND=null) to a null device
// that consumes the buffers in real time, so that positions and buffer
// ends keep the pace of a real one. TAVEX_SOUND=null-busy makes the null
// device report that another program holds it. PCM plays as it stands;
// GSM 6.10 and MP3 are decoded with FFmpeg first; other formats are
// WAVERR_BADFORMAT. Tests: tests/test_waveout.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/winmm/Mmio.h>
#include <platform/win/WinTypes.h>

#include <cstdint>
#include <functional>

using HWAVEOUT = struct WaveOutDevice*;

constexpr UINT WAVE_MAPPER = UINT(-1);
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
        DWORD ticks;
    } u;
};

using WaveOutProc = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// With WAVE_FORMAT_QUERY only asks whether the format can be played. The
// callback runs on the device's own thread: WOM_OPEN once it runs,
// WOM_DONE per buffer, WOM_CLOSE from waveOutClose.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// Returns every queued buffer as done and sets the position to 0.
MMRESULT waveOutReset(HWAVEOUT device);
// In samples of the opened format unless milliseconds or bytes are asked.
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, UINT size);

// Ends sounds the program started; there are none here.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
// The timer's id, 0 on failure. The callback runs on the timer's thread.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Once it returns, the callback of that timer is not running and will not run.
MMRESULT timeKillEvent(UINT timerId);
DWORD timeGetTime();

namespace tavex::winmm {

// Tests: called as the null device starts playing each buffer, with the
// bytes of the opened format played before it (its position), on the
// device's thread or on one pausing it, with no lock of the device held.
using NullPlayHook = std::function<void(const WAVEHDR* header, std::uint64_t position)>;
MMRESULT SetNullPlayHook(HWAVEOUT device, NullPlayHook hook);

// Opening attempts since the last reset, for tests of retries.
int WaveOutOpenAttempts();
void ResetWaveOutOpenAttempts();

} // namespace tavex::winmm
