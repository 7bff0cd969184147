// The program's answer to an analysis's EditOptions: the dialog the request
// names, preset from it and, after OK, read back into it.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <platform/win/ui/WindowHandles.h>

namespace tavex::analysis::dialogs {

namespace {

template <class Dialog> INT_PTR RunUnitDialog(Dialog& dialog, CAnalysisOptionsRequest& request)
{
    dialog.m_nUnit = request.unit;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        request.unit = dialog.m_nUnit;
    return result;
}

INT_PTR RunMouse(CAnalysisOptMouseDlg& dialog, CAnalysisOptionsRequest& request)
{
    dialog.m_nFilterFlags = request.filterFlags;
    dialog.m_nClickMask = request.clickMask;
    dialog.m_nModifierMask = request.modifierMask;
    dialog.m_nTextFlags = request.textFlags;
    dialog.m_strText = request.text;
    dialog.m_bSelectedApps = request.selectedApps;
    dialog.m_arrAppNames = request.names;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        request.filterFlags = dialog.m_nFilterFlags;
        request.clickMask = dialog.m_nClickMask;
        request.modifierMask = dialog.m_nModifierMask;
        request.textFlags = dialog.m_nTextFlags;
        request.text = dialog.m_strText;
        request.selectedApps = dialog.m_bSelectedApps;
        request.names = dialog.m_arrAppNames;
    }
    return result;
}

INT_PTR RunSurvey(CAnalysisOptSurveyDlg& dialog, CAnalysisOptionsRequest& request)
{
    dialog.m_arrQuestionTexts = request.questionTexts;
    dialog.m_arrQuestionStyles = request.questionStyles;
    dialog.m_arrChoiceCounts = request.choiceCounts;
    dialog.m_nSurveyType = request.surveyType;
    dialog.m_arrSelectedQuestions = request.selectedQuestions;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        request.selectedQuestions = dialog.m_arrSelectedQuestions;
    return result;
}

} // namespace

INT_PTR RunAnalysisOptionsDialog(CAnalysisOptionsRequest& request)
{
    HWND parent = tavex::win::WindowFromHandleNumber(request.parentWindow);
    ITavexHostProject* project = request.project;
    switch (request.dialog) {
    case EAnalysisOptionsDialog::TimeOnTask: {
        CAnalysisOptTimeOnTask dialog(parent);
        return RunUnitDialog(dialog, request);
    }
    case EAnalysisOptionsDialog::MaxTimeBetweenInputs: {
        CAnalysisOptMaxTimeDlg dialog(request.inputFlags, parent);
        const INT_PTR result = RunUnitDialog(dialog, request);
        if (result == IDOK)
            request.inputFlags = dialog.m_nInputFlags;
        return result;
    }
    case EAnalysisOptionsDialog::TimeWindows: {
        CAnalysisOptTimeWndDlg dialog(parent);
        dialog.m_nTextFlags = request.textFlags;
        dialog.m_strTitle = request.text;
        const INT_PTR result = RunUnitDialog(dialog, request);
        if (result == IDOK) {
            request.textFlags = dialog.m_nTextFlags;
            request.text = dialog.m_strTitle;
        }
        return result;
    }
    case EAnalysisOptionsDialog::TimeApplicationsOrPages: {
        CAnalysisOptTimeAppNWebDlg dialog(project, request.mode, parent);
        dialog.m_chosen = request.names;
        const INT_PTR result = RunUnitDialog(dialog, request);
        if (result == IDOK)
            request.names = dialog.m_chosen;
        return result;
    }
    case EAnalysisOptionsDialog::SurveyFrequency: {
        CAnalysisOptSurveyFreqDlg dialog(project, parent);
        return RunSurvey(dialog, request);
    }
    case EAnalysisOptionsDialog::SurveyAverage: {
        CAnalysisOptSurveyAverageDlg dialog(project, parent);
        return RunSurvey(dialog, request);
    }
    case EAnalysisOptionsDialog::Markers: {
        CAnalysisOptMarkerDlg dialog(project, request.localeID, request.mode, parent);
        dialog.m_bAllMarkers = request.allMarkers;
        dialog.m_nTypeMask = request.typeMask;
        dialog.m_nSubKind = request.subKind;
        dialog.m_nFilterFlags = request.filterFlags;
        dialog.m_arrCreators = request.creators;
        dialog.m_arrScores = request.scores;
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK) {
            request.allMarkers = dialog.m_bAllMarkers;
            request.typeMask = dialog.m_nTypeMask;
            request.subKind = dialog.m_nSubKind;
            request.filterFlags = dialog.m_nFilterFlags;
            request.creators = dialog.m_arrCreators;
            request.scores = dialog.m_arrScores;
        }
        return result;
    }
    case EAnalysisOptionsDialog::MouseMovement: {
        CAnalysisOptMouseMoveDlg dialog(project, parent);
        return RunMouse(dialog, request);
    }
    case EAnalysisOptionsDialog::MouseClicks: {
        CAnalysisOptMouseClicksDlg dialog(project, parent);
        return RunMouse(dialog, request);
    }
    case EAnalysisOptionsDialog::WebPageChanges: {
        CAnalysisOptBrowserDlg dialog(project, parent);
        dialog.SetSearchIn(request.searchIn);
        dialog.m_strText = request.text;
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK) {
            request.searchIn = dialog.GetSearchIn();
            request.text = dialog.m_strText;
        }
        return result;
    }
    }
    return -1;
}

void InstallAnalysisOptionsDialogs()
{
    SetAnalysisOptionsDialogHandler(&RunAnalysisOptionsDialog);
}

} // namespace tavex::analysis::dialogs
