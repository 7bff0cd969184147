/*
 * Decodes a file's video stream with FFmpeg on one decoding thread and converts each picture to
 * 32-bit BGR0, timing the loop from the first packet read to the last picture. The FFmpeg objects
 * are held by owning pointers, so the early returns release them.
 */
#include <bench/common/Mpeg4DecodeLoop.h>

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tavex::bench {

namespace {
using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

std::unique_ptr<AVFormatContext, FormatCloser> OpenFile(const QString& path, int& stream)
{
    AVFormatContext* raw = nullptr;
    // FFmpeg frees the context itself when opening fails, so it gets an owner only after success.
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return nullptr;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return stream < 0 ? nullptr : std::move(format);
}

// Returns the number of pictures, or -1 when the set-up fails, in which case `ms` is left as it
// was. Opening the file and the codec isn't timed.
int DecodeMpeg4Loop(const QString& path, double& ms)
{
    int index = -1;
    auto format = OpenFile(path, index);
    if (!format)
        return -1;
    const AVCodecParameters* par = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0)
        return -1;
    // Must be set before avcodec_open2, which sets up the threading.
    ctx->thread_count = 1;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return -1;
    const int stride = par->width * 4;
    std::vector<uint8_t> image(std::size_t(stride) * std::size_t(par->height));
    SwsContext* sws = nullptr;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    int frames = 0;
    const auto started = Clock::now();
    auto drain = [&] {
        while (avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
            // The context is reused while size and format stay the same and replaced when they
            // change.
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
            // Writes the picture bottom row first in memory: at 1280 x 720 the stride is 5120, so
            // the top row goes to offset 5120 * 719 = 3,681,280 and each next row 5120 bytes
            // lower.
            uint8_t* dst[4] = {image.data() + std::ptrdiff_t(stride) * (frame->height - 1), nullptr, nullptr, nullptr};
            int dstStride[4] = {-stride, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            benchmark::DoNotOptimize(image.data());
            ++frames;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(ctx.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder the stream has ended; without it the pictures it still holds
    // back would be missing from the count.
    avcodec_send_packet(ctx.get(), nullptr);
    drain();
    ms = Milliseconds(Clock::now() - started);
    sws_freeContext(sws);
    return frames;
}

void PinToOneCore()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    // sched_getcpu gives -1 on failure, which becomes core 0. The mask applies to the calling
    // thread, and threads it starts later inherit it.
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    sched_setaffinity(0, sizeof(one), &one);
}

} // namespace tavex::bench
