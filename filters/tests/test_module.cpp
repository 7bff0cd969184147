// The library as a module: the class table as the runtime registers and
// serves it from the built library, and the version check against the
// program that loads it.
#include <filters/FactoryTable.h>
#include <interfaces/FilterIds.h>
#include <filters/HostVersionCheck.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/DShow.h>
#include <platform/dshow/FilterMapper.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

using namespace tavex::filters;

namespace {

// Registers the built library with the regsvr tool, reads the class keys and filter records back
// and compares them with kExpected, which has one row for each entry of g_Templates. FilterModule
// names the same store file in the environment and in the tool's --store argument, so what the
// child process writes is what the helpers here read. Class objects are asked for directly through
// the loaded library's entry points. The version check is called as a function on copies of the
// load host, then seen at work by running such copies as processes.
const QString kLibrary = QStringLiteral(TAVEX_FILTERS_LIBRARY);

QString GuidText(REFGUID g)
{
    // The text form takes 38 characters, 32 hex digits with 4 dashes and 2 braces, and the ending
    // null makes 39, so 40 is enough.
    OLECHAR text[40];
    StringFromGUID2(g, text, 40);
    return QString::fromUtf16(text);
}

// Returns a marker text in place of an error, so a failed comparison shows whether the key or only
// the value was absent. A null name reads the key's default value.
QString StringValue(const QString& path, LPCWSTR name = nullptr)
{
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(path.utf16()), KEY_READ) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    WCHAR buffer[1024];
    // The length goes in as the room in characters, ending null included; a value that does not
    // fit also comes back as "<no value>".
    ULONG chars = 1024;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QStringLiteral("<no value>");
    return QString::fromUtf16(buffer);
}

// A folder whose path lacks the product word (the test home has it).
struct PlainFolder {
    // Qt replaces the six X with random characters and deletes the folder with this object, so the
    // object has to outlive every use of the files copied into it.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/plain-host-XXXXXX")};
    QString path() const { return dir.path(); }
    // The system's temporary path may itself hold the word in some spelling of upper and lower
    // case. The tests assert on this first, since the "plain" cases would otherwise check the
    // wrong branch.
    bool usable() const { return dir.isValid() && !dir.path().contains(QStringLiteral("tavex"), Qt::CaseInsensitive); }
};

// Builds the family's GUID from the low byte of g's own Data1 and compares the whole of it: a
// class whose Data1 ends in AD must equal FilterFamilyGuid(0xAD) in every other byte too.
bool InFamily(REFGUID g)
{
    return g == FilterFamilyGuid(static_cast<unsigned char>(g.Data1 & 0xFF));
}

std::vector<tavex::dshow::RegisteredFilter> FamilyFilters()
{
    std::vector<tavex::dshow::RegisteredFilter> found;
    for (const auto& f : tavex::dshow::ListCategoryFilters(CLSID_LegacyAmFilterCategory)) {
        // Entries marked builtIn are left out, as they would be counted beside the registered ones
        // and the list could not be expected to become empty after unregistering.
        if (InFamily(f.clsid) && !f.builtIn)
            found.push_back(f);
    }
    return found;
}

int RunRegsvr(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral(TAVEX_REGSVR), args);
    // A tool that does not start or runs for over a minute is recorded as a failure here, whatever
    // exitCode returns afterwards.
    EXPECT_TRUE(tool.waitForFinished(60000));
    return tool.exitCode();
}

class FilterModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store = tavex::testing::Home() + QStringLiteral("/machine.json");
        // This has to be set before the first registry access of the test. Child processes started
        // later inherit it as well.
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(m_store).constData(), 1);
    }
    // The variable belongs to the whole process, so it is removed again to keep later tests off
    // this test's store.
    void TearDown() override { unsetenv("TAVEX_MACHINE_REGISTRY"); }

    int Register() { return RunRegsvr({QStringLiteral("--store"), m_store, kLibrary}); }

    QString m_store;
};

// What one class must look like in g_Templates and in the registry. The byte xx is enough to name
// the class, since FilterFamilyGuid supplies the rest of its GUID.
struct ExpectedEntry {
    unsigned char xx;
    const char16_t* name;
    const char16_t* setupName; // null: no filter registration
    DWORD merit;
    // Pin names in registration order, as the lists are compared element by element; an empty list
    // demands a filter registered with no pins.
    QStringList pins;
};

// The rows stand in the order of g_Templates, since the first test pairs them by index. The
// registry test finds its filters by class, not by name, because 0xB9 and 0xBA share both of their
// names.
const ExpectedEntry kExpected[] = {
    {0xAD, u"Plindorex File Source", u"Plindorex File Source", 0x400000, {"Output"}},
    {0xB2, u"Plindorex Title Source", u"TitleSource", 0x200000, {}},
    {0xB1, u"Plindorex Image Source", u"ImageSource", 0x200000, {}},
    {0xB4, u"Plindorex Splitter Filter", u"Plindorex Splitter Filter", 0x200000, {"Input", "Output"}},
    {0xB6, u"Plindorex Perf Skip Filter", u"Plindorex Perf Skip Filter", 0x200000, {"Input", "Output"}},
    {0xB5, u"Plindorex Frame Skip Filter", u"Plindorex Frame Skip Filter", 0x200000, {"Input", "Output"}},
    {0xBD, u"Plindorex Overlay", u"Plindorex Overlay", 0x200000, {"Input", "Output"}},
    {0xB7, u"Plindorex ZoomPIP Filter", u"Plindorex ZoomPIP Filter", 0x200000, {"Input", "PIP Input", "Output"}},
    {0xBC, u"Plindorex Wave Dest", u"Plindorex Wave Dest", 0x200000, {}},
    {0xB8, u"Plindorex PushVMR Source", u"Plindorex PushVMR Source", 0x200000, {"Output"}},
    {0xB9, u"Plindorex PushBitmap Source", u"Plindorex PushBitmap Source", 0x200000, {"VideOutput", "AudioOutput"}},
    {0xBA, u"Plindorex PushBitmap Source", u"Plindorex PushBitmap Source", 0x200000, {"VideOutput", "AudioOutput"}},
    {0xAF, u"Plindorex WMFSDK Writer", u"Plindorex WMFSDK Writer", 0x200000, {"Input"}},
    {0xB0, u"Plindorex Simple PIP", u"Plindorex Simple PIP", 0x200000, {}},
    {0xBE, u"Plindorex Wave Buffer", u"Plindorex Wave Buffer", 0x200000, {"Input"}},
    {0xBF, u"Plindorex ForceColor 8", u"Plindorex ForceColor 8", 0x200000, {}},
    {0xC0, u"Plindorex ForceColor 555", u"Plindorex ForceColor 555", 0x200000, {}},
    {0xC1, u"Plindorex ForceColor 565", u"Plindorex ForceColor 565", 0x200000, {}},
    {0xC2, u"Plindorex ForceColor 24", u"Plindorex ForceColor 24", 0x200000, {}},
    {0xC3, u"Plindorex ForceColor 32", u"Plindorex ForceColor 32", 0x200000, {}},
    {0xC4, u"Plindorex Force Color32A", u"Plindorex Force Color32A", 0x200000, {}},
    {0xB3, u"Plindorex Time Adjust", u"Plindorex Time Adjust", 0x200000, {"Input", "Output"}},
    {0xC5, u"Plindorex PassThru Class", nullptr, 0, {}},
    {0xAE, u"Plindorex SWF Writer", u"Plindorex SWF Writer", 0x200000, {"Video Input", "Audio Input"}},
    {0xC8, u"Plindorex Structured Storage Writer", u"SSFileWriter", 0x200000, {"Input"}},
    {0xBB,
     u"Plindorex SimplePushBitmap Source",
     u"Plindorex SimplePushBitmap Source",
     0x200000,
     {"VideOutput", "AudioOutput"}},
};

TEST(FactoryTable, ListsTheClassesInOrderWithTheirSetupRecords)
{
    // An ASSERT, because the loop below uses the same index for kExpected: a longer table would
    // read past its 26 rows.
    ASSERT_EQ(g_cTemplates, 26);
    for (int i = 0; i < g_cTemplates; ++i) {
        const ExpectedEntry& e = kExpected[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(*g_Templates[i].m_ClsID, FilterFamilyGuid(e.xx));
        EXPECT_EQ(QString::fromUtf16(g_Templates[i].m_Name), QString::fromUtf16(e.name));
        EXPECT_EQ(g_Templates[i].m_lpfnInit, nullptr);
        const AMOVIESETUP_FILTER* setup = g_Templates[i].m_pAMovieSetup_Filter;
        // Compares presence in both directions: 0xC5 must have no setup record and each other row
        // must have one.
        ASSERT_EQ(setup != nullptr, e.setupName != nullptr);
        if (setup) {
            // The setup record has its own pointer to a class ID, so the GUIDs are compared by
            // value; a mismatch would register the filter under another class than its server.
            EXPECT_EQ(*setup->clsID, *g_Templates[i].m_ClsID);
        }
    }
}

TEST_F(FilterModule, AFreshStoreGetsEveryServerKeyAndTheFiltersOnce)
{
    // Twice: each registration first removes the previous one.
    ASSERT_EQ(Register(), 0);
    // A second run over a filled store must succeed too, and the counts further down show that it
    // leaves no filter listed twice.
    ASSERT_EQ(Register(), 0);
    // The server key is expected to hold an absolute path, whatever form kLibrary has.
    const QString path = QFileInfo(kLibrary).absoluteFilePath();
    for (const ExpectedEntry& e : kExpected) {
        const QString key = QStringLiteral("CLSID\\") + GuidText(FilterFamilyGuid(e.xx));
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(StringValue(key), QString::fromUtf16(e.name));
        EXPECT_EQ(StringValue(key + QStringLiteral("\\InprocServer32")), path);
        EXPECT_EQ(StringValue(key + QStringLiteral("\\InprocServer32"), u"ThreadingModel"), QStringLiteral("Both"));
    }

    const auto filters = FamilyFilters();
    // 26 rows less the one without a setup name, 0xC5.
    EXPECT_EQ(filters.size(), 25u);
    for (const ExpectedEntry& e : kExpected) {
        SCOPED_TRACE(QString::fromUtf16(e.name).toStdString());
        const auto count = std::count_if(filters.begin(), filters.end(),
                                         [&](const auto& f) { return f.clsid == FilterFamilyGuid(e.xx); });
        if (!e.setupName) {
            EXPECT_EQ(count, 0); // a COM server only
            continue;
        }
        // Exactly one match is required before going on, which also makes the unchecked
        // dereference of find_if's result below valid.
        ASSERT_EQ(count, 1);
        const auto& f = *std::find_if(filters.begin(), filters.end(),
                                      [&](const auto& f) { return f.clsid == FilterFamilyGuid(e.xx); });
        EXPECT_EQ(f.friendlyName, QString::fromUtf16(e.setupName));
        EXPECT_EQ(f.merit, e.merit);
        QStringList pins;
        for (const auto& pin : f.pins)
            pins << pin.name;
        EXPECT_EQ(pins, e.pins);
    }
    // The File Source's one pin is an output of stream type; the PushBitmap
    // pins are outputs of video and PCM audio.
    const auto source =
        std::find_if(filters.begin(), filters.end(), [](const auto& f) { return f.clsid == CLSID_QVXFileSource; });
    // The iterator is dereferenced in the next lines, so the test stops here if the class is not
    // listed.
    ASSERT_NE(source, filters.end());
    ASSERT_EQ(source->pins.size(), 1u);
    EXPECT_TRUE(source->pins[0].IsOutput());
    ASSERT_EQ(source->pins[0].types.size(), 1u);
    EXPECT_EQ(source->pins[0].types[0].major, MEDIATYPE_Stream);
    const auto push =
        std::find_if(filters.begin(), filters.end(), [](const auto& f) { return f.clsid == CLSID_AsyncPushBitmap; });
    ASSERT_NE(push, filters.end());
    ASSERT_EQ(push->pins.size(), 2u);
    EXPECT_TRUE(push->pins[1].IsOutput());
    ASSERT_EQ(push->pins[1].types.size(), 1u);
    EXPECT_EQ(push->pins[1].types[0].minor, MEDIASUBTYPE_PCM);

    // Unregistering uses the same store; afterwards both the filter records and the server key
    // must be gone. The "<no key>" marker shows that the key itself was removed and not just its
    // value.
    ASSERT_EQ(RunRegsvr({QStringLiteral("--store"), m_store, QStringLiteral("--unregister"), kLibrary}), 0);
    EXPECT_TRUE(FamilyFilters().empty());
    EXPECT_EQ(StringValue(QStringLiteral("CLSID\\") + GuidText(CLSID_QVXFileSource)), QStringLiteral("<no key>"));
}

TEST_F(FilterModule, ClassObjectsOfTheLoadedLibrary)
{
    // Works from the library file alone; no registration is needed to reach its entry points.
    const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(kLibrary);
    ASSERT_NE(server, nullptr);
    IClassFactory* factory = nullptr;
    // A class of the family that the table lacks.
    EXPECT_EQ(server->DllGetClassObject(FilterFamilyGuid(0xA2), IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    IUnknown* other = nullptr;
    // The class is known here, but the object asked for is its factory, which is no filter: the
    // interface is refused, not the class.
    EXPECT_EQ(server->DllGetClassObject(CLSID_TimeAdjust, IID_OF(IBaseFilter), reinterpret_cast<void**>(&other)),
              E_NOINTERFACE);

    // Built ones create filters.
    for (const GUID& clsid : {CLSID_SimplePIP, CLSID_OverlayFilter, CLSID_ImageSource, CLSID_TitleSource,
                              CLSID_ZoomPIPFilter, CLSID_SplitterFilter, CLSID_WMFSDKWriterFilter, CLSID_PushVMR,
                              CLSID_PushBitmap, CLSID_AsyncPushBitmap, CLSID_SimplePushBitmap, CLSID_SWFWriter}) {
        // The pointers are raw, so each pass has to release what it got before the next one
        // overwrites them.
        ASSERT_EQ(server->DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        IUnknown* object = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&object)), S_OK)
            << GuidText(clsid).toStdString();
        // The result is released through this pointer, so a null must end the test first.
        ASSERT_NE(object, nullptr);
        object->Release();
        factory->Release();
    }
    // S_OK here means that no object or factory from the loop still holds the library; one missed
    // Release would show as S_FALSE.
    EXPECT_EQ(server->DllCanUnloadNow(), S_OK);

    // A built class: aggregation only through IUnknown, and the library
    // stays while the filter lives.
    ASSERT_EQ(server->DllGetClassObject(CLSID_TimeAdjust, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IUnknown* outer = factory; // any object stands in for the outer one
    IUnknown* inner = nullptr;
    // Under COM's aggregation rule an outer object may ask for nothing but IUnknown at creation.
    // The output must stay null on the refusal.
    EXPECT_EQ(factory->CreateInstance(outer, IID_OF(IBaseFilter), reinterpret_cast<void**>(&inner)), E_NOINTERFACE);
    EXPECT_EQ(inner, nullptr);
    ASSERT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    // An aggregated object hands out its own IUnknown, so this Release ends the inner object and
    // leaves the outer one's count alone.
    inner->Release();
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_OF(IBaseFilter), reinterpret_cast<void**>(&filter)), S_OK);
    // With the factory gone, the filter is the one object left, so the S_FALSE that follows can
    // come only from it.
    factory->Release();
    EXPECT_EQ(server->DllCanUnloadNow(), S_FALSE);
    CLSID clsid{};
    filter->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_TimeAdjust);
    filter->Release();
    EXPECT_EQ(server->DllCanUnloadNow(), S_OK);
}

// The built library carries the release flag in a release build; the load
// host the other one, at the same version.
TEST(HostVersionCheck, ComparesVersionAndBuildFlavourOnlyForAHostNamedTavex)
{
    const QString home = tavex::testing::Home();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/studies of tavex")));
    PlainFolder folder;
    ASSERT_TRUE(folder.usable()) << folder.path().toStdString();
    // The word stands in the folder, not in the file name, and the path has spaces, so both the
    // match and the message have to deal with a full path.
    const QString named = home + QStringLiteral("/studies of tavex/host");
    const QString plain = folder.path() + QStringLiteral("/host");
    const QString noBlock = home + QStringLiteral("/studies of tavex/empty");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_FILTERS_LOAD_HOST), named));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_FILTERS_LOAD_HOST), plain));
    // Opening for writing creates a file of zero length, which has no version block to read.
    QFile empty(noBlock);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    VS_FIXEDFILEINFO library{};
    VS_FIXEDFILEINFO host{};
    ASSERT_TRUE(ReadFixedFileInfo(CString(kLibrary), &library));
    ASSERT_TRUE(ReadFixedFileInfo(CString(named), &host));
    EXPECT_EQ(host.dwFileVersionMS, library.dwFileVersionMS);
    // Bit 0 of dwFileFlags is VS_FF_DEBUG. With the flags different and the upper version halves
    // equal, the message below is owed to the build flavour.
    EXPECT_NE(host.dwFileFlags & 1, library.dwFileFlags & 1);

    const CString message = CheckHostFileVersion(CString(named), CString(kLibrary));
    const QString text = message.qt();
    const QString libraryLine = QStringLiteral("     %1 (Version: %2)").arg(kLibrary, VersionText(library).qt());
    const QString hostLine = QStringLiteral("     %1 (Version: %2)").arg(named, VersionText(host).qt());
    // The library's line comes before the host's, though the host is the function's first
    // argument.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The version information in the following files does not match:\n\n") +
                                libraryLine + QStringLiteral("\n") + hostLine + QStringLiteral("\n\n")))
        << text.toStdString();
    // Which of the two files is the debug one depends on how the library was built, so both words
    // are looked for anywhere in the text.
    EXPECT_TRUE(text.contains(QStringLiteral(", Debug)")));
    EXPECT_TRUE(text.contains(QStringLiteral(", Release)")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Re-installing the application may fix this problem.")));

    // No word in the path, no block, or the same file: nothing.
    EXPECT_TRUE(CheckHostFileVersion(CString(plain), CString(kLibrary)).IsEmpty());
    EXPECT_TRUE(CheckHostFileVersion(CString(noBlock), CString(kLibrary)).IsEmpty());
    EXPECT_TRUE(CheckHostFileVersion(CString(named), CString(named)).IsEmpty());
    // Three dots separate the four numbers of a version, and the flavour after the comma adds
    // none.
    EXPECT_EQ(VersionText(library).qt().count(QLatin1Char('.')), 3);
}

TEST(HostVersionCheck, TheLibraryLogsTheMismatchOnceAtLoadAndLoadsAnyway)
{
    const QString home = tavex::testing::Home();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/tavex")));
    PlainFolder folder;
    ASSERT_TRUE(folder.usable()) << folder.path().toStdString();
    struct Case {
        // The two hosts are copies of one program and differ only in their folder, so a different
        // log can come only from the path.
        QString host;
        bool logs;
    } cases[] = {{home + QStringLiteral("/tavex/host"), true}, {folder.path() + QStringLiteral("/host"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_FILTERS_LOAD_HOST), c.host));
        QProcess host;
        // The copy is given the library's path and loads it in its own process, so whatever the
        // library does at load happens afresh for each case.
        host.start(c.host, {kLibrary});
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 0);
        // The whole of standard output is compared, so the notice has to go to standard error, and
        // the load has to succeed in both cases.
        EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("loaded\n"));
        const QString err = QString::fromUtf8(host.readAllStandardError());
        // Counting the phrase, and not just finding it, catches a notice written more than once
        // during a single load.
        EXPECT_EQ(err.count(QStringLiteral("does not match")), c.logs ? 1 : 0) << err.toStdString();
        if (c.logs) {
            EXPECT_TRUE(err.contains(QStringLiteral("Debug")));
            EXPECT_TRUE(err.contains(QStringLiteral("Release")));
        }
    }
}

} // namespace
