/*
 * Builds and checks wave format records for PCM, GSM 6.10 and MPEG Layer-3. The ACM calls share
 * two predicates, one for PCM input and one for the formats handled here, and a stream holds just
 * copies of its two formats, with no conversion state. The chooser functions build their records
 * from the rate tables through one helper per tag, and FormatBytes turns a header into the byte
 * vector that both streams and choices keep.
 */
#include <platform/winmm/Msacm.h>

#include <QLocale>

#include <cstring>

// An open conversion stream: the two formats it was opened with.
struct HACMSTREAM__ {
    // Whole records including the extra bytes, copied so that the caller's formats need not
    // outlive the stream.
    std::vector<BYTE> source;
    std::vector<BYTE> destination;
};

namespace {

constexpr DWORD kRates[] = {8000, 11025, 22050, 44100};
constexpr DWORD kMp3Rates[] = {22050, 44100};
// One GSM block holds 320 samples in 65 bytes. Both the data rate and the extra bytes of the
// record depend on this pair.
constexpr WORD kGsmSamplesPerBlock = 320;
constexpr WORD kGsmBlockAlign = 65;
// MPEG Layer-3 at 64 kbit/s a channel, as the encoder makes it.
constexpr DWORD kMp3BitsPerChannel = 64000;

tavex::winmm::ChoosableFormat Pcm(DWORD rate, WORD bits, WORD channels)
{
    const WORD align = static_cast<WORD>(channels * bits / 8);
    const WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
    return {tavex::winmm::FormatBytes(f)};
}

tavex::winmm::ChoosableFormat Gsm(DWORD rate)
{
    // The average rate is samples per second times 65 / 320, rounded down: 8000 Hz gives 1625
    // bytes a second. Multiplying first keeps the precision that an integer 65 / 320 would lose.
    // The final 2 is cbSize, the room for the samples-per-block word appended below.
    WAVEFORMATEX f{WAVE_FORMAT_GSM610, 1, rate, rate * kGsmBlockAlign / kGsmSamplesPerBlock, kGsmBlockAlign, 0, 2};
    std::vector<BYTE> bytes(sizeof f + 2);
    std::memcpy(bytes.data(), &f, sizeof f);
    std::memcpy(bytes.data() + sizeof f, &kGsmSamplesPerBlock, 2);
    return {bytes};
}

tavex::winmm::ChoosableFormat Mp3(DWORD rate, WORD channels)
{
    MPEGLAYER3WAVEFORMAT f{};
    const DWORD bitRate = kMp3BitsPerChannel * channels;
    // cbSize is 12, the 30 bytes of the packed structure less the 18 of its WAVEFORMATEX.
    f.wfx = WAVEFORMATEX{WAVE_FORMAT_MPEGLAYER3, channels, rate, bitRate / 8, 1, 0, 12};
    f.wID = 1;      // MPEGLAYER3_ID_MPEG
    f.fdwFlags = 2; // padding off
    // The bytes of one frame without padding, rounded down. Rates from 32000 Hz up have 1152
    // samples a frame (144 bytes' worth of bits), lower ones 576 (72). Stereo at 44100 Hz gives
    // 144 * 128000 / 44100 = 417; mono at 22050 Hz gives 72 * 64000 / 22050 = 208.
    f.nBlockSize = static_cast<WORD>((rate >= 32000 ? 144 : 72) * bitRate / rate);
    f.nFramesPerBlock = 1;
    f.nCodecDelay = 1393;
    std::vector<BYTE> bytes(sizeof f);
    std::memcpy(bytes.data(), &f, sizeof f);
    return {bytes};
}

bool IsPcmSource(const WAVEFORMATEX* f)
{
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
           f->nChannels >= 1 && f->nChannels <= 2 && f->nSamplesPerSec >= 1000;
}

// Serves both directions: acmFormatSuggest asks it about a source to decode, acmStreamOpen about a
// destination to encode. A change for one therefore changes the other.
bool IsMadeHere(const WAVEFORMATEX* f)
{
    if (!f || f->nChannels == 0 || f->nSamplesPerSec == 0)
        return false;
    switch (f->wFormatTag) {
    case WAVE_FORMAT_PCM:
        return IsPcmSource(f);
    case WAVE_FORMAT_GSM610:
        return f->nChannels == 1;
    case WAVE_FORMAT_MPEGLAYER3:
        return f->nChannels <= 2 && f->nSamplesPerSec >= 8000 && f->nSamplesPerSec <= 48000;
    default:
        return false;
    }
}

} // namespace

MMRESULT acmMetrics(HACMOBJ, UINT metric, void* value)
{
    if (!value || metric != ACM_METRIC_MAX_SIZE_FORMAT)
        return MMSYSERR_INVALPARAM;
    // 30 bytes, against 20 for a GSM record and 18 for PCM, so a buffer of this size holds any
    // record built here. The caller must provide room for a DWORD at value.
    const DWORD largest = sizeof(MPEGLAYER3WAVEFORMAT);
    std::memcpy(value, &largest, sizeof largest);
    return MMSYSERR_NOERROR;
}

MMRESULT acmFormatSuggest(HACMDRIVER, const WAVEFORMATEX* source, WAVEFORMATEX* destination, DWORD size, DWORD flags)
{
    if (!source || !destination || size < sizeof(WAVEFORMATEX))
        return MMSYSERR_INVALPARAM;
    // Of the destination only wFormatTag is read; the rest may be uninitialised, since the whole
    // header is overwritten on success. GSM at 22050 Hz mono yields 16-bit PCM with a block of 2
    // bytes and 44100 bytes a second.
    if (!(flags & ACM_FORMATSUGGESTF_WFORMATTAG) || destination->wFormatTag != WAVE_FORMAT_PCM)
        return ACMERR_NOTPOSSIBLE;
    if (!IsMadeHere(source))
        return ACMERR_NOTPOSSIBLE;
    const WORD channels = source->nChannels;
    const WORD align = static_cast<WORD>(channels * 2);
    *destination =
        WAVEFORMATEX{WAVE_FORMAT_PCM, channels, source->nSamplesPerSec, source->nSamplesPerSec * align, align, 16, 0};
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER, const WAVEFORMATEX* source, const WAVEFORMATEX* destination,
                       void*, DWORD_PTR, DWORD_PTR, DWORD flags)
{
    // Cleared before any check, so each failure leaves the caller with a null stream. A query may
    // pass no stream pointer at all, and it goes through the same format checks as a real open.
    if (stream)
        *stream = nullptr;
    if (!source || !destination || (!stream && !(flags & ACM_STREAMOPENF_QUERY)))
        return MMSYSERR_INVALPARAM;
    if (!IsPcmSource(source) || !IsMadeHere(destination))
        return ACMERR_NOTPOSSIBLE;
    if (flags & ACM_STREAMOPENF_QUERY)
        return MMSYSERR_NOERROR;
    *stream = new HACMSTREAM__{tavex::winmm::FormatBytes(*source), tavex::winmm::FormatBytes(*destination)};
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD)
{
    if (!stream)
        return MMSYSERR_INVALPARAM;
    delete stream;
    return MMSYSERR_NOERROR;
}

namespace tavex::winmm {

std::vector<WORD> ChoosableFormatTags()
{
    return {WAVE_FORMAT_PCM, WAVE_FORMAT_GSM610, WAVE_FORMAT_MPEGLAYER3};
}

std::vector<ChoosableFormat> ChoosableFormats(WORD tag)
{
    // The loop nesting is the chooser's order: channels vary fastest, then bits, then rate. PCM
    // gives 4 * 2 * 2 = 16 entries starting 8000 Hz 8-bit mono, 8000 Hz 8-bit stereo; an unknown
    // tag gives an empty list.
    std::vector<ChoosableFormat> formats;
    switch (tag) {
    case WAVE_FORMAT_PCM:
        for (DWORD rate : kRates)
            for (WORD bits : {WORD(8), WORD(16)})
                for (WORD channels : {WORD(1), WORD(2)})
                    formats.push_back(Pcm(rate, bits, channels));
        break;
    case WAVE_FORMAT_GSM610:
        for (DWORD rate : kRates)
            formats.push_back(Gsm(rate));
        break;
    case WAVE_FORMAT_MPEGLAYER3:
        for (DWORD rate : kMp3Rates)
            for (WORD channels : {WORD(1), WORD(2)})
                formats.push_back(Mp3(rate, channels));
        break;
    default:
        break;
    }
    return formats;
}

CString FormatTagName(WORD tag)
{
    switch (tag) {
    case WAVE_FORMAT_PCM:
        return u"PCM";
    case WAVE_FORMAT_GSM610:
        return u"GSM 6.10";
    case WAVE_FORMAT_MPEGLAYER3:
        return u"MPEG Layer-3";
    default: {
        CString text;
        text.Format(u"0x%04X", tag);
        return text;
    }
    }
}

CString FormatAttributesText(const WAVEFORMATEX& format)
{
    // A fixed locale keeps the comma grouping, as in 22,050, whatever the user's settings are.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(static_cast<qulonglong>(format.nSamplesPerSec)) + QStringLiteral(" Hz");
    if (format.wFormatTag == WAVE_FORMAT_PCM)
        text += QStringLiteral(", %1 Bit").arg(format.wBitsPerSample);
    text += format.nChannels == 1 ? QStringLiteral(", Mono") : QStringLiteral(", Stereo");
    // Rounded to the nearest 1024 bytes: GSM at 22050 Hz has 4478 bytes a second, and (4478 + 512)
    // / 1024 gives 4.
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        text += QStringLiteral(", %1 kB/s").arg((format.nAvgBytesPerSec + 512) / 1024);
    return CString(text);
}

std::vector<BYTE> FormatBytes(const WAVEFORMATEX& format)
{
    // For other tags than PCM the cbSize extra bytes are read from directly behind the header, so
    // the reference must be to the start of a complete record, not to a header copied out of one.
    // For PCM cbSize is ignored and stored as 0.
    const size_t size = sizeof(WAVEFORMATEX) + (format.wFormatTag == WAVE_FORMAT_PCM ? 0 : format.cbSize);
    std::vector<BYTE> bytes(size);
    std::memcpy(bytes.data(), &format, size);
    if (format.wFormatTag == WAVE_FORMAT_PCM)
        reinterpret_cast<WAVEFORMATEX*>(bytes.data())->cbSize = 0;
    return bytes;
}

} // namespace tavex::winmm
