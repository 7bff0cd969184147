/*
 * Creates event reader streams in-process, but only for classes the component categories manager
 * lists under CATID_TavexEventReaders. CreateEventStream clears the output, asks
 * IsEventReaderClass and only then calls CoCreateInstance, so a refused class is never loaded.
 */
#include <project/ManagerApp.h>

#include <platform/com/ClassFactory.h>
#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>

bool CManagerApp::IsEventReaderClass(REFCLSID clsid)
{
    CComPtr<ICatInformation> categories;
    // A failure here or in the enumeration counts as not listed, so CreateEventStream refuses with
    // REGDB_E_CLASSNOTREG.
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                                reinterpret_cast<void**>(&categories))) ||
        !categories)
        return false;
    CComPtr<IEnumGUID> classes;
    if (FAILED(categories->EnumClassesOfCategories(1, &CATID_TavexEventReaders, 0, nullptr, &classes)) || !classes)
        return false;
    CLSID listed;
    ULONG fetched = 0;
    // Next returns S_FALSE when no class is left, which ends the walk.
    while (classes->Next(1, &listed, &fetched) == S_OK && fetched == 1) {
        if (listed == clsid)
            return true;
    }
    return false;
}

HRESULT CManagerApp::CreateEventStream(REFCLSID clsid, const CString&, DWORD, DWORD, ITavexEventStream** ppStream)
{
    if (!ppStream)
        return E_POINTER;
    *ppStream = nullptr;
    if (!IsEventReaderClass(clsid))
        return REGDB_E_CLASSNOTREG;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexEventStream),
                            reinterpret_cast<void**>(ppStream));
}
