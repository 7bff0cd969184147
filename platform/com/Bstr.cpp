/*
 * Builds length-prefixed strings on malloc and wraps them in an owning class. A BSTR points at its
 * text, with the byte length stored just before it, so freeing and measuring step back from the
 * pointer and work only on strings made here. Allocate is where each new block comes from.
 * CComBSTR holds one such string or null, and its copying assignments and appends build the new
 * string before freeing the old one, because the source may lie inside it. Lengths come from the
 * prefix, so text may contain zero units.
 */
#include <platform/com/Bstr.h>

#include <QChar>

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Below the largest signed 32-bit value, so a stored length can be cast to int without turning
// negative.
constexpr UINT kMaxByteLength = 0x7FFFFFF0u;

UINT TextLength(const OLECHAR* s)
{
    UINT n = 0;
    if (s) {
        while (s[n])
            ++n;
    }
    return n;
}

// One block: byte length, data, zero padding up to an even size and a zero
// unit. Every byte after the data is zero, so an odd length still ends in a
// terminated unit.
BSTR Allocate(const void* data, UINT byteLength)
{
    if (byteLength > kMaxByteLength)
        return nullptr;
    // Rounds up to an even size: 5 bytes become 6, 4 stay 4. For 5 bytes the final memset then
    // clears one padding byte and the terminator.
    const std::size_t padded = (static_cast<std::size_t>(byteLength) + 1) & ~std::size_t(1);
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(DWORD) + padded + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const DWORD prefix = byteLength;
    std::memcpy(block, &prefix, sizeof prefix);
    unsigned char* text = block + sizeof(DWORD);
    if (data)
        std::memcpy(text, data, byteLength);
    else
        std::memset(text, 0, byteLength);
    std::memset(text + byteLength, 0, padded - byteLength + sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(text);
}

// b must be non-null and the exact pointer Allocate returned, not one further into the text.
unsigned char* BlockOf(BSTR b)
{
    return reinterpret_cast<unsigned char*>(b) - sizeof(DWORD);
}

} // namespace

BSTR SysAllocString(LPCOLESTR psz)
{
    // Null stays null, while an empty text yields an allocated string of length zero.
    if (!psz)
        return nullptr;
    return SysAllocStringLen(psz, TextLength(psz));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len)
{
    // Checked by division before multiplying, as a huge len times the unit size could wrap to a
    // small allocation. A null strIn gives len zero units.
    if (len > kMaxByteLength / sizeof(OLECHAR))
        return nullptr;
    return Allocate(strIn, len * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    return Allocate(psz, len);
}

// A null psz counts as length 0 and leaves an empty string, not a null one.
INT SysReAllocString(BSTR* pbstr, LPCOLESTR psz)
{
    return SysReAllocStringLen(pbstr, psz, TextLength(psz));
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len)
{
    if (!pbstr)
        return FALSE;
    // The source may lie inside the old string: copy before freeing.
    BSTR fresh = SysAllocStringLen(psz, len);
    // On failure the caller's old string is still in place and still valid.
    if (!fresh)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    DWORD prefix;
    std::memcpy(&prefix, BlockOf(bstr), sizeof prefix);
    return prefix;
}

// Whole units only: an odd length of 5 bytes counts as 2.
UINT SysStringLen(BSTR pbstr)
{
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}

CString CStringFromBSTR(BSTR bstr)
{
    if (!bstr)
        return CString();
    return CString(bstr, static_cast<int>(SysStringLen(bstr)));
}

BSTR AllocSysString(const CString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.qt().utf16()), static_cast<UINT>(text.GetLength()));
}

// CComBSTR

CComBSTR::CComBSTR(int nSize)
{
    if (nSize > 0)
        m_str = SysAllocStringLen(nullptr, static_cast<UINT>(nSize));
}

// Copies exactly nSize units without stopping at a terminator, so sz must have that many. A count
// of zero or less allocates nothing.
CComBSTR::CComBSTR(int nSize, LPCOLESTR sz)
{
    if (nSize > 0)
        m_str = SysAllocStringLen(sz, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(LPCOLESTR pSrc) : m_str(SysAllocString(pSrc)) {}

CComBSTR::CComBSTR(LPCSTR pSrc)
{
    if (pSrc)
        m_str = AllocSysString(CString::FromAnsi(pSrc));
}

CComBSTR::CComBSTR(const CString& src) : m_str(AllocSysString(src)) {}

CComBSTR::CComBSTR(REFGUID guid)
{
    // A GUID in braces is 38 characters, plus the terminator.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    m_str = SysAllocString(text);
}

CComBSTR::CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}

CComBSTR::CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str)
{
    src.m_str = nullptr;
}

CComBSTR::~CComBSTR()
{
    SysFreeString(m_str);
}

CComBSTR& CComBSTR::operator=(const CComBSTR& src)
{
    if (m_str != src.m_str) {
        BSTR fresh = src.Copy();
        SysFreeString(m_str);
        m_str = fresh;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& src) noexcept
{
    // operator& is overloaded to hand out m_str and asserts that it is empty, so std::addressof is
    // needed to get the object's own address.
    if (this != std::addressof(src)) {
        SysFreeString(m_str);
        m_str = src.m_str;
        src.m_str = nullptr;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR pSrc)
{
    // Assigning the string to itself is skipped, which also keeps any text behind an embedded zero
    // that SysAllocString would cut off. A pointer further into m_str works too, as the copy is
    // made before the free.
    if (pSrc != m_str) {
        BSTR fresh = SysAllocString(pSrc);
        SysFreeString(m_str);
        m_str = fresh;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCSTR pSrc)
{
    BSTR fresh = pSrc ? AllocSysString(CString::FromAnsi(pSrc)) : nullptr;
    SysFreeString(m_str);
    m_str = fresh;
    return *this;
}

CComBSTR& CComBSTR::operator=(const CString& src)
{
    BSTR fresh = AllocSysString(src);
    SysFreeString(m_str);
    m_str = fresh;
    return *this;
}

BSTR* CComBSTR::operator&()
{
    // The callee writes a new pointer through the result, so a string still held here would leak.
    // Call Empty() first to reuse the object.
    assert(!m_str);
    return &m_str;
}

BSTR CComBSTR::Copy() const
{
    if (!m_str)
        return nullptr;
    // Copies by byte length, so embedded zeros and an odd last byte survive.
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), SysStringByteLen(m_str));
}

HRESULT CComBSTR::CopyTo(BSTR* pbstr) const
{
    if (!pbstr)
        return E_POINTER;
    *pbstr = Copy();
    // A null source legitimately copies to null; only a null result from a non-null source means
    // that memory ran out.
    if (m_str && !*pbstr)
        return E_OUTOFMEMORY;
    return S_OK;
}

void CComBSTR::Attach(BSTR src)
{
    // Takes ownership of src. Attaching the string already held must do nothing, or it would be
    // freed and then kept.
    if (m_str != src) {
        SysFreeString(m_str);
        m_str = src;
    }
}

// Ownership passes to the caller, who must free the string.
BSTR CComBSTR::Detach()
{
    BSTR s = m_str;
    m_str = nullptr;
    return s;
}

void CComBSTR::Empty()
{
    SysFreeString(m_str);
    m_str = nullptr;
}

HRESULT CComBSTR::Append(const CComBSTR& src)
{
    return AppendBSTR(src.m_str);
}

HRESULT CComBSTR::Append(LPCOLESTR lpsz)
{
    return Append(lpsz, static_cast<int>(TextLength(lpsz)));
}

HRESULT CComBSTR::Append(LPCOLESTR lpsz, int nLen)
{
    if (nLen < 0)
        return E_INVALIDARG;
    return AppendBytes(reinterpret_cast<const char*>(lpsz), nLen * static_cast<int>(sizeof(OLECHAR)));
}

HRESULT CComBSTR::Append(OLECHAR ch)
{
    return Append(&ch, 1);
}

HRESULT CComBSTR::Append(LPCSTR lpsz)
{
    if (!lpsz)
        return S_OK;
    const CComBSTR wide(lpsz);
    return AppendBSTR(wide.m_str);
}

HRESULT CComBSTR::AppendBSTR(BSTR p)
{
    if (!p)
        return S_OK;
    return AppendBytes(reinterpret_cast<const char*>(p), static_cast<int>(SysStringByteLen(p)));
}

HRESULT CComBSTR::AppendBytes(const char* lpsz, int nLen)
{
    if (nLen < 0)
        return E_INVALIDARG;
    // Appending zero bytes to an existing string changes nothing, but on a null one it goes on and
    // makes an empty string. A null lpsz leaves even a null string as it is.
    if (!lpsz || (m_str && nLen == 0))
        return S_OK;
    const UINT oldBytes = SysStringByteLen(m_str);
    // Summed in 64 bits so the total cannot wrap before it is compared.
    if (static_cast<unsigned long long>(oldBytes) + static_cast<unsigned>(nLen) > kMaxByteLength)
        return E_OUTOFMEMORY;
    BSTR fresh = SysAllocStringByteLen(nullptr, oldBytes + static_cast<UINT>(nLen));
    if (!fresh)
        return E_OUTOFMEMORY;
    auto* bytes = reinterpret_cast<char*>(fresh);
    if (m_str)
        std::memcpy(bytes, m_str, oldBytes);
    // lpsz may point into m_str, which is still alive here.
    std::memcpy(bytes + oldBytes, lpsz, static_cast<std::size_t>(nLen));
    SysFreeString(m_str);
    m_str = fresh;
    return S_OK;
}

CComBSTR& CComBSTR::operator+=(const CComBSTR& src)
{
    // The result code is dropped; a caller that must notice a failed append uses Append, which
    // leaves the old text in place.
    AppendBSTR(src.m_str);
    return *this;
}

CComBSTR& CComBSTR::operator+=(LPCOLESTR lpsz)
{
    Append(lpsz);
    return *this;
}

HRESULT CComBSTR::ToLower()
{
    // Converts in place, one UTF-16 unit to one unit, so the length stays the same and characters
    // made of surrogate pairs are left unchanged.
    for (UINT i = 0, n = Length(); i < n; ++i)
        m_str[i] = QChar(m_str[i]).toLower().unicode();
    return S_OK;
}

HRESULT CComBSTR::ToUpper()
{
    for (UINT i = 0, n = Length(); i < n; ++i)
        m_str[i] = QChar(m_str[i]).toUpper().unicode();
    return S_OK;
}

bool CComBSTR::LoadString(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        return false;
    *this = text;
    return m_str != nullptr;
}

// Compares bytes by stored length, so null equals an empty string.
bool CComBSTR::operator==(const CComBSTR& other) const
{
    const UINT n = SysStringByteLen(m_str);
    if (n != SysStringByteLen(other.m_str))
        return false;
    return n == 0 || std::memcmp(m_str, other.m_str, n) == 0;
}

// Orders by unit value, not by language rules; a prefix comes first, so "ab" < "abc".
bool CComBSTR::operator<(const CComBSTR& other) const
{
    const UINT a = Length();
    const UINT b = other.Length();
    for (UINT i = 0; i < a && i < b; ++i) {
        if (m_str[i] != other.m_str[i])
            return m_str[i] < other.m_str[i];
    }
    return a < b;
}

bool CComBSTR::operator==(LPCOLESTR text) const
{
    // Unlike the comparison of two CComBSTR, null here equals only null, not an empty text.
    if (!m_str || !text)
        return !m_str && !text;
    UINT i = 0;
    // Stops at the first zero unit in m_str, so text behind an embedded zero is ignored. If text
    // ends first, the units differ and the loop stops there too.
    while (m_str[i] && m_str[i] == text[i])
        ++i;
    return m_str[i] == text[i];
}
