// Generated AVI fixtures for the player's and the AVI library's tests:
// streams of any chunks written as a RIFF AVI with an idx1 index (or
// without), QVXC video from patterned images, 8-bit video with palette
// changes, PCM sound, and sparse OpenDML files past 1 GiB with super and
// standard indexes and their damaged variants.
// Tests: platform/vfw/tests/AviFileTest.cpp, standaloneplayer/tests.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tavex::avigen {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Fourcc(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
           std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

struct Chunk {
    Bytes data;
    bool key = true;
    bool paletteChange = false; // an "xxpc" chunk before the next frame
};

struct Stream {
    std::uint32_t type = Fourcc("vids");
    std::uint32_t handler = 0;
    std::uint32_t scale = 1;
    std::uint32_t rate = 15;
    std::uint32_t sampleSize = 0;
    std::uint32_t suggestedBuffer = 0;
    Bytes format;
    std::vector<Chunk> chunks;
};

struct Layout {
    bool idx1 = true;
    bool idx1FromFileStart = false; // offsets from the file start, as some writers do
};

bool WriteAvi(const QString& path, const std::vector<Stream>& streams, const Layout& layout = {});

// An image of the format whose pixels depend on the frame number, so that
// frames differ and a wrong frame shows. Stride-padded rows, bottom-up.
Bytes PatternImage(int width, int height, int bits, int frame);
// 40-byte header (and a grey 256-entry table at 8 bits).
Bytes BitmapFormat(int width, int height, int bits, std::uint32_t compression, std::uint32_t imageSize = 0);

// QVXC video of the images; a key frame every keyInterval frames.
Stream QvxcVideo(int width, int height, int bits, const std::vector<Bytes>& images, int keyInterval = 1000,
                 std::uint32_t rate = 15, std::uint32_t scale = 1);
std::vector<Bytes> PatternImages(int width, int height, int bits, int frames);
// Uncompressed 8-bit frames; before frame n of `changes` a palette change
// sets every entry to the colour (blue, green, red) of that change.
struct PaletteChange {
    int frame;
    std::uint8_t blue, green, red;
};
Stream PalettedVideo(int width, int height, int frames, const std::vector<PaletteChange>& changes);
// 16-bit PCM saw tooth in chunks of chunkBytes.
Stream PcmSound(int rate, int channels, int milliseconds, int chunkBytes);
// The PCM bytes PcmSound writes.
Bytes PcmBytes(int rate, int channels, int milliseconds);

struct LargeSpec {
    std::int64_t size = (std::int64_t(1) << 30) + 1; // the file's length (sparse)
    int width = 32, height = 16, bits = 24;
    int frames = 20;     // half near the start, half at the end
    int keyInterval = 5; // frames without bit 31
    bool sound = true;   // a PCM stream indexed the same way
    // Damaged variants.
    std::uint32_t handler = Fourcc("qvxc");
    int headerStreams = 0; // avih stream count; 0 = the real count
    int longsPerEntry = 4;
    int subType = 0;
    int indexType = 0;
    std::uint32_t superEntries = 0;    // entries in use written; 0 = real
    std::uint32_t standardEntries = 0; // ditto, of the first standard index
    bool oddJunk = false;              // an odd-sized chunk and its pad byte in hdrl
};
bool WriteLargeOpenDml(const QString& path, const LargeSpec& recipe);
// The images and the sound the large file holds, in order.
std::vector<Bytes> LargeImages(const LargeSpec& recipe);

} // namespace tavex::avigen
