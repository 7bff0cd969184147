/*
 * Holds the chat library's registry scripts and type library details and passes them, as one
 * table, to the shared registration code. Registering and unregistering use the same table, so
 * what one writes and the other removes cannot drift apart.
 */
#include <eventreaders/chat/ChatRegistration.h>

#include <eventreaders/ServerRegistration_p.h>
#include <interfaces/ChatReaderLib.h>

namespace tavex::chatreader {

namespace {

// In this script syntax NoRemove keeps the AppID key itself when the entries below it are
// unregistered, as other servers have entries there too.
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

// ForceRemove clears an existing class key before writing it, so values from an earlier
// registration do not linger. The class id is spelled out here rather than substituted.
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

const tavex::eventreaders::ServerRegistrationTable kRegistration = {RegistrationScript, AppID_EventReader,
                                                                    kTypeLibrary};

} // namespace

HRESULT RegisterChatServer(const QString& modulePath)
{
    return tavex::eventreaders::RegisterServer(kRegistration, modulePath);
}

HRESULT UnregisterChatServer()
{
    return tavex::eventreaders::UnregisterServer(kRegistration);
}

} // namespace tavex::chatreader
