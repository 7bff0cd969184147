#include <search/QueryArray.h>

#include <search/SearchHost.h>

#include <cstring>

using namespace tavex::search;

namespace tavex::search {

CString BracedGuidText(const GUID& guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return CString(text).MakeUpper();
}

CString RpcGuidText(const GUID& guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return CString(text).Mid(1, 36).MakeLower();
}

CString MakeGuidString()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return BracedGuidText(guid);
}

} // namespace tavex::search

// ---- one stream's criteria ----

CStreamSearchCriteria::CStreamSearchCriteria(const CStreamSearchCriteria& other)
    : m_streamId(other.m_streamId), m_active(other.m_active)
{
    if (other.m_criteria && FAILED(SafeArrayCopy(other.m_criteria, &m_criteria)))
        AfxThrowMemoryException();
}

CStreamSearchCriteria::~CStreamSearchCriteria()
{
    Adopt(nullptr);
}

void CStreamSearchCriteria::Adopt(SAFEARRAY* criteria)
{
    if (m_criteria && m_criteria != criteria)
        SafeArrayDestroy(m_criteria);
    m_criteria = criteria;
}

bool CStreamSearchCriteria::operator==(const CStreamSearchCriteria& other) const
{
    if (!IsEqualGUID(m_streamId, other.m_streamId) || m_active != other.m_active)
        return false;
    const SAFEARRAY* a = m_criteria;
    const SAFEARRAY* b = other.m_criteria;
    if (!a || !b)
        return !a && !b;
    VARTYPE typeA = VT_EMPTY, typeB = VT_EMPTY;
    SafeArrayGetVartype(const_cast<SAFEARRAY*>(a), &typeA);
    SafeArrayGetVartype(const_cast<SAFEARRAY*>(b), &typeB);
    if (typeA != typeB || a->cbElements != b->cbElements || a->cDims != b->cDims)
        return false;
    std::size_t elements = 1;
    for (USHORT d = 0; d < a->cDims; ++d) {
        if (a->rgsabound[d].lLbound != b->rgsabound[d].lLbound ||
            a->rgsabound[d].cElements != b->rgsabound[d].cElements)
            return false;
        elements *= a->rgsabound[d].cElements;
    }
    const std::size_t bytes = elements * a->cbElements;
    return bytes == 0 || std::memcmp(a->pvData, b->pvData, bytes) == 0;
}

// ---- the query ----

CQueryArray::CQueryArray(NoReaders)
    : m_time(std::make_unique<CQueryParamTime>()), m_app(std::make_unique<CQueryParamApp>())
{
}

CQueryArray::CQueryArray() : CQueryArray(NoReaders{})
{
    EventReaderList readers;
    EnumEventReaders(readers);
    for (const auto& reader : readers) {
        GUID streamId{};
        if (SUCCEEDED(reader->GetEventStreamID(&streamId)))
            AddCriteria(streamId);
    }
}

CQueryArray::CQueryArray(const CQueryArray& other) : CQueryArray(NoReaders{})
{
    Copy(other, true);
}

CQueryArray& CQueryArray::operator=(const CQueryArray& other)
{
    Copy(other, true);
    return *this;
}

CQueryArray::~CQueryArray() = default;

void CQueryArray::SetRecordingID(const GUID& recording)
{
    m_recordingId = recording;
    m_time->SetRecordingID(recording);
    m_app->SetRecordingID(recording);
}

void CQueryArray::NewID(bool activateParams)
{
    m_id = MakeGuidString();
    if (activateParams) {
        m_time->m_active = true;
        m_app->m_active = true;
    }
}

void CQueryArray::Copy(const CQueryArray& other, bool includeTime)
{
    if (this == &other)
        return;
    *m_app = *other.m_app;
    if (includeTime)
        *m_time = *other.m_time;
    StreamCriteriaList copies;
    copies.reserve(other.m_criteria.size());
    for (const auto& criteria : other.m_criteria)
        copies.push_back(std::make_unique<CStreamSearchCriteria>(*criteria));
    m_criteria = std::move(copies);
    m_recordingId = other.m_recordingId;
    m_name = other.m_name;
    m_id = other.m_id;
}

bool CQueryArray::IsEqual(const CQueryArray& other, bool includeTime) const
{
    if (!(*m_app == *other.m_app))
        return false;
    if (includeTime && !(*m_time == *other.m_time))
        return false;
    if (m_criteria.size() != other.m_criteria.size())
        return false;
    for (std::size_t i = 0; i < m_criteria.size(); ++i)
        if (!(*m_criteria[i] == *other.m_criteria[i]))
            return false;
    return true;
}

bool CQueryArray::IsSameRecordingQuery(const CQueryArray& other) const
{
    return IsEqualGUID(m_recordingId, other.m_recordingId) && IsEqual(other, false);
}

bool CQueryArray::Validate(bool includeTime, bool showMessages) const
{
    if (includeTime && !m_time->Validate(showMessages))
        return false;
    return m_app->Validate(showMessages);
}

bool CQueryArray::HasActiveCriteria() const
{
    for (const auto& criteria : m_criteria)
        if (criteria->m_active)
            return true;
    return false;
}

bool CQueryArray::SetTimeScope(int scope)
{
    if (scope < 0 || scope > 3)
        return false;
    m_time->SetScope(scope);
    return true;
}

void CQueryArray::SetTaskScope(int taskId, const CString* name)
{
    CString taskName;
    if (name)
        taskName = *name;
    else if (const auto recording = FindRecording(m_recordingId))
        taskName = recording->GetStudyTaskName(taskId);
    m_time->SetTask(taskId, taskName);
}

const CString* CQueryArray::GetTaskScopeName() const
{
    return m_time->GetScope() == CQueryParamTime::kTask ? &m_time->GetTaskName() : nullptr;
}

bool CQueryArray::GetTimeRanges(std::vector<LONG>& starts, std::vector<LONG>& ends, int* scope) const
{
    if (scope)
        *scope = m_time->GetScope();
    return m_time->GetTimeRanges(starts, ends);
}

bool CQueryArray::AddResultColumns(std::vector<int>& columns, IResultColumnManager* columnManager) const
{
    columns.clear();
    m_time->AddResultColumns(columns, true);
    m_app->AddResultColumns(columns, true);
    return columnManager ? columnManager->AddStreamColumns(m_criteria, columns) : true;
}

void CQueryArray::ResetAll()
{
    m_time->SetDefaults();
    m_app->SetDefaults();
    for (auto& criteria : m_criteria) {
        criteria->m_active = false;
        criteria->Adopt(nullptr);
    }
}

CQueryParamBase* CQueryArray::GetParam(int index) const
{
    if (index == 0)
        return m_time.get();
    if (index == 1)
        return m_app.get();
    return nullptr;
}

bool CQueryArray::DescribeParam(int index, CString& text, bool markup, bool append) const
{
    const CQueryParamBase* param = GetParam(index);
    return param && param->Describe(text, markup, append);
}

int CQueryArray::ShowParamSetupDialog(int index, QWidget* parent)
{
    CQueryParamBase* param = GetParam(index);
    return param ? param->ShowSetupDialog(m_recordingId, parent) : 2;
}

bool CQueryArray::ValidateParam(int index, bool showMessages) const
{
    const CQueryParamBase* param = GetParam(index);
    return param && param->Validate(showMessages);
}

CStreamSearchCriteria* CQueryArray::FindCriteria(const GUID& streamId) const
{
    for (const auto& criteria : m_criteria)
        if (IsEqualGUID(criteria->m_streamId, streamId))
            return criteria.get();
    return nullptr;
}

bool CQueryArray::AddCriteria(const GUID& streamId)
{
    if (FindCriteria(streamId))
        return true;
    try {
        m_criteria.push_back(std::make_unique<CStreamSearchCriteria>(streamId));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CQueryArray::SetCriteriaActive(const GUID& streamId, bool active)
{
    CStreamSearchCriteria* criteria = FindCriteria(streamId);
    if (!criteria)
        return false;
    criteria->m_active = active;
    return true;
}

bool CQueryArray::GetCriteriaActive(const GUID& streamId, bool* active) const
{
    const CStreamSearchCriteria* criteria = FindCriteria(streamId);
    if (!criteria)
        return false;
    *active = criteria->m_active;
    return true;
}

bool CQueryArray::SetCriteriaData(const GUID& streamId, SAFEARRAY* array, bool copy)
{
    CStreamSearchCriteria* criteria = FindCriteria(streamId);
    if (!criteria)
        return false;
    SAFEARRAY* taken = array;
    if (array && copy && FAILED(SafeArrayCopy(array, &taken))) {
        criteria->Adopt(nullptr);
        return false;
    }
    criteria->Adopt(taken);
    return true;
}

bool CQueryArray::GetCriteriaData(const GUID& streamId, SAFEARRAY** array, bool copy) const
{
    const CStreamSearchCriteria* criteria = FindCriteria(streamId);
    if (!criteria)
        return false;
    if (!copy || !criteria->m_criteria) {
        *array = criteria->m_criteria;
        return true;
    }
    return SUCCEEDED(SafeArrayCopy(criteria->m_criteria, array));
}
