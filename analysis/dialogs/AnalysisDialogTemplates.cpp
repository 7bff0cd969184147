// The English templates of the analyses' option dialogs.
#include <analysis/dialogs/AnalysisOptionDialogs.h>

#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Static.h>

#include <mutex>

namespace tavex::analysis::dialogs {

namespace {

// DS_SETFONT goes with the font name and point size that each template gives. Positions and sizes
// are in dialog units, which scale with that font, not in pixels.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
// WS_GROUP opens a radio group that runs until the next item with WS_GROUP. Choosing one automatic
// radio button clears the others of its group, so the order of the items decides which buttons
// exclude each other.
constexpr DWORD kRadioFirst = kTab | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Has no tab stop. A label's "&" letter moves the focus to the next control that can take it, so a
// label has to stand directly before its field.
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
// One row can be selected at a time, and it stays marked when the focus is elsewhere. The check
// boxes are not part of this style; PrepareList turns them on.
constexpr DWORD kList = kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;
// The list sorts and hides its header in the dialog's own code.
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD SS_ETCHEDFRAME = 0x0012;
constexpr DWORD kDropList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;

// OK, Cancel and Help at the dialog's bottom right.
void AddButtons(std::vector<DialogItemTemplate>& items, short cx, short cy)
{
    // The offsets leave a margin of 7 at the right and below, and gaps of 4 between buttons 50
    // wide: 165 = 3 * 50 + 2 * 4 + 7, and 21 = 14 + 7. In a dialog of 180 by 62, OK lands at 15,
    // 41. Its WS_GROUP also closes a radio group left open above it.
    items.push_back(
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, short(cx - 165), short(cy - 21), 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"Cancel", kButton, short(cx - 111), short(cy - 21), 50, 14});
    items.push_back({IDC_HELP, u"BUTTON", u"Help", kButton, short(cx - 57), short(cy - 21), 50, 14});
}

void AddUnit(std::vector<DialogItemTemplate>& items, short y)
{
    // The label sits 2 units lower than the box so that the texts line up. Its id of -1 is shared
    // with other fixed items, so it cannot be used to look one up.
    items.push_back({-1, u"STATIC", u"&Units of time:", kLabel, 7, short(y + 2), 60, 8});
    // The list comes without entries, which FillUnits adds. The height of 60 covers the opened
    // list, not just the closed box.
    items.push_back({IDC_UNIT, u"ComboBox", u"", kDropList, 70, y, 90, 60});
}

DialogTemplate TimeOnTask()
{
    DialogTemplate t{IDD_OPT_TIME_ON_TASK, u"Time on Task", u"MS Shell Dlg", 8, kDialogStyle, 180, 62, {}};
    AddUnit(t.items, 10);
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

// The three radio buttons form one group, from kRadioFirst to the OK button. The box around them
// ends at 84 (30 + 54), and the button row starts at 91.
DialogTemplate MaxTime()
{
    DialogTemplate t{IDD_OPT_MAX_TIME, u"Maximum Time Between Inputs", u"MS Shell Dlg", 8, kDialogStyle, 180, 112, {}};
    AddUnit(t.items, 10);
    t.items.push_back({-1, u"BUTTON", u"Selected input", kGroupBox | WS_GROUP, 7, 30, 166, 54});
    t.items.push_back({1726, u"BUTTON", u"&Mouse clicks (any)", kRadioFirst, 15, 42, 150, 10});
    t.items.push_back({1727, u"BUTTON", u"&Keystrokes (any)", kRadio, 15, 55, 150, 10});
    t.items.push_back({1728, u"BUTTON", u"Mouse clicks &or keystrokes", kRadio, 15, 68, 150, 10});
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

DialogTemplate TimeWindow()
{
    DialogTemplate t{
        IDD_OPT_TIME_WINDOW, u"Time in Window(s) or Dialog(s)", u"MS Shell Dlg", 8, kDialogStyle, 220, 112, {}};
    AddUnit(t.items, 10);
    t.items.push_back({-1, u"STATIC", u"&Window or dialog title:", kLabel, 7, 32, 150, 8});
    t.items.push_back({1713, u"EDIT", u"", kEdit, 7, 43, 206, 12});
    t.items.push_back({1714, u"BUTTON", u"Match &case", kCheck, 7, 62, 100, 10});
    t.items.push_back({1715, u"BUTTON", u"Match exact s&tring", kCheck, 110, 62, 100, 10});
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

// The caption and the title of the group box are blank in the template. The box has an id of its
// own, unlike the purely fixed boxes with -1, so it can be looked up.
DialogTemplate TimeAppWeb()
{
    DialogTemplate t{IDD_OPT_TIME_APP_WEB, u"", u"MS Shell Dlg", 8, kDialogStyle, 240, 200, {}};
    AddUnit(t.items, 10);
    t.items.push_back({1723, u"BUTTON", u"", kGroupBox | WS_GROUP, 7, 30, 226, 142});
    t.items.push_back({1722, u"SysListView32", u"", kList | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER, 14, 42, 212, 106});
    // Starts hidden and disabled, in the middle of the area the list covers, so it must be shown
    // explicitly. The parentheses matter: WS_VISIBLE is taken out of kChild before the other
    // styles are added.
    t.items.push_back(
        {1712, u"STATIC", u"No web pages captured", (kChild & ~WS_VISIBLE) | WS_DISABLED | SS_CENTER, 14, 90, 212, 8});
    t.items.push_back({104, u"BUTTON", u"Se&lect All", kButton, 14, 153, 50, 14});
    t.items.push_back({105, u"BUTTON", u"Cl&ear All", kButton, 68, 153, 50, 14});
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

DialogTemplate Survey()
{
    DialogTemplate t{IDD_OPT_SURVEY, u"", u"MS Shell Dlg", 8, kDialogStyle, 300, 200, {}};
    // The assignment replaces the whole item list, so the common buttons have to be added after
    // it.
    t.items = {
        {-1, u"BUTTON", u"&Questions", kGroupBox | WS_GROUP, 7, 7, 286, 164},
        {1568, u"SysListView32", u"", kList, 14, 19, 272, 126},
        {1571, u"BUTTON", u"Selec&t All", kButton, 14, 151, 50, 14},
        {1572, u"BUTTON", u"Clea&r All", kButton, 68, 151, 50, 14},
    };
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

// Has two separate radio groups, 1557 with 1558 and 1740 with 1741; the WS_GROUP items between and
// after them keep the two choices independent. Below come three blocks of the same layout, each 74
// units under the last: their check boxes are at 68, 142 and 216.
DialogTemplate Markers()
{
    DialogTemplate t{IDD_OPT_MARKERS, u"", u"MS Shell Dlg", 8, kDialogStyle, 300, 318, {}};
    // The ids do not follow the order on screen: list 1122 goes with buttons 104 and 105, list
    // 1124 with 107 and 109, and list 1123 with 106 and 108. Each etched frame shares its list's
    // corner but is wider, 270 against 214, so that it also encloses the two buttons.
    t.items = {
        {1717, u"BUTTON", u"Measurements", kGroupBox | WS_GROUP, 7, 7, 286, 28},
        {1557, u"BUTTON", u"&Frequency", kRadioFirst, 15, 18, 100, 10},
        {1558, u"BUTTON", u"&Percent (%)", kRadio, 130, 18, 100, 10},
        {1739, u"BUTTON", u"Marker selection", kGroupBox | WS_GROUP, 7, 40, 286, 250},
        {1740, u"BUTTON", u"S&how all markers", kRadioFirst, 15, 52, 130, 10},
        {1741, u"BUTTON", u"O&nly show specific markers", kRadio, 150, 52, 130, 10},
        {1593, u"BUTTON", u"Only show markers of this &type", kCheck | WS_GROUP, 15, 68, 200, 10},
        {1736, u"STATIC", u"", kChild | SS_ETCHEDFRAME, 15, 80, 270, 56},
        {1122, u"SysListView32", u"", kList, 15, 80, 214, 56},
        {104, u"BUTTON", u"&Select All", kButton, 235, 80, 50, 14},
        {105, u"BUTTON", u"&Clear All", kButton, 235, 97, 50, 14},
        {1595, u"BUTTON", u"Only show markers with this sc&ore", kCheck, 15, 142, 200, 10},
        {1737, u"STATIC", u"", kChild | SS_ETCHEDFRAME, 15, 154, 270, 56},
        {1124, u"SysListView32", u"", kList, 15, 154, 214, 56},
        {107, u"BUTTON", u"S&elect All", kButton, 235, 154, 50, 14},
        {109, u"BUTTON", u"C&lear All", kButton, 235, 171, 50, 14},
        {1594, u"BUTTON", u"Only show markers create&d by", kCheck, 15, 216, 200, 10},
        {1738, u"STATIC", u"", kChild | SS_ETCHEDFRAME, 15, 228, 270, 56},
        {1123, u"SysListView32", u"", kList, 15, 228, 214, 56},
        {106, u"BUTTON", u"Select &All", kButton, 235, 228, 50, 14},
        {108, u"BUTTON", u"Clea&r All", kButton, 235, 245, 50, 14},
    };
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

// The text and application parts, which both mouse dialogs have.
void AddMouseTextAndApps(std::vector<DialogItemTemplate>& items, short y, bool movement)
{
    // The flag changes two texts and nothing else; ids and layout are the same in both dialogs.
    // The part takes up 116 units from y, as its list starts at y + 60 and is 56 high.
    items.push_back({1412, u"BUTTON",
                     movement ? u"&Only show movement made in windows or dialogs containing specific text"
                              : u"&Only show clicks in windows or dialogs containing specific text",
                     kCheck | WS_GROUP, 15, y, 270, 10});
    items.push_back({1789, u"STATIC", u"Te&xt:", kLabel, 27, short(y + 16), 30, 8});
    items.push_back({1104, u"EDIT", u"", kEdit, 60, short(y + 14), 225, 12});
    items.push_back({1404, u"BUTTON", u"Match ca&se", kCheck, 60, short(y + 30), 100, 10});
    items.push_back({1405, u"BUTTON", u"Match entire &text", kCheck, 165, short(y + 30), 100, 10});
    items.push_back({1413, u"BUTTON",
                     movement ? u"Only show movement made in specific a&pplications"
                              : u"Only show clicks in a specific a&pplication",
                     kCheck, 15, short(y + 48), 270, 10});
    items.push_back({1106, u"SysListView32", u"", kList, 27, short(y + 60), 202, 56});
    items.push_back({1408, u"BUTTON", u"Se&lect All", kButton, 235, short(y + 60), 50, 14});
    items.push_back({1409, u"BUTTON", u"Clea&r All", kButton, 235, short(y + 77), 50, 14});
}

DialogTemplate MouseClicks()
{
    DialogTemplate t{IDD_OPT_MOUSE_CLICKS, u"Mouse Clicks", u"MS Shell Dlg", 8, kDialogStyle, 300, 334, {}};
    t.items = {
        {-1, u"BUTTON", u"Mouse click options", kGroupBox | WS_GROUP, 7, 7, 286, 300},
        {1646, u"BUTTON", u"Only show clicks that use &modifier keys", kCheck | WS_GROUP, 15, 19, 270, 10},
        {1110, u"SysListView32", u"", kList, 27, 31, 202, 40},
        {1645, u"BUTTON", u"Only show clicks made by specific mo&use controls", kCheck, 15, 77, 270, 10},
        {1111, u"SysListView32", u"", kList, 27, 89, 202, 80},
        {1414, u"BUTTON", u"Select &All", kButton, 235, 89, 50, 14},
        {1415, u"BUTTON", u"&Clear All", kButton, 235, 106, 50, 14},
    };
    // The list above ends at 169 (89 + 80). From 176 the shared part reaches 292, inside the group
    // box, which ends at 307; the buttons follow at 313.
    AddMouseTextAndApps(t.items, 176, false);
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

DialogTemplate MouseMove()
{
    DialogTemplate t{IDD_OPT_MOUSE_MOVE, u"Mouse Movement", u"MS Shell Dlg", 8, kDialogStyle, 300, 170, {}};
    t.items = {{-1, u"BUTTON", u"Mouse movement options", kGroupBox | WS_GROUP, 7, 7, 286, 136}};
    // Placed at 19, the shared part ends at 135, inside the box that ends at 143.
    AddMouseTextAndApps(t.items, 19, true);
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

// The second kRadioFirst, on 1659, starts a new group. Without it, choosing where to search would
// clear the choice between all and specific page changes.
DialogTemplate Browser()
{
    DialogTemplate t{IDD_OPT_BROWSER, u"Web Page Changes", u"MS Shell Dlg", 8, kDialogStyle, 240, 150, {}};
    t.items = {
        {-1, u"BUTTON", u"Web page selection", kGroupBox | WS_GROUP, 7, 7, 226, 116},
        {1657, u"BUTTON", u"&All Web page changes", kRadioFirst, 15, 19, 200, 10},
        {1658, u"BUTTON", u"&Specific Web page changes", kRadio, 15, 32, 200, 10},
        {1662, u"STATIC", u"Co&ntaining the text:", kLabel, 27, 48, 120, 8},
        {1663, u"EDIT", u"", kEdit, 27, 59, 198, 12},
        {1659, u"BUTTON", u"In the &URL", kRadioFirst, 27, 77, 180, 10},
        {1660, u"BUTTON", u"In the &page title", kRadio, 27, 90, 180, 10},
        {1661, u"BUTTON", u"In &either the URL or page title", kRadio, 27, 103, 180, 10},
    };
    AddButtons(t.items, t.cx, t.cy);
    return t;
}

} // namespace

void RegisterAnalysisDialogTemplates()
{
    // Each option dialog's constructor calls this, so the flag lets the registration run once,
    // also when calls come from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        // Registration takes the address of each template, so the array is static and stays in
        // place after the lambda returns.
        static const DialogTemplate templates[] = {TimeOnTask(), MaxTime(),     TimeWindow(), TimeAppWeb(), Survey(),
                                                   Markers(),    MouseClicks(), MouseMove(),  Browser()};
        for (const DialogTemplate& t : templates)
            RegisterDialogTemplate(&t);
    });
}

} // namespace tavex::analysis::dialogs
