// The media detector's format blocks for DV and MPEG-2 video, as callers
// that size pictures by format type read them.
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

// Encodes two short clips with ffmpeg, opens each through IMediaDet and checks the media type
// reported for its first stream. RegisterSystemFilters has to run before the detector is created,
// and ffmpeg has to be installed, or the test is skipped. The clips live in a temporary directory
// that goes with the test.
TEST(MediaDetFormats, DvAndMpeg2VideoCarryTheirOwnFormatBlocks)
{
    if (!HaveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QStringList encode;
        GUID format;
        ULONG size;
    };
    // The extension selects ffmpeg's container. The DV encoder accepts only certain combinations
    // of size, rate and pixel format, hence the exact options.
    const Case cases[] = {
        {"dv.avi",
         {"-s", "720x480", "-r", "30000/1001", "-pix_fmt", "yuv411p", "-c:v", "dvvideo"},
         FORMAT_DvInfo,
         sizeof(DVINFO)},
        {"m2.mpg", {"-s", "352x288", "-c:v", "mpeg2video"}, FORMAT_MPEG2Video, sizeof(MPEG2VIDEOINFO)},
    };
    RegisterSystemFilters();
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        ASSERT_TRUE(RunFFmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=duration=0.5:size=720x480"} + c.encode +
                              QStringList{path}))
            << c.file;
        CComPtr<IMediaDet> det;
        ASSERT_SUCCEEDED(CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(&det)));
        CComBSTR name(reinterpret_cast<LPCOLESTR>(path.utf16()));
        ASSERT_SUCCEEDED(det->put_Filename(name));
        ASSERT_SUCCEEDED(det->put_CurrentStream(0));
        AM_MEDIA_TYPE mt{};
        ASSERT_SUCCEEDED(det->get_StreamMediaType(&mt));
        EXPECT_EQ(mt.majortype, MEDIATYPE_Video) << c.file;
        EXPECT_EQ(mt.formattype, c.format) << c.file;
        EXPECT_EQ(mt.cbFormat, c.size) << c.file;
        // MPEG2VIDEOINFO begins with a VIDEOINFOHEADER2, so the cast is valid once the block is
        // long enough. The source picture is 720x480, so 352x288 shows that the size was read from
        // the encoded stream.
        if (mt.formattype == FORMAT_MPEG2Video && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
            EXPECT_EQ(vih->bmiHeader.biWidth, 352);
            EXPECT_EQ(vih->bmiHeader.biHeight, 288);
        }
        // The structure is on the stack, so only its format block is freed. The checks above are
        // EXPECTs, so a mismatch still reaches this line.
        FreeMediaType(mt);
    }
}
