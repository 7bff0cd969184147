// Marker and task events: what they answer the host, their archive forms
// by version, their segments, the segment boundary views of task searches,
// and the reference rule between an event and its stream.
#include "AnnotationTestSupport.h"

#include <tools/capturegen/EditsFiles.h>

#include <platform/win/Archive.h>

using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

// GoogleTest builds a new fixture for each test, so a recording or project that one test changes
// is back to its defaults in the next. Both are members because the streams made in the test
// bodies are given their addresses and have to be gone before them.
class AnnotationEvents : public ::testing::Test
{
protected:
    AnnotationRecording m_recording;
    AnnotationProject m_project;
};

// An event read from archive bytes with the given version.
template <class Event> Event* Load(const gen::Bytes& bytes, DWORD version)
{
    // The reference that comes with new passes to the caller, who has to release it; the tests
    // below do so by putting the result straight into Owned.
    auto* event = new Event(false);
    // CMemFile takes a non-const pointer, hence the cast. The archive is opened for loading, so
    // the bytes are only read, and a file attached to a buffer in this way neither grows it nor
    // frees it.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    event->Serialize(ar, version);
    return event;
}

template <class Event> gen::Bytes Store(Event& event, DWORD version)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before the file is measured. CArchive buffers
        // its writes and flushes them when it closes, so a length taken earlier could miss the
        // last bytes.
        CArchive ar(&file, CArchive::store);
        event.Serialize(ar, version);
    }
    // The length has to be read before Detach, which leaves the file empty and hands its heap
    // block to this function. The block is then freed here, after the copy.
    const auto size = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    gen::Bytes bytes(data, data + size);
    free(data);
    return bytes;
}

// Whether the bytes read as a whole event; the archive's exception is the
// answer for data that ends early.
template <class Event> bool Loads(const gen::Bytes& bytes, DWORD version)
{
    // Created outside the try block, so the Release at the end runs both after a whole read and
    // after a caught archive exception.
    auto* event = new Event(false);
    bool loaded = true;
    try {
        CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        event->Serialize(ar, version);
    } catch (CArchiveException* e) {
        // MFC throws its exceptions as pointers; Delete frees the object once it has been handled.
        e->Delete();
        loaded = false;
    }
    event->Release();
    return loaded;
}

// Releases an event made with new on scope exit.
template <class Event> struct Owned {
    // Must not be null, and an Owned must not be copied: the struct stays an aggregate so that
    // braces can fill it, and each copy would release the same reference again.
    Event* p;
    ~Owned() { p->Release(); }
    Event* operator->() const { return p; }
};

} // namespace

TEST_F(AnnotationEvents, MarkerArchiveFormsReadEachVersionsFields)
{
    const gen::EditsMarker sample = gen::SampleEditsMarkers().front();
    struct Case {
        DWORD version;
        LONGLONG created;
        const char16_t* folder;
        int score;
    };
    // A field that a version lacks has to read as its default: 0 for the creation time, an empty
    // folder, -1 for the score. The creation time comes with kEditsVersionCreated, the score with
    // kEditsVersionScore and the folder with kEditsVersionFolder; what an earlier form has, the
    // later ones keep.
    const Case cases[] = {
        {gen::kEditsVersion1, 0, u"", -1},
        {gen::kEditsVersionCreated, 1700000000, u"", -1},
        {gen::kEditsVersion11, 1700000000, u"", -1},
        {gen::kEditsVersionScore, 1700000000, u"", 2},
        {gen::kEditsVersionFolder, 1700000000, u"Problems\\Menus", 2},
        {gen::kEditsVersion2, 1700000000, u"Problems\\Menus", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.version);
        Owned<CTavexMarkerEvent> marker{Load<CTavexMarkerEvent>(gen::EditsMarkerBytes(sample, c.version), c.version)};
        // The qualifier picks the plain getter, since the event also answers the host through a
        // GetTime that fills two VARIANTs. Times are in units of 100 ns, so 150000000 is 15
        // seconds.
        EXPECT_EQ(marker->CSessionAnnotation::GetTime(), 150000000);
        EXPECT_EQ(marker->GetNameText(), CString(u"Hesitation"));
        EXPECT_EQ(marker->GetTextNote(), CString(u"Looked for the menu twice"));
        EXPECT_EQ(marker->CSessionAnnotation::GetCreator(), CString(u"Dana"));
        EXPECT_EQ(marker->CSessionAnnotation::GetMarkerType(), 1);
        EXPECT_EQ(marker->GetCreated(), c.created);
        EXPECT_EQ(marker->GetFolderText(), CString(c.folder));
        EXPECT_EQ(marker->GetScoreValue(), c.score);
        EXPECT_EQ(marker->GetAudioNote().GetFileName(), CString(u"note1.wav"));
        EXPECT_EQ(marker->GetAudioNote().GetCachedDuration(), 30000000);
    }

    // The current form is exactly what the generator writes.
    Owned<CTavexMarkerEvent> marker{
        Load<CTavexMarkerEvent>(gen::EditsMarkerBytes(sample, gen::kEditsVersion2), gen::kEditsVersion2)};
    // Comparing whole byte strings also catches a field written in another order or with another
    // length, which the getters above would not show.
    EXPECT_EQ(Store(*marker.p, gen::kEditsVersion2), gen::EditsMarkerBytes(sample, gen::kEditsVersion2));

    // Data that ends early is an archive error, not a marker.
    gen::Bytes cut = gen::EditsMarkerBytes(sample, gen::kEditsVersion2);
    // A single missing byte is enough, as the last field can then no longer be read in full.
    cut.pop_back();
    EXPECT_FALSE(Loads<CTavexMarkerEvent>(cut, gen::kEditsVersion2));
}

TEST_F(AnnotationEvents, TaskArchiveFormHasSegmentsAndScoreInEveryVersion)
{
    const gen::EditsTask sample = gen::SampleEditsTasks().front();
    for (DWORD version : {gen::kEditsVersion1, gen::kEditsVersionScore, gen::kEditsVersion2}) {
        SCOPED_TRACE(::testing::Message() << std::hex << version);
        Owned<CTavexTaskEvent> task{Load<CTavexTaskEvent>(gen::EditsTaskBytes(sample, version), version)};
        EXPECT_EQ(task->GetTaskIdValue(), 3);
        ASSERT_EQ(task->SegmentCount(), 2u);
        EXPECT_EQ(task->SegmentStart(1), 200000000);
        EXPECT_EQ(task->SegmentEnd(1), 350000000);
        EXPECT_EQ(task->GetScoreValue(), 1);
        // Unlike a marker's, a task's score is there from the first version on; of the values
        // checked here only the creation time depends on the version, and it reads as 0 in the
        // oldest.
        EXPECT_EQ(task->GetCreated(), version == gen::kEditsVersion1 ? 0 : 1700000000);
    }
    Owned<CTavexTaskEvent> task{Load<CTavexTaskEvent>(gen::EditsTaskBytes(sample, gen::kEditsVersion2), 0x20000)};
    EXPECT_EQ(Store(*task.p, gen::kEditsVersion2), gen::EditsTaskBytes(sample, gen::kEditsVersion2));

    gen::EditsTask uneven = sample;
    // Leaves two starts against one end. Loads turns only a CArchiveException into false, so the
    // mismatch has to be reported as that exception and not end in a half-filled task.
    uneven.ends.pop_back();
    EXPECT_FALSE(Loads<CTavexTaskEvent>(gen::EditsTaskBytes(uneven, 0x20000), 0x20000)) << "lists of two lengths";
}

TEST_F(AnnotationEvents, MarkerAnswersItsFieldsAndColumns)
{
    MarkerStream stream(&m_recording, &m_project);
    MapColumns(stream.searchable());
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(stream.editable()->CreateNewEvent(I8(50000000), I8(0), &event), S_OK);
    CComQIPtr<ITavexEventMarker> marker(event);
    ASSERT_TRUE(marker);
    // The stream's own object behind the interface pointer, borrowed without a reference. What is
    // set through it shows up in the columns, which are read through the interface.
    CTavexMarkerEvent* impl = stream->GetMarkers().front();
    impl->SetName(u"Confused");
    impl->SetTextNote(u"Scrolled up and down");
    impl->SetCreator(u"Dana");
    ASSERT_EQ(marker->SetMarkerType(1), S_OK);
    ASSERT_EQ(marker->SetScore(2), S_OK);

    const struct {
        int position;
        const char16_t* text;
    } columns[] = {{0, u"Marker"},  {1, u"Confused"}, {2, u"Scrolled up and down"},
                   {3, u"Dana"},    {4, u"A"},        {5, u"Usability problem"},
                   {6, u"Manager"}, {7, u"Medium"}};
    for (const auto& c : columns)
        EXPECT_EQ(ColumnText(event, c.position), c.text) << c.position;
    HRESULT hr = S_OK;
    // The table above covers positions 0 to 7, so 8 is the first one past the end.
    ColumnText(event, 8, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);

    // -1 stands for no score. It is a valid value to set and has a text of its own.
    ASSERT_EQ(marker->SetScore(-1), S_OK);
    EXPECT_EQ(ColumnText(event, 7), u"Score not set");
    impl->AddFlags(CSessionAnnotation::FlagObserver);
    EXPECT_EQ(ColumnText(event, 6), u"Observer");
    int place = -1;
    ASSERT_EQ(marker->GetMarkerProperty(2, &place), S_OK);
    EXPECT_EQ(place, 1);
    // Flags add up, so the observer bit from before is still set. With both bits present the
    // recorder's wins, in the column text and in property 2, which moves from 1 to 2; with
    // neither, the column read "Manager".
    impl->AddFlags(kAnnotationMadeInRecorder);
    EXPECT_EQ(ColumnText(event, 6), u"Recorder");
    ASSERT_EQ(marker->GetMarkerProperty(2, &place), S_OK);
    EXPECT_EQ(place, 2) << "flags 0x1001";
    EXPECT_EQ(marker->GetMarkerProperty(3, &place), E_INVALIDARG);

    // Types run from 0, the generic one, through 1 for A to 26 for Z. A refused value has to leave
    // the old type in place, which the next lines read back as 1.
    EXPECT_EQ(marker->SetMarkerType(27), E_INVALIDARG);
    int type = -1;
    ASSERT_EQ(marker->GetMarkerType(&type), S_OK);
    EXPECT_EQ(type, 1);
    CComBSTR audio;
    // A marker without an audio note is no error: the call answers S_FALSE and leaves the string
    // null, so a caller that only tests for failure must still expect no path.
    EXPECT_EQ(marker->GetAudioNotePath(&audio), S_FALSE);
    EXPECT_EQ(audio, nullptr);
    ASSERT_EQ(marker->SetScore(3), S_OK);
    CComBSTR score;
    ASSERT_EQ(marker->GetScoreString(&score), S_OK);
    EXPECT_EQ(score, u"High");
    EXPECT_EQ(marker->GetScore(nullptr), E_POINTER);

    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    ASSERT_EQ(event->GetTime(&elapsed, &date), S_OK);
    EXPECT_EQ(elapsed.llVal, 50000000);
    EXPECT_EQ(date.vt, VT_DATE);
    // With both outputs null there is nothing to fill. One of them may be left out, as the task
    // test below does when it asks a boundary for its date alone.
    EXPECT_EQ(event->GetTime(nullptr, nullptr), E_POINTER);
    VARIANT starts, ends;
    VariantInit(&starts);
    // A marker is a point in time, so its range is an array with one start and an empty variant
    // for the ends. The array belongs to the caller and is freed by the VariantClear below.
    ASSERT_EQ(event->GetTimeRange(&starts, &ends), S_OK);
    EXPECT_EQ(ends.vt, VT_EMPTY);
    LONG index = 0;
    LONGLONG start = 0;
    ASSERT_EQ(SafeArrayGetElement(starts.parray, &index, &start), S_OK);
    EXPECT_EQ(start, 50000000);
    VariantClear(&starts);
    GUID id;
    ASSERT_EQ(event->GetEventTypeID(&id), S_OK);
    EXPECT_EQ(id, GUID_MarkerEventStream);
    int tag = 0;
    EXPECT_EQ(event->GetAppTag(&tag), E_NOTIMPL);

    int which = -1;
    ASSERT_EQ(marker->MatchText(CComBSTR(u"scrolled"), &which, 0x800 | 0x1000 | 0x2000), S_OK);
    EXPECT_EQ(which, 0x1000) << "found in the notes only";
    // The lowest bit makes case count, so "dana" does not match the creator "Dana". Finding
    // nothing is still S_OK; the caller has to look at which, here 0, to tell.
    ASSERT_EQ(marker->MatchText(CComBSTR(u"dana"), &which, 0x2000 | 1), S_OK);
    EXPECT_EQ(which, 0) << "case counts";
}

TEST_F(AnnotationEvents, DisplayNamesJoinTheStudysTextsAndTheName)
{
    MarkerStream stream(&m_recording, &m_project);
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(stream.editable()->CreateNewEvent(I8(1), I8(0), &event), S_OK);
    CComBSTR name;
    ASSERT_EQ(stream.editable()->GetEventDisplayName(0x0409, event, &name), S_OK);
    EXPECT_EQ(name, u"(General) Something to look at") << "generic type without its leading blanks";
    ASSERT_EQ(stream.editable()->SetEventDisplayName(event, CComBSTR(u"Lost")), S_OK);
    CComQIPtr<ITavexEventMarker>(event)->SetMarkerType(2);
    // A new CComBSTR for each call, because its address operator does not free a string that it
    // already holds.
    CComBSTR named;
    ASSERT_EQ(stream.editable()->GetEventDisplayName(0x0409, event, &named), S_OK);
    EXPECT_EQ(named, u"(B) Lost");
    CComQIPtr<ITavexEventMarker>(event)->SetMarkerType(9);
    CComBSTR none;
    // Without a text for the type the whole call fails; the host does not get "Lost" on its own.
    EXPECT_EQ(stream.editable()->GetEventDisplayName(0x0409, event, &none), E_OUTOFMEMORY)
        << "a type the study has no text for";
}

TEST_F(AnnotationEvents, TaskSegmentsDurationsAndActions)
{
    TaskStream stream(&m_recording, &m_project);
    MapColumns(stream.searchable());
    // Starts and ends pair up by index, giving the segments 0 to 10 and 20 to 35.
    VARIANT starts = I8Array({0, 20});
    VARIANT ends = I8Array({10, 35});
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(stream.editable()->CreateNewEvent(starts, ends, &event), S_OK);
    VariantClear(&starts);
    VariantClear(&ends);
    CComQIPtr<ITavexEventTask> task(event);
    ASSERT_TRUE(task);

    VARIANT total;
    VariantInit(&total);
    ASSERT_EQ(task->GetTotalDuration(&total), S_OK);
    EXPECT_EQ(total.vt, VT_I8);
    // The sum of the segments, (10 - 0) + (35 - 20) = 25. The pause from 10 to 20 is not counted,
    // so this is less than the span of 35.
    EXPECT_EQ(total.llVal, 25);
    EXPECT_EQ(ElapsedOf(event), 0);
    int count = 0;
    ASSERT_EQ(task->GetSegmentCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    VARIANT s, e;
    // The host counts segments from 1, so 2 is the second one and 0 is out of range. SegmentStart
    // and SegmentEnd on the class count from 0.
    ASSERT_EQ(task->GetSegmentTimes(2, &s, &e), S_OK);
    EXPECT_EQ(s.llVal, 20);
    EXPECT_EQ(e.llVal, 35);
    EXPECT_EQ(task->GetSegmentTimes(0, &s, &e), E_INVALIDARG);
    EXPECT_EQ(task->GetSegmentTimes(3, &s, &e), E_INVALIDARG);
    int id = 0;
    ASSERT_EQ(task->GetTaskID(&id), S_OK);
    EXPECT_EQ(id, 3) << "the study's first task";

    // The four boundaries as a task search hands them out.
    CComPtr<IEnumTavexEvent> hits;
    ULONG hitCount = 0;
    // Each segment gives a hit for its start and one for its end. The first start and the last end
    // are the task's own; an end in between reads as a pause and a later start as a resumption.
    ASSERT_EQ(stream->RunSearch(&hits, &hitCount), S_OK);
    const auto boundaries = Drain(hits);
    ASSERT_EQ(boundaries.size(), 4u);
    const char16_t* actions[] = {u"Start task", u"Pause task", u"Resume task", u"End task"};
    const LONGLONG times[] = {0, 10, 20, 35};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ColumnText(boundaries[i], 2), actions[i]) << i;
        EXPECT_EQ(ElapsedOf(boundaries[i]), times[i]) << i;
    }
    EXPECT_EQ(ColumnText(boundaries[0], 0), u"Task");
    EXPECT_EQ(ColumnText(boundaries[0], 1), u"Log in");
    EXPECT_EQ(ColumnText(boundaries[0], 3), u"Score not set");
    VARIANT date;
    VariantInit(&date);
    ASSERT_EQ(boundaries[3]->GetTime(nullptr, &date), S_OK);
    // A DATE counts days, and a day has 8.64e11 units of 100 ns. The boundary at 35 is therefore
    // that fraction of a day after the stream's start at 45000.5.
    EXPECT_DOUBLE_EQ(date.date, 45000.5 + 35 / 8.64e11);
    CComQIPtr<ITavexEventTask> view(boundaries[1]);
    // A boundary can't be used to change the task, but it reads through to it: the score set on
    // the task after the search shows in a view handed out before, and the total is the whole
    // task's.
    EXPECT_EQ(view->SetScore(2), E_NOTIMPL);
    ASSERT_EQ(task->SetScore(2), S_OK);
    EXPECT_EQ(ColumnText(boundaries[1], 3), u"Alone");
    ASSERT_EQ(view->GetTotalDuration(&total), S_OK);
    EXPECT_EQ(total.llVal, 25);

    // An end before its start has no duration.
    CTavexTaskEvent* impl = stream->GetTasks().front();
    const LONGLONG backwardsStarts[] = {30};
    const LONGLONG backwardsEnds[] = {10};
    // SetSegments accepts the reversed pair, so the check lies in the duration: 10 - 30 is
    // negative, and the call fails instead of giving -20.
    ASSERT_TRUE(impl->SetSegments(backwardsStarts, backwardsEnds, 1));
    EXPECT_EQ(task->GetTotalDuration(&total), E_FAIL);
}

TEST_F(AnnotationEvents, AddingAStretchThatEndsWhereTheLastEndsResumesIt)
{
    Owned<CTavexTaskEvent> task{new CTavexTaskEvent(false)};
    EXPECT_FALSE(task->SetLastSegmentEnd(5)) << "no segment to end";
    VARIANT none;
    VariantInit(&none);
    EXPECT_EQ(task->GetTime(&none, nullptr), E_FAIL);
    ASSERT_TRUE(task->AddSegment(20, 35));
    // The new end, 35, equals the last segment's end, so that segment is kept and its start moves
    // from 20 to 15. The stretch from 40 to 50 ends elsewhere and becomes a second segment.
    ASSERT_TRUE(task->AddSegment(15, 35));
    ASSERT_EQ(task->SegmentCount(), 1u);
    EXPECT_EQ(task->SegmentStart(0), 15);
    ASSERT_TRUE(task->AddSegment(40, 50));
    EXPECT_EQ(task->SegmentCount(), 2u);
    EXPECT_TRUE(task->SetLastSegmentEnd(60));
    EXPECT_EQ(task->SegmentEnd(1), 60);
    CComBSTR name;
    EXPECT_EQ(task->GetTaskName(&name), E_FAIL) << "without a stream";
}

TEST_F(AnnotationEvents, AnEventHoldsItsStreamOnlyWhileSomebodyOutsideHoldsIt)
{
    auto* raw = new CTavexMarkerStream();
    CComPtr<ITavexEditableStream> stream;
    // Attach takes over the reference from new without adding one, so the stream goes away with
    // this pointer.
    stream.Attach(static_cast<ITavexEditableStream*>(raw));
    auto streamRefs = [&] {
        // The pair leaves the count as it was, and Release returns what remains. The value taken
        // at the start is the baseline, so the checks below do not depend on the absolute count.
        stream->AddRef();
        return stream->Release();
    };
    const ULONG alone = streamRefs();

    // A raw pointer, so that each AddRef and Release below is visible and no smart pointer shifts
    // the counts.
    ITavexEvent* event = nullptr;
    ASSERT_EQ(stream->CreateNewEvent(I8(10), I8(0), &event), S_OK);
    EXPECT_EQ(streamRefs(), alone + 1) << "the host's marker holds the stream";
    event->AddRef();
    EXPECT_EQ(streamRefs(), alone + 1) << "only the first outside reference counts";
    event->Release();
    event->Release();
    EXPECT_EQ(streamRefs(), alone) << "the last outside release gives the stream back";
    // The one reference left is the stream's own. It must not hold the stream in turn, or the two
    // would keep each other alive for good.
    EXPECT_EQ(raw->GetMarkers().front()->GetRefCount(), 1);

    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(stream->EnumEvents(&all), S_OK);
    EXPECT_EQ(streamRefs(), alone + 1) << "an enumerator holds the marker, the marker the stream";
    all.Release();
    EXPECT_EQ(streamRefs(), alone);

    // A deleted marker that the host still holds lets go of the stream.
    const auto markers = AllEvents(stream);
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_EQ(stream->DeleteEvent(markers[0]), S_OK);
    EXPECT_EQ(streamRefs(), alone);
    CComBSTR score;
    // The score's text can no longer be found once the marker is cut off from its stream, so the
    // call fails although the marker itself is still alive.
    EXPECT_EQ(CComQIPtr<ITavexEventMarker>(markers[0])->GetScoreString(&score), E_FAIL);
}
