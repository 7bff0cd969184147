#include <platform/dshow/FactoryTemplate.h>

#include <platform/dshow/FilterMapper.h>
#include <platform/dshow/Wide_p.h>

#include <platform/win/Registry.h>

#include <dlfcn.h>

#include <QFileInfo>

#include <new>

std::atomic<LONG> CClassFactory::m_cLocked{0};

CClassFactory::CClassFactory(const CFactoryTemplate* pTemplate) : CBaseObject(u"Class factory"), m_pTemplate(pTemplate)
{
}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown || riid == IID_IClassFactory)
        return GetInterface(static_cast<IClassFactory*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef()
{
    return static_cast<ULONG>(++m_cRef);
}

STDMETHODIMP_(ULONG) CClassFactory::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv)
{
    CheckPointer(pv, E_POINTER);
    *pv = nullptr;
    if (pUnkOuter && riid != IID_IUnknown)
        return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* pObj = m_pTemplate->CreateInstance(pUnkOuter, &hr);
    if (!pObj)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        delete pObj;
        return hr;
    }
    pObj->NonDelegatingAddRef();
    hr = pObj->NonDelegatingQueryInterface(riid, pv);
    pObj->NonDelegatingRelease();
    return hr;
}

STDMETHODIMP CClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        ++m_cLocked;
    else
        --m_cLocked;
    return S_OK;
}

namespace tavex::dshow {

namespace {

QString GuidText(REFGUID guid)
{
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return QString::fromUtf16(text);
}

LONG RegisterServerKeys(const CFactoryTemplate& entry, const QString& modulePath)
{
    const QString clsidKey = QStringLiteral("CLSID\\") + GuidText(*entry.m_ClsID);
    CRegKey key;
    LONG result = key.Create(HKEY_CLASSES_ROOT, Utf16(clsidKey));
    if (result == ERROR_SUCCESS)
        result = key.SetStringValue(nullptr, entry.m_Name ? entry.m_Name : u"");
    CRegKey server;
    if (result == ERROR_SUCCESS)
        result = server.Create(key, u"InprocServer32");
    if (result == ERROR_SUCCESS)
        result = server.SetStringValue(nullptr, Utf16(modulePath));
    if (result == ERROR_SUCCESS)
        result = server.SetStringValue(u"ThreadingModel", u"Both");
    return result;
}

} // namespace

HRESULT GetTemplateClassObject(const CFactoryTemplate* templates, int count, REFCLSID rclsid, REFIID riid, void** pv)
{
    CheckPointer(pv, E_POINTER);
    *pv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    for (int i = 0; i < count; ++i) {
        if (!templates[i].IsClassID(rclsid))
            continue;
        auto* factory = new (std::nothrow) CClassFactory(&templates[i]);
        if (!factory)
            return E_OUTOFMEMORY;
        factory->AddRef();
        *pv = static_cast<IClassFactory*>(factory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

namespace {

HRESULT RegisterTemplatesSteps(const CFactoryTemplate* templates, int count, const QString& modulePath, BOOL bRegister)
{
    if (bRegister) {
        for (int i = 0; i < count; ++i) {
            const LONG result = RegisterServerKeys(templates[i], modulePath);
            if (result != ERROR_SUCCESS)
                return HRESULT_FROM_WIN32(static_cast<DWORD>(result));
        }
    }
    HRESULT hr = S_OK;
    for (int i = 0; i < count && SUCCEEDED(hr); ++i) {
        if (templates[i].m_pAMovieSetup_Filter)
            hr = RegisterFilterSetup(*templates[i].m_pAMovieSetup_Filter, bRegister);
    }
    if (FAILED(hr))
        return hr;
    if (!bRegister) {
        for (int i = 0; i < count; ++i) {
            const QString clsidKey = QStringLiteral("CLSID\\") + GuidText(*templates[i].m_ClsID);
            const LONG result = RegDeleteTree(HKEY_CLASSES_ROOT, Utf16(clsidKey));
            if (result != ERROR_SUCCESS && result != LONG(ERROR_FILE_NOT_FOUND))
                return HRESULT_FROM_WIN32(static_cast<DWORD>(result));
        }
    }
    return S_OK;
}

} // namespace

HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, const QString& modulePath, BOOL bRegister)
{
    // One write of the store for every filter's keys.
    tavex::RegistryBatch batch;
    const HRESULT hr = RegisterTemplatesSteps(templates, count, modulePath, bRegister);
    const LONG saved = batch.Commit();
    return FAILED(hr) || saved == ERROR_SUCCESS ? hr : HRESULT_FROM_WIN32(static_cast<DWORD>(saved));
}

QString ModulePathOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace tavex::dshow
