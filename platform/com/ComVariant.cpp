/*
 * Gives a VARIANT value semantics: constructors start from VT_EMPTY, and assignments release the
 * old value before they store vt together with the matching union member. Values that own memory
 * or a reference (text, arrays, interfaces) are secured first and the old value is cleared
 * afterwards, so a source that belongs to this very variant survives. Constructors and assignments
 * return no HRESULT, so a failed one leaves VT_ERROR with the code in scode; callers that care
 * must look at vt. CopyTo, Attach, Detach and ChangeType report through their HRESULT instead.
 */
#include <platform/com/ComVariant.h>
#include <platform/com/Dispatch.h>

#include <cstring>

// Overwrites vt and scode without releasing anything, so the variant must already be empty or
// cleared; a BSTR still held here would leak.
void CComVariant::SetError(HRESULT hr)
{
    vt = VT_ERROR;
    scode = hr;
}

// Only for types that own nothing, because an equal type skips Clear. An int assigned to a VT_BSTR
// variant frees the string first; assigned to a VT_I4 variant it just overwrites lVal.
void CComVariant::Retype(VARTYPE t)
{
    if (vt != t) {
        Clear();
        vt = t;
    }
}

void CComVariant::SetText(const OLECHAR* text, UINT length)
{
    // Allocated before clearing: text may be this variant's own BSTR.
    BSTR fresh = text ? SysAllocStringLen(text, length) : nullptr;
    Clear();
    // A null text is not a failure: it becomes VT_BSTR with a null bstrVal. Only a null result for
    // real text means that memory ran out.
    if (text && !fresh) {
        SetError(E_OUTOFMEMORY);
        return;
    }
    vt = VT_BSTR;
    bstrVal = fresh;
}

CComVariant::CComVariant(const VARIANT& varSrc)
{
    ::VariantInit(this);
    const HRESULT hr = ::VariantCopy(this, &varSrc);
    if (FAILED(hr))
        SetError(hr);
}

CComVariant::CComVariant(const CComVariant& varSrc) : CComVariant(static_cast<const VARIANT&>(varSrc)) {}

// The base copy takes the bits, pointers included. The source is then reset with VariantInit
// rather than VariantClear, which would free the value that now belongs here.
CComVariant::CComVariant(CComVariant&& varSrc) noexcept : tagVARIANT(varSrc)
{
    ::VariantInit(&varSrc);
}

// VariantInit has to come first, here and in the other constructors that forward to an assignment:
// the assignment clears the old value and would otherwise act on an uninitialised vt.
CComVariant::CComVariant(LPCOLESTR lpszSrc)
{
    ::VariantInit(this);
    *this = lpszSrc;
}

CComVariant::CComVariant(LPCSTR lpszSrc)
{
    ::VariantInit(this);
    *this = lpszSrc;
}

CComVariant::CComVariant(const CComBSTR& bstrSrc)
{
    ::VariantInit(this);
    *this = bstrSrc;
}

CComVariant::CComVariant(const CString& strSrc)
{
    ::VariantInit(this);
    *this = strSrc;
}

CComVariant::CComVariant(bool bSrc)
{
    ::VariantInit(this);
    vt = VT_BOOL;
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int nSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    // A type that does not fit an int is refused, not converted: CComVariant(5, VT_BSTR) ends as
    // VT_ERROR with E_INVALIDARG, since 5 stored under VT_BSTR would later be freed as a pointer.
    if (vtSrc != VT_I4 && vtSrc != VT_INT && vtSrc != VT_ERROR) {
        SetError(E_INVALIDARG);
        return;
    }
    vt = vtSrc;
    lVal = nSrc;
}

CComVariant::CComVariant(BYTE nSrc)
{
    ::VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

CComVariant::CComVariant(short nSrc)
{
    ::VariantInit(this);
    vt = VT_I2;
    iVal = nSrc;
}

CComVariant::CComVariant(char cSrc)
{
    ::VariantInit(this);
    vt = VT_I1;
    cVal = cSrc;
}

CComVariant::CComVariant(unsigned short nSrc)
{
    ::VariantInit(this);
    vt = VT_UI2;
    uiVal = nSrc;
}

CComVariant::CComVariant(unsigned int nSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    if (vtSrc != VT_UI4 && vtSrc != VT_UINT) {
        SetError(E_INVALIDARG);
        return;
    }
    vt = vtSrc;
    ulVal = nSrc;
}

CComVariant::CComVariant(LONGLONG nSrc)
{
    ::VariantInit(this);
    vt = VT_I8;
    llVal = nSrc;
}

CComVariant::CComVariant(ULONGLONG nSrc)
{
    ::VariantInit(this);
    vt = VT_UI8;
    ullVal = nSrc;
}

CComVariant::CComVariant(float fltSrc)
{
    ::VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

CComVariant::CComVariant(double dblSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    if (vtSrc != VT_R8 && vtSrc != VT_DATE) {
        SetError(E_INVALIDARG);
        return;
    }
    vt = vtSrc;
    dblVal = dblSrc;
}

CComVariant::CComVariant(CY cySrc)
{
    ::VariantInit(this);
    vt = VT_CY;
    cyVal = cySrc;
}

CComVariant::CComVariant(IDispatch* pSrc)
{
    ::VariantInit(this);
    *this = pSrc;
}

CComVariant::CComVariant(IUnknown* pSrc)
{
    ::VariantInit(this);
    *this = pSrc;
}

CComVariant::CComVariant(const SAFEARRAY* pSrc)
{
    ::VariantInit(this);
    *this = pSrc;
}

CComVariant& CComVariant::operator=(const CComVariant& varSrc)
{
    // The cast selects the VARIANT overload; without it this operator would call itself forever.
    return *this = static_cast<const VARIANT&>(varSrc);
}

CComVariant& CComVariant::operator=(CComVariant&& varSrc) noexcept
{
    // Moving a variant onto itself must do nothing, as Clear would destroy the value before it is
    // copied.
    if (this != &varSrc) {
        Clear();
        std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&varSrc), sizeof(VARIANT));
        ::VariantInit(&varSrc);
    }
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& varSrc)
{
    if (this != &varSrc) {
        const HRESULT hr = ::VariantCopy(this, &varSrc);
        if (FAILED(hr)) {
            // SetError releases nothing, so whatever is still held goes first.
            Clear();
            SetError(hr);
        }
    }
    return *this;
}

CComVariant& CComVariant::operator=(LPCOLESTR lpszSrc)
{
    // Null and "" differ in storage: null gives a null bstrVal, "" an allocated BSTR of length 0.
    // operator== still treats the two as equal, because both have byte length 0.
    UINT n = 0;
    if (lpszSrc) {
        while (lpszSrc[n])
            ++n;
    }
    SetText(lpszSrc, n);
    return *this;
}

CComVariant& CComVariant::operator=(LPCSTR lpszSrc)
{
    // Null is handled before the conversion so that it stays a null BSTR, as in the wide overload.
    if (!lpszSrc) {
        SetText(nullptr, 0);
        return *this;
    }
    const CString wide = CString::FromAnsi(lpszSrc);
    return *this = wide;
}

CComVariant& CComVariant::operator=(const CComBSTR& bstrSrc)
{
    BSTR fresh = bstrSrc.Copy();
    Clear();
    // A null copy of a non-null string means that the allocation failed; a null source is valid
    // and gives VT_BSTR with a null pointer.
    if (bstrSrc.m_str && !fresh) {
        SetError(E_OUTOFMEMORY);
        return *this;
    }
    vt = VT_BSTR;
    bstrVal = fresh;
    return *this;
}

CComVariant& CComVariant::operator=(const CString& strSrc)
{
    // The length is passed along instead of being searched for, so a zero character inside the
    // string is kept.
    SetText(reinterpret_cast<const OLECHAR*>(strSrc.qt().utf16()), static_cast<UINT>(strSrc.GetLength()));
    return *this;
}

CComVariant& CComVariant::operator=(bool bSrc)
{
    Retype(VT_BOOL);
    // operator== compares VT_BOOL by its 16 bits, so true has to be stored as VARIANT_TRUE (-1)
    // and not as 1.
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
}

CComVariant& CComVariant::operator=(int nSrc)
{
    // The result is VT_I4 whatever was held before: assigning to a VT_INT or VT_ERROR variant
    // changes its type. Those types need the constructor's vtSrc.
    Retype(VT_I4);
    lVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(BYTE nSrc)
{
    Retype(VT_UI1);
    bVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(short nSrc)
{
    Retype(VT_I2);
    iVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(char cSrc)
{
    Retype(VT_I1);
    cVal = cSrc;
    return *this;
}

CComVariant& CComVariant::operator=(unsigned short nSrc)
{
    Retype(VT_UI2);
    uiVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(unsigned int nSrc)
{
    Retype(VT_UI4);
    ulVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(LONGLONG nSrc)
{
    Retype(VT_I8);
    llVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(ULONGLONG nSrc)
{
    Retype(VT_UI8);
    ullVal = nSrc;
    return *this;
}

CComVariant& CComVariant::operator=(float fltSrc)
{
    Retype(VT_R4);
    fltVal = fltSrc;
    return *this;
}

CComVariant& CComVariant::operator=(double dblSrc)
{
    // A VT_DATE variant becomes VT_R8 here; a date has to be built with the constructor's VT_DATE.
    Retype(VT_R8);
    dblVal = dblSrc;
    return *this;
}

CComVariant& CComVariant::operator=(CY cySrc)
{
    Retype(VT_CY);
    cyVal = cySrc;
    return *this;
}

CComVariant& CComVariant::operator=(IDispatch* pSrc)
{
    // AddRef first: pSrc may be the reference this variant holds.
    if (pSrc)
        pSrc->AddRef();
    Clear();
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    return *this;
}

CComVariant& CComVariant::operator=(IUnknown* pSrc)
{
    // As for IDispatch, the new reference is taken before the old one is dropped. A null pointer
    // is stored as VT_UNKNOWN, not VT_EMPTY.
    if (pSrc)
        pSrc->AddRef();
    Clear();
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    return *this;
}

CComVariant& CComVariant::operator=(const SAFEARRAY* pSrc)
{
    auto* source = const_cast<SAFEARRAY*>(pSrc);
    VARTYPE elementType = VT_EMPTY;
    SAFEARRAY* copy = nullptr;
    // A null array takes the error path and ends as VT_ERROR with E_INVALIDARG. The copy is made
    // before Clear because pSrc may be this variant's own parray.
    HRESULT hr = source ? ::SafeArrayGetVartype(source, &elementType) : E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = ::SafeArrayCopy(source, &copy);
    Clear();
    if (FAILED(hr)) {
        SetError(hr);
        return *this;
    }
    // The element type is kept in the low bits beside the array flag: an array of VT_I4 (3) gives
    // 0x2000 | 3 = 0x2003.
    vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    parray = copy;
    return *this;
}

// No conversion takes place, so VT_I4 5 and VT_I2 5 are unequal. The flags are tested before the
// switch, whose cases match plain types only.
bool CComVariant::operator==(const VARIANT& varSrc) const
{
    if (this == &varSrc)
        return true;
    if (vt != varSrc.vt)
        return false;
    // Comes before the array test because both flags can be set, and then the union holds a
    // reference. Only the addresses are compared, not what they point to.
    if (vt & VT_BYREF)
        return byref == varSrc.byref;
    if (vt & VT_ARRAY)
        return parray == varSrc.parray;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR: {
        // Lengths are in bytes, so text after an embedded zero and an odd last byte count too.
        // With n == 0 memcmp is skipped, as either pointer may be null.
        const UINT n = SysStringByteLen(bstrVal);
        return n == SysStringByteLen(varSrc.bstrVal) && (n == 0 || std::memcmp(bstrVal, varSrc.bstrVal, n) == 0);
    }
    case VT_I1:
    case VT_UI1:
        // Both sides have the same vt here, so signed and unsigned values can share one bitwise
        // comparison.
        return bVal == varSrc.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return uiVal == varSrc.uiVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return ulVal == varSrc.ulVal;
    case VT_R4:
        // Floating-point rules apply: two variants holding NaN are unequal, though a variant
        // always equals itself through the address test above.
        return fltVal == varSrc.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == varSrc.dblVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
        return ullVal == varSrc.ullVal;
    case VT_UNKNOWN:
        return punkVal == varSrc.punkVal;
    case VT_DISPATCH:
        return pdispVal == varSrc.pdispVal;
    default:
        // Types without a case are unequal even when their contents match.
        return false;
    }
}

// The caller owns the new string and frees it with SysFreeString. The previous *pstrDest is
// overwritten without being freed, and a type mismatch leaves it untouched. A null BSTR is copied
// as null with S_OK.
HRESULT CComVariant::CopyTo(BSTR* pstrDest) const
{
    if (!pstrDest)
        return E_POINTER;
    if (vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    *pstrDest = bstrVal ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bstrVal), SysStringByteLen(bstrVal)) : nullptr;
    if (bstrVal && !*pstrDest)
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT CComVariant::Attach(VARIANT* pSrc)
{
    if (!pSrc)
        return E_INVALIDARG;
    if (pSrc == this)
        return S_OK;
    // If the old value cannot be released, pSrc keeps its value and remains the owner.
    const HRESULT hr = Clear();
    if (FAILED(hr))
        return hr;
    std::memcpy(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
    // Changing vt is enough to give up ownership: a later VariantClear of pSrc finds nothing to
    // free.
    pSrc->vt = VT_EMPTY;
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* pDest)
{
    if (!pDest)
        return E_POINTER;
    if (pDest == this)
        return S_OK;
    // pDest must be an initialised VARIANT, since its old value is released by its vt. On failure
    // this variant keeps its value.
    const HRESULT hr = ::VariantClear(pDest);
    if (FAILED(hr))
        return hr;
    std::memcpy(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSrc)
{
    // With a null pSrc, source and destination are the same variant. A failure is only returned;
    // it is not turned into VT_ERROR as in the assignments.
    return ::VariantChangeType(this, pSrc ? pSrc : this, 0, vtNew);
}
