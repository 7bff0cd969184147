// The filter mapper: registrations of filters by category in the registry
// store, read back for the device enumerator and for intelligent
// connection. A registration is the key
// HKEY_CLASSES_ROOT\CLSID\{category}\Instance\{instance} with "FriendlyName",
// "CLSID" (braced text) and "FilterData" (merit and pins, in this layer's
// own binary form, versioned). Tests: tests/test_registration.cpp,
// tests/test_intelligent_connect.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>

#include <QString>

#include <vector>

namespace tavex::dshow {

struct RegisteredPinType {
    GUID major = GUID_NULL;
    GUID minor = GUID_NULL;
};

struct RegisteredPin {
    QString name;
    DWORD flags = 0; // REG_PINFLAG_B_*
    UINT instances = 0;
    GUID category = GUID_NULL;
    std::vector<RegisteredPinType> types;

    bool IsOutput() const { return (flags & REG_PINFLAG_B_OUTPUT) != 0; }
    bool IsRendered() const { return (flags & REG_PINFLAG_B_RENDERER) != 0; }
};

struct RegisteredFilter {
    CLSID clsid = GUID_NULL;
    QString instance; // the key name below Instance
    QString friendlyName;
    DWORD merit = MERIT_DO_NOT_USE;
    std::vector<RegisteredPin> pins;
    bool builtIn = false; // from the built-in classes, not the registry
};

// The filters of a category: registry entries in the registry's order, then
// (for the filter category) built-in classes with setup data that are not
// registered there. A registration whose data cannot be read is skipped.
std::vector<RegisteredFilter> ListCategoryFilters(REFCLSID category);

// The binary form of the pin and merit data.
QByteArray EncodeFilterData(const REGFILTER2& rf2);
bool DecodeFilterData(const QByteArray& data, RegisteredFilter* pFilter);

// Registers (or, with FALSE, unregisters) a filter's setup data in the
// filter category. Unregistering a filter that is not registered is S_OK.
HRESULT RegisterFilterSetup(const AMOVIESETUP_FILTER& setup, BOOL bRegister);

HRESULT CreateFilterMapper(LPUNKNOWN pUnkOuter, REFIID riid, void** ppv);
CUnknown* CreateFilterMapperInstance(LPUNKNOWN pUnkOuter, HRESULT* phr);

} // namespace tavex::dshow
