// The production file writer: output sizes by the settings, the side WAV
// path, an AVI with its INFO tags read back by ffprobe, a failed run that
// fails the write, and a sound write whose start equals its stop.
#include <media/QVXDSFileWriter.h>
#include <media/tests/ClipTimeline.h>
#include <media/tests/WriterPolling.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/ComPtr.h>

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_file_writer {

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

// Gives each test a writer over a short clip timeline with sound, which the tests measure as 2 s
// of 160 by 120 at 30 frames a second.
class FileWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        m_timeline = tavex::media::testing::MakeClipTimeline(true);
        ASSERT_TRUE(m_timeline);
        tavex::media::testing::SetPlainAviSettings(m_settings);
        // The writer is given the address of the settings, and tests change them after this call,
        // so m_settings must outlive the writer's use of it.
        m_writer.SetProductionSettings(&m_settings, u"Highlights", nullptr);
        m_writer.SetSource(m_timeline.get());
    }
    static LONG WaitForEnd(IGraphBuilder* graph)
    {
        // If the 30 s pass without an end, the code is not EC_COMPLETE, so a stalled graph fails
        // the caller's comparison.
        LONG code = 0;
        CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(30000, &code);
        return code;
    }

    std::unique_ptr<QVXDSTimeline> m_timeline;
    QVXDSMovieConfig m_settings;
    // Declared after the timeline and the settings it points to, so it is destroyed before them.
    QVXDSFileWriter m_writer;
};

// Mode 2 takes the given width and height, mode 1 a standard size by index, mode 3 a preset, and
// mode 0 the timeline's own 160 by 120. Format 4 rounds each side up to a multiple of four: 322 by
// 241 becomes 324 by 244, while 320 by 240 stays. Format 0 leaves odd sizes alone.
TEST_F(FileWriter, OutputSizesFollowTheSettingsAndWindowsMediaRoundsUpToFour)
{
    struct Case {
        int format, mode, index, preset, width, height;
        QSize expected;
    };
    const Case cases[] = {
        {4, 2, 0, 0, 322, 241, {324, 244}}, {0, 2, 0, 0, 322, 241, {322, 241}}, {4, 2, 0, 0, 320, 240, {320, 240}},
        {0, 1, 12, 0, 0, 0, {640, 480}},    {0, 1, 24, 0, 0, 0, {1400, 1050}},  {0, 3, 0, 2, 0, 0, {800, 600}},
        {0, 0, 0, 0, 0, 0, {160, 120}},
    };
    for (const Case& c : cases) {
        m_settings.m_nProductionFormat = c.format;
        m_settings.m_nMovieSize = c.mode;
        m_settings.m_nStdSizeIndex = static_cast<DWORD>(c.index);
        m_settings.m_nMoviePresetSize = c.preset;
        m_settings.m_nMovieWidth = static_cast<DWORD>(c.width);
        m_settings.m_nMovieHeight = static_cast<DWORD>(c.height);
        int w = 0, h = 0;
        ASSERT_EQ(m_writer.GetOutputSize(&w, &h), S_OK);
        EXPECT_EQ(QSize(w, h), c.expected) << c.format << " " << c.mode;
    }
}

// Only the last extension is replaced, so a.b.avi keeps its a.b, and a name without an extension
// has .wav added.
TEST(FileWriterNames, TheSideSoundFileReplacesTheExtension)
{
    struct Case {
        const char16_t* path;
        const char16_t* wav;
    };
    const Case cases[] = {
        {u"/out/x.velv", u"/out/x.wav"}, {u"/out/a.b.avi", u"/out/a.b.wav"}, {u"/out/noext", u"/out/noext.wav"}};
    for (const Case& c : cases)
        EXPECT_EQ(QVXDSFileWriter::SideWavPath(CString(c.path)), CString(c.wav))
            << QString::fromUtf16(c.path).toStdString();
}

TEST_F(FileWriter, AnAviHasEveryFrameTheSoundAndItsInfoTags)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    m_settings.m_strAuthor = u"Lab";
    m_settings.m_strTitle = u"Checkout";
    m_settings.m_strCopyright = u"(c) Lab";
    const CString path(tavex::testing::Home() + QStringLiteral("/movie.avi"));
    // Returns while the graph is still running. The test therefore waits for the end on the graph
    // itself and then calls StopWriting, after which the file can be probed.
    ASSERT_EQ(m_writer.WriteAviToFile(path, TRUE, nullptr), S_OK);
    EXPECT_TRUE(m_writer.IsWriting());
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(m_writer.GetFilterGraph(&graph), S_OK);
    EXPECT_EQ(WaitForEnd(graph), EC_COMPLETE);
    EXPECT_EQ(m_writer.StopWriting(), S_OK);
    EXPECT_FALSE(m_writer.IsWriting());

    const auto probed = tavex::dshow::testing::Probe(path.qt());
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].width, 160);
    EXPECT_NEAR(probed.streams[0].seconds, 2.0, 0.05);
    // 2 s at 30 frames a second make 60 frames, each with its own time in the file.
    EXPECT_EQ(tavex::dshow::testing::ProbeFrameTimes(path.qt()).size(), 60u);
    EXPECT_EQ(probed.streams[1].type, QLatin1String("audio"));
    const QJsonObject tags = probed.tags;
    // The settings' names differ from the probed ones: the author comes back as artist and the
    // title as subject.
    EXPECT_EQ(tags[QStringLiteral("artist")].toString(), QStringLiteral("Lab"));
    EXPECT_EQ(tags[QStringLiteral("subject")].toString(), QStringLiteral("Checkout"));
    EXPECT_EQ(tags[QStringLiteral("copyright")].toString(), QStringLiteral("(c) Lab"));
}

TEST_F(FileWriter, ARunThatCannotOpenItsFileFailsTheWrite)
{
    // A folder where the file should go refuses the open.
    const CString path(tavex::testing::Home() + QStringLiteral("/blocked.avi"));
    QDir().mkpath(path.qt());
    EXPECT_TRUE(FAILED(m_writer.WriteAviToFile(path, TRUE, nullptr)));
    // A write that fails to start must not leave the writer marked as writing.
    EXPECT_FALSE(m_writer.IsWriting());
    EXPECT_TRUE(QFileInfo(path.qt()).isDir());
}

TEST_F(FileWriter, ASoundWriteWithStartEqualToStopWritesTheWholeTimeline)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    const CString path(tavex::testing::Home() + QStringLiteral("/sound.wav"));
    // Both times are 1 s, yet an empty range stands for no range, so the file has the full 2 s. No
    // window is passed here, and the call returns only when the write is over, as the next check
    // shows.
    ASSERT_EQ(m_writer.WriteAudioToFile(path, nullptr, nullptr, kSecond, kSecond), S_OK);
    EXPECT_FALSE(m_writer.IsWriting());
    const auto probed = tavex::dshow::testing::Probe(path.qt());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_NEAR(probed.streams[0].seconds, 2.0, 0.05);
}

TEST_F(FileWriter, TheWritePositionOfASoundWriteGrowsToItsEnd)
{
    // The progress window the graph's events go to.
    QWidget window;
    REFERENCE_TIME position = -1;
    // With no write going on the call answers S_FALSE and sets the position to 0; the -1
    // beforehand shows that it really writes it.
    EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
    EXPECT_EQ(position, 0);
    const CString path(tavex::testing::Home() + QStringLiteral("/polled.wav"));
    // Given a window, the same call returns with the write still running, which is what lets the
    // position be polled.
    ASSERT_EQ(m_writer.WriteAudioToFile(path, reinterpret_cast<HWND>(&window), nullptr, 0, 0), S_OK);
    EXPECT_TRUE(m_writer.IsWriting());
    const tavex::media::testing::PolledWrite polled = tavex::media::testing::PollUntilTheEnd(m_writer, 2);
    EXPECT_EQ(polled.endCode, EC_COMPLETE);
    ASSERT_FALSE(polled.positions.empty());
    EXPECT_TRUE(std::is_sorted(polled.positions.begin(), polled.positions.end()));
    // The last position may be up to a tenth of a second away from the 2 s end; the AVI test below
    // allows only one frame.
    EXPECT_NEAR(double(polled.positions.back()), double(2 * kSecond), double(kSecond / 10));
    EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
    EXPECT_EQ(position, 0);
}

TEST_F(FileWriter, TheWritePositionOfAnAviWriteGrowsToItsEnd)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    // Written as it comes, and interleaved by frames.
    const int interleaved[] = {FALSE, TRUE};
    for (const int interleave : interleaved) {
        SCOPED_TRACE(interleave ? "interleaved" : "as it comes");
        m_settings.m_bAviEncodeAudio = TRUE;
        // Only this setting differs between the two turns. The by-frames setting stays on in both.
        m_settings.m_bInterleave = interleave;
        m_settings.m_bInterleaveByFrames = TRUE;
        QWidget window;
        REFERENCE_TIME position = -1;
        EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
        EXPECT_EQ(position, 0);
        // FALSE and TRUE go into the name as 0 and 1, so each turn writes a file of its own,
        // polled0.avi and polled1.avi.
        const CString path(tavex::testing::Home() + QStringLiteral("/polled%1.avi").arg(interleave));
        ASSERT_EQ(m_writer.WriteAviToFile(path, TRUE, reinterpret_cast<HWND>(&window)), S_OK);
        EXPECT_TRUE(m_writer.IsWriting());
        const tavex::media::testing::PolledWrite polled = tavex::media::testing::PollUntilTheEnd(m_writer, 2);
        EXPECT_EQ(polled.endCode, EC_COMPLETE);
        // A sorted list may hold equal values, so at least two positions are needed, with the
        // first below the last, to show that the position really grew.
        ASSERT_GE(polled.positions.size(), 2u);
        EXPECT_TRUE(std::is_sorted(polled.positions.begin(), polled.positions.end()));
        EXPECT_LT(polled.positions.front(), polled.positions.back());
        // The end is within a frame (30 per second) of the duration.
        EXPECT_NEAR(double(polled.positions.back()), double(2 * kSecond), double(kSecond / 30));
        position = -1;
        EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
        EXPECT_EQ(position, 0);
        // Both ways of writing must give one video and one sound stream.
        ASSERT_EQ(tavex::dshow::testing::Probe(path.qt()).streams.size(), 2u);
    }
}

} // namespace

} // namespace test_file_writer
