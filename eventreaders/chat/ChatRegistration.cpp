#include <eventreaders/chat/ChatRegistration.h>

#include <eventreaders/chat/ChatReaderLib.h>

#include <platform/com/Registrar.h>
#include <platform/com/TypeLibrary.h>

#include <QFileInfo>

namespace tavex::chatreader {

namespace {

constexpr char16_t kScriptAppId[] = uR"(HKCR
{
    NoRemove AppID
    {
        '%APPID%' = s 'EventReader'
        'EventReader.DLL'
        {
            val AppID = s '%APPID%'
        }
    }
}
)";

constexpr char16_t kScriptClasses[] = uR"(HKCR
{
    NoRemove CLSID
    {
        ForceRemove {63D0A3A5-290B-4562-952C-3CBA80A59C00} = s 'Tavex Chat Event Handler'
        {
            ForceRemove InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            ForceRemove 'Implemented Categories'
            {
                ForceRemove {4F19F86C-0ABB-421b-B5EE-D5CEFC67DCB8}
            }
        }
    }
}
)";

const tavex::com::TypeLibraryInfo kTypeLibrary = {LIBID_EventReaderLib, 1, 0, 1033, u"EventReader 1.0 Type Library"};

QString AppIdText()
{
    OLECHAR text[40];
    StringFromGUID2(AppID_EventReader, text, 40);
    return QString::fromUtf16(text);
}

LPCOLESTR W(const QString& s)
{
    return reinterpret_cast<LPCOLESTR>(s.utf16());
}

} // namespace

LPCOLESTR RegistrationScript(UINT id)
{
    switch (id) {
    case 101:
        return kScriptAppId;
    case 102:
        return kScriptClasses;
    default:
        return nullptr;
    }
}

HRESULT RegisterChatServer(const QString& modulePath)
{
    const QString appId = AppIdText();
    CRegObject appIdScript;
    appIdScript.AddReplacement(u"APPID", W(appId));
    HRESULT hr = appIdScript.StringRegister(RegistrationScript(101));
    if (FAILED(hr))
        return hr;
    const QString folder = QFileInfo(modulePath).absolutePath();
    hr = tavex::com::RegisterTypeLibrary(kTypeLibrary, W(modulePath), W(folder));
    if (FAILED(hr))
        return hr;
    CRegObject classScript;
    classScript.AddReplacement(u"MODULE", W(modulePath));
    return classScript.StringRegister(RegistrationScript(102));
}

HRESULT UnregisterChatServer()
{
    // Every step runs, so that one missing entry does not leave the others.
    HRESULT first = UnRegisterTypeLib(kTypeLibrary.libid, kTypeLibrary.majorVersion, kTypeLibrary.minorVersion,
                                      kTypeLibrary.lcid, SYS_WIN64);
    const QString appId = AppIdText();
    CRegObject appIdScript;
    appIdScript.AddReplacement(u"APPID", W(appId));
    const HRESULT hrAppId = appIdScript.StringUnregister(RegistrationScript(101));
    CRegObject classScript;
    classScript.AddReplacement(u"MODULE", u"");
    const HRESULT hrClasses = classScript.StringUnregister(RegistrationScript(102));
    if (SUCCEEDED(first))
        first = FAILED(hrAppId) ? hrAppId : hrClasses;
    return first;
}

} // namespace tavex::chatreader
