// The class library's application profile over the registry: sections are
// keys below HKEY_CURRENT_USER\Software\<registry key>\<profile name>, entries
// their values. One profile is current for the process (AfxGetAppProfile),
// as the class library reaches it through the application object.
// Tests: tests/test_app_profile.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <vector>

class CWinAppProfile
{
public:
    CWinAppProfile() = default;
    CWinAppProfile(const CWinAppProfile&) = delete;
    CWinAppProfile& operator=(const CWinAppProfile&) = delete;

    // Profile root "Software\<registryKey>\<profileName>".
    void SetRegistryKey(LPCWSTR registryKey, LPCWSTR profileName);
    const CString& GetRegistryKey() const { return m_registryKey; }
    const CString& GetProfileName() const { return m_profileName; }

    // The root key, or a section's key, created when missing; null without
    // a registry key or when it cannot be opened. The caller closes it.
    HKEY GetAppRegistryKey() const;
    HKEY GetSectionKey(LPCWSTR section) const;

    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr) const;
    // REG_DWORD entries only; anything else gives the default.
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const;
    // The REG_BINARY entry's bytes; false (and data emptied) when absent.
    bool GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data) const;

    // A null entry deletes the section; a null value deletes the entry.
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const;
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) const;

private:
    CString m_registryKey;
    CString m_profileName;
};

// The process's profile: the one last made current, else a default one
// without a registry key (reads give defaults, writes fail).
CWinAppProfile* AfxGetAppProfile();
void AfxSetAppProfile(CWinAppProfile* profile);
