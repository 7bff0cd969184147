// Custom resources of a module by type and number (FindResource,
// LoadResource, LockResource and SizeofResource in one): a module registers
// the bytes of its own; tests register theirs. Tests: tests/test_module_resources.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QByteArray>

namespace tavex::win {
void RegisterModuleResource(const CString& type, UINT id, const QByteArray& bytes);
void UnregisterModuleResource(const CString& type, UINT id);
} // namespace tavex::win

// The resource's bytes (type compared without regard to case); false when
// the module has none.
bool LoadModuleResource(LPCWSTR type, UINT id, QByteArray& bytes);
