// The file writer's SWF route with the real SWF Writer: a 5-s timeline of
// numbered frames with a tone becomes a movie whose composed frames show
// their numbers and whose sound FFmpeg decodes.
#include <media/QVXDSFileWriter.h>

#include <filters/FilterFactories.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Times are in DirectShow's 100-ns units, so the 5-s ranges below end at 50,000,000.
constexpr REFERENCE_TIME kSecond = 10000000;

// Runs the Python reader with the given arguments and parses its standard output as one JSON
// object. A failed start, a run over 120 s or output that is not JSON gives an empty object, which
// the test then sees as a movie of 0 frames.
QJsonObject Read(const QStringList& args)
{
    QProcess reader;
    reader.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                 QStringList{tavex::testing::SourceDir() + QStringLiteral("/filters/tests/swf_reader.py")} + args);
    reader.waitForFinished(120000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

TEST(SwfRoute, ANumberedTimelineWithAToneBecomesAMovieOfItsFramesAndSound)
{
    tavex::dshow::RegisterSystemFilters();
    tavex::timeline::testing::RegisterLibraryFilters();
    // Registered by hand under its CLSID and removed again after the write, so the class does not
    // stay registered for other tests in the process.
    tavex::dshow::RegisterBuiltInClass({CLSID_SWFWriter, u"SWF Writer", tavex::filters::CreateSWFWriter, nullptr});
    const QString home = tavex::testing::Home();
    tavex::mediagen::AviSpec recipe;
    recipe.width = 160;
    recipe.height = 120;
    // 50 frames at 10 a second last 5 s, the length of the tone and of both source ranges below.
    recipe.rate = 10;
    recipe.frames = 50;
    ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(home + "/clip.avi", recipe));
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(home + "/tone.wav", 22050, 1, 5, 440.0, 8000));

    QVXDSTimeline timeline(nullptr, TRUE, TRUE);
    ASSERT_EQ(timeline.SetVideoGroupFormat(160, 120, 10), S_OK);
    CComPtr<IAMTimelineComp> video;
    timeline.GetVideoComp(&video, timeline.GetVideoCompNum());
    CComPtr<IAMTimelineTrack> track;
    timeline.AddTrackToComp(video, &track, -1);
    CComBSTR clip{CString(home + "/clip.avi")};
    ASSERT_EQ(timeline.AddSourceToTrack(track, clip, 0, 5 * kSecond, 0, 5 * kSecond, FALSE, 0), S_OK);
    // Mono 16-bit PCM: a block is 2 bytes, and 22050 blocks a second make 44100 bytes.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    ASSERT_EQ(timeline.CreateAudioGroup(&wfx), S_OK);
    CComPtr<IAMTimelineGroup> group;
    timeline.GetAudioGroup(&group);
    CComPtr<IAMTimelineComp> comp;
    timeline.AddCompToGroup(group, &comp, -1);
    CComPtr<IAMTimelineTrack> sound;
    timeline.AddTrackToComp(comp, &sound, -1);
    CComBSTR tone{CString(home + "/tone.wav")};
    ASSERT_EQ(timeline.AddSourceToTrack(sound, tone, 0, 5 * kSecond, 0, 5 * kSecond, FALSE, 0), S_OK);

    QVXDSMovieConfig settings;
    settings.m_nProductionFormat = 8;
    settings.m_nBitsPixel = 32;
    settings.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::calloc(1, sizeof(WAVEFORMATEX)));
    *settings.m_pAudioFormat = wfx;
    FrameRateInfo rate;
    rate.Set(10, 1, 1);
    CSWFSettings swf;
    swf.JpegEnabled = 0;
    QVXDSFileWriter writer;
    writer.m_strSwfText1 = CString(home + "/templates");
    writer.m_strSwfText2 = CString(home + "/Highlights.swf");
    writer.SetProductionSettings(&settings, nullptr, u"Highlights", &swf, &rate);
    writer.SetSource(&timeline);
    const CString path(home + "/movie.swf");
    ASSERT_EQ(writer.WriteAviToFile(path, TRUE, nullptr), S_OK);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(writer.GetFilterGraph(&graph), S_OK);
    LONG code = 0;
    // WriteAviToFile returns while the graph still runs, so the test waits here before it stops
    // the writer. If 60 s pass first, the code is not EC_COMPLETE and the next check fails.
    CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(60000, &code);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(writer.StopWriting(), S_OK);
    tavex::dshow::UnregisterBuiltInClass(CLSID_SWFWriter);

    const QJsonObject movie = Read({path.qt(), "--compose", "160", "120", "--pixel", "80", "20"});
    const QJsonArray frames = movie.value("frames").toArray();
    ASSERT_EQ(frames.size(), 50);
    // Each entry is the red, green and blue of pixel (80, 20) in one composed frame. FrameNumberOf
    // takes blue first, so the indexes run 2, 1, 0.
    for (int i = 0; i < 50; ++i) {
        const QJsonArray rgb = frames[i].toArray();
        EXPECT_EQ(
            tavex::mediagen::FrameNumberOf(uint8_t(rgb[2].toInt()), uint8_t(rgb[1].toInt()), uint8_t(rgb[0].toInt())),
            i)
            << "frame " << i;
    }
    // Counts the tags with code 19; the movie must hold one for each of its 50 frames.
    int blocks = 0;
    for (const QJsonValue& t : movie.value("tags").toArray())
        blocks += t.toObject().value("code").toInt() == 19;
    EXPECT_EQ(blocks, 50);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path.qt(), "-map", "0:a", "-f", "s16le", "-"});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    // A frame lasts a tenth of a second: 2205 samples of 2 bytes, or 4410 bytes. All 50 make
    // 220,500 bytes, exactly 5 s of sound.
    EXPECT_EQ(ffmpeg.readAllStandardOutput().size(), 50 * 4410);
}

} // namespace
