// Libraries a program loads by name at run time. Here they are the layers'
// own modules, registered with their entries; no shared object is opened,
// so a handle from LoadLibraryW is only for GetProcAddress and FreeLibrary.
// Tests: platform/wmf/tests/test_asf_writer.cpp (the runtime module).
#pragma once

#include <platform/win/WinTypes.h>

#include <string>
#include <utility>
#include <vector>

using FARPROC = void (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// The name is compared without case and without its folder; null and
// ERROR_MOD_NOT_FOUND for a module nobody registered.
HMODULE LoadLibraryW(LPCWSTR name);
// Null and ERROR_PROC_NOT_FOUND for an entry the module lacks.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Each successful load is freed once; FALSE for a handle not loaded.
BOOL FreeLibrary(HMODULE module);

namespace tavex::win {

using ModuleEntries = std::vector<std::pair<std::string, FARPROC>>;

// Adds the module, or replaces the entries of the one with that name.
void RegisterBuiltInModule(const char16_t* name, ModuleEntries entries);
// How many loads of the module are not freed yet (tests).
int BuiltInModuleLoadCount(const char16_t* name);

} // namespace tavex::win
