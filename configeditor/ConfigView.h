// The study configuration view: owns the configuration being edited (study
// part, recording settings, user-defined fields) and shows it as stacked
// summary panels whose buttons open the sheets that edit each part; opens,
// saves and names ".trcfg" files. The import reconciliation dialog shows it
// in display mode 3: the name and the study details, read only.
// Tests: tests/test_config_editor.cpp, project/tests/ui/test_merge_dialogs.cpp.
#pragma once

#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaStudyConfig.h>

#include <platform/win/ui/Wnd.h>

#include <functional>
#include <map>
#include <vector>

class CConfigBaseWnd;
class CPropertySheet;
class CRecentFileList;

// Panel set bits.
inline constexpr int kPanelStudyName = 1;
inline constexpr int kPanelStudyDetails = 2;
inline constexpr int kPanelRecordingDetails = 4;

class CConfigView : public CWnd
{
public:
    CConfigView();
    ~CConfigView() override;

    // Mode 3 (set before Create) shows panel set 1 | 2 with the details read only.
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_mode; }
    // A child window over the rectangle (in the parent's client pixels).
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // Takes the folder settings' output folder and shows everything.
    void OnInitialUpdate();

    QVXSorvaStudyConfig& GetConfig() { return m_study; }
    QVXSorvaStudyConfig& GetStudy() { return m_study; }
    QVXSorvaSessConfig& GetSession() { return m_session; }
    QVXSorvaSessMetaConfig& GetFields() { return m_fields; }
    // Shows the configuration as it is now.
    void Refresh() { UpdatePanels(14, 0); }
    // Every text the panels draw, one per line.
    CString GetShownText() const;

    void SetRecentFileList(CRecentFileList* list) { m_recent = list; }
    void SetPanelFlags(int flags);
    int GetPanelFlags() const { return m_panelFlags; }
    int CreatePanels(int flags);
    void UpdatePanels(int flags, int arg);
    void OnConfigChanged(bool clearModified);
    const std::vector<CConfigBaseWnd*>& GetPanels() const { return m_panels; }
    CConfigBaseWnd* GetPanel(int kind) const;

    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }
    bool HasStudyEditWarning() const { return m_studyEditWarning; }
    const CString& GetPathName() const { return m_path; }
    const CString& GetApplicationName() const { return m_appName; }

    INT_PTR EditStudyDetails(bool readOnly);
    INT_PTR EditRecordingDetails();
    bool CommitEdits() { return true; }
    bool Save();
    bool OpenConfigFile(const CString& path);
    bool SaveConfigFile(const CString& path);
    bool SaveConfigFileAs();
    bool QuerySave(bool offerCancel);

    // Offers the key of a mnemonic to the panels; true when one took it.
    bool HandleMnemonicKey(UINT key);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Told whenever the modified flag or the path changes (the dialog's
    // Save button and title follow it).
    std::function<void()> onStateChanged;

    // Runs inside each sheet's modal loop (tests drive the sheet from it).
    static void SetSheetHook(std::function<void(CPropertySheet&)> hook);
    static INT_PTR RunSheet(CPropertySheet& sheet);

protected:
    bool OnEvent(QEvent* event) override;

private:
    void Layout();
    void DestroyPanels();
    void Notify();

    int m_mode = 0;
    CRecentFileList* m_recent = nullptr;
    int m_panelFlags = 15;
    std::vector<CConfigBaseWnd*> m_panels;
    CConfigBaseWnd* m_focused = nullptr;
    std::map<int, CWnd*> m_mnemonics;
    QVXSorvaStudyConfig m_study;
    QVXSorvaSessConfig m_session;
    QVXSorvaSessMetaConfig m_fields;
    bool m_modified = false;
    bool m_studyEditWarning = false;
    CString m_path;
    CString m_appName = u"Tavex Manager";
};
