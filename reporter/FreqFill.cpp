// The distribution graphs' fill (kinds 4 and 5): one series per category of
// each vector result, over the task groups (by task) or the recordings (by
// participant).
#include <reporter/GraphKinds.h>

#include <reporter/FillItems_p.h>

#include <resources/manager/reporter_ids.h>

#include <platform/com/SafeArray.h>

#include <type_traits>

using namespace tavex::reporter;

namespace {

// A one-dimensional array of the type: its elements, or E_FAIL.
template <class T> HRESULT ReadVector(SAFEARRAY* array, VARTYPE type, std::vector<T>& out)
{
    // Cleared first, so a caller that gets E_FAIL also gets an empty vector and no elements of an
    // earlier read.
    out.clear();
    VARTYPE held = VT_EMPTY;
    // The elements are read below as raw T, so the array's own type must match exactly; a null
    // array fails here as well.
    if (!array || FAILED(SafeArrayGetVartype(array, &held)) || held != type || SafeArrayGetDim(array) != 1)
        return E_FAIL;
    // Both bounds are inclusive, which makes the starting pair 0 and -1 an empty array. Bounds 1
    // to 4 give 4 - 1 + 1 = 4 elements, read from data at 0 to 3, because the data pointer starts
    // at the lower bound.
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return E_FAIL;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return E_FAIL;
    const T* elements = static_cast<const T*>(data);
    // For T = BSTR this copies pointers and not strings. The array goes on owning the texts, so
    // they may be used only until it is destroyed.
    for (LONG i = 0; i < upper - lower + 1; ++i)
        out.push_back(elements[i]);
    SafeArrayUnaccessData(array);
    return S_OK;
}

HRESULT ReadLabels(ITavexAnalysisResult* result, ULONG count, std::vector<CString>& labels)
{
    SAFEARRAY* array = nullptr;
    // The call's own result is not looked at: array starts out null, and ReadVector answers a null
    // array with E_FAIL.
    result->GetValueLabels(&array);
    std::vector<BSTR> texts;
    const HRESULT hr = ReadVector<BSTR>(array, VT_BSTR, texts);
    // Sized to count whatever was read, so a category without a text gets an empty label and
    // surplus texts are ignored. With count 3 and two texts, the third label is empty.
    labels.assign(count, CString());
    if (SUCCEEDED(hr)) {
        for (ULONG c = 0; c < count && c < texts.size(); ++c)
            labels[c] = CStringFromBSTR(texts[c]);
    }
    // Destroying the array also frees its strings, so this has to come after the copies into
    // labels.
    if (array)
        SafeArrayDestroy(array);
    return hr;
}

// One pass over the items: element c of each included item's vector, or
// 0.0, appended to record first + c.
template <class Items>
HRESULT ReadCategories(typename Items::Enum* items, ITavexAnalysisResult* result, const CGraphPositionFilter* filter,
                       std::vector<CGraphWndBase::_SERIES_STRUCT>& records, size_t first, ULONG count,
                       std::vector<CString>* names)
{
    // The pass starts wherever the enumerator stands and does not rewind it. A caller that has
    // already walked items must reset it first.
    BYTE position = 0;
    for (;; ++position) {
        CComPtr<typename Items::Info> item;
        if (items->Next(1, &item.p, nullptr) != S_OK || !item)
            break;
        if (!IsIncluded(filter, position))
            continue;
        int id = 0;
        TAVEX_CHECK_CALL(Items::Id(item, &id), Items::kIdText);
        CComVariant value;
        TAVEX_CHECK_CALL(Items::Value(result, id, ITavexAnalysisResult::ArrayValues, &value),
                         Items::ValueText(ITavexAnalysisResult::ArrayValues));
        std::vector<double> elements;
        // Stricter than the detail fill, where an unsuitable value leaves a zero: here a missing
        // or differently typed vector ends the fill.
        if (value.vt != (VT_ARRAY | VT_R8) || FAILED(ReadVector<double>(value.parray, VT_R8, elements)))
            return E_FAIL;
        // The records first to first + count - 1 must exist already. Each included item adds
        // exactly one value to each of them, which keeps them level with the labels: a vector {2,
        // 5} with count 3 appends 2, 5 and 0.0, and elements beyond count are dropped.
        for (ULONG c = 0; c < count; ++c)
            records[first + c].values.push_back(c < elements.size() ? elements[c] : 0.0);
        // Names are collected only when the caller passes a vector. Freq does so for the first
        // result alone, since further results run over the same items and share their labels.
        if (names) {
            CComBSTR name;
            TAVEX_CHECK_CALL(item->GetName(&name), Items::kNameText);
            names->push_back(ToText(name));
        }
    }
    return S_OK;
}

} // namespace

// Items decides what stands on the category axis. Each result owns one unbroken block of records
// in m_aSeries, a record per value category, which ReadCategories fills item by item and the chart
// then takes record by record. Results with 3 and 2 categories use records 0 to 2 and 3 to 4.
template <class Items>
HRESULT CGraphFill::Freq(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    HRESULT hr = w.BeginFill(pAnalysis);
    if (FAILED(hr))
        return hr;
    CComPtr<IEnumTavexAnalysisResult> results;
    TAVEX_CHECK_CALL(pAnalysis->EnumResults(&results), u"pAnalysis->EnumResults( &pEnumResult )");
    CComPtr<typename Items::Enum> items;
    TAVEX_CHECK_CALL(Items::Open(pAnalysis, &items), Items::kEnumText);
    w.m_aSeries.clear();
    CComPtr<ITavexAnalysisResult> result;
    if (results->Next(1, &result.p, nullptr) != S_OK || !result)
        return E_FAIL;

    ULONG count = 0;
    TAVEX_CHECK_CALL(result->GetNumValuesPerTask(&count), u"pResult->GetNumValuesPerTask( &ulValuesPerTask )");
    // The records are made before the items are read, because ReadCategories indexes into them and
    // adds none itself.
    w.m_aSeries.assign(count, CGraphWndBase::_SERIES_STRUCT());
    std::vector<CString> categories;
    if (FAILED(ReadLabels(result, count, categories)))
        return E_FAIL;
    std::vector<CString> labels;
    hr = ReadCategories<Items>(items, result, filter, w.m_aSeries, 0, count, &labels);
    if (FAILED(hr))
        return hr;
    CComBSTR label, unusedType, units;
    hr = ReadResultTexts(result, w.m_localeID, label, unusedType, units, false);
    if (FAILED(hr))
        return hr;
    CString title = ToText(label), xTitle;
    constexpr bool byTask = std::is_same_v<Items, GroupItems>;
    AppendItemTitles(byTask, byTask ? w.GetSurveyAnalysisKind() : 0, title, xTitle);
    // A result with zero values per task leaves both vectors empty, and the next call takes
    // element 0 of each.
    if (w.m_aSeries.empty() || categories.empty())
        return E_NOINTERFACE;
    w.SetFirstSeries(labels, w.m_aSeries[0].values, CComBSTR(title), CComBSTR(categories[0]), CComBSTR(xTitle), label,
                     units);
    for (size_t c = 1; c < w.m_aSeries.size() && c < categories.size(); ++c)
        w.AddSeriesOnAxis(labels, w.m_aSeries[c].values, categories[c], 0);

    for (;;) {
        CComPtr<ITavexAnalysisResult> further;
        if (results->Next(1, &further.p, nullptr) != S_OK || !further)
            break;
        // The old size is where this result's block begins; resize keeps the earlier records and
        // adds n empty ones behind them.
        const size_t m = w.m_aSeries.size();
        ULONG n = 0;
        TAVEX_CHECK_CALL(further->GetNumValuesPerTask(&n), u"pResult->GetNumValuesPerTask( &ulValuesPerTask )");
        w.m_aSeries.resize(m + n);
        if (FAILED(ReadLabels(further, n, categories)))
            return E_FAIL;
        // The previous pass left items at its end. Without the rewind, nothing would be read and
        // the new records would hold no values.
        if (SUCCEEDED(items->Reset())) {
            hr = ReadCategories<Items>(items, further, filter, w.m_aSeries, m, n, nullptr);
            if (FAILED(hr))
                return hr;
        }
        CComBSTR furtherLabel, furtherUnused, furtherUnits;
        hr = ReadResultTexts(further, w.m_localeID, furtherLabel, furtherUnused, furtherUnits, false);
        if (FAILED(hr))
            return hr;
        // The first category opens the result's block on the chart with its own label and units.
        // With n = 0 there is no such record, and the result adds no series.
        if (w.m_aSeries.size() > m && !categories.empty())
            w.AddSeries(labels, w.m_aSeries[m].values, ToText(furtherLabel), ToText(furtherUnits), categories[0]);
        // categories was sized to n by ReadLabels, so c < n also bounds the index into it. The
        // axis is read after AddSeries, as in the detail fill.
        for (size_t c = 1; m + c < w.m_aSeries.size() && c < n; ++c)
            w.AddSeriesOnAxis(labels, w.m_aSeries[m + c].values, categories[c], w.m_nCurrentAxis);
    }
    return w.EndFill();
}

HRESULT CFreqByTaskGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Freq<GroupItems>(*this, pAnalysis, filter); });
}

HRESULT CFreqByPartGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Freq<RecordingItems>(*this, pAnalysis, filter); });
}

// Even kinds show task groups on the axis and odd ones recordings. The second constructor argument
// is the settings slot, which equals the kind only for 0 to 3. The caller owns the window and has
// to expect null for an unknown kind.
std::unique_ptr<CGraphWndBase> CreateGraphWnd(int kind, CReportGraphView* owner, bool persist, bool autoTitles)
{
    // The settings slots of a saved graph: 0 and 4 share 0, 1 and 5 share 1.
    switch (kind) {
    case 0:
        return std::make_unique<CMeanByTaskGraphWnd>(owner, 0, persist, autoTitles);
    case 1:
        return std::make_unique<CMeanByPartGraphWnd>(owner, 1, persist, autoTitles);
    case 2:
        return std::make_unique<CDetailByTaskGraphWnd>(owner, 2, persist, autoTitles);
    case 3:
        return std::make_unique<CDetailByPartGraphWnd>(owner, 3, persist, autoTitles);
    case 4:
        return std::make_unique<CFreqByTaskGraphWnd>(owner, 0, persist, autoTitles);
    case 5:
        return std::make_unique<CFreqByPartGraphWnd>(owner, 1, persist, autoTitles);
    default:
        return nullptr;
    }
}
