#include <search/params/StoredValues.h>

#include <QString>

namespace tavex::search {

bool ReadRegDword(HKEY key, LPCWSTR name, DWORD* value)
{
    DWORD type = REG_NONE;
    DWORD read = 0;
    DWORD bytes = sizeof read;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &bytes) != ERROR_SUCCESS)
        return false;
    if (type != REG_DWORD || bytes != sizeof read)
        return false;
    *value = read;
    return true;
}

bool WriteRegDword(HKEY key, LPCWSTR name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

bool WriteRegFlag(HKEY key, LPCWSTR name, bool value)
{
    return WriteRegDword(key, name, value ? 1 : 0);
}

bool ReadRegText(HKEY key, LPCWSTR name, bool expandOk, CString* text, DWORD* size)
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && !(expandOk && type == REG_EXPAND_SZ))
        return false;
    if (bytes > kMaxStoredBytes)
        return false;
    // One unit more than the value can fill, so an unterminated value still
    // ends inside the buffer.
    std::vector<WCHAR> units(bytes / sizeof(WCHAR) + 1, 0);
    DWORD got = bytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &got) != ERROR_SUCCESS)
        return false;
    if (size)
        *size = got;
    qsizetype length = 0;
    const qsizetype limit = static_cast<qsizetype>(got / sizeof(WCHAR));
    while (length < limit && units[static_cast<std::size_t>(length)] != 0)
        ++length;
    *text = CString(QString::fromUtf16(units.data(), length));
    return true;
}

bool WriteRegText(HKEY key, LPCWSTR name, const CString& text)
{
    const DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()), bytes) ==
           ERROR_SUCCESS;
}

bool ReadArchiveText(CArchive& ar, CString* text)
{
    BOOL unicode = FALSE;
    const ULONGLONG length = AfxReadStringLength(ar, unicode);
    const ULONGLONG unitSize = unicode ? 2 : 1;
    if (length > kMaxStoredBytes / unitSize)
        return false;
    std::vector<BYTE> bytes(static_cast<std::size_t>(length * unitSize));
    if (!bytes.empty())
        ar.ReadExact(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!unicode) {
        *text = CString::FromAnsi(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(length));
        return true;
    }
    QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (ULONGLONG i = 0; i < length; ++i)
        units[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    *text = CString(std::move(units));
    return true;
}

bool ReadArchiveTag(CArchive& ar, LPCWSTR expected)
{
    CString tag;
    return ReadArchiveText(ar, &tag) && tag.CompareNoCase(expected) == 0;
}

bool ReadArchiveDwords(CArchive& ar, std::vector<DWORD>* values)
{
    DWORD count = 0;
    ar >> count;
    if (count > kMaxStoredBytes / sizeof(DWORD))
        return false;
    values->clear();
    for (DWORD i = 0; i < count; ++i) {
        DWORD value = 0;
        ar >> value;
        values->push_back(value);
    }
    return true;
}

} // namespace tavex::search
