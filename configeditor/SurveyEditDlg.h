// The survey question dialog: one custom question's kind (scale, select one,
// select one or more, free-text only), its text, its answers or its scale
// with the labels of both ends, and a free-text comment box. The kind, scale
// and labels last confirmed are offered for the next new question.
// Tests: tests/test_survey_page.cpp.
#pragma once

#include <config/SurveyConfig.h>

#include <platform/win/ui/Dialog.h>

inline constexpr UINT IDD_SURVEY_QUESTION = 10093;

class CSurveyEditDlg : public CDialog
{
public:
    enum Kind { Scale, SelectOne, SelectMany, FreeText };

    CSurveyEditDlg(CUserSurveyItem& question, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    Kind GetKind() const { return m_kind; }

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    void ChooseKind(Kind kind);
    void OnScaleEnd(bool first);
    void UpdateAnswerButtons();
    void AddAnswer();
    void EditAnswer(int row);
    void DeleteAnswer();
    void MoveAnswer(int delta);
    void OnEndEdit(int row, bool confirmed);
    int MarkedRow() const;
    void SaveSettings() const;
    class QTableWidget* Answers() const;

    CUserSurveyItem& m_question;
    CUserSurveyItem m_original;
    Kind m_kind = Scale;
    bool m_editing = false;
};
