// The exports of the EventReader library, the in-process server of the chat
// reader class.
#include <eventreaders/chat/CTavexChatClassFactory.h>
#include <eventreaders/chat/ChatModule.h>
#include <eventreaders/chat/ChatRegistration.h>

#include <QFileInfo>

#include <dlfcn.h>

#include <new>

using namespace tavex::chatreader;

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
    auto* factory = new (std::nothrow) CTavexChatClassFactory(rclsid);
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
        return RegisterChatServer(path);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

TAVEX_COM_EXPORT HRESULT DllUnregisterServer()
{
    try {
        return UnregisterChatServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
