// The SWF Writer's sound stream read back: the stream head and one block
// per frame for PCM, ADPCM and MP3; FFmpeg decodes the movie's sound to
// what went in (PCM) or to the encoder's own reconstruction (ADPCM); only
// the stream's own rates are written.
#include <filters/tests/SwfFixture.h>

#include <platform/swf/SwfSound.h>
#include <platform/win/MessageBox.h>

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_swf_sound {

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// Each test feeds one buffer of sound with each video frame and then checks the stream head (tag
// 45) and the sound blocks (tag 19) of the finished movie. The PCM and ADPCM tests also let FFmpeg
// decode the file and compare samples. The audio format is a local that the run's configuration
// only points to. It is set before Start and cleared after Close, because it is destroyed before
// the SwfRun declared above it.
constexpr long long kSecond = 10000000;

// The offset is the index of the first sample within the whole tone, so buffers made with offsets
// 0, 2205 and so on join without a jump.
std::vector<uint8_t> Tone16(size_t samples, size_t offset)
{
    std::vector<uint8_t> bytes(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        // The two amplitudes add up to at most 12000, well within 16 bits.
        const auto v = int16_t(9000 * std::sin(double(i + offset) * 0.05) + 3000 * std::sin(double(i + offset) * 0.31));
        bytes[2 * i] = uint8_t(v & 0xFF);
        // The low byte goes first. The cast to unsigned keeps the sign out of the shift: -2 is
        // FFFE and is stored as FE FF.
        bytes[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
    }
    return bytes;
}

// Returns the first input's audio as raw 16-bit little-endian samples. It needs ffmpeg on the
// path. A failed start, a run over 60 seconds or a nonzero exit code records a test failure and
// returns an empty array.
QByteArray DecodeAudio(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return ffmpeg.readAllStandardOutput();
}

// Collects message box texts and answers OK while it lives, then puts the previous handler back.
// The handler captures this object's address, so the object must stay where it was built.
struct Boxes {
    QStringList texts;
    tavex::MessageBoxHandler previous;
    Boxes()
    {
        previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            texts << call.text;
            return IDOK;
        });
    }
    ~Boxes() { tavex::SetMessageBoxHandler(previous); }
};

TEST(SwfSound, PcmBlocksCarryEachFramesShareAndDecodeToTheInput)
{
    SwfRun run;
    // At 10 fps, 22050 samples a second give 2205 samples or 4410 bytes a frame.
    WAVEFORMATEX format{1, 1, 22050, 44100, 2, 16, 0};
    run.config.m_pAudioFormat = &format;
    run.Start(16, 16, 10, 32, kSecond);
    std::vector<uint8_t> all;
    for (int f = 0; f < 10; ++f) {
        const std::vector<uint8_t> sound = Tone16(2205, size_t(f) * 2205);
        all.insert(all.end(), sound.begin(), sound.end());
        run.Frame(DibFrame(16, 16, 32), sound);
    }
    const QJsonObject movie = run.Close();
    run.config.m_pAudioFormat = nullptr;
    const std::vector<QJsonObject> heads = TagsOf(movie, 45);
    ASSERT_EQ(heads.size(), 1u);
    // The first byte packs the playback format: rate code 2 (22 kHz) times 4, plus 2 for 16 bits,
    // mono adding nothing, gives 0a. The second repeats it for the stream with compression 0 in
    // the high half. 9d08 is 2205, low byte first.
    EXPECT_EQ(Hex(heads[0]), "0a0a9d08");
    EXPECT_EQ(heads[0].value("frame").toInt(), 1); // behind frame 0's ShowFrame
    const std::vector<QJsonObject> blocks = TagsOf(movie, 19);
    ASSERT_EQ(blocks.size(), 10u);
    for (const QJsonObject& b : blocks) {
        EXPECT_EQ(b.value("length").toInt(), 4410);
        // The short tag header can only state lengths below 63, so 4410 bytes need the long one.
        EXPECT_TRUE(b.value("long").toBool());
    }
    const QByteArray decoded = DecodeAudio(run.path);
    EXPECT_EQ(decoded, QByteArray(reinterpret_cast<const char*>(all.data()), qsizetype(all.size())));
    EXPECT_EQ(movie.value("yaswfp").toObject().value("frames").toInt(), 11);
}

TEST(SwfSound, AShortLastEightBitFrameIsPaddedWithSilence)
{
    SwfRun run;
    WAVEFORMATEX format{1, 1, 11025, 11025, 1, 8, 0};
    run.config.m_pAudioFormat = &format;
    run.Start(8, 8, 10, 32, kSecond / 5);
    // 11025 samples a second at 10 fps is 1102.5 a frame, which the stream rounds down to 1102.
    run.Frame(DibFrame(8, 8, 32), std::vector<uint8_t>(1102, 0x10));
    run.Frame(DibFrame(8, 8, 32), std::vector<uint8_t>(500, 0x20));
    const QJsonObject movie = run.Close();
    run.config.m_pAudioFormat = nullptr;
    EXPECT_EQ(Hex(TagsOf(movie, 45)[0]).left(4), "0404"); // 11 kHz, 8 bits, mono
    const std::vector<QJsonObject> blocks = TagsOf(movie, 19);
    ASSERT_EQ(blocks.size(), 2u);
    const QByteArray last = QByteArray::fromHex(Hex(blocks[1]));
    ASSERT_EQ(last.size(), 1102);
    EXPECT_EQ(last.left(500), QByteArray(500, 0x20));
    // Eight-bit samples are unsigned, so silence is the midpoint 0x80, not 0. The missing 1102 -
    // 500 = 602 samples are filled with it.
    EXPECT_EQ(last.mid(500), QByteArray(602, char(0x80)));
}

TEST(SwfSound, Mp3FramesAreCountedAndTheRemaindersAddAThirdAtTimes)
{
    SwfRun run;
    // The MP3 format gives 0 bits per sample, yet the stream head checked below still has to say
    // 16.
    WAVEFORMATEX format{0x55, 2, 44100, 16000, 1, 0, 0};
    run.config.m_pAudioFormat = &format;
    run.config.m_nMp3BitRate = 128;
    run.settings.AudioCompression = 2;
    run.Start(8, 8, 15, 32, 2 * kSecond);
    // The fill bytes are not real MP3 data, so this test checks counts and lengths and does not
    // decode.
    for (int f = 0; f < 30; ++f)
        run.Frame(DibFrame(8, 8, 32), std::vector<uint8_t>(2000, uint8_t(f)));
    const QJsonObject movie = run.Close();
    run.config.m_pAudioFormat = nullptr;
    // 44 kHz, 16 bits, stereo; MP3; 2940 samples a frame.
    EXPECT_EQ(Hex(TagsOf(movie, 45)[0]), "0f2f7c0b");
    const std::vector<QJsonObject> blocks = TagsOf(movie, 19);
    ASSERT_EQ(blocks.size(), 30u);
    // Four bytes of block header come before the MP3 data. At 128 kbit/s and 44100 Hz an MP3 frame
    // takes 417 or 418 bytes, and the first block holds two of 417.
    EXPECT_EQ(blocks[0].value("length").toInt(), 4 + 834);
    int threes = 0;
    for (const QJsonObject& b : blocks) {
        const QByteArray body = QByteArray::fromHex(Hex(b));
        const int samples = uint8_t(body[0]) | uint8_t(body[1]) << 8;
        const int bytes = int(body.size()) - 4;
        // Two MP3 frames take at most 836 bytes and three at least 1251, so 900 tells them apart.
        const int mp3Frames = bytes > 900 ? 3 : 2;
        EXPECT_TRUE(bytes >= 417 * mp3Frames && bytes <= 418 * mp3Frames) << bytes;
        // An MP3 frame holds 1152 samples. A video frame needs 2940, about 2.55 MP3 frames, so
        // blocks must alternate between two and three to keep pace.
        EXPECT_EQ(samples, bytes > 900 ? 3456 : 2304);
        threes += bytes > 900;
    }
    EXPECT_GT(threes, 0);
    EXPECT_LT(threes, 30);
}

TEST(SwfSound, AdpcmOfTwoToFiveBitsDecodesToTheEncodersReconstruction)
{
    for (int bits = 2; bits <= 5; ++bits) {
        SwfRun run;
        WAVEFORMATEX format{1, 1, 22050, 44100, 2, 16, 0};
        run.config.m_pAudioFormat = &format;
        run.settings.AudioCompression = 1;
        run.settings.AdpcmQuality = bits - 2 + 4; // the code repeats every four
        run.Start(8, 8, 10, 32, kSecond / 2);
        QByteArray expected;
        // A block holds 2 bits for the code size, 22 for the first sample and step index, and one
        // code for each of the other 2204 samples.
        const long long codeBits = 2 + 22 + 2204LL * bits;
        // Counts the whole codes that fit in the padding of the last byte. With 3 bits the block
        // has 6636 bits, padded to 6640, so the 4 spare bits read as one more sample. With 2, 4 or
        // 5 bits there is none.
        const int extra = int((((codeBits + 7) / 8) * 8 - codeBits) / bits);
        for (int f = 0; f < 5; ++f) {
            const std::vector<uint8_t> sound = Tone16(2205, size_t(f) * 2205);
            run.Frame(DibFrame(8, 8, 32), sound);
            std::vector<int16_t> recon;
            // Each frame is encoded by its own call with no state passed on, so every block starts
            // afresh.
            swfkit::EncodeAdpcm(reinterpret_cast<const int16_t*>(sound.data()), 2205, 1, bits, &recon);
            expected.append(reinterpret_cast<const char*>(recon.data()), qsizetype(recon.size() * 2));
            expected.append(QByteArray(extra * 2, '?')); // the decoder reads the pad bits as codes
        }
        const QJsonObject movie = run.Close();
        run.config.m_pAudioFormat = nullptr;
        // As for PCM, but with compression code 1 in the high half of the second byte.
        EXPECT_EQ(Hex(TagsOf(movie, 45)[0]), "0a1a9d08") << bits;
        ASSERT_EQ(TagsOf(movie, 19).size(), 5u);
        const QByteArray decoded = DecodeAudio(run.path);
        ASSERT_EQ(decoded.size(), expected.size()) << bits;
        // Blocks are compared at this stride, and only over their 2205 real samples, since the
        // values decoded from padding mean nothing.
        const qsizetype block = (2205 + extra) * 2;
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(decoded.mid(f * block, 2205 * 2), expected.mid(f * block, 2205 * 2)) << bits << " bits";
    }
}

TEST(SwfSound, RatesTheStreamCannotCarryGiveTheMessageOnceAndNoSoundTags)
{
    for (DWORD rate : {8000u, 48000u, 12000u}) {
        // Built anew for each rate, so the count below covers one movie. It is declared before the
        // run and therefore outlives it.
        Boxes boxes;
        SwfRun run;
        WAVEFORMATEX format{1, 1, rate, rate * 2, 2, 16, 0};
        run.config.m_pAudioFormat = &format;
        run.Start(8, 8, 10, 32, kSecond / 2);
        for (int f = 0; f < 5; ++f)
            run.Frame(DibFrame(8, 8, 32), std::vector<uint8_t>(rate / 5, 1));
        const QJsonObject movie = run.Close();
        run.config.m_pAudioFormat = nullptr;
        // Delivers pending Qt events before the texts are counted.
        QCoreApplication::processEvents();
        EXPECT_TRUE(TagsOf(movie, 45).empty()) << rate;
        EXPECT_TRUE(TagsOf(movie, 19).empty()) << rate;
        // Five frames with sound were fed, yet only one message may appear.
        ASSERT_EQ(boxes.texts.size(), 1) << rate;
        EXPECT_EQ(boxes.texts[0], QStringLiteral("Macromedia Flash Conversion\n\nAudio sample rate not supported"));
    }
}

} // namespace

} // namespace test_swf_sound
