// The modal dialog base that pauses the visible player while its window
// exists, the pauser it uses, and the player's jump-to-time dialog (which
// leaves playback running). Tests: tests/test_modal_dialogs.cpp.
#pragma once

#include <controls/RelativeTimeEdit.h>

#include <platform/win/ui/Dialog.h>

#include <interfaces/HostServices.h>

#include <memory>

// Pauses the player of the visible mode for its lifetime and resumes it as it played.
class CPlaybackPauser
{
public:
    CPlaybackPauser();
    ~CPlaybackPauser();
    CPlaybackPauser(const CPlaybackPauser&) = delete;
    CPlaybackPauser& operator=(const CPlaybackPauser&) = delete;

private:
    IProjectPlayer* m_player = nullptr;
    bool m_wasPlayingRange = false;
    bool m_wasPlaying = false;
};

class CTavexManagerModalDlgBase : public CDialog
{
public:
    CTavexManagerModalDlgBase(UINT templateId, CWnd* parent);
    ~CTavexManagerModalDlgBase() override;

    // The class's own initialisation, then the pause (none when it fails).
    BOOL OnInitDialog() override;
    // Resumes playback, then the window's own handling; derived dialogs extend it.
    void OnDestroy() override;

protected:
    std::unique_ptr<CPlaybackPauser> m_pauser;
};

constexpr UINT IDD_JUMP_TO = 978;
constexpr int IDC_JUMP_TIME = 859;

class CJumpToDlg : public CTavexManagerModalDlgBase
{
public:
    // Times in 100-ns units.
    CJumpToDlg(LONGLONG position, LONGLONG duration);

    // Only the plain dialog's initialisation: no pause.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // After IDOK, the chosen time in milliseconds.
    CRelativeTimeEdit m_edit;
};
