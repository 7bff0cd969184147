// The "PreviewWindow" control: one image scaled to fit and centred, drawn
// with smooth scaling; message 1724 hands it the image (not owned; 0 shows
// nothing). Tests: tests/test_frame_bases.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

class QImage;

constexpr UINT WM_PREVIEW_SET_IMAGE = WM_USER + 700;

class CPreviewWindow : public CWnd
{
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const QImage* GetImage() const { return m_image; }
    // Where the image is drawn in the client area (empty without one).
    QRect ImageRect() const;

protected:
    bool OnEvent(QEvent* event) override;

private:
    const QImage* m_image = nullptr;
};
