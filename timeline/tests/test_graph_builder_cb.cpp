// The graph-builder callback: blocked module names read from the list up to
// its first gap, compared by file name in any case; filters without a
// registered server accepted and unlogged; the log of accepted filters, and
// the system filters that a graph chooses, logged or kept out by module.
#include "TimelineFixture.h"

#include <timeline/GraphBuilderCB.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/FileSystem.h>
#include <platform/win/ProfileFile.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>

using namespace tavex::timeline::testing;

namespace {

CString InHome(const QString& name)
{
    return CString(tavex::testing::Home() + QLatin1Char('/') + name);
}

// Writes the module path as the unnamed default value of the InprocServer32 key, where COM keeps
// an in-process server's path. The callback gets from a filter's CLSID to its module name through
// such an entry.
void RegisterServer(const char16_t* clsid, const char16_t* module)
{
    CString key;
    key.Format(u"Software\\Classes\\CLSID\\%s\\InprocServer32", clsid);
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    const CString value(module);
    // The size is in bytes and includes the terminating null, as REG_SZ requires: a path of 27
    // characters is stored as 28 x 2 = 56 bytes.
    RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCWSTR>(value)),
                   DWORD((value.GetLength() + 1) * sizeof(WCHAR)));
    RegCloseKey(h);
}

// Builds a device moniker like those a graph offers to the callback. A null clsid leaves the
// property out altogether, which is different from a CLSID that no server is registered for.
CComPtr<IMoniker> Moniker(const char16_t* name, const char16_t* clsid)
{
    tavex::dshow::DeviceEntry entry;
    entry.displayName = QStringLiteral("@device:sw:test");
    entry.properties.push_back(
        tavex::dshow::DeviceProperty::MakeText(QStringLiteral("FriendlyName"), QString::fromUtf16(name)));
    if (clsid)
        entry.properties.push_back(
            tavex::dshow::DeviceProperty::MakeText(QStringLiteral("CLSID"), QString::fromUtf16(clsid)));
    CComPtr<IMoniker> moniker;
    // Attach takes over the reference that the create call returns; a plain assignment would add a
    // second one and leak the object.
    moniker.Attach(tavex::dshow::CreateDeviceMoniker(entry));
    return moniker;
}

const char16_t kA[] = u"{11111111-0000-0000-0000-00000000000A}";
const char16_t kB[] = u"{11111111-0000-0000-0000-00000000000B}";
const char16_t kC[] = u"{11111111-0000-0000-0000-00000000000C}";
// SetUp registers the three above but not this one, so looking up its module finds nothing.
const char16_t kUnregistered[] = u"{11111111-0000-0000-0000-00000000000D}";

class GraphBuilderCBTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        // The registered paths use both backslashes and forward slashes, so the file name must be
        // found after either kind of separator.
        RegisterServer(kA, u"C:\\Windows\\System32\\bad.dll");
        RegisterServer(kB, u"/usr/lib/tavex/second.so");
        RegisterServer(kC, u"/opt/filters/gapped.so");
        m_ini = InHome(QStringLiteral("BlockedFilters.ini"));
    }
    // Opening for writing truncates, so each call replaces the whole list. The file is closed when
    // f goes out of scope, before the callback reads it.
    void Write(const char* text)
    {
        QFile f(m_ini.qt());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    CString Log()
    {
        WCHAR temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // No separator is added because the path from GetTempPathW already ends in one.
        return CString(temp) + u"QVX_Filters_Used.txt";
    }
    CString m_ini;
};

} // namespace

TEST_F(GraphBuilderCBTest, ListStopsAtTheFirstGapAndNamesMatchInAnyCase)
{
    // Filter_1 is missing, so reading stops after one entry and Filter_2 never counts. That is why
    // kC is accepted below although its module is in the file.
    Write("[Filters]\r\nFilter_0=BAD.DLL\r\nFilter_2=gapped.so\r\n");
    CGraphBuilderCB cb;
    cb.LoadBlockedFilters(m_ini);
    ASSERT_EQ(cb.BlockedFilters().GetSize(), 1);
    struct Case {
        const char16_t* clsid;
        // BAD.DLL in the list blocks kA, registered as bad.dll in a folder. A CLSID without a
        // server, or none at all, gives no module to compare, and the filter is accepted.
        HRESULT expected;
    } cases[] = {{kA, E_FAIL}, {kB, S_OK}, {kC, S_OK}, {kUnregistered, S_OK}, {nullptr, S_OK}};
    for (const Case& c : cases)
        EXPECT_EQ(cb.SelectedFilter(Moniker(u"F", c.clsid)), c.expected)
            << (c.clsid ? CString(c.clsid).qt().toStdString() : "none");
    EXPECT_EQ(cb.SelectedFilter(nullptr), S_OK);
}

TEST_F(GraphBuilderCBTest, ALongerNameThanTheListHoldsIsSkippedNotCut)
{
    // Cut to 259 characters, this name would read "bad.dll" and block it.
    const std::string longName = std::string(300 - 7, 'x') + "bad.dll";
    const std::string text = "[Filters]\r\nFilter_0=" + longName + "\r\nFilter_1=second.so\r\n";
    Write(text.c_str());
    CGraphBuilderCB cb;
    cb.LoadBlockedFilters(m_ini);
    ASSERT_EQ(cb.BlockedFilters().GetSize(), 1);
    // The skipped name is not a gap: reading goes on to Filter_1, which becomes the first entry in
    // the array.
    EXPECT_EQ(cb.BlockedFilters()[0], CString(u"second.so"));
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"B", kB)), E_FAIL);
}

TEST_F(GraphBuilderCBTest, WriteFiltersLogsEachAcceptedFilterOnce)
{
    Write("[Filters]\r\nFilter_0=bad.dll\r\n[Flags]\r\nWriteFilters=1\r\n");
    CGraphBuilderCB cb;
    cb.LoadBlockedFilters(m_ini);
    EXPECT_EQ(cb.WriteFilters(), 1);
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Second Filter", kB)), S_OK);
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Gapped Filter", kC)), S_OK);
    // Offered a second time, the filter is accepted again but must not get a second line in the
    // log.
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Second Filter", kB)), S_OK);
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Blocked", kA)), E_FAIL);
    // Accepted, yet it stays out of the log, because there is no module name to write beside it.
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Unregistered", kUnregistered)), S_OK);
    QFile log(Log().qt());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Comparing the whole file also catches extra lines. Entries stand in the order of acceptance,
    // as the friendly name and the module's file name without its folder.
    EXPECT_EQ(log.readAll(), QByteArray("[Filters_Used]\r\nSecond Filter=second.so\r\nGapped Filter=gapped.so\r\n"));
}

TEST_F(GraphBuilderCBTest, AMissingListBlocksNothingAndLogsNothing)
{
    CGraphBuilderCB cb;
    cb.LoadBlockedFilters(InHome(QStringLiteral("absent.ini")));
    EXPECT_EQ(cb.BlockedFilters().GetSize(), 0);
    EXPECT_EQ(cb.WriteFilters(), 0);
    // This is the filter that the other tests' lists block, so its acceptance shows that nothing
    // carries over from a default list.
    EXPECT_EQ(cb.SelectedFilter(Moniker(u"Blocked", kA)), S_OK);
    EXPECT_FALSE(QFile::exists(Log().qt()));
}

TEST_F(GraphBuilderCBTest, AnswersOnlyItsOwnInterfaces)
{
    CGraphBuilderCB cb;
    void* p = nullptr;
    EXPECT_EQ(cb.QueryInterface(IID_OF(IAMGraphBuilderCallback), &p), S_OK);
    EXPECT_EQ(p, static_cast<IAMGraphBuilderCallback*>(&cb));
    EXPECT_EQ(cb.QueryInterface(IID_IUnknown, &p), S_OK);
    EXPECT_EQ(cb.QueryInterface(IID_OF(IMoniker), &p), E_NOINTERFACE);
    // p still held the pointer from the successful query before, so null here proves that the
    // failed query cleared it.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(cb.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(GraphBuilderCBTest, FiltersTheGraphChoosesAreLoggedOrBlockedByTheirModules)
{
    tavex::dshow::RegisterSystemFilterModules();
    tavex::dshow::testing::MediaFiles files;
    const QString clip = files.Mpeg4Avi();
    if (clip.isEmpty())
        GTEST_SKIP() << "no MPEG-4 fixture";
    // Between the file and the grabber the graph picks a decoder.
    const CString decoder = CString(tavex::dshow::SystemFilterModule(QStringLiteral("Plindorex Video Decoder")));
    struct Case {
        const char* name;
        bool block;
        bool connects;
    } cases[] = {{"logged", false, true}, {"blocked", true, false}};
    for (const Case& c : cases) {
        // The log has one fixed path, so the first case's entry would otherwise still be there
        // when the second looks for its absence.
        QFile::remove(Log().qt());
        const std::string ini = std::string("[Filters]\r\n") +
                                (c.block ? "Filter_0=" + decoder.qt().toUpper().toStdString() + "\r\n" : "") +
                                "[Flags]\r\nWriteFilters=1\r\n";
        Write(ini.c_str());
        // Declared before the graph so that it outlives it: the graph is given a pointer to this
        // stack object as its site.
        CGraphBuilderCB cb;
        cb.LoadBlockedFilters(m_ini);
        CComPtr<IGraphBuilder> graph;
        ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_FilterGraph, nullptr, IID_OF(IGraphBuilder),
                                               reinterpret_cast<void**>(&graph)),
                  S_OK);
        // The graph asks its site about the filters it picks, so this must be set before anything
        // is connected.
        CComQIPtr<IObjectWithSite>(graph)->SetSite(static_cast<IAMGraphBuilderCallback*>(&cb));
        CComPtr<IBaseFilter> source, grabber;
        ASSERT_EQ(graph->AddSourceFilter(reinterpret_cast<LPCWSTR>(clip.utf16()), u"Source", &source), S_OK);
        ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_SampleGrabber, u"Grabber", &grabber), S_OK);
        CMediaType video;
        video.SetType(&MEDIATYPE_Video);
        video.SetSubtype(&MEDIASUBTYPE_RGB32);
        // Accepting just RGB32 means the compressed stream cannot connect directly, which forces
        // the graph to choose a decoder.
        CComQIPtr<ISampleGrabber>(grabber)->SetMediaType(&video);
        const HRESULT hr = QVXDSTimeline::ConnectFilters(graph, source, grabber);
        // With the decoder's module blocked the connection must fail as a whole, not merely leave
        // the filter out of the log.
        EXPECT_EQ(SUCCEEDED(hr), c.connects) << c.name;
        QFile log(Log().qt());
        // A log that was never made reads as empty text, so the blocked case needs no check of its
        // own.
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        EXPECT_EQ(text.contains("Plindorex Video Decoder=" + decoder.qt().toUtf8()), c.connects) << c.name;
        graph->RemoveFilter(source);
        graph->RemoveFilter(grabber);
    }
}
