// A recording past 1 GiB as FFmpeg writes it (OpenDML, looped from a short
// QVXC file by stream copy): the player indexes it, its samples are the
// bytes of FFmpeg's framemd5, and its last frame decodes to the encoder's
// input. Needs 1.2 GB of disk in the test home for a few seconds.

#include <standaloneplayer/QVXAviFile.h>

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace playertest;
using namespace tavex::avigen;

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kFrames = 30;
constexpr int kLoops = 150; // copies of the short file: past 1.1 GiB

// Noise barely compresses, so few frames make a large file.
std::vector<Bytes> NoiseImages()
{
    QRandomGenerator random(20261227);
    std::vector<Bytes> images;
    for (int f = 0; f < kFrames; ++f) {
        Bytes image(std::size_t(kW) * kH * 4);
        for (std::size_t i = 0; i < image.size(); i += 4) {
            const quint32 v = random.generate();
            image[i] = BYTE(v);
            image[i + 1] = BYTE(v >> 8);
            image[i + 2] = BYTE(v >> 16);
            image[i + 3] = 0;
        }
        images.push_back(std::move(image));
    }
    return images;
}

bool RunFfmpeg(const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace

TEST(QVXAviFileLarge, AFileLoopedPastOneGibibyteByFfmpegIsIndexedAndDecodes)
{
    const std::vector<Bytes> images = NoiseImages();
    const QString small = PathIn("noise.avi");
    ASSERT_TRUE(WriteAvi(small, {QvxcVideo(kW, kH, 32, images, 10)}));
    const QString big = PathIn("big.avi");
    ASSERT_TRUE(RunFfmpeg({"-stream_loop", QString::number(kLoops - 1), "-i", small, "-map", "0:v", "-c", "copy", big}));
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } removeBig{big};
    ASSERT_GT(QFileInfo(big).size(), (qint64(1) << 30) + (qint64(1) << 26));

    QByteArray listing;
    ASSERT_TRUE(RunFfmpeg({"-i", big, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"}, &listing));
    QStringList sums;
    for (const QByteArray& line : listing.split('\n'))
        if (!line.startsWith('#') && !line.trimmed().isEmpty())
            sums.append(QString::fromLatin1(line.split(',').last().trimmed()));
    ASSERT_EQ(sums.size(), kFrames * kLoops);

    RecordedBoxes boxes;
    QVXAviFile reader;
    ASSERT_TRUE(reader.Open(W(big))) << boxes.texts.join('\n').toStdString();
    ASSERT_TRUE(reader.LargeFile().IsLoaded()) << reader.LargeFile().LastError();
    const auto& streams = reader.LargeFile().Streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].chunks.size(), std::size_t(kFrames) * kLoops);
    std::vector<BYTE> sample;
    for (LONG n = 0; n < LONG(sums.size()); ++n) {
        LONG bytes = 0, samples = 0;
        ASSERT_EQ(reader.LargeFile().ReadVideo(nullptr, 0, n, 1, nullptr, 0, &bytes, &samples), AVIERR_OK) << n;
        sample.resize(std::size_t(bytes));
        ASSERT_EQ(reader.LargeFile().ReadVideo(nullptr, 0, n, 1, sample.data(), bytes, &bytes, &samples), AVIERR_OK);
        const QByteArray md5 =
            QCryptographicHash::hash(QByteArrayView(sample.data(), qsizetype(sample.size())), QCryptographicHash::Md5)
                .toHex();
        ASSERT_EQ(QString::fromLatin1(md5), sums[n]) << n;
    }

    // The last frame, reached from its key frame, is the encoder's input.
    ASSERT_TRUE(reader.PrepareVideo(0));
    LONG current = -1;
    const BITMAPINFOHEADER* header = nullptr;
    const BYTE* pixels = nullptr;
    reader.FindSampleAtTime(0, reader.VideoEndTime(0), current, false, header, pixels);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(current, kFrames * kLoops - 1);
    ASSERT_NE(pixels, nullptr);
    const Bytes& expected = images[std::size_t(kFrames - 1)];
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size()), 0);
    reader.Close();
}
