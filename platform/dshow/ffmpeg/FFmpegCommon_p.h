// What the FFmpeg-backed filters and the media detector share: media types
// in the platform's layouts made from FFmpeg's stream parameters and read
// back into them, time conversions, and an input context over any reader.
#pragma once

#include <platform/dshow/MediaType.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <QString>

#include <functional>
#include <memory>

namespace tavex::dshow::ffmpeg {

// A stream's type as a splitter offers it: video with a VIDEOINFOHEADER (the
// codec's private data after it), audio with a WAVEFORMATEX (private data as
// its extra bytes). False for other kinds of stream and for codecs that have
// no four-character code or format tag.
bool StreamMediaType(const AVStream* stream, CMediaType* pmt);

// The decoder parameters a type stands for: codec (AV_CODEC_ID_NONE when
// FFmpeg has no decoder for it), picture or sound facts, private data.
bool MediaTypeToParameters(const AM_MEDIA_TYPE& mt, AVCodecParameters* par);

// The stream's length in seconds, as ffprobe reports it: the stream's own
// duration, else the container's; 0 when neither is known.
double StreamSeconds(const AVFormatContext* fmt, const AVStream* stream);
// Frames per second: the average rate, else the base rate; 0 when unknown.
double StreamFrameRate(const AVStream* stream);

inline REFERENCE_TIME ToReferenceTime(int64_t ts, AVRational tb)
{
    return av_rescale_q(ts, tb, AVRational{1, 10000000});
}
inline int64_t FromReferenceTime(REFERENCE_TIME t, AVRational tb)
{
    return av_rescale_q(t, AVRational{1, 10000000}, tb);
}

// The HRESULT of an FFmpeg error code.
HRESULT HresultFromAv(int err);

struct FormatDeleter {
    void operator()(AVFormatContext* fmt) const;
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;

struct CodecDeleter {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// Reads of `size` bytes at `position`; the answer is the bytes read (0 at the
// end) or a negative error.
using ReadAt = std::function<int(int64_t position, uint8_t* buffer, int size)>;

// Opens and probes an input through a reader of `length` bytes. The reader
// lives as long as the context. Null with *phr set when FFmpeg cannot open it.
FormatPtr OpenInput(ReadAt reader, int64_t length, HRESULT* phr);
// Opens a file by path.
FormatPtr OpenFile(const QString& path, HRESULT* phr);
// The index of the n-th stream of a kind; -1 without one.
int FindStream(const AVFormatContext* fmt, AVMediaType kind, long n);

// Whether decoding on from the frame at media time `from` reaches media time
// `to` without passing the key frame a seek to `to` would start from: the
// stream's index puts that key frame at or before `from`. False when `to`
// lies before `from` or the stream has no index to tell.
bool SameKeyInterval(AVStream* stream, REFERENCE_TIME from, REFERENCE_TIME to);

// A decoder opened for the parameters (single-threaded unless threads > 1);
// null when FFmpeg has none.
CodecPtr OpenDecoder(const AVCodecParameters* par, int threads = 1);

} // namespace tavex::dshow::ffmpeg
