// The sixteen analysis tools over an in-memory study of 50 recordings with
// 20 tasks and 100,000 events each, against one pass over what each tool
// must read: each recording from the project by its id, every event of its
// streams once (fetch, ask for the kind, read what the tool reads of every
// event: the time and the field that decides how it counts, or a task's id
// and score, or a question's style, answers and choice count, and of the
// events that count what the tool weighs them by) and each
// task's recording id and its segments, or for the survey tools the
// question it stands for. Tool and pass are timed
// alike; each figure is the median of five runs; the table at the end prints
// each tool's time, the pass's time and their ratio, and the study's total
// over all sixteen tools.
#include "AnalysisPass.h"

#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/TaskFrame_p.h>
#include <analysis/testing/GeneratedStudy.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tavex::analysis::testing;
using namespace bench_analysis;

namespace {

constexpr int kRecordings = 50;
constexpr int kRuns = 5;

CGeneratedStudy& TheStudy()
{
    static CGeneratedStudy study(kRecordings);
    return study;
}

void BM_OnePass(benchmark::State& state, int kind)
{
    CGeneratedStudy& data = TheStudy();
    const auto streams = StreamsOf(kind);
    const bool survey = IsSurveyTool(kind);
    std::size_t events = 0;
    for (auto _ : state) {
        events = 0;
        // Each recording as the tools reach it: from the project, by its id.
        for (const auto& session : data.study.sessions) {
            GUID uuid = session->uuid;
            CComPtr<ITavexRecording> recording;
            if (FAILED(data.study.GetRecording(&uuid, &recording)) || !ReadStreams(*recording, streams, events)) {
                state.SkipWithError("no stream");
                return;
            }
        }
        // Each task's recording, and its segments, or the question a survey
        // tool's task stands for.
        for (const auto& task : data.TasksOf(kind)) {
            GUID uuid{};
            task->GetRecordingUUID(&uuid);
            benchmark::DoNotOptimize(uuid);
            if (survey) {
                int question = 0;
                task->GetTaskDefinitionID(&question);
                benchmark::DoNotOptimize(question);
            } else {
                tavex::analysis::CTaskSegments read;
                read.Read(task);
                benchmark::DoNotOptimize(read.Count());
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events));
}

void BM_Tool(benchmark::State& state, int kind)
{
    CGeneratedStudy& data = TheStudy();
    RunTool(state, kind, &data.study, data.TasksOf(kind), GeneratedStudyOptions(kind));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);

    return RunToolsAgainstPasses(argc, argv, BM_OnePass, BM_Tool, kRuns);
}
