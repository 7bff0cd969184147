#include <eventreaders/CTavexEventClassFactory.h>

#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>

#include <new>

using namespace tavex::eventreaders;

CTavexEventClassFactory::CTavexEventClassFactory(DWORD kindMask) : m_kindMask(kindMask)
{
    ReaderModuleLocks().Lock();
}

CTavexEventClassFactory::~CTavexEventClassFactory()
{
    ReaderModuleLocks().Unlock();
}

STDMETHODIMP CTavexEventClassFactory::QueryInterface(REFIID riid, void** ppv)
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

STDMETHODIMP_(ULONG) CTavexEventClassFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexEventClassFactory::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CTavexEventClassFactory::CreateStream(DWORD kindMask, IUnknown** ppStream)
{
    *ppStream = nullptr;
    try {
        switch (kindMask) {
        case kMaskKeystrokes:
        case kMaskMouse:
        case kMaskWebPage:
        case kMaskScreenText:
        case kMaskWindowEvents:
            *ppStream = static_cast<ITavexSearchableStream*>(new (std::nothrow) CTavexSearchableStream(kindMask));
            break;
        case kMaskMarkers:
            *ppStream = static_cast<ITavexSearchableStream*>(new (std::nothrow) CTavexMarkerStream());
            break;
        case kMaskTasks:
            *ppStream = static_cast<ITavexSearchableStream*>(new (std::nothrow) CTavexTaskStream());
            break;
        default:
            return E_UNEXPECTED;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return *ppStream ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTavexEventClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    IUnknown* stream = nullptr;
    const HRESULT hr = CreateStream(m_kindMask, &stream);
    if (FAILED(hr))
        return hr;
    // The caller ends up holding the only reference.
    const HRESULT result = stream->QueryInterface(riid, ppv);
    stream->Release();
    return result;
}

STDMETHODIMP CTavexEventClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        ReaderModuleLocks().Lock();
    else
        ReaderModuleLocks().Unlock();
    return S_OK;
}
