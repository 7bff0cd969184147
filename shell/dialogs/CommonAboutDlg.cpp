/*
 * Shows the about box from a dialog template kept in code. The icon id, product name and credit
 * ids must be set before the dialog opens, because OnInitDialog reads them once to fill, show or
 * hide the controls. A click on Credits travels through OnCommand to OnCredits, which loads the
 * credit texts at that moment and shows them in a message box.
 */
#include <shell/dialogs/CommonAboutDlg.h>

#include <resources/manager/shell_dialogs_ids.h>

#include <platform/win/FontInfo.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/Windowing.h>

#include <QLabel>
#include <QWidget>

#include <cstring>

namespace {

constexpr DWORD SS_ETCHEDHORZ = 0x10;
const WCHAR kSiteAddress[] = u"http://www.plindorex.com";

// The icon and product controls start empty and get their content in OnInitDialog. Controls with
// id -1 are fixed texts and lines that the code does not look up again.
const DialogTemplate kAboutTemplate{
    IDD_COMMON_ABOUT,
    u"About",
    u"MS Sans Serif",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    232,
    142,
    {
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 175, 7, 50, 14},
        {IDC_ABOUT_ICON, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 7, 7, 20, 20},
        {IDC_ABOUT_CREDITS, u"BUTTON", u"Credits", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 175, 25, 50, 14},
        {-1, u"STATIC", u"Version 2.0.1 - June 2007", WS_CHILD | WS_VISIBLE | SS_LEFT, 36, 30, 130, 8},
        {IDC_ABOUT_PRODUCT, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 36, 7, 135, 20},
        {-1, u"STATIC", u"Copyright \u00a9 2007 Plindorex Inc.\nAll rights reserved.", WS_CHILD | WS_VISIBLE | SS_LEFT,
         36, 48, 189, 18},
        {-1, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 7, 100, 218, 1},
        {-1, u"STATIC", u"For the latest product information, visit us at", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 108,
         218, 8},
        {IDC_ABOUT_LINK, u"STATIC", kSiteAddress, WS_CHILD | WS_VISIBLE | SS_NOTIFY, 7, 120, 120, 8},
    },
};

// The initialiser runs for its side effect, the registration. It must stay below kAboutTemplate,
// since statics of one source file are initialised from top to bottom.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kAboutTemplate);
    return true;
}();

CString LoadText(UINT id)
{
    CString text;
    if (id)
        text.LoadString(id);
    return text;
}

} // namespace

CCommonAboutDlg::CCommonAboutDlg(CWnd* parent) : CDialog(IDD_COMMON_ABOUT, parent) {}

// The dialog owns the icon handle loaded in OnInitDialog. It is null when no icon id was set, the
// dialog was not opened or the load failed.
CCommonAboutDlg::~CCommonAboutDlg()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

// The text is loaded here and not when the dialog opens, so GetProductName can return it at once.
void CCommonAboutDlg::SetProductName(UINT stringId)
{
    m_productName = LoadText(stringId);
}

// The separator goes by place in the id list, not by what loaded. Of three ids with texts A, none
// and C the result is "A\n\nC"; with A, B and none it is "A\n\nB\n\n".
CString CCommonAboutDlg::BuildCreditsText() const
{
    CString text;
    for (size_t i = 0; i < m_credits.size(); ++i) {
        CString one;
        if (!one.LoadString(m_credits[i]))
            continue;
        text += one;
        if (i + 1 < m_credits.size())
            text += u"\n\n";
    }
    return text;
}

BOOL CCommonAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* credits = GetDlgItemWidget(IDC_ABOUT_CREDITS))
        credits->setVisible(!m_credits.empty());
    if (m_iconId) {
        m_icon = LoadIconResource(static_cast<UINT>(m_iconId), 32, 32);
        // An icon that cannot be loaded leaves the template's picture.
        if (m_icon)
            if (m_picture.SubclassDlgItem(IDC_ABOUT_ICON, this))
                m_picture.SetIcon(m_icon);
    } else if (QWidget* picture = GetDlgItemWidget(IDC_ABOUT_ICON)) {
        picture->hide();
    }
    // This fallback comes before the caption and the label are set, as both use the name.
    // OnCredits later uses it as its box's caption too.
    if (m_productName.IsEmpty())
        m_productName = CString(tavex::MessageBoxAppName());
    // The template's caption is extended, so "About" and the product "Demo" give "About Demo".
    SetWindowText(GetWindowText() + u" " + m_productName);
    QWidget* label = GetDlgItemWidget(IDC_ABOUT_PRODUCT);
    if (auto* text = qobject_cast<QLabel*>(label))
        text->setText((m_productName + u" \u00ae").qt());

    LOGFONT font{};
    font.lfHeight = 20;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_MODERN;
    // sizeof counts bytes with the terminator: six 16-bit units make 12 bytes, so the face name is
    // copied already terminated.
    std::memcpy(font.lfFaceName, u"Arial", sizeof(u"Arial"));
    m_titleFont.CreateFontIndirect(&font);
    if (label && m_titleFont.IsCreated())
        label->setFont(m_titleFont.qt());

    if (m_siteLink.SubclassDlgItem(IDC_ABOUT_LINK, this))
        m_siteLink.SetURL(CString(kSiteAddress));
    return TRUE;
}

// Commands other than Credits, OK among them, go on to the base class.
BOOL CCommonAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_ABOUT_CREDITS) {
        OnCredits();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCommonAboutDlg::OnCredits()
{
    MessageBoxW(GetWidget(), BuildCreditsText(), m_productName, MB_OK | MB_ICONINFORMATION);
}
