// A filter library's class table: class objects and their creation rules,
// registration of the COM server keys and of the filters through the filter
// mapper, and reading registrations back.
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/NullRenderer.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// A table of four classes is registered, listed, created from and removed again, and every step is
// checked through the registry or the object count. RegisterTemplates writes the keys, Text reads
// single values back and ListCategoryFilters returns the decoded filter data, while
// GetTemplateClassObject serves class objects from the same table. Registrations can outlast the
// test that wrote them, so tests that look for the table's entries register it first. The later
// tests cover built-in classes, which need no table, and aggregation.
inline constexpr GUID CLSID_TestPlain = tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0020");
inline constexpr GUID CLSID_TestFailing = tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0021");
inline constexpr GUID CLSID_TestNull = tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0022");

// Offers nothing beyond IUnknown, but is counted by CBaseObject, so an instance left behind shows
// up in ObjectsActive.
class CPlainObject : public CUnknown
{
public:
    CPlainObject(LPUNKNOWN pUnk) : CUnknown(u"Plain", pUnk) {}
};

// Leaves the result untouched, so the value the caller started with stands.
CUnknown* CreatePlain(LPUNKNOWN pUnk, HRESULT*)
{
    return new CPlainObject(pUnk);
}
// Reports an error and returns an object all the same. The factory has to pass the error on and
// also dispose of the object.
CUnknown* CreateFailing(LPUNKNOWN pUnk, HRESULT* phr)
{
    *phr = E_ACCESSDENIED;
    return new CPlainObject(pUnk);
}
// Returns no object and sets no error, which the factory has to turn into E_OUTOFMEMORY by itself.
CUnknown* CreateNothing(LPUNKNOWN, HRESULT*)
{
    return nullptr;
}

// GUID_NULL as major and minor type is the filter mapper's wildcard. Both pins point to this one
// entry.
const AMOVIESETUP_MEDIATYPE kAnyType = {&GUID_NULL, &GUID_NULL};
// Of the four flags the second is bOutput; it and the name are all that tells the two pins apart.
const AMOVIESETUP_PIN kStampPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
};
// Not const, because one test changes the merit for a while. The table holds its address, so
// RegisterTemplates sees the change at once.
AMOVIESETUP_FILTER g_stampSetup = {&CLSID_TestStamp, u"Test Stamp Filter", MERIT_DO_NOT_USE, 2, kStampPins};

// The last column is the filter setup data. Just the stamp entry has it, so the other three are
// registered as COM servers without appearing among the filters.
const CFactoryTemplate kTemplates[] = {
    {u"Test Stamp", &CLSID_TestStamp, &CStampFilter::CreateInstance, nullptr, &g_stampSetup},
    {u"Test Plain Class", &CLSID_TestPlain, &CreatePlain, nullptr, nullptr},
    {u"Test Failing", &CLSID_TestFailing, &CreateFailing, nullptr, nullptr},
    {u"Test Null", &CLSID_TestNull, &CreateNothing, nullptr, nullptr},
};
// Passed along with the bare array, so it has to change whenever an entry is added or removed.
constexpr int kTemplateCount = 4;
const QString kModule = QStringLiteral("/opt/tavex/lib/libTestFilters.so");

// Reads one string value, or the key's default value when name is null. Failures come back as
// marker texts instead of failing the test, so a removed key can be checked by comparing with "<no
// key>".
QString Text(HKEY root, const QString& path, LPCWSTR name = nullptr)
{
    CRegKey key;
    if (key.Open(root, reinterpret_cast<LPCWSTR>(path.utf16()), KEY_READ) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    WCHAR buffer[512];
    // Goes in as the room in buffer, terminator included. A value that does not fit counts as "<no
    // value>".
    ULONG chars = 512;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QStringLiteral("<no value>");
    return QString::fromUtf16(buffer);
}

const QString kStampKey = QStringLiteral("CLSID\\{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0002}");
const QString kPlainKey = QStringLiteral("CLSID\\{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0020}");
// Filters are listed below the key of their category, each in a subkey that RegisterTemplates
// names after the filter's class id.
const QString kStampInstance =
    QStringLiteral("CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0002}");

// Returns a pointer into the caller's vector, or null if the class is absent. The vector has to be
// kept in a variable while the result is used; a temporary would leave it dangling.
const RegisteredFilter* Find(const std::vector<RegisteredFilter>& filters, REFCLSID clsid)
{
    for (const RegisteredFilter& f : filters) {
        if (f.clsid == clsid)
            return &f;
    }
    return nullptr;
}

TEST(Registration, WritesServerKeysAndFilterDataForEachEntry)
{
    // The last argument chooses the direction: TRUE registers the table, FALSE removes it.
    ASSERT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, TRUE));
    EXPECT_EQ(QStringLiteral("Test Stamp"), Text(HKEY_CLASSES_ROOT, kStampKey));
    EXPECT_EQ(kModule, Text(HKEY_CLASSES_ROOT, kStampKey + QStringLiteral("\\InprocServer32")));
    EXPECT_EQ(QStringLiteral("Both"),
              Text(HKEY_CLASSES_ROOT, kStampKey + QStringLiteral("\\InprocServer32"), u"ThreadingModel"));
    EXPECT_EQ(QStringLiteral("Test Plain Class"), Text(HKEY_CLASSES_ROOT, kPlainKey));

    // The friendly name comes from the setup data, while the class key above carries the
    // template's name, "Test Stamp" without "Filter".
    EXPECT_EQ(QStringLiteral("Test Stamp Filter"), Text(HKEY_CLASSES_ROOT, kStampInstance, u"FriendlyName"));
    EXPECT_EQ(QStringLiteral("{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0002}"),
              Text(HKEY_CLASSES_ROOT, kStampInstance, u"CLSID"));
    const std::vector<RegisteredFilter> filters = ListCategoryFilters(CLSID_LegacyAmFilterCategory);
    const RegisteredFilter* stamp = Find(filters, CLSID_TestStamp);
    ASSERT_NE(nullptr, stamp);
    EXPECT_FALSE(stamp->builtIn);
    // The cast gives both sides the same unsigned type for the comparison.
    EXPECT_EQ(DWORD(MERIT_DO_NOT_USE), stamp->merit);
    ASSERT_EQ(2u, stamp->pins.size());
    EXPECT_EQ(QStringLiteral("Input"), stamp->pins[0].name);
    EXPECT_FALSE(stamp->pins[0].IsOutput());
    EXPECT_TRUE(stamp->pins[1].IsOutput());
    ASSERT_EQ(1u, stamp->pins[1].types.size());
    // An entry without setup data is a COM server only.
    EXPECT_EQ(nullptr, Find(filters, CLSID_TestPlain));
}

TEST(Registration, RegisteringAgainReplacesTheFilterData)
{
    ASSERT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, TRUE));
    // A different merit for the second round makes it possible to tell which registration the
    // listing returns.
    g_stampSetup.dwMerit = MERIT_UNLIKELY;
    // The result is kept and checked later, because a failing ASSERT at this point would leave the
    // test before the merit is restored, and later tests would see the changed value.
    const HRESULT hr = RegisterTemplates(kTemplates, kTemplateCount, kModule, TRUE);
    g_stampSetup.dwMerit = MERIT_DO_NOT_USE;
    ASSERT_EQ(S_OK, hr);
    int count = 0;
    DWORD merit = 0;
    // Goes through the whole list instead of using Find, which stops at the first match and would
    // miss a duplicate.
    for (const RegisteredFilter& f : ListCategoryFilters(CLSID_LegacyAmFilterCategory)) {
        if (f.clsid == CLSID_TestStamp) {
            ++count;
            merit = f.merit;
        }
    }
    EXPECT_EQ(1, count);
    EXPECT_EQ(DWORD(MERIT_UNLIKELY), merit);
}

TEST(Registration, UnregisteringRemovesFiltersThenServers)
{
    ASSERT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, TRUE));
    // Has to remove the instance key of the filter as well as the class keys, including that of
    // the plain class, which has no filter data.
    ASSERT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, FALSE));
    EXPECT_EQ(QStringLiteral("<no key>"), Text(HKEY_CLASSES_ROOT, kStampKey));
    EXPECT_EQ(QStringLiteral("<no key>"), Text(HKEY_CLASSES_ROOT, kPlainKey));
    EXPECT_EQ(QStringLiteral("<no key>"), Text(HKEY_CLASSES_ROOT, kStampInstance));
    // Nothing registered: unregistering again is fine.
    EXPECT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, FALSE));
}

TEST(Registration, FilterRegistersItselfThroughItsSetupData)
{
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> renderer;
    // A new object starts with no references. The query adds the first one, so renderer becomes
    // its owner without a further AddRef.
    CNullRenderer::CreateInstance(nullptr, &hr)
        ->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&renderer));
    CComQIPtr<IAMovieSetup> setup(renderer);
    ASSERT_TRUE(setup);
    // No template table is involved: the filter describes itself, and the entry appears under the
    // same category key as those from a table.
    ASSERT_EQ(S_OK, setup->Register());
    const QString key = QStringLiteral(
        "CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{C1F400A4-3F08-11D3-9F0B-006008039E37}");
    EXPECT_EQ(QStringLiteral("Null Renderer"), Text(HKEY_CLASSES_ROOT, key, u"FriendlyName"));
    ASSERT_EQ(S_OK, setup->Unregister());
    EXPECT_EQ(QStringLiteral("<no key>"), Text(HKEY_CLASSES_ROOT, key));
}

TEST(Registration, UnreadableFilterDataIsSkipped)
{
    // The subkey's name is no class id, but its CLSID value is well formed, so the entry fails on
    // its three bytes of filter data.
    const QString key = QStringLiteral("CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\Damaged");
    CRegKey damaged;
    ASSERT_EQ(ERROR_SUCCESS, damaged.Create(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(key.utf16())));
    damaged.SetStringValue(u"CLSID", u"{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0099}");
    damaged.SetBinaryValue(u"FilterData", "\x01\x02\x03", 3);
    // A good filter is registered beside the damaged one to show that the listing goes on after
    // the bad entry instead of stopping.
    ASSERT_EQ(S_OK, RegisterTemplates(kTemplates, kTemplateCount, kModule, TRUE));
    const std::vector<RegisteredFilter> filters = ListCategoryFilters(CLSID_LegacyAmFilterCategory);
    EXPECT_EQ(nullptr, Find(filters, tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0099")));
    EXPECT_NE(nullptr, Find(filters, CLSID_TestStamp));
}

TEST(FilterData, RoundTripsAndRefusesDamage)
{
    REGFILTER2 rf2{};
    // Version 1 of the structure describes pins by cPins and rgPins, the fields filled in below.
    rf2.dwVersion = 1;
    rf2.dwMerit = MERIT_NORMAL;
    rf2.cPins = 2;
    rf2.rgPins = kStampPins;
    const QByteArray data = EncodeFilterData(rf2);
    RegisteredFilter filter;
    ASSERT_TRUE(DecodeFilterData(data, &filter));
    EXPECT_EQ(DWORD(MERIT_NORMAL), filter.merit);
    ASSERT_EQ(2u, filter.pins.size());
    EXPECT_EQ(QStringLiteral("Output"), filter.pins[1].name);

    QByteArray wrongMagic = data;
    wrongMagic[0] = 'X';
    RegisteredFilter untouched;
    // A marker value: it must survive each failed decoding, so the decoder may not write to its
    // output before the data has proved good.
    untouched.merit = 7;
    // One byte short, one byte too many, a changed first byte and no data at all. The first two
    // show that the length has to fit exactly.
    for (const QByteArray& bad : {data.left(data.size() - 1), data + QByteArray("!"), wrongMagic, QByteArray()}) {
        EXPECT_FALSE(DecodeFilterData(bad, &untouched));
        EXPECT_EQ(7u, untouched.merit);
    }
}

TEST(ClassFactory, ServesOnlyItsClassesAndInterfaces)
{
    IClassFactory* factory = nullptr;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, GetTemplateClassObject(kTemplates, kTemplateCount, CLSID_TestRenderer,
                                                                IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    // Asks the class object itself for a filter interface. Those belong to the instances it makes,
    // so the request is refused.
    EXPECT_EQ(E_NOINTERFACE, GetTemplateClassObject(kTemplates, kTemplateCount, CLSID_TestStamp, __uuidof(IBaseFilter),
                                                    reinterpret_cast<void**>(&factory)));
    ASSERT_EQ(S_OK, GetTemplateClassObject(kTemplates, kTemplateCount, CLSID_TestStamp, IID_IClassFactory,
                                           reinterpret_cast<void**>(&factory)));
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter)));
    EXPECT_EQ(CLSID_TestStamp, ClassOf(filter));
    EXPECT_FALSE(CClassFactory::IsLocked());
    // The lock is asked for through the class and not through this factory, so an unmatched
    // LockServer(TRUE) would still show in later tests.
    factory->LockServer(TRUE);
    EXPECT_TRUE(CClassFactory::IsLocked());
    factory->LockServer(FALSE);
    EXPECT_FALSE(CClassFactory::IsLocked());
    // A raw pointer, so the reference from the successful lookup is given back by hand.
    factory->Release();
}

TEST(ClassFactory, FailedCreationsLeaveNoObjectBehind)
{
    // Compared with a starting count instead of zero, so objects alive before the test do not
    // matter.
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    struct {
        GUID clsid;
        HRESULT result;
    } const cases[] = {{CLSID_TestFailing, E_ACCESSDENIED}, {CLSID_TestNull, E_OUTOFMEMORY}};
    for (const auto& c : cases) {
        // Lives inside the loop so that the factory is gone before the objects are counted.
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, GetTemplateClassObject(kTemplates, kTemplateCount, c.clsid, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)));
        // An impossible address, so the null below proves that the factory cleared the output on
        // failure. A smart pointer would not do, as it would try to release this value.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(c.result, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)));
        EXPECT_EQ(nullptr, object);
    }
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

TEST(BuiltInClasses, ServeClassObjectsForTheComponentRuntime)
{
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, GetBuiltInClassObject(CLSID_FilterGraph, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, __uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)));
    CComQIPtr<IMediaControl> control(graph);
    EXPECT_TRUE(control);
    IUnknown* none = nullptr;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              GetBuiltInClassObject(CLSID_TestPlain, IID_IClassFactory, reinterpret_cast<void**>(&none)));
    // The interface exists on the graph but not on its class object, so asking for it at this
    // level fails.
    EXPECT_EQ(E_NOINTERFACE,
              GetBuiltInClassObject(CLSID_FilterGraph, __uuidof(IGraphBuilder), reinterpret_cast<void**>(&none)));
    // A class not built in comes through the component runtime, which does
    // not know it either.
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CreateInstance(CLSID_TestPlain, nullptr, IID_IUnknown, reinterpret_cast<void**>(&none)));
}

TEST(BuiltInClasses, OnceServedCoCreateInstanceMakesThemAndLaterOnesToo)
{
    // A class used only here, so serving it cannot disturb the other tests.
    static constexpr GUID kServedLater = tavex::com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B00F1");
    ServeBuiltInClasses();
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IGraphBuilder),
                                     reinterpret_cast<void**>(&graph)));
    EXPECT_TRUE(CComQIPtr<IMediaControl>(graph));

    // Added after ServeBuiltInClasses, and still reachable through CoCreateInstance without
    // another call to it.
    RegisterBuiltInClass({kServedLater, u"Served later", &CNullRenderer::CreateInstance, nullptr});
    CComPtr<IBaseFilter> filter;
    EXPECT_EQ(S_OK, CoCreateInstance(kServedLater, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IBaseFilter),
                                     reinterpret_cast<void**>(&filter)));
    // Drops the instance and empties the pointer, whose address is passed again below.
    filter.Release();
    // Removal has to reach the component runtime as well, so the same call that succeeded now
    // finds no class.
    UnregisterBuiltInClass(kServedLater);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(kServedLater, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IBaseFilter),
                                                    reinterpret_cast<void**>(&filter)));
}

// An outer object that aggregates a filter and answers its interfaces.
class COuter : public CUnknown
{
public:
    COuter() : CUnknown(u"Outer", nullptr) {}
    ~COuter() override
    {
        // The outer object owns the reference it got when the inner filter was created and returns
        // it here.
        if (inner)
            inner->Release();
    }
    // IUnknown is answered by the outer object itself, since COM identity requires one IUnknown
    // pointer for the whole aggregate. Other interfaces go to the inner object, once there is one.
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && inner)
            return inner->QueryInterface(riid, ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    // Filled by the test straight from CreateInstance. It has to be the non-delegating unknown: a
    // delegating one would send each query back to the outer object, without end.
    IUnknown* inner = nullptr;
};

TEST(ClassFactory, AggregationHandsOutTheInnerNonDelegatingUnknownOnly)
{
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, GetTemplateClassObject(kTemplates, kTemplateCount, CLSID_TestStamp, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)));
        auto* outer = new COuter;
        // A new CUnknown has no references, so this pointer adds the first, and its release
        // destroys the outer object.
        CComPtr<IUnknown> outerUnknown(outer->GetNonDelegatingUnknown());
        void* refused = nullptr;
        // An aggregated object may be created through IUnknown alone, because that is how the
        // outer object gets hold of the non-delegating unknown.
        EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(outerUnknown, __uuidof(IBaseFilter), &refused));
        EXPECT_EQ(nullptr, refused);
        ASSERT_EQ(S_OK, factory->CreateInstance(outerUnknown, IID_IUnknown, reinterpret_cast<void**>(&outer->inner)));

        // The inner filter's interfaces answer for the outer object.
        CComPtr<IBaseFilter> filter;
        ASSERT_EQ(S_OK, outerUnknown->QueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter)));
        CComPtr<IUnknown> identity;
        // The filter interface belongs to the inner object but delegates: the query goes to the
        // outer object, which answers IUnknown itself.
        ASSERT_EQ(S_OK, filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
        EXPECT_EQ(outerUnknown.p, identity.p);
        // The inner unknown is not the outer one.
        EXPECT_NE(outerUnknown.p, outer->inner);
    }
    // The block above has released its pointers by now. The last reference to the outer object
    // took the inner filter with it, so the count is back at its start.
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

} // namespace
