/*
 * Refuses the three factory calls with E_NOTIMPL, nulling the out pointer if one is given, so
 * callers hold no stale object.
 */
#include <platform/wmf/Wmf.h>

HRESULT WMCreateReader(IUnknown*, DWORD, IWMReader** ppReader)
{
    if (ppReader)
        *ppReader = nullptr;
    return E_NOTIMPL;
}

HRESULT WMCreateWriter(IUnknown*, IWMWriter** ppWriter)
{
    if (ppWriter)
        *ppWriter = nullptr;
    return E_NOTIMPL;
}

HRESULT WMCreateProfileManager(IWMProfileManager** ppManager)
{
    if (ppManager)
        *ppManager = nullptr;
    return E_NOTIMPL;
}
