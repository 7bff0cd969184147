// Window wrappers that let the main window's keys work while a view, pane
// or page holds the focus, also where the window sits outside the main
// window's chain (a floating pane, a dialog page): menu Alt keys (WM_SYSCHAR)
// and the accelerator table's keys (key messages 0x100 to 0x108).
// Tests: tests/test_wnd_that_passes.cpp.
#pragma once

#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

namespace QVXUtl {

// Sends every WM_SYSCHAR to the main window first, then handles it as T does.
template <class T> class CWndThatPassesMenuAccelerators : public T
{
public:
    using T::T;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_SYSCHAR)
            if (CWnd* main = AfxGetMainWnd(); main && main != this)
                main->SendMessage(WM_SYSCHAR, msg->wParam, msg->lParam);
        return T::PreTranslateMessage(msg);
    }
};

// Offers key messages to the main window's PreTranslateMessage (its
// accelerators) first; T's own handling runs only when the main window
// did not take the key.
template <class T> class CWndThatPassesHotKeys : public T
{
public:
    using T::T;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
            if (CWnd* main = AfxGetMainWnd(); main && main != this && main->PreTranslateMessage(msg))
                return TRUE;
        return T::PreTranslateMessage(msg);
    }
};

// The same for the program's own views (storyboards and their container).
template <class T> class CTavexWndThatPassesHotKeys : public CWndThatPassesHotKeys<T>
{
public:
    using CWndThatPassesHotKeys<T>::CWndThatPassesHotKeys;
};

} // namespace QVXUtl
