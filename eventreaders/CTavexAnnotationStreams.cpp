#include <eventreaders/AnnotationStreams_p.h>

#include <eventreaders/CTavexCapFile.h>
#include <eventreaders/ModuleState.h>

#include <utility/PathUtils.h>

#include <platform/com/SafeArray.h>
#include <platform/win/File.h>
#include <platform/win/Time.h>

namespace tavex::eventreaders {

bool OpenCaptureFile(CTavexCapFile& file, const CString& path, const char* kindName, DWORD* version, DWORD* count)
{
    DWORD kind = 0;
    if (path.IsEmpty() || !FileExists(path) ||
        !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary) ||
        !file.ReadHeader(&kind, version, count)) {
        qCWarning(lcEventReaders) << kindName << "file cannot be read:" << path.qt();
        return false;
    }
    return true;
}

HRESULT FirstTimeOf(const VARIANT& v, LONGLONG* time)
{
    if (v.vt == VT_I8) {
        *time = v.llVal;
        return S_OK;
    }
    if (v.vt != (VT_ARRAY | VT_I8) || !v.parray)
        return E_INVALIDARG;
    if (SafeArrayGetDim(v.parray) != 1)
        return E_INVALIDARG;
    LONG lower = 0;
    HRESULT hr = SafeArrayGetLBound(v.parray, 1, &lower);
    if (FAILED(hr))
        return hr;
    return SafeArrayGetElement(v.parray, &lower, time);
}

HRESULT TimesOf(const VARIANT& v, std::vector<LONGLONG>* times)
{
    times->clear();
    if (v.vt == VT_I8) {
        times->push_back(v.llVal);
        return S_OK;
    }
    if (v.vt != (VT_ARRAY | VT_I8) || !v.parray || SafeArrayGetDim(v.parray) != 1)
        return E_INVALIDARG;
    VARTYPE element = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetVartype(v.parray, &element)) || element != VT_I8 ||
        FAILED(SafeArrayGetLBound(v.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(v.parray, 1, &upper)))
        return E_INVALIDARG;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &data)))
        return E_INVALIDARG;
    const auto* values = static_cast<const LONGLONG*>(data);
    times->assign(values, values + (static_cast<LONGLONG>(upper) - lower + 1));
    SafeArrayUnaccessData(v.parray);
    return S_OK;
}

LONGLONG StartSeconds(DATE startDate)
{
    SYSTEMTIME local{};
    if (!VariantTimeToSystemTime(startDate, &local) || local.wYear < 1900)
        return 0;
    try {
        return static_cast<LONGLONG>(CTime(local).GetTime());
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

HRESULT StudyTaskIds(ITavexProject* project, std::vector<int>* ids)
{
    ids->clear();
    SAFEARRAY* array = nullptr;
    HRESULT hr = project->GetTaskIDs(&array);
    if (FAILED(hr) || !array)
        return FAILED(hr) ? hr : E_FAIL;
    LONG lower = 0, upper = -1;
    hr = SafeArrayGetLBound(array, 1, &lower);
    if (SUCCEEDED(hr))
        hr = SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; SUCCEEDED(hr) && i <= upper; ++i) {
        ULONG id = 0;
        hr = SafeArrayGetElement(array, &i, &id);
        if (SUCCEEDED(hr))
            ids->push_back(static_cast<int>(id));
    }
    SafeArrayDestroy(array);
    return hr;
}

} // namespace tavex::eventreaders
