// The detail graphs' fill (kinds 2 and 3): the single task values, one series
// per recording over the task groups (by task) or per task group over the
// recordings (by participant), for each result.
#include <reporter/GraphKinds.h>

#include <reporter/FillItems_p.h>

#include <resources/manager/reporter_ids.h>

#include <type_traits>

using namespace tavex::reporter;

namespace {

// Kept apart from RecordingItems::kEnumText, whose text names the out pointer differently. Detail
// opens both enumerators directly, so it does not use Items::Open or its text.
constexpr LPCWSTR kDetailRecordingsText = u"pAnalysis->EnumRecordings( &pEnumRecordingInfo )";

// The series item's tasks written onto the points whose key is theirs.
template <class Points, class Series>
HRESULT ReadSeries(typename Series::Info* item, ITavexAnalysisResult* result, const CGraphPositionFilter* filter,
                   const std::vector<int>& keys, std::vector<double>& values, CComBSTR& name)
{
    // The zeros go in before anything can return, so values has one entry per key even for a null
    // item. A point without a matching task is drawn at 0.0 and not left out: with keys {3, 5, 9}
    // and one task of key 5 worth 2.5, the series is {0, 2.5, 0}.
    values.assign(keys.size(), 0.0);
    name.Empty();
    if (!item)
        return S_OK;
    CComPtr<IEnumTavexTaskInfo> tasks;
    TAVEX_CHECK_CALL(item->EnumTasks(&tasks), Series::kTasksText);
    constexpr LPCWSTR nameText = std::is_same_v<Series, RecordingItems> ? u"pRecordingInfo->GetName( &bstrRecName )"
                                                                        : u"pTaskGroupInfo->GetName( &bstrRecName )";
    TAVEX_CHECK_CALL(item->GetName(&name), nameText);
    BYTE position = 0;
    // The position advances for tasks the filter leaves out as well, so it is the task's place in
    // the enumeration and not its place among the included ones.
    for (;; ++position) {
        CComPtr<ITavexTaskInfo> task;
        // A missing enumerator counts as an empty list, which leaves the series at its zeros and
        // still returns S_OK.
        if (!tasks || tasks->Next(1, &task.p, nullptr) != S_OK || !task)
            break;
        if (!IsIncluded(filter, position))
            continue;
        int key = 0, taskId = 0;
        // Points decides which of the task's two IDs is read: the group ID when the axis shows
        // task groups, the recording ID when it shows recordings.
        TAVEX_CHECK_CALL(Points::TaskKey(task, &key), Points::kTaskKeyText);
        TAVEX_CHECK_CALL(task->GetTaskID(&taskId), u"pTaskInfo->GetTaskID( &nTaskID )");
        CComVariant data;
        TAVEX_CHECK_CALL(result->GetTaskData(taskId, &data), u"pResult->GetTaskData( nTaskID, &varData )");
        // A task whose value is not a single double, such as an empty variant or an array, is
        // passed over without an error and its point stays at 0.0.
        if (data.vt != VT_R8)
            continue;
        // The scan does not stop at the first hit, so points with equal IDs each receive the
        // value.
        for (size_t p = 0; p < keys.size(); ++p) {
            if (keys[p] == key)
                values[p] = data.dblVal; // a later task of the same key wins
        }
    }
    return S_OK;
}

} // namespace

// Points supplies the categories and Series the lines. The points are read once into labels and
// keys; then the series enumerator is walked anew for each result, and ReadSeries sorts the task
// values onto the keys. The first series of the first result sets up the chart, and the later ones
// are added to it. Each set of values is also appended to m_aSeries in the order drawn: with two
// results and three recordings, records 0 to 2 belong to the first result and 3 to 5 to the
// second.
template <class Points, class Series>
HRESULT CGraphFill::Detail(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    HRESULT hr = w.BeginFill(pAnalysis);
    if (FAILED(hr))
        return hr;
    CComPtr<IEnumTavexRecordingInfo> recordings;
    TAVEX_CHECK_CALL(pAnalysis->EnumRecordings(&recordings), kDetailRecordingsText);
    CComPtr<IEnumTavexAnalysisResult> results;
    TAVEX_CHECK_CALL(pAnalysis->EnumResults(&results), u"pAnalysis->EnumResults( &pEnumResult )");
    CComPtr<IEnumTavexTaskGroupInfo> groups;
    TAVEX_CHECK_CALL(pAnalysis->EnumTaskGroups(&groups), u"pAnalysis->EnumTaskGroups( &pEnumTaskGroup )");
    // Emptied before the first result is asked for, so a set without results ends in E_FAIL with
    // no records of an earlier fill left behind.
    w.m_aSeries.clear();
    CComPtr<ITavexAnalysisResult> result;
    if (results->Next(1, &result.p, nullptr) != S_OK || !result)
        return E_FAIL;

    // Borrowed pointers without a reference of their own: recordings and groups hold the
    // enumerators until the function returns. The choice needs if constexpr because the two
    // enumerator types differ and the branch not taken would not compile.
    typename Points::Enum* points;
    typename Series::Enum* series;
    if constexpr (std::is_same_v<Points, GroupItems>) {
        points = groups;
        series = recordings;
    } else {
        points = recordings;
        series = groups;
    }
    constexpr LPCWSTR pointNameText = std::is_same_v<Points, GroupItems> ? u"pTaskGroupInfo->GetName( &bstrName )"
                                                                         : u"pRecordingInfo->GetName( &bstrName )";

    std::vector<CString> labels;
    std::vector<int> keys;
    BYTE position = 0;
    for (;; ++position) {
        CComPtr<typename Points::Info> item;
        if (points->Next(1, &item.p, nullptr) != S_OK || !item)
            break;
        // Skipped items still advance position. With four items and a filter that finds only 0 and
        // 2, two labels and two keys are kept, those of the first and third item.
        if (!IsIncluded(filter, position))
            continue;
        CComBSTR name;
        TAVEX_CHECK_CALL(item->GetName(&name), pointNameText);
        int id = 0;
        TAVEX_CHECK_CALL(Points::Id(item, &id), Points::kIdText);
        labels.push_back(ToText(name));
        // labels and keys grow together, so index p names the same point in labels, in keys and in
        // each values vector that ReadSeries fills.
        keys.push_back(id);
    }

    std::vector<double> values;
    CComBSTR seriesName;
    CComPtr<typename Series::Info> first;
    // Anything but S_OK is turned into a null item, for which ReadSeries gives zeros and an empty
    // name. The chart therefore gets its first series even when there is no series item.
    if (series->Next(1, &first.p, nullptr) != S_OK)
        first.Release();
    hr = ReadSeries<Points, Series>(first, result, filter, keys, values, seriesName);
    if (FAILED(hr))
        return hr;
    CComBSTR label, dataType, units;
    // The name is read twice because the two strings part ways: dataType grows into the title,
    // while label is handed on unchanged next to the units.
    hr = ReadResultTexts(result, w.m_localeID, label, dataType, units, true);
    if (FAILED(hr))
        return hr;
    CString title = ToText(dataType), xTitle;
    constexpr bool byTask = std::is_same_v<Points, GroupItems>;
    AppendItemTitles(byTask, byTask ? w.GetSurveyAnalysisKind() : 0, title, xTitle);
    CGraphWndBase::_SERIES_STRUCT record;
    record.values = values;
    w.m_aSeries.push_back(record);
    if (FAILED(w.SetFirstSeries(labels, values, CComBSTR(title), seriesName, CComBSTR(xTitle), label, units)))
        return E_NOINTERFACE;

    // The other series items of a result, all of them.
    auto addOthers = [&](ITavexAnalysisResult* current, int axis) -> HRESULT {
        // Continues where the shared series enumerator stands, so the caller must already have
        // taken the result's first item. It overwrites the captured values on each round, which is
        // why the record stores a copy.
        for (;;) {
            CComPtr<typename Series::Info> item;
            if (series->Next(1, &item.p, nullptr) != S_OK || !item)
                break;
            CComBSTR name;
            const HRESULT read = ReadSeries<Points, Series>(item, current, filter, keys, values, name);
            if (FAILED(read))
                return read;
            w.AddSeriesOnAxis(labels, values, ToText(name), axis);
            CGraphWndBase::_SERIES_STRUCT other;
            other.values = values;
            w.m_aSeries.push_back(other);
        }
        return S_OK;
    };
    hr = addOthers(result, 0);
    if (FAILED(hr))
        return hr;

    for (;;) {
        CComPtr<ITavexAnalysisResult> further;
        if (results->Next(1, &further.p, nullptr) != S_OK || !further)
            break;
        // addOthers has run the enumerator to its end. Without the rewind, the head of this result
        // would be null and its whole block would shrink to one series of zeros.
        series->Reset();
        CComPtr<typename Series::Info> head;
        if (series->Next(1, &head.p, nullptr) != S_OK)
            head.Release();
        hr = ReadSeries<Points, Series>(head, further, filter, keys, values, seriesName);
        if (FAILED(hr))
            return hr;
        CComBSTR furtherType, furtherUnits;
        TAVEX_CHECK_CALL(further->GetName(w.m_localeID, &furtherType),
                         u"pResult->GetName( m_localeID, &bstrDataType )");
        TAVEX_CHECK_CALL(further->GetUnits(w.m_localeID, &furtherUnits),
                         u"pResult->GetUnits( m_localeID, &bstrYUnits )");
        w.AddSeries(labels, values, ToText(furtherType), ToText(furtherUnits), ToText(seriesName));
        CGraphWndBase::_SERIES_STRUCT next;
        next.values = values;
        w.m_aSeries.push_back(next);
        // m_nCurrentAxis is read after AddSeries has added the result's first series; the first
        // result's other series were given axis 0 instead.
        hr = addOthers(further, w.m_nCurrentAxis);
        if (FAILED(hr))
            return hr;
    }
    return w.EndFill();
}

HRESULT CDetailByTaskGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Detail<GroupItems, RecordingItems>(*this, pAnalysis, filter); });
}

HRESULT CDetailByPartGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Detail<RecordingItems, GroupItems>(*this, pAnalysis, filter); });
}
