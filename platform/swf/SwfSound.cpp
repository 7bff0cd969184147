/*
 * Encodes PCM to SWF ADPCM and wraps the result in a DefineSound tag. The constructor brings 8-bit
 * or 16-bit input to 16-bit samples and hands them to EncodeAdpcm, which keeps one Channel of
 * state per channel and calls EncodeOne for samples that don't open a packet. WriteToSWFStream
 * then only puts the header fields before the finished data.
 */
#include <platform/swf/SwfSound.h>

#include <algorithm>

namespace {

const int kSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How far the step index moves for each code with its sign bit removed: small magnitudes lower it
// by 1, large ones raise it. kIndexTables is indexed by bits - 2.
const int kIndex2[] = {-1, 2};
const int kIndex3[] = {-1, -1, 2, 4};
const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const int* const kIndexTables[] = {kIndex2, kIndex3, kIndex4, kIndex5};

struct Channel {
    int predictor = 0;
    int index = 0;
};

// One code for sample: the decoder's steps taken greedily.
int EncodeOne(Channel& ch, int sample, int bits)
{
    const int signMask = 1 << (bits - 1);
    int diff = sample - ch.predictor;
    int code = 0;
    if (diff < 0) {
        code = signMask;
        diff = -diff;
    }
    int step = kSteps[ch.index];
    int vpdiff = 0;
    for (int k = 1 << (bits - 2); k; k >>= 1) {
        if (diff >= step) {
            code |= k;
            diff -= step;
            vpdiff += step;
        }
        step >>= 1;
    }
    // The remaining half step is added as a decoder does, so that predictor matches its output.
    // With 4 bits, predictor 0, index 0 and sample 10, steps 7 and 3 are taken, the code is 6,
    // predictor becomes 10 and index 6.
    vpdiff += step;
    ch.predictor += (code & signMask) ? -vpdiff : vpdiff;
    ch.predictor = std::clamp(ch.predictor, -32768, 32767);
    ch.index = std::clamp(ch.index + kIndexTables[bits - 2][code & ~signMask], 0, 88);
    return code;
}

} // namespace

namespace swfkit {

std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t frames, int channels, int bits,
                                 std::vector<int16_t>* recon)
{
    bits = std::clamp(bits, 2, 5);
    channels = std::clamp(channels, 1, 2);
    FSWFStream out;
    out.WriteBits(uint32_t(bits - 2), 2);
    Channel state[2];
    if (recon)
        recon->clear();
    for (size_t frame = 0; frame < frames; ++frame) {
        const bool packetStart = frame % 4096 == 0;
        for (int c = 0; c < channels; ++c) {
            const int sample = samples[frame * channels + c];
            if (packetStart) {
                // A packet opens with the exact sample and a step index
                // that suits the next difference.
                state[c].predictor = sample;
                int index = 0;
                // Half the jump to the next sample picks the step: a jump of 100 looks for 50 and
                // stops at index 20. The limit of 63 is what the 6-bit field holds; the last frame
                // has no next sample and keeps index 0.
                if (frame + 1 < frames) {
                    const int next = std::abs(samples[(frame + 1) * channels + c] - sample);
                    while (index < 63 && kSteps[index] < next / 2)
                        ++index;
                }
                state[c].index = index;
                out.WriteBits(uint32_t(uint16_t(int16_t(sample))), 16);
                out.WriteBits(uint32_t(index), 6);
            } else {
                out.WriteBits(uint32_t(EncodeOne(state[c], sample, bits)), bits);
            }
            if (recon)
                recon->push_back(int16_t(state[c].predictor));
        }
    }
    out.FlushBits();
    return out.Bytes();
}

} // namespace swfkit

FDTDefineSoundADPCM::FDTDefineSoundADPCM(uint8_t rateIndex, bool is16Bit, bool stereo, uint32_t sampleCount,
                                         const uint8_t* samples, uint32_t byteCount, int bits)
    : m_id(swfkit::NextCharacterId()), m_rateIndex(rateIndex), m_is16Bit(is16Bit), m_stereo(stereo),
      m_sampleCount(sampleCount)
{
    const int channels = stereo ? 2 : 1;
    const size_t bytesPerFrame = size_t(channels) * (is16Bit ? 2 : 1);
    // A short buffer limits the frames read, a trailing partial frame is dropped, and null samples
    // give none.
    const size_t frames = samples ? std::min<size_t>(sampleCount, byteCount / bytesPerFrame) : 0;
    std::vector<int16_t> pcm(frames * channels);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // 8-bit input is centred and widened: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        if (is16Bit)
            pcm[i] = int16_t(uint16_t(samples[2 * i] | (samples[2 * i + 1] << 8)));
        else
            pcm[i] = int16_t((int(samples[i]) - 128) << 8);
    }
    m_data = swfkit::EncodeAdpcm(pcm.data(), frames, channels, bits, &m_recon);
}

void FDTDefineSoundADPCM::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_id);
    // Format 1 (ADPCM) in the top four bits, then rate, sample size and stereo: rate 3, 16-bit and
    // stereo give 0x1F.
    body.WriteByte((1 << 4) | (m_rateIndex << 2) | (m_is16Bit ? 2 : 0) | (m_stereo ? 1 : 0));
    body.WriteDWord(m_sampleCount);
    // Only the address of m_data goes in, so this object must live until the stream's bytes are
    // read.
    body.WriteLargeData(m_data.data(), m_data.size());
    WriteTag(stream, stagDefineSound, body);
}
