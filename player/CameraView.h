// The camera pane as the Analyze player drives it: its video window shown
// or hidden, the text it shows without camera video, and the engine it
// follows. The camera pane's window itself comes with the loader's work;
// this is the part the player calls. Tests: tests/test_analyzer_player.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CDShowControl;

class CCameraView
{
public:
    virtual ~CCameraView() = default;
    virtual void ShowVideoWindow(bool show) { m_videoShown = show; }
    bool IsVideoWindowShown() const { return m_videoShown; }
    virtual void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    // RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW.
    virtual void Redraw() { ++m_redraws; }
    int GetRedrawCount() const { return m_redraws; }
    // Null forgets the engine.
    virtual void SetEngine(CDShowControl* engine) { m_engine = engine; }
    CDShowControl* GetEngine() const { return m_engine; }
    virtual void LayOut() {}
    virtual bool IsVisible() const { return true; }
    // The window of the video control (1132); null without one.
    virtual HWND GetVideoWindow() const { return nullptr; }

private:
    bool m_videoShown = false;
    CString m_text;
    int m_redraws = 0;
    CDShowControl* m_engine = nullptr;
};
