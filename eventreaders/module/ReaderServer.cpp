// The exports of a reader library, the in-process server of its classes:
// one body for every reader library, built into each module, which says
// what differs through kThisReaderServer.
#include <eventreaders/module/ReaderServer.h>

#include <QFileInfo>

#include <dlfcn.h>

#include <new>

using tavex::eventreaders::kThisReaderServer;

namespace {

// This library's own file, as the loader found it.
QString ModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

TAVEX_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = kThisReaderServer.newFactory(rclsid);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

TAVEX_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return kThisReaderServer.locks().Count() == 0 ? S_OK : S_FALSE;
}

TAVEX_COM_EXPORT HRESULT DllRegisterServer()
{
    try {
        const QString path = ModulePath();
        if (path.isEmpty())
            return E_UNEXPECTED;
        return kThisReaderServer.registerAt(path);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

TAVEX_COM_EXPORT HRESULT DllUnregisterServer()
{
    try {
        return kThisReaderServer.unregister();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
