// The enumerator shape shared by the analysis views and the analysis set: a
// snapshot of interface pointers (one reference each, taken at creation) and
// a position. Skipping onto or past the end fails; Next hands out what is
// left and answers S_FALSE when it runs short.
#pragma once

#include <platform/com/Unknown.h>

#include <new>
#include <vector>

namespace tavex::project {

// IEnum derives from IEnumTavexBase and adds Next(ULONG, IElement**, ULONG*)
// and Clone(IEnum**). nullError is what Next and Clone answer for a missing
// out pointer (E_INVALIDARG for the analysis enumerators). An owner, when
// given, is held as long as the enumerator and its clones: elements that
// live inside another object stay valid while an enumerator is kept.
template <class IEnum, class IElement, HRESULT nullError> class TEnumTavexArray final : public IEnum
{
public:
    // The new enumerator holds its own reference to each element.
    static HRESULT Create(const std::vector<IElement*>& items, LONG position, IEnum** ppEnum, IUnknown* owner = nullptr)
    {
        if (!ppEnum)
            return nullError;
        auto* created = new (std::nothrow) TEnumTavexArray(position, owner);
        if (!created)
            return E_OUTOFMEMORY;
        try {
            created->m_items.reserve(items.size());
        } catch (const std::bad_alloc&) {
            delete created;
            return E_OUTOFMEMORY;
        }
        for (IElement* item : items) {
            item->AddRef();
            created->m_items.push_back(item);
        }
        *ppEnum = created;
        return S_OK;
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(IEnum)) {
            *ppv = static_cast<IEnum*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_ref)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG left = InterlockedDecrement(&m_ref);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    STDMETHOD(Skip)(ULONG nCount) override
    {
        const LONGLONG target = static_cast<LONGLONG>(m_position) + static_cast<LONG>(nCount);
        if (static_cast<LONG>(nCount) < 0 || target >= static_cast<LONGLONG>(m_items.size()))
            return E_FAIL;
        m_position = static_cast<LONG>(target);
        return S_OK;
    }
    STDMETHOD(Reset)() override
    {
        m_position = 0;
        return S_OK;
    }
    STDMETHOD(Next)(ULONG nCount, IElement** ppItems, ULONG* pFetched) override
    {
        if (!ppItems || (nCount > 1 && !pFetched))
            return nullError;
        if (pFetched)
            *pFetched = 0;
        for (ULONG i = 0; i < nCount; ++i) {
            if (m_position < 0 || static_cast<std::size_t>(m_position) >= m_items.size())
                return S_FALSE;
            ppItems[i] = m_items[static_cast<std::size_t>(m_position++)];
            ppItems[i]->AddRef();
            if (pFetched)
                ++*pFetched;
        }
        return S_OK;
    }
    STDMETHOD(Clone)(IEnum** ppEnum) override
    {
        if (!ppEnum)
            return nullError;
        return Create(m_items, m_position, ppEnum, m_owner);
    }

private:
    TEnumTavexArray(LONG position, IUnknown* owner) : m_position(position), m_owner(owner)
    {
        if (m_owner)
            m_owner->AddRef();
    }
    ~TEnumTavexArray()
    {
        for (IElement* item : m_items)
            item->Release();
        if (m_owner)
            m_owner->Release();
    }

    LONG m_ref = 1;
    LONG m_position = 0;
    std::vector<IElement*> m_items;
    IUnknown* m_owner = nullptr;
};

} // namespace tavex::project
