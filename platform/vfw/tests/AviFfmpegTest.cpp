// Against FFmpeg's own tools: get-frame decodes FFmpeg's MPEG-4 AVIs as
// ffmpeg does (bgr24, PSNR above 40 dB), and the sample reads of FFmpeg's
// AVIs give the bytes its framemd5 lists.

#include <platform/vfw/AviFile.h>

#include <platform/testing/TestEnvironment.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString PathIn(const char* name)
{
    return tavex::testing::Home() + "/" + name;
}

// Runs ffmpeg to its end and gives false if it does not start, takes over 60 seconds or exits with
// an error. With -nostdin it never waits for keyboard input, and -y overwrites a file left by an
// earlier run.
bool RunFfmpeg(const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace

TEST(AviFileAgainstFfmpeg, Mpeg4FramesMatchFfmpegsDecode)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString avi = PathIn("mpeg4.avi");
    // One second at 15 frames a second gives 15 frames. With -g 5 key frames are at most five
    // apart, so the jumps below have several to restart from.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=96x64:rate=15:duration=1", "-c:v", "mpeg4", "-q:v", "2",
                           "-g", "5", "-vtag", "FMP4", avi}));
    QByteArray raw;
    ASSERT_TRUE(RunFfmpeg({"-i", avi, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"}, &raw));
    const int w = 96, h = 64, frameBytes = w * h * 3;
    // One frame is 96 * 64 * 3 = 18432 bytes. The exact total proves that frame n starts at n *
    // frameBytes in the raw output.
    ASSERT_EQ(raw.size(), 15 * frameBytes);

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(avi.utf16()), OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    PGETFRAME g = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_NE(g, nullptr);
    // In order, then backward and forward jumps that restart from key frames.
    for (LONG n : {0, 1, 2, 3, 4, 5, 6, 14, 7, 3, 12, 13}) {
        const auto* dib = static_cast<const BYTE*>(AVIStreamGetFrame(g, n));
        ASSERT_NE(dib, nullptr) << n;
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
        ASSERT_EQ(header->biBitCount, 24);
        ASSERT_EQ(header->biWidth, w);
        // A 24-bit DIB without a colour table has its pixels right after the header.
        const BYTE* pixels = dib + header->biSize;
        const BYTE* expected = reinterpret_cast<const BYTE*>(raw.constData()) + std::size_t(n) * frameBytes;
        double error = 0;
        for (int y = 0; y < h; ++y) // bottom-up rows
            for (int x = 0; x < w * 3; ++x) {
                // ffmpeg writes the top row first, so its row 0 is compared with row 63 of the
                // DIB. A row is 288 bytes, already a multiple of four, so the DIB has no padding
                // to skip.
                const double d =
                    double(pixels[std::size_t(h - 1 - y) * w * 3 + x]) - expected[std::size_t(y) * w * 3 + x];
                error += d * d;
            }
        const double mse = error / frameBytes;
        // Equal images would divide by zero, so they count as 99 dB. The limit of 40 dB allows a
        // mean squared error of about 6.5.
        const double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
        EXPECT_GT(psnr, 40) << n;
    }
    AVIStreamGetFrameClose(g);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST(AviFileAgainstFfmpeg, SamplesEqualFfmpegsFrameMd5)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString avi = PathIn("copy.avi");
    ASSERT_TRUE(
        RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2", "-c:v", "mpeg4", "-g", "4", avi}));
    QByteArray md5s;
    ASSERT_TRUE(RunFfmpeg({"-i", avi, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"}, &md5s));
    QStringList sums;
    // Header lines start with '#'; in the others the hash is the last field after a comma.
    for (const QByteArray& line : md5s.split('\n'))
        if (!line.startsWith('#') && !line.trimmed().isEmpty())
            sums.append(QString::fromLatin1(line.split(',').last().trimmed()));
    // Two seconds at 10 frames a second.
    ASSERT_EQ(sums.size(), 20);
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(avi.utf16()), OF_SHARE_DENY_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(stream), 20);
    for (LONG n = 0; n < 20; ++n) {
        LONG bytes = 0;
        // A null buffer asks only for the sample's size, which then sizes the buffer of the real
        // read.
        ASSERT_EQ(AVIStreamRead(stream, n, 1, nullptr, 0, &bytes, nullptr), AVIERR_OK);
        QByteArray sample(bytes, 0);
        ASSERT_EQ(AVIStreamRead(stream, n, 1, sample.data(), bytes, &bytes, nullptr), AVIERR_OK);
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(sample, QCryptographicHash::Md5).toHex()), sums[n]) << n;
    }
    // With -g 4 the key frames are 0, 4, 8 and so on, so the last one at or before 6 is 4.
    EXPECT_EQ(AVIStreamFindSample(stream, 6, FIND_PREV | FIND_KEY), 4);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}
