/*
 * Builds BSTRs and one-dimensional SAFEARRAYs for callers that then own them. Each array is
 * allocated by AllocVector, filled while its data is locked, unlocked, and only then stored in
 * out.
 */
#include <project/ComArrays_p.h>

#include <new>

namespace tavex::project {

namespace {

HRESULT AllocVector(VARTYPE vt, std::size_t count, SAFEARRAY** out)
{
    SAFEARRAY* array = nullptr;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, 1, &array)) || !array)
        return E_OUTOFMEMORY;
    array->rgsabound[0].cElements = static_cast<ULONG>(count);
    array->rgsabound[0].lLbound = 0;
    if (FAILED(SafeArrayAllocData(array))) {
        // Only the descriptor exists at this point, so it alone is released.
        SafeArrayDestroyDescriptor(array);
        return E_OUTOFMEMORY;
    }
    *out = array;
    return S_OK;
}

} // namespace

HRESULT CopyToBstr(const CString& text, BSTR* out)
{
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    // The length is compared as well as the pointer, so a text that was cut short counts as a
    // failure.
    if (!*out || SysStringLen(*out) != static_cast<UINT>(text.GetLength())) {
        SysFreeString(*out);
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT MakeBstrArray(const std::vector<CString>& texts, SAFEARRAY** out)
{
    SAFEARRAY* array = nullptr;
    if (FAILED(AllocVector(VT_BSTR, texts.size(), &array)))
        return E_OUTOFMEMORY;
    BSTR* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Destroying the array frees the strings copied so far; slots not yet filled are null,
        // which is valid for a BSTR.
        if (FAILED(CopyToBstr(texts[i], &data[i]))) {
            SafeArrayUnaccessData(array);
            SafeArrayDestroy(array);
            return E_OUTOFMEMORY;
        }
    }
    SafeArrayUnaccessData(array);
    *out = array;
    return S_OK;
}

// The data is written as LONG, so vt must be a type with four-byte elements.
HRESULT MakeLongArray(VARTYPE vt, const std::vector<LONG>& values, SAFEARRAY** out)
{
    SAFEARRAY* array = nullptr;
    if (FAILED(AllocVector(vt, values.size(), &array)))
        return E_OUTOFMEMORY;
    LONG* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
        SafeArrayDestroy(array);
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        data[i] = values[i];
    SafeArrayUnaccessData(array);
    *out = array;
    return S_OK;
}

HRESULT MakeRangeArray(int first, int last, SAFEARRAY** out)
{
    std::vector<LONG> values;
    try {
        // For 3 to 5 this collects 3, 4, 5.
        for (int value = first; value <= last; ++value)
            values.push_back(value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return MakeLongArray(VT_I4, values, out);
}

} // namespace tavex::project
