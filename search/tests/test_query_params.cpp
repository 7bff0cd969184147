// The parameter kinds of older stored queries: defaults, their registry and
// archive readers, and the criteria blobs they build, compared with the
// independent writer's bytes.
#include "SearchTestSupport.h"

#include <search/params/QueryParams.h>
#include <search/params/StoredValues.h>

#include <platform/win/File.h>

using namespace tavex::search;
using namespace tavex::search::testing;

namespace {

QByteArray Blob(const CQueryParamReaderKind& param)
{
    SAFEARRAY* array = param.BuildCriteria();
    EXPECT_NE(array, nullptr);
    const QByteArray bytes = BytesOf(array);
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(array, &type);
    EXPECT_EQ(type, VT_UI1);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    LONG lower = -1;
    SafeArrayGetLBound(array, 1, &lower);
    EXPECT_EQ(lower, 0);
    SafeArrayDestroy(array);
    return bytes;
}

DWORD U32At(const QByteArray& bytes, int offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

class QueryParams : public SearchTest
{
};

} // namespace

TEST_F(QueryParams, CriteriaBlobsEqualTheIndependentWriters)
{
    CQueryParamKeybReader keys;
    keys.m_virtualKeys = {0x41, 0x42};
    keys.m_modifierKeys = 2;
    keys.m_searchText = u"ab";
    keys.SetAllowAll(false);
    const QByteArray keyBlob = Blob(keys);
    EXPECT_EQ(keyBlob.size(), 33);
    EXPECT_EQ(keyBlob, Golden("keyb_blob.bin"));

    CQueryParamMarkerReader markers;
    markers.m_markerTypes = {1, 33};
    EXPECT_EQ(Blob(markers), Golden("marker_1_33_blob.bin"));
    EXPECT_EQ(U32At(Blob(markers), 4), 0x2u) << "1 and 33 set bit 1 only";

    CQueryParamMarkerReader none;
    const QByteArray noneBlob = Blob(none);
    EXPECT_EQ(noneBlob, Golden("marker_empty_blob.bin"));
    EXPECT_EQ(noneBlob.size(), 34);
    EXPECT_EQ(U32At(noneBlob, 17), 0u) << "no types and no text: contents 0";
    EXPECT_EQ(U32At(noneBlob, 12), 0x3800u) << "search field 7, case-insensitive, substrings allowed";
    none.m_caseSensitive = true;
    none.m_allowSubstring = false;
    EXPECT_EQ(U32At(Blob(none), 12), 0x3803u);
    none.m_searchText = u"x";
    EXPECT_EQ(U32At(Blob(none), 17), 0x10u);

    CQueryParamWebPageReader web;
    web.m_searchField = 2;
    web.m_searchText = u"shop";
    EXPECT_EQ(Blob(web), Golden("web_blob.bin"));
    EXPECT_EQ(U32At(Blob(web), 4), 129u) << "A is 129 whatever was read";

    CQueryParamTextReader text;
    text.m_caseSensitive = true;
    text.m_sensitivity = 3;
    text.m_searchText = u"Total";
    EXPECT_EQ(Blob(text), Golden("text_blob.bin"));

    CQueryParamMouseReader mouse;
    mouse.m_mouseButtons = 1;
    mouse.m_modifierKeys = 4;
    mouse.m_searchText = u"Save";
    mouse.SetAllowAll(false);
    EXPECT_EQ(Blob(mouse), Golden("mouse_blob.bin"));
}

TEST_F(QueryParams, SetDefaultsRestoresTheTableOfEveryKind)
{
    CQueryParamActiveAccReader window;
    window.m_minSensitivity = 9;
    window.m_maxSensitivity = 1;
    window.m_searchType = 1;
    window.m_active = true;
    window.m_allowSubstring = false;
    window.SetRecordingID(GUID{7, 0, 0, {}});
    window.SetDefaults();
    EXPECT_EQ(window.m_minSensitivity, 0u);
    EXPECT_EQ(window.m_maxSensitivity, kSensitivityUnbounded);
    EXPECT_EQ(window.m_searchType, 3u);
    EXPECT_FALSE(window.m_active);
    EXPECT_TRUE(window.m_allowSubstring);
    EXPECT_TRUE(IsEqualGUID(window.GetRecordingID(), GUID{}));
    EXPECT_EQ(window.GetName(), CString(u"QD_ACTIVE_ACC")) << "the name stays";

    CQueryParamKeybReader keys;
    keys.m_virtualKeys = {1};
    keys.m_maxSensitivity = 0;
    keys.SetDefaults();
    EXPECT_TRUE(keys.m_virtualKeys.empty());
    EXPECT_EQ(keys.m_maxSensitivity, kSensitivityUnbounded);

    CQueryParamMarkerReader markers;
    markers.m_markerTypes = {4};
    markers.m_creationPlace = 1;
    markers.SetDefaults();
    EXPECT_TRUE(markers.m_markerTypes.empty());
    EXPECT_EQ(markers.m_creationPlace, 3u);

    CQueryParamChat chat;
    chat.m_sources = 1;
    chat.SetDefaults();
    EXPECT_EQ(chat.m_conversations, 3u);
    EXPECT_EQ(chat.m_sources, 15u);

    struct Name {
        DWORD type;
        const char16_t* name;
    };
    for (const Name& n : {Name{1, u"QD_WEBPAGE_CHANGE"}, Name{7, u"QD_SEGMENT"}, Name{9, u"QD_APPLICATION"},
                          Name{11, u"QD_INSTR_TXT"}, Name{12, u""}, Name{0, u""}})
        EXPECT_EQ(CString(QueryParamName(n.type)), CString(n.name)) << n.type;

    CQueryParamBase base(kQueryTypeSegment);
    std::vector<int> columns = {5};
    EXPECT_FALSE(base.AddResultColumns(columns, false)) << "inactive";
    EXPECT_EQ(columns, std::vector<int>{5});
    EXPECT_EQ(base.ShowSetupDialog(GUID{}, nullptr), -1);
}

namespace {

// Writes a kind's older sub-key: the base values, then the given DWORDs.
void WriteOlderKey(HKEY queryData, LPCWSTR name, DWORD type, std::initializer_list<std::pair<LPCWSTR, DWORD>> values,
                   LPCWSTR text = u"")
{
    CRegKey key;
    ASSERT_EQ(key.Create(queryData, name), ERROR_SUCCESS);
    key.SetDWORDValue(u"QueryType", type);
    key.SetDWORDValue(u"OptionActive", 1);
    key.SetStringValue(u"SearchText", text);
    key.SetDWORDValue(u"CaseSensitive", 0);
    key.SetDWORDValue(u"AllowSubstring", 1);
    key.SetDWORDValue(u"AllowAll", 0);
    for (const auto& [value, number] : values)
        key.SetDWORDValue(value, number);
}

} // namespace

TEST_F(QueryParams, OlderRegistryValuesAreReadInOrderAndStopAtTheFirstBadOne)
{
    CRegKey queryData;
    ASSERT_EQ(queryData.Create(HKEY_CURRENT_USER, u"Software\\Test\\QueryData"), ERROR_SUCCESS);
    WriteOlderKey(queryData, u"QD_KEYBOARD", kQueryTypeKeyb,
                  {{u"ModifierKeys", 2}, {u"MinSensitivity", 0}, {u"MaxSensitivity", 5}}, u"ab");
    CRegKey keys;
    ASSERT_EQ(keys.Create(queryData, u"QD_KEYBOARD\\VKeys"), ERROR_SUCCESS);
    keys.SetDWORDValue(u"KeyCount", 2);
    keys.SetDWORDValue(u"Key0", 0x41);
    keys.SetDWORDValue(u"Key1", 0x42);

    CQueryParamKeybReader keyb;
    ASSERT_TRUE(keyb.LoadFromRegistry(queryData));
    EXPECT_EQ(keyb.m_virtualKeys, (std::vector<DWORD>{0x41, 0x42}));
    EXPECT_EQ(keyb.m_maxSensitivity, 5u);
    EXPECT_TRUE(keyb.m_active);
    EXPECT_EQ(keyb.m_searchText, CString(u"ab"));

    // A value of another type ends the reading; what came before stays.
    WriteOlderKey(queryData, u"QD_MOUSE", kQueryTypeMouse, {{u"MouseButtons", 1}});
    CRegKey mouseKey;
    ASSERT_EQ(mouseKey.Open(queryData, u"QD_MOUSE"), ERROR_SUCCESS);
    mouseKey.SetStringValue(u"ModifierKeys", u"4");
    CQueryParamMouseReader mouse;
    EXPECT_FALSE(mouse.LoadFromRegistry(queryData));
    EXPECT_EQ(mouse.m_mouseButtons, 1u);
    EXPECT_EQ(mouse.m_modifierKeys, 0u);

    // Another type code is refused at once.
    WriteOlderKey(queryData, u"QD_TEXT", kQueryTypeMouse, {{u"Sensitivity", 1}});
    CQueryParamTextReader text;
    EXPECT_FALSE(text.LoadFromRegistry(queryData));
    EXPECT_FALSE(text.m_active);

    // A key count beyond the bound is refused before anything is read.
    keys.SetDWORDValue(u"KeyCount", 0xFFFFFFFF);
    CQueryParamKeybReader huge;
    EXPECT_FALSE(huge.LoadFromRegistry(queryData));

    // Chat and instruction text: a missing or broken key reads as defaults
    // and still answers true.
    CQueryParamChat chat;
    chat.m_active = true;
    chat.m_sources = 1;
    EXPECT_TRUE(chat.LoadFromRegistry(queryData));
    EXPECT_FALSE(chat.m_active);
    EXPECT_EQ(chat.m_sources, 15u);
    WriteOlderKey(queryData, u"QD_CHAT", kQueryTypeChat, {{u"EventType", 1}});
    EXPECT_TRUE(chat.LoadFromRegistry(queryData));
    EXPECT_EQ(chat.m_conversations, 3u) << "SourceFlags missing: defaults";
    CQueryParamInstrTxt instructions;
    EXPECT_TRUE(instructions.LoadFromRegistry(queryData));
}

TEST_F(QueryParams, ArchiveTextsAreBoundedAndTagsCompareWithoutCase)
{
    // The long length form with a DWORD beyond the bound: refused, nothing
    // allocated; the form without the Unicode mark reads one byte per unit.
    const QByteArray huge = QByteArray::fromHex("fffeffffffff") + QByteArray::fromHex("00002000");
    const QByteArray ansi = QByteArray::fromHex("05") + "vKeYs";
    for (const auto& [bytes, expected] : {std::pair{huge, false}, std::pair{ansi, true}}) {
        QByteArray copy = bytes;
        CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
        CArchive ar(&memory, CArchive::load);
        EXPECT_EQ(ReadArchiveTag(ar, u"VKeys"), expected);
    }
}
