// The class factory of the reader classes: one per DllGetClassObject call,
// made for the kind mask of the requested class (0 for a class this library
// does not have, whose CreateInstance then answers E_UNEXPECTED).
#pragma once

#include <platform/com/ClassFactory.h>

class CTavexEventClassFactory final : public IClassFactory
{
public:
    explicit CTavexEventClassFactory(DWORD kindMask);
    CTavexEventClassFactory(const CTavexEventClassFactory&) = delete;
    CTavexEventClassFactory& operator=(const CTavexEventClassFactory&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHOD(LockServer)(BOOL fLock) override;

    // The stream object of a kind mask, with one reference; null for a mask
    // without a class or when memory runs out.
    static HRESULT CreateStream(DWORD kindMask, IUnknown** ppStream);

private:
    ~CTavexEventClassFactory();

    LONG m_refCount = 1;
    DWORD m_kindMask;
};
