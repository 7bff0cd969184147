// Finding filters: the filter mapper (IFilterMapper2, registration records
// and merits), the system device enumerator (ICreateDevEnum) and what it
// hands out: monikers (IMoniker, IEnumMoniker) with their property bags
// (IPropertyBag). Monikers answer only what callers of this system ask of
// them: display name, property bag and the object.
#pragma once

#include <platform/dshow/Interfaces.h>

#include <platform/com/Dispatch.h>
#include <platform/com/Variant.h>

// Bind contexts are accepted and never used.
struct IBindCtx;

struct IErrorLog : IUnknown {
    STDMETHOD(AddError)(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) PURE;
};
TAVEX_DEFINE_IID(IErrorLog, "3127CA40-446E-11CE-8135-00AA004BB851");

struct IPropertyBag : IUnknown {
    // A VT_EMPTY variant receives the value's own type (text VT_BSTR, 32-bit
    // numbers VT_I4, binary VT_ARRAY | VT_UI1); another type is converted.
    // The variant's old value is overwritten without being freed.
    STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) PURE;
    STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) PURE;
};
TAVEX_DEFINE_IID(IPropertyBag, "55272A00-42CB-11CE-8135-00AA004BB851");

struct IMoniker : IPersist {
    STDMETHOD(BindToObject)(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) PURE;
    STDMETHOD(BindToStorage)(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) PURE;
    // Task memory.
    STDMETHOD(GetDisplayName)(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) PURE;
};
TAVEX_DEFINE_IID(IMoniker, "0000000F-0000-0000-C000-000000000046");

struct IEnumMoniker : IUnknown {
    STDMETHOD(Next)(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumMoniker** ppenum) PURE;
};
TAVEX_DEFINE_IID(IEnumMoniker, "00000102-0000-0000-C000-000000000046");

constexpr DWORD CDEF_DEVMON_FILTER = 0x2;

struct ICreateDevEnum : IUnknown {
    // S_FALSE and a null enumerator when the category has no entries.
    STDMETHOD(CreateClassEnumerator)(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker, DWORD dwFlags) PURE;
};
TAVEX_DEFINE_IID(ICreateDevEnum, "29840822-5B84-11D0-BD3B-00A0C911CE86");

// ---- registration records ----

enum : DWORD {
    MERIT_PREFERRED = 0x800000,
    MERIT_NORMAL = 0x600000,
    MERIT_UNLIKELY = 0x400000,
    MERIT_DO_NOT_USE = 0x200000,
    MERIT_SW_COMPRESSOR = 0x100000,
    MERIT_HW_COMPRESSOR = 0x100050,
};

struct REGPINTYPES {
    const CLSID* clsMajorType;
    const CLSID* clsMinorType;
};

struct REGFILTERPINS {
    LPCWSTR strName;
    BOOL bRendered;
    BOOL bOutput;
    BOOL bZero;
    BOOL bMany;
    const CLSID* clsConnectsToFilter;
    LPCWSTR strConnectsToPin;
    UINT nMediaTypes;
    const REGPINTYPES* lpMediaType;
};

struct REGPINMEDIUM {
    CLSID clsMedium;
    DWORD dw1;
    DWORD dw2;
};

enum : DWORD {
    REG_PINFLAG_B_ZERO = 0x1,
    REG_PINFLAG_B_RENDERER = 0x2,
    REG_PINFLAG_B_MANY = 0x4,
    REG_PINFLAG_B_OUTPUT = 0x8,
};

struct REGFILTERPINS2 {
    DWORD dwFlags;
    UINT cInstances;
    UINT nMediaTypes;
    const REGPINTYPES* lpMediaType;
    UINT nMediums;
    const REGPINMEDIUM* lpMedium;
    const CLSID* clsPinCategory;
};

// Version 1 uses rgPins, version 2 rgPins2.
struct REGFILTER2 {
    DWORD dwVersion;
    DWORD dwMerit;
    union {
        struct {
            ULONG cPins;
            const REGFILTERPINS* rgPins;
        };
        struct {
            ULONG cPins2;
            const REGFILTERPINS2* rgPins2;
        };
    };
};

struct IFilterMapper2 : IUnknown {
    STDMETHOD(CreateCategory)(REFCLSID clsidCategory, DWORD dwCategoryMerit, LPCWSTR Description) PURE;
    // The instance defaults to the filter's class identifier; the category
    // to the filter category. A filter that is not registered answers
    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
    STDMETHOD(UnregisterFilter)(const CLSID* pclsidCategory, LPCOLESTR szInstance, REFCLSID Filter) PURE;
    STDMETHOD(RegisterFilter)
    (REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker, const CLSID* pclsidCategory, LPCOLESTR szInstance,
     const REGFILTER2* prf2) PURE;
    // Filters of the filter category in order of merit, highest first. The
    // type arrays hold cTypes pairs of major type and subtype; GUID_NULL on
    // either side matches anything unless bExactMatch is set.
    STDMETHOD(EnumMatchingFilters)
    (IEnumMoniker** ppEnum, DWORD dwFlags, BOOL bExactMatch, DWORD dwMerit, BOOL bInputNeeded, DWORD cInputTypes,
     const GUID* pInputTypes, const REGPINMEDIUM* pMedIn, const CLSID* pPinCategoryIn, BOOL bRender, BOOL bOutputNeeded,
     DWORD cOutputTypes, const GUID* pOutputTypes, const REGPINMEDIUM* pMedOut, const CLSID* pPinCategoryOut) PURE;
};
TAVEX_DEFINE_IID(IFilterMapper2, "B79BB0B0-33C1-11D1-ABE1-00A0C905F375");
