// The AVI mux's options: INFO tags from a media property bag reach the
// file (ffprobe reads IART, ISBJ, ICOP back as artist, subject, copyright), the bag keeps names in order,
// and the interleaving settings are kept and checked.
#include <platform/dshow/MediaPropertyBag.h>
#include <platform/dshow/MuxInterfaces.h>
#include <platform/dshow/ffmpeg/Writers.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComVariant.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Checks the property bag, the interleaving settings of the AVI mux, and the path of INFO tags
// from a bag through the mux into a file. The last test runs a short graph of source, mux and
// writer, probes the written file for the tags, and then saves them from the mux into a second
// bag. Tags are loaded into the mux before the graph runs.
void WriteText(IPropertyBag* bag, LPCOLESTR name, LPCOLESTR text)
{
    CComVariant value;
    value.vt = VT_BSTR;
    // The variant takes ownership of the string and frees it when it goes out of scope.
    value.bstrVal = SysAllocString(text);
    // A failure here leaves only this helper; the calling test is marked failed but carries on.
    ASSERT_EQ(bag->Write(name, &value), S_OK);
}

TEST(MediaPropertyBag, NamesKeepTheirOrderAndAWriteReplaces)
{
    CComPtr<IMediaPropertyBag> bag = NewObject<IMediaPropertyBag>(&CMediaPropertyBag::CreateInstance);
    ASSERT_TRUE(bag);
    WriteText(bag, u"INFO/IART", u"first");
    WriteText(bag, u"INFO/ISBJ", u"subject");
    // Writing an existing name replaces its value in place, so INFO/IART keeps index 0 and the bag
    // still has two entries.
    WriteText(bag, u"INFO/IART", u"second");
    CComVariant name, value;
    ASSERT_EQ(bag->EnumProperty(0, &name, &value), S_OK);
    EXPECT_EQ(CString(name.bstrVal), CString(u"INFO/IART"));
    EXPECT_EQ(CString(value.bstrVal), CString(u"second"));
    // Clearing frees the strings from the previous call before the variants are filled again.
    name.Clear();
    value.Clear();
    ASSERT_EQ(bag->EnumProperty(1, &name, &value), S_OK);
    EXPECT_EQ(CString(name.bstrVal), CString(u"INFO/ISBJ"));
    name.Clear();
    value.Clear();
    // Three writes made two entries, so index 2 is the first one past the end.
    EXPECT_EQ(bag->EnumProperty(2, &name, &value), E_INVALIDARG);
    CComVariant read;
    EXPECT_EQ(bag->Read(u"INFO/NONE", &read, nullptr), E_INVALIDARG);
}

TEST(AviMuxOptions, InterleavingIsKeptAndChecked)
{
    CComPtr<IConfigInterleaving> config = NewObject<IConfigInterleaving>(&CreateAviMuxInstance);
    ASSERT_TRUE(config);
    // In units of 100 ns: about 33.3 ms and 750 ms.
    const REFERENCE_TIME period = 333333, preroll = 7500000;
    EXPECT_EQ(config->put_Mode(INTERLEAVE_NONE), S_OK);
    EXPECT_EQ(config->put_Interleaving(&period, &preroll), S_OK);
    // Starts at a different mode from the one stored, so the check passes only if get_Mode writes
    // its result.
    InterleavingMode mode = INTERLEAVE_FULL;
    REFERENCE_TIME p = 0, r = 0;
    EXPECT_EQ(config->get_Mode(&mode), S_OK);
    EXPECT_EQ(mode, INTERLEAVE_NONE);
    EXPECT_EQ(config->get_Interleaving(&p, &r), S_OK);
    EXPECT_EQ(p, period);
    EXPECT_EQ(r, preroll);
    // 7 is not one of the interleaving modes, and the cast is the only way to pass it.
    EXPECT_EQ(config->put_Mode(static_cast<InterleavingMode>(7)), E_INVALIDARG);
    const REFERENCE_TIME negative = -1;
    EXPECT_EQ(config->put_Interleaving(&negative, nullptr), E_INVALIDARG);
}

TEST(AviMuxOptions, InfoTagsFromAPropertyBagReachTheFile)
{
    if (!HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    // Made directly: registering the system classes here would change what
    // later tests of this program find registered.
    const QString path = tavex::testing::Home() + QStringLiteral("/tagged.avi");
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)), S_OK);
    HRESULT hr = S_OK;
    SourceOptions options;
    // A finite count matters: the source's endless setting, -1, would never let the graph
    // complete.
    options.frames = 5;
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr, options));
    CComPtr<IBaseFilter> mux = NewObject<IBaseFilter>(&CreateAviMuxInstance);
    CComPtr<IBaseFilter> writer = NewObject<IBaseFilter>(&CreateFileWriterInstance);
    ASSERT_TRUE(mux && writer);
    CComQIPtr<IFileSinkFilter2> sink(writer.p);
    sink->SetFileName(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr);
    // A file left at this path by an earlier run is replaced.
    sink->SetMode(AM_FILE_OVERWRITE);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(mux, u"Plindorex Avi Mux");
    graph->AddFilter(writer, u"Plindorex File Writer");
    // ConnectDirect joins just these two pins and adds no converter between them, so the mux has
    // to accept the source's RGB32 type itself.
    ASSERT_EQ(graph->ConnectDirect(Out(source), In(mux), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(Out(mux), In(writer), nullptr), S_OK);

    CComPtr<IMediaPropertyBag> bag = NewObject<IMediaPropertyBag>(&CMediaPropertyBag::CreateInstance);
    WriteText(bag, u"INFO/IART", u"Usability lab");
    WriteText(bag, u"INFO/ISBJ", u"Checkout study");
    WriteText(bag, u"INFO/ICOP", u"(c) 2026 Lab & co");
    // Lacks the INFO/ prefix, so it must not show up among the file's tags.
    WriteText(bag, u"Description", u"not an INFO tag");
    CComQIPtr<IPersistMediaPropertyBag> persist(mux.p);
    ASSERT_TRUE(persist);
    // The bag is filled first and loaded before Run, so the mux has its tags before any of the
    // file is written.
    ASSERT_EQ(persist->Load(bag, nullptr), S_OK);

    // Without a reference clock the graph does not pace frames by their times and finishes as fast
    // as it can.
    CComQIPtr<IMediaFilter>(graph.p)->SetSyncSource(nullptr);
    CComQIPtr<IMediaControl> control(graph.p);
    // Run may return S_FALSE while the change of state is still under way, so any success code is
    // accepted.
    ASSERT_GE(control->Run(), 0);
    LONG code = 0;
    // Waits at most 20 seconds for the end of the stream.
    EXPECT_EQ(CComQIPtr<IMediaEvent>(graph.p)->WaitForCompletion(20000, &code), S_OK);
    control->Stop();

    const QJsonObject tags = Probe(path).tags;
    EXPECT_EQ(tags[QStringLiteral("artist")].toString(), QStringLiteral("Usability lab"));
    EXPECT_EQ(tags[QStringLiteral("subject")].toString(), QStringLiteral("Checkout study")); // ISBJ
    EXPECT_EQ(tags[QStringLiteral("copyright")].toString(), QStringLiteral("(c) 2026 Lab & co"));
    EXPECT_FALSE(tags.contains(QStringLiteral("Description")));

    // The mux gives its tags back.
    CComPtr<IMediaPropertyBag> copy = NewObject<IMediaPropertyBag>(&CMediaPropertyBag::CreateInstance);
    // FALSE leaves the mux's dirty state alone; TRUE asks for all properties and not just the
    // changed ones. The target bag is new, so what is read from it came from the mux.
    ASSERT_EQ(persist->Save(copy, FALSE, TRUE), S_OK);
    CComVariant read;
    ASSERT_EQ(copy->Read(u"INFO/ICOP", &read, nullptr), S_OK);
    EXPECT_EQ(CString(read.bstrVal), CString(u"(c) 2026 Lab & co"));
}

} // namespace
