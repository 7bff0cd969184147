// The registry key class with string and multi-string helpers.
// Tests: tests/test_system.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>

class CRegKeyEx : public CRegKey
{
public:
    using CRegKey::CRegKey;
    using CRegKey::QueryStringValue;

    // A REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ value (its first string) into
    // out. Another type leaves out as it was and gives 0; no out gives -1.
    LONG QueryStringValue(LPCWSTR valueName, CString* out);
    // The strings of a REG_MULTI_SZ value (ERROR_BADKEY for another type,
    // ERROR_INVALID_DATA for a damaged one). The array is emptied first.
    LONG QueryStringArrayValue(LPCWSTR valueName, CStringArray& out);
    // Writes the non-empty texts as a REG_MULTI_SZ value.
    LONG SetStringArrayValue(LPCWSTR valueName, const CStringArray& texts);
};
