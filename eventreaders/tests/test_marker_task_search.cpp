// Searching markers and tasks: the kind criteria, the time scope and the
// hits they hand out.
#include "AnnotationTestSupport.h"

#include <search/params/AnnotationCriteria.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

HRESULT SetCriteria(ITavexSearchableStream* stream, const std::vector<BYTE>& bytes)
{
    // Criteria travel as a one-dimensional array of bytes. It is destroyed as soon as the call
    // returns, so the stream must have read what it needs by then.
    SAFEARRAY* blob = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(blob, &data);
    std::memcpy(data, bytes.data(), bytes.size());
    // Has to come before SafeArrayDestroy, which refuses an array that is still locked by
    // SafeArrayAccessData.
    SafeArrayUnaccessData(blob);
    const HRESULT hr = stream->SetSearchCriteria(blob);
    SafeArrayDestroy(blob);
    return hr;
}

// Hit times in ms.
std::vector<LONGLONG> Hits(ITavexSearchableStream* stream, ULONG* countOut = nullptr)
{
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_EQ(stream->RunSearch(&hits, &count), S_OK);
    std::vector<LONGLONG> times;
    for (const auto& event : Drain(hits))
        times.push_back(ElapsedOf(event) / 10000);
    // The count reported with the search has to agree with the events the enumerator really hands
    // out, so each caller of this helper checks that too.
    EXPECT_EQ(count, times.size());
    if (countOut)
        *countOut = count;
    return times;
}

void SetRange(ITavexSearchableStream* stream, LONGLONG fromMs, LONGLONG toMs)
{
    // One range, given as an array of starts and an array of ends. The stream works in units of
    // 100 ns, so 2000 ms goes in as 20000000.
    VARIANT starts = I8Array({fromMs * 10000});
    VARIANT ends = I8Array({toMs * 10000});
    ASSERT_EQ(stream->SetSearchTimeRange(VARIANT_FALSE, starts, ends), S_OK);
    VariantClear(&starts);
    VariantClear(&ends);
}

class AnnotationSearch : public ::testing::Test
{
protected:
    // Markers at 1, 2, ... 6 seconds with differing types, places, texts,
    // creators and scores.
    void LoadMarkers(MarkerStream& stream)
    {
        struct M {
            LONGLONG ms;
            int type;
            bool observer;
            const char16_t* name;
            const char16_t* notes;
            const char16_t* creator;
            int score;
        };
        // The expected hits in the tests below follow from these rows, so a changed row changes
        // them too. "Dana" and "dana" or "Menu" and "MENU" differ only in case on purpose of the
        // text tests, and a score of -1 is not set.
        const M markers[] = {
            {1000, 1, true, u"Menu hunt", u"", u"Dana", 3}, {2000, 2, false, u"Praise", u"liked the MENU", u"Lee", 1},
            {3000, 0, true, u"", u"", u"dana", -1},         {4000, 1, false, u"Typo", u"", u"Kim", 2},
            {5000, 26, true, u"menu", u"", u"Lee", 3},      {6000, 2, false, u"Done", u"menus were fine", u"Kim", -1},
        };
        for (const M& m : markers) {
            CComPtr<ITavexEvent> event;
            ASSERT_EQ(stream.editable()->CreateNewEvent(I8(m.ms * 10000), I8(0), &event), S_OK);
            // A new marker goes to the end of the stream's list, so back() is the one just
            // created.
            CTavexMarkerEvent* marker = stream->GetMarkers().back();
            marker->CSessionAnnotation::SetMarkerType(m.type);
            // A marker created through the stream counts as made in the program; only this flag
            // makes it one from the recording.
            if (m.observer)
                marker->AddFlags(CSessionAnnotation::FlagObserver);
            marker->SetName(m.name);
            marker->SetTextNote(m.notes);
            marker->SetCreator(m.creator);
            marker->SetScoreValue(m.score);
        }
    }

    AnnotationRecording m_recording;
    AnnotationProject m_project;
};

MarkerCriteria Criteria(DWORD flags)
{
    MarkerCriteria c;
    // A default MarkerCriteria admits every marker. With allEvents off, the flags choose which
    // tests run, and with no flag set everything still passes.
    c.allEvents = false;
    c.criteriaFlags = flags;
    return c;
}

} // namespace

TEST_F(AnnotationSearch, MarkersMatchTheirKindCriteria)
{
    MarkerStream stream(&m_recording, &m_project);
    LoadMarkers(stream);
    struct Case {
        const char* what;
        MarkerCriteria criteria;
        std::vector<LONGLONG> hits;
    };
    std::vector<Case> cases;
    cases.push_back({"all events", MarkerCriteria(), {1000, 2000, 3000, 4000, 5000, 6000}});
    cases.push_back({"no test chosen", Criteria(0), {1000, 2000, 3000, 4000, 5000, 6000}});
    {
        MarkerCriteria c = Criteria(kMarkerTestType);
        // Bit n stands for type n. Type 1 finds the markers at 1000 and 4000 and type 26 the one
        // at 5000.
        c.typeMask = (1u << 1) | (1u << 26);
        cases.push_back({"types A and Z", c, {1000, 4000, 5000}});
    }
    {
        MarkerCriteria c = Criteria(kMarkerTestPlace);
        c.createdInMask = kMarkerPlaceManager;
        cases.push_back({"made in the program", c, {2000, 4000, 6000}});
        c.createdInMask = kMarkerPlaceRecording;
        cases.push_back({"made at the recording", c, {1000, 3000, 5000}});
        // A chosen place test with an empty mask admits nothing. An empty list of creators,
        // further down, instead switches its test off.
        c.createdInMask = 0;
        cases.push_back({"no place", c, {}});
    }
    {
        MarkerCriteria c = Criteria(kMarkerTestText);
        c.text = u"MENU";
        c.textFlags = kMarkerTextInName;
        cases.push_back({"in the name without case", c, {1000, 5000}});
        c.textFlags = kMarkerTextInNotes;
        cases.push_back({"in the notes without case", c, {2000, 6000}});
        // The lowest bit makes case count. Of the names and notes only "liked the MENU" holds the
        // word in capitals, so just 2000 is left.
        c.textFlags = kMarkerTextInName | kMarkerTextInNotes | 1;
        cases.push_back({"either place with case", c, {2000}});
        c.text = u"menu";
        // Bit 2 asks for the whole text to match: "Menu hunt" contains the word but is longer,
        // while "menu" at 5000 is equal to it.
        c.textFlags = kMarkerTextInName | 2;
        cases.push_back({"the whole name", c, {5000}});
        c.textFlags = 0;
        cases.push_back({"no place to look", c, {}});
    }
    {
        MarkerCriteria c = Criteria(kMarkerTestCreator);
        c.creatorNames = {CString(u"DANA"), CString(u"Kim")};
        cases.push_back({"creators without case", c, {1000, 3000, 4000, 6000}});
        c.creatorNames.clear();
        cases.push_back({"no creator listed tests nothing", c, {1000, 2000, 3000, 4000, 5000, 6000}});
    }
    {
        MarkerCriteria c = Criteria(kMarkerTestScore);
        c.scoreTexts = {CString(u"High")};
        // Adds the markers without a score to those with a listed one: 1000 and 5000 are high,
        // 3000 and 6000 not set.
        c.scoreNotSet = true;
        cases.push_back({"high or not set", c, {1000, 3000, 5000, 6000}});
        // A label that is not in the study matches no marker, but the test stays on, so the result
        // is empty and not everything.
        c.scoreTexts = {CString(u"Retired label")};
        c.scoreNotSet = false;
        cases.push_back({"a score the study no longer has", c, {}});
    }
    {
        // The tests are joined by and. Type 2 leaves 2000 and 6000, Kim has 4000 and 6000, and
        // only 6000 passes both.
        MarkerCriteria c = Criteria(kMarkerTestType | kMarkerTestCreator);
        c.typeMask = 1u << 2;
        c.creatorNames = {CString(u"Kim")};
        cases.push_back({"every chosen test applies", c, {6000}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one stream, so each new set of criteria has to replace the last one
        // completely.
        ASSERT_EQ(SetCriteria(stream.searchable(), EncodeMarkerCriteria(c.criteria)), S_OK);
        EXPECT_EQ(Hits(stream.searchable()), c.hits);
    }
}

TEST_F(AnnotationSearch, MarkersInTheTimeScope)
{
    MarkerStream stream(&m_recording, &m_project);
    LoadMarkers(stream);
    SetRange(stream.searchable(), 2000, 4000);
    EXPECT_EQ(Hits(stream.searchable()), (std::vector<LONGLONG>{2000, 3000, 4000})) << "both ends included";
    SetRange(stream.searchable(), 4000, 2000);
    EXPECT_EQ(Hits(stream.searchable()), std::vector<LONGLONG>{}) << "an end before its start admits nothing";

    VARIANT tags;
    VariantInit(&tags);
    tags.vt = VT_ARRAY | VT_I4;
    tags.parray = SafeArrayCreateVector(VT_I4, 0, 0);
    // An empty list with the "all" argument off would leave nothing if markers were filtered by
    // application.
    ASSERT_EQ(stream->SetSearchApplications(VARIANT_FALSE, tags), S_OK);
    VariantClear(&tags);
    VARIANT none;
    VariantInit(&none);
    // The reversed range from above is still in force and would admit nothing, so the time scope
    // is opened again before the hits are counted.
    ASSERT_EQ(stream->SetSearchTimeRange(VARIANT_TRUE, none, none), S_OK);
    EXPECT_EQ(Hits(stream.searchable()).size(), 6u) << "markers have no application filter";
}

TEST_F(AnnotationSearch, ATaskCapturedInTwoStretchesGivesFourHits)
{
    m_recording.recordingLength = 600000000;
    TaskStream stream(&m_recording, &m_project);
    MapColumns(stream.searchable());
    // Record times are in ms. Both pairs carry task id 3, so the reader makes one task with two
    // segments out of them and not two tasks.
    gen::TaskRecord start1{1000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}};
    gen::TaskRecord end1{4000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}};
    gen::TaskRecord start2{6000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}};
    gen::TaskRecord end2{9500, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}};
    ASSERT_EQ(stream.Read(QStringLiteral("t.tsk"), gen::TaskFile({start1, end1, start2, end2})), S_OK);
    ASSERT_EQ(stream.Count(), 1u);
    const auto tasks = AllEvents(stream.editable());
    CComQIPtr<ITavexEventTask> task(tasks[0]);
    int segments = 0;
    ASSERT_EQ(task->GetSegmentCount(&segments), S_OK);
    EXPECT_EQ(segments, 2);
    VARIANT total;
    VariantInit(&total);
    ASSERT_EQ(task->GetTotalDuration(&total), S_OK);
    // 1000 to 4000 gives 3000 ms and 6000 to 9500 gives 3500 ms. The 2000 ms between them are not
    // part of the task's time.
    EXPECT_EQ(total.llVal, (3000 + 3500) * 10000LL);

    SetRange(stream.searchable(), 0, 10000);
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    ASSERT_EQ(stream->RunSearch(&hits, &count), S_OK);
    EXPECT_EQ(count, 4u);
    const auto boundaries = Drain(hits);
    ASSERT_EQ(boundaries.size(), 4u);
    const char16_t* actions[] = {u"Start task", u"Pause task", u"Resume task", u"End task"};
    const LONGLONG times[] = {1000, 4000, 6000, 9500};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ColumnText(boundaries[i], 2), actions[i]) << i;
        EXPECT_EQ(ElapsedOf(boundaries[i]) / 10000, times[i]) << i;
        GUID type;
        ASSERT_EQ(boundaries[i]->GetEventTypeID(&type), S_OK);
        EXPECT_EQ(type, GUID_TaskEventStream);
    }

    // A range that holds only the second stretch's start.
    SetRange(stream.searchable(), 5000, 7000);
    // Each boundary is tested against the range on its own. The start at 6000 lies inside, while
    // the end of the same segment, at 9500, does not and is left out.
    EXPECT_EQ(Hits(stream.searchable()), std::vector<LONGLONG>{6000});
}

TEST_F(AnnotationSearch, TasksMatchTheChosenTasksAndScores)
{
    TaskStream stream(&m_recording, &m_project);
    // Three tasks of half a second each, starting at 1000, 2000 and 3000 ms. The third never
    // appears in the hits below, because it gets no id from the study.
    for (int i = 0; i < 3; ++i) {
        CComPtr<ITavexEvent> event;
        ASSERT_EQ(stream.editable()->CreateNewEvent(I8(1000 * (i + 1) * 10000LL), I8((1000 * (i + 1) + 500) * 10000LL),
                                                    &event),
                  S_OK);
    }
    stream->GetTasks()[0]->SetScoreValue(2);
    stream->GetTasks()[1]->SetScoreValue(0);
    // Ids 3, 7 and -1 (the study has two tasks).
    struct Case {
        const char* what;
        TaskCriteria criteria;
        std::vector<LONGLONG> hits;
    };
    auto make = [](bool all, std::vector<CString> names, bool notSet, std::vector<CString> scores) {
        TaskCriteria c;
        c.allEvents = all;
        c.taskNames = std::move(names);
        c.scoreNotSet = notSet;
        c.scoreTexts = std::move(scores);
        return c;
    };
    // A task that matches gives both its start and its end. A chosen name that the study does not
    // know is passed over, and with no name left the test is off; a marker score with an unknown
    // label, in contrast, finds nothing.
    const Case cases[] = {
        {"all events: the task without an id never", make(true, {}, false, {}), {1000, 1500, 2000, 2500}},
        {"nothing chosen", make(false, {}, false, {}), {1000, 1500, 2000, 2500}},
        {"one task by name", make(false, {CString(u"find settings")}, false, {}), {2000, 2500}},
        {"a score", make(false, {}, false, {CString(u"Alone")}), {1000, 1500}},
        {"task and score disagree", make(false, {CString(u"Log in")}, false, {CString(u"Failed")}), {}},
        {"a task the study no longer has", make(false, {CString(u"Gone")}, false, {}), {1000, 1500, 2000, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCriteria(stream.searchable(), EncodeTaskCriteria(c.criteria)), S_OK);
        EXPECT_EQ(Hits(stream.searchable()), c.hits);
    }
}
