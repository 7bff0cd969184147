// Compressed wave formats (GSM 6.10, MP3) decoded with FFmpeg to 16-bit PCM
// before they reach the sound card.
#pragma once

#include <platform/dshow/MediaTypes.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavex::winmm {

class SoundDecoder
{
public:
    // Null for formats FFmpeg cannot decode here.
    static std::unique_ptr<SoundDecoder> Create(const WAVEFORMATEX& format);
    virtual ~SoundDecoder() = default;
    // The PCM format of what Decode gives.
    virtual WAVEFORMATEX Output() const = 0;
    // Appends the PCM of the bytes to `out`; bytes that do not yet make a
    // whole frame wait for the next call.
    virtual void Decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) = 0;
};

} // namespace tavex::winmm
