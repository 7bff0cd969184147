// A recording opened with the real readers joins another study through the
// reconcile windows, clicked as a user would: one task matched onto the
// study's, one added as new. Saved and opened again, its task events carry
// the ids chosen in the windows.
#include "../InstalledReadersSupport.h"

#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <configeditor/ReconcileDlg.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/SampleCaptures.h>

#include <platform/win/ui/Dialog.h>

#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <map>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_reconcile_clicked {

using namespace project_test;

namespace {

// Gathers one id per event from the task streams and passes over other streams. Sorting makes the
// result independent of stream and event order, so callers can compare it with a plain list. If a
// stream cannot be enumerated, the ids found so far come back unsorted.
std::vector<int> TaskIdsOf(const QVXSorvaSession& recording)
{
    std::vector<int> ids;
    for (const auto& stream : recording.GetStreams()) {
        GUID id = GUID_NULL;
        stream->GetEventStreamID(&id);
        if (id != GUID_TaskEventStream)
            continue;
        CComPtr<IEnumTavexEvent> events;
        if (FAILED(stream->EnumEvents(&events)))
            return ids;
        CComPtr<ITavexEvent> event;
        ULONG fetched = 0;
        while (events->Next(1, &event, &fetched) == S_OK && fetched == 1) {
            int taskId = -1;
            if (CComQIPtr<ITavexEventTask> task(event.p); task)
                task->GetTaskID(&taskId);
            // An event without the task interface is entered as -1, so it shows up in the
            // comparison rather than vanishing.
            ids.push_back(taskId);
            // Emptied before Next writes through the pointer's address again, which would
            // otherwise overwrite a reference still held.
            event.Release();
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DefineTask(CStudyConfig& config, LONG id, LPCWSTR name)
{
    CTaskConfig task;
    task.m_nTaskID = id;
    task.SetName(name);
    config.m_tasks.Add(task, false);
}

// Controls carry their decimal id as object name. The result is null when no child has that name
// or it is of another type.
template <class T> T* Find(CDialog* dialog, int id)
{
    return dialog->GetWidget()->findChild<T*>(QString::number(id));
}

// Sends the command straight to the dialog instead of pressing the widget, so the test checks
// separately whether a button is enabled. SendMessage returns after the command is handled,
// including a window opened by it.
void Click(CDialog* dialog, int id)
{
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

// The row of the list whose cells hold the text.
int RowWith(CDialog* dialog, int list, const QString& text)
{
    auto* table = Find<QTableWidget>(dialog, list);
    if (!table)
        return -1;
    // The first row with a cell containing the text wins, so the text must be unique within the
    // list. Cells without an item are null and are passed over.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (table->item(row, column) && table->item(row, column)->text().contains(text))
                return row;
    return -1;
}

void Shot(QWidget* widget, const QString& name)
{
    // mkpath also succeeds when the folder is already there, so each shot can call it.
    const QString dir = QStringLiteral(TAVEX_PROJECT_SHOTS);
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The overview's Match button and status of the task definitions, the
// category window's lists and buttons.
constexpr int kTasksMatch = 1579, kTasksStatus = 1603;
constexpr int kImportingList = 1562, kStudyList = 1563, kMatchedList = 1566;
constexpr int kMatchButton = 1565, kAddButton = 1596;

// Holds a source study that gives the recording away and a target study that receives it. Windows
// opened on the way are answered from the handlers map, keyed by dialog template id; one without
// an entry fails the test.
class ReconcileClickedTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        // Attach takes over the creating reference without adding another, so setting the pointer
        // to null later gives up exactly that one.
        source.Attach(new CTavexStudy());
        target.Attach(new CTavexStudy());
        // Whatever a new study starts with is emptied, so the tasks defined below are the only
        // ones and the expected ids can be worked out.
        for (CTavexStudy* study : {source.p, target.p}) {
            CStudyConfig& config = study->GetStudyConfig();
            config.m_markers.RemoveAll();
            config.m_tasks.Clear();
            config.m_survey.Clear();
        }
        DefineTask(source->GetStudyConfig(), 3, u"Find the form");
        DefineTask(source->GetStudyConfig(), 7, u"Sign on");
        // The highest id is defined first on purpose of the later check: a new id taken after the
        // highest is 21, while one taken after the last defined would be 6.
        DefineTask(target->GetStudyConfig(), 20, u"Pay");
        DefineTask(target->GetStudyConfig(), 5, u"Log in");
        CDialog::SetModalHook([this](CDialog* dialog) {
            const auto found = handlers.find(dialog->GetTemplateId());
            ASSERT_NE(found, handlers.end()) << dialog->GetTemplateId();
            // Called through a copy, because a handler may change the map while it runs, as the
            // overview's handler does when it adds the one for the category window.
            auto handler = found->second;
            handler(dialog);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is taken out before anything it uses is torn down.
        CDialog::SetModalHook(nullptr);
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
    // Filled by the test, also from within a running handler.
    std::map<UINT, std::function<void(CDialog*)>> handlers;
};

TEST_F(ReconcileClickedTest, TheChosenTaskIdsAreWhatTheReopenedRecordingReads)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // Each task has a start and an end record, and the four records read back as two events, with
    // ids 3 and 7.
    std::vector<gen::TaskRecord> records = {
        {1000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
        {3000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}},
        {4000, 0xFFFFFFFEu, 7, gen::kTaskStart, u"", 0, {}, {}},
        {6000, 0xFFFFFFFEu, 7, gen::kTaskEnd, u"", 0, {}, {}},
    };
    gen::RecordFileOptions taskClass;
    taskClass.classId = &gen::kClassTasks;
    ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(folder + QStringLiteral("/RO_DATA/Rec1.tsk")).toStdString(),
                                gen::TaskFile(records, gen::kTaskVersion, taskClass)));
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    ASSERT_EQ(TaskIdsOf(*recording), (std::vector<int>{3, 7}));
    source->AddSession(recording, false);

    bool overviewShown = false;
    // The handler of the overview. OK must be disabled until the task definitions are matched, and
    // enabled after that.
    handlers[1029] = [&](CDialog* overview) {
        overviewShown = true;
        EXPECT_FALSE(Find<QWidget>(overview, IDOK)->isEnabled());
        // Registered only now, so a category window that opened before the overview would find no
        // handler and fail.
        handlers[1039] = [&](CDialog* items) {
            // "Sign on" becomes the study's "Log in"; "Find the form" is added.
            const int signOn = RowWith(items, kImportingList, QStringLiteral("Sign on"));
            const int logIn = RowWith(items, kStudyList, QStringLiteral("Log in"));
            ASSERT_GE(signOn, 0);
            ASSERT_GE(logIn, 0);
            Find<QTableWidget>(items, kImportingList)->selectRow(signOn);
            Find<QTableWidget>(items, kStudyList)->selectRow(logIn);
            Click(items, kMatchButton);
            // Looked up only after the match, because the matched task leaves the importing list
            // and row numbers taken earlier may no longer fit.
            const int find = RowWith(items, kImportingList, QStringLiteral("Find the form"));
            ASSERT_GE(find, 0);
            Find<QTableWidget>(items, kImportingList)->selectRow(find);
            Click(items, kAddButton);
            // One matched pair and one added task make two rows, and nothing is left to import.
            EXPECT_EQ(Find<QTableWidget>(items, kMatchedList)->rowCount(), 2);
            EXPECT_EQ(Find<QTableWidget>(items, kImportingList)->rowCount(), 0);
            Shot(items->GetWidget(), QStringLiteral("reconcile-clicked-tasks"));
            Click(items, IDOK);
        };
        // The category window opens, is worked through and closes within this call, so the status
        // can be read on the next line.
        Click(overview, kTasksMatch);
        EXPECT_EQ(Find<QLabel>(overview, kTasksStatus)->text(), QStringLiteral("Matched"));
        ASSERT_TRUE(Find<QWidget>(overview, IDOK)->isEnabled());
        Shot(overview->GetWidget(), QStringLiteral("reconcile-clicked-overview"));
        Click(overview, IDOK);
    };
    CReconcileResults results;
    ASSERT_TRUE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));
    ASSERT_TRUE(overviewShown);
    // Source task 7, "Sign on", was matched onto the target's 5, "Log in". Source task 3 was added
    // and got a new id, one above the target's highest, 20.
    EXPECT_EQ(results.GetTaskDefs().GetMapping(7), 5);
    const LONG added = results.GetTaskDefs().GetMapping(3);
    EXPECT_EQ(added, 21) << "above every id of the study";
    CString name;
    ASSERT_TRUE(target->GetStudyConfig().GetTaskName(added, name));
    EXPECT_EQ(name, CString(u"Find the form"));

    // Saved before unloading, then opened through a new object, so the ids compared at the end
    // come from the files and not from the first object's memory.
    ASSERT_EQ(recording->Save(), 0);
    recording->Unload();
    opened.clear();
    auto reopened = NewRecording();
    ASSERT_EQ(OpenRecording(reopened), 0);
    // The events that read 3 and 7 before now read 21 and 5, which sorting turns into 5 and 21.
    EXPECT_EQ(TaskIdsOf(*reopened), (std::vector<int>{5, 21}));
}

} // namespace

} // namespace test_reconcile_clicked
