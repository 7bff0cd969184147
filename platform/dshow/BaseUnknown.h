// The base classes' object model: CBaseObject (a process-wide count of live
// objects, which DllCanUnloadNow reads) and CUnknown, whose non-delegating
// IUnknown makes every object aggregatable. An aggregated object's public
// interfaces delegate to the outer object (GetOwner); only its
// non-delegating IUnknown counts its own references.
// Tests: tests/test_registration.cpp (aggregation).
#pragma once

#include <platform/com/Unknown.h>
#include <platform/win/WinTypes.h>

#include <atomic>

// Object names are kept only for diagnostics.
#define NAME(x) (x)

struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;

protected:
    ~INonDelegatingUnknown() = default;
};
using PNDUNKNOWN = INonDelegatingUnknown*;

class CBaseObject
{
public:
    explicit CBaseObject(LPCWSTR pName);
    virtual ~CBaseObject();
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // Objects of the base classes alive in the process.
    static LONG ObjectsActive() { return m_cObjects.load(); }

private:
    static std::atomic<LONG> m_cObjects;
};

class CUnknown : public INonDelegatingUnknown, public CBaseObject
{
public:
    // pUnk is the outer object when aggregated, else null. phr is accepted
    // for the callers' signature and left alone.
    CUnknown(LPCWSTR pName, LPUNKNOWN pUnk, HRESULT* phr = nullptr);
    ~CUnknown() override;

    // IUnknown (answered here) and anything else: E_NOINTERFACE.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    // Deletes the object when the count reaches 0.
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

    // The outer object when aggregated, else this object's own IUnknown.
    LPUNKNOWN GetOwner() const { return m_pUnknown; }
    // This object's non-delegating IUnknown, as an aggregating object holds it.
    LPUNKNOWN GetNonDelegatingUnknown() { return &m_nonDelegating; }

protected:
    std::atomic<LONG> m_cRef{0};

private:
    // A real IUnknown whose calls go to the non-delegating methods.
    class NonDelegatingFace : public IUnknown
    {
    public:
        explicit NonDelegatingFace(CUnknown* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
        {
            return m_owner->NonDelegatingQueryInterface(riid, ppv);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->NonDelegatingAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_owner->NonDelegatingRelease(); }

    private:
        CUnknown* m_owner;
    };

    NonDelegatingFace m_nonDelegating{this};
    LPUNKNOWN const m_pUnknown;
};

// Hands out pUnk AddRef'd through *ppv (E_POINTER for a null ppv).
HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv);

// The public IUnknown of a class derived from CUnknown and interfaces:
// every call goes to the owner.
#define DECLARE_IUNKNOWN                                                                                               \
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override                                                      \
    {                                                                                                                  \
        return GetOwner()->QueryInterface(riid, ppv);                                                                  \
    }                                                                                                                  \
    STDMETHODIMP_(ULONG) AddRef() override                                                                             \
    {                                                                                                                  \
        return GetOwner()->AddRef();                                                                                   \
    }                                                                                                                  \
    STDMETHODIMP_(ULONG) Release() override                                                                            \
    {                                                                                                                  \
        return GetOwner()->Release();                                                                                  \
    }

// For the callers' null checks.
#define CheckPointer(p, ret)                                                                                           \
    do {                                                                                                               \
        if ((p) == nullptr)                                                                                            \
            return (ret);                                                                                              \
    } while (0)
#define ValidateReadPtr(p, cb) ((void)0)
#define ValidateWritePtr(p, cb) ((void)0)
#define ValidateReadWritePtr(p, cb) ((void)0)

// A task-memory copy of text for an out parameter (QueryId, GetCurFile).
HRESULT AMGetWideString(LPCWSTR pszString, LPWSTR* ppszReturn);
