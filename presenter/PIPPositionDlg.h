// The picture-in-picture placement dialogs: the video clip dialog (name,
// folder, notes, audio track and the clip's own placement) and the default
// placement dialog, sharing the placement part over two bases.
// Tests: tests/test_pip_position_dlg.cpp.
#pragma once

#include <presenter/SelectionRectWnd.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/PIPPosition.h>

#include <workspace/AudioTextTimeDlgBase.h>

#include <platform/win/ui/Dialog.h>

#include <memory>

constexpr UINT IDD_MOVIE_CLIP = 191;
constexpr UINT IDD_DEFAULT_PIP_POSITION = 568;
constexpr int IDC_PIP_SHOW = 1213;
constexpr int IDC_PIP_OPACITY = 1214;
constexpr int IDC_PIP_OPACITY_LABEL = 1215;
constexpr int IDC_PIP_PREVIEW_PLACE = 1216;
constexpr int IDC_PIP_OPACITY_VALUE = 1385;
constexpr int IDC_PIP_X = 1437;
constexpr int IDC_PIP_Y = 1438;
constexpr int IDC_PIP_W = 1439;
constexpr int IDC_PIP_H = 1441;
constexpr int IDC_USE_ORIGINAL_AUDIO = 1278;
// The placement window's id; it follows the preview place in the tab order.
constexpr int IDC_PIP_RECT_WINDOW = 1217;

template <class Base> class CPIPPositionDlgBase : public Base
{
public:
    template <class... Args>
    CPIPPositionDlgBase(UINT templateId, const CPIPPosition& placement, int frameWidth, int frameHeight,
                        Args&&... baseArguments);

    void EnablePIPControls();
    // The screen picture (or the placeholder) as background, the camera
    // picture in the rectangle; the window takes both.
    void SetPreviewPictures(std::unique_ptr<QImage> screen, std::unique_ptr<QImage> camera);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CPIPPosition& GetPlacement() const { return m_pip; }
    CPIPRectWnd& GetRectWindow() { return m_rectWnd; }

protected:
    void UpdateLabels(bool positionOnly = false);

    CPIPPosition m_pip;
    int m_frameWidth;
    int m_frameHeight;
    BOOL m_rectChanged = FALSE;
    CPIPRectWnd m_rectWnd;
};

class CMovieClipDlg : public CPIPPositionDlgBase<CAudioTextTimeDlgBase>
{
public:
    CMovieClipDlg(const CMovieClip& clip, std::shared_ptr<QVXSorvaSession> recording, bool fromStoryboard);

    void CopyWorkingClipTo(CMovieClip& clip) const { clip = m_working; }
    std::shared_ptr<QVXSorvaSession> GetRecording() const;
    const CMovieClip& GetWorkingClip() const { return m_working; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateAudioButtons() override;

    void SetName(const CString& text) override { m_working.SetName(text); }
    void SetFolder(const CString& text) override { m_working.SetFolder(text); }
    void SetTextNote(const CString& text) override { m_working.SetTextNote(text); }
    void SetStartTime(LONGLONG time) override;
    void SetEndTime(LONGLONG time) override;
    void SetAudioNoteFileName(const CString& text) override { m_working.SetAudioNoteFileName(text); }
    void SetAudioNoteSubFolder(const CString& text) override { m_working.SetAudioNoteSubFolder(text); }
    CString GetName() override { return m_working.GetName(); }
    CString GetFolder() override { return m_working.GetFolder(); }
    CString GetTextNote() override { return m_working.GetTextNote(); }
    LONGLONG GetStartTime() override { return m_working.GetStartTime(); }
    LONGLONG GetEndTime() override { return m_working.GetEndTime(); }
    CString GetAudioNoteFileName() override { return m_working.GetAudioNoteFileName(); }
    CString GetAudioNoteSubFolder() override { return m_working.GetAudioNoteSubFolder(); }

private:
    void UpdateControls();

    bool m_fromStoryboard;
    CMovieClip m_working;
    std::shared_ptr<QVXSorvaSession> m_recording;
};

class CDefaultPIPPositionDlg : public CPIPPositionDlgBase<CDialog>
{
public:
    CDefaultPIPPositionDlg(int frameWidth, int frameHeight, std::unique_ptr<QImage> screen,
                           std::unique_ptr<QImage> camera);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<QImage> m_screen;
    std::unique_ptr<QImage> m_camera;
};

// The recording holding the selected node of the shown work mode's tree.
std::shared_ptr<QVXSorvaSession> SelectedTreeRecording();
// Puts the video clip dialog behind the clip model's editing seam and the
// tree's selected recording behind the clip's.
void InstallClipDialogs();
