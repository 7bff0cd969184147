// Intelligent connection: Connect, Render and RenderFile insert registered
// filters, best merit first, skipping those that refuse the stream, those
// of MERIT_DO_NOT_USE and those the graph-builder callback vetoes.
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/TaskMem.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Checks how the filter graph bridges a pin that offers RGB32 and one that takes only RGB24. A
// fixture registers test converters and renderers, holds a fresh graph and reports which filters
// the graph added; the tests set merits, refusals or a callback and then call Connect, Render or
// RenderFile. Registration has to come before that call, because the graph picks its candidates
// during it. Class registrations and the set of refusing converters outlive a fixture, so they are
// cleared after each test.
const AMOVIESETUP_MEDIATYPE kRgb32 = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32};
const AMOVIESETUP_MEDIATYPE kRgb24 = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};
// The setup data that makes a converter a candidate: RGB32 in, RGB24 out. The second flag of each
// entry is bOutput, so only the second pin is an output; the last two fields are the number of
// media types and a pointer to them.
const AMOVIESETUP_PIN kConverterPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kRgb32},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kRgb24},
};
// The first flag, bRendered, is TRUE: the stream ends in this filter, which sets its setup data
// apart from a converter's.
const AMOVIESETUP_PIN kRendererPin = {u"In", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kRgb24};

// A creation function has no parameter for the class wanted, so each class identifier needs its
// own instantiation. Entry i has to go with CLSID_TestConverter[i].
LPFNNewCOMObject const kConverterCreate[3] = {&CreateConverter<0>, &CreateConverter<1>, &CreateConverter<2>};

class IntelligentConnect : public ::testing::Test
{
protected:
    // Unregisters all the test classes, whether or not the test registered them. A converter or a
    // refusal left behind would change which filter the next test sees inserted. It runs while
    // m_setups and m_renderer, which the registrations point to, still exist.
    void TearDown() override
    {
        for (const GUID& clsid : CLSID_TestConverter)
            UnregisterBuiltInClass(clsid);
        UnregisterBuiltInClass(CLSID_TestRenderer);
        UnregisterBuiltInClass(CLSID_TestFileSource);
        CConverter::Refusing().clear();
    }

    // Converter i registered with its setup data at this merit.
    void RegisterConverter(int i, DWORD merit)
    {
        // The registration below is handed the address of this entry, so the setup data sits in
        // the fixture and not on the stack.
        m_setups[i] = {&CLSID_TestConverter[i], u"Test Converter", merit, 2, kConverterPins};
        RegisterBuiltInClass({CLSID_TestConverter[i], u"Test Converter", kConverterCreate[i], &m_setups[i]});
    }
    void RegisterRenderer()
    {
        m_renderer = {&CLSID_TestRenderer, u"RGB24 Renderer", MERIT_NORMAL, 1, &kRendererPin};
        RegisterBuiltInClass(
            {CLSID_TestRenderer, u"RGB24 Renderer", &CRecordingRenderer::CreateRgb24Instance, &m_renderer});
    }

    // Source (RGB32) and a renderer that takes RGB24 only, in a graph.
    void MakeEnds()
    {
        // The formats differ on purpose: a direct connection fails, so a converter has to come
        // between the two.
        HRESULT hr = S_OK;
        m_source = new CCounterSource(nullptr, &hr);
        m_sink = new CRecordingRenderer(nullptr, &hr, {MEDIASUBTYPE_RGB24});
        ASSERT_EQ(S_OK, m_graph->AddFilter(m_source, u"Source"));
        ASSERT_EQ(S_OK, m_graph->AddFilter(m_sink, u"Renderer"));
    }

    // The class identifiers of the graph's filters other than the two ends.
    std::vector<GUID> Inserted()
    {
        std::vector<GUID> classes;
        for (const CComPtr<IBaseFilter>& f : GraphFilters(m_graph)) {
            const GUID clsid = ClassOf(f);
            // The source is left out by class but the sink by pointer, so a second renderer
            // brought in by the graph would still be listed.
            if (clsid != CLSID_TestCounterSource && f != m_sink)
                classes.push_back(clsid);
        }
        return classes;
    }

    AMOVIESETUP_FILTER m_setups[3]{};
    AMOVIESETUP_FILTER m_renderer{};
    CComPtr<IGraphBuilder> m_graph = NewGraph();
    CComPtr<IBaseFilter> m_source, m_sink;
};

// One row of the merit table. merits[i] belongs to converter i, and refusing holds the numbers of
// the converters that turn the stream down.
struct MeritCase {
    const char* name;
    DWORD merits[2];
    std::set<int> refusing;
    int expected; // the converter inserted, -1 for none
};

class ConnectByMerit : public IntelligentConnect, public ::testing::WithParamInterface<MeritCase>
{
};

TEST_P(ConnectByMerit, InsertsTheBestRegisteredConverterThatTakesTheStream)
{
    const MeritCase& c = GetParam();
    RegisterConverter(0, c.merits[0]);
    RegisterConverter(1, c.merits[1]);
    for (int i : c.refusing)
        CConverter::Refusing().insert(CLSID_TestConverter[i]);
    MakeEnds();

    const HRESULT hr = m_graph->Connect(Out(m_source), In(m_sink));
    if (c.expected < 0) {
        EXPECT_EQ(VFW_E_CANNOT_CONNECT, hr);
        // Trying a converter means adding it to the graph first, so a failed Connect has to take
        // it out again and leave the sink's pin unconnected.
        EXPECT_TRUE(Inserted().empty()) << "a failed attempt leaves its filters behind";
        CComPtr<IPin> upstream;
        EXPECT_EQ(VFW_E_NOT_CONNECTED, In(m_sink)->ConnectedTo(&upstream));
        return;
    }
    ASSERT_EQ(S_OK, hr);
    // Comparing the whole list also proves that only one filter was added, not a chain or a
    // leftover from a refused attempt.
    EXPECT_EQ(std::vector<GUID>{CLSID_TestConverter[c.expected]}, Inserted());
    CComPtr<IPin> upstream;
    ASSERT_EQ(S_OK, In(m_sink)->ConnectedTo(&upstream));
    CMediaType type;
    // The pin upstream of the sink is now the converter's output, so its type shows that the
    // conversion took place.
    ASSERT_EQ(S_OK, upstream->ConnectionMediaType(&type));
    EXPECT_EQ(MEDIASUBTYPE_RGB24, *type.Subtype());
}

// MERIT_PREFERRED ranks above MERIT_NORMAL, which ranks above MERIT_UNLIKELY. In the first row
// converter 1 has the higher merit, in the second converter 0, so registration order cannot
// explain both results. In the third, converter 0 is best but refuses, which leaves converter 1.
const MeritCase kMeritCases[] = {
    {"HigherMeritWins", {MERIT_NORMAL, MERIT_PREFERRED}, {}, 1},
    {"HigherMeritWinsWhateverTheOrder", {MERIT_PREFERRED, MERIT_UNLIKELY}, {}, 0},
    {"RefusingFilterIsPassedOver", {MERIT_PREFERRED, MERIT_NORMAL}, {0}, 1},
    {"DoNotUseIsNeverInserted", {MERIT_DO_NOT_USE, MERIT_DO_NOT_USE}, {}, -1},
    {"NoneTakesTheStream", {MERIT_NORMAL, MERIT_PREFERRED}, {0, 1}, -1},
};

// The row's name becomes part of the test's name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Merits, ConnectByMerit, ::testing::ValuesIn(kMeritCases),
                         [](const ::testing::TestParamInfo<MeritCase>& info) { return info.param.name; });

TEST_F(IntelligentConnect, DirectConnectionNeedsNoConverter)
{
    RegisterConverter(0, MERIT_PREFERRED);
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr));
    // Built without a list of subtypes, this renderer takes the source's RGB32 as it is. The graph
    // must then hold just these two filters, although a converter of high merit is registered.
    CComPtr<IBaseFilter> renderer(new CRecordingRenderer(nullptr, &hr));
    m_graph->AddFilter(source, u"Source");
    m_graph->AddFilter(renderer, u"Renderer");
    ASSERT_EQ(S_OK, m_graph->Connect(Out(source), In(renderer)));
    EXPECT_EQ(2u, GraphFilters(m_graph).size());
}

TEST_F(IntelligentConnect, MeritFromTheFilterMapperRegistrationCounts)
{
    // Built in without setup data: only the registry entry makes them candidates.
    RegisterBuiltInClass({CLSID_TestConverter[0], u"Test Converter", &CreateConverter<0>, nullptr});
    // Null setup data means that these two carry no merit or pins of their own; both come from the
    // REGFILTER2 below.
    RegisterBuiltInClass({CLSID_TestConverter[1], u"Test Converter", &CreateConverter<1>, nullptr});
    CComPtr<IFilterMapper2> mapper;
    ASSERT_EQ(S_OK, CreateFilterMapper(nullptr, __uuidof(IFilterMapper2), reinterpret_cast<void**>(&mapper)));
    for (int i = 0; i < 2; ++i) {
        REGFILTER2 rf2{};
        // Version 1 selects the cPins and rgPins members of the union in REGFILTER2.
        rf2.dwVersion = 1;
        rf2.dwMerit = i == 0 ? MERIT_PREFERRED : MERIT_NORMAL;
        rf2.cPins = 2;
        rf2.rgPins = kConverterPins;
        ASSERT_EQ(S_OK, mapper->RegisterFilter(CLSID_TestConverter[i], u"Registered Converter", nullptr,
                                               &CLSID_LegacyAmFilterCategory, nullptr, &rf2));
    }
    MakeEnds();
    ASSERT_EQ(S_OK, m_graph->Connect(Out(m_source), In(m_sink)));
    EXPECT_EQ(std::vector<GUID>{CLSID_TestConverter[0]}, Inserted());
    // The inserted filter carries the registered name.
    CComPtr<IBaseFilter> byName;
    // The name given to RegisterFilter wins over "Test Converter", the name of the built-in class.
    EXPECT_EQ(S_OK, m_graph->FindFilterByName(u"Registered Converter", &byName));
}

// Vetoes one class through the graph's site.
class CVetoCallback : public CUnknown, public IAMGraphBuilderCallback
{
public:
    explicit CVetoCallback(REFCLSID vetoed) : CUnknown(u"Veto", nullptr), m_vetoed(vetoed) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IAMGraphBuilderCallback))
            return GetInterface(static_cast<IAMGraphBuilderCallback*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    // Called with a candidate's moniker before the filter is created; a failure code rejects it.
    // The class is read from the moniker's property bag, where CLSID is stored as a string, and
    // compared with the vetoed one.
    STDMETHODIMP SelectedFilter(IMoniker* pMon) override
    {
        CComPtr<IPropertyBag> bag;
        pMon->BindToStorage(nullptr, nullptr, __uuidof(IPropertyBag), reinterpret_cast<void**>(&bag));
        VARIANT v;
        VariantInit(&v);
        bag->Read(u"CLSID", &v, nullptr);
        CLSID clsid = GUID_NULL;
        CLSIDFromString(v.bstrVal, &clsid);
        VariantClear(&v);
        ++selected;
        return clsid == m_vetoed ? E_FAIL : S_OK;
    }
    // Counts the filters that passed SelectedFilter and were really created.
    STDMETHODIMP CreatedFilter(IBaseFilter*) override
    {
        ++created;
        return S_OK;
    }
    int selected = 0;
    int created = 0;

private:
    CLSID m_vetoed;
};

TEST_F(IntelligentConnect, GraphBuilderCallbackVetoesAFilter)
{
    RegisterConverter(0, MERIT_NORMAL);
    RegisterConverter(1, MERIT_PREFERRED);
    CComPtr<IUnknown> site;
    auto* callback = new CVetoCallback(CLSID_TestConverter[1]);
    // site takes the reference that keeps the callback alive. The raw pointer holds none and
    // serves only to read the counters, so site has to outlive those reads.
    callback->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&site));
    CComQIPtr<IObjectWithSite> withSite(m_graph);
    ASSERT_EQ(S_OK, withSite->SetSite(site));
    MakeEnds();
    ASSERT_EQ(S_OK, m_graph->Connect(Out(m_source), In(m_sink)));
    EXPECT_EQ(std::vector<GUID>{CLSID_TestConverter[0]}, Inserted());
    // Converter 1 has the higher merit, so it is offered first and vetoed; converter 0 is offered
    // next and accepted. That makes two selections but a single creation.
    EXPECT_EQ(2, callback->selected);
    EXPECT_EQ(1, callback->created);
    // Makes the graph let go of the callback before the test's own reference goes.
    withSite->SetSite(nullptr);
}

TEST_F(IntelligentConnect, RenderFindsARendererThroughAConverter)
{
    RegisterConverter(0, MERIT_NORMAL);
    RegisterRenderer();
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr));
    m_graph->AddFilter(source, u"Source");
    ASSERT_EQ(S_OK, m_graph->Render(Out(source)));
    // A set, because the order in which the graph lists its filters does not matter here.
    std::set<GUID> classes;
    for (const CComPtr<IBaseFilter>& f : GraphFilters(m_graph))
        classes.insert(ClassOf(f));
    EXPECT_EQ((std::set<GUID>{CLSID_TestCounterSource, CLSID_TestConverter[0], CLSID_TestRenderer}), classes);
    // Rendering it again: it is connected.
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, m_graph->Render(Out(source)));
}

// Source, converter and the sink from MakeEnds make three filters; had the registered renderer
// been created as well, there would be four.
TEST_F(IntelligentConnect, RenderPrefersARendererAlreadyInTheGraph)
{
    RegisterConverter(0, MERIT_NORMAL);
    RegisterRenderer();
    MakeEnds();
    ASSERT_EQ(S_OK, m_graph->Render(Out(m_source)));
    // The renderer added beforehand took the stream; no second one came.
    EXPECT_EQ(3u, GraphFilters(m_graph).size());
    CComPtr<IPin> upstream;
    EXPECT_EQ(S_OK, In(m_sink)->ConnectedTo(&upstream));
}

// The converter takes the stream, but nothing takes its output. The attempt has to be undone,
// which leaves the source alone in the graph.
TEST_F(IntelligentConnect, RenderFailsWithoutARendererAndLeavesTheGraphAlone)
{
    RegisterConverter(0, MERIT_NORMAL);
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(new CCounterSource(nullptr, &hr));
    m_graph->AddFilter(source, u"Source");
    EXPECT_EQ(VFW_E_CANNOT_RENDER, m_graph->Render(Out(source)));
    EXPECT_EQ(1u, GraphFilters(m_graph).size());
}

TEST_F(IntelligentConnect, RenderFileUsesTheSourceRegisteredForTheExtension)
{
    RegisterConverter(0, MERIT_NORMAL);
    RegisterRenderer();
    RegisterBuiltInClass({CLSID_TestFileSource, u"Counter file source", &CFileCounterSource::CreateInstance, nullptr});
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CLASSES_ROOT, u"Media Type\\Extensions\\.tvxcount"));
    // The value names the source's class in string form and has to spell CLSID_TestFileSource; the
    // lookup below confirms it.
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(u"Source Filter", u"{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0005}"));

    // The key is in lower case and the file's extension in upper case, so the lookup has to ignore
    // case.
    EXPECT_EQ(CLSID_TestFileSource, SourceFilterForFile(u"/data/clip.TVXCOUNT"));
    ASSERT_EQ(S_OK, m_graph->RenderFile(u"/data/clip.tvxcount", nullptr));
    CComPtr<IBaseFilter> source;
    // RenderFile adds the source under the file's path, which is how the test finds it again.
    ASSERT_EQ(S_OK, m_graph->FindFilterByName(u"/data/clip.tvxcount", &source));
    CComQIPtr<IFileSourceFilter> file(source);
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, file->GetCurFile(&name, nullptr));
    EXPECT_EQ(QStringLiteral("/data/clip.tvxcount"), QString::fromUtf16(name));
    // GetCurFile hands over a task-memory string that the caller frees.
    CoTaskMemFree(name);
    // File source, converter and renderer.
    EXPECT_EQ(3u, GraphFilters(m_graph).size());
}

// A source is registered for the extension, so it is created and asked to load the file. Its
// failure has to reach the caller as the file error, not as a general refusal to render, and the
// source must not stay in the graph.
TEST_F(IntelligentConnect, RenderFileOfAFileTheSourceCannotLoadAddsNothing)
{
    RegisterRenderer();
    RegisterBuiltInClass({CLSID_TestFileSource, u"Counter file source", &CFileCounterSource::CreateInstance, nullptr});
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CLASSES_ROOT, u"Media Type\\Extensions\\.missing"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(u"Source Filter", u"{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0005}"));
    EXPECT_EQ(HRESULT_FILE_NOT_FOUND, m_graph->RenderFile(u"/data/clip.missing", nullptr));
    EXPECT_TRUE(GraphFilters(m_graph).empty());
}

} // namespace
