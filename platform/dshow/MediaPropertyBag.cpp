/*
 * Keeps named variants in a vector in which first-write order is also the enumeration index. Write
 * replaces a value in place or appends an entry, Read finds one by name and can convert it, and
 * EnumProperty walks by index. These three methods take the same mutex, so calls from several
 * threads do not interleave.
 */
#include <platform/dshow/MediaPropertyBag.h>

#include <platform/com/Bstr.h>

#include <new>

CMediaPropertyBag::CMediaPropertyBag(LPUNKNOWN pUnk, HRESULT*) : CUnknown(u"Media property bag", pUnk) {}

CUnknown* CMediaPropertyBag::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CMediaPropertyBag(pUnk, phr);
}

STDMETHODIMP CMediaPropertyBag::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // One pointer serves both interface ids because IMediaPropertyBag derives from IPropertyBag.
    if (riid == __uuidof(IMediaPropertyBag) || riid == __uuidof(IPropertyBag))
        return GetInterface(static_cast<IMediaPropertyBag*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMediaPropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*)
{
    if (!pszPropName || !pVar)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Entry& e : m_entries) {
        if (e.name != CString(pszPropName))
            continue;
        // The requested type must be read before VariantInit, which resets it to VT_EMPTY without
        // freeing anything the variant held.
        const VARTYPE wanted = pVar->vt;
        VariantInit(pVar);
        if (wanted == VT_EMPTY)
            return VariantCopy(pVar, &e.value);
        return VariantChangeType(pVar, &e.value, 0, wanted);
    }
    return E_INVALIDARG;
}

STDMETHODIMP CMediaPropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar)
{
    if (!pszPropName || !pVar)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    for (Entry& e : m_entries) {
        if (e.name == CString(pszPropName))
            return e.value.Copy(pVar);
    }
    Entry entry;
    entry.name = CString(pszPropName);
    // Copying before the push means a failed copy adds no entry.
    const HRESULT hr = entry.value.Copy(pVar);
    if (FAILED(hr))
        return hr;
    m_entries.push_back(entry);
    return S_OK;
}

STDMETHODIMP CMediaPropertyBag::EnumProperty(ULONG iProperty, VARIANT* pvarPropertyName, VARIANT* pvarPropertyValue)
{
    if (!pvarPropertyName || !pvarPropertyValue)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    // With two entries, indexes 0 and 1 succeed and 2 ends the enumeration.
    if (iProperty >= m_entries.size())
        return E_INVALIDARG;
    const Entry& e = m_entries[iProperty];
    VariantInit(pvarPropertyName);
    VariantInit(pvarPropertyValue);
    pvarPropertyName->vt = VT_BSTR;
    pvarPropertyName->bstrVal = SysAllocString(e.name);
    return VariantCopy(pvarPropertyValue, &e.value);
}
