#include <analysis/OptionBlob_p.h>

#include <cstring>

namespace tavex::analysis {

void COptionWriter::Dword(DWORD value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void COptionWriter::Byte(BYTE value)
{
    m_bytes.push_back(value);
}

void COptionWriter::Text(const CString& text)
{
    const int length = text.GetLength();
    Dword(static_cast<DWORD>(length));
    for (int i = 0; i < length; ++i) {
        const WCHAR unit = text.GetAt(i);
        m_bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
}

void COptionWriter::TextList(const std::vector<CString>& texts)
{
    Dword(static_cast<DWORD>(texts.size()));
    for (const CString& text : texts)
        Text(text);
}

bool COptionReader::Dword(DWORD& value)
{
    if (m_left < 4)
        return false;
    value = static_cast<DWORD>(m_data[0]) | (static_cast<DWORD>(m_data[1]) << 8) |
            (static_cast<DWORD>(m_data[2]) << 16) | (static_cast<DWORD>(m_data[3]) << 24);
    m_data += 4;
    m_left -= 4;
    return true;
}

bool COptionReader::Int(int& value)
{
    DWORD raw = 0;
    if (!Dword(raw))
        return false;
    value = static_cast<int>(raw);
    return true;
}

bool COptionReader::Byte(BYTE& value)
{
    if (m_left < 1)
        return false;
    value = *m_data++;
    --m_left;
    return true;
}

bool COptionReader::Text(CString& text)
{
    const BYTE* start = m_data;
    const std::size_t left = m_left;
    DWORD count = 0;
    if (!Dword(count) || static_cast<std::uint64_t>(count) * 2 > m_left) {
        m_data = start;
        m_left = left;
        return false;
    }
    std::vector<WCHAR> units(count);
    for (DWORD i = 0; i < count; ++i)
        units[i] = static_cast<WCHAR>(m_data[2 * i] | (m_data[2 * i + 1] << 8));
    text = count ? CString(units.data(), static_cast<int>(count)) : CString();
    m_data += 2 * static_cast<std::size_t>(count);
    m_left -= 2 * static_cast<std::size_t>(count);
    return true;
}

bool COptionReader::TextList(std::vector<CString>& texts)
{
    DWORD count = 0;
    if (!Dword(count) || static_cast<std::uint64_t>(count) * 4 > m_left)
        return false;
    std::vector<CString> read;
    read.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        CString text;
        if (!Text(text))
            return false;
        read.push_back(std::move(text));
    }
    texts = std::move(read);
    return true;
}

} // namespace tavex::analysis
