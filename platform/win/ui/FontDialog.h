// The font chooser over QFontDialog: a LOGFONT in and out, with the effects
// (underline, strike-out and a text colour from the sixteen basic colours)
// and the point-size limits the caller asks for. Tests:
// tests/test_font_dialog.cpp.
#pragma once

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Wnd.h>

#include <functional>

class QFontDialog;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_TTONLY = 0x00040000;

// The colour list of the effects group: its control id.
constexpr int IDC_FONT_COLOR = 1139;

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    LOGFONT* lpLogFont = nullptr;
    INT iPointSize = 0; // tenths of a point, set on OK
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    INT nSizeMin = 0; // points, with CF_LIMITSIZE
    INT nSizeMax = 0;
};

class CFontDialog
{
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         void* printerDc = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    bool IsUnderline() const { return m_lf.lfUnderline != 0; }
    bool IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf{};

private:
    CWnd* m_parent;
};

namespace tavex::win {
// The sixteen colours the effects group offers, in its order.
const COLORREF* FontDialogColors();
// Tests: called with the running dialog (choose, then accept or reject it).
void SetFontDialogHookForTests(std::function<void(QFontDialog*)> hook);
} // namespace tavex::win
