#include <platform/win/ui/CmdTarget.h>

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (code == CN_UPDATE_COMMAND_UI) {
        auto it = m_updates.find(id);
        if (it == m_updates.end() || !extra)
            return FALSE;
        it->second(static_cast<CCmdUI*>(extra));
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return FALSE;
    if (handlerInfo) {
        handlerInfo->target = this;
        return TRUE;
    }
    // A copy: the handler may replace its own entry.
    const std::function<void()> handler = it->second;
    handler();
    return TRUE;
}

void CCmdTarget::OnCommandId(UINT id, std::function<void()> handler)
{
    m_commands[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandId(UINT id, std::function<void(CCmdUI*)> handler)
{
    m_updates[id] = std::move(handler);
}
