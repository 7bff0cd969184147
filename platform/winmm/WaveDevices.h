// The wave devices as programs count and describe them: one output and
// one input, named after the sound device in use (TAVEX_SOUND's PCM, or
// "default"; "Null Sound Device" for the null device). Tests may set their
// own lists. Tests: tests/test_wave_devices.cpp.
#pragma once

#include <platform/winmm/Mmio.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <vector>

constexpr int MAXPNAMELEN = 32;

struct WAVEOUTCAPSW {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion; // major in the high byte, minor in the low byte
    WCHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

struct WAVEINCAPSW {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};

UINT waveOutGetNumDevs();
UINT waveInGetNumDevs();
// MMSYSERR_BADDEVICEID past the last device.
MMRESULT waveOutGetDevCapsW(UINT_PTR device, WAVEOUTCAPSW* caps, UINT size);
MMRESULT waveInGetDevCapsW(UINT_PTR device, WAVEINCAPSW* caps, UINT size);

namespace tavex::winmm {
struct WaveDeviceName {
    CString name;
    DWORD driverVersion = 0x0100;
};
// Lists that stand for the machine's devices; empty lists restore them.
void SetWaveDevicesForTesting(const std::vector<WaveDeviceName>& outputs, const std::vector<WaveDeviceName>& inputs);
} // namespace tavex::winmm
