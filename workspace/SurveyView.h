// The open survey of the shown recording: a modeless, read-only survey
// window that follows the mode frames' current recording and owns the copy
// of the survey it shows. Tests: tests/test_survey_view.cpp.
#pragma once

#include <configeditor/DisplaySurveyWnd.h>
#include <project/ProjectListener.h>

#include <memory>

class QVXSorvaSession;

// A copy of the recording's study survey holding the recording's answers;
// null when the recording has no study.
std::unique_ptr<CSurveyConfig> MakeRecordingSurvey(const std::shared_ptr<QVXSorvaSession>& recording);

class CDisplaySurveyView : public ICurrentSession, public CDisplaySurveyWnd
{
public:
    explicit CDisplaySurveyView(CWnd* parent);
    // Takes the survey over and shows it (before the window exists, too).
    void ShowSurvey(std::unique_ptr<CSurveyConfig> survey, const CString& recordingName);
    void SetSessionGuid(const GUID& guid) override;
    // Done: the answers, then the dialog's OK; false when it stays open.
    bool Close();

private:
    std::unique_ptr<CSurveyConfig> m_copy;
};
