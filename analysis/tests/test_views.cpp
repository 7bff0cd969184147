// The analysis views of tasks, task groups and recordings, and the
// enumerators over them.
#include <analysis/AnalysisViews.h>
#include <project/QVXSorvaSession.h>
#include <project/SurveyEventStream.h>
#include <project/TavexStudy.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisSet.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const GUID kRecording = tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555555}");
const GUID kOtherRecording = tavex::com::GuidLiteral("{11111111-2222-3333-4444-666666666666}");

// The setters belong to the concrete class, so the object is filled through a plain pointer first.
// Attach then takes over the new object's own reference without adding one, which leaves the
// returned pointer as the holder that frees it.
CComPtr<ITavexTaskInfo> Task(int taskID, int groupID, REFGUID recording = kRecording, int recordingID = 7)
{
    auto* task = new CTavexTaskInfo;
    task->Init(recordingID, recording);
    task->SetTaskID(taskID);
    task->SetGroupID(groupID);
    CComPtr<ITavexTaskInfo> held;
    held.Attach(task);
    return held;
}

// One kind of enumerator of the family: how to make one over n fresh
// elements, and what it answers for a missing out pointer. `elements` gets
// the elements in order; `keep` holds whatever they live in.
template <class IEnumT, class IElementT, HRESULT NullError> struct EnumKind {
    using Enum = IEnumT;
    using Element = IElementT;
    // Recordings answer E_POINTER and the other five kinds E_INVALIDARG. The family's tests
    // compare against this constant for a null element array, for a missing count when more than
    // one element is asked for, and for a null clone pointer.
    static constexpr HRESULT kNullError = NullError;
};

// Sessions are owned by shared_ptr, not by a COM reference held here. `elements` keeps only raw
// pointers, so `keep` must live as long as the enumerator and the comparisons that use them.
struct RecordingKind : EnumKind<IEnumTavexRecording, ITavexRecording, E_POINTER> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        for (int i = 0; i < n; ++i) {
            auto recording = std::make_shared<QVXSorvaSession>(nullptr);
            keep.push_back(recording);
            elements.push_back(recording.get());
        }
        CComPtr<Enum> made;
        EXPECT_EQ(CreateRecordingEnumerator(elements, &made), S_OK);
        return made;
    }
};

struct RecordingInfoKind : EnumKind<IEnumTavexRecordingInfo, ITavexRecordingInfo, E_INVALIDARG> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        for (int i = 0; i < n; ++i) {
            Element* info = new CTavexRecordingInfo(nullptr);
            // The shared_ptr serves as a type-blind holder whose deleter gives back the one
            // reference from `new`. The pointer is stored as an Element* and must be cast back to
            // exactly that type, since a void* carries no base class adjustment.
            keep.emplace_back(info, [](void* p) { static_cast<Element*>(p)->Release(); });
            elements.push_back(info);
        }
        CComPtr<Enum> made;
        EXPECT_EQ(CreateRecordingInfoEnumerator(elements, &made), S_OK);
        return made;
    }
};

struct TaskGroupInfoKind : EnumKind<IEnumTavexTaskGroupInfo, ITavexTaskGroupInfo, E_INVALIDARG> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        for (int i = 0; i < n; ++i) {
            Element* group = new CTavexTaskGroupInfo;
            keep.emplace_back(group, [](void* p) { static_cast<Element*>(p)->Release(); });
            elements.push_back(group);
        }
        CComPtr<Enum> made;
        EXPECT_EQ(CreateTaskGroupInfoEnumerator(elements, &made), S_OK);
        return made;
    }
};

struct TaskInfoKind : EnumKind<IEnumTavexTaskInfo, ITavexTaskInfo, E_INVALIDARG> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        for (int i = 0; i < n; ++i) {
            CComPtr<ITavexTaskInfo> task = Task(i + 1, 0);
            // Detach moves the task's reference into `keep` without changing the count; a plain
            // copy of the pointer would be released twice, once by `task` and once by the deleter.
            // The tasks get the ids 1 to n, all in group 0.
            keep.emplace_back(task.Detach(), [](void* p) { static_cast<Element*>(p)->Release(); });
            elements.push_back(static_cast<Element*>(keep.back().get()));
        }
        CComPtr<Enum> made;
        EXPECT_EQ(CreateTaskInfoEnumerator(elements, &made), S_OK);
        return made;
    }
};

struct AnalysisResultKind : EnumKind<IEnumTavexAnalysisResult, ITavexAnalysisResult, E_INVALIDARG> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        for (int i = 0; i < n; ++i) {
            Element* result = new CTavexAnalysisResult;
            keep.emplace_back(result, [](void* p) { static_cast<Element*>(p)->Release(); });
            elements.push_back(result);
        }
        CComPtr<Enum> made;
        EXPECT_EQ(CreateAnalysisResultEnumerator(elements, &made), S_OK);
        return made;
    }
};

struct SurveyEventKind : EnumKind<IEnumTavexEvent, ITavexEvent, E_INVALIDARG> {
    static CComPtr<Enum> Make(int n, std::vector<Element*>& elements, std::vector<std::shared_ptr<void>>& keep)
    {
        CSurveyConfig survey;
        for (int i = 0; i < n; ++i) {
            CUserSurveyItem question;
            // The texts differ only for the first three questions; from the fourth on each would
            // be "Third" again. The tests ask for three at most.
            question.SetQuestion(i == 0 ? u"First" : i == 1 ? u"Second" : u"Third");
            survey.AddQuestion(question);
        }
        // One default answer is supplied for each question, so both lists have n entries.
        ITavexEventStream* stream =
            CTavexEventStreamSurvey::Create(survey, std::vector<CBaseConfigItemAnswer>(static_cast<std::size_t>(n)));
        // The events are reached through the stream, so the stream is what gets kept, under the
        // interface type that the deleter casts back to.
        keep.emplace_back(stream, [](void* p) { static_cast<ITavexEventStream*>(p)->Release(); });
        // The events live in the stream; a first enumerator tells their order.
        CComPtr<Enum> lister;
        EXPECT_EQ(stream->EnumEvents(&lister), S_OK);
        for (int i = 0; i < n; ++i) {
            CComPtr<ITavexEvent> event;
            lister->Next(1, &event.p, nullptr);
            // The smart pointer gives its reference back at the end of each round, so `elements`
            // holds a bare address that stays good only because `keep` holds the stream.
            elements.push_back(event);
        }
        // The lister has been read to its end by now, so the test gets a second enumerator that
        // still stands on the first event.
        CComPtr<Enum> made;
        EXPECT_EQ(stream->EnumEvents(&made), S_OK);
        return made;
    }
};

template <class Kind> class EnumeratorFamily : public ::testing::Test
{
protected:
    CComPtr<typename Kind::Enum> Make(int n)
    {
        // Only the list of expected elements starts afresh. `keep` goes on growing, so an
        // enumerator from an earlier call in the same test still has live elements behind it, and
        // all of them are let go when the fixture is destroyed.
        elements.clear();
        return Kind::Make(n, elements, keep);
    }
    std::vector<typename Kind::Element*> elements;
    std::vector<std::shared_ptr<void>> keep;
};

using EnumeratorKinds = ::testing::Types<RecordingKind, RecordingInfoKind, TaskGroupInfoKind, TaskInfoKind,
                                         AnalysisResultKind, SurveyEventKind>;
TYPED_TEST_SUITE(EnumeratorFamily, EnumeratorKinds);

TYPED_TEST(EnumeratorFamily, SkipFailsOntoOrPastTheEnd)
{
    auto empty = this->Make(0);
    // Even a skip of nothing fails here: position 0 plus 0 is already the end of an empty list.
    EXPECT_EQ(empty->Skip(0), E_FAIL);

    auto three = this->Make(3);
    ASSERT_EQ(three->Skip(1), S_OK);
    // From position 1 a skip of 2 would land on 3, which is the end, so it fails and must leave
    // the position at 1. The next skip of 1 then reaches 2, and the element read after it is the
    // third; a failed skip that moved would show up there.
    EXPECT_EQ(three->Skip(2), E_FAIL);
    EXPECT_EQ(three->Skip(1), S_OK);
    CComPtr<typename TypeParam::Element> third;
    ASSERT_EQ(three->Next(1, &third.p, nullptr), S_OK);
    EXPECT_EQ(third, this->elements[2]);
}

TYPED_TEST(EnumeratorFamily, NextHandsOutWhatIsLeftAndCountsIt)
{
    auto three = this->Make(3);
    typename TypeParam::Element* items[5] = {};
    // The count may be left out only when a single element is asked for, because the caller could
    // not tell how many of several were filled. Neither refused call may move the position, as the
    // request for five below still has to get all three.
    EXPECT_EQ(three->Next(2, items, nullptr), TypeParam::kNullError);
    EXPECT_EQ(three->Next(1, nullptr, nullptr), TypeParam::kNullError);
    // A start value that no answer here can equal shows that Next really writes the count.
    ULONG fetched = 99;
    EXPECT_EQ(three->Next(5, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(items[i], this->elements[i]);
        // Next hands out a reference with each element, and a plain array does not release them.
        // The comparison comes first, while the reference is still held.
        items[i]->Release();
    }
    // At the end the count is set to 0 and the answer stays S_FALSE, not an error.
    EXPECT_EQ(three->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(three->Reset(), S_OK);
    CComPtr<typename TypeParam::Element> first;
    EXPECT_EQ(three->Next(1, &first.p, nullptr), S_OK);
    EXPECT_EQ(first, this->elements[0]);
}

TYPED_TEST(EnumeratorFamily, ACloneStartsWhereItsOriginalIsAndMovesOnItsOwn)
{
    auto original = this->Make(3);
    // Two single reads bring the original to position 2, so that a clone starting at the front
    // would be told apart from one that copies the position.
    for (int i = 0; i < 2; ++i) {
        CComPtr<typename TypeParam::Element> skipped;
        original->Next(1, &skipped.p, nullptr);
    }
    CComPtr<typename TypeParam::Enum> clone;
    ASSERT_EQ(original->Clone(&clone), S_OK);
    EXPECT_EQ(original->Clone(nullptr), TypeParam::kNullError);
    CComPtr<typename TypeParam::Element> fromClone;
    ASSERT_EQ(clone->Next(1, &fromClone.p, nullptr), S_OK);
    EXPECT_EQ(fromClone, this->elements[2]);
    // Rewinding the clone must not touch the original. If the two shared a position, the original
    // would now hand out the first element instead of the third.
    clone->Reset();
    CComPtr<typename TypeParam::Element> fromOriginal;
    ASSERT_EQ(original->Next(1, &fromOriginal.p, nullptr), S_OK);
    EXPECT_EQ(fromOriginal, this->elements[2]);

    // Only IUnknown and the enumerator's own interface are answered.
    CComPtr<IEnumTavexBase> base;
    EXPECT_EQ(original->QueryInterface(__uuidof(IEnumTavexBase), reinterpret_cast<void**>(&base)), E_NOINTERFACE);
    EXPECT_EQ(base, nullptr);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(original->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
}

TEST(TaskViews, SegmentsAndTheirTimeRange)
{
    auto* task = new CTavexTaskInfo;
    CComPtr<ITavexTaskInfo> held;
    held.Attach(task);
    CComVariant start;
    CComVariant end;
    // Without a segment there is no range to give, and the answer is E_PENDING.
    EXPECT_EQ(task->GetTimeRange(&start, &end), E_PENDING);
    task->AddSegment(10, 20);
    // The second segment starts earlier but ends earlier too. The range must therefore take the
    // smallest start and the largest end, 5 to 20, and not the times of the first or last segment.
    task->AddSegment(5, 15);
    ASSERT_EQ(task->GetTimeRange(&start, &end), S_OK);
    EXPECT_EQ(start.vt, VT_I8);
    EXPECT_EQ(start.llVal, 5);
    EXPECT_EQ(end.llVal, 20);
    EXPECT_EQ(task->GetSegmentTimes(-1, &start, &end), E_INVALIDARG);
    EXPECT_EQ(task->GetSegmentTimes(2, &start, &end), E_INVALIDARG);
    // Index 1 is the segment added second, 5 to 15. Sorted by start it would be the one beginning
    // at 10, so this also pins the order of adding.
    ASSERT_EQ(task->GetSegmentTimes(1, &start, &end), S_OK);
    EXPECT_EQ(start.llVal, 5);
    int definition = 0;
    task->GetTaskDefinitionID(&definition);
    EXPECT_EQ(definition, -1);
    EXPECT_EQ(task->GetTaskID(nullptr), E_POINTER);
}

TEST(TaskViews, AGroupTakesItsIdFromItsFirstTaskAndRefusesOthers)
{
    auto* group = new CTavexTaskGroupInfo;
    CComPtr<ITavexTaskGroupInfo> held;
    held.Attach(group);
    EXPECT_TRUE(group->AddTaskInfo(Task(1, 42)));
    // The refused task must leave the group as it was: the id stays 42, and only tasks 1 and 3 are
    // counted.
    EXPECT_FALSE(group->AddTaskInfo(Task(2, 43)));
    EXPECT_TRUE(group->AddTaskInfo(Task(3, 42)));
    int id = 0;
    group->GetGroupID(&id);
    EXPECT_EQ(id, 42);
    int count = 0;
    group->GetTaskCount(&count);
    EXPECT_EQ(count, 2);
}

TEST(TaskViews, ARecordingTakesOnlyItsOwnTasksAndDropsThemById)
{
    CComPtr<ITavexTaskInfo> first = Task(1, 0, kRecording, 9);
    auto* recording = new CTavexRecordingInfo(nullptr);
    CComPtr<ITavexRecordingInfo> held;
    held.Attach(recording);
    // An unknown recording has no GUID to match.
    EXPECT_FALSE(recording->AddTaskInfo(first));

    // A stand-alone recording that answers just the name, the description and the GUID. It lives
    // on the stack, so AddRef and Release count nothing and never delete it. It has to be declared
    // before `namedHeld`, because locals are destroyed in reverse order and the view must go
    // first.
    struct Source : ITavexRecording {
        STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOTIMPL; }
        STDMETHOD_(ULONG, AddRef)() override { return 1; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(GetName)(BSTR* p) override { return (*p = SysAllocString(u"Session")) ? S_OK : E_OUTOFMEMORY; }
        // A null BSTR counts as an empty string, so this is a successful answer.
        STDMETHOD(GetDescription)(BSTR* p) override { return (*p = nullptr), S_OK; }
        STDMETHOD(GetRecordingUUID)(GUID* p) override { return (*p = kRecording), S_OK; }
        STDMETHOD(GetDataStream)(GUID*, ITavexEventStream**) override { return E_NOTIMPL; }
        STDMETHOD(GetAppTags)(BSTR, VARIANT_BOOL, VARIANT*) override { return E_NOTIMPL; }
        STDMETHOD(GetAppName)(int, BSTR*, BSTR*) override { return E_NOTIMPL; }
        STDMETHOD(GetFrameDuration)(VARIANT*) override { return E_NOTIMPL; }
        STDMETHOD(GetRemoteViewerName)(int, BSTR*) override { return E_NOTIMPL; }
        STDMETHOD(GetChatUserName)(int, BSTR*) override { return E_NOTIMPL; }
        STDMETHOD(GetTreeviewStreamFolders)(GUID*, SAFEARRAY**) override { return E_NOTIMPL; }
        STDMETHOD(AddTreeviewStreamFolder)(GUID*, BSTR) override { return E_NOTIMPL; }
        STDMETHOD(GetRecordingLength)(VARIANT*) override { return E_NOTIMPL; }
        STDMETHOD(WndClassNameToTag)(BSTR, int*) override { return E_NOTIMPL; }
        STDMETHOD(WndClassTagToName)(int, ULONG, VARIANT_BOOL, BSTR*) override { return E_NOTIMPL; }
    } source;
    auto* named = new CTavexRecordingInfo(&source);
    CComPtr<ITavexRecordingInfo> namedHeld;
    namedHeld.Attach(named);
    CComBSTR name;
    named->GetName(&name);
    EXPECT_EQ(name.ToCString(), CString(u"Session"));

    // The first task gives the recording its id.
    EXPECT_TRUE(named->AddTaskInfo(first));
    int id = 0;
    named->GetRecordingID(&id);
    EXPECT_EQ(id, 9);
    // The recording id 9 matches, but the GUID does not, and the GUID decides.
    EXPECT_FALSE(named->AddTaskInfo(Task(2, 0, kOtherRecording, 9)));
    // This is another object with another group, yet it carries task id 1 like `first`. Removing
    // it takes `first` out, and a second removal finds nothing left with that id.
    CComPtr<ITavexTaskInfo> sameID = Task(1, 5, kRecording, 9);
    EXPECT_TRUE(named->RemoveTaskInfo(sameID));
    EXPECT_FALSE(named->RemoveTaskInfo(sameID));
    // Starting from -1 proves that the zero below was written by the call.
    int count = -1;
    named->GetTaskCount(&count);
    EXPECT_EQ(count, 0);

    CComPtr<ITavexTaskInfo> asked;
    EXPECT_EQ(named->QueryInterface(__uuidof(ITavexTaskInfo), reinterpret_cast<void**>(&asked)), E_NOINTERFACE);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(named->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
}

} // namespace

// The engine takes a study of the project model through its analysis face.
TEST(StudyAsAnalysisProject, TheCatalogFindsTheStudysRecordingsByGuid)
{
    CComPtr<CTavexStudy> study;
    study.Attach(new CTavexStudy());
    auto recording = std::make_shared<QVXSorvaSession>(nullptr);
    // The GUID is set before the session joins the study, since it is the key that the catalog is
    // asked for.
    recording->SetGUID(kRecording);
    recording->SetName(u"Participant 7");
    study->AddSession(recording, false);

    CAnalysisCatalog catalog;
    catalog.SetProject(study);
    // The test holds this pointer without releasing it. Asking again must give the same object,
    // while an unknown GUID gives null.
    CTavexRecordingInfo* info = catalog.GetRecordingInfo(kRecording);
    ASSERT_NE(info, nullptr);
    CComBSTR name;
    info->GetName(&name);
    EXPECT_EQ(name.ToCString(), CString(u"Participant 7"));
    EXPECT_EQ(catalog.GetRecordingInfo(kRecording), info) << "made once";
    EXPECT_EQ(catalog.GetRecordingInfo(kOtherRecording), nullptr);
    // The catalog lets go of the study before the study is closed.
    catalog.SetProject(nullptr);
    study->Close();
}
