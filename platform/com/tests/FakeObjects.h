// A counted object with two interfaces, for tests that must see every
// AddRef and Release.
#pragma once

#include <platform/com/Unknown.h>

namespace comtest {

struct IFoo : IUnknown {
    virtual int Foo() = 0;
};
TAVEX_DEFINE_IID(IFoo, "3a1f9c52-7d0e-4b8a-9e61-2c5d8f0a4b17")

struct IBar : IUnknown {
    virtual int Bar() = 0;
};
TAVEX_DEFINE_IID(IBar, "{8E2B6D14-05C9-4F3A-B7D8-61A94C2E0F35}")

// An interface without an identifier of its own: QueryInterface never
// answers it.
struct INone : IUnknown {
};
DEFINE_GUID(kNoneIid, 0x1c0ffee0, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);

class CCounted final : public IFoo, public IBar
{
public:
    // Counts start at 1, as for a freshly created object handed to its owner;
    // alive is cleared when the object deletes itself.
    explicit CCounted(bool* alive = nullptr) : m_alive(alive)
    {
        if (m_alive)
            *m_alive = true;
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(IFoo))
            *ppv = static_cast<IFoo*>(this);
        else if (riid == __uuidof(IBar))
            *ppv = static_cast<IBar*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ++m_queries;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0) {
            if (m_alive)
                *m_alive = false;
            delete this;
        }
        return static_cast<ULONG>(n);
    }
    int Foo() override { return 1; }
    int Bar() override { return 2; }

    LONG Refs() const { return m_refs; }
    int Queries() const { return m_queries; }

private:
    ~CCounted() = default;

    LONG m_refs = 1;
    int m_queries = 0;
    bool* m_alive;
};

} // namespace comtest
