// The overview of one recording's reconciliation with a destination study.
// Constructing it runs the whole automatic reconciliation on a private copy
// of the caller's results and hands them back when that completes
// everything, so a caller may use it without ever showing it. DoModal shows
// its window (template 1029: a status and a Match button per category), or
// runs a script in its place when one is set (tests).
// Tests: tests/test_reconcile_dialog.cpp, tests/test_reconcile_windows.cpp.
#pragma once

#include <configeditor/ReconcileModel.h>

#include <array>
#include <functional>

class CDialog;
class QWidget;

inline constexpr INT_PTR kReconcileIdOk = 1;
inline constexpr INT_PTR kReconcileIdCancel = 2;

class CReconcileDlg
{
public:
    // Category order of both list arrays: marker definitions, marker
    // scores, task definitions, task scores. Nothing here is owned; the
    // lists and surveys must outlive the dialog.
    using Lists = std::array<const CStudyInfoItemList*, 4>;

    CReconcileDlg(const Lists& recordingLists, const Lists& studyLists, CReconcileResults* results,
                  const CSurveyConfig* recordingSurvey, const std::vector<CBaseConfigItemAnswer>* recordingAnswers,
                  const CSurveyConfig* studySurvey, UINT compareMask, int position, int count, const CString& studyName,
                  QWidget* parent);
    virtual ~CReconcileDlg() = default;
    CReconcileDlg(const CReconcileDlg&) = delete;
    CReconcileDlg& operator=(const CReconcileDlg&) = delete;

    // kReconcileIdOk when the caller's results now hold the dialog's.
    INT_PTR DoModal();

    // Copies of the caller's categories and its answers.
    CReconcileObject GetMarkerDefs() const { return m_callerResults->GetMarkerDefs(); }
    CReconcileObject GetMarkerScoreDefs() const { return m_callerResults->GetMarkerScoreDefs(); }
    CReconcileObject GetTaskDefs() const { return m_callerResults->GetTaskDefs(); }
    CReconcileObject GetTaskScoreDefs() const { return m_callerResults->GetTaskScoreDefs(); }
    std::vector<CBaseConfigItemAnswer> GetSurvey() const { return m_callerResults->GetSurvey(); }

    // What the dialog edits, and what it was built over (for the script
    // that stands in for the user).
    CReconcileResults& GetOwnResults() { return m_results; }
    const CStudyInfoItemList& GetRecordingList(int category) const { return *m_recordingLists.at(category); }
    const CStudyInfoItemList& GetStudyList(int category) const { return *m_studyLists.at(category); }
    int GetRecordingNumber() const { return m_recordingNumber; }
    int GetRecordingCount() const { return m_recordingCount; }
    const CString& GetStudyName() const { return m_studyName; }
    QWidget* GetParentWindow() const { return m_parent; }

    // The category buttons: each opens its matching window and keeps what
    // it confirms; the overview's labels and buttons follow.
    void OnMatchMarkerDefs();
    void OnMatchMarkerScores();
    void OnMatchTaskDefs();
    void OnMatchTaskScores();
    void OnMatchSurvey();
    void UpdateStatus();
    // Hands the results to the caller and ends the window with OK.
    void OnOK();
    // The overview's window while DoModal shows it.
    CDialog* GetWindow() const { return m_window; }

    // Stands in for the window: answers DoModal. Empty: no script.
    using ModalScript = std::function<INT_PTR(CReconcileDlg&)>;
    static void SetModalScript(ModalScript script);
    static int GetModalCount();

private:
    void AutoReconcile();
    void CopyResultsToCaller();
    void MatchCategory(int category);

    Lists m_recordingLists;
    Lists m_studyLists;
    CReconcileResults* m_callerResults;
    CReconcileResults m_results;
    const CSurveyConfig* m_recordingSurvey;
    const std::vector<CBaseConfigItemAnswer>* m_recordingAnswers;
    const CSurveyConfig* m_studySurvey;
    UINT m_compareMask;
    int m_recordingNumber;
    int m_recordingCount;
    CString m_studyName;
    QWidget* m_parent;
    CDialog* m_window = nullptr;
};
