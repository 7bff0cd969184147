// The rich tooltip: tips written in the tooltip markup, beside an icon or
// image, in a rectangular or rounded body with a stem towards an anchor, a
// drop shadow, an optional close box and an outline round a target
// rectangle. A table of tools shows tips while the pointer rests on them;
// tips on request show at a point. Tips are placed inside the desktop and
// mirrored where they do not fit. While a tip shows, one event filter of the
// application stands for the thread's hooks. Tests: tests/test_tool_tip.cpp.
#pragma once

#include <controls/CeXDib.h>
#include <controls/TipEffects.h>
#include <controls/TipMarkup.h>

#include <platform/win/CString.h>
#include <platform/win/ui/Region.h>
#include <platform/win/ui/Windowing.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QTimer;
class QWidget;

namespace QVXCtrl {

namespace QVXGDIPlus {
class BitmapResource;
}

// Settings a tool record overrides (mask bits).
constexpr DWORD QVXTT_MASK_BEHAVIOR = 0x01;
constexpr DWORD QVXTT_MASK_EFFECT = 0x02;
constexpr DWORD QVXTT_MASK_COLORS = 0x04;
constexpr DWORD QVXTT_MASK_DIRECTION = 0x08;
constexpr DWORD QVXTT_MASK_HOVER = 0x10;
// Behaviour flags.
constexpr DWORD QVXTT_STEM = 0x01;
constexpr DWORD QVXTT_SHADOW = 0x02;
constexpr DWORD QVXTT_ROUNDED = 0x04;
constexpr DWORD QVXTT_TEXT_VCENTER = 0x08;
constexpr DWORD QVXTT_TEXT_BOTTOM = 0x10;
constexpr DWORD QVXTT_ICON_VCENTER = 0x20;
constexpr DWORD QVXTT_ICON_BOTTOM = 0x40;
constexpr DWORD QVXTT_INACTIVE_APP = 0x100;
constexpr DWORD QVXTT_DISABLED_CHILDREN = 0x200;
// Hover flags.
constexpr DWORD QVXTT_HOVER_RESHOW = 0x01;
constexpr DWORD QVXTT_HOVER_KEEP = 0x04;
constexpr DWORD QVXTT_HOVER_HOLD = 0x08;
constexpr DWORD QVXTT_HOVER_NOHIDE = 0x10;
// The display notification's code and timers.
constexpr UINT QVXTT_NOTIFY_SHOW = 1124;
constexpr UINT QVXTT_TIMER_SHOW = 256;
constexpr UINT QVXTT_TIMER_HIDE = 257;

struct tagQVXTOOLTIP_INFO {
    HWND hWnd = nullptr;
    DWORD nValue = 0; // the owner's; never read here
    RECT rect{0, 0, 0, 0};
    HICON hIcon = nullptr;
    CString text;
    DWORD mask = 0;
    DWORD behavior = 0;
    DWORD direction = 0;
    DWORD effect = 0;
    DWORD hoverFlags = 0;
    BYTE granularity = 0;
    BOOL activate = FALSE;
    COLORREF startColor = 0, middleColor = 0, endColor = 0;
    const QVXGDIPlus::BitmapResource* image = nullptr;
};

struct NMQVXTOOLTIP_DISPLAY {
    NMHDR hdr;
    POINT* anchor;
    tagQVXTOOLTIP_INFO* info;
};

class COutlineTipTarget;

class CQVXToolTip
{
public:
    CQVXToolTip();
    virtual ~CQVXToolTip();
    CQVXToolTip(const CQVXToolTip&) = delete;
    CQVXToolTip& operator=(const CQVXToolTip&) = delete;

    virtual BOOL Create(BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline);
    virtual BOOL Create(CWnd* owner, BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline);
    BOOL Create(QWidget* owner, BOOL balloon, const RECT& target, BOOL closeBox, BOOL outline);
    // What the caller should do with the message: pass it on (TRUE) or not.
    virtual BOOL RelayEvent(MSG* msg);
    BOOL DestroyWindow();
    QWidget* GetWindow() const { return m_window.data(); }
    bool IsWindowCreated() const { return !m_window.isNull(); }

    void ShowTipAt(POINT anchor, const CString& text, HICON icon);
    void ShowTipAt(POINT anchor, const CString& text, UINT iconId);
    void ShowTipAt(POINT anchor, const CString& text, const QVXGDIPlus::BitmapResource* image);
    void Pop();

    void SetDelayTime(DWORD kind, UINT ms);
    UINT GetDelayTime(DWORD kind) const { return kind == 2 ? m_hideDelay : m_initialDelay; }
    void SetBehavior(DWORD flags, DWORD mask, int tool = -1);
    void SetDirection(DWORD direction, int tool = -1);
    void SetEffect(DWORD effect, BYTE granularity, int tool = -1);
    void SetColors(COLORREF start, COLORREF middle, COLORREF end, int tool = -1);
    void SetHoverFlags(DWORD flags, int tool = -1);
    void SetColor(int index, COLORREF colour);
    COLORREF GetColor(int index) const { return index >= 0 && index < 26 ? m_markup.m_colors[index] : 0; }
    void SetSize(int index, int value);
    int GetSize(int index) const { return index >= 0 && index < 11 ? m_sizes[index] : 0; }
    void SetDefaultColors();
    void SetDefaultSizes(BOOL balloon);
    void SetNotify(BOOL notify);
    void SetActivateOnShow(BOOL activate) { m_activateOnShow = activate; }

    // The tool table (ours to fill: the hover rules apply to what is in it).
    int AddTool(const tagQVXTOOLTIP_INFO& tool);
    BOOL GetTool(int index, tagQVXTOOLTIP_INFO& tool) const;
    void SetTool(int index, const tagQVXTOOLTIP_INFO& tool);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void RemoveAllTools();
    // Named images and the image list (ours to fill as well).
    void AddNamedImage(const tagQVXTOOLTIP_NAME_RES& image);
    void RemoveAllNamedImages();
    void SetImageList(CImageList* list, int width, int height);
    // Owner client coordinates (screen without an owner); -1 for none.
    int HitTest(POINT point) const;

    SIZE DrawMarkup(QPainter* dc, int left, int top, int right, int bottom, const CString& text, BOOL measure);

    // ---- what the window shows (tests and the balloon look at it) ----
    bool IsTipVisible() const;
    const tagQVXTOOLTIP_INFO& GetShownTip() const { return m_tip; }
    DWORD GetShownDirection() const { return m_shownDirection; }
    QRect GetPlacedRect() const { return m_placed; }
    bool WasShownActivated() const { return m_shownActivated; }
    int GetCurrentIndex() const { return m_current; }
    int GetShownLastIndex() const { return m_shownLast; }
    const CTipMarkup& GetMarkup() const { return m_markup; }
    const CRgn& GetTipRegion() const { return m_tipRegion; }
    const CRgn& GetWindowRegion() const { return m_windowRegion; }
    const CRgn& GetCloseBoxRegion() const { return m_closeRegion; }
    const CCeXDib& GetEffectImage() const { return m_effectImage; }
    bool IsTimerActive(UINT id) const;
    int GetTimerInterval(UINT id) const;
    // The timer steps (WM_TIMER).
    void OnTimer(UINT id);
    bool HooksInstalled() const;
    // The tip as painted, at the window's size.
    QImage Render();

    // Tests: what lies under a window before it shows (null: none); an
    // empty function restores the screen's pixels on X11.
    using ScreenGrabber = std::function<QImage(const QRect& screenRect)>;
    static void SetScreenGrabber(ScreenGrabber grabber);

protected:
    QPoint ToScreen(POINT anchor) const;

private:
    friend class CQVXToolTipWindow;
    friend class CQVXToolTipHooks;
    static QImage GrabGround(const QRect& screenRect);
    void LoadFont();
    void ApplyDefaults(tagQVXTOOLTIP_INFO& tip) const;
    // A tip on request with no overrides (ShowTipAt).
    void ShowRecordAt(POINT anchor, tagQVXTOOLTIP_INFO tip);
    void ShowNow(QPoint anchor);
    void Place(QPoint anchor, int width, int height);
    void BuildRegion(QPoint anchor);
    void LayOut();
    void Paint(QPainter& painter);
    void ShowTool(int index, bool atOnce);
    void HideWindow();
    void InstallHooks();
    void RemoveHooks();
    int HitTestScreen(QPoint screen) const;
    void MouseMove(QPoint screen);
    void OnWindowMouseMove(QPoint client);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;
    HWND m_notify = nullptr;
    std::vector<tagQVXTOOLTIP_INFO> m_tools;
    CTipMarkup m_markup;
    int m_sizes[11]{};
    DWORD m_behavior = 0x27, m_direction = 3, m_effect = 0, m_hoverFlags = 0;
    BYTE m_granularity = 2;
    BOOL m_activateOnShow = FALSE;
    UINT m_initialDelay = 500, m_hideDelay = 5000;
    int m_current = -1, m_shownLast = -1;
    QPoint m_lastPoint{-100000, -100000};
    tagQVXTOOLTIP_INFO m_tip;
    bool m_tipShown = false;
    DWORD m_shownDirection = 3;
    QRect m_placed;
    bool m_shownActivated = false;
    RECT m_target{0, 0, 0, 0};
    BOOL m_closeBox = FALSE, m_outline = FALSE;
    CRgn m_tipRegion, m_shadowRegion, m_windowRegion, m_closeRegion, m_targetRegion;
    SIZE m_iconSize{0, 0}, m_textSize{0, 0}, m_imageSize{0, 0};
    QRect m_content, m_iconRect, m_textRect;
    QImage m_iconImage;
    QImage m_ground;
    CCeXDib m_effectImage;
    std::unique_ptr<COutlineTipTarget> m_outlineWindow;
    QTimer* m_showTimer = nullptr;
    QTimer* m_hideTimer = nullptr;
    bool m_translucent = false;
    HICON m_loadedIcon = nullptr;
};

// The frame round the target rectangle while a tip shows.
class COutlineTipTarget
{
public:
    ~COutlineTipTarget();
    BOOL Create(QWidget* owner, const RECT& target);
    void Show();
    void Hide();
    void Destroy();
    QWidget* GetWindow() const { return m_window.data(); }

private:
    QPointer<QWidget> m_window;
};

} // namespace QVXCtrl
