#include <eventreaders/Registration.h>

#include <eventreaders/ServerRegistration_p.h>
#include <interfaces/TavexEventReaderLib.h>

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

namespace {

const ServerRegistrationTable kRegistration = {RegistrationScript, kTavexEventReaderAppId, kTypeLibrary};

} // namespace

HRESULT RegisterReaderServer(const QString& modulePath)
{
    return RegisterServer(kRegistration, modulePath);
}

HRESULT UnregisterReaderServer()
{
    return UnregisterServer(kRegistration);
}

} // namespace tavex::eventreaders
