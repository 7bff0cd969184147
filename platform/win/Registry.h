// The registry API and the ATL key class over the file-backed stores of
// RegistryStore.h: HKEY_CURRENT_USER and HKEY_USERS in the user's store,
// HKEY_LOCAL_MACHINE (with HKEY_CLASSES_ROOT = HKLM\Software\Classes and
// HKEY_CURRENT_CONFIG below it) in the machine store (AppFolders.h).
//
// - Every change is saved before the call returns, unless a RegistryBatch
//   defers it to the batch's end (RegFlushKey has nothing
//   left to do); saves replace the file atomically and take a lock file, so a
//   registration tool and the program can write at the same time.
// - Names compare without regard to case and keep their case. Sub-keys
//   enumerate in the registry's order (sorted, case-insensitive); values in
//   the order they were created.
// - A handle to a deleted key stays valid and answers ERROR_KEY_DELETED.
// - Volatile keys are kept like the others; classes and write times are not
//   kept (they read as empty and zero).
// Tests: tests/test_registry.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavex::registry {
class Store;
}

using REGSAM = DWORD;

// Codes the registry returns beyond those of WinTypes.h.
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_DATATYPE_MISMATCH = 1629;
constexpr DWORD ERROR_UNSUPPORTED_TYPE = 1630;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegGetValue's type restrictions and options.
constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
constexpr DWORD RRF_RT_DWORD = RRF_RT_REG_BINARY | RRF_RT_REG_DWORD;
constexpr DWORD RRF_RT_QWORD = RRF_RT_REG_BINARY | RRF_RT_REG_QWORD;
constexpr DWORD RRF_RT_ANY = 0x0000ffff;
constexpr DWORD RRF_NOEXPAND = 0x10000000;
constexpr DWORD RRF_ZEROONFAILURE = 0x20000000;

// The predefined keys, with the platform's values (sign-extended as there).
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u)));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u)));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u)));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000003u)));
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000005u)));

// Security attributes and FILETIME pointers are taken untyped; pass null.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult);
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     const void* lpSecurityAttributes, HKEY* phkResult, LPDWORD lpdwDisposition);
LONG RegCloseKey(HKEY hKey);
LONG RegFlushKey(HKEY hKey);
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
LONG RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
                  LPDWORD pcbData);
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                   LPDWORD lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, void* lpftLastWriteTime);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Fails with ERROR_ACCESS_DENIED on a key that has sub-keys.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// With a null sub-key, empties hKey and keeps it.
LONG RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);

// The names without the W, as a Unicode build spells them.
inline constexpr auto& RegOpenKeyEx = RegOpenKeyExW;
inline constexpr auto& RegCreateKeyEx = RegCreateKeyExW;
inline constexpr auto& RegSetValueEx = RegSetValueExW;
inline constexpr auto& RegQueryValueEx = RegQueryValueExW;
inline constexpr auto& RegGetValue = RegGetValueW;
inline constexpr auto& RegEnumKeyEx = RegEnumKeyExW;
inline constexpr auto& RegEnumValue = RegEnumValueW;
inline constexpr auto& RegQueryInfoKey = RegQueryInfoKeyW;
inline constexpr auto& RegDeleteValue = RegDeleteValueW;
inline constexpr auto& RegDeleteKey = RegDeleteKeyW;
inline constexpr auto& RegDeleteTree = RegDeleteTreeW;

// One open key, closed with the object (ATL's CRegKey). Query methods that
// take a size give ERROR_MORE_DATA and the size needed when the buffer is
// too small, and ERROR_INVALID_DATA when the value has another type.
class CRegKey
{
public:
    CRegKey() noexcept = default;
    explicit CRegKey(HKEY hKey) noexcept : m_hKey(hKey) {}
    // Copying takes the handle over, as ATL does.
    CRegKey(CRegKey& key) noexcept : m_hKey(key.Detach()) {}
    CRegKey(CRegKey&& key) noexcept : m_hKey(key.Detach()) {}
    CRegKey& operator=(CRegKey& key) noexcept;
    CRegKey& operator=(CRegKey&& key) noexcept { return *this = key; }
    ~CRegKey() { Close(); }

    operator HKEY() const noexcept { return m_hKey; }

    LONG Create(HKEY hKeyParent, LPCWSTR lpszKeyName, LPWSTR lpszClass = nullptr,
                DWORD dwOptions = REG_OPTION_NON_VOLATILE, REGSAM samDesired = KEY_READ | KEY_WRITE,
                const void* lpSecAttr = nullptr, LPDWORD lpdwDisposition = nullptr);
    LONG Open(HKEY hKeyParent, LPCWSTR lpszKeyName, REGSAM samDesired = KEY_READ | KEY_WRITE);
    LONG Close() noexcept;
    LONG Flush() noexcept;
    void Attach(HKEY hKey) noexcept;
    HKEY Detach() noexcept;

    LONG SetValue(LPCWSTR pszValueName, DWORD dwType, const void* pValue, ULONG nBytes);
    LONG SetStringValue(LPCWSTR pszValueName, LPCWSTR pszValue, DWORD dwType = REG_SZ);
    LONG SetMultiStringValue(LPCWSTR pszValueName, LPCWSTR pszValue); // "a\0b\0\0"
    LONG SetDWORDValue(LPCWSTR pszValueName, DWORD dwValue);
    LONG SetQWORDValue(LPCWSTR pszValueName, ULONGLONG qwValue);
    LONG SetBinaryValue(LPCWSTR pszValueName, const void* pValue, ULONG nBytes);
    // Creates the sub-key when missing and sets a string value in it.
    LONG SetKeyValue(LPCWSTR lpszKeyName, LPCWSTR lpszValue, LPCWSTR lpszValueName = nullptr);

    LONG QueryValue(LPCWSTR pszValueName, DWORD* pdwType, void* pData, ULONG* pnBytes);
    // Sizes in characters, terminator included; a null buffer asks the size.
    LONG QueryStringValue(LPCWSTR pszValueName, LPWSTR pszValue, ULONG* pnChars);
    LONG QueryMultiStringValue(LPCWSTR pszValueName, LPWSTR pszValue, ULONG* pnChars);
    LONG QueryDWORDValue(LPCWSTR pszValueName, DWORD& dwValue);
    LONG QueryQWORDValue(LPCWSTR pszValueName, ULONGLONG& qwValue);
    LONG QueryBinaryValue(LPCWSTR pszValueName, void* pValue, ULONG* pnBytes);

    LONG DeleteValue(LPCWSTR lpszValue);
    LONG DeleteSubKey(LPCWSTR lpszSubKey);
    LONG RecurseDeleteKey(LPCWSTR lpszKey);
    LONG EnumKey(DWORD iIndex, LPWSTR pszName, LPDWORD pnNameLength, void* pftLastWriteTime = nullptr);

    HKEY m_hKey = nullptr;
};

namespace tavex {
// While one lives, changes to the user and machine stores are kept in memory
// and the outermost scope saves each store once (still by temporary file and
// rename), so a settings save of hundreds of values costs one write. Other
// processes cannot save the store meanwhile.
class RegistryBatch
{
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    // Ends the batch now: the first failed save's code, else ERROR_SUCCESS.
    // A failed save reverts that store to its file.
    LONG Commit();

private:
    std::vector<std::shared_ptr<registry::Store>> m_stores;
};

// Closes every handle and forgets the stores, so the next call reads the
// files afresh as a new process would.
void ResetRegistryForTesting();
// Runs after a save's temporary file is written and before it replaces the
// store; returning false abandons the save. Null removes the hook.
void SetRegistrySaveFaultForTesting(std::function<bool()> hook);
} // namespace tavex
