// The survey matching dialog (template 1037): the recording's survey with
// its answers on the left for reference, the study's survey on the right
// where the answers the recording will carry are entered.
// Tests: tests/test_reconcile_windows.cpp.
#pragma once

#include <configeditor/DisplaySurveyWnd.h>

#include <platform/win/ui/Dialog.h>

#include <memory>
#include <vector>

class CReconcileSurvey : public CDialog
{
public:
    // startAnswers: the answers entered before (null for none).
    CReconcileSurvey(const CSurveyConfig& recordingSurvey, const std::vector<CBaseConfigItemAnswer>* recordingAnswers,
                     const CSurveyConfig& studySurvey, const std::vector<CBaseConfigItemAnswer>* startAnswers,
                     CWnd* parent, const CString& recordingName, const CString& studyName);
    ~CReconcileSurvey() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The right survey's answers.
    std::vector<CBaseConfigItemAnswer> GetAnswers() const;
    const CSurveyConfig& GetLeftSurvey() const { return m_left; }

private:
    CSurveyConfig m_left;
    CSurveyConfig m_right;
    std::unique_ptr<CDisplaySurveyWnd> m_leftWnd;
    std::unique_ptr<CDisplaySurveyWnd> m_rightWnd;
    CString m_recordingName;
    CString m_studyName;
};
