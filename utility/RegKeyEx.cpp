/*
 * Reads and writes registry strings and string lists. Each reader first asks for the type and size
 * without a buffer, then reads into one of that size. A list is stored as its strings, each ended
 * by a zero, with one more zero to close it.
 */
#include <utility/RegKeyEx.h>

#include <vector>

LONG CRegKeyEx::QueryStringValue(LPCWSTR valueName, CString* out)
{
    if (!out)
        return -1;
    DWORD type = REG_NONE;
    ULONG bytes = 0;
    LONG rc = QueryValue(valueName, &type, nullptr, &bytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return ERROR_SUCCESS;
    // One more unit, so that a value stored without its zero still ends.
    std::vector<WCHAR> buffer(bytes / sizeof(WCHAR) + 2, 0);
    rc = QueryValue(valueName, &type, buffer.data(), &bytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    *out = CString(buffer.data());
    return ERROR_SUCCESS;
}

LONG CRegKeyEx::QueryStringArrayValue(LPCWSTR valueName, CStringArray& out)
{
    out.RemoveAll();
    DWORD type = REG_NONE;
    ULONG bytes = 0;
    LONG rc = QueryValue(valueName, &type, nullptr, &bytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_MULTI_SZ)
        return ERROR_BADKEY;
    if (bytes == 0)
        return ERROR_SUCCESS;
    // Rounds an odd byte count up, so 7 bytes give 4 units.
    ULONG units = (bytes + 1) / sizeof(WCHAR);
    std::vector<WCHAR> buffer(units, 0);
    rc = QueryMultiStringValue(valueName, buffer.data(), &units);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (units == 0 || buffer[0] == 0)
        return ERROR_SUCCESS;
    // One string per zero, less the closing one.
    ULONG strings = 0;
    // For "a", "b" the units are a 0 b 0 0: three zeros, less the closing one, make two strings.
    for (ULONG i = 0; i < units; ++i)
        strings += buffer[i] == 0 ? 1 : 0;
    if (units >= 2 && buffer[units - 1] == 0 && buffer[units - 2] == 0)
        --strings;
    const WCHAR* text = buffer.data();
    for (ULONG i = 0; i < strings; ++i) {
        const CString item(text);
        out.Add(item);
        // Steps over the string and its zero to the start of the next.
        text += item.GetLength() + 1;
    }
    return ERROR_SUCCESS;
}

LONG CRegKeyEx::SetStringArrayValue(LPCWSTR valueName, const CStringArray& texts)
{
    std::vector<WCHAR> data;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        const CString& text = texts.GetAt(i);
        // An empty string would put two zeros in a row, which marks the end of the list, so "a",
        // "", "b" is stored as "a", "b".
        if (text.IsEmpty())
            continue;
        data.insert(data.end(), text.GetString(), text.GetString() + text.GetLength());
        data.push_back(0);
    }
    // With no texts this is the only unit, which QueryStringArrayValue reads back as an empty
    // list.
    data.push_back(0);
    return SetValue(valueName, REG_MULTI_SZ, data.data(), static_cast<ULONG>(data.size() * sizeof(WCHAR)));
}
