// The choice of the study that receives imported recordings, with the list
// of which recordings match the selected study and its configuration.
// Tests: tests/test_merge_dialogs.cpp.
#pragma once

#include <functional>

#include <configeditor/ConfigView.h>
#include <controls/ListControls.h>

#include <platform/win/ui/Dialog.h>

#include <memory>
#include <vector>

class CTavexStudy;
class QVXSorvaSession;

constexpr UINT IDD_IMPORT_RECONCILIATION = 1057;
constexpr int IDC_RECONCILE_WIDTH = 1790;
constexpr int IDC_RECONCILE_STUDIES = 1812;
constexpr int IDC_RECONCILE_RECORDINGS = 1813;
constexpr int IDC_RECONCILE_DETAILS = 1787;
constexpr int IDC_RECONCILE_VIEW_PLACE = 1782;
constexpr int IDC_RECONCILE_VIEW = 1783;

class CImportReconciliationDlg : public CDialog
{
public:
    // The arrays are the caller's and must outlive the dialog.
    CImportReconciliationDlg(const std::vector<CTavexStudy*>* candidates,
                             const std::vector<std::shared_ptr<QVXSorvaSession>>* imported,
                             const std::vector<CTavexStudy*>* studiesBefore, QWidget* parent);

    // Answers every run instead of the screen (tests), setting what OK would
    // set; empty restores the screen.
    using Script = std::function<INT_PTR(CImportReconciliationDlg&)>;
    static Script SetScript(Script script);
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The candidate chosen with OK; -1 otherwise.
    int m_selection = -1;

    CListCtrl& Studies() { return m_studies; }
    CListCtrl& Recordings() { return m_recordings; }
    CConfigView& View() { return m_view; }

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    int SelectedStudy() const;
    void FillDetails();
    void ApplyDetailsState();
    void FitFirstColumn(CListCtrl& list, int others);
    void KeepSelection();

    const std::vector<CTavexStudy*>* m_candidates;
    const std::vector<std::shared_ptr<QVXSorvaSession>>* m_imported;
    const std::vector<CTavexStudy*>* m_before;
    CListCtrl m_studies;
    CListCtrl m_recordings;
    CControlResizeListCtrlHeader m_studiesHeader;
    CControlResizeListCtrlHeader m_recordingsHeader;
    CConfigView m_view;
    int m_lastSelected = -1;
    bool m_viewCreated = false;
};
