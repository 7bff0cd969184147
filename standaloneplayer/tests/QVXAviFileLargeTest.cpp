// A recording past 1 GiB as FFmpeg writes it (OpenDML, looped from a short
// QVXC file by stream copy): the player indexes it, its samples are the
// bytes of FFmpeg's framemd5, and its last frame decodes to the encoder's
// input. Needs 1.2 GB of disk in the test home for a few seconds.

#include <standaloneplayer/QVXAviFile.h>

#include "LargeAvi.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

using namespace playertest;
using namespace tavex::avigen;

TEST(QVXAviFileLarge, AFileLoopedPastOneGibibyteByFfmpegIsIndexedAndDecodes)
{
    LargeAvi large;
    ASSERT_TRUE(large.Make(QStringLiteral("big.avi"))) << large.error.toStdString();
    const QString big = large.path;
    const int frames = LargeAvi::kFrames * LargeAvi::kLoops;
    ASSERT_GT(QFileInfo(big).size(), (qint64(1) << 30) + (qint64(1) << 26));

    QByteArray listing;
    ASSERT_TRUE(large.Ffmpeg({"-i", big, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"}, &listing))
        << large.error.toStdString();
    QStringList sums;
    for (const QByteArray& line : listing.split('\n'))
        if (!line.startsWith('#') && !line.trimmed().isEmpty())
            sums.append(QString::fromLatin1(line.split(',').last().trimmed()));
    ASSERT_EQ(sums.size(), frames);

    RecordedBoxes boxes;
    QVXAviFile reader;
    ASSERT_TRUE(reader.Open(W(big))) << boxes.texts.join('\n').toStdString();
    ASSERT_TRUE(reader.LargeFile().IsLoaded()) << reader.LargeFile().LastError();
    const auto& streams = reader.LargeFile().Streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].chunks.size(), std::size_t(frames));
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
    EXPECT_EQ(current, frames - 1);
    ASSERT_NE(pixels, nullptr);
    const Bytes& expected = large.images[std::size_t(LargeAvi::kFrames - 1)];
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size()), 0);
    reader.Close();
}
