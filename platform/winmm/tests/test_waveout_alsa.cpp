// Wave out through ALSA into its file plugin (an .asoundrc in the test
// home): PCM reaches the card as it stands, GSM 6.10 and MP3 as FFmpeg's
// own 16-bit decode of them.

#include <platform/winmm/WaveOut.h>

#include <platform/testing/TestEnvironment.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

QString Home()
{
    return tavex::testing::Home();
}

// The PCM "tavexcapture" writes everything played into capture.raw.
void WriteAsoundrc()
{
    // ALSA looks for .asoundrc in the home folder, and this replaces whatever another test wrote
    // there.
    QFile rc(Home() + "/.asoundrc");
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    // The file plug-in copies the samples without a header, so capture.raw can be compared byte
    // for byte; the null slave then discards the sound.
    rc.write(QStringLiteral("pcm.tavexcapture {\n type file\n slave.pcm \"null\"\n file \"%1/capture.raw\"\n"
                            " format \"raw\"\n}\n")
                 .arg(Home())
                 .toUtf8());
}

// Plays the data as one buffer and returns after the device is closed, so Captured can be read
// straight away. It returns nothing because ASSERT needs a void function, and a failed ASSERT
// leaves this function, not the calling test.
void Play(const WAVEFORMATEX& format, const QByteArray& data)
{
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The header wants a writable pointer; data() on the copy gives one and leaves the caller's
    // bytes alone.
    QByteArray copy = data;
    WAVEHDR h{copy.data(), DWORD(copy.size()), 0, 0, 0, 1, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &h, sizeof h), MMSYSERR_NOERROR);
    // Waits up to 1000 * 5 ms, about five seconds, for the buffer to come back. No callback is
    // used, so the flag is polled.
    for (int n = 0; n < 1000 && !(h.dwFlags & WHDR_DONE); ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(h.dwFlags & WHDR_DONE);
    waveOutUnprepareHeader(device, &h, sizeof h);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// A missing file and an empty one both give an empty array.
QByteArray Captured()
{
    QFile f(Home() + "/capture.raw");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// False stands for a failed start, a run of over a minute or a non-zero exit code. -nostdin and -y
// keep the program from waiting for an answer. Standard output is collected just when the caller
// passes somewhere to put it.
bool Ffmpeg(const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

class AlsaFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteAsoundrc();
        qputenv("TAVEX_SOUND", "tavexcapture");
    }
};

} // namespace

TEST_F(AlsaFile, PcmReachesTheCardAsItStands)
{
    QByteArray pcm(8000, 0);
    // Stepping by 7 modulo 256 goes through all byte values before repeating, so lost, swapped or
    // shifted bytes show up. Byte 37, for example, is 259 & 0xFF = 3.
    for (int n = 0; n < pcm.size(); ++n)
        pcm[n] = char((n * 7) & 0xFF);
    Play(WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0}, pcm);
    EXPECT_EQ(Captured(), pcm);
}

TEST_F(AlsaFile, CompressedSoundIsFfmpegsDecode)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        const char* name;
        QStringList encode;
        WAVEFORMATEX format;
    } cases[] = {
        {"gsm", {"-c:a", "libgsm_ms", "-ar", "8000", "-f", "wav"}, {WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, 2}},
        {"mp3",
         {"-c:a", "libmp3lame", "-ar", "22050", "-b:a", "32k", "-f", "mp3"},
         {WAVE_FORMAT_MPEGLAYER3, 1, 22050, 4000, 1, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a playback that wrote nothing could be compared with the capture of the
        // case before.
        QFile::remove(Home() + "/capture.raw");
        const QString coded = Home() + "/sound." + c.name;
        if (!Ffmpeg(QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "1"} + c.encode +
                    QStringList{coded}))
            GTEST_SKIP() << "ffmpeg cannot encode " << c.name;
        QByteArray expected;
        // Decoded to raw 16-bit mono, the form in which the file plug-in stores what was played.
        ASSERT_TRUE(Ffmpeg({"-i", coded, "-f", "s16le", "-ac", "1", "-"}, &expected));
        QFile in(coded);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray data = in.readAll();
        if (data.startsWith("RIFF")) {
            // The samples of the WAV's data chunk.
            const int at = data.indexOf("data");
            // A hit at 0 is impossible after RIFF, so anything below 1 means that the chunk is
            // missing.
            ASSERT_GT(at, 0);
            // Skips the chunk's id and size, four bytes each; the device wants the bare GSM
            // blocks.
            data = data.mid(at + 8);
        }
        if (data.startsWith("ID3")) {
            // The tag's length is held in four bytes of seven bits each and leaves out the
            // ten-byte header. Bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so 267 bytes are skipped.
            const int tag =
                10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F));
            data = data.mid(tag);
        }
        Play(c.format, data);
        const QByteArray got = Captured();
        ASSERT_GT(got.size(), expected.size() / 2);
        // The MP3 decoder's start-up delay, which ffmpeg trims from its
        // output, comes first as silence; the sound then matches.
        const qsizetype offset = got.indexOf(expected.left(512));
        // The first 512 expected bytes, 256 samples, serve as the marker; -1 means that they were
        // never played.
        ASSERT_GE(offset, 0);
        EXPECT_LT(offset, 8192);
        // Compares the stretch that both have, less 4096 bytes, as the two need not end on the
        // same sample. With 44100 bytes on each side and an offset of 2000, that is 42100 - 4096 =
        // 38004 bytes.
        const qsizetype n = std::min(got.size() - offset, expected.size()) - 4096;
        EXPECT_EQ(got.mid(offset, n), expected.left(n));
    }
}
