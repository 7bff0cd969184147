/*
 * Builds the packing progress window from an in-memory template and opens it modeless. The factory
 * registers the template, creates the window, titles it and then initialises it, handing the
 * dialog over only once the window exists.
 */
#include <presenter/PackingProgressDlg.h>

#include <resources/manager/package_ids.h>
#include <resources/manager/production_ids.h>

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

// The progress-with-cancel dialog made modeless: the packing runs on the
// UI thread and serves the window between its steps.
class ModelessProgress : public CProgressCancelDlg
{
public:
    ModelessProgress() : CProgressCancelDlg(IDD_PACKING_PROGRESS) {}
    BOOL Open(QWidget* owner) { return CreateFromTemplate(owner); }
};

} // namespace

std::unique_ptr<CProgressCancelDlg> CreatePackingProgressDlg(const CString& title, QWidget* owner)
{
    // The dialog's constructor is given only the template id, so the registration has to come
    // before Open. The template is passed by address and stays at namespace scope for that reason.
    RegisterDialogTemplate(&kProgressTemplate);
    auto dialog = std::make_unique<ModelessProgress>();
    if (!dialog->Open(owner))
        return nullptr;
    dialog->SetTitle(title);
    // Sent by hand once the title is set, so the initialisation handler finds a window that is
    // already created and captioned.
    dialog->SendMessage(WM_INITDIALOG);
    return dialog;
}
