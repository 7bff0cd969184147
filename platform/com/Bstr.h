// BSTR: counted wide text laid out as on the original platform, a 4-byte
// byte length in front of the pointer and a zero unit after the data. The
// length, not the first zero, is the end: option blobs travel as BSTRs with
// embedded zero units and odd byte lengths.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

BSTR SysAllocString(LPCOLESTR psz);
// len units; a null psz leaves them zero.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len);
// len bytes, kept exactly (SysStringByteLen gives len back, odd or not).
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
INT SysReAllocString(BSTR* pbstr, LPCOLESTR psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

// The whole BSTR, embedded zeros included.
CString CStringFromBSTR(BSTR bstr);
// The class library's CString::AllocSysString.
BSTR AllocSysString(const CString& text);

class CComBSTR
{
public:
    CComBSTR() noexcept = default;
    explicit CComBSTR(int nSize);
    CComBSTR(int nSize, LPCOLESTR sz);
    CComBSTR(LPCOLESTR pSrc);
    CComBSTR(LPCSTR pSrc); // ANSI code page text
    CComBSTR(const CString& src);
    explicit CComBSTR(REFGUID guid); // braced COM form
    CComBSTR(const CComBSTR& src);
    CComBSTR(CComBSTR&& src) noexcept;
    ~CComBSTR();

    CComBSTR& operator=(const CComBSTR& src);
    CComBSTR& operator=(CComBSTR&& src) noexcept;
    CComBSTR& operator=(LPCOLESTR pSrc);
    CComBSTR& operator=(LPCSTR pSrc);
    CComBSTR& operator=(const CString& src);

    unsigned int Length() const { return SysStringLen(m_str); }
    unsigned int ByteLength() const { return SysStringByteLen(m_str); }
    operator BSTR() const { return m_str; }
    // For out parameters: the text must be empty, as it is overwritten
    // without being freed.
    BSTR* operator&();
    bool operator!() const { return m_str == nullptr; }

    BSTR Copy() const;
    HRESULT CopyTo(BSTR* pbstr) const;
    void Attach(BSTR src);
    BSTR Detach();
    void Empty();

    HRESULT Append(const CComBSTR& src);
    HRESULT Append(LPCOLESTR lpsz);
    HRESULT Append(LPCOLESTR lpsz, int nLen);
    HRESULT Append(OLECHAR ch);
    HRESULT Append(LPCSTR lpsz);
    HRESULT AppendBSTR(BSTR p);
    HRESULT AppendBytes(const char* lpsz, int nLen);
    CComBSTR& operator+=(const CComBSTR& src);
    CComBSTR& operator+=(LPCOLESTR lpsz);

    HRESULT ToLower();
    HRESULT ToUpper();
    bool LoadString(UINT nID);

    // Ordinal comparison over the whole length; a null BSTR equals "".
    // Against plain text: up to its zero, and null only equals null.
    bool operator==(const CComBSTR& other) const;
    bool operator!=(const CComBSTR& other) const { return !(*this == other); }
    bool operator<(const CComBSTR& other) const;
    bool operator==(LPCOLESTR text) const;
    bool operator!=(LPCOLESTR text) const { return !(*this == text); }
    bool operator==(std::nullptr_t) const { return m_str == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_str != nullptr; }

    CString ToCString() const { return CStringFromBSTR(m_str); }

    BSTR m_str = nullptr;
};
