// CComVariant: a VARIANT that owns its value, with the template library's
// semantics (constructors and assignments for each type, Clear, Copy,
// Attach/Detach, ChangeType). A failed allocation leaves VT_ERROR holding
// E_OUTOFMEMORY, as there.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>

class CComVariant : public tagVARIANT
{
public:
    CComVariant() noexcept { ::VariantInit(this); }
    ~CComVariant() { Clear(); }

    CComVariant(const VARIANT& varSrc);
    CComVariant(const CComVariant& varSrc);
    CComVariant(CComVariant&& varSrc) noexcept;
    CComVariant(LPCOLESTR lpszSrc);
    CComVariant(LPCSTR lpszSrc); // ANSI code page text
    CComVariant(const CComBSTR& bstrSrc);
    CComVariant(const CString& strSrc);
    CComVariant(bool bSrc);
    // VT_I4, VT_INT or VT_ERROR.
    CComVariant(int nSrc, VARTYPE vtSrc = VT_I4);
    CComVariant(BYTE nSrc);
    CComVariant(short nSrc);
    CComVariant(char cSrc);
    CComVariant(unsigned short nSrc);
    // VT_UI4 or VT_UINT.
    CComVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4);
    CComVariant(LONGLONG nSrc);
    CComVariant(ULONGLONG nSrc);
    CComVariant(float fltSrc);
    // VT_R8 or VT_DATE.
    CComVariant(double dblSrc, VARTYPE vtSrc = VT_R8);
    CComVariant(CY cySrc);
    CComVariant(IDispatch* pSrc);
    CComVariant(IUnknown* pSrc);
    // VT_ARRAY with the array's element type, holding a copy.
    CComVariant(const SAFEARRAY* pSrc);

    CComVariant& operator=(const CComVariant& varSrc);
    CComVariant& operator=(CComVariant&& varSrc) noexcept;
    CComVariant& operator=(const VARIANT& varSrc);
    CComVariant& operator=(LPCOLESTR lpszSrc);
    CComVariant& operator=(LPCSTR lpszSrc);
    CComVariant& operator=(const CComBSTR& bstrSrc);
    CComVariant& operator=(const CString& strSrc);
    CComVariant& operator=(bool bSrc);
    CComVariant& operator=(int nSrc);
    CComVariant& operator=(BYTE nSrc);
    CComVariant& operator=(short nSrc);
    CComVariant& operator=(char cSrc);
    CComVariant& operator=(unsigned short nSrc);
    CComVariant& operator=(unsigned int nSrc);
    CComVariant& operator=(LONGLONG nSrc);
    CComVariant& operator=(ULONGLONG nSrc);
    CComVariant& operator=(float fltSrc);
    CComVariant& operator=(double dblSrc);
    CComVariant& operator=(CY cySrc);
    CComVariant& operator=(IDispatch* pSrc);
    CComVariant& operator=(IUnknown* pSrc);
    CComVariant& operator=(const SAFEARRAY* pSrc);

    // Same type and same value (BSTRs over their whole length, interfaces
    // and arrays by pointer); VT_EMPTY equals VT_EMPTY, VT_NULL VT_NULL.
    bool operator==(const VARIANT& varSrc) const;
    bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

    HRESULT Clear() { return ::VariantClear(this); }
    HRESULT Copy(const VARIANT* pSrc) { return ::VariantCopy(this, pSrc); }
    // Only for VT_BSTR (DISP_E_TYPEMISMATCH otherwise); the copy keeps the
    // byte length.
    HRESULT CopyTo(BSTR* pstrDest) const;
    // Takes pSrc's value without copying and leaves pSrc VT_EMPTY.
    HRESULT Attach(VARIANT* pSrc);
    // Hands the value to pDest (cleared first) and becomes VT_EMPTY.
    HRESULT Detach(VARIANT* pDest);
    // Converts this variant in place, or pSrc into this variant.
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = nullptr);

private:
    void SetText(const OLECHAR* text, UINT length);
    void SetError(HRESULT hr);
    // Clears unless the variant already has type t.
    void Retype(VARTYPE t);
};
