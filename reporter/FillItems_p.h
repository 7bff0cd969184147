// The two kinds of point item a fill walks (task groups, recordings), with
// the literal texts their calls are traced with.
#pragma once

#include <reporter/FillCalls_p.h>
#include <reporter/GraphWndBase.h>

#include <resources/manager/reporter_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComVariant.h>

#include <cmath>
#include <vector>

namespace tavex::reporter {

// Without a filter each position is included. With one, only the presence of the position counts;
// the value that Lookup delivers with it is dropped.
inline bool IsIncluded(const CGraphPositionFilter* filter, BYTE position)
{
    BYTE unused = 0;
    return !filter || filter->Lookup(position, unused);
}

// The whole text is spelled out for each kind because the trace takes a finished literal.
// ArrayValues has no case of its own and shares the default, so an unknown kind is traced as
// ArrayValues too.
inline LPCWSTR GroupValueText(int kind)
{
    switch (kind) {
    case ITavexAnalysisResult::Mean:
        return u"pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::Mean, &varData )";
    case ITavexAnalysisResult::Min:
        return u"pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::Min, &varData )";
    case ITavexAnalysisResult::Max:
        return u"pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::Max, &varData )";
    case ITavexAnalysisResult::StdDev:
        return u"pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::StdDev, &varData )";
    default:
        return u"pResult->GetGroupDataValue( nGroupID, ITavexAnalysisResult::ArrayValues, &varData )";
    }
}

// The counterpart of GroupValueText for recordings; a kind added to one needs a case in the other,
// or its failures are traced under the ArrayValues text.
inline LPCWSTR RecordingValueText(int kind)
{
    switch (kind) {
    case ITavexAnalysisResult::Mean:
        return u"pResult->GetRecordingDataValue( nRecordingID, ITavexAnalysisResult::Mean, &varData )";
    case ITavexAnalysisResult::Min:
        return u"pResult->GetRecordingDataValue( nRecordingID, ITavexAnalysisResult::Min, &varData )";
    case ITavexAnalysisResult::Max:
        return u"pResult->GetRecordingDataValue( nRecordingID, ITavexAnalysisResult::Max, &varData )";
    case ITavexAnalysisResult::StdDev:
        return u"pResult->GetRecordingDataValue( nRecordingID, ITavexAnalysisResult::StdDev, &varData )";
    default:
        return u"pResult->GetRecordingDataValue( nRecordingID, ITavexAnalysisResult::ArrayValues, &varData )";
    }
}

// A set of types, texts and static calls without state, passed as a template argument.
// RecordingItems offers the same member names, which lets Detail and Freq be written once for
// both; a member that a fill starts to use must therefore exist in both structs.
struct GroupItems {
    using Info = ITavexTaskGroupInfo;
    using Enum = IEnumTavexTaskGroupInfo;
    // The texts only describe a call in the trace. Each has to be changed together with the call
    // it stands for, since nothing ties the two at compile time.
    static constexpr LPCWSTR kEnumText = u"pAnalysis->EnumTaskGroups( &pEnumTaskGroup )";
    static constexpr LPCWSTR kIdText = u"pTaskGroupInfo->GetGroupID( &nGroupID )";
    static constexpr LPCWSTR kNameText = u"pTaskGroupInfo->GetName( &bstrName )";
    static constexpr LPCWSTR kTasksText = u"pTaskGroupInfo->EnumTasks( &pEnumTaskInfo )";
    // Hands the caller an enumerator with its own reference, as COM out parameters do. Freq
    // receives it in an empty CComPtr, which releases it.
    static HRESULT Open(ITavexAnalysisSet* set, Enum** items) { return set->EnumTaskGroups(items); }
    // Detail uses this ID as the point's key and compares it with what TaskKey returns, so both
    // must come from the same numbering.
    static HRESULT Id(Info* info, int* id) { return info->GetGroupID(id); }
    // The type of the variant depends on kind: Freq asks for ArrayValues and accepts nothing but
    // an array of doubles. The caller clears the variant, which a CComVariant does by itself.
    static HRESULT Value(ITavexAnalysisResult* result, int id, int kind, VARIANT* value)
    {
        return result->GetGroupDataValue(id, kind, value);
    }
    static LPCWSTR ValueText(int kind) { return GroupValueText(kind); }
    // A task's key among the points of this item kind.
    static HRESULT TaskKey(ITavexTaskInfo* task, int* key) { return task->GetGroupID(key); }
    static constexpr LPCWSTR kTaskKeyText = u"pTaskInfo->GetGroupID( &nGroupID )";
};

// The same interface as GroupItems, seen from the recordings. As Points it puts the recordings on
// the category axis; as Series it makes each of them a line of its own.
struct RecordingItems {
    using Info = ITavexRecordingInfo;
    using Enum = IEnumTavexRecordingInfo;
    static constexpr LPCWSTR kEnumText = u"pAnalysis->EnumRecordings( &pEnumRecordings )";
    static constexpr LPCWSTR kIdText = u"pRecordingInfo->GetRecordingID( &nRecordingID )";
    static constexpr LPCWSTR kNameText = u"pRecordingInfo->GetName( &bstrName )";
    static constexpr LPCWSTR kTasksText = u"pRecordingInfo->EnumTasks( &pEnumTaskInfo )";
    static HRESULT Open(ITavexAnalysisSet* set, Enum** items) { return set->EnumRecordings(items); }
    static HRESULT Id(Info* info, int* id) { return info->GetRecordingID(id); }
    static HRESULT Value(ITavexAnalysisResult* result, int id, int kind, VARIANT* value)
    {
        return result->GetRecordingDataValue(id, kind, value);
    }
    static LPCWSTR ValueText(int kind) { return RecordingValueText(kind); }
    // With recordings as the points, a task group's tasks spread over the axis by the recording
    // each belongs to, which gives one value per recording.
    static HRESULT TaskKey(ITavexTaskInfo* task, int* key) { return task->GetRecordingID(key); }
    static constexpr LPCWSTR kTaskKeyText = u"pTaskInfo->GetRecordingID( &nRecordingID )";
};

// The result's name (as label and data type) and units.
inline HRESULT ReadResultTexts(ITavexAnalysisResult* result, ULONG locale, CComBSTR& label, CComBSTR& dataType,
                               CComBSTR& units, bool twice)
{
    // A COM out string is written over without being freed, so each string is emptied before its
    // address is passed. Otherwise a string that already held text would leak.
    label.Empty();
    TAVEX_CHECK_CALL(result->GetName(locale, &label), u"pResult->GetName( m_localeID, &bstrYLabel )");
    // Detail asks for the second copy because it builds its title from dataType. Freq passes
    // false, builds its title from label, and dataType stays as it was.
    if (twice) {
        dataType.Empty();
        TAVEX_CHECK_CALL(result->GetName(locale, &dataType), u"pResult->GetName( m_localeID, &bstrDataType )");
    }
    units.Empty();
    TAVEX_CHECK_CALL(result->GetUnits(locale, &units), u"pResult->GetUnits( m_localeID, &bstrYUnits )");
    return S_OK;
}

inline CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

inline CString ToText(const CComBSTR& text)
{
    return text.ToCString();
}

// The detail and distribution kinds' titles: the text, a blank and "by
// Task" or "by Question" (survey kind not 0) or "by Participant"; the
// category axis names the items.
inline void AppendItemTitles(bool byTask, int surveyKind, CString& title, CString& xTitle)
{
    // title is extended and xTitle is replaced, so title must already hold the result's name. By
    // task with survey kind 0, "Duration" becomes "Duration by Task". The survey kind has no
    // effect by participant, where the fills pass 0.
    if (byTask) {
        xTitle = LoadText(surveyKind == 0 ? IDS_GRAPH_TASK : IDS_GRAPH_QUESTION);
        title += u" " + LoadText(surveyKind == 0 ? IDS_GRAPH_BY_TASK : IDS_GRAPH_BY_QUESTION);
    } else {
        xTitle = LoadText(IDS_GRAPH_PARTICIPANT);
        title += u" " + LoadText(IDS_GRAPH_BY_PARTICIPANT);
    }
}

} // namespace tavex::reporter

// The kinds' fills, with the window's members at hand.
class CGraphFill
{
public:
    template <class Items>
    static HRESULT Mean(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter);
    // Points and Series must be the two different item kinds. Detail picks both enumerators from
    // Points alone, so naming the same kind twice does not compile. The body stands in a source
    // file, and the instantiations have to stand there with it.
    template <class Points, class Series>
    static HRESULT Detail(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter);
    template <class Items>
    static HRESULT Freq(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter);
};
