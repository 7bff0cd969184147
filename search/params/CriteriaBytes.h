// The byte pieces the criteria blobs share: little-endian u32 words,
// one-byte flags and UTF-16 texts led by their length in units; and the
// VT_UI1 array in which the host hands a blob to a stream and takes it back.
#pragma once

#include <platform/com/SafeArray.h>
#include <platform/win/CString.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace tavex::eventreaders::criteria_bytes {

inline void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

inline void PutText(std::vector<BYTE>& out, const CString& text)
{
    PutU32(out, static_cast<DWORD>(text.GetLength()));
    const LPCWSTR units = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<BYTE>(units[i] & 0xFF));
        out.push_back(static_cast<BYTE>(units[i] >> 8));
    }
}

inline void PutTexts(std::vector<BYTE>& out, const std::vector<CString>& texts)
{
    PutU32(out, static_cast<DWORD>(texts.size()));
    for (const CString& text : texts)
        PutText(out, text);
}

// A read cursor that refuses to step past the end: every read answers
// whether the bytes were there.
class Reader
{
public:
    Reader(const BYTE* data, std::size_t size) : m_data(data), m_left(size) {}

    std::size_t Left() const { return m_left; }
    bool U32(DWORD* v)
    {
        if (m_left < 4)
            return false;
        std::memcpy(v, m_data, 4);
        Skip(4);
        return true;
    }
    bool Flag(bool* v)
    {
        if (m_left < 1)
            return false;
        *v = *m_data != 0;
        Skip(1);
        return true;
    }
    bool Text(CString* text)
    {
        DWORD length = 0;
        // As a count of units against the bytes left: no product that can wrap.
        if (!U32(&length) || length > m_left / 2)
            return false;
        QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (DWORD i = 0; i < length; ++i) {
            WORD unit;
            std::memcpy(&unit, m_data + 2 * static_cast<std::size_t>(i), 2);
            units[static_cast<qsizetype>(i)] = QChar(unit);
        }
        Skip(2 * static_cast<std::size_t>(length));
        *text = CString(std::move(units));
        return true;
    }
    // Each text takes at least its length word, so a count the bytes cannot
    // hold fails at the first text that is not there.
    bool Texts(std::vector<CString>* texts)
    {
        DWORD count = 0;
        if (!U32(&count) || count > m_left / 4)
            return false;
        texts->clear();
        for (DWORD i = 0; i < count; ++i) {
            CString text;
            if (!Text(&text))
                return false;
            texts->push_back(std::move(text));
        }
        return true;
    }

private:
    void Skip(std::size_t bytes)
    {
        m_data += bytes;
        m_left -= bytes;
    }
    const BYTE* m_data;
    std::size_t m_left;
};

// The bytes of a blob the host hands over: E_INVALIDARG unless a
// one-dimensional VT_UI1 array of at least the version word. On success the
// array's data is accessed; the caller unaccesses it.
inline HRESULT AccessBlob(SAFEARRAY* blob, const BYTE** data, std::size_t* size)
{
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetVartype(blob, &vt)) || vt != VT_UI1 || SafeArrayGetDim(blob) != 1 ||
        FAILED(SafeArrayGetLBound(blob, 1, &lower)) || FAILED(SafeArrayGetUBound(blob, 1, &upper)))
        return E_INVALIDARG;
    const LONGLONG bytes = static_cast<LONGLONG>(upper) - lower + 1;
    if (bytes < 4)
        return E_INVALIDARG;
    void* access = nullptr;
    if (FAILED(SafeArrayAccessData(blob, &access)))
        return E_INVALIDARG;
    *data = static_cast<const BYTE*>(access);
    *size = static_cast<std::size_t>(bytes);
    return S_OK;
}

// A VT_UI1 array of the bytes for the host.
inline HRESULT MakeBlob(const std::vector<BYTE>& bytes, SAFEARRAY** ppBlob)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    *ppBlob = array;
    return S_OK;
}

} // namespace tavex::eventreaders::criteria_bytes
