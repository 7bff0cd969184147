#include <project/TavexStudy.h>

#include <project/QVXSorvaSession.h>

#include <platform/com/Unknown.h>

#include <algorithm>

CTavexStudy::CTavexStudy()
{
    // A new folder starts modified; a new study does not.
    m_modified = false;
}

CTavexStudy::~CTavexStudy()
{
    m_subFolders.clear();
    m_graphs.clear();
}

ULONG CTavexStudy::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

ULONG CTavexStudy::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

bool CTavexStudy::IsModified() const
{
    if (CSorvaneSessionFolder::IsModified())
        return true;
    return std::any_of(m_subFolders.begin(), m_subFolders.end(),
                       [](const auto& folder) { return folder && folder->IsModified(); });
}

std::shared_ptr<QVXSorvaSession> CTavexStudy::FindSession(const GUID& guid) const
{
    if (auto session = CSorvaneSessionFolder::FindSession(guid))
        return session;
    for (const auto& folder : m_subFolders) {
        if (!folder)
            continue;
        if (auto session = folder->FindSession(guid))
            return session;
    }
    return {};
}

void CTavexStudy::GetAllSessions(std::vector<std::shared_ptr<QVXSorvaSession>>& sessions) const
{
    sessions = m_sessions;
    for (const auto& folder : m_subFolders) {
        if (!folder)
            continue;
        const auto held = folder->GetSessions();
        sessions.insert(sessions.end(), held.begin(), held.end());
    }
}

bool CTavexStudy::RemoveSession(const QVXSorvaSession* session, bool markModified)
{
    bool removed = CSorvaneSessionFolder::RemoveSession(session, false);
    for (auto it = m_subFolders.begin(); !removed && it != m_subFolders.end(); ++it) {
        if (*it)
            removed = (*it)->RemoveSession(session, false);
    }
    if (removed && markModified)
        m_modified = true;
    return removed;
}

void CTavexStudy::Close()
{
    CSorvaneSessionFolder::Close();
    for (const auto& folder : m_subFolders) {
        if (folder)
            folder->Close();
    }
}

bool CTavexStudy::AddSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder)
{
    m_subFolders.push_back(folder);
    m_modified = true;
    return true;
}

bool CTavexStudy::HasGraph(const IProjectClip* graph) const
{
    return std::any_of(m_graphs.begin(), m_graphs.end(), [graph](const auto& held) { return held.get() == graph; });
}
