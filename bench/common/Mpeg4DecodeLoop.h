// The in-process decode loop the graph benchmarks compare with: libavformat,
// libavcodec and swscale on one thread, every frame to bottom-up RGB32 as
// the decoder filter gives it.
#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace tavex::bench {

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// The video stream of the file, opened for reading packets.
std::unique_ptr<AVFormatContext, FormatCloser> OpenFile(const QString& path, int& stream);

// Every frame of the file decoded and turned into bottom-up RGB32; the
// number of frames, or -1. Opening the file and the decoder is left out of
// `ms`, as building a graph is left out of its time.
int DecodeMpeg4Loop(const QString& path, double& ms);

// Keeps the process on the core it runs on, so that where the scheduler
// puts a thread on a busy machine does not decide a figure.
void PinToOneCore();

} // namespace tavex::bench
