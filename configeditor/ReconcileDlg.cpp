/*
 * Matches a recording's markers, tasks, scores and survey to a study and passes the outcome to the
 * caller's results. The constructor does the automatic part on its own copy; DoModal then lets a
 * window or a script settle the rest. The script and the count of DoModal calls are static, so
 * they are shared by the dialogs in the process.
 */
#include <configeditor/ReconcileDlg.h>

#include <configeditor/ReconcileMatching.h>
#include <configeditor/ReconcileOverview_p.h>

#include <QApplication>

#include <utility>

namespace {

CReconcileDlg::ModalScript& Script()
{
    static CReconcileDlg::ModalScript script;
    return script;
}

int& ModalCount()
{
    static int count = 0;
    return count;
}

} // namespace

void CReconcileDlg::SetModalScript(ModalScript script)
{
    // Replacing the script also restarts the count, so it covers the calls made since then.
    Script() = std::move(script);
    ModalCount() = 0;
}

int CReconcileDlg::GetModalCount()
{
    return ModalCount();
}

// results must not be null, as it is copied at once. The position counts from 0 and the shown
// number from 1, so position 0 is recording 1.
CReconcileDlg::CReconcileDlg(const Lists& recordingLists, const Lists& studyLists, CReconcileResults* results,
                             const CSurveyConfig* recordingSurvey,
                             const std::vector<CBaseConfigItemAnswer>* recordingAnswers,
                             const CSurveyConfig* studySurvey, UINT compareMask, int position, int count,
                             const CString& studyName, QWidget* parent)
    : m_recordingLists(recordingLists), m_studyLists(studyLists), m_callerResults(results), m_results(*results),
      m_recordingSurvey(recordingSurvey), m_recordingAnswers(recordingAnswers), m_studySurvey(studySurvey),
      m_compareMask(compareMask), m_recordingNumber(position + 1), m_recordingCount(count), m_studyName(studyName),
      m_parent(parent)
{
    AutoReconcile();
}

void CReconcileDlg::AutoReconcile()
{
    CReconcileMarkerDefDlg markers(*m_recordingLists[0], *m_studyLists[0], m_results.IsMarkersOnly());
    CReconcileScoreDlg markerScores(*m_recordingLists[1], *m_studyLists[1]);
    CReconcileTaskDefDlg tasks(*m_recordingLists[2], *m_studyLists[2]);
    CReconcileScoreDlg taskScores(*m_recordingLists[3], *m_studyLists[3]);
    // The matching has to run before GetObject takes the outcomes below.
    for (CReconcileStudyItemDlg* category :
         std::initializer_list<CReconcileStudyItemDlg*>{&markers, &markerScores, &tasks, &taskScores})
        category->AutoMatch();
    m_results.SetMarkerDefs(markers.GetObject());
    m_results.SetMarkerScoreDefs(markerScores.GetObject());
    m_results.SetTaskDefs(tasks.GetObject());
    m_results.SetTaskScoreDefs(taskScores.GetObject());

    const bool recordingHasSurvey = m_recordingSurvey && m_recordingSurvey->GetType() != kSurveyTypeNone;
    // A study survey without questions asks for no answers either, or a
    // recording could never join that study.
    const bool studyHasSurvey =
        m_studySurvey && m_studySurvey->GetType() != kSurveyTypeNone && m_studySurvey->GetQuestionCount() > 0;
    if (!recordingHasSurvey) {
        // Without a recorded survey there is one default answer per study question: 5 questions
        // give 5. Both result sets get them, so the caller has them even if other categories stay
        // open.
        const std::vector<CBaseConfigItemAnswer> empty(
            m_studySurvey ? static_cast<std::size_t>(m_studySurvey->GetQuestionCount()) : 0);
        for (CReconcileResults* results : {&m_results, m_callerResults}) {
            results->SetSurveyDone();
            results->SetSurvey(empty);
        }
    } else if (!studyHasSurvey) {
        m_results.SetSurveyDone();
        m_callerResults->SetSurveyDone();
    } else if (m_recordingSurvey->IsSameSurvey(*m_studySurvey) && m_recordingAnswers) {
        // Kept in the dialog's own results; the caller receives these answers when
        // CopyResultsToCaller runs.
        m_results.SetSurvey(*m_recordingAnswers);
    }

    // An incomplete outcome stays private, except that a markers-only run still hands over its
    // marker definitions.
    if (m_results.IsComplete())
        CopyResultsToCaller();
    else if (m_results.IsMarkersOnly())
        m_callerResults->SetMarkerDefs(m_results.GetMarkerDefs());
}

void CReconcileDlg::CopyResultsToCaller()
{
    m_callerResults->SetMarkerDefs(m_results.GetMarkerDefs());
    m_callerResults->SetMarkerScoreDefs(m_results.GetMarkerScoreDefs());
    m_callerResults->SetTaskDefs(m_results.GetTaskDefs());
    m_callerResults->SetTaskScoreDefs(m_results.GetTaskScoreDefs());
    m_callerResults->SetSurvey(m_results.GetSurvey());
}

INT_PTR CReconcileDlg::DoModal()
{
    // Counted before anything can return, so cancelled calls are included.
    ++ModalCount();
    if (!Script()) {
        // Without a widget application no window can show: nobody answers.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return kReconcileIdCancel;
        return RunOverviewWindow(*this, m_window);
    }
    const INT_PTR result = Script()(*this);
    // With another answer, what the script changed stays in the dialog's own results.
    if (result == kReconcileIdOk)
        CopyResultsToCaller();
    return result;
}
