/*
 * Keeps an application's settings as registry values, with one key for each section. A read or
 * write opens the section's key by way of the application's key and holds it in a CRegKey for that
 * one operation. SetRegistryKey has to come first, because no key opens while either name is
 * empty. Reads then fall back to the default or report false, and writes report failure.
 */
#include <platform/win/AppProfile.h>

#include <atomic>

namespace {

// Not an owner: a profile made current must outlive its use here, or be replaced before it is
// destroyed.
std::atomic<CWinAppProfile*> g_current{nullptr};

const WCHAR* W(const CString& s)
{
    return static_cast<LPCWSTR>(s);
}

} // namespace

void CWinAppProfile::SetRegistryKey(LPCWSTR registryKey, LPCWSTR profileName)
{
    m_registryKey = registryKey ? registryKey : u"";
    m_profileName = profileName ? profileName : u"";
}

HKEY CWinAppProfile::GetAppRegistryKey() const
{
    if (m_registryKey.IsEmpty() || m_profileName.IsEmpty())
        return nullptr;
    CString path = CString(u"Software\\") + m_registryKey + u"\\" + m_profileName;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, W(path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinAppProfile::GetSectionKey(LPCWSTR section) const
{
    HKEY app = GetAppRegistryKey();
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyExW(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                                    &key, nullptr);
    // The parent is needed only to open the section, so it is closed whether or not that worked.
    RegCloseKey(app);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

CString CWinAppProfile::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const
{
    const CString fallback = defaultValue ? defaultValue : u"";
    // GetSectionKey creates what is missing, so even a read leaves an empty section key behind.
    CRegKey key(GetSectionKey(section));
    if (!key.m_hKey)
        return fallback;
    ULONG chars = 0;
    // The first query passes no buffer and only asks for the length.
    if (key.QueryStringValue(entry, nullptr, &chars) != ERROR_SUCCESS || chars == 0)
        return fallback;
    // The extra unit stays zero, so the text ends even if the stored value has no terminator.
    std::vector<WCHAR> buffer(chars + 1, 0);
    if (key.QueryStringValue(entry, buffer.data(), &chars) != ERROR_SUCCESS)
        return fallback;
    buffer.back() = 0;
    return CString(buffer.data());
}

UINT CWinAppProfile::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const
{
    CRegKey key(GetSectionKey(section));
    DWORD value = 0;
    // A negative default survives as its bit pattern: -1 comes back as 0xFFFFFFFF and is -1 again
    // once cast to int.
    if (!key.m_hKey || key.QueryDWORDValue(entry, value) != ERROR_SUCCESS)
        return static_cast<UINT>(defaultValue);
    return value;
}

bool CWinAppProfile::GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data) const
{
    data.clear();
    CRegKey key(GetSectionKey(section));
    ULONG bytes = 0;
    if (!key.m_hKey || key.QueryBinaryValue(entry, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    data.resize(bytes);
    // An entry of zero bytes is present, not absent: it skips the second query and gives true with
    // empty data.
    if (bytes && key.QueryBinaryValue(entry, data.data(), &bytes) != ERROR_SUCCESS) {
        data.clear();
        return false;
    }
    data.resize(bytes);
    return true;
}

BOOL CWinAppProfile::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const
{
    if (!entry) {
        // The section is deleted through its parent, together with any keys below it.
        CRegKey app(GetAppRegistryKey());
        return app.m_hKey && app.RecurseDeleteKey(section) == ERROR_SUCCESS;
    }
    CRegKey key(GetSectionKey(section));
    if (!key.m_hKey)
        return FALSE;
    if (!value) {
        const LONG rc = key.DeleteValue(entry);
        // An entry that was not there is already in the wanted state, so this counts as success.
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    return key.SetStringValue(entry, value) == ERROR_SUCCESS;
}

BOOL CWinAppProfile::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const
{
    CRegKey key(GetSectionKey(section));
    return key.m_hKey && key.SetDWORDValue(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

BOOL CWinAppProfile::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) const
{
    CRegKey key(GetSectionKey(section));
    return key.m_hKey && key.SetBinaryValue(entry, data, bytes) == ERROR_SUCCESS;
}

CWinAppProfile* AfxGetAppProfile()
{
    // Stands in while no profile is current, so callers need no null check.
    static CWinAppProfile none;
    CWinAppProfile* current = g_current.load();
    return current ? current : &none;
}

void AfxSetAppProfile(CWinAppProfile* profile)
{
    g_current.store(profile);
}
