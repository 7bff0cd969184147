// The reference counting and "not implemented" methods that the tests' fake
// COM objects share.
#pragma once

#include <platform/com/Unknown.h>

#include <atomic>

#define FAKE_NOTIMPL(name, ...)                                                                                        \
    STDMETHOD(name)(__VA_ARGS__) override                                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

namespace tavex::testing {

// Starts at one reference; the last Release deletes the object.
template <class Interface> class FakeCounted : public Interface
{
public:
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~FakeCounted() = default;
    std::atomic<ULONG> m_refs{1};
};

} // namespace tavex::testing
