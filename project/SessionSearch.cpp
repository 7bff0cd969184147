// The search run of one recording: the query's active criteria, time and
// application scopes handed to each searchable stream, one result
// enumerator per searched stream and the total of hits; the working and
// last run queries; the result columns of the streams' item attributes.
// Tests: tests/test_recording_search.cpp.
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/RecordingHost_p.h>

#include <controls/ProgressScope.h>
#include <resources/manager/host_ids.h>
#include <search/QueryArray.h>
#include <search/ScopeParams.h>
#include <search/SearchListManager.h>

#include <platform/com/Variant.h>

using tavex::project::MakeVector;

namespace {

constexpr ULONG kNeutralEnglish = 0x0409;

// The results list's column of an attribute; none without the Analyze frame.
int ResultColumnIdForName(const CString& name)
{
    IFilterSearchView* view = GetProjectHost().searchView;
    return view ? view->FindColumnIdByName(name) : -1;
}

} // namespace

bool QVXSorvaSession::GetSearchableStreams(std::vector<CComPtr<ITavexSearchableStream>>& out)
{
    out.clear();
    try {
        for (const auto& stream : m_streams) {
            CComPtr<ITavexSearchableStream> searchable;
            if (stream &&
                SUCCEEDED(
                    stream->QueryInterface(__uuidof(ITavexSearchableStream), reinterpret_cast<void**>(&searchable))) &&
                searchable)
                out.push_back(searchable);
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

bool QVXSorvaSession::GetEditableStreams(std::vector<CComPtr<ITavexEditableStream>>& out)
{
    out.clear();
    try {
        for (const auto& stream : m_streams) {
            CComPtr<ITavexEditableStream> editable;
            if (stream &&
                SUCCEEDED(
                    stream->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(&editable))) &&
                editable)
                out.push_back(editable);
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

int QVXSorvaSession::Search(const CQueryArray& query)
{
    if (m_project)
        m_project->BeginUpdate();
    int hits = -1;
    {
        CProgressScope scope(0);
        scope.SetPercent(10);
        scope.ShowCancelButton(true);
        CString title;
        title.LoadString(IDS_SEARCHING_IN);
        scope.SetTitle(title + m_name);
        CString status;
        status.LoadString(IDS_RUNNING_EVENT_FILTER);
        scope.SetText(status);
        hits = RunSearchStreams(query);
        if (scope.IsCancelled())
            hits = -1;
    }
    if (m_project)
        m_project->EndUpdate();
    return hits;
}

int QVXSorvaSession::RunSearchStreams(const CQueryArray& query)
{
    *m_lastRunQuery = query;
    m_searchResults.clear();
    m_hitCount = 0;
    if (!m_workingQuery->IsSameRecordingQuery(query))
        m_filterActive = true;

    std::vector<CComPtr<ITavexSearchableStream>> streams;
    if (!GetSearchableStreams(streams))
        return -1;
    std::vector<CComPtr<ITavexSearchableStream>> searched;
    for (const auto& stream : streams) {
        GUID id = GUID_NULL;
        bool active = false;
        if (FAILED(stream->GetEventStreamID(&id)) || !m_lastRunQuery->GetCriteriaActive(id, &active) || !active)
            continue;
        SAFEARRAY* criteria = nullptr;
        m_lastRunQuery->GetCriteriaData(id, &criteria, false);
        stream->SetSearchCriteria(criteria);
        searched.push_back(stream);
    }
    if (searched.empty())
        return -1;

    // Time scope: the whole recording, or the ranges in 100-ns units.
    VARIANT_BOOL allTimes = VARIANT_TRUE;
    VARIANT starts, ends;
    VariantInit(&starts);
    VariantInit(&ends);
    const CQueryParamTime& time = query.GetTimeParam();
    if (time.GetScope() != 0) {
        std::vector<LONG> startMs, endMs;
        if (!time.GetTimeRanges(startMs, endMs) || startMs.size() != endMs.size())
            return -1;
        std::vector<LONGLONG> startTimes, endTimes;
        for (std::size_t i = 0; i < startMs.size(); ++i) {
            startTimes.push_back(static_cast<LONGLONG>(startMs[i]) * 10000);
            endTimes.push_back(static_cast<LONGLONG>(endMs[i]) * 10000);
        }
        SAFEARRAY* startArray = MakeVector<LONGLONG>(VT_I8, startTimes);
        SAFEARRAY* endArray = MakeVector<LONGLONG>(VT_I8, endTimes);
        if (!startArray || !endArray) {
            SafeArrayDestroy(startArray);
            SafeArrayDestroy(endArray);
            return -1;
        }
        starts.vt = VT_ARRAY | VT_I8;
        starts.parray = startArray;
        ends.vt = VT_ARRAY | VT_I8;
        ends.parray = endArray;
        allTimes = VARIANT_FALSE;
    }

    // Application scope: the positions of every allowed name, name after name.
    VARIANT_BOOL allApps = VARIANT_TRUE;
    VARIANT apps;
    VariantInit(&apps);
    const CQueryParamApp& app = query.GetAppParam();
    if (!app.IsAllowAll()) {
        std::vector<LONG> tags;
        for (CString name : app.GetNames()) {
            if (m_project)
                m_project->AliasToAppName(name);
            CArray<int, int> positions;
            m_summary.FindApplications(name, positions);
            for (INT_PTR i = 0; i < positions.GetSize(); ++i)
                tags.push_back(positions[i]);
        }
        SAFEARRAY* array = MakeVector<LONG>(VT_I4, tags);
        if (!array) {
            VariantClear(&starts);
            VariantClear(&ends);
            return -1;
        }
        apps.vt = VT_ARRAY | VT_I4;
        apps.parray = array;
        allApps = VARIANT_FALSE;
    }
    for (const auto& stream : searched) {
        stream->SetSearchApplications(allApps, apps);
        stream->SetSearchTimeRange(allTimes, starts, ends);
    }
    VariantClear(&apps);
    VariantClear(&starts);
    VariantClear(&ends);

    m_searchResults.resize(searched.size());
    CProgressScope scope(0);
    int hits = 0;
    for (std::size_t j = 0; j < searched.size(); ++j) {
        CComPtr<IEnumTavexEvent> results;
        ULONG found = 0;
        if (SUCCEEDED(searched[j]->RunSearch(&results, &found))) {
            m_searchResults[j] = results;
            hits += static_cast<int>(found);
        }
        scope.SetPercent(static_cast<int>(100 * (j + 1) / searched.size()));
        if (scope.IsCancelled()) {
            m_hitCount = 0;
            m_searchResults.clear();
            return -1;
        }
    }
    m_hitCount = hits;
    if (m_project) {
        ProjectChangeInfo info;
        info.SearchResults = 1;
        m_project->NotifyListeners(info);
    }
    return hits;
}

int QVXSorvaSession::GetSearchResults(std::vector<CComPtr<IEnumTavexEvent>>& out, bool append)
{
    if (!append) {
        out.clear();
        out.resize(m_searchResults.size());
    }
    for (std::size_t i = 0; i < m_searchResults.size(); ++i) {
        CComPtr<IEnumTavexEvent> clone;
        if (!m_searchResults[i] || FAILED(m_searchResults[i]->Clone(&clone)) || !clone)
            continue;
        clone->Reset();
        if (append)
            out.push_back(clone);
        else
            out[i] = clone;
    }
    return static_cast<int>(m_searchResults.size());
}

bool QVXSorvaSession::GetFilterTimeRange(std::vector<LONGLONG>& starts, std::vector<LONGLONG>& ends, int& mode)
{
    const CQueryArray& filter = GetCurrentFilterQuery();
    std::vector<LONG> startMs, endMs;
    int scope = 0;
    if (!filter.GetTimeRanges(startMs, endMs, &scope))
        return false;
    mode = scope;
    starts.assign(startMs.begin(), startMs.end());
    ends.assign(endMs.begin(), endMs.end());
    return true;
}

CString QVXSorvaSession::GetFilterScopeText()
{
    const CQueryArray& filter = GetCurrentFilterQuery();
    const CString* name = filter.GetTaskScopeName();
    return name ? *name : CString();
}

int QVXSorvaSession::OnSearchListChanged(DWORD flags)
{
    if (flags & 0x1000)
        LoadInitialQuery();
    return TRUE;
}

void QVXSorvaSession::LoadInitialQuery()
{
    CSearchListManager& store = CSearchListManager::Instance();
    const CQueryArray* source = m_useLastSearch ? store.GetLastRunQuery() : store.GetDefaultQuery();
    if (!source)
        return;
    *m_workingQuery = *source;
    m_workingQuery->SetRecordingID(m_guid);
    m_workingQuery->SetTimeScope(0);
}

void QVXSorvaSession::AssignAttributeColumns()
{
    std::vector<CComPtr<ITavexSearchableStream>> streams;
    if (!GetSearchableStreams(streams))
        return;
    for (const auto& stream : streams) {
        int count = 0;
        if (FAILED(stream->GetItemAttributeCount(&count)))
            continue;
        for (int index = 1; index <= count; ++index) {
            BSTR name = nullptr;
            if (SUCCEEDED(stream->GetItemAttributeName(kNeutralEnglish, index, &name)) && name)
                stream->SetItemAttributeDisplayColID(index, ResultColumnIdForName(CStringFromBSTR(name)));
            SysFreeString(name);
        }
    }
}
