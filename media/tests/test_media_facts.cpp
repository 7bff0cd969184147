// Media facts of files made with ffmpeg: the cache and its keys, lengths in
// whole milliseconds, sound formats snapped to PCM rates, picture facts and
// the file properties report.
#include <platform/dshow/testing/MediaFixtures.h>

#include <media/facts/MediaNames.h>
#include <media/QVXDShow.h>

#include <platform/dshow/MediaGuids.h>
#include <platform/vfw/Compressors.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Time.h>
#include <utility/PathUtils.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavex::dshow::testing;

namespace {

// Makes small media files with ffmpeg and compares what QVXDShow reports about them with known
// lengths, formats and texts. The rules tests need no files; the MediaFacts fixture skips its
// tests when ffmpeg is missing. Answers are cached by path for the whole process, so files get
// names of their own, and some tests move or remove a file to show that an answer came from the
// cache. W only lends a string's UTF-16 buffer, so the QString must live until the call using it
// is over.
LPCWSTR W(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

TEST(MediaFactsRules, LengthsAreWholeMilliseconds)
{
    struct Case {
        double seconds;
        LONGLONG length;
    };
    // The part below a millisecond is dropped, not rounded: 10.9999 s is 10999 ms, which is
    // 109990000 units of 100 ns, and 0.0009 s becomes 0.
    const Case cases[] = {{1.2345, 12340000}, {0.0, 0}, {0.0009, 0}, {2.0, 20000000}, {10.9999, 109990000}};
    for (const Case& c : cases)
        EXPECT_EQ(QVXDShow::SecondsToLength(c.seconds), c.length) << c.seconds;
}

TEST(MediaFactsRules, SoundRatesSnapToStandardOnes)
{
    // The pairs sit right at the boundaries, so a changed comparison shows: 27024 still goes down
    // to 22050 while 27025 goes up to 32000. 46050 comes back unchanged, between 46049, which
    // gives 44100, and 46051, which gives 48000. Higher rates end at 48000.
    const std::pair<DWORD, DWORD> cases[] = {
        {8000, 8000},   {9511, 8000},   {9512, 11025},  {11000, 11025}, {13512, 22050}, {27024, 22050}, {27025, 32000},
        {38049, 32000}, {38050, 44100}, {46049, 44100}, {46050, 46050}, {46051, 48000}, {96000, 48000}};
    for (const auto& [rate, snapped] : cases)
        EXPECT_EQ(QVXDShow::SnapRate(rate), snapped) << rate;
}

TEST(MediaFactsRules, ImageSequenceNamesHaveVideoWithoutAFile)
{
    // For an image sequence the name alone decides. An ordinary name with no file behind it gives
    // FALSE and a length of 0, not an error.
    EXPECT_TRUE(QVXDShow::HasVideoStream(u"/nowhere/Screen.QVXImg4"));
    EXPECT_FALSE(QVXDShow::HasVideoStream(u"/nowhere/Screen.avi"));
    EXPECT_FALSE(QVXDShow::HasAudioStream(u"/nowhere/Screen.avi"));
    EXPECT_EQ(QVXDShow::GetStreamLength(u"/nowhere/Screen.avi"), 0);
}

class MediaFacts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the tests can take the tools for
        // granted.
        if (!HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed; media fixtures cannot be made";
    }
    // A fixture of its own name, so that no other test's cache entry answers.
    QString Make(const QString& name, const QStringList& arguments)
    {
        const QString path = m_files.Folder() + QLatin1Char('/') + name;
        // The output path goes last on ffmpeg's command line. A failed run gives an empty string,
        // which callers must check before using the path.
        return RunFFmpeg(arguments + QStringList{path}) ? path : QString();
    }
    MediaFiles m_files;
};

TEST_F(MediaFacts, InformationIsProbedOnceAndThenAnsweredFromTheCache)
{
    const QString path =
        Make(QStringLiteral("Cached.avi"),
             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("testsrc=size=160x120:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("sine=sample_rate=22050:duration=2"), QStringLiteral("-ac"),
              QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
              QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(path.isEmpty());
    // Started at -1, which none of the expected values equals, so an output left unset is noticed.
    int hasVideo = -1, hasAudio = -1, width = -1, height = -1, bits = -1;
    LONGLONG length = -1;
    double fps = -1;
    WAVEFORMATEX pcm{};
    WAVEFORMATEX source{};
    ASSERT_EQ(S_OK, QVXDShow::GetMediaInformation(W(path), &hasVideo, &hasAudio, &length, &width, &height, &fps, &bits,
                                                  &pcm, FALSE, &source));
    EXPECT_EQ(hasVideo, 1);
    EXPECT_EQ(hasAudio, 1);
    EXPECT_EQ(length, 20000000);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_DOUBLE_EQ(fps, 25.0);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(pcm.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(pcm.nSamplesPerSec, 22050u);
    EXPECT_EQ(pcm.nChannels, 2);
    // Two channels of 16 bits make 4 bytes a block, and 22050 blocks a second make the 88200 bytes
    // below.
    EXPECT_EQ(pcm.nBlockAlign, 4);
    EXPECT_EQ(pcm.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(source.wFormatTag, WAVE_FORMAT_PCM);

    // The file goes away: the cache still answers, under any letter case.
    const QString moved = m_files.Folder() + QStringLiteral("/moved.avi");
    ASSERT_TRUE(QFile::rename(path, moved));
    // The file name Cached.avi has 10 characters, so this keeps the folder with its slash and
    // changes the letter case of the name alone.
    const QString otherCase = path.left(path.size() - 10) + QStringLiteral("CACHED.AVI");
    for (const QString& name : {path, otherCase}) {
        SCOPED_TRACE(name.toStdString());
        int v = 0, a = 0, w = 0, h = 0, b = 0;
        LONGLONG l = 0;
        double f = 0;
        WAVEFORMATEX p{};
        ASSERT_EQ(S_OK, QVXDShow::GetMediaInformation(W(name), &v, &a, &l, &w, &h, &f, &b, &p, FALSE, nullptr));
        EXPECT_EQ(std::tie(v, a, l, w, h, b), std::tie(hasVideo, hasAudio, length, width, height, bits));
        EXPECT_DOUBLE_EQ(f, fps);
        // Compares the whole structure, so the cache has to give back the fields that were not
        // checked one by one above too.
        EXPECT_EQ(std::memcmp(&p, &pcm, sizeof p), 0);
        EXPECT_EQ(QVXDShow::GetStreamLength(W(name)), 20000000);
    }
    // Skipping the cache probes again, and the file is gone.
    int v = 0, a = 0, w = 0, h = 0, b = 0;
    LONGLONG l = 0;
    double f = 0;
    // TRUE passes over the cache. The same path answered a moment ago, so the failure shows that
    // the file itself was looked for.
    EXPECT_EQ(E_FAIL, QVXDShow::GetMediaInformation(W(path), &v, &a, &l, &w, &h, &f, &b, nullptr, TRUE, nullptr));
}

TEST_F(MediaFacts, MissingOutputsAreRefused)
{
    int v = 0, a = 0, w = 0, h = 0, b = 0;
    LONGLONG l = 0;
    double f = 0;
    const QString path = m_files.Wav();
    // The cache is skipped here so that an earlier answer cannot hide the refusal. The video flag
    // and the frame rate are required outputs, while the two sound formats may be null, as other
    // tests here pass them.
    EXPECT_EQ(E_FAIL, QVXDShow::GetMediaInformation(W(path), nullptr, &a, &l, &w, &h, &f, &b, nullptr, TRUE, nullptr));
    EXPECT_EQ(E_FAIL, QVXDShow::GetMediaInformation(W(path), &v, &a, &l, &w, &h, nullptr, &b, nullptr, TRUE, nullptr));
    EXPECT_EQ(E_FAIL, QVXDShow::GetVideoDimensions(W(path), &w, nullptr, &f, &b));
    // A file without video has no dimensions.
    w = h = b = 7;
    f = 7;
    EXPECT_EQ(E_FAIL, QVXDShow::GetVideoDimensions(W(path), &w, &h, &f, &b));
    EXPECT_EQ(std::tie(w, h, b), std::make_tuple(0, 0, 0));
    EXPECT_EQ(f, 0.0);
}

TEST_F(MediaFacts, TheLongerStreamIsTheLengthUnlessTheInformationSaysVideo)
{
    const QString path =
        Make(QStringLiteral("LongSound.avi"),
             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("testsrc=size=64x48:rate=10:duration=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("sine=sample_rate=8000:duration=1.5"), QStringLiteral("-c:v"),
              QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(path.isEmpty());
    // The sound lasts 1.5 s and the picture 1 s. The stream length takes the longer, 15000000
    // units, while the media information below reports the picture's 10000000.
    EXPECT_EQ(QVXDShow::GetStreamLength(W(path)), 15000000);
    EXPECT_EQ(QVXDShow::GetMajorTypeLength(W(path), MEDIATYPE_Video), 10000000);
    EXPECT_EQ(QVXDShow::GetMajorTypeLength(W(path), MEDIATYPE_Audio), 15000000);
    int v = 0, a = 0, w = 0, h = 0, b = 0;
    LONGLONG l = 0;
    double f = 0;
    ASSERT_EQ(S_OK, QVXDShow::GetMediaInformation(W(path), &v, &a, &l, &w, &h, &f, &b, nullptr, FALSE, nullptr));
    EXPECT_EQ(l, 10000000);
    // The information call has just reported the shorter length for this path. With the file gone,
    // the stream length must still be 1.5 s, so the two answers must not overwrite each other in
    // the cache.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(QVXDShow::GetStreamLength(W(path)), 15000000); // from the cache
}

TEST_F(MediaFacts, SoundFormatsKeepTheSourceAndSnapThePcmRate)
{
    const QString path =
        Make(QStringLiteral("Odd.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                         QStringLiteral("sine=sample_rate=11000:duration=0.5"), QStringLiteral("-ac"),
                                         QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(path.isEmpty());
    int v = -1, a = -1, w = -1, h = -1, b = -1;
    LONGLONG l = 0;
    double f = -1;
    WAVEFORMATEX pcm{};
    WAVEFORMATEX source{};
    ASSERT_EQ(S_OK, QVXDShow::GetMediaInformation(W(path), &v, &a, &l, &w, &h, &f, &b, &pcm, FALSE, &source));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(a, 1);
    // The source's 0.5 s as ffprobe measures it, in whole milliseconds.
    const ProbedFile probed = Probe(path);
    ASSERT_EQ(probed.streams.size(), 1u);
    // Compared with the probed length and not a fixed number, passed through the same conversion
    // to whole milliseconds.
    EXPECT_EQ(l, QVXDShow::SecondsToLength(probed.streams[0].seconds));
    EXPECT_EQ(std::tie(w, h, b), std::make_tuple(0, 0, 0));
    // The odd rate of 11000 snaps to 11025, and the byte rate has to follow the snapped rate:
    // 11025 blocks of 4 bytes make 44100, where the source's own rate would make 44000.
    EXPECT_EQ(pcm.nSamplesPerSec, 11025u);
    EXPECT_EQ(pcm.nChannels, 2);
    EXPECT_EQ(pcm.nBlockAlign, 4);
    EXPECT_EQ(pcm.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(pcm.cbSize, 0);
    // The source format keeps the file's real rate; only the PCM format is snapped.
    EXPECT_EQ(source.nSamplesPerSec, 11000u);
    EXPECT_EQ(source.wFormatTag, WAVE_FORMAT_PCM);
}

TEST_F(MediaFacts, FourCCOfTheFirstVideoStream)
{
    DWORD fcc = 0;
    ASSERT_EQ(S_OK, QVXDShow::GetVideoFCCHandler(W(m_files.Mpeg4Avi()), &fcc));
    // mmioFOURCC puts the first letter in the lowest byte, so the code reads in order in memory.
    EXPECT_EQ(fcc, mmioFOURCC('F', 'M', 'P', '4'));
    EXPECT_EQ(E_FAIL, QVXDShow::GetVideoFCCHandler(W(m_files.Wav()), &fcc));
}

// Builds the part of the report that comes from the file system: path, length, size and time of
// change. The length stays a placeholder for the caller to replace, since it comes from the media
// and not from the directory entry.
CString Header(const QString& path)
{
    WIN32_FIND_DATAW find{};
    HANDLE h = FindFirstFileW(W(path), &find);
    // ASSERT cannot be used in a function that returns a value, so a missing file is only recorded
    // as a failure here.
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    const CTime written(find.ftLastWriteTime);
    // The high half is widened before the shift, because shifting a 32 bit value by 32 is
    // undefined.
    const ULONGLONG size = (ULONGLONG(find.nFileSizeHigh) << 32) | find.nFileSizeLow;
    return CString(W(path)) + u"\n\n" + u"\nLength:\t\t%LENGTH%" + u"\nSize:\t\t" + FormatByteSize(size, FALSE) +
           u"\nModified:\t\t" + written.Format(u"%x") + u" " + written.Format(u"%X");
}

TEST_F(MediaFacts, FilePropertiesReportEveryPart)
{
    const QString avi = m_files.Mpeg4Avi();
    const QString wmv = m_files.WindowsMedia();
    const QString rgb16 = Make(QStringLiteral("rgb16.avi"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=32x16:rate=10:duration=1"), QStringLiteral("-c:v"),
                                QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb555le")});
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_FALSE(wmv.isEmpty());
    ASSERT_FALSE(rgb16.isEmpty());
    struct Case {
        QString path;
        const char16_t* length;
        const char16_t* audio;
        const char16_t* video;
    };
    // Lengths show hundredths of a second, so 1.5 s reads 0:00:01.50. Frames are length times
    // rate: 2 s at 25 give 50, and 1 s at 10 give 10. A file lacking sound or picture still gets
    // that section, with a line saying there is none.
    const Case cases[] = {
        {avi, u"0:00:02.00",
         u"\n\nAudio Format:\nRate:\t\t22.050 kHz\nSample:\t\t16 Bit\nChannels:\tStereo\nFormat:\t\tPCM",
         u"\n\nVideo Format:\nWidth:\t\t160\nHeight:\t\t120\nColors:\t\t16M\nFrames:\t\t50\nRate:\t\t25.00 "
         u"Frames/Second\nFormat:\t\tMPEG-4 part 2"},
        {rgb16, u"0:00:01.00", u"\n\nAudio Format:\nNo Audio",
         u"\n\nVideo Format:\nWidth:\t\t32\nHeight:\t\t16\nColors:\t\t65536\nFrames:\t\t10\nRate:\t\t10.00 "
         u"Frames/Second\nFormat:\t\tUnknown"},
        {m_files.Wav(), u"0:00:01.50",
         u"\n\nAudio Format:\nRate:\t\t11.025 kHz\nSample:\t\t16 Bit\nChannels:\tMono\nFormat:\t\tPCM",
         u"\n\nVideo Format:\nNone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CString header = Header(c.path);
        header.Replace(u"%LENGTH%", c.length);
        CString report;
        // With both flags FALSE the report has both sections. The first flag leaves out the video
        // section and the second the audio section. The same string is used again for the next
        // calls, so a report must replace the old text and not add to it.
        ASSERT_EQ(S_OK, QVXDShow::GetFileProperties(W(c.path), &report, FALSE, FALSE));
        EXPECT_EQ(report.qt().toStdString(), (header + c.audio + c.video).qt().toStdString());
        ASSERT_EQ(S_OK, QVXDShow::GetFileProperties(W(c.path), &report, TRUE, FALSE));
        EXPECT_EQ(report.qt().toStdString(), (header + c.audio).qt().toStdString());
        ASSERT_EQ(S_OK, QVXDShow::GetFileProperties(W(c.path), &report, FALSE, TRUE));
        EXPECT_EQ(report.qt().toStdString(), (header + c.video).qt().toStdString());
    }
    // Windows Media sound is named by its audio compressor.
    CString report;
    ASSERT_EQ(S_OK, QVXDShow::GetFileProperties(W(wmv), &report, TRUE, FALSE));
    // Only the end is compared: with the video section left out, the sound format is the last line
    // of the report.
    EXPECT_TRUE(report.qt().endsWith(QStringLiteral("\nChannels:\tMono\nFormat:\t\tWindows Media Audio V2")))
        << report.qt().toStdString();
}

TEST_F(MediaFacts, FilePropertiesOfAMissingFileShowAMessageAndLeaveTheReport)
{
    std::vector<QString> shown;
    // Takes the message box's place, so the test does not wait for a user. The handler refers to a
    // local vector and must be removed before that goes out of scope.
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        shown.push_back(call.text);
        return IDOK;
    });
    const QString path = m_files.Folder() + QStringLiteral("/gone.avi");
    // Text put there beforehand, to show that a failing call does not clear or partly fill the
    // report.
    CString report(u"kept");
    EXPECT_EQ(E_FAIL, QVXDShow::GetFileProperties(W(path), &report, FALSE, FALSE));
    tavex::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(report, CString(u"kept"));
    // Exactly one message, and fatal, since the next line reads the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Error: File %1 no longer exists.").arg(path));
}

} // namespace
