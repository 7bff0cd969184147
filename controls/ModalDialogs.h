// The modal dialog base that pauses the visible player while its window
// exists, the pauser it uses, and the player's jump-to-time dialog (which
// leaves playback running). Tests: tests/test_modal_dialogs.cpp.
#pragma once

#include <controls/RelativeTimeEdit.h>

#include <platform/win/ui/Dialog.h>

#include <interfaces/HostServices.h>

#include <memory>

// Pauses the player of the visible mode frame (the Analyze frame before the
// Present frame) for its lifetime and resumes the player of the frame visible
// at its end the way the paused one played. It keeps no player: both ends
// look the frames up again.
class CPlaybackPauser
{
public:
    CPlaybackPauser();
    ~CPlaybackPauser();
    CPlaybackPauser(const CPlaybackPauser&) = delete;
    CPlaybackPauser& operator=(const CPlaybackPauser&) = delete;

private:
    void PauseVisiblePlayer();
    void ResumeVisiblePlayer();
    // At most one is set: resume with the ranges, or with plain play.
    DWORD m_resumeRanges = 0;
    DWORD m_resumePlay = 0;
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
