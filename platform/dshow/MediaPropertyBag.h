// The media property bag (CLSID_MediaPropertyBag): named values in the
// order they were first written; writing a name again replaces its value.
// Tests: tests/test_media_property_bag.cpp.
#pragma once

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/MuxInterfaces.h>

#include <platform/com/ComVariant.h>
#include <platform/win/CString.h>

#include <mutex>
#include <vector>

class CMediaPropertyBag : public CUnknown, public IMediaPropertyBag
{
public:
    CMediaPropertyBag(LPUNKNOWN pUnk, HRESULT* phr);
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // E_INVALIDARG for an unknown name; an empty variant gets the stored
    // type, another type is converted to.
    STDMETHODIMP Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
    STDMETHODIMP Write(LPCOLESTR pszPropName, VARIANT* pVar) override;
    STDMETHODIMP EnumProperty(ULONG iProperty, VARIANT* pvarPropertyName, VARIANT* pvarPropertyValue) override;

private:
    struct Entry {
        CString name;
        CComVariant value;
    };
    std::mutex m_lock;
    std::vector<Entry> m_entries;
};
