/*
 * Owns one registry key handle and reads and writes typed values through it. The typed setters
 * work out a byte count and go through SetValue; the typed getters go through QueryValue and then
 * check the stored type, and for numbers and text the size or ending too. Text lengths are passed
 * in WCHAR units including the closing zero, while the registry counts bytes, so the conversion
 * happens here. Failures come back as registry status codes.
 */
#include <platform/win/Registry.h>

#include <cstring>

namespace {

// The text must not be null; the setters check that before they get here.
ULONG Length(LPCWSTR s)
{
    ULONG n = 0;
    while (s[n])
        ++n;
    return n;
}

// Units of "a\0b\0\0" up to and including the closing zero.
ULONG MultiStringUnits(LPCWSTR s)
{
    ULONG total = 0;
    ULONG part = 0;
    // Each part counts its own zero, and an empty part ends the list: "a\0b\0\0" adds 2, 2 and 1,
    // giving 5. An empty list gives 1.
    do {
        part = Length(s + total) + 1;
        total += part;
    } while (part > 1);
    return total;
}

// A number value of type `wanted` and exactly the size of T: a short one
// would leave part of the number unset.
template <class T> LONG QueryNumber(CRegKey& key, LPCWSTR name, DWORD wanted, T& out)
{
    DWORD type = REG_NONE;
    T value = 0;
    // Goes in as the room available and comes back as the stored size, which the check below
    // compares.
    ULONG bytes = sizeof value;
    const LONG rc = key.QueryValue(name, &type, &value, &bytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != wanted || bytes != sizeof value)
        return ERROR_INVALID_DATA;
    // Reached only when type and size fit, so the caller's variable keeps its old value on every
    // failure.
    out = value;
    return ERROR_SUCCESS;
}

// A text value read into `value` (`*pnChars` units); on ERROR_MORE_DATA
// *pnChars tells the units needed.
LONG QueryText(CRegKey& key, LPCWSTR name, LPWSTR value, ULONG* pnChars, DWORD& type, ULONG& bytes)
{
    if (!pnChars)
        return ERROR_INVALID_PARAMETER;
    type = REG_NONE;
    bytes = *pnChars * sizeof(WCHAR);
    const LONG rc = key.QueryValue(name, &type, value, &bytes);
    // Rounds an odd byte count up so that the next buffer is large enough: 7 bytes need 4 units.
    if (rc == ERROR_MORE_DATA)
        *pnChars = (bytes + 1) / sizeof(WCHAR);
    return rc;
}

} // namespace

// Moves the handle: the source is left without one, so the two objects never close the same key.
// Assigning an object to itself must skip this, or Close would drop the handle.
CRegKey& CRegKey::operator=(CRegKey& key) noexcept
{
    if (this != &key) {
        Close();
        m_hKey = key.Detach();
    }
    return *this;
}

LONG CRegKey::Create(HKEY hKeyParent, LPCWSTR lpszKeyName, LPWSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                     const void* lpSecAttr, LPDWORD lpdwDisposition)
{
    // The new handle goes into a local first. A failure then leaves the current key open, and
    // hKeyParent may even be this object's own handle, which must stay open during the call.
    HKEY key = nullptr;
    const LONG rc =
        RegCreateKeyExW(hKeyParent, lpszKeyName, 0, lpszClass, dwOptions, samDesired, lpSecAttr, &key, lpdwDisposition);
    if (rc == ERROR_SUCCESS) {
        Close();
        m_hKey = key;
    }
    return rc;
}

LONG CRegKey::Open(HKEY hKeyParent, LPCWSTR lpszKeyName, REGSAM samDesired)
{
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExW(hKeyParent, lpszKeyName, 0, samDesired, &key);
    if (rc == ERROR_SUCCESS) {
        Close();
        m_hKey = key;
    }
    return rc;
}

LONG CRegKey::Close() noexcept
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    const LONG rc = RegCloseKey(m_hKey);
    // Cleared even if closing failed, so a second Close does nothing and returns ERROR_SUCCESS.
    m_hKey = nullptr;
    return rc;
}

LONG CRegKey::Flush() noexcept
{
    return RegFlushKey(m_hKey);
}

void CRegKey::Attach(HKEY hKey) noexcept
{
    // Attaching the handle already held must not close it, or the object would keep a dead handle.
    if (hKey != m_hKey)
        Close();
    m_hKey = hKey;
}

// The caller takes over the handle and has to close it.
HKEY CRegKey::Detach() noexcept
{
    HKEY key = m_hKey;
    m_hKey = nullptr;
    return key;
}

LONG CRegKey::SetValue(LPCWSTR pszValueName, DWORD dwType, const void* pValue, ULONG nBytes)
{
    return RegSetValueExW(m_hKey, pszValueName, 0, dwType, static_cast<const BYTE*>(pValue), nBytes);
}

LONG CRegKey::SetStringValue(LPCWSTR pszValueName, LPCWSTR pszValue, DWORD dwType)
{
    if (!pszValue)
        return ERROR_INVALID_DATA;
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return ERROR_INVALID_PARAMETER;
    // The closing zero is stored as well: "ab" is written as 3 units, 6 bytes.
    return SetValue(pszValueName, dwType, pszValue, (Length(pszValue) + 1) * sizeof(WCHAR));
}

LONG CRegKey::SetMultiStringValue(LPCWSTR pszValueName, LPCWSTR pszValue)
{
    if (!pszValue)
        return ERROR_INVALID_DATA;
    // The list must end with an empty string, since that is the only thing that stops the count.
    return SetValue(pszValueName, REG_MULTI_SZ, pszValue, MultiStringUnits(pszValue) * sizeof(WCHAR));
}

LONG CRegKey::SetDWORDValue(LPCWSTR pszValueName, DWORD dwValue)
{
    return SetValue(pszValueName, REG_DWORD, &dwValue, sizeof dwValue);
}

LONG CRegKey::SetQWORDValue(LPCWSTR pszValueName, ULONGLONG qwValue)
{
    return SetValue(pszValueName, REG_QWORD, &qwValue, sizeof qwValue);
}

LONG CRegKey::SetBinaryValue(LPCWSTR pszValueName, const void* pValue, ULONG nBytes)
{
    return SetValue(pszValueName, REG_BINARY, pValue, nBytes);
}

LONG CRegKey::SetKeyValue(LPCWSTR lpszKeyName, LPCWSTR lpszValue, LPCWSTR lpszValueName)
{
    // Checked before Create, so a null value doesn't leave a new, empty sub-key behind.
    if (!lpszValue)
        return ERROR_INVALID_DATA;
    CRegKey key;
    const LONG rc = key.Create(m_hKey, lpszKeyName);
    return rc == ERROR_SUCCESS ? key.SetStringValue(lpszValueName, lpszValue) : rc;
}

LONG CRegKey::QueryValue(LPCWSTR pszValueName, DWORD* pdwType, void* pData, ULONG* pnBytes)
{
    return RegQueryValueExW(m_hKey, pszValueName, nullptr, pdwType, static_cast<LPBYTE>(pData), pnBytes);
}

LONG CRegKey::QueryStringValue(LPCWSTR pszValueName, LPWSTR pszValue, ULONG* pnChars)
{
    DWORD type = REG_NONE;
    ULONG bytes = 0;
    // Any code but ERROR_SUCCESS (0) ends here; after ERROR_MORE_DATA *pnChars already holds the
    // units needed.
    if (const LONG rc = QueryText(*this, pszValueName, pszValue, pnChars, type, bytes))
        return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    // A null buffer only asks for the size, so there is no text to check. Otherwise the data must
    // be whole units ending in zero, because the registry doesn't guarantee a terminator.
    if (pszValue) {
        if (bytes == 0)
            pszValue[0] = 0; // nothing stored: an empty text
        else if (bytes % sizeof(WCHAR) != 0 || pszValue[bytes / sizeof(WCHAR) - 1] != 0)
            return ERROR_INVALID_DATA;
    }
    *pnChars = bytes / sizeof(WCHAR);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryMultiStringValue(LPCWSTR pszValueName, LPWSTR pszValue, ULONG* pnChars)
{
    DWORD type = REG_NONE;
    ULONG bytes = 0;
    if (const LONG rc = QueryText(*this, pszValueName, pszValue, pnChars, type, bytes))
        return rc;
    if (type != REG_MULTI_SZ)
        return ERROR_INVALID_DATA;
    const ULONG units = bytes / sizeof(WCHAR);
    // A lone zero passes as an empty list; anything longer needs two closing zeros. "a\0b\0\0"
    // passes, "a\0b\0" is refused because its last but one unit is 'b'.
    if (pszValue && (bytes % sizeof(WCHAR) != 0 || units < 1 || pszValue[units - 1] != 0 ||
                     (units > 1 && pszValue[units - 2] != 0)))
        return ERROR_INVALID_DATA;
    *pnChars = units;
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryDWORDValue(LPCWSTR pszValueName, DWORD& dwValue)
{
    return QueryNumber(*this, pszValueName, REG_DWORD, dwValue);
}

LONG CRegKey::QueryQWORDValue(LPCWSTR pszValueName, ULONGLONG& qwValue)
{
    return QueryNumber(*this, pszValueName, REG_QWORD, qwValue);
}

LONG CRegKey::QueryBinaryValue(LPCWSTR pszValueName, void* pValue, ULONG* pnBytes)
{
    DWORD type = REG_NONE;
    const LONG rc = QueryValue(pszValueName, &type, pValue, pnBytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The type is checked after the copy, so the buffer and *pnBytes may have changed even when
    // this reports ERROR_INVALID_DATA.
    return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegKey::DeleteValue(LPCWSTR lpszValue)
{
    return RegDeleteValueW(m_hKey, lpszValue);
}

LONG CRegKey::DeleteSubKey(LPCWSTR lpszSubKey)
{
    // Fails if the sub-key has sub-keys of its own; RecurseDeleteKey removes the whole tree.
    return RegDeleteKeyW(m_hKey, lpszSubKey);
}

LONG CRegKey::RecurseDeleteKey(LPCWSTR lpszKey)
{
    // An empty name would empty this key instead of deleting a sub-key.
    if (!lpszKey || !*lpszKey)
        return ERROR_INVALID_PARAMETER;
    return RegDeleteTreeW(m_hKey, lpszKey);
}

LONG CRegKey::EnumKey(DWORD iIndex, LPWSTR pszName, LPDWORD pnNameLength, void* pftLastWriteTime)
{
    if (!pnNameLength)
        return ERROR_INVALID_PARAMETER;
    // A copy keeps the caller's buffer size intact on failure. On success *pnNameLength becomes
    // the name's length without its zero, so a loop must set the buffer size again before each
    // call.
    DWORD length = *pnNameLength;
    const LONG rc = RegEnumKeyExW(m_hKey, iIndex, pszName, &length, nullptr, nullptr, nullptr, pftLastWriteTime);
    if (rc == ERROR_SUCCESS)
        *pnNameLength = length;
    return rc;
}
