// Readers of the render engine's sources. A name whose scheme or ending has
// a registered source filter is read by that filter in a graph of its own
// up to a sample grabber; any other name is read with FFmpeg directly.
#pragma once

#include <platform/dshow/MediaTypes.h>

#include <platform/win/CString.h>

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace tavex::dshow::editing {

// A picture to draw: a decoded FFmpeg frame, or BGRA rows from the top.
struct Picture {
    const AVFrame* frame = nullptr;
    const uint8_t* bgra = nullptr;
    int width = 0;
    int height = 0;
};

// A time this close ahead of a reader's frame is decoded on to without a
// seek, key frames or not; farther only within the same key-frame interval.
constexpr REFERENCE_TIME kNearAhead = 20000000;

class VideoSource
{
public:
    virtual ~VideoSource() = default;
    virtual bool Ok() const = 0;
    // The frame shown at media time t (the last that starts at or before it).
    virtual Picture PictureAt(REFERENCE_TIME t) = 0;
    // The same frame drawn straight into a bottom-up 32-bit image of
    // width x height (rows of width * 4 bytes), for a reader that would
    // otherwise draw it into a picture of its own only to have it copied:
    // true when the image holds the frame. False when the reader has no such
    // way or the frame is better had from PictureAt; the image may then have
    // been drawn over.
    virtual bool DrawAt(REFERENCE_TIME, uint8_t*, int, int) { return false; }
    // The threads it decodes on now.
    virtual int DecodingThreads() const { return 1; }
};

class AudioSource
{
public:
    virtual ~AudioSource() = default;
    virtual bool Ok() const = 0;
    // count sample frames from media sample frame first on, in the format
    // the source was opened for; zeros where there is no sound.
    virtual void Read(LONGLONG first, LONGLONG count, std::vector<int16_t>* out) = 0;
};

// The decoding threads of an FFmpeg reader for pictures of the size, given
// the processors it may use: 1 for small pictures, otherwise one per
// processor but the packet reader's.
constexpr int kMaxDecoderThreads = 16;
int DecoderThreads(int width, int height, int processors);

std::unique_ptr<VideoSource> OpenVideoSource(const CString& name, long stream);
// out is 16-bit PCM.
std::unique_ptr<AudioSource> OpenAudioSource(const CString& name, long stream, const WAVEFORMATEX& out);

} // namespace tavex::dshow::editing
