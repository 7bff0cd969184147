// Helpers of the marker and task events.
#pragma once

#include <eventreaders/ModuleState.h>

#include <platform/com/SafeArray.h>
#include <platform/win/Time.h>

namespace tavex::eventreaders {

// A copy of the text into *out; failCode when the copy cannot be made.
inline HRESULT CopyText(const CString& text, BSTR* out, HRESULT failCode)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *out ? S_OK : failCode;
}

inline HRESULT LoadColumnText(ULONG localeID, UINT id, BSTR* out)
{
    return LoadLocalizedBSTR(id, LanguageOfLocale(localeID), out);
}

// A VT_ARRAY | VT_I8 of the times, lower bound 0.
inline HRESULT TimeArray(const LONGLONG* times, std::size_t count, VARIANT* out)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(count));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    for (std::size_t i = 0; i < count; ++i)
        static_cast<LONGLONG*>(data)[i] = times[i];
    SafeArrayUnaccessData(array);
    VariantInit(out);
    out->vt = VT_ARRAY | VT_I8;
    out->parray = array;
    return S_OK;
}

inline void PutI8(VARIANT* out, LONGLONG value)
{
    VariantInit(out);
    out->vt = VT_I8;
    out->llVal = value;
}

// A creation time (seconds since 1970) as a local date.
inline void PutLocalDate(VARIANT* out, LONGLONG secondsSince1970)
{
    VariantInit(out);
    out->vt = VT_DATE;
    out->date = COleDateTime(static_cast<time_t>(secondsSince1970));
}

} // namespace tavex::eventreaders
