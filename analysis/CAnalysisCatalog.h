// The catalog of analysis tools that a graph set-up view and the main frame
// each own: the sixteen tools by category, the analyses chosen for the graph
// (each with an id, its options and a selected flag), the task groups,
// recordings and tasks chosen, and the graph's name, metric text and kind.
// It loads that choice from a graph definition, writes it back, and builds
// the analysis set by running every selected analysis over the chosen tasks.
// Tests: analysis/tests/test_catalog.cpp.
#pragma once

#include <analysis/AnalysisViews.h>
#include <interfaces/AnalysisInterfaces.h>
#include <analysis/host/ReportDefinition.h>

#include <platform/win/CString.h>

#include <vector>

class CTavexAnalysisSet;
class CTavexAnalysisToolBase;

class CAnalysisCatalog
{
public:
    CAnalysisCatalog() = default;
    ~CAnalysisCatalog();
    CAnalysisCatalog(const CAnalysisCatalog&) = delete;
    CAnalysisCatalog& operator=(const CAnalysisCatalog&) = delete;

    // Builds the tool list on the first call; every call hands the project
    // to the tools. The number of tools.
    int LoadTools();
    void SetProject(IAnalysisStudy* project);
    void PushProjectToTools();

    bool GetCategoryNames(std::vector<CString>& names);
    void GetToolsOfCategory(int categoryIndex, std::vector<int>& toolIndexes);
    bool GetToolName(int toolIndex, CString& name);
    bool GetCategoryImagePath(int categoryIndex, CString& path);
    bool GetToolImagePath(int toolIndex, CString& path);
    int FindToolIndex(REFGUID toolID);
    // The tool itself, without a new reference, or null.
    ITavexAnalysisTool* FindTool(REFGUID toolID, int* toolIndex);
    int FindCategory(LPCWSTR name) const;

    // An existing entry of the tool (or, without a tool, of the category) is
    // selected again with its options; otherwise a new one. The entry's id,
    // or -1.
    int ChooseAnalysis(int toolIndex, int categoryIndex);
    int AddAnalysis(REFGUID toolID, int categoryIndex);
    // Selects that entry alone; -1 unselects every entry.
    void SelectAnalysis(int id);
    bool GetAnalysisIDs(std::vector<int>& ids, bool selectedOnly) const;
    int FindAnalysis(int id) const;
    bool GetAnalysisDescription(int id, CString& description);
    bool GetAnalysisToolID(int id, GUID& toolID);
    bool AnalysisHasOptions(int id);
    int GetAnalysisCategory(int id) const;
    // True when the options dialog ran, whether the user confirmed or not.
    bool EditAnalysisOptions(int id, LONG parentWindow);
    void ClearAnalyses();
    void ClearTaskSelection();

    int AddTaskGroup(LPCWSTR name, LPCWSTR description);
    // Task number -1 stands for the whole recording.
    bool AddTask(int groupID, REFGUID recordingUUID, IAnalysisStudy* project, int taskNumber);
    bool AddSurveyQuestion(int groupID, REFGUID recordingUUID, int questionIndex);
    // The recording's entry, made when needed; no new reference.
    CTavexRecordingInfo* GetRecordingInfo(REFGUID recordingUUID);

    bool SaveToReport(CReportDefinition& definition, bool withTaskGroups);
    bool LoadFromReport(const CReportDefinition& definition, bool analyses, bool tasks);

    // A new set (the caller's reference), or null. results, when given, gets
    // the outcome of every selected entry in entry order.
    CTavexAnalysisSet* CreateAnalysisSet(std::vector<HRESULT>* results);

    bool IsSurveyMode() const { return m_surveyMode; }
    int GetGraphKind() const { return m_graphKind; }
    const CString& GetGraphName() const { return m_graphName; }
    const CString& GetMetricText() const { return m_metricText; }

private:
    struct ToolInfo {
        CTavexAnalysisToolBase* tool;
        int category;
        CString imagePath;
    };
    struct CategoryInfo {
        CString name;
        CString imagePath;
    };
    struct AnalysisEntry {
        ITavexAnalysis* analysis; // null for an entry that stands for a category only
        int id;
        BYTE selected;
        int category;
    };

    int NextID() { return m_nextID++; }
    CTavexTaskGroupInfo* FindGroup(int groupID) const;
    CTavexTaskInfo* NewTask(int groupID, REFGUID recordingUUID, CTavexRecordingInfo*& recording);
    bool AppendTask(CTavexTaskInfo* task, int groupID, CTavexRecordingInfo* recording);

    std::vector<ToolInfo> m_tools;
    std::vector<CategoryInfo> m_categories;
    std::vector<AnalysisEntry> m_analyses;
    std::vector<CTavexTaskInfo*> m_tasks;
    std::vector<CTavexTaskGroupInfo*> m_taskGroups;
    std::vector<CTavexRecordingInfo*> m_recordings;
    int m_nextID = 0;
    int m_graphKind = -1;
    CString m_graphName;
    CString m_metricText;
    bool m_toolsLoaded = false;
    IAnalysisStudy* m_project = nullptr;
    bool m_surveyMode = false;
};
