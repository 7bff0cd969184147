#include <project/SorvaneSessionFolder.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <algorithm>

CSorvaneSessionFolder::~CSorvaneSessionFolder()
{
    for (const auto& session : m_sessions) {
        if (session)
            session->Unload();
    }
}

int CSorvaneSessionFolder::GetSessionCount() const
{
    return static_cast<int>(m_sessions.size());
}

void CSorvaneSessionFolder::AddSession(const std::shared_ptr<QVXSorvaSession>& session, bool markModified)
{
    m_sessions.push_back(session);
    if (markModified)
        m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Recordings);
}

void CSorvaneSessionFolder::Close()
{
    for (const auto& session : m_sessions) {
        if (session)
            session->Unload();
    }
}

void CSorvaneSessionFolder::SetName(LPCWSTR name, bool markModified)
{
    if (m_name == name)
        return;
    m_name = name;
    if (markModified)
        m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Folders);
}

bool CSorvaneSessionFolder::RemoveSession(const QVXSorvaSession* session, bool markModified)
{
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [session](const auto& held) { return held.get() == session; });
    if (found == m_sessions.end())
        return false;
    m_sessions.erase(found);
    if (markModified)
        m_modified = true;
    return true;
}

bool CSorvaneSessionFolder::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_sessions.begin(), m_sessions.end(),
                       [](const auto& session) { return session && session->IsModified(); });
}

std::shared_ptr<QVXSorvaSession> CSorvaneSessionFolder::FindSession(const GUID& guid) const
{
    for (const auto& session : m_sessions) {
        if (session && session->GetGUID() == guid)
            return session;
    }
    return {};
}
