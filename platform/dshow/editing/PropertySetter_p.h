/*
 * Declares the property setter, a COM object that holds named parameters as lists of values, and
 * the factories RegisterEditingClasses uses. One mutex guards all parameters. AddProp keeps each
 * list in time order, which LevelAt relies on to find the values around a time.
 */
#pragma once

#include <platform/dshow/editing/EditingInterfaces.h>

#include <platform/dshow/BaseUnknown.h>

#include <platform/win/CString.h>

#include <mutex>
#include <vector>

namespace tavex::dshow::editing {

class CPropertySetter final : public CUnknown, public IPropertySetter
{
public:
    explicit CPropertySetter(LPUNKNOWN outer);
    ~CPropertySetter() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP AddProp(DEXTER_PARAM Param, DEXTER_VALUE* paValue) override;
    STDMETHODIMP GetProps(LONG* pcParams, DEXTER_PARAM** paParam, DEXTER_VALUE** paValue) override;
    STDMETHODIMP FreeProps(LONG cParams, DEXTER_PARAM* paParam, DEXTER_VALUE* paValue) override;
    STDMETHODIMP ClearProps() override;
    STDMETHODIMP CloneProps(IPropertySetter** ppSetter, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop) override;

    double LevelAt(LPCWSTR param, REFERENCE_TIME t, double fallback);

private:
    // Has no destructor: whoever drops or overwrites a Value must call VariantClear on v first.
    struct Value {
        VARIANT v;
        REFERENCE_TIME rt;
        DWORD interp;
    };
    struct Entry {
        CString name;
        DISPID dispID;
        std::vector<Value> values; // by time
    };
    // The caller must hold m_lock; the pointer is good only until m_params grows or is cleared.
    Entry* Find(const CString& name);

    std::mutex m_lock;
    std::vector<Entry> m_params;
};

CUnknown* CreatePropertySetterInstance(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CreateTimelineInstance(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CreateRenderEngineInstance(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CreateXml2DexInstance(LPUNKNOWN outer, HRESULT* phr);

} // namespace tavex::dshow::editing
