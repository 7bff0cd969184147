// The base of every registry-backed settings class, the value helpers all of
// them read and write single values with, and the program's key.
// Tests: tests/test_config_base.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Registry.h>

// "Software\Plindorex\Tavex\1.0\Tavex Manager\" below HKEY_CURRENT_USER.
extern const WCHAR kManagerProgramKey[];

class CConfigBase
{
public:
    // The key path is the program key followed by the sub-path (one leading
    // backslash skipped); without one it keeps its trailing backslash.
    explicit CConfigBase(LPCWSTR subPath = nullptr);
    virtual ~CConfigBase();
    CConfigBase(const CConfigBase&) = default;
    CConfigBase& operator=(const CConfigBase&) = default;

    // Open (creating when missing) with read access and LoadFromKey; false
    // when the key cannot be opened, keeping the values in memory.
    virtual bool Load();
    // The same with read and write access and SaveToKey.
    virtual bool Save();
    virtual bool LoadFromKey(HKEY& key);
    virtual bool SaveToKey(HKEY& key);

    const CString& GetKeyPath() const { return m_keyPath; }

private:
    CString m_keyPath;
};

// Values are read by size without looking at the stored type: a REG_SZ "1"
// read as a number gives 49. Anything that cannot be read gives the default.
CString ReadRegistryString(HKEY key, LPCWSTR name, LPCWSTR defaultValue);
void WriteRegistryString(HKEY key, LPCWSTR name, LPCWSTR value);
DWORD ReadRegistryDword(HKEY key, LPCWSTR name, DWORD defaultValue);
LONG WriteRegistryDword(HKEY key, LPCWSTR name, DWORD value);
ULONGLONG ReadRegistryQword(HKEY key, LPCWSTR name, ULONGLONG defaultValue);
LONG WriteRegistryQword(HKEY key, LPCWSTR name, ULONGLONG value);
void ReadRegistryRect(HKEY key, LPCWSTR name, RECT& rect, const RECT& defaultRect);
LONG WriteRegistryRect(HKEY key, LPCWSTR name, const RECT& rect);
