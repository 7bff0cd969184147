// A survey as the participant sees it: a scrolling form built at run time
// with the instructions, then each question with its number, text and answer
// controls (a scale of radio buttons between two end labels, radio buttons,
// check boxes, a free-text box), optionally pre-set from the stored answers,
// and a Done (or Close) button with an optional Cancel button. Shown modally,
// modeless, or as a child window of another dialog.
// Tests: tests/test_display_survey.cpp.
#pragma once

#include <config/SurveyConfig.h>

#include <controls/Folding.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>

#include <memory>
#include <vector>

inline constexpr UINT IDD_DISPLAY_SURVEY = 10094;
inline constexpr int IDC_SURVEY_STATIC = 3029;
inline constexpr int IDC_SURVEY_FIRST_ANSWER = 3030;
inline constexpr int IDC_SURVEY_DONE = 3530;
inline constexpr int IDC_SURVEY_CANCEL = 3531;
inline constexpr int IDC_SURVEY_LAST_ANSWER_COMMAND = 3930;
// Posted to the main window when a survey window closes with Done: the main
// frame then closes the open survey view.
inline constexpr UINT WM_SURVEY_CLOSED = 0x8032;

class CSurveyArea;

class CDisplaySurveyWnd : public CDialog
{
public:
    struct QuesIDs {
        int question = 0;
        std::vector<int> ids;
    };

    // The survey is not owned and must outlive the window.
    CDisplaySurveyWnd(CSurveyConfig* survey, CWnd* parent, bool readOnly, bool hideAnswers, bool showDone,
                      bool showCancel, bool topMost);
    // The child-window form used by the survey matching dialog: no buttons.
    CDisplaySurveyWnd(CSurveyConfig* survey, bool readOnly);
    ~CDisplaySurveyWnd() override;

    // Modeless: the window on its own (Create) or as a child window of
    // another dialog placed at rect, with the control id.
    BOOL Create(CWnd* parent);
    BOOL Create(QWidget* parent, const QRect& rect, UINT id);

    // Keeps the stored survey when it is valid and equal to the new one.
    void SetSurvey(CSurveyConfig* survey);
    CSurveyConfig* GetSurvey() const { return m_survey; }
    void BuildControls();
    // Collects the answers; false keeps the window open. Preview windows
    // (read-only with the answers hidden) reset the survey's answers.
    bool SaveAnswers();
    // The same without telling the main window: the form hosted by another
    // dialog, whose OK takes the answers.
    bool ReadAnswers();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The form's parts, for owners and tests.
    const std::vector<QuesIDs>& GetQuestionControls() const { return m_questionControls; }
    CWindowScroller& GetScroller() { return m_scroller; }
    QWidget* GetFormWidget() const;

private:
    friend class CSurveyArea;
    void OnAnswerClicked(int id);
    bool CollectAnswers();
    void ScrollIntoView(QWidget* control);
    void ClearControls();
    QWidget* AnswerControl(int id) const;
    void EnsureArea();

    int m_maxTrackWidth = 0;
    CWindowScroller m_scroller;
    bool m_readOnly;
    bool m_hideAnswers;
    bool m_showDone;
    bool m_topMost;
    bool m_showCancel;
    bool m_child = false;
    CSurveyConfig* m_survey;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    QWidget* m_richEdit = nullptr;
    CFont m_normalFont;
    CFont m_instructionsFont;
    CFont m_headingFont;
    std::unique_ptr<CButton> m_done;
    std::unique_ptr<CButton> m_cancel;
    std::vector<QuesIDs> m_questionControls;
    std::unique_ptr<CSurveyArea> m_area;
};
