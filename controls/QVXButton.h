// Owner-drawn push buttons: themed or classic faces with hot tracking,
// keyboard cues and the default-button role (QVXButton), icons from an
// image list with a grey disabled copy (QVXIconButton), links
// (QVXHyperLinkButton), a caption apart from the window text that screen
// readers read (QV508Button) and a colour swatch that speaks its channels
// (QV508ColorButton). Tests: tests/test_buttons.cpp.
#pragma once

#include <controls/QVXGDI.h>
#include <controls/ThemeLibrary.h>

#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Gdi.h>

namespace QVXCtrl {

class QVXImageList : public CImageList
{
public:
    bool m_grey = false;
    // Appends the icon (destroyed when asked); the new index or -1.
    int AddIcon(HICON icon, bool destroy);
    int AddIconResource(UINT iconId, int width, int height, bool grey);
};

// A grey copy of the icon: 32-bit pixels become their luminance with a third of their alpha.
HICON CreateGrayedIcon(HICON icon);

class QVXButton : public CButton
{
public:
    QVXButton();
    ~QVXButton() override;

    void SetTextLogFont(const LOGFONT& font);
    void SetTextFont(const CFont& font);
    void UpdateTextFormat(bool reset);

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // NM_THEMECHANGED comes back here: the theme handle is opened again.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    virtual void CheckKeyboardNavigation();
    virtual UINT GetDlgCode();
    virtual void DrawBackground(DRAWITEMSTRUCT* item);
    virtual void DrawDefaultFrame(DRAWITEMSTRUCT* item);
    virtual void DrawFace(DRAWITEMSTRUCT* item);
    virtual void DrawText(DRAWITEMSTRUCT* item, bool calculateOnly);
    virtual void DrawFocus(DRAWITEMSTRUCT* item);

    // Set directly by the owners.
    int m_checked = 0;
    bool m_transparent = true;
    QVXGDI::ColorSpec m_background;
    bool m_useTheme = true;
    UINT m_textFormat = 0x25;
    bool m_textOnly = false;
    bool m_focusHidden = false;
    bool m_isDefault = false;
    BYTE m_gap = 3;
    COLORREF m_textColor = static_cast<COLORREF>(-1);
    CFont m_font;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    bool m_hot = false;
    bool m_hotTracking = false;
    HTHEME m_theme = nullptr;
    // The state the last themed face was drawn with (PBS_*), 0 before.
    int m_lastThemeState = 0;

protected:
    // A style change of the application is the theme's change.
    bool OnEvent(QEvent* event) override;
    void QueryUIState();
    void ShowKeyboardCues(int key);
    COLORREF TextColor() const;
    bool Themed() const { return m_theme && !(m_style & BS_FLAT); }
};

class QVXIconButton : public QVXButton
{
public:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    virtual void SetIcons(UINT iconId, UINT secondIconId, int width, int height, UINT align, bool drawText,
                          bool drawFace);
    virtual void SetIcon(UINT iconId, int width, int height, UINT align, bool drawText, bool drawFace);
    virtual void DrawIcon(DRAWITEMSTRUCT* item);
    virtual void GetIconPosition(const RECT& rect, POINT& point);
    virtual bool GetIconRect(RECT& rect, const RECT& client);
    void SetIconAlignment(UINT flags);
    void SetIconMargins(int left, int top, int right, int bottom);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QVXImageList m_images;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    bool m_drawFace = true;
    bool m_drawText = true;
    RECT m_iconMargins{3, 3, 3, 3};
    UINT m_iconAlign = 0xD00;
    bool m_noBackground = false;
};

constexpr UINT ICON_ALIGN_LEFT = 0x100;
constexpr UINT ICON_ALIGN_RIGHT = 0x200;
constexpr UINT ICON_ALIGN_HCENTER = 0x300;
constexpr UINT ICON_ALIGN_TOP = 0x400;
constexpr UINT ICON_ALIGN_BOTTOM = 0x800;
constexpr UINT ICON_ALIGN_VCENTER = 0xC00;

class QVXHyperLinkButton : public QVXButton
{
public:
    QVXHyperLinkButton();
    void PreSubclassWindow() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
};

class QV508Button : public QVXButton
{
public:
    explicit QV508Button(const CString& displayText = CString());
    void PreSubclassWindow() override;
    virtual void SetText(const CString& text);
    void SetDisplayText(const CString& text);
    void DrawText(DRAWITEMSTRUCT* item, bool calculateOnly) override;

    CString m_baseText;
    CString m_displayText;
};

class QV508ColorButton : public QV508Button
{
public:
    void SetColor(COLORREF colour);
    void SetText(const CString& text) override;
    void SetSwatchPosition(UINT flags);
    void SetSwatchSize(int percent);
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void DrawSwatch(DRAWITEMSTRUCT* item);

    COLORREF m_color = static_cast<COLORREF>(-1);
    UINT m_swatchPosition = 0;
    int m_swatchSize = 100;
};

} // namespace QVXCtrl
