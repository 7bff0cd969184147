// Voru zid Izid: the wizard that packs a produced AVI, with the stand-alone
// player or the screen codec's installer, into one self-extracting program.
// The pages work on a copy of the application settings; the loop copies the
// package settings back when the wizard is finished.
// Tests: tests/test_make_exe_wizard.cpp, tests/test_make_exe_package.cpp.
#pragma once

#include <controls/QVXButton.h>

#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/PropertySheet.h>
#include <platform/zip/ZipLibrary.h>

#include <shell/settings/ManagerSettings.h>

#include <functional>
#include <memory>

class CProgressCancelDlg;

// The parameters the package gives the stand-alone player: the switches in
// their order, then the AVI in the extraction folder, quoted.
CString MakePlayerParameters(const CVoruZidIzidConfig& config, const CString& aviPath);

// The AVI's file name after its last folder separator (either kind).
CString PlainFileName(const CString& path);

class CMakeExeWizardStartPage : public CPropertyPage
{
public:
    CMakeExeWizardStartPage(CPropertySheet* sheet, CManagerSettings* settings);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const CString& GetAviPath() const { return m_aviPath; }
    const CString& GetExePath() const { return m_exePath; }
    // 0: the AVI's video handler is 'qvxc'; 1: any other, or unknown.
    int GetCodecKind() const { return m_codecKind; }

    // Tests: the video handler of a file (fourcc, false when unknown).
    using HandlerQuery = std::function<bool(const CString& path, DWORD& fourcc)>;
    static HandlerQuery SetHandlerQuery(HandlerQuery query);
    // The project's folder, where the first browse starts without a recent video.
    static void SetProjectFolder(const CString& folder);

private:
    void ChooseVideo(const CString& path);
    void DetectCodec(const CString& path);
    void OnBrowseVideo();
    void OnBrowseExe();
    int Refuse(UINT textId, int focusId, const CString& argument = CString());

    CPropertySheet* m_sheet;
    CManagerSettings* m_settings;
    CComboBox m_videoCombo;
    QVXCtrl::QVXIconButton m_browseVideo;
    QVXCtrl::QVXIconButton m_browseExe;
    CString m_aviPath;
    CString m_exePath;
    int m_codecKind = 1;
};

// Pages 275 (QVXC AVIs, with the codec installer option) and 276.
class CMakeExeWizardPlayerPage : public CPropertyPage
{
public:
    CMakeExeWizardPlayerPage(UINT templateId, CPropertySheet* sheet, CManagerSettings* settings);

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    COLORREF GetBackColor() const { return m_backColor; }

private:
    void UpdateEnabling();
    void ShowSwatch();
    bool Checked(int id) const;

    CPropertySheet* m_sheet;
    CManagerSettings* m_settings;
    bool m_hasCodecOption;
    // The options, copied in at construction and back on Next.
    int m_includeCodec, m_usePlayer, m_autoplay, m_exit, m_repeat, m_lastFrame, m_onTop, m_maximized, m_fullscreen,
        m_noTitle, m_noMenu, m_noTool, m_noStatus, m_noDrag;
    COLORREF m_backColor;
};

class CMakeExeWizardAviQvxcPage : public CMakeExeWizardPlayerPage
{
public:
    CMakeExeWizardAviQvxcPage(CPropertySheet* sheet, CManagerSettings* settings);
};

class CMakeExeWizardAviPage : public CMakeExeWizardPlayerPage
{
public:
    CMakeExeWizardAviPage(CPropertySheet* sheet, CManagerSettings* settings);
};

class CMakeExeWizardFinishPage : public CPropertyPage
{
public:
    CMakeExeWizardFinishPage(CPropertySheet* sheet, CManagerSettings* settings);
    ~CMakeExeWizardFinishPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsBusy() const { return m_progress != nullptr; }

    // Packs the start page's AVI into its executable; FALSE after a message
    // (or silently when cancelled).
    BOOL BuildPackage();

    // Tests: the zip library, the folder of the program's companions
    // (stub, codec installer, player) and what runs after packing.
    using ZipFactory = std::function<std::unique_ptr<tavex::zip::IZipLibrary>()>;
    static ZipFactory SetZipFactory(ZipFactory factory);
    static void SetProgramFolder(const CString& folder);
    // Called with the progress dialog once it shows (a test presses Cancel).
    static void SetProgressHook(std::function<void(CProgressCancelDlg*)> hook);

private:
    void UpdateChecks();
    void OnZipEvent(tavex::zip::ZipEventRecord& record);

    CPropertySheet* m_sheet;
    CManagerSettings* m_settings;
    int m_runMovie;
    int m_packageAgain;
    CProgressCancelDlg* m_progress = nullptr;
    tavex::zip::IZipLibrary* m_zip = nullptr;
};

// The Voru zid Izid loop: the wizard over a copy of the settings, again
// while "Package another video" is set; the package settings and the video
// list go back to the settings after each finished run. The visible player
// is paused meanwhile, and the parent has the focus again at the end.
void RunVoruZidIzid(CManagerSettings& settings, CWnd* parent);
