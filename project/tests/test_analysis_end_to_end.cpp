// The analysis engine on a study of generated recordings opened with the
// real readers: the catalog's analyses see the tasks, markers, mouse moves
// and survey answers the reader libraries read from the capture files.
#include "InstalledReadersSupport.h"

#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <analysis/CTavexAnalysisToolBase.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/SampleCaptures.h>

#include <cmath>

using namespace project_test;

namespace {

constexpr double kMissing = HUGE_VAL;

class AnalysisEndToEndTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        study.Attach(new CTavexStudy());
        CStudyConfig& config = study->GetStudyConfig();
        config.m_tasks.Clear();
        CTaskConfig task;
        task.m_nTaskID = 3;
        task.SetName(u"Find the form");
        config.m_tasks.Add(task, false);
    }
    void TearDown() override
    {
        catalog.SetProject(nullptr);
        InstalledReadersTest::TearDown();
        study->Close();
        study = nullptr;
        ResetSessionFolderServices();
    }

    static void Write(const QString& path, const gen::Bytes& bytes)
    {
        ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(path).toStdString(), bytes)) << path.toStdString();
    }

    // A generated recording folder with the given task actions, opened with
    // the real readers and added to the study.
    std::shared_ptr<QVXSorvaSession> Participant(BYTE guidByte, const std::vector<gen::TaskRecord>& tasks)
    {
        gen::SummarySpec spec = Spec(guidByte);
        const QString folder = gen::MakeRecordingFolder(projectFolder, spec, GuidText(guidByte));
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        gen::RecordFileOptions taskClass;
        taskClass.classId = &gen::kClassTasks;
        Write(folder + QStringLiteral("/RO_DATA/Rec1.tsk"), gen::TaskFile(tasks, gen::kTaskVersion, taskClass));
        auto recording = NewRecording(guidByte);
        EXPECT_EQ(OpenRecording(recording), 0);
        study->AddSession(recording, false);
        return recording;
    }

    // The values of one result for the tasks of the set's first group.
    static std::vector<double> TaskValues(CTavexAnalysisSet* set)
    {
        std::vector<double> values;
        CComPtr<IEnumTavexAnalysisResult> results;
        if (FAILED(set->EnumResults(&results)))
            return values;
        CComPtr<ITavexAnalysisResult> result;
        if (results->Next(1, &result.p, nullptr) != S_OK)
            return values;
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        set->EnumTaskGroups(&groups);
        CComPtr<ITavexTaskGroupInfo> group;
        if (groups->Next(1, &group.p, nullptr) != S_OK)
            return values;
        CComPtr<IEnumTavexTaskInfo> tasks;
        group->EnumTasks(&tasks);
        for (;;) {
            CComPtr<ITavexTaskInfo> task;
            if (tasks->Next(1, &task.p, nullptr) != S_OK)
                break;
            int id = -1;
            task->GetTaskID(&id);
            CComVariant value;
            result->GetTaskData(id, &value);
            values.push_back(value.vt == VT_R8 ? value.dblVal : std::nan(""));
        }
        return values;
    }

    CComPtr<CTavexStudy> study;
    CAnalysisCatalog catalog;
};

TEST_F(AnalysisEndToEndTest, TimeOnTaskAddsTheSegmentsTheTaskStreamReadAndMissesAnAbsentTask)
{
    const auto first = Participant(0x21, {{0, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
                                          {2000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}},
                                          {1000, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
                                          {4000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}}});
    const auto second = Participant(0x22, {{0, 0xFFFFFFFEu, 3, gen::kTaskStart, u"", 0, {}, {}},
                                           {6000, 0xFFFFFFFEu, 3, gen::kTaskEnd, u"", 0, {}, {}}});
    const auto third = Participant(0x23, {{0, 0xFFFFFFFEu, 7, gen::kTaskStart, u"", 0, {}, {}},
                                          {1000, 0xFFFFFFFEu, 7, gen::kTaskEnd, u"", 0, {}, {}}});
    ASSERT_TRUE(boxes.empty());

    ASSERT_EQ(catalog.LoadTools(), 16);
    catalog.SetProject(study);
    catalog.ChooseAnalysis(kToolTimeOnTask, 0);
    const int group = catalog.AddTaskGroup(u"Find", u"");
    for (const auto& recording : {first, second, third})
        ASSERT_TRUE(catalog.AddTask(group, recording->GetGUID(), study, 3));
    std::vector<HRESULT> outcomes;
    CComPtr<CTavexAnalysisSet> set;
    set.Attach(catalog.CreateAnalysisSet(&outcomes));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(outcomes, std::vector<HRESULT>{S_OK});
    EXPECT_EQ(TaskValues(set), (std::vector<double>{5.0, 6.0, kMissing}));
}

} // namespace
