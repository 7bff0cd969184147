// The entry routines over the g_Templates table of the library that links
// them. Kept apart so that programs without a table never pull them in.
#include <platform/dshow/FactoryTemplate.h>

HINSTANCE g_hInst = nullptr;

HRESULT AMovieDllGetClassObject(REFCLSID rclsid, REFIID riid, void** pv)
{
    return tavex::dshow::GetTemplateClassObject(g_Templates, g_cTemplates, rclsid, riid, pv);
}

HRESULT AMovieDllCanUnloadNow()
{
    return (CBaseObject::ObjectsActive() == 0 && !CClassFactory::IsLocked()) ? S_OK : S_FALSE;
}

HRESULT AMovieDllRegisterServer2(BOOL bRegister)
{
    const QString path = tavex::dshow::ModulePathOf(static_cast<const void*>(g_Templates));
    if (path.isEmpty())
        return E_FAIL;
    return tavex::dshow::RegisterTemplates(g_Templates, g_cTemplates, path, bRegister);
}

BOOL DllEntryPoint(HINSTANCE hInstance, ULONG ulReason, LPVOID)
{
    if (ulReason == DLL_PROCESS_ATTACH || ulReason == DLL_PROCESS_DETACH) {
        if (ulReason == DLL_PROCESS_ATTACH)
            g_hInst = hInstance;
        const BOOL loading = ulReason == DLL_PROCESS_ATTACH;
        for (int i = 0; i < g_cTemplates; ++i) {
            if (g_Templates[i].m_lpfnInit)
                g_Templates[i].m_lpfnInit(loading, g_Templates[i].m_ClsID);
        }
    }
    return TRUE;
}
