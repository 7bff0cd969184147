// The audio compression manager's calls of the production's audio set-up.
#include <platform/winmm/Msacm.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace tavex::winmm;

TEST(Msacm, EveryChoosableFormatFitsTheLargestSizeAndConvertsFromItsSuggestedPcm)
{
    DWORD largest = 0;
    ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
    // An unknown metric is refused. The loop below goes on using the size obtained by the call
    // before.
    EXPECT_EQ(acmMetrics(nullptr, 1, &largest), MMSYSERR_INVALPARAM);
    int count = 0;
    for (WORD tag : ChoosableFormatTags()) {
        for (const ChoosableFormat& format : ChoosableFormats(tag)) {
            ++count;
            const WAVEFORMATEX& f = format.Header();
            EXPECT_EQ(f.wFormatTag, tag);
            EXPECT_LE(format.bytes.size(), largest);
            // A format is its header followed by cbSize extra bytes, so the stored length has to
            // agree with what the header claims.
            EXPECT_EQ(format.bytes.size(), sizeof(WAVEFORMATEX) + f.cbSize);
            EXPECT_EQ(FormatBytes(f), format.bytes);
            WAVEFORMATEX pcm{};
            // With the WFORMATTAG flag the tag is the one thing asked for; the call fills in the
            // rest. Rate and channels must match the compressed format, because this PCM becomes
            // the source of the conversion below.
            pcm.wFormatTag = WAVE_FORMAT_PCM;
            ASSERT_EQ(acmFormatSuggest(nullptr, &f, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG), MMSYSERR_NOERROR);
            EXPECT_EQ(pcm.nSamplesPerSec, f.nSamplesPerSec);
            EXPECT_EQ(pcm.nChannels, f.nChannels);
            HACMSTREAM stream = nullptr;
            // This really opens a stream, unlike the queries in the next test, so it has to be
            // closed again. A failure names the format in words.
            ASSERT_EQ(acmStreamOpen(&stream, nullptr, &pcm, &f, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
                      MMSYSERR_NOERROR)
                << CString(FormatAttributesText(f)).qt().toStdString();
            EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_NOERROR);
        }
    }
    // The exact total, 24, also guards against an empty list, with which the loops would pass
    // without checking anything.
    EXPECT_EQ(count, 16 + 4 + 4);
}

TEST(Msacm, FormatsNoEncoderMakesAreRefused)
{
    // The common source: one channel at 22050 Hz and two bytes a sample makes 44100 bytes a
    // second.
    const WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    struct Case {
        WAVEFORMATEX destination;
        MMRESULT expected;
    };
    // The last case shows that the source is not at fault: PCM to PCM may change both the rate and
    // the sample size.
    const Case cases[] = {
        {{WAVE_FORMAT_GSM610, 2, 22050, 8956, 130, 0, 2}, ACMERR_NOTPOSSIBLE}, // stereo GSM
        {{0x0042, 1, 8000, 1000, 1, 0, 0}, ACMERR_NOTPOSSIBLE},                // no encoder here
        {{WAVE_FORMAT_MPEGLAYER3, 2, 96000, 16000, 1, 0, 12}, ACMERR_NOTPOSSIBLE},
        {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0}, MMSYSERR_NOERROR},
    };
    for (const Case& c : cases) {
        HACMSTREAM stream = nullptr;
        EXPECT_EQ(acmStreamOpen(&stream, nullptr, &pcm, &c.destination, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
                  c.expected)
            << c.destination.wFormatTag;
        // A query leaves the handle alone even when the conversion is possible.
        EXPECT_EQ(stream, nullptr);
    }
    // Only PCM is suggested, and only for what a decoder reads.
    const WAVEFORMATEX unknown{0x0042, 1, 8000, 1000, 1, 0, 0};
    WAVEFORMATEX out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    EXPECT_EQ(acmFormatSuggest(nullptr, &unknown, &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG), ACMERR_NOTPOSSIBLE);
    // The tag in the output structure is the request, so this asks for GSM from readable PCM and
    // must fail too.
    out.wFormatTag = WAVE_FORMAT_GSM610;
    EXPECT_EQ(acmFormatSuggest(nullptr, &pcm, &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG), ACMERR_NOTPOSSIBLE);
}

TEST(Msacm, NamesAndAttributeTexts)
{
    EXPECT_EQ(FormatTagName(WAVE_FORMAT_GSM610), CString(u"GSM 6.10"));
    // A tag without a known name is shown as four hexadecimal digits.
    EXPECT_EQ(FormatTagName(0x0042), CString(u"0x0042"));
    EXPECT_EQ(FormatAttributesText(WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}),
              CString(u"44,100 Hz, 16 Bit, Stereo"));
    // Relies on the order of the list: the third GSM entry has to be the 22050 Hz one.
    const ChoosableFormat gsm = ChoosableFormats(WAVE_FORMAT_GSM610)[2];
    // A GSM 6.10 block of 65 bytes holds 320 samples: 22050 * 65 / 320 is 4478.9, with the
    // fraction dropped. The text below shows it as whole kilobytes.
    EXPECT_EQ(gsm.Header().nAvgBytesPerSec, 4478u);
    EXPECT_EQ(FormatAttributesText(gsm.Header()), CString(u"22,050 Hz, Mono, 4 kB/s"));
}
