// Save Search Profile As: the user picks a group and a name, and a copy of
// the editor's query goes into that group of the profile store. Add Group:
// a new group under a name the user types (two groups may share a name).
// Tests: tests/test_save_search_dialogs.cpp.
#pragma once

#include <search/ui/SearchListBox.h>

#include <platform/win/ui/Dialog.h>

class CQueryArray;

namespace tavex::search::ui {
constexpr UINT IDD_SAVE_SEARCH_AS = 607;
constexpr UINT IDD_ADD_GROUP = 608;
constexpr int IDC_SAVE_ADD_GROUP = 1129;
constexpr int IDC_SAVE_GROUPS = 1105;
constexpr int IDC_SAVE_IN = 1131;
constexpr int IDC_SAVE_NAME = 1124;
constexpr int IDC_ADD_GROUP_NAME = 1133;
constexpr UINT IDI_SEARCH_GROUP = 603;
} // namespace tavex::search::ui

class CAddGroupDlg : public CDialog
{
public:
    explicit CAddGroupDlg(CWnd* parent = nullptr);
    // The new group's key after OK; empty before.
    const CString& GetGroupKey() const { return m_key; }
    void OnOK() override;

private:
    CString m_key;
};

class CSaveNewSearchDlg : public CDialog
{
public:
    // query may be null; it is not owned, and Save renames it and gives it a
    // new identity, shared with the saved copy.
    CSaveNewSearchDlg(CQueryArray* query, CWnd* parent = nullptr);
    const CString& GetInitialGroup() const { return m_initialGroup; }
    tavex::search::ui::CSearchListBox& GetList() { return m_list; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // The store's groups, without counts; the initial group current, else row 0.
    void FillGroups();
    void ShowCurrentGroup();
    void OnAddGroup();

    tavex::search::ui::CSearchListBox m_list;
    CQueryArray* m_query;
    CString m_initialGroup;
};
