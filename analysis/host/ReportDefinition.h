// The graph definition: which analyses to run (tool GUID and options, or a
// whole category), which recordings and tasks, and the task groups built
// from them. It is the array of analyses, in the order chosen. The analysis
// catalog fills and reads it; the Reporter archives it in saved graphs.
// UI thread only. Tests: analysis/tests/test_report_definition.cpp.
#pragma once

#include <interfaces/AnalysisViews.h>
#include <interfaces/ReportStudy.h>

#include <platform/com/OleVariant.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <vector>

struct _ANALYSIS_CRITERIA {
    GUID ToolID{};       // GUID_NULL marks a whole-category entry
    COleVariant Options; // the tool's options; empty for a category
    CString Category;    // the category of a whole-category entry
};

// 20 bytes, copied and archived raw.
struct _TASK_INFO {
    LONG TaskID = 0; // -1 the entire recording; survey graphs: the question index
    GUID RecordingID{};
};
static_assert(sizeof(_TASK_INFO) == 20);

struct _TASK_GROUP_INFO {
    CString Name;
    CString Description;
    std::vector<_TASK_INFO> Tasks;
};

// The three survey tools.
inline constexpr GUID kSusToolId = {0x60F09E57, 0x33DD, 0x494E, {0xB5, 0x95, 0x5B, 0xCF, 0x61, 0x0D, 0xEB, 0x4A}};
inline constexpr GUID kAnswerFrequencyToolId = {
    0xD072BC03, 0x29A3, 0x49A4, {0xAD, 0x2A, 0xC5, 0x58, 0xD8, 0x04, 0xCD, 0xC9}};
inline constexpr GUID kAverageScoresToolId = {
    0x1E1E2672, 0xA275, 0x4C3E, {0xAE, 0x3A, 0x56, 0x6B, 0x9C, 0x35, 0x24, 0xF3}};

class CReportDefinition
{
public:
    static constexpr DWORD kVersion = 0x20000;

    CReportDefinition() = default;
    CReportDefinition(const CReportDefinition& other) { Assign(other, true, true, true, true); }
    CReportDefinition& operator=(const CReportDefinition& other);

    // Copies the parts asked for; false when memory runs out (what was copied
    // stays).
    bool Assign(const CReportDefinition& other, bool analyses, bool selection, bool texts, bool kind);
    bool IsEqual(const CReportDefinition& other, bool compareSelection, bool compareTaskGroups, bool compareTexts,
                 bool compareKind) const;

    bool SetName(LPCWSTR name);
    bool SetMetric(LPCWSTR metric);
    const CString& GetName() const { return m_name; }
    const CString& GetMetric() const { return m_metric; }
    // Carried between the catalog and the definition; never archived.
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }

    void SetAllRecordingsAndTasks(bool allRecordings, bool allTasks);
    void SetUseEntireRecording(bool use) { m_useEntireRecording = use; }
    bool GetAllRecordings() const { return m_allRecordings; }
    bool GetAllTasks() const { return m_allTasks; }
    bool GetUseEntireRecording() const { return m_useEntireRecording; }
    bool SetSelection(const std::vector<UINT>& taskIds, const std::vector<GUID>& recordings);
    bool GetTaskIds(std::vector<UINT>& taskIds) const;
    bool GetRecordings(std::vector<GUID>& recordings) const;
    void ResetSelection();

    // ---- the analyses ----
    int GetSize() const { return static_cast<int>(m_analyses.size()); }
    void ClearAnalyses() { m_analyses.clear(); }
    // A null category stores none.
    bool AddAnalysis(REFGUID toolID, const VARIANT& options, LPCWSTR category);
    bool GetAnalysis(int index, GUID* toolID, VARIANT* options, CString* category = nullptr) const;
    bool UsesSurveyTool() const;

    // ---- the task groups ----
    void ClearTaskGroups() { m_taskGroups.clear(); }
    // Name and description (each when readable) and every task the group's
    // enumerator yields; false when the tasks cannot be enumerated.
    bool AddTaskGroup(ITavexTaskGroupInfo* group);
    int GetTaskGroupCount() const { return static_cast<int>(m_taskGroups.size()); }
    bool GetTaskGroupTexts(int index, CString* name, CString* description) const;
    // -1 for a group index out of range.
    int GetTaskCount(int groupIndex) const;
    bool GetTask(int groupIndex, int taskIndex, int* taskID, GUID* recordingID) const;
    // Rebuilds the groups from the selection over the study's recordings.
    bool BuildTaskGroups(const IReportStudy* study);

    // Loading takes version 0x20000 alone; storing always writes it. False on
    // a refused version or an archive error.
    bool Serialize(CArchive& ar, DWORD version);

private:
    std::vector<_ANALYSIS_CRITERIA> m_analyses;
    CString m_name;
    CString m_metric;
    int m_kind = 0;
    bool m_allRecordings = true;
    bool m_allTasks = true;
    bool m_useEntireRecording = false;
    std::vector<GUID> m_recordings;
    std::vector<UINT> m_taskIds;
    std::vector<_TASK_GROUP_INFO> m_taskGroups;
};
