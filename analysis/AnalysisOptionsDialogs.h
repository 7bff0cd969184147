// The hand-over to the analyses' options dialogs. The dialogs come with the
// program's other dialogs; until one is installed (by the program, or by a
// test standing in for the user) EditOptions answers E_NOTIMPL. An analysis
// fills the request from its options, the handler runs the dialog and
// answers IDOK (the analysis then takes the values back), IDCANCEL, or -1
// when the dialog could not be shown.
#pragma once

#include <interfaces/AnalysisStudy.h>

#include <platform/win/CString.h>

#include <functional>
#include <vector>

enum class EAnalysisOptionsDialog {
    TimeOnTask,
    TimeApplicationsOrPages,
    TimeWindows,
    MaxTimeBetweenInputs,
    SurveyFrequency,
    SurveyAverage,
    Markers,
    MouseMovement,
    MouseClicks,
    WebPageChanges,
};

struct CAnalysisOptionsRequest {
    EAnalysisOptionsDialog dialog = EAnalysisOptionsDialog::TimeOnTask;
    ULONG localeID = 0;
    // The parent window's handle, 0 for none.
    LONGLONG parentWindow = 0;
    ITavexHostProject* project = nullptr;
    // Markers: 0 scores, 1 count, 2 score distribution, 3 type distribution;
    // applications-or-pages: 0 applications, 1 web pages.
    int mode = 0;

    int unit = 0;
    int textFlags = 0;
    int inputFlags = 0;
    CString text;
    // Chosen applications or web pages.
    std::vector<CString> names;
    bool selectedApps = false;

    int filterFlags = 0;
    int clickMask = 0;
    int modifierMask = 0;

    int subKind = 0;
    DWORD typeMask = 0;
    bool allMarkers = true;
    std::vector<CString> creators;
    std::vector<int> scores;

    int searchIn = 0;

    std::vector<CString> questionTexts;
    std::vector<int> questionStyles;
    std::vector<ULONG> choiceCounts;
    int surveyType = 0;
    std::vector<CString> selectedQuestions;
};

using AnalysisOptionsDialogHandler = std::function<INT_PTR(CAnalysisOptionsRequest&)>;

// An empty handler removes the installed one.
void SetAnalysisOptionsDialogHandler(AnalysisOptionsDialogHandler handler);

namespace tavex::analysis {

// The parent handle of an EditOptions VARIANT: it counts only as VT_I4 or VT_I8.
LONGLONG ParentWindowOf(const VARIANT& parent);

// E_NOTIMPL without a handler, S_OK after IDOK, S_FALSE after IDCANCEL,
// E_FAIL otherwise.
HRESULT RunOptionsDialog(CAnalysisOptionsRequest& request);

} // namespace tavex::analysis
