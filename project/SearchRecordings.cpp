/*
 * Lets a search reach the open project's recordings through the ISearchRecording interfaces.
 * GetProjectSearchRecordings hands out one shared finder, whose FindSession looks a GUID up in the
 * current project and wraps the recording in an adapter. The adapter passes each question on to
 * the recording and keeps no data of its own.
 */
#include <project/SearchRecordings.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <config/StudyConfig.h>

namespace {

// Shares ownership of the recording, so it stays alive while a search holds the adapter. m_session
// is never null, as FindSession returns before wrapping an empty result.
class CSessionRecording : public ISearchRecording
{
public:
    explicit CSessionRecording(std::shared_ptr<QVXSorvaSession> session) : m_session(std::move(session)) {}

    CString GetName() override { return m_session->GetName(); }
    LONGLONG GetDuration() override { return m_session->GetDuration(false); }
    std::vector<CString> GetApplicationNames() override
    {
        const CStringArray& names = m_session->GetApplicationNames();
        std::vector<CString> out;
        out.reserve(static_cast<std::size_t>(names.GetSize()));
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            out.push_back(names[i]);
        return out;
    }
    bool FindTask(int taskId, ITavexEventTask** task) override { return m_session->FindTask(taskId, task); }
    CString GetStudyTaskName(int taskId) override
    {
        CString name;
        // Without a study configuration the name stays empty.
        if (const CStudyConfig* config = m_session->GetStudyConfig())
            config->GetTaskName(taskId, name);
        return name;
    }

private:
    std::shared_ptr<QVXSorvaSession> m_session;
};

} // namespace

std::shared_ptr<ISearchRecording> CProjectSearchRecordings::FindSession(const GUID& recording)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return nullptr;
    std::shared_ptr<QVXSorvaSession> session = project->FindSession(recording);
    if (!session)
        return nullptr;
    return std::make_shared<CSessionRecording>(std::move(session));
}

ISearchRecordings* GetProjectSearchRecordings()
{
    // Made on the first call and kept until the program ends; callers must not delete it.
    static CProjectSearchRecordings recordings;
    return &recordings;
}
