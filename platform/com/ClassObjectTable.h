// Class objects a process offers itself (CoRegisterClassObject): classes
// that live in the program or a static library rather than in a component
// library, served to CoGetClassObject and CoCreateInstance before the
// registry is asked. Tests: tests/test_runtime_class_objects.cpp.
#pragma once

#include <platform/com/ClassFactory.h>

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// Keeps a reference to the class object until it is revoked. A second
// registration of the same class hides the first until it is revoked.
HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags, LPDWORD lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);

namespace tavex::com {

// The registered class object's riid, or REGDB_E_CLASSNOTREG when none is
// registered for the class.
HRESULT GetRegisteredClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

} // namespace tavex::com
