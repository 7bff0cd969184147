// Counted interface pointers with the semantics of the template library's
// CComPtr and CComQIPtr: the held pointer is p; taking it in AddRefs, giving
// it up (Release, destruction, reassignment) Releases; Attach and Detach move
// ownership without counting. CComQIPtr asks QueryInterface when it is given
// a pointer to another interface.
#pragma once

#include <platform/com/Unknown.h>

#include <cassert>
#include <type_traits>
#include <memory>
#include <utility>

template <class T> class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    CComPtr(T* lp) noexcept : p(lp)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    template <class Q>
    requires std::is_convertible_v<Q*, T*> CComPtr(const CComPtr<Q>& other)
    noexcept : CComPtr(static_cast<T*>(other.p)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* lp) noexcept
    {
        if (lp != p) {
            if (lp)
                lp->AddRef();
            T* old = std::exchange(p, lp);
            if (old)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            T* old = std::exchange(p, std::exchange(other.p, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }
    // Another interface: converted when it derives from T, else asked for T.
    template <class Q>
    requires(!std::is_same_v<Q, T>) CComPtr& operator=(const CComPtr<Q>& other) noexcept
    {
        if constexpr (std::is_convertible_v<Q*, T*>) {
            return *this = static_cast<T*>(other.p);
        } else {
            T* found = nullptr;
            if (other.p)
                other.p->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&found));
            Release();
            p = found;
            return *this;
        }
    }

    operator T*() const noexcept { return p; }
    T& operator*() const
    {
        assert(p);
        return *p;
    }
    T* operator->() const noexcept
    {
        assert(p);
        return p;
    }
    // For out parameters: the pointer must be empty, as it is overwritten
    // without a Release.
    T** operator&() noexcept
    {
        assert(!p);
        return &p;
    }
    bool operator!() const noexcept { return p == nullptr; }
    bool operator==(T* other) const noexcept { return p == other; }
    bool operator!=(T* other) const noexcept { return p != other; }
    bool operator<(T* other) const noexcept { return p < other; }
    bool operator==(std::nullptr_t) const noexcept { return p == nullptr; }
    bool operator!=(std::nullptr_t) const noexcept { return p != nullptr; }

    void Release() noexcept
    {
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    void Attach(T* lp) noexcept
    {
        T* old = std::exchange(p, lp);
        if (old)
            old->Release();
    }
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T** ppT) const noexcept
    {
        if (!ppT)
            return E_POINTER;
        *ppT = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** pp) const noexcept
    {
        if (!pp)
            return E_POINTER;
        if (!p) {
            *pp = nullptr;
            return E_POINTER;
        }
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }
    // True when both point to the same object (compared by their IUnknown).
    bool IsEqualObject(IUnknown* other) const noexcept
    {
        if (!p && !other)
            return true;
        if (!p || !other)
            return false;
        IUnknown* mine = nullptr;
        IUnknown* theirs = nullptr;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        const bool same = mine && mine == theirs;
        if (mine)
            mine->Release();
        if (theirs)
            theirs->Release();
        return same;
    }

    T* p = nullptr;
};

template <class T, const IID* piid = &__uuidof(T)> class CComQIPtr : public CComPtr<T>
{
public:
    using CComPtr<T>::p;

    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
    CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<T>(std::move(other)) {}
    CComQIPtr(const CComPtr<T>& other) noexcept : CComPtr<T>(other.p) {}
    // Any interface pointer: T itself or one derived from it is taken as is,
    // anything else is asked for *piid.
    template <class Q> CComQIPtr(Q* lp) noexcept { Take(lp); }
    CComQIPtr(IUnknown* lp) noexcept { Take(lp); }
    template <class Q> CComQIPtr(const CComPtr<Q>& other) noexcept { Take(other.p); }

    CComQIPtr& operator=(const CComQIPtr& other) noexcept
    {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept
    {
        CComPtr<T>::operator=(std::move(other));
        return *this;
    }
    CComQIPtr& operator=(std::nullptr_t) noexcept
    {
        this->Release();
        return *this;
    }
    template <class Q> CComQIPtr& operator=(Q* lp) noexcept
    {
        Assign(lp);
        return *this;
    }
    CComQIPtr& operator=(IUnknown* lp) noexcept
    {
        Assign(lp);
        return *this;
    }
    template <class Q> CComQIPtr& operator=(const CComPtr<Q>& other) noexcept
    {
        Assign(other.p);
        return *this;
    }

private:
    template <class Q> void Take(Q* lp) noexcept
    {
        if (!lp)
            return;
        if constexpr (std::is_convertible_v<Q*, T*> && !std::is_same_v<T, IUnknown>) {
            p = static_cast<T*>(lp);
            p->AddRef();
        } else {
            lp->QueryInterface(*piid, reinterpret_cast<void**>(&p));
        }
    }
    template <class Q> void Assign(Q* lp) noexcept
    {
        // The new reference is taken before the old one goes, so assigning
        // the held object to itself is safe.
        CComQIPtr fresh;
        fresh.Take(lp);
        T* old = std::exchange(p, fresh.Detach());
        if (old)
            old->Release();
    }
};
