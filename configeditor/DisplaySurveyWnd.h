// A survey shown for answering or for reference: each question with its
// answer (a choice list, choice boxes or a text field). The least the
// survey matching dialog needs. Tests: tests/test_reconcile_windows.cpp.
#pragma once

#include <config/SurveyConfig.h>

#include <platform/win/ui/Wnd.h>

#include <vector>

class CDisplaySurveyWnd : public CWnd
{
public:
    // The survey is not owned and must outlive the window.
    CDisplaySurveyWnd(CSurveyConfig* survey, bool readOnly);
    ~CDisplaySurveyWnd() override;
    BOOL Create(QWidget* parent, const QRect& rect, UINT id);
    // The controls' answers into the survey; true when they may be taken.
    bool ReadAnswers();

private:
    CSurveyConfig* m_survey;
    bool m_readOnly;
    std::vector<QWidget*> m_answers;
};
