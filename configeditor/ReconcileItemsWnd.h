// The window of one category's matching (template 1039): the recording's
// unmatched items, the study's items and the matched ones, with Match,
// Unmatch and (for tasks) Add. It drives a CReconcileStudyItemDlg; in
// markers-only mode it cannot be left before every marker type is matched.
// Tests: tests/test_reconcile_windows.cpp.
#pragma once

#include <configeditor/ReconcileMatching.h>

#include <platform/win/ui/Dialog.h>

enum class ReconcileKind { Markers, Scores, Tasks };

struct ReconcileItemTexts {
    CString importingLabel;
    CString destinationLabel;
    CString caption;
    UINT helpId = 0;
};

class CReconcileItemsWnd : public CDialog
{
public:
    CReconcileItemsWnd(CReconcileStudyItemDlg& model, ReconcileKind kind, const ReconcileItemTexts& texts,
                       bool markersOnly, CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    // Runs the automatic matching first (a category not matched before).
    void SetAutoMatch(bool run) { m_autoMatch = run; }
    void RefreshLists();

    // The process-wide switch of the unmatched-markers tip.
    static void SetShowUnmatchedTip(bool show = true);

protected:
    bool OnEvent(QEvent* event) override;

private:
    void FillImportingList();
    void FillDestinationList();
    void FillMatchedList();
    CString KeyOf(LONG id) const;
    int Selected(int listId) const;

    CReconcileStudyItemDlg& m_model;
    ReconcileKind m_kind;
    ReconcileItemTexts m_texts;
    bool m_markersOnly;
    bool m_autoMatch = true;
};
