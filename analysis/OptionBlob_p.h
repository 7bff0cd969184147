// Reading and writing the fields of an analysis option blob: 32-bit
// little-endian integers, single bytes, and strings as a unit count followed
// by that many UTF-16 units. Every read is checked against the bytes left,
// counts included, in 64-bit arithmetic, so no count in a stored blob can
// make a read run past its end.
#pragma once

#include <platform/win/CString.h>

#include <cstdint>
#include <vector>

namespace tavex::analysis {

class COptionWriter
{
public:
    void Dword(DWORD value);
    void Byte(BYTE value);
    void Text(const CString& text);
    void TextList(const std::vector<CString>& texts);
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

class COptionReader
{
public:
    COptionReader(const BYTE* data, UINT size) : m_data(data), m_left(data ? size : 0) {}

    std::size_t Left() const { return m_left; }
    bool Dword(DWORD& value);
    bool Int(int& value);
    bool Byte(BYTE& value);
    // A count, then the units; false (text untouched) when they run past the end.
    bool Text(CString& text);
    // A count, then that many texts; each text needs at least its count word.
    bool TextList(std::vector<CString>& texts);

private:
    const BYTE* m_data;
    std::size_t m_left;
};

} // namespace tavex::analysis
