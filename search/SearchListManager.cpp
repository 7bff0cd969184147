// The profile store's operations on groups, profiles, the default and the
// last run. Loading, saving and the presets are in SearchListStore.cpp.
#include <search/SearchListManager.h>

#include <resources/manager/search_ids.h>

#include <platform/win/StringTable.h>

#include <algorithm>
#include <mutex>

namespace {

std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}

CSearchListManager*& InstancePointer()
{
    static CSearchListManager* instance = nullptr;
    return instance;
}

bool SameKey(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

// Moves the item at from to to within items.
template <class T> void MoveItem(std::vector<T>& items, int from, int to)
{
    if (from == to)
        return;
    T item = std::move(items[static_cast<std::size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}

int Clamp(long long position, int count)
{
    return static_cast<int>(std::clamp<long long>(position, 0, std::max(count - 1, 0)));
}

} // namespace

CSearchListManager& CSearchListManager::Instance()
{
    CSearchListManager*& instance = InstancePointer();
    if (!instance) {
        std::lock_guard<std::mutex> hold(InstanceLock());
        if (!instance)
            instance = new CSearchListManager;
    }
    return *instance;
}

void CSearchListManager::DeleteInstance()
{
    std::lock_guard<std::mutex> hold(InstanceLock());
    delete InstancePointer();
    InstancePointer() = nullptr;
}

CSearchListManager::CSearchListManager() : m_lastRunId(kLastRunID) {}

CSearchListManager::~CSearchListManager()
{
    DeleteAll();
}

// ---- listeners ----

bool CSearchListManager::AddListener(CSearchListManagerListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    return true;
}

bool CSearchListManager::RemoveListener(CSearchListManagerListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    return true;
}

bool CSearchListManager::NotifyListeners(DWORD flags)
{
    if (!m_notify)
        return true;
    const std::size_t count = m_listeners.size();
    for (std::size_t i = 0; i < count && i < m_listeners.size(); ++i)
        m_listeners[i]->OnSearchListChanged(flags);
    return true;
}

// ---- groups ----

void CSearchListManager::GetGroupAt(int index, CString* name, CString* key) const
{
    const CGroupInfo& group = *m_groups.at(static_cast<std::size_t>(index));
    if (name)
        *name = group.m_name;
    if (key)
        *key = group.m_key;
}

CSearchListManager::CGroupInfo* CSearchListManager::FindGroup(const CString& key) const
{
    for (const auto& group : m_groups)
        if (group && SameKey(group->m_key, key))
            return group.get();
    return nullptr;
}

CSearchListManager::CGroupInfo* CSearchListManager::FindGroupByName(const CString& name) const
{
    for (const auto& group : m_groups)
        if (group && SameKey(group->m_name, name))
            return group.get();
    return nullptr;
}

int CSearchListManager::GetGroupQueryCount(const CString& key) const
{
    const CGroupInfo* group = FindGroup(key);
    return group ? static_cast<int>(group->m_queries.size()) : -1;
}

bool CSearchListManager::GetGroupQueryAt(int index, const CString& key, CQueryArray** query) const
{
    const CGroupInfo* group = FindGroup(key);
    if (!group)
        return false;
    *query = group->m_queries.at(static_cast<std::size_t>(index)).get();
    return true;
}

bool CSearchListManager::AddGroup(const CString& key, const CString& name)
{
    if (FindGroup(key))
        return false;
    auto group = std::make_unique<CGroupInfo>();
    group->m_key = key;
    group->m_name = name;
    m_groups.push_back(std::move(group));
    NotifyListeners(kGroupAdded);
    return true;
}

bool CSearchListManager::RenameGroup(const CString& key, const CString& name)
{
    CGroupInfo* group = FindGroup(key);
    if (!group)
        return false;
    group->m_name = name;
    NotifyListeners(kGroupRenamed);
    return true;
}

bool CSearchListManager::DeleteGroup(const CString& key)
{
    if (key.IsEmpty())
        return false;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (*it && SameKey((*it)->m_key, key)) {
            m_groups.erase(it);
            NotifyListeners(kGroupDeleted);
            return true;
        }
    }
    return false;
}

bool CSearchListManager::MoveGroup(const CString& key, int delta)
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&](const auto& group) { return group && SameKey(group->m_key, key); });
    if (found == m_groups.end())
        return false;
    const int from = static_cast<int>(found - m_groups.begin());
    MoveItem(m_groups, from, Clamp(static_cast<long long>(from) + delta, GetGroupCount()));
    NotifyListeners(kGroupMoved);
    return true;
}

// ---- profiles ----

CQueryArray* CSearchListManager::FindQueryByID(const CString& id, bool excludeLastRun) const
{
    if (m_lastRun && SameKey(m_lastRun->GetIdentity(), id))
        return excludeLastRun ? nullptr : m_lastRun.get();
    for (const auto& group : m_groups) {
        if (!group)
            continue;
        for (const auto& query : group->m_queries)
            if (query && SameKey(query->GetIdentity(), id))
                return query.get();
    }
    return nullptr;
}

bool CSearchListManager::FindQuery(const CString& id, CQueryArray** query) const
{
    const CString& wanted = (id == m_lastRunId && !m_lastRunRef.IsEmpty()) ? m_lastRunRef : id;
    *query = FindQueryByID(wanted, false);
    return *query != nullptr;
}

CSearchListManager::CGroupInfo* CSearchListManager::GroupOfQuery(const CString& id, int* position) const
{
    for (const auto& group : m_groups) {
        if (!group)
            continue;
        for (std::size_t i = 0; i < group->m_queries.size(); ++i) {
            if (group->m_queries[i] && SameKey(group->m_queries[i]->GetIdentity(), id)) {
                if (position)
                    *position = static_cast<int>(i);
                return group.get();
            }
        }
    }
    return nullptr;
}

bool CSearchListManager::GetQueryGroupKey(const CString& id, CString* key) const
{
    *key = kNoGroup;
    const CGroupInfo* group = GroupOfQuery(id, nullptr);
    if (!group)
        return false;
    *key = group->m_key;
    return true;
}

bool CSearchListManager::AddQueryToGroup(CQueryArray* query, const CString& key)
{
    if (CGroupInfo* group = FindGroup(key)) {
        for (const auto& held : group->m_queries)
            if (held && SameKey(held->GetIdentity(), query->GetIdentity()))
                return false;
        if (!MakeUniqueName(*query, *group))
            return false;
        group->m_queries.emplace_back(query);
    } else {
        m_lastRun.reset(query);
    }
    NotifyListeners(kQueryAdded);
    return true;
}

bool CSearchListManager::UpdateQuery(const CString& id, const CQueryArray& query)
{
    CQueryArray* found = FindQueryByID(id);
    if (!found)
        return false;
    *found = query;
    NotifyListeners(kQueryUpdated);
    return true;
}

bool CSearchListManager::DeleteQuery(const CString& id)
{
    if (id.IsEmpty())
        return false;
    int position = 0;
    CGroupInfo* group = GroupOfQuery(id, &position);
    if (!group)
        return false;
    group->m_queries.erase(group->m_queries.begin() + position);
    NotifyListeners(kQueryDeleted);
    return true;
}

bool CSearchListManager::MoveQuery(const CString& id, int delta)
{
    int position = 0;
    CGroupInfo* group = GroupOfQuery(id, &position);
    if (!group)
        return false;
    MoveItem(group->m_queries, position,
             Clamp(static_cast<long long>(position) + delta, static_cast<int>(group->m_queries.size())));
    NotifyListeners(kQueryMoved);
    return true;
}

bool CSearchListManager::MoveQueryToGroup(const CString& id, const CString& key)
{
    int position = 0;
    CGroupInfo* from = GroupOfQuery(id, &position);
    CGroupInfo* to = FindGroup(key);
    if (!from || !to)
        return false;
    std::unique_ptr<CQueryArray> query = std::move(from->m_queries[static_cast<std::size_t>(position)]);
    from->m_queries.erase(from->m_queries.begin() + position);
    to->m_queries.push_back(std::move(query));
    NotifyListeners(kQueryMovedToGroup);
    return true;
}

bool CSearchListManager::MakeUniqueName(CQueryArray& query, const CGroupInfo& group) const
{
    const CString original = query.GetName();
    CString candidate = original;
    const auto taken = [&](const CString& name) {
        return std::any_of(group.m_queries.begin(), group.m_queries.end(),
                           [&](const auto& held) { return held && SameKey(held->GetName(), name); });
    };
    for (int counter = 1; taken(candidate); ++counter)
        candidate.Format(u"%s (%d)", original.GetString(), counter);
    if (candidate != original)
        query.SetName(candidate);
    return true;
}

// ---- default and last run ----

CQueryArray* CSearchListManager::GetDefaultQuery() const
{
    // An empty reference is "no default profile", not a query without an
    // identity.
    return m_defaultRef.IsEmpty() ? nullptr : FindQueryByID(m_defaultRef);
}

bool CSearchListManager::SetDefaultQuery(const CString* id)
{
    if (id && !FindQueryByID(*id))
        return false;
    m_defaultRef = id ? *id : CString();
    NotifyListeners(kDefaultChanged);
    return true;
}

bool CSearchListManager::SetLastRunQuery(const CQueryArray& query)
{
    const CQueryArray* saved = FindQueryByID(query.GetIdentity(), true);
    if (!m_lastRun)
        m_lastRun = std::make_unique<CQueryArray>();
    // The last run might be the query itself: keep what is needed first.
    const CString id = query.GetIdentity();
    m_lastRun->Copy(query, false);
    m_lastRunRef = id;
    const LPCWSTR lastSearch = FindStringResource(IDS_SEARCH_LAST_SEARCH);
    m_lastRun->SetName(lastSearch ? CString(lastSearch) : CString());
    if (saved)
        m_lastRun->SetIdentity(m_lastRunId);
    NotifyListeners(kLastRunSet);
    return true;
}

CString CSearchListManager::GetLastRunQueryID()
{
    if (!FindQueryByID(m_lastRunRef))
        m_lastRunRef = m_lastRunId;
    return m_lastRunRef;
}

void CSearchListManager::DeleteAll()
{
    m_lastRun.reset();
    m_groups.clear();
    NotifyListeners(kAllDeleted);
}
