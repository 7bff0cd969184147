// The player of the mode shown, as the project model and the timeline strip
// reach it: the main window answers for whichever mode frame is visible.
#include <shell/frame/CMainFrame.h>

#include <interfaces/PlayerPanelView.h>

namespace {

// Forwards every question to the active player at the time it is asked.
class CActivePlayer : public IProjectPlayer
{
public:
    explicit CActivePlayer(const CMainFrame* frame) : m_frame(frame) {}
    void SaveViewState() override
    {
        if (IProjectPlayer* p = Player())
            p->SaveViewState();
    }
    void InitPlayer() override
    {
        if (IProjectPlayer* p = Player())
            p->InitPlayer();
    }
    void ClearPlayer() override
    {
        if (IProjectPlayer* p = Player())
            p->ClearPlayer();
    }
    bool ShowsRecording(const GUID& recording) const override
    {
        IProjectPlayer* p = Player();
        return p && p->ShowsRecording(recording);
    }
    LONGLONG GetPlayLength() const override { return Player() ? Player()->GetPlayLength() : 0; }
    LONGLONG GetCurrentPosition() const override { return Player() ? Player()->GetCurrentPosition() : 0; }
    LONGLONG GetSelectionStart() const override { return Player() ? Player()->GetSelectionStart() : 0; }
    LONGLONG GetSelectionEnd() const override { return Player() ? Player()->GetSelectionEnd() : 0; }
    Playback GetPlayback() const override { return Player() ? Player()->GetPlayback() : Playback::None; }
    void PausePlayback() override
    {
        if (IProjectPlayer* p = Player())
            p->PausePlayback();
    }
    void ResumePlayback(Playback kind) override
    {
        if (IProjectPlayer* p = Player())
            p->ResumePlayback(kind);
    }

private:
    IProjectPlayer* Player() const { return m_frame->GetActivePlayer(); }
    const CMainFrame* m_frame;
};

} // namespace

void CMainFrame::SetPlayerFrame(int mode, IPlayerFrame* frame)
{
    if (mode < 0 || mode > 2)
        return;
    m_playerFrames[mode] = frame;
    if (!m_activePlayer)
        m_activePlayer = std::make_unique<CActivePlayer>(this);
    GetProjectHost().player = m_activePlayer.get();
    GetPlayerFrames() = this;
}

IProjectPlayer* CMainFrame::GetActivePlayer() const
{
    // The visible frame, the Analyze frame first, as the pauser looks.
    for (int mode : {0, 2})
        if (IPlayerFrame* frame = m_playerFrames[mode]; frame && frame->IsFrameVisible())
            return frame->GetFramePlayer();
    return nullptr;
}

ITimelinePlayer* CMainFrame::GetActivePlayerView() const
{
    return dynamic_cast<ITimelinePlayer*>(GetActivePlayer());
}

LONGLONG CMainFrame::GetActivePlayerDuration() const
{
    IProjectPlayer* player = GetActivePlayer();
    return player ? player->GetPlayLength() : 0;
}
