/*
 * Keeps the count of live objects, implements the reference counting behind aggregation, and
 * copies strings into task memory. CUnknown fixes its owner at construction: the outer object if
 * one is given, otherwise its own non-delegating face, so calls sent through GetOwner reach the
 * count that governs lifetime. An object starts with a count of 0, so its creator must take a
 * reference before releasing anything.
 */
#include <platform/dshow/BaseUnknown.h>

#include <platform/com/TaskMem.h>

#include <cstring>

std::atomic<LONG> CBaseObject::m_cObjects{0};

CBaseObject::CBaseObject(LPCWSTR)
{
    ++m_cObjects;
}

CBaseObject::~CBaseObject()
{
    --m_cObjects;
}

CUnknown::CUnknown(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT*)
    : CBaseObject(pName), m_pUnknown(pUnk ? pUnk : static_cast<LPUNKNOWN>(&m_nonDelegating))
{
}

CUnknown::~CUnknown() = default;

STDMETHODIMP CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown)
        return GetInterface(&m_nonDelegating, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CUnknown::NonDelegatingAddRef()
{
    return static_cast<ULONG>(++m_cRef);
}

STDMETHODIMP_(ULONG) CUnknown::NonDelegatingRelease()
{
    const LONG count = --m_cRef;
    if (count == 0) {
        // A destructor that AddRefs and Releases itself again must not come
        // back here.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(count > 0 ? count : 1);
}

HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = pUnk;
    pUnk->AddRef();
    return S_OK;
}

HRESULT AMGetWideString(LPCWSTR pszString, LPWSTR* ppszReturn)
{
    CheckPointer(ppszReturn, E_POINTER);
    *ppszReturn = nullptr;
    std::size_t length = 0;
    if (pszString) {
        while (pszString[length])
            ++length;
    }
    // The extra character holds the terminator: "abc" needs 4. A null source leaves length at 0
    // and still yields an allocated empty string; the caller frees the result with CoTaskMemFree.
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((length + 1) * sizeof(WCHAR)));
    if (!copy)
        return E_OUTOFMEMORY;
    if (length)
        std::memcpy(copy, pszString, length * sizeof(WCHAR));
    copy[length] = 0;
    *ppszReturn = copy;
    return S_OK;
}
