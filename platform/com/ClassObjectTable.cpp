#include <platform/com/ClassObjectTable.h>

#include <mutex>
#include <vector>

namespace {

struct Entry {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
};

struct Table {
    std::mutex lock;
    std::vector<Entry> entries; // newest last
    DWORD nextCookie = 1;
};

// Never destroyed: the class objects a process offers stay offered until
// it ends, and a destroyed table would leave them unreachable (a leak) while
// later exit code may still ask for them.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}

} // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD, LPDWORD lpdwRegister)
{
    if (!pUnk || !lpdwRegister)
        return E_INVALIDARG;
    *lpdwRegister = 0;
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return E_INVALIDARG;
    Table& table = TheTable();
    pUnk->AddRef();
    std::lock_guard guard(table.lock);
    const DWORD cookie = table.nextCookie++;
    table.entries.push_back({cookie, rclsid, pUnk});
    *lpdwRegister = cookie;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister)
{
    Table& table = TheTable();
    IUnknown* object = nullptr;
    {
        std::lock_guard guard(table.lock);
        for (auto it = table.entries.begin(); it != table.entries.end(); ++it)
            if (it->cookie == dwRegister) {
                object = it->object;
                table.entries.erase(it);
                break;
            }
    }
    if (!object)
        return E_INVALIDARG;
    // Released outside the lock: the object's destructor may register again.
    object->Release();
    return S_OK;
}

namespace tavex::com {

HRESULT GetRegisteredClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    Table& table = TheTable();
    IUnknown* object = nullptr;
    {
        std::lock_guard guard(table.lock);
        for (auto it = table.entries.rbegin(); it != table.entries.rend(); ++it)
            if (it->clsid == rclsid) {
                object = it->object;
                object->AddRef();
                break;
            }
    }
    if (!object)
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

} // namespace tavex::com
