// The engine's clip queries and clip insertion: clips found by kind and
// index or by time on the frame grid, index and number conversions, and
// clips, whole files and blanks laid on the video composition.
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComPtr.h>

#include <vector>

namespace {

// The start of t's frame on a grid of f.
LONGLONG FrameFloor(LONGLONG t, LONGLONG f)
{
    // With f = 400000, t = 1000000 gives 1000000 - 200000 = 800000. f must not be 0;
    // GetFrameLength gives 1 when it finds no usable rate. A negative t rounds toward zero, as the
    // remainder takes its sign.
    return t - t % f;
}

} // namespace

LONGLONG QVXDShow::GetFrameLength()
{
    // Times are in units of 100 ns, 10,000,000 to the second, so 25 frames per second gives
    // 400000. The audio group's rate is asked for when the video rate is 0.
    double fps = 0;
    GetVideoFrameRate(&fps);
    if (fps == 0)
        GetAudioFrameRate(&fps);
    // Rates below 1 are cut to 0 here and give a length of 1, which keeps the division below, and
    // callers that divide by the result, away from zero.
    if (static_cast<LONGLONG>(fps) == 0)
        return 1;
    return static_cast<LONGLONG>(10000000.0 / fps);
}

HRESULT QVXDShow::GetCompositionCount()
{
    if (!m_pTimeline)
        return E_FAIL;
    long count = 0;
    if (FAILED(m_pTimeline->GetCompositionCount(&count, 3)))
        return E_FAIL;
    // The count itself is returned as the HRESULT. Test it with FAILED and not against S_OK, which
    // would match just a count of 0.
    return static_cast<HRESULT>(count);
}

HRESULT QVXDShow::IsClipIndexInvalid(int kind, int clip)
{
    // Despite the name, S_OK means the index is valid and E_FAIL that it is not, so callers test
    // it with FAILED. On an empty track every index fails.
    return clip < 0 || clip >= GetClipCount(kind) ? E_FAIL : S_OK;
}

HRESULT QVXDShow::GetTrack(int kind, IAMTimelineComp** comp)
{
    if (!comp)
        return E_POINTER;
    return GetKindComp(kind, comp);
}

HRESULT QVXDShow::GetTrackObj(int kind, IAMTimelineObj** obj)
{
    if (!obj)
        return E_POINTER;
    *obj = nullptr;
    CComPtr<IAMTimelineComp> comp;
    if (FAILED(GetKindComp(kind, &comp)) || !comp)
        return E_FAIL;
    // QueryInterface adds a reference that the caller must release; the composition's own
    // reference ends with comp.
    return comp->QueryInterface(IID_OF(IAMTimelineObj), reinterpret_cast<void**>(obj));
}

HRESULT QVXDShow::GetClipTrackObj(int kind, int clip, IAMTimelineObj** obj)
{
    if (!obj)
        return E_POINTER;
    *obj = nullptr;
    // The index is checked against the clip count of the kind, before it is doubled for
    // transitions. Transition 3 is thus checked as 3 and read from track 6, its from-track.
    if (FAILED(IsClipIndexInvalid(kind, clip)))
        return E_FAIL;
    CComPtr<IAMTimelineComp> comp;
    if (FAILED(GetKindComp(kind, &comp)) || !comp)
        return E_FAIL;
    // Each transition owns a from-track and a to-track.
    const HRESULT hr = comp->GetVTrack(obj, kind == kTransitionTrack ? 2 * clip : clip);
    if (FAILED(hr))
        ReportFailure(__LINE__, u"pComp->GetVTrack( ppTrackObj, uClip )");
    return hr;
}

HRESULT QVXDShow::GetClip(int kind, int clip, IAMTimelineTrack** track)
{
    if (!track)
        return E_POINTER;
    *track = nullptr;
    CComPtr<IAMTimelineObj> obj;
    HRESULT hr = GetClipTrackObj(kind, clip, &obj);
    // A success code without an object becomes E_FAIL, so the pointer used below is not null.
    if (FAILED(hr) || !obj)
        return FAILED(hr) ? hr : E_FAIL;
    hr = obj->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(track));
    if (FAILED(hr))
        ReportFailure(__LINE__, u"pTrackObj->QueryInterface(IID_IAMTimelineTrack, (void **)ppTrack )");
    return hr;
}

// clip is a track index, the order in which the composition holds its tracks, and not a clip
// number, which follows start times. ClipNumberToTrackIndex turns one into the other.
HRESULT QVXDShow::GetClipStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop)
{
    if (!start || !stop || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineTrack> track;
    HRESULT hr = GetClip(kind, clip, &track);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"GetClip( uTrack, uClip, &pTrack )");
        return hr;
    }
    return m_pTimeline->GetTrackStartStop(track, start, stop);
}

LONGLONG QVXDShow::GetClipLength(int kind, int clip)
{
    LONGLONG start = 0, stop = 0;
    const HRESULT hr = GetClipStartStop(kind, clip, &start, &stop);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"GetClipStartStop( uTrack, uClip, &rtClipStart, &rtClipStop )");
        // The failure code is returned in place of a length and is negative, so E_FAIL comes back
        // as -2147467259. Callers must check the sign before using the value.
        return static_cast<LONGLONG>(hr);
    }
    return stop - start;
}

HRESULT QVXDShow::GetClipMediaStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop)
{
    CComPtr<IAMTimelineTrack> track;
    const HRESULT hr = GetClip(kind, clip, &track);
    // The lookup's failure code goes back unchanged. The leading :: selects the free function that
    // reads the track.
    return FAILED(hr) ? hr : ::GetTrackMediaStartStop(track, start, stop);
}

HRESULT QVXDShow::GetClipMediaLength(int kind, int clip, LONGLONG* length)
{
    CComPtr<IAMTimelineTrack> track;
    const HRESULT hr = GetClip(kind, clip, &track);
    return FAILED(hr) ? hr : ::GetTrackMediaLength(track, length);
}

namespace {
// The composition's start and stop over its tracks.
bool CompExtent(QVXDSTimeline* timeline, IAMTimelineComp* comp, LONGLONG* start, LONGLONG* stop)
{
    // A null timeline or composition gives false, which both callers below turn into 0.
    return timeline && comp && SUCCEEDED(timeline->GetCompStartStop(comp, start, stop));
}
} // namespace

LONGLONG QVXDShow::GetTrackDuration(int kind)
{
    CComPtr<IAMTimelineComp> comp;
    LONGLONG start = 0, stop = 0;
    if (FAILED(GetKindComp(kind, &comp)) || !CompExtent(m_pTimeline, comp, &start, &stop))
        return 0;
    // The length runs from the composition's start and not from time zero. With a start of 20 and
    // a stop of 100 this gives 80, while GetTrackStop gives 100. A failure gives 0, the same as an
    // empty extent.
    return stop - start;
}

LONGLONG QVXDShow::GetTrackStop(int kind)
{
    CComPtr<IAMTimelineComp> comp;
    LONGLONG start = 0, stop = 0;
    if (FAILED(GetKindComp(kind, &comp)) || !CompExtent(m_pTimeline, comp, &start, &stop))
        return 0;
    return stop;
}

HRESULT QVXDShow::GetClipFileName(int kind, int clip, CString* name)
{
    if (!name)
        return E_POINTER;
    name->Empty();
    CComPtr<IAMTimelineTrack> track;
    if (FAILED(GetClip(kind, clip, &track)) || !track)
        return E_FAIL;
    CComPtr<IAMTimelineObj> sourceObj;
    REFERENCE_TIME next = 0;
    // The clip's name is that of the first source on its track. Any code but S_OK counts as
    // failure, success codes included.
    if (track->GetNextSrc(&sourceObj, &next) != S_OK || !sourceObj) {
        ReportFailure(__LINE__, u"pTrack->GetNextSrc( &pSourceObj, &rtNext)");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineSrc> source(sourceObj);
    CComBSTR file;
    if (!source || FAILED(source->GetMediaName(&file))) {
        ReportFailure(__LINE__, u"pSource->GetMediaName( &bstrFile )");
        return E_FAIL;
    }
    *name = CStringFromBSTR(file);
    // The name is cut at the first marker, and whatever follows goes too: "a.jpg.QVXImg4" becomes
    // "a.jpg". A name without the marker stays whole.
    const int image = name->Find(u".QVXImg4");
    if (image >= 0)
        *name = name->Left(image);
    return S_OK;
}

HRESULT QVXDShow::GetClipFileProperties(int kind, int clip, CString* report)
{
    CString name;
    const HRESULT hr = GetClipFileName(kind, clip, &name);
    return FAILED(hr) ? hr : GetFileProperties(name, report, FALSE, FALSE);
}

int QVXDShow::GetTransitionCount()
{
    return m_pTimeline ? m_pTimeline->GetTransInfoCount() : 0;
}

// ---- time and order ----

int QVXDShow::GetClipTrackAtTime(int kind, LONGLONG t)
{
    if (IsTrackMissing(kind) != 0)
        return 0;
    const int count = GetClipCount(kind);
    if (count <= 0)
        return -1;
    // f is at least one unit when no rate is known, so FrameFloor can divide by it.
    const LONGLONG f = GetFrameLength();
    const LONGLONG duration = GetDuration();
    for (int i = 0; i < count; ++i) {
        LONGLONG start = 0, stop = 0;
        // A clip whose times cannot be read is passed over, and the search goes on with the next.
        if (FAILED(GetClipStartStop(kind, i, &start, &stop)))
            continue;
        // Both ends are moved down to the grid. With f = 400000 a clip from 400100 to 1200300
        // answers for times from 400000 up to but not including 1200000. Where clips overlap, the
        // lowest track index wins.
        const LONGLONG startF = FrameFloor(start, f);
        const LONGLONG stopF = FrameFloor(stop, f);
        // The timeline's last frame belongs to the clip that ends there.
        const bool lastFrame = t >= duration - f && t <= stop;
        if (startF <= t && (t < stopF || lastFrame))
            return i;
    }
    return -1;
}

int QVXDShow::GetClipAtTime(int kind, LONGLONG t)
{
    // The track index found by time is turned into a clip number. Both steps report failure as -1,
    // so callers need just one test.
    const int index = GetClipTrackAtTime(kind, t);
    if (index < 0)
        return -1;
    int number = -1;
    if (FAILED(TrackIndexToClipNumber(kind, index, &number)))
        return -1;
    return number;
}

// Clip numbers follow start times, track indices follow the composition's order. Each round picks
// the clip with the lowest start above the last one picked. With starts 500, 0 and 200 at indices
// 0, 1 and 2, number 2 goes through indices 1 and 2 and ends at index 0.
HRESULT QVXDShow::ClipNumberToTrackIndex(int kind, int number, int* index)
{
    if (!index)
        return E_POINTER;
    *index = number;
    if (FAILED(IsClipIndexInvalid(kind, number)))
        return E_FAIL;
    const int count = GetClipCount(kind);
    std::vector<LONGLONG> starts(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        LONGLONG stop = 0;
        if (FAILED(GetClipStartStop(kind, i, &starts[static_cast<size_t>(i)], &stop)))
            starts[static_cast<size_t>(i)] = -1;
    }
    // Starting below zero lets a clip at time 0 be picked. Clips whose start could not be read
    // hold -1 and are left out by the same comparison.
    LONGLONG previous = -1;
    int pick = -1;
    for (int round = 0; round <= number; ++round) {
        pick = -1;
        for (int i = 0; i < count; ++i) {
            const LONGLONG s = starts[static_cast<size_t>(i)];
            // The comparison is strict, so clips sharing a start count once here. With starts 0, 0
            // and 300, number 1 is the clip at 300.
            if (s > previous && (pick < 0 || s < starts[static_cast<size_t>(pick)]))
                pick = i;
        }
        // Fewer distinct starts than the number asks for. The caller's index then still holds the
        // number itself, set at the top.
        if (pick < 0)
            return E_FAIL;
        previous = starts[static_cast<size_t>(pick)];
    }
    *index = pick;
    return S_OK;
}

HRESULT QVXDShow::TrackIndexToClipNumber(int kind, int index, int* number)
{
    if (!number)
        return E_POINTER;
    *number = -1;
    LONGLONG start = 0, stop = 0;
    HRESULT hr = GetClipStartStop(kind, index, &start, &stop);
    if (FAILED(hr))
        return hr;
    // The number is the count of clips that start earlier. With starts 500, 0 and 200, index 0 has
    // two before it and is number 2. While all starts can be read and differ, this is the inverse
    // of ClipNumberToTrackIndex.
    int before = 0;
    const int count = GetClipCount(kind);
    for (int i = 0; i < count; ++i) {
        LONGLONG s = 0, e = 0;
        if (SUCCEEDED(GetClipStartStop(kind, i, &s, &e)) && s < start)
            ++before;
    }
    *number = before;
    return S_OK;
}

// ---- muting ----

namespace {
// The timeline's muting kinds: 1 the video composition, 0 the current audio.
int MuteKind(int kind)
{
    return kind == kVideoTrack || kind == kTransitionTrack ? 1 : 0;
}
} // namespace

int QVXDShow::AudioCompOfKind(int kind)
{
    // Video, transitions and a missing timeline give -1, which CurrentAudioScope takes as a
    // request to change nothing.
    if (!m_pTimeline)
        return -1;
    switch (kind) {
    case kAudioTrack:
        return m_pTimeline->GetAudioCompNum();
    case kAudioMixTrack:
        return m_pTimeline->GetAudioMixCompNum();
    case kThreeWayAudioTrack:
        return m_pTimeline->GetAudioThreeCompNum();
    default:
        return -1;
    }
}

namespace {
// An audio kind's composition is current for the scope of one operation.
class CurrentAudioScope
{
public:
    // The timeline's muting and audio calls work on whichever composition m_nCurAudioComp names,
    // so it is switched for the operation and put back by the destructor. A null timeline or a
    // negative comp leaves it alone.
    CurrentAudioScope(QVXDSTimeline* timeline, int comp) : m_timeline(timeline)
    {
        if (!m_timeline || comp < 0)
            return;
        m_previous = m_timeline->m_nCurAudioComp;
        m_timeline->m_nCurAudioComp = comp;
        m_active = true;
    }
    ~CurrentAudioScope()
    {
        // If no composition was current before, the chosen one stays current after the scope ends.
        if (m_active && m_previous != -1)
            m_timeline->m_nCurAudioComp = m_previous;
    }
    // A copy would put the previous composition back a second time, perhaps in the middle of
    // another operation.
    CurrentAudioScope(const CurrentAudioScope&) = delete;
    CurrentAudioScope& operator=(const CurrentAudioScope&) = delete;

private:
    QVXDSTimeline* m_timeline;
    int m_previous = -1;
    bool m_active = false;
};
} // namespace

HRESULT QVXDShow::SetClipMuted(int kind, int clip, BOOL mute)
{
    if (!m_pTimeline)
        return E_FAIL;
    if (FAILED(IsClipIndexInvalid(kind, clip)))
        return E_FAIL;
    CurrentAudioScope scope(m_pTimeline, AudioCompOfKind(kind));
    // clip is a track index here. The result is kept across the Refresh, which runs whether or not
    // the muting succeeded and while the audio composition is still switched.
    const HRESULT hr = m_pTimeline->MuteTrack(mute, clip, MuteKind(kind));
    Refresh(FALSE, FALSE);
    return hr;
}

HRESULT QVXDShow::SetTrackMuted(int kind, BOOL mute)
{
    if (!m_pTimeline)
        return E_FAIL;
    // The scope lasts until the function returns, so Refresh also runs with this kind's
    // composition current.
    CurrentAudioScope scope(m_pTimeline, AudioCompOfKind(kind));
    const HRESULT hr = m_pTimeline->MuteComposition(mute, MuteKind(kind));
    Refresh(FALSE, FALSE);
    return hr;
}

BOOL QVXDShow::IsClipMuted(int kind, int clip)
{
    if (!m_pTimeline || FAILED(IsClipIndexInvalid(kind, clip)))
        return FALSE;
    CurrentAudioScope scope(m_pTimeline, AudioCompOfKind(kind));
    // The value is read before the scope's destructor puts the previous composition back.
    return m_pTimeline->GetTrackMuted(clip, MuteKind(kind));
}

BOOL QVXDShow::IsTrackMuted(int kind)
{
    // A missing timeline or track counts as not muted.
    if (!m_pTimeline || IsTrackMissing(kind) != 0)
        return FALSE;
    CurrentAudioScope scope(m_pTimeline, AudioCompOfKind(kind));
    return m_pTimeline->GetCompMuted(MuteKind(kind));
}

// ---- insertion ----

HRESULT QVXDShow::AddClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                          LONGLONG sourceStop, BOOL x, BOOL y, BOOL z)
{
    // Clips of this kind go on the video track alone. The file is examined last, after the cheaper
    // checks have passed.
    if (!m_pTimeline || kind != kVideoTrack || !HasVideoStream(name))
        return E_FAIL;
    return m_pTimeline->AddVideoClip(name, start, stop, sourceStart, sourceStop, x, y, z);
}

HRESULT QVXDShow::AddClipAt(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL z)
{
    // A length of -1 is handed on as a stop of -1, not added to start. Start 100 with length 50
    // gives stop 150. Both source times go down as -1.
    return AddClip(kind, name, start, length == -1 ? -1 : start + length, -1, -1, x, y, z);
}

HRESULT QVXDShow::AddWholeFileClipAt(int kind, const CString& name, LONGLONG start, BOOL x, BOOL y, BOOL z)
{
    return AddClipAt(kind, name, start, -1, x, y, z);
}

HRESULT QVXDShow::AddClipSpan(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL y, BOOL z)
{
    // Unlike AddClipAt, the source times go down as 0, and length is added as it is, with no
    // special meaning for -1.
    return AddClip(kind, name, start, start + length, 0, 0, FALSE, y, z);
}

namespace {
// Where clip number position starts; after the last clip for a position at
// or past the count, else 0.
LONGLONG PositionTime(QVXDShow& engine, int kind, int position)
{
    int index = -1;
    LONGLONG start = 0, stop = 0;
    if (SUCCEEDED(engine.ClipNumberToTrackIndex(kind, position, &index)) &&
        SUCCEEDED(engine.GetClipStartStop(kind, index, &start, &stop)))
        return start;
    // Reached when no clip has this number. With three clips, position 3 or more gives the stop of
    // clip number 2, the one that starts last, so the new clip follows it. An empty track or a
    // negative position gives 0.
    const int count = engine.GetClipCount(kind);
    if (position > 0 && position >= count && count > 0 &&
        SUCCEEDED(engine.ClipNumberToTrackIndex(kind, count - 1, &index)) &&
        SUCCEEDED(engine.GetClipStartStop(kind, index, &start, &stop)))
        return stop;
    return 0;
}
} // namespace

HRESULT QVXDShow::InsertClipAt(int kind, const CString& name, int position, LONGLONG length, BOOL x, BOOL y, BOOL z)
{
    // position is a clip number and is turned into a time before the clip is added, while the old
    // order still holds.
    const LONGLONG at = PositionTime(*this, kind, position);
    if (!HasVideoStream(name))
        return E_FAIL;
    return AddClipAt(kind, name, at, length, x, y, z);
}

HRESULT QVXDShow::InsertWholeFileClip(int kind, const CString& name, int position, BOOL x, BOOL y, BOOL z)
{
    return InsertClipAt(kind, name, position, -1, x, y, z);
}

HRESULT QVXDShow::InsertClipAtClip(int kind, const CString& name, int position, LONGLONG length, BOOL y, BOOL z)
{
    return InsertClipAt(kind, name, position, length, TRUE, y, z);
}

HRESULT QVXDShow::InsertBlank(int kind, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL z)
{
    // An empty or negative length is refused before the timeline is touched.
    if (!m_pTimeline || kind != kVideoTrack || length <= 0)
        return E_FAIL;
    return m_pTimeline->InsertBlackVideo(start, start + length, static_cast<DWORD>(x), static_cast<DWORD>(y), z);
}

HRESULT QVXDShow::InsertBlankAtClip(int kind, int position, LONGLONG length, BOOL x, BOOL y, BOOL z)
{
    return InsertBlank(kind, PositionTime(*this, kind, position), length, x, y, z);
}

HRESULT QVXDShow::AddAudioClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                               LONGLONG sourceStop, int mode, BOOL splitWholeTracks, BOOL forceSmartShift,
                               BOOL updateFormat)
{
    if (!m_pTimeline)
        return E_FAIL;
    QVXDSTimeline& t = *m_pTimeline;
    int comp = -1;
    if (kind == kAudioTrack) {
        comp = t.GetAudioCompNum();
    } else if (kind == kAudioMixTrack || kind == kThreeWayAudioTrack) {
        // A reference to the timeline's own field, so the number assigned below is kept there and
        // the next clip of this kind finds the same composition.
        int& number = kind == kAudioMixTrack ? t.m_nAudioMixCompNum : t.m_nAudioThreeCompNum;
        if (number == -1) {
            // The group has to exist before GetAudioGroup can return it for the new composition.
            if (!t.HasAudioGroup())
                t.CreateAudioGroup(nullptr);
            CComPtr<IAMTimelineGroup> group;
            CComPtr<IAMTimelineComp> made;
            if (FAILED(t.GetAudioGroup(&group)) || FAILED(t.AddCompToGroup(group, &made, -1))) {
                ReportFailure(__LINE__, kind == kAudioMixTrack
                                            ? u"m_pTimeline->AddCompToGroup( pAudioGroup, &pMixAudioComp )"
                                            : u"m_pTimeline->AddCompToGroup( pAudioGroup, &pAudioThreeComp )");
                return E_FAIL;
            }
            // The new composition takes the current count as its number, and the count goes up: a
            // count of 1 gives number 1 and leaves 2. This happens after AddCompToGroup succeeded,
            // so a failure leaves -1 and the next call tries again.
            number = t.m_nAudioCompCount++;
        }
        comp = number;
    } else {
        return E_FAIL;
    }
    CurrentAudioScope scope(m_pTimeline, comp);
    if (!HasAudioStream(name))
        return E_FAIL;
    // A stop of -1 means as long as the file's stream: start 100 and a stream of 500 give stop
    // 600.
    if (stop == -1)
        stop = start + GetStreamLength(name);
    if (sourceStop == -1)
        sourceStop = GetStreamLength(name);
    return t.AddAudioClip(name, start, stop, sourceStart, sourceStop, mode, kind == kAudioTrack, splitWholeTracks,
                          forceSmartShift, updateFormat);
}
