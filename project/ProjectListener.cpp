/*
 * Detaches a dying listener from the project document and answers questions about a view's
 * recording from its stored GUID. Each lookup goes through the document afresh; a missing document
 * or the zero GUID ends it early with an empty pointer.
 */
#include <project/ProjectListener.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <cstring>

IProjectListener::~IProjectListener()
{
    // Never brings a destroyed document back to life.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
}

BOOL IProjectListener::OnProjectChanged(ProjectChangeInfo /*info*/)
{
    return TRUE;
}

bool ICurrentSession::IsCurrentSession(const GUID& guid) const
{
    return std::memcmp(&guid, &m_sessionGuid, sizeof(GUID)) == 0;
}

void ICurrentSession::SetSessionGuid(const GUID& guid)
{
    std::memcpy(&m_sessionGuid, &guid, sizeof(GUID));
}

std::shared_ptr<QVXSorvaSession> ICurrentSession::GetCurrentSession() const
{
    const CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || m_sessionGuid == GUID_NULL)
        return {};
    return project->FindSession(m_sessionGuid);
}
