// One of the sixteen analysis tools: a kind of metric with its name,
// category, images and fixed GUID, the project it works on and the tasks of
// the graph being computed; it creates the analyses of its kind.
// Tests: analysis/tests/test_catalog.cpp.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <vector>

inline constexpr int kAnalysisToolCount = 16;
inline constexpr int kAnalysisCategoryCount = 6;

// Tool kinds, the positions in the catalog.
enum EAnalysisToolKind {
    kToolTimeOnTask = 0,
    kToolTaskScores = 1,
    kToolMarkerCount = 2,
    kToolMarkerScores = 3,
    kToolMarkerTypeDistribution = 4,
    kToolMarkerScoreDistribution = 5,
    kToolMouseMovement = 6,
    kToolMouseClicks = 7,
    kToolMaxTimeBetweenInputs = 8,
    kToolSus = 9,
    kToolAnswerFrequency = 10,
    kToolAverageScores = 11,
    kToolWebPageTime = 12,
    kToolWebPageChanges = 13,
    kToolApplicationTime = 14,
    kToolWindowTime = 15,
};

// The identity of each tool in saved graph definitions; never to change.
const GUID& AnalysisToolID(int kind);

class CTavexAnalysisToolBase final : public ITavexAnalysisTool
{
public:
    explicit CTavexAnalysisToolBase(int kind);
    CTavexAnalysisToolBase(const CTavexAnalysisToolBase&) = delete;
    CTavexAnalysisToolBase& operator=(const CTavexAnalysisToolBase&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(GetCategoryName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetCategoryImagePath)(BSTR* pPath) override;
    STDMETHOD(GetImagePath)(BSTR* pPath) override;
    STDMETHOD(SetProject)(ITavexHostProject* pProject) override;
    STDMETHOD(CreateAnalysis)(ITavexAnalysis** ppAnalysis) override;
    STDMETHOD(AddTask)(ITavexTaskInfo* pTask) override;
    STDMETHOD(RemoveTask)(ITavexTaskInfo* pTask) override;
    STDMETHOD(RemoveAllTasks)() override;
    STDMETHOD(GetToolID)(GUID* pToolID) override;

    int Kind() const { return m_kind; }
    // The current project, without a new reference; null when none is held.
    ITavexHostProject* Project() const { return m_project; }
    // Releases what target holds, then copies the tasks in with one
    // reference each; false (target empty) when memory runs out.
    bool CopyTasks(std::vector<ITavexTaskInfo*>& target) const;

private:
    ~CTavexAnalysisToolBase();

    LONG m_ref = 1;
    int m_kind;
    ITavexHostProject* m_project = nullptr;
    std::vector<ITavexTaskInfo*> m_tasks;
};
