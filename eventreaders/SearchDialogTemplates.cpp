// The English templates of the record kinds' set-up dialogs (the pictures
// under the depth radios are the host's bitmaps; without them they stay empty).
#include <eventreaders/SearchSetupDialogs.h>

#include <mutex>

namespace tavex::eventreaders {

namespace {

// DS_SETFONT says that a font name and size follow in the template, which is what makes the "MS
// Shell Dlg", 8 of each dialog count. The positions and sizes below are dialog units measured by
// that font, not pixels.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
// WS_GROUP opens a radio group that runs until the next item with WS_GROUP. Automatic radio
// buttons clear each other only within that run, so the first item after a group's last radio must
// carry WS_GROUP too.
constexpr DWORD kRadioFirst = kTab | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
// LVS_SINGLESEL limits the highlighted row only. Several rows can still be checked, since the
// check boxes are added later by PrepareList and keep a state of their own.
constexpr DWORD kList = kTab | WS_BORDER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;

// The numbers of these items are the ones CSearchActiveAcc uses in Load, Store and EnableControls,
// so a number changed here must change there as well.
DialogTemplate MakeActiveAcc()
{
    DialogTemplate t{IDD_SEARCH_ACTIVE_ACC, u"Window / Dialog Events", u"MS Shell Dlg", 8, kDialogStyle, 263, 257, {}};
    // Two radio groups live here: All/Specific, and the depth group that 1145 opens, so picking a
    // depth leaves the first choice alone. The first empty picture item carries WS_GROUP to end
    // the depth group.
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All window / dialog events", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific window / dialog events", kRadio, 7, 20, 200, 10},
        {1156, u"BUTTON", u"Search in specific window / dialog", kGroupBox | WS_GROUP, 17, 34, 239, 52},
        {1157, u"STATIC", u"&Window / dialog title:", kLabel, 25, 46, 120, 8},
        {1104, u"EDIT", u"", kEdit, 25, 56, 222, 12},
        {1154, u"STATIC", u"(Leave blank to search in all windows/dialogs)", kLabel, 25, 71, 222, 8},
        {1155, u"BUTTON", u"Search depth", kGroupBox | WS_GROUP, 17, 90, 239, 80},
        {1145, u"BUTTON", u"&Low", kRadioFirst, 27, 102, 60, 10},
        {1146, u"BUTTON", u"&Medium", kRadio, 105, 102, 60, 10},
        {1147, u"BUTTON", u"&High", kRadio, 183, 102, 60, 10},
        {-1, u"STATIC", u"", kChild | WS_GROUP, 27, 116, 60, 48},
        {-1, u"STATIC", u"", kChild, 105, 116, 60, 48},
        {-1, u"STATIC", u"", kChild, 183, 116, 60, 48},
    };
    // The footer comes last because tab order follows item order. It takes the bottom 78 units:
    // with a height of 257 it starts at 179, below the depth box, which ends at 90 + 80 = 170.
    // Added controls need a larger height.
    AddSearchDialogFooter(t.items, t.cx, t.cy);
    return t;
}

// Buttons 3 and 4 get their effect from CSearchKeyboard::SelectionListOf, which ties them to list
// 1120. The footer starts at 266 - 78 = 188, just under the modifier box that ends at 186.
DialogTemplate MakeKeyboard()
{
    DialogTemplate t{IDD_SEARCH_KEYBOARD, u"Keystrokes", u"MS Shell Dlg", 8, kDialogStyle, 263, 266, {}};
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All keystrokes", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific keystrokes", kRadio, 7, 20, 200, 10},
        {1309, u"BUTTON", u"&Keystrokes", kGroupBox | WS_GROUP, 17, 34, 239, 78},
        {1120, u"SysListView32", u"", kList | LVS_LIST, 25, 46, 170, 60},
        {3, u"BUTTON", u"Se&lect All", kButton, 200, 46, 50, 14},
        {4, u"BUTTON", u"Cl&ear All", kButton, 200, 64, 50, 14},
        {1308, u"BUTTON", u"&Modifier keys", kGroupBox | WS_GROUP, 17, 116, 239, 70},
        {1310, u"STATIC", u"&Find only keystrokes in combination with these modifier keys:", kLabel, 25, 128, 222, 16},
        {1110, u"SysListView32", u"", kList | LVS_LIST, 25, 146, 222, 34},
    };
    AddSearchDialogFooter(t.items, t.cx, t.cy);
    return t;
}

// Both lists are empty in the template and get their rows in CSearchMouse::FillLists. Only the
// first group box needs WS_GROUP, as it ends the All/Specific radios; no radios follow it.
DialogTemplate MakeMouse()
{
    DialogTemplate t{IDD_SEARCH_MOUSE, u"Mouse Clicks", u"MS Shell Dlg", 8, kDialogStyle, 263, 302, {}};
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All mouse clicks", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific mouse clicks", kRadio, 7, 20, 200, 10},
        {-1, u"BUTTON", u"Mouse &buttons", kGroupBox | WS_GROUP, 17, 34, 239, 76},
        {1111, u"SysListView32", u"", kList | LVS_REPORT, 25, 46, 222, 58},
        {1308, u"BUTTON", u"Modifier &keys", kGroupBox, 17, 114, 239, 56},
        {1310, u"STATIC", u"&Find only mouse clicks in combination with these modifier keys:", kLabel, 25, 125, 222,
         16},
        {1110, u"SysListView32", u"", kList | LVS_LIST, 25, 142, 222, 22},
        {1156, u"BUTTON", u"Search in specific window/dialog", kGroupBox, 17, 174, 239, 46},
        {1157, u"STATIC", u"&Window/dialog title:", kLabel, 25, 185, 120, 8},
        {1104, u"EDIT", u"", kEdit, 25, 195, 222, 12},
        {1154, u"STATIC", u"(Leave blank to search in all windows/dialogs)", kLabel, 25, 209, 222, 8},
    };
    AddSearchDialogFooter(t.items, t.cx, t.cy);
    return t;
}

// Label 1306 ends the All/Specific group and 852 opens the group for the place to search. That
// second group is still open after 856 and is ended by the footer's first item.
DialogTemplate MakeWebpage()
{
    DialogTemplate t{IDD_SEARCH_WEBPAGE, u"Web Page Changes", u"MS Shell Dlg", 8, kDialogStyle, 263, 185, {}};
    t.items = {
        {IDC_SEARCH_ALL, u"BUTTON", u"&All Web page changes", kRadioFirst, 7, 7, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific Web page changes", kRadio, 7, 20, 200, 10},
        {1306, u"STATIC", u"&Containing the text:", kLabel | WS_GROUP, 17, 35, 120, 8},
        {1104, u"EDIT", u"", kEdit, 17, 45, 239, 12},
        {852, u"BUTTON", u"In the &URL", kRadioFirst, 17, 62, 200, 10},
        {854, u"BUTTON", u"In the page &title", kRadio, 17, 74, 200, 10},
        {856, u"BUTTON", u"In either the URL &or page title", kRadio, 17, 86, 200, 10},
    };
    AddSearchDialogFooter(t.items, t.cx, t.cy);
    return t;
}

// This dialog has no All/Specific radios. CSearchText::Store works out from the text, the depth
// and the case box whether everything is meant.
DialogTemplate MakeText()
{
    DialogTemplate t{IDD_SEARCH_TEXT, u"Screen Text", u"MS Shell Dlg", 8, kDialogStyle, 263, 182, {}};
    t.items = {
        {-1, u"STATIC", u"&Screen text:", kLabel, 7, 9, 50, 8},
        {1104, u"EDIT", u"", kEdit, 60, 7, 196, 12},
        {1105, u"BUTTON", u"Match &case", kTab | BS_AUTOCHECKBOX, 60, 22, 100, 10},
        {1155, u"BUTTON", u"Search depth", kGroupBox | WS_GROUP, 7, 36, 249, 66},
        {1136, u"BUTTON", u"&Low", kRadioFirst, 17, 48, 60, 10},
        {1137, u"BUTTON", u"&Medium", kRadio, 97, 48, 60, 10},
        {1138, u"BUTTON", u"&High", kRadio, 177, 48, 60, 10},
        {-1, u"STATIC", u"", kChild | WS_GROUP, 17, 60, 60, 36},
        {-1, u"STATIC", u"", kChild, 97, 60, 60, 36},
        {-1, u"STATIC", u"", kChild, 177, 60, 60, 36},
    };
    AddSearchDialogFooter(t.items, t.cx, t.cy);
    return t;
}

} // namespace

// The sentence group, OK, Cancel and Help along the bottom of a dialog of
// the given size.
void AddSearchDialogFooter(std::vector<DialogItemTemplate>& items, short cx, short cy)
{
    // The casts are needed because short arithmetic yields int, which braces refuse to narrow.
    // WS_GROUP also ends a radio group that the caller's last items left open.
    items.push_back({-1, u"BUTTON", u"Search for...", kGroupBox | WS_GROUP, 7, short(cy - 78), short(cx - 14), 50});
    // ShowSentence replaces this text through its number as soon as the dialog has loaded its
    // working copy.
    items.push_back(
        {IDC_SEARCH_SENTENCE, u"STATIC", u"Search for all events", kLabel, 14, short(cy - 66), short(cx - 28), 34});
    // The three buttons are placed from the right edge. For a width of 263 they start at 98, 152
    // and 206, each 50 wide with gaps of 4, and Help ends at 256, which leaves a margin of 7.
    items.push_back(
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, short(cx - 165), short(cy - 21), 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"Cancel", kButton, short(cx - 111), short(cy - 21), 50, 14});
    items.push_back({57670, u"BUTTON", u"Help", kButton, short(cx - 57), short(cy - 21), 50, 14});
}

// Every set-up dialog calls this from its constructor, so it must cost nothing after the first
// time. If building a template throws, the flag stays unset and the next call tries again.
void RegisterSearchDialogTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Registration is handed pointers to these elements, so the array is static and keeps its
        // addresses after the lambda returns.
        static const DialogTemplate templates[] = {MakeActiveAcc(), MakeKeyboard(), MakeMouse(), MakeWebpage(),
                                                   MakeText()};
        for (const DialogTemplate& t : templates)
            RegisterDialogTemplate(&t, 0x0409);
    });
}

} // namespace tavex::eventreaders
