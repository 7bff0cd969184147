/*
 * Holds the settings of the search kinds, loads them from a CArchive or the registry, and turns
 * them into the byte array that describes a search. Loading starts in CQueryParamBase, which
 * checks the stored query type and reads the shared fields; a derived class then reads its own
 * values in a fixed order. BuildCriteria packs the settings into a criteria structure, encodes it
 * and copies the bytes into a SAFEARRAY. The chat and InstrTxt kinds answer a foreign type with
 * their defaults, where the others report failure.
 */
#include <search/params/QueryParams.h>

#include <search/params/AnnotationCriteria.h>
#include <search/params/SearchCriteria.h>
#include <search/params/StoredValues.h>

#include <algorithm>
#include <cstring>

using namespace tavex::search;

namespace {

constexpr LPCWSTR kQueryTypeValue = u"QueryType";
constexpr LPCWSTR kActiveValue = u"OptionActive";
constexpr LPCWSTR kTextValue = u"SearchText";
constexpr LPCWSTR kCaseValue = u"CaseSensitive";
constexpr LPCWSTR kSubstringValue = u"AllowSubstring";
constexpr LPCWSTR kAllValue = u"AllowAll";

// The flag is written only when the value could be read, so a missing value leaves the caller's
// old setting. Any number but 0 counts as true.
bool ReadFlag(HKEY key, LPCWSTR name, bool* flag)
{
    DWORD value = 0;
    if (!ReadRegDword(key, name, &value))
        return false;
    *flag = value != 0;
    return true;
}

// A numbered list under its own sub-key: countName, then itemFormat % i.
bool ReadRegList(HKEY own, LPCWSTR subKey, LPCWSTR countName, LPCWSTR itemFormat, std::vector<DWORD>* items)
{
    CRegKey list;
    if (list.Open(own, subKey, KEY_READ) != ERROR_SUCCESS)
        return false;
    DWORD count = 0;
    // The count comes from the registry, so it is limited before the loop: the list may take no
    // more than kMaxStoredBytes as DWORDs.
    if (!ReadRegDword(list, countName, &count) || count > kMaxStoredBytes / sizeof(DWORD))
        return false;
    items->clear();
    // Items are numbered from 0: with the format Key%d and a count of 2, the values Key0 and Key1
    // must both exist. A gap fails the whole list, with the items before it already in the vector.
    for (DWORD i = 0; i < count; ++i) {
        CString name;
        name.Format(itemFormat, static_cast<int>(i));
        DWORD value = 0;
        if (!ReadRegDword(list, name, &value))
            return false;
        items->push_back(value);
    }
    return true;
}

// Reads in the order given and stops at the first missing value; the targets before it have then
// already changed.
bool ReadDwords(HKEY own, std::initializer_list<std::pair<LPCWSTR, DWORD*>> values)
{
    for (const auto& [name, value] : values)
        if (!ReadRegDword(own, name, value))
            return false;
    return true;
}

// Shared by the kinds that use the general record criteria. What a and b mean depends on the kind:
// the mouse passes buttons and modifier keys, screen text passes match case and sensitivity. The
// result may be null, and the caller owns it.
SAFEARRAY* RecordBlob(const CQueryParamBase& param, DWORD a, DWORD b, const std::vector<DWORD>& items = {})
{
    tavex::eventreaders::RecordCriteria criteria;
    criteria.allEvents = param.IsAllowAll();
    criteria.a = a;
    criteria.b = b;
    criteria.items.assign(items.begin(), items.end());
    criteria.text = param.m_searchText;
    return CreateCriteriaArray(tavex::eventreaders::EncodeRecordCriteria(criteria));
}

} // namespace

LPCWSTR QueryParamName(DWORD queryType)
{
    // The position is the query type less one, so the order here is part of the stored format:
    // type 1 gives QD_WEBPAGE_CHANGE and type 11 QD_INSTR_TXT. The names also serve as the
    // registry sub-keys that OpenAndLoadBase opens, so renaming one cuts off settings already
    // saved under it.
    static constexpr LPCWSTR kNames[] = {u"QD_WEBPAGE_CHANGE", u"QD_ACTIVE_ACC", u"QD_MOUSE",    u"QD_KEYBOARD",
                                         u"QD_TEXT",           u"QD_MARKER",     u"QD_SEGMENT",  u"QD_TIME",
                                         u"QD_APPLICATION",    u"QD_CHAT",       u"QD_INSTR_TXT"};
    // Types 0 and 12 fall outside the table and get an empty name; without the lower bound, 0
    // would wrap around in the index below.
    if (queryType < 1 || queryType > std::size(kNames))
        return u"";
    return kNames[queryType - 1];
}

// Copies the bytes into a new one-dimensional VT_UI1 array that the caller must destroy. Null
// means the array could not be made or its data not reached.
SAFEARRAY* CreateCriteriaArray(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return nullptr;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    // Access locks the array, and SafeArrayDestroy refuses a locked one, so the lock has to go
    // before the caller gets it.
    SafeArrayUnaccessData(array);
    return array;
}

// ---- base ----

CQueryParamBase::CQueryParamBase(DWORD queryType) : m_queryType(queryType), m_name(QueryParamName(queryType)) {}

bool CQueryParamBase::Describe(CString&, bool, bool) const
{
    return false;
}

int CQueryParamBase::ShowSetupDialog(const GUID&, QWidget*)
{
    return -1;
}

// The query type and the name stay, as they say which kind this is. Derived classes call this
// first and then set their own fields.
void CQueryParamBase::SetDefaults()
{
    m_active = false;
    m_searchText.Empty();
    m_caseSensitive = false;
    m_allowSubstring = true;
    m_allowAll = true;
    m_recordingId = GUID{};
}

bool CQueryParamBase::Validate(bool) const
{
    return true;
}

// m_recordingId takes no part, so parameters that differ only in it are equal. Derived classes
// call this and add their own fields.
bool CQueryParamBase::operator==(const CQueryParamBase& other) const
{
    return m_queryType == other.m_queryType && m_active == other.m_active && m_searchText == other.m_searchText &&
           m_caseSensitive == other.m_caseSensitive && m_allowSubstring == other.m_allowSubstring &&
           m_allowAll == other.m_allowAll && m_name == other.m_name;
}

bool CQueryParamBase::AddResultColumns(std::vector<int>& columns, bool append) const
{
    // An inactive parameter leaves the list alone, even when append is false and an active one
    // would have cleared it.
    if (!m_active)
        return false;
    if (!append)
        columns.clear();
    // Ids already present are not added again: appending to -2, 5 gives -2, 5, -3.
    for (int id : {-3, -2})
        if (std::find(columns.begin(), columns.end(), id) == columns.end())
            columns.push_back(id);
    return true;
}

// The type word is used up even when it does not match, so after a failure the archive stands 4
// bytes further on and cannot simply be offered to another kind.
bool CQueryParamBase::LoadFromArchive(CArchive& ar)
{
    DWORD type = 0;
    ar >> type;
    return type == m_queryType && LoadArchiveAfterType(ar);
}

// Split from LoadFromArchive for the kinds that judge the type word themselves. The fields must be
// read in the order SaveToArchive writes them: active, text, match case, substring, allow all.
bool CQueryParamBase::LoadArchiveAfterType(CArchive& ar)
{
    DWORD active = 0, matchCase = 0, substring = 0, all = 0;
    ar >> active;
    CString text;
    if (!ReadArchiveText(ar, &text))
        return false;
    ar >> matchCase >> substring >> all;
    // Members are set only after all the shared values are in, so a bad text leaves the object as
    // it was.
    m_active = active != 0;
    m_searchText = text;
    m_caseSensitive = matchCase != 0;
    m_allowSubstring = substring != 0;
    m_allowAll = all != 0;
    return true;
}

// Flags go out as full DWORDs because the loader reads them as such; a bool written directly would
// shift everything after it.
bool CQueryParamBase::SaveToArchive(CArchive& ar) const
{
    ar << m_queryType << static_cast<DWORD>(m_active ? 1 : 0);
    ar << m_searchText;
    ar << static_cast<DWORD>(m_caseSensitive ? 1 : 0) << static_cast<DWORD>(m_allowSubstring ? 1 : 0)
       << static_cast<DWORD>(m_allowAll ? 1 : 0);
    return true;
}

// Values go straight into key, while the loaders look in a sub-key named m_name, so key has to be
// that sub-key if the settings are to be found again. Writing stops at the first failure.
bool CQueryParamBase::SaveToRegistry(HKEY key) const
{
    return WriteRegDword(key, kQueryTypeValue, m_queryType) && WriteRegFlag(key, kActiveValue, m_active) &&
           WriteRegText(key, kTextValue, m_searchText) && WriteRegFlag(key, kCaseValue, m_caseSensitive) &&
           WriteRegFlag(key, kSubstringValue, m_allowSubstring) && WriteRegFlag(key, kAllValue, m_allowAll);
}

// Unlike the archive loader, this sets members as it goes, so a failure halfway leaves the earlier
// ones changed.
bool CQueryParamBase::LoadBaseValues(HKEY own)
{
    DWORD type = 0;
    if (!ReadRegDword(own, kQueryTypeValue, &type) || type != m_queryType)
        return false;
    if (!ReadFlag(own, kActiveValue, &m_active))
        return false;
    CString text;
    if (!ReadRegText(own, kTextValue, true, &text))
        return false;
    // A value that holds no more than its terminator leaves the old text.
    if (!text.IsEmpty())
        m_searchText = text;
    return ReadFlag(own, kCaseValue, &m_caseSensitive) && ReadFlag(own, kSubstringValue, &m_allowSubstring) &&
           ReadFlag(own, kAllValue, &m_allowAll);
}

// The caller supplies own so that the key stays open after the base values are read; the derived
// loaders take their extra values from the same key.
bool CQueryParamBase::OpenAndLoadBase(HKEY queryData, CRegKey& own)
{
    return own.Open(queryData, m_name, KEY_READ) == ERROR_SUCCESS && LoadBaseValues(own);
}

bool CQueryParamBase::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own);
}

// ---- web page changes ----

bool CQueryParamWebPageReader::operator==(const CQueryParamWebPageReader& other) const
{
    return CQueryParamBase::operator==(other) && m_searchField == other.m_searchField;
}

void CQueryParamWebPageReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_searchField = 3;
}

// The field follows the base part directly, without a tag, so it can only be read once the base
// has loaded in full.
bool CQueryParamWebPageReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    ar >> m_searchField;
    return true;
}

bool CQueryParamWebPageReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) && ReadRegDword(own, u"SearchField", &m_searchField);
}

SAFEARRAY* CQueryParamWebPageReader::BuildCriteria() const
{
    // The plain and the tab page changes, whatever was stored.
    return RecordBlob(*this, tavex::eventreaders::kWebPageEventMask, m_searchField);
}

// ---- window and dialog events ----

void CQueryParamActiveAccReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_minSensitivity = 0;
    // With the minimum at 0, the default range leaves no sensitivity out.
    m_maxSensitivity = kSensitivityUnbounded;
    m_searchType = 3;
}

bool CQueryParamActiveAccReader::operator==(const CQueryParamActiveAccReader& other) const
{
    return CQueryParamBase::operator==(other) && m_minSensitivity == other.m_minSensitivity &&
           m_maxSensitivity == other.m_maxSensitivity && m_searchType == other.m_searchType;
}

bool CQueryParamActiveAccReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    ar >> m_minSensitivity >> m_maxSensitivity >> m_searchType;
    return true;
}

// The order of the list matters only on failure, since the values are found by name; in the
// archive form the order is the format.
bool CQueryParamActiveAccReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) && ReadDwords(own, {{u"MinSensitivity", &m_minSensitivity},
                                                               {u"MaxSensitivity", &m_maxSensitivity},
                                                               {u"SearchType", &m_searchType}});
}

SAFEARRAY* CQueryParamActiveAccReader::BuildCriteria() const
{
    // Here a carries the search type and b the upper sensitivity limit.
    return RecordBlob(*this, m_searchType, m_maxSensitivity);
}

// ---- mouse ----

bool CQueryParamMouseReader::operator==(const CQueryParamMouseReader& other) const
{
    return CQueryParamBase::operator==(other) && m_mouseButtons == other.m_mouseButtons &&
           m_modifierKeys == other.m_modifierKeys;
}

void CQueryParamMouseReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_mouseButtons = 0;
    m_modifierKeys = 0;
}

bool CQueryParamMouseReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    ar >> m_mouseButtons >> m_modifierKeys;
    return true;
}

bool CQueryParamMouseReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) &&
           ReadDwords(own, {{u"MouseButtons", &m_mouseButtons}, {u"ModifierKeys", &m_modifierKeys}});
}

SAFEARRAY* CQueryParamMouseReader::BuildCriteria() const
{
    return RecordBlob(*this, m_mouseButtons, m_modifierKeys);
}

// ---- keystrokes ----

bool CQueryParamKeybReader::operator==(const CQueryParamKeybReader& other) const
{
    return CQueryParamBase::operator==(other) && m_virtualKeys == other.m_virtualKeys &&
           m_modifierKeys == other.m_modifierKeys && m_minSensitivity == other.m_minSensitivity &&
           m_maxSensitivity == other.m_maxSensitivity;
}

void CQueryParamKeybReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_virtualKeys.clear();
    m_modifierKeys = 0;
    m_minSensitivity = 0;
    m_maxSensitivity = kSensitivityUnbounded;
}

// The tag and the counted list stand between the base part and the three plain words, so the list
// must be read completely before the words can be found.
bool CQueryParamKeybReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    if (!ReadArchiveTag(ar, u"VKeys") || !ReadArchiveDwords(ar, &m_virtualKeys))
        return false;
    ar >> m_modifierKeys >> m_minSensitivity >> m_maxSensitivity;
    return true;
}

bool CQueryParamKeybReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    // The key codes sit in a sub-key of their own, VKeys, with KeyCount and then Key0, Key1 and so
    // on; the other three values lie next to the base values.
    return OpenAndLoadBase(queryData, own) && ReadRegList(own, u"VKeys", u"KeyCount", u"Key%d", &m_virtualKeys) &&
           ReadDwords(own, {{u"ModifierKeys", &m_modifierKeys},
                            {u"MinSensitivity", &m_minSensitivity},
                            {u"MaxSensitivity", &m_maxSensitivity}});
}

SAFEARRAY* CQueryParamKeybReader::BuildCriteria() const
{
    // The virtual keys travel as the item list, so a has nothing to carry and is 0.
    return RecordBlob(*this, 0, m_modifierKeys, m_virtualKeys);
}

// ---- screen text ----

bool CQueryParamTextReader::operator==(const CQueryParamTextReader& other) const
{
    return CQueryParamBase::operator==(other) && m_sensitivity == other.m_sensitivity;
}

void CQueryParamTextReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_sensitivity = 4;
}

bool CQueryParamTextReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    ar >> m_sensitivity;
    return true;
}

bool CQueryParamTextReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) && ReadRegDword(own, u"Sensitivity", &m_sensitivity);
}

SAFEARRAY* CQueryParamTextReader::BuildCriteria() const
{
    // Match case goes in a as 1 or 0, because the record criteria have no field of their own for
    // it here.
    return RecordBlob(*this, m_caseSensitive ? 1 : 0, m_sensitivity);
}

// ---- markers ----

bool CQueryParamMarkerReader::operator==(const CQueryParamMarkerReader& other) const
{
    return CQueryParamBase::operator==(other) && m_markerTypes == other.m_markerTypes &&
           m_searchField == other.m_searchField && m_creationPlace == other.m_creationPlace;
}

void CQueryParamMarkerReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_markerTypes.clear();
    m_searchField = 7;
    m_creationPlace = 3;
}

// Same layout as the keystroke list: base part, tag, counted list, then the plain words.
bool CQueryParamMarkerReader::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    if (!ReadArchiveTag(ar, u"MarkerTypes") || !ReadArchiveDwords(ar, &m_markerTypes))
        return false;
    ar >> m_searchField >> m_creationPlace;
    return true;
}

bool CQueryParamMarkerReader::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) &&
           ReadRegList(own, u"MarkerTypes", u"TypeCount", u"Type%d", &m_markerTypes) &&
           ReadDwords(own, {{u"SearchField", &m_searchField}, {u"CreationPlace", &m_creationPlace}});
}

// Markers have a criteria structure of their own, so this fills MarkerCriteria instead of going
// through RecordBlob. Creator names and scores keep their empty defaults.
SAFEARRAY* CQueryParamMarkerReader::BuildCriteria() const
{
    using namespace tavex::eventreaders;
    MarkerCriteria criteria;
    // Each type sets one bit: types 1 and 3 give 0xA, and a repeated type changes nothing. The
    // remainder keeps the shift below 32, as a wider shift of a 32-bit value is undefined.
    for (DWORD type : m_markerTypes)
        criteria.typeMask |= 1u << (type % 32);
    criteria.createdInMask = m_creationPlace;
    // Bit 0x2 asks for the whole text, so it is the reverse of m_allowSubstring: match case on and
    // substring off give 0x3, and the defaults give 0 in these two bits.
    criteria.textFlags = (m_caseSensitive ? 0x1u : 0u) | (m_allowSubstring ? 0u : 0x2u) |
                         ((m_searchField & kMarkerFieldName) ? kMarkerTextInName : 0u) |
                         ((m_searchField & kMarkerFieldNotes) ? kMarkerTextInNotes : 0u) |
                         ((m_searchField & kMarkerFieldChosen) ? kMarkerTextChosen : 0u);
    criteria.allEvents = IsAllowAll();
    // A test is switched on only when there is something to test against. With no types chosen and
    // an empty text both bits stay 0.
    criteria.criteriaFlags =
        (criteria.typeMask ? kMarkerTestType : 0u) | (m_searchText.IsEmpty() ? 0u : kMarkerTestText);
    criteria.text = m_searchText;
    return CreateCriteriaArray(EncodeMarkerCriteria(criteria));
}

// ---- the older kinds ----

void CQueryParamSegment::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_searchField = 7;
}

bool CQueryParamSegment::LoadFromArchive(CArchive& ar)
{
    if (!CQueryParamBase::LoadFromArchive(ar))
        return false;
    ar >> m_searchField;
    return true;
}

bool CQueryParamSegment::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    return OpenAndLoadBase(queryData, own) && ReadRegDword(own, u"SearchField", &m_searchField);
}

void CQueryParamChat::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_conversations = 3;
    m_sources = 15;
}

bool CQueryParamChat::LoadFromArchive(CArchive& ar)
{
    DWORD type = 0;
    ar >> type;
    // A foreign type is no failure here: the defaults are set and true is returned, with only the
    // type word taken from the archive. A matching type with an unreadable text still fails.
    if (type != m_queryType) {
        SetDefaults();
        return true;
    }
    if (!LoadArchiveAfterType(ar))
        return false;
    ar >> m_conversations >> m_sources;
    return true;
}

bool CQueryParamChat::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    // Any missing value brings back all the defaults, which also clears what was read before the
    // gap, so the object is never left half loaded. The answer is true either way.
    if (!OpenAndLoadBase(queryData, own) ||
        !ReadDwords(own, {{u"EventType", &m_conversations}, {u"SourceFlags", &m_sources}}))
        SetDefaults();
    return true;
}

bool CQueryParamInstrTxt::LoadFromArchive(CArchive& ar)
{
    DWORD type = 0;
    ar >> type;
    if (type != m_queryType) {
        SetDefaults();
        return true;
    }
    // There are no fields beyond the shared ones, so the base part ends the record.
    return LoadArchiveAfterType(ar);
}

bool CQueryParamInstrTxt::LoadFromRegistry(HKEY queryData)
{
    CRegKey own;
    // As with chat, a missing sub-key or value means defaults, not failure, so a caller cannot
    // tell from the result whether anything was stored.
    if (!OpenAndLoadBase(queryData, own))
        SetDefaults();
    return true;
}
