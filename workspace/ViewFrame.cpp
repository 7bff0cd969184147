/*
 * Keeps a frame's session GUID in step with the project and its floating panes in step with its
 * own visibility. When the project no longer holds the session, OnProjectChanged clears the GUID
 * and calls PropagateSession, which derived frames override to pass it on. The destructor ends the
 * listening.
 */
#include <workspace/ViewFrame.h>

#include <controls/DockablePane.h>
#include <project/ManagerProject.h>
#include <presenter/clips/ClipBase.h>
#include <project/QVXSorvaSession.h>

#include <algorithm>

CViewFrame::CViewFrame() : IProjectListener(TRUE) {}

CViewFrame::~CViewFrame()
{
    // The project may be gone before the frame, so the instance is looked up again rather than
    // kept.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
}

int CViewFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(WS_CLIPCHILDREN, 0);
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
}

void CViewFrame::OnDestroy()
{
    // Bars leave the list before the frame's own destruction.
    m_listControlBars.erase(std::remove_if(m_listControlBars.begin(), m_listControlBars.end(),
                                           [](CControlBar* bar) { return !bar->IsDockBar(); }),
                            m_listControlBars.end());
    CFrameWnd::OnDestroy();
}

void CViewFrame::OnShowWindow(BOOL show, UINT status)
{
    CFrameWnd::OnShowWindow(show, status);
    // Bars that are no dockable panes, and panes without a floating frame, are skipped.
    for (CControlBar* bar : m_listControlBars)
        if (auto* pane = dynamic_cast<CDockablePane*>(bar))
            if (CWnd* floating = pane->GetFloatingFrame())
                floating->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CViewFrame::OnProjectChanged(ProjectChangeInfo)
{
    // Neither value names a session of the project, so there is nothing to look up.
    if (m_sessionGuid == GUID_NULL || m_sessionGuid == kTitleClipSourceGuid)
        return TRUE;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !project->FindSession(m_sessionGuid)) {
        // Cleared before the call, so that PropagateSession already reads the null GUID.
        m_sessionGuid = GUID_NULL;
        PropagateSession();
    }
    return TRUE;
}

bool CViewFrame::GetCodecName(QVXSorvaSession* recording, DWORD kind, CString& text)
{
    if (!recording) {
        text.Empty();
        return false;
    }
    text = recording->GetCodecName(kind);
    return !text.IsEmpty();
}
