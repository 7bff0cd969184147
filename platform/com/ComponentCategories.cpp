/*
 * Answers which registered classes belong to given component categories by walking
 * HKEY_CLASSES_ROOT\CLSID. A static factory creates a manager for each request; its
 * EnumClassesOfCategories tests every class key and collects the matches into a list, which it
 * hands out through an enumerator. The list is fixed at that moment: later registry changes appear
 * only in a new enumeration. Managers and enumerators are counted from 1 and delete themselves,
 * while the factory is never deleted.
 */
#include <platform/com/ComponentCategories.h>

#include <platform/com/ClassFactory.h>
#include <platform/com/ComRuntime_p.h>

#include <memory>
#include <new>
#include <vector>

namespace tavex::com {
namespace {

// A snapshot of identifiers; clones share it and keep their own position.
class CEnumGuidSnapshot final : public IEnumGUID
{
public:
    // position must not exceed the number of items, because Skip subtracts it from the size
    // without a check. The new object already holds one reference, which belongs to the creator.
    CEnumGuidSnapshot(std::shared_ptr<const std::vector<GUID>> items, std::size_t position)
        : m_items(std::move(items)), m_position(position)
    {
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumGUID) {
            *ppv = static_cast<IEnumGUID*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because m_refCount no longer exists after the delete.
        const LONG count = InterlockedDecrement(&m_refCount);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

    STDMETHOD(Next)(ULONG celt, GUID* rgelt, ULONG* pceltFetched) override
    {
        // Without pceltFetched a caller can ask for one item at most, where the return code alone
        // tells whether it came.
        if (!rgelt || (celt > 1 && !pceltFetched))
            return E_INVALIDARG;
        ULONG fetched = 0;
        while (fetched < celt && m_position < m_items->size())
            rgelt[fetched++] = (*m_items)[m_position++];
        if (pceltFetched)
            *pceltFetched = fetched;
        // S_FALSE marks a short read, not an error: with 3 items left, Next(5) copies 3, reports 3
        // and returns S_FALSE. Entries of rgelt past that number are not written.
        return fetched == celt ? S_OK : S_FALSE;
    }
    STDMETHOD(Skip)(ULONG celt) override
    {
        const std::size_t left = m_items->size() - m_position;
        // Compared with what is left, rather than adding first, so a huge celt cannot overflow the
        // position. With 2 left, Skip(3) moves to the end and returns S_FALSE.
        if (celt > left) {
            m_position = m_items->size();
            return S_FALSE;
        }
        m_position += celt;
        return S_OK;
    }
    STDMETHOD(Reset)() override
    {
        m_position = 0;
        return S_OK;
    }
    STDMETHOD(Clone)(IEnumGUID** ppenum) override
    {
        if (!ppenum)
            return E_POINTER;
        *ppenum = new (std::nothrow) CEnumGuidSnapshot(m_items, m_position);
        // The clone starts at the current position, not at the beginning, and its first reference
        // goes to the caller.
        return *ppenum ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so the object cannot live on the stack or be deleted from outside; Release is the
    // way to end it.
    ~CEnumGuidSnapshot() = default;

    LONG m_refCount = 1;
    std::shared_ptr<const std::vector<GUID>> m_items;
    std::size_t m_position;
};

// The categories listed under one sub-key of a class key; names that are
// not identifiers are passed over.
std::vector<CATID> CategoriesOf(HKEY classKey, LPCWSTR listName)
{
    std::vector<CATID> found;
    CRegKey list;
    // Many classes have no such key; that simply means no categories.
    if (list.Open(classKey, listName, KEY_READ) != ERROR_SUCCESS)
        return found;
    for (const QString& name : SubKeyNames(list)) {
        CATID catid;
        if (SUCCEEDED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(name.utf16()), &catid)) && catid != GUID_NULL)
            found.push_back(catid);
    }
    return found;
}

// With a count of 0 the array is never read, so ids may be null then.
bool Contains(ULONG count, const CATID* ids, REFCATID id)
{
    for (ULONG i = 0; i < count; ++i) {
        if (ids[i] == id)
            return true;
    }
    return false;
}

// Holds no state besides its reference count; each enumeration reads the registry afresh.
class CComponentCategoriesMgr final : public ICatInformation
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ICatInformation) {
            *ppv = static_cast<ICatInformation*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG count = InterlockedDecrement(&m_refCount);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

    STDMETHOD(EnumCategories)(LCID, IEnumCATEGORYINFO** pp) override
    {
        // The unsupported methods still null their output, so a caller that overlooks E_NOTIMPL
        // does not use or release a stray pointer.
        if (pp)
            *pp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(GetCategoryDesc)(REFCATID, LCID, LPWSTR* psz) override
    {
        if (psz)
            *psz = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(IsClassOfCategories)(REFCLSID, ULONG, const CATID[], ULONG, const CATID[]) override { return E_NOTIMPL; }
    STDMETHOD(EnumImplCategoriesOfClass)(REFCLSID, IEnumGUID** pp) override
    {
        if (pp)
            *pp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(EnumReqCategoriesOfClass)(REFCLSID, IEnumGUID** pp) override
    {
        if (pp)
            *pp = nullptr;
        return E_NOTIMPL;
    }

    STDMETHOD(EnumClassesOfCategories)
    (ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired, const CATID rgcatidReq[],
     IEnumGUID** ppenumClsid) override
    {
        if (!ppenumClsid)
            return E_POINTER;
        *ppenumClsid = nullptr;
        constexpr ULONG kAny = static_cast<ULONG>(-1);
        // The counts are checked before any array is read. Zero implemented categories is refused,
        // while zero required ones is valid and selects the classes that require nothing. With
        // kAny (0xFFFFFFFF) the array is ignored and may be null.
        if (cImplemented == 0 || (cImplemented != kAny && !rgcatidImpl) ||
            (cRequired != kAny && cRequired != 0 && !rgcatidReq))
            return E_INVALIDARG;
        // Building the list can throw, and an exception must not leave a COM method, so running
        // out of memory becomes an HRESULT.
        try {
            auto classes = std::make_shared<std::vector<GUID>>();
            CRegKey clsidKey;
            // If the key cannot be opened, the caller still gets S_OK with an empty enumerator.
            if (clsidKey.Open(HKEY_CLASSES_ROOT, u"CLSID", KEY_READ) == ERROR_SUCCESS) {
                for (const QString& name : SubKeyNames(clsidKey)) {
                    CLSID clsid;
                    // CLSID may have sub-keys that are not class identifiers; they are skipped and
                    // do not end the search.
                    if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(name.utf16()), &clsid)) ||
                        clsid == GUID_NULL)
                        continue;
                    CRegKey classKey;
                    // A class key that cannot be opened is left out without failing the whole
                    // enumeration.
                    if (classKey.Open(clsidKey, reinterpret_cast<LPCWSTR>(name.utf16()), KEY_READ) != ERROR_SUCCESS)
                        continue;
                    if (Matches(classKey, cImplemented, rgcatidImpl, cRequired, rgcatidReq))
                        classes->push_back(clsid);
                }
            }
            *ppenumClsid = new CEnumGuidSnapshot(std::move(classes), 0);
            return S_OK;
        } catch (const std::bad_alloc&) {
            // *ppenumClsid is still null here, as it is assigned only once the enumerator exists.
            return E_OUTOFMEMORY;
        }
    }

private:
    ~CComponentCategoriesMgr() = default;

    // Implemented categories need one hit, required ones must all be covered. For implemented {A,
    // B} and required {C}, a class that implements B and requires C matches; one that also
    // requires D does not, as the caller does not offer D.
    static bool Matches(HKEY classKey, ULONG cImplemented, const CATID* impl, ULONG cRequired, const CATID* req)
    {
        constexpr ULONG kAny = static_cast<ULONG>(-1);
        if (cImplemented != kAny) {
            bool any = false;
            for (const CATID& catid : CategoriesOf(classKey, u"Implemented Categories"))
                any = any || Contains(cImplemented, impl, catid);
            if (!any)
                return false;
        }
        if (cRequired != kAny) {
            // A class without this list passes, even when cRequired is 0.
            for (const CATID& catid : CategoriesOf(classKey, u"Required Categories")) {
                if (!Contains(cRequired, req, catid))
                    return false;
            }
        }
        return true;
    }

    LONG m_refCount = 1;
};

// The built-in class's factory lives as long as the process.
class CComponentCategoriesFactory final : public IClassFactory
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            // No AddRef is needed: the factory is a static object and its count means nothing.
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed non-zero values, so callers see an object that is still referenced; nothing may delete
    // a static object.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        auto* manager = new (std::nothrow) CComponentCategoriesMgr;
        if (!manager)
            return E_OUTOFMEMORY;
        // The manager starts with one reference and a successful QueryInterface adds the caller's.
        // The Release below drops the first, which leaves the caller as sole owner, or deletes the
        // manager if riid is not supported.
        const HRESULT hr = manager->QueryInterface(riid, ppv);
        manager->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

} // namespace

HRESULT GetComponentCategoriesClassObject(REFIID riid, LPVOID* ppv)
{
    // Built on the first call; C++ makes that initialisation happen once even when several threads
    // arrive together.
    static CComponentCategoriesFactory factory;
    return factory.QueryInterface(riid, ppv);
}

} // namespace tavex::com
