// Annotations, segments and audio notes: the archive forms by schema, the
// derived flags, the creator, the note's path and length, and the video clip
// made from a segment.
#include "ProjectTestSupport.h"

#include <utility/FileItems.h>
#include <annotations/SessionAnnotation.h>

#include <platform/com/SafeArray.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>

#include <cstring>
#include <ctime>
#include <functional>

using namespace project_test;

namespace {

using Bytes = std::vector<BYTE>;

// The golden image: a segment stored with schema 0x10300.
//   audio note: "Notes", "a1.wav", duration 12345678, value -10000
//   flags 0x5A (name, text note, creator, folder), time 20000000,
//   name "Login attempt", text note "Look", creator "Ann Lee", type 0,
//   created 1700000000, folder "Tasks\Login", end time 35000000.
constexpr std::size_t kGoldenSize = 160;
// A string takes 4 bytes and 2 more per character. The audio note is 14 + 16 + 8 + 4 = 42 bytes,
// the flags and the time bring it to 54, the three texts add 30, 12 and 18, and the type adds 4,
// which makes 118. The creation time (8), the folder (26) and the end time (8) complete the 160.
constexpr std::size_t kEndOfMarkerType = 118; // where a 0x10000 annotation ends

// A file that can't be opened is reported here and gives an empty image.
Bytes GoldenSegment()
{
    QFile file(tavex::testing::SourceDir() + QStringLiteral("/project/tests/testdata/segment_10300.bin"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

void FillLikeGolden(CSessionSegment& segment)
{
    // The note's value and the marker type are not set, because a new item already has the golden
    // -10000 and 0. Creator and creation time must be set, since a new annotation takes them from
    // the current user and the clock.
    CAudioNote note;
    note.SetSubFolder(u"Notes");
    note.SetFileName(u"a1.wav");
    note.SetDuration(12345678);
    segment.SetAudioNote(note);
    segment.SetTime(20000000);
    segment.SetEndTime(35000000);
    segment.SetName(u"Login attempt");
    segment.SetTextNote(u"Look");
    segment.SetCreator(u"Ann Lee");
    segment.SetCreated(1700000000);
    segment.SetFolder(u"Tasks\\Login");
}

template <class T> Bytes Store(T& item, DWORD schema)
{
    CMemFile file;
    {
        // The archive buffers what it writes, so it is closed before the length of the file is
        // asked for. Otherwise the copy could come out short.
        CArchive archive(&file, CArchive::store);
        item.Serialize(archive, schema);
        archive.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads and answers how many bytes the load took.
template <class T> std::size_t Load(T& item, Bytes bytes, DWORD schema)
{
    // The memory file works directly on this buffer and needs it writable, which is why the bytes
    // come in by value. They must outlive both the file and the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    item.Serialize(archive, schema);
    archive.Flush(); // gives the read-ahead back
    return static_cast<std::size_t>(file.GetPosition());
}

DWORD FlagsAt(const Bytes& bytes, std::size_t offset)
{
    DWORD flags = 0;
    // The flags may lie at an offset that is not a multiple of four, so they are copied out and
    // not read through a cast pointer. The caller makes sure that four bytes are there.
    std::memcpy(&flags, bytes.data() + offset, sizeof flags);
    return flags;
}

// Answers the same length for any path and counts the questions, so a test can tell a measured
// length from a remembered one.
class FakeMedia : public IProjectMedia
{
public:
    LONGLONG GetStreamLength(LPCWSTR) override
    {
        ++calls;
        return length;
    }
    int calls = 0;
    LONGLONG length = 0;
};

// Replaces the current user's names for as long as the object lives. It has to be a named local,
// because a temporary would give the system's names back at the end of its statement.
class UserNames
{
public:
    UserNames(LPCWSTR display, LPCWSTR logon)
    {
        tavex::project::CurrentUserNames names{display, logon};
        tavex::project::SetCurrentUserNamesForTesting([names] { return names; });
    }
    ~UserNames() { tavex::project::SetCurrentUserNamesForTesting(nullptr); }
};

} // namespace

class AnnotationTest : public ProjectTest
{
};

// ---- archive forms ----

TEST_F(AnnotationTest, ASegmentStoredWithTheCurrentSchemaMatchesTheGoldenImage)
{
    CSessionSegment segment;
    FillLikeGolden(segment);
    const Bytes stored = Store(segment, kAnnotationSchemaFolder);
    const Bytes golden = GoldenSegment();
    // The size is checked first and ends the test, so a missing or damaged image file isn't
    // mistaken for a fault in the stored bytes.
    ASSERT_EQ(golden.size(), kGoldenSize);
    EXPECT_EQ(stored, golden);
}

TEST_F(AnnotationTest, TheGoldenImageReadsBackEveryField)
{
    CSessionSegment segment;
    EXPECT_EQ(Load(segment, GoldenSegment(), kAnnotationSchemaFolder), kGoldenSize);
    EXPECT_EQ(segment.GetAudioNote().GetSubFolder(), u"Notes");
    EXPECT_EQ(segment.GetAudioNote().GetFileName(), u"a1.wav");
    EXPECT_EQ(segment.GetAudioNote().GetCachedDuration(), 12345678);
    EXPECT_EQ(segment.GetAudioNote().GetValue(), -10000);
    // Four bits are set, for the name, the text note, the creator and the folder. The audio note
    // has none although its file name is there, because its flag depends on a file on disk and the
    // base folder is not stored.
    EXPECT_EQ(segment.GetFlags(), 0x5Au);
    EXPECT_EQ(segment.GetTime(), 20000000);
    EXPECT_EQ(segment.GetNameText(), u"Login attempt");
    EXPECT_EQ(segment.GetTextNote(), u"Look");
    EXPECT_EQ(segment.GetCreator(), u"Ann Lee");
    EXPECT_EQ(segment.GetMarkerType(), 0);
    EXPECT_EQ(segment.GetCreated(), 1700000000);
    EXPECT_EQ(segment.GetFolderText(), u"Tasks\\Login");
    EXPECT_EQ(segment.GetEndTime(), 35000000);

    CSessionSegment copy;
    FillLikeGolden(copy);
    copy.RefreshFlags();
    EXPECT_EQ(segment, copy);
}

TEST_F(AnnotationTest, TheSameBytesReadWithTheFirstSchemaStopAfterTheMarkerType)
{
    CSessionSegment segment;
    const std::size_t consumed = Load(segment, GoldenSegment(), kAnnotationSchemaBase);
    // The annotation stops after the type; the segment's end time then takes
    // the next eight bytes, which the newer schema holds as the creation time.
    EXPECT_EQ(consumed, kEndOfMarkerType + 8);
    EXPECT_EQ(segment.GetNameText(), u"Login attempt");
    EXPECT_EQ(segment.GetCreator(), u"Ann Lee");
    // A new annotation starts with the current time, so the 0 shows that loading resets a field
    // the schema lacks and does not leave it alone.
    EXPECT_EQ(segment.GetCreated(), 0);
    EXPECT_TRUE(segment.GetFolderText().IsEmpty());
    EXPECT_EQ(segment.GetEndTime(), 1700000000);
}

TEST_F(AnnotationTest, SchemasFromTheCreatedTimeUpToTheFolderReadTheTimeButNoFolder)
{
    // The 0x10001 form: the golden image without its folder.
    const Bytes golden = GoldenSegment();
    // The first 126 bytes run to the end of the creation time. The 26 bytes of the folder are
    // skipped and the last 8, the end time, are put behind, which leaves 134 bytes.
    Bytes older(golden.begin(), golden.begin() + kEndOfMarkerType + 8);
    older.insert(older.end(), golden.end() - 8, golden.end());
    // The schemas are the first with a creation time, one in between and the last below 0x10300,
    // where the folder begins.
    for (DWORD schema : {0x10001u, 0x10200u, 0x102FFu}) {
        CSessionSegment segment;
        // The old folder is there to be cleared. A load that merely skipped the field would leave
        // it in place.
        segment.SetFolder(u"stale");
        EXPECT_EQ(Load(segment, older, schema), older.size()) << std::hex << schema;
        EXPECT_EQ(segment.GetCreated(), 1700000000) << std::hex << schema;
        EXPECT_TRUE(segment.GetFolderText().IsEmpty()) << std::hex << schema;
        EXPECT_EQ(segment.GetEndTime(), 35000000) << std::hex << schema;
    }
}

TEST_F(AnnotationTest, StoringWritesEveryFieldWhateverTheSchema)
{
    CSessionSegment segment;
    FillLikeGolden(segment);
    // The schema decides what is read, not what is written. Bytes stored under the first schema
    // therefore still have to be read with the newest one.
    EXPECT_EQ(Store(segment, kAnnotationSchemaBase), GoldenSegment());
}

TEST_F(AnnotationTest, AnArchiveCutShortIsAnErrorAtEveryLength)
{
    const Bytes golden = GoldenSegment();
    // Goes through every cut from 0 to 159 bytes, so the data ends once inside and once between
    // all the fields. None of them may load as a shorter but valid segment.
    for (std::size_t length = 0; length < golden.size(); ++length) {
        CSessionSegment segment;
        const Bytes cut(golden.begin(), golden.begin() + length);
        bool failed = false;
        try {
            Load(segment, cut, kAnnotationSchemaFolder);
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << "length " << length;
            // The exception is thrown as a pointer, and whoever catches it has to delete it.
            e->Delete();
            failed = true;
        }
        EXPECT_TRUE(failed) << "length " << length;
    }
}

TEST_F(AnnotationTest, AnAudioNoteStoresSubFolderFileNameDurationAndValue)
{
    CAudioNote note;
    note.SetSubFolder(u"N");
    note.SetFileName(u"f");
    // Every byte of the duration is different, so the expected list also proves that the lowest
    // byte is stored first.
    note.SetDuration(0x0102030405060708LL);
    note.SetValue(7);
    note.SetBaseFolder(u"/never/stored");
    // Each text is the marker FF FE FF, a count of characters and then UTF-16 with the low byte
    // first. With 6 + 6 + 8 + 4 the note takes 24 bytes, and the base folder is not among them.
    const Bytes expected = {0xFF, 0xFE, 0xFF, 1,    u'N', 0,    0xFF, 0xFE, 0xFF, 1, u'f', 0,
                            0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 7,    0, 0,    0};
    EXPECT_EQ(Store(note, kAnnotationSchemaBase), expected);

    CAudioNote read;
    // The note was stored with the first schema and is read with the newest one, since its form is
    // the same in both.
    EXPECT_EQ(Load(read, expected, kAnnotationSchemaFolder), expected.size());
    EXPECT_EQ(read, note) << "the base folder is not part of the stored note";
    EXPECT_TRUE(read.GetBaseFolder().IsEmpty());
}

// ---- flags ----

TEST_F(AnnotationTest, StoredFlagsAreRecomputedAndOtherBitsKept)
{
    CSessionSegment segment;
    // A new segment has a default name and the current user as creator. Both are emptied so that
    // the flags start at zero.
    segment.SetName(u"");
    segment.SetCreator(u"");
    const Bytes plain = Store(segment, kAnnotationSchemaFolder);
    // Empty audio note parts: two 4-byte strings, 8 + 4 bytes; then the flags.
    const std::size_t flagsOffset = 20;
    ASSERT_EQ(FlagsAt(plain, flagsOffset), 0u);

    // Loaded flags that claim a name and a folder, plus the observer bit and
    // a bit this model does not know.
    Bytes claimed = plain;
    const DWORD loaded =
        0x1000 | CSessionAnnotation::FlagObserver | CSessionAnnotation::FlagName | CSessionAnnotation::FlagFolder;
    std::memcpy(claimed.data() + flagsOffset, &loaded, sizeof loaded);
    CSessionSegment read;
    Load(read, claimed, kAnnotationSchemaFolder);
    EXPECT_EQ(read.GetFlags(), loaded) << "flags stay as loaded until the next refresh";
    // Storing works the flags out anew before it writes them. The name and folder bits go because
    // those fields are empty, while the observer bit 0x1 and the unknown 0x1000 have no field to
    // be derived from and stay.
    EXPECT_EQ(FlagsAt(Store(read, kAnnotationSchemaFolder), flagsOffset), 0x1001u);
}

TEST_F(AnnotationTest, EachFieldSetsItsFlag)
{
    // With no user name at all a new annotation has an empty creator. Otherwise the creator flag
    // would be set in every row.
    UserNames users(u"", u"");
    struct Row {
        const char* field;
        std::function<void(CSessionAnnotation&)> set;
        DWORD flag;
    };
    const Row rows[] = {
        {"name", [](CSessionAnnotation& a) { a.SetName(u"n"); }, CSessionAnnotation::FlagName},
        {"text note", [](CSessionAnnotation& a) { a.SetTextNote(u"t"); }, CSessionAnnotation::FlagTextNote},
        {"creator", [](CSessionAnnotation& a) { a.SetCreator(u"c"); }, CSessionAnnotation::FlagCreator},
        {"marker type", [](CSessionAnnotation& a) { a.SetMarkerType(3); }, CSessionAnnotation::FlagMarkerType},
        {"folder", [](CSessionAnnotation& a) { a.SetFolder(u"f"); }, CSessionAnnotation::FlagFolder},
    };
    for (const Row& row : rows) {
        CSessionAnnotation annotation;
        ASSERT_EQ(annotation.GetFlags(), 0u);
        // The setter alone must bring the flag up, without a call to RefreshFlags, and must not
        // touch any other bit.
        row.set(annotation);
        EXPECT_EQ(annotation.GetFlags(), row.flag) << row.field;
    }
    EXPECT_EQ(CSessionAnnotation(true).GetFlags(), static_cast<DWORD>(CSessionAnnotation::FlagObserver));
    EXPECT_EQ(CSessionSegment().GetFlags(), static_cast<DWORD>(CSessionAnnotation::FlagName))
        << "a segment is not an observer's item and has its default name";
}

TEST_F(AnnotationTest, TheAudioNoteFlagFollowsTheFileOnDisk)
{
    const QString base = home + QStringLiteral("/Proj");
    WriteFile(base + QStringLiteral("/guid/MOD_DATA/AudioNotes/n1.wav"));
    // The file exists from the start, and still the flag stays off until the base folder completes
    // the path. Setting the base folder is enough to look again.
    CSessionAnnotation annotation;
    CAudioNote note;
    note.SetSubFolder(u"guid\\MOD_DATA\\AudioNotes");
    note.SetFileName(u"n1.wav");
    annotation.SetAudioNote(note);
    EXPECT_FALSE(annotation.GetFlags() & CSessionAnnotation::FlagAudioNote) << "no base folder yet";
    annotation.SetAudioNoteBaseFolder(C(base));
    EXPECT_TRUE(annotation.GetFlags() & CSessionAnnotation::FlagAudioNote);
    QFile::remove(base + QStringLiteral("/guid/MOD_DATA/AudioNotes/n1.wav"));
    // The flag is a remembered answer and does not follow the disk by itself, so it is refreshed
    // after the file has gone.
    annotation.RefreshFlags();
    EXPECT_FALSE(annotation.GetFlags() & CSessionAnnotation::FlagAudioNote);
}

// ---- creator, texts and times ----

TEST_F(AnnotationTest, TheCreatorIsTheDisplayNameElseTheLogonName)
{
    {
        // The block ends the replaced names before the next pair is set. The check after both
        // blocks relies on that, as it wants the system's own answer.
        UserNames users(u"Jane Doe", u"jdoe");
        EXPECT_EQ(CSessionAnnotation().GetCreator(), u"Jane Doe");
    }
    {
        UserNames users(u"", u"jdoe");
        EXPECT_EQ(CSessionAnnotation().GetCreator(), u"jdoe");
    }
    // The system's answer is never empty for the user running the tests.
    EXPECT_FALSE(CSessionAnnotation().GetCreator().IsEmpty());
}

TEST_F(AnnotationTest, ANewAnnotationIsCreatedNow)
{
    // The time is kept in whole seconds and the clock may move on during the test, so the creation
    // time is held between two readings and not compared with one.
    const LONGLONG before = static_cast<LONGLONG>(std::time(nullptr));
    const CSessionAnnotation annotation;
    const LONGLONG after = static_cast<LONGLONG>(std::time(nullptr));
    EXPECT_GE(annotation.GetCreated(), before);
    EXPECT_LE(annotation.GetCreated(), after);
}

TEST_F(AnnotationTest, NameAndFolderAreHandedOutAsCopies)
{
    CSessionAnnotation annotation;
    annotation.SetName(u"Step 1");
    annotation.SetFolder(u"A\\B");
    BSTR name = nullptr;
    BSTR folder = nullptr;
    // Each call hands out a new string that belongs to the caller, who frees it below. A null
    // target is refused with E_POINTER.
    EXPECT_EQ(annotation.GetName(&name), S_OK);
    EXPECT_EQ(annotation.GetFolder(&folder), S_OK);
    EXPECT_EQ(CStringFromBSTR(name), u"Step 1");
    EXPECT_EQ(CStringFromBSTR(folder), u"A\\B");
    SysFreeString(name);
    SysFreeString(folder);
    EXPECT_EQ(annotation.GetName(nullptr), E_POINTER);
    EXPECT_EQ(annotation.GetFolder(nullptr), E_POINTER);

    CSessionAnnotation empty;
    empty.SetName(u"");
    BSTR emptyName = nullptr;
    // An empty name is a success and not an error. The length is 0 for a null string as well as
    // for an empty one, so either may come back.
    EXPECT_EQ(empty.GetName(&emptyName), S_OK);
    EXPECT_EQ(SysStringLen(emptyName), 0u);
    SysFreeString(emptyName);
}

TEST_F(AnnotationTest, ASegmentsTimeRangeIsTwoOneElementArrays)
{
    CSessionSegment segment;
    segment.SetTime(1000);
    segment.SetEndTime(5000);
    VARIANT starts;
    VARIANT ends;
    // The variants must be initialised before they are handed over and cleared later, because
    // clearing one that holds random data would free a random pointer.
    VariantInit(&starts);
    VariantInit(&ends);
    ASSERT_EQ(segment.GetTimeRange(&starts, &ends), S_OK);
    for (const auto& [variant, expected] : {std::pair{&starts, 1000LL}, std::pair{&ends, 5000LL}}) {
        ASSERT_EQ(V_VT(variant), VT_ARRAY | VT_I8);
        SAFEARRAY* array = V_ARRAY(variant);
        EXPECT_EQ(SafeArrayGetDim(array), 1u);
        LONG lower = -1;
        LONG upper = -1;
        // Dimensions count from 1 while the elements here count from 0. Equal bounds of 0 mean
        // exactly one element.
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 0);
        LONG index = 0;
        LONGLONG value = 0;
        SafeArrayGetElement(array, &index, &value);
        EXPECT_EQ(value, expected);
    }
    // Clearing destroys the arrays and leaves the variants empty, so they can be passed to the
    // next call. A plain annotation has no end time and therefore no range to give.
    VariantClear(&starts);
    VariantClear(&ends);
    EXPECT_EQ(CSessionAnnotation().GetTimeRange(&starts, &ends), E_NOTIMPL);
}

// ---- audio notes ----

TEST_F(AnnotationTest, AnAudioNotePathNeedsAllThreeParts)
{
    CAudioNote note;
    note.SetSubFolder(u"sub");
    note.SetFileName(u"n.wav");
    EXPECT_TRUE(note.GetFilePath().IsEmpty()) << "the base is not set after loading";
    EXPECT_FALSE(note.Exists());
    note.SetBaseFolder(u"/base");
    // The parts are joined with backslashes even when the base folder is written with a slash.
    EXPECT_EQ(note.GetFilePath(), u"/base\\sub\\n.wav");
    note.SetFileName(u"");
    EXPECT_TRUE(note.GetFilePath().IsEmpty());
}

TEST_F(AnnotationTest, TheDurationIsMeasuredOnceAndForgottenWithANewFile)
{
    FakeMedia media;
    media.length = 42000000;
    GetProjectHost().media = &media;
    const QString base = home + QStringLiteral("/P");
    WriteFile(base + QStringLiteral("/notes/a.wav"));
    WriteFile(base + QStringLiteral("/notes/b.wav"));

    CAudioNote note;
    // The first question measures the file and the second is answered from memory, so the media
    // object is asked once.
    note.SetBaseFolder(C(base));
    note.SetSubFolder(u"notes");
    note.SetFileName(u"a.wav");
    EXPECT_EQ(note.GetDuration(), 42000000);
    EXPECT_EQ(note.GetDuration(), 42000000);
    EXPECT_EQ(media.calls, 1) << "the length is cached";

    // The length changes before the file name does, so the 7 can only come from a new measurement.
    // The cached value reads 0 in between because asking for it never measures.
    media.length = 7;
    note.SetFileName(u"b.wav");
    EXPECT_EQ(note.GetCachedDuration(), 0);
    EXPECT_EQ(note.GetDuration(), 7);
    EXPECT_EQ(media.calls, 2);

    note.SetFileName(u"missing.wav");
    // The missing file gives 0, which also shows that the 7 of the previous file has been
    // forgotten.
    EXPECT_EQ(note.GetDuration(), 0);
    EXPECT_EQ(media.calls, 2) << "a missing file is not measured";
}

TEST_F(AnnotationTest, AudioNotesCompareStoredPartsOnly)
{
    CAudioNote a;
    a.SetSubFolder(u"s");
    a.SetFileName(u"n.wav");
    CAudioNote b = a;
    b.SetBaseFolder(u"/elsewhere");
    EXPECT_EQ(a, b);
    b.SetFileName(u"N.wav");
    EXPECT_NE(a, b) << "file names compare with case";
    // The note is copied afresh before each change, so every inequality comes from one field
    // alone.
    b = a;
    b.SetValue(1);
    EXPECT_NE(a, b);
    b = a;
    b.SetDuration(5);
    EXPECT_NE(a, b);
}

TEST_F(AnnotationTest, AnnotationsCompareTheirFolderWithoutCase)
{
    UserNames users(u"U", u"u");
    CSessionAnnotation a;
    a.SetCreated(10);
    a.SetFolder(u"Tasks\\Login");
    CSessionAnnotation b = a;
    b.SetFolder(u"TASKS\\login");
    EXPECT_EQ(a, b);
    // The folders match apart from case, so the name is now the one real difference.
    b.SetName(u"x");
    EXPECT_NE(a, b);
}

// ---- video clips from segments ----

TEST_F(AnnotationTest, ASegmentBecomesAVideoClipOverItsSpanWithItsNotes)
{
    FakeClipFactory factory;
    GetProjectHost().clips = &factory;
    auto recording = std::make_shared<QVXSorvaSession>(Project());
    recording->SetGUID(GuidOf(0x42));

    struct Row {
        LPCWSTR segmentName;
        LPCWSTR clipName;
    };
    // Only the exact default name gives way to the clip's own "Clip 1". A trailing space or a
    // small first letter already makes it a name that the user chose, and it is kept.
    const Row rows[] = {
        {u"Segment", u"Clip 1"}, {u"Segment ", u"Segment "}, {u"segment", u"segment"}, {u"Checkout", u"Checkout"}};
    for (const Row& row : rows) {
        CSessionSegment segment;
        segment.SetName(row.segmentName);
        segment.SetTime(100);
        segment.SetEndTime(900);
        segment.SetTextNote(u"why");
        CAudioNote note;
        note.SetSubFolder(u"sub");
        note.SetFileName(u"n.wav");
        segment.SetAudioNote(note);

        // The recording is passed twice, as the plain pointer the media span refers to and as the
        // shared owner that keeps it alive for the clip. The checks below look for both.
        const auto clip = segment.MakeMovieClip(recording.get(), recording);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip, factory.last);
        EXPECT_EQ(factory.recordingGuid, GuidOf(0x42));
        EXPECT_EQ(factory.last->name, row.clipName) << Q(row.segmentName).toStdString();
        EXPECT_EQ(factory.last->mediaStart, 100);
        EXPECT_EQ(factory.last->mediaEnd, 900);
        EXPECT_EQ(factory.last->mediaRecording, recording.get());
        EXPECT_TRUE(factory.last->ownerHeld);
        EXPECT_EQ(factory.last->textNote, u"why");
        EXPECT_EQ(factory.last->subFolder, u"sub");
        EXPECT_EQ(factory.last->fileName, u"n.wav");
    }
}

TEST_F(AnnotationTest, WithoutAClipFactoryNoClipIsMade)
{
    // Both arguments are null too, so the missing factory has to be noticed before the recording
    // is used.
    GetProjectHost().clips = nullptr;
    CSessionSegment segment;
    EXPECT_EQ(segment.MakeMovieClip(nullptr, nullptr), nullptr);
}
