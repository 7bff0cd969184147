// The mean graphs' fill (kinds 0 and 1): one series of means per result,
// with the minima, maxima and deviations kept for the I-bars.
#include <reporter/GraphKinds.h>

#include <reporter/FillItems_p.h>

#include <resources/manager/reporter_ids.h>

using namespace tavex::reporter;

namespace {

// One pass over the items for a result: the four statistics of each included
// item, and its name when names is given.
template <class Items>
HRESULT ReadMeans(typename Items::Enum* items, ITavexAnalysisResult* result, const CGraphPositionFilter* filter,
                  CGraphWndBase::_SERIES_STRUCT& record, std::vector<CString>* names)
{
    // Counts every enumerated item, left out or not, so the filter's positions mean places in the
    // enumeration and not places among the items drawn.
    BYTE position = 0;
    for (;; ++position) {
        CComPtr<typename Items::Info> item;
        if (items->Next(1, &item.p, nullptr) != S_OK || !item)
            break;
        if (!IsIncluded(filter, position))
            continue;
        int id = 0;
        TAVEX_CHECK_CALL(Items::Id(item, &id), Items::kIdText);
        const int kinds[] = {ITavexAnalysisResult::Mean, ITavexAnalysisResult::Min, ITavexAnalysisResult::Max,
                             ITavexAnalysisResult::StdDev};
        // Runs parallel to kinds: the value asked for with kinds[k] lands in arrays[k], so both
        // lists must keep the same order.
        std::vector<double>* arrays[] = {&record.values, &record.minima, &record.maxima, &record.deviations};
        for (int k = 0; k < 4; ++k) {
            CComVariant value;
            TAVEX_CHECK_CALL(Items::Value(result, id, kinds[k], &value), Items::ValueText(kinds[k]));
            if (value.vt == VT_R8)
                arrays[k]->push_back(value.dblVal);
        }
        // Names are wanted on the first pass only; later results cover the same items and share
        // its labels.
        if (names) {
            CComBSTR name;
            TAVEX_CHECK_CALL(item->GetName(&name), Items::kNameText);
            names->push_back(ToText(name));
        }
    }
    return S_OK;
}

} // namespace

// Fills a mean graph from the analysis set. The first result supplies the item labels, titles and
// units and goes in through SetFirstSeries; each further result is added with AddSeries under
// those labels. Items decides whether the items are groups or recordings, and with that how
// statistics are read and titles worded.
template <class Items>
HRESULT CGraphFill::Mean(CGraphWndBase& w, ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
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

    std::vector<CString> labels;
    CGraphWndBase::_SERIES_STRUCT record;
    hr = ReadMeans<Items>(items, result, filter, record, &labels);
    if (FAILED(hr))
        return hr;
    // m_aSeries keeps the records in the order of the results, so entry 0 belongs to the first
    // series and each later entry to the AddSeries call that follows it.
    w.m_aSeries.push_back(record);
    CComBSTR label, dataType, units;
    hr = ReadResultTexts(result, w.m_localeID, label, dataType, units, true);
    if (FAILED(hr))
        return hr;

    CString title = LoadText(IDS_GRAPH_AVERAGE) + u" " + ToText(dataType);
    CString xTitle;
    bool hasXTitle = true;
    // An ordinary if, so both branches are compiled for either kind of items. For groups the
    // survey kind chooses the wording: 0 names tasks, 1 adds neither axis title nor suffix, and
    // other values name questions. Recordings are titled by participant.
    if (std::is_same_v<Items, GroupItems>) {
        const int k = w.GetSurveyAnalysisKind();
        if (k == 1) {
            hasXTitle = false;
        } else {
            xTitle = LoadText(k == 0 ? IDS_GRAPH_TASK : IDS_GRAPH_QUESTION);
            title += u" " + LoadText(k == 0 ? IDS_GRAPH_BY_TASK : IDS_GRAPH_BY_QUESTION);
        }
    } else {
        xTitle = LoadText(IDS_GRAPH_PARTICIPANT);
        title += u" " + LoadText(IDS_GRAPH_BY_PARTICIPANT);
    }
    CComBSTR titleText(title), xText(hasXTitle ? CComBSTR(xTitle) : CComBSTR());
    // This code has a meaning for the view: CReportGraphView::CreateFamily empties the charts on
    // E_NOINTERFACE but keeps their windows, while other failures destroy them.
    if (FAILED(w.SetFirstSeries(labels, record.values, titleText, dataType, xText, label, units)))
        return E_NOINTERFACE;

    for (;;) {
        CComPtr<ITavexAnalysisResult> further;
        if (results->Next(1, &further.p, nullptr) != S_OK || !further)
            break;
        CGraphWndBase::_SERIES_STRUCT next;
        // The previous pass ran the enumerator to its end, so it must start over for each result;
        // without the reset ReadMeans would find no items. The filter is applied again and so
        // picks the same positions.
        if (SUCCEEDED(items->Reset())) {
            hr = ReadMeans<Items>(items, further, filter, next, nullptr);
            if (FAILED(hr))
                return hr;
        }
        w.m_aSeries.push_back(next);
        CComBSTR furtherLabel, furtherType, furtherUnits;
        furtherType.Empty();
        TAVEX_CHECK_CALL(further->GetName(w.m_localeID, &furtherType),
                         u"pResult->GetName( m_localeID, &bstrDataType )");
        TAVEX_CHECK_CALL(further->GetUnits(w.m_localeID, &furtherUnits),
                         u"pResult->GetUnits( m_localeID, &bstrYUnits )");
        w.AddSeries(labels, next.values, ToText(furtherType), ToText(furtherUnits), ToText(furtherType));
    }
    return w.EndFill();
}

// With GroupItems the bars stand for tasks or for survey questions, as the survey kind says.
HRESULT CMeanByTaskGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Mean<GroupItems>(*this, pAnalysis, filter); });
}

// The same fill over recordings, one bar position for each included recording.
HRESULT CMeanByPartGraphWnd::FillData(ITavexAnalysisSet* pAnalysis, const CGraphPositionFilter* filter)
{
    return GuardFill([&] { return CGraphFill::Mean<RecordingItems>(*this, pAnalysis, filter); });
}
