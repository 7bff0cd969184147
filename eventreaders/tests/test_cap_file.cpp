// Marker and task capture files read record by record, with the size check
// of every record and counts bounded by the file.
#include "ReaderTestSupport.h"

#include <eventreaders/CTavexCapFile.h>
#include <interfaces/TavexEventReaderLib.h>

#include <tools/capturegen/SampleCaptures.h>

using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

struct OpenCapFile {
    OpenCapFile(DWORD kind, const gen::Bytes& bytes) : file(kind)
    {
        const QString path = WriteCapture(QStringLiteral("cap.bin"), bytes);
        opened = file.Open(CString(path), CFile::modeRead);
    }
    CTavexCapFile file;
    bool opened = false;
};

std::vector<CTavexCapRecord> ReadMarkers(CTavexCapFile& file, DWORD count)
{
    std::vector<CTavexCapRecord> records;
    CTavexCapRecord r;
    for (DWORD i = 0; i < count && file.ReadMarkerRecord(&r); ++i)
        records.push_back(r);
    return records;
}

} // namespace

TEST(CapFile, HeaderGivesTheClassFromTheFileOrFromTheKind)
{
    gen::RecordFileOptions withClass;
    withClass.classId = &gen::kClassMarkers;
    struct Case {
        const char* what;
        gen::Bytes file;
        bool askClass;
        ULONGLONG positionAfter;
    };
    const Case cases[] = {
        {"1.1 file, class asked", gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion2), true, 12},
        {"2.0 file, class asked", gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion3, withClass), true, 28},
        {"2.0 file, class skipped", gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion3, withClass), false, 28},
        {"1.1 file, nothing to skip", gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion2), false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenCapFile f(10, c.file);
        ASSERT_TRUE(f.opened);
        DWORD kind = 0, version = 0, count = 0;
        CLSID cls = GUID_NULL;
        ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count, c.askClass ? &cls : nullptr));
        EXPECT_EQ(kind, 10u);
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(f.file.GetPosition(), c.positionAfter);
        if (c.askClass) {
            EXPECT_EQ(cls, CLSID_CoMarkerEvents);
        }
    }
}

TEST(CapFile, ShortHeadersLeaveThePositionAlone)
{
    gen::RecordFileOptions withClass;
    withClass.classId = &gen::kClassTasks;
    gen::Bytes classCut = gen::TaskFile({}, gen::kTaskVersion, withClass);
    classCut.resize(20);
    const gen::Bytes header = gen::Header(gen::kKindTasks, gen::kTaskVersion, 0);
    for (const gen::Bytes& bytes : {gen::Bytes(header.begin(), header.begin() + 11), classCut}) {
        OpenCapFile f(16, bytes);
        ASSERT_TRUE(f.opened);
        f.file.Seek(3, CFile::begin);
        DWORD kind, version, count;
        CLSID cls;
        EXPECT_FALSE(f.file.ReadHeader(&kind, &version, &count, &cls));
        EXPECT_FALSE(f.file.ReadHeader(&kind, &version, &count));
        EXPECT_EQ(f.file.GetPosition(), 3u);
    }
    // A kind without a reader class gives zeros and failure when asked for it.
    OpenCapFile f(12, gen::Header(12, 0x10200, 0));
    DWORD kind, version, count;
    CLSID cls;
    EXPECT_FALSE(f.file.ReadHeader(&kind, &version, &count, &cls));
    EXPECT_EQ(cls, GUID_NULL);
}

TEST(CapFile, MarkersOfEveryVersionRead)
{
    gen::RecordFileOptions withClass;
    withClass.classId = &gen::kClassMarkers;
    const std::vector<gen::MarkerRecord> markers = gen::SampleMarkers();
    for (DWORD version : {gen::kMarkerVersion1, gen::kMarkerVersion2, gen::kMarkerVersion3}) {
        SCOPED_TRACE(version);
        OpenCapFile f(10, gen::MarkerFile(markers, version, withClass));
        DWORD kind, fileVersion, count;
        ASSERT_TRUE(f.file.ReadHeader(&kind, &fileVersion, &count));
        const std::vector<CTavexCapRecord> read = ReadMarkers(f.file, count);
        ASSERT_EQ(read.size(), markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(read[i].time, markers[i].frameOrTime);
            EXPECT_EQ(read[i].typeOrTaskId, markers[i].type);
            EXPECT_EQ(read[i].score, version == gen::kMarkerVersion3 ? markers[i].score : -1);
            EXPECT_EQ(read[i].creator, version == gen::kMarkerVersion1 ? 0xFFFFFFFFu : markers[i].creator);
            const bool texts = version != gen::kMarkerVersion1;
            EXPECT_EQ(read[i].text1, texts ? CString(markers[i].notes.c_str()) : CString());
            EXPECT_EQ(read[i].text2, texts ? CString(markers[i].name.c_str()) : CString());
        }
        EXPECT_EQ(f.file.GetPosition(), f.file.GetLength());
    }
}

TEST(CapFile, MarkerRecordsFailTheirSizeCheckAndStayUnread)
{
    gen::MarkerRecord good;
    good.name = u"A";
    gen::MarkerRecord countWithoutZero = good;
    countWithoutZero.nameCount = 1;
    countWithoutZero.rawTexts = gen::Bytes{'A', 0};
    gen::MarkerRecord earlyZero = good;
    earlyZero.name = u"AB";
    earlyZero.rawTexts = gen::Bytes{'A', 0, 0, 0, 'B', 0};
    gen::MarkerRecord wrongLengthWord = good;
    wrongLengthWord.lengthWord = 999; // read and not checked
    gen::MarkerRecord hugeNotes = good;
    hugeNotes.notesCount = 0xFFFFFFF0u;
    struct Case {
        const char* what;
        gen::MarkerRecord record;
        bool readable;
    };
    const Case cases[] = {
        {"name 'A' stored with length 2", good, true},      {"name 'A' stored with length 1", countWithoutZero, false},
        {"zero inside the counted text", earlyZero, false}, {"wrong length word", wrongLengthWord, true},
        {"notes count past the file", hugeNotes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenCapFile f(10, gen::MarkerFile({c.record, good}, gen::kMarkerVersion2));
        DWORD kind, version, count;
        ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count));
        CTavexCapRecord r;
        EXPECT_EQ(f.file.ReadMarkerRecord(&r), c.readable);
        if (c.readable) {
            EXPECT_EQ(r.text2, CString(u"A"));
        } else {
            EXPECT_EQ(f.file.GetPosition(), 12u) << "back at the record's start";
        }
    }
}

TEST(CapFile, RecordsCutShortAreNotRead)
{
    gen::Bytes markers = gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion2);
    markers.resize(markers.size() - 3);
    OpenCapFile f(10, markers);
    DWORD kind, version, count;
    ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count));
    EXPECT_EQ(ReadMarkers(f.file, count).size(), 2u);
    const ULONGLONG thirdStart = f.file.GetPosition();
    CTavexCapRecord r;
    EXPECT_FALSE(f.file.ReadMarkerRecord(&r));
    EXPECT_EQ(f.file.GetPosition(), thirdStart);
}

TEST(CapFile, VersionsAndKindsTheRecordsDoNotKnow)
{
    gen::RecordFileOptions withClass;
    withClass.classId = &gen::kClassMarkers;
    struct Case {
        const char* what;
        DWORD expectedKind;
        gen::Bytes file;
        bool asTasks;
    };
    const Case cases[] = {
        {"marker version 1.3", 10, gen::MarkerFile(gen::SampleMarkers(), 0x10300, withClass), false},
        {"marker version 3.0", 10, gen::MarkerFile(gen::SampleMarkers(), 0x30000, withClass), false},
        {"marker file read as tasks", 10, gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion3), true},
        {"task version 1.0", 16, gen::TaskFile(gen::SampleTasks(), 0x10000), true},
        {"task file read as markers", 16, gen::TaskFile(gen::SampleTasks()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenCapFile f(c.expectedKind, c.file);
        DWORD kind, version, count;
        ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count));
        const ULONGLONG start = f.file.GetPosition();
        CTavexCapRecord r;
        EXPECT_FALSE(c.asTasks ? f.file.ReadTaskRecord(&r) : f.file.ReadMarkerRecord(&r));
        EXPECT_EQ(f.file.GetPosition(), start);
    }
}

TEST(CapFile, TaskActionsRead)
{
    const std::vector<gen::TaskRecord> tasks = gen::SampleTasks();
    gen::RecordFileOptions withClass;
    withClass.classId = &gen::kClassTasks;
    OpenCapFile f(16, gen::TaskFile(tasks, gen::kTaskVersion, withClass));
    DWORD kind, version, count;
    ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count));
    ASSERT_EQ(count, tasks.size());
    for (const gen::TaskRecord& expected : tasks) {
        CTavexCapRecord r;
        ASSERT_TRUE(f.file.ReadTaskRecord(&r));
        EXPECT_EQ(r.time, expected.time);
        EXPECT_EQ(r.creator, expected.creator);
        EXPECT_EQ(r.typeOrTaskId, expected.taskId);
        EXPECT_EQ(r.action, expected.action);
        EXPECT_EQ(r.text1, CString(expected.note.c_str()));
        if (expected.action == gen::kTaskScore) {
            EXPECT_EQ(r.score, expected.score);
        }
    }
    CTavexCapRecord r;
    EXPECT_FALSE(f.file.ReadTaskRecord(&r));
}

TEST(CapFile, TaskNotesMustMatchTheirCounts)
{
    gen::TaskRecord note{10, 1, 2, gen::kTaskNote, u"Hello", 0, {}, {}};
    gen::TaskRecord shortCount = note;
    shortCount.noteCount = 3; // "Hel" without its zero: counted 4 against 3 read
    gen::TaskRecord hugeCount = note;
    hugeCount.noteCount = 0x80000000u;
    for (const auto& [record, readable] :
         {std::pair{note, true}, std::pair{shortCount, false}, std::pair{hugeCount, false}}) {
        OpenCapFile f(16, gen::TaskFile({record}));
        DWORD kind, version, count;
        ASSERT_TRUE(f.file.ReadHeader(&kind, &version, &count));
        CTavexCapRecord r;
        EXPECT_EQ(f.file.ReadTaskRecord(&r), readable);
    }
}
