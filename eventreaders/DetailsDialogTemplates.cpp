// The English template of the marker details dialog.
#include <eventreaders/MarkerDetailsDlg.h>
#include <eventreaders/TaskDetailsDlg.h>

#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Static.h>

#include <mutex>

namespace tavex::eventreaders {

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;

DialogTemplate MarkerDetails()
{
    DialogTemplate t{IDD_MARKER_DETAILS, u"Marker Details", u"MS Shell Dlg", 8, kDialogStyle, 202, 324, {}};
    t.items = {
        {-1, u"STATIC", u"&Name:", kLabel, 7, 9, 60, 8},
        {IDC_MARKER_NAME, u"ComboBox", u"", kTab | CBS_DROPDOWN | WS_VSCROLL, 70, 7, 125, 80},
        {-1, u"STATIC", u"&Folder:", kLabel, 7, 27, 60, 8},
        {IDC_ANNOTATION_FOLDER, u"ComboBox", u"", kTab | CBS_DROPDOWN | WS_VSCROLL, 70, 25, 105, 80},
        {IDC_BROWSE_FOLDER, u"BUTTON", u"...", kButton, 179, 25, 16, 13},
        {-1, u"STATIC", u"T&ype - definition:", kLabel, 7, 45, 62, 8},
        {IDC_MARKER_TYPE, u"ComboBox", u"", kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 43, 125, 120},
        {-1, u"STATIC", u"&Score:", kLabel, 7, 63, 60, 8},
        {IDC_MARKER_SCORE, u"ComboBox", u"", kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 61, 125, 120},
        {-1, u"STATIC", u"Te&xt note:", kLabel, 7, 80, 60, 8},
        {IDC_TEXT_NOTE, u"EDIT", u"", kTab | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 7, 91, 188, 70},
        {-1, u"BUTTON", u"Time", kChild | BS_GROUPBOX | WS_GROUP, 7, 166, 188, 52},
        {-1, u"STATIC", u"Marker &point:", kLabel, 15, 180, 60, 8},
        {IDC_MARKER_TIME, u"EDIT", u"", kTab | WS_BORDER, 80, 178, 80, 12},
        {IDC_MOVE_MARKER, u"BUTTON", u"&Move Marker to:", kTab | BS_AUTOCHECKBOX, 15, 198, 70, 10},
        {IDC_CURRENT_TIME, u"STATIC", u"Currrent time:", kLabel, 90, 199, 90, 8},
        {-1, u"BUTTON", u"Audio note", kChild | BS_GROUPBOX | WS_GROUP, 7, 223, 188, 70},
        {IDC_RECORD, u"BUTTON", u"&Record", kButton, 15, 237, 50, 14},
        {IDC_PLAY, u"BUTTON", u"&Play", kButton, 75, 237, 50, 14},
        {IDC_STOP, u"BUTTON", u"S&top", kButton, 135, 237, 50, 14},
        {IDC_CLEAR_AUDIO, u"BUTTON", u"C&lear Audio Note", kButton, 15, 262, 90, 14},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 37, 303, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kButton, 91, 303, 50, 14},
        {57670, u"BUTTON", u"Help", kButton, 145, 303, 50, 14},
    };
    return t;
}

DialogTemplate TaskDetails()
{
    DialogTemplate t{IDD_TASK_DETAILS, u"Task Details", u"MS Shell Dlg", 8, kDialogStyle, 202, 182, {}};
    t.items = {
        {-1, u"STATIC", u"&Task:", kLabel, 7, 9, 60, 8},
        {IDC_TASK, u"ComboBox", u"", kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 7, 125, 120},
        {-1, u"STATIC", u"&Folder:", kLabel, 7, 27, 60, 8},
        {IDC_ANNOTATION_FOLDER, u"ComboBox", u"", kTab | CBS_DROPDOWN | WS_VSCROLL, 70, 25, 105, 80},
        {IDC_BROWSE_FOLDER, u"BUTTON", u"...", kButton, 179, 25, 16, 13},
        {-1, u"STATIC", u"&Score:", kLabel, 7, 45, 60, 8},
        {IDC_TASK_SCORE, u"ComboBox", u"", kTab | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 43, 125, 120},
        {-1, u"STATIC", u"Te&xt note:", kLabel, 7, 62, 60, 8},
        {IDC_TEXT_NOTE, u"EDIT", u"", kTab | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 7, 73, 188, 78},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 37, 161, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kButton, 91, 161, 50, 14},
        {57670, u"BUTTON", u"Help", kButton, 145, 161, 50, 14},
    };
    return t;
}

} // namespace

void RegisterDetailsDialogTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const DialogTemplate marker = MarkerDetails();
        static const DialogTemplate task = TaskDetails();
        RegisterDialogTemplate(&marker);
        RegisterDialogTemplate(&task);
    });
}

} // namespace tavex::eventreaders
