// The reader library as the program uses it: loaded only through the
// component runtime, registered into a fresh machine store, found through
// the categories manager and created by class identifier.
#include "ReaderTestSupport.h"

#include <interfaces/TavexEventReaderLib.h>
#include <eventreaders/testing/FakeHost.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

const QString kLibrary = QStringLiteral(TAVEX_EVENTREADER_LIBRARY);

const CLSID kReaderClasses[] = {CLSID_CoMouseEvents,   CLSID_CoKeybEvents,   CLSID_CoTextEvents, CLSID_CoAAEvents,
                                CLSID_CoBrowserEvents, CLSID_CoMarkerEvents, CLSID_CoTaskEvents};

QString GuidString(REFGUID g)
{
    OLECHAR text[40];
    StringFromGUID2(g, text, 40);
    return QString::fromUtf16(text);
}

std::vector<CLSID> ClassesOf(REFCATID category)
{
    std::vector<CLSID> classes;
    CComPtr<ICatInformation> categories;
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                               reinterpret_cast<void**>(&categories)),
              S_OK);
    if (!categories)
        return classes;
    CComPtr<IEnumGUID> found;
    EXPECT_EQ(categories->EnumClassesOfCategories(1, &category, static_cast<ULONG>(-1), nullptr, &found), S_OK);
    GUID clsid;
    ULONG fetched = 0;
    while (found && found->Next(1, &clsid, &fetched) == S_OK)
        classes.push_back(clsid);
    std::sort(classes.begin(), classes.end());
    return classes;
}

std::vector<CLSID> Sorted(std::vector<CLSID> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

DWORD SubKeyCount(HKEY root, const QString& path)
{
    CRegKey key;
    if (key.Open(root, reinterpret_cast<LPCWSTR>(path.utf16()), KEY_READ) != ERROR_SUCCESS)
        return 0xFFFFFFFFu;
    DWORD subKeys = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    return subKeys;
}

QString StringValue(HKEY root, const QString& path, LPCWSTR name)
{
    CRegKey key;
    if (key.Open(root, reinterpret_cast<LPCWSTR>(path.utf16()), KEY_READ) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    WCHAR buffer[1024];
    ULONG chars = 1024;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QStringLiteral("<no value>");
    return QString::fromUtf16(buffer);
}

class PluginHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store = tavex::testing::Home() + QStringLiteral("/machine-registry.json");
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(m_store).constData(), 1);
        HRESULT hr = S_OK;
        m_server = tavex::com::LoadInprocServer(kLibrary, &hr);
        ASSERT_NE(m_server, nullptr) << std::hex << hr;
        ASSERT_EQ(m_server->DllRegisterServer(), S_OK);
    }
    void TearDown() override { unsetenv("TAVEX_MACHINE_REGISTRY"); }

    // A reader of a class, set up the way the host sets up a recording's streams.
    CComPtr<ITavexSearchableStream> CreateReader(REFCLSID clsid)
    {
        CComPtr<ITavexSearchableStream> stream;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                                   reinterpret_cast<void**>(&stream)),
                  S_OK)
            << GuidString(clsid).toStdString();
        if (!stream)
            return stream;
        EXPECT_EQ(stream->SetRecording(&m_recording), S_OK);
        EXPECT_EQ(stream->SetProject(&m_project), S_OK);
        EXPECT_EQ(stream->SetStartTime(TickVariant(100000), DateVariant(45000.5)), S_OK);
        EXPECT_EQ(stream->SetTempDirectory(Bstr(tavex::testing::Home())), S_OK);
        return stream;
    }

    QString m_store;
    const tavex::com::InprocServer* m_server = nullptr;
    FakeRecording m_recording;
    FakeProject m_project;
};

} // namespace

TEST_F(PluginHost, CategoriesListExactlyTheReaderClasses)
{
    EXPECT_EQ(ClassesOf(CATID_TavexEventReaders), Sorted({std::begin(kReaderClasses), std::end(kReaderClasses)}));
    EXPECT_EQ(ClassesOf(CATID_TavexEditableEventReaders), Sorted({CLSID_CoMarkerEvents, CLSID_CoTaskEvents}));
}

TEST_F(PluginHost, RegistrationWritesTheClassesAppIdAndTypeLibrary)
{
    const QString mouse = QStringLiteral("CLSID\\") + GuidString(CLSID_CoMouseEvents);
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, mouse, nullptr), QStringLiteral("Tavex Mouse Event Handler"));
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, mouse + QStringLiteral("\\InprocServer32"), nullptr), kLibrary);
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, mouse + QStringLiteral("\\InprocServer32"), u"ThreadingModel"),
              QStringLiteral("Apartment"));
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, mouse + QStringLiteral("\\Implemented Categories")), 1u);
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidString(CLSID_CoTaskEvents) +
                                                 QStringLiteral("\\Implemented Categories")),
              2u);
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, QStringLiteral("AppID\\{62850E34-A1A1-48EA-8F5E-B301E07C9F32}"), nullptr),
              QStringLiteral("TavexEventReader"));
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, QStringLiteral("AppID\\TavexEventReader.DLL"), u"AppID"),
              QStringLiteral("{62850E34-A1A1-48EA-8F5E-B301E07C9F32}"));
    const QString typeLib =
        QStringLiteral("TypeLib\\") + GuidString(LIBID_TavexEventReaderLib) + QStringLiteral("\\1.0");
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, typeLib, nullptr), QStringLiteral("TavexEventReader 1.0 Type Library"));
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, typeLib + QStringLiteral("\\409\\win64"), nullptr), kLibrary);

    // Registering again replaces the entries rather than adding to them.
    ASSERT_EQ(m_server->DllRegisterServer(), S_OK);
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, mouse + QStringLiteral("\\Implemented Categories")), 1u);
    EXPECT_EQ(ClassesOf(CATID_TavexEventReaders).size(), 7u);
}

TEST_F(PluginHost, UnregistrationLeavesTheRootKeysAndOtherServersEntries)
{
    // Another server's class and application entries must survive.
    const QString otherClass = QStringLiteral("CLSID\\{11111111-2222-3333-4444-555555555555}");
    CRegKey other;
    ASSERT_EQ(other.Create(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(otherClass.utf16())), ERROR_SUCCESS);
    ASSERT_EQ(other.SetStringValue(nullptr, u"Other"), ERROR_SUCCESS);
    other.Close();

    ASSERT_EQ(m_server->DllUnregisterServer(), S_OK);
    EXPECT_TRUE(ClassesOf(CATID_TavexEventReaders).empty());
    EXPECT_TRUE(ClassesOf(CATID_TavexEditableEventReaders).empty());
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")), 1u);
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, otherClass, nullptr), QStringLiteral("Other"));
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, QStringLiteral("AppID")), 0u);
    EXPECT_EQ(SubKeyCount(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib")), 0u);

    CComPtr<ITavexSearchableStream> stream;
    EXPECT_EQ(CoCreateInstance(CLSID_CoMouseEvents, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                               reinterpret_cast<void**>(&stream)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(PluginHost, EveryReaderReadsItsGeneratedFile)
{
    struct Expected {
        CLSID clsid;
        GUID streamId;
        const char16_t* name;
    };
    const Expected names[] = {
        {CLSID_CoMouseEvents, GUID_MouseEventStream, u"Mouse Clicks"},
        {CLSID_CoKeybEvents, GUID_KeybEventStream, u"Keystrokes"},
        {CLSID_CoTextEvents, GUID_TextEventStream, u"Screen Text"},
        {CLSID_CoAAEvents, GUID_AAEventStream, u"Window/Dialog Events"},
        {CLSID_CoBrowserEvents, GUID_BrowserEventStream, u"Web Page Changes"},
        {CLSID_CoMarkerEvents, GUID_MarkerEventStream, u"Markers"},
        {CLSID_CoTaskEvents, GUID_TaskEventStream, u"Tasks"},
    };
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
        SCOPED_TRACE(sample.fileName);
        CComPtr<ITavexSearchableStream> stream = CreateReader(sample.readerClass);
        ASSERT_TRUE(stream);
        const bool editable = sample.readerClass == CLSID_CoMarkerEvents || sample.readerClass == CLSID_CoTaskEvents;
        CComQIPtr<ITavexEditableStream> asEditable(stream);
        EXPECT_EQ(asEditable != nullptr, editable);

        const HRESULT read =
            stream->ReadEventFile(Bstr(WriteCapture(QString::fromStdString(sample.fileName), sample.bytes)));
        ULONG count = 0;
        ASSERT_EQ(stream->GetEventCount(&count), S_OK);
        EXPECT_EQ(read, S_OK);
        // The task file's records are actions on two tasks.
        EXPECT_EQ(count, sample.readerClass == CLSID_CoTaskEvents ? 2u : sample.records);

        const Expected* expected = std::find_if(std::begin(names), std::end(names),
                                                [&](const Expected& e) { return e.clsid == sample.readerClass; });
        ASSERT_NE(expected, std::end(names));
        GUID streamId;
        ASSERT_EQ(stream->GetEventStreamID(&streamId), S_OK);
        EXPECT_EQ(streamId, expected->streamId);
        for (ULONG locale : {0x0409u, 0x0407u, 0u}) {
            CComBSTR name;
            ASSERT_EQ(stream->GetStreamName(locale, &name), S_OK);
            EXPECT_EQ(name, expected->name) << "locale " << locale;
        }
    }
}

TEST_F(PluginHost, KeystrokeReaderKeepsTheFileRules)
{
    CComPtr<ITavexSearchableStream> keys = CreateReader(CLSID_CoKeybEvents);
    ASSERT_TRUE(keys);
    const std::vector<gen::KeystrokeRecord> five = gen::SampleKeystrokes();
    const std::vector<gen::KeystrokeRecord> two(five.begin(), five.begin() + 2);
    EXPECT_EQ(keys->ReadEventFile(Bstr(WriteCapture("one.kbd", gen::KeystrokeFile(five)))), S_OK);
    EXPECT_EQ(keys->ReadEventFile(Bstr(WriteCapture("two.kbd", gen::KeystrokeFile(two)))), S_OK);
    ULONG count = 0;
    ASSERT_EQ(keys->GetEventCount(&count), S_OK);
    EXPECT_EQ(count, 7u);

    gen::RawFileOptions tooNew;
    tooNew.version = 0x10001;
    const gen::Bytes header = gen::Header(gen::kKindKeystrokes, 0x10000, 0);
    EXPECT_EQ(keys->ReadEventFile(Bstr(WriteCapture("m.mse", gen::MouseFile(gen::SampleMouse())))), E_UNEXPECTED);
    EXPECT_EQ(keys->ReadEventFile(Bstr(WriteCapture("new.kbd", gen::KeystrokeFile(five, tooNew)))),
              static_cast<HRESULT>(0x80040200u));
    EXPECT_EQ(keys->ReadEventFile(Bstr(WriteCapture("short.kbd", gen::Bytes(header.begin(), header.begin() + 11)))),
              E_FAIL);
    ASSERT_EQ(keys->GetEventCount(&count), S_OK);
    EXPECT_EQ(count, 7u);
}

TEST_F(PluginHost, ReaderWritesMissingDelaySettingsForTheProgram)
{
    SetFilterSettings({{u"MouseOffsetAsTime", 0}});
    CComPtr<ITavexSearchableStream> mouse = CreateReader(CLSID_CoMouseEvents);
    ASSERT_TRUE(mouse);
    ASSERT_EQ(mouse->ReadEventFile(Bstr(WriteCapture("m.mse", gen::MouseFile(gen::SampleMouse())))), S_OK);
    DWORD value = 99;
    ASSERT_TRUE(ReadFilterSetting(u"MouseOffset", &value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(ReadFilterSetting(u"MouseOffsetAsTime", &value));
    EXPECT_EQ(value, 0u) << "a stored value is kept";
}

TEST_F(PluginHost, CanUnloadOnlyWhenNothingOfTheLibraryLives)
{
    ASSERT_EQ(m_server->DllCanUnloadNow(), S_OK);
    {
        CComPtr<ITavexSearchableStream> stream = CreateReader(CLSID_CoAAEvents);
        ASSERT_TRUE(stream);
        EXPECT_EQ(m_server->DllCanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_OK);
    {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(CLSID_CoTaskEvents, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(m_server->DllCanUnloadNow(), S_FALSE);
        EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    }
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_FALSE) << "the lock outlives its factory";
    {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(
            m_server->DllGetClassObject(CLSID_CoMouseEvents, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
        EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    }
    EXPECT_EQ(m_server->DllCanUnloadNow(), S_OK);
}

TEST_F(PluginHost, FactoriesAnswerTheContract)
{
    constexpr CLSID kUnknown = tavex::com::GuidLiteral("{0BADC0DE-0000-4000-8000-000000000001}");
    CComPtr<IClassFactory> unknown;
    ASSERT_EQ(m_server->DllGetClassObject(kUnknown, IID_IClassFactory, reinterpret_cast<void**>(&unknown)), S_OK);
    void* object = &object;
    EXPECT_EQ(unknown->CreateInstance(nullptr, IID_IUnknown, &object), E_UNEXPECTED);
    EXPECT_EQ(object, nullptr);

    CComPtr<IClassFactory> mouse;
    ASSERT_EQ(m_server->DllGetClassObject(CLSID_CoMouseEvents, IID_IClassFactory, reinterpret_cast<void**>(&mouse)),
              S_OK);
    CComPtr<ITavexSearchableStream> outer = CreateReader(CLSID_CoKeybEvents);
    object = &object;
    EXPECT_EQ(mouse->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    object = &object;
    EXPECT_EQ(mouse->QueryInterface(__uuidof(ITavexEventStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(mouse->QueryInterface(IID_IClassFactory, nullptr), E_POINTER);
    object = &object;
    EXPECT_EQ(mouse->CreateInstance(nullptr, __uuidof(ITavexEditableStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    object = &object;
    EXPECT_EQ(m_server->DllGetClassObject(CLSID_CoMouseEvents, __uuidof(ITavexEventStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

namespace {

QStringList g_runtimeMessages;

void CollectRuntimeMessages(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("tavex.com"))
        g_runtimeMessages.append(message);
}

} // namespace

TEST_F(PluginHost, BrokenReaderLibrariesAreSkippedWithOneLogLineEach)
{
    const QString textFile = tavex::testing::Home() + QStringLiteral("/not-a-library.so");
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is text, not a library\n");
    text.close();
    const QString missing = tavex::testing::Home() + QStringLiteral("/gone.so");
    struct Broken {
        CLSID clsid;
        QString path;
        HRESULT expected;
        bool freshPath; // a path this process has not tried before
    };
    const Broken broken[] = {
        {tavex::com::GuidLiteral("{B0000001-0000-4000-8000-000000000001}"),
         QStringLiteral(TAVEX_FIXTURE_MISSING_EXPORT), CO_E_ERRORINDLL, false},
        {tavex::com::GuidLiteral("{B0000002-0000-4000-8000-000000000002}"), QStringLiteral(TAVEX_FIXTURE_REFUSING),
         CLASS_E_CLASSNOTAVAILABLE, false},
        {tavex::com::GuidLiteral("{B0000003-0000-4000-8000-000000000003}"), textFile, CO_E_DLLNOTFOUND, true},
        {tavex::com::GuidLiteral("{B0000004-0000-4000-8000-000000000004}"), missing, CO_E_DLLNOTFOUND, true},
    };
    for (const Broken& b : broken) {
        const QString base = QStringLiteral("CLSID\\") + GuidString(b.clsid);
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT,
                             reinterpret_cast<LPCWSTR>((base + QStringLiteral("\\InprocServer32")).utf16())),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(nullptr, reinterpret_cast<LPCWSTR>(b.path.utf16())), ERROR_SUCCESS);
        const QString category =
            base + QStringLiteral("\\Implemented Categories\\") + GuidString(CATID_TavexEventReaders);
        ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(category.utf16())), ERROR_SUCCESS);
    }

    g_runtimeMessages.clear();
    QtMessageHandler previous = qInstallMessageHandler(CollectRuntimeMessages);
    int created = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        created = 0;
        for (const CLSID& clsid : ClassesOf(CATID_TavexEventReaders)) {
            CComPtr<ITavexSearchableStream> stream;
            const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                                                reinterpret_cast<void**>(&stream));
            const Broken* bad =
                std::find_if(std::begin(broken), std::end(broken), [&](const Broken& b) { return b.clsid == clsid; });
            if (bad == std::end(broken)) {
                EXPECT_EQ(hr, S_OK);
                created += stream ? 1 : 0;
            } else {
                EXPECT_EQ(hr, bad->expected) << bad->path.toStdString();
                EXPECT_FALSE(stream);
            }
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(created, 7);
    for (const Broken& b : broken) {
        if (b.expected == CLASS_E_CLASSNOTAVAILABLE)
            continue; // it loads: the refusal is the library's own answer
        const auto lines = std::count_if(g_runtimeMessages.begin(), g_runtimeMessages.end(),
                                         [&](const QString& m) { return m.contains(b.path); });
        if (b.freshPath) {
            EXPECT_EQ(lines, 1) << b.path.toStdString();
        } else {
            EXPECT_LE(lines, 1) << b.path.toStdString();
        }
    }
}

TEST_F(PluginHost, RegistrationToolWritesTheNamedStore)
{
    const QString toolStore = tavex::testing::Home() + QStringLiteral("/tool-store.json");
    auto run = [&](QStringList args) {
        QProcess tool;
        tool.start(QStringLiteral(TAVEX_REGSVR), args);
        EXPECT_TRUE(tool.waitForFinished(60000));
        return tool.exitCode();
    };
    EXPECT_EQ(run({QStringLiteral("--store"), toolStore, kLibrary}), 0);
    setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(toolStore).constData(), 1);
    EXPECT_EQ(ClassesOf(CATID_TavexEventReaders).size(), 7u);
    EXPECT_EQ(run({QStringLiteral("--store"), toolStore, QStringLiteral("--unregister"), kLibrary}), 0);
    EXPECT_TRUE(ClassesOf(CATID_TavexEventReaders).empty());
    EXPECT_EQ(run({QStringLiteral("--store"), toolStore, QStringLiteral(TAVEX_FIXTURE_MISSING_EXPORT)}), 1);
    EXPECT_EQ(run({}), 2);
}
