// Windows Media output: profile files found by name in a folder (separator
// added, first of a name, any case, damaged texts skipped), profile bytes
// checked as UTF-16, the open 0 x 0 size the only one filled in, and a
// production of a timeline without sound read back by ffprobe.
#include <media/QVXDSFileWriter.h>
#include <media/tests/ClipTimeline.h>
#include <media/tests/WriterPolling.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/wmf/AsfWriter.h>

#include <platform/com/ComPtr.h>
#include <platform/win/FileSystem.h>
#include <platform/win/Modules.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using tavex::media::testing::PolledWrite;
using tavex::media::testing::PollUntilTheEnd;

// A profile text of the layer's form: WMA2 sound and WMV2 video of a size.
QString ProfileText(const QString& name, int width, int height, const QString& description = QString())
{
    // Each arg() call fills the lowest marker still left, so the calls must keep the order name,
    // width, height, description, although %4 stands before %2 in the text. Nothing is escaped for
    // XML: a name or description with a quote or an ampersand would break the profile. A width and
    // height of 0 leave the video size open.
    return QStringLiteral(
               R"(<profile version="458752" name="%1" description="%4">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream"
                inputname="Audio409" bitrate="64000" bufferwindow="3000">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8000" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata=""/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream"
                inputname="Video409" bitrate="400000" bufferwindow="5000">
    <videomediaprops maxkeyframespacing="30000000" quality="75"/>
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="400000" dwbiterrorrate="0" avgtimeperframe="333333">
        <rcsource left="0" top="0" right="0" bottom="0"/>
        <rctarget left="0" top="0" right="0" bottom="0"/>
        <bitmapinfoheader biwidth="%2" biheight="%3" biplanes="1" bibitcount="24" bicompression="WMV2" bisizeimage="0"
                          bixpelspermeter="0" biypelspermeter="0" biclrused="0" biclrimportant="0"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)")
        .arg(name)
        .arg(width)
        .arg(height)
        .arg(description);
}

// Two bytes for each UTF-16 unit in the machine's own order, with neither a byte-order mark nor a
// closing zero. The 10 characters of "<profile/>" become 20 bytes.
QByteArray Utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
// failed but runs on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Asks twice: the call without a buffer gives the length, which counts the closing zero, and the
// second fills a buffer of that length. The conversion at the end depends on that zero, since it
// is given no length.
QString Description(IWMProfile* profile)
{
    DWORD length = 0;
    EXPECT_EQ(profile->GetDescription(nullptr, &length), S_OK);
    std::vector<WCHAR> text(length, 0);
    EXPECT_EQ(profile->GetDescription(text.data(), &length), S_OK);
    return QString::fromUtf16(text.data());
}

// Gives the size in the first video stream's format header, with 0 where the profile leaves it
// open. A profile without a video stream gives an invalid QSize of -1 x -1, which cannot be
// mistaken for an open 0 x 0.
QSize VideoSize(IWMProfile* profile)
{
    DWORD count = 0;
    profile->GetStreamCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        CComPtr<IWMStreamConfig> stream;
        GUID kind{};
        profile->GetStream(i, &stream);
        stream->GetStreamType(&kind);
        if (kind != WMMEDIATYPE_Video)
            continue;
        CComQIPtr<IWMMediaProps> props(stream.p);
        DWORD size = 0;
        // The media type varies in length because its format block comes with it, so the size is
        // asked for first and the buffer made to fit.
        props->GetMediaType(nullptr, &size);
        std::vector<BYTE> bytes(size);
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
        props->GetMediaType(type, &size);
        VIDEOINFOHEADER vih;
        // Copied out instead of cast, because pbFormat is a plain byte pointer with no promise of
        // the header's alignment.
        std::memcpy(&vih, type->pbFormat, sizeof vih);
        return QSize(vih.bmiHeader.biWidth, vih.bmiHeader.biHeight);
    }
    return {};
}

// Gives each test a profile folder below the test home and the means to fill and list it. The
// folder's path has no separator at its end, which the search tests rely on.
class WMProfiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        m_folder = tavex::testing::Home() + QStringLiteral("/profiles");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void Write(const QString& file, const QByteArray& bytes) { WriteBytes(m_folder + QLatin1Char('/') + file, bytes); }
    // The names of the folder's ".prx" files in the order the search meets them.
    QStringList SearchOrder()
    {
        QStringList names;
        WIN32_FIND_DATAW found{};
        // The file system decides this order, which need not be alphabetical. The tests therefore
        // ask through the same kind of search instead of assuming that a.prx comes first. No match
        // gives an invalid handle and so an empty list.
        HANDLE find = FindFirstFileW(CString(m_folder + QStringLiteral("/*.prx")).GetString(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names << QString::fromUtf16(found.cFileName);
        while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }
    QString m_folder;
};

TEST(ProfileBytes, OnlyEvenValidUtf16IsTakenAndEndsWithAZero)
{
    // An input that is taken must give the expected text; for one that is refused only the result
    // is checked, and its text is left unread.
    struct Case {
        const char* label;
        QByteArray bytes;
        bool taken;
        QString text;
    };
    const QByteArray plain = Utf16Bytes(QStringLiteral("<profile/>"));
    QByteArray bom("\xFF\xFE", 2);
    QByteArray lone = plain;
    // The length of 2 has to be given: the bytes begin with a zero, so as a plain C string they
    // would count as empty and append nothing.
    lone.append("\x00\xD8", 2); // a high surrogate with no low one
    const Case cases[] = {
        {"plain", plain, true, QStringLiteral("<profile/>")},
        {"byte-order mark dropped", bom + plain, true, QStringLiteral("<profile/>")},
        {"odd length", plain + QByteArray("x"), false, {}},
        {"unpaired surrogate", lone, false, {}},
        {"empty", QByteArray(), true, QString()},
    };
    for (const Case& c : cases) {
        std::vector<WCHAR> text;
        const bool taken =
            ProfileTextFromBytes(reinterpret_cast<const BYTE*>(c.bytes.constData()), size_t(c.bytes.size()), text);
        EXPECT_EQ(taken, c.taken) << c.label;
        if (!c.taken)
            continue;
        // Must come before back(), which is undefined on an empty vector. Even the empty input has
        // to yield one element, the closing zero.
        ASSERT_FALSE(text.empty()) << c.label;
        EXPECT_EQ(text.back(), 0) << c.label;
        EXPECT_EQ(QString::fromUtf16(text.data()), c.text) << c.label;
    }
}

TEST_F(WMProfiles, AFolderWithoutASeparatorIsSearchedAndTheNameMatchesInAnyCase)
{
    Write(QStringLiteral("other.prx"), Utf16Bytes(ProfileText(QStringLiteral("Other"), 0, 0)));
    // Only this file is described as "wanted", so the description read back shows which of the two
    // files was loaded.
    Write(QStringLiteral("screen.prx"),
          Utf16Bytes(ProfileText(QStringLiteral("Screen Video"), 0, 0, QStringLiteral("wanted"))));
    // Guards the test's own premise: with a separator already there, the search would not have to
    // add one.
    ASSERT_FALSE(m_folder.endsWith(QLatin1Char('/')));
    for (const char16_t* asked : {u"Screen Video", u"SCREEN video", u"screen video"}) {
        CComPtr<IWMProfile> profile;
        ASSERT_EQ(FindProfileFile(CString(asked), TRUE, &profile, CString(m_folder)), S_OK)
            << QString::fromUtf16(asked).toStdString();
        EXPECT_EQ(Description(profile), QStringLiteral("wanted"));
    }
    CComPtr<IWMProfile> none;
    // The second argument picks the folder: TRUE searches the one given, FALSE the encoder's. A
    // failed search must also leave the pointer null, so the same variable can serve for the calls
    // that follow.
    EXPECT_EQ(FindProfileFile(u"Missing", TRUE, &none, CString(m_folder)), E_FAIL);
    EXPECT_FALSE(none);
    // The name exists in m_folder, but without a folder the search must fail instead of looking
    // somewhere else.
    EXPECT_EQ(FindProfileFile(u"Screen Video", TRUE, &none, CString()), E_FAIL);
    // No encoder is installed, so its folder cannot be asked.
    EXPECT_EQ(FindProfileFile(u"Screen Video", FALSE, &none, CString(m_folder)), E_FAIL);
}

TEST_F(WMProfiles, TwoFilesOfOneNameGiveTheFirstTheSearchMeets)
{
    // All three files carry the same profile name and differ only in the description, which is the
    // file's own name. If the search meets b.prx first, the description must read "b.prx".
    for (const char* file : {"a.prx", "b.prx", "c.prx"})
        Write(QString::fromLatin1(file),
              Utf16Bytes(ProfileText(QStringLiteral("Twin"), 0, 0, QString::fromLatin1(file))));
    const QStringList order = SearchOrder();
    // Ensures that all three files were seen before first() is used on the list, which must not be
    // empty.
    ASSERT_EQ(order.size(), 3);
    CComPtr<IWMProfile> profile;
    ASSERT_EQ(FindProfileFile(u"Twin", TRUE, &profile, CString(m_folder)), S_OK);
    EXPECT_EQ(Description(profile), order.first());
}

TEST_F(WMProfiles, DamagedProfileFilesAreSkippedNotRead)
{
    // Odd length, no zero at the end, and a lone surrogate: each skipped
    // (ASan sees any read past the bytes).
    QByteArray odd = Utf16Bytes(ProfileText(QStringLiteral("Broken"), 0, 0));
    // One byte after whole 2-byte units makes the length odd, while all the text before it stays
    // valid.
    odd.append('<');
    Write(QStringLiteral("odd.prx"), odd);
    QByteArray lone = Utf16Bytes(ProfileText(QStringLiteral("Broken"), 0, 0));
    // Byte 20 lies between the tenth and eleventh characters. An even offset keeps the later units
    // aligned, so the lone low surrogate is the only damage; at an odd offset the rest of the text
    // would be garbled as well.
    lone.insert(20, QByteArray("\x00\xDC", 2));
    Write(QStringLiteral("lone.prx"), lone);
    // A folder whose name fits the ".prx" pattern: the search meets it too and must get past it.
    QDir().mkpath(m_folder + QStringLiteral("/folder.prx"));
    CComPtr<IWMProfile> profile;
    // Both damaged files hold the very name asked for, so E_FAIL shows that they were refused and
    // not merely that their names did not match.
    EXPECT_EQ(FindProfileFile(u"Broken", TRUE, &profile, CString(m_folder)), E_FAIL);
    EXPECT_FALSE(profile);

    // The damaged files stay in place, so finding this one also shows that the search goes on past
    // them instead of stopping at the first bad file.
    Write(QStringLiteral("good.prx"), Utf16Bytes(ProfileText(QStringLiteral("Broken"), 0, 0, QStringLiteral("good"))));
    ASSERT_EQ(FindProfileFile(u"Broken", TRUE, &profile, CString(m_folder)), S_OK);
    EXPECT_EQ(Description(profile), QStringLiteral("good"));
}

TEST_F(WMProfiles, ResourceAndTextProfilesLoadAndTheRuntimeIsLeftAsFound)
{
    // Three resources: 4301 has no bytes, 4302 is a whole profile and 4303 is the same profile
    // without its last byte, which makes its length odd.
    tavex::media::RegisterProfileResource(4301, std::vector<BYTE>(0, 0));
    const QByteArray bytes = Utf16Bytes(ProfileText(QStringLiteral("From Resource"), 0, 0));
    tavex::media::RegisterProfileResource(4302, std::vector<BYTE>(bytes.begin(), bytes.end()));
    QByteArray odd = bytes;
    odd.chop(1);
    tavex::media::RegisterProfileResource(4303, std::vector<BYTE>(odd.begin(), odd.end()));
    // The checks further down mean something only if the runtime was not loaded at the start.
    ASSERT_FALSE(IsWMRuntimeLoaded());

    CComPtr<IWMProfile> profile;
    // Id 0, an id never registered and the odd-length resource must each give E_FAIL. For the
    // empty resource any failure code will do.
    EXPECT_EQ(LoadProfileFromResource(&profile, 0), E_FAIL);
    EXPECT_EQ(LoadProfileFromResource(&profile, 4399), E_FAIL);
    EXPECT_EQ(LoadProfileFromResource(&profile, 4303), E_FAIL);
    EXPECT_TRUE(FAILED(LoadProfileFromResource(&profile, 4301)));
    ASSERT_EQ(LoadProfileFromResource(&profile, 4302), S_OK);
    EXPECT_TRUE(profile);
    // Released before its address is passed again, so that the old profile is not leaked and the
    // next result is known to come from the next call.
    profile = nullptr;
    ASSERT_EQ(LoadProfileFromText(&profile, CString(ProfileText(QStringLiteral("Text"), 640, 480))), S_OK);
    EXPECT_EQ(VideoSize(profile), QSize(640, 480));
    profile = nullptr;
    EXPECT_TRUE(FAILED(LoadProfileFromText(&profile, u"<notaprofile/>")));
    EXPECT_FALSE(profile);
    // Neither the successful loads nor the failed ones may leave the runtime loaded when the
    // caller had not loaded it.
    EXPECT_FALSE(IsWMRuntimeLoaded());

    ASSERT_TRUE(LoadWMRuntime());
    EXPECT_TRUE(IsWMRuntimeLoaded());
    UnloadWMRuntime();
    EXPECT_FALSE(IsWMRuntimeLoaded());
}

TEST_F(WMProfiles, ARuntimeWithoutItsEntryIsFreedAgain)
{
    ASSERT_FALSE(IsWMRuntimeLoaded());
    // Replaces the module with one that exports nothing: loading it succeeds, but the lookup of
    // the entry cannot. The count of 0 below shows that the module was given back after the failed
    // lookup.
    tavex::win::RegisterBuiltInModule(u"wmvcore.dll", {});
    EXPECT_FALSE(LoadWMRuntime());
    EXPECT_FALSE(IsWMRuntimeLoaded());
    EXPECT_EQ(tavex::win::BuiltInModuleLoadCount(u"wmvcore.dll"), 0);
    CComPtr<IWMProfile> profile;
    EXPECT_EQ(LoadProfileFromText(&profile, CString(ProfileText(QStringLiteral("Text"), 0, 0))), E_FAIL);
    // Puts the real module back. Registrations last for the whole process, so without this later
    // tests would find the empty one. The checks before it, from the replacement on, are EXPECTs,
    // so a failure there does not skip this step.
    tavex::wmf::RegisterWMRuntimeModule();
    EXPECT_TRUE(LoadWMRuntime());
    EXPECT_EQ(tavex::win::BuiltInModuleLoadCount(u"wmvcore.dll"), 1);
    UnloadWMRuntime();
    EXPECT_EQ(tavex::win::BuiltInModuleLoadCount(u"wmvcore.dll"), 0);
}

// A production written whole: the graph runs to its end and is stopped.
void WriteToTheEnd(QVXDSFileWriter& writer, const CString& path)
{
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE and
    // do not go on to probe a file that was not finished.
    ASSERT_EQ(writer.WriteAviToFile(path, TRUE, nullptr), S_OK);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(writer.GetFilterGraph(&graph), S_OK);
    LONG code = 0;
    // Waits for at most 60 s. The graph has to reach its end before StopWriting, or the file would
    // be cut short.
    CComQIPtr<IMediaEvent>(graph.p)->WaitForCompletion(60000, &code);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(writer.StopWriting(), S_OK);
}

// Of a file with one audio and one video stream, the one of that type.
const auto& StreamOf(const tavex::dshow::testing::ProbedFile& probed, const char* type)
{
    // When the first stream does not match, the second is returned unchecked, so callers must
    // first make sure that there are two. The result refers into probed and is valid only as long
    // as that is.
    return probed.streams[0].type == QLatin1String(type) ? probed.streams[0] : probed.streams[1];
}

// Sets up a writer with a video-only timeline and a profile of open size. The tests change
// m_settings and m_wm after the writer was given their addresses and expect the next write to use
// the new values, so both must outlive the writer.
class WindowsMediaProduction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        // Video only: the production must add the sound.
        m_timeline = tavex::media::testing::MakeClipTimeline(false);
        ASSERT_TRUE(m_timeline);
        ASSERT_FALSE(m_timeline->HasAudioGroup());
        m_settings.m_nProductionFormat = 4;
        m_settings.m_nMovieSize = 2;
        // Neither number is a multiple of four; the tests expect each raised to the next one, 164
        // x 124.
        m_settings.m_nMovieWidth = 162;
        m_settings.m_nMovieHeight = 121;
        m_settings.m_strVideoCompressor = u"";
        m_wm.m_bUseProfileText = TRUE;
        m_wm.m_strProfileText = CString(ProfileText(QStringLiteral("Open Size"), 0, 0));
        m_writer.SetProductionSettings(&m_settings, &m_wm, u"Highlights", nullptr, nullptr);
        m_writer.SetSource(m_timeline.get());
    }

    // Takes the profile from the writer filter in the finished graph, so an output graph must have
    // been built first. If the filter is missing or has no IConfigAsfWriter the result is null,
    // which the caller has to check.
    CComPtr<IWMProfile> WriterProfile()
    {
        CComPtr<IGraphBuilder> graph;
        EXPECT_EQ(m_writer.GetFilterGraph(&graph), S_OK);
        CComPtr<IBaseFilter> writer;
        EXPECT_EQ(graph->FindFilterByName(u"Plindorex Avi Mux", &writer), S_OK);
        CComQIPtr<IConfigAsfWriter> config(writer.p);
        CComPtr<IWMProfile> profile;
        if (config)
            EXPECT_EQ(config->GetCurrentProfile(&profile), S_OK);
        return profile;
    }

    std::unique_ptr<QVXDSTimeline> m_timeline;
    QVXDSMovieConfig m_settings;
    WMProfileSettings m_wm;
    // Declared last and so destroyed first, while the timeline and settings it was given still
    // exist.
    QVXDSFileWriter m_writer;
};

TEST_F(WindowsMediaProduction, OnlyAnOpenVideoSizeTakesTheRoundedOutputSize)
{
    struct Case {
        int width, height;
        QSize expected;
    };
    // Only when both sides are 0 is the size filled in. A fixed 320 x 240 stays, and so does 0 x
    // 240, where just one side is open.
    const Case cases[] = {{0, 0, {164, 124}}, {320, 240, {320, 240}}, {0, 240, {0, 240}}};
    for (const Case& c : cases) {
        m_wm.m_strProfileText = CString(ProfileText(QStringLiteral("Sized"), c.width, c.height));
        m_writer.SetSource(m_timeline.get());
        const CString path(tavex::testing::Home() + QStringLiteral("/sized.wmv"));
        // Builds the graph without running it, which is enough to read the profile that the writer
        // filter was given.
        ASSERT_EQ(m_writer.BuildOutputGraph(path, TRUE), S_OK) << c.width << "x" << c.height;
        CComPtr<IWMProfile> profile = WriterProfile();
        ASSERT_TRUE(profile);
        EXPECT_EQ(VideoSize(profile), c.expected) << c.width << "x" << c.height;
    }
}

TEST_F(WindowsMediaProduction, AMissingProfileOrARefusedFileFailsTheWriteAndWritesNothing)
{
    // A folder where the file should go refuses the open.
    const CString blocked(tavex::testing::Home() + QStringLiteral("/blocked.wmv"));
    ASSERT_TRUE(QDir().mkpath(blocked.qt()));
    struct Case {
        const char* label;
        bool profileFound;
        CString path;
    };
    const Case cases[] = {
        {"no profile", false, CString(tavex::testing::Home() + QStringLiteral("/none.wmv"))},
        {"refused file", true, blocked},
    };
    for (const Case& c : cases) {
        // With profileFound the profile text is used and the write fails at the file; without it
        // the name is looked up in the test home, where no profile has it.
        m_wm.m_bUseProfileText = c.profileFound;
        m_wm.m_strProfileName = u"No Such Profile";
        m_writer.m_strProfileFolder = CString(tavex::testing::Home());
        m_writer.SetSource(m_timeline.get());
        EXPECT_TRUE(FAILED(m_writer.WriteAviToFile(c.path, TRUE, nullptr))) << c.label;
        // After a failed start the writer must not count as writing, or the next round would begin
        // in a false state.
        EXPECT_FALSE(m_writer.IsWriting()) << c.label;
        // For the refused path a folder of that name exists, so the check is for a regular file
        // and not for mere existence. The check after the loop shows that the folder itself is
        // still there.
        EXPECT_FALSE(QFileInfo(c.path.qt()).isFile()) << c.label;
    }
    EXPECT_TRUE(QFileInfo(blocked.qt()).isDir());
}

TEST_F(WindowsMediaProduction, ATimelineWithoutSoundGivesAWmvWithASilentTrackAndItsTags)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    // Set after SetUp has already passed m_settings to the writer, so the tags must be read at the
    // time of the write.
    m_settings.m_strTitle = u"Checkout";
    m_settings.m_strAuthor = u"Lab";
    m_settings.m_strDescription = u"Task 3";
    const CString path(tavex::testing::Home() + QStringLiteral("/movie.wmv"));
    ASSERT_NO_FATAL_FAILURE(WriteToTheEnd(m_writer, path));
    const auto probed = tavex::dshow::testing::Probe(path.qt());
    // StreamOf reads the first two streams without a check, so this has to hold before it is
    // called.
    ASSERT_EQ(probed.streams.size(), 2u);
    const auto& audio = StreamOf(probed, "audio");
    const auto& video = StreamOf(probed, "video");
    // StreamOf falls back to the second stream when nothing matches, so the type is confirmed
    // here. The timeline has no audio group: a sound stream can only be the one that the
    // production added.
    EXPECT_EQ(audio.type, QLatin1String("audio"));
    EXPECT_EQ(audio.codec, QLatin1String("wmav2"));
    EXPECT_EQ(video.codec, QLatin1String("wmv2"));
    EXPECT_EQ(QSize(video.width, video.height), QSize(164, 124));
    // 2 s at 30 frames a second are 60 frames; the next check allows one more or less.
    EXPECT_NEAR(probed.seconds, 2.0, 0.2);
    EXPECT_NEAR(double(tavex::dshow::testing::ProbeFrameTimes(path.qt()).size()), 60.0, 1.0);
    EXPECT_EQ(probed.tags[QStringLiteral("title")].toString(), QStringLiteral("Checkout"));
    // ffprobe names the header's Author "artist" and its Description "comment".
    EXPECT_EQ(probed.tags[QStringLiteral("artist")].toString(), QStringLiteral("Lab"));
    EXPECT_EQ(probed.tags[QStringLiteral("comment")].toString(), QStringLiteral("Task 3"));
}

TEST_F(WindowsMediaProduction, TheWritePositionGrowsWhileWritingAndEndsNearTheDuration)
{
    // Starts at -1 so that the 0 is seen to be written by the call. While nothing is being written
    // the answer is S_FALSE and 0.
    REFERENCE_TIME position = -1;
    EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
    EXPECT_EQ(position, 0);
    const CString path(tavex::testing::Home() + QStringLiteral("/polled.wmv"));
    ASSERT_EQ(m_writer.WriteAviToFile(path, TRUE, nullptr), S_OK);
    // Ticks of 5 ms rather than the window's 100, so a 2-s write is seen growing.
    const PolledWrite polled = PollUntilTheEnd(m_writer, 5);
    EXPECT_EQ(polled.endCode, EC_COMPLETE);
    EXPECT_EQ(polled.duration, 2 * 10000000LL);
    ASSERT_GE(polled.positions.size(), 2u);
    // Equal neighbours count as sorted, so this alone would accept a position that never moves.
    // Growth follows from a first value below 1 s, half the duration, and a last one near 2 s.
    EXPECT_TRUE(std::is_sorted(polled.positions.begin(), polled.positions.end()));
    EXPECT_LT(polled.positions.front(), polled.duration / 2);
    // The end is within a frame of the duration.
    EXPECT_NEAR(double(polled.positions.back()), double(polled.duration), 333334.0);
    // Once the write is over the position goes back to S_FALSE and 0 instead of keeping the last
    // value reached.
    position = -1;
    EXPECT_EQ(m_writer.GetWritePosition(&position), S_FALSE);
    EXPECT_EQ(position, 0);
}

TEST(WindowsMediaDefaults, TheDefaultProfileShipsWithTheProgramAndADefaultProductionWritesAWmv)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    tavex::dshow::RegisterSystemFilters();
    tavex::timeline::testing::RegisterLibraryFilters();
    std::unique_ptr<QVXDSTimeline> timeline = tavex::media::testing::MakeClipTimeline(true);
    ASSERT_TRUE(timeline);
    // Nothing but the output kind and an uncompressed source differs from the defaults.
    QVXDSMovieConfig settings;
    settings.m_nProductionFormat = 4;
    settings.m_strVideoCompressor = u"";
    // An untouched copy that supplies the default name and search flag for the lookup; the writer
    // gets its own object with the same defaults.
    const WMProfileSettings defaults;
    WMProfileSettings wm;
    // Created before the lookup because its initial m_strProfileFolder is the folder to search.
    // When nothing is found, the message prints that folder.
    QVXDSFileWriter writer;
    CComPtr<IWMProfile> found;
    ASSERT_EQ(
        FindProfileFile(defaults.m_strProfileName, defaults.m_bSearchGivenFolder, &found, writer.m_strProfileFolder),
        S_OK)
        << writer.m_strProfileFolder.toQString().toStdString();
    writer.SetProductionSettings(&settings, &wm, u"Highlights", nullptr, nullptr);
    writer.SetSource(timeline.get());
    const CString path(tavex::testing::Home() + QStringLiteral("/default.wmv"));
    ASSERT_NO_FATAL_FAILURE(WriteToTheEnd(writer, path));
    const auto probed = tavex::dshow::testing::Probe(path.qt());
    ASSERT_EQ(probed.streams.size(), 2u);
    const auto& video = StreamOf(probed, "video");
    const auto& audio = StreamOf(probed, "audio");
    EXPECT_EQ(video.codec, QLatin1String("wmv2"));
    EXPECT_EQ(audio.codec, QLatin1String("wmav2"));
    // The profile leaves the size open: the source's 160 x 120 is taken.
    EXPECT_EQ(QSize(video.width, video.height), QSize(160, 120));
    EXPECT_NEAR(probed.seconds, 2.0, 0.2);
}

} // namespace
