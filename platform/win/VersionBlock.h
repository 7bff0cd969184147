// Version information of files and of the running system.
//
// Our binaries carry a version block of their own, which the build writes
// from the project version (tavex_add_version_block in
// cmake/TavexVersionBlock.cmake): a marked data block with the fixed file
// information, one translation and named texts. The Win32 version calls below
// find it by scanning the file for its marker, and read it as they read a
// version resource. The layout is described in VersionBlock.cpp.
//
// The system answers as Windows 7 SP1 does. Tests: platform/win/tests/test_version_block.cpp.
#pragma once

#include <platform/win/WinTypes.h>

struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed file information is 52 bytes");

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// Size of the file's version block, 0 when it has none (see GetLastError()).
// The handle is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version block into data, which holds len bytes.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD len, LPVOID data);
// Looks a value up in a block that GetFileVersionInfoW filled:
//   "\"                          the VS_FIXEDFILEINFO, len 52
//   "\VarFileInfo\Translation"   the translations as (language, code page) word pairs, len in bytes
//   "\StringFileInfo\040904b0\X" the zero-terminated text X, len in characters with the zero
// Names compare without regard to case. The pointer points into the block.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* len);

inline DWORD GetFileVersionInfoSize(LPCWSTR fileName, LPDWORD handle)
{
    return GetFileVersionInfoSizeW(fileName, handle);
}
inline BOOL GetFileVersionInfo(LPCWSTR fileName, DWORD handle, DWORD len, LPVOID data)
{
    return GetFileVersionInfoW(fileName, handle, len, data);
}
inline BOOL VerQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* len)
{
    return VerQueryValueW(block, subBlock, buffer, len);
}

// The system's version.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize; // set by the caller
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOW;

// Low byte major, next byte minor, build in the high word; the high bit is
// clear on systems of the NT family.
DWORD GetVersion();
// FALSE (ERROR_INVALID_PARAMETER) when the size field is not that of the record.
BOOL GetVersionExW(OSVERSIONINFOW* info);
inline BOOL GetVersionEx(OSVERSIONINFOW* info)
{
    return GetVersionExW(info);
}

// The version record of a library's DllGetVersion export.
struct DLLVERSIONINFO {
    DWORD cbSize; // 20
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20, "the size field of the version record is 20");
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);

// The system libraries whose version programs test (the common controls, the
// shell helpers) answer here with the versions of Windows 7. S_OK when the
// name is one of them; E_FAIL otherwise.
HRESULT GetSystemLibraryVersion(LPCWSTR libraryName, DLLVERSIONINFO* info);

namespace tavex::win {
// Tests answer an older version for one system library (major 0 restores it).
void SetSystemLibraryVersionForTests(const char* libraryName, DWORD major, DWORD minor);
} // namespace tavex::win
