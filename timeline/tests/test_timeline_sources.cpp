// Sources and media names: the stored forms, existence of capture streams
// and files, detectors pointed at names, track media extents, the colour
// tail before rendering, and stretch modes by native size.
#include "LibraryDoubles.h"
#include "TimelineFixture.h"

#include <media/facts/MediaNames.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>

using namespace tavex::timeline::testing;

namespace {

using SourcesTest = TimelineTest;

// The name is a UTF-8 path relative to the home folder and may include subfolders, which the
// caller has to create first.
CString InHome(const char* name)
{
    return CString(tavex::testing::Home() + u'/' + QString::fromUtf8(name));
}

// An object that is null or no source gives an empty name instead of a failed call, so a
// comparison with the expected name reports the problem.
CString StoredName(IAMTimelineObj* obj)
{
    CComQIPtr<IAMTimelineSrc> src(obj);
    CComBSTR name;
    if (src)
        src->GetMediaName(&name);
    return CStringFromBSTR(name);
}

// The result is -1 when the object is no source or the mode was not written; no RESIZEF value is
// negative, so this cannot match an expected mode.
int StretchOf(IAMTimelineObj* obj)
{
    CComQIPtr<IAMTimelineSrc> src(obj);
    int mode = -1;
    if (src)
        src->GetStretchMode(&mode);
    return mode;
}

} // namespace

TEST_F(SourcesTest, CaptureStreamsExistWhenTheirContainerHoldsTheStream)
{
    // The folder has to exist before the recording and the two other files are written, because
    // opening a file for writing does not create its parent folders.
    QDir().mkpath(InHome("Rec").qt());
    const CString rec = InHome("Rec/a.velrec");
    ASSERT_TRUE(tavex::mediagen::WriteRecordingFile(rec.qt(), {u"screen", u"Camera"}));
    const CString plain = InHome("Rec/clip.avi");
    // Opening for writing and closing leaves an empty file, so "clip.avi" can count as present
    // only through its existence, not its content.
    QFile f(plain.qt());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const CString notCompound = InHome("Rec/b.velrec");
    QFile g(notCompound.qt());
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("not a compound file");
    g.close();

    struct Case {
        CString name;
        BOOL exists;
    };
    // Stream names are matched without regard to case: the container holds "screen" and "Camera",
    // and "!Screen" and "!CAMERA" both find them. A container that exists is not enough, since
    // "!Keys" and an empty stream name are absent. The bare "a.velrec" is not looked up in the Rec
    // folder, and the capture prefix makes even the existing "clip.avi" read as absent.
    const Case cases[] = {
        {u"qvxrec4://" + rec + u"!Screen", TRUE},
        {u"QVXREC4://" + rec + u"!CAMERA", TRUE},
        {u"qvxrec://" + rec + u"!Screen", TRUE},
        {u"qvxrec4://" + rec + u"!Keys", FALSE},
        {u"qvxrec4://" + rec + u"!", FALSE},
        // The stored form of a present stream reads as present.
        {rec + u"!Screen.QVXRec4", TRUE},
        {rec + u"!Screen.qvxrec4", TRUE},
        {rec + u"!Keys.QVXRec4", FALSE},
        // Not a compound file: the pseudo name is tested as a file.
        {u"qvxrec4://" + notCompound + u"!Screen", FALSE},
        {u"qvxrec4://a.velrec!Screen", FALSE},
        // ".velrec" without "!" is a plain file.
        {rec, TRUE},
        {u"qvxrec4://" + plain, FALSE},
        {plain, TRUE},
        {InHome("Rec/missing.avi"), FALSE},
        {u"", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMediaPath(c.name), c.exists) << c.name.qt().toStdString();
}

TEST_F(SourcesTest, CaptureNamesSplitIntoContainerAndStream)
{
    struct Case {
        const char16_t* name;
        // The expected return value: 0 when the name splits into container and stream, 1 when it
        // has no stream to split off.
        int plain;
        const char16_t* container;
        const char16_t* stream;
    };
    // Both outputs come back in lower case, even for an ordinary path. The split falls at the "!"
    // after ".velrec", not at the first one, so "x/a!b.velrec!Cam 2" gives "x/a!b.velrec" and "cam
    // 2". Without a stream, a ".velrec" name still loses its prefix, whereas the ".qvx" name keeps
    // its prefix and its "!screen" part.
    const Case cases[] = {
        {u"/rec/RO_DATA/scr.avi", 1, u"/rec/ro_data/scr.avi", u""},
        {u"qvxrec4://C:\\Rec\\A.velrec!Screen", 0, u"c:\\rec\\a.velrec", u"screen"},
        {u"QVXREC://x/a!b.velrec!Cam 2", 0, u"x/a!b.velrec", u"cam 2"},
        {u"qvxrec4://x/a.velrec", 1, u"x/a.velrec", u""},
        {u"qvxrec4://x/a.qvx!Screen", 1, u"qvxrec4://x/a.qvx!screen", u""},
    };
    for (const Case& c : cases) {
        CString container, stream;
        EXPECT_EQ(QVXDSTimeline::SplitCaptureName(c.name, &container, &stream), c.plain)
            << CString(c.name).qt().toStdString();
        EXPECT_EQ(container, CString(c.container));
        EXPECT_EQ(stream, CString(c.stream));
    }
}

TEST_F(SourcesTest, CaptureNamesAreStoredWithTheStreamEnding)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    struct Case {
        const char16_t* given;
        const char16_t* stored;
    };
    // Only the qvxrec4 prefix is rewritten: it is matched in any case, removed, and replaced by
    // the ".QVXRec4" ending. The qvxrec name and the ordinary path are stored as given, and the
    // letter case of the path is kept in each entry.
    const Case cases[] = {
        {u"QVXREC4://C:\\r.velrec!s", u"C:\\r.velrec!s.QVXRec4"},
        {u"qvxrec://C:\\r.velrec!s", u"qvxrec://C:\\r.velrec!s"},
        {u"/media/clip.avi", u"/media/clip.avi"},
    };
    // Each source takes the next second, so the three lie end to end from 0 to 3 seconds without
    // overlapping.
    REFERENCE_TIME at = 0;
    for (const Case& c : cases) {
        CComPtr<IAMTimelineObj> src = AddSource(t, track, c.given, at, at + kSecond, 0, kSecond);
        EXPECT_EQ(StoredName(src), CString(c.stored));
        at += kSecond;
    }
    // The lookup ignores case, as the path was added in lower case and is asked for in upper case.
    EXPECT_EQ(t.FileExistsOnTimeline(u"/MEDIA/CLIP.AVI"), 1);
    EXPECT_EQ(t.FileExistsOnTimeline(u"/media/other.avi"), 0);

    // A crop request stores RESIZEF_CROP; a null track adds nothing.
    CComBSTR name(u"/media/crop.avi");
    // The range from 10 to 11 seconds is clear of the sources already on the track, so the exact
    // lookup at 10 seconds can only find this one.
    EXPECT_EQ(t.AddSourceToTrack(track, name, 10 * kSecond, 11 * kSecond, 0, kSecond, TRUE, 0), S_OK);
    CComPtr<IAMTimelineObj> cropped;
    track->GetSrcAtTime(&cropped, 10 * kSecond, DEXTERF_EXACTLY_AT);
    EXPECT_EQ(StretchOf(cropped), RESIZEF_CROP);
    EXPECT_EQ(t.AddSourceToTrack(nullptr, name, 0, 1, 0, 1, FALSE, 0), E_FAIL);
    // An inverted range is refused and leaves the track as it was.
    long before = 0, after = 0;
    track->GetSourcesCount(&before);
    // The range runs from 20 back to 19 seconds. Any failure code is accepted here; what matters
    // besides is that the source count stays the same.
    EXPECT_TRUE(FAILED(t.AddSourceToTrack(track, name, 20 * kSecond, 19 * kSecond, 0, 1, FALSE, 0)));
    track->GetSourcesCount(&after);
    EXPECT_EQ(before, after);
}

TEST_F(SourcesTest, DetectorsAreRefusedMovFilesAndLoadPicturesThroughTheImageSource)
{
    CComPtr<IMediaDet> det;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, IID_OF(IMediaDet), reinterpret_cast<void**>(&det)),
              S_OK);
    // The ".mov" ending is refused in either letter case, and so are an empty name and a null
    // detector, before any source filter is needed. The later REGDB_E_CLASSNOTREG differs from
    // these E_INVALIDARG results, which shows that the picture name got further.
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"C:\\a.MOV")), E_INVALIDARG);
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"/x/b.mov")), E_INVALIDARG);
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"")), E_INVALIDARG);
    EXPECT_EQ(PutMediaDetFilename(nullptr, SysAllocString(u"/x/a.avi")), E_INVALIDARG);
    // Until the filter library is there the library's sources cannot be made.
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"C:\\p.Png")), REGDB_E_CLASSNOTREG);

    // From here the library's sources can be created, so the picture that failed a moment ago now
    // loads with the same detector.
    RegisterSourceDoubles();
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"C:\\p.Png")), S_OK);
    EXPECT_EQ(PutMediaDetFilename(det, SysAllocString(u"qvxrec4://C:\\r.velrec!Screen")), S_OK);
    // The doubles are removed before the first ASSERT that follows, because a failed ASSERT
    // returns at once and would leave them registered for later tests.
    UnregisterSourceDoubles();
    // Exactly two names means that the refused calls above loaded nothing. The check has to stop
    // the test on failure, since the next lines index both entries. The picture name gains
    // ".QVXImg4" with its own ".Png" spelling kept, while the capture name is passed unchanged.
    ASSERT_EQ(LoadedNames().size(), 2u);
    EXPECT_EQ(LoadedNames()[0], CString(u"C:\\p.Png.QVXImg4"));
    EXPECT_EQ(LoadedNames()[1], CString(u"qvxrec4://C:\\r.velrec!Screen"));
    // The detector reads the streams of the filter it was given.
    LONG streams = 0;
    ASSERT_EQ(det->get_OutputStreams(&streams), S_OK);
    EXPECT_EQ(streams, 1);
    GUID type{};
    det->get_StreamType(&type);
    EXPECT_EQ(type, MEDIATYPE_Video);
    CComPtr<IUnknown> held;
    EXPECT_EQ(det->get_Filter(&held), S_OK);
    EXPECT_NE(held.p, nullptr);

    BSTR image = SysAllocString(u"C:\\p.png.QVXImg4");
    // The string is handed over by address because stripping may put another BSTR in its place;
    // the one to free is therefore whatever the variable holds after the last call. A second call
    // finds no ending and reports false.
    EXPECT_TRUE(QVXDSTimeline::StripImageSuffix(&image));
    EXPECT_EQ(CStringFromBSTR(image), CString(u"C:\\p.png"));
    EXPECT_FALSE(QVXDSTimeline::StripImageSuffix(&image));
    SysFreeString(image);
}

TEST_F(SourcesTest, TrackMediaLengthsSumTheSources)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> empty = AddVideoTrack(t);
    REFERENCE_TIME length = 0, start = 0, stop = 0;
    // A track without sources is a failure and sets the length to -1, which tells it apart from a
    // track whose sources add up to zero.
    EXPECT_EQ(GetTrackMediaLength(empty, &length), E_FAIL);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(GetTrackMediaStartStop(empty, &start, &stop), E_FAIL);
    EXPECT_EQ(GetTrackMediaLength(nullptr, &length), E_FAIL);

    CComPtr<IAMTimelineTrack> zero = AddVideoTrack(t);
    // The source lasts a second on the timeline but covers no media, so the call succeeds with 0.
    // The length thus comes from media times, not timeline times.
    AddSource(t, zero, u"/z.avi", 0, kSecond, 0, 0);
    EXPECT_EQ(GetTrackMediaLength(zero, &length), S_OK);
    EXPECT_EQ(length, 0);

    CComPtr<IAMTimelineTrack> two = AddVideoTrack(t);
    // The media lengths are 2 and 3 seconds, so the sum is 5. The extent runs from 1 to 7 seconds,
    // which is 6, because it includes the unused second between 3 and 4 that the sum leaves out.
    AddSource(t, two, u"/a.avi", 0, 2 * kSecond, 1 * kSecond, 3 * kSecond);
    AddSource(t, two, u"/b.avi", 2 * kSecond, 5 * kSecond, 4 * kSecond, 7 * kSecond);
    EXPECT_EQ(GetTrackMediaLength(two, &length), S_OK);
    EXPECT_EQ(length, 5 * kSecond);
    EXPECT_EQ(GetTrackMediaStartStop(two, &start, &stop), S_OK);
    EXPECT_EQ(start, 1 * kSecond);
    EXPECT_EQ(stop, 7 * kSecond);

    long count = 0;
    EXPECT_EQ(t.GetCompositionCount(&count, 1), S_OK);
    EXPECT_EQ(count, 3);
    // The count still holds 3 from the call before, so reading 0 shows that the failing call
    // resets its output.
    EXPECT_EQ(t.GetCompositionCount(&count, 0), E_FAIL);
    EXPECT_EQ(count, 0);
}

TEST_F(SourcesTest, TheColourTailSpansToTheLongestComposition)
{
    struct Case {
        REFERENCE_TIME audioEnd; // 0: no audio
        REFERENCE_TIME wantStart, wantStop;
    };
    // With video ending at 10 seconds and audio at 14, the tail must fill 10 to 14. Without audio
    // the video is itself the longest, and the tail shrinks to an empty range at 10 seconds but is
    // still present.
    const Case cases[] = {{14 * kSecond, 10 * kSecond, 14 * kSecond}, {0, 10 * kSecond, 10 * kSecond}};
    for (const Case& c : cases) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        AddSource(t, AddVideoTrack(t), u"/v.avi", 2 * kSecond, 10 * kSecond, 0, 8 * kSecond);
        if (c.audioEnd) {
            ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
            CComPtr<IAMTimelineGroup> audio;
            t.GetAudioGroup(&audio);
            CComPtr<IAMTimelineComp> comp;
            ASSERT_EQ(t.AddCompToGroup(audio, &comp, -1), S_OK);
            CComPtr<IAMTimelineTrack> track;
            t.AddTrackToComp(comp, &track, -1);
            AddSource(t, track, u"/a.wav", 0, c.audioEnd, 0, c.audioEnd);
        }
        // Preparation has to follow the adding of all sources, since the tail is measured from
        // where they end.
        ASSERT_EQ(t.PrepareSourcesForRender(), S_OK);
        CComPtr<IAMTimelineComp> blank;
        t.GetVideoComp(&blank, t.GetBlankCompNum());
        CComPtr<IAMTimelineObj> trackObj;
        blank->GetVTrack(&trackObj, 0);
        CComQIPtr<IAMTimelineTrack> track(trackObj);
        CComPtr<IAMTimelineObj> colour;
        // Searching forwards from 0 finds the first source at or after that time, so the lookup
        // does not presuppose the start that is checked below.
        ASSERT_EQ(track->GetSrcAtTime(&colour, 0, DEXTERF_FORWARDS), S_OK);
        REFERENCE_TIME a, b, ma, mb;
        colour->GetStartStop(&a, &b);
        CComQIPtr<IAMTimelineSrc>(colour)->GetMediaTimes(&ma, &mb);
        EXPECT_EQ(a, c.wantStart);
        EXPECT_EQ(b, c.wantStop);
        EXPECT_EQ(ma, 0);
        // The media range starts at 0 and is as long as the timeline range, 4 seconds in the first
        // case and 0 in the second, so the colour plays at normal speed.
        EXPECT_EQ(mb, c.wantStop - c.wantStart);
    }
}

TEST_F(SourcesTest, StretchModeGoesToSourcesLargerThanTheSize)
{
    // The size detector is replaced before any size is asked for and put back right after the
    // stretch modes are set, so the checks that follow no longer depend on it.
    UseSizeDetector();
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    struct Case {
        const char16_t* name;
        int want;
    };
    // The limit is 640 x 480. The 800 x 600 source exceeds it and takes the crop mode, while the
    // source of exactly 640 x 480 keeps its stretch mode, so an equal size does not count as
    // larger. The unknown file also keeps its mode.
    const Case cases[] = {
        {u"/c/800x600.avi", RESIZEF_CROP}, {u"/c/640x480.avi", RESIZEF_STRETCH}, {u"/c/dv.avi", RESIZEF_CROP},
        {u"/c/neg600.avi", RESIZEF_CROP},  {u"/c/mpeg2.mpg", RESIZEF_CROP},      {u"/c/unknown.avi", RESIZEF_STRETCH},
    };
    // Sources are kept in the order of the cases, which lets the final loop pair them by index.
    std::vector<CComPtr<IAMTimelineObj>> sources;
    REFERENCE_TIME at = 0;
    for (const Case& c : cases) {
        sources.push_back(AddSource(t, track, c.name, at, at + kSecond, 0, kSecond));
        at += kSecond;
    }
    EXPECT_EQ(t.SetSourcesStretchMode(RESIZEF_CROP, 640, 480), S_OK);
    RestoreDetector();
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(StretchOf(sources[i]), cases[i].want) << CString(cases[i].name).qt().toStdString();
}

TEST_F(SourcesTest, OutputFormatModesChooseTheStretchOfEachSource)
{
    struct Case {
        int mode;
        BOOL useLargest;
        int large, small; // the modes of an 800 x 600 and a 640 x 480 source
    };
    // The output is 640 x 480 and the largest size 800 x 600. Modes 0, 3 and 6 treat both sources
    // alike, whereas 4 and 5 crop only the source that already has the output size. Mode 0 with
    // useLargest crops both instead of stretching them.
    const Case cases[] = {
        {0, FALSE, RESIZEF_STRETCH, RESIZEF_STRETCH},
        {3, FALSE, RESIZEF_PRESERVEASPECTRATIO, RESIZEF_PRESERVEASPECTRATIO},
        {4, FALSE, RESIZEF_STRETCH, RESIZEF_CROP},
        {5, FALSE, RESIZEF_PRESERVEASPECTRATIO, RESIZEF_CROP},
        {6, FALSE, RESIZEF_CROP, RESIZEF_CROP},
        {0, TRUE, RESIZEF_CROP, RESIZEF_CROP},
    };
    UseSizeDetector();
    for (const Case& c : cases) {
        // Each case starts with a new timeline, so a stretch mode set by one case cannot carry
        // over into the next.
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
        CComPtr<IAMTimelineObj> large = AddSource(t, track, u"/c/800x600.avi", 0, kSecond, 0, kSecond);
        CComPtr<IAMTimelineObj> small = AddSource(t, track, u"/c/640x480.avi", kSecond, 2 * kSecond, 0, kSecond);
        EXPECT_EQ(t.SetOutputFormat(c.mode, 640, 480, 29.97, 800, 600, c.useLargest), S_OK);
        EXPECT_EQ(StretchOf(large), c.large) << c.mode;
        EXPECT_EQ(StretchOf(small), c.small) << c.mode;
        CComPtr<IAMTimelineGroup> group;
        t.GetVideoGroup(&group);
        AM_MEDIA_TYPE mt{};
        group->GetMediaType(&mt);
        // With useLargest the group takes the largest width, 800, in place of the requested 640.
        // The format block belongs to the caller once GetMediaType has filled it, so it is read
        // before FreeMediaType releases it.
        EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biWidth, c.useLargest ? 800 : 640);
        FreeMediaType(mt);
    }
    RestoreDetector();
}
