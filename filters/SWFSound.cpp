// The SWF Writer's sound stream: one SoundStreamBlock per movie frame
// behind the frame's ShowFrame, and the SoundStreamHead2 on frame 0. Only
// the stream rates the format has (5.5, 11, 22 and 44 kHz) are written;
// other rates give the message once and no sound tags.
#include <filters/SWFWriter.h>
#include <filters/SwfRecords.h>


#include <platform/win/MulDiv.h>

#include <cstring>

namespace tavex::filters {

namespace {

struct Mp3Quality {
    int rate, bitRate;
};
// Indexed by the Mp3Quality setting, 0 to 14. Rate and bit rate together fix the size of an MP3
// frame, so ComputeSoundFrameSizes reads both from the same row.
const Mp3Quality kMp3Quality[15] = {{11025, 8000},  {11025, 16000}, {11025, 18000}, {11025, 20000}, {22050, 24000},
                                    {22050, 32000}, {44100, 64000}, {11025, 18000}, {11025, 20000}, {11025, 24000},
                                    {11025, 32000}, {22050, 40000}, {22050, 48000}, {22050, 56000}, {44100, 128000}};

// The 2-bit rate code of the stream, or -1 for a rate it cannot carry.
int RateIndexOf(DWORD samplesPerSecond)
{
    switch (samplesPerSecond) {
    // The format's lowest rate is 5512.5 Hz, so either rounding of it is accepted.
    case 5512:
    case 5513:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// Works out how much sound belongs to one movie frame and allocates the buffer for it. Compression
// 0 is PCM, 1 ADPCM and 2 MP3; a setting outside the range leaves the earlier value. The counters
// are cleared before the early return, so without an audio format the sizes stay 0.
void CSWFWriter::ComputeSoundFrameSizes()
{
    if (m_pSettings) {
        const int kind = m_pSettings->AudioCompression;
        if (kind >= 0 && kind <= 2)
            m_nCompression = kind;
        // Gives 2 to 5 bits per ADPCM sample: quality 7 becomes 2 + 3 = 5.
        if (m_pSettings->AdpcmQuality >= 0 && m_pSettings->AdpcmQuality <= 23)
            m_nAdpcmBits = 2 + m_pSettings->AdpcmQuality % 4;
    }
    m_nSoundBytesPerFrame = 0;
    m_nBlocksPerFrame = 0;
    m_pSoundBuffer.reset();
    m_nMp3SamplesWritten = 0;
    m_dMp3Fraction = 0;
    m_nMp3Remainder = 0;
    const WAVEFORMATEX* format = m_pAudioFormat;
    if (!format || m_nFps <= 0)
        return;
    m_nRateIndex = RateIndexOf(format->nSamplesPerSec);
    m_bSoundRateSupported = m_nRateIndex >= 0;
    m_bRateMessageShown = false;
    m_b16Bit = m_nCompression == 2 || format->wBitsPerSample > 8;
    m_bStereo = format->nChannels == 2;
    if (m_nCompression != 2) {
        const DWORD align = format->nBlockAlign ? format->nBlockAlign : 1;
        // Rounds down to whole sample blocks so that no block is split between movie frames: 11025
        // Hz mono 16-bit at 10 fps is 2205 bytes, hence 1102 samples and 2204 bytes.
        const DWORD samples = format->nAvgBytesPerSec / DWORD(m_nFps) / align;
        m_nBlocksPerFrame = int(samples);
        m_nSoundBytesPerFrame = int(samples * align);
    } else {
        const int code = m_pSettings ? std::clamp(m_pSettings->Mp3Quality, 0, 14) : 14;
        const int rate = kMp3Quality[code].rate;
        int bitRate = kMp3Quality[code].bitRate;
        if (m_pMovieConfig && m_pMovieConfig->SwfMp3BitRate() > 0)
            bitRate = m_pMovieConfig->SwfMp3BitRate() * 1000;
        // An MP3 frame holds 1152 samples at the higher rates and 576 at the lower. At 44100 Hz
        // and 128000 bit/s it averages 417.96 bytes, starting with 417. At 10 fps a movie frame
        // has 4410 samples: 3 whole MP3 frames, 1251 bytes and a remainder of 954 samples that
        // NextSoundFrameSizes carries on.
        m_nSamplesPerMp3Frame = rate > 32000 ? 1152 : 576;
        m_dBytesPerMp3Frame = bitRate * 0.125 * m_nSamplesPerMp3Frame / rate;
        m_nMp3FrameBytes = int(m_dBytesPerMp3Frame);
        m_nSamplesPerVideoFrame = int(format->nSamplesPerSec / DWORD(m_nFps));
        m_nSoundBytesPerFrame = (m_nSamplesPerVideoFrame / m_nSamplesPerMp3Frame) * m_nMp3FrameBytes;
        m_nMp3Remainder = m_nSamplesPerVideoFrame % m_nSamplesPerMp3Frame;
        m_nBlocksPerFrame = m_nSoundBytesPerFrame;
    }
    if (m_nSoundBytesPerFrame > 0)
        m_pSoundBuffer.reset(new uint8_t[size_t(m_nSoundBytesPerFrame)]);
}

void CSWFWriter::WriteSoundStreamHead()
{
    const WAVEFORMATEX* format = m_pAudioFormat;
    if (!format)
        return;
    if (!m_bSoundRateSupported) {
        if (!m_bRateMessageShown)
            Message(CString(u"Audio sample rate not supported"));
        m_bRateMessageShown = true;
        return;
    }
    const int samples = m_nCompression == 2 ? MulDiv(int(format->nSamplesPerSec), 1, m_nFps) : m_nBlocksPerFrame;
    // Rate code in bits 2 and 3, 16-bit flag in bit 1, stereo in bit 0: 44100 Hz 16-bit stereo
    // gives 3 * 4 + 2 + 1 = 15.
    const uint8_t playback = uint8_t(m_nRateIndex * 4 + (m_b16Bit ? 2 : 0) + (m_bStereo ? 1 : 0));
    m_pMovie->AddFObj(new MyFDTSoundStreamHead2(playback, uint8_t(m_nCompression), m_b16Bit, m_bStereo,
                                                uint8_t(m_nRateIndex), uint16_t(samples)));
}

void CSWFWriter::WriteSoundBlock()
{
    // Without a head the blocks would be a stream nothing can play.
    if (!m_bSoundRateSupported || !m_pAudioFormat)
        return;
    if (m_nSoundBytesPerFrame <= 0 || !m_pSoundBuffer) {
        // An MP3 stream gets an empty block when the frame has no data. This also happens at high
        // frame rates: 44100 Hz at 60 fps is 735 samples, less than one MP3 frame.
        if (m_nCompression == 2)
            m_pMovie->AddFObj(new MyFDTSoundStreamBlock_MP3(0, nullptr, 0, 0));
        return;
    }
    if (m_nSoundBytesCopied <= 0) {
        if (m_nCompression == 2)
            m_pMovie->AddFObj(new MyFDTSoundStreamBlock_MP3(0, nullptr, 0, 0));
        return;
    }
    // A short PCM or ADPCM frame is filled up with silence, which is 0x80 for unsigned 8-bit
    // samples and 0 for 16-bit ones. MP3 is not padded; its sample count follows from the bytes
    // present.
    if (m_nCompression != 2 && m_nSoundBytesCopied < m_nSoundBytesPerFrame) {
        const int bits = m_pAudioFormat->wBitsPerSample;
        std::memset(m_pSoundBuffer.get() + m_nSoundBytesCopied, bits >= 8 && bits < 16 ? 0x80 : 0,
                    size_t(m_nSoundBytesPerFrame - m_nSoundBytesCopied));
        m_nSoundBytesCopied = m_nSoundBytesPerFrame;
    }
    if (m_nCompression == 0) {
        // release() hands the buffer to the tag, here and for MP3; the ADPCM tag merely reads it
        // and the buffer is freed right after. Either way m_pSoundBuffer is empty until
        // NextSoundFrameSizes allocates again.
        m_pMovie->AddFObj(new MyFDTSoundStreamBlock_PCM(uint32_t(m_nSoundBytesCopied), m_pSoundBuffer.release()));
    } else if (m_nCompression == 1) {
        m_pMovie->AddFObj(new MyFDTSoundStreamBlock_ADPCM(uint8_t(m_nRateIndex), m_b16Bit, m_bStereo,
                                                          uint32_t(m_nBlocksPerFrame), m_pSoundBuffer.get(),
                                                          uint32_t(m_nSoundBytesCopied), m_nAdpcmBits));
        m_pSoundBuffer.reset();
    } else {
        const int n = m_nMp3FrameBytes > 0 ? m_nSoundBytesCopied / m_nMp3FrameBytes : 0;
        const int sampleCount = n * m_nSamplesPerMp3Frame;
        // The seek value is how far the samples written so far lag behind this frame's start. At
        // 44100 Hz and 10 fps, frame 0 writes 3 * 1152 = 3456 samples, so frame 1 has 4410 - 3456
        // = 954.
        const int seek =
            MulDiv(m_nFrameCounter, int(m_pAudioFormat->nSamplesPerSec), m_nFps) - int(m_nMp3SamplesWritten);
        m_pMovie->AddFObj(new MyFDTSoundStreamBlock_MP3(uint32_t(m_nSoundBytesCopied), m_pSoundBuffer.release(),
                                                        uint16_t(sampleCount), int16_t(seek)));
        m_nMp3SamplesWritten += sampleCount;
    }
}

// Must follow WriteSoundBlock, which still needs the sizes the buffer was filled with. PCM and
// ADPCM sizes are constant, so those just get a new buffer.
void CSWFWriter::NextSoundFrameSizes()
{
    if (m_nCompression != 2) {
        if (m_nSoundBytesPerFrame > 0 && !m_pSoundBuffer)
            m_pSoundBuffer.reset(new uint8_t[size_t(m_nSoundBytesPerFrame)]);
        return;
    }
    // Carries the lost fraction of a byte: 0.96 per step at 417.96 bytes, so the second step
    // passes 1 and gives 418-byte frames, leaving 0.92.
    m_dMp3Fraction += m_dBytesPerMp3Frame - int(m_dBytesPerMp3Frame);
    m_nMp3FrameBytes = int(m_dBytesPerMp3Frame);
    if (m_dMp3Fraction > 1) {
        ++m_nMp3FrameBytes;
        m_dMp3Fraction -= 1;
    }
    m_nMp3Remainder += m_nSamplesPerVideoFrame % std::max(m_nSamplesPerMp3Frame, 1);
    int bytes = (m_nSamplesPerVideoFrame / std::max(m_nSamplesPerMp3Frame, 1)) * m_nMp3FrameBytes;
    // Once the carried samples exceed an MP3 frame, this movie frame takes one more. In the 10 fps
    // example 954 + 954 = 1908 is above 1152, so it gets 4 frames and 756 samples stay over.
    if (m_nMp3Remainder > m_nSamplesPerMp3Frame) {
        bytes += m_nMp3FrameBytes;
        m_nMp3Remainder -= m_nSamplesPerMp3Frame;
    }
    m_nSoundBytesPerFrame = bytes;
    if (bytes >= 1)
        m_pSoundBuffer.reset(new uint8_t[size_t(bytes)]);
    else
        m_pSoundBuffer.reset();
}

} // namespace tavex::filters
