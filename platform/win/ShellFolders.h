// The shell's special folders, mapped to this system's folders
// (AppFolders.h, which TAVEX_HOME relocates):
//   CSIDL_APPDATA, CSIDL_LOCAL_APPDATA   the per-user application data
//   CSIDL_PERSONAL                       the user's documents
//   CSIDL_MYPICTURES                     the user's pictures
//   CSIDL_SYSTEM                         the program's own folder, where the
//                                        runtime it ships lives
//   CSIDL_WINDOWS                        the installation folder: the parent
//                                        of the program's "bin" folder, else
//                                        the program's folder
// Paths come without a trailing separator, as there.
// Tests: utility/tests/test_paths.cpp.
#pragma once

#include <platform/win/WinTypes.h>

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr int CSIDL_FLAG_MASK = 0xFF00;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// Fills path (MAX_PATH characters). With CSIDL_FLAG_CREATE a missing folder
// is created. S_OK; S_FALSE when the folder does not exist (and was not to be
// created); E_INVALIDARG for a folder this system does not map; E_FAIL when
// it cannot be created or does not fit.
HRESULT SHGetFolderPathW(void* window, int folder, HANDLE token, DWORD flags, LPWSTR path);
inline HRESULT SHGetFolderPath(void* window, int folder, HANDLE token, DWORD flags, LPWSTR path)
{
    return SHGetFolderPathW(window, folder, token, flags, path);
}
