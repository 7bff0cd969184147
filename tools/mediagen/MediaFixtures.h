// Generated media for the tests of the editing services and the timeline:
// uncompressed AVIs whose frames carry their number, sine tones as WAV, and
// recording files (compound files with named streams).
// Tests: timeline/tests/test_timeline_render.cpp.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tavex::mediagen {

struct AviSpec {
    int width = 64;
    int height = 48;
    int bits = 24; // 24 or 32
    int rate = 30; // frames per second = rate / scale
    int scale = 1; // 30000 / 1001 for 29.97
    int frames = 30;
    bool topDown = false; // negative height, rows from the top
};

// Frame n is one colour over its upper half and another over its lower
// half: blue 0x40 above and 0xC0 below, with n in red (low byte) and green
// (high byte), so that a frame shows its number and its row order.
bool WriteFrameNumberedAvi(const QString& path, const AviSpec& recipe);

// The number a pixel of the upper half shows (-1 for a pixel that is not
// one of ours), from blue, green, red.
int FrameNumberOf(uint8_t blue, uint8_t green, uint8_t red);
// Whether the pixel lies in a frame's upper (true) or lower half.
bool IsUpperHalf(uint8_t blue);

// A 16-bit PCM sine of the frequency at the amplitude (0..32767).
bool WriteToneWav(const QString& path, int rate, int channels, double seconds, double frequency, int amplitude);

// A compound file with one stream per name, each holding its name's bytes.
bool WriteRecordingFile(const QString& path, std::initializer_list<const char16_t*> streams);

// A compound file whose streams hold the bytes of media files (an AVI, a
// WAV, an ASF ...): each entry names the stream and the file it copies. A
// stream name may lack an extension.
struct RecordingStream {
    QString name;
    QString sourceFile;
};
bool WriteRecordingFileFrom(const QString& path, const std::vector<RecordingStream>& streams);

} // namespace tavex::mediagen
