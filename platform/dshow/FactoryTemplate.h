// The class-factory table of a filter library and its registration. A
// library lists its classes once, in a CFactoryTemplate array:
//
//     CFactoryTemplate g_Templates[] = {
//         {L"Name", &CLSID_Name, CName::CreateInstance, nullptr, &sudName},
//     };
//     int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
//
// and its exports forward to the AMovieDll* routines, which serve that
// table: class objects (CClassFactory), DllCanUnloadNow, and registration
// of the COM server keys and, for entries with setup data, of the filters
// through the filter mapper into the filter category.
// Tests: tests/test_registration.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

#include <platform/com/ClassFactory.h>

#include <QString>

#include <atomic>

// Returns the new object's non-delegating side (its CUnknown), or null.
using LPFNNewCOMObject = CUnknown* (*)(LPUNKNOWN pUnkOuter, HRESULT* phr);
// Runs at library load (TRUE) and unload (FALSE).
using LPFNInitRoutine = void (*)(BOOL bLoading, const CLSID* rclsid);

class CFactoryTemplate
{
public:
    const WCHAR* m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    LPFNInitRoutine m_lpfnInit;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    BOOL IsClassID(REFCLSID rclsid) const { return IsEqualCLSID(*m_ClsID, rclsid); }
    CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) const { return m_lpfnNew(pUnk, phr); }
};

// The class object of one template entry.
class CClassFactory : public IClassFactory, public CBaseObject
{
public:
    explicit CClassFactory(const CFactoryTemplate* pTemplate);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // Aggregation only with IUnknown asked for (E_NOINTERFACE otherwise); an
    // object that comes back with a failure is deleted and the failure
    // returned; a null object without one is E_OUTOFMEMORY.
    STDMETHODIMP CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

    static BOOL IsLocked() { return m_cLocked.load() > 0; }

private:
    const CFactoryTemplate* const m_pTemplate;
    std::atomic<LONG> m_cRef{0};
    static std::atomic<LONG> m_cLocked;
};

namespace tavex::dshow {

// Over an explicit table (the AMovieDll* routines pass g_Templates).
// CLASS_E_CLASSNOTAVAILABLE for a class not in the table, E_NOINTERFACE
// unless IUnknown or IClassFactory is asked for.
HRESULT GetTemplateClassObject(const CFactoryTemplate* templates, int count, REFCLSID rclsid, REFIID riid, void** pv);
// Registering: for each entry in order, HKEY_CLASSES_ROOT\CLSID\{class} with
// the display name, InprocServer32 with the module path and ThreadingModel
// "Both"; then each entry with setup data is unregistered from the filter
// mapper and registered again. Unregistering removes the filter
// registrations and then, when nothing failed, the COM server keys. The
// first failure ends the work and is returned.
HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, const QString& modulePath, BOOL bRegister);
// The file of the module (executable or shared library) holding an address.
QString ModulePathOf(const void* address);

} // namespace tavex::dshow

// The table of the library that links these routines.
extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;

HRESULT AMovieDllGetClassObject(REFCLSID rclsid, REFIID riid, void** pv);
// S_FALSE while objects of the base classes live or a server lock is held.
HRESULT AMovieDllCanUnloadNow();
HRESULT AMovieDllRegisterServer2(BOOL bRegister);
inline HRESULT AMovieDllRegisterServer()
{
    return AMovieDllRegisterServer2(TRUE);
}
inline HRESULT AMovieDllUnregisterServer()
{
    return AMovieDllRegisterServer2(FALSE);
}

constexpr ULONG DLL_PROCESS_DETACH = 0;
constexpr ULONG DLL_PROCESS_ATTACH = 1;
constexpr ULONG DLL_THREAD_ATTACH = 2;
constexpr ULONG DLL_THREAD_DETACH = 3;
// The library entry routine: at process attach records the instance handle
// and runs the templates' initialisation routines with TRUE; at detach with
// FALSE. TRUE.
BOOL DllEntryPoint(HINSTANCE hInstance, ULONG ulReason, LPVOID pv);
extern HINSTANCE g_hInst;
