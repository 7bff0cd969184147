// The exports of the TavexFilters library, the in-process server of the
// filter classes. Nothing links it: the runtime loads it by the path that
// its registration stored.
#include <filters/FactoryTable.h>
#include <filters/HostVersionCheck.h>

#include <platform/com/ClassFactory.h>

#include <new>

using namespace tavex::filters;

namespace {

// The library's start-up: the host check, then the base classes' entry
// routine. Runs once, when the library is loaded.
[[gnu::constructor]] void InitInstance()
{
    const QString path = tavex::dshow::ModulePathOf(reinterpret_cast<const void*>(&InitInstance));
    RunHostVersionCheckOnce(CString(path));
    DllEntryPoint(nullptr, DLL_PROCESS_ATTACH, nullptr);
}

[[gnu::destructor]] void ExitInstance()
{
    DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
}

} // namespace

TAVEX_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    try {
        return tavex::dshow::GetTemplateClassObject(g_Templates, g_cTemplates, rclsid, riid, ppv);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

TAVEX_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return AMovieDllCanUnloadNow();
}

TAVEX_COM_EXPORT HRESULT DllRegisterServer()
{
    try {
        return AMovieDllRegisterServer2(TRUE);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

TAVEX_COM_EXPORT HRESULT DllUnregisterServer()
{
    try {
        return AMovieDllRegisterServer2(FALSE);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
