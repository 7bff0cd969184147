// Option blobs for tests and benchmarks, written field by field: a VT_BSTR
// whose bytes are the fields, little-endian, texts as a length and UTF-16.
#pragma once

#include <platform/com/ComVariant.h>
#include <platform/win/CString.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tavex::analysis::testing {

// An option blob: a VT_BSTR whose bytes are the fields.
class CBlob
{
public:
    CBlob& Dword(DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
        return *this;
    }
    CBlob& Byte(BYTE value)
    {
        bytes.push_back(value);
        return *this;
    }
    CBlob& Text(const char16_t* text)
    {
        const CString units(text);
        Dword(static_cast<DWORD>(units.GetLength()));
        for (int i = 0; i < units.GetLength(); ++i) {
            bytes.push_back(static_cast<BYTE>(units.GetAt(i) & 0xFF));
            bytes.push_back(static_cast<BYTE>(units.GetAt(i) >> 8));
        }
        return *this;
    }
    CBlob& Texts(std::initializer_list<const char16_t*> texts)
    {
        Dword(static_cast<DWORD>(texts.size()));
        for (const char16_t* text : texts)
            Text(text);
        return *this;
    }
    // The first n bytes.
    CBlob Cut(std::size_t n) const
    {
        CBlob cut;
        cut.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
        return cut;
    }
    CComVariant Variant() const
    {
        CComVariant variant;
        variant.vt = VT_BSTR;
        variant.bstrVal =
            SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<UINT>(bytes.size()));
        return variant;
    }

    std::vector<BYTE> bytes;
};

} // namespace tavex::analysis::testing
