// IUnknown, the method declaration macros and the interlocked counter
// operations that reference counts use.
#pragma once

#include <platform/com/Guid.h>

#include <atomic>

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDAPI HRESULT STDAPICALLTYPE
#define STDAPI_(type) type STDAPICALLTYPE
#define PURE = 0

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

    template <class Q> HRESULT QueryInterface(Q** pp)
    {
        return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }
};
using LPUNKNOWN = IUnknown*;

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TAVEX_BIND_IID(IUnknown, IID_IUnknown)

// The interlocked operations return the new value (Increment, Decrement) or
// the previous one (Exchange, CompareExchange, ExchangeAdd), as on the
// original platform.
inline LONG InterlockedIncrement(LONG* target)
{
    return std::atomic_ref<LONG>(*target).fetch_add(1) + 1;
}
inline LONG InterlockedDecrement(LONG* target)
{
    return std::atomic_ref<LONG>(*target).fetch_sub(1) - 1;
}
inline LONG InterlockedExchange(LONG* target, LONG value)
{
    return std::atomic_ref<LONG>(*target).exchange(value);
}
inline LONG InterlockedExchangeAdd(LONG* target, LONG value)
{
    return std::atomic_ref<LONG>(*target).fetch_add(value);
}
inline LONG InterlockedCompareExchange(LONG* target, LONG exchange, LONG comparand)
{
    std::atomic_ref<LONG>(*target).compare_exchange_strong(comparand, exchange);
    return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG* target)
{
    return std::atomic_ref<LONGLONG>(*target).fetch_add(1) + 1;
}
inline LONGLONG InterlockedDecrement64(LONGLONG* target)
{
    return std::atomic_ref<LONGLONG>(*target).fetch_sub(1) - 1;
}

// Counts declared volatile, as much original code does: the compiler's
// atomic built-ins accept volatile objects, std::atomic_ref does not.
inline LONG InterlockedIncrement(volatile LONG* target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
