// The engine's clip edits: deleting, moving, trimming and splitting clips
// and deleting sections, with the transition list kept in step.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <resources/manager/media_ids.h>
#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComPtr.h>
#include <platform/win/MessageBox.h>

namespace {

// Makes comp the timeline's current audio composition until the scope ends. The timeline must not
// be null, as the constructor reads it at once, and comp is set without a check, even when it is
// negative.
class CurrentAudio
{
public:
    CurrentAudio(QVXDSTimeline* timeline, int comp) : m_timeline(timeline), m_previous(timeline->m_nCurAudioComp)
    {
        m_timeline->m_nCurAudioComp = comp;
    }
    ~CurrentAudio()
    {
        // With no composition current before, comp stays current afterwards.
        if (m_previous != -1)
            m_timeline->m_nCurAudioComp = m_previous;
    }
    // A copy would put the previous composition back twice.
    CurrentAudio(const CurrentAudio&) = delete;
    CurrentAudio& operator=(const CurrentAudio&) = delete;

private:
    QVXDSTimeline* m_timeline;
    int m_previous;
};

} // namespace

HRESULT QVXDShow::DeleteClip(int kind, int clip)
{
    if (!m_pTimeline)
        return E_FAIL;
    int spanKind = kind;
    int selector = 0; // the timeline's kinds: 0 the audio composition, 3 video and audio
    BOOL closeGap = FALSE, useMix = TRUE;
    if (kind == kVideoTrack) {
        // The transitions on both sides of the clip are taken off first, before its span is read
        // and cut out.
        RemoveTransitionBetweenClips(kVideoTrack, clip, TRUE, TRUE, TRUE);
        RemoveTransitionBetweenClips(kVideoTrack, clip + 1, TRUE, TRUE, TRUE);
        selector = 3;
        closeGap = TRUE;
        useMix = FALSE;
    } else if (kind == kAudioTrack) {
        // Audio is cut over the span of the video clip with the same index, so clip counts video
        // clips here.
        spanKind = kVideoTrack;
        closeGap = TRUE;
        useMix = FALSE;
    }
    LONGLONG start = 0, stop = 0;
    if (FAILED(GetClipStartStop(spanKind, clip, &start, &stop)))
        return E_FAIL;
    // The timeline removes by time and not by index, which is why the span had to be read
    // beforehand.
    const HRESULT hr = m_pTimeline->RemoveClip(start, stop, selector, closeGap, useMix);
    // The clips after the deleted one moved down by one number.
    int n = -1;
    if (SUCCEEDED(TrackIndexToClipNumber(kind, clip, &n))) {
        for (int i = 0; i < m_pTimeline->GetTransInfoCount(); ++i) {
            tagTRANSITION* record = m_pTimeline->GetTransInfo(i);
            if (record && static_cast<int>(record->uIndexStart) > n) {
                --record->uIndexStart;
                --record->uIndexStop;
            }
        }
    }
    return hr;
}

// The clip goes in front of the clip that now has toNumber, or to the end when toNumber is the
// count or more. Its place is worked out from the spans before the move. For video, the
// transitions are taken off first and put back from the list at the end.
HRESULT QVXDShow::MoveClip(int kind, int fromNumber, int toNumber)
{
    if (!m_pTimeline)
        return E_FAIL;
    int comp = -1;
    int timelineKind = 0; // the timeline's move: 0 the current audio, 1 video, other both
    if (kind == kVideoTrack) {
        // Without a plain audio composition the video moves alone: the
        // timeline's move of both would fail on the missing audio.
        comp = m_pTimeline->GetAudioCompNum();
        timelineKind = comp >= 0 ? 3 : 1;
    } else if (kind == kAudioTrack || kind == kAudioMixTrack || kind == kThreeWayAudioTrack) {
        comp = AudioCompOfKind(kind);
    } else {
        return E_FAIL;
    }
    // Plain audio is numbered by the video clips, so its clip is found and measured on the video
    // track.
    const int lookup = kind == kAudioTrack ? kVideoTrack : kind;
    int fromIndex = -1;
    if (FAILED(ClipNumberToTrackIndex(lookup, fromNumber, &fromIndex)))
        return E_FAIL;
    const int count = GetClipCount(lookup);
    const bool afterLast = toNumber >= count;
    int toIndex = -1;
    // A negative toNumber fails here, before any transition has been touched.
    if (!afterLast && FAILED(ClipNumberToTrackIndex(lookup, toNumber, &toIndex)))
        return E_FAIL;

    // This comes after the number checks, so a bad number leaves the transitions in place, and
    // before the spans are read for the move.
    if (kind == kVideoTrack)
        for (int n = 0; n < count; ++n)
            RemoveTransitionBetweenClips(kVideoTrack, n, FALSE, TRUE, TRUE);

    LONGLONG fromStart = 0, fromStop = 0, target = 0, s = 0, e = 0;
    if (FAILED(GetClipStartStop(lookup, fromIndex, &fromStart, &fromStop)))
        return E_FAIL;
    // Take clips at 0-10, 10-30 and 30-60. Moving number 0 to 2 aims at 30, less its own length of
    // 10, so it lands at 20, between the other two. Moving it to 3 aims at 60 and lands at 50, at
    // the end. Moving number 2 to 0 aims at 0 with nothing taken off.
    if (afterLast) {
        int last = -1;
        if (FAILED(ClipNumberToTrackIndex(lookup, count - 1, &last)) || FAILED(GetClipStartStop(lookup, last, &s, &e)))
            return E_FAIL;
        target = e;
    } else {
        if (FAILED(GetClipStartStop(lookup, toIndex, &s, &e)))
            return E_FAIL;
        target = s;
    }
    // The clip leaves its old place first.
    if (afterLast || toNumber > fromNumber)
        target -= fromStop - fromStart;

    HRESULT hr;
    {
        // The audio composition is current for the move alone; the scope closes before the
        // transitions are put back.
        CurrentAudio scope(m_pTimeline, comp);
        hr = m_pTimeline->MoveClip(fromStart, target, timelineKind, TRUE);
    }
    if (kind != kVideoTrack)
        return hr;
    HRESULT placed = S_OK;
    // This runs even when the move failed, because the transitions were taken off before it.
    for (int i = 0; i < m_pTimeline->GetTransInfoCount(); ++i) {
        tagTRANSITION* record = m_pTimeline->GetTransInfo(i);
        int to = -1;
        LONGLONG toStart = 0, toStop = 0;
        // A record names its clips by number, so after the move it applies to whichever clip now
        // has the number uIndexStop. Records whose clip cannot be found are passed over.
        if (!record || FAILED(ClipNumberToTrackIndex(kVideoTrack, static_cast<int>(record->uIndexStop), &to)) ||
            FAILED(GetClipStartStop(kVideoTrack, to, &toStart, &toStop)))
            continue;
        record->rtStart = toStart;
        // The transition begins where the clip it leads into begins: a clip at 200 and a duration
        // of 30 give 200 to 230.
        record->rtStop = toStart + record->rtDuration;
        // Results are combined bit by bit. One failure sets the sign bit, so FAILED holds for the
        // total, but after several different failures the value need not be any single code.
        placed |= m_pTimeline->IncorporateTransitionsInTimeline(i, FALSE, TRUE, TRUE);
    }
    m_pTimeline->UpdateTransObjects();
    // A failed move is reported ahead of a failed transition.
    return FAILED(hr) ? hr : placed;
}

HRESULT QVXDShow::MoveClipAtTime(int kind, LONGLONG t, int toNumber)
{
    const int from = GetClipAtTime(kind, t);
    return from < 0 ? E_FAIL : MoveClip(kind, from, toNumber);
}

HRESULT QVXDShow::MoveClipToTime(int kind, int fromNumber, LONGLONG t)
{
    // If no clip lies at t, GetClipAtTime gives -1 and MoveClip refuses it.
    return MoveClip(kind, fromNumber, GetClipAtTime(kind, t));
}

HRESULT QVXDShow::MoveClipBetweenTimes(int kind, LONGLONG t1, LONGLONG t2)
{
    const int from = GetClipAtTime(kind, t1);
    return from < 0 ? E_FAIL : MoveClip(kind, from, GetClipAtTime(kind, t2));
}

HRESULT QVXDShow::TrimClipStart(int kind, int clip, LONGLONG length, BOOL option)
{
    LONGLONG start = 0, stop = 0;
    // A length equal to the whole clip passes. On a clip from 100 to 200, a length of 30 deletes
    // 100 to 130.
    if (FAILED(GetClipStartStop(kind, clip, &start, &stop)) || start + length > stop)
        return E_FAIL;
    return DeleteSection(kind, start, start + length, option, TRUE, FALSE);
}

HRESULT QVXDShow::TrimClipEnd(int kind, int clip, LONGLONG length, BOOL option)
{
    LONGLONG start = 0, stop = 0;
    // The mirror of TrimClipStart: on a clip from 100 to 200, a length of 30 deletes 170 to 200.
    if (FAILED(GetClipStartStop(kind, clip, &start, &stop)) || stop - length < start)
        return E_FAIL;
    return DeleteSection(kind, stop - length, stop, option, TRUE, FALSE);
}

namespace {
// The composition's track with exactly that start and stop.
CComPtr<IAMTimelineObj> TrackWithSpan(QVXDSTimeline* timeline, IAMTimelineComp* comp, LONGLONG start, LONGLONG stop)
{
    // Both times must match exactly. The first match in track order is returned, and null when
    // there is none, which callers must check.
    long count = 0;
    if (!comp || FAILED(comp->VTrackGetCount(&count)))
        return nullptr;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(comp->GetVTrack(&obj, i)))
            continue;
        CComQIPtr<IAMTimelineTrack> track(obj);
        LONGLONG s = 0, e = 0;
        if (track && SUCCEEDED(timeline->GetTrackStartStop(track, &s, &e)) && s == start && e == stop)
            return obj;
    }
    return nullptr;
}
} // namespace

HRESULT QVXDShow::SplitClip(int kind, int clip, LONGLONG t, BOOL withAudio)
{
    if (!m_pTimeline)
        return E_FAIL;
    // A split inside a transition is refused with a message, before anything is changed.
    if (IsTimeInTransition(t) == 1) {
        AfxMessageBox(IDS_MEDIA_SPLIT_IN_TRANSITION, MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    LONGLONG start = 0, stop = 0;
    if (FAILED(GetClipStartStop(kind, clip, &start, &stop)))
        return E_FAIL;
    CComPtr<IAMTimelineComp> comp;
    if (FAILED(GetKindComp(kind, &comp)) || !comp)
        return E_FAIL;
    // The track is found by its span rather than its index, the same way as the matching audio
    // track below.
    CComPtr<IAMTimelineObj> trackObj = TrackWithSpan(m_pTimeline, comp, start, stop);
    if (!trackObj)
        return E_FAIL;
    double fps = 0;
    GetVideoFrameRate(&fps);
    // An unknown frame rate gives 0, and then t just has to lie strictly inside the clip.
    const LONGLONG f = fps == 0 ? 0 : static_cast<LONGLONG>(10000000.0 / fps);
    // Each part must be longer than one frame. At 25 frames per second f is 400000, so a clip from
    // 0 to 4000000 can be split from 400001 to 3599999.
    if (!(start + f < t && t < stop - f)) {
        AfxMessageBox(IDS_MEDIA_SPLIT_LAST_FRAME, MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineObj> compObj(comp);
    CComPtr<IAMTimelineObj> made;
    const HRESULT hr = m_pTimeline->SplitObj(compObj, trackObj, &made, t);
    // The audio is split along when one of its tracks has the very span the video clip had before
    // the split; otherwise it stays whole. The result returned is that of the first split alone.
    if (kind == kVideoTrack && withAudio && m_pTimeline->GetAudioCompNum() >= 0) {
        CurrentAudio scope(m_pTimeline, m_pTimeline->GetAudioCompNum());
        CComPtr<IAMTimelineComp> audio;
        CComPtr<IAMTimelineObj> audioTrack;
        if (SUCCEEDED(m_pTimeline->GetAudioComp(&audio, -1)) &&
            (audioTrack = TrackWithSpan(m_pTimeline, audio, start, stop))) {
            CComPtr<IAMTimelineObj> madeAudio;
            m_pTimeline->SplitObj(CComQIPtr<IAMTimelineObj>(audio), audioTrack, &madeAudio, t);
        }
    }
    return hr;
}

HRESULT QVXDShow::DeleteSection(int kind, LONGLONG start, LONGLONG stop, BOOL option1, BOOL option2, BOOL audioOnly)
{
    if (!m_pTimeline)
        return E_FAIL;
    QVXDSTimeline& t = *m_pTimeline;
    int comp = -1;
    // The selector tells the timeline what to cut: 0 the current audio, 1 the video, 3 both.
    int selector = 0;
    if ((kind == kVideoTrack || kind == kTransitionTrack) && !audioOnly) {
        selector = 1;
        // Both are cut when the plain audio composition exists and some audio composition is
        // current; otherwise the video is cut alone.
        if (t.GetAudioCompNum() >= 0 && t.m_nCurAudioComp >= 0) {
            comp = t.GetAudioCompNum();
            selector = 3;
        }
    } else if (kind == kVideoTrack || kind == kTransitionTrack) {
        // With audioOnly a video kind stands for its plain audio, so a missing audio composition
        // is a failure here.
        if (t.GetAudioCompNum() < 0)
            return E_FAIL;
        comp = t.GetAudioCompNum();
    } else if (kind == kAudioTrack || kind == kAudioMixTrack || kind == kThreeWayAudioTrack) {
        comp = AudioCompOfKind(kind);
        if (comp < 0)
            return E_FAIL;
    } else {
        return E_FAIL;
    }
    // This is the case of video alone, as the audio branches have returned or set a valid number.
    // The current audio composition is not switched.
    if (comp < 0)
        return t.DeleteSection(start, stop, option1, selector, option2);
    CurrentAudio scope(m_pTimeline, comp);
    return t.DeleteSection(start, stop, option1, selector, option2);
}

HRESULT QVXDShow::ClearTimeline()
{
    return m_pTimeline ? m_pTimeline->ClearTimeline() : E_FAIL;
}

HRESULT QVXDShow::GrabFrameToFile(LONGLONG t, const CString& fileName, BOOL zoom)
{
    if (!m_pTimeline)
        return E_FAIL;
    // The preview's position is read before the grab and sought back to once the grab has
    // succeeded.
    const LONGLONG position = m_pPreview ? m_pPreview->GetGrabPosition() : 0;
    const HRESULT hr = m_pTimeline->GrabSampleBitmapToFile(t, fileName, zoom);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"m_pTimeline->GrabSampleBitmapToFile( rtTime, strFileName, bZoom )");
        return hr;
    }
    if (m_pPreview)
        m_pPreview->SeekTo(position, 1);
    return S_OK;
}
