#include <eventreaders/ServerRegistration_p.h>

#include <platform/com/Registrar.h>
#include <platform/win/Registry.h>

#include <QFileInfo>

namespace tavex::eventreaders {

namespace {

QString AppIdText(const GUID& appId)
{
    OLECHAR text[40];
    StringFromGUID2(appId, text, 40);
    return QString::fromUtf16(text);
}

LPCOLESTR W(const QString& s)
{
    return reinterpret_cast<LPCOLESTR>(s.utf16());
}

HRESULT RegisterSteps(const ServerRegistrationTable& table, const QString& modulePath)
{
    const QString appId = AppIdText(table.appId);
    CRegObject appIdScript;
    appIdScript.AddReplacement(u"APPID", W(appId));
    HRESULT hr = appIdScript.StringRegister(table.script(101));
    if (FAILED(hr))
        return hr;
    const QString folder = QFileInfo(modulePath).absolutePath();
    hr = tavex::com::RegisterTypeLibrary(table.typeLibrary, W(modulePath), W(folder));
    if (FAILED(hr))
        return hr;
    CRegObject classScript;
    classScript.AddReplacement(u"MODULE", W(modulePath));
    return classScript.StringRegister(table.script(102));
}

HRESULT UnregisterSteps(const ServerRegistrationTable& table)
{
    // Every step runs, so that one missing entry does not leave the others.
    const tavex::com::TypeLibraryInfo& library = table.typeLibrary;
    HRESULT first =
        UnRegisterTypeLib(library.libid, library.majorVersion, library.minorVersion, library.lcid, SYS_WIN64);
    const QString appId = AppIdText(table.appId);
    CRegObject appIdScript;
    appIdScript.AddReplacement(u"APPID", W(appId));
    const HRESULT hrAppId = appIdScript.StringUnregister(table.script(101));
    CRegObject classScript;
    classScript.AddReplacement(u"MODULE", u"");
    const HRESULT hrClasses = classScript.StringUnregister(table.script(102));
    if (SUCCEEDED(first))
        first = FAILED(hrAppId) ? hrAppId : hrClasses;
    return first;
}

// Runs the steps in one batch: the store is written once, and a crash
// leaves it with all of them or none.
template <class Steps> HRESULT InOneWrite(Steps steps)
{
    tavex::RegistryBatch batch;
    const HRESULT hr = steps();
    const LONG saved = batch.Commit();
    return FAILED(hr) || saved == ERROR_SUCCESS ? hr : HRESULT_FROM_WIN32(static_cast<DWORD>(saved));
}

} // namespace

HRESULT RegisterServer(const ServerRegistrationTable& table, const QString& modulePath)
{
    return InOneWrite([&] { return RegisterSteps(table, modulePath); });
}

HRESULT UnregisterServer(const ServerRegistrationTable& table)
{
    return InOneWrite([&] { return UnregisterSteps(table); });
}

} // namespace tavex::eventreaders
