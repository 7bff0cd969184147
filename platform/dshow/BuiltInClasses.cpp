/*
 * Keeps a table of classes that can be created inside the process and, once serving is switched
 * on, registers class objects for them with the component runtime. A creation request looks its
 * class up in the table, calls the entry's create function and queries the new object for the
 * wanted interface; a class object takes the same path through CreateBuiltInInstance. The table
 * and the set of served cookies have separate locks. Serve takes the table's lock while holding
 * the other, so code holding the table's lock must not call it.
 */
#include <platform/dshow/BuiltInClasses.h>

#include <platform/dshow/Allocator.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/FilterMapper.h>
#include <platform/dshow/NullRenderer.h>
#include <platform/dshow/RefClock.h>

#include <platform/com/ClassObjectTable.h>
#include <platform/com/ComRuntime.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

namespace tavex::dshow {

namespace {

// The runtime's own classes.
std::vector<BuiltInClass> InitialClasses()
{
    return {
        {CLSID_FilterGraph, u"Filter Graph", &CreateFilterGraphInstance, nullptr},
        {CLSID_FilterGraphNoThread, u"Filter Graph No Thread", &CreateFilterGraphInstance, nullptr},
        {CLSID_FilterMapper2, u"Filter Mapper2", &CreateFilterMapperInstance, nullptr},
        {CLSID_SystemDeviceEnum, u"System Device Enum", &CreateSystemDeviceEnumInstance, nullptr},
        {CLSID_SystemClock, u"System Clock", &CSystemClock::CreateInstance, nullptr},
        {CLSID_MemoryAllocator, u"Memory Allocator", &CMemAllocator::CreateInstance, nullptr},
        {CLSID_NullRenderer, u"Null Renderer", &CNullRenderer::CreateInstance, CNullRenderer::SetupData()},
    };
}

// Holds only the class identifier, not the table entry. The entry is looked up at each
// CreateInstance, so a class replaced in the table takes effect through factories already handed
// out, and a removed one gives REGDB_E_CLASSNOTREG.
class CBuiltInClassFactory : public IClassFactory, public CBaseObject
{
public:
    explicit CBuiltInClassFactory(REFCLSID clsid) : CBaseObject(u"Built-in class factory"), m_clsid(clsid) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == IID_IUnknown || riid == IID_IClassFactory)
            return GetInterface(static_cast<IClassFactory*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The result is kept in a local because m_cRef no longer exists after the delete.
        const LONG count = --m_cRef;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }
    STDMETHODIMP CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** ppv) override
    {
        return CreateBuiltInInstance(m_clsid, pUnkOuter, riid, ppv);
    }
    // The classes live as long as the process.
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    const CLSID m_clsid;
    std::atomic<LONG> m_cRef{0};
};

struct Table {
    std::mutex lock;
    std::vector<BuiltInClass> classes = InitialClasses();
};

// Built on the first call, so a static initialiser in another source file can register a class
// without depending on initialisation order.
Table& TheTable()
{
    static Table table;
    return table;
}

// Classes whose class objects the component runtime serves, by cookie.
struct Served {
    std::mutex lock;
    bool on = false;
    std::map<CLSID, DWORD> cookies;
};

Served& TheServed()
{
    static Served served;
    return served;
}

// Called without the table's lock: the runtime's table has its own.
void Serve(REFCLSID clsid)
{
    Served& served = TheServed();
    std::lock_guard<std::mutex> lock(served.lock);
    // A class that already has a cookie is left alone. This makes repeated calls harmless, and a
    // replaced class needs no new registration because its factory looks the entry up by
    // identifier.
    if (!served.on || served.cookies.count(clsid))
        return;
    IUnknown* factory = nullptr;
    // Looks the class up under the table's lock, which is not recursive: a caller already holding
    // it would deadlock here. A class removed in the meantime fails the lookup and is not served.
    if (FAILED(GetBuiltInClassObject(clsid, IID_IUnknown, reinterpret_cast<void**>(&factory))))
        return;
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
        served.cookies[clsid] = cookie;
    // Drops the reference from GetBuiltInClassObject. After a successful registration the runtime
    // holds its own; after a failed one this deletes the factory.
    factory->Release();
}

void Withdraw(REFCLSID clsid)
{
    DWORD cookie = 0;
    {
        // The cookie leaves the map under the lock, so of two concurrent calls only one revokes
        // it. The revocation itself runs after the lock is released, since it can release the
        // factory.
        Served& served = TheServed();
        std::lock_guard<std::mutex> lock(served.lock);
        auto it = served.cookies.find(clsid);
        if (it == served.cookies.end())
            return;
        cookie = it->second;
        served.cookies.erase(it);
    }
    CoRevokeClassObject(cookie);
}

} // namespace

void RegisterBuiltInClass(const BuiltInClass& entry)
{
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.lock);
        auto it = std::find_if(table.classes.begin(), table.classes.end(),
                               [&](const BuiltInClass& c) { return c.clsid == entry.clsid; });
        if (it != table.classes.end())
            *it = entry;
        else
            table.classes.push_back(entry);
    }
    Serve(entry.clsid);
}

void UnregisterBuiltInClass(REFCLSID clsid)
{
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.lock);
        table.classes.erase(std::remove_if(table.classes.begin(), table.classes.end(),
                                           [&](const BuiltInClass& c) { return c.clsid == clsid; }),
                            table.classes.end());
    }
    // The entry is already gone from the table, so a factory that a client still holds can create
    // no more objects of the class.
    Withdraw(clsid);
}

void ServeBuiltInClasses()
{
    {
        Served& served = TheServed();
        std::lock_guard<std::mutex> lock(served.lock);
        // Set before the list is read: a class added meanwhile is served by its own registration,
        // by the loop below, or by whichever comes first, as Serve skips the second attempt.
        served.on = true;
    }
    for (const BuiltInClass& entry : BuiltInClasses())
        Serve(entry.clsid);
}

// Returns a copy, so callers can loop over it and call functions that lock the table, as
// ServeBuiltInClasses does.
std::vector<BuiltInClass> BuiltInClasses()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.lock);
    return table.classes;
}

// The entry is copied out under the lock and stays usable after a later replacement. The copy is
// shallow: name and setup still point at the registrant's data, which must outlive such use.
bool FindBuiltInClass(REFCLSID clsid, BuiltInClass* pEntry)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.lock);
    for (const BuiltInClass& entry : table.classes) {
        if (entry.clsid == clsid) {
            if (pEntry)
                *pEntry = entry;
            return true;
        }
    }
    return false;
}

HRESULT CreateBuiltInInstance(REFCLSID clsid, LPUNKNOWN pUnkOuter, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    BuiltInClass entry{};
    if (!FindBuiltInClass(clsid, &entry))
        return REGDB_E_CLASSNOTREG;
    // An outer object must first obtain the non-delegating IUnknown, the only interface that
    // counts the inner object's own references; the others delegate to the outer object.
    if (pUnkOuter && riid != IID_IUnknown)
        return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* object = entry.create(pUnkOuter, &hr);
    if (!object)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // The constructor can report failure through hr and still return an object. No reference has
    // been taken yet, so it is deleted directly.
    if (FAILED(hr)) {
        delete object;
        return hr;
    }
    // This temporary reference protects the object during the query. On success the count goes 0,
    // 1, 2, 1 and the caller owns the last one; on failure it goes 0, 1, 0 and the Release deletes
    // the object.
    object->NonDelegatingAddRef();
    hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

HRESULT GetBuiltInClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    if (!FindBuiltInClass(clsid, nullptr))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CBuiltInClassFactory(clsid);
    if (!factory)
        return E_OUTOFMEMORY;
    factory->AddRef();
    *ppv = static_cast<IClassFactory*>(factory);
    return S_OK;
}

// Only a missing entry leads to CoCreateInstance; if a built-in class fails to create, that error
// is returned without trying the runtime.
HRESULT CreateInstance(REFCLSID clsid, LPUNKNOWN pUnkOuter, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (FindBuiltInClass(clsid, nullptr))
        return CreateBuiltInInstance(clsid, pUnkOuter, riid, ppv);
    return CoCreateInstance(clsid, pUnkOuter, CLSCTX_INPROC_SERVER, riid, ppv);
}

} // namespace tavex::dshow
