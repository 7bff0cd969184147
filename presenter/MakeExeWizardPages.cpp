// The Voru zid Izid wizard's start page and player option pages.
#include <presenter/MakeExeWizard.h>

#include <resources/manager/package_ids.h>
#include <resources/manager/shell_dialogs_ids.h>

#include <media/facts/QVXDShowFacts.h>
#include <utility/FileDialogs.h>

#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/DialogControls.h>

#include <QDir>
#include <QFileInfo>
#include <QPalette>

using namespace tavex::win;

namespace {

// WS_CHILD is needed because the sheet hosts the page inside its own window.
constexpr DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Items numbered -1 are plain labels that no code looks up. The video field is a CBS_DROPDOWN
// combo box, so a path can be typed as well as picked; that is why OnWizardNext checks the text
// again.
const DialogTemplate kStartTemplate{
    IDD_MAKEEXE_START,
    u"Voru zid Izid Wizard",
    u"MS Shell Dlg",
    8,
    kPageStyle,
    317,
    143,
    {
        {-1, u"STATIC", u"Specify the video file that you want to package.", kText, 21, 12, 280, 10},
        {-1, u"STATIC", u"&Video file name:", kText, 21, 28, 200, 10},
        {IDC_VIDEO_FILE, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 21, 40, 250, 80},
        {IDC_BROWSE_VIDEO, u"BUTTON", u"&Browse", kPush, 276, 39, 20, 14},
        {-1, u"STATIC", u"Specify the name of the executable that will be created.", kText, 21, 66, 280, 10},
        {-1, u"STATIC", u"&Executable file name:", kText, 21, 82, 200, 10},
        {IDC_EXE_FILE, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 21, 94, 250, 13},
        {IDC_BROWSE_EXE, u"BUTTON", u"B&rowse", kPush, 276, 93, 20, 14},
    },
};

// Builds the layout for both option pages. With `codec` set, the intro gains a sentence and the
// codec installer box appears; all other items have the same ids on both pages, so one page class
// can drive either.
DialogTemplate PlayerTemplate(UINT id, bool codec)
{
    DialogTemplate t{
        id, codec ? u"QVXC AVI Options" : u"AVI Options", u"MS Shell Dlg", 8, kPageStyle, 317, 180, {},
    };
    t.items.push_back({-1, u"STATIC",
                       codec ? u"Select the desired player for your video and the related options.\nThe QVXC codec "
                               u"installer is not required for Tavex Player because it is built-in."
                             : u"Select the desired player for your video and the related options.",
                       kText, 14, 6, 290, 20});
    // WS_GROUP starts the radio group, and the "Player options" box starts the next one. The two
    // player buttons therefore switch each other off, though a check box can stand between them.
    t.items.push_back({IDC_USE_DEFAULT_PLAYER, u"BUTTON", u"Use &default player", kRadio | WS_GROUP, 14, 28, 150, 10});
    if (codec)
        t.items.push_back({IDC_INCLUDE_CODEC, u"BUTTON", u"&Include QVXC codec installer", kCheck, 26, 40, 150, 10});
    t.items.push_back({IDC_USE_TAVEX_PLAYER, u"BUTTON", u"Use &Tavex Player", kRadio, 14, 52, 150, 10});
    t.items.push_back(
        {-1, u"BUTTON", u"Player options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 14, 64, 290, 110});
    // The order is shared with the value tables in OnSetActive and OnWizardNext, and the ids count
    // up from IDC_PLAYER_AUTOPLAY. An option that is moved or added must change in all of these
    // places.
    static const char16_t* const names[] = {u"Start &playing automatically",
                                            u"&Exit after playing video",
                                            u"&Repeat video until closed",
                                            u"Stay on &last frame",
                                            u"&Always on top",
                                            u"Play in ma&ximized mode",
                                            u"Play in &fullscreen mode",
                                            u"No &title bar",
                                            u"No men&u bar",
                                            u"No t&ool bar",
                                            u"No &status bar",
                                            u"No dragging by &video area"};
    // Two columns of six rows. Option 8, "No menu bar", lands at x 160 and y 76 + 2 * 13 = 102.
    // The last row is at y 141, which leaves room for the colour button at 155.
    for (int i = 0; i < 12; ++i)
        t.items.push_back({IDC_PLAYER_AUTOPLAY + i, u"BUTTON", names[i], kCheck, short(i < 6 ? 22 : 160),
                           short(76 + (i % 6) * 13), 135, 10});
    t.items.push_back({IDC_PLAYER_BACK_COLOR, u"BUTTON", u"Back&ground Color...", kPush, 160, 155, 80, 14});
    t.items.push_back({IDC_PLAYER_BACK_SWATCH, u"STATIC", u"", kText, 246, 155, 30, 14});
    return t;
}

// Kept as file-level constants because the page constructor registers their addresses.
const DialogTemplate kQvxcTemplate = PlayerTemplate(IDD_MAKEEXE_AVI_QVXC, true);
const DialogTemplate kAviTemplate = PlayerTemplate(IDD_MAKEEXE_AVI, false);

// An empty query means that DetectCodec asks QVXDShowFacts instead.
CMakeExeWizardStartPage::HandlerQuery& HandlerQueryHook()
{
    static CMakeExeWizardStartPage::HandlerQuery query;
    return query;
}

// Starting folder for the video browser, used only while the list of recent videos gives no path.
CString& ProjectFolder()
{
    static CString folder;
    return folder;
}

bool EndsWithAvi(const CString& path)
{
    return path.qt().endsWith(QLatin1String("avi"), Qt::CaseInsensitive);
}

// Swaps the last three characters and keeps folder, name and dot: "D:/v/Clip.AVI" becomes
// "D:/v/Clip.exe". The path must have passed EndsWithAvi first.
CString WithExeExtension(const CString& avi)
{
    QString path = avi.qt();
    path.chop(3);
    return CString(path + QStringLiteral("exe"));
}

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Cuts after the last separator of either kind, so "C:\v/clip.avi" gives "clip.avi". With no
// separator both searches return -1 and the whole text is kept; a path that ends in a separator
// gives an empty name.
CString PlainFileName(const CString& path)
{
    const QString& p = path.qt();
    const qsizetype cut = std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return CString(p.mid(cut + 1));
}

// ---- start page ----

CMakeExeWizardStartPage::CMakeExeWizardStartPage(CPropertySheet* sheet, CManagerSettings* settings)
    : CPropertyPage(IDD_MAKEEXE_START), m_sheet(sheet), m_settings(settings)
{
    RegisterDialogTemplate(&kStartTemplate);
}

// Hands back the former query so that the caller can restore it.
CMakeExeWizardStartPage::HandlerQuery CMakeExeWizardStartPage::SetHandlerQuery(HandlerQuery query)
{
    HandlerQuery previous = std::move(HandlerQueryHook());
    HandlerQueryHook() = std::move(query);
    return previous;
}

void CMakeExeWizardStartPage::SetProjectFolder(const CString& folder)
{
    ProjectFolder() = folder;
}

BOOL CMakeExeWizardStartPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The combo box has to be attached here, before OnSetActive passes it to FillComboBox.
    m_videoCombo.SubclassDlgItem(IDC_VIDEO_FILE, this);
    // The browse buttons show the folder icon, centred.
    m_browseVideo.SubclassDlgItem(IDC_BROWSE_VIDEO, this);
    m_browseExe.SubclassDlgItem(IDC_BROWSE_EXE, this);
    for (QVXCtrl::QVXIconButton* button : {&m_browseVideo, &m_browseExe})
        button->SetIcon(IDI_BROWSE_FOLDER, 16, 16, QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false,
                        true);
    return TRUE;
}

BOOL CMakeExeWizardStartPage::OnSetActive()
{
    // The text is read before the list is refilled, because filling may change the field. On the
    // first visit it is empty and the field keeps what FillComboBox left there.
    const CString text = DlgItemText(this, IDC_VIDEO_FILE);
    m_settings->m_GlobalConfig.m_VoruZidIzidVideoMru.FillComboBox(&m_videoCombo);
    // Coming back keeps what the field held.
    if (!text.IsEmpty())
        tavex::win::SetDlgItemText(this, IDC_VIDEO_FILE, text);
    if (m_sheet)
        m_sheet->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// Sets m_codecKind to 0 for a QVXC clip and to 1 for everything else. A file whose handler cannot
// be read counts as 1 too, so the wizard still goes on with the plain AVI page.
void CMakeExeWizardStartPage::DetectCodec(const CString& path)
{
    DWORD fourcc = 0;
    bool known = false;
    if (const HandlerQuery& query = HandlerQueryHook())
        known = query(path, fourcc);
    else
        known = SUCCEEDED(QVXDShowFacts::GetVideoFCCHandler(path, &fourcc));
    // A FOURCC holds its first letter in the lowest byte, so this comes to 0x63787671.
    const DWORD qvxc = DWORD('q') | DWORD('v') << 8 | DWORD('x') << 16 | DWORD('c') << 24;
    m_codecKind = known && fourcc == qvxc ? 0 : 1;
}

// Shared by the browse button and the drop-down list. A path that is not an AVI changes nothing:
// both fields and the codec kind stay as they were. An accepted path also replaces the executable
// name, even one typed by hand.
void CMakeExeWizardStartPage::ChooseVideo(const CString& path)
{
    if (!EndsWithAvi(path)) {
        CString text;
        text.Format(IDS_NOT_AN_AVI, static_cast<LPCWSTR>(path));
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return;
    }
    DetectCodec(path);
    tavex::win::SetDlgItemText(this, IDC_VIDEO_FILE, path);
    tavex::win::SetDlgItemText(this, IDC_EXE_FILE, WithExeExtension(path));
}

void CMakeExeWizardStartPage::OnBrowseVideo()
{
    CString first;
    m_settings->m_GlobalConfig.m_VoruZidIzidVideoMru.GetFirst(first);
    // Browsing starts in the folder of the most recent video, or in the project folder when there
    // is none.
    const CString folder = first.IsEmpty() ? ProjectFolder() : CString(QFileInfo(first.qt()).path());
    // The dialog's m_ofn takes plain string pointers, so title and folder are named locals that
    // live until DoModal returns.
    const CString title = Loaded(IDS_SELECT_VIDEO_TITLE), filter = Loaded(IDS_AVI_FILTER);
    CFileDialog dialog(TRUE, u"avi", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, GetWidget());
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() == IDOK)
        ChooseVideo(dialog.GetPathName());
}

void CMakeExeWizardStartPage::OnBrowseExe()
{
    const CString title = Loaded(IDS_VIDEO_EXE_TITLE), filter = Loaded(IDS_EXE_FILTER);
    // FALSE makes this a save dialog, so the name may be new. The field's present text is offered
    // as the file name.
    CFileDialog dialog(FALSE, u"exe", DlgItemText(this, IDC_EXE_FILE), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter,
                       GetWidget());
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK)
        tavex::win::SetDlgItemText(this, IDC_EXE_FILE, dialog.GetPathName());
}

BOOL CMakeExeWizardStartPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDC_BROWSE_VIDEO && code == BN_CLICKED) {
        OnBrowseVideo();
        return TRUE;
    }
    if (id == IDC_BROWSE_EXE && code == BN_CLICKED) {
        OnBrowseExe();
        return TRUE;
    }
    if (id == IDC_VIDEO_FILE && code == CBN_SELCHANGE) {
        // Reads the chosen item instead of the field, because in Win32 the edit part does not yet
        // hold the new text when CBN_SELCHANGE arrives. Index -1 means nothing is selected.
        if (auto* combo = DlgControl<QComboBox>(this, IDC_VIDEO_FILE); combo && combo->currentIndex() >= 0)
            ChooseVideo(CString(combo->itemText(combo->currentIndex())));
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Shows why the page cannot be left, moves the focus to the field at fault and returns -1, which
// tells the sheet to stay. An empty `argument` loads the text unformatted, so a text with a
// placeholder needs a value.
int CMakeExeWizardStartPage::Refuse(UINT textId, int focusId, const CString& argument)
{
    CString text;
    if (argument.IsEmpty())
        text.LoadString(textId);
    else
        text.Format(textId, static_cast<LPCWSTR>(argument));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    if (QWidget* widget = GetDlgItemWidget(focusId))
        widget->setFocus();
    return -1;
}

// Checks the video first, then the executable's name, then its target on disk, and stops at the
// first problem. Nothing is stored until all checks have passed. The result is the template id of
// the next page.
LRESULT CMakeExeWizardStartPage::OnWizardNext()
{
    CString avi = DlgItemText(this, IDC_VIDEO_FILE);
    CString exe = DlgItemText(this, IDC_EXE_FILE);
    // Blanks at the end would make the extension tests fail, so they are cut first.
    avi.TrimRight();
    exe.TrimRight();
    if (avi.IsEmpty() || !QFileInfo(avi.qt()).isFile())
        return Refuse(IDS_SELECT_EXISTING_AVI, IDC_VIDEO_FILE);
    if (!EndsWithAvi(avi))
        return Refuse(IDS_NOT_AN_AVI, IDC_VIDEO_FILE, avi);
    if (exe.IsEmpty())
        return Refuse(IDS_EXE_NAME_NEEDED, IDC_EXE_FILE);
    // The characters no file name may hold; here the folder separator is
    // "/", so the rule looks at the name after the last separator.
    const QString name = PlainFileName(exe).qt();
    // Only the name is tested: "D:/out/a?b.exe" is refused because its name "a?b.exe" holds a
    // question mark.
    for (QChar c : QStringLiteral("?*<>|\""))
        if (name.contains(c))
            return Refuse(IDS_INVALID_FILE_NAME, IDC_EXE_FILE);
    if (!name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return Refuse(IDS_EXE_NAME_NEEDED, IDC_EXE_FILE);
    const QFileInfo target(exe.qt());
    if (!target.exists()) {
        // Missing is fine as long as its folder is there.
        if (!QFileInfo(target.absolutePath()).isDir())
            return Refuse(IDS_VALID_OUTPUT_NAME, IDC_EXE_FILE);
    } else if (!target.isFile()) {
        // The name is taken by a folder or something else that is not a plain file, so it cannot
        // be replaced.
        return Refuse(IDS_VALID_OUTPUT_NAME, IDC_EXE_FILE);
    } else {
        CString question;
        question.Format(IDS_FILE_EXISTS_REPLACE, static_cast<LPCWSTR>(exe));
        // "No" is the default button, so pressing Enter by habit does not agree to the
        // replacement. Any answer but Yes stays on the page.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return -1;
    }
    // The kind may not have been seen yet (typed text), so it is found again.
    DetectCodec(avi);
    m_aviPath = avi;
    m_exePath = exe;
    // This adds to the wizard's copy of the settings; the real list gets the entry only if the
    // wizard is finished.
    m_settings->m_GlobalConfig.m_VoruZidIzidVideoMru.Add(avi);
    return m_codecKind == 0 ? IDD_MAKEEXE_AVI_QVXC : IDD_MAKEEXE_AVI;
}

// ---- player option pages ----

CMakeExeWizardPlayerPage::CMakeExeWizardPlayerPage(UINT templateId, CPropertySheet* sheet, CManagerSettings* settings)
    : CPropertyPage(templateId), m_sheet(sheet), m_settings(settings),
      m_hasCodecOption(templateId == IDD_MAKEEXE_AVI_QVXC)
{
    // The page works on its own members, loaded once here. They reach the settings only in
    // OnWizardNext.
    RegisterDialogTemplate(m_hasCodecOption ? &kQvxcTemplate : &kAviTemplate);
    const CVoruZidIzidConfig& c = settings->m_VoruZidIzidConfig;
    m_includeCodec = c.m_bIncludeCodec;
    m_usePlayer = c.m_bUsePlayer;
    m_autoplay = c.m_bPlayerAutoplay;
    m_exit = c.m_bPlayerExit;
    m_repeat = c.m_bPlayerRepeat;
    m_lastFrame = c.m_bPlayerLastFrame;
    m_onTop = c.m_bPlayerOnTop;
    m_maximized = c.m_bPlayerMaximized;
    m_fullscreen = c.m_bPlayerFullscreen;
    m_noTitle = c.m_bPlayerNoTitle;
    m_noMenu = c.m_bPlayerNoMenu;
    m_noTool = c.m_bPlayerNoTool;
    m_noStatus = c.m_bPlayerNoStatus;
    m_noDrag = c.m_bPlayerNoDrag;
    m_backColor = COLORREF(c.m_crPlayerBackColor);
}

CMakeExeWizardAviQvxcPage::CMakeExeWizardAviQvxcPage(CPropertySheet* sheet, CManagerSettings* settings)
    : CMakeExeWizardPlayerPage(IDD_MAKEEXE_AVI_QVXC, sheet, settings)
{
}

CMakeExeWizardAviPage::CMakeExeWizardAviPage(CPropertySheet* sheet, CManagerSettings* settings)
    : CMakeExeWizardPlayerPage(IDD_MAKEEXE_AVI, sheet, settings)
{
}

bool CMakeExeWizardPlayerPage::Checked(int id) const
{
    return IsDlgChecked(this, id);
}

// Fills the controls from the members on every visit. Boxes ticked and then left with Back are
// therefore forgotten, while the player choice and the colour survive, as OnCommand stores those
// at once.
BOOL CMakeExeWizardPlayerPage::OnSetActive()
{
    const int values[12] = {m_autoplay,   m_exit,    m_repeat, m_lastFrame, m_onTop,    m_maximized,
                            m_fullscreen, m_noTitle, m_noMenu, m_noTool,    m_noStatus, m_noDrag};
    for (int i = 0; i < 12; ++i)
        SetDlgChecked(this, IDC_PLAYER_AUTOPLAY + i, values[i] != 0);
    SetDlgChecked(this, IDC_INCLUDE_CODEC, m_includeCodec != 0);
    SetDlgChecked(this, IDC_USE_DEFAULT_PLAYER, m_usePlayer == 0);
    SetDlgChecked(this, IDC_USE_TAVEX_PLAYER, m_usePlayer == 1);
    // Must come after the boxes are set, since it reads the exit and repeat boxes to decide what
    // is enabled.
    UpdateEnabling();
    ShowSwatch();
    if (m_sheet)
        m_sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// The player options count only with the Tavex player, the codec installer only with the default
// one. Exit greys repeat and last frame, and repeat greys last frame. A greyed box keeps its tick:
// with exit and repeat both ticked, the command line still gets only /E.
void CMakeExeWizardPlayerPage::UpdateEnabling()
{
    const bool player = m_usePlayer == 1;
    const bool exit = Checked(IDC_PLAYER_EXIT), repeat = Checked(IDC_PLAYER_REPEAT);
    EnableDlgItem(this, IDC_INCLUDE_CODEC, !player);
    EnableDlgItem(this, IDC_PLAYER_AUTOPLAY, player);
    EnableDlgItem(this, IDC_PLAYER_EXIT, player);
    EnableDlgItem(this, IDC_PLAYER_REPEAT, player && !exit);
    EnableDlgItem(this, IDC_PLAYER_LAST_FRAME, player && !exit && !repeat);
    // Relies on the ids from IDC_PLAYER_ON_TOP to IDC_PLAYER_BACK_COLOR being consecutive.
    for (int id = IDC_PLAYER_ON_TOP; id <= IDC_PLAYER_BACK_COLOR; ++id)
        EnableDlgItem(this, id, player);
}

void CMakeExeWizardPlayerPage::ShowSwatch()
{
    if (QWidget* swatch = GetDlgItemWidget(IDC_PLAYER_BACK_SWATCH)) {
        QPalette palette = swatch->palette();
        // Takes the COLORREF apart from its low byte up: 0x00FF8000 is red 0, green 128, blue 255.
        // The colour shows only because autofill is switched on below.
        palette.setColor(QPalette::Window, QColor(int(m_backColor & 0xFF), int((m_backColor >> 8) & 0xFF),
                                                  int((m_backColor >> 16) & 0xFF)));
        swatch->setPalette(palette);
        swatch->setAutoFillBackground(true);
        swatch->update();
    }
}

BOOL CMakeExeWizardPlayerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        // Only these two boxes affect whether others are enabled. The remaining boxes need no
        // handling here and are read in OnWizardNext.
        case IDC_PLAYER_EXIT:
        case IDC_PLAYER_REPEAT:
            UpdateEnabling();
            return TRUE;
        case IDC_USE_DEFAULT_PLAYER:
            // The member is set before UpdateEnabling, which looks at m_usePlayer and not at the
            // radio buttons.
            m_usePlayer = 0;
            UpdateEnabling();
            return TRUE;
        case IDC_USE_TAVEX_PLAYER:
            m_usePlayer = 1;
            UpdateEnabling();
            return TRUE;
        case IDC_PLAYER_BACK_COLOR: {
            // The custom colours last for the program's run.
            static COLORREF custom[16] = {};
            // CC_RGBINIT opens the dialog on the present colour; cancelling leaves both the colour
            // and the swatch alone.
            CColorDialog dialog(m_backColor, CC_RGBINIT, this);
            dialog.m_cc.lpCustColors = custom;
            if (dialog.DoModal() == IDOK) {
                m_backColor = dialog.GetColor();
                ShowSwatch();
            }
            return TRUE;
        }
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CMakeExeWizardPlayerPage::OnWizardNext()
{
    m_includeCodec = Checked(IDC_INCLUDE_CODEC);
    m_usePlayer = Checked(IDC_USE_TAVEX_PLAYER) ? 1 : 0;
    // Pointers in the same order as the boxes, so box i is written to the member that OnSetActive
    // showed in it.
    int* values[12] = {&m_autoplay,   &m_exit,    &m_repeat, &m_lastFrame, &m_onTop,    &m_maximized,
                       &m_fullscreen, &m_noTitle, &m_noMenu, &m_noTool,    &m_noStatus, &m_noDrag};
    for (int i = 0; i < 12; ++i)
        *values[i] = Checked(IDC_PLAYER_AUTOPLAY + i) ? 1 : 0;
    CVoruZidIzidConfig& c = m_settings->m_VoruZidIzidConfig;
    // The plain AVI page has no codec box and would read it as unticked. Skipping the write keeps
    // the choice made for QVXC clips.
    if (m_hasCodecOption)
        c.m_bIncludeCodec = m_includeCodec;
    c.m_bUsePlayer = m_usePlayer;
    c.m_bPlayerAutoplay = m_autoplay;
    c.m_bPlayerExit = m_exit;
    c.m_bPlayerRepeat = m_repeat;
    c.m_bPlayerLastFrame = m_lastFrame;
    c.m_bPlayerOnTop = m_onTop;
    c.m_bPlayerMaximized = m_maximized;
    c.m_bPlayerFullscreen = m_fullscreen;
    c.m_bPlayerNoTitle = m_noTitle;
    c.m_bPlayerNoMenu = m_noMenu;
    c.m_bPlayerNoTool = m_noTool;
    c.m_bPlayerNoStatus = m_noStatus;
    c.m_bPlayerNoDrag = m_noDrag;
    c.m_crPlayerBackColor = int(m_backColor);
    return IDD_MAKEEXE_FINISH;
}

// The target is named outright, because in the sheet's page order the finish page comes before the
// option pages.
LRESULT CMakeExeWizardPlayerPage::OnWizardBack()
{
    return IDD_MAKEEXE_START;
}
