// Sound in: the capture devices and a stream that reads PCM from one. With
// TAVEX_SOUND=null (or when ALSA has no capture device) the only device is
// a null one of two lines that delivers a 440 Hz tone in real time; otherwise
// the ALSA PCM the setting names (else "default") is the device.
// Tests: tests/test_sound_capture.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavex::winmm {

struct CaptureDevice {
    QString name;      // the friendly name
    QStringList lines; // the input lines, in order
    bool null = false;
};

std::vector<CaptureDevice> CaptureDevices();

class CaptureStream
{
public:
    // Null when the device cannot be opened with the PCM format.
    static std::unique_ptr<CaptureStream> Open(const CaptureDevice& device, const WAVEFORMATEX& format);
    virtual ~CaptureStream() = default;
    // Fills the buffer with whole frames, waiting as a device would; the
    // bytes read, 0 once Cancel was called.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t bytes) = 0;
    // Wakes a waiting Read; later reads return 0 until Resume.
    virtual void Cancel() = 0;
    virtual void Resume() = 0;
};

} // namespace tavex::winmm
