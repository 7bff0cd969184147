// The Analyze mode's player: a player view that also drives the camera pane
// and draws a search hit over the picture (a red frame and a marker image,
// overlays of the engine's timeline) until the next transport action.
// Tests: tests/test_analyzer_player.cpp.
#pragma once

#include <player/PlayerViewBase.h>

class CCameraView;

class CAnalyzerPlayerView : public CPlayerViewBase
{
public:
    // The marker image's square beside a hit [l, t, r, b] in a W x H frame:
    // its corner code 0-3, or -1 when no square fits.
    static int PlaceMarkerImage(const RECT& hit, int frameWidth, int frameHeight, RECT& square);
    // The callout frame around a hit (kept inside the frame at its edges).
    static RECT CalloutRect(const RECT& hit, int frameWidth, int frameHeight);

    CAnalyzerPlayerView();
    ~CAnalyzerPlayerView() override;

    void Play() override;
    bool StopAndClearItem() override;
    int SeekToEvent(ITavexEvent* event) override;
    int ShowVideoClipRange(const std::shared_ptr<IProjectMovieClip>& clip) override;
    int ResetView(bool selectAll) override;
    void PlayTaskRanges() override;
    void PlaySelection() override;
    int LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording) override;
    int LoadClip(const std::shared_ptr<CClipBase>& clip) override;
    void ClearPlayer() override;
    int GetPlayerContext() override { return 0; }
    void OnInitialUpdate() override;

    void HideHighlight();
    bool ShowHighlight(LONGLONG t, const RECT& hit, bool withMarkerImage);
    CCameraView* GetCameraView() const { return m_cameraView; }
    const QImage& GetMarkerImage() const { return m_markerImage; }

protected:
    bool CameraFrameEnabled();
    void TakeCameraView();

    QImage m_markerImage;
    CCameraView* m_cameraView = nullptr;
};
