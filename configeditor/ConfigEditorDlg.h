// The study configuration editor window: a dialog whose frame holds the
// configuration view, with Save, Save As, Help and Done. The shell's
// CConfigDlg runs it through RunStudyConfigEditor.
// Tests: tests/test_config_editor.cpp.
#pragma once

#include <configeditor/ConfigView.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/ToolTipCtrl.h>

class CRecentFileList;

// The frame over the dialog's placeholder; its pane is the view.
class CConfigDlgFrame : public CFrameWnd
{
public:
    CConfigView& GetView() { return m_view; }
    int OnCreate(LPCREATESTRUCT cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CConfigView m_view;
};

class CStudyConfigEditorDlg : public CDialog
{
public:
    CStudyConfigEditorDlg(const CString& titleSuffix, UINT helpId, const CString& path, CWnd* parent = nullptr);
    ~CStudyConfigEditorDlg() override;

    void SetRecentFileList(CRecentFileList* list);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CConfigView* GetView() { return m_frame ? &m_frame->GetView() : nullptr; }
    CConfigDlgFrame* GetFrame() { return m_frame; }
    UINT GetHelpId() const { return m_helpId; }
    CToolTipCtrl& GetToolTips() { return m_tips; }
    void OnSave();
    void OnSaveAs();
    // Save is enabled while the view has a path and is modified.
    void UpdateSaveButton();

protected:
    bool OnEvent(QEvent* event) override;

private:
    void UpdateTitle();
    bool Close();

    CString m_suffix;
    UINT m_helpId;
    CString m_path;
    CRecentFileList* m_recent = nullptr;
    CConfigDlgFrame* m_frame = nullptr;
    CToolTipCtrl m_tips;
};

// Runs the editor modally over the parent: a new configuration for an
// empty path, else the file. helpId is the Help button's context (1077).
INT_PTR RunStudyConfigEditor(QWidget* parent, const CString& titleSuffix, UINT helpId, const CString& path,
                             CRecentFileList* recentList);
