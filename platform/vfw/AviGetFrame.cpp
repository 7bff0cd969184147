// Get-frame decompression: uncompressed frames are handed out as they stand;
// other codecs are decoded with FFmpeg to 24-bit bottom-up DIBs, from the
// key frame before the wanted sample unless the decoder is already there.

#include <platform/vfw/AviFile_p.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

// State of one get-frame session. AVIStreamGetFrameOpen fills it and takes a reference on the
// stream, AVIStreamGetFrame reuses its buffers from call to call, and AVIStreamGetFrameClose gives
// everything back.
struct AviGetFrameObject {
    PAVISTREAM stream = nullptr;
    BITMAPINFOHEADER format{}; // of the frames handed out
    std::vector<BYTE> dib;     // header, colour table, pixels
    // Holds the sample's bytes followed by AV_INPUT_BUFFER_PADDING_SIZE zero bytes, so the real
    // length is size() less that padding.
    std::vector<BYTE> sample;
    // Null for uncompressed streams; AVIStreamGetFrame picks its path by this.
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    LONG decoded = -1; // the sample the decoder last took
};

namespace {

// Bytes in one DIB row, rounded up to a multiple of four. At 24 bits and a width of 5, (120 + 31)
// / 32 * 4 gives 16 bytes for 15 bytes of pixels.
std::size_t StrideOf(const BITMAPINFOHEADER& h)
{
    return (std::size_t(h.biBitCount) * std::size_t(h.biWidth) + 31) / 32 * 4;
}

// Asks for the size with a null buffer first, then reads into a buffer of that size. An empty
// sample succeeds without a second read and leaves only the padding.
bool ReadSample(AviGetFrameObject& g, LONG pos)
{
    LONG bytes = 0;
    if (AVIStreamRead(g.stream, pos, 1, nullptr, 0, &bytes, nullptr) != AVIERR_OK || bytes < 0)
        return false;
    // FFmpeg's bitstream readers may read past the end of a packet, so the tail has to exist and
    // be zero.
    g.sample.assign(std::size_t(bytes) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    return bytes == 0 || AVIStreamRead(g.stream, pos, 1, g.sample.data(), bytes, &bytes, nullptr) == AVIERR_OK;
}

// Feeds one sample; true when a picture came out into g.frame.
bool Decode(AviGetFrameObject& g, LONG pos, bool& got)
{
    // Cleared for each sample, so after a run of calls it tells about the last sample only.
    got = false;
    if (!ReadSample(g, pos))
        return false;
    // Set before the packet is sent: a sample the decoder rejects still counts as taken, and the
    // next one follows from it.
    g.decoded = pos;
    const int size = int(g.sample.size()) - AV_INPUT_BUFFER_PADDING_SIZE;
    if (size == 0)
        return true;
    g.packet->data = g.sample.data();
    g.packet->size = size;
    if (avcodec_send_packet(g.codec, g.packet) < 0)
        return false;
    got = avcodec_receive_frame(g.codec, g.frame) == 0;
    return true;
}

} // namespace

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* /*wanted*/)
{
    if (!stream || stream->stream->info.fccType != streamtypeVIDEO)
        return nullptr;
    const std::vector<BYTE>& format = stream->stream->format;
    if (format.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    auto g = std::make_unique<AviGetFrameObject>();
    std::memcpy(&g->format, format.data(), sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER in = g->format;
    // The limits keep the size arithmetic in range: 16384 x 16384 at 32 bits is 1,073,741,824
    // bytes, which still fits an int and a DWORD.
    if (in.biWidth <= 0 || in.biWidth > 16384 || in.biHeight == 0 || std::abs(in.biHeight) > 16384)
        return nullptr;
    if (in.biCompression != BI_RGB) {
        const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
        const AVCodecID id = av_codec_get_id(tags, in.biCompression);
        const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
        if (!codec)
            return nullptr;
        g->codec = avcodec_alloc_context3(codec);
        g->frame = av_frame_alloc();
        g->packet = av_packet_alloc();
        if (!g->codec || !g->frame || !g->packet)
            return nullptr;
        g->codec->width = in.biWidth;
        g->codec->height = std::abs(in.biHeight);
        // Some FFmpeg decoders tell variants of a format apart by this tag, so the codec id alone
        // is not enough.
        g->codec->codec_tag = in.biCompression;
        g->codec->bits_per_coded_sample = in.biBitCount;
        // Frame threading would hold pictures back for several packets, while Decode expects the
        // picture right after its own packet.
        g->codec->thread_count = 1;
        if (format.size() > sizeof(BITMAPINFOHEADER)) {
            const std::size_t extra = format.size() - sizeof(BITMAPINFOHEADER);
            // Whatever follows the header, codec setup data or a colour table, goes to the
            // decoder. It must come from FFmpeg's allocator because avcodec_free_context frees it,
            // and it needs the same zero padding as a packet.
            g->codec->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!g->codec->extradata)
                return nullptr;
            std::memcpy(g->codec->extradata, format.data() + sizeof(BITMAPINFOHEADER), extra);
            g->codec->extradata_size = int(extra);
        }
        if (avcodec_open2(g->codec, codec, nullptr) < 0) {
            // The stream is not yet stored in g, so closing here frees the FFmpeg objects without
            // dropping a reference that was never taken.
            AVIStreamGetFrameClose(g.release());
            return nullptr;
        }
        // From here the format describes the output, not the stored frames. The positive height
        // marks the rows as bottom-up.
        g->format.biCompression = BI_RGB;
        g->format.biBitCount = 24;
        g->format.biHeight = std::abs(in.biHeight);
        g->format.biClrUsed = 0;
        g->format.biSizeImage = DWORD(StrideOf(g->format) * std::size_t(g->format.biHeight));
    } else if (in.biBitCount != 8 && in.biBitCount != 16 && in.biBitCount != 24 && in.biBitCount != 32) {
        return nullptr;
    }
    // Counted only once nothing can fail any more; AVIStreamGetFrameClose releases it.
    ++stream->refs;
    g->stream = stream;
    return g.release();
}

void* AVIStreamGetFrame(PGETFRAME g, LONG pos)
{
    if (!g)
        return nullptr;
    const std::size_t rows = std::size_t(std::abs(g->format.biHeight));
    const std::size_t image = StrideOf(g->format) * rows;
    if (!g->codec) {
        LONG formatSize = 0;
        AVIStreamReadFormat(g->stream, pos, nullptr, &formatSize);
        // Never smaller than a header, so the copy into `header` below stays in bounds even for a
        // short format.
        std::vector<BYTE> format(std::size_t(std::max<LONG>(formatSize, sizeof(BITMAPINFOHEADER))));
        // The format is read again for each position because palette changes can give later
        // samples other colours.
        if (AVIStreamReadFormat(g->stream, pos, format.data(), &formatSize) != AVIERR_OK || !ReadSample(*g, pos))
            return nullptr;
        const std::size_t size = g->sample.size() - AV_INPUT_BUFFER_PADDING_SIZE;
        if (size < image)
            return nullptr;
        // A packed DIB whatever sizes the stored format claims: a plain
        // header, the colour table it counts (what the format holds of it,
        // the rest black) and the pixels.
        BITMAPINFOHEADER header{};
        std::memcpy(&header, format.data(), sizeof header);
        const std::size_t tableAt = std::max<std::size_t>(header.biSize, sizeof header);
        const std::size_t stored = format.size() > tableAt ? format.size() - tableAt : 0;
        DWORD entries = 0;
        // An 8-bit format with a count of 0 or above 256 gets the full 256 entries; a count of 16
        // stays 16.
        if (g->format.biBitCount <= 8)
            entries = header.biClrUsed >= 1 && header.biClrUsed <= 256 ? header.biClrUsed : 1u << g->format.biBitCount;
        header.biSize = sizeof header;
        header.biWidth = g->format.biWidth;
        header.biHeight = g->format.biHeight;
        header.biBitCount = g->format.biBitCount;
        header.biCompression = BI_RGB;
        header.biClrUsed = g->format.biBitCount <= 8 ? entries : 0;
        const std::size_t table = std::size_t(entries) * 4;
        g->dib.assign(sizeof header + table + image, 0);
        std::memcpy(g->dib.data(), &header, sizeof header);
        // With a 104-byte format, a 40-byte header and a count of 0, 64 bytes are stored and the
        // table takes 1024: 16 colours are copied and 240 stay black. The first minimum keeps the
        // source pointer inside the format when the header claims more than there is.
        std::memcpy(g->dib.data() + sizeof header, format.data() + std::min(tableAt, format.size()),
                    std::min(stored, table));
        std::memcpy(g->dib.data() + sizeof header + table, g->sample.data(), image);
        return g->dib.data();
    }
    bool got = false;
    // Going on to the next sample needs no search. Asking for the same sample again does not count
    // as that and decodes from its key frame once more.
    if (pos != g->decoded + 1 || g->decoded < 0) {
        LONG key = AVIStreamFindSample(g->stream, pos, FIND_PREV | FIND_KEY);
        if (key < 0)
            key = 0;
        // With the decoder at 12 and 15 wanted, a key frame at 10 lets it carry on from 13. A key
        // frame at 14 makes it flush and start there, since the samples between are not needed.
        if (!(g->decoded >= key && g->decoded < pos)) {
            avcodec_flush_buffers(g->codec);
            g->decoded = key - 1;
        }
    }
    // Samples on the way are decoded only for the decoder's state; their pictures are overwritten
    // in g->frame.
    while (g->decoded < pos)
        if (!Decode(*g, g->decoded + 1, got))
            return nullptr;
    if (!got)
        return nullptr;
    const int width = g->format.biWidth;
    const int height = int(rows);
    // Keeps the scaler while sizes and pixel format stay the same and replaces it when the
    // decoder's output changes. The source size is the frame's own, which may differ from the size
    // in the stream format.
    g->scaler = sws_getCachedContext(g->scaler, g->frame->width, g->frame->height, AVPixelFormat(g->frame->format),
                                     width, height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!g->scaler)
        return nullptr;
    g->dib.assign(sizeof(BITMAPINFOHEADER) + image, 0);
    std::memcpy(g->dib.data(), &g->format, sizeof(BITMAPINFOHEADER));
    // Bottom-up: start at the last row and step backward.
    const int stride = int(StrideOf(g->format));
    uint8_t* pixels = g->dib.data() + sizeof(BITMAPINFOHEADER);
    // For 640 x 480 the stride is 1920, so writing starts at byte 919680 and each row goes 1920
    // bytes back.
    uint8_t* dst[4] = {pixels + std::size_t(stride) * std::size_t(height - 1), nullptr, nullptr, nullptr};
    int dstStride[4] = {-stride, 0, 0, 0};
    sws_scale(g->scaler, g->frame->data, g->frame->linesize, 0, g->frame->height, dst, dstStride);
    return g->dib.data();
}

// Also serves a session that was only partly opened or has no decoder: the FFmpeg free functions
// accept null pointers.
HRESULT AVIStreamGetFrameClose(PGETFRAME g)
{
    if (!g)
        return AVIERR_BADPARAM;
    avcodec_free_context(&g->codec);
    av_frame_free(&g->frame);
    av_packet_free(&g->packet);
    sws_freeContext(g->scaler);
    if (g->stream)
        AVIStreamRelease(g->stream);
    delete g;
    return AVIERR_OK;
}
