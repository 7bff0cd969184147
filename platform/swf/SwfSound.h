// The kit's ADPCM sound record: DefineSound (14) whose samples are encoded
// to SWF ADPCM (2 to 5 bits per code, packets of 4096 samples) when the
// record is built. Tests: tests/test_swf_sound.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>

namespace swfkit {
// SWF ADPCM of interleaved 16-bit samples (frames x channels). recon, when
// given, receives what a decoder gives back.
std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t frames, int channels, int bits,
                                 std::vector<int16_t>* recon = nullptr);
} // namespace swfkit

class FDTDefineSoundADPCM : public FDT
{
public:
    // rate index 0..3 (5.5, 11, 22, 44 kHz); 8-bit samples are unsigned,
    // 16-bit little-endian signed; the caller keeps its bytes.
    FDTDefineSoundADPCM(uint8_t rateIndex, bool is16Bit, bool stereo, uint32_t sampleCount, const uint8_t* samples,
                        uint32_t byteCount, int bits);
    uint16_t ID() override { return m_id; }
    const std::vector<uint8_t>& EncodedData() const { return m_data; }
    const std::vector<int16_t>& Reconstruction() const { return m_recon; }
    void WriteToSWFStream(FSWFStream* stream) override;

protected:
    uint16_t m_id;
    uint8_t m_rateIndex;
    bool m_is16Bit, m_stereo;
    uint32_t m_sampleCount;
    std::vector<uint8_t> m_data;
    std::vector<int16_t> m_recon;
};
