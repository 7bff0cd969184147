// Classes that live in this process rather than in a component library:
// the runtime's own (graph manager, filter mapper, device enumerator, clock,
// memory allocator, system filters) and any a program or test adds. The
// graph and the device monikers create filters here first and fall back on
// CoCreateInstance; classes with setup data count as registered in the
// filter category. Tests: tests/test_intelligent_connect.cpp.
#pragma once

#include <platform/dshow/FactoryTemplate.h>

#include <vector>

namespace tavex::dshow {

struct BuiltInClass {
    CLSID clsid;
    const WCHAR* name;
    LPFNNewCOMObject create;
    const AMOVIESETUP_FILTER* setup; // may be null
};

// Adds a class, or replaces the one with the same identifier.
void RegisterBuiltInClass(const BuiltInClass& entry);
void UnregisterBuiltInClass(REFCLSID clsid);
std::vector<BuiltInClass> BuiltInClasses();
bool FindBuiltInClass(REFCLSID clsid, BuiltInClass* pEntry);

// REGDB_E_CLASSNOTREG for a class that is not built in. Aggregation as the
// class factories allow it.
HRESULT CreateBuiltInInstance(REFCLSID clsid, LPUNKNOWN pUnkOuter, REFIID riid, void** ppv);
// Built in first, then CoCreateInstance with an in-process server.
HRESULT CreateInstance(REFCLSID clsid, LPUNKNOWN pUnkOuter, REFIID riid, void** ppv);

// A class object (IClassFactory) for a built-in class, as a server's
// DllGetClassObject gives it, so that the component runtime can serve these
// classes to CoCreateInstance. CLASS_E_CLASSNOTAVAILABLE for another class,
// E_NOINTERFACE unless IUnknown or IClassFactory is asked for.
HRESULT GetBuiltInClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// From now on CoCreateInstance creates the built-in classes too, those added
// later included (a program calls this once at start-up; RegisterSystemFilters
// does). Unregistering a class withdraws it.
void ServeBuiltInClasses();

} // namespace tavex::dshow
