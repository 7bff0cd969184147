// The query's registry and archive forms: the values as stored, the
// refusals, the older per-kind keys and stored values of the wrong shape.
#include "SearchTestSupport.h"

#include <search/QueryArray.h>

#include <interfaces/ChatReaderLib.h>

#include <platform/win/File.h>

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

constexpr LPCWSTR kProfileKey = u"Software\\Test\\Profile";
constexpr LPCWSTR kMouseKey = u"87dfc9ca-bfba-47a0-8a0f-60ed99813ca3";
constexpr LPCWSTR kKeybKey = u"008d470b-493c-4974-9bd6-1112d90ac68b";

struct Value {
    DWORD type = REG_NONE;
    QByteArray bytes;
    bool present = false;
};

Value Read(const CString& keyPath, LPCWSTR name)
{
    Value value;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, CString(kProfileKey) + u"\\" + keyPath, KEY_READ) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.bytes.resize(size);
    RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    value.present = true;
    return value;
}

QByteArray Dword(DWORD v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

QByteArray Utf16z(const char16_t* text)
{
    const std::u16string s(text);
    return QByteArray(reinterpret_cast<const char*>(s.c_str()), static_cast<qsizetype>((s.size() + 1) * 2));
}

DWORD ValueCount(const CString& keyPath)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, CString(kProfileKey) + u"\\" + keyPath, KEY_READ) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    return values;
}

QByteArray DefaultBlob(const CQueryParamReaderKind& kind)
{
    SAFEARRAY* array = kind.BuildCriteria();
    const QByteArray bytes = BytesOf(array);
    SafeArrayDestroy(array);
    return bytes;
}

QByteArray DataOf(const CQueryArray& query, const GUID& stream)
{
    SAFEARRAY* held = nullptr;
    EXPECT_TRUE(query.GetCriteriaData(stream, &held, false));
    return held ? BytesOf(held) : QByteArray("<none>");
}

class QueryForms : public SearchTest
{
protected:
    static CQueryArray Saved()
    {
        CQueryArray query;
        query.AddCriteria(GUID_MouseEventStream);
        query.AddCriteria(GUID_KeybEventStream);
        query.SetCriteriaActive(GUID_MouseEventStream, true);
        query.SetCriteriaActive(GUID_KeybEventStream, true);
        query.SetCriteriaData(GUID_MouseEventStream, ArrayOf("abc"), false);
        query.GetAppParam().SetAllowAll(false);
        query.GetAppParam().SetNames({u"Notepad", u"Calc"});
        return query;
    }
    CRegKey& Profile()
    {
        if (!m_profile)
            EXPECT_EQ(m_profile.Create(HKEY_CURRENT_USER, kProfileKey), ERROR_SUCCESS);
        return m_profile;
    }
    CRegKey m_profile;
};

} // namespace

TEST_F(QueryForms, RegistryFormStoresTheValuesByNameTypeAndBytes)
{
    ASSERT_TRUE(Saved().SaveToRegistry(Profile()));
    struct Expect {
        const char16_t* key;
        const char16_t* name;
        DWORD type;
        QByteArray bytes;
    };
    const CString mouse = CString(u"QueryData\\") + kMouseKey;
    const std::vector<Expect> expected = {
        {u"QueryData", u"QueryVersion", REG_DWORD, Dword(0x00010300)},
        {u"QueryData\\QD_APPLICATION", u"QueryType", REG_DWORD, Dword(9)},
        {u"QueryData\\QD_APPLICATION", u"OptionActive", REG_DWORD, Dword(1)},
        {u"QueryData\\QD_APPLICATION", u"SearchText", REG_SZ, Utf16z(u"")},
        {u"QueryData\\QD_APPLICATION", u"CaseSensitive", REG_DWORD, Dword(0)},
        {u"QueryData\\QD_APPLICATION", u"AllowSubstring", REG_DWORD, Dword(1)},
        {u"QueryData\\QD_APPLICATION", u"AllowAll", REG_DWORD, Dword(0)},
        {u"QueryData\\QD_APPLICATION\\AppNames", u"AppCount", REG_DWORD, Dword(2)},
        {u"QueryData\\QD_APPLICATION\\AppNames", u"AppName0", REG_SZ, Utf16z(u"Notepad")},
        {u"QueryData\\QD_APPLICATION\\AppNames", u"AppName1", REG_SZ, Utf16z(u"Calc")},
        {mouse, u"OptionActive", REG_DWORD, Dword(1)},
        {mouse, u"DataType", REG_DWORD, Dword(17)},
        {mouse, u"ElementSize", REG_DWORD, Dword(1)},
        {mouse, u"Dimensions", REG_DWORD, Dword(1)},
        {mouse, u"Dim1LBound", REG_DWORD, Dword(0)},
        {mouse, u"Dim1UBound", REG_DWORD, Dword(2)},
        {mouse, u"Data", REG_BINARY, QByteArray("abc")},
    };
    for (const Expect& e : expected) {
        const Value value = Read(e.key, e.name);
        EXPECT_TRUE(value.present) << QString::fromUtf16(e.name).toStdString();
        EXPECT_EQ(value.type, e.type) << QString::fromUtf16(e.name).toStdString();
        EXPECT_EQ(value.bytes, e.bytes) << QString::fromUtf16(e.name).toStdString();
    }
    EXPECT_EQ(ValueCount(u"QueryData\\QD_TIME"), 0u) << "an empty time key";
    EXPECT_EQ(ValueCount(CString(u"QueryData\\") + kKeybKey), 1u) << "without data only OptionActive";

    // Reading back: the criteria without data goes through the older form,
    // which without a QD_KEYBOARD key gives the kind's default, inactive.
    CQueryArray loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(Profile()));
    EXPECT_EQ(DataOf(loaded, GUID_MouseEventStream), QByteArray("abc"));
    bool active = false;
    loaded.GetCriteriaActive(GUID_MouseEventStream, &active);
    EXPECT_TRUE(active);
    EXPECT_EQ(DataOf(loaded, GUID_KeybEventStream), DefaultBlob(CQueryParamKeybReader()));
    loaded.GetCriteriaActive(GUID_KeybEventStream, &active);
    EXPECT_FALSE(active) << "whatever OptionActive said";
    EXPECT_TRUE(loaded.GetAppParam() == Saved().GetAppParam());

    // A second save of a query that lost its data leaves no stale array.
    CQueryArray changed = Saved();
    changed.SetCriteriaData(GUID_MouseEventStream, nullptr, false);
    ASSERT_TRUE(changed.SaveToRegistry(Profile()));
    EXPECT_FALSE(Read(mouse, u"Data").present);
}

TEST_F(QueryForms, RegistryReadingRefusesWhatItCannotTrust)
{
    struct Case {
        const char* what;
        std::function<void(CRegKey& queryData, CRegKey& mouse)> spoil;
        bool loads;
        QByteArray mouseData; // "<none>" for no data, empty for no criteria
    };
    const QByteArray none("<none>");
    const std::vector<Case> cases = {
        {"as saved", [](CRegKey&, CRegKey&) {}, true, "abc"},
        {"a newer version", [](CRegKey& q, CRegKey&) { q.SetDWORDValue(u"QueryVersion", 0x00010301); }, false, {}},
        {"a version of another type", [](CRegKey& q, CRegKey&) { q.SetStringValue(u"QueryVersion", u"1"); }, false, {}},
        {"VT_BSTR criteria", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"DataType", 8); }, true, none},
        {"two dimensions", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"Dimensions", 2); }, true, none},
        {"zero dimensions", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"Dimensions", 0); }, true, none},
        {"element size 2", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"ElementSize", 2); }, true, none},
        {"data too short", [](CRegKey&, CRegKey& m) { m.SetBinaryValue(u"Data", "ab", 2); }, true, none},
        {"data as text", [](CRegKey&, CRegKey& m) { m.SetStringValue(u"Data", u"a"); }, true, none},
        {"a bound beyond 1 MiB", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"Dim1UBound", 0x100000); }, true, none},
        {"bounds that wrap", [](CRegKey&, CRegKey& m) { m.SetDWORDValue(u"Dim1LBound", 0x80000000); }, true, none},
        {"an OptionActive of another type", [](CRegKey&, CRegKey& m) { m.SetBinaryValue(u"OptionActive", "\1", 1); },
         true, none},
    };
    for (const Case& c : cases) {
        tavex::ResetRegistryForTesting();
        m_profile.Close();
        CQueryArray saved = Saved();
        // A kind no installed reader offers, so no older form stands in.
        saved.AddCriteria(GUID{0xABCDEF, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
        saved.SetCriteriaData(GUID{0xABCDEF, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}}, ArrayOf("abc"), false);
        ASSERT_TRUE(saved.SaveToRegistry(Profile()));
        CRegKey queryData, stream;
        ASSERT_EQ(queryData.Open(Profile(), u"QueryData"), ERROR_SUCCESS);
        ASSERT_EQ(stream.Open(queryData, u"00abcdef-0001-0001-0102-030405060708"), ERROR_SUCCESS);
        c.spoil(queryData, stream);
        CQueryArray loaded;
        EXPECT_EQ(loaded.LoadFromRegistry(Profile()), c.loads) << c.what;
        if (c.mouseData.isEmpty())
            continue;
        EXPECT_EQ(DataOf(loaded, GUID{0xABCDEF, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}}), c.mouseData) << c.what;
    }
}

TEST_F(QueryForms, StreamKeysAreBracelessAndOlderKeysGiveTheKindsBlobs)
{
    CRegKey queryData;
    ASSERT_EQ(queryData.Create(Profile(), u"QueryData"), ERROR_SUCCESS);
    queryData.SetDWORDValue(u"QueryVersion", 0x00010200);
    CRegKey app;
    ASSERT_EQ(app.Create(queryData, u"QD_APPLICATION"), ERROR_SUCCESS);
    for (const auto& [name, value] :
         {std::pair{u"QueryType", 9}, std::pair{u"OptionActive", 1}, std::pair{u"CaseSensitive", 0},
          std::pair{u"AllowSubstring", 1}, std::pair{u"AllowAll", 1}})
        app.SetDWORDValue(name, static_cast<DWORD>(value));
    app.SetStringValue(u"SearchText", u"");
    CRegKey names;
    ASSERT_EQ(names.Create(app, u"AppNames"), ERROR_SUCCESS);
    names.SetDWORDValue(u"AppCount", 3);
    names.SetStringValue(u"AppName0", u"Notepad");
    names.SetStringValue(u"AppName1", u"");
    names.SetStringValue(u"AppName2", u"Calc", REG_EXPAND_SZ);

    // Criteria without data: the older keys of their kind say the rest.
    for (LPCWSTR stream :
         {kKeybKey, u"84b82ab8-d096-43ef-a043-d30e2382c448", u"a988a618-13a5-4cfb-b70a-baf545236a01"}) {
        CRegKey key;
        ASSERT_EQ(key.Create(queryData, stream), ERROR_SUCCESS);
        key.SetDWORDValue(u"OptionActive", 0);
    }
    CRegKey braced;
    ASSERT_EQ(braced.Create(queryData, u"{21351bca-4590-40fc-b470-f6066d81c59a}"), ERROR_SUCCESS);
    braced.SetDWORDValue(u"OptionActive", 1);

    const auto older = [&](LPCWSTR name, DWORD type) {
        CRegKey key;
        EXPECT_EQ(key.Create(queryData, name), ERROR_SUCCESS);
        key.SetDWORDValue(u"QueryType", type);
        key.SetDWORDValue(u"OptionActive", 1);
        key.SetStringValue(u"SearchText", u"ab");
        key.SetDWORDValue(u"CaseSensitive", 0);
        key.SetDWORDValue(u"AllowSubstring", 1);
        key.SetDWORDValue(u"AllowAll", 0);
        return key;
    };
    CRegKey keyboard = older(u"QD_KEYBOARD", 4);
    keyboard.SetDWORDValue(u"ModifierKeys", 2);
    keyboard.SetDWORDValue(u"MinSensitivity", 0);
    keyboard.SetDWORDValue(u"MaxSensitivity", 0x7EFFFFFF);
    CRegKey keys;
    ASSERT_EQ(keys.Create(keyboard, u"VKeys"), ERROR_SUCCESS);
    keys.SetDWORDValue(u"KeyCount", 2);
    keys.SetDWORDValue(u"Key0", 0x41);
    keys.SetDWORDValue(u"Key1", 0x42);
    CRegKey marker = older(u"QD_MARKER", 6);
    marker.SetStringValue(u"SearchText", u"");
    marker.SetDWORDValue(u"AllowAll", 1);
    marker.SetDWORDValue(u"SearchField", 7);
    marker.SetDWORDValue(u"CreationPlace", 3);
    CRegKey types;
    ASSERT_EQ(types.Create(marker, u"MarkerTypes"), ERROR_SUCCESS);
    types.SetDWORDValue(u"TypeCount", 2);
    types.SetDWORDValue(u"Type0", 1);
    types.SetDWORDValue(u"Type1", 33);

    CQueryArray loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(Profile()));
    EXPECT_EQ(loaded.GetCriteria().size(), 3u) << "the braced key is no stream";
    EXPECT_EQ(loaded.FindCriteria(GUID_TextEventStream), nullptr);
    EXPECT_EQ(DataOf(loaded, GUID_KeybEventStream), Golden("keyb_blob.bin"));
    EXPECT_EQ(DataOf(loaded, GUID_MarkerEventStream), Golden("marker_1_33_blob.bin"));
    bool active = false;
    loaded.GetCriteriaActive(GUID_KeybEventStream, &active);
    EXPECT_TRUE(active) << "the older key's flag";
    EXPECT_EQ(DataOf(loaded, GUID_ChatEventStream), QByteArray("<none>"));
    loaded.GetCriteriaActive(GUID_ChatEventStream, &active);
    EXPECT_FALSE(active) << "no QD_CHAT key: inactive";
    EXPECT_EQ(loaded.GetAppParam().GetNames(), (std::vector<CString>{u"Notepad", u"Calc"}))
        << "empty names are dropped, REG_EXPAND_SZ is taken";

    names.SetDWORDValue(u"AppName1", 5);
    CQueryArray wrongType;
    EXPECT_FALSE(wrongType.LoadFromRegistry(Profile())) << "an application name of another type";
}

TEST_F(QueryForms, ArchiveFormRoundTripsAndRefusesNewerVersions)
{
    CQueryArray saved = Saved();
    saved.SetName(u"Two apps");
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ASSERT_TRUE(saved.SaveToArchive(ar));
    }
    const ULONGLONG length = memory.GetLength();
    QByteArray bytes(static_cast<qsizetype>(length), 0);
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(length));

    const auto load = [](QByteArray data, CQueryArray& query) {
        CMemFile file(reinterpret_cast<BYTE*>(data.data()), static_cast<UINT>(data.size()));
        CArchive ar(&file, CArchive::load);
        CString tag;
        ar >> tag;
        EXPECT_EQ(tag, CString(u"SRH"));
        return query.LoadFromArchive(ar);
    };
    CQueryArray loaded;
    ASSERT_TRUE(load(bytes, loaded));
    EXPECT_TRUE(loaded.IsEqual(saved, true));
    EXPECT_EQ(loaded.GetName(), CString(u"Two apps"));

    // The version follows "SRH" (10 bytes) and "QueryData" (22 bytes).
    QByteArray newer = bytes;
    ASSERT_EQ(newer.mid(32, 4), QByteArray::fromHex("00000200"));
    newer[32] = 0x01;
    CQueryArray refused;
    EXPECT_FALSE(load(newer, refused));
}
