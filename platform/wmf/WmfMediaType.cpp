// Media types of Windows Media streams and FFmpeg's codec parameters, one
// from the other: a VIDEOINFOHEADER or a WAVEFORMATEX, the codec data after
// the block as the ASF header carries it.
#include <platform/dshow/MediaGuids.h>
#include <platform/wmf/Wmf_p.h>

#include <cstring>

namespace tavex::wmf {

namespace {

// Translates between FFmpeg's codec parameters and Windows Media type blocks, and moves those
// blocks across the COM boundary. MediaTypeFromParameters writes a format block with the codec
// data appended, and ParametersFromMediaType takes such a block apart again, so a change to the
// layout in one must be matched in the other. CopyMediaTypeOut and CopyMediaTypeIn turn the held
// type into the caller's flat structure and back. Blocks are read by checking their size and then
// copying the header into a local structure. The functions share no state.
constexpr size_t kMaxCodecData = 65535;

// The table list has to end with a null pointer, as FFmpeg walks it until then. A tag in no table
// gives AV_CODEC_ID_NONE, which ParametersFromMediaType refuses.
AVCodecID VideoCodecOf(DWORD fourcc)
{
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_id(tables, fourcc);
}

AVCodecID AudioCodecOf(WORD tag)
{
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_id(tables, tag);
}

} // namespace

// Null parameters, and kinds other than audio and video, give a default type with nothing filled
// in.
MediaTypeData MediaTypeFromParameters(const AVCodecParameters* p, AVRational frameRate)
{
    MediaTypeData type;
    if (!p)
        return type;
    // Codec data is cut at 65535 bytes because the audio block counts it in cbSize, a 16-bit
    // field.
    const size_t extra = std::min<size_t>(p->extradata ? p->extradata_size : 0, kMaxCodecData);
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
        // A tag already in the parameters wins over the table, so a stream keeps the exact one it
        // came with.
        DWORD fourcc = p->codec_tag ? p->codec_tag : av_codec_get_tag(tables, p->codec_id);
        type.majortype = WMMEDIATYPE_Video;
        type.subtype = FOURCCMap(fourcc);
        type.bTemporalCompression = TRUE;
        type.formattype = WMFORMAT_VideoInfo;
        // The zero fill matters: fields not set below, such as dwBitErrorRate and biSizeImage,
        // stay 0. The block must not be resized while vih points into it.
        type.format.assign(sizeof(VIDEOINFOHEADER) + extra, 0);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type.format.data());
        vih->rcSource = RECT{0, 0, p->width, p->height};
        vih->rcTarget = vih->rcSource;
        vih->dwBitRate = static_cast<DWORD>(std::max<int64_t>(p->bit_rate, 0));
        // The duration is in 100 ns units: 30000/1001 frames a second gives 10000000 * 1001 /
        // 30000, rounded to 333667. An unknown rate leaves 0, which FrameDuration also answers.
        if (frameRate.num > 0 && frameRate.den > 0)
            vih->AvgTimePerFrame = av_rescale(UNITS, frameRate.den, frameRate.num);
        // biSize covers the codec data too: 4 bytes of it make 40 + 4 = 44.
        vih->bmiHeader.biSize = static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + extra);
        vih->bmiHeader.biWidth = p->width;
        vih->bmiHeader.biHeight = p->height;
        vih->bmiHeader.biPlanes = 1;
        vih->bmiHeader.biBitCount = 24;
        vih->bmiHeader.biCompression = fourcc;
        if (extra)
            std::memcpy(type.format.data() + sizeof(VIDEOINFOHEADER), p->extradata, extra);
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
        const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
        const WORD tag = static_cast<WORD>(p->codec_tag ? p->codec_tag : av_codec_get_tag(tables, p->codec_id));
        type.majortype = WMMEDIATYPE_Audio;
        type.subtype = FOURCCMap(tag);
        type.bFixedSizeSamples = TRUE;
        type.lSampleSize = static_cast<ULONG>(std::max(p->block_align, 0));
        type.formattype = WMFORMAT_WaveFormatEx;
        type.format.assign(sizeof(WAVEFORMATEX) + extra, 0);
        WAVEFORMATEX wfx{};
        wfx.wFormatTag = tag;
        wfx.nChannels = static_cast<WORD>(p->ch_layout.nb_channels);
        wfx.nSamplesPerSec = static_cast<DWORD>(p->sample_rate);
        // Bits become bytes here and ParametersFromMediaType multiplies by 8 again: 128000 is
        // stored as 16000.
        wfx.nAvgBytesPerSec = static_cast<DWORD>(std::max<int64_t>(p->bit_rate, 0) / 8);
        wfx.nBlockAlign = static_cast<WORD>(p->block_align);
        wfx.wBitsPerSample = static_cast<WORD>(p->bits_per_coded_sample ? p->bits_per_coded_sample : 16);
        wfx.cbSize = static_cast<WORD>(extra);
        std::memcpy(type.format.data(), &wfx, sizeof wfx);
        if (extra)
            std::memcpy(type.format.data() + sizeof(WAVEFORMATEX), p->extradata, extra);
    }
    return type;
}

// The format checks come before any write, so a refused type leaves p as it was. A failed
// allocation of the codec data comes later, when the other fields are already set; SetMediaType
// therefore passes a fresh p.
bool ParametersFromMediaType(const MediaTypeData& type, AVCodecParameters* p)
{
    if (!p)
        return false;
    const BYTE* extra = nullptr;
    size_t extraSize = 0;
    if (type.majortype == WMMEDIATYPE_Video) {
        if (type.formattype != WMFORMAT_VideoInfo || type.format.size() < sizeof(VIDEOINFOHEADER))
            return false;
        VIDEOINFOHEADER vih;
        std::memcpy(&vih, type.format.data(), sizeof vih);
        const AVCodecID id = VideoCodecOf(vih.bmiHeader.biCompression);
        // A negative height marks a top-down picture and is accepted; -480 becomes 480 below.
        // Checking the range first also keeps std::abs away from the one LONG value it cannot
        // negate.
        if (id == AV_CODEC_ID_NONE || vih.bmiHeader.biWidth < 0 || vih.bmiHeader.biWidth > 16384 ||
            vih.bmiHeader.biHeight < -16384 || vih.bmiHeader.biHeight > 16384)
            return false;
        p->codec_type = AVMEDIA_TYPE_VIDEO;
        p->codec_id = id;
        p->codec_tag = vih.bmiHeader.biCompression;
        p->width = vih.bmiHeader.biWidth;
        p->height = std::abs(vih.bmiHeader.biHeight);
        p->bit_rate = vih.dwBitRate;
        p->format = AV_PIX_FMT_YUV420P;
        extra = type.format.data() + sizeof(VIDEOINFOHEADER);
        // For video, whatever follows the header is codec data; biSize is not consulted.
        extraSize = type.format.size() - sizeof(VIDEOINFOHEADER);
    } else if (type.majortype == WMMEDIATYPE_Audio) {
        if (type.formattype != WMFORMAT_WaveFormatEx || type.format.size() < sizeof(WAVEFORMATEX))
            return false;
        WAVEFORMATEX wfx;
        std::memcpy(&wfx, type.format.data(), sizeof wfx);
        // PCM is settled by sample width instead of the tag table, because 8-bit PCM in RIFF is
        // unsigned.
        const AVCodecID id = wfx.wFormatTag == WAVE_FORMAT_PCM && wfx.wBitsPerSample == 8 ? AV_CODEC_ID_PCM_U8
                             : wfx.wFormatTag == WAVE_FORMAT_PCM                          ? AV_CODEC_ID_PCM_S16LE
                                                                 : AudioCodecOf(wfx.wFormatTag);
        if (id == AV_CODEC_ID_NONE || wfx.nChannels == 0 || wfx.nChannels > 8 || wfx.nSamplesPerSec == 0 ||
            wfx.nSamplesPerSec > 384000)
            return false;
        p->codec_type = AVMEDIA_TYPE_AUDIO;
        p->codec_id = id;
        p->codec_tag = wfx.wFormatTag;
        // A layout may own a channel map, so the old one is released before being overwritten.
        av_channel_layout_uninit(&p->ch_layout);
        av_channel_layout_default(&p->ch_layout, wfx.nChannels);
        p->sample_rate = static_cast<int>(wfx.nSamplesPerSec);
        p->bit_rate = static_cast<int64_t>(wfx.nAvgBytesPerSec) * 8;
        p->block_align = wfx.nBlockAlign;
        p->bits_per_coded_sample = wfx.wBitsPerSample;
        extra = type.format.data() + sizeof(WAVEFORMATEX);
        // cbSize is the caller's word and may exceed the block: a cbSize of 10 with 4 bytes
        // present takes 4.
        extraSize = std::min<size_t>(wfx.cbSize, type.format.size() - sizeof(WAVEFORMATEX));
    } else {
        return false;
    }
    // p may already own codec data. Freeing it first avoids a leak, and a type without any then
    // ends with null and 0.
    av_freep(&p->extradata);
    p->extradata_size = 0;
    if (extraSize) {
        // FFmpeg's readers may run past the end of codec data, so zeroed padding is allocated but
        // left out of extradata_size.
        p->extradata = static_cast<uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!p->extradata)
            return false;
        std::memcpy(p->extradata, extra, extraSize);
        p->extradata_size = static_cast<int>(extraSize);
    }
    return true;
}

// Serves the usual two calls: with a null out the caller learns the size, then calls again with
// that much memory. A size that is too small is replaced by the needed one before the error
// returns.
HRESULT CopyMediaTypeOut(const MediaTypeData& type, WM_MEDIA_TYPE* out, DWORD* size)
{
    if (!size)
        return E_POINTER;
    const DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + type.format.size());
    if (!out) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) {
        *size = needed;
        return static_cast<HRESULT>(0xC00D0067u); // ASF_E_BUFFERTOOSMALL
    }
    out->majortype = type.majortype;
    out->subtype = type.subtype;
    out->bFixedSizeSamples = type.bFixedSizeSamples;
    out->bTemporalCompression = type.bTemporalCompression;
    out->lSampleSize = type.lSampleSize;
    out->formattype = type.formattype;
    out->pUnk = nullptr;
    out->cbFormat = static_cast<ULONG>(type.format.size());
    // The block lies directly behind the structure in the caller's own buffer, so it lives as long
    // as that buffer and is not freed separately.
    out->pbFormat = type.format.empty() ? nullptr : reinterpret_cast<BYTE*>(out + 1);
    if (!type.format.empty())
        std::memcpy(out->pbFormat, type.format.data(), type.format.size());
    *size = needed;
    return S_OK;
}

// The format block is copied, so the caller may free its own afterwards. The checks run before the
// first write, leaving type unchanged on an error.
HRESULT CopyMediaTypeIn(const WM_MEDIA_TYPE* in, MediaTypeData& type)
{
    if (!in)
        return E_POINTER;
    if (in->cbFormat && !in->pbFormat)
        return E_INVALIDARG;
    // The limit is the largest block MediaTypeFromParameters can build.
    if (in->cbFormat > sizeof(VIDEOINFOHEADER) + kMaxCodecData)
        return E_INVALIDARG;
    type.majortype = in->majortype;
    type.subtype = in->subtype;
    type.bFixedSizeSamples = in->bFixedSizeSamples;
    type.bTemporalCompression = in->bTemporalCompression;
    type.lSampleSize = in->lSampleSize;
    type.formattype = in->formattype;
    type.format.assign(in->pbFormat, in->pbFormat + in->cbFormat);
    return S_OK;
}

// 0 stands for unknown: not video, a block too short, or no positive duration in it.
REFERENCE_TIME FrameDuration(const MediaTypeData& type)
{
    if (type.majortype != WMMEDIATYPE_Video || type.formattype != WMFORMAT_VideoInfo ||
        type.format.size() < sizeof(VIDEOINFOHEADER))
        return 0;
    VIDEOINFOHEADER vih;
    std::memcpy(&vih, type.format.data(), sizeof vih);
    return vih.AvgTimePerFrame > 0 ? vih.AvgTimePerFrame : 0;
}

} // namespace tavex::wmf
