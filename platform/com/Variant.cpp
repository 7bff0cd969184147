#include <platform/com/Dispatch.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant_p.h>

#include <cstring>

namespace tavex::com {

ULONG ScalarSize(VARTYPE base)
{
    switch (base) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

bool IsValidVartype(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & ~VT_TYPEMASK;
    if (flags & ~(VT_ARRAY | VT_BYREF))
        return false;
    if (base == VT_EMPTY || base == VT_NULL)
        return flags == 0;
    if (base == VT_VARIANT)
        return flags != 0;
    return ScalarSize(base) != 0;
}

} // namespace tavex::com

using tavex::com::IsValidVartype;

namespace {

BSTR CopyBstr(BSTR s)
{
    return s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
}

// Deep copy of src into dest, which holds nothing yet; dest stays VT_EMPTY
// on failure.
HRESULT CopyInto(VARIANT* dest, const VARIANT* src)
{
    *dest = *src;
    if (src->vt & VT_BYREF)
        return S_OK;
    HRESULT hr = S_OK;
    if (src->vt & VT_ARRAY) {
        hr = SafeArrayCopy(src->parray, &dest->parray);
    } else if (src->vt == VT_BSTR) {
        dest->bstrVal = CopyBstr(src->bstrVal);
        if (src->bstrVal && !dest->bstrVal)
            hr = E_OUTOFMEMORY;
    } else if (src->vt == VT_UNKNOWN) {
        if (src->punkVal)
            src->punkVal->AddRef();
    } else if (src->vt == VT_DISPATCH) {
        if (src->pdispVal)
            src->pdispVal->AddRef();
    }
    if (FAILED(hr))
        VariantInit(dest);
    return hr;
}

} // namespace

void VariantInit(VARIANTARG* pvarg)
{
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = 0;
    pvarg->wReserved2 = 0;
    pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (!IsValidVartype(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr))
                return hr;
        } else if (pvarg->vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (pvarg->vt == VT_UNKNOWN) {
            if (pvarg->punkVal)
                pvarg->punkVal->Release();
        } else if (pvarg->vt == VT_DISPATCH) {
            if (pvarg->pdispVal)
                pvarg->pdispVal->Release();
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (pvargDest == pvargSrc)
        return S_OK;
    if (!IsValidVartype(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    // Copy first: the source may live inside what the destination owns.
    VARIANT copy;
    HRESULT hr = CopyInto(&copy, pvargSrc);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    if (!IsValidVartype(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    if (!pvargSrc->byref)
        return E_INVALIDARG;
    const VARTYPE vt = pvargSrc->vt & ~VT_BYREF;
    if (vt == VT_VARIANT) {
        const VARIANT* inner = pvargSrc->pvarVal;
        if (inner->vt & VT_BYREF)
            return E_INVALIDARG;
        return VariantCopy(pvarDest, inner);
    }
    // A by-value view of the pointed-to value, then an ordinary deep copy.
    VARIANT view;
    VariantInit(&view);
    view.vt = vt;
    if (vt & VT_ARRAY)
        view.parray = *pvargSrc->pparray;
    else
        std::memcpy(&view.llVal, pvargSrc->byref, tavex::com::ScalarSize(vt));
    return VariantCopy(pvarDest, &view);
}
