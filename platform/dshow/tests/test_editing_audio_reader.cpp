// The render engine's sound reader on a stream whose first decoded sample
// comes after the file's start (the decoder's delay, as WMA in ASF gives):
// what lies before it is silence, the tone follows at its time, and reading
// on in pieces gives the same samples as one read.
#include <platform/dshow/editing/SourceReaders_p.h>
#include <platform/dshow/testing/MediaFixtures.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace tavex::dshow::editing;
using namespace tavex::dshow::testing;

namespace {

constexpr int kRate = 22050;

WAVEFORMATEX MonoPcm()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate * 2;
    return format;
}

// The first sample frame that is not silent; -1 for none.
long long FirstSound(const std::vector<int16_t>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 200)
            return static_cast<long long>(i);
    return -1;
}

TEST(EditingAudioReader, SoundThatStartsLateIsPrecededBySilenceAndReadsTheSameInPieces)
{
    if (!HaveFFmpeg() || !HaveEncoder(QStringLiteral("wmav2")))
        GTEST_SKIP() << "ffmpeg with the wmav2 encoder is needed";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("late.asf"));
    ASSERT_TRUE(RunFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=2:sample_rate=22050"), QStringLiteral("-c:a"),
                           QStringLiteral("wmav2"), QStringLiteral("-ac"), QStringLiteral("1"), file}));
    const std::vector<ProbedAudioFrame> frames = ProbeAudioFrames(file);
    ASSERT_FALSE(frames.empty());
    const double firstTime = frames.front().seconds;
    ASSERT_GT(firstTime, 0.01) << "the fixture's first decoded sound must come late";

    std::unique_ptr<AudioSource> whole = OpenAudioSource(CString(file), 0, MonoPcm());
    ASSERT_TRUE(whole && whole->Ok());
    std::vector<int16_t> once;
    whole->Read(0, kRate, &once);
    ASSERT_EQ(once.size(), std::size_t(kRate));
    const long long sound = FirstSound(once);
    const long long expected = static_cast<long long>(firstTime * kRate);
    EXPECT_GE(sound, expected - 64);
    EXPECT_LE(sound, expected + 512);

    // The same second in ten reads from a fresh reader.
    std::unique_ptr<AudioSource> pieces = OpenAudioSource(CString(file), 0, MonoPcm());
    ASSERT_TRUE(pieces && pieces->Ok());
    std::vector<int16_t> joined;
    for (int i = 0; i < 10; ++i) {
        std::vector<int16_t> part;
        pieces->Read(LONGLONG(i) * kRate / 10, kRate / 10, &part);
        ASSERT_EQ(part.size(), std::size_t(kRate / 10));
        joined.insert(joined.end(), part.begin(), part.end());
    }
    ASSERT_EQ(joined.size(), once.size());
    EXPECT_EQ(joined, once);
}

} // namespace
