// A recording's items: markers and tasks through its streams, clips made
// from a task, the values its tasks use, and deleting the recording.
#include <presenter/clips/MovieClip.h>
#include "FakeStreams.h"
#include "ReaderFixtureSupport.h"

#include <project/ProjectListener.h>
#include <project/Storyboard.h>
#include <project/TavexStudy.h>

#include <platform/com/Variant.h>

using namespace project_test;

namespace {

// Gives a method of the faked interface a body that reports E_NOTIMPL and leaves its out
// parameters alone. A test that comes to need such a method gets a failed HRESULT, not an invented
// value, and override stops the build if a signature no longer matches the interface.
#define ITEMS_NOTIMPL(name, ...)                                                                                       \
    STDMETHOD(name)(__VA_ARGS__) override                                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// A task with an id, a name and segments (100-ns pairs).
class SegmentTask : public FakeCounted<ITavexEventTask>
{
public:
    // The segments stay in the order given and are not checked, so a test can pass unsorted or
    // zero-length ones.
    SegmentTask(int id, std::u16string name, std::vector<std::pair<LONGLONG, LONGLONG>> segments)
        : m_id(id), m_name(std::move(name)), m_segments(std::move(segments))
    {
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // The three interfaces are answered with one and the same pointer, which relies on
        // ITavexEventTask deriving from ITavexEvent.
        if (riid != __uuidof(IUnknown) && riid != __uuidof(ITavexEvent) && riid != __uuidof(ITavexEventTask))
            return E_NOINTERFACE;
        *ppv = static_cast<ITavexEventTask*>(this);
        // A successful query hands the caller a reference of its own, which the CComPtr in AddTask
        // later gives back.
        AddRef();
        return S_OK;
    }
    STDMETHOD(GetTaskID)(int* id) override
    {
        *id = m_id;
        return S_OK;
    }
    // The BSTR is allocated anew for each call and belongs to the caller, who frees it with
    // SysFreeString.
    STDMETHOD(GetTaskName)(BSTR* name) override
    {
        *name = SysAllocString(m_name.c_str());
        return S_OK;
    }
    STDMETHOD(GetSegmentCount)(int* count) override
    {
        *count = static_cast<int>(m_segments.size());
        return S_OK;
    }
    STDMETHOD(GetSegmentTimes)(int index, VARIANT* start, VARIANT* end) override
    {
        // Segment indexes start at 1: with three segments 1 to 3 are valid, while 0 and 4 give
        // E_INVALIDARG. The vector is therefore read at index - 1.
        if (index < 1 || index > static_cast<int>(m_segments.size()))
            return E_INVALIDARG;
        // VariantInit overwrites without freeing, so the caller must pass variants that own
        // nothing.
        VariantInit(start);
        VariantInit(end);
        // Both times travel as 64-bit integers, the type that llVal below belongs to; a reader has
        // to check for VT_I8.
        start->vt = end->vt = VT_I8;
        start->llVal = m_segments[index - 1].first;
        end->llVal = m_segments[index - 1].second;
        return S_OK;
    }
    ITEMS_NOTIMPL(GetTime, VARIANT*, VARIANT*)
    ITEMS_NOTIMPL(GetTimeRange, VARIANT*, VARIANT*)
    ITEMS_NOTIMPL(GetAppTag, int*)
    ITEMS_NOTIMPL(GetWndClassTag, int*)
    ITEMS_NOTIMPL(GetHWND, VARIANT*)
    ITEMS_NOTIMPL(GetEventTypeID, GUID*)
    ITEMS_NOTIMPL(GetItemAttributeValue, ULONG, int, BSTR*)
    ITEMS_NOTIMPL(GetEventRect, int*, int*, int*, int*)
    ITEMS_NOTIMPL(MatchText, BSTR, int*, int)
    ITEMS_NOTIMPL(GetScore, int*)
    ITEMS_NOTIMPL(GetScoreString, BSTR*)
    ITEMS_NOTIMPL(GetNotes, BSTR*)
    ITEMS_NOTIMPL(GetTaskProperty, int, int*)
    ITEMS_NOTIMPL(GetText2, BSTR*)
    ITEMS_NOTIMPL(GetAudioNotePath, BSTR*)
    ITEMS_NOTIMPL(SetTaskID, int)
    ITEMS_NOTIMPL(SetScore, int)
    ITEMS_NOTIMPL(GetTotalDuration, VARIANT*)

private:
    int m_id;
    std::u16string m_name;
    std::vector<std::pair<LONGLONG, LONGLONG>> m_segments;
};

// A task stream over given task events.
class TaskStream : public FakeAnnotationStream
{
public:
    TaskStream() : FakeAnnotationStream(GUID_TaskEventStream, true) {}
    // Stores the task under its base interface with a reference of the stream's own, so the caller
    // may release its pointer straight afterwards.
    void AddTask(ITavexEventTask* task)
    {
        CComPtr<ITavexEvent> event;
        task->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(&event));
        tasks.push_back(event);
    }
    // Makes a new enumerator per call, so two readers of the stream do not share one.
    STDMETHOD(EnumEvents)(IEnumTavexEvent** out) override
    {
        *out = new FakeEventEnum(tasks);
        return S_OK;
    }
    // Holds a counted reference to each task for as long as the stream lives.
    std::vector<CComPtr<ITavexEvent>> tasks;
};

// One second in 100-ns units, the unit of segment and clip times.
constexpr LONGLONG kSecond = 10000000;

class RecordingItemsTest : public ReaderFixtureTest
{
};

TEST_F(RecordingItemsTest, MarkersOfAFolderMatchItWholeWithoutRegardToCase)
{
    QVXSorvaSession recording(Project());
    auto* markers = new FakeAnnotationStream(GUID_MarkerEventStream, false);
    markers->Add(u"errors");
    markers->Add(u"Errors\\Typing");
    markers->Add(u"errors2");
    markers->Add(u"");
    recording.AddStream(markers);
    // The recording keeps its own reference from AddStream, so the test gives up the one it got
    // from new and must not use the pointer again.
    markers->Release();
    std::vector<CComPtr<ITavexEventMarker>> found;
    // Of the four markers only "errors" counts: "Errors\Typing" lies in a subfolder, "errors2"
    // merely starts the same way, and the last has no folder.
    EXPECT_EQ(recording.GetMarkers(found, u"Errors"), 1);
    // A null folder switches the filter off, so the marker with the empty folder is counted too.
    EXPECT_EQ(recording.GetMarkers(found, nullptr), 4);
    std::vector<CComPtr<ITavexEventTask>> tasks;
    EXPECT_EQ(recording.GetTasks(tasks, nullptr), 0) << "no task stream";
}

TEST_F(RecordingItemsTest, TasksAreFoundByIdAndTheirIdsListedOnce)
{
    QVXSorvaSession recording(Project());
    auto* stream = new TaskStream;
    // Id 3 comes twice and ahead of 1, so the expected {1, 3} shows that the list is both free of
    // duplicates and in ascending order.
    for (int id : {3, 1, 3}) {
        auto* task = new SegmentTask(id, u"T", {});
        stream->AddTask(task);
        task->Release();
    }
    recording.AddStream(stream);
    stream->Release();
    std::vector<int> ids;
    recording.GetUsedTaskIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    ITavexEventTask* task = nullptr;
    ASSERT_TRUE(recording.FindTask(1, &task));
    int id = 0;
    task->GetTaskID(&id);
    EXPECT_EQ(id, 1);
    // FindTask handed out a counted reference through the raw pointer, so it has to be released by
    // hand before the variable is used again.
    task->Release();
    EXPECT_FALSE(recording.FindTask(7, &task));
}

TEST_F(RecordingItemsTest, ClipsFromATaskFollowItsSegmentsInTimeOrder)
{
    RegisterMarkerAndTask();
    auto recording = OpenWith(Spec(), [](const QString&) {});
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x92));
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    // The project and study calls above come first because this gives up the test's own reference;
    // the project keeps the study from here on.
    study->Release();
    std::vector<std::shared_ptr<IProjectMovieClip>> clips;
    CComPtr<ITavexEventTask> login;
    // Attach takes over the reference that new created. Plain assignment would add a second one
    // and the task would never be freed.
    login.Attach(new SegmentTask(
        4, u"Login", {{30 * kSecond, 40 * kSecond}, {10 * kSecond, 20 * kSecond}, {50 * kSecond, 50 * kSecond}}));
    // Three segments give two clips: 50 s to 50 s has no length and is dropped. The others are
    // sorted by start, so 10 s to 20 s, given second, becomes Login-1 and 30 s to 40 s becomes
    // Login-2.
    ASSERT_EQ(recording->CreateMovieClipsFromEvent(login, clips), 2);
    EXPECT_EQ(clips[0]->GetName().qt(), QStringLiteral("Login-1"));
    EXPECT_EQ(clips[0]->GetStartTime(), 10 * kSecond);
    EXPECT_EQ(dynamic_cast<CMovieClip&>(*clips[0]).GetEndTime(), 20 * kSecond);
    EXPECT_EQ(clips[1]->GetName().qt(), QStringLiteral("Login-2"));
    EXPECT_EQ(clips[1]->GetStartTime(), 30 * kSecond);
    EXPECT_TRUE(recording->GetMovieClips().empty()) << "the caller decides";
    CComPtr<ITavexEventTask> single;
    single.Attach(new SegmentTask(4, u"Login", {{1, 2}}));
    // A lone clip takes the task's name without a number. The vector still held two clips, so
    // finding the new one at index 0 shows that the old content is replaced.
    ASSERT_EQ(recording->CreateMovieClipsFromEvent(single, clips), 1);
    EXPECT_EQ(clips[0]->GetName().qt(), QStringLiteral("Login"));
    ITavexEventTask* whole = nullptr;
    // Id -1 yields a task that this test did not add; no clips can be made from it.
    ASSERT_TRUE(recording->FindTask(-1, &whole));
    EXPECT_EQ(recording->CreateMovieClipsFromEvent(whole, clips), 0);
    whole->Release();
}

class ClipFlagListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        // Adds up the flag instead of counting calls, so a change that does not concern video
        // clips leaves the total as it is.
        videoClips += info.VideoClips;
        return TRUE;
    }
    int videoClips = 0;
};

TEST_F(RecordingItemsTest, AnInsertedClipIsFiledAndItsRemovalDeletesItsStartPictures)
{
    RegisterMarkerAndTask();
    const QString folder = Make(Spec());
    const QString data = folder + QStringLiteral("/RO_DATA/");
    ASSERT_TRUE(gen::MakeScreenAsf(data + QStringLiteral("Rec1.scr.asf"), 2, true));
    ASSERT_TRUE(gen::MakeCameraAsf(data + QStringLiteral("Rec1.cam.asf"), 2));
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    ClipFlagListener listener;
    Project()->AddListener(&listener);
    auto clip = std::make_shared<CMovieClip>(&recording->GetGUID());
    // 5000000 units of 100 ns are 0.5 s, or 500 ms, the number in the picture names below.
    clip->SetStartTime(5000000);
    clip->SetFolder(u"Highlights");
    recording->InsertMovieClip(clip);
    EXPECT_EQ(recording->GetMovieClips().size(), 1u);
    // Inserting the clip also created its folder in the tree for video clips, without a separate
    // call.
    EXPECT_TRUE(recording->HasTreeFolder(u"Highlights", QVXSorvaSession::KindVideoClips));
    EXPECT_TRUE(recording->IsModified());
    EXPECT_EQ(listener.videoClips, 1);

    const QString temporary = folder + QStringLiteral("/TMP_DATA/");
    // A start picture is named after the media file, the start in milliseconds and .jpg. Removing
    // the clip must delete the screen and the camera picture for 500, while the one for 0 belongs
    // to another start and has to stay.
    WriteFile(temporary + QStringLiteral("Rec1.scr.asf500.jpg"));
    WriteFile(temporary + QStringLiteral("Rec1.cam.asf500.jpg"));
    WriteFile(temporary + QStringLiteral("Rec1.scr.asf0.jpg"));
    recording->RemoveMovieClip(clip);
    EXPECT_TRUE(recording->GetMovieClips().empty());
    EXPECT_FALSE(QFile::exists(temporary + QStringLiteral("Rec1.scr.asf500.jpg")));
    EXPECT_FALSE(QFile::exists(temporary + QStringLiteral("Rec1.cam.asf500.jpg")));
    EXPECT_TRUE(QFile::exists(temporary + QStringLiteral("Rec1.scr.asf0.jpg")));
    EXPECT_EQ(listener.videoClips, 2);
    // The listener lives on this stack frame and was registered by address, so it must be taken
    // out before the function returns.
    Project()->RemoveListener(&listener);
}

TEST_F(RecordingItemsTest, ANewVideoClipWhoseDialogIsCancelledIsNotKept)
{
    QVXSorvaSession recording(Project());
    CComPtr<ITavexEvent> event;
    std::shared_ptr<IProjectMovieClip> clip;
    // A cancelled dialog leaves no trace: the clip pointer stays null, nothing is filed and the
    // recording does not count as changed.
    recording.CreateItem(event, clip, QVXSorvaSession::KindVideoClips, 0, kSecond, u"Clips");
    EXPECT_EQ(clip, nullptr);
    EXPECT_TRUE(recording.GetMovieClips().empty());
    EXPECT_FALSE(recording.IsModified());
}

TEST_F(RecordingItemsTest, DeletingAsksWithTheStoryboardClipsAndNoKeepsEverything)
{
    RegisterMarkerAndTask();
    auto recording = OpenWith(Spec(), [](const QString&) {});
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x93));
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    study->Release();
    const QString question = QStringLiteral(
        "Are you sure you want to delete this recording?\n \nIf you delete it, you will lose any Markers, Tasks, or "
        "Clips associated with this recording.");
    // The sentence about storyboard clips is absent for 0, singular for 1 and carries the number
    // from 2 on.
    struct Row {
        int clips;
        QString text;
    } rows[] = {
        {0, question},
        {1, question + QStringLiteral("\nThere is one clip from this recording on a storyboard which will be lost.")},
        {2,
         question + QStringLiteral("\nThere are 2 clips from this recording on the storyboards which will be lost.")},
    };
    for (const Row& row : rows) {
        // Replaces the storyboards with a single empty one, so the clips of the previous row are
        // not counted again.
        Project()->Storyboards().assign(1, CStoryboard());
        for (int i = 0; i < row.clips; ++i)
            Project()->Storyboards()[0].m_clips.push_back(std::make_shared<CMovieClip>(&recording->GetGUID()));
        boxes.clear();
        // Answers No to whatever is asked and keeps the call, so that the wording and the buttons
        // can be checked afterwards.
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDNO;
        });
        EXPECT_EQ(recording->DeleteRecording(true), QVXSorvaSession::SE_DELETE_CANCELLED);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text);
        // The mask strips the icon and default-button bits, leaving the set of buttons to compare.
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
        // After No the recording still holds itself and is still found in the project, which also
        // lets the next row ask about the same one.
        EXPECT_TRUE(recording->HasSelfReference());
        EXPECT_EQ(Project()->FindSession(recording->GetGUID()), recording);
    }
    // The handler that answers No is still installed and two storyboard clips remain, so success
    // here shows that false skips the question.
    EXPECT_EQ(recording->DeleteRecording(false), 0);
    // The test's own shared pointer keeps the object alive once its self reference is gone, so it
    // can still be queried.
    EXPECT_FALSE(recording->HasSelfReference());
    EXPECT_EQ(Project()->FindSession(recording->GetGUID()), nullptr);
}

} // namespace
