// The exports of the TavexEventReader library, the in-process server of the
// seven reader classes.
#include <eventreaders/CTavexEventClassFactory.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/Registration.h>

#include <QFileInfo>

#include <dlfcn.h>

#include <new>

using namespace tavex::eventreaders;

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
    const EventKind* kind = FindKindByClass(rclsid);
    auto* factory = new (std::nothrow) CTavexEventClassFactory(kind ? kind->mask : 0);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

TAVEX_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

TAVEX_COM_EXPORT HRESULT DllRegisterServer()
{
    try {
        const QString path = ModulePath();
        if (path.isEmpty())
            return E_UNEXPECTED;
        return RegisterReaderServer(path);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

TAVEX_COM_EXPORT HRESULT DllUnregisterServer()
{
    try {
        return UnregisterReaderServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
