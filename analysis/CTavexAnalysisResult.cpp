/*
 * Keeps the rows of one analysis run and answers COM queries about them with single values, arrays
 * or statistics. Scalar and vector rows sit in separate tables in order of arrival, and a sorted
 * index per table turns a task id into a row number. The numbers of vector rows share one flat
 * buffer, from which ValuesOf cuts a row's span. Adding reports success as a bool, while reading
 * reports an HRESULT. The percent setting is applied when an array is handed out, so the stored
 * values stay raw.
 */
#include <analysis/CTavexAnalysisResult.h>

#include <analysis/AnalysisText_p.h>
#include <analysis/Statistics.h>
#include <analysis/TaskFrame_p.h>

#include <platform/com/SafeArray.h>

#include <algorithm>
#include <new>

using namespace tavex::analysis;

namespace {

// A new one-dimensional VT_R8 array holding the values, as percentages of
// their sum when asked.
HRESULT MakeValueArray(std::span<const double> values, BOOL percent, VARIANT* out)
{
    // The percentages are worked out on this copy, since the span may point straight into
    // m_vectorValues and the stored values must stay as they were added.
    std::vector<double> copy(values.begin(), values.end());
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
    // The old content goes once the new array is complete, so a failure above leaves out as it
    // was. VariantClear looks at the variant's type, so the caller must have initialised it.
    VariantClear(out);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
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

// m_ref starts at 1 for the creator, and the private destructor makes this the one place where an
// object ends. The return value comes from left because m_ref is gone after the delete.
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

// The result type picks the table, not the rows present: a scalar row is out of reach while the
// type is Vector, and the other way round. An id without a row in the chosen table gives
// E_INVALIDARG and leaves pValue alone.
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
                return MakeValueArray(ValuesOf(m_vectors[*row]), m_percent, pValue);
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
        // SafeArrayPutElement stores its own copy of the string, so the local one is freed whether
        // or not the call worked; destroying the array frees the copies already in it.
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
    // Rows may differ in length, so the longest one counts: rows of 3, 5 and 4 values give 5, and
    // a vector result without rows gives 0.
    std::size_t longest = 0;
    for (const VectorRow& row : m_vectors)
        longest = std::max(longest, row.count);
    *pCount = static_cast<ULONG>(longest);
    return S_OK;
}

// ArrayValues draws on the vector rows and the other kinds on the scalar rows, whatever the result
// type is set to.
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

// Gathers the scalar values of one group or recording and leaves the arithmetic to
// ComputeStatistic, which gets them unfiltered. The range test relies on the kinds from Mean to
// Sum being consecutive numbers. With no matching row the answer is E_INVALIDARG, so
// ComputeStatistic never sees an empty list.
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
        // Converts the caller's variant to VT_R8 in place before the number is stored, so it has
        // to hold something convertible; an empty one is.
        const HRESULT hr = VariantChangeType(pValue, pValue, 0, VT_R8);
        if (FAILED(hr))
            return hr;
        pValue->dblVal = statistic;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Adds up the vector rows of one group or recording position by position. Shorter rows and missing
// values add nothing: {1, 2} and {3, missing, 4} give {4, 2, 4}, or {40, 20, 40} as percentages. A
// position missing in every row comes out as 0, not as missing.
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
                length = std::max(length, row.count);
        }
        if (length == 0)
            return E_INVALIDARG;
        std::vector<double> sums(length, 0.0);
        for (const VectorRow& row : m_vectors) {
            if ((key == Key::Group ? row.groupID : row.recordingID) != id)
                continue;
            const std::span<const double> values = ValuesOf(row);
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (!IsMissingValue(values[i]))
                    sums[i] += values[i];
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
    if (value.vt == VT_R8)
        return AddTaskNumber(taskID, groupID, recordingID, value.dblVal);
    if (value.vt != (VT_ARRAY | VT_R8))
        return false;
    CDoubleArrayData values(value.parray);
    return values.Valid() && AddTaskNumbers(taskID, groupID, recordingID, values.Span());
}

bool CTavexAnalysisResult::AddTaskNumber(int taskID, int groupID, int recordingID, double value)
{
    try {
        // The current size is the number the row gets below, and a task id already in the index is
        // refused before a row is added.
        if (!m_scalarRows.Add(taskID, m_scalars.size()))
            return false;
        m_scalars.push_back({taskID, groupID, recordingID, value});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CTavexAnalysisResult::AddTaskNumbers(int taskID, int groupID, int recordingID, std::span<const double> values)
{
    if (m_vectorRows.Has(taskID))
        return false;
    // The row stores this offset and not a pointer, because m_vectorValues may move when it grows.
    // It also marks where to cut back if a later step runs out of memory.
    const std::size_t first = m_vectorValues.size();
    try {
        m_vectorValues.insert(m_vectorValues.end(), values.begin(), values.end());
        m_vectors.push_back({taskID, groupID, recordingID, first, values.size()});
    } catch (const std::bad_alloc&) {
        m_vectorValues.resize(first);
        return false;
    }
    try {
        // Has ruled out a duplicate above, so Add can fail here only by throwing.
        m_vectorRows.Add(taskID, m_vectors.size() - 1);
        return true;
    } catch (const std::bad_alloc&) {
        // Nothing half added stays.
        m_vectors.pop_back();
        m_vectorValues.resize(first);
        return false;
    }
}

void CTavexAnalysisResult::Reserve(std::size_t scalars, std::size_t vectors, std::size_t vectorValues)
{
    try {
        m_scalars.reserve(m_scalars.size() + scalars);
        m_scalarRows.Reserve(scalars);
        m_vectors.reserve(m_vectors.size() + vectors);
        m_vectorRows.Reserve(vectors);
        m_vectorValues.reserve(m_vectorValues.size() + vectorValues);
    } catch (const std::bad_alloc&) {
        // Only room made ahead; the rows still grow as they come.
    }
}

void CTavexAnalysisResult::CRowIndex::Reserve(std::size_t rows)
{
    m_rows.reserve(m_rows.size() + rows);
}

// Keeps the ids sorted and unique. A rising id is appended; another is placed by binary search.
// After tasks 3 and 7, task 5 lands between them as {5, 2}, its row number still telling the order
// of arrival.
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

// The pointer returned leads into m_rows, so it holds only until the next Add or Reserve.
const std::size_t* CTavexAnalysisResult::CRowIndex::Find(int taskID) const
{
    // Rows come in task order, so a new row's id lies past the last one.
    if (m_rows.empty() || m_rows.back().first < taskID)
        return nullptr;
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), taskID,
                               [](const std::pair<int, std::size_t>& entry, int id) { return entry.first < id; });
    return at != m_rows.end() && at->first == taskID ? &at->second : nullptr;
}
