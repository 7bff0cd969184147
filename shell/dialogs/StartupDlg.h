// The welcome dialog: a new project, an existing project (a recent one, the
// example project or a browsed file), or a new study configuration. It only
// collects the choice; the main frame carries it out.
// Tests: tests/test_startup_dlg.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/ui/Dialog.h>

class CStartupDlg : public CDialog
{
public:
    enum Action { Closed = 0, NewProject = 1, OpenProject = 2, NewConfiguration = 3 };

    explicit CStartupDlg(CWnd* parent = nullptr);
    ~CStartupDlg() override;

    // The recent projects listed; the application's unless set.
    void SetRecentProjectList(CRecentFileList* list) { m_recentList = list; }
    // Accepts 1, 2 or 3 as the preselected choice.
    bool SetInitialAction(int action);
    int GetAction() const { return m_action; }
    BOOL GetShowAgain() const { return m_showAgain; }
    const CString& GetChosenPath() const { return m_chosenPath; }
    int GetRecentIndex() const { return m_recentIndex; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void EnableProjectChoice(bool enable);
    void OnBrowse();
    void FillProjects(int select);
    bool IsChecked(int id) const;

    BOOL m_showAgain = TRUE;
    int m_action = 0;
    CString m_chosenPath;
    int m_recentIndex = -1;
    CStringArray m_recentPaths;
    HICON m_icons[4] = {};
    CRecentFileList* m_recentList = nullptr;
};
