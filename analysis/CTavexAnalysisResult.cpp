#include <analysis/CTavexAnalysisResult.h>

#include <analysis/AnalysisText_p.h>
#include <analysis/Statistics.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <new>

using namespace tavex::analysis;

namespace {

// A new one-dimensional VT_R8 array holding the values, as percentages of
// their sum when asked.
HRESULT MakeValueArray(const std::vector<double>& values, BOOL percent, VARIANT* out)
{
    std::vector<double> copy(values);
    if (percent)
        ToPercentOfSum(copy.data(), copy.size());
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(copy.size()));
    if (!array)
        return E_OUTOFMEMORY;
    if (!copy.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            return E_FAIL;
        }
        std::copy(copy.begin(), copy.end(), static_cast<double*>(data));
        SafeArrayUnaccessData(array);
    }
    VariantClear(out);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

bool ReadValueArray(SAFEARRAY* array, std::vector<double>& values)
{
    VARTYPE type = VT_EMPTY;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8)
        return false;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return false;
    values.clear();
    if (upper < lower)
        return true;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return false;
    const double* first = static_cast<const double*>(data);
    values.assign(first, first + (static_cast<LONGLONG>(upper) - lower + 1));
    SafeArrayUnaccessData(array);
    return true;
}

} // namespace

STDMETHODIMP CTavexAnalysisResult::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexAnalysisResult)) {
        *ppv = static_cast<ITavexAnalysisResult*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexAnalysisResult::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

STDMETHODIMP_(ULONG) CTavexAnalysisResult::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexAnalysisResult::GetName(ULONG, BSTR* pName)
{
    return CopyToBSTR(m_name, pName);
}

STDMETHODIMP CTavexAnalysisResult::GetDescription(ULONG, BSTR* pDescription)
{
    return CopyToBSTR(m_description, pDescription);
}

STDMETHODIMP CTavexAnalysisResult::GetUnits(ULONG, BSTR* pUnits)
{
    return CopyToBSTR(m_units, pUnits);
}

STDMETHODIMP CTavexAnalysisResult::GetTaskData(int taskID, VARIANT* pValue)
{
    if (!pValue)
        return E_POINTER;
    try {
        if (m_resultType == Scalar) {
            const std::size_t* row = m_scalarRows.Find(taskID);
            if (!row)
                return E_INVALIDARG;
            VariantClear(pValue);
            pValue->vt = VT_R8;
            pValue->dblVal = m_scalars[*row].value;
            return S_OK;
        }
        if (m_resultType == Vector) {
            if (const std::size_t* row = m_vectorRows.Find(taskID))
                return MakeValueArray(m_vectors[*row].values, m_percent, pValue);
            return E_INVALIDARG;
        }
        return E_INVALIDARG;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexAnalysisResult::GetResultType(int* pType)
{
    if (!pType)
        return E_POINTER;
    *pType = m_resultType;
    return S_OK;
}

STDMETHODIMP CTavexAnalysisResult::GetValueLabels(SAFEARRAY** ppLabels)
{
    if (!ppLabels)
        return E_POINTER;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(m_labels.size()));
    if (!array)
        return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        BSTR label = nullptr;
        if (FAILED(CopyToBSTR(m_labels[i], &label))) {
            SafeArrayDestroy(array);
            return E_OUTOFMEMORY;
        }
        LONG index = static_cast<LONG>(i);
        const HRESULT hr = SafeArrayPutElement(array, &index, label);
        SysFreeString(label);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return E_OUTOFMEMORY;
        }
    }
    *ppLabels = array;
    return S_OK;
}

STDMETHODIMP CTavexAnalysisResult::GetNumValuesPerTask(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    if (m_resultType != Vector) {
        *pCount = 1;
        return S_OK;
    }
    std::size_t longest = 0;
    for (const VectorRow& row : m_vectors)
        longest = std::max(longest, row.values.size());
    *pCount = static_cast<ULONG>(longest);
    return S_OK;
}

STDMETHODIMP CTavexAnalysisResult::GetGroupDataValue(int groupID, int kind, VARIANT* pValue)
{
    if (kind == ArrayValues)
        return GetArrayValues(Key::Group, groupID, pValue);
    return GetStatistic(Key::Group, groupID, kind, pValue);
}

STDMETHODIMP CTavexAnalysisResult::GetRecordingDataValue(int recordingID, int kind, VARIANT* pValue)
{
    if (kind == ArrayValues)
        return GetArrayValues(Key::Recording, recordingID, pValue);
    return GetStatistic(Key::Recording, recordingID, kind, pValue);
}

HRESULT CTavexAnalysisResult::GetStatistic(Key key, int id, int kind, VARIANT* pValue) const
{
    if (kind < Mean || kind > Sum)
        return E_INVALIDARG;
    if (!pValue)
        return E_POINTER;
    try {
        std::vector<double> values;
        for (const ScalarRow& row : m_scalars) {
            if ((key == Key::Group ? row.groupID : row.recordingID) == id)
                values.push_back(row.value);
        }
        if (values.empty())
            return E_INVALIDARG;
        const double statistic = ComputeStatistic(kind, values);
        const HRESULT hr = VariantChangeType(pValue, pValue, 0, VT_R8);
        if (FAILED(hr))
            return hr;
        pValue->dblVal = statistic;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CTavexAnalysisResult::GetArrayValues(Key key, int id, VARIANT* pValue) const
{
    if (!pValue)
        return E_POINTER;
    if (m_vectors.empty())
        return E_INVALIDARG;
    try {
        std::size_t length = 0;
        for (const VectorRow& row : m_vectors) {
            if ((key == Key::Group ? row.groupID : row.recordingID) == id)
                length = std::max(length, row.values.size());
        }
        if (length == 0)
            return E_INVALIDARG;
        std::vector<double> sums(length, 0.0);
        for (const VectorRow& row : m_vectors) {
            if ((key == Key::Group ? row.groupID : row.recordingID) != id)
                continue;
            for (std::size_t i = 0; i < row.values.size(); ++i) {
                if (!IsMissingValue(row.values[i]))
                    sums[i] += row.values[i];
            }
        }
        return MakeValueArray(sums, m_percent, pValue);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CTavexAnalysisResult::SetName(const CString& text)
{
    try {
        m_name = text;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::SetDescription(const CString& text)
{
    try {
        m_description = text;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::SetUnits(const CString& text)
{
    try {
        m_units = text;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::SetValueLabels(const std::vector<CString>& labels)
{
    try {
        m_labels = labels;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::AddTaskValue(int taskID, int groupID, int recordingID, const VARIANT& value)
{
    try {
        if (value.vt & VT_ARRAY) {
            if (m_vectorRows.Has(taskID) || value.vt != (VT_ARRAY | VT_R8))
                return false;
            VectorRow row{taskID, groupID, recordingID, {}};
            if (!ReadValueArray(value.parray, row.values))
                return false;
            m_vectorRows.Add(taskID, m_vectors.size());
            m_vectors.push_back(std::move(row));
            return true;
        }
        if (value.vt == VT_R8) {
            if (!m_scalarRows.Add(taskID, m_scalars.size()))
                return false;
            m_scalars.push_back({taskID, groupID, recordingID, value.dblVal});
            return true;
        }
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::CRowIndex::Add(int taskID, std::size_t row)
{
    if (m_rows.empty() || m_rows.back().first < taskID) {
        m_rows.emplace_back(taskID, row);
        return true;
    }
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), taskID,
                               [](const std::pair<int, std::size_t>& entry, int id) { return entry.first < id; });
    if (at != m_rows.end() && at->first == taskID)
        return false;
    m_rows.emplace(at, taskID, row);
    return true;
}

const std::size_t* CTavexAnalysisResult::CRowIndex::Find(int taskID) const
{
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), taskID,
                               [](const std::pair<int, std::size_t>& entry, int id) { return entry.first < id; });
    return at != m_rows.end() && at->first == taskID ? &at->second : nullptr;
}
