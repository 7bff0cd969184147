/*
 * Builds the lists of installed compressors from the encoders linked into FFmpeg and hands them
 * out by category. BuildLists puts QVXC first, then walks FFmpeg's codecs and passes the software
 * video and audio encoders to AddEncoder. AddEncoder looks each one up by name in the tables
 * below, which decide whether it appears as a compression manager codec, a media object or a plain
 * filter. The lists are made on the first query and stay constant, so callers share the same
 * entries.
 */
#include <platform/vfw/Compressors.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace tavex::vfw {

namespace {

// FFmpeg encoders that stand for codecs of the video compression manager,
// under the four-character code files carry for them.
struct VcmCodec {
    const char* encoder;
    DWORD fourcc;
};
// A row takes effect only if FFmpeg has an encoder of exactly that name; otherwise it adds no
// entry.
constexpr VcmCodec kVcmCodecs[] = {
    {"msvideo1", mmioFOURCC('M', 'S', 'V', 'C')}, {"cinepak", mmioFOURCC('c', 'v', 'i', 'd')},
    {"msrle", mmioFOURCC('m', 'r', 'l', 'e')},    {"mjpeg", mmioFOURCC('M', 'J', 'P', 'G')},
    {"huffyuv", mmioFOURCC('H', 'F', 'Y', 'U')},  {"ffvhuff", mmioFOURCC('F', 'F', 'V', 'H')},
    {"ffv1", mmioFOURCC('F', 'F', 'V', '1')},     {"zmbv", mmioFOURCC('Z', 'M', 'B', 'V')},
    {"mpeg4", mmioFOURCC('F', 'M', 'P', '4')},    {"msmpeg4v2", mmioFOURCC('M', 'P', '4', '2')},
    {"msmpeg4", mmioFOURCC('M', 'P', '4', '3')},  {"libx264", mmioFOURCC('H', '2', '6', '4')},
    {"flv", mmioFOURCC('F', 'L', 'V', '1')},
};

// FFmpeg encoders that stand for codecs of the audio compression manager:
// the wave format tag and the name the manager gives the format.
struct AcmCodec {
    const char* encoder;
    DWORD tag;
    const char16_t* name;
};
constexpr AcmCodec kAcmCodecs[] = {
    {"pcm_s16le", 0x0001, u"PCM"},
    {"adpcm_ms", 0x0002, u"Microsoft ADPCM"},
    {"pcm_alaw", 0x0006, u"CCITT A-Law"},
    {"pcm_mulaw", 0x0007, u"CCITT u-Law"},
    {"adpcm_ima_wav", 0x0011, u"IMA ADPCM"},
    {"libgsm_ms", 0x0031, u"GSM 6.10"},
    {"libmp3lame", 0x0055, u"MPEG Layer-3"},
    {"wmav1", 0x0160, u"Windows Media Audio V1"},
    {"wmav2", 0x0161, u"Windows Media Audio V2"},
};

// Encoders of the media objects' kind: the output subtype they give.
struct DmoCodec {
    const char* encoder;
    DWORD fourcc;
};
// These are listed in addition to the video category, where they keep their "sw" names because
// kVcmCodecs has no row for them.
constexpr DmoCodec kDmoCodecs[] = {
    {"wmv1", mmioFOURCC('W', 'M', 'V', '1')},
    {"wmv2", mmioFOURCC('W', 'M', 'V', '2')},
};

// Reads the lowest byte first, the order in which mmioFOURCC packs: 0x63787671 becomes "qvxc".
CString FourCCText(DWORD fourcc)
{
    CString text;
    for (int i = 0; i < 4; ++i)
        text.AppendChar(static_cast<WCHAR>((fourcc >> (8 * i)) & 0xFF));
    return text;
}

CString CategoryPrefix(const char* kind, REFGUID category)
{
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    WCHAR braced[40] = {};
    StringFromGUID2(category, braced, 40);
    CString prefix;
    prefix.Format(u"@device:%hs:%s\\", kind, braced);
    return prefix;
}

CString EncoderFriendlyName(const AVCodec* codec)
{
    // FFmpeg can be built without long names, in which case the short name is shown.
    return CString::FromAnsi(codec->long_name && *codec->long_name ? codec->long_name : codec->name);
}

struct Lists {
    std::vector<CompressorEntryRef> video;
    std::vector<CompressorEntryRef> audio;
    std::vector<DmoEncoderEntry> dmo;
};

// Takes video or audio encoders only: whatever is not video is filed as audio, so the caller has
// to filter other types out.
void AddEncoder(Lists& lists, const AVCodec* codec)
{
    auto entry = std::make_shared<CompressorEntry>();
    entry->encoderName = CString::FromAnsi(codec->name);
    entry->friendlyName = EncoderFriendlyName(codec);
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        // The name for an encoder without a table row; a match below replaces it with the "cm"
        // form.
        entry->displayName = CategoryPrefix("sw", kVideoCompressorCategory) + entry->encoderName;
        for (const VcmCodec& vcm : kVcmCodecs) {
            if (std::strcmp(vcm.encoder, codec->name) == 0) {
                entry->fccHandler = vcm.fourcc;
                entry->displayName = CategoryPrefix("cm", kVideoCompressorCategory) + FourCCText(vcm.fourcc);
            }
        }
        for (const DmoCodec& dmo : kDmoCodecs) {
            // Copies the friendly name, so this loop has to run before the entry is moved into the
            // video list.
            if (std::strcmp(dmo.encoder, codec->name) == 0)
                lists.dmo.push_back({entry->friendlyName, kMediaTypeVideo, FourCCSubtype(dmo.fourcc)});
        }
        lists.video.push_back(std::move(entry));
    } else {
        entry->displayName = CategoryPrefix("sw", kAudioCompressorCategory) + entry->encoderName;
        for (const AcmCodec& acm : kAcmCodecs) {
            if (std::strcmp(acm.encoder, codec->name) == 0) {
                entry->hasAcmId = true;
                entry->acmId = acm.tag;
                entry->friendlyName = acm.name;
                CString tag;
                // Four hex digits with leading zeros, so tag 0x0055 ends the display name in
                // "0055".
                tag.Format(u"%04X", acm.tag);
                entry->displayName = CategoryPrefix("cm", kAudioCompressorCategory) + tag;
            }
        }
        const bool lame = std::strcmp(codec->name, "libmp3lame") == 0;
        lists.audio.push_back(std::move(entry));
        // The MP3 encoder is installed a second time under its own name, as
        // a filter beside the compression manager's "MPEG Layer-3".
        if (lame) {
            // A separate entry for the same encoder. It has no AcmId, and its own display name
            // keeps the two apart.
            auto own = std::make_shared<CompressorEntry>();
            own->encoderName = CString::FromAnsi(codec->name);
            own->friendlyName = u"MPEG Layer-3 (Plindorex LAME)";
            own->displayName = CategoryPrefix("sw", kAudioCompressorCategory) + u"PlindorexLame";
            lists.audio.push_back(std::move(own));
        }
    }
}

Lists BuildLists()
{
    Lists lists;
    auto qvxc = std::make_shared<CompressorEntry>();
    qvxc->displayName = CategoryPrefix("cm", kVideoCompressorCategory) + FourCCText(kQvxcFourCC);
    qvxc->friendlyName = kQvxcFriendlyName;
    qvxc->fccHandler = kQvxcFourCC;
    // Added before the walk, so QVXC is at position 0 of the video category.
    lists.video.push_back(std::move(qvxc));

    void* opaque = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&opaque)) {
        // Encoders marked as hardware are left out, as being linked in does not mean the machine
        // has the device.
        if (!av_codec_is_encoder(codec) || (codec->capabilities & AV_CODEC_CAP_HARDWARE))
            continue;
        // Drops the remaining kinds, such as subtitle encoders, which AddEncoder would take for
        // audio.
        if (codec->type == AVMEDIA_TYPE_VIDEO || codec->type == AVMEDIA_TYPE_AUDIO)
            AddEncoder(lists, codec);
    }
    return lists;
}

// The encoders are those linked into the process, so the lists are made once.
const Lists& InstalledLists()
{
    // C++ runs this initialisation once even when several threads make the first call together.
    static const Lists lists = BuildLists();
    return lists;
}

} // namespace

bool EnumerateCompressorCategory(REFGUID category, std::vector<CompressorEntryRef>& entries)
{
    const Lists& lists = InstalledLists();
    // What the caller already has in the vector is kept, and the new elements point to the shared
    // entries rather than copies.
    if (category == kVideoCompressorCategory)
        entries.insert(entries.end(), lists.video.begin(), lists.video.end());
    else if (category == kAudioCompressorCategory)
        entries.insert(entries.end(), lists.audio.begin(), lists.audio.end());
    else
        return false;
    return true;
}

std::vector<DmoEncoderEntry> EnumerateDmoVideoEncoders()
{
    // Returns a copy, so the caller may change it without touching the shared list.
    return InstalledLists().dmo;
}

} // namespace tavex::vfw
