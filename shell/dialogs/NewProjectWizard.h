// The new-project wizard's two pages: the project's name and folder (with
// the created-in box that shows the folder shortened but copies it whole),
// then the recordings to import. Tests: tests/test_new_project_wizard.cpp.
#pragma once

#include <controls/QVXButton.h>

#include <platform/win/Archive.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/PropertySheet.h>
#include <platform/win/ui/ToolTipCtrl.h>

class CGlobalConfig;
class CNewProjectWizardName;

// The created-in box: copying puts the page's full folder on the clipboard.
class CMyCopyEdit : public CEdit
{
public:
    explicit CMyCopyEdit(CNewProjectWizardName* page) : m_page(page) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    CNewProjectWizardName* m_page;
};

class CNewProjectWizardName : public CPropertyPage
{
public:
    explicit CNewProjectWizardName(CGlobalConfig* config);
    ~CNewProjectWizardName() override;

    const CString& GetProjectName() const { return m_projectName; }
    const CString& GetFullFolder() const { return m_fullFolder; }
    // The folder box's text.
    CString GetFolderText() const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void ApplyButtonRule();
    void UpdateCreatedIn(const CString& folder);
    void OnBrowse();
    bool CheckName();

    CString m_projectName;
    CString m_fullFolder;
    CGlobalConfig* m_config;
    CMyCopyEdit m_createdIn{this};
    QVXCtrl::QVXIconButton m_browse;
    CToolTipCtrl m_toolTip;
};

class CNewProjectWizardImport : public CPropertyPage
{
public:
    CNewProjectWizardImport();
    ~CNewProjectWizardImport() override;

    // The recordings in list order; false when memory runs out.
    bool GetRecordings(CStringArray& recordings) const;
    // The name page whose folder is added to the history on Finish.
    void SetNamePage(CNewProjectWizardName* page, CGlobalConfig* config)
    {
        m_namePage = page;
        m_config = config;
    }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void ApplyButtonRule();
    void UpdateExtent();
    void OnAdd();
    void OnRemove();
    CListBox* List();

    CStringArray m_recordings;
    CListBox m_list;
    CToolTipCtrl m_toolTip;
    CNewProjectWizardName* m_namePage = nullptr;
    CGlobalConfig* m_config = nullptr;
};
