// Organize Search Profiles: groups and profiles moved up and down, a profile
// moved to another group, deleted, renamed, groups added, the default chosen,
// profile files imported and exported; every change goes straight to the
// store. Move Search To Group and Rename serve it.
// Tests: tests/test_organize_search_dialogs.cpp.
#pragma once

#include <search/ui/SearchListBox.h>

#include <controls/CustomToolBar.h>
#include <controls/QVXButton.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/ListBox.h>

namespace tavex::search::ui {
constexpr UINT IDD_ORGANIZE_SEARCHES = 603;
constexpr UINT IDD_MOVE_SEARCH = 605;
constexpr UINT IDD_RENAME_SEARCH = 606;
constexpr int IDC_ORGANIZE_TOOLBAR_PLACE = 1299;
constexpr int IDC_ORGANIZE_LIST = 1105;
constexpr int IDC_ORGANIZE_IMPORT = 1121;
constexpr int IDC_ORGANIZE_EXPORT = 1122;
constexpr int IDC_ORGANIZE_EXPORT_ALL = 1138;
constexpr int IDC_ORGANIZE_SET_DEFAULT = 1448;
constexpr UINT ID_ORGANIZE_MOVE_UP = 1292;
constexpr UINT ID_ORGANIZE_MOVE_DOWN = 1293;
constexpr UINT ID_ORGANIZE_MOVE_TO_GROUP = 1294;
constexpr UINT ID_ORGANIZE_DELETE = 1295;
constexpr UINT ID_ORGANIZE_RENAME = 1296;
constexpr UINT ID_ORGANIZE_ADD_GROUP = 1297;
constexpr int IDC_MOVE_GROUPS = 1126;
constexpr int IDC_RENAME_LABEL = 1182;
constexpr int IDC_RENAME_NAME = 1124;
} // namespace tavex::search::ui

class CMoveSearchDlg : public CDialog
{
public:
    explicit CMoveSearchDlg(const CString& identity, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_identity;
    CListBox m_groups;
};

class CRenameSearchDlg : public CDialog
{
public:
    // kind: 842 (a search) or 843 (a group).
    CRenameSearchDlg(UINT kind, const CString& name, CWnd* parent = nullptr);
    const CString& GetNewName() const { return m_newName; }
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    UINT m_kind;
    CString m_name;
    CString m_newName;
};

class COrganizeFavoriteSearchesDlg : public CDialog
{
public:
    explicit COrganizeFavoriteSearchesDlg(CWnd* parent = nullptr);
    tavex::search::ui::CSearchListBox& GetList() { return m_list; }
    QVXCtrl::QVXCustomToolBar& GetToolBar() { return m_toolbar; }
    // The default name offered for exporting the row's text.
    static CString ExportFileName(const CString& text);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    // The current row's node, or null.
    QVXCtrl::QVXGroupListBox::Node* Current() const;
    void Move(int delta);
    void MoveToGroup();
    void Delete();
    void Rename();
    void AddGroup();
    void SetDefault();
    void Import();
    void Export();
    void ExportAll();
    // Refills and selects the row that was selected before.
    void RefillKeepingRow();
    void Tell(const CString& text);

    tavex::search::ui::CSearchListBox m_list;
    QVXCtrl::QVXImageList m_images;
    QVXCtrl::QVXImageList m_disabledImages;
    QVXCtrl::QVXCustomToolBar m_toolbar;
};
