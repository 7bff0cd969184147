// Keyboard mnemonics as the system gives them: the character after a text's
// '&', the virtual key of a character (VkKeyScan), and WM_MENUCHAR, which a
// window hears for Alt with a key that no menu or shortcut takes.
// Tests: tests/test_mnemonics.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CWnd;
class QWidget;

constexpr UINT WM_MENUCHAR = 0x0120;
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MF_POPUP = 0x0010;
constexpr WORD MF_SYSMENU = 0x2000;

constexpr LRESULT MAKELRESULT(WORD low, WORD high)
{
    return static_cast<LRESULT>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Low byte the virtual-key code, high byte the shift state (1 Shift); -1 for
// a character no key of the US layout gives.
SHORT VkKeyScan(WCHAR ch);

// The character after the first '&', unless the '&' is the last character
// or doubled ("&&"); 0 for none.
WCHAR GetMnemonicChar(const CString& text);

namespace tavex::win {
// Alt with a key (no Ctrl) in the top-level window of the widget, when
// nothing else takes it, is sent to the window as WM_MENUCHAR (character in
// the low word, MF_SYSMENU in the high); an answer whose high word is
// MNC_CLOSE or MNC_EXECUTE takes the key. Qt's own mnemonics of the
// window's buttons are removed so that only this route handles them.
void RouteMenuChar(CWnd* window);
// Removes the Alt shortcut Qt makes from a button's '&'.
void RemoveQtMnemonic(QWidget* button);
} // namespace tavex::win
