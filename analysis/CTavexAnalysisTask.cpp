#include <analysis/CTavexAnalysisTask.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/AnalysisUnits_p.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <resources/manager/analysis_ids.h>

#include <algorithm>

using namespace tavex::analysis;

namespace {

constexpr DWORD kVersionSubKind = 0x10000;
constexpr DWORD kVersion = 0x10001;

// What a task id reads as when it cannot be read.
constexpr int kUnreadTaskID = 99999;

// The recording's tasks with their scores, in the stream's order, read
// once for all of its tasks.
struct CTaskScore {
    int id;
    int score;
};
struct CScores {
    bool read = false;
    std::vector<CTaskScore> entries;
    // Each id's first score by its offset from `lowest`, when the ids
    // lie close enough together; the search then is a look-up.
    int lowest = 0;
    std::vector<CTaskScore> byID;
};

// What a recording's tasks share, looked up once for them: whether its task
// stream opens, the stream's cached events when the scores read them, and
// the scores. The events stay the run's as long as this data does.
struct CRecordingTasks {
    bool looked = false;
    EStreamOpen open = EStreamOpen::NoStream;
    const CStreamEvents* events = nullptr;
    CScores scores;
};

} // namespace

CTavexAnalysisTask::CTavexAnalysisTask(CTavexAnalysisToolBase* tool, int subKind)
    : CTavexAnalysisBase(tool), m_nSubKind(subKind)
{
}

STDMETHODIMP CTavexAnalysisTask::GetName(ULONG localeID, BSTR* pName)
{
    return LoadTextToBSTR(IsTimeOnTask() ? IDS_TASK_NAME_TIME : IDS_TASK_NAME_SCORES, localeID, pName);
}

STDMETHODIMP CTavexAnalysisTask::GetDescription(ULONG localeID, BSTR* pDescription)
{
    return LoadTextToBSTR(IsTimeOnTask() ? IDS_TASK_DESCRIPTION_TIME : IDS_TASK_DESCRIPTION_SCORES, localeID,
                          pDescription);
}

bool CTavexAnalysisTask::GetUnits(ULONG localeID, BSTR* pUnits)
{
    UINT id = IDS_TASK_UNITS_VALUE;
    if (IsTimeOnTask()) {
        switch (m_nUnit) {
        case 0:
            id = IDS_UNITS_SECONDS;
            break;
        case 1:
            id = IDS_UNITS_MINUTES;
            break;
        case 2:
            id = IDS_UNITS_HOURS;
            break;
        default:
            break;
        }
    }
    return SUCCEEDED(LoadTextToBSTR(id, localeID, pUnits));
}

// S_OK after OK and S_FALSE after Cancel, as every analysis answers.
STDMETHODIMP CTavexAnalysisTask::EditOptions(ULONG localeID, VARIANT varParent)
{
    if (!IsTimeOnTask())
        return E_FAIL;
    CAnalysisOptionsRequest request;
    request.dialog = EAnalysisOptionsDialog::TimeOnTask;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    request.unit = m_nUnit;
    const HRESULT hr = RunOptionsDialog(request);
    if (hr == S_OK)
        m_nUnit = request.unit;
    return hr;
}

HRESULT CTavexAnalysisTask::SaveOptions(COptionWriter& writer)
{
    writer.Dword(kVersion);
    writer.Dword(static_cast<DWORD>(m_nSubKind));
    writer.Dword(static_cast<DWORD>(m_nUnit));
    return S_OK;
}

HRESULT CTavexAnalysisTask::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    COptionReader reader(data, size);
    if (version == kVersionSubKind) {
        int subKind = 0;
        if (!reader.Int(subKind))
            return E_INVALIDARG;
        m_nSubKind = subKind;
        return S_OK;
    }
    if (version == kVersion) {
        int subKind = 0;
        int unit = 0;
        if (!reader.Int(subKind) || !reader.Int(unit))
            return E_INVALIDARG;
        m_nSubKind = subKind;
        m_nUnit = unit;
        return S_OK;
    }
    return E_FAIL;
}

bool CTavexAnalysisTask::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    // The tool holds its project for the whole run.
    ITavexHostProject* project = Project();
    if (!project || !value)
        return false;
    // The time needs only the stream's presence; the scores read its events.
    const bool scores = m_nSubKind == 16;
    if (RunStreams().OpenRecording(project, task) != EStreamOpen::Ok)
        return false;
    CRecordingTasks& recording = RunStreams().Data<CRecordingTasks>();
    if (!recording.looked) {
        recording.looked = true;
        recording.open = scores ? RunStreams().OpenStream(GUID_TaskEventStream, recording.events, false)
                                : RunStreams().FindStream(GUID_TaskEventStream);
    }
    if (recording.open != EStreamOpen::Ok)
        return false;

    CTaskSegments& segments = RunStreams().Segments();
    if (!segments.Read(task))
        return false;
    if (segments.Empty())
        return SetNumber(value, kAnalysisMissingValue);

    double number = -1;
    if (m_nSubKind == 1) {
        // Overlapping segments count twice, as they are stored.
        LONGLONG total = 0;
        for (std::size_t i = 0; i < segments.Count(); ++i)
            total += segments[i].end - segments[i].start;
        number = static_cast<double>(total) / TimeUnitDivisor(m_nUnit);
    } else if (scores) {
        const int score = ScoreOf(*recording.events, task);
        number = score == -1 ? kAnalysisMissingValue : static_cast<double>(score);
    }
    return SetNumber(value, number);
}

int CTavexAnalysisTask::ScoreOf(const CStreamEvents& events, ITavexTaskInfo* task)
{
    CScores& scores = RunStreams().Data<CRecordingTasks>().scores;
    if (!scores.read) {
        scores.read = true;
        scores.entries.reserve(events.Size());
        for (std::size_t i = 0; i < events.Size(); ++i) {
            CComQIPtr<ITavexEventTask> taskEvent(events.At(i));
            if (!taskEvent)
                continue;
            CTaskScore entry{kUnreadTaskID, -1};
            if (FAILED(taskEvent->GetTaskID(&entry.id)))
                entry.id = kUnreadTaskID;
            if (FAILED(taskEvent->GetScore(&entry.score)))
                entry.score = -1;
            scores.entries.push_back(entry);
        }
        if (!scores.entries.empty()) {
            auto [low, high] =
                std::minmax_element(scores.entries.begin(), scores.entries.end(),
                                    [](const CTaskScore& a, const CTaskScore& b) { return a.id < b.id; });
            const long long span = static_cast<long long>(high->id) - low->id + 1;
            if (span <= 4 * static_cast<long long>(scores.entries.size()) + 16) {
                scores.lowest = low->id;
                // The id field marks the offsets an event has taken.
                scores.byID.assign(static_cast<std::size_t>(span), CTaskScore{0, -1});
                for (const CTaskScore& entry : scores.entries) {
                    CTaskScore& slot =
                        scores.byID[static_cast<std::size_t>(static_cast<long long>(entry.id) - scores.lowest)];
                    if (!slot.id) {
                        slot.id = 1;
                        slot.score = entry.score;
                    }
                }
            }
        }
    }
    int studyTaskID = kUnreadTaskID;
    if (FAILED(task->GetTaskDefinitionID(&studyTaskID)))
        studyTaskID = kUnreadTaskID;
    if (!scores.byID.empty()) {
        const long long at = static_cast<long long>(studyTaskID) - scores.lowest;
        return at >= 0 && at < static_cast<long long>(scores.byID.size())
                   ? scores.byID[static_cast<std::size_t>(at)].score
                   : -1;
    }
    for (const CTaskScore& entry : scores.entries) {
        if (entry.id == studyTaskID)
            return entry.score;
    }
    return -1;
}
