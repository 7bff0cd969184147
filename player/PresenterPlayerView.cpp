/*
 * Turns the storyboard's clips into something the player can show: a still poster of one clip, or
 * a whole preview timeline laid out in the engine. ShowHighlightPreview chooses between the two;
 * PrepareHighlightPreview runs BuildHighlightTimeline and then seeks, falls back to the poster or
 * empties the player. The player mode together with m_builtForChangeCount tells whether the engine
 * still holds a timeline that matches the project. GetStoryboardClipRange computes clip times from
 * the project alone, so its arithmetic has to agree with what the builder lays out. Loading a
 * single recording and taking drops from the storyboard and the clip bin are handled here too.
 */
#include <player/PresenterPlayerView.h>

#include <player/timeline/PlayerPanelView.h>

#include <controls/ProgressScope.h>
#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/ClipTimeline.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/PIPPosition.h>
#include <presenter/clips/TitleClip.h>
#include <project/ManagerProject.h>
#include <project/MovieTransition.h>
#include <timeline/TransitionList.h>

#include <interfaces/ClipDragFormats.h>

#include <resources/manager/player_ids.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr LPCWSTR kPresenterSection = u"1.0\\Tavex Manager\\Presenter";

// Pushes one override cursor and pops one, so instances may nest and early returns still restore
// it. A copy would pop a second time, hence the deleted copy operations.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Null while no project exists; callers have to test for it.
CManagerProject* Project()
{
    return CManagerProject::GetExistingInstance();
}

std::vector<std::shared_ptr<CMovieTransition>> StoryboardTransitions()
{
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    if (CManagerProject* project = Project())
        project->GetStoryboardTransitions(transitions);
    return transitions;
}

// Position i stands for the joint in front of clip i, so the first joint between clips is position
// 1. A list that is too short or holds a null entry counts as no transition.
bool TransitionEnabledAt(const std::vector<std::shared_ptr<CMovieTransition>>& transitions, size_t position)
{
    return position < transitions.size() && transitions[position] && transitions[position]->IsEnabled();
}

// A cross fade over [start, stop).
std::unique_ptr<tagTRANSITION> FadeRecord(LONGLONG start, LONGLONG stop)
{
    auto record = std::make_unique<tagTRANSITION>();
    record->strTransName = u"Fade";
    record->rtStart = start;
    record->rtStop = stop;
    return record;
}

} // namespace

CPresenterPlayerView::CPresenterPlayerView() = default;

CPresenterPlayerView::~CPresenterPlayerView() = default;

// Storyboard items that are not CClipBase are left out. The clip indexes used by the measures, the
// poster and the builder count positions in this filtered list.
std::vector<std::shared_ptr<CClipBase>> CPresenterPlayerView::StoryboardClips() const
{
    std::vector<std::shared_ptr<CClipBase>> clips;
    CManagerProject* project = Project();
    if (!project)
        return clips;
    std::vector<std::shared_ptr<IProjectClip>> items;
    project->GetStoryboardClips(items);
    for (const auto& item : items)
        if (auto clip = std::dynamic_pointer_cast<CClipBase>(item))
            clips.push_back(clip);
    return clips;
}

int CPresenterPlayerView::PlayClip(const std::vector<std::shared_ptr<CClipBase>>& clips, bool play)
{
    // Playing a clip on its own ends the storyboard preview; EnsurePreviewBuilt sets the flag
    // again.
    m_storyboardPreview = 0;
    return CPlayerViewBase::PlayClip(clips, play);
}

// Returns 0 when loaded, 3 when this recording is already shown, 1 on failure, or the worker's own
// non-zero answer.
int CPresenterPlayerView::LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (!m_engine) {
        // Without an engine the recording is still made current and remembered at position 0 in
        // recording mode, although the answer is 1.
        if (recording) {
            SetCurrentRecording(recording);
            m_remembered.position = 0;
            m_remembered.mode = kRecording;
        }
        return 1;
    }
    if (!recording)
        return 1;
    if (recording == m_currentSession && m_playerMode == kRecording)
        return 3;
    WaitCursor wait;
    const int usePIP = 1;
    if (const int answer = LoadSessionTimelineWorker(recording, &usePIP); answer != 0)
        return answer;
    UpdateGroupFormats();
    LimitOutputFrameRate(10.0);
    const CPIPPosition pip(kPresenterSection);
    // The worker was asked to lay the camera out in the picture; the placement's shown flag then
    // decides whether it is switched on.
    SetTimelinePIP(pip.IsShown());
    if (FAILED(m_engine->Refresh(0, TRUE)))
        return 1;
    // Set only after the refresh succeeded, so a failure in the steps above does not make the new
    // recording current.
    SetCurrentRecording(recording);
    return 0;
}

// More than a query: in poster mode it builds the preview timeline, which shows a progress window
// and can be cancelled, and it answers false when no preview results.
bool CPresenterPlayerView::CanPlay()
{
    return m_playerMode == kHighlightStill ? EnsurePreviewBuilt() : true;
}

// ---- the storyboard's measures ----

bool CPresenterPlayerView::GetStoryboardClipRange(int index, LONGLONG& start, LONGLONG& end)
{
    CManagerProject* project = Project();
    if (!project || index < 0)
        return false;
    const auto clips = StoryboardClips();
    const auto transitions = StoryboardTransitions();
    const LONGLONG T = project->GetTransitionDuration();
    // Clips follow the optional opening (black plus one fade), and each enabled transition takes
    // time of its own between two clips. With black 1 s, transitions 2 s, a fade-in, and clips of
    // 10 s and 5 s joined by an enabled transition, the clips lie at 3-13 s and 15-20 s. On false,
    // start and end are left untouched.
    LONGLONG t = project->GetStoryboardFadeIn() ? project->GetBlackVideoDurationDuringFade() + T : 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        const LONGLONG duration = clips[i]->GetDuration();
        if (static_cast<int>(i) == index) {
            start = t;
            end = t + duration;
            return true;
        }
        t += duration;
        if (i + 1 < clips.size() && TransitionEnabledAt(transitions, i + 1))
            t += T;
    }
    return false;
}

LONGLONG CPresenterPlayerView::GetStoryboardPreviewLength()
{
    CManagerProject* project = Project();
    const int count = static_cast<int>(StoryboardClips().size());
    LONGLONG start = 0, end = 0;
    // An empty storyboard asks for index -1, which fails and gives length 0. Otherwise the end of
    // the last clip counts, plus a closing fade and black: 20 s becomes 23 s with a 2 s transition
    // and 1 s of black.
    if (!project || !GetStoryboardClipRange(count - 1, start, end))
        return 0;
    if (project->GetStoryboardFadeOut())
        end += project->GetBlackVideoDurationDuringFade() + project->GetTransitionDuration();
    return end;
}

// Width and height are maximised separately, so movies of 1920x1080 and 1024x1200 give 1920x1200.
// A storyboard without movie sizes, such as one of titles only, gets 800x600; an empty one gives
// 0x0.
void CPresenterPlayerView::GetStoryboardFrameSize(int& width, int& height)
{
    width = height = 0;
    const auto clips = StoryboardClips();
    for (const auto& clip : clips)
        if (auto* movie = dynamic_cast<CMovieClip*>(clip.get())) {
            width = std::max(width, movie->GetFrameWidth());
            height = std::max(height, movie->GetFrameHeight());
        }
    if (!clips.empty() && width == 0 && height == 0) {
        width = 800;
        height = 600;
    }
}

// ---- the poster and the preview timeline ----

void CPresenterPlayerView::ShowStoryboardPoster(int index)
{
    Pause();
    const auto clips = StoryboardClips();
    if (clips.empty()) {
        ClearPlayer();
        return;
    }
    // An index out of range, -1 included, shows the last clip.
    if (index < 0 || index >= static_cast<int>(clips.size()))
        index = static_cast<int>(clips.size()) - 1;
    int W = 0, H = 0;
    GetStoryboardFrameSize(W, H);
    const std::shared_ptr<CClipBase>& clip = clips[size_t(index)];
    std::unique_ptr<QImage> picture;
    auto* title = dynamic_cast<CTitleClip*>(clip.get());
    if (title && (W != 0 || H != 0)) {
        picture = std::make_unique<QImage>(W, H, QImage::Format_ARGB32);
        picture->fill(Qt::black);
        title->Draw(*picture);
    } else if (const QImage* thumbnail = clip->GetThumbnail()) {
        if (W > 0 && H > 0 && thumbnail->size() != QSize(W, H)) {
            picture = std::make_unique<QImage>(W, H, QImage::Format_ARGB32);
            picture->fill(QColor(0, 0, 0, 255));
            QPainter painter(picture.get());
            // The thumbnail is centred on black without scaling: 800x600 in a 1920x1080 frame goes
            // to (560, 240). A larger one gets negative offsets and is cropped at the edges.
            painter.drawImage((W - thumbnail->width()) / 2, (H - thumbnail->height()) / 2, *thumbnail);
        } else {
            picture = std::make_unique<QImage>(*thumbnail);
        }
    }
    LONGLONG start = 0, end = 0;
    GetStoryboardClipRange(index, start, end);
    m_poster.SetPoster(std::move(picture), start, GetStoryboardPreviewLength());
    SetPlayerMode(kHighlightStill);
    UpdatePositionDisplay();
}

// With setMode the timeline is meant for this player: transitions are kept, the frame rate is
// limited and the engine refreshed. Without it the m_transitionsDisabled callback may drop fades
// and transitions, and both of those last steps are left to whoever takes the engine. The player
// mode itself is changed by PrepareHighlightPreview.
int CPresenterPlayerView::BuildHighlightTimeline(bool setMode)
{
    CProgressScope progress(1000);
    CString text;
    text.LoadString(IDS_RENDERING_HIGHLIGHT);
    progress.SetTitle(text);
    progress.ShowCancelButton(true);
    CManagerProject* project = Project();
    if (!m_engine || !project)
        return NothingToBuild;
    // The change count alone is not enough: other modes put their own content into the same
    // engine, so the mode must still be kHighlight too.
    if (m_playerMode == kHighlight && project->GetChangeCount() == m_builtForChangeCount)
        return AlreadyBuilt;
    m_builtForChangeCount = project->GetChangeCount();
    const auto clips = StoryboardClips();
    const auto transitions = StoryboardTransitions();
    StopPlayback();
    m_engine->KillActionThread(TRUE);
    // From here the former timeline is gone. A cancelled build can leave a partial one, which is
    // why the caller then switches to the poster.
    m_engine->ClearTimeline();
    if (m_movieWnd)
        m_movieWnd->SetPrimeTransitions(TRUE);
    if (progress.IsCancelled())
        return Cancelled;
    if (clips.empty())
        return NothingToBuild;
    progress.SetPercent(0);
    text.LoadString(IDS_STORYBOARD_DIMENSIONS);
    progress.SetText(text);
    if (progress.IsCancelled())
        return Cancelled;
    int W = 0, H = 0;
    GetStoryboardFrameSize(W, H);
    const LONGLONG T = project->GetTransitionDuration();
    const LONGLONG B = project->GetBlackVideoDurationDuringFade();
    const bool withTransitions = setMode || !(m_transitionsDisabled && m_transitionsDisabled());
    CDShowClipTimeline target(*m_engine);
    std::vector<std::unique_ptr<tagTRANSITION>> records;
    LONGLONG t = 0;
    // Fills the video track and the camera with the same span of black, so that both stay in step.
    // A failed insert is reported and the build goes on.
    const auto black = [&](LONGLONG at) {
        if (FAILED(m_engine->InsertBlank(kVideoTrack, at, B, W, H, FALSE)))
            target.Report(u"CPresenterPlayerView::BuildHighlightTimeline - InsertBlank failed");
        if (FAILED(m_engine->AddCameraBlank(at, B, W, H, FALSE, FALSE)))
            target.Report(u"CPresenterPlayerView::BuildHighlightTimeline - AddCameraBlank failed");
    };
    if (withTransitions && project->GetStoryboardFadeIn()) {
        black(t);
        t += B;
        records.push_back(FadeRecord(t, t + T));
    }
    const int n = static_cast<int>(clips.size());
    CString format;
    format.LoadString(IDS_ADDING_CLIP);
    for (int i = 1; i <= n; ++i) {
        const std::shared_ptr<CClipBase>& clip = clips[size_t(i - 1)];
        // Progress counts finished clips: with three clips it shows 0, 33 and 66 per cent.
        progress.SetPercent(100 * (i - 1) / n);
        CString name = clip->GetName();
        name.Replace(u"\r\n", u" ");
        text.Format(format.GetString(), i, n, name.GetString());
        progress.SetText(text);
        if (progress.IsCancelled())
            return Cancelled;
        LONGLONG start = t;
        // The clip returns the time at which the next one starts. No room is left for transitions
        // here; the loop over the records makes it.
        t = clip->AddToTimeline(target, start, W, H);
        // The project's transition only decides whether there is one at this joint; what is
        // recorded is a fade of the common length.
        if (withTransitions && i < n && TransitionEnabledAt(transitions, size_t(i)))
            records.push_back(FadeRecord(t, t + T));
    }
    if (withTransitions && project->GetStoryboardFadeOut()) {
        black(t);
        // The fade starts where the black does, since its own length is later pushed in between
        // the last clip and the black.
        records.push_back(FadeRecord(t, t + T));
        t += B;
    }
    // Each transition puts its own length into the timeline, moving what
    // follows it later.
    LONGLONG shift = 0;
    // Records must be in time order, because each is moved by the lengths of those before it. With
    // black 1 s, fades of 2 s and clips of 10 s and 5 s, the recorded starts 1, 11 and 16 s become
    // 1, 13 and 20 s, which matches GetStoryboardClipRange.
    for (auto& record : records) {
        const LONGLONG length = record->rtStop - record->rtStart;
        record->rtStart += shift;
        record->rtStop += shift;
        m_engine->AddCameraTransition(record.get());
        shift += length;
    }
    records.clear();
    SetTimelinePIP(TRUE);
    UpdateGroupFormats();
    if (setMode)
        LimitOutputFrameRate(10.0);
    progress.ShowCancelButton(false);
    text.LoadString(IDS_ASSEMBLING_CLIPS);
    progress.SetText(text);
    if (progress.IsCancelled())
        return Cancelled;
    if (setMode)
        m_engine->Refresh(0, TRUE);
    return Built;
}

// Returns true when the engine holds the preview and has been sent to the start of clip index, or
// to 0 for -1. An unchanged timeline is not built again, only sought.
bool CPresenterPlayerView::PrepareHighlightPreview(int index, bool setMode)
{
    int answer = NothingToBuild;
    {
        WaitCursor wait;
        answer = BuildHighlightTimeline(setMode);
    }
    LONGLONG start = 0, end = 0;
    switch (answer) {
    case NothingToBuild:
        ClearPlayer();
        return false;
    case Cancelled:
        ShowStoryboardPoster(index);
        if (GetStoryboardClipRange(index, start, end))
            SetSelection(start, end, false, 1);
        return false;
    case Built:
        if (setMode)
            SetPlayerMode(kHighlight);
        break;
    default:
        break;
    }
    if (index == -1) {
        Seek(0, true);
        return true;
    }
    if (!GetStoryboardClipRange(index, start, end))
        return false;
    Seek(start, true);
    return true;
}

bool CPresenterPlayerView::EnsurePreviewBuilt()
{
    // Set even when the timeline already exists, since PlayClip clears it.
    m_storyboardPreview = 1;
    if (m_playerMode == kHighlight)
        return true;
    return PrepareHighlightPreview(m_storyboardIndex, true);
}

// Index -1 means the clip chosen last. Without play, a poster stands in for a timeline that would
// first have to be built; a current timeline is simply sought.
void CPresenterPlayerView::ShowHighlightPreview(int index, bool play)
{
    if (index == -1)
        index = m_storyboardIndex;
    m_storyboardIndex = index;
    Pause();
    LONGLONG start = 0, end = 0;
    const bool found = GetStoryboardClipRange(index, start, end);
    if (found)
        SetSelection(start, end, false, 1);
    CManagerProject* project = Project();
    const bool current = m_playerMode == kHighlight && project && project->GetChangeCount() == m_builtForChangeCount;
    if (!play && !current) {
        ShowStoryboardPoster(index);
        return;
    }
    if (PrepareHighlightPreview(index, true) && play) {
        // A known clip plays only its own range. The other branch is for when no clip has been
        // chosen yet, and plays on from 0.
        if (found)
            PlayRanges({start, end});
        else
            Play();
    }
}

void CPresenterPlayerView::PlayStoryboardFromStart()
{
    const int index = m_storyboardIndex;
    m_storyboardIndex = -1;
    if (!EnsurePreviewBuilt())
        return;
    m_storyboardIndex = index;
    SetSelection(0, 0, false, 1);
    // EnsurePreviewBuilt accepts highlight mode without comparing change counts. This call does
    // compare them, so an edited storyboard is built again before the seek to 0.
    PrepareHighlightPreview(-1, true);
    Play();
}

CDShowControl* CPresenterPlayerView::GetStoryboardTimeline()
{
    // Leaving highlight mode keeps the builder from answering AlreadyBuilt, so the timeline is
    // laid out afresh with setMode false. The engine returned still belongs to the player; null
    // means there was nothing to build or the user cancelled.
    SetPlayerMode(kWelcome);
    return PrepareHighlightPreview(0, false) ? m_engine : nullptr;
}

// Goes back to the poster even from a finished preview. That leaves highlight mode, so the next
// play builds the timeline again.
void CPresenterPlayerView::RefreshStoryboardPreview(int index)
{
    WaitCursor wait;
    if (m_playerMode != kHighlight && m_playerMode != kHighlightStill)
        return;
    if (index == -1) {
        ShowStoryboardPoster(m_storyboardIndex);
    } else {
        ShowStoryboardPoster(index);
        m_storyboardIndex = index;
    }
}

// ---- drops ----

bool CPresenterPlayerView::CanAcceptStoryboardDrop(COleDataObject* data)
{
    return data && data->IsDataAvailable(kStoryboardDragFormat);
}

bool CPresenterPlayerView::CanAcceptClipDrop(COleDataObject* data)
{
    return data && data->IsDataAvailable(kClipBinDragFormat);
}

bool CPresenterPlayerView::CanAcceptDrop(COleDataObject* data)
{
    return CanAcceptStoryboardDrop(data) || CanAcceptClipDrop(data) || CPlayerViewBase::CanAcceptDrop(data);
}

void CPresenterPlayerView::OnDataDrop(COleDataObject* data)
{
    if (CanAcceptStoryboardDrop(data))
        OnStoryboardDrop(data);
    else if (CanAcceptClipDrop(data))
        OnClipDrop(data);
    // The base class gets the data after either kind of drop as well as when neither format is
    // present.
    CPlayerViewBase::OnDataDrop(data);
}

void CPresenterPlayerView::OnStoryboardDrop(COleDataObject* data)
{
    int view = -1, count = 0;
    // The dragged block carries only the source view and a count; which clips were meant is asked
    // of that view through m_storyboardSelection. If three were dragged and two are selected now,
    // nothing plays.
    if (!data || !ReadStoryboardBlock(data->GetGlobalData(kStoryboardDragFormat), view, count))
        return;
    std::vector<int> selected;
    if (!m_storyboardSelection || !m_storyboardSelection(view, selected))
        return;
    // A selection changed since the drag began is not what was dragged.
    if (!selected.empty() && static_cast<int>(selected.size()) == count)
        ShowHighlightPreview(selected.front(), true);
}

void CPresenterPlayerView::OnClipDrop(COleDataObject* data)
{
    std::vector<std::shared_ptr<IProjectClip>> clips;
    if (!data || !ReadClipBinBlock(data->GetGlobalData(kClipBinDragFormat), clips) || clips.empty())
        return;
    // Of several dropped clips only the first is played, and nothing happens if it is not a
    // CClipBase.
    if (auto clip = std::dynamic_pointer_cast<CClipBase>(clips.front()))
        PlayClip({clip}, true);
}
