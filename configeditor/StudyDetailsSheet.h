// The study details sheet: name and description, task, marker and survey
// definitions of a study, in the configuration editor (to edit or only to
// view) or for a study of the open project. Pages read the study when first
// shown and write back on OK only what changed. Tests: tests/test_study_sheet.cpp.
#pragma once

#include <config/StudyConfig.h>
#include <config/SurveyConfig.h>
#include <configeditor/DefinitionLists.h>
#include <configeditor/ScoreScaleList.h>
#include <configeditor/StudyDetailsMode.h>
#include <controls/QVXButton.h>

#include <platform/win/Archive.h>
#include <platform/win/ui/PropertySheet.h>

#include <memory>

class CConfigView;
class CStudyDetailsPropertySheet;

// What every page of the sheet shares: the owner view or the sheet's study.
class CStudyDetailsPageBase : public CPropertyPage
{
public:
    CStudyDetailsPageBase(UINT templateId, CConfigView* view, CStudyDetailsPropertySheet* sheet, UINT helpWithView,
                          UINT helpProject);
    StudyDetailsMode GetMode() const;
    CStudyConfig* GetStudy() const;
    UINT GetHelpId() const { return m_helpId; }
    BOOL OnSetActive() override;
    bool WasShown() const { return m_shown; }

protected:
    // The page's first showing: it reads the study here.
    virtual void OnFirstShow() {}
    CConfigView* m_view;
    CStudyDetailsPropertySheet* m_owner;
    UINT m_helpId;
    bool m_shown = false;
};

class CStudyDetailsDescriptionPage : public CStudyDetailsPageBase
{
public:
    CStudyDetailsDescriptionPage(CConfigView* view, CStudyDetailsPropertySheet* sheet);
    BOOL OnApply() override;

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;
    void OnFirstShow() override;

private:
    void CheckNameTaken();
};

// The task and marker pages: their score scales (their definition lists
// are still to come).
class CStudyDetailsScorePageBase : public CStudyDetailsPageBase
{
public:
    CStudyDetailsScorePageBase(UINT templateId, CConfigView* view, CStudyDetailsPropertySheet* sheet, UINT helpWithView,
                               UINT helpProject, ScoreScaleKind kind);
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CScoreScaleList& GetScoreList() { return m_scores; }

protected:
    void OnFirstShow() override;
    // Five buttons of the page from the ids, with their icons (add, edit,
    // remove, up, down); a zero id is left out.
    void SetButtonIcons(QVXCtrl::QVXIconButton* buttons, const int* ids, int count);
    CScoreScaleList m_scores;
    QVXCtrl::QVXIconButton m_scoreButtons[3];
    QVXCtrl::QVXIconButton m_listButtons[5];
};
// The task definitions with the success score; shows which markers start
// and end a task. DefinitionPages.cpp; tests: tests/test_task_list.cpp.
class CStudyDetailsTaskPage : public CStudyDetailsScorePageBase
{
public:
    static constexpr int kList = 11084;
    static constexpr int kMarkersText = 11130;
    CStudyDetailsTaskPage(CConfigView* view, CStudyDetailsPropertySheet* sheet);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void AddTask();
    void EditTask();
    void DeleteTask();
    void UpdateButtons();
    void SetTasksChanged() { m_tasksChanged = true; }
    void SetNewIdentity() { m_newIdentity = true; }
    CTaskListCtrl& GetTaskList() { return m_list; }

protected:
    void OnFirstShow() override;

private:
    CTaskListCtrl m_list;
    bool m_tasksChanged = false;
    bool m_newIdentity = false;
};

// The marker definitions with the marker score. DefinitionPages.cpp;
// tests: tests/test_marker_list.cpp.
class CStudyDetailsMarkerPage : public CStudyDetailsScorePageBase
{
public:
    static constexpr int kList = 11092;
    CStudyDetailsMarkerPage(CConfigView* view, CStudyDetailsPropertySheet* sheet);
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void AddMarker();
    void EditMarker();
    void DeleteMarker();
    void UpdateButtons();
    void SetDefinitionsChanged() { m_definitionsChanged = true; }
    void SetMarkersAddedOrDeleted() { m_addedOrDeleted = true; }
    CMarkerListCtrl& GetMarkerList() { return m_list; }

protected:
    void OnFirstShow() override;

private:
    bool IsFull() const;
    CMarkerListCtrl m_list;
    bool m_definitionsChanged = false;
    bool m_addedOrDeleted = false;
};
// The satisfaction survey: none, the standard usability scale or custom
// questions, with instructions; previews as the participant sees it.
// SurveyPage.cpp; tests: tests/test_survey_page.cpp.
class CSurveyPage : public CStudyDetailsPageBase
{
public:
    CSurveyPage(CConfigView* view, CStudyDetailsPropertySheet* sheet);
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsSurveyModified() const { return m_modified; }

protected:
    void OnFirstShow() override;
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    CSurveyConfig& Working();
    void SetSurveyModified();
    void ApplyInclude();
    void ChooseStandard();
    void ChooseCustom();
    void UpdateCustomButtons();
    void FillList(int id, const CSurveyConfig& survey);
    void EditQuestion();
    void AddQuestion();
    void DeleteQuestion();
    void MoveQuestion(int delta);
    void Preview(CSurveyConfig& survey);
    int SelectedRow() const;

    CSurveyConfig m_standard;
    bool m_modified = false;
};

class CStudyDetailsPropertySheet : public CPropertySheet
{
public:
    // The configuration editor's form.
    CStudyDetailsPropertySheet(CConfigView* view, CWnd* parent);
    // A study of the project, with the names its studies use.
    CStudyDetailsPropertySheet(CStudyConfig* study, CWnd* parent, const CStringArray* studyNames);
    ~CStudyDetailsPropertySheet() override;

    void SetMode(StudyDetailsMode mode);
    StudyDetailsMode GetMode() const { return m_mode; }
    CStudyConfig* GetStudyConfig() const { return m_study; }
    bool HasStudyNames() const { return m_names != nullptr; }
    const CStringArray* GetStudyNames() const { return m_names; }
    CSurveyConfig& GetWorkingSurvey() { return *m_survey; }
    CStudyDetailsDescriptionPage& GetDescriptionPage() { return m_description; }

private:
    void AddPages();
    CConfigView* m_view;
    CStudyConfig* m_study;
    const CStringArray* m_names;
    std::unique_ptr<CSurveyConfig> m_survey;
    StudyDetailsMode m_mode = StudyDetailsMode::Setup;
    UINT m_captionId;
    CStudyDetailsDescriptionPage m_description;
    CStudyDetailsTaskPage m_tasks;
    CStudyDetailsMarkerPage m_markers;
    CSurveyPage m_surveyPage;
};
