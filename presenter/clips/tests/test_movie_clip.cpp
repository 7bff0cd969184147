// The video clip: its archive form against capturegen's bytes in both
// schemas, damage, the tooltip and time range, and the media walk over both
// recording layouts.
#include "ClipTestSupport.h"
#include "RecordingDouble.h"

#include <presenter/clips/MovieClip.h>

#include <interfaces/HostServices.h>

#include <platform/com/SafeArray.h>
#include <tools/capturegen/RecordingFolders.h>

#include <random>

using namespace clip_test;
namespace gen = tavex::capturegen;

namespace {

// Times count units of 100 ns, ten million to the second.
constexpr LONGLONG kSecond = 10000000;

// Most fields get distinct values, so two members read in the wrong order show up. The times also
// fit together: the segments last 20 + 30 = 50 s, a start trim of 4 s puts the start at 4 s, and
// an end trim of 6 s puts the end at 50 - 6 = 44 s.
gen::ClipRecord FilledRecord()
{
    gen::ClipRecord r;
    r.audioSubFolder = u"AudioNotes";
    r.audioFileName = u"n1.wav";
    r.audioDuration = 3 * kSecond;
    r.audioValue = 7;
    r.name = u"Checkout";
    r.note = u"slow at the card form";
    r.identity = "3c3c3c3c-3c3c-3c3c-3c3c-3c3c3c3c3c3c";
    r.folder = u"Best\\Of";
    r.screenFiles = {u"\\rec1\\RO_DATA\\s1.avi", u"\\rec1\\RO_DATA\\s2.avi"};
    r.cameraFiles = {u"\\rec1\\RO_DATA\\c1.avi"};
    r.audioFiles = {u"\\rec1\\RO_DATA\\a1.wav", u"\\rec1\\RO_DATA\\a2.wav"};
    r.pipShown = 1;
    r.pipRect = {10, 20, 40, 50};
    r.pipOpacity = 75;
    r.screenStarts = {1, 2};
    r.screenStops = {3, 4};
    r.cameraStarts = {5};
    r.cameraStops = {6};
    r.segmentLengths = {20 * kSecond, 30 * kSecond};
    r.hasCamera = 1;
    r.hasAudio = 1;
    r.useOriginalAudio = 0;
    // The reserved values are not read through an accessor in these tests. Just the comparison of
    // stored bytes shows that a clip carries them through unchanged.
    r.reservedValue = -3;
    r.reservedTimes = {11, 12, 13, 14};
    r.startTrim = 4 * kSecond;
    r.endTrim = 6 * kSecond;
    r.start = 4 * kSecond;
    r.end = 44 * kSecond;
    r.frameWidth = 1024;
    r.frameHeight = 768;
    r.reservedSizes = {-1, 9};
    return r;
}

Bytes RecordBytes(const gen::ClipRecord& record, DWORD schema)
{
    Bytes bytes;
    gen::PutVideoClip(bytes, record, schema);
    return bytes;
}

// Expects Serialize to report success as well as returning the result of LoadedToEnd. The random
// damage test calls LoadedToEnd directly, since a damaged archive need not meet that expectation.
bool Load(CMovieClip& clip, const Bytes& bytes, DWORD schema)
{
    return LoadedToEnd(bytes, [&](CArchive& ar) { EXPECT_TRUE(clip.Serialize(ar, schema)); });
}

} // namespace

TEST(MovieClipArchive, OursWritesCapturegensBytesAndReadsItsValues)
{
    const gen::ClipRecord record = FilledRecord();
    const Bytes bytes = RecordBytes(record, kClipSchema);
    CMovieClip clip;
    ASSERT_TRUE(Load(clip, bytes, kClipSchema));
    EXPECT_EQ(clip.GetName(), u"Checkout");
    EXPECT_EQ(clip.GetTextNote(), u"slow at the card form");
    EXPECT_EQ(clip.GetFolder(), u"Best\\Of");
    EXPECT_EQ(clip.GetRecordingGUID(), GuidOf(0x3C));
    EXPECT_EQ(clip.GetAudioNoteFileName(), u"n1.wav");
    EXPECT_EQ(clip.GetAudioNote().GetCachedDuration(), 3 * kSecond);
    ASSERT_EQ(clip.GetScreenFiles().GetSize(), 2);
    EXPECT_EQ(clip.GetScreenFiles()[1], u"\\rec1\\RO_DATA\\s2.avi");
    EXPECT_EQ(clip.GetCameraFiles().GetSize(), 1);
    EXPECT_EQ(clip.GetAudioFiles().GetSize(), 2);
    EXPECT_EQ(clip.GetPIPPosition().GetOpacity(), 75);
    EXPECT_EQ(clip.GetPIPPosition().GetPercentRect().top, 20);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(clip.GetScreenStopTimes(), (std::vector<LONGLONG>{3, 4}));
    EXPECT_EQ(clip.GetCameraStartTimes(), (std::vector<LONGLONG>{5}));
    EXPECT_EQ(clip.GetSegmentLengths(), (std::vector<LONGLONG>{20 * kSecond, 30 * kSecond}));
    EXPECT_TRUE(clip.HasCamera());
    EXPECT_FALSE(clip.GetUseOriginalAudio());
    EXPECT_EQ(clip.GetStartTrim(), 4 * kSecond);
    EXPECT_EQ(clip.GetEndTrim(), 6 * kSecond);
    EXPECT_EQ(clip.GetStartTime(), 4 * kSecond);
    EXPECT_EQ(clip.GetEndTime(), 44 * kSecond);
    EXPECT_EQ(clip.GetFrameWidth(), 1024);
    // Written again, the same bytes: the reserved values and their order too.
    EXPECT_EQ(Stored([&](CArchive& ar) { clip.Serialize(ar, kClipSchema); }), bytes);
    // A copy is equal and writes the same.
    CMovieClip copy(clip);
    EXPECT_TRUE(copy.IsEqual(clip));
    // IsEqual does not look into the lists, so equality alone would miss a copy with wrong file
    // names or times. The stored bytes cover those.
    EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar, kClipSchema); }), bytes);
}

TEST(MovieClipArchive, OlderSchemasLackTheFolderAndTheSegmentLengths)
{
    gen::ClipRecord record = FilledRecord();
    struct Row {
        DWORD schema;
        bool folder;
        bool segments;
    };
    // 0x100FF carries neither member, 0x10200 adds the segment lengths, and the current schema has
    // the folder too.
    for (const Row& row : {Row{0x100FF, false, false}, Row{0x10200, false, true}, Row{kClipSchema, true, true}}) {
        SCOPED_TRACE(row.schema);
        CMovieClip clip;
        // Set before loading, so that the older schemas must clear the folder. Without this a clip
        // that simply left the member alone would pass as well.
        clip.SetFolder(u"Before");
        ASSERT_TRUE(Load(clip, RecordBytes(record, row.schema), row.schema));
        EXPECT_EQ(clip.GetFolder(), row.folder ? u"Best\\Of" : u"");
        EXPECT_EQ(clip.GetSegmentLengths().size(), row.segments ? 2u : 0u);
        EXPECT_EQ(clip.GetEndTime(), 44 * kSecond);
        EXPECT_EQ(clip.GetFrameHeight(), 768);
        // Stored again: the current form, with the (empty) folder.
        gen::ClipRecord expected = record;
        // What the older form did not carry cannot come back when the clip is stored. The expected
        // record drops it, and is then written in the current form although Serialize is given the
        // row's schema.
        if (!row.folder)
            expected.folder.clear();
        if (!row.segments)
            expected.segmentLengths.clear();
        EXPECT_EQ(Stored([&](CArchive& ar) { clip.Serialize(ar, row.schema); }), RecordBytes(expected, kClipSchema));
    }
}

TEST(MovieClipArchive, ANullIdentityStaysNull)
{
    gen::ClipRecord record;
    // The clip starts with another identity, so the null one below must come from the archive and
    // not from the constructor.
    CMovieClip clip(&kTitleClipSourceGuid);
    ASSERT_TRUE(Load(clip, RecordBytes(record, kClipSchema), kClipSchema));
    EXPECT_EQ(clip.GetRecordingGUID(), GUID_NULL);
    // A text that is no identity reads as none.
    record.identity = "not-an-identity";
    ASSERT_TRUE(Load(clip, RecordBytes(record, kClipSchema), kClipSchema));
    EXPECT_EQ(clip.GetRecordingGUID(), GUID_NULL);
}

TEST(MovieClipArchive, CutsThrowRandomChangesLoadOrThrowAndACountPastTheFileIsRefused)
{
    const Bytes whole = RecordBytes(FilledRecord(), kClipSchema);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CMovieClip clip;
        const int cause = ArchiveCause(
            [&] { Load(clip, Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), kClipSchema); });
        // Two causes are allowed here, unlike for the picture clip, because this archive holds
        // counted lists. A cut can leave a count larger than the bytes behind it, which is refused
        // as badIndex, while a cut elsewhere simply runs out of data.
        EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::badIndex) << length;
    }
    // The fixed seed gives the same damage on each run, so a failing round can be repeated. The
    // generator's output is used directly, without a library distribution whose results may differ
    // between platforms.
    std::mt19937 random(1602);
    for (int round = 0; round < 3000; ++round) {
        Bytes changed = whole;
        // Overwrites one to four bytes. A position may be drawn twice or receive the value it
        // already had, so a round may change less than n bytes.
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
        CMovieClip clip;
        try {
            // The result is ignored on purpose: changed bytes may still form a valid clip. Loading
            // may finish or throw one of the two exceptions below, and anything else fails the
            // test. They are thrown as pointers, so each handler must call Delete.
            LoadedToEnd(changed, [&](CArchive& ar) { clip.Serialize(ar, kClipSchema); });
        } catch (CArchiveException* e) {
            e->Delete();
        } catch (CMemoryException* e) {
            e->Delete();
        }
    }
    // The screen list's count made 0xFFFE: far more strings than bytes.
    gen::ClipRecord record = FilledRecord();
    Bytes bytes = RecordBytes(record, kClipSchema);
    Bytes head;
    // A second record that differs just in having no screen files. Its bytes match the first up to
    // the list's count, which locates the count without a fixed offset that would break when an
    // earlier field changes.
    gen::ClipRecord headOnly = record;
    headOnly.screenFiles.clear();
    const Bytes withoutScreens = RecordBytes(headOnly, kClipSchema);
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] == withoutScreens[at])
        ++at;
    // The first difference is the count's low byte.
    ASSERT_EQ(bytes[at], 2);
    // The low byte comes first, so FE FF reads as 0xFFFE, or 65534. That is one below 0xFFFF,
    // which MFC archives use to announce a wider count.
    bytes[at] = 0xFE;
    bytes[at + 1] = 0xFF;
    CMovieClip clip;
    // The cause matters: badIndex means the count itself was refused, whereas reading strings
    // until the data ran out would give endOfFile.
    EXPECT_EQ(ArchiveCause([&] { Load(clip, bytes, kClipSchema); }), CArchiveException::badIndex);
}

TEST(MovieClip, TooltipAndTimeRange)
{
    struct Row {
        CString note;
        CString shown;
    };
    const CString fifty(u"12345678901234567890123456789012345678901234567890");
    // An empty note is shown as "none". Longer notes are cut at 50 characters whether one or ten
    // are too many, and a line break becomes a single space.
    const Row rows[] = {
        {u"", u"none"},
        {fifty, fifty},
        {fifty + u"x", fifty + u"..."},
        {fifty + u"abcdefghij", fifty + u"..."},
        {u"two\r\nlines", u"two lines"},
    };
    for (const Row& row : rows) {
        CMovieClip clip;
        clip.SetTextNote(row.note);
        // 61.25 s prints as 0:01:01.25 and 3725 s as 1:02:05.00. The duration is their difference,
        // 3663.75 s, or 1:01:03.75. The quarter second shows that fractions survive the
        // subtraction.
        clip.SetStartTime(61 * kSecond + 2500000);
        clip.SetEndTime(3725 * kSecond);
        CString text;
        const int length = clip.GetToolTipText(text);
        EXPECT_EQ(length, text.GetLength());
        EXPECT_EQ(
            Q(text),
            QStringLiteral("Clip Note: %1\nDuration: 1:01:03.75\nStart: 0:01:01.25\nEnd: 1:02:05.00").arg(Q(row.shown)))
            << Q(text).toStdString();
    }

    CMovieClip clip;
    clip.SetStartTime(5 * kSecond);
    clip.SetEndTime(9 * kSecond);
    // Left uninitialised, so GetTimeRange has to set both the type and the value without reading
    // what was there.
    VARIANT start, end;
    ASSERT_EQ(clip.GetTimeRange(&start, &end), S_OK);
    // Each end of the range comes back as an array of 64-bit integers with its value at index 0,
    // not as a plain number.
    for (auto [variant, expected] : {std::pair{&start, 5 * kSecond}, std::pair{&end, 9 * kSecond}}) {
        EXPECT_EQ(variant->vt, VT_ARRAY | VT_I8);
        LONG index = 0;
        LONGLONG value = 0;
        ASSERT_EQ(SafeArrayGetElement(variant->parray, &index, &value), S_OK);
        EXPECT_EQ(value, expected);
        // Frees the array too, since the variant owns it.
        VariantClear(variant);
    }
}

// ---- the media walk ----

struct WalkCase {
    const char* what;
    LONGLONG start;
    LONGLONG end;
    std::vector<int> segments; // touched, by screen file number
    // Time from the start of the first touched segment to the start of the clip.
    LONGLONG startTrim;
    // Time from the end of the clip to the end of the last touched segment. For 5 s to 50 s over
    // all three segments this is 60 - 50 = 10 s.
    LONGLONG endTrim;
};

// A segment owns its start but not its end. A clip from 10 s to 15 s therefore begins in the
// second segment and leaves 30 - 15 = 15 s of it, while one ending at 10 s does not touch the
// second at all.
TEST(MovieClipMedia, TheWalkFindsTheTouchedSegmentsInBothLayouts)
{
    // Three segments of 10, 20 and 30 s: boundaries at 10 and 30 s.
    const WalkCase cases[] = {
        {"inside the first", 2 * kSecond, 7 * kSecond, {1}, 2 * kSecond, 3 * kSecond},
        {"the whole first", 0, 10 * kSecond, {1}, 0, 0},
        {"starting on a boundary", 10 * kSecond, 15 * kSecond, {2}, 0, 15 * kSecond},
        {"ending on a boundary", 5 * kSecond, 10 * kSecond, {1}, 5 * kSecond, 0},
        {"over all three", 5 * kSecond, 50 * kSecond, {1, 2, 3}, 5 * kSecond, 10 * kSecond},
        {"from a boundary to a boundary", 10 * kSecond, 30 * kSecond, {2}, 0, 0},
    };
    // The same cases run on both layouts, and the files and trims must come out alike. The lists
    // the clip fills with times are what differs, as checked at the end of the loop.
    for (DWORD version : {kSegmentLayoutVersion, DWORD{0x10001}}) {
        for (const WalkCase& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(version);
            ProjectWithRecording project(GuidOf(7));
            auto& recording = *project.recording;
            recording.SetMedia(version, {u"s1.avi", u"s2.avi", u"s3.avi"}, {u"c1.avi", u"c2.avi"},
                               {u"a1.wav", u"a2.wav", u"a3.wav"});
            // Both sources of segment length are set for both versions and agree with each other,
            // so the walk gets the same boundaries whichever one it reads.
            recording.SetSegmentLengths({10 * kSecond, 20 * kSecond, 30 * kSecond});
            // Recorded times starting at 100 s with the same lengths.
            recording.SetRecordedTimes({100 * kSecond, 110 * kSecond, 130 * kSecond},
                                       {110 * kSecond, 130 * kSecond, 160 * kSecond}, {101 * kSecond, 111 * kSecond},
                                       {109 * kSecond, 129 * kSecond});
            CMovieClip clip(&recording.GetGUID());
            ASSERT_EQ(clip.ReadRecordingMedia(c.start, c.end, project.recording), 1);
            ASSERT_EQ(clip.GetScreenFiles().GetSize(), static_cast<INT_PTR>(c.segments.size()));
            for (std::size_t i = 0; i < c.segments.size(); ++i) {
                CString expected;
                // The recording's files lie under "/projects/study/rec1/RO_DATA/". The clip keeps
                // the path from the recording's own folder on, with backslashes, so "s1.avi"
                // becomes "\rec1\RO_DATA\s1.avi".
                expected.Format(u"\\rec1\\RO_DATA\\s%d.avi", c.segments[i]);
                EXPECT_EQ(clip.GetScreenFiles()[static_cast<INT_PTR>(i)], expected);
            }
            EXPECT_EQ(clip.GetStartTrim(), c.startTrim);
            EXPECT_EQ(clip.GetEndTrim(), c.endTrim);
            EXPECT_EQ(clip.GetAudioFiles().GetSize(), static_cast<INT_PTR>(c.segments.size()));
            // Two camera files: the third segment has none.
            const auto cameras = std::count_if(c.segments.begin(), c.segments.end(), [](int s) { return s < 3; });
            // A missing camera file shortens the camera list without touching the others: over all
            // three segments there are two camera files beside three screen and three audio files.
            EXPECT_EQ(clip.GetCameraFiles().GetSize(), cameras);
            // The newer layout keeps segment lengths and no recorded times, the older one recorded
            // times and no lengths.
            if (version >= kSegmentLayoutVersion) {
                EXPECT_EQ(clip.GetSegmentLengths().size(), c.segments.size());
                EXPECT_TRUE(clip.GetScreenStartTimes().empty());
            } else {
                EXPECT_TRUE(clip.GetSegmentLengths().empty());
                EXPECT_EQ(clip.GetScreenStartTimes().size(), c.segments.size());
                EXPECT_EQ(clip.GetCameraStopTimes().size(), static_cast<std::size_t>(cameras));
            }
            // Holds for all the cases because each touches the first or second segment, and those
            // have camera files.
            EXPECT_TRUE(clip.HasCamera());
        }
    }
}

TEST(MovieClipMedia, NoScreenFileOrNoRecordingReadsNothingAndNoCameraHidesTheInset)
{
    ProjectWithRecording project(GuidOf(8));
    // A camera file alone is not enough: without a screen file the walk reports 0.
    project.recording->SetMedia(kSegmentLayoutVersion, {}, {u"c1.avi"}, {});
    CMovieClip clip;
    EXPECT_EQ(clip.ReadRecordingMedia(0, kSecond, project.recording), 0);
    EXPECT_EQ(clip.ReadRecordingMedia(0, kSecond, std::shared_ptr<QVXSorvaSession>()), 0);

    project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {}, {});
    project.recording->SetSegmentLengths({10 * kSecond});
    ASSERT_EQ(clip.ReadRecordingMedia(0, kSecond, project.recording), 1);
    EXPECT_FALSE(clip.HasCamera());
    // The inset is switched off in the clip's position data as well as in the answer ShowsPIP
    // gives.
    EXPECT_FALSE(clip.GetPIPPosition().IsShown());
    EXPECT_FALSE(clip.ShowsPIP());
}

// A player that shows one recording with a selection.
class SelectionPlayer : public IProjectPlayer
{
public:
    void SaveViewState() override {}
    void InitPlayer() override {}
    // Lets a test decide whether the selection belongs to the recording asked about:
    // InitFromSelection is expected to use the selection just when this is true.
    bool ShowsRecording(const GUID& recording) const override { return recording == shown; }
    LONGLONG GetPlayLength() const override { return 0; }
    LONGLONG GetSelectionStart() const override { return start; }
    LONGLONG GetSelectionEnd() const override { return end; }
    GUID shown{};
    LONGLONG start = 0, end = 0;
};

TEST(MovieClipMedia, InitFromSelectionTakesTheSelectedRecordingForThePlayersSelectionElseTheWhole)
{
    struct Case {
        const char* what;
        bool player;
        bool showsIt;
        LONGLONG start, end;
        LONGLONG clipStart, clipEnd;
    };
    // The selection counts when a player exists, shows the selected recording and has a non-empty
    // range. In the other rows the clip runs from 0 to the full 40 s.
    const Case cases[] = {
        {"no player: the whole recording", false, false, 0, 0, 0, 40 * kSecond},
        {"the player's selection", true, true, 5 * kSecond, 15 * kSecond, 5 * kSecond, 15 * kSecond},
        {"another recording's selection", true, false, 5 * kSecond, 15 * kSecond, 0, 40 * kSecond},
        {"an empty selection", true, true, 0, 0, 0, 40 * kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectWithRecording project(GuidOf(5));
        project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {}, {u"a1.wav"});
        project.recording->SetSegmentLengths({40 * kSecond});
        // Matches the segment length, so the whole recording is 40 s whether measured from its
        // media or taken from the summary.
        project.recording->SetSummaryDuration(40 * kSecond);
        SelectionPlayer player;
        player.shown = c.showsIt ? GuidOf(5) : GuidOf(6);
        player.start = c.start;
        player.end = c.end;
        // The host keeps a plain pointer to a player that lives for one round. It must be put back
        // before the round ends, so the checks in between use EXPECT, which carries on after a
        // failure, and not ASSERT, which would return early.
        IProjectPlayer* previousPlayer = GetProjectHost().player;
        GetProjectHost().player = c.player ? &player : nullptr;
        // Returns the source set before, which is restored below. The lambda refers to this
        // round's project and must not outlast it.
        auto previous = CMovieClip::SetSelectedRecordingSource(
            [&project]() -> std::shared_ptr<QVXSorvaSession> { return project.recording; });
        // A clip of a recording the project no longer holds.
        const GUID gone = GuidOf(9);
        // Starting from an identity the project does not hold shows that InitFromSelection
        // replaces it with that of the selected recording.
        CMovieClip clip(&gone);
        EXPECT_TRUE(clip.InitFromSelection());
        EXPECT_EQ(clip.GetRecordingGUID(), GuidOf(5));
        EXPECT_EQ(clip.GetStartTime(), c.clipStart);
        EXPECT_EQ(clip.GetEndTime(), c.clipEnd);
        EXPECT_EQ(clip.GetScreenFiles().GetSize(), 1);
        CMovieClip::SetSelectedRecordingSource(std::move(previous));
        GetProjectHost().player = previousPlayer;
    }
}

TEST(MovieClipMedia, InitFromSelectionWithoutASelectedRecordingChangesNothing)
{
    ProjectWithRecording project(GuidOf(5));
    const GUID gone = GuidOf(9);
    CMovieClip clip(&gone);
    clip.SetStartTime(kSecond);
    // An empty source and one that returns a null recording are separate cases, and both must make
    // InitFromSelection fail. The identity and start time set above must survive both calls.
    auto previous = CMovieClip::SetSelectedRecordingSource({});
    EXPECT_FALSE(clip.InitFromSelection());
    CMovieClip::SetSelectedRecordingSource([]() { return std::shared_ptr<QVXSorvaSession>(); });
    EXPECT_FALSE(clip.InitFromSelection());
    EXPECT_EQ(clip.GetRecordingGUID(), GuidOf(9));
    EXPECT_EQ(clip.GetStartTime(), kSecond);
    // A selected recording without screen files gives no media.
    project.recording->SetMedia(kSegmentLayoutVersion, {}, {}, {});
    CMovieClip::SetSelectedRecordingSource(
        [&project]() -> std::shared_ptr<QVXSorvaSession> { return project.recording; });
    EXPECT_FALSE(clip.InitFromSelection());
    CMovieClip::SetSelectedRecordingSource(std::move(previous));
}

TEST(MovieClip, EqualityIgnoresTheContentsOfTheLists)
{
    CMovieClip a;
    ASSERT_TRUE(Load(a, RecordBytes(FilledRecord(), kClipSchema), kClipSchema));
    gen::ClipRecord other = FilledRecord();
    // Other names, but the same number of files as in the filled record. The segment lengths below
    // also keep their count of two, so the clips still compare equal.
    other.screenFiles = {u"\\x\\RO_DATA\\other.avi", u"\\x\\RO_DATA\\more.avi"};
    other.segmentLengths = {1, 2};
    CMovieClip b;
    ASSERT_TRUE(Load(b, RecordBytes(other, kClipSchema), kClipSchema));
    EXPECT_TRUE(a.IsEqual(b));
    // One length in place of two: the size of a list does take part in the comparison.
    other.segmentLengths = {1};
    ASSERT_TRUE(Load(b, RecordBytes(other, kClipSchema), kClipSchema));
    EXPECT_FALSE(a.IsEqual(b));
    other = FilledRecord();
    other.folder = u"BEST\\of";
    ASSERT_TRUE(Load(b, RecordBytes(other, kClipSchema), kClipSchema));
    EXPECT_TRUE(a.IsEqual(b)) << "folders compare without case";
    // The folder from the previous step still differs in case, which was just shown not to matter.
    // The inequality therefore comes from the opacity alone, 74 against 75.
    other.pipOpacity = 74;
    ASSERT_TRUE(Load(b, RecordBytes(other, kClipSchema), kClipSchema));
    EXPECT_FALSE(a.IsEqual(b));
}
