// The marker and task streams as the host sets them up and edits them:
// reading capture files of each version, the folders of a recording's
// edits, and creating, deleting, moving and renaming events.
#include "AnnotationTestSupport.h"

#include <eventreaders/AnnotationStreams_p.h>

#include <tools/capturegen/SampleCaptures.h>

using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

class AnnotationStreams : public ::testing::Test
{
protected:
    // Tests put the frame duration, the length and the observers' names in here before they read a
    // capture, since the reader turns frames, open stretches and creator numbers into event data
    // with them.
    AnnotationRecording m_recording;
    AnnotationProject m_project;
};

// What the first argument means depends on the file version that the record is later written with:
// a frame number in version 1, milliseconds in the later ones.
gen::MarkerRecord Marker(std::uint32_t frameOrTime, std::uint32_t type, std::u16string name = u"")
{
    gen::MarkerRecord r;
    r.frameOrTime = frameOrTime;
    r.type = type;
    r.name = std::move(name);
    return r;
}

// Builds the fields every action has. A test sets the note, score or creator afterwards, on the
// records where they matter.
gen::TaskRecord Action(std::uint32_t time, std::uint32_t taskId, std::uint32_t action)
{
    gen::TaskRecord r;
    r.time = time;
    r.taskId = taskId;
    r.action = action;
    return r;
}

} // namespace

TEST_F(AnnotationStreams, MarkerFilesOfEachVersionGiveTimesInTheRecording)
{
    m_recording.frameDuration = 660000; // 66 ms
    m_recording.observers[7] = QStringLiteral("Dana");
    // 2023-03-15 12:00 local time as the recording's start.
    const DATE start = 45000.5;
    struct Case {
        std::uint32_t version;
        std::uint32_t stored; // frame or ms
        LONGLONG ms;
        int score;
    };
    // Version 1 counts in frames: 30 frames of 66 ms are 1980 ms. The later versions store the
    // time itself, and only version 3 carries the score, so the others read as -1.
    const Case cases[] = {
        {gen::kMarkerVersion1, 30, 1980, -1},
        {gen::kMarkerVersion2, 12345, 12345, -1},
        {gen::kMarkerVersion3, 12345, 12345, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.version);
        MarkerStream stream(&m_recording, &m_project, start);
        gen::MarkerRecord record = Marker(c.stored, 5, u"Lost");
        // The record is filled in the same way for each version; what comes back then shows which
        // fields that version's form can hold.
        record.score = 2;
        record.creator = 7;
        record.notes = u"looked around";
        gen::RecordFileOptions options;
        options.classId = &gen::kClassMarkers;
        ASSERT_EQ(stream.Read(QStringLiteral("m.mrk"), gen::MarkerFile({record}, c.version, options)), S_OK);
        ASSERT_EQ(stream.Count(), 1u);
        const CTavexMarkerEvent& marker = *stream->GetMarkers().front();
        EXPECT_EQ(marker.CSessionAnnotation::GetTime(), c.ms * 10000);
        EXPECT_EQ(marker.CSessionAnnotation::GetMarkerType(), 5);
        EXPECT_EQ(marker.GetScoreValue(), c.score);
        EXPECT_EQ(marker.GetFlags() & 1u, 1u) << "captured markers are observers'";
        const CString name = c.version == gen::kMarkerVersion1 ? CString() : CString(u"Lost");
        EXPECT_EQ(marker.GetNameText(), name);
        if (c.version != gen::kMarkerVersion1) {
            EXPECT_EQ(marker.GetTextNote(), CString(u"looked around"));
            EXPECT_EQ(marker.CSessionAnnotation::GetCreator(), CString(u"Dana"));
        }
        // The creation time is the recording's start plus the marker's offset in whole seconds:
        // 1980 ms adds 1 and 12345 ms adds 12.
        EXPECT_EQ(marker.GetCreated() - tavex::eventreaders::StartSeconds(start), c.ms / 1000);
        // Reading a capture is not an edit, so there is nothing to save afterwards.
        EXPECT_FALSE(stream.Pending());
    }
}

TEST_F(AnnotationStreams, MarkerRecordsThatFailTheirSizeCheckDropTheFilesMarkers)
{
    MarkerStream stream(&m_recording, &m_project);
    ASSERT_EQ(stream.Read(QStringLiteral("first.mrk"), gen::MarkerFile({Marker(100, 1, u"A")}, gen::kMarkerVersion2)),
              S_OK);
    // This marker is the baseline for the cases below, each of which reads another file into the
    // same stream.
    ASSERT_EQ(stream.Count(), 1u);

    gen::MarkerRecord shortName = Marker(200, 2, u"A");
    shortName.nameCount = 1; // two bytes stored, the terminator counted: 1 is one too few
    shortName.rawTexts = gen::Bytes{'A', 0};
    struct Case {
        const char* what;
        gen::Bytes bytes;
        HRESULT expected;
    };
    gen::RecordFileOptions newer;
    newer.classId = &gen::kClassMarkers;
    gen::RecordFileOptions overcounted;
    // The file has one good record but claims far more. The reader has to run out of data and then
    // give up that good record as well.
    overcounted.count = 0x7FFFFFFF;
    // Most of the bad files start with a sound marker at 150, so a reader that added markers as it
    // went would leave a count of 2. A damaged header is told apart by E_INVALIDARG, and a newer
    // version fails only once there is a record to read.
    const Case cases[] = {
        {"a name stored with length 1", gen::MarkerFile({Marker(150, 1), shortName}, gen::kMarkerVersion2), E_FAIL},
        {"version 0x10300 with a record", gen::MarkerFile({Marker(150, 1)}, 0x10300, newer), E_FAIL},
        {"a count past the records", gen::MarkerFile({Marker(150, 1)}, gen::kMarkerVersion2, overcounted), E_FAIL},
        {"a header cut short", gen::Bytes{10, 0, 0, 0, 0, 1}, E_INVALIDARG},
        {"version 0x10300 without records", gen::MarkerFile({}, 0x10300, newer), S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stream.Read(QStringLiteral("bad.mrk"), c.bytes), c.expected);
        EXPECT_EQ(stream.Count(), 1u) << "the first file's marker stays, nothing of this one";
    }
    // A file that can't be opened gets the same answer as one whose header can't be read.
    EXPECT_EQ(stream.editable()->ReadEventFile(Bstr(QStringLiteral("/no/such/file.mrk"))), E_INVALIDARG);

    // A name "A" stored with length 2 (the letter and the zero) is good.
    ASSERT_EQ(stream.Read(QStringLiteral("a.mrk"), gen::MarkerFile({Marker(300, 1, u"A")}, gen::kMarkerVersion3)),
              S_OK);
    EXPECT_EQ(stream.Count(), 2u);
}

TEST_F(AnnotationStreams, RecorderMarkersAreMarkedAsSuch)
{
    MarkerStream stream(&m_recording, &m_project);
    MapColumns(stream.searchable());
    gen::MarkerRecord recorder = Marker(100, 0);
    // This creator number marks the recorder itself. Number 12 below has no entry among the
    // recording's observers and still counts as an observer.
    recorder.creator = 0xFFFFFFFEu;
    gen::MarkerRecord observer = Marker(200, 0);
    observer.creator = 12;
    ASSERT_EQ(stream.Read(QStringLiteral("m.mrk"), gen::MarkerFile({recorder, observer}, gen::kMarkerVersion2)), S_OK);
    const auto events = AllEvents(stream.editable());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(ColumnText(events[0], 6), u"Recorder");
    EXPECT_EQ(ColumnText(events[1], 6), u"Observer");
}

TEST_F(AnnotationStreams, TaskActionsBuildTasksWithSegments)
{
    // 60 seconds in units of 100 ns. A stretch that no record ends is closed at this time.
    m_recording.recordingLength = 600000000;
    m_recording.observers[1] = QStringLiteral("Lee");
    TaskStream stream(&m_recording, &m_project);
    gen::TaskRecord note = Action(1500, 3, gen::kTaskNote);
    note.note = u"needed help";
    gen::TaskRecord score = Action(6000, 3, gen::kTaskScore);
    score.score = 2;
    gen::TaskRecord byLee = Action(500, 7, gen::kTaskStart);
    byLee.creator = 1;
    // The order matters: the actions are applied one after the other, and tasks are listed as they
    // first appear, here 7, 3 and 9.
    const std::vector<gen::TaskRecord> actions = {
        byLee,
        Action(700, 7, gen::kTaskStart), // while still open: the stretch starts later
        Action(1000, 3, gen::kTaskStart),
        note,
        Action(2000, 3, gen::kTaskEnd),
        Action(3000, 3, gen::kTaskStart),
        Action(5000, 3, gen::kTaskEnd),
        score,
        Action(5500, 9, gen::kTaskEnd), // nothing to end: passed over
        Action(5600, 3, gen::kTaskEnd), // the closed stretch ends later
    };
    ASSERT_EQ(stream.Read(QStringLiteral("t.tsk"), gen::TaskFile(actions)), S_OK);
    ASSERT_EQ(stream.Count(), 3u);

    const CTavexTaskEvent* seven = stream->GetTasks()[0];
    EXPECT_EQ(seven->GetTaskIdValue(), 7);
    ASSERT_EQ(seven->SegmentCount(), 1u);
    // The second start, at 700 ms, came while the stretch was open and moved its start from 500
    // instead of adding a segment.
    EXPECT_EQ(seven->SegmentStart(0), 7000000);
    EXPECT_EQ(seven->SegmentEnd(0), 600000000) << "open to the recording's end";
    EXPECT_EQ(seven->CSessionAnnotation::GetCreator(), CString(u"Lee"));

    const CTavexTaskEvent* three = stream->GetTasks()[1];
    ASSERT_EQ(three->SegmentCount(), 2u);
    EXPECT_EQ(three->SegmentStart(0), 10000000);
    EXPECT_EQ(three->SegmentEnd(0), 20000000);
    EXPECT_EQ(three->SegmentStart(1), 30000000);
    // The stretch was closed at 5000 ms, and the further end at 5600 ms moved that end on. A new
    // segment would need a start first.
    EXPECT_EQ(three->SegmentEnd(1), 56000000);
    EXPECT_EQ(three->GetTextNote(), CString(u"needed help"));
    EXPECT_EQ(three->GetScoreValue(), 2);
    EXPECT_EQ(three->GetFlags() & 1u, 1u);

    const CTavexTaskEvent* nine = stream->GetTasks()[2];
    // An end without a start adds no segment, but the task itself is still created, which is why
    // the count above is 3.
    EXPECT_EQ(nine->SegmentCount(), 0u);

    // A bad record ends the file; what it made stays.
    TaskStream second(&m_recording, &m_project);
    gen::Bytes cut = gen::TaskFile({Action(50, 7, gen::kTaskStart), Action(100, 3, gen::kTaskStart)});
    // Cuts into the second record and leaves the first one whole. Unlike a marker file, which is
    // dropped as a whole, a task file keeps what was read before the fault, so one task stays
    // although the read fails.
    cut.resize(cut.size() - 2);
    EXPECT_EQ(second.Read(QStringLiteral("b.tsk"), cut), E_FAIL);
    EXPECT_EQ(second.Count(), 1u);

    CComPtr<ITavexEditableStream> orphan;
    orphan.Attach(static_cast<ITavexEditableStream*>(new CTavexTaskStream()));
    EXPECT_EQ(orphan->ReadEventFile(Bstr(WriteCapture(QStringLiteral("o.tsk"), gen::TaskFile(actions)))), E_FAIL)
        << "no recording, no length";
}

TEST_F(AnnotationStreams, TheModifiedFolderNamesTheEditsFileAndTheAudioNotes)
{
    MarkerStream markers(&m_recording, &m_project);
    // A refused folder must not leave a half-set path behind; the edits path stays empty, and
    // saving then fails.
    EXPECT_EQ(markers.SetModifiedFolder(tavex::testing::Home() + QStringLiteral("/missing")), E_INVALIDARG);
    EXPECT_TRUE(markers->GetEditsFilePath().IsEmpty());
    EXPECT_EQ(markers.editable()->SaveEdits(), E_FAIL) << "nowhere to save";

    // Read before the folder is set, because events that are already in the stream have to learn
    // the new audio folder too; this marker is checked for it below.
    ASSERT_EQ(markers.Read(QStringLiteral("m.mrk"), gen::MarkerFile({Marker(1, 1)}, gen::kMarkerVersion2)), S_OK);
    const QString folder = ModifiedFolder(QStringLiteral("Session 4"));
    // The trailing slash must make no difference: the recording's name still has to come out as
    // "Session 4" in the edits file and in the audio notes folder.
    ASSERT_EQ(markers.SetModifiedFolder(folder + u'/'), S_OK);
    EXPECT_EQ(markers->GetEditsFilePath(), CString(EditsFile(QStringLiteral("bmk"), QStringLiteral("Session 4"))));
    EXPECT_EQ(markers->GetAudioNotesFolder(), CString(u"Session 4\\Modified\\AudioNotes"));
    EXPECT_EQ(markers->GetBaseFolder(), CString(tavex::testing::Home() + QStringLiteral("/Project")));
    const CTavexMarkerEvent& marker = *markers->GetMarkers().front();
    EXPECT_EQ(marker.GetAudioNote().GetSubFolder(), CString(u"Session 4\\Modified\\AudioNotes"));
    EXPECT_EQ(marker.GetAudioNote().GetBaseFolder(), markers->GetBaseFolder());

    TaskStream tasks(&m_recording, &m_project);
    ASSERT_EQ(tasks.SetModifiedFolder(folder), S_OK);
    EXPECT_EQ(tasks->GetEditsFilePath(), CString(EditsFile(QStringLiteral("ttk"), QStringLiteral("Session 4"))));

    // The 250 letters and the parts around them make 264 characters even before the home folder is
    // counted.
    const QString deep = tavex::testing::Home() + u'/' + QString(250, u'x') + QStringLiteral("/Rec/Modified");
    // The folder has to exist, so that the failure below is due to the length; a missing folder
    // answers E_INVALIDARG.
    ASSERT_TRUE(QDir().mkpath(deep));
    EXPECT_EQ(tasks.SetModifiedFolder(deep), E_FAIL) << "paths of 260 characters or more";
}

TEST_F(AnnotationStreams, MarkersAreCreatedMovedRenamedAndDeleted)
{
    MarkerStream stream(&m_recording, &m_project);
    CComPtr<ITavexEvent> first;
    // A marker has a single time, so the second element is ignored and not taken as another
    // marker.
    VARIANT times = I8Array({70000000, 1});
    ASSERT_EQ(stream.editable()->CreateNewEvent(times, I8(0), &first), S_OK);
    VariantClear(&times);
    EXPECT_EQ(ElapsedOf(first), 70000000) << "the first element of an array";
    EXPECT_TRUE(stream.Pending());
    EXPECT_EQ(stream->GetMarkers().front()->GetFlags() & 1u, 0u) << "made in the program";

    CComPtr<ITavexEvent> none;
    VARIANT text;
    VariantInit(&text);
    // Times have to be 64-bit values, alone or in an array; a 32-bit variant is refused and not
    // converted.
    text.vt = VT_I4;
    EXPECT_EQ(stream.editable()->CreateNewEvent(text, I8(0), &none), E_INVALIDARG);

    // The marker is still unsaved after this failure. Only the save that succeeds, once a folder
    // is set, clears the pending state, so the checks after it start from a clean stream.
    ASSERT_EQ(stream.editable()->SaveEdits(), E_FAIL) << "no modified folder yet";
    ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
    ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
    EXPECT_FALSE(stream.Pending());
    ASSERT_EQ(stream.editable()->SetEventDisplayName(first, CComBSTR(u"Renamed")), S_OK);
    ASSERT_EQ(stream.editable()->SetEventDisplayPath(first, CComBSTR(u"Folder\\Sub")), S_OK);
    EXPECT_FALSE(stream.Pending()) << "names and folders are not edits of their own";
    EXPECT_EQ(stream->GetMarkers().front()->GetFolderText(), CString(u"Folder\\Sub"));

    ASSERT_EQ(stream.editable()->SetEventTimes(first, I8(80000000), I8(0)), S_OK);
    EXPECT_EQ(ElapsedOf(first), 80000000);
    EXPECT_TRUE(stream.Pending());

    // An event of another stream is not in this one.
    MarkerStream other(&m_recording, &m_project);
    CComPtr<ITavexEvent> foreign;
    ASSERT_EQ(other.editable()->CreateNewEvent(I8(5), I8(0), &foreign), S_OK);
    EXPECT_EQ(stream.editable()->DeleteEvent(foreign), E_INVALIDARG);
    EXPECT_EQ(stream.editable()->SetEventDisplayName(foreign, CComBSTR(u"x")), E_INVALIDARG);
    EXPECT_EQ(stream.editable()->DeleteEvent(nullptr), E_POINTER);

    ASSERT_EQ(stream.editable()->DeleteEvent(first), S_OK);
    EXPECT_EQ(stream.Count(), 0u);
    // The caller's pointer keeps the marker alive after its deletion, but the stream no longer
    // lists it, so a second delete is refused like that of a foreign event.
    EXPECT_EQ(stream.editable()->DeleteEvent(first), E_INVALIDARG);

    int limit = 5;
    // There is no undo history, so the requested 5 is cut to 0 and S_FALSE says so. The variable
    // is 0 by the time the redo call gets it, and that call answers S_OK.
    EXPECT_EQ(stream.editable()->SetUndoLevelLimit(&limit), S_FALSE);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(stream.editable()->SetRedoLevelLimit(&limit), S_OK);
    EXPECT_EQ(stream.editable()->SetUndoLevelLimit(nullptr), E_POINTER);
    EXPECT_EQ(stream.editable()->UndoLastEdit(), E_NOTIMPL);
    VARIANT image;
    EXPECT_EQ(stream.editable()->GetEventDisplayImage(foreign, &image), E_NOTIMPL);
}

TEST_F(AnnotationStreams, TasksTakeTheStudysFreeTaskIdsAndFindHitsByThem)
{
    TaskStream stream(&m_recording, &m_project);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        CComPtr<ITavexEvent> event;
        // Each new task takes the next id of the study that no task in the stream has yet. The
        // study has two, so the third task is still created but gets -1.
        ASSERT_EQ(stream.editable()->CreateNewEvent(I8(100 * i), I8(100 * i + 50), &event), S_OK);
        int id = 0;
        CComQIPtr<ITavexEventTask>(event)->GetTaskID(&id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 7, -1})) << "every task of the study has one already";

    VARIANT starts = I8Array({0, 10});
    VARIANT ends = I8Array({5});
    CComPtr<ITavexEvent> uneven;
    // Two starts against one end can't be paired, so nothing is created. The next call fails for
    // another reason: an array of starts needs an array of ends.
    EXPECT_EQ(stream.editable()->CreateNewEvent(starts, ends, &uneven), E_INVALIDARG);
    EXPECT_EQ(stream.editable()->CreateNewEvent(starts, I8(3), &uneven), E_INVALIDARG) << "types differ";
    CComPtr<ITavexEditableStream> noStudy;
    noStudy.Attach(static_cast<ITavexEditableStream*>(new CTavexTaskStream()));
    // A new task gets its id from the study, so a stream without one can't create any.
    EXPECT_EQ(noStudy->CreateNewEvent(I8(0), I8(1), &uneven), E_FAIL);

    // A search hit stands for its task: deleting it deletes the task.
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    ASSERT_EQ(stream->RunSearch(&hits, &count), S_OK);
    EXPECT_EQ(count, 4u) << "the task without an id is never a hit";
    const auto boundaries = Drain(hits);
    // The first two hits are the start and end of task 3, so index 2 is the start of task 7. That
    // is the task to go, leaving 3 and the one with -1.
    ASSERT_EQ(stream.editable()->DeleteEvent(boundaries[2]), S_OK);
    ASSERT_EQ(stream.Count(), 2u);
    EXPECT_EQ(stream->GetTasks()[0]->GetTaskIdValue(), 3);
    EXPECT_EQ(stream->GetTasks()[1]->GetTaskIdValue(), -1);
    CComBSTR name;
    EXPECT_EQ(CComQIPtr<ITavexEventTask>(boundaries[2])->GetTaskName(&name), E_FAIL) << "its task is gone";

    // Retiming replaces the segments; the task without an id is found by identity.
    const auto tasks = AllEvents(stream.editable());
    VARIANT newEnds = I8Array({7, 40});
    // The starts from above, 0 and 10, pair with 7 and 40 and replace the task's one segment. The
    // call after it passes two starts and one end and is refused.
    ASSERT_EQ(stream.editable()->SetEventTimes(tasks[1], starts, newEnds), S_OK);
    EXPECT_EQ(stream->GetTasks()[1]->SegmentCount(), 2u);
    EXPECT_EQ(stream.editable()->SetEventTimes(tasks[1], starts, ends), E_INVALIDARG);
    VariantClear(&starts);
    VariantClear(&ends);
    VariantClear(&newEnds);
}
