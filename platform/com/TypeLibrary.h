// Registration of a type library with its server: the keys under
// HKEY_CLASSES_ROOT\TypeLib that tell which library file holds it.
//     TypeLib\{libid}\{major}.{minor}          default: the help string
//     TypeLib\{libid}\{major}.{minor}\{lcid}\win64   default: the file holding it
//     TypeLib\{libid}\{major}.{minor}\FLAGS    "0"
//     TypeLib\{libid}\{major}.{minor}\HELPDIR  the help folder
// Version and locale are written in hex, as the platform does.
// Tests: tests/test_runtime_registrar.cpp.
#pragma once

#include <platform/com/Unknown.h>

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

namespace tavex::com {

struct TypeLibraryInfo {
    GUID libid;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    LPCOLESTR helpString;
};

// Registers the library as held by the file at path (the server's own file
// when the library is one of its resources).
HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, LPCOLESTR path, LPCOLESTR helpDir);

} // namespace tavex::com

// Removes that version's entry, and the library's key when no other version
// is left; TYPE_E_REGISTRYACCESS when the version was not registered.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind);

constexpr HRESULT TYPE_E_REGISTRYACCESS = static_cast<HRESULT>(0x8002801Cu);
