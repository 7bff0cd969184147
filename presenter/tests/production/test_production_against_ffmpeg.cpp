// A storyboard of a title, a video clip of a frame-numbered 10 fps recording
// with a tone and a graph clip, with fades and 1-s transitions, produced by
// the production run through the Present player's timeline and read back by
// ffprobe and ffmpeg: custom uncompressed AVI with PCM sound, the lossless
// preset (screen codec, GSM 6.10) decoding to the same frames, and full
// motion video (Windows Media) close to them.
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/ProductionResultsDlg.h>
#include <presenter/ProductionRun.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>
#include <presenter/clips/tests/RecordingDouble.h>
#include <presenter/tests/production/AviFrames.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <reporter/ReportClip.h>

#include <player/PresenterPlayerView.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace tavex::presenter_test;
namespace media = tavex::mediagen;

namespace {

// Builds a storyboard of three clips, produces it with a chosen preset and measures the decoded
// result. The fixture's SetUp writes the recording's media, fills the project and creates the
// player; Produce then runs the production through that player's timeline and returns the file's
// path. Afterwards the tests ask the same player where the clips lie, and turn those times into
// the frames and stretches of sound to examine. The uncompressed file is checked against the clips
// themselves, and then serves as the reference for the lossless and Windows Media files.
constexpr LONGLONG kSecond = 10000000;
// Times on the timeline count 100-nanosecond units, so kSecond is ten million. The helpers below
// assume this one frame size throughout.
constexpr int kWidth = 160, kHeight = 120, kRate = 10;
// Has to agree with the 4 s of tone and the 4 s segment length given in SetUp.
constexpr int kVideoFrames = 40; // 4 s

using tavex::presenter_test::Frame;

// Turns raw decoder output into an image. Anything but exactly 160 x 120 x 3 = 57600 bytes gives a
// null frame, which is how a failed decode shows up in the tests.
Frame FromBottomUpBgr(const QByteArray& bgr)
{
    Frame frame(kWidth, kHeight, QImage::Format_RGB32);
    if (bgr.size() != kWidth * kHeight * 3)
        return {};
    const auto* p = reinterpret_cast<const std::uint8_t*>(bgr.constData());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The rows come bottom first, so image row 0 is read from row 119, at byte 119 * 160 *
            // 3 = 57120.
            const std::uint8_t* q = p + ((kHeight - 1 - y) * kWidth + x) * 3;
            frame.setPixel(x, y, qRgb(q[2], q[1], q[0]));
        }
    return frame;
}

// What ffmpeg decodes at t seconds: the first frame that starts there or
// later.
Frame DecodeAt(const QString& path, double t)
{
    return FromBottomUpBgr(tavex::dshow::testing::DecodeFrameBgr(path, t, kWidth, kHeight));
}

// The largest difference of one channel between the frames, and their PSNR.
int MaxDifference(const Frame& a, const Frame& b)
{
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The worst single channel counts, so one wrong pixel cannot vanish in an average as
            // it could in Psnr.
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Averages the squared error over all pixels and channels and expresses it in decibels, higher
// meaning closer. A mean squared error of about 65, some 8 levels per channel, gives 65025 / 65 or
// roughly 30 dB.
double Psnr(const Frame& a, const Frame& b)
{
    double error = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                error += double(d) * d;
        }
    const double mse = error / (kWidth * kHeight * 3);
    // Equal frames have no error to divide by, so they get a fixed high value.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The file's sound as 8000 Hz mono 16-bit samples.
std::vector<std::int16_t> DecodeSound(const QString& path)
{
    // The samples pass through a temporary file beside the production, removed once read. If
    // ffmpeg fails the result is empty.
    const QString raw = path + QStringLiteral(".pcm");
    std::vector<std::int16_t> samples;
    if (!tavex::dshow::testing::RunFFmpeg({QStringLiteral("-i"), path, QStringLiteral("-vn"), QStringLiteral("-ac"),
                                           QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"),
                                           QStringLiteral("-f"), QStringLiteral("s16le"), raw}))
        return samples;
    QFile file(raw);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        samples.resize(size_t(bytes.size()) / 2);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    QFile::remove(raw);
    return samples;
}

// Root mean square of the samples between two times in seconds; at 8000 Hz, second 2 starts at
// sample 16000. The window is cut to the samples there are, and an empty one gives -1. That value
// would pass a check for silence, so callers must first make sure that the sound is long enough.
double Rms(const std::vector<std::int16_t>& samples, double from, double to)
{
    const size_t a = size_t(std::max(0.0, from * 8000)), b = std::min(samples.size(), size_t(to * 8000));
    if (b <= a)
        return -1;
    // A double, since the squares of just two loud 16-bit samples can exceed a 32-bit integer.
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(b - a));
}

// Asks ffprobe for one entry and returns its bare value, as the csv option leaves out the section
// name. If ffprobe does not run or prints nothing, the string is empty and the caller's comparison
// fails.
QString CodecOf(const QString& path, const QString& stream, const QString& entry)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream,
                 QStringLiteral("-show_entries"), entry, QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

class ProductionAgainstFFmpeg : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (!tavex::dshow::testing::HaveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe are not installed";
        // One-second transitions, half a second of black around the fades.
        CRegKey key;
        // Written before the project is created; the assertion on GetTransitionDuration confirms
        // that the project uses this value.
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        const LONGLONG transition = kSecond;
        key.SetBinaryValue(u"TransitionDuration", &transition, sizeof transition);
        key.Close();
        m_project = std::make_unique<clip_test::ProjectWithRecording>(GUID{0x53, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
        CManagerProject* project = CManagerProject::GetInstance();
        ASSERT_EQ(project->GetTransitionDuration(), kSecond);
        const QString study = tavex::testing::Home() + QStringLiteral("/against");
        // The media files go into RO_DATA under the recording's folder, while SetMedia below
        // receives bare file names and the folder above it.
        const QString data = study + QStringLiteral("/rec1/RO_DATA");
        QDir().mkpath(data);
        project->SetProjectFile(CString(study + QStringLiteral("/Study.tpr")));
        media::AviSpec screen;
        screen.width = kWidth;
        screen.height = kHeight;
        screen.rate = kRate;
        screen.frames = kVideoFrames;
        ASSERT_TRUE(media::WriteFrameNumberedAvi(data + QStringLiteral("/s1.avi"), screen));
        ASSERT_TRUE(media::WriteToneWav(data + QStringLiteral("/a1.wav"), 8000, 1, 4.0, 440.0, 8000));
        auto& recording = *m_project->recording;
        recording.SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {}, {u"a1.wav"},
                           CString(study + QStringLiteral("/rec1")));
        recording.SetSegmentLengths({4 * kSecond});

        m_title = std::make_shared<CTitleClip>();
        m_title->SetName(u"Highlights");
        m_title->SetDuration(2 * kSecond);
        m_video = std::make_shared<CMovieClip>(&recording.GetGUID());
        ASSERT_EQ(m_video->ReadRecordingMedia(0, 4 * kSecond, m_project->recording), 1);
        // Makes the clip carry the recorded tone, which the sound checks look for in its span.
        m_video->SetUseOriginalAudio(TRUE);
        m_graph = std::make_shared<CReportClip>();
        m_graph->SetBackgroundColor(0x00306090);
        m_graph->SetDuration(2 * kSecond);
        // The positions 0, 1 and 2 are the indexes that the tests pass to Range.
        project->InsertStoryboardClip(m_title, 0, 0);
        project->InsertStoryboardClip(m_video, 1, 0);
        project->InsertStoryboardClip(m_graph, 2, 0);
        project->SetStoryboardFadeIn(TRUE, 0);
        project->SetStoryboardFadeOut(TRUE, 0);
        std::vector<std::shared_ptr<CMovieTransition>> transitions;
        project->GetStoryboardTransitions(transitions, 0);
        for (const auto& t : transitions)
            if (t)
                t->SetEnabled(true);

        m_destination = tavex::testing::Home() + QStringLiteral("/videos");
        QDir().mkpath(m_destination);
        m_settings.m_GlobalConfig.m_ProductionFolderMru.Add(CString(m_destination));
        m_settings.m_GlobalConfig.m_UseClipTitlesOrStoryboardNames = TRUE;
        // Produce learns the file's path from the results callback, so showing the results has to
        // be on.
        m_settings.m_GlobalConfig.m_ShowProductionResults = TRUE;

        // The Present player whose timeline the production copies, asked
        // afterwards where the clips lie.
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(640, 480);
        // The player needs a CWnd as parent, so the widget is wrapped in one. The wrapper does not
        // own it, which is why TearDown detaches it.
        m_parentWnd.Attach(m_parent.get());
        m_player = std::make_unique<CPresenterPlayerView>();
        m_player->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &m_parentWnd,
                         AFX_IDW_PANE_FIRST);
        // Called by hand, because no frame window is there to do it.
        m_player->OnInitialUpdate();
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped or failed part way, when no player exists
        // yet.
        if (m_player) {
            // The child window goes first, then the wrapper lets go of the parent widget, which
            // the fixture destroys later.
            m_player->DestroyWindow();
            m_player.reset();
            m_parentWnd.Detach();
        }
        m_title.reset();
        m_video.reset();
        m_graph.reset();
        m_project.reset();
        ProductionTest::TearDown();
    }

    // Produces the storyboard with the preset; the produced file's path.
    QString Produce(int preset)
    {
        CMovieConfig& m = m_settings.m_MovieConfig;
        if (preset == 0) {
            SetPlainAvi(m);
            m.m_nProductionFormat = 0;
            m.m_frameRate.Set(kRate, 1, 1);
            m.m_nBitsPixel = 24;
        } else {
            // Clears what an earlier Produce(0) left behind, since a test calls Produce more than
            // once on the same settings.
            m.ResetToDefaults();
            m.m_nProductionFormat = preset == 2 ? 4 : 0;
        }
        m.m_nMovieConfigType = preset;
        m.m_nMovieSize = 0;
        // Holds the lossless preset to the recording's 10 fps, so that its frames pair up one to
        // one with those of the custom file.
        m.m_nMaxHighlightFrameRate = kRate;
        m.m_bDisableTransitions = FALSE;
        CStoryboardTimelineMaker maker(*CManagerProject::GetInstance(), m_settings, m_player.get());
        CProductionRun run(*CManagerProject::GetInstance(), m_settings, maker);
        // Stands in for the wizard: it chooses storyboard 0 and returns true to go ahead, so no
        // window waits for input.
        run.m_runWizard = [](CManagerSettings&, bool, int, std::vector<int>& chosen) {
            chosen = {0};
            return true;
        };
        std::vector<CProductionResults> results;
        run.m_showResults = [&results](const CProductionResults& r) { results.push_back(r); };
        run.m_prepareDialog = [](CFileWritingProgressDlg& dialog) { dialog.m_nTimerMs = 5; };
        EXPECT_TRUE(run.ProduceStoryboards({0}, {}));
        // Exactly one result with one file is expected; anything else returns an empty path, which
        // the tests assert against.
        if (results.size() != 1 || results[0].files.size() != 1)
            return {};
        return results[0].files[0].first.qt();
    }
    // Seconds of the clip's range on the storyboard's timeline.
    std::pair<double, double> Range(int index)
    {
        LONGLONG start = 0, end = 0;
        EXPECT_TRUE(m_player->GetStoryboardClipRange(index, start, end));
        return {double(start) / kSecond, double(end) / kSecond};
    }

    std::unique_ptr<clip_test::ProjectWithRecording> m_project;
    std::shared_ptr<CTitleClip> m_title;
    std::shared_ptr<CMovieClip> m_video;
    std::shared_ptr<CReportClip> m_graph;
    CManagerSettings m_settings;
    QString m_destination;
    std::unique_ptr<QWidget> m_parent;
    CWnd m_parentWnd;
    std::unique_ptr<CPresenterPlayerView> m_player;
};

// Keeps an enlarged picture for viewing by eye. Nothing is asserted about the saving, so it does
// not affect the outcome.
void Shoot(const Frame& frame, const QString& name)
{
    const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
    QDir().mkpath(folder);
    frame.scaled(kWidth * 3, kHeight * 3).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(ProductionAgainstFFmpeg, UncompressedFramesAndSoundAreTheClipsOnThePreviewTimeline)
{
    const QString path = Produce(0);
    ASSERT_FALSE(path.isEmpty());
    // The sum is 13 s, or 130 frames at 10 fps. The title lies at 1.5 to 3.5 s, the video at 4.5
    // to 8.5 s and the graph at 9.5 to 11.5 s.
    const double length = double(m_player->GetStoryboardPreviewLength()) / kSecond;
    // Fade-in (black and a transition), 2 + 1 + 4 + 1 + 2 s, fade-out.
    EXPECT_NEAR(length, 0.5 + 1 + 10 + 1 + 0.5, 1e-6);
    const auto probed = tavex::dshow::testing::Probe(path);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].width, kWidth);
    EXPECT_EQ(probed.streams[0].height, kHeight);
    EXPECT_NEAR(probed.streams[0].frameRate, kRate, 1e-6);
    EXPECT_EQ(probed.streams[1].codec, QStringLiteral("pcm_s16le"));
    EXPECT_NEAR(double(tavex::dshow::testing::ProbeFrameTimes(path).size()), length * kRate, 1);

    // Title and graph frames are their drawings.
    const auto [titleStart, titleEnd] = Range(0);
    const auto [videoStart, videoEnd] = Range(1);
    const auto [graphStart, graphEnd] = Range(2);
    EXPECT_NEAR(videoStart - titleEnd, 1, 1e-6);
    EXPECT_NEAR(graphStart - videoEnd, 1, 1e-6);
    Frame drawnTitle(kWidth, kHeight, QImage::Format_ARGB32), drawnGraph(kWidth, kHeight, QImage::Format_ARGB32);
    m_title->Draw(drawnTitle);
    m_graph->Draw(drawnGraph);
    // The middle of a clip is a full second away from the transitions at either end.
    const Frame title = DecodeAt(path, (titleStart + titleEnd) / 2);
    const Frame graph = DecodeAt(path, (graphStart + graphEnd) / 2);
    ASSERT_FALSE(title.isNull());
    ASSERT_FALSE(graph.isNull());
    Shoot(title, QStringLiteral("against-title"));
    Shoot(graph, QStringLiteral("against-graph"));
    // One level of rounding is allowed per channel. The drawing is converted first so that both
    // images have the same opaque format.
    EXPECT_LE(MaxDifference(title, drawnTitle.convertToFormat(QImage::Format_RGB32)), 1);
    EXPECT_LE(MaxDifference(graph, drawnGraph.convertToFormat(QImage::Format_RGB32)), 1);

    // Video frames show the recording's frame that their time maps to.
    for (int n : {5, 20, 34}) {
        // DecodeAt takes the first frame that starts at or after the time, so asking a fifth of a
        // frame early makes rounding harmless. For n = 5 that is 4.5 + 0.48 = 4.98 s, which gives
        // the frame at 5.0 s.
        const Frame frame = DecodeAt(path, videoStart + (n - 0.2) / kRate);
        ASSERT_FALSE(frame.isNull());
        const QRgb p = frame.pixel(20, 10);
        EXPECT_EQ(media::FrameNumberOf(qBlue(p), qGreen(p), qRed(p)), n) << n;
    }

    // Half way through a transition each pixel lies between both sides and
    // is neither.
    const Frame videoFirst = DecodeAt(path, videoStart - 0.02);
    // The video ends at 8.5 s; asking for 8.38 s gives the frame at 8.4 s, the clip's last. The
    // line above likewise asks for 4.48 s to get its first, at 4.5 s.
    const Frame videoLast = DecodeAt(path, videoEnd - 0.12);
    struct Side {
        const Frame* before;
        const Frame* after;
        double middle;
        const char* what;
    };
    const Side sides[] = {{&title, &videoFirst, (titleEnd + videoStart) / 2, "title to video"},
                          {&videoLast, &graph, (videoEnd + graphStart) / 2, "video to graph"}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.what);
        const Frame blend = DecodeAt(path, side.middle);
        ASSERT_FALSE(blend.isNull());
        // The distance from the start of the array numbers the pictures 0 and 1; it works because
        // the loop variable is a reference.
        Shoot(blend, QStringLiteral("against-transition-%1").arg(&side - sides));
        int between = 0, differing = 0;
        for (const QPoint at : {QPoint(5, 5), QPoint(150, 110), QPoint(80, 100), QPoint(20, 10)}) {
            const QRgb a = side.before->pixel(at), b = side.after->pixel(at), m = blend.pixel(at);
            for (auto [x, y, z] : {std::tuple{qRed(a), qRed(b), qRed(m)}, std::tuple{qGreen(a), qGreen(b), qGreen(m)},
                                   std::tuple{qBlue(a), qBlue(b), qBlue(m)}}) {
                // Where the two sides are nearly alike, lying between them says little, so such
                // channels are not counted.
                if (std::abs(x - y) < 40)
                    continue;
                ++differing;
                // The margin of 5 keeps a blend that still equals one side from passing. With
                // sides of 20 and 200, the blend has to be from 26 to 194.
                if (z > std::min(x, y) + 5 && z < std::max(x, y) - 5)
                    ++between;
            }
        }
        // Without a single differing channel the comparison below would hold as 0 equals 0.
        ASSERT_GT(differing, 0);
        EXPECT_EQ(between, differing);
    }

    // The tone sounds in the video clip's span only.
    const std::vector<std::int16_t> sound = DecodeSound(path);
    // The sound covers the video, silent past the last clip with sound.
    ASSERT_GE(sound.size(), size_t((length - 0.1) * 8000));
    // Measured from 4.7 to 8.3 s, clear of the transitions. The two quiet windows likewise keep
    // 0.1 s away from the transition next to the video.
    EXPECT_GT(Rms(sound, videoStart + 0.2, videoEnd - 0.2), 2000);
    EXPECT_LT(Rms(sound, titleStart, titleEnd - 0.1), 50);
    EXPECT_LT(Rms(sound, graphStart + 0.1, graphEnd), 50);
}

TEST_F(ProductionAgainstFFmpeg, LosslessIsTheScreenCodecWithGsmAndDecodesToTheUncompressedFrames)
{
    const QString plain = Produce(0);
    const QString lossless = Produce(1);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(lossless.isEmpty());
    // Both files go to the same folder, so this makes sure that the second did not take the first
    // one's place.
    ASSERT_NE(plain, lossless);
    EXPECT_EQ(CodecOf(lossless, QStringLiteral("v:0"), QStringLiteral("stream=codec_tag_string")),
              QStringLiteral("qvxc"));
    EXPECT_EQ(CodecOf(lossless, QStringLiteral("a:0"), QStringLiteral("stream=codec_name")), QStringLiteral("gsm_ms"));
    // At the clips' highest rate, frame for frame the uncompressed video.
    std::vector<long> indexes;
    // Every third frame from 0 to 129, 44 in all, which takes in the fades and transitions as well
    // as the clips.
    for (long n = 0; n < 130; n += 3)
        indexes.push_back(n);
    const std::vector<Frame> expected = ReadAviFrames(plain, indexes, kWidth, kHeight);
    const std::vector<Frame> decoded = ReadAviFrames(lossless, indexes, kWidth, kHeight);
    ASSERT_EQ(expected.size(), indexes.size());
    ASSERT_EQ(decoded.size(), indexes.size());
    // No tolerance here: both files come from the same rendering settings for size and rate, and
    // the codec must return each pixel exactly.
    for (size_t i = 0; i < indexes.size(); ++i)
        EXPECT_EQ(MaxDifference(decoded[i], expected[i]), 0) << indexes[i];
    // The right way up: frame 60 is the recording's frame 15, its number in
    // the upper half.
    const auto at = std::find(indexes.begin(), indexes.end(), 60L);
    // 60 is a multiple of 3 and so is among the indexes. It lies at 6.0 s, 1.5 s into the video
    // clip, hence recording frame 15.
    ASSERT_NE(at, indexes.end());
    // Both files went through the same reader, so a picture upside down in both would still
    // compare equal; reading the number rules that out.
    const QRgb upper = decoded[size_t(at - indexes.begin())].pixel(20, 10);
    EXPECT_EQ(media::FrameNumberOf(qBlue(upper), qGreen(upper), qRed(upper)), 15);
    Shoot(decoded[indexes.size() / 2], QStringLiteral("against-lossless"));
}

TEST_F(ProductionAgainstFFmpeg, FullMotionIsWindowsMediaCloseToTheUncompressedFrames)
{
    const QString plain = Produce(0);
    const QString wmv = Produce(2);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(wmv.isEmpty());
    EXPECT_TRUE(wmv.endsWith(QStringLiteral(".wmv")));
    EXPECT_EQ(CodecOf(wmv, QStringLiteral("v:0"), QStringLiteral("format=format_name")), QStringLiteral("asf"));
    const auto probed = tavex::dshow::testing::Probe(wmv);
    ASSERT_EQ(probed.streams.size(), 2u);
    // The order of the streams is not taken for granted, so the type of the first decides which is
    // which.
    const bool audioFirst = probed.streams[0].type == QStringLiteral("audio");
    const auto& video = probed.streams[audioFirst ? 1 : 0];
    const auto& audio = probed.streams[audioFirst ? 0 : 1];
    EXPECT_EQ(video.codec, QStringLiteral("wmv2"));
    EXPECT_EQ(audio.codec, QStringLiteral("wmav2"));
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    // Here too the sound lasts as long as the video.
    double samples = 0;
    // Adds up the samples of the audio frames; for 13 s at 44100 Hz about 573300 are expected,
    // give or take 0.15 s.
    for (const auto& frame : tavex::dshow::testing::ProbeAudioFrames(wmv))
        samples += frame.samples;
    EXPECT_NEAR(samples / audio.sampleRate, double(m_player->GetStoryboardPreviewLength()) / kSecond, 0.15);
    // One frame of the title at 2.5 s, two of the video at 6.0 and 8.0 s and one of the graph at
    // 10.5 s, all outside the transitions.
    for (int n : {25, 60, 80, 105}) {
        const Frame a = DecodeAt(plain, (n - 0.2) / kRate), b = DecodeAt(wmv, (n - 0.2) / kRate);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull()) << n;
        // This codec loses detail, so closeness is asked for instead of equality.
        EXPECT_GT(Psnr(a, b), 30) << n;
        if (n == 60)
            Shoot(b, QStringLiteral("against-full-motion"));
    }
}
