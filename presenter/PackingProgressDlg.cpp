#include <presenter/PackingProgressDlg.h>

#include <resources/manager/package_ids.h>
#include <resources/manager/production_ids.h>

#include <platform/win/ui/DialogControls.h>

#include <QProgressBar>

using namespace tavex::win;

namespace {

const DialogTemplate kProgressTemplate{
    IDD_PACKING_PROGRESS,
    u"",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    230,
    70,
    {
        {IDC_PACK_PROGRESS_STATUS, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 216, 10},
        {IDC_PACK_PROGRESS_BAR, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE, 7, 20, 216, 12},
        {IDC_PACK_PROGRESS_DETAIL, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 35, 216, 10},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 90, 50, 50, 14},
    },
};

} // namespace

CPackingProgressDlg::CPackingProgressDlg() : CDialog(IDD_PACKING_PROGRESS)
{
    RegisterDialogTemplate(&kProgressTemplate);
}

CPackingProgressDlg::~CPackingProgressDlg()
{
    if (QWidget* widget = GetWidget()) {
        Detach();
        delete widget;
    }
}

BOOL CPackingProgressDlg::Create(const CString& title)
{
    if (!CreateFromTemplate(nullptr))
        return FALSE;
    SetWindowText(title);
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

void CPackingProgressDlg::SetRange(int maximum)
{
    if (auto* bar = DlgControl<QProgressBar>(this, IDC_PACK_PROGRESS_BAR))
        bar->setRange(0, maximum);
}

void CPackingProgressDlg::SetPos(int position)
{
    if (auto* bar = DlgControl<QProgressBar>(this, IDC_PACK_PROGRESS_BAR))
        bar->setValue(position);
}

int CPackingProgressDlg::GetPos() const
{
    auto* bar = DlgControl<QProgressBar>(this, IDC_PACK_PROGRESS_BAR);
    return bar ? bar->value() : 0;
}

void CPackingProgressDlg::SetStatus(const CString& text)
{
    tavex::win::SetDlgItemText(this, IDC_PACK_PROGRESS_STATUS, text);
}

void CPackingProgressDlg::OnCancel()
{
    if (!m_cancelled && AfxMessageBox(IDS_CONFIRM_CANCEL, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_cancelled = true;
}
