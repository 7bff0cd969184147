// The camera pane of the Analyze mode: a titled dockable form (218) whose
// picture control (1132) the engine draws the camera video into, a logo
// with a status text in its place (1133) when the recording has no camera,
// a dock button (1076) and a context menu that saves the camera frame. It
// asks its host, the Analyze frame, through ICameraView.
// Tests: tests/test_camera_view.cpp.
#pragma once

#include <controls/DockablePane.h>
#include <controls/QVXGDI.h>
#include <controls/ShapeButtons.h>
#include <controls/WndWithTitle.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Static.h>

#include <QImage>

class CDShowControl;
class ICameraView;

// The logo shown without camera video, its status text at the bottom in the
// largest point size (from 8 pt down) that fits, none when even 1 pt does not.
class CCameraLogoPreview : public CStatic
{
public:
    CCameraLogoPreview();
    void SetStatusText(const CString& text);
    const CString& GetStatusText() const { return m_status; }
    // The status font size in tenths of a point that fits the width and
    // height, 0 when none does.
    static int FitStatusFont(const CString& text, int width, int height);
    // The font size of the last paint.
    int GetPaintedFontSize() const { return m_paintedSize; }
    void Paint(QPainter& painter, const QRect& client);

protected:
    bool OnEvent(QEvent* event) override;

private:
    CString m_status;
    QImage m_picture;
    int m_paintedSize = 0;
};

class CCameraView : public QVXCtrl::CWndWithTitle<CDockableFormView>, public CCmdTarget
{
public:
    CCameraView();
    ~CCameraView() override;

    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void OnInitialUpdate() override;
    void SetHost(ICameraView* host) { m_host = host; }

    // Null forgets the engine; the aspect ratio follows the engine's camera.
    void SetPlayerEngine(CDShowControl* engine);
    CDShowControl* GetPlayerEngine() const { return m_engine; }
    double GetAspectRatio() const { return m_aspect; }
    void ShowCameraPicture();
    void ShowNoCameraText();
    bool IsCameraPictureShown() const { return m_pictureShown; }
    // The no-camera window's status text, redrawn at once.
    void SetNoCameraText(const CString& text);
    const CString& GetNoCameraText() const { return m_noCamera.GetStatusText(); }
    void RecalcCameraLayout();
    void ActivateParentFrame();
    // The picture control's window, which the engine draws into.
    HWND GetPictureWindow() const;
    CCameraLogoPreview& GetNoCameraWindow() { return m_noCamera; }

    // The camera picture of that aspect ratio in the area: full width and
    // centred vertically when the area is relatively taller, else full height
    // and centred horizontally.
    static RECT FitCameraPicture(const RECT& area, double aspect);
    const RECT& GetCameraRect() const { return m_cameraRect; }

    void OnContextMenu(QPoint screenPoint, bool keyboard);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The title layer.
    void OnPaint(QPainter* dc) override;
    COLORREF GetTitleTextColor() const override { return GetSysColor(COLOR_WINDOWTEXT); }

protected:
    bool OnEvent(QEvent* event) override;

private:
    bool IsSaveEnabled();

    QVXCtrl::CMaskButton m_dockButton;
    CStatic m_picture;
    CCameraLogoPreview m_noCamera;
    CDShowControl* m_engine = nullptr;
    ICameraView* m_host = nullptr;
    QVXCtrl::QVXGDI::ColorSpec m_background;
    QVXCtrl::QVXGDI::ColorSpec m_buttonColours[3];
    double m_aspect = 0.0;
    bool m_pictureShown = false;
    RECT m_cameraRect{0, 0, 0, 0};
};
