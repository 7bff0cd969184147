// The profile store in the registry: loading at start-up (with the presets
// that are missing), saving at exit.
#include <search/SearchListManager.h>

#include <search/SearchHost.h>
#include <search/params/StoredValues.h>

#include <resources/manager/search_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/StringTable.h>

#include <algorithm>

using namespace tavex::search;

namespace {

CString Word(UINT id)
{
    const LPCWSTR text = FindStringResource(id);
    return text ? CString(text) : CString();
}

// A string value only when it is REG_SZ.
bool ReadName(HKEY key, LPCWSTR name, CString* text)
{
    return ReadRegText(key, name, false, text);
}

// Read as four bytes whatever the type; a larger value fails.
bool ReadOrdering(HKEY key, DWORD* ordering)
{
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegQueryValueExW(key, u"Ordering", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS)
        return false;
    *ordering = value;
    return true;
}

// A braced GUID's worth of text (38 characters and the zero), REG_SZ or
// REG_EXPAND_SZ; anything else counts as missing.
bool ReadReference(HKEY key, LPCWSTR name, CString* text)
{
    DWORD type = REG_NONE;
    WCHAR units[39] = {};
    DWORD bytes = sizeof units;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units), &bytes) != ERROR_SUCCESS)
        return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes < sizeof(WCHAR))
        return false;
    const DWORD count = bytes / sizeof(WCHAR);
    const auto end = std::find(units, units + count, u'\0');
    if (end == units + count)
        return false;
    *text = CString(QString::fromUtf16(units, end - units));
    return true;
}

// Orderings past this (or negative) are taken for damage: such an item is
// placed last, after the enumeration, instead of opening a huge run of empty
// slots. Gaps up to it become empty slots that close in order.
constexpr DWORD kMaxStoredOrdering = 0xFFFF;

bool IsOddOrdering(DWORD ordering)
{
    return ordering > kMaxStoredOrdering;
}

bool Holds(const std::vector<CString>& keys, const CString& key)
{
    return std::any_of(keys.begin(), keys.end(), [&](const CString& k) { return k.CompareNoCase(key) == 0; });
}

// Calls each(name) for the sub-keys of key in order; false when the
// enumeration ended on an error other than the end of the list.
template <class Each> bool EnumSubKeys(HKEY key, DWORD bufferSize, Each each)
{
    std::vector<WCHAR> name(bufferSize);
    for (DWORD index = 0;; ++index) {
        DWORD length = bufferSize;
        const LONG rc = RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            return true;
        if (rc != ERROR_SUCCESS)
            return false;
        each(CString(QString::fromUtf16(name.data(), length)));
    }
}

void ShowLoadMessage(UINT id, const CString& name)
{
    CString text;
    if (name.IsEmpty())
        text = Word(id);
    else
        text.Format(Word(id).GetString(), name.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

template <class T> void InsertAt(std::vector<std::unique_ptr<T>>& items, std::unique_ptr<T> item, DWORD position)
{
    if (position < items.size()) {
        if (items[position])
            items.insert(items.begin() + position, std::move(item));
        else
            items[position] = std::move(item);
        return;
    }
    items.resize(position);
    items.push_back(std::move(item));
}

} // namespace

// ---- loading ----

bool CSearchListManager::LoadAll()
{
    m_notify = 0;
    m_unreadGroupKeys.clear();
    m_unreadSearchKeys.clear();
    // An unreadable group key costs that group only: the profiles and the
    // presets still load, and the answer tells the caller to say so.
    const bool groups = LoadGroups();
    const bool searches = LoadSearches();
    CreatePresets();
    RemoveEmptySlots();

    CRegKey root;
    if (root.Open(HKEY_CURRENT_USER, kRegistryKey, KEY_READ) != ERROR_SUCCESS) {
        m_defaultRef = kPresetMarkersTasksID;
        m_lastRunRef.Empty();
    } else {
        if (!ReadReference(root, u"DefaultQuery", &m_defaultRef))
            m_defaultRef = kPresetMarkersTasksID;
        else if (!m_defaultRef.IsEmpty() && !FindQueryByID(m_defaultRef))
            m_defaultRef.Empty();
        if (!ReadReference(root, u"LastRunQuery", &m_lastRunRef))
            m_lastRunRef.Empty();
        else if (!m_lastRunRef.IsEmpty() && !FindQueryByID(m_lastRunRef))
            m_lastRunRef.Empty();
    }
    m_notify = 1;
    NotifyListeners(kListLoaded);
    return groups && searches;
}

bool CSearchListManager::LoadGroups()
{
    CRegKey groups;
    const CString path = CString(kRegistryKey) + u"\\Groups";
    if (groups.Create(HKEY_CURRENT_USER, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    std::vector<std::unique_ptr<CGroupInfo>> odd;
    const bool ended = EnumSubKeys(groups, 255, [&](const CString& keyName) {
        auto group = std::make_unique<CGroupInfo>();
        group->m_key = keyName;
        CRegKey key;
        DWORD ordering = 0;
        if (key.Open(groups, keyName, KEY_READ) != ERROR_SUCCESS || !ReadName(key, u"Name", &group->m_name) ||
            !ReadOrdering(key, &ordering)) {
            ok = false;
            m_unreadGroupKeys.push_back(keyName);
            return;
        }
        if (IsOddOrdering(ordering))
            odd.push_back(std::move(group));
        else
            InsertGroupAt(std::move(group), ordering);
    });
    for (auto& group : odd)
        InsertGroupAt(std::move(group), DWORD(m_groups.size()));
    return ok && ended;
}

void CSearchListManager::InsertGroupAt(std::unique_ptr<CGroupInfo> group, DWORD position)
{
    InsertAt(m_groups, std::move(group), position);
    NotifyListeners(kGroupPlaced);
}

bool CSearchListManager::LoadSearches()
{
    CRegKey searches;
    const CString path = CString(kRegistryKey) + u"\\Searches";
    if (searches.Create(HKEY_CURRENT_USER, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ) != ERROR_SUCCESS)
        return false;
    struct Odd {
        std::unique_ptr<CQueryArray> query;
        CString group;
    };
    std::vector<Odd> odd;
    auto place = [&](std::unique_ptr<CQueryArray>& query, const CString& group, DWORD ordering) {
        const CString id = query->GetIdentity();
        const CString name = query->GetName();
        if (PlaceQuery(query, group, ordering))
            return;
        // The profiles of a group that could not be read wait for it.
        if (Holds(m_unreadGroupKeys, group))
            m_unreadSearchKeys.push_back(id);
        ShowLoadMessage(IDS_SEARCH_PROFILE_PLACE_FAILED, name);
    };
    const bool ended = EnumSubKeys(searches, 255, [&](const CString& keyName) {
        if (keyName.CompareNoCase(kSkippedSearchKey) == 0)
            return;
        auto query = std::make_unique<CQueryArray>();
        query->SetIdentity(keyName);
        CString group;
        DWORD ordering = 0;
        if (!LoadQueryFromRegistry(searches, keyName, *query, &group, &ordering)) {
            m_unreadSearchKeys.push_back(keyName);
            ShowLoadMessage(query->GetName().IsEmpty() ? IDS_SEARCH_PROFILE_LOAD_FAILED
                                                       : IDS_SEARCH_NAMED_PROFILE_LOAD_FAILED,
                            query->GetName());
            return;
        }
        if (IsOddOrdering(ordering))
            odd.push_back({std::move(query), group});
        else
            place(query, group, ordering);
    });
    for (Odd& item : odd) {
        const CGroupInfo* group = FindGroup(item.group);
        place(item.query, item.group, group ? DWORD(group->m_queries.size()) : 0);
    }
    return ended;
}

bool CSearchListManager::LoadQueryFromRegistry(HKEY searches, const CString& id, CQueryArray& query, CString* group,
                                               DWORD* ordering)
{
    CRegKey key;
    if (key.Open(searches, id, KEY_READ) != ERROR_SUCCESS)
        return false;
    CString name;
    if (!ReadName(key, u"Name", &name))
        return false;
    query.SetName(name);
    return ReadName(key, u"Group", group) && ReadOrdering(key, ordering) && query.LoadFromRegistry(key);
}

bool CSearchListManager::PlaceQuery(std::unique_ptr<CQueryArray>& query, const CString& groupKey, DWORD position)
{
    if (groupKey.CompareNoCase(kNoGroup) == 0) {
        if (query->GetIdentity().CompareNoCase(m_lastRunId) != 0)
            return false;
        m_lastRun = std::move(query);
        return true;
    }
    CGroupInfo* group = FindGroup(groupKey);
    if (!group)
        return false;
    InsertAt(group->m_queries, std::move(query), position);
    NotifyListeners(kQueryPlaced);
    return true;
}

void CSearchListManager::RemoveEmptySlots()
{
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), nullptr), m_groups.end());
    for (auto& group : m_groups)
        group->m_queries.erase(std::remove(group->m_queries.begin(), group->m_queries.end(), nullptr),
                               group->m_queries.end());
}

// ---- presets ----

bool CSearchListManager::CreatePresets()
{
    if (m_presetsMade)
        return true;
    m_presetsMade = true;
    if (!FindGroup(kMyProfilesKey)) {
        auto group = std::make_unique<CGroupInfo>();
        group->m_key = kMyProfilesKey;
        group->m_name = Word(IDS_SEARCH_MY_PROFILES);
        InsertGroupAt(std::move(group), 0);
    }
    if (!FindGroup(kPresetGroupKey)) {
        auto group = std::make_unique<CGroupInfo>();
        group->m_key = kPresetGroupKey;
        group->m_name = Word(IDS_SEARCH_PRESET_GROUP);
        InsertGroupAt(std::move(group), 1);
    }
    EventReaderList readers;
    EnumEventReaders(readers);
    MakePreset(readers, kPresetWebPagesID, IDS_SEARCH_PRESET_WEB_PAGES, {GUID_BrowserEventStream}, false, 0);
    MakePreset(readers, kPresetMarkerExportID, IDS_SEARCH_PRESET_MARKER_EXPORT, {GUID_MarkerEventStream}, true, 1);
    MakePreset(readers, kPresetMarkersTasksID, IDS_SEARCH_PRESET_MARKERS_TASKS,
               {GUID_MarkerEventStream, GUID_TaskEventStream}, true, 1);
    return true;
}

void CSearchListManager::MakePreset(const EventReaderList& readers, const CString& id, UINT nameId,
                                    std::initializer_list<GUID> activeStreams, bool allApplications, DWORD position)
{
    if (FindQueryByID(id))
        return;
    auto query = std::make_unique<CQueryArray>();
    query->SetName(Word(nameId));
    for (const auto& reader : readers) {
        GUID streamId{};
        SAFEARRAY* criteria = nullptr;
        if (FAILED(reader->GetEventStreamID(&streamId)) || FAILED(reader->SetDefaultCriteria()) ||
            FAILED(reader->GetSearchCriteria(&criteria)))
            continue;
        if (!query->SetCriteriaData(streamId, criteria, false)) {
            if (criteria)
                SafeArrayDestroy(criteria);
            continue;
        }
        const bool active = std::any_of(activeStreams.begin(), activeStreams.end(),
                                        [&](const GUID& wanted) { return IsEqualGUID(wanted, streamId); });
        query->SetCriteriaActive(streamId, active);
    }
    CQueryParamApp& applications = query->GetAppParam();
    applications.m_active = true;
    applications.SetAllowAll(allApplications);
    if (!allApplications)
        applications.SetNames({Word(IDS_SEARCH_PRESET_BROWSER)});
    query->SetIdentity(id);
    PlaceQuery(query, kPresetGroupKey, position);
}

// ---- saving ----

bool CSearchListManager::SaveQuery(HKEY searches, const CQueryArray& query, const CString& groupKey, DWORD ordering)
{
    CRegKey key;
    return key.Create(searches, query.GetIdentity(), nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE) == ERROR_SUCCESS &&
           WriteRegText(key, u"Name", query.GetName()) && WriteRegDword(key, u"Ordering", ordering) &&
           WriteRegText(key, u"Group", groupKey) && query.SaveToRegistry(key);
}

bool CSearchListManager::SaveAll()
{
    // Every profile in one write of the store: all of them or none.
    tavex::RegistryBatch batch;
    const bool saved = SaveAllInBatch();
    return batch.Commit() == ERROR_SUCCESS && saved;
}

bool CSearchListManager::SaveAllInBatch()
{
    CRegKey root;
    if (root.Create(HKEY_CURRENT_USER, kRegistryKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) !=
        ERROR_SUCCESS)
        return false;
    WriteRegText(root, u"DefaultQuery", m_defaultRef);
    WriteRegText(root, u"LastRunQuery", m_lastRunRef);
    CRegKey groups, searches;
    groups.Create(root, u"Groups", nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE);
    searches.Create(root, u"Searches", nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE);
    DWORD position = 0;
    for (const auto& group : m_groups) {
        if (!group)
            continue;
        const DWORD at = position++;
        CRegKey key;
        if (key.Create(groups, group->m_key, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE) != ERROR_SUCCESS ||
            !WriteRegText(key, u"Name", group->m_name) || !WriteRegDword(key, u"Ordering", at))
            continue;
        DWORD ordering = 0;
        for (const auto& query : group->m_queries)
            if (query)
                SaveQuery(searches, *query, group->m_key, ordering++);
    }
    if (m_lastRun) {
        m_lastRun->SetIdentity(m_lastRunId);
        SaveQuery(searches, *m_lastRun, kNoGroup, 0);
    }
    return DeleteStaleKeys(root);
}

bool CSearchListManager::DeleteStaleKeys(HKEY root)
{
    // A key that could not be read is kept as it is, and so are the profiles
    // of such a group: one bad value must not cost the user what is stored
    // beside it. Every other key the store does not hold goes.
    CRegKey groups, searches;
    if (groups.Open(root, u"Groups", KEY_READ | KEY_WRITE) != ERROR_SUCCESS ||
        searches.Open(root, u"Searches", KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return false;
    std::vector<CString> stale;
    const bool groupsEnded = EnumSubKeys(groups, 256, [&](const CString& name) {
        if (!FindGroup(name) && !Holds(m_unreadGroupKeys, name))
            stale.push_back(name);
    });
    for (const CString& name : stale)
        groups.RecurseDeleteKey(name);
    if (!groupsEnded)
        return false;
    stale.clear();
    const bool searchesEnded = EnumSubKeys(searches, 256, [&](const CString& name) {
        if (!FindQueryByID(name) && !Holds(m_unreadSearchKeys, name))
            stale.push_back(name);
    });
    for (const CString& name : stale)
        searches.RecurseDeleteKey(name);
    return searchesEnded;
}
