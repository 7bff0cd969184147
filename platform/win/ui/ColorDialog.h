// The colour chooser over QColorDialog: the colour in and out, and the
// caller's sixteen custom colours handed in and given back as the user
// left them. Tests: tests/test_common_controls.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

#include <functional>

class QColorDialog;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 entries
    DWORD Flags = 0;
};

class CColorDialog
{
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    CHOOSECOLOR m_cc;

private:
    CWnd* m_parent;
    COLORREF m_custom[16]{};
};

namespace tavex::win {
// Tests: called with the running dialog (pick, then accept or reject it).
void SetColorDialogHookForTests(std::function<void(QColorDialog*)> hook);
} // namespace tavex::win
