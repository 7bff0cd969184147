/*
 * Writes and removes the registry entries of a type library under TypeLib in HKEY_CLASSES_ROOT,
 * one subkey per version. Registration stops at the first registry error and then calls
 * UnRegisterTypeLib, so a half-written version does not remain. Both directions must build the
 * version name alike, in hexadecimal.
 */
#include <platform/com/TypeLibrary.h>

#include <platform/com/ComRuntime_p.h>

namespace {

// Version numbers are hexadecimal without padding: major 1, minor 10 ends in "1.a".
QString VersionKeyPath(REFGUID libid, WORD major, WORD minor)
{
    return QStringLiteral("TypeLib\\%1\\%2.%3").arg(tavex::com::GuidText(libid)).arg(major, 0, 16).arg(minor, 0, 16);
}

// The result points into the string's own buffer and is valid only while that string lives
// unchanged.
LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

LONG SetText(HKEY key, LPCWSTR name, const QString& text)
{
    // The size is in bytes and includes the terminating null: "abc" is stored as 8 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()),
                          static_cast<DWORD>((text.size() + 1) * 2));
}

LONG SetKeyText(HKEY parent, const QString& subKey, const QString& text)
{
    CRegKey key;
    LONG error = key.Create(parent, W(subKey), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
    return error == ERROR_SUCCESS ? SetText(key, nullptr, text) : error;
}

} // namespace

namespace tavex::com {

HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, LPCOLESTR path, LPCOLESTR helpDir)
{
    if (!path)
        return E_INVALIDARG;
    const QString versionPath = VersionKeyPath(library.libid, library.majorVersion, library.minorVersion);
    CRegKey version;
    LONG error = version.Create(HKEY_CLASSES_ROOT, W(versionPath), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
    if (error == ERROR_SUCCESS)
        error = SetText(version, nullptr, library.helpString ? QString::fromUtf16(library.helpString) : QString());
    // The language id is hexadecimal as well: 1033 gives the subkey "409\win64".
    if (error == ERROR_SUCCESS)
        error = SetKeyText(version, QStringLiteral("%1\\win64").arg(library.lcid, 0, 16), QString::fromUtf16(path));
    if (error == ERROR_SUCCESS)
        error = SetKeyText(version, QStringLiteral("FLAGS"), QStringLiteral("0"));
    if (error == ERROR_SUCCESS)
        error = SetKeyText(version, QStringLiteral("HELPDIR"), helpDir ? QString::fromUtf16(helpDir) : QString());
    if (error != ERROR_SUCCESS) {
        // The version key is closed before its tree is deleted. The result of the removal is
        // ignored so that the caller gets the first error.
        version.Close();
        UnRegisterTypeLib(library.libid, library.majorVersion, library.minorVersion, library.lcid, SYS_WIN64);
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    return S_OK;
}

} // namespace tavex::com

// Language and system kind are ignored: the version goes with all its languages and platforms.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID, SYSKIND)
{
    const QString libraryPath = QStringLiteral("TypeLib\\") + tavex::com::GuidText(libID);
    CRegKey library;
    if (library.Open(HKEY_CLASSES_ROOT, W(libraryPath), KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return TYPE_E_REGISTRYACCESS;
    const QString version = QStringLiteral("%1.%2").arg(wVerMajor, 0, 16).arg(wVerMinor, 0, 16);
    LONG error = RegDeleteTreeW(library, W(version));
    if (error != ERROR_SUCCESS)
        return error == ERROR_FILE_NOT_FOUND ? TYPE_E_REGISTRYACCESS : HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    // The library key goes only with its last version; other registered versions keep it. Its own
    // handle is closed before the deletion, whose result does not affect the return value.
    if (tavex::com::SubKeyNames(library).isEmpty()) {
        library.Close();
        RegDeleteKeyW(HKEY_CLASSES_ROOT, W(libraryPath));
    }
    return S_OK;
}
