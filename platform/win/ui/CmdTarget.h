// Command routing of the class library: a target answers a command id (run
// it) or its update (enable, check, text), and says whether it has a handler.
// Frames offer a command to their parts before their own table.
// Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/CommandIds.h>
#include <platform/win/WinTypes.h>

#include <functional>
#include <map>

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state a command's update handler sets on a menu item or a button.
class CCmdUI
{
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE)
    {
        m_enabled = on != FALSE;
        m_enableChanged = true;
    }
    virtual void SetCheck(int check = 1) { m_check = check; }
    virtual void SetText(LPCWSTR text) { m_text = CString(text); }

    UINT m_nID;
    bool m_enabled = true;
    bool m_enableChanged = false;
    int m_check = -1; // -1 untouched
    CString m_text;
};

struct AFX_CMDHANDLERINFO {
    void* target = nullptr;
};

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;
    // CN_COMMAND runs the handler (with handlerInfo set only asks whether one
    // exists); CN_UPDATE_COMMAND_UI hands the CCmdUI in extra to the update
    // handler. TRUE when this target took it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // The target's message map.
    void OnCommandId(UINT id, std::function<void()> handler);
    void OnUpdateCommandId(UINT id, std::function<void(CCmdUI*)> handler);

private:
    std::map<UINT, std::function<void()>> m_commands;
    std::map<UINT, std::function<void(CCmdUI*)>> m_updates;
};
