// Selection, zoom, range playback, skips and the strip's calls into the player.
#include <player/PlayerViewBase.h>

#include <player/timeline/PlayerPanelView.h>

#include <presenter/clips/ClipBase.h>

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/Variant.h>

#include <algorithm>

namespace {
// One process-wide guard: a strip seek that arrives inside another does nothing.
bool g_seekingFromTimeline = false;
} // namespace

// Both outputs are zeroed first, so a refusal here leaves 0 and 0. A negative length means no
// selection, while a zero-length one still goes to the strip, which lets SetSelectionStartHere and
// SetSelectionEndHere work from a bare point.
bool CPlayerViewBase::HasValidSelection(LONGLONG& start, LONGLONG& end) const
{
    start = end = 0;
    if (!m_strip || m_strip->GetSelectionLength() < 0)
        return false;
    return m_strip->GetSelection(start, end);
}

// Stricter than HasValidSelection: a span of zero length counts as no item.
bool CPlayerViewBase::GetItemRange(LONGLONG& start, LONGLONG& end) const
{
    start = end = 0;
    if (!m_strip || m_strip->GetSegmentsSpanLength() <= 0)
        return false;
    return m_strip->GetSegmentsSpan(start, end);
}

// Returns 0 both without a selection and for one that starts at zero; HasValidSelection tells the
// two apart.
LONGLONG CPlayerViewBase::GetSelectionStart() const
{
    LONGLONG start = 0, end = 0;
    return HasValidSelection(start, end) ? start : 0;
}

LONGLONG CPlayerViewBase::GetSelectionEnd() const
{
    LONGLONG start = 0, end = 0;
    return HasValidSelection(start, end) ? end : 0;
}

void CPlayerViewBase::SetSelection(LONGLONG start, LONGLONG end, bool toStrip, int stripFlag)
{
    if (m_selStartText.GetWidget())
        m_selStartText.SetWindowText(FormatPlayerTime(start));
    if (m_selEndText.GetWidget())
        m_selEndText.SetWindowText(FormatPlayerTime(end));
    if (toStrip && m_strip)
        m_strip->SetSelection(start, end, stripFlag != 0);
    // Must follow the strip's update, because the create and play predicates read the selection
    // length from the strip.
    UpdateControls();
}

void CPlayerViewBase::SetSelectionStartHere()
{
    if (!m_currentPreview)
        return;
    OnPositionTimer();
    LONGLONG start = 0, end = 0;
    if (!HasValidSelection(start, end))
        return;
    start = GetCurrentPosition();
    // A playhead past the end drags the end along: selection 10 to 20 s with the playhead at 25 s
    // becomes 25 to 25.
    if (end <= start)
        end = start;
    SetSelection(start, end, true, 0);
}

void CPlayerViewBase::SetSelectionEndHere()
{
    if (!m_currentPreview)
        return;
    OnPositionTimer();
    LONGLONG start = 0, end = 0;
    if (!HasValidSelection(start, end))
        return;
    end = GetCurrentPosition();
    // The mirror case: selection 10 to 20 s with the playhead at 5 s becomes 5 to 5.
    if (start > end)
        start = end;
    SetSelection(start, end, true, 0);
}

// Takes a flat list of start and end times and plays one range per call, beginning from the
// current position. The rest waits in m_pendingRanges: OnPlaybackComplete posts a message and
// OnPlayNextSegment calls this again with what is left. An empty, odd-sized or not strictly rising
// list returns false before playback is touched.
bool CPlayerViewBase::PlayRanges(const std::vector<LONGLONG>& a)
{
    const size_t n = a.size();
    if (n == 0 || n % 2 != 0)
        return false;
    // The times must rise across ranges as well as inside them, so ranges that touch are refused:
    // 10, 20, 20, 30 fails on the repeated 20.
    for (size_t i = 0; i + 1 < n; ++i)
        if (a[i] >= a[i + 1])
            return false;
    // Clears both playing flags and tells the host if something was playing, so the host sees a
    // pause and then a range start between two ranges.
    Pause();
    m_pendingRanges.clear();
    const LONGLONG p = GetCurrentPosition();
    LONGLONG start = 0, stop = 0;
    size_t next = 0;
    if (p <= a[0] || p >= a[n - 1]) {
        start = a[0];
        stop = a[1];
        next = 2;
    } else {
        size_t j = 0;
        // Finds the interval that holds the position; an even index lies inside a range, an odd
        // one in a gap. With 10, 20, 30, 40, position 15 gives j = 0 and plays 15 to 20, leaving
        // 30, 40. Position 25 gives j = 1 and plays 30 to 40, leaving nothing.
        while (j + 1 < n && !(a[j] <= p && p < a[j + 1]))
            ++j;
        if (j % 2 == 0) {
            start = p;
            stop = a[j + 1];
            next = j + 2;
        } else {
            start = a[j + 1];
            stop = a[j + 2];
            next = j + 3;
        }
    }
    m_pendingRanges.assign(a.begin() + static_cast<std::ptrdiff_t>(std::min(next, n)), a.end());
    if (start >= stop) {
        m_pendingRanges.clear();
        return false;
    }
    if (m_autoScroll)
        ScrollToPlayhead(start);
    // Both flags are set: OnPlayNextSegment goes on to the next range only while each of them is
    // 1.
    m_playingRanges = 1;
    m_playing = 1;
    UpdateControls();
    if (m_currentPreview) {
        // Goes straight to the preview, because the player's own Seek takes no stop time and
        // returns early when the position is unchanged.
        m_currentPreview->Seek(start, stop, true);
        m_currentPreview->Play();
    }
    StartPositionTimer();
    if (m_host)
        m_host->OnPlayerRangeStarted();
    return true;
}

// With seekFirst the playhead moves to the item's start; without it PlayRanges picks up from the
// current position. Without a strip the list stays empty and PlayRanges refuses it.
void CPlayerViewBase::PlayTask(bool seekFirst)
{
    if (!CanPlay() || m_playingRanges)
        return;
    LONGLONG first = 0, last = 0;
    if (seekFirst && GetItemRange(first, last))
        Seek(first, true);
    std::vector<LONGLONG> ranges;
    if (m_strip)
        m_strip->GetShownSegmentTimes(ranges);
    PlayRanges(ranges);
}

void CPlayerViewBase::PlayTaskRanges()
{
    PlayTask(false);
}

// A playhead inside the selection plays on from there to the end; anywhere else playback begins at
// the selection's start. PlayRanges refuses a zero-length selection.
void CPlayerViewBase::PlaySelection()
{
    LONGLONG start = 0, end = 0;
    if (!CanPlay() || m_playingRanges || !HasValidSelection(start, end))
        return;
    PlayRanges({start, end});
}

LRESULT CPlayerViewBase::OnPlayNextSegment()
{
    // The message is posted, so the state may have changed before it arrives. If plain playback
    // has begun meanwhile, neither branch applies and the message is dropped.
    if (m_playing == 1 && m_playingRanges == 1) {
        // The copy is needed because PlayRanges takes its list by reference and empties
        // m_pendingRanges before it reads the times.
        const std::vector<LONGLONG> copy = m_pendingRanges;
        if (!PlayRanges(copy))
            StopPlayback();
    } else if (m_playing == 0 && m_playingRanges == 0) {
        StopPlayback();
    }
    return 0;
}

void CPlayerViewBase::SkipForward(int seconds)
{
    if (!CanPlay() || !m_currentPreview)
        return;
    // One second is 10000000 units of 100 ns, and the LL suffix keeps the product in 64 bits. The
    // target is capped at the duration: 5 s forward from 58 s in a 60 s recording gives 60 s.
    LONGLONG t = std::min<LONGLONG>(GetCurrentPosition() + seconds * 10000000LL, m_currentPreview->GetDuration());
    if (m_playing || m_playingRanges) {
        const bool ranges = m_playingRanges != 0;
        // Past the selection's end the skip wraps to its start: selection 10 to 20 s, position 18
        // s and a 5 s skip give 23, so 10.
        if (ranges && t > GetSelectionEnd())
            t = GetSelectionStart();
        Seek(t, true);
        UpdatePositionDisplay(true);
        if (ranges) {
            // PlayTask returns at once while this flag is set, so it must be cleared before range
            // playback can restart from the new position.
            m_playingRanges = 0;
            PlayTaskRanges();
        } else {
            Play();
        }
    } else {
        Seek(t, true);
        UpdatePositionDisplay(true);
        m_playing = m_playingRanges = 0;
        UpdateControls();
    }
    if (m_host)
        m_host->OnPlayerPositionChanged(t);
}

void CPlayerViewBase::SkipBack(int seconds)
{
    if (!CanPlay() || !m_currentPreview)
        return;
    LONGLONG t = std::max<LONGLONG>(GetCurrentPosition() - seconds * 10000000LL, 0);
    if (m_playing || m_playingRanges) {
        const bool ranges = m_playingRanges != 0;
        // Here the skip stops at the selection's start instead of wrapping: start 10 s, position
        // 12 s and a 5 s skip give 7, so 10.
        if (ranges && t < GetSelectionStart())
            t = GetSelectionStart();
        Seek(t, true);
        UpdatePositionDisplay(true);
        if (ranges) {
            m_playingRanges = 0;
            PlayTaskRanges();
        } else {
            Play();
        }
    } else {
        Seek(t, true);
        UpdatePositionDisplay(true);
        m_playing = m_playingRanges = 0;
        UpdateControls();
    }
    if (m_host)
        m_host->OnPlayerPositionChanged(t);
}

// Takes over one reference to the event: each path with a non-null event releases it. Returns 1
// also when a marker move is in progress and nothing is sought, and 0 for a null event or a time
// that is not a 64-bit integer.
int CPlayerViewBase::SeekToEvent(ITavexEvent* event)
{
    if (!event)
        return 0;
    if (m_markerMoveInProgress) {
        event->Release();
        return 1;
    }
    Pause();
    SetCurrentItem(nullptr);
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    const HRESULT hr = event->GetTime(&elapsed, &date);
    VariantClear(&date);
    if (FAILED(hr) || elapsed.vt != VT_I8) {
        VariantClear(&elapsed);
        event->Release();
        return 0;
    }
    Seek(elapsed.llVal, true);
    UpdatePositionDisplay(false);
    event->Release();
    return 1;
}

int CPlayerViewBase::ShowVideoClipRange(const std::shared_ptr<IProjectMovieClip>& clip)
{
    Pause();
    SetCurrentItem(clip);
    auto* loaded = dynamic_cast<IProjectMovieClip*>(m_currentClip.get());
    // A clip that is already the loaded one is not sought again, so the playhead stays where it
    // is.
    if (clip && loaded != clip.get())
        EnsureRangeVisibleAndSeek(clip->GetStartTime(), clip->GetEndTime(), true);
    UpdatePositionDisplay(false);
    return 1;
}

int CPlayerViewBase::ResetView(bool selectAll)
{
    StopPlayback();
    SetCurrentItem(nullptr);
    if (selectAll)
        SetSelection(0, m_currentPreview ? m_currentPreview->GetDuration() : 0, true, 1);
    UpdatePositionDisplay(false);
    return 1;
}

bool CPlayerViewBase::StopAndClearItem()
{
    Pause();
    SetCurrentItem(nullptr);
    return true;
}

void CPlayerViewBase::ScrollToPlayhead(LONGLONG t)
{
    if (!m_strip)
        return;
    const tagTIMESCALE* scale = m_strip->GetScale();
    t = std::clamp<LONGLONG>(t, 0, scale->length);
    // Keeps the zoom width and puts the playhead at the left edge: with 10 to 20 s visible, a time
    // of 25 s shows 25 to 35 s.
    if (t < scale->visibleStart || t > scale->visibleEnd)
        m_strip->ZoomToRange(t, t + scale->visibleEnd - scale->visibleStart);
}

void CPlayerViewBase::EnsureVisibleAndSeek(LONGLONG t, bool now)
{
    const LONGLONG duration = m_currentPreview ? m_currentPreview->GetDuration() : 0;
    t = std::clamp<LONGLONG>(t, 0, duration);
    if (m_strip) {
        const tagTIMESCALE* scale = m_strip->GetScale();
        // A target outside the visible part zooms out to the whole recording rather than
        // scrolling, unlike ScrollToPlayhead.
        if (t < scale->visibleStart || t > scale->visibleEnd)
            ZoomToEntire();
    }
    if (t != GetCurrentPosition())
        Seek(t, now);
}

void CPlayerViewBase::EnsureRangeVisibleAndSeek(LONGLONG start, LONGLONG end, bool now)
{
    const LONGLONG duration = m_currentPreview ? m_currentPreview->GetDuration() : 0;
    start = std::clamp<LONGLONG>(start, 0, duration);
    end = std::clamp<LONGLONG>(end, 0, duration);
    if (m_strip) {
        const tagTIMESCALE* scale = m_strip->GetScale();
        auto outside = [scale](LONGLONG t) { return t < scale->visibleStart || t > scale->visibleEnd; };
        if (outside(start) || outside(end))
            ZoomToEntire();
    }
    if (start != GetCurrentPosition())
        Seek(start, now);
}

// ---- zoom ----

void CPlayerViewBase::PlayerZoomIn()
{
    if (!m_strip || !HasEngine())
        return;
    m_strip->ZoomIn(std::clamp<LONGLONG>(GetCurrentPosition(), 0, EngineDuration()));
    UpdateZoomButtons();
}

void CPlayerViewBase::PlayerZoomOut()
{
    if (!m_strip || !HasEngine())
        return;
    m_strip->ZoomOut(std::clamp<LONGLONG>(GetCurrentPosition(), 0, EngineDuration()));
    UpdateZoomButtons();
}

bool CPlayerViewBase::CanZoomToPlayhead()
{
    if (!m_strip || !HasEngine() || m_zoomPositionPad == 0 || m_playerMode == kWelcome)
        return false;
    const LONGLONG p = std::clamp<LONGLONG>(GetCurrentPosition(), 0, EngineDuration());
    // The pad is in milliseconds and is widened before it becomes 100 ns units. A pad of 5000
    // around a playhead at 2 s gives 0 to 7 s, since the start is cut off at zero.
    const LONGLONG pad = static_cast<LONGLONG>(m_zoomPositionPad) * 10000;
    const LONGLONG start = std::max<LONGLONG>(p - pad, 0);
    const LONGLONG end = std::min<LONGLONG>(p + pad, EngineDuration());
    const tagTIMESCALE* scale = m_strip->GetScale();
    return end > start && (start != scale->visibleStart || end != scale->visibleEnd);
}

void CPlayerViewBase::ZoomToPlayhead()
{
    if (m_strip && HasEngine() && m_zoomPositionPad != 0) {
        const LONGLONG p = std::clamp<LONGLONG>(GetCurrentPosition(), 0, EngineDuration());
        const LONGLONG pad = static_cast<LONGLONG>(m_zoomPositionPad) * 10000;
        m_strip->ZoomToRange(std::max<LONGLONG>(p - pad, 0), std::min<LONGLONG>(p + pad, EngineDuration()));
    }
    UpdateZoomButtons();
}

bool CPlayerViewBase::CanZoomToSelection()
{
    LONGLONG start = 0, end = 0;
    if (!IsRecordingEditable() || !HasValidSelection(start, end) || !m_strip)
        return false;
    const LONGLONG pad = static_cast<LONGLONG>(m_zoomPad) * 10000;
    return m_strip->CanZoomToRange(start - pad, end + pad);
}

void CPlayerViewBase::ZoomToSelection()
{
    LONGLONG start = 0, end = 0;
    if (m_strip && HasEngine() && HasValidSelection(start, end)) {
        const LONGLONG pad = static_cast<LONGLONG>(m_zoomPad) * 10000;
        const LONGLONG from = std::max<LONGLONG>(start - pad, 0);
        const LONGLONG to = std::min<LONGLONG>(end + pad, EngineDuration());
        m_strip->ZoomToRange(from, to);
        const LONGLONG p = GetCurrentPosition();
        // A playhead left outside the new zoom is moved to its start, so that it stays in sight.
        if (p < from || p > to)
            Seek(from, true);
    }
    UpdateZoomButtons();
}

bool CPlayerViewBase::CanZoomToItem()
{
    LONGLONG start = 0, end = 0;
    if (!IsRecordingEditable() || !GetItemRange(start, end) || !m_strip)
        return false;
    const LONGLONG pad = static_cast<LONGLONG>(m_zoomPad) * 10000;
    return m_strip->CanZoomToRange(start - pad, end + pad) && (IsStripShowingTask() || IsStripShowingClip());
}

void CPlayerViewBase::ZoomToItem()
{
    LONGLONG start = 0, end = 0;
    // Without an item the command falls back to the selection; UpdateZoomButtons makes the same
    // choice when it enables the button.
    if (!GetItemRange(start, end)) {
        ZoomToSelection();
        return;
    }
    if (m_strip && HasEngine()) {
        const LONGLONG pad = static_cast<LONGLONG>(m_zoomPad) * 10000;
        const LONGLONG from = std::max<LONGLONG>(start - pad, 0);
        const LONGLONG to = std::min<LONGLONG>(end + pad, EngineDuration());
        m_strip->ZoomToRange(from, to);
        const LONGLONG p = GetCurrentPosition();
        if (p < from || p > to)
            Seek(from, true);
    }
    UpdateZoomButtons();
}

bool CPlayerViewBase::CanZoomToEntire()
{
    if (!m_strip || !HasEngine() || m_playerMode == kWelcome)
        return false;
    const tagTIMESCALE* scale = m_strip->GetScale();
    return scale->visibleStart > 0 || scale->visibleEnd < EngineDuration();
}

void CPlayerViewBase::ZoomToEntire()
{
    if (m_strip && HasEngine())
        m_strip->ZoomToRange(0, EngineDuration());
    UpdateZoomButtons();
}

void CPlayerViewBase::UpdateZoomButtons()
{
    auto enable = [](CWnd& wnd, bool on) {
        if (wnd.GetWidget())
            wnd.EnableWindow(on);
    };
    if (IsIdle() && m_strip) {
        enable(m_btnZoomIn, m_strip->CanZoomIn());
        enable(m_btnZoomOut, m_strip->CanZoomOut());
        LONGLONG start = 0, end = 0;
        enable(m_btnZoomItem, GetItemRange(start, end) ? CanZoomToItem() : CanZoomToSelection());
    } else {
        enable(m_btnZoomIn, false);
        enable(m_btnZoomOut, false);
        enable(m_btnZoomItem, false);
    }
}

// ---- the strip's calls ----

void CPlayerViewBase::SeekFromTimeline(LONGLONG t)
{
    if (g_seekingFromTimeline || m_restoringView)
        return;
    const bool saved = g_seekingFromTimeline;
    g_seekingFromTimeline = true;
    if (CanPlay()) {
        Pause();
        Seek(t, false);
        if (m_host)
            m_host->OnPlayerPositionChanged(t);
    } else {
        // The seek is refused, so this sets the strip's playhead back to the preview's real
        // position.
        UpdatePositionDisplay(false);
    }
    g_seekingFromTimeline = saved;
}

void CPlayerViewBase::SelectionDragged(LONGLONG t, LONGLONG selectionStart, LONGLONG selectionEnd)
{
    Pause();
    // The range came from the strip, so it is not sent back; just the text boxes and buttons
    // follow.
    SetSelection(selectionStart, selectionEnd, false, 1);
    Seek(t, false);
    if (m_strip && m_strip->GetSegmentsLine())
        m_strip->GetSegmentsLine()->RepaintNow();
    if (m_btnPlayItem.GetWidget())
        m_btnPlayItem.EnableWindow(IsItemPlayable() || IsSelectionPlayable());
    if (m_host)
        m_host->OnPlayerPositionChanged(t);
}

void CPlayerViewBase::MarkerActivated(ITavexEventMarker* marker, LONGLONG t)
{
    Pause();
    Seek(t, false);
    if (m_host) {
        m_host->OnPlayerPositionChanged(t);
        m_host->OnTimelineMarkerActivated(marker);
    }
}

void CPlayerViewBase::SegmentClicked(ITavexEventTask*, LONGLONG t, LONGLONG, LONGLONG)
{
    Pause();
    Seek(t, false);
}

void CPlayerViewBase::ClipClicked(std::shared_ptr<IProjectMovieClip> clip, LONGLONG t, LONGLONG, LONGLONG)
{
    Pause();
    Seek(t, false);
    clip.reset();
}

void CPlayerViewBase::SelectionMarkerMoved(LONGLONG t)
{
    Pause();
    Seek(t, false);
}
