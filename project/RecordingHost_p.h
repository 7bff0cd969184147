// Small helpers of the recording's component faces: texts handed to the
// plug-ins as BSTRs with the length check, and the one-dimensional arrays
// of the interface convention.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>
#include <platform/win/CString.h>

#include <vector>

namespace tavex::project {

// A copy whose length differs from the text's counts as an allocation
// failure: freed, out null, E_OUTOFMEMORY.
inline HRESULT CopyToBstr(const CString& text, BSTR* out)
{
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (!*out || SysStringLen(*out) != static_cast<UINT>(text.GetLength())) {
        SysFreeString(*out);
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// VT_ARRAY | vt over a new vector with lower bound 0; null when it cannot be made.
template <class T> SAFEARRAY* MakeVector(VARTYPE vt, const std::vector<T>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
    if (!array)
        return nullptr;
    if (values.empty())
        return array;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    T* items = static_cast<T*>(data);
    for (std::size_t i = 0; i < values.size(); ++i)
        items[i] = values[i];
    SafeArrayUnaccessData(array);
    return array;
}

inline void SetI8(VARIANT* variant, LONGLONG value)
{
    VariantInit(variant);
    variant->vt = VT_I8;
    variant->llVal = value;
}

} // namespace tavex::project
