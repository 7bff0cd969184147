// The component categories manager: which registered classes implement a
// category. A class joins a category through the key its registration
// writes, HKEY_CLASSES_ROOT\CLSID\{class}\Implemented Categories\{category};
// "Required Categories" works the same way. Create it with CoCreateInstance
// (CLSID_StdComponentCategoriesMgr, IID_ICatInformation).
// Tests: tests/test_runtime_categories.cpp.
#pragma once

#include <platform/com/Unknown.h>

struct IEnumGUID : IUnknown {
    STDMETHOD(Next)(ULONG celt, GUID* rgelt, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumGUID** ppenum) PURE;
};
using IEnumCLSID = IEnumGUID;
using IEnumCATID = IEnumGUID;
DEFINE_GUID(IID_IEnumGUID, 0x0002E000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TAVEX_BIND_IID(IEnumGUID, IID_IEnumGUID)

struct CATEGORYINFO {
    CATID catid;
    LCID lcid;
    OLECHAR szDescription[128];
};
struct IEnumCATEGORYINFO;

// Only the enumeration of classes is offered; the other methods answer E_NOTIMPL.
struct ICatInformation : IUnknown {
    STDMETHOD(EnumCategories)(LCID lcid, IEnumCATEGORYINFO** ppenumCategoryInfo) PURE;
    STDMETHOD(GetCategoryDesc)(REFCATID rcatid, LCID lcid, LPWSTR* pszDesc) PURE;
    // Classes that implement at least one of the cImplemented categories
    // ((ULONG)-1: any class) and require none outside the cRequired ones
    // ((ULONG)-1: whatever they require), in the registry's order.
    STDMETHOD(EnumClassesOfCategories)
    (ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired, const CATID rgcatidReq[],
     IEnumGUID** ppenumClsid) PURE;
    STDMETHOD(IsClassOfCategories)
    (REFCLSID rclsid, ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired, const CATID rgcatidReq[]) PURE;
    STDMETHOD(EnumImplCategoriesOfClass)(REFCLSID rclsid, IEnumGUID** ppenumCatid) PURE;
    STDMETHOD(EnumReqCategoriesOfClass)(REFCLSID rclsid, IEnumGUID** ppenumCatid) PURE;
};
DEFINE_GUID(IID_ICatInformation, 0x0002E013, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TAVEX_BIND_IID(ICatInformation, IID_ICatInformation)

DEFINE_GUID(CLSID_StdComponentCategoriesMgr, 0x0002E005, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

namespace tavex::com {
// The built-in class's factory, for CoGetClassObject.
HRESULT GetComponentCategoriesClassObject(REFIID riid, LPVOID* ppv);
} // namespace tavex::com
