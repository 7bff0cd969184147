/*
 * Shows a search hit as overlays that start and end at one moment, and keeps the camera pane in
 * step with what is loaded. ShowHighlight clears earlier overlays, adds the frame and perhaps the
 * marker image, then seeks to the hit. The overridden actions and the wrapped commands call
 * HideHighlight before the base class acts, so a hit does not outlast the next move. The camera
 * pane comes from the host and is attached to the engine when a recording with camera data loads,
 * and detached for title clips and on clearing.
 */
#include <player/AnalyzerPlayerView.h>

#include <player/CameraView.h>
#include <player/PlayerImages.h>
#include <player/timeline/PlayerPanelView.h>

#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>
#include <presenter/clips/ClipBase.h>
#include <project/QVXSorvaSession.h>
#include <timeline/QVXDSTimeline.h>

#include <platform/win/ui/GdiObjects.h>

#include <resources/manager/player_ids.h>

#include <QImage>

namespace {
// Side of the marker image's square, in pixels of the movie frame.
constexpr int kSquare = 64;
constexpr DWORD kAllOverlayKinds = 0xFFFFFFFF;
} // namespace

// Tries above the hit, then below, then beside it, and prefers the right side each time. The code
// tells where the square lies: 0 above right, 1 below right, 2 below left, 3 above left. For a hit
// {100, 100, 150, 130} in 320 x 240 there is room above, and 150 + 64 is below 320, so the square
// is {150, 36, 214, 100} with code 0.
int CAnalyzerPlayerView::PlaceMarkerImage(const RECT& hit, int W, int H, RECT& square)
{
    const LONG L = hit.left, T = hit.top, R = hit.right, B = hit.bottom;
    // Cleared first, so the caller gets an empty square together with -1.
    square = RECT{0, 0, 0, 0};
    if (T >= 65) {
        if (R + kSquare < W) {
            square = RECT{R, T - kSquare, R + kSquare, T};
            return 0;
        }
        if (L >= kSquare) {
            square = RECT{L - kSquare, T - kSquare, L, T};
            return 3;
        }
        // The hit takes up nearly the whole width, so the square sits right over its left end.
        // With L = 10 and R = 300 in a width of 320 it spans 10 to 74.
        square = RECT{L, T - kSquare, L + kSquare, T};
        return 0;
    }
    // Reached when the hit starts too near the top for a square above it.
    if (B + kSquare < H) {
        if (R + kSquare < W) {
            square = RECT{R, B, R + kSquare, B + kSquare};
            return 1;
        }
        if (L < 65) {
            square = RECT{L, B, L + kSquare, B + kSquare};
            return 1;
        }
        square = RECT{L - kSquare, B, L, B + kSquare};
        return 2;
    }
    // The hit leaves no room above or below, so the square goes beside it, level with its top. A
    // hit {100, 10, 150, 230} in 320 x 240 gives {150, 10, 214, 74}.
    if (R + kSquare < W) {
        square = RECT{R, T, R + kSquare, T + kSquare};
        return 1;
    }
    if (L < 65)
        return -1;
    square = RECT{L - kSquare, T, L, T + kSquare};
    return 2;
}

// Widens the hit by 3 pixels at the left and top and by 2 at the right and bottom. A side that
// touches the frame's edge moves inward instead, so its line can be seen: {0, 50, 100, 240} in 320
// x 240 becomes {3, 47, 102, 236}.
RECT CAnalyzerPlayerView::CalloutRect(const RECT& hit, int W, int H)
{
    RECT r;
    r.left = hit.left < 1 ? hit.left + 3 : hit.left - 3;
    r.top = hit.top < 1 ? hit.top + 3 : hit.top - 3;
    r.right = hit.right >= W ? hit.right - 4 : hit.right + 2;
    r.bottom = hit.bottom >= H ? hit.bottom - 4 : hit.bottom + 2;
    return r;
}

CAnalyzerPlayerView::CAnalyzerPlayerView()
{
    // Registration comes first because the marker image below is loaded from the registered
    // images.
    RegisterPlayerImages();
    // Its magenta ground is transparent: the overlay draws the image's own
    // alpha, so the key is applied here once.
    m_markerImage = LoadModuleImage(ImageKind::Png, IDB_HIT_MARKER).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < m_markerImage.height(); ++y) {
        // Format_ARGB32 gives one QRgb per pixel, so a row can be edited in place. The comparison
        // leaves out the alpha byte, and writing 0 makes the pixel fully transparent.
        auto* row = reinterpret_cast<QRgb*>(m_markerImage.scanLine(y));
        for (int x = 0; x < m_markerImage.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                row[x] = 0;
    }
    // Every transport action first takes a shown hit away.
    auto wrap = [this](UINT id, std::function<void()> run) {
        // The action is captured by value because the handler runs long after the constructor has
        // returned.
        OnCommandId(id, [this, run] {
            HideHighlight();
            run();
        });
    };
    wrap(ID_PLAYER_STOP, [this] { Pause(); });
    wrap(IDC_PLAYER_STEP_FORWARD, [this] { StepForward(); });
    wrap(IDC_PLAYER_STEP_BACK, [this] { StepBack(); });
    wrap(ID_PLAYER_PREV_FRAME, [this] { PreviousFrame(); });
    wrap(ID_PLAYER_NEXT_FRAME, [this] { NextFrame(); });
    // The three arrays belong together by index: at i = 2 they give the two 5-second commands and
    // the number 5. A new step must be added to all three and to the loop's bound.
    const UINT forward[] = {ID_SKIP_FORWARD_1, ID_SKIP_FORWARD_2, ID_SKIP_FORWARD_5, ID_SKIP_FORWARD_10};
    const UINT back[] = {ID_SKIP_BACK_1, ID_SKIP_BACK_2, ID_SKIP_BACK_5, ID_SKIP_BACK_10};
    const int seconds[] = {1, 2, 5, 10};
    for (int i = 0; i < 4; ++i) {
        const int n = seconds[i];
        wrap(forward[i], [this, n] { SkipForward(n); });
        wrap(back[i], [this, n] { SkipBack(n); });
    }
    OnUpdateCommandId(ID_SAVE_CAMERA_FRAME, [this](CCmdUI* ui) { ui->Enable(CameraFrameEnabled()); });
}

CAnalyzerPlayerView::~CAnalyzerPlayerView() = default;

// Data of kind 1 is what LoadRecording also looks for before it attaches the camera picture.
// Beyond that the preview must be loaded, the pane visible, editing unlocked and plain playing
// stopped.
bool CAnalyzerPlayerView::CameraFrameEnabled()
{
    return m_currentPreview && m_currentSession && m_currentSession->HasDataOfKind(1) && m_currentPreview->IsLoaded() &&
           m_cameraView && m_cameraView->GetWidget() && m_cameraView->GetWidget()->isVisible() && !m_editLocked &&
           !IsPlayingPlainly();
}

// Asks the host until it has a view to give, then keeps that pointer. It is called again on
// loading because the pane may not exist yet at the first update.
void CAnalyzerPlayerView::TakeCameraView()
{
    if (!m_cameraView && m_host)
        m_cameraView = m_host->GetCameraView();
}

void CAnalyzerPlayerView::OnInitialUpdate()
{
    CPlayerViewBase::OnInitialUpdate();
    TakeCameraView();
}

void CAnalyzerPlayerView::Play()
{
    HideHighlight();
    CPlayerViewBase::Play();
}

bool CAnalyzerPlayerView::StopAndClearItem()
{
    HideHighlight();
    return CPlayerViewBase::StopAndClearItem();
}

int CAnalyzerPlayerView::SeekToEvent(ITavexEvent* event)
{
    HideHighlight();
    return CPlayerViewBase::SeekToEvent(event);
}

int CAnalyzerPlayerView::ShowVideoClipRange(const std::shared_ptr<IProjectMovieClip>& clip)
{
    HideHighlight();
    return CPlayerViewBase::ShowVideoClipRange(clip);
}

int CAnalyzerPlayerView::ResetView(bool selectAll)
{
    HideHighlight();
    return CPlayerViewBase::ResetView(selectAll);
}

void CAnalyzerPlayerView::PlayTaskRanges()
{
    HideHighlight();
    CPlayerViewBase::PlayTaskRanges();
}

void CAnalyzerPlayerView::PlaySelection()
{
    HideHighlight();
    CPlayerViewBase::PlaySelection();
}

void CAnalyzerPlayerView::HideHighlight()
{
    // Does nothing in the welcome, title clip and graph modes, so overlays shown there stay.
    if (!m_engine || m_playerMode == kWelcome || m_playerMode == kTitleClip || m_playerMode == kGraph)
        return;
    int count = 0;
    m_engine->GetOverlayCount(&count, kAllOverlayKinds);
    // Goes from last to first because a removal moves later overlays down: taking index 0 of two
    // first would put the other at 0 and the loop would pass it by. The mask selects all kinds, so
    // overlays not added by ShowHighlight go as well.
    for (int i = count - 1; i >= 0; --i) {
        COverlay* overlay = nullptr;
        if (SUCCEEDED(m_engine->GetOverlayAt(i, &overlay)) && overlay)
            m_engine->RemoveOverlay(static_cast<DWORD>(overlay->OverlayID), TRUE);
    }
}

// Fails only without a preview. An empty hit draws nothing but still pauses and seeks to t, and
// returns true.
bool CAnalyzerPlayerView::ShowHighlight(LONGLONG t, const RECT& hit, bool withMarkerImage)
{
    if (!m_currentPreview)
        return false;
    HideHighlight();
    Pause();
    if (hit.right > hit.left && hit.bottom > hit.top && m_engine) {
        int W = 0, H = 0, bits = 0;
        double fps = 0.0;
        m_engine->GetMaxProperties(&W, &H, &fps, &bits);
        // Stands in for a size the engine does not know yet, so that the placing below has a frame
        // to work in.
        if (W <= 0 || H <= 0) {
            W = 320;
            H = 240;
        }
        RECT callout = CalloutRect(hit, W, H);
        auto* frame = new COverlayRectangle;
        frame->OverlayFlags |= 0x10;
        frame->MovieWidth = W;
        frame->MovieHeight = H;
        frame->RectangleX = static_cast<float>(callout.left);
        frame->RectangleY = static_cast<float>(callout.top);
        frame->RectangleWidth = static_cast<float>(callout.right - callout.left);
        frame->RectangleHeight = static_cast<float>(callout.bottom - callout.top);
        frame->PenColor = 0xFFFF0000;
        frame->BrushColor = 0x00000000;
        frame->PenWidth = 6;
        frame->PenStyle = 0;
        frame->BkMode = 1;
        // Start and end are the same moment, so the frame belongs to the picture at t alone.
        frame->Start = frame->End = t;
        LONGLONG visible = 0;
        m_engine->AddOverlay(frame, &visible);
        if (withMarkerImage) {
            RECT square{};
            const int code = PlaceMarkerImage(hit, W, H, square);
            // When no square fits, the red frame is shown without the marker image.
            if (code >= 0 && square.right > square.left) {
                callout.left = std::min(callout.left, square.left);
                callout.top = std::min(callout.top, square.top);
                callout.right = std::max(callout.right, square.right);
                callout.bottom = std::max(callout.bottom, square.bottom);
                auto* image = new COverlayImageAbove;
                image->OverlayFlags |= 0x10;
                image->MovieWidth = W;
                image->MovieHeight = H;
                // The overlay gets a deep copy of its own, and m_markerImage remains for the next
                // hit.
                image->SetSourceImage(new QImage(m_markerImage.copy()));
                image->UseTColor = 1;
                image->clrTransparent = 0xFFFF00FF;
                image->SetDestRect(square.left, square.top, square.right, square.bottom);
                image->Start = image->End = t;
                image->SetOverlayName(u"theOverlayImage");
                // Carries the corner code from PlaceMarkerImage with the overlay.
                image->TrackID = code;
                m_engine->AddOverlay(image, &visible);
            }
        }
        (void)callout; // scrolled into view when the picture is not shrunk (movie window's scrolling)
    }
    // When the player already stands at t, it is moved off by one unit and back, so that a real
    // move takes place after the overlays were added.
    if (t == GetCurrentPosition() && m_currentPreview) {
        m_currentPreview->Seek(t + 1, -1, true);
        m_currentPreview->Seek(t, -1, true);
    }
    EnsureVisibleAndSeek(t, true);
    return true;
}

// Returns 0 after a load, 1 without an engine or recording, 3 when this recording is already
// shown, and otherwise the worker's own code. Without an engine a given recording is still noted,
// at position 0.
int CAnalyzerPlayerView::LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (!m_engine || !recording) {
        if (recording) {
            SetCurrentRecording(recording);
            m_remembered.position = 0;
            m_remembered.mode = kRecording;
        }
        TakeCameraView();
        if (m_cameraView) {
            m_cameraView->SetNoCameraText(CString());
        }
        return 1;
    }
    if (recording == m_currentSession && m_playerMode == kRecording)
        return 3;
    // A failed load returns before the camera pane is touched, so the pane keeps its earlier
    // state.
    const int loaded = LoadSessionTimelineWorker(recording, nullptr);
    if (loaded != 0)
        return loaded;
    m_engine->UpdateVideoFormat(TRUE);
    if (QVXDSTimeline* timeline = m_engine->GetTimeline())
        timeline->UpdateAudioGroupFormat(TRUE);
    m_engine->UpdateCameraFormat();
    m_engine->Refresh(0, TRUE);
    m_engine->SetShowSingleFrameImages(TRUE);
    TakeCameraView();
    if (m_cameraView) {
        // Starts from the logo, and switches to the picture only if the recording has camera data.
        m_cameraView->ShowNoCameraText();
        if (recording->HasDataOfKind(1)) {
            m_engine->SetCameraVideoOwner(m_cameraView->GetPictureWindow());
            m_engine->ShowCameraVideo();
            // Must come before RecalcCameraLayout, because it works out the aspect ratio from
            // which the layout places the video.
            m_cameraView->SetPlayerEngine(m_engine);
            m_cameraView->ShowCameraPicture();
            m_cameraView->RecalcCameraLayout();
        } else {
            CString text;
            text.LoadString(IDS_NO_CAMERA_VIDEO);
            m_cameraView->SetNoCameraText(text);
            m_cameraView->SetPlayerEngine(nullptr);
        }
    }
    SetCurrentRecording(recording);
    return 0;
}

int CAnalyzerPlayerView::LoadClip(const std::shared_ptr<CClipBase>& clip)
{
    const int answer = CPlayerViewBase::LoadClip(clip);
    // A title clip has no camera video, so the pane is detached once the clip has loaded. Other
    // clip kinds and failed loads leave it alone.
    if (answer == 0 && clip && clip->GetClipKind() == IProjectClip::TitleClip && m_cameraView) {
        m_cameraView->ShowNoCameraText();
        CString text;
        text.LoadString(IDS_NO_CAMERA_VIDEO);
        m_cameraView->SetNoCameraText(text);
        m_cameraView->SetPlayerEngine(nullptr);
    }
    return answer;
}

void CAnalyzerPlayerView::ClearPlayer()
{
    // The pane lets go of its engine pointer before the base class clears the player.
    if (m_cameraView) {
        m_cameraView->ShowNoCameraText();
        m_cameraView->SetPlayerEngine(nullptr);
    }
    CPlayerViewBase::ClearPlayer();
}
