// Media properties measured on generated files: rounded and exact frame
// rates, bottom-up heights, one detector per file and call, the largest
// audio format, DV, large images fitted to the settings, black video, the
// size at a time, and an empty timeline.
#include "GraphDoubles.h"
#include "LibraryDoubles.h"
#include "TimelineFixture.h"

#include <optional>

#include <media/facts/QVXDSMovieConfig.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>
#include <QImage>

#include <atomic>

using namespace tavex::timeline::testing;

namespace {

// Outlives each test, so SetUp sets it to zero.
std::atomic<int> g_detectors{0};

// Takes the place of the class factory for CLSID_MediaDet: it counts the creation and passes both
// arguments on, so the tests still measure with the library's own detector.
CUnknown* CountingDetector(LPUNKNOWN outer, HRESULT* phr)
{
    ++g_detectors;
    return tavex::dshow::CreateMediaDetInstance(outer, phr);
}

class MediaTest : public TimelineTest
{
protected:
    // The filter library's classes and doubles, as before once the test ends.
    std::optional<CLibraryDoublesScope> m_doubles;
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_doubles.emplace(false);
        // Registered once the scope is open, so that this entry is among the classes the scope
        // puts back. The scope lives until the fixture is destroyed, which is after TearDown.
        tavex::dshow::RegisterBuiltInClass({CLSID_MediaDet, u"MediaDet", CountingDetector, nullptr});
        g_detectors = 0;
    }
    void TearDown() override
    {
        RestoreDetector();
        TimelineTest::TearDown();
    }
    CString Path(const char* name)
    {
        return CString(tavex::testing::Home() + QLatin1Char('/') + QString::fromUtf8(name));
    }
    // Writes ten frames at rate / scale frames per second, so 1497 and 100 give 14.97. The depth
    // follows the direction: 32 bits top-down, 24 bits otherwise. A file of that name is written
    // over, which the once.avi test relies on.
    CString Avi(const char* name, int width, int height, int rate, int scale, bool topDown = false)
    {
        tavex::mediagen::AviSpec recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.rate = rate;
        recipe.scale = scale;
        recipe.frames = 10;
        recipe.topDown = topDown;
        recipe.bits = topDown ? 32 : 24;
        const CString path = Path(name);
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path.qt(), recipe));
        return path;
    }
    // An 8-bit mono PCM WAV of a second.
    CString Wav8(const char* name, int rate)
    {
        // In unsigned 8-bit PCM 128 is the middle, so the file is silent. One channel of one byte
        // makes rate bytes last exactly a second.
        QByteArray data(rate, char(128));
        QByteArray riff("RIFF");
        auto u32 = [](QByteArray& b, quint32 v) {
            for (int i = 0; i < 4; ++i)
                b.append(char((v >> (8 * i)) & 0xFF));
        };
        auto u16 = [](QByteArray& b, quint16 v) {
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
        };
        // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the fmt chunk, 8
        // for the data header, plus the samples. At 44100 Hz that is 36 + 44100 = 44136.
        u32(riff, quint32(36 + data.size()));
        riff += "WAVEfmt ";
        u32(riff, 16);
        u16(riff, 1);
        u16(riff, 1);
        u32(riff, quint32(rate));
        u32(riff, quint32(rate));
        u16(riff, 1);
        u16(riff, 8);
        riff += "data";
        u32(riff, quint32(data.size()));
        riff += data;
        const CString path = Path(name);
        QFile f(path.qt());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(riff);
        return path;
    }
    CComPtr<IAMTimelineTrack> AudioTrack(QVXDSTimeline& t)
    {
        CComPtr<IAMTimelineGroup> group;
        // The first call makes the group and later calls find it, so the tracks share one group.
        // The group's own 8000 Hz is below both test files, so a result of 44100 Hz cannot come
        // from it.
        if (FAILED(t.GetAudioGroup(&group))) {
            WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
            EXPECT_EQ(t.CreateAudioGroup(&wfx), S_OK);
            t.GetAudioGroup(&group);
        }
        CComPtr<IAMTimelineComp> comp;
        t.AddCompToGroup(group, &comp, -1);
        CComPtr<IAMTimelineTrack> track;
        t.AddTrackToComp(comp, &track, -1);
        return track;
    }
};

// Starts at -1 so that a value GetMaxProperties leaves unwritten fails the comparison instead of
// passing for the zero of an empty timeline.
struct Max {
    int width = -1, height = -1, depth = -1;
    double fps = -1;
};

Max MaxOf(QVXDSTimeline& t)
{
    Max m;
    EXPECT_EQ(t.GetMaxProperties(&m.width, &m.height, &m.fps, &m.depth), S_OK);
    return m;
}

} // namespace

TEST_F(MediaTest, AnEmptyTimelineHasNoSizeAndTheDefaultSound)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    const Max m = MaxOf(t);
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.fps, 0.0);
    EXPECT_EQ(m.depth, 0);
    WAVEFORMATEX wfx{};
    ASSERT_EQ(t.GetMaxAudioFormat(&wfx), S_OK);
    EXPECT_EQ(wfx.nSamplesPerSec, 22050u);
    EXPECT_EQ(wfx.nChannels, 1);
    EXPECT_EQ(wfx.wBitsPerSample, 16);
    EXPECT_EQ(wfx.nBlockAlign, 2);
    EXPECT_EQ(wfx.nAvgBytesPerSec, 44100u);
}

TEST_F(MediaTest, TheLargestRateIsRoundedAndAFilesRateIsNot)
{
    // 1497 / 100 is 14.97 frames per second. The timeline's maximum rounds it to 15, while
    // GetFrameRate must give the file's rate to within a millionth.
    const CString clip = Avi("slow.avi", 320, 240, 1497, 100);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    AddSource(t, AddVideoTrack(t), clip, 0, kSecond / 2, 0, kSecond / 2);
    const Max m = MaxOf(t);
    EXPECT_EQ(m.fps, 15.0);
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 240);
    EXPECT_EQ(m.depth, 24);
    double fps = 0;
    ASSERT_EQ(t.GetFrameRate(clip, &fps), S_OK);
    EXPECT_NEAR(fps, 14.97, 1e-6);
    EXPECT_EQ(t.GetFrameRate(CString(), &fps), E_FAIL);
    EXPECT_EQ(t.GetFrameRate(clip, nullptr), E_FAIL);
}

TEST_F(MediaTest, ABottomUpOrTopDownSourceCountsItsHeightPositive)
{
    // A top-down bitmap carries a negative height in its header, yet both the maximum and the size
    // at a time must say 600.
    const CString clip = Avi("topdown.avi", 800, 600, 30, 1, true);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    AddSource(t, AddVideoTrack(t), clip, 0, kSecond / 4, 0, kSecond / 4);
    const Max m = MaxOf(t);
    EXPECT_EQ(m.width, 800);
    EXPECT_EQ(m.height, 600);
    int w = 0, h = 0;
    ASSERT_EQ(t.GetResolutionAtTime(0, &w, &h), S_OK);
    EXPECT_EQ(h, 600);
}

TEST_F(MediaTest, OneFileUsedThreeTimesIsOpenedOnceUntilItChanges)
{
    const CString clip = Avi("once.avi", 160, 120, 30, 1);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, clip, 0, kSecond / 10, 0, kSecond / 10);
    AddSource(t, track, clip, kSecond / 10, kSecond / 5, 0, kSecond / 10);
    AddSource(t, AddVideoTrack(t), CString(clip.qt().toUpper()), 0, kSecond / 10, 0, kSecond / 10);
    // Set to zero after the sources are added, so that only the openings made by measuring count.
    // One opening means that the path in capitals is taken for the same file, and the second MaxOf
    // must answer from what the first one kept.
    g_detectors = 0;
    MaxOf(t);
    EXPECT_EQ(g_detectors.load(), 1);
    MaxOf(t);
    EXPECT_EQ(g_detectors.load(), 1);
    // Written over at another size, the file is measured again.
    Avi("once.avi", 320, 240, 30, 1);
    const Max m = MaxOf(t);
    EXPECT_EQ(g_detectors.load(), 2);
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 240);
}

TEST_F(MediaTest, TheLargestAudioFormatTakesRateAndChannelsApart)
{
    const CString mono8 = Wav8("mono8.wav", 44100);
    const CString stereo(Path("stereo.wav"));
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(stereo.qt(), 22050, 2, 1.0, 440.0, 8000));
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    AddSource(t, AudioTrack(t), mono8, 0, kSecond, 0, kSecond);
    AddSource(t, AudioTrack(t), stereo, 0, kSecond, 0, kSecond);
    WAVEFORMATEX wfx{};
    // Rate, channels and depth are each the largest found: 44100 Hz from the mono file, two
    // channels and 16 bits from the stereo one. Neither source has this format, so its sizes are
    // worked out anew: 2 * 2 = 4 bytes a block and 44100 * 4 = 176400 a second.
    ASSERT_EQ(t.GetMaxAudioFormat(&wfx), S_OK);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wfx.nSamplesPerSec, 44100u);
    EXPECT_EQ(wfx.nChannels, 2);
    EXPECT_EQ(wfx.wBitsPerSample, 16);
    EXPECT_EQ(wfx.nBlockAlign, 4);
    EXPECT_EQ(wfx.nAvgBytesPerSec, 176400u);
}

TEST_F(MediaTest, DvCountsAs720By480)
{
    UseSizeDetector();
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    AddSource(t, AddVideoTrack(t), u"first-640x480.avi", 0, kSecond, 0, kSecond);
    AddSource(t, AddVideoTrack(t), u"clip-dv.avi", 0, kSecond, 0, kSecond);
    const Max m = MaxOf(t);
    EXPECT_EQ(m.width, 720);
    EXPECT_EQ(m.height, 480);
    EXPECT_EQ(m.depth, 32);
}

TEST_F(MediaTest, ALargeImageIsFittedToTheLargestImageSize)
{
    const CString image = Path("wide.png");
    QImage picture(3200, 1200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(image.qt()));
    QVXDSMovieConfig config;
    config.SetInt(u"MaxImageWidth", 1600);
    config.SetInt(u"MaxImageHeight", 1200);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    t.SetMovieConfig(&config);
    AddSource(t, AddVideoTrack(t), image + u".QVXImg4", 0, kSecond, 0, kSecond);
    // Both limits hold and the shape is kept: the width needs a factor of one half, the height
    // already fits, and the smaller factor applied to both gives 1600 x 600.
    const Max m = MaxOf(t);
    EXPECT_EQ(m.width, 1600);
    EXPECT_EQ(m.height, 600);
}

TEST_F(MediaTest, ATrackOfBlackVideoMeasures800By600WithItsExtent)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    CComPtr<IAMTimelineObj> black;
    ASSERT_EQ(t.GetTimeline()->CreateEmptyNode(&black, TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
    ASSERT_EQ(black->SetSubObjectGUID(CLSID_ColorSource), S_OK);
    ASSERT_EQ(black->SetStartStop(2 * kSecond, 5 * kSecond), S_OK);
    ASSERT_EQ(track->SrcAdd(black), S_OK);
    int w = 0, h = 0;
    REFERENCE_TIME start = 0, stop = 0;
    ASSERT_EQ(t.GetVidTrackInfo(0, &w, &h, &start, &stop), S_OK);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(start, 2 * kSecond);
    EXPECT_EQ(stop, 5 * kSecond);
    // Track 3 does not exist. The width still held 800 from the call before, so the zero shows
    // that a failed call clears it.
    EXPECT_EQ(t.GetVidTrackInfo(3, &w, &h, &start, &stop), E_FAIL);
    EXPECT_EQ(w, 0);
}

TEST_F(MediaTest, TheSizeAtATimeTakesTheSourceThatStartsThere)
{
    const CString small = Avi("small.avi", 160, 120, 30, 1);
    const CString large = Avi("large.avi", 320, 240, 30, 1);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    AddSource(t, track, small, 0, kSecond / 5, 0, kSecond / 5);
    AddSource(t, track, large, kSecond / 5, kSecond / 3, 0, kSecond / 10);
    // A source covers its start but not its stop. One unit before kSecond / 5 is still the small
    // clip, kSecond / 5 itself is the large one, and the stop of the last source fails with a
    // width of zero.
    struct Case {
        REFERENCE_TIME at;
        HRESULT hr;
        int width;
    } cases[] = {{0, S_OK, 160}, {kSecond / 5 - 1, S_OK, 160}, {kSecond / 5, S_OK, 320}, {kSecond / 3, E_FAIL, 0}};
    for (const Case& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(t.GetResolutionAtTime(c.at, &w, &h), c.hr) << c.at;
        EXPECT_EQ(w, c.width) << c.at;
    }
}
