/*
 * Builds swscale contexts that turn a picture of one size and pixel format into BGRA at another,
 * and runs frames through them. The caller picks a thread count with ScalerThreads, hands it to
 * NewScaler, then passes the context to ScaleFrame for each picture. Raw pixel memory is never
 * owned here: it is wrapped in frames whose buffers free nothing.
 */
#include <platform/dshow/editing/Scaler_p.h>

#include <platform/dshow/Processors.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tavex::dshow::editing {

int ScalerThreads(int dw, int dh, int processors)
{
    // Widening before the multiplication keeps a large picture's byte count from overflowing int.
    if (dw <= 0 || dh <= 0 || std::size_t(dw) * std::size_t(dh) * 4 < kSharedPictureFrom)
        return 1;
    return PictureThreads(processors);
}

SwsContext* NewScaler(int sw, int sh, AVPixelFormat from, int dw, int dh, int threads)
{
    SwsContext* sws = sws_alloc_context();
    if (!sws)
        return nullptr;
    // The options have to be in place before sws_init_context, which fixes the conversion. A
    // thread count of 0 would let swscale choose, hence the floor of 1.
    if (av_opt_set_int(sws, "srcw", sw, 0) < 0 || av_opt_set_int(sws, "srch", sh, 0) < 0 ||
        av_opt_set_int(sws, "src_format", from, 0) < 0 || av_opt_set_int(sws, "dstw", dw, 0) < 0 ||
        av_opt_set_int(sws, "dsth", dh, 0) < 0 || av_opt_set_int(sws, "dst_format", AV_PIX_FMT_BGRA, 0) < 0 ||
        av_opt_set_int(sws, "sws_flags", SWS_BILINEAR, 0) < 0 ||
        av_opt_set_int(sws, "threads", std::max(threads, 1), 0) < 0 || sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return nullptr;
    }
    return sws;
}

namespace {

// Memory the caller owns, lent to a frame.
AVBufferRef* Lend(const unsigned char* data, std::size_t bytes, int flags)
{
    // The empty free callback leaves the memory with the caller, who must keep it alive as long as
    // any reference to the buffer.
    return av_buffer_create(const_cast<uint8_t*>(data), bytes, [](void*, uint8_t*) {}, nullptr, flags);
}

bool ScaleInto(SwsContext* scaler, const AVFrame* frame, unsigned char* to, int toStride, int dw, int dh)
{
    ffmpeg::FramePtr out(av_frame_alloc());
    if (!out)
        return false;
    const std::size_t rowBytes = std::size_t(std::abs(toStride));
    const std::size_t bytes = rowBytes * std::size_t(dh);
    // With a negative stride `to` is the highest row in memory, so the buffer starts lower: stride
    // -64 and 3 rows give 192 bytes from to - 128.
    unsigned char* first = toStride < 0 ? to - std::ptrdiff_t(bytes - rowBytes) : to;
    out->buf[0] = Lend(first, bytes, 0);
    if (!out->buf[0])
        return false;
    out->width = dw;
    out->height = dh;
    out->format = AV_PIX_FMT_BGRA;
    out->data[0] = to;
    out->linesize[0] = toStride;
    return sws_scale_frame(scaler, out.get(), frame) >= 0;
}

} // namespace

bool ScaleFrame(SwsContext* scaler, const AVFrame* frame, unsigned char* to, int toStride, int dw, int dh,
                std::vector<unsigned char>* scratch)
{
    if (dw <= 0 || dh <= 0)
        return false;
    if (dw % 16 == 0)
        return ScaleInto(scaler, frame, to, toStride, dw, dh);
    // Rounds the row up to 64 bytes, 16 pixels: a width of 17 takes 68 bytes and gets 128.
    const int padded = (dw * 4 + 63) / 64 * 64;
    scratch->resize(std::size_t(padded) * std::size_t(dh));
    if (!ScaleInto(scaler, frame, scratch->data(), padded, dw, dh))
        return false;
    for (int y = 0; y < dh; ++y)
        std::memcpy(to + std::ptrdiff_t(y) * toStride, scratch->data() + std::ptrdiff_t(y) * padded,
                    std::size_t(dw) * 4);
    return true;
}

ffmpeg::FramePtr BorrowBgra(const unsigned char* rows, int width, int height)
{
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->buf[0] = Lend(rows, std::size_t(width) * 4 * std::size_t(std::max(height, 0)), AV_BUFFER_FLAG_READONLY);
    if (!frame->buf[0])
        return nullptr;
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_BGRA;
    frame->data[0] = const_cast<uint8_t*>(rows);
    frame->linesize[0] = width * 4;
    return frame;
}

} // namespace tavex::dshow::editing
