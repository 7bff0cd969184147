/*
 * Copies the survey of a recording's study, fills the copy with that recording's answers and shows
 * it in a window. A change of session builds a new copy through MakeRecordingSurvey and hands it
 * to ShowSurvey. The base window gets only a bare pointer, so m_copy has to stay alive for as long
 * as the window reads it.
 */
#include <workspace/SurveyView.h>

#include <workspace/NodeText_p.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

std::unique_ptr<CSurveyConfig> MakeRecordingSurvey(const std::shared_ptr<QVXSorvaSession>& recording)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CTavexStudy* study = recording && project ? project->FindStudyOfSession(recording->GetGUID()) : nullptr;
    if (!study)
        return nullptr;
    auto survey = std::make_unique<CSurveyConfig>(study->GetStudyConfig().m_survey);
    CArray<CBaseConfigItemAnswer> answers;
    for (const CBaseConfigItemAnswer& answer : recording->GetSurveyAnswers())
        answers.Add(answer);
    survey->SetAnswers(answers);
    return survey;
}

CDisplaySurveyView::CDisplaySurveyView(CWnd* parent)
    : CDisplaySurveyWnd(nullptr, parent, true, false, true, false, false)
{
}

void CDisplaySurveyView::ShowSurvey(std::unique_ptr<CSurveyConfig> survey, const CString& recordingName)
{
    // The window reads the old copy until it has the new one.
    std::unique_ptr<CSurveyConfig> old = std::move(m_copy);
    m_copy = std::move(survey);
    SetSurvey(m_copy.get());
    // Before the window is visible only the survey is set; ViewSurvey creates the window and sets
    // its caption afterwards.
    if (GetWidget() && GetWidget()->isVisible()) {
        BuildControls();
        SetWindowText((tavex::workspace::LoadText(IDS_SURVEY_VIEW_CAPTION) + u" - " + recordingName).GetString());
    }
}

void CDisplaySurveyView::SetSessionGuid(const GUID& guid)
{
    if (guid == GetSessionGuid() || guid == GUID_NULL)
        return;
    // The GUID is stored first, so that GetCurrentSession answers for the new recording.
    ICurrentSession::SetSessionGuid(guid);
    const std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
    if (std::unique_ptr<CSurveyConfig> survey = MakeRecordingSurvey(recording))
        ShowSurvey(std::move(survey), recording->GetName());
}

bool CDisplaySurveyView::Close()
{
    // When saving fails the window stays open and the entered answers stay in it.
    if (!SaveAnswers())
        return false;
    EndDialog(IDOK);
    return true;
}
