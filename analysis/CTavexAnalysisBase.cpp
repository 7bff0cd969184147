#include <analysis/CTavexAnalysisBase.h>

#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>

#include <algorithm>
#include <map>
#include <new>
#include <vector>

using namespace tavex::analysis;

namespace {

// The tasks' indexes, those of one recording together, recordings in the
// order they first appear and each recording's tasks in their own order.
std::vector<std::size_t> RecordingOrder(const std::vector<ITavexTaskInfo*>& tasks)
{
    std::vector<GUID> uuids(tasks.size(), GUID_NULL);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (FAILED(tasks[i]->GetRecordingUUID(&uuids[i])))
            uuids[i] = GUID_NULL;
    }
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Tasks listed a recording at a time keep their order: each recording
    // then begins one run of equal ids.
    std::vector<GUID> runs;
    for (std::size_t i = 0; i < uuids.size(); ++i) {
        if (i == 0 || uuids[i] != uuids[i - 1])
            runs.push_back(uuids[i]);
    }
    std::sort(runs.begin(), runs.end());
    if (std::adjacent_find(runs.begin(), runs.end()) == runs.end())
        return order;
    std::vector<std::size_t> firstOf(tasks.size());
    std::map<GUID, std::size_t> first;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        firstOf[i] = first.emplace(uuids[i], i).first->second;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return firstOf[a] < firstOf[b]; });
    return order;
}

} // namespace

// A task's value as the frame keeps it until the rows are added: a number,
// or numbers in the run's list of vector values.
struct CTavexAnalysisBase::CTaskValue {
    bool computed = false;
    bool valid = false;
    bool vector = false;
    double number = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

CTavexAnalysisBase::CTavexAnalysisBase(CTavexAnalysisToolBase* tool)
    : m_pTool(tool), m_streams(std::make_unique<CRunStreams>())
{
    m_pTool->AddRef();
}

CTavexAnalysisBase::~CTavexAnalysisBase()
{
    m_pTool->Release();
}

STDMETHODIMP CTavexAnalysisBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexAnalysis)) {
        *ppv = static_cast<ITavexAnalysis*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexAnalysisBase::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

STDMETHODIMP_(ULONG) CTavexAnalysisBase::Release()
{
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexAnalysisBase::GetName(ULONG, BSTR*)
{
    return E_FAIL;
}

STDMETHODIMP CTavexAnalysisBase::GetDescription(ULONG, BSTR*)
{
    return E_FAIL;
}

STDMETHODIMP CTavexAnalysisBase::HasOptions(VARIANT_BOOL* pHasOptions)
{
    if (!pHasOptions)
        return E_POINTER;
    *pHasOptions = OffersOptions() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTavexAnalysisBase::EditOptions(ULONG, VARIANT)
{
    return E_FAIL;
}

HRESULT CTavexAnalysisBase::SaveOptions(COptionWriter&)
{
    return E_FAIL;
}

STDMETHODIMP CTavexAnalysisBase::GetOptions(VARIANT* pOptions)
{
    if (!pOptions)
        return E_POINTER;
    try {
        COptionWriter writer;
        const HRESULT hr = SaveOptions(writer);
        if (FAILED(hr))
            return hr;
        const std::vector<BYTE>& bytes = writer.Bytes();
        BSTR blob = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<UINT>(bytes.size()));
        if (!blob)
            return E_OUTOFMEMORY;
        VariantInit(pOptions);
        pOptions->vt = VT_BSTR;
        pOptions->bstrVal = blob;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexAnalysisBase::SetOptions(VARIANT* pOptions)
{
    ResetOptions();
    if (!pOptions || pOptions->vt != VT_BSTR || !pOptions->bstrVal)
        return E_INVALIDARG;
    const UINT size = SysStringByteLen(pOptions->bstrVal);
    if (size < 4)
        return E_INVALIDARG;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pOptions->bstrVal);
    const DWORD version = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                          (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    try {
        return LoadOptions(bytes + 4, size - 4, version);
    } catch (const std::bad_alloc&) {
        ResetOptions();
        return E_OUTOFMEMORY;
    }
}

void CTavexAnalysisBase::ResetOptions()
{
    m_arrAppNames.clear();
    m_bSelectedApps = FALSE;
}

bool CTavexAnalysisBase::IsConfigured()
{
    return true;
}

STDMETHODIMP CTavexAnalysisBase::Run(ITavexAnalysisResult** ppResult)
{
    if (!ppResult)
        return E_POINTER;
    CTavexAnalysisResult* result = nullptr;
    const HRESULT hr = RunFrame(&result);
    if (FAILED(hr))
        return hr;
    return HandOut(result, ppResult);
}

HRESULT CTavexAnalysisBase::HandOut(CTavexAnalysisResult* result, ITavexAnalysisResult** ppResult)
{
    *ppResult = result;
    return S_OK;
}

HRESULT CTavexAnalysisBase::RunFrame(CTavexAnalysisResult** ppResult)
{
    *ppResult = nullptr;
    if (!IsConfigured())
        return TAVEX_E_ANALYSIS_NOT_CONFIGURED;
    CTavexAnalysisResult* result = new (std::nothrow) CTavexAnalysisResult;
    if (!result)
        return E_FAIL;

    // Texts of the default language.
    CComBSTR name;
    CComBSTR description;
    CComBSTR units;
    if (FAILED(GetName(0, &name)) || FAILED(GetDescription(0, &description)) || !GetUnits(0, &units) ||
        !result->SetName(name.ToCString()) || !result->SetDescription(description.ToCString()) ||
        !result->SetUnits(units.ToCString())) {
        result->Release();
        return E_FAIL;
    }

    std::vector<ITavexTaskInfo*> tasks;
    if (!m_pTool->CopyTasks(tasks)) {
        result->Release();
        return E_FAIL;
    }
    bool failed = false;
    // Nothing read in an earlier run is trusted: the study may have changed.
    m_streams->Clear();
    // Tasks are computed a recording at a time, so each recording's streams
    // are read once however its tasks are grouped (a group usually holds one
    // task of every recording); the values are added in the tasks' order.
    std::vector<CTaskValue> values(tasks.size());
    std::vector<double> numbers;
    std::size_t vectors = 0;
    {
        // SetVectorValue reaches the task being computed only in this block,
        // however it is left.
        struct CComputing {
            CTavexAnalysisBase& analysis;
            ~CComputing()
            {
                analysis.m_computing = nullptr;
                analysis.m_runNumbers = nullptr;
            }
        } computing{*this};
        m_runNumbers = &numbers;
        for (std::size_t i : RecordingOrder(tasks)) {
            VARIANT value;
            VariantInit(&value);
            m_computing = &values[i];
            try {
                values[i].computed = ComputeTask(tasks[i], &value);
                KeepValue(value, values[i], numbers);
            } catch (const std::bad_alloc&) {
                values[i].computed = false;
            }
            m_computing = nullptr;
            vectors += values[i].vector ? 1 : 0;
            ClearValue(value);
        }
    }
    result->Reserve(tasks.size() - vectors, vectors, numbers.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        ITavexTaskInfo* task = tasks[i];
        int taskID = 0;
        int groupID = 0;
        int recordingID = 0;
        if (FAILED(task->GetTaskID(&taskID)) || FAILED(task->GetGroupID(&groupID)) ||
            FAILED(task->GetRecordingID(&recordingID)))
            failed = true;
        const CTaskValue& value = values[i];
        bool added = false;
        if (value.computed && value.valid) {
            added = value.vector ? result->AddTaskNumbers(taskID, groupID, recordingID,
                                                          std::span<const double>(numbers).subspan(value.first,
                                                                                                    value.count))
                                 : result->AddTaskNumber(taskID, groupID, recordingID, value.number);
        }
        if (!added)
            failed = true;
        task->Release();
    }
    m_streams->Clear();
    if (failed) {
        result->Release();
        return E_FAIL;
    }
    *ppResult = result;
    return S_OK;
}

STDMETHODIMP CTavexAnalysisBase::GetToolID(GUID* pToolID)
{
    return m_pTool->GetToolID(pToolID);
}

ITavexHostProject* CTavexAnalysisBase::Project() const
{
    return m_pTool->Project();
}

bool CTavexAnalysisBase::CollectAppTags(ITavexRecording* recording)
{
    m_arrAppTags.clear();
    if (!m_bSelectedApps || !recording)
        return true;
    for (const CString& name : m_arrAppNames) {
        CComBSTR bstrName(name);
        VARIANT tags;
        VariantInit(&tags);
        if (SUCCEEDED(recording->GetAppTags(bstrName, VARIANT_TRUE, &tags)) && tags.vt == (VT_ARRAY | VT_I4)) {
            std::vector<LONGLONG> values;
            if (ReadIntArray(tags.parray, VT_I4, values)) {
                for (LONGLONG tag : values)
                    m_arrAppTags.push_back(static_cast<int>(tag));
            }
        }
        VariantClear(&tags);
    }
    return true;
}

bool CTavexAnalysisBase::HasAppTag(int tag) const
{
    return std::find(m_arrAppTags.begin(), m_arrAppTags.end(), tag) != m_arrAppTags.end();
}

void CTavexAnalysisBase::KeepValue(const VARIANT& value, CTaskValue& kept, std::vector<double>& numbers)
{
    // What the result takes: a VT_R8, or a one-dimensional VT_R8 array; an
    // empty value keeps what SetVectorValue gave.
    if (value.vt == VT_R8) {
        kept.valid = true;
        kept.vector = false;
        kept.number = value.dblVal;
        return;
    }
    if (value.vt != (VT_ARRAY | VT_R8))
        return;
    kept.vector = kept.valid = false;
    CDoubleArrayData data(value.parray);
    if (!data.Valid())
        return;
    kept.first = numbers.size();
    numbers.insert(numbers.end(), data.begin(), data.end());
    kept.count = data.Size();
    kept.vector = kept.valid = true;
}

void CTavexAnalysisBase::ClearValue(VARIANT& value)
{
    // A plain number holds nothing to free: most tasks give one.
    if (value.vt == VT_R8 || value.vt == VT_EMPTY) {
        value.vt = VT_EMPTY;
        return;
    }
    VariantClear(&value);
}

bool CTavexAnalysisBase::SetVectorValue(VARIANT* value, const std::vector<double>& numbers)
{
    if (!value)
        return false;
    if (!m_computing || !m_runNumbers)
        return SetVector(value, numbers);
    // Straight into the run's list, rather than into an array the frame
    // would only read back.
    if (value->vt != VT_EMPTY)
        VariantClear(value);
    m_computing->first = m_runNumbers->size();
    m_runNumbers->insert(m_runNumbers->end(), numbers.begin(), numbers.end());
    m_computing->count = numbers.size();
    m_computing->vector = m_computing->valid = true;
    return true;
}
