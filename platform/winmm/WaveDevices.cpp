/*
 * Answers the wave device count and capability queries from one list per direction. Each call goes
 * through Devices, which returns the list set for testing if there is one, and otherwise a single
 * entry built from TAVEX_SOUND at that moment.
 */
#include <platform/winmm/WaveDevices.h>

#include <platform/winmm/WaveOut.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

std::mutex g_lock;
// No value means the machine's own device is reported; an empty vector means there are no devices.
// g_lock guards both.
std::optional<std::vector<tavex::winmm::WaveDeviceName>> g_outputs, g_inputs;

std::vector<tavex::winmm::WaveDeviceName> MachineDevices()
{
    const QByteArray pcm = qgetenv("TAVEX_SOUND");
    if (pcm == "null")
        return {{CString(u"Null Sound Device"), 0x0100}};
    return {{CString(pcm.isEmpty() ? QStringLiteral("default") : QString::fromLocal8Bit(pcm)), 0x0100}};
}

// Returns a copy, so callers use the list after the lock is released.
std::vector<tavex::winmm::WaveDeviceName> Devices(bool output)
{
    std::lock_guard lock(g_lock);
    const auto& set = output ? g_outputs : g_inputs;
    return set ? *set : MachineDevices();
}

template <class Caps> MMRESULT Fill(bool output, UINT_PTR device, Caps* caps, UINT size)
{
    if (!caps || size < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    const auto devices = Devices(output);
    if (device >= devices.size())
        return MMSYSERR_BADDEVICEID;
    // Zeroing the structure also supplies the terminator of szPname, as at most MAXPNAMELEN - 1
    // characters are copied and longer names are cut.
    std::memset(caps, 0, sizeof(Caps));
    caps->vDriverVersion = devices[device].driverVersion;
    const CString& name = devices[device].name;
    const int n = std::min(name.GetLength(), MAXPNAMELEN - 1);
    std::memcpy(caps->szPname, name.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}

} // namespace

UINT waveOutGetNumDevs()
{
    return static_cast<UINT>(Devices(true).size());
}

UINT waveInGetNumDevs()
{
    return static_cast<UINT>(Devices(false).size());
}

MMRESULT waveOutGetDevCapsW(UINT_PTR device, WAVEOUTCAPSW* caps, UINT size)
{
    return Fill(true, device, caps, size);
}

MMRESULT waveInGetDevCapsW(UINT_PTR device, WAVEINCAPSW* caps, UINT size)
{
    return Fill(false, device, caps, size);
}

namespace tavex::winmm {
void SetWaveDevicesForTesting(const std::vector<WaveDeviceName>& outputs, const std::vector<WaveDeviceName>& inputs)
{
    std::lock_guard lock(g_lock);
    // Two empty lists restore the machine's devices. If only one is empty, that direction reports
    // none: with one output and no inputs, waveInGetNumDevs returns 0.
    g_outputs = outputs.empty() && inputs.empty() ? std::nullopt : std::optional(outputs);
    g_inputs = outputs.empty() && inputs.empty() ? std::nullopt : std::optional(inputs);
}
} // namespace tavex::winmm
