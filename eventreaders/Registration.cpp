#include <eventreaders/Registration.h>

#include <eventreaders/TavexEventReaderLib.h>

#include <platform/com/Registrar.h>
#include <platform/com/TypeLibrary.h>

#include <QFileInfo>

namespace tavex::eventreaders {

namespace {

constexpr char16_t kScriptAppId[] = uR"(HKCR
{
    NoRemove AppID
    {
        '%APPID%' = s 'TavexEventReader'
        'TavexEventReader.DLL'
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
        ForceRemove {637217E2-B62E-4390-A363-C91FEE81653E} = s 'Tavex Mouse Event Handler'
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
        ForceRemove {7AC18890-FD57-4D9D-8269-16A9D9B2FF2D} = s 'Tavex Keystroke Event Handler'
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
        ForceRemove {303B04FC-9E5B-4AA7-A20C-149378CFCFD3} = s 'Tavex Text Event Handler'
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
        ForceRemove {5A6FCA39-C3C7-4715-9511-444A4785E639} = s 'Tavex AA Event Handler'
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
        ForceRemove {EA252B79-808A-4426-BD50-EDDFB1B9E336} = s 'Tavex Browser Event Handler'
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
        ForceRemove {5D07EBA3-220A-4B90-A78E-1EE96B9BCD8A} = s 'Tavex Marker Event Handler'
        {
            ForceRemove InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            ForceRemove 'Implemented Categories'
            {
                ForceRemove {4F19F86C-0ABB-421b-B5EE-D5CEFC67DCB8}
                ForceRemove {0A67B29C-431F-43a1-B904-45BE45754CDE}
            }
        }
        ForceRemove {DD2F4319-28BB-46ee-8DFA-54269E7CE5D1} = s 'Tavex Task Event Handler'
        {
            ForceRemove InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            ForceRemove 'Implemented Categories'
            {
                ForceRemove {4F19F86C-0ABB-421b-B5EE-D5CEFC67DCB8}
                ForceRemove {0A67B29C-431F-43a1-B904-45BE45754CDE}
            }
        }
    }
}
)";

const tavex::com::TypeLibraryInfo kTypeLibrary = {LIBID_TavexEventReaderLib, 1, 0, 1033,
                                                  u"TavexEventReader 1.0 Type Library"};

QString AppIdText()
{
    OLECHAR text[40];
    StringFromGUID2(kTavexEventReaderAppId, text, 40);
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

HRESULT RegisterReaderServer(const QString& modulePath)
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

HRESULT UnregisterReaderServer()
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

} // namespace tavex::eventreaders
