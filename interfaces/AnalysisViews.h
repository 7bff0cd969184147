// The analysis views of recordings, task groups and tasks that the catalog
// builds for one graph, and their enumerators, as the analysis tools read
// them (the objects: analysis/AnalysisViews.h).
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>

#include <interfaces/TavexEventReaderLib.h>

#include <vector>

struct IEnumTavexTaskInfo;

// One occurrence of a task in one recording.
struct ITavexTaskInfo : IUnknown {
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetDescription)(BSTR* pDescription) PURE;
    STDMETHOD(GetRecordingID)(int* pID) PURE;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) PURE;
    // The key of the results' per-task values.
    STDMETHOD(GetTaskID)(int* pID) PURE;
    STDMETHOD(GetGroupID)(int* pID) PURE;
    // 0-based index; both VT_I8 in 100-ns units from the recording's start.
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) PURE;
    STDMETHOD(GetSegmentCount)(int* pCount) PURE;
    // Earliest start and latest end; E_PENDING without segments.
    STDMETHOD(GetTimeRange)(VARIANT* pStart, VARIANT* pEnd) PURE;
    // The study task id the task stands for, or a survey question's 0-based index.
    STDMETHOD(GetTaskDefinitionID)(int* pID) PURE;
};
TAVEX_DEFINE_IID(ITavexTaskInfo, "{71C0DA56-C7A2-4B32-9F8F-DF94AAC4C005}")

struct ITavexTaskGroupInfo : IUnknown {
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetDescription)(BSTR* pDescription) PURE;
    STDMETHOD(GetGroupID)(int* pID) PURE;
    STDMETHOD(EnumTasks)(IEnumTavexTaskInfo** ppEnum) PURE;
    STDMETHOD(GetTaskCount)(int* pCount) PURE;
};
TAVEX_DEFINE_IID(ITavexTaskGroupInfo, "{0A08F046-D423-4039-9BD2-3DB5F03EBE79}")

struct ITavexRecordingInfo : IUnknown {
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetDescription)(BSTR* pDescription) PURE;
    STDMETHOD(GetRecordingID)(int* pID) PURE;
    STDMETHOD(GetRecordingUUID)(GUID* pUuid) PURE;
    STDMETHOD(EnumTasks)(IEnumTavexTaskInfo** ppEnum) PURE;
    STDMETHOD(GetTaskCount)(int* pCount) PURE;
};
TAVEX_DEFINE_IID(ITavexRecordingInfo, "{5EEF1577-E745-4158-BF08-822B4E8D6395}")

struct IEnumTavexTaskInfo : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexTaskInfo** ppItems, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexTaskInfo** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexTaskInfo, "{E07834DC-0479-4FB4-AF09-2F7955E4EF0F}")

struct IEnumTavexTaskGroupInfo : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexTaskGroupInfo** ppItems, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexTaskGroupInfo** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexTaskGroupInfo, "{A68A46AF-3EBA-470A-9B3C-B0CB1E0AA777}")

struct IEnumTavexRecordingInfo : IEnumTavexBase {
    STDMETHOD(Next)(ULONG nCount, ITavexRecordingInfo** ppItems, ULONG* pFetched) PURE;
    STDMETHOD(Clone)(IEnumTavexRecordingInfo** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumTavexRecordingInfo, "{7F565C0D-EB49-424E-9E99-0868850D13F8}")
