// The record button of the study name panel: a PNG picture per state
// (normal, hot, pressed) and mode, an overlay PNG that shows the start
// condition of a recording, and a tip text per mode and start condition.
// Tests: tests/test_capture_button.cpp.
#pragma once

#include <controls/QVXGDI.h>

#include <platform/win/ui/Controls.h>

class CCaptureButton : public CButton
{
public:
    CCaptureButton();
    // 0-4; a mode above 4 keeps the pictures that are loaded.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // 0-6; another index keeps the overlay. Repaints in every case.
    void SetStartCondition(int index);
    int GetStartCondition() const { return m_startCondition; }
    // Also reloads the pictures: modes 0, 3 and 4 have a disabled one.
    BOOL EnableWindow(BOOL enable = TRUE);
    void LoadStateImages();
    CString GetTipText() const;
    // The window takes the normal picture's size, staying where it is.
    void FitToImage();
    bool IsHot() const { return m_hot; }
    // The PNG ids in use: normal, hot, pressed.
    UINT GetImageId(int state) const { return state >= 0 && state < 3 ? m_ids[state] : 0; }
    UINT GetOverlayId() const { return m_overlayId; }

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QVXCtrl::QVXGDIPlus::BitmapResource m_normal, m_hotImage, m_pressed;
    QVXCtrl::QVXGDIPlus::BitmapResource m_overlay;
    UINT m_ids[3] = {0, 0, 0};
    UINT m_overlayId = 0;
    bool m_hot = false;
    int m_startCondition = 0;
    int m_mode = 0;
};
