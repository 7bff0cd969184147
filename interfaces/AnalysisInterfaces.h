// The analysis engine's in-process component interfaces, in slot order: a
// tool stands for one kind of metric and creates its analyses; an analysis
// is one configured metric that runs over the tool's tasks into a result;
// the analysis set carries the results with the recordings, task groups and
// tasks of one graph.
#pragma once

#include <interfaces/AnalysisStudy.h>
#include <interfaces/AnalysisViews.h>

#include <cmath>

struct ITavexAnalysis;
struct ITavexAnalysisResult;
struct IEnumTavexAnalysisResult;

// ITavexAnalysis::Run: the options lack what the metric needs.
constexpr HRESULT TAVEX_E_ANALYSIS_NOT_CONFIGURED = static_cast<HRESULT>(0x80040203u);

// A missing value; every statistic leaves it out.
inline constexpr double kAnalysisMissingValue = HUGE_VAL;

struct ITavexAnalysisTool : IUnknown {
    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) PURE;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) PURE;
    STDMETHOD(GetCategoryName)(ULONG localeID, BSTR* pName) PURE;
    STDMETHOD(GetCategoryImagePath)(BSTR* pPath) PURE;
    STDMETHOD(GetImagePath)(BSTR* pPath) PURE;
    STDMETHOD(SetProject)(ITavexHostProject* pProject) PURE;
    STDMETHOD(CreateAnalysis)(ITavexAnalysis** ppAnalysis) PURE;
    STDMETHOD(AddTask)(ITavexTaskInfo* pTask) PURE;
    STDMETHOD(RemoveTask)(ITavexTaskInfo* pTask) PURE;
    STDMETHOD(RemoveAllTasks)() PURE;
    STDMETHOD(GetToolID)(GUID* pToolID) PURE;
};
TAVEX_DEFINE_IID(ITavexAnalysisTool, "{27025EFB-E98C-43F8-9B78-1BC2AFA9829B}")

struct ITavexAnalysis : IUnknown {
    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) PURE;
    // A sentence describing the chosen options.
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) PURE;
    STDMETHOD(HasOptions)(VARIANT_BOOL* pHasOptions) PURE;
    // The parent window handle counts when the VARIANT is VT_I4 or VT_I8.
    // S_OK after OK, S_FALSE after Cancel.
    STDMETHOD(EditOptions)(ULONG localeID, VARIANT varParent) PURE;
    // VT_BSTR used as a byte buffer: a version DWORD, then the class's fields.
    STDMETHOD(GetOptions)(VARIANT* pOptions) PURE;
    STDMETHOD(SetOptions)(VARIANT* pOptions) PURE;
    STDMETHOD(Run)(ITavexAnalysisResult** ppResult) PURE;
    STDMETHOD(GetToolID)(GUID* pToolID) PURE;
};
TAVEX_DEFINE_IID(ITavexAnalysis, "{DAE97344-B9D9-4463-85BF-ED19286021BA}")

struct ITavexAnalysisResult : IUnknown {
    // Value kinds of GetGroupDataValue and GetRecordingDataValue.
    enum {
        Mean = 1,
        Median = 2,
        Min = 3,
        Max = 4,
        StdDev = 5,
        StdError = 6,
        Sum = 7,
        ArrayValues = 8,
    };
    // Result types.
    enum {
        Scalar = 1,
        Vector = 2,
    };

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) PURE;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) PURE;
    STDMETHOD(GetUnits)(ULONG localeID, BSTR* pUnits) PURE;
    STDMETHOD(GetTaskData)(int taskID, VARIANT* pValue) PURE;
    STDMETHOD(GetResultType)(int* pType) PURE;
    STDMETHOD(GetValueLabels)(SAFEARRAY** ppLabels) PURE;
    STDMETHOD(GetNumValuesPerTask)(ULONG* pCount) PURE;
    STDMETHOD(GetGroupDataValue)(int groupID, int kind, VARIANT* pValue) PURE;
    STDMETHOD(GetRecordingDataValue)(int recordingID, int kind, VARIANT* pValue) PURE;
};
TAVEX_DEFINE_IID(ITavexAnalysisResult, "{90DC0AAE-E45D-4880-AA6A-A6F2E603524E}")

struct IEnumTavexAnalysisResult : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexAnalysisResult** ppItems, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexAnalysisResult** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexAnalysisResult, "{E7D3290C-6E65-497C-9C07-F536416A84EA}")

struct ITavexAnalysisSet : IUnknown {
    STDMETHOD(EnumRecordings)(IEnumTavexRecordingInfo** ppEnum) PURE;
    STDMETHOD(EnumTaskGroups)(IEnumTavexTaskGroupInfo** ppEnum) PURE;
    STDMETHOD(EnumResults)(IEnumTavexAnalysisResult** ppEnum) PURE;
    STDMETHOD(GetRecordingCount)(int* pCount) PURE;
    STDMETHOD(GetTaskGroupCount)(int* pCount) PURE;
    STDMETHOD(GetResultCount)(int* pCount) PURE;
    STDMETHOD(GetRecording)(int recordingID, ITavexRecordingInfo** ppRecording) PURE;
    STDMETHOD(GetTaskGroup)(int groupID, ITavexTaskGroupInfo** ppGroup) PURE;
    STDMETHOD(GetTask)(int taskID, ITavexTaskInfo** ppTask) PURE;
};
TAVEX_DEFINE_IID(ITavexAnalysisSet, "{E1021612-F257-4A45-8CE2-740EC1334F4D}")
