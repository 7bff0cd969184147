// The player's AVI reader: streams and formats through the AVI file library,
// decoded video frames by time (QVXC through the player's own decoder,
// other codecs through the library's get-frame), palette changes of 8-bit
// video, and sound reads; the large-file index reader takes over reads and
// key-frame searches the library cannot serve.
// Tests: tests/QVXAviFileTest.cpp.
#pragma once

#include <standaloneplayer/QVXAviFile20.h>
#include <platform/codecs/QvxcDecoder.h>

#include <platform/vfw/AviFile.h>
#include <platform/win/CString.h>

#include <vector>

class QVXAviFile
{
public:
    static constexpr int kMaxStreams = 5;

    QVXAviFile();
    virtual ~QVXAviFile();
    QVXAviFile(const QVXAviFile&) = delete;
    QVXAviFile& operator=(const QVXAviFile&) = delete;

    // Shows its own message on failure (with an OK button).
    bool Open(LPCWSTR path);
    void Close();
    bool PrepareVideo(int video);
    bool EndVideo(int video);
    // The frame to show at `time` (ms): header and pixels stay null when there
    // is none or nothing changed since `current`, which becomes the sample
    // chosen. True only when a palette change was just applied.
    bool FindSampleAtTime(int video, LONG time, LONG& current, bool fast, const BITMAPINFOHEADER*& header,
                          const BYTE*& pixels);
    LONG TimeToSoundSample(int sound, LONG time);
    // Reads from `position` (advanced by the samples read); size is the
    // capacity in and the bytes read out.
    bool ReadSound(int sound, LONG& position, void* buffer, LONG& size);
    LONG SoundBufferSize(int sound);

    bool IsOpen() const { return m_pFile != nullptr; }
    int VideoCount() const { return int(m_video.size()); }
    int SoundCount() const { return int(m_sound.size()); }
    const WAVEFORMATEX* SoundFormat(int sound) const;
    // Bytes of that format (at least 18).
    std::size_t SoundFormatSize(int sound) const;
    LONG SoundEndTime(int sound) const;
    const AVISTREAMINFOA* VideoInfo(int video) const;
    const BITMAPINFOHEADER* VideoFormat(int video) const;
    LONG VideoEndTime(int video) const;
    bool UsesBuiltInDecoder(int video) const;
    bool AllKeyFrames() const { return m_bAllKeyFrames; }
    QVXAviFile20& LargeFile() { return m_large; }

private:
    struct Sound {
        PAVISTREAM stream = nullptr;
        std::vector<BYTE> format; // at least 18 bytes
        AVISTREAMINFOA info{};
        LONG endTime = 0;
    };
    struct Video {
        PAVISTREAM stream = nullptr;
        std::vector<BYTE> format;
        AVISTREAMINFOA info{};
        LONG endTime = 0;
        PGETFRAME getFrame = nullptr;
        QvxcState* decoder = nullptr;
        std::vector<BYTE> output; // the decoder's output format
        std::vector<BYTE> input;  // the stream format, image size per sample
    };

    void ShowOpenError(LPCWSTR path, HRESULT hr);
    // Frame: the image holds the target's picture, to be shown; Same: it
    // already did (a dropped frame after the current one); Nothing: no frame.
    enum class Built { Frame, Same, Nothing };
    Built DecodeBuiltIn(Video& v, int video, LONG target, LONG current);
    bool DecodeOne(Video& v, int video, LONG sample);
    bool ApplyPalette(Video& v, LONG sample, BITMAPINFOHEADER* header);

    QVXAviFile20 m_large;
    UINT m_nOpenMode = OF_SHARE_DENY_WRITE;
    PAVIFILE m_pFile = nullptr;
    AVIFILEINFOA m_info{};
    bool m_bAllKeyFrames = false;
    std::vector<Sound> m_sound;
    std::vector<Video> m_video;
    std::vector<BYTE> m_readBuffer;
    std::vector<BYTE> m_imageBuffer;
    BYTE m_formatArea[5380] = {};
    LONG m_nFormatSample = -1;
};
