// The media detector against what ffprobe reports for the same files, its
// frame grabs against what ffmpeg decodes, and its refusals.
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Registers the filters before each creation, so no test leans on another having done it. A
// failure is recorded with EXPECT because ASSERT returns no value and cannot stand in a function
// with a result.
CComPtr<IMediaDet> NewDetector()
{
    RegisterSystemFilters();
    CComPtr<IMediaDet> det;
    EXPECT_SUCCEEDED(CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(&det)));
    return det;
}

// Hands back the HRESULT unchecked, since the refusal test compares the exact code. The BSTR
// belongs to this function and is freed on return.
HRESULT PutName(IMediaDet* det, const QString& path)
{
    CComBSTR name(reinterpret_cast<LPCOLESTR>(path.utf16()));
    return det->put_Filename(name);
}

// The maker is a pointer to member because parameters are listed before any fixture, and so any
// MediaFiles object, exists.
struct FileCase {
    const char* name;
    QString (MediaFiles::*make)();
};

class MediaDetFiles : public ::testing::TestWithParam<FileCase>
{
protected:
    void SetUp() override
    {
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
    }
    MediaFiles m_files;
};

TEST_P(MediaDetFiles, StreamsMatchFfprobe)
{
    const QString path = (m_files.*GetParam().make)();
    // Only the MP3 maker may come back empty without failing the test; an empty path from another
    // maker stops at the assertion below.
    if (path.isEmpty() && GetParam().make == &MediaFiles::Mp3)
        GTEST_SKIP() << "this FFmpeg build has no MP3 encoder";
    ASSERT_FALSE(path.isEmpty());
    const ProbedFile probed = Probe(path);
    // Without this, a probe that found nothing could match a detector that found nothing, and the
    // loop would check nothing.
    ASSERT_FALSE(probed.streams.empty());

    CComPtr<IMediaDet> det = NewDetector();
    ASSERT_SUCCEEDED(PutName(det, path));
    LONG count = 0;
    ASSERT_SUCCEEDED(det->get_OutputStreams(&count));
    // Streams are paired by index from here on, so the detector must also list them in ffprobe's
    // order.
    ASSERT_EQ(size_t(count), probed.streams.size());
    for (LONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const ProbedStream& want = probed.streams[size_t(i)];
        // The getters below answer for the current stream, so the selection has to come first in
        // each round.
        ASSERT_SUCCEEDED(det->put_CurrentStream(i));
        GUID major = GUID_NULL;
        ASSERT_SUCCEEDED(det->get_StreamType(&major));
        double length = 0;
        ASSERT_SUCCEEDED(det->get_StreamLength(&length));
        EXPECT_NEAR(length, want.seconds, 0.0005);
        AM_MEDIA_TYPE mt{};
        ASSERT_SUCCEEDED(det->get_StreamMediaType(&mt));
        if (want.type == QLatin1String("video")) {
            EXPECT_EQ(major, MEDIATYPE_Video);
            double fps = 0;
            ASSERT_SUCCEEDED(det->get_FrameRate(&fps));
            EXPECT_NEAR(fps, want.frameRate, 1e-6);
            // The format type and the block's size are settled before pbFormat is cast, or the
            // header fields could be read from some other structure.
            ASSERT_EQ(mt.formattype, FORMAT_VideoInfo);
            ASSERT_GE(mt.cbFormat, sizeof(VIDEOINFOHEADER));
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
            EXPECT_EQ(vih->bmiHeader.biWidth, want.width);
            // A negative biHeight only marks a top-down picture, so the sizes are compared without
            // the sign.
            EXPECT_EQ(std::abs(vih->bmiHeader.biHeight), want.height);
            // Frame duration in 100 ns units, rounded to the nearest: 25 frames a second gives
            // 10,000,000 / 25 = 400,000.
            EXPECT_EQ(vih->AvgTimePerFrame, std::llround(UNITS / want.frameRate));
        } else {
            EXPECT_EQ(want.type, QLatin1String("audio"));
            EXPECT_EQ(major, MEDIATYPE_Audio);
            ASSERT_EQ(mt.formattype, FORMAT_WaveFormatEx);
            ASSERT_GE(mt.cbFormat, sizeof(WAVEFORMATEX));
            const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
            EXPECT_EQ(int(wfx->nSamplesPerSec), want.sampleRate);
            EXPECT_EQ(int(wfx->nChannels), want.channels);
            // The cbSize extra bytes follow the structure directly, so the block must be exactly
            // as long as the two together, with nothing missing or left over.
            EXPECT_EQ(mt.cbFormat, sizeof(WAVEFORMATEX) + wfx->cbSize);
            double fps = 0;
            EXPECT_FAILED(det->get_FrameRate(&fps));
        }
        FreeMediaType(mt);
    }
}

// The last argument names each instance after its case, as in
// Files/MediaDetFiles.StreamsMatchFfprobe/Wav, instead of by a number.
INSTANTIATE_TEST_SUITE_P(Files, MediaDetFiles,
                         ::testing::Values(FileCase{"Mpeg4Avi", &MediaFiles::Mpeg4Avi},
                                           FileCase{"WindowsMedia", &MediaFiles::WindowsMedia},
                                           FileCase{"Wav", &MediaFiles::Wav}, FileCase{"Mp3", &MediaFiles::Mp3}),
                         [](const auto& info) { return std::string(info.param.name); });

class MediaDetFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
    }
    MediaFiles m_files;
};

// Mean absolute difference of two byte images.
double MeanDifference(const BYTE* a, const BYTE* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    // n must be above zero, as 0 / 0 would give NaN. The callers pass 160 x 120 x 3 = 57,600
    // bytes.
    return sum / double(n);
}

TEST_F(MediaDetFrames, GrabsTheFrameFfmpegDecodesAtThatTime)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    CComPtr<IMediaDet> det = NewDetector();
    ASSERT_SUCCEEDED(PutName(det, path));
    ASSERT_SUCCEEDED(det->put_CurrentStream(0));
    // The picture's own size: no scaling stands between the two decodes.
    constexpr LONG kWidth = 160;
    constexpr LONG kHeight = 120;
    LONG size = 0;
    // With a null buffer the call only reports the bytes needed, header included.
    ASSERT_SUCCEEDED(det->GetBitmapBits(0.0, &size, nullptr, kWidth, kHeight));
    // Rows are padded to whole 32-bit words: (160 * 24 + 31) / 32 = 120 words, or 480 bytes. The
    // total is then 40 + 480 * 120 = 57,640.
    const LONG rowBytes = ((kWidth * 24 + 31) / 32) * 4;
    ASSERT_EQ(size, LONG(sizeof(BITMAPINFOHEADER)) + rowBytes * kHeight);

    for (double t : {0.0, 0.52, 1.0, 1.96}) {
        SCOPED_TRACE(t);
        std::vector<char> buffer(static_cast<size_t>(size));
        ASSERT_SUCCEEDED(det->GetBitmapBits(t, &size, buffer.data(), kWidth, kHeight));
        const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(buffer.data());
        EXPECT_EQ(bih->biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(bih->biWidth, kWidth);
        EXPECT_EQ(bih->biHeight, kHeight);
        EXPECT_EQ(bih->biBitCount, 24);
        EXPECT_EQ(bih->biCompression, DWORD(BI_RGB));
        const QByteArray want = DecodeFrameBgr(path, t, kWidth, kHeight);
        ASSERT_EQ(want.size(), rowBytes * kHeight); // 160 x 3 needs no row padding
        // A frame 0.4 s away serves as the counterexample. It is taken forwards in the first
        // second and backwards after it, so 1.96 becomes 1.56 and stays inside the two-second
        // clip.
        const QByteArray other = DecodeFrameBgr(path, t < 1.0 ? t + 0.4 : t - 0.4, kWidth, kHeight);
        ASSERT_EQ(other.size(), want.size());
        // A 24-bit BI_RGB picture has no colour table, so the pixels start right behind the
        // header.
        const auto* got = reinterpret_cast<const BYTE*>(buffer.data()) + sizeof(BITMAPINFOHEADER);
        const double same = MeanDifference(got, reinterpret_cast<const BYTE*>(want.constData()), size_t(want.size()));
        const double apart =
            MeanDifference(got, reinterpret_cast<const BYTE*>(other.constData()), size_t(other.size()));
        // The first limit leaves room for small decoding and colour conversion differences. The
        // second shows that it is the right frame: at a difference of 1.5, the other frame must
        // differ by more than 3.
        EXPECT_LT(same, 2.0);
        EXPECT_LT(same * 2, apart);
    }
}

TEST_F(MediaDetFrames, SoundStreamsHaveNoPicture)
{
    const QString path = m_files.Mpeg4Avi();
    ASSERT_FALSE(path.isEmpty());
    CComPtr<IMediaDet> det = NewDetector();
    ASSERT_SUCCEEDED(PutName(det, path));
    ASSERT_SUCCEEDED(det->put_CurrentStream(1));
    // Far more than the 40 + 16 * 16 * 3 = 808 bytes such a picture takes, so a short buffer
    // cannot be the reason for the refusal.
    std::vector<char> buffer(100000);
    LONG size = LONG(buffer.size());
    EXPECT_EQ(det->GetBitmapBits(0.5, &size, buffer.data(), 16, 16), VFW_E_INVALIDMEDIATYPE);
}

TEST(MediaDetRefusals, NamesItCannotOpenLeaveNoStreams)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.avi"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a video, only some text that looks like nothing FFmpeg knows\n");
    // Closing flushes the text to disk before a detector opens the file.
    file.close();
    struct Case {
        QString path;
        HRESULT expected;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.avi")), HRESULT_FILE_NOT_FOUND},
        {text, VFW_E_INVALID_FILE_FORMAT},
        {dir.path(), VFW_E_INVALID_FILE_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CComPtr<IMediaDet> det = NewDetector();
        EXPECT_EQ(PutName(det, c.path), c.expected);
        // Starts at -1 to show that the failing call still writes a zero count.
        LONG count = -1;
        EXPECT_FAILED(det->get_OutputStreams(&count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(det->put_CurrentStream(0), E_INVALIDARG);
        double length = -1;
        EXPECT_EQ(det->get_StreamLength(&length), E_INVALIDARG);
    }
}

TEST_F(MediaDetFrames, StreamIndexOutOfRangeIsRefused)
{
    const QString path = m_files.Wav();
    ASSERT_FALSE(path.isEmpty());
    CComPtr<IMediaDet> det = NewDetector();
    ASSERT_SUCCEEDED(PutName(det, path));
    // The file has one stream, so 1 is the first index past the end and -1 the first below the
    // start.
    EXPECT_EQ(det->put_CurrentStream(1), E_INVALIDARG);
    EXPECT_EQ(det->put_CurrentStream(-1), E_INVALIDARG);
    // No valid selection was made, so this shows both that stream 0 is current after opening and
    // that refused indexes leave it so.
    LONG current = -1;
    EXPECT_SUCCEEDED(det->get_CurrentStream(&current));
    EXPECT_EQ(current, 0);
}

} // namespace
