// Groups, compositions and tracks of the timeline: the default layout, the
// accessors, extents, the video group's format and the audio rules.
#include "TimelineFixture.h"

#include <media/facts/QVXDSMovieConfig.h>

#include <platform/dshow/MediaType.h>

#include <QFile>

using namespace tavex::timeline::testing;

namespace {

using GroupsTest = TimelineTest;

// The returned type owns its format block, so each caller has to pass it to FreeMediaType. Without
// a video group the expectation fails and a zeroed type comes back, with a null pbFormat.
AM_MEDIA_TYPE VideoGroupType(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineGroup> group;
    EXPECT_EQ(t.GetVideoGroup(&group), S_OK);
    AM_MEDIA_TYPE mt{};
    if (group)
        group->GetMediaType(&mt);
    return mt;
}

// Returns 0 when there is no video group. None of the expected rates is 0, so the caller's
// comparison then fails.
double VideoGroupFps(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineGroup> group;
    t.GetVideoGroup(&group);
    double fps = 0;
    if (group)
        group->GetOutputFPS(&fps);
    return fps;
}

} // namespace

TEST_F(GroupsTest, DefaultLayoutHasBlankTransitionAndVideoCompositions)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    // A pin is the index of a group in the timeline. The video group is added first and so gets 0.
    EXPECT_EQ(t.GetVideoPin(), 0);
    EXPECT_EQ(t.GetGroupCount(), 1);
    // The object's own count and the tree's count are separate figures, so both are checked here
    // and again after the second call.
    long groups = 0;
    t.GetTimeline()->GetGroupCount(&groups);
    EXPECT_EQ(groups, 1);

    // A second CreateVidGroup makes no second group.
    EXPECT_EQ(t.CreateVidGroup(), S_OK);
    EXPECT_EQ(t.GetGroupCount(), 1);
    t.GetTimeline()->GetGroupCount(&groups);
    EXPECT_EQ(groups, 1);

    CComPtr<IAMTimelineComp> blank, trans, video;
    ASSERT_EQ(t.GetVideoComp(&blank, t.GetBlankCompNum()), S_OK);
    ASSERT_EQ(t.GetVideoComp(&trans, t.GetTransCompNum()), S_OK);
    ASSERT_EQ(t.GetVideoComp(&video, t.GetVideoCompNum()), S_OK);
    // Starting at -1 keeps a failed VTrackGetCount from passing for an empty composition.
    long n = -1;
    blank->VTrackGetCount(&n);
    EXPECT_EQ(n, 1);
    trans->VTrackGetCount(&n);
    EXPECT_EQ(n, 2);
    video->VTrackGetCount(&n);
    EXPECT_EQ(n, 0);
    // The blank track and the two transition tracks do not count as video tracks. Only the video
    // composition, still empty here, decides this.
    EXPECT_FALSE(t.HasVideoTracks());

    // The blank track holds one colour source at 0..1, cropped.
    CComPtr<IAMTimelineObj> track;
    blank->GetVTrack(&track, 0);
    CComQIPtr<IAMTimelineTrack> blankTrack(track);
    CComPtr<IAMTimelineObj> colour;
    ASSERT_EQ(blankTrack->GetSrcAtTime(&colour, 0, DEXTERF_FORWARDS), S_OK);
    REFERENCE_TIME a = -1, b = -1;
    // Times are in units of 100 ns, so 0..1 is the shortest span a source can have. It still gives
    // an otherwise empty timeline a duration of 1.
    colour->GetStartStop(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    GUID sub{};
    colour->GetSubObjectGUID(&sub);
    EXPECT_EQ(sub, CLSID_ColorSource);
    CComQIPtr<IAMTimelineSrc> src(colour);
    int mode = -1;
    src->GetStretchMode(&mode);
    EXPECT_EQ(mode, RESIZEF_CROP);

    // Building the layout again changes nothing.
    EXPECT_EQ(t.CreateDefaultLayout(), S_OK);
    // The pointers fetched before the second build are asked again, so an extra track added to the
    // existing compositions would show up here.
    blank->VTrackGetCount(&n);
    EXPECT_EQ(n, 1);
    trans->VTrackGetCount(&n);
    EXPECT_EQ(n, 2);
}

TEST_F(GroupsTest, ExtentsOfEmptyTracksAndCompositionsFail)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    // The starting value 7 shows that a failing call still writes its results: start becomes -1
    // and stop becomes 0, instead of both being left alone.
    REFERENCE_TIME start = 7, stop = 7;
    EXPECT_EQ(t.GetTrackStartStop(track, &start, &stop), E_FAIL);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(stop, 0);
    // The video composition now has one track, but a track without sources gives no extent, so the
    // composition fails as well.
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    EXPECT_EQ(t.GetCompStartStop(video, &start, &stop), E_FAIL);
    EXPECT_EQ(t.GetTrackStartStop(nullptr, &start, &stop), E_FAIL);

    // The composition's extent is the union of its tracks. The clips lie at 3..5 s and 1..4 s, so
    // the earliest start, 1 s, comes from the second track and the latest stop, 5 s, from the
    // first.
    AddSource(t, track, u"/a.avi", 3 * kSecond, 5 * kSecond, 0, 2 * kSecond);
    CComPtr<IAMTimelineTrack> second = AddVideoTrack(t);
    AddSource(t, second, u"/b.avi", 1 * kSecond, 4 * kSecond, 0, 3 * kSecond);
    EXPECT_EQ(t.GetCompStartStop(video, &start, &stop), S_OK);
    EXPECT_EQ(start, 1 * kSecond);
    EXPECT_EQ(stop, 5 * kSecond);
    EXPECT_TRUE(t.HasVideoTracks());
}

TEST_F(GroupsTest, VideoGroupFormatIsRgb32WithItsHeaderAndRoundedRate)
{
    struct Case {
        int width, height;
        double fps;
        LONG wantWidth, wantHeight;
        double wantFps;
    };
    // A size of 0 by 0 becomes 320 by 240. Rates go to the nearest whole number, 14.6 to 15 and
    // 29.97 to 30, while 0.4, which would round to 0, ends as 10.
    const Case cases[] = {
        {0, 0, 0.4, 320, 240, 10},
        {800, 600, 14.6, 800, 600, 15},
        {640, 480, 29.97, 640, 480, 30},
    };
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        // The audio group has to exist before the format is set, because the end of the loop
        // checks that the same call gives it the video rate too.
        ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
        ASSERT_EQ(t.SetVideoGroupFormat(c.width, c.height, c.fps), S_OK);
        AM_MEDIA_TYPE mt = VideoGroupType(t);
        EXPECT_EQ(mt.subtype, MEDIASUBTYPE_RGB32);
        EXPECT_EQ(mt.formattype, FORMAT_VideoInfo);
        // 88 bytes is a whole VIDEOINFOHEADER: 48 bytes of rectangles, rates and frame time, then
        // the 40-byte BITMAPINFOHEADER. The assertion comes before the cast so that a shorter
        // block is never read as a header.
        ASSERT_EQ(mt.cbFormat, 88u);
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
        EXPECT_EQ(vih->bmiHeader.biSize, 40u);
        EXPECT_EQ(vih->bmiHeader.biWidth, c.wantWidth);
        EXPECT_EQ(vih->bmiHeader.biHeight, c.wantHeight);
        EXPECT_EQ(vih->bmiHeader.biBitCount, 32);
        // Four bytes a pixel need no row padding, so the image size is a plain product: 320 * 4 *
        // 240 = 307200 for the default size.
        EXPECT_EQ(vih->bmiHeader.biSizeImage, DWORD(c.wantWidth * 4 * c.wantHeight));
        EXPECT_EQ(mt.lSampleSize, ULONG(c.wantWidth * 4 * c.wantHeight));
        EXPECT_TRUE(mt.bFixedSizeSamples);
        FreeMediaType(mt);
        EXPECT_EQ(VideoGroupFps(t), c.wantFps) << c.fps;
        CComPtr<IAMTimelineGroup> audio;
        ASSERT_EQ(t.GetAudioGroup(&audio), S_OK);
        double audioFps = 0;
        audio->GetOutputFPS(&audioFps);
        EXPECT_EQ(audioFps, c.wantFps);
    }
}

TEST_F(GroupsTest, WithoutAVideoGroupTheFormatFails)
{
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    EXPECT_EQ(t.SetVideoGroupFormat(640, 480, 30), E_FAIL);
    CComPtr<IAMTimelineGroup> group;
    EXPECT_EQ(t.GetVideoGroup(&group), E_FAIL);
    // A failed lookup leaves the caller's pointer null, so it can be tested instead of the result
    // code.
    EXPECT_EQ(group.p, nullptr);
    CComPtr<IAMTimelineComp> comp;
    // With an audio group present the same call with -1 succeeds, as the silence test shows. Here
    // there is no group to look in.
    EXPECT_EQ(t.GetAudioComp(&comp, -1), E_FAIL);
}

TEST_F(GroupsTest, SampleRatesSnapAndFormatsNormaliseToSixteenBits)
{
    // Each pair is a given rate and the rate it must become. 17000 is 1000 from 16000 but 5050
    // from 22050, so it goes down; 20000 is 2050 from 22050 and 4000 from 16000, so it goes up.
    // 96000 comes down to 48000.
    const std::pair<DWORD, DWORD> rates[] = {{16000, 16000}, {17000, 16000}, {20000, 22050},
                                             {46050, 46050}, {96000, 48000}, {9000, 8000}};
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    for (const auto& [rate, want] : rates) {
        WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
        EXPECT_TRUE(t.NormalizeAudioFormat(&wfx));
        EXPECT_EQ(wfx.nSamplesPerSec, want) << rate;
    }
    EXPECT_FALSE(t.SnapSampleRate(nullptr));

    // Forced to stereo.
    WAVEFORMATEX mono{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    EXPECT_TRUE(t.NormalizeAudioFormat(&mono));
    EXPECT_EQ(mono.nChannels, 2);
    EXPECT_EQ(mono.wBitsPerSample, 16);
    EXPECT_EQ(mono.nBlockAlign, 4);
    EXPECT_EQ(mono.nAvgBytesPerSec, 88200u);

    // Other formats are refused and left alone.
    WAVEFORMATEX mp3{0x55, 2, 44100, 16000, 1, 0, 12};
    // The structure is compared byte by byte with a copy, so a refusal that had already changed
    // one field would be caught.
    const WAVEFORMATEX before = mp3;
    EXPECT_FALSE(t.NormalizeAudioFormat(&mp3));
    EXPECT_EQ(std::memcmp(&mp3, &before, sizeof mp3), 0);
}

TEST_F(GroupsTest, Mp3BitRatesSnapToTheNearestStandardRate)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    struct Case {
        WORD tag;
        DWORD bytes;
        int want;
    };
    // The expected values fit a kilobit of 1024: 16000 * 8 / 1024 = 125, nearest to 128. 15360
    // bytes give exactly 120, midway between 112 and 128, and the lower rate wins. A zero byte
    // rate or the PCM tag 1 yields 128, whatever else the format says.
    const Case cases[] = {{0x55, 16000, 128}, {0x55, 15360, 112}, {0x700, 2048, 16},
                          {0x55, 0, 128},     {1, 16000, 128},    {0x55, 40960, 320}};
    for (const Case& c : cases) {
        WAVEFORMATEX wfx{c.tag, 2, 44100, c.bytes, 1, 0, 0};
        EXPECT_EQ(t.SnapMp3Bitrate(&wfx), c.want) << c.bytes;
    }
}

TEST_F(GroupsTest, OutputSizeFollowsTheProductionSettings)
{
    // Declared before the timeline so that it is destroyed after it. The timeline is given its
    // address, and later SetInt calls take effect without attaching it again.
    QVXDSMovieConfig config;
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    int w = 0, h = 0;
    EXPECT_EQ(t.GetOutputSize(nullptr, &h), E_FAIL);
    t.SetMovieConfig(&config);
    // MovieSize selects which settings give the size: 1 takes the standard size at StdSizeIndex, 2
    // the explicit width and height, 3 the preset.
    config.SetInt(u"MovieSize", 1);
    config.SetInt(u"StdSizeIndex", 12);
    ASSERT_EQ(t.GetOutputSize(&w, &h), S_OK);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    config.SetInt(u"MovieSize", 2);
    config.SetInt(u"MovieWidth", 642);
    config.SetInt(u"MovieHeight", 481);
    // With this production format both sides are rounded up to a multiple of 4: 642 becomes 644
    // and 481 becomes 484.
    config.SetInt(u"ProductionFormat", 4);
    ASSERT_EQ(t.GetOutputSize(&w, &h), S_OK);
    EXPECT_EQ(w, 644);
    EXPECT_EQ(h, 484);
    config.SetInt(u"MovieSize", 3);
    config.SetInt(u"MoviePresetSize", 2);
    ASSERT_EQ(t.GetOutputSize(&w, &h), S_OK);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    config.SetInt(u"BitsPixel", 16);
    int depth = 0;
    ASSERT_EQ(t.GetOutputBitDepth(&depth), S_OK);
    EXPECT_EQ(depth, 16);
}

TEST_F(GroupsTest, AttachedTimelineFindsItsGroupsByTypeAndName)
{
    // Made without video, so its tree has no groups and the test can add its own in an unusual
    // order. It also has to outlive the object attached to its tree below.
    QVXDSTimeline source(nullptr, FALSE, TRUE);
    IAMTimeline* tl = source.GetTimeline();
    ASSERT_NE(tl, nullptr);
    // An audio group named first, a video group second.
    for (const auto& [major, name] : {std::pair{MEDIATYPE_Audio, u"Audio Group"}, {MEDIATYPE_Video, u"Video Group"}}) {
        CComPtr<IAMTimelineObj> node;
        tl->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_GROUP);
        CComQIPtr<IAMTimelineGroup> group(node);
        AM_MEDIA_TYPE mt{};
        // Only the major type is filled in. Together with the group's name, that is enough for the
        // search.
        mt.majortype = major;
        group->SetMediaType(&mt);
        CComBSTR bname(name);
        group->SetGroupName(bname);
        tl->AddGroup(node);
    }
    QVXDSTimeline other(nullptr, FALSE, TRUE);
    ASSERT_EQ(other.AttachTimeline(tl), S_OK);
    // The pins come from searching the tree, not from the usual order, so here audio is 0 and
    // video is 1.
    EXPECT_EQ(other.GetAudioPin(), 0);
    EXPECT_EQ(other.GetVideoPin(), 1);
    // This count covers groups the object made itself. The two adopted ones leave it at 0.
    EXPECT_EQ(other.GetGroupCount(), 0);
}

TEST_F(GroupsTest, AudioGroupFromAFormatCarriesTheWholeType)
{
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    // The last field claims 22 extra bytes that do not follow the structure. The group must store
    // the plain 18-byte format with that field set to 0, or a reader would run past the block.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 22};
    ASSERT_EQ(t.CreateAudioGroup(&wfx), S_OK);
    EXPECT_EQ(t.GetAudioPin(), 0);
    CComPtr<IAMTimelineGroup> group;
    ASSERT_EQ(t.GetAudioGroup(&group), S_OK);
    AM_MEDIA_TYPE mt{};
    group->GetMediaType(&mt);
    EXPECT_EQ(mt.majortype, MEDIATYPE_Audio);
    EXPECT_EQ(mt.subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(mt.formattype, FORMAT_WaveFormatEx);
    ASSERT_EQ(mt.cbFormat, 18u);
    EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt.pbFormat)->cbSize, 0);
    // The sample size is the block alignment, 2 channels * 2 bytes = 4.
    EXPECT_EQ(mt.lSampleSize, 4u);
    FreeMediaType(mt);
    double fps = 0;
    group->GetOutputFPS(&fps);
    EXPECT_EQ(fps, 10.0);
    // A second call is a no-op.
    EXPECT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    EXPECT_EQ(t.GetGroupCount(), 1);
}

TEST_F(GroupsTest, MutingReachesCompositionsAndTracks)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    EXPECT_EQ(t.MuteTrack(TRUE, 0, 1), S_OK);
    EXPECT_TRUE(t.GetTrackMuted(0, 1));
    EXPECT_EQ(t.MuteTrack(TRUE, 5, 1), S_OK); // missing track
    // A missing composition is an error, while a missing track in an existing composition, as in
    // the call before, is passed over with S_OK.
    EXPECT_EQ(t.MuteTrack(TRUE, 0, 7), E_FAIL);
    EXPECT_EQ(t.MuteComposition(TRUE, 1), S_OK);
    EXPECT_TRUE(t.GetCompMuted(1));
    EXPECT_FALSE(t.GetCompMuted(0)); // no audio composition
    // The flag is read from the timeline object itself, so the mute is shown to reach the tree and
    // not just the accessor above.
    CComPtr<IAMTimelineObj> trans;
    t.GetVideoCompObj(&trans, t.GetTransCompNum());
    BOOL muted = FALSE;
    trans->GetMuted(&muted);
    EXPECT_TRUE(muted);
}

TEST_F(GroupsTest, SilenceTrackWritesOneMillisecondOfEightBitSilence)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.AddSilenceTrack(), S_OK);
    const CString path = t.GetSilenceFile();
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_TRUE(path.qt().endsWith(QStringLiteral(".wav")));
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The RIFF header takes 12 bytes, the format chunk 8 + 18 and the data chunk 8 + 8, 54 in all.
    // The data chunk therefore starts at 38 and its samples at 46.
    ASSERT_EQ(bytes.size(), 12 + 8 + 18 + 8 + 8);
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(bytes.mid(38, 4), QByteArray("data"));
    // Eight-bit samples are unsigned, so silence is the midpoint 128, not 0.
    EXPECT_EQ(bytes.mid(46), QByteArray(8, char(128)));
    EXPECT_EQ(t.GetAudioPin(), 1);
    EXPECT_EQ(t.GetAudioCompNum(), 0);
    CComPtr<IAMTimelineComp> comp;
    EXPECT_EQ(t.GetAudioComp(&comp, -1), S_OK);

    // The silence spans the timeline as an audio clip: here the blank
    // colour source's one unit, then the video laid since.
    ASSERT_EQ(TrackCount(comp), 1);
    EXPECT_EQ(Spans(TrackOf(comp, 0)), (std::vector<Span>{{0, 1}}));
    AddSource(t, AddVideoTrack(t), u"v.avi", 0, 3 * kSecond, 0, 3 * kSecond);
    // A second call replaces the file (the name may come round again).
    ASSERT_EQ(t.AddSilenceTrack(), S_OK);
    ASSERT_EQ(TrackCount(comp), 2);
    EXPECT_EQ(Spans(TrackOf(comp, 1)), (std::vector<Span>{Sec(0, 3)}));
    CComBSTR silenceName;
    CComQIPtr<IAMTimelineSrc>(GetTrackSourceList(TrackOf(comp, 1)).at(0))->GetMediaName(&silenceName);
    EXPECT_EQ(CStringFromBSTR(silenceName), t.GetSilenceFile());
    // The timeline owns one silence file at a time, so the second call deletes the first file. If
    // the same name was reused, the path now names the new file and the check must be skipped.
    const CString second = t.GetSilenceFile();
    if (second != path)
        EXPECT_FALSE(QFile::exists(path.qt()));
    {
        // A copy does not take over the file. The check after this block shows that destroying the
        // copy leaves the source's file on disk.
        QVXDSTimeline copy(t, FALSE);
        EXPECT_TRUE(copy.GetSilenceFile().IsEmpty());
    }
    EXPECT_TRUE(QFile::exists(second.qt()));
    CString gone;
    {
        QVXDSTimeline owner(nullptr, TRUE, TRUE);
        ASSERT_EQ(owner.AddSilenceTrack(), S_OK);
        // The path is kept outside the block because the owner deletes the file when it is
        // destroyed.
        gone = owner.GetSilenceFile();
        EXPECT_TRUE(QFile::exists(gone.qt()));
    }
    EXPECT_FALSE(QFile::exists(gone.qt()));
}
