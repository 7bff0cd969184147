/*
 * Turns a stream of compressed bytes, cut at any point, into 16-bit PCM with FFmpeg. Create runs
 * Init, which opens the codec and fixes the output format. Decode then gathers bytes and splits
 * them into packets, through a parser for MP3 and by fixed block size for GSM, and Feed decodes
 * each packet and converts its frames. Leftover bytes and codec state live on between calls, so
 * one decoder serves one stream, fed in order.
 */
#include <platform/winmm/SoundDecoder_p.h>

#include <platform/winmm/WaveOut.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tavex::winmm {

namespace {

class FFmpegSoundDecoder final : public SoundDecoder
{
public:
    ~FFmpegSoundDecoder() override
    {
        // Init can fail after making only some of these objects; each of these calls accepts a
        // null one, so no case needs a check.
        av_parser_close(parser_);
        avcodec_free_context(&codec_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        swr_free(&resampler_);
    }

    bool Init(const WAVEFORMATEX& f)
    {
        const AVCodecID id = f.wFormatTag == WAVE_FORMAT_GSM610       ? AV_CODEC_ID_GSM_MS
                             : f.wFormatTag == WAVE_FORMAT_MPEGLAYER3 ? AV_CODEC_ID_MP3
                                                                      : AV_CODEC_ID_NONE;
        const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
        if (!codec || f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 96000)
            return false;
        codec_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!codec_ || !frame_ || !packet_)
            return false;
        // GSM blocks carry no header of their own, so the rate, channels and block size have to
        // come from the wave format before the codec is opened.
        codec_->sample_rate = int(f.nSamplesPerSec);
        av_channel_layout_default(&codec_->ch_layout, f.nChannels);
        codec_->block_align = f.nBlockAlign;
        codec_->bit_rate = std::int64_t(f.nAvgBytesPerSec) * 8;
        if (avcodec_open2(codec_, codec, nullptr) < 0)
            return false;
        if (id == AV_CODEC_ID_MP3)
            parser_ = av_parser_init(AV_CODEC_ID_MP3);
        // At least 65 for GSM even when the format gives less, so the block loop in Decode moves
        // forward with each block. It stays 0 for MP3, where the parser finds the frame limits.
        blockAlign_ = id == AV_CODEC_ID_GSM_MS ? std::max<WORD>(f.nBlockAlign, 65) : 0;
        // Keeps the source's rate and channels, so only the sample type changes. At 22050 Hz mono
        // that is 2 bytes a frame and 44100 bytes a second.
        output_ = WAVEFORMATEX{WAVE_FORMAT_PCM,
                               f.nChannels,
                               f.nSamplesPerSec,
                               f.nSamplesPerSec * 2 * f.nChannels,
                               WORD(2 * f.nChannels),
                               16,
                               0};
        return true;
    }

    WAVEFORMATEX Output() const override { return output_; }

    void Decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) override
    {
        pending_.insert(pending_.end(), data, data + size);
        // The parser reads a little past its input: it works on a copy with
        // zeroed padding.
        padded_.assign(pending_.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::copy(pending_.begin(), pending_.end(), padded_.begin());
        std::size_t at = 0;
        while (at < pending_.size()) {
            if (parser_) {
                std::uint8_t* packet = nullptr;
                int packetSize = 0;
                const int used = av_parser_parse2(parser_, codec_, &packet, &packetSize, padded_.data() + at,
                                                  int(pending_.size() - at), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                // No bytes taken and no packet made means the parser cannot go on, and another
                // turn would loop without end. A packet may also come with nothing consumed, which
                // is why both are tested.
                if (used <= 0 && packetSize == 0)
                    break;
                at += std::size_t(std::max(used, 0));
                if (packetSize > 0)
                    Feed(packet, packetSize, out);
            } else {
                // A partial block waits in pending_. With 65-byte blocks, a call with 100 bytes
                // feeds one block and keeps 35; 30 more bytes then complete the second.
                if (pending_.size() - at < blockAlign_)
                    break;
                Feed(pending_.data() + at, int(blockAlign_), out);
                at += blockAlign_;
            }
        }
        // Drops just what was consumed. An MP3 frame that is still incomplete is held inside the
        // parser, so its bytes may leave pending_ here before any sound comes out.
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
    }

private:
    void Feed(const std::uint8_t* data, int size, std::vector<std::uint8_t>& out)
    {
        // The codec may read past the end of a packet, so the bytes are copied and followed by
        // zeroed padding. The packet only points into packetData_, which has to stay unchanged
        // while it is being decoded.
        packetData_.assign(data, data + size);
        packetData_.resize(std::size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet_->data = packetData_.data();
        packet_->size = size;
        // A packet the codec rejects gives no sound, and Decode carries on with the next one.
        if (avcodec_send_packet(codec_, packet_) < 0)
            return;
        while (avcodec_receive_frame(codec_, frame_) == 0) {
            // Made on the first decoded frame, because the sample format and layout the codec
            // delivers are read from that frame. It is then kept for the whole stream.
            if (!resampler_) {
                AVChannelLayout layout;
                av_channel_layout_default(&layout, output_.nChannels);
                if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, int(output_.nSamplesPerSec),
                                        &frame_->ch_layout, AVSampleFormat(frame_->format), frame_->sample_rate, 0,
                                        nullptr) < 0 ||
                    swr_init(resampler_) < 0)
                    return;
            }
            // This is an upper bound, so out is grown for it first and cut back to what was really
            // converted. With 2-byte frames, a room of 352 adds 704 bytes, and 320 converted
            // samples leave 640. An error counts as none.
            const int room = swr_get_out_samples(resampler_, frame_->nb_samples);
            const std::size_t start = out.size();
            out.resize(start + std::size_t(room) * output_.nBlockAlign);
            // Taken after the resize, which may move the buffer.
            std::uint8_t* target = out.data() + start;
            const int got = swr_convert(resampler_, &target, room,
                                        const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            out.resize(start + std::size_t(std::max(got, 0)) * output_.nBlockAlign);
        }
    }

    AVCodecContext* codec_ = nullptr;
    AVCodecParserContext* parser_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* resampler_ = nullptr;
    std::size_t blockAlign_ = 0;
    WAVEFORMATEX output_{};
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> padded_;
    std::vector<std::uint8_t> packetData_;
};

} // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::Create(const WAVEFORMATEX& format)
{
    auto decoder = std::make_unique<FFmpegSoundDecoder>();
    // The decoder's destructor frees whatever Init had made before it failed.
    if (!decoder->Init(format))
        return nullptr;
    return decoder;
}

} // namespace tavex::winmm
