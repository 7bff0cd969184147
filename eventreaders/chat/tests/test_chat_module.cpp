// The EventReader library as the program uses it: loaded through the
// component runtime, registered into a fresh machine store, found through
// the readers' category and created by class identifier.
#include "ChatTestSupport.h"

#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>
#include <platform/win/Registry.h>

#include <QFile>

#include <cstdlib>

using namespace tavex::chatreader::testing;

namespace {

// Takes the built library through registration, lookup, creation and unloading as a COM host
// would. The fixture points the machine registry at a file in the test's home, then loads the
// library and registers it, so that each test starts with its entries in place. StringValue and
// ReaderClasses read those entries back, by key and by category. Objects and locks keep the
// library in use, so a test must release what it holds before it expects DllCanUnloadNow to answer
// S_OK.
const QString kLibrary = QStringLiteral(TAVEX_CHATREADER_LIBRARY);

QString GuidString(REFGUID g)
{
    // Room for the 38 characters of a braced GUID and its zero. The braces matter, as the key
    // names built from this text contain them.
    OLECHAR text[40];
    StringFromGUID2(g, text, 40);
    return QString::fromUtf16(text);
}

// A null name reads the key's default value. A missing key or value comes back as a marker text,
// so a failed comparison shows which of them was absent.
QString StringValue(const QString& path, LPCWSTR name)
{
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(path.utf16()), KEY_READ) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    WCHAR buffer[1024];
    ULONG chars = 1024;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QStringLiteral("<no value>");
    return QString::fromUtf16(buffer);
}

std::vector<CLSID> ReaderClasses()
{
    std::vector<CLSID> classes;
    CComPtr<ICatInformation> categories;
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                               reinterpret_cast<void**>(&categories)),
              S_OK);
    // The required count of -1 with no list means that classes are found whatever categories they
    // require of a host.
    CComPtr<IEnumGUID> found;
    if (categories)
        EXPECT_EQ(
            categories->EnumClassesOfCategories(1, &CATID_TavexEventReaders, static_cast<ULONG>(-1), nullptr, &found),
            S_OK);
    GUID clsid;
    ULONG fetched = 0;
    // Next stops answering S_OK once no class is left; without an enumerator the list stays empty.
    while (found && found->Next(1, &clsid, &fetched) == S_OK)
        classes.push_back(clsid);
    return classes;
}

class ChatModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString store = tavex::testing::Home() + QStringLiteral("/machine-registry.json");
        // Has to be set before the library registers, so that its entries go to the test's own
        // store.
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
        HRESULT hr = S_OK;
        m_server = tavex::com::LoadInprocServer(kLibrary, &hr);
        ASSERT_NE(m_server, nullptr) << std::hex << hr;
        ASSERT_EQ(m_server->DllRegisterServer(), S_OK);
    }
    void TearDown() override { unsetenv("TAVEX_MACHINE_REGISTRY"); }

    const tavex::com::InprocServer* m_server = nullptr;
};

} // namespace

TEST_F(ChatModule, RegistersTheChatClassUnderTheReadersCategory)
{
    EXPECT_EQ(ReaderClasses(), std::vector<CLSID>{CLSID_CoChatEvents});
    const QString chat = QStringLiteral("CLSID\\") + GuidString(CLSID_CoChatEvents);
    EXPECT_EQ(StringValue(chat, nullptr), QStringLiteral("Tavex Chat Event Handler"));
    EXPECT_EQ(StringValue(chat + QStringLiteral("\\InprocServer32"), nullptr), kLibrary);
    EXPECT_EQ(StringValue(chat + QStringLiteral("\\InprocServer32"), u"ThreadingModel"), QStringLiteral("Apartment"));
    EXPECT_EQ(StringValue(QStringLiteral("AppID\\{ECB9FB7E-A045-457A-B712-F09FA496DBE8}"), nullptr),
              QStringLiteral("EventReader"));
    EXPECT_EQ(StringValue(QStringLiteral("AppID\\EventReader.DLL"), u"AppID"),
              QStringLiteral("{ECB9FB7E-A045-457A-B712-F09FA496DBE8}"));
    EXPECT_EQ(StringValue(QStringLiteral("TypeLib\\") + GuidString(LIBID_EventReaderLib) +
                              QStringLiteral("\\1.0\\409\\win64"),
                          nullptr),
              kLibrary);

    ASSERT_EQ(m_server->DllUnregisterServer(), S_OK);
    EXPECT_TRUE(ReaderClasses().empty());
    EXPECT_EQ(StringValue(chat, nullptr), QStringLiteral("<no key>"));
    // The key itself has to go; a key left without its value would read "<no value>".
    EXPECT_EQ(StringValue(QStringLiteral("AppID\\EventReader.DLL"), u"AppID"), QStringLiteral("<no key>"));
}

TEST_F(ChatModule, TheRegisteredClassReadsAChatFile)
{
    CComPtr<ITavexSearchableStream> stream;
    // Creation goes through the registry entries that SetUp made, and not through m_server.
    ASSERT_EQ(CoCreateInstance(CLSID_CoChatEvents, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                               reinterpret_cast<void**>(&stream)),
              S_OK);
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_FALSE);
    ASSERT_EQ(stream->ReadEventFile(WriteChat(QStringLiteral("s.cht"), gen::ChatFile(gen::SampleChat()))), S_OK);
    ULONG count = 0;
    ASSERT_EQ(stream->GetEventCount(&count), S_OK);
    EXPECT_EQ(count, 6u);
    for (ULONG locale : {0x0409u, 0x0407u}) {
        CComBSTR name;
        ASSERT_EQ(stream->GetStreamName(locale, &name), S_OK);
        EXPECT_EQ(name, u"Orrinex Chat");
    }
    CComBSTR sentence;
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &sentence), S_OK);
    EXPECT_EQ(sentence, u"All Orrinex chat messages") << "the library's own strings, not the other reader's";
    GUID id;
    ASSERT_EQ(stream->GetEventStreamID(&id), S_OK);
    EXPECT_EQ(id, GUID_ChatEventStream);
    void* editable = &editable;
    EXPECT_EQ(stream->QueryInterface(__uuidof(ITavexEditableStream), &editable), E_NOINTERFACE);
    // The stream was what kept the library in use, so it has to go before the next question.
    stream.Release();
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_OK);
}

TEST_F(ChatModule, FactoriesAnswerTheContract)
{
    CComPtr<IClassFactory> other;
    ASSERT_EQ(m_server->DllGetClassObject(CLSID_CoMouseEvents, IID_IClassFactory, reinterpret_cast<void**>(&other)),
              S_OK);
    // Starts non-null, so that the null check below proves the call cleared it; it is set again
    // before each further call.
    void* object = &object;
    EXPECT_EQ(other->CreateInstance(nullptr, IID_IUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    CComPtr<IClassFactory> chat;
    ASSERT_EQ(m_server->DllGetClassObject(CLSID_CoChatEvents, IID_IClassFactory, reinterpret_cast<void**>(&chat)),
              S_OK);
    // Any live object can serve as the outer one. IUnknown is the interface COM lets an aggregate
    // be asked for at creation, so the refusal is about aggregation itself.
    CComPtr<IUnknown> outer;
    ASSERT_EQ(chat->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&outer)), S_OK);
    object = &object;
    EXPECT_EQ(chat->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    object = &object;
    EXPECT_EQ(m_server->DllGetClassObject(CLSID_CoChatEvents, __uuidof(ITavexEventStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // Objects and factories are released around the LockServer call, so that the lock alone is
    // left to hold the library.
    outer.Release();
    other.Release();
    EXPECT_EQ(chat->LockServer(TRUE), S_OK);
    chat.Release();
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_FALSE) << "the lock outlives its factory";
    CComPtr<IClassFactory> again;
    ASSERT_EQ(m_server->DllGetClassObject(CLSID_CoChatEvents, IID_IClassFactory, reinterpret_cast<void**>(&again)),
              S_OK);
    // The lock is counted for the library and not for the factory that took it, so a second
    // factory can undo it.
    EXPECT_EQ(again->LockServer(FALSE), S_OK);
    again.Release();
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_OK);
}
