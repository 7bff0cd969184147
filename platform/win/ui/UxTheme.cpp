/*
 * Draws themed push buttons through the application's QStyle. OpenThemeData hands out a single
 * static theme, which the drawing calls merely test for null, so closing it has nothing to
 * release. DrawThemeBackground turns a PBS_* state into Qt style flags and records its arguments;
 * LastThemeBackground returns a copy of that record under the same lock.
 */
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/UxTheme.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <mutex>

struct ThemeData {
    int classId;
};

namespace {
std::mutex g_lastLock;
tavex::win::ThemeBackgroundCall g_last;
// One theme per class, shared by every window: nothing to free, so a handle
// that outlives the library that gave it leaks nothing.
ThemeData g_buttonTheme{1};
} // namespace

HTHEME OpenThemeData(HWND window, LPCWSTR classList)
{
    if (!classList || QString::fromUtf16(classList).compare(QLatin1String("Button"), Qt::CaseInsensitive) != 0)
        return nullptr;
    (void)window;
    return &g_buttonTheme;
}

HRESULT CloseThemeData(HTHEME theme)
{
    return theme ? S_OK : E_HANDLE;
}

BOOL IsThemeActive()
{
    // A plain QCoreApplication counts as inactive, since it has no widget style.
    // DrawThemeBackground relies on this check before it calls QApplication::style().
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

HRESULT DrawThemeBackground(HTHEME theme, QPainter* dc, int part, int state, const RECT* rect, const RECT*)
{
    if (!theme || !dc || !rect || part != BP_PUSHBUTTON || !IsThemeActive())
        return E_FAIL;
    {
        // Recorded after the checks, so a refused call leaves the previous record in place. The
        // lock ends before the drawing starts.
        std::lock_guard<std::mutex> lock(g_lastLock);
        g_last = {part, state, *rect};
    }
    QStyleOptionButton option;
    option.rect = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    option.state = QStyle::State_Raised;
    if (state != PBS_DISABLED)
        option.state |= QStyle::State_Enabled;
    if (state == PBS_HOT)
        option.state |= QStyle::State_MouseOver;
    if (state == PBS_PRESSED)
        option.state |= QStyle::State_Sunken | QStyle::State_On;
    if (state == PBS_DEFAULTED) {
        option.features |= QStyleOptionButton::DefaultButton;
        option.state |= QStyle::State_HasFocus;
    }
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &option, dc);
    return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, QPainter* dc, int, int state, LPCWSTR text, int count, DWORD flags, DWORD,
                      const RECT* rect)
{
    if (!theme || !dc || !rect || !text)
        return E_FAIL;
    // A negative count means the text ends at its null; otherwise exactly count UTF-16 units are
    // taken.
    const QString s = count < 0 ? QString::fromUtf16(text) : QString::fromUtf16(text, count);
    dc->save();
    // The caller's pen carries the text colour; disabled text is the theme's.
    if (state == PBS_DISABLED)
        dc->setPen(QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    // DrawText takes a writable rectangle, which it can change when measuring, so it gets a copy
    // of the caller's const one.
    RECT box = *rect;
    DrawText(dc, CString(s), &box, flags);
    dc->restore();
    return S_OK;
}

namespace tavex::win {
ThemeBackgroundCall LastThemeBackground()
{
    std::lock_guard<std::mutex> lock(g_lastLock);
    return g_last;
}
} // namespace tavex::win

HRESULT SetWindowTheme(HWND window, LPCWSTR, LPCWSTR)
{
    return window ? S_OK : E_INVALIDARG;
}
