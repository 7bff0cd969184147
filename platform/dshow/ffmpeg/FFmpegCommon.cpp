/*
 * Translates between FFmpeg's stream parameters and DirectShow media types in both directions, and
 * opens inputs and decoders with owning pointers around them. A caller opens a container through
 * OpenInput (any byte reader) or OpenFile (a path), picks a stream with FindStream and describes
 * it with StreamMediaType. On the decoding side MediaTypeToParameters turns such a type back into
 * parameters, from which OpenDecoder makes a codec context. With OpenInput the reader's state
 * travels in the context's opaque field, and FormatDeleter frees it together with the I/O buffer.
 */
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

#include <platform/dshow/Errors.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace tavex::dshow::ffmpeg {

namespace {

// A four-character subtype carries the code in Data1 and a fixed tail in the rest, so only the
// tail is compared. MEDIASUBTYPE_RGB24, whose tail differs, fails here, and MediaTypeToParameters
// then refuses the type.
bool IsFourCCSubtype(const GUID& subtype)
{
    const GUID base = FOURCCMap(subtype.Data1);
    return subtype.Data2 == base.Data2 && subtype.Data3 == base.Data3 &&
           std::memcmp(subtype.Data4, base.Data4, sizeof(base.Data4)) == 0;
}

// The container's own tag wins, since several tags can stand for one codec; FFmpeg's RIFF table is
// asked only without one. Zero means that no tag was found.
unsigned VideoTag(const AVCodecParameters* par)
{
    if (par->codec_tag != 0)
        return par->codec_tag;
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tags, par->codec_id);
}

unsigned AudioTag(const AVCodecParameters* par)
{
    // The tag has to fit the 16-bit wFormatTag. A four-character tag, as MP4 files carry for
    // sound, is larger than 0xFFFF and gives way to the RIFF table's number for the codec.
    if (par->codec_tag != 0 && par->codec_tag <= 0xFFFF)
        return par->codec_tag;
    const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_tag(tags, par->codec_id);
}

// What the two I/O callbacks work on. The position is kept here because the reader takes absolute
// positions, while FFmpeg reads onward from wherever it last was.
struct CustomIo {
    ReadAt read;
    int64_t length = 0;
    int64_t position = 0;
};

int ReadPacket(void* opaque, uint8_t* buf, int size)
{
    auto* io = static_cast<CustomIo*>(opaque);
    const int n = io->read(io->position, buf, size);
    if (n < 0)
        return n;
    // FFmpeg expects the end as an error code, not as a count of zero, so the reader's 0 is
    // translated.
    if (n == 0)
        return AVERROR_EOF;
    io->position += n;
    return n;
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence)
{
    auto* io = static_cast<CustomIo*>(opaque);
    // AVSEEK_FORCE is only a hint that may be added to whence; left in, it would match none of the
    // cases.
    switch (whence & ~AVSEEK_FORCE) {
    // A question about the size, not a move: the position stays as it is.
    case AVSEEK_SIZE:
        return io->length;
    case SEEK_SET:
        io->position = offset;
        break;
    case SEEK_CUR:
        io->position += offset;
        break;
    case SEEK_END:
        io->position = io->length + offset;
        break;
    default:
        return -1;
    }
    // A target before the start is clamped: with a length of 1000, SEEK_END and -1200 give -200,
    // which becomes 0. A target past the end is kept, and the reader answers for it.
    if (io->position < 0)
        io->position = 0;
    return io->position;
}

} // namespace

void FormatDeleter::operator()(AVFormatContext* fmt) const
{
    if (!fmt)
        return;
    // Both pointers are taken out first, because avformat_close_input frees the context that holds
    // them. It leaves custom I/O to its owner; for a context from OpenFile the flag is not set,
    // FFmpeg closes its own I/O, and opaque is null.
    AVIOContext* pb = (fmt->flags & AVFMT_FLAG_CUSTOM_IO) ? fmt->pb : nullptr;
    auto* io = static_cast<CustomIo*>(fmt->opaque);
    avformat_close_input(&fmt);
    if (pb) {
        // Freed through pb, not through the pointer first allocated: FFmpeg may have put another
        // buffer in its place.
        av_freep(&pb->buffer);
        avio_context_free(&pb);
    }
    // Last, since the callbacks may use it for as long as the context is open.
    delete io;
}

bool StreamMediaType(const AVStream* stream, CMediaType* pmt)
{
    const AVCodecParameters* par = stream->codecpar;
    pmt->InitMediaType();
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        const unsigned tag = VideoTag(par);
        // Tag 0 is also BI_RGB, so it is valid for raw pictures; for another codec it means that
        // the type cannot be named.
        if (tag == 0 && par->codec_id != AV_CODEC_ID_RAWVIDEO)
            return false;
        const ULONG extra = par->extradata_size > 0 ? ULONG(par->extradata_size) : 0;
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(pmt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER) + extra));
        if (!vih)
            return false;
        BITMAPINFOHEADER& bih = vih->bmiHeader;
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = par->width;
        bih.biHeight = par->height;
        bih.biPlanes = 1;
        bih.biBitCount = WORD(par->bits_per_coded_sample > 0 ? par->bits_per_coded_sample : 24);
        bih.biCompression = tag;
        // DIBSIZE reads the width, height and depth set above, so it must follow them: 320 x 240
        // at 24 bits gives 230,400 bytes.
        bih.biSizeImage = DIBSIZE(bih);
        if (extra)
            std::memcpy(reinterpret_cast<BYTE*>(vih) + sizeof(VIDEOINFOHEADER), par->extradata, extra);
        const double fps = StreamFrameRate(stream);
        // In units of 100 ns, rounded to nearest: 25 frames per second give 400,000, and
        // 30000/1001 gives 333,667. An unknown rate becomes 0 instead of a division by zero.
        vih->AvgTimePerFrame = fps > 0 ? REFERENCE_TIME(UNITS / fps + 0.5) : 0;
        // A rate that does not fit the 32-bit field is given as unknown, not cut off.
        vih->dwBitRate = DWORD(par->bit_rate > 0 && par->bit_rate < 0xFFFFFFFFLL ? par->bit_rate : 0);
        pmt->SetType(&MEDIATYPE_Video);
        // Without a tag the subtype comes from the bitmap header, so the depth must already be
        // filled in.
        GUID subtype = tag != 0 ? FOURCCMap(tag) : GetBitmapSubtype(&bih);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_VideoInfo);
        pmt->SetTemporalCompression(tag != 0);
        // Raw pictures all have one size; compressed ones vary from sample to sample.
        if (tag == 0)
            pmt->SetSampleSize(bih.biSizeImage);
        else
            pmt->SetVariableSize();
        return true;
    }
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        const unsigned tag = AudioTag(par);
        if (tag == 0)
            return false;
        // cbSize is a 16-bit field, so private data of 65,535 bytes or more is left out altogether
        // instead of being truncated.
        const WORD extra = WORD(par->extradata_size > 0 && par->extradata_size < 0xFFFF ? par->extradata_size : 0);
        auto* wfx = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX) + extra));
        if (!wfx)
            return false;
        wfx->wFormatTag = WORD(tag);
        wfx->nChannels = WORD(par->ch_layout.nb_channels);
        wfx->nSamplesPerSec = DWORD(par->sample_rate);
        wfx->wBitsPerSample = WORD(par->bits_per_coded_sample);
        wfx->nBlockAlign = WORD(par->block_align > 0 ? par->block_align : 1);
        // For uncompressed sound both fields follow from the format: 2 channels of 16 bits make
        // blocks of 4 bytes, and at 48,000 Hz 192,000 bytes a second. Other formats take what the
        // container states, converted from bits to bytes.
        if (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) {
            wfx->nBlockAlign = WORD(wfx->nChannels * wfx->wBitsPerSample / 8);
            wfx->nAvgBytesPerSec = wfx->nSamplesPerSec * wfx->nBlockAlign;
        } else {
            wfx->nAvgBytesPerSec = DWORD(par->bit_rate > 0 ? par->bit_rate / 8 : 0);
        }
        wfx->cbSize = extra;
        if (extra)
            std::memcpy(reinterpret_cast<BYTE*>(wfx) + sizeof(WAVEFORMATEX), par->extradata, extra);
        pmt->SetType(&MEDIATYPE_Audio);
        const GUID subtype = FOURCCMap(tag);
        pmt->SetSubtype(&subtype);
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        pmt->SetSampleSize(wfx->nBlockAlign);
        return true;
    }
    return false;
}

// Reads the format block back into par. The extradata pointer is overwritten without freeing an
// earlier one, so par must come in freshly allocated; the new block then belongs to par, even when
// the result is false.
bool MediaTypeToParameters(const AM_MEDIA_TYPE& mt, AVCodecParameters* par)
{
    par->codec_id = AV_CODEC_ID_NONE;
    if (mt.majortype == MEDIATYPE_Video) {
        const BITMAPINFOHEADER* bih = nullptr;
        const BYTE* extra = nullptr;
        ULONG extraSize = 0;
        // The size is checked before the block is read as a structure; whatever lies beyond the
        // structure is the codec's private data.
        if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER) && mt.pbFormat) {
            bih = HEADER(mt.pbFormat);
            extra = mt.pbFormat + sizeof(VIDEOINFOHEADER);
            extraSize = mt.cbFormat - sizeof(VIDEOINFOHEADER);
        } else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2) && mt.pbFormat) {
            bih = &reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat)->bmiHeader;
            extra = mt.pbFormat + sizeof(VIDEOINFOHEADER2);
            extraSize = mt.cbFormat - sizeof(VIDEOINFOHEADER2);
        }
        // The subtype only decides whether the type is a coded one; the codec itself is looked up
        // from biCompression below.
        if (!bih || !IsFourCCSubtype(mt.subtype))
            return false;
        const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_tag = bih->biCompression;
        par->codec_id = av_codec_get_id(tags, bih->biCompression);
        par->width = bih->biWidth;
        // A negative height marks a top-down bitmap; FFmpeg wants the plain number of rows.
        par->height = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
        par->bits_per_coded_sample = bih->biBitCount;
        // Private data of 16 MiB or more is left out, and the type is still accepted without it.
        if (extraSize > 0 && extraSize < (1u << 24)) {
            // FFmpeg's bit readers may run past the end of the data, so zeroed padding has to
            // follow it.
            par->extradata = static_cast<uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!par->extradata)
                return false;
            std::memcpy(par->extradata, extra, extraSize);
            par->extradata_size = int(extraSize);
        }
        return par->codec_id != AV_CODEC_ID_NONE;
    }
    if (mt.majortype == MEDIATYPE_Audio && mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat &&
        mt.cbFormat >= sizeof(WAVEFORMATEX)) {
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_tag = wfx->wFormatTag;
        // One format tag covers all integer PCM, so the sample width picks the codec. Eight-bit
        // samples are unsigned, the wider ones signed; other widths are refused.
        if (wfx->wFormatTag == WAVE_FORMAT_PCM) {
            switch (wfx->wBitsPerSample) {
            case 8:
                par->codec_id = AV_CODEC_ID_PCM_U8;
                break;
            case 16:
                par->codec_id = AV_CODEC_ID_PCM_S16LE;
                break;
            case 24:
                par->codec_id = AV_CODEC_ID_PCM_S24LE;
                break;
            case 32:
                par->codec_id = AV_CODEC_ID_PCM_S32LE;
                break;
            default:
                return false;
            }
        } else if (wfx->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
            // Any width other than 64 is taken as 32-bit float.
            par->codec_id = wfx->wBitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
        } else {
            const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
            par->codec_id = av_codec_get_id(tags, wfx->wFormatTag);
        }
        // The old layout is released before the default one for the channel count is set, stereo
        // for 2 for example.
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_default(&par->ch_layout, wfx->nChannels);
        par->sample_rate = int(wfx->nSamplesPerSec);
        par->block_align = wfx->nBlockAlign;
        par->bit_rate = int64_t(wfx->nAvgBytesPerSec) * 8;
        par->bits_per_coded_sample = wfx->wBitsPerSample;
        // cbSize is only a claim, so it is limited to the bytes present: a claim of 40 in a block
        // with 22 bytes after the structure copies 22.
        const ULONG extraSize = std::min<ULONG>(wfx->cbSize, mt.cbFormat - ULONG(sizeof(WAVEFORMATEX)));
        if (extraSize > 0) {
            par->extradata = static_cast<uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!par->extradata)
                return false;
            std::memcpy(par->extradata, mt.pbFormat + sizeof(WAVEFORMATEX), extraSize);
            par->extradata_size = int(extraSize);
        }
        return par->codec_id != AV_CODEC_ID_NONE;
    }
    return false;
}

double StreamSeconds(const AVFormatContext* fmt, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        // Divided last, so that whole numbers of milliseconds stay whole.
        return double(stream->duration) * stream->time_base.num / stream->time_base.den;
    // PCM without a stated length (AVI sound): its bytes say how long it is.
    const AVCodecParameters* par = stream->codecpar;
    // Zero for codecs without a fixed sample width, which sends compressed sound on to the
    // container's duration.
    const int bits = av_get_bits_per_sample(par->codec_id);
    const int entries = avformat_index_get_entries_count(const_cast<AVStream*>(stream));
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && bits > 0 && par->sample_rate > 0 && par->ch_layout.nb_channels > 0 &&
        entries > 0) {
        int64_t bytes = 0;
        for (int i = 0; i < entries; ++i)
            bytes += avformat_index_get_entry(const_cast<AVStream*>(stream), i)->size;
        // Bits in the index divided by bits per second: 192,000 bytes of 16-bit stereo at 48,000
        // Hz last 1.0 second.
        return double(bytes) * 8.0 / (double(bits) * par->ch_layout.nb_channels * par->sample_rate);
    }
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        return double(fmt->duration) / AV_TIME_BASE;
    return 0.0;
}

double StreamFrameRate(const AVStream* stream)
{
    // Both parts are tested, so an unset rate such as 0/0 or 0/1 falls through and is never
    // divided.
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        return av_q2d(stream->avg_frame_rate);
    if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0)
        return av_q2d(stream->r_frame_rate);
    return 0.0;
}

HRESULT HresultFromAv(int err)
{
    if (err >= 0)
        return S_OK;
    if (err == AVERROR(ENOENT))
        return HRESULT_FILE_NOT_FOUND;
    if (err == AVERROR(ENOMEM))
        return E_OUTOFMEMORY;
    // Input that ends before a format could be made out counts as a bad file, like damaged data.
    if (err == AVERROR_INVALIDDATA || err == AVERROR_EOF)
        return VFW_E_INVALID_FILE_FORMAT;
    return E_FAIL;
}

FormatPtr OpenInput(ReadAt reader, int64_t length, HRESULT* phr)
{
    *phr = E_OUTOFMEMORY;
    constexpr int kBuffer = 64 * 1024;
    auto* io = new CustomIo{std::move(reader), length, 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    // Opened for reading only: the write flag is 0 and there is no write callback.
    AVIOContext* pb = buffer ? avio_alloc_context(buffer, kBuffer, 0, io, ReadPacket, nullptr, SeekPacket) : nullptr;
    AVFormatContext* fmt = pb ? avformat_alloc_context() : nullptr;
    // One exit for all three allocations. Until pb exists the buffer is still on its own and is
    // freed directly; afterwards it is freed through pb.
    if (!fmt) {
        if (pb) {
            av_freep(&pb->buffer);
            avio_context_free(&pb);
        } else {
            av_free(buffer);
        }
        delete io;
        return nullptr;
    }
    // The I/O must be in place before avformat_open_input, which is given no path and reads only
    // through it. FormatDeleter later relies on the flag and on opaque.
    fmt->pb = pb;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    fmt->opaque = io;
    int err = avformat_open_input(&fmt, nullptr, nullptr, nullptr);
    if (err < 0) {
        // avformat_open_input freed the context, not the custom I/O.
        av_freep(&pb->buffer);
        avio_context_free(&pb);
        delete io;
        *phr = HresultFromAv(err);
        return nullptr;
    }
    // From here the deleter owns the context, the I/O and the reader, so a failed probe needs no
    // cleanup of its own.
    FormatPtr owned(fmt);
    err = avformat_find_stream_info(fmt, nullptr);
    if (err < 0) {
        *phr = HresultFromAv(err);
        return nullptr;
    }
    *phr = S_OK;
    return owned;
}

int FindStream(const AVFormatContext* fmt, AVMediaType kind, long n)
{
    // n is counted down only at streams of the wanted kind, because && stops earlier at the
    // others. With video, audio, audio, asking for audio stream 1 gives index 2; a negative n
    // gives -1.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (fmt->streams[i]->codecpar->codec_type == kind && n-- == 0)
            return int(i);
    return -1;
}

FormatPtr OpenFile(const QString& path, HRESULT* phr)
{
    const QFileInfo info(path);
    // Asked of Qt first, so that a path that does not exist and a directory get distinct answers
    // before FFmpeg is involved.
    if (!info.exists()) {
        *phr = HRESULT_FILE_NOT_FOUND;
        return nullptr;
    }
    if (!info.isFile()) {
        *phr = VFW_E_INVALID_FILE_FORMAT;
        return nullptr;
    }
    AVFormatContext* fmt = nullptr;
    // FFmpeg takes file names as UTF-8; the array must outlive the call that uses its data.
    const QByteArray name = path.toUtf8();
    int err = avformat_open_input(&fmt, name.constData(), nullptr, nullptr);
    if (err < 0) {
        *phr = err == AVERROR(ENOENT) ? HRESULT_FILE_NOT_FOUND : VFW_E_INVALID_FILE_FORMAT;
        return nullptr;
    }
    FormatPtr owned(fmt);
    err = avformat_find_stream_info(fmt, nullptr);
    if (err < 0) {
        *phr = VFW_E_INVALID_FILE_FORMAT;
        return nullptr;
    }
    *phr = S_OK;
    return owned;
}

bool SameKeyInterval(AVStream* stream, REFERENCE_TIME from, REFERENCE_TIME to)
{
    if (to < from)
        return false;
    // Index timestamps count from the stream's start time, media times from zero, so the start is
    // added here and taken off again below.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Rounded down so that a key frame just after `to` is not picked: with a time base of 1/25,
    // 0.103 s is 2.575 ticks and becomes 2, where rounding to nearest would give 3.
    const int64_t ts = start + av_rescale_q_rnd(to, AVRational{1, 10000000}, stream->time_base, AV_ROUND_DOWN);
    const int i = av_index_search_timestamp(stream, ts, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = i >= 0 ? avformat_index_get_entry(stream, i) : nullptr;
    if (!key || !(key->flags & AVINDEX_KEYFRAME))
        return false;
    // With key frames at 0 s and 2 s and `from` at 1 s, a `to` of 1.8 s finds the one at 0 s and
    // is true; a `to` of 2.5 s finds the one at 2 s, which decoding on would pass, and is false.
    return ToReferenceTime(key->timestamp - start, stream->time_base) <= from;
}

// Returns null for every failure, not just for an unknown codec. The parameters are copied into
// the context, so par need not outlive the call.
CodecPtr OpenDecoder(const AVCodecParameters* par, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0)
        return nullptr;
    // Must be set before avcodec_open2, which sets up the threads.
    ctx->thread_count = threads;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

} // namespace tavex::dshow::ffmpeg
