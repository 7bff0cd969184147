// The class factory of the chat reader: one per DllGetClassObject call, made
// for whatever class was asked for. A stream made for a class other than
// CoChatEvents refuses every interface, so creating one fails with
// E_NOINTERFACE.
#pragma once

#include <platform/com/ClassFactory.h>

class CTavexChatClassFactory final : public IClassFactory
{
public:
    explicit CTavexChatClassFactory(REFCLSID classId);
    CTavexChatClassFactory(const CTavexChatClassFactory&) = delete;
    CTavexChatClassFactory& operator=(const CTavexChatClassFactory&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    STDMETHOD(LockServer)(BOOL fLock) override;

private:
    ~CTavexChatClassFactory();

    LONG m_refCount = 1;
    CLSID m_classId;
};
