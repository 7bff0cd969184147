/*
 * Makes chat streams for COM. The class id given at construction is handed on as it is to each new
 * stream, which itself decides whether it answers to an interface. The factory's own life and
 * LockServer count on the same module lock.
 */
#include <eventreaders/chat/CTavexChatClassFactory.h>

#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/chat/ChatModule.h>

#include <new>

using namespace tavex::chatreader;

CTavexChatClassFactory::CTavexChatClassFactory(REFCLSID classId) : m_classId(classId)
{
    ChatModuleLocks().Lock();
}

CTavexChatClassFactory::~CTavexChatClassFactory()
{
    ChatModuleLocks().Unlock();
}

STDMETHODIMP CTavexChatClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexChatClassFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexChatClassFactory::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CTavexChatClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    auto* stream = new (std::nothrow) CTavexChatStream(m_classId);
    if (!stream)
        return E_OUTOFMEMORY;
    // The caller ends up holding the only reference.
    const HRESULT hr = stream->QueryInterface(riid, ppv);
    // On success this drops the construction reference; when the interface is refused it was the
    // last one, and the stream is deleted here.
    stream->Release();
    return hr;
}

STDMETHODIMP CTavexChatClassFactory::LockServer(BOOL fLock)
{
    // Shares the counter used by the constructor, so each lock needs its matching unlock before
    // the module can count as idle.
    if (fLock)
        ChatModuleLocks().Lock();
    else
        ChatModuleLocks().Unlock();
    return S_OK;
}
