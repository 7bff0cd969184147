/*
 * Finds the class object for a CLSID and creates instances from it. CoCreateInstance asks
 * CoGetClassObject for a class factory; that tries the built-in categories manager, then class
 * objects registered in the process, then the library path under HKEY_CLASSES_ROOT.
 * LoadInprocServer opens such a library once and keeps the outcome, good or bad, in a process-wide
 * table guarded by a mutex. The registry helpers turn wide registry text into QStrings.
 */
#include <platform/com/ComRuntime.h>

#include <platform/com/ClassObjectTable.h>
#include <platform/com/ComRuntime_p.h>
#include <platform/com/ComponentCategories.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcComRuntime, "tavex.com")

namespace tavex::com {

QString GuidText(REFGUID guid)
{
    // The braced form takes 38 characters and a terminating zero, so 40 units are enough.
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return QString::fromUtf16(text);
}

// Asks twice: first for type and size, then for the data. A null valueName reads the key's default
// value; REG_EXPAND_SZ text comes back unexpanded. On failure *pText is left as it was.
bool QueryString(HKEY key, LPCWSTR valueName, QString* pText)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The size is in bytes and stored text may lack its terminating zero, hence the extra unit: 10
    // bytes give 6 units, and units[5] is set to zero.
    std::vector<WCHAR> units(size / 2 + 1, 0);
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &size) != ERROR_SUCCESS)
        return false;
    units[size / 2] = 0;
    *pText = QString::fromUtf16(units.data());
    return true;
}

QStringList SubKeyNames(HKEY key)
{
    QStringList names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // Set again on each turn, because the call replaces the buffer size with the length of the
        // name.
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.append(QString::fromUtf16(name, static_cast<qsizetype>(length)));
    }
    return names;
}

HRESULT InprocServer::DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) const
{
    return m_getClassObject(rclsid, riid, ppv);
}
HRESULT InprocServer::DllCanUnloadNow() const
{
    return m_canUnloadNow();
}
HRESULT InprocServer::DllRegisterServer() const
{
    return m_registerServer();
}
HRESULT InprocServer::DllUnregisterServer() const
{
    return m_unregisterServer();
}

// The table of libraries tried so far. An entry has either a server or the error that its load
// ended with.
struct InprocServerLoader {
    struct Entry {
        std::unique_ptr<InprocServer> server; // null when the library is bad
        HRESULT error = S_OK;
    };
    std::mutex lock;
    std::map<QString, Entry> loaded; // by absolute, cleaned path

    static InprocServerLoader& Instance()
    {
        // Never deleted, so the InprocServer pointers handed out stay valid until the process
        // ends.
        static InprocServerLoader* loader = new InprocServerLoader; // libraries stay loaded until exit
        return *loader;
    }

    static Entry Load(const QString& path)
    {
        auto fail = [&](HRESULT hr, const QString& reason) {
            qCWarning(lcComRuntime).noquote() << "component library" << path << "not used:" << reason;
            return Entry{nullptr, hr};
        };
        if (!QFileInfo::exists(path))
            return fail(CO_E_DLLNOTFOUND, QStringLiteral("the file does not exist"));
        // RTLD_NOW makes unresolved symbols fail here rather than in a later call; RTLD_LOCAL
        // keeps one server's symbols from resolving another's, as they all export the same four
        // names.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return fail(CO_E_DLLNOTFOUND, QString::fromLocal8Bit(dlerror()));
        auto server = std::make_unique<InprocServer>();
        server->m_path = path;
        struct Export {
            const char* name;
            void** slot;
        };
        const Export exports[] = {
            {"DllGetClassObject", reinterpret_cast<void**>(&server->m_getClassObject)},
            {"DllCanUnloadNow", reinterpret_cast<void**>(&server->m_canUnloadNow)},
            {"DllRegisterServer", reinterpret_cast<void**>(&server->m_registerServer)},
            {"DllUnregisterServer", reinterpret_cast<void**>(&server->m_unregisterServer)},
        };
        // All four exports are required, since the InprocServer methods call through these
        // pointers without a null check.
        for (const Export& e : exports) {
            *e.slot = dlsym(handle, e.name);
            if (!*e.slot) {
                dlclose(handle);
                return fail(CO_E_ERRORINDLL, QStringLiteral("it does not export %1").arg(QLatin1String(e.name)));
            }
        }
        return Entry{std::move(server), S_OK};
    }
};

const InprocServer* LoadInprocServer(const QString& path, HRESULT* pError)
{
    // A relative name would depend on the working folder or the loader's
    // search path; registrations name their library in full.
    if (!QDir::isAbsolutePath(path)) {
        qCWarning(lcComRuntime).noquote() << "component library" << path << "not used: not an absolute path";
        if (pError)
            *pError = CO_E_DLLNOTFOUND;
        return nullptr;
    }
    // Different spellings share one entry: /a/b/../c.so and /a/c.so both become /a/c.so. Symbolic
    // links are not resolved.
    const QString key = QDir::cleanPath(path);
    InprocServerLoader& loader = InprocServerLoader::Instance();
    // Held across the load too, so two threads asking for the same path cannot both open it.
    std::lock_guard guard(loader.lock);
    auto it = loader.loaded.find(key);
    // Failed loads are stored as well: a library that was missing at the first request stays
    // refused for the life of the process.
    if (it == loader.loaded.end())
        it = loader.loaded.emplace(key, InprocServerLoader::Load(key)).first;
    if (pError)
        *pError = it->second.server ? S_OK : it->second.error;
    return it->second.server.get();
}

HRESULT GetInprocServerPath(REFCLSID rclsid, QString* pPath)
{
    const QString subKey = QStringLiteral("CLSID\\") + GuidText(rclsid) + QStringLiteral("\\InprocServer32");
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(subKey.utf16()), KEY_READ) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    QString path;
    // The path is the key's default value; an absent or empty one counts as not registered.
    if (!QueryString(key, nullptr, &path) || path.isEmpty())
        return REGDB_E_CLASSNOTREG;
    *pPath = path;
    return S_OK;
}

} // namespace tavex::com

using namespace tavex::com;

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    // The in-process server bit must be set: CLSCTX_ALL passes, CLSCTX_LOCAL_SERVER alone does
    // not.
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (rclsid == CLSID_StdComponentCategoriesMgr)
        return GetComponentCategoriesClassObject(riid, ppv);
    const HRESULT registered = GetRegisteredClassObject(rclsid, riid, ppv);
    // Only "not registered" leads on to the registry. Any other failure, such as an interface the
    // registered object lacks, is final.
    if (registered != REGDB_E_CLASSNOTREG)
        return registered;
    QString path;
    HRESULT hr = GetInprocServerPath(rclsid, &path);
    if (FAILED(hr))
        return hr;
    const InprocServer* server = LoadInprocServer(path, &hr);
    if (!server)
        return hr;
    return server->DllGetClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    // Covers a server that reports success but hands back no factory.
    if (!factory)
        return E_UNEXPECTED;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // Drops the reference from CoGetClassObject whether or not the creation succeeded.
    factory->Release();
    return hr;
}
