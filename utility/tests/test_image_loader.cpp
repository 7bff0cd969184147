// The image loader over a recording folder made at test time: the cache
// file name, frames served from memory and from JPEG files, the 100-frame
// limit, forgetting a recording's frames, and times past the end.
#include <utility/ImageLoader.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Borrows the string's own buffer, so the pointer is good only while that QString lives unchanged.
// A temporary passed in lasts to the end of the full expression, which is long enough for one call
// but not for storing the pointer.
LPCWSTR W(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

TEST(ImageLoaderNames, CacheFileSitsInTheSiblingTmpDataFolder)
{
    struct Case {
        const char16_t* media;
        UINT key;
        bool ok;
        const char16_t* file;
    };
    // The folder that holds the video is swapped for TMP_DATA, keeping the path's own kind of
    // slash, and the key follows the full file name in decimal: scr.avi with key 12500 becomes
    // scr.avi12500.jpg. A video right under a root, or with no folder at all, has nothing to swap
    // and is refused.
    const Case cases[] = {
        {u"/rec/{A1}/RO_DATA/scr.avi", 12500, true, u"/rec/{A1}/TMP_DATA/scr.avi12500.jpg"},
        {u"C:\\rec\\RO_DATA\\scr.avi", 0, true, u"C:\\rec\\TMP_DATA\\scr.avi0.jpg"},
        {u"/RO_DATA/cam.avi", 7, true, u"/TMP_DATA/cam.avi7.jpg"},
        {u"C:\\a.avi", 1, false, u""},
        {u"/a.avi", 1, false, u""},
        {u"a.avi", 1, false, u""},
        {u"", 1, false, u""},
    };
    for (const Case& c : cases) {
        // The old text proves that a refused path also empties the output, since the failing rows
        // expect an empty name.
        CString file(u"stale");
        EXPECT_EQ(CImageLoader::BuildThumbnailPath(c.media, c.key, &file), c.ok)
            << QString::fromUtf16(c.media).toStdString();
        EXPECT_EQ(file, CString(c.file));
    }
}

class ImageLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache belongs to the class and outlives each test, so frames left behind would count
        // towards the limit of one hundred.
        CImageLoader::FreeImageCache();
        // A skip here leaves SetUp at once and the test body does not run, though TearDown still
        // does.
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            GTEST_SKIP() << "ffmpeg is not installed; the test video cannot be made";
        ASSERT_TRUE(CImageLoader::FindJpegEncoder());
        // The braced name matters: the forgetting test passes the same text to pick out this
        // recording's frames.
        m_recording = m_dir.filePath(QStringLiteral("{7D3C2A10-1111-2222-3333-444455556666}"));
        ASSERT_TRUE(QDir().mkpath(m_recording + QStringLiteral("/RO_DATA")));
        ASSERT_TRUE(QDir().mkpath(m_recording + QStringLiteral("/TMP_DATA")));
        m_media = m_recording + QStringLiteral("/RO_DATA/scr.avi");
        QProcess ffmpeg;
        // The clip lasts 2 seconds at 25 frames a second, so it has 50 frames of a moving pattern.
        // Requests up to 1500 find a picture, while 60000 lies far past the end.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=160x120:rate=25:duration=2"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), m_media});
        // False on a timeout as well as when the program never started; the exit code means
        // something only after this has passed.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0);
    }
    void TearDown() override { CImageLoader::FreeImageCache(); }

    // Spells out the naming rule by hand instead of calling BuildThumbnailPath, so a change of the
    // rule shows up here too.
    QString CacheFile(UINT key) const { return m_recording + QStringLiteral("/TMP_DATA/scr.avi%1.jpg").arg(key); }

    // Each test gets a fresh folder, removed with the fixture, which is why tests are free to
    // delete the video.
    QTemporaryDir m_dir;
    QString m_recording;
    QString m_media;
};

TEST_F(ImageLoader, ARepeatedRequestIsServedFromMemory)
{
    std::unique_ptr<QImage> first = CImageLoader::GetThumbnail(W(m_media), 1000, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(160, 120));
    // With the last argument false the frame is kept in memory only and no JPEG is written.
    EXPECT_FALSE(QFile::exists(CacheFile(1000)));
    // Without the video and without a cache file only memory can answer.
    ASSERT_TRUE(QFile::remove(m_media));
    std::unique_ptr<QImage> second = CImageLoader::GetThumbnail(W(m_media), 1000, false);
    ASSERT_TRUE(second);
    // Different addresses with equal pixels: each call hands its caller a separate image to own.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(*first, *second);
    // The caller's copy is its own: changing it leaves the cache alone.
    first->fill(Qt::red);
    std::unique_ptr<QImage> third = CImageLoader::GetThumbnail(W(m_media), 1000, false);
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, *second);
}

TEST_F(ImageLoader, FramesDifferByTime)
{
    std::unique_ptr<QImage> a = CImageLoader::GetThumbnail(W(m_media), 0, false);
    std::unique_ptr<QImage> b = CImageLoader::GetThumbnail(W(m_media), 1500, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST_F(ImageLoader, SavedFramesAreReadBackFromTheirCacheFile)
{
    std::unique_ptr<QImage> grabbed = CImageLoader::GetThumbnail(W(m_media), 500, true);
    ASSERT_TRUE(grabbed);
    ASSERT_TRUE(QFile::exists(CacheFile(500)));
    QImage onDisk(CacheFile(500), "JPEG");
    EXPECT_EQ(onDisk.size(), QSize(160, 120));
    // With memory emptied and the video removed, the JPEG is the only source left for the next
    // request.
    CImageLoader::FreeImageCache();
    ASSERT_TRUE(QFile::remove(m_media));
    std::unique_ptr<QImage> fromFile = CImageLoader::GetThumbnail(W(m_media), 500, true);
    ASSERT_TRUE(fromFile);
    // Only the size is compared, because JPEG is lossy and the pixels need not match the grabbed
    // frame.
    EXPECT_EQ(fromFile->size(), QSize(160, 120));
    // The file is not held open: it can go at once.
    EXPECT_TRUE(QFile::remove(CacheFile(500)));
}

TEST_F(ImageLoader, WithoutTheTmpDataFolderFramesStayInMemoryOnly)
{
    ASSERT_TRUE(QDir(m_recording + QStringLiteral("/TMP_DATA")).removeRecursively());
    ASSERT_TRUE(CImageLoader::GetThumbnail(W(m_media), 200, true));
    // Saving does not create a missing TMP_DATA folder, and failing to save must not lose the
    // frame.
    EXPECT_FALSE(QDir(m_recording + QStringLiteral("/TMP_DATA")).exists());
    ASSERT_TRUE(QFile::remove(m_media));
    EXPECT_TRUE(CImageLoader::GetThumbnail(W(m_media), 200, true));
}

TEST_F(ImageLoader, MemoryHoldsTheLatestHundredFrames)
{
    // Makes 101 requests, at times 0 to 1000 in steps of 10. Several fall on the same video frame,
    // yet each time has an entry of its own: 0 is gone below while 10 is still there.
    for (UINT key = 0; key <= 100; ++key)
        ASSERT_TRUE(CImageLoader::GetThumbnail(W(m_media), key * 10, false)) << key;
    ASSERT_TRUE(QFile::remove(m_media));
    // The first went out when the 101st came in.
    EXPECT_FALSE(CImageLoader::GetThumbnail(W(m_media), 0, false));
    for (UINT key = 100; key >= 1; --key)
        EXPECT_TRUE(CImageLoader::GetThumbnail(W(m_media), key * 10, false)) << key;
}

TEST_F(ImageLoader, ForgettingARecordingDropsItsFrames)
{
    const QString guid = QStringLiteral("{7D3C2A10-1111-2222-3333-444455556666}");
    ASSERT_TRUE(CImageLoader::GetThumbnail(W(m_media), 40, false));
    ASSERT_TRUE(QFile::remove(m_media));
    // An empty text matches no recording; it must not act as a match for everything.
    CImageLoader::ForgetThumbnails(u"");
    EXPECT_TRUE(CImageLoader::GetThumbnail(W(m_media), 40, false));
    CImageLoader::ForgetThumbnails(u"{7d3c2a10"); // case matters
    EXPECT_TRUE(CImageLoader::GetThumbnail(W(m_media), 40, false));
    // The recording's folder name is enough, without the path in front of it.
    CImageLoader::ForgetThumbnails(W(guid));
    EXPECT_FALSE(CImageLoader::GetThumbnail(W(m_media), 40, false));
}

TEST_F(ImageLoader, TimesPastTheEndGiveNoPictureAndNoFile)
{
    EXPECT_FALSE(CImageLoader::GetThumbnail(W(m_media), 60000, true));
    EXPECT_FALSE(QFile::exists(CacheFile(60000)));
    // A missing video gives a null picture too, even at time 0 where a real one has a frame.
    EXPECT_FALSE(CImageLoader::GetThumbnail(W(m_recording + QStringLiteral("/RO_DATA/none.avi")), 0, true));
}

} // namespace
