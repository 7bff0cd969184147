// The Voru zid Izid wizard's finish page: the package is built here, and
// the loop that runs the wizard.
#include <presenter/MakeExeWizard.h>
#include <presenter/PackingProgressDlg.h>

#include <controls/ModalDialogs.h>

#include <resources/manager/package_ids.h>
#include <resources/manager/production_ids.h>

#include <platform/win/ShellExecute.h>
#include <platform/win/ui/DialogControls.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tavex::win;
using namespace tavex::zip;

// Files that have to lie beside `player` in the package. BuildPackage adds each of them and hands
// the same list to WritePlayerQtConfig, so this one is called first.
QStringList PlayerCompanionFiles(const QString& player);
// "qt.conf" in `folder` for a player packed with its Qt plug-in; its path,
// empty when not needed or not written.
QString WritePlayerQtConfig(const QStringList& companions, const QString& folder);

namespace {

constexpr DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

const DialogTemplate kFinishTemplate{
    IDD_MAKEEXE_FINISH,
    u"Package Video",
    u"MS Shell Dlg",
    8,
    kPageStyle,
    317,
    143,
    {
        {-1, u"STATIC", u"The video is ready to be packaged.", WS_CHILD | WS_VISIBLE | SS_LEFT, 21, 12, 280, 10},
        {IDC_RUN_AFTER_PACKAGING, u"BUTTON", u"&Run video after packaging", kCheck, 21, 40, 200, 10},
        {IDC_PACKAGE_ANOTHER, u"BUTTON", u"&Package another video", kCheck, 21, 56, 200, 10},
    },
};

// Holds the replacement for CreateZipLibrary. The static is made on first use, and the returned
// reference serves for both reading and replacing; while it is empty, BuildPackage uses the real
// library.
CMakeExeWizardFinishPage::ZipFactory& ZipFactoryHook()
{
    static CMakeExeWizardFinishPage::ZipFactory factory;
    return factory;
}

CString& ProgramFolderHook()
{
    static CString folder;
    return folder;
}

std::function<void(CProgressCancelDlg*)>& ProgressHook()
{
    static std::function<void(CProgressCancelDlg*)> hook;
    return hook;
}

// The program's folder with its trailing separator.
QString ProgramFolder()
{
    // A folder set through SetProgramFolder wins over the application's own. The separator is
    // added only when missing, so "C:/app" and "C:/app/" both give "C:/app/" and callers can
    // append bare file names.
    QString folder = ProgramFolderHook().IsEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolderHook().qt();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The meaning of `code` depends on `kind`: 1 reads it as a warning, 2 as a skip reason, and other
// values as the result of a whole build. OnZipEvent passes 1 and 2, BuildPackage passes 0.
CString ComponentText(uint32_t code, int kind)
{
    switch (kind) {
    case 1:
        return CString(ZipWarningText(code));
    case 2:
        return CString(ZipSkipText(code));
    default:
        return CString(ZipResultText(code));
    }
}

} // namespace

// Builds the player's command line from the options. Autoplay, repeat and fullscreen for
// "C:\v\clip.avi" give: /play /R /F "%d\clip.avi". Each switch ends in a space, so the quoted file
// name can follow directly.
CString MakePlayerParameters(const CVoruZidIzidConfig& c, const CString& aviPath)
{
    QString p = c.m_bPlayerAutoplay ? QStringLiteral("/play ") : QStringLiteral("/open ");
    // Exit, repeat and last frame exclude each other, and the first one set wins. The option page
    // greys its boxes by the same order.
    if (c.m_bPlayerExit)
        p += QStringLiteral("/E ");
    else if (c.m_bPlayerRepeat)
        p += QStringLiteral("/R ");
    else if (c.m_bPlayerLastFrame)
        p += QStringLiteral("/ST ");
    if (c.m_bPlayerFullscreen)
        p += QStringLiteral("/F ");
    else if (c.m_bPlayerMaximized)
        p += QStringLiteral("/MX ");
    if (c.m_bPlayerOnTop)
        p += QStringLiteral("/A ");
    if (c.m_bPlayerNoTitle)
        p += QStringLiteral("/T ");
    if (c.m_bPlayerNoMenu)
        p += QStringLiteral("/M ");
    if (c.m_bPlayerNoTool)
        p += QStringLiteral("/TB ");
    if (c.m_bPlayerNoStatus)
        p += QStringLiteral("/S ");
    if (c.m_bPlayerNoDrag)
        p += QStringLiteral("/D ");
    // A COLORREF keeps red in its low byte: 0x00FF8040 becomes RGB(64,128,255). Black is zero and
    // adds no switch.
    const COLORREF color = COLORREF(c.m_crPlayerBackColor);
    if (color != 0)
        p += QStringLiteral("/BC RGB(%1,%2,%3) ").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
    p += QStringLiteral("\"%d\\") + PlainFileName(aviPath).qt() + QLatin1Char('"');
    return CString(p);
}

// `settings` is read at once, so it must not be null, and both pointers must outlive the page. The
// registered template is a file-level constant, so its address stays good.
CMakeExeWizardFinishPage::CMakeExeWizardFinishPage(CPropertySheet* sheet, CManagerSettings* settings)
    : CPropertyPage(IDD_MAKEEXE_FINISH), m_sheet(sheet), m_settings(settings),
      m_runMovie(settings->m_VoruZidIzidConfig.m_bRunMovie),
      m_packageAgain(settings->m_VoruZidIzidConfig.m_bPackageAgain)
{
    RegisterDialogTemplate(&kFinishTemplate);
}

CMakeExeWizardFinishPage::~CMakeExeWizardFinishPage() = default;

// Returns the factory that was in place, so a caller can put it back later.
CMakeExeWizardFinishPage::ZipFactory CMakeExeWizardFinishPage::SetZipFactory(ZipFactory factory)
{
    ZipFactory previous = std::move(ZipFactoryHook());
    ZipFactoryHook() = std::move(factory);
    return previous;
}

void CMakeExeWizardFinishPage::SetProgramFolder(const CString& folder)
{
    ProgramFolderHook() = folder;
}

void CMakeExeWizardFinishPage::SetProgressHook(std::function<void(CProgressCancelDlg*)> hook)
{
    ProgressHook() = std::move(hook);
}

BOOL CMakeExeWizardFinishPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The two choices exclude each other. Settings that have both set leave both boxes clear.
    SetDlgChecked(this, IDC_RUN_AFTER_PACKAGING, m_runMovie && !m_packageAgain);
    SetDlgChecked(this, IDC_PACKAGE_ANOTHER, m_packageAgain && !m_runMovie);
    UpdateChecks();
    return TRUE;
}

// Ticking one box greys the other, so both cannot be ticked by clicking. With neither ticked, both
// are enabled.
void CMakeExeWizardFinishPage::UpdateChecks()
{
    EnableDlgItem(this, IDC_PACKAGE_ANOTHER, !IsDlgChecked(this, IDC_RUN_AFTER_PACKAGING));
    EnableDlgItem(this, IDC_RUN_AFTER_PACKAGING, !IsDlgChecked(this, IDC_PACKAGE_ANOTHER));
}

BOOL CMakeExeWizardFinishPage::OnSetActive()
{
    if (m_sheet)
        m_sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

BOOL CMakeExeWizardFinishPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_RUN_AFTER_PACKAGING || id == IDC_PACKAGE_ANOTHER) && HIWORD(wParam) == BN_CLICKED) {
        UpdateChecks();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Goes back to the option page that fits the clip: kind 0 to the QVXC page, kind 1 to the plain
// AVI page. The target is named by its template id, because the finish page stands second in the
// sheet and page order would lead elsewhere. Without a known kind it returns to the start page.
LRESULT CMakeExeWizardFinishPage::OnWizardBack()
{
    auto* start = m_sheet ? dynamic_cast<CMakeExeWizardStartPage*>(m_sheet->GetPage(0)) : nullptr;
    const int kind = start ? start->GetCodecKind() : -1;
    return kind == 0 ? IDD_MAKEEXE_AVI_QVXC : kind == 1 ? IDD_MAKEEXE_AVI : IDD_MAKEEXE_START;
}

void CMakeExeWizardFinishPage::OnCancel()
{
    // While packing, the progress window's own Cancel stops the build.
}

BOOL CMakeExeWizardFinishPage::OnWizardFinish()
{
    // Packing pumps events, so a second Finish can arrive during a build; it is turned away here.
    // FALSE keeps the wizard open after a failed or cancelled build.
    if (IsBusy() || !BuildPackage())
        return FALSE;
    // The sheet needs no null check here, because BuildPackage fails without a sheet whose first
    // page is the start page.
    auto* start = dynamic_cast<CMakeExeWizardStartPage*>(m_sheet->GetPage(0));
    const bool run = IsDlgChecked(this, IDC_RUN_AFTER_PACKAGING);
    if (run && start) {
        const INT_PTR result =
            ShellExecuteResult(ShellExecute(nullptr, u"open", start->GetExePath(), nullptr, nullptr, SW_SHOWNORMAL));
        // ShellExecute reports success with a value above 32. A failed launch is shown but does
        // not undo the finish, since the package is already built.
        if (result <= 32) {
            CString text;
            text.Format(IDS_UNABLE_TO_LAUNCH_PLAYER, int(result), static_cast<LPCWSTR>(start->GetAviPath()));
            AfxMessageBox(text, MB_ICONEXCLAMATION);
        }
    }
    m_settings->m_VoruZidIzidConfig.m_bRunMovie = run ? 1 : 0;
    m_settings->m_VoruZidIzidConfig.m_bPackageAgain = IsDlgChecked(this, IDC_PACKAGE_ANOTHER) ? 1 : 0;
    return TRUE;
}

// Called by the zip library from inside BuildSfx. BuildPackage sets m_progress and m_zip for that
// time; without a progress window events are ignored.
void CMakeExeWizardFinishPage::OnZipEvent(ZipEventRecord& record)
{
    if (!m_progress)
        return;
    switch (record.event) {
    case ZIP_EVENT_PROGRESS: {
        CString status;
        status.Format(IDS_PERCENT_COMPLETE, unsigned(record.percent));
        m_progress->SetStatus(status);
        m_progress->SetRange(100, int(record.percent));
        // Packing runs on this thread: let the window paint and hear Cancel.
        QCoreApplication::processEvents();
        // The cancel flag can change during processEvents, so it is tested right after it.
        // BuildPackage treats the ZIP_ABORTED result as a quiet failure.
        if (m_progress->m_bCancel && m_zip)
            m_zip->Abort();
        break;
    }
    case ZIP_EVENT_SKIPPED: {
        CString text;
        text.Format(IDS_PACKAGE_SKIPPING, static_cast<LPCWSTR>(CString(record.fileName)), unsigned(record.code),
                    static_cast<LPCWSTR>(ComponentText(record.code, 2)));
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        break;
    }
    case ZIP_EVENT_WARNING: {
        CString text;
        text.Format(IDS_PACKAGE_WARNING, unsigned(record.code), static_cast<LPCWSTR>(ComponentText(record.code, 1)),
                    static_cast<LPCWSTR>(CString(record.fileName)));
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        break;
    }
    default:
        break;
    }
}

// Sets up the zip object from the start page's paths and the saved options, runs BuildSfx on this
// thread and returns TRUE when a package was made. The zip object, progress window and scratch
// folder are locals, so they last through the build and go away on return.
BOOL CMakeExeWizardFinishPage::BuildPackage()
{
    auto* start = m_sheet ? dynamic_cast<CMakeExeWizardStartPage*>(m_sheet->GetPage(0)) : nullptr;
    std::unique_ptr<IZipLibrary> zip = ZipFactoryHook() ? ZipFactoryHook()() : CreateZipLibrary();
    if (!zip || !start) {
        AfxMessageBox(IDS_PACKAGE_NOT_PRODUCED, MB_ICONEXCLAMATION);
        return FALSE;
    }
    const QString folder = ProgramFolder();
    const QString stub = folder + QStringLiteral("xcdsfx32.bin");
    const QString codec = folder + QStringLiteral("QVXC.exe");
    const QString player = folder + QStringLiteral("TavexPlay.exe");
    const CVoruZidIzidConfig& c = m_settings->m_VoruZidIzidConfig;
    const int kind = start->GetCodecKind();
    const CString avi = start->GetAviPath();

    CString title;
    title.LoadString(IDS_PACKAGING_VIDEO);
    std::unique_ptr<CProgressCancelDlg> progress = CreatePackingProgressDlg(title, m_sheet->GetWidget());
    if (!progress) {
        AfxMessageBox(IDS_PACKAGE_NOT_PRODUCED, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Borrowed pointers for OnZipEvent; the locals keep ownership, and both are cleared before the
    // function returns.
    m_progress = progress.get();
    m_zip = zip.get();
    // Files made for the package live in the temporary folder until it is built.
    const QString temp = m_settings->m_GlobalConfig.m_TempDir.qt();
    // Uses the configured folder if it exists, otherwise the system's temporary folder. Qt
    // replaces the X's with a unique ending and deletes the folder when `scratch` is destroyed,
    // which is after BuildSfx has read from it.
    QTemporaryDir scratch((QFileInfo(temp).isDir() ? temp : QDir::tempPath()) +
                          QStringLiteral("/tavex-package-XXXXXX"));

    // The package replaces an existing file only once it is whole, so a
    // failed or cancelled build keeps the old one.
    zip->SetZipFileName(start->GetExePath().qt());
    zip->SetTempFolder(m_settings->m_GlobalConfig.m_TempDir.qt());
    zip->SetSfxModule(stub);
    zip->SetSfxExtractFolder(QStringLiteral("%t\\%r"));
    zip->AddFileToProcess(avi.qt());
    // The codec installer goes in only for a QVXC clip opened by the default player. With the
    // Tavex player chosen it is left out even if its box was ticked.
    if (kind == 0 && c.m_bIncludeCodec && !c.m_bUsePlayer) {
        zip->AddFileToProcess(codec);
        zip->AddSfxProgram(QStringLiteral("%d\\qvxc.exe"), QStringLiteral("/QUIET"));
    }
    if (c.m_bUsePlayer && (kind == 0 || kind == 1)) {
        zip->AddFileToProcess(player);
        // The libraries and the platform plug-in the player loads go beside it.
        const QStringList companions = PlayerCompanionFiles(player);
        for (const QString& file : companions)
            zip->AddFileToProcess(file);
        // If no scratch folder could be made, the package is still built, just without the
        // configuration file.
        if (scratch.isValid()) {
            const QString config = WritePlayerQtConfig(companions, scratch.path());
            if (!config.isEmpty())
                zip->AddFileToProcess(config);
        }
        zip->AddSfxProgram(QStringLiteral("%d\\TavexPlay.exe"), MakePlayerParameters(c, avi).qt());
    } else {
        // The clip itself is the program to start, with no parameters. The quotes keep a name with
        // spaces in one piece.
        zip->AddSfxProgram(QStringLiteral("\"%d\\") + PlainFileName(avi).qt() + QLatin1Char('"'), QString());
    }
    // Blanks these messages; numbers 1 and 2 are not in the list and keep what the library has.
    for (int message : {0, 6, 3, 4, 5, 7, 8, 9, 10, 11, 12})
        zip->SetSfxMessage(message, QString());
    zip->SetEventCallback([this](ZipEventRecord& record) { OnZipEvent(record); });
    progress->SetRange(100, 0);
    if (QWidget* widget = progress->GetWidget()) {
        widget->show();
        widget->raise();
        widget->activateWindow();
    }
    if (ProgressHook())
        ProgressHook()(progress.get());

    const uint32_t result = zip->BuildSfx();
    BOOL built = TRUE;
    // Warnings still count as a built package, as OnZipEvent has already shown them one by one.
    if (result != ZIP_OK && result != ZIP_WARNINGS) {
        built = FALSE;
        if (result != ZIP_ABORTED) {
            CString text;
            text.Format(IDS_PACKAGE_FAILED, int(result));
            text += ComponentText(result, 0).Left(200);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // The callback uses m_zip and m_progress, so it is removed before they are cleared.
    zip->SetEventCallback({});
    m_zip = nullptr;
    m_progress = nullptr;
    progress->DestroyWindow();
    return built;
}

// Runs the wizard until it is cancelled or finished without "Package another video". Each pass
// edits a fresh copy of the settings, so Cancel drops the changes of that pass, while earlier
// finished passes stay saved.
void RunVoruZidIzid(CManagerSettings& settings, CWnd* parent)
{
    // The visible player stays paused for the whole command.
    CPlaybackPauser pause;
    for (;;) {
        CManagerSettings copy(settings);
        CString caption;
        caption.LoadString(IDS_PRODUCTION_WIZARD);
        // The pages hold pointers to the copy and the sheet. Declared after them, the pages are
        // destroyed first.
        CPropertySheet sheet(caption, parent);
        CMakeExeWizardStartPage start(&sheet, &copy);
        CMakeExeWizardFinishPage finish(&sheet, &copy);
        CMakeExeWizardAviPage avi(&sheet, &copy);
        CMakeExeWizardAviQvxcPage qvxc(&sheet, &copy);
        // The start page must stay first, because the finish page finds it with GetPage(0). The
        // order of the others does not set the path, since the pages return the template id to go
        // to.
        sheet.AddPage(&start);
        sheet.AddPage(&finish);
        sheet.AddPage(&avi);
        sheet.AddPage(&qvxc);
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.SetWizardMode();
        if (sheet.DoModal() != ID_WIZFINISH)
            break;
        // Only the wizard's own options and its list of recent videos are taken over; other global
        // settings in the copy are dropped.
        settings.m_VoruZidIzidConfig = copy.m_VoruZidIzidConfig;
        settings.m_GlobalConfig.m_VoruZidIzidVideoMru.CopyFrom(copy.m_GlobalConfig.m_VoruZidIzidVideoMru);
        if (!settings.m_VoruZidIzidConfig.m_bPackageAgain)
            break;
    }
    if (parent)
        parent->SetFocus();
}
