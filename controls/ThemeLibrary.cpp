/*
 * Keeps a table of theme functions and forwards calls through it. Load fills the table and then
 * raises a flag; Free empties the table and lowers the flag. A wrapper forwards when the flag is
 * up and its own entry is set, so a caller needs no check of its own before Load or after Free.
 */
#include <controls/ThemeLibrary.h>

#include <utility/PathUtils.h>

#include <atomic>

namespace {

struct EntryPoints {
    BOOL (*isThemeActive)() = nullptr;
    HTHEME (*openThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT (*closeThemeData)(HTHEME) = nullptr;
    HRESULT (*setWindowTheme)(HWND, LPCWSTR, LPCWSTR) = nullptr;
    HRESULT (*drawThemeBackground)(HTHEME, QPainter*, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT (*drawThemeText)(HTHEME, QPainter*, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) = nullptr;
};

EntryPoints g_entries;
std::atomic<bool> g_loaded{false};

} // namespace

namespace ThemeLibrary {

bool Load()
{
    // The version is tested ahead of the flag, so a repeated Load tests it again. The major number
    // sits above 16 bits of minor number: 5.82 is 0x50052 and fails.
    if (GetDllVersion(u"Comctl32.dll") < 0x60000)
        return false;
    if (g_loaded)
        return true;
    // The stand-in of the visual-styles library is part of the window layer.
    g_entries.isThemeActive = &::IsThemeActive;
    // The leading :: matters: inside this namespace the plain name is the wrapper, which would
    // then call itself through the table without end.
    g_entries.openThemeData = &::OpenThemeData;
    g_entries.closeThemeData = &::CloseThemeData;
    g_entries.setWindowTheme = &::SetWindowTheme;
    g_entries.drawThemeBackground = &::DrawThemeBackground;
    g_entries.drawThemeText = &::DrawThemeText;
    // Raised last, because the wrappers read the flag before they look at an entry.
    g_loaded = true;
    return true;
}

void Free()
{
    g_entries = EntryPoints{};
    g_loaded = false;
}

bool IsLoaded()
{
    return g_loaded;
}

HTHEME OpenThemeData(HWND window, LPCWSTR classList)
{
    return g_loaded && g_entries.openThemeData ? g_entries.openThemeData(window, classList) : nullptr;
}

BOOL IsThemeActive()
{
    return g_loaded && g_entries.isThemeActive ? g_entries.isThemeActive() : FALSE;
}

HRESULT SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList)
{
    return g_loaded && g_entries.setWindowTheme ? g_entries.setWindowTheme(window, subAppName, subIdList) : E_FAIL;
}

HRESULT CloseThemeData(HTHEME theme)
{
    return g_loaded && g_entries.closeThemeData ? g_entries.closeThemeData(theme) : E_FAIL;
}

HRESULT DrawThemeBackground(HTHEME theme, QPainter* dc, int part, int state, const RECT* rect, const RECT* clip)
{
    return g_loaded && g_entries.drawThemeBackground ? g_entries.drawThemeBackground(theme, dc, part, state, rect, clip)
                                                     : E_FAIL;
}

HRESULT DrawThemeText(HTHEME theme, QPainter* dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect)
{
    return g_loaded && g_entries.drawThemeText
               ? g_entries.drawThemeText(theme, dc, part, state, text, count, flags, flags2, rect)
               : E_FAIL;
}

} // namespace ThemeLibrary
