// A recording opened with the real readers joins another study: its task,
// renumbered there, is what the task stream reads back after the recording
// is saved and opened again.
#include "InstalledReadersSupport.h"

#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <configeditor/ReconcileDlg.h>
#include <configeditor/ReconcileMatching.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/SampleCaptures.h>

using namespace project_test;

namespace {

// Follows a task id through a reconcile and out to disk. The fixture gives two studies tasks with
// different ids, and the test writes a task file, opens it into the source study and lets a
// scripted dialog add the task to the target as new. The new id is then checked in the mapping, in
// the target's configuration and, after Save and a second open, in the task stream. Two helpers
// find that stream by its id, one to read the values and one to ask about pending edits.
struct TaskRead {
    int id = 0;
    int segments = 0;
};

std::vector<TaskRead> TasksOf(const QVXSorvaSession& recording)
{
    std::vector<TaskRead> read;
    for (const auto& stream : recording.GetStreams()) {
        GUID id = GUID_NULL;
        stream->GetEventStreamID(&id);
        if (id != GUID_TaskEventStream)
            continue;
        CComPtr<IEnumTavexEvent> events;
        if (FAILED(stream->EnumEvents(&events)))
            return read;
        CComPtr<ITavexEvent> event;
        ULONG fetched = 0;
        while (events->Next(1, &event, &fetched) == S_OK && fetched == 1) {
            CComQIPtr<ITavexEventTask> task(event.p);
            TaskRead one;
            // An event without the task interface is still counted, with id and segments left at
            // 0, so the size checks see it.
            if (task) {
                task->GetTaskID(&one.id);
                task->GetSegmentCount(&one.segments);
            }
            read.push_back(one);
            // Next writes a new pointer through &event, so the old one must be released first or
            // its reference would be lost.
            event.Release();
        }
    }
    return read;
}

CComQIPtr<ITavexEditableStream> TaskStreamOf(const QVXSorvaSession& recording)
{
    for (const auto& stream : recording.GetStreams()) {
        GUID id = GUID_NULL;
        stream->GetEventStreamID(&id);
        // The result is null both when there is no task stream and when the stream offers no
        // editing, so callers test it before use.
        if (id == GUID_TaskEventStream)
            return CComQIPtr<ITavexEditableStream>(stream.p);
    }
    return {};
}

void DefineTask(CStudyConfig& config, LONG id, LPCWSTR name)
{
    CTaskConfig task;
    task.m_nTaskID = id;
    task.SetName(name);
    config.m_tasks.Add(task, false);
}

class ReconcileReadBackTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        source.Attach(new CTavexStudy());
        target.Attach(new CTavexStudy());
        for (CTavexStudy* study : {source.p, target.p}) {
            CStudyConfig& config = study->GetStudyConfig();
            // Whatever a new study starts with is removed, so the tasks defined below are the only
            // ones and the next id is predictable.
            config.m_markers.RemoveAll();
            config.m_tasks.Clear();
            config.m_survey.Clear();
        }
        DefineTask(source->GetStudyConfig(), 3, u"Find the form");
        // Id 3 is free in the target, yet the added task gets 21, one past the highest id.
        // Defining 20 before 5 tells this from one past the last added, which would give 6.
        DefineTask(target->GetStudyConfig(), 20, u"Pay");
        DefineTask(target->GetStudyConfig(), 5, u"Log in");
    }
    void TearDown() override
    {
        // The script is set on the class and not on a dialog, so it would stay in place for later
        // tests.
        CReconcileDlg::SetModalScript({});
        InstalledReadersTest::TearDown();
        source->Close();
        target->Close();
        source = nullptr;
        target = nullptr;
        ResetSessionFolderServices();
    }

    CComPtr<CTavexStudy> source;
    CComPtr<CTavexStudy> target;
};

TEST_F(ReconcileReadBackTest, TheTaskAddedAsNewIsReadBackUnderItsNewIdAfterSaveAndReopen)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // Task 3 twice, so its one event has two segments.
    std::vector<gen::TaskRecord> records = {
        {1000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
        {3000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}},
        {4000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
        {6000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}},
    };
    gen::RecordFileOptions taskClass;
    taskClass.classId = &gen::kClassTasks;
    ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(folder + QStringLiteral("/RO_DATA/Rec1.tsk")).toStdString(),
                                gen::TaskFile(records, gen::kTaskVersion, taskClass)));

    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(TasksOf(*recording).size(), 1u);
    EXPECT_EQ(TasksOf(*recording)[0].id, 3);
    source->AddSession(recording, false);

    CReconcileDlg::SetModalScript([](CReconcileDlg& dialog) {
        CReconcileResults& own = dialog.GetOwnResults();
        CReconcileTaskDefDlg taskDlg(dialog.GetRecordingList(2), dialog.GetStudyList(2));
        taskDlg.AddAsNew(taskDlg.GetImportingList().Find(3));
        // The task dialog collects its choice in an object of its own, and this hands it to the
        // results that the mapping is read from.
        own.SetTaskDefs(taskDlg.GetObject());
        return kReconcileIdOk;
    });
    CReconcileResults results;
    ASSERT_TRUE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));
    EXPECT_EQ(results.GetTaskDefs().GetMapping(3), 21);
    CString name;
    ASSERT_TRUE(target->GetStudyConfig().GetTaskName(21, name));
    EXPECT_EQ(name, CString(u"Find the form"));

    // The renumbering made through the event's own setter is an edit the
    // stream knows of.
    const auto editable = TaskStreamOf(*recording);
    ASSERT_TRUE(editable);
    VARIANT_BOOL pending = VARIANT_FALSE;
    ASSERT_EQ(editable->IsEditPending(&pending), S_OK);
    EXPECT_EQ(pending, VARIANT_TRUE);

    ASSERT_EQ(recording->Save(), 0);
    // Starts as the opposite of what is expected, so a call that leaves it unwritten fails the
    // check. The other flags here do the same.
    VARIANT_BOOL afterSave = VARIANT_TRUE;
    editable->IsEditPending(&afterSave);
    EXPECT_EQ(afterSave, VARIANT_FALSE);
    // The first recording is unloaded before the second is opened, so the values below come from
    // the saved files.
    recording->Unload();
    opened.clear();

    auto reopened = NewRecording();
    ASSERT_EQ(OpenRecording(reopened), 0);
    const std::vector<TaskRead> read = TasksOf(*reopened);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, 21);
    EXPECT_EQ(read[0].segments, 2) << "the segments come back with the new id";

    // A score set through the event is an edit as well.
    const auto reread = TaskStreamOf(*reopened);
    ASSERT_TRUE(reread);
    VARIANT_BOOL fresh = VARIANT_TRUE;
    reread->IsEditPending(&fresh);
    // Nothing is pending after a plain open, so the flag found below can only come from SetScore.
    EXPECT_EQ(fresh, VARIANT_FALSE);
    CComPtr<IEnumTavexEvent> events;
    ASSERT_EQ(CComQIPtr<ITavexEventStream>(reread.p)->EnumEvents(&events), S_OK);
    CComPtr<ITavexEvent> event;
    ULONG fetched = 0;
    ASSERT_EQ(events->Next(1, &event, &fetched), S_OK);
    ASSERT_EQ(CComQIPtr<ITavexEventTask>(event.p)->SetScore(1), S_OK);
    VARIANT_BOOL scored = VARIANT_FALSE;
    reread->IsEditPending(&scored);
    EXPECT_EQ(scored, VARIANT_TRUE);
}

} // namespace
