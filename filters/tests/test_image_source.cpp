// The still picture source: names, scaling to the profile's maximum, GIF
// durations, its media type and the frames it fills, and damaged files.
#include "VideoFixtures.h"

#include <filters/ImageSource.h>

#include <platform/com/ComPtr.h>
#include <platform/com/TaskMem.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>
#include <tools/picturegen/PictureFixtures.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace tavex::filtertest;

namespace {

// Writes small pictures to disk, loads them by path straight into a CImageSource with no filter
// graph around it, and checks what its stream then reports and fills. Each test begins with a new
// source and usually goes through Load first, then the media type, the duration or FillBuffer,
// since the answers depend on the picture loaded last. The raw pointer serves the calls on the
// class itself, while the smart pointer holds the reference that keeps the object alive until the
// fixture goes. Stream time also carries over from one FillBuffer to the next.
struct ImageSourceFixture : ::testing::Test {
    HRESULT hr = S_OK;
    CImageSource* source = new CImageSource(nullptr, &hr);
    CComPtr<IBaseFilter> keep{source};
    QString dir = tavex::testing::Home() + "/pictures";

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir)); }
    // Fills the whole picture with one colour, so only its size and format matter to the callers.
    // The suffix of the name chooses the file format that Qt writes.
    QString Picture(const char* name, int w, int h, QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(w, h, format);
        image.fill(QColor(10, 200, 30));
        const QString path = dir + "/" + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The UTF-16 pointer belongs to the QString, so it is good only for the length of this call.
    HRESULT Load(const QString& path) { return source->Load(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr); }
    // Returns the header by value, because the format block it lies in is freed together with the
    // local media type.
    BITMAPINFOHEADER Header()
    {
        CMediaType mt;
        EXPECT_EQ(S_OK, source->Stream()->GetMediaType(0, &mt));
        return *HEADER(mt.pbFormat);
    }
};

} // namespace

TEST_F(ImageSourceFixture, BigPicturesShrinkToTheDefaultMaximum)
{
    // One factor scales both sides, the smaller of 1600 / width and 1200 / height. For the tall
    // picture that is min(4, 0.5), so 400 x 2400 becomes 200 x 1200.
    const struct {
        const char* name;
        int w, h;
        LONG expectW, expectH;
    } cases[] = {
        {"wide.png", 3200, 1200, 1600, 600},
        {"exact.png", 1600, 1200, 1600, 1200},
        {"tall.png", 400, 2400, 200, 1200},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, Load(Picture(c.name, c.w, c.h))) << c.name;
        const BITMAPINFOHEADER bi = Header();
        EXPECT_EQ(c.expectW, bi.biWidth) << c.name;
        EXPECT_EQ(-c.expectH, bi.biHeight) << c.name << ": top-down";
        // Four bytes a pixel and no row padding: the wide picture needs 1600 * 4 * 600 = 3840000
        // bytes.
        EXPECT_EQ(DWORD(c.expectW * 4 * c.expectH), bi.biSizeImage) << c.name;
    }
}

TEST_F(ImageSourceFixture, TheProfileSetsTheMaximum)
{
    // The fixture has already built the source by now, so the test also needs the limits to be
    // read later than construction.
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\TavexFilters\\3.0"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue(u"MaxImageWidth", 100));
    ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue(u"MaxImageHeight", 1000));
    ASSERT_EQ(S_OK, Load(Picture("wide.png", 3200, 1200)));
    // f = min(100 / 3200, 1000 / 1200) = 1 / 32.
    EXPECT_EQ(100, Header().biWidth);
    // 1200 / 32 is 37.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(-37, Header().biHeight);
}

TEST_F(ImageSourceFixture, TheSuffixIsCutOnlyInItsOwnCase)
{
    const QString path = Picture("p.png", 8, 6);
    // No file with the longer name exists, so this load can succeed only if the suffix is cut
    // before the file is opened.
    ASSERT_EQ(S_OK, Load(path + ".QVXImg4"));
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, source->GetCurFile(&name, nullptr));
    EXPECT_EQ(path, QString::fromUtf16(reinterpret_cast<const char16_t*>(name)));
    // The returned name is a task-memory copy that the caller has to free.
    CoTaskMemFree(name);
    EXPECT_EQ(8, Header().biWidth);
    EXPECT_EQ(E_FAIL, Load(path + ".qvximg4")) << "the whole name is taken as the file's";
    EXPECT_EQ(E_POINTER, source->Load(nullptr, nullptr));
    EXPECT_EQ(E_POINTER, source->GetCurFile(nullptr, nullptr));
}

TEST_F(ImageSourceFixture, UnreadablePicturesFailAndLeaveNoPicture)
{
    const QString damaged = dir + "/damaged.png";
    ASSERT_TRUE(tavex::picturegen::WriteDamagedPng(damaged, 64, 64));
    ASSERT_TRUE(QDir().mkpath(dir + "/folder.png"));
    // Three ways to fail: a file whose contents don't decode, a name with no file, and a folder
    // that has a picture's name.
    for (const QString& path : {damaged, dir + "/missing.png", dir + "/folder.png"}) {
        EXPECT_EQ(E_FAIL, Load(path)) << path.toStdString();
        EXPECT_EQ(nullptr, source->Picture());
        // The stream offers the empty 320 x 240 type and zero frames.
        const BITMAPINFOHEADER bi = Header();
        EXPECT_EQ(320, bi.biWidth);
        // The height is positive here, unlike the negative one of a loaded picture.
        EXPECT_EQ(240, bi.biHeight);
    }
}

TEST_F(ImageSourceFixture, AGifLastsAsLongAsItsFrameDelays)
{
    const QRgb palette[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    std::vector<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        QImage f(5, 3, QImage::Format_RGB32);
        // Palette entry 0 is passed over, so the frames are red, green and blue.
        f.fill(palette[i + 1]);
        frames.push_back(f);
    }
    const QString gif = dir + "/anim.GIF";
    ASSERT_TRUE(tavex::picturegen::WriteGif89a(gif, frames, {10, 20, 30}, palette));
    ASSERT_EQ(S_OK, Load(gif));
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, source->Stream()->GetDuration(&duration));
    // GIF delays count hundredths of a second: 10 + 20 + 30 = 60, or 0.6 s, which is 6000000 units
    // of 100 ns.
    EXPECT_EQ(6000000, duration);
    EXPECT_EQ(5, Header().biWidth);
    // A still picture loaded over the animation must not inherit its duration.
    ASSERT_EQ(S_OK, Load(Picture("still.png", 4, 4)));
    ASSERT_EQ(S_OK, source->Stream()->GetDuration(&duration));
    EXPECT_EQ(0, duration);
}

TEST_F(ImageSourceFixture, FramesAreStampedAtFifteenAndStayInsideTheSample)
{
    // Without a picture: zeros over the first 320 x 240 x 4 bytes.
    TestSample empty(std::vector<uint8_t>(320 * 240 * 4 + 8, 0xAB), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(empty.get()));
    EXPECT_EQ(std::vector<uint8_t>(320 * 240 * 4, 0),
              std::vector<uint8_t>(empty.bytes().begin(), empty.bytes().end() - 8));
    // The eight extra bytes act as a guard: they keep 0xAB unless the fill runs past the frame.
    EXPECT_EQ(0xAB, empty.bytes().back());
    REFERENCE_TIME start = -1, end = -1;
    ASSERT_EQ(S_OK, empty.get()->GetTime(&start, &end));
    EXPECT_EQ(0, start);
    // 10000000 / 15 is 666666.67, taken up to 666667. The second frame ends at twice that,
    // 1333334, so each start equals the end before it.
    EXPECT_EQ(666667, end);
    EXPECT_EQ(S_OK, empty.get()->IsSyncPoint());
    TestSample second(std::vector<uint8_t>(16, 0xAB), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(second.get()));
    ASSERT_EQ(S_OK, second.get()->GetTime(&start, &end));
    EXPECT_EQ(666667, start);
    EXPECT_EQ(1333334, end);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), second.bytes()) << "a short sample is filled only as far as it goes";

    ASSERT_EQ(S_OK, Load(Picture("small.png", 8, 8)));
    // An 8 x 8 frame takes 256 bytes but the sample holds 10, so the copy must be limited by the
    // sample as well as by the picture.
    TestSample shortOne(std::vector<uint8_t>(10, 0), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(shortOne.get()));
}

TEST_F(ImageSourceFixture, CheckMediaTypeTakesOnlyThePicturesOwnType)
{
    CMediaType none;
    // With no picture loaded, a blank type is refused.
    EXPECT_EQ(E_INVALIDARG, source->Stream()->CheckMediaType(&none));
    ASSERT_EQ(S_OK, Load(Picture("p.png", 8, 6)));
    CMediaType mt;
    ASSERT_EQ(S_OK, source->Stream()->GetMediaType(0, &mt));
    EXPECT_EQ(S_OK, source->Stream()->CheckMediaType(&mt));
    // The stream offers a single type, at position 0. A position past it ends the list, while a
    // negative one is an error.
    EXPECT_EQ(VFW_S_NO_MORE_ITEMS, source->Stream()->GetMediaType(1, &mt));
    EXPECT_EQ(E_INVALIDARG, source->Stream()->GetMediaType(-1, &mt));
    CMediaType flipped = VideoType(MEDIASUBTYPE_RGB32, 32, 8, 6);
    EXPECT_EQ(E_INVALIDARG, source->Stream()->CheckMediaType(&flipped)) << "bottom-up";
    // The height is negative this time, so orientation can't be the reason for the refusal; the
    // RGB8 subtype is.
    CMediaType yuv = VideoType(MEDIASUBTYPE_RGB32, 32, 8, -6);
    yuv.SetSubtype(&MEDIASUBTYPE_RGB8);
    EXPECT_EQ(E_INVALIDARG, source->Stream()->CheckMediaType(&yuv));
}

TEST_F(ImageSourceFixture, APngsFrameIsWhatTheDecoderGivesAsBgra)
{
    // Colour and alpha vary with the position, and the sides differ, so swapped channels, flipped
    // rows or colours multiplied by alpha would all show up in the comparison.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 50, 255 - x * 20, 255 - y * 40));
    const QString path = dir + "/p.png";
    ASSERT_TRUE(image.save(path));
    QProcess ffmpeg;
    // ffmpeg serves as an independent decoder and writes bare BGRA rows, top row first, to
    // standard output. It must be on the path.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(0, ffmpeg.exitCode()) << ffmpeg.readAllStandardError().toStdString();
    const QByteArray expected = ffmpeg.readAllStandardOutput();
    ASSERT_EQ(7 * 5 * 4, expected.size());

    ASSERT_EQ(S_OK, Load(path));
    CMediaType mt;
    ASSERT_EQ(S_OK, source->Stream()->GetMediaType(0, &mt));
    EXPECT_EQ(MEDIASUBTYPE_ARGB32, mt.subtype);
    TestSample frame(std::vector<uint8_t>(HEADER(mt.pbFormat)->biSizeImage, 0), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(frame.get()));
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), frame.bytes());
}

TEST_F(ImageSourceFixture, TruncatedAndChangedPicturesLoadOrFail)
{
    const QRgb palette[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QImage f(9, 7, QImage::Format_RGB32);
    f.fill(palette[2]);
    ASSERT_TRUE(tavex::picturegen::WriteGif89a(dir + "/a.gif", {f, f}, {10, 20}, palette));
    QImage png(9, 7, QImage::Format_ARGB32);
    png.fill(qRgba(1, 2, 3, 4));
    ASSERT_TRUE(png.save(dir + "/a.png"));
    // The fixed seed makes the same damage come up on every run.
    QRandomGenerator random(27);
    for (const char* name : {"a.gif", "a.png"}) {
        QFile in(dir + "/" + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray good = in.readAll();
        const QString target = dir + "/damaged-" + name;
        // Either result of Load is accepted, but FillBuffer must succeed after both. A failed
        // ASSERT inside the lambda leaves only the lambda, so the loops carry on.
        auto tryLoad = [&](const QByteArray& bytes) {
            QFile out(target);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            // Closing flushes the bytes to disk before Load opens the same path.
            out.close();
            const HRESULT r = Load(target);
            ASSERT_TRUE(r == S_OK || r == E_FAIL);
            // The sample fits the undamaged 9 x 7 picture, 252 bytes. A damaged header may claim
            // more, and the empty frame after a failed load is larger too, so the fill has to stop
            // at the sample's end.
            TestSample s(std::vector<uint8_t>(9 * 7 * 4, 0), 0, 0);
            ASSERT_EQ(S_OK, source->Stream()->FillBuffer(s.get()));
        };
        // Covers each shorter length, from an empty file up to one byte less than the whole.
        for (qsizetype n = 0; n < good.size(); ++n)
            tryLoad(good.left(n));
        for (int round = 0; round < 200; ++round) {
            QByteArray changed = good;
            // Positions may repeat and a new value may equal the old one, so a round changes at
            // most three bytes.
            for (int k = 0; k < 3; ++k)
                changed[random.bounded(int(changed.size()))] = char(random.bounded(256));
            tryLoad(changed);
        }
    }
}
