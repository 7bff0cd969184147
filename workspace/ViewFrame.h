// The frame base of the three mode frames and their pane frames: hears of
// project changes first and lets go of a recording the project no longer
// holds, shows its floating panes with itself, answers the details pane's
// media questions with nothing. Tests: shell/frame/tests/test_frame_bases.cpp.
#pragma once

#include <interfaces/DetailsView.h>
#include <project/ProjectListener.h>

#include <platform/com/Guid.h>
#include <platform/win/ui/FrameWnd.h>

class QVXSorvaSession;

class CViewFrame : public CFrameWnd, public IProjectListener, public IDetailsView
{
public:
    CViewFrame();
    ~CViewFrame() override;

    virtual void OnAppClosing() {}
    virtual BOOL OnEraseBkgnd() { return FALSE; }
    virtual void SaveLayout() {}
    virtual void ApplySavedLayout() {}
    virtual void PropagateSession() {}

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnShowWindow(BOOL show, UINT status) override;

    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    LONGLONG TimeToFrameNumber(LONGLONG) override { return -1; }
    double GetFrameRate(DWORD) override { return 0.0; }
    bool GetCodecName(QVXSorvaSession* recording, DWORD kind, CString& text) override;
    bool GetVideoDimensions(DWORD, int&, int&, int&) override { return false; }
    LONGLONG GetMediaLength() override { return 0; }
    void* GetSelectedTreeNode() override { return nullptr; }

    const GUID& GetSessionGuid() const { return m_sessionGuid; }
    void SetSessionGuid(const GUID& guid) { m_sessionGuid = guid; }

protected:
    GUID m_sessionGuid = GUID_NULL;
};
