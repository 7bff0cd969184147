/*
 * Adapts a CTavexStudy to the interface through which a graph definition asks for recordings,
 * survey and tasks. The methods pass each question on to the study and convert its containers to
 * vectors. BuildTaskGroups puts the adapter on the stack for one build, so the definition must not
 * hold on to it.
 */
#include <reporter/ReportStudy.h>

#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

bool CReportStudy::GetAllRecordings(std::vector<GUID>& recordings) const
{
    std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
    // On failure the caller's vector keeps its old contents; it is cleared only once the sessions
    // are there.
    if (!m_study->GetAllSessions(sessions))
        return false;
    recordings.clear();
    for (const auto& session : sessions) {
        if (session)
            recordings.push_back(session->GetGUID());
    }
    return true;
}

bool CReportStudy::HasRecording(const GUID& recording) const
{
    return m_study->FindSession(recording) != nullptr;
}

bool CReportStudy::SortRecordingsByName(std::vector<GUID>& recordings) const
{
    return m_study->SortSessionGuidsByName(recordings);
}

int CReportStudy::GetSurveyQuestionCount() const
{
    int count = 0;
    // GetSurveyOption is not const, hence the cast. A failed call counts as no questions, whatever
    // it left in count.
    if (FAILED(const_cast<CTavexStudy*>(m_study)->GetSurveyOption(0, &count)))
        return 0;
    return count;
}

bool CReportStudy::IsTaskInRecordings(LONG taskId, const std::vector<GUID>& recordings) const
{
    return m_study->IsTaskInSessions(taskId, recordings);
}

bool CReportStudy::GetTaskIdsUsedBy(std::vector<LONG>& ids, const std::vector<GUID>& recordings) const
{
    CArray<LONG, LONG> found;
    if (!m_study->GetTaskIdsUsedBy(found, recordings))
        return false;
    ids.clear();
    for (INT_PTR i = 0; i < found.GetSize(); ++i)
        ids.push_back(found[i]);
    return true;
}

void CReportStudy::GetTaskTexts(LONG taskId, CString& name, CString& description) const
{
    m_study->GetStudyConfig().GetTaskName(taskId, name);
    m_study->GetStudyConfig().GetTaskDescription(taskId, description);
}

bool BuildTaskGroups(CReportDefinition& definition, const CTavexStudy* study)
{
    // Without a study the old groups are cleared, so none from an earlier study remain.
    if (!study) {
        definition.ClearTaskGroups();
        return false;
    }
    const CReportStudy adapter(study);
    return definition.BuildTaskGroups(&adapter);
}
