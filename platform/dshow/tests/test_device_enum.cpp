// The system device enumerator: registered filters, the installed
// compressors of platform/vfw with the properties callers read, entries of
// other categories from their providers, and empty categories.
#include <platform/dshow/testing/TestFilters.h>

#include <platform/com/ComVariant.h>
#include <platform/com/TaskMem.h>
#include <platform/vfw/Compressors.h>

#include <gtest/gtest.h>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// The tests list a device category as a client would, through the system device enumerator, and
// read each moniker's property bag or bind it to a filter. Enumerate turns a category into these
// entries, and Property and TextOf read one value from a moniker. The expected lists come from the
// installed compressors, the filter mapper or a provider set by the test. Factories, providers and
// classes set up by a test stay in force until it takes them out again, so each test does that
// itself.
struct Entry {
    QString displayName;
    CComPtr<IMoniker> moniker;
};

// Hands back the result of CreateClassEnumerator through pResult, since an empty list alone does
// not tell an empty category from a failure.
std::vector<Entry> Enumerate(REFCLSID category, HRESULT* pResult = nullptr)
{
    std::vector<Entry> entries;
    CComPtr<ICreateDevEnum> devEnum;
    EXPECT_EQ(S_OK, CreateInstance(CLSID_SystemDeviceEnum, nullptr, __uuidof(ICreateDevEnum),
                                   reinterpret_cast<void**>(&devEnum)));
    CComPtr<IEnumMoniker> monikers;
    const HRESULT hr = devEnum->CreateClassEnumerator(category, &monikers, 0);
    if (pResult)
        *pResult = hr;
    // An empty category answers S_FALSE, which is a success code but comes without an enumerator,
    // so testing with SUCCEEDED would lead to a null pointer below.
    if (hr != S_OK)
        return entries;
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        LPOLESTR name = nullptr;
        moniker->GetDisplayName(nullptr, nullptr, &name);
        // The CComPtr takes a reference of its own; the one that Next handed over is released
        // below.
        entries.push_back({QString::fromUtf16(name), CComPtr<IMoniker>(moniker)});
        // The display name comes from the task allocator and is the caller's to free; the QString
        // already holds a copy.
        CoTaskMemFree(name);
        moniker->Release();
    }
    return entries;
}

// A property as VT_EMPTY asks for it; vt VT_EMPTY when it is missing.
CComVariant Property(IMoniker* moniker, LPCWSTR name, HRESULT* pResult = nullptr)
{
    CComPtr<IPropertyBag> bag;
    EXPECT_EQ(S_OK, moniker->BindToStorage(nullptr, nullptr, __uuidof(IPropertyBag), reinterpret_cast<void**>(&bag)));
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = bag->Read(name, &value, nullptr);
    if (pResult)
        *pResult = hr;
    // The copy has to be made before VariantClear, which frees the string or array that value
    // owns.
    CComVariant result(value);
    VariantClear(&value);
    return result;
}

// Gives an empty text for a missing property or one that is not a string, so callers can compare
// without checking the type first.
QString TextOf(const CComVariant& v)
{
    return v.vt == VT_BSTR ? CStringFromBSTR(v.bstrVal).qt() : QString();
}

TEST(DeviceEnum, CompressorCategoriesListTheInstalledCompressors)
{
    for (const GUID& category : {CLSID_VideoCompressorCategory, CLSID_AudioCompressorCategory}) {
        std::vector<tavex::vfw::CompressorEntryRef> installed;
        ASSERT_TRUE(tavex::vfw::EnumerateCompressorCategory(category, installed));
        const std::vector<Entry> entries = Enumerate(category);
        ASSERT_EQ(installed.size(), entries.size());
        // Entries are compared index by index, so the enumerator must keep the order of the
        // installed list as well as its contents.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(installed[i]->displayName.qt(), entries[i].displayName);
            EXPECT_EQ(installed[i]->friendlyName.qt(), TextOf(Property(entries[i].moniker, u"FriendlyName")));
            HRESULT hr = S_OK;
            const CComVariant acm = Property(entries[i].moniker, u"AcmId", &hr);
            if (installed[i]->hasAcmId) {
                EXPECT_EQ(VT_I4, acm.vt);
                EXPECT_EQ(LONG(installed[i]->acmId), acm.lVal);
            } else {
                EXPECT_TRUE(FAILED(hr)) << entries[i].displayName.toStdString();
            }
        }
    }
}

TEST(DeviceEnum, ScreenCodecEndsInItsFourCharacterCode)
{
    // Without this flag the test would pass when the codec is not listed at all, as the check
    // inside the loop would never run.
    bool found = false;
    for (const Entry& e : Enumerate(CLSID_VideoCompressorCategory)) {
        if (TextOf(Property(e.moniker, u"FriendlyName")) == QString::fromUtf16(tavex::vfw::kQvxcFriendlyName)) {
            found = true;
            EXPECT_EQ(QStringLiteral("qvxc"), e.displayName.right(4));
        }
    }
    EXPECT_TRUE(found);
}

TEST(DeviceEnum, PcmIsFoundByItsFormatTag)
{
    // As an imported video's audio format is named.
    QString name;
    for (const Entry& e : Enumerate(CLSID_AudioCompressorCategory)) {
        // The type is checked before lVal is read, because many entries may have no AcmId and then
        // come back as VT_EMPTY.
        const CComVariant acm = Property(e.moniker, u"AcmId");
        if (acm.vt == VT_I4 && acm.lVal == WAVE_FORMAT_PCM)
            name = TextOf(Property(e.moniker, u"FriendlyName"));
    }
    EXPECT_EQ(QStringLiteral("PCM"), name);
}

TEST(DeviceEnum, CompressorsBindThroughTheInstalledFactory)
{
    const std::vector<Entry> entries = Enumerate(CLSID_AudioCompressorCategory);
    ASSERT_FALSE(entries.empty());
    // Starts as a non-null value that is never dereferenced, so the check below proves that a
    // failed bind sets the pointer to null.
    IBaseFilter* filter = reinterpret_cast<IBaseFilter*>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, entries[0].moniker->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter),
                                                                    reinterpret_cast<void**>(&filter)));
    EXPECT_EQ(nullptr, filter);

    QString askedFor;
    // The lambda holds askedFor by reference, so the factory must be removed before this test
    // returns.
    SetCompressorFilterFactory(
        [&](REFCLSID category, const tavex::vfw::CompressorEntry& entry, REFIID riid, void** ppv) -> HRESULT {
            EXPECT_EQ(CLSID_AudioCompressorCategory, category);
            askedFor = entry.displayName.qt();
            // The null renderer stands in for a compressor; what matters is that the factory gets
            // the right category and entry and that its object reaches the caller.
            return CreateBuiltInInstance(CLSID_NullRenderer, nullptr, riid, ppv);
        });
    EXPECT_EQ(S_OK, entries[0].moniker->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter),
                                                     reinterpret_cast<void**>(&filter)));
    SetCompressorFilterFactory(nullptr);
    EXPECT_EQ(entries[0].displayName, askedFor);
    ASSERT_NE(nullptr, filter);
    filter->Release();
}

TEST(DeviceEnum, FilterCategoryListsRegisteredAndBuiltInFilters)
{
    // The class has to be known before the entry is bound: the mapper is given a CLSID and a name,
    // while the object is made by this class's CreateInstance.
    RegisterBuiltInClass({CLSID_TestStamp, u"Stamp", &CStampFilter::CreateInstance, nullptr});
    CComPtr<IFilterMapper2> mapper;
    ASSERT_EQ(S_OK, CreateFilterMapper(nullptr, __uuidof(IFilterMapper2), reinterpret_cast<void**>(&mapper)));
    REGFILTER2 rf2{};
    rf2.dwVersion = 1;
    rf2.dwMerit = MERIT_NORMAL;
    CComPtr<IMoniker> registered;
    ASSERT_EQ(S_OK, mapper->RegisterFilter(CLSID_TestStamp, u"Stamp Filter", &registered, &CLSID_LegacyAmFilterCategory,
                                           nullptr, &rf2));
    ASSERT_TRUE(registered);

    bool stamp = false, nullRenderer = false;
    for (const Entry& e : Enumerate(CLSID_LegacyAmFilterCategory)) {
        const QString clsid = TextOf(Property(e.moniker, u"CLSID"));
        // Filters are recognised by the text of their CLSID, so a wrong friendly name shows up as
        // a failed check and not as a filter that was not found.
        if (clsid == QStringLiteral("{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0002}")) {
            stamp = true;
            EXPECT_EQ(QStringLiteral("Stamp Filter"), TextOf(Property(e.moniker, u"FriendlyName")));
            EXPECT_TRUE(
                e.displayName.startsWith(QStringLiteral("@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\")));
            CComPtr<IBaseFilter> filter;
            ASSERT_EQ(S_OK, e.moniker->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter),
                                                    reinterpret_cast<void**>(&filter)));
            EXPECT_EQ(CLSID_TestStamp, ClassOf(filter));
        }
        if (clsid == QStringLiteral("{C1F400A4-3F08-11D3-9F0B-006008039E37}"))
            nullRenderer = true;
    }
    EXPECT_TRUE(stamp);
    EXPECT_TRUE(nullRenderer);
    UnregisterBuiltInClass(CLSID_TestStamp);
}

TEST(DeviceEnum, EmptyCategoryGivesNoEnumerator)
{
    // Starts as a failure, so the S_FALSE seen below must come from the enumerator.
    HRESULT hr = E_FAIL;
    EXPECT_TRUE(Enumerate(CLSID_VideoInputDeviceCategory, &hr).empty());
    EXPECT_EQ(S_FALSE, hr);
}

TEST(DeviceEnum, ProvidersFillTheirCategory)
{
    // The provider is a function that returns the category's entries, here one entry with a text,
    // a number and a binary property.
    SetDeviceCategoryProvider(CLSID_AudioInputDeviceCategory, [] {
        DeviceEntry entry;
        entry.displayName = QStringLiteral("@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\Line In");
        entry.properties.push_back(DeviceProperty::MakeText(QStringLiteral("FriendlyName"), QStringLiteral("Line In")));
        entry.properties.push_back(DeviceProperty::MakeNumber(QStringLiteral("WaveInId"), 3));
        entry.properties.push_back(DeviceProperty::MakeBinary(QStringLiteral("Blob"), QByteArray("\x01\x02", 2)));
        return std::vector<DeviceEntry>{entry};
    });
    const std::vector<Entry> entries = Enumerate(CLSID_AudioInputDeviceCategory);
    // The provider is removed before the entries are read, so the monikers must answer from what
    // they took while enumerating.
    SetDeviceCategoryProvider(CLSID_AudioInputDeviceCategory, nullptr);
    ASSERT_EQ(1u, entries.size());
    IMoniker* moniker = entries[0].moniker;
    // Property names are matched without regard to case.
    EXPECT_EQ(QStringLiteral("Line In"), TextOf(Property(moniker, u"friendlyname")));

    // A type asked for is converted; a missing property is an error.
    CComPtr<IPropertyBag> bag;
    ASSERT_EQ(S_OK, moniker->BindToStorage(nullptr, nullptr, __uuidof(IPropertyBag), reinterpret_cast<void**>(&bag)));
    VARIANT v;
    VariantInit(&v);
    // The type set before Read is the type asked for: the number 3 comes back as the string "3".
    v.vt = VT_BSTR;
    ASSERT_EQ(S_OK, bag->Read(u"WaveInId", &v, nullptr));
    EXPECT_EQ(QStringLiteral("3"), CStringFromBSTR(v.bstrVal).qt());
    VariantClear(&v);
    // "Line In" has no value as a number, so the conversion fails and Read reports it.
    v.vt = VT_I4;
    EXPECT_TRUE(FAILED(bag->Read(u"FriendlyName", &v, nullptr)));
    EXPECT_TRUE(FAILED(bag->Read(u"Nothing", &v, nullptr)));
    // Back to VT_EMPTY, so that Read gives the property in its own type, which for binary data is
    // an array of bytes.
    VariantInit(&v);
    ASSERT_EQ(S_OK, bag->Read(u"Blob", &v, nullptr));
    EXPECT_EQ(VT_ARRAY | VT_UI1, v.vt);
    VariantClear(&v);
    EXPECT_TRUE(Enumerate(CLSID_AudioInputDeviceCategory).empty());
}

} // namespace
