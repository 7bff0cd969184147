// The analysis views of tasks, task groups and recordings, and the
// enumerators over them.
#include <project/AnalysisViews.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <gtest/gtest.h>

namespace {

const GUID kRecording = tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555555}");
const GUID kOtherRecording = tavex::com::GuidLiteral("{11111111-2222-3333-4444-666666666666}");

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

CComPtr<IEnumTavexTaskInfo> EnumOf(const std::vector<CComPtr<ITavexTaskInfo>>& tasks)
{
    std::vector<ITavexTaskInfo*> pointers;
    for (const auto& task : tasks)
        pointers.push_back(task);
    CComPtr<IEnumTavexTaskInfo> enumerator;
    EXPECT_EQ(CreateTaskInfoEnumerator(pointers, &enumerator), S_OK);
    return enumerator;
}

int IdOf(ITavexTaskInfo* task)
{
    int id = -1;
    task->GetTaskID(&id);
    return id;
}

TEST(TaskEnumerators, SkipFailsOntoOrPastTheEnd)
{
    CComPtr<IEnumTavexTaskInfo> empty = EnumOf({});
    EXPECT_EQ(empty->Skip(0), E_FAIL);

    CComPtr<IEnumTavexTaskInfo> three = EnumOf({Task(1, 0), Task(2, 0), Task(3, 0)});
    ASSERT_EQ(three->Skip(1), S_OK);
    EXPECT_EQ(three->Skip(2), E_FAIL);
    EXPECT_EQ(three->Skip(1), S_OK);
    CComPtr<ITavexTaskInfo> third;
    ASSERT_EQ(three->Next(1, &third.p, nullptr), S_OK);
    EXPECT_EQ(IdOf(third), 3);
}

TEST(TaskEnumerators, NextHandsOutWhatIsLeftAndCountsIt)
{
    CComPtr<IEnumTavexTaskInfo> three = EnumOf({Task(1, 0), Task(2, 0), Task(3, 0)});
    ITavexTaskInfo* items[5] = {};
    EXPECT_EQ(three->Next(2, items, nullptr), E_INVALIDARG);
    EXPECT_EQ(three->Next(1, nullptr, nullptr), E_INVALIDARG);
    ULONG fetched = 0;
    EXPECT_EQ(three->Next(5, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(IdOf(items[i]), static_cast<int>(i) + 1);
        items[i]->Release();
    }
    EXPECT_EQ(three->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(three->Reset(), S_OK);
    CComPtr<ITavexTaskInfo> first;
    EXPECT_EQ(three->Next(1, &first.p, nullptr), S_OK);
    EXPECT_EQ(IdOf(first), 1);
}

TEST(TaskEnumerators, ACloneStartsWhereItsOriginalIsAndMovesOnItsOwn)
{
    CComPtr<IEnumTavexTaskInfo> original = EnumOf({Task(1, 0), Task(2, 0), Task(3, 0)});
    for (int i = 0; i < 2; ++i) {
        CComPtr<ITavexTaskInfo> skipped;
        original->Next(1, &skipped.p, nullptr);
    }
    CComPtr<IEnumTavexTaskInfo> clone;
    ASSERT_EQ(original->Clone(&clone), S_OK);
    EXPECT_EQ(original->Clone(nullptr), E_INVALIDARG);
    CComPtr<ITavexTaskInfo> fromClone;
    ASSERT_EQ(clone->Next(1, &fromClone.p, nullptr), S_OK);
    EXPECT_EQ(IdOf(fromClone), 3);
    clone->Reset();
    CComPtr<ITavexTaskInfo> fromOriginal;
    ASSERT_EQ(original->Next(1, &fromOriginal.p, nullptr), S_OK);
    EXPECT_EQ(IdOf(fromOriginal), 3);

    // Only IUnknown and the enumerator's own interface are answered.
    CComPtr<IEnumTavexBase> base;
    EXPECT_EQ(original->QueryInterface(__uuidof(IEnumTavexBase), reinterpret_cast<void**>(&base)), E_NOINTERFACE);
    EXPECT_EQ(base, nullptr);
}

TEST(TaskViews, SegmentsAndTheirTimeRange)
{
    auto* task = new CTavexTaskInfo;
    CComPtr<ITavexTaskInfo> held;
    held.Attach(task);
    CComVariant start;
    CComVariant end;
    EXPECT_EQ(task->GetTimeRange(&start, &end), E_PENDING);
    task->AddSegment(10, 20);
    task->AddSegment(5, 15);
    ASSERT_EQ(task->GetTimeRange(&start, &end), S_OK);
    EXPECT_EQ(start.vt, VT_I8);
    EXPECT_EQ(start.llVal, 5);
    EXPECT_EQ(end.llVal, 20);
    EXPECT_EQ(task->GetSegmentTimes(-1, &start, &end), E_INVALIDARG);
    EXPECT_EQ(task->GetSegmentTimes(2, &start, &end), E_INVALIDARG);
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

    struct Source : ITavexRecording {
        STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOTIMPL; }
        STDMETHOD_(ULONG, AddRef)() override { return 1; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(GetName)(BSTR* p) override { return (*p = SysAllocString(u"Session")) ? S_OK : E_OUTOFMEMORY; }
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
    EXPECT_FALSE(named->AddTaskInfo(Task(2, 0, kOtherRecording, 9)));
    CComPtr<ITavexTaskInfo> sameID = Task(1, 5, kRecording, 9);
    EXPECT_TRUE(named->RemoveTaskInfo(sameID));
    EXPECT_FALSE(named->RemoveTaskInfo(sameID));
    int count = -1;
    named->GetTaskCount(&count);
    EXPECT_EQ(count, 0);

    CComPtr<ITavexTaskInfo> asked;
    EXPECT_EQ(named->QueryInterface(__uuidof(ITavexTaskInfo), reinterpret_cast<void**>(&asked)), E_NOINTERFACE);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(named->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
}

} // namespace
