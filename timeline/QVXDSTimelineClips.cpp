// Clips on the timeline: video and audio clips laid over, replacing or
// inserted into what is there, black video, removal of the clips in a span,
// moving a clip among its neighbours, and the audio group rebuilt in the
// largest format of its sources. Each added clip gets a track of its own.
#include <timeline/QVXDSTimeline.h>

#include <media/facts/QVXDShowFacts.h>

#include <platform/dshow/MediaType.h>

#include <platform/com/ComRuntime.h>

#include <cstring>
#include <vector>

// Edits a DirectShow Editing Services timeline by looking up a composition, shifting what lies
// after the edit point, and then adding or removing tracks and sources. Video edits touch two
// compositions, one for clips and one for transitions, and the transition records are shifted by
// the same amount before UpdateTransObjects runs. Audio lookups with index -1 depend on
// m_nCurAudioComp, so some methods swap that index around a call. AddVideoClip and
// InsertBlackVideo take the timeline lock themselves; the other methods here take none. Format
// updates come last, once the set of sources has settled.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// A track with the span it covered when it was read. MoveClip gathers these before shifting
// anything, so its sums keep using the old places.
struct Extent {
    CComPtr<IAMTimelineObj> track;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
};

// An audio group with any other name is refused, so further audio groups can exist without being
// taken for the main one. The name is compared without regard to case.
bool IsAudioGroup(IAMTimelineGroup* group)
{
    AM_MEDIA_TYPE mt{};
    if (FAILED(group->GetMediaType(&mt)))
        return false;
    const bool audio = mt.majortype == MEDIATYPE_Audio;
    // GetMediaType hands the format block to the caller, so it is freed here on the one path that
    // received it.
    FreeMediaType(mt);
    CComBSTR name;
    group->GetGroupName(&name);
    const CString text = CStringFromBSTR(name);
    return audio && (text.IsEmpty() || text.CompareNoCase(u"Audio Group") == 0);
}

} // namespace

// Creates the composition once and does nothing on later calls. Its index is the running count, so
// m_nAudioCompCount has to stay in step with the compositions added to the group. After a failure
// the index stays negative and the next call tries again.
HRESULT QVXDSTimeline::EnsurePlainAudioComp()
{
    if (m_nAudioCompNum >= 0)
        return S_OK;
    CComPtr<IAMTimelineGroup> group;
    CComPtr<IAMTimelineComp> comp;
    HRESULT hr;
    if (FAILED(hr = GetAudioGroup(&group)) || FAILED(hr = AddCompToGroup(group, &comp, -1)))
        return hr;
    m_nAudioCompNum = m_nAudioCompCount++;
    return S_OK;
}

HRESULT QVXDSTimeline::AddVideoClip(CString file, REFERENCE_TIME start, REFERENCE_TIME end, REFERENCE_TIME srcStart,
                                    REFERENCE_TIME srcEnd, BOOL insert, BOOL withAudio, BOOL updateFormat)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE) || file.IsEmpty())
        return E_FAIL;
    if (start < 0)
        start = 0;
    // A negative end means the whole file: with start 50 and a file of length 200, the clip runs
    // from 50 to 250.
    if (end < 0)
        end = start + QVXDShowFacts::GetStreamLength(file);
    // A reversed span is not swapped but replaced by the whole file laid at 0, so start 80 with
    // end 30 gives 0 to the file's length.
    if (start > end) {
        start = 0;
        end = QVXDShowFacts::GetStreamLength(file);
    }
    const REFERENCE_TIME length = end - start;
    if (srcStart < 0)
        srcStart = 0;
    if (srcEnd < 0)
        srcEnd = QVXDShowFacts::GetStreamLength(file);
    if (srcStart > srcEnd) {
        srcStart = 0;
        srcEnd = QVXDShowFacts::GetStreamLength(file);
    }
    // The sound is laid before the video, and its result is not looked at, so the video is added
    // even if the sound could not be. For an insert, mode 2 makes AddAudioClip open the gap in the
    // audio composition itself.
    if (withAudio) {
        if (!HasAudioGroup())
            CreateAudioGroup(nullptr);
        EnsurePlainAudioComp();
        // AddAudioClip works on the current audio composition, so the plain one is made current
        // for this call and the earlier choice is put back. If none was chosen (-1), the plain one
        // stays current.
        const int current = m_nCurAudioComp;
        m_nCurAudioComp = m_nAudioCompNum;
        AddAudioClip(file, start, end, srcStart, srcEnd, insert ? 2 : 0, TRUE, TRUE, FALSE, updateFormat);
        if (current != -1)
            m_nCurAudioComp = current;
    }
    CComPtr<IAMTimelineComp> video, trans;
    GetVideoComp(&trans, GetTransCompNum());
    if (FAILED(GetVideoComp(&video, GetVideoCompNum())))
        return E_FAIL;
    // The gap has to be open before the new track is added, or the new clip would be shifted along
    // with the rest. Transitions move by the same length to stay on their clips; that composition
    // may be absent.
    if (insert) {
        ShiftObjects(video, start, length, FALSE, FALSE);
        if (trans)
            ShiftObjects(trans, start, length, FALSE, FALSE);
    }
    CComPtr<IAMTimelineTrack> track;
    HRESULT hr = AddTrackToComp(video, &track, -1);
    if (FAILED(hr)) {
        TIMELINE_REPORT("AddTrackToComp( pVideoComp, &pVideoTrack )");
        return hr;
    }
    CComBSTR name(file);
    if (FAILED(hr = AddSourceToTrack(track, name, start, end, srcStart, srcEnd, TRUE, 0))) {
        TIMELINE_REPORT("AddSourceToTrack( pVideoTrack, bstrFile, rtStart, rtEnd, rtSrcStart, rtSrcEnd, TRUE )");
        return hr;
    }
    if (updateFormat && FAILED(hr = UpdateVideoGroupFormat(TRUE)))
        return hr;
    // The records follow the shift already made to the objects. This must come before
    // UpdateTransObjects, which runs for an overlay too.
    if (insert)
        ShiftTransitionRecords(start, length, false);
    UpdateTransObjects();
    return S_OK;
}

// The mode picks how room is made: 0 lays the clip over what is there, 1 first deletes the span, 2
// splits at start and pushes later sound back. Any other mode adds nothing and returns S_OK.
HRESULT QVXDSTimeline::AddAudioClip(CString file, REFERENCE_TIME start, REFERENCE_TIME end, REFERENCE_TIME srcStart,
                                    REFERENCE_TIME srcEnd, int mode, BOOL useAudioComp, BOOL splitWholeTracks,
                                    BOOL forceSmartShift, BOOL updateFormat)
{
    CComPtr<IAMTimelineComp> comp;
    // A failed lookup is taken to mean that the group or composition does not exist yet. Both are
    // set up, the current index is pointed at the wanted composition, and the lookup is tried once
    // more.
    HRESULT hr = GetAudioComp(&comp, -1);
    if (FAILED(hr)) {
        if (!HasAudioGroup())
            CreateAudioGroup(nullptr);
        if (useAudioComp) {
            EnsurePlainAudioComp();
            m_nCurAudioComp = m_nAudioCompNum;
        } else {
            m_nCurAudioComp = m_nAudioMixCompNum;
        }
        if (FAILED(hr = GetAudioComp(&comp, -1))) {
            TIMELINE_REPORT("GetAudioComp( &pCompAudio )");
            return hr;
        }
    }
    // A clip once placed answers S_OK; a replace answers what its deletion did.
    HRESULT result = S_OK;
    CComBSTR name(file);
    CComPtr<IAMTimelineTrack> track;
    auto lay = [&]() -> HRESULT {
        HRESULT r = AddTrackToComp(comp, &track, -1);
        if (FAILED(r)) {
            TIMELINE_REPORT("AddTrackToComp( pCompAudio, &pNewAudioTrack )");
            return r;
        }
        if (FAILED(r = AddSourceToTrack(track, name, start, end, srcStart, srcEnd, FALSE, 0)))
            TIMELINE_REPORT("AddSourceToTrack( pNewAudioTrack, bstrFile, rtStart, rtEnd, rtSrcStart, rtSrcEnd, "
                            "FALSE )");
        return r;
    };
    switch (mode) {
    case 0:
        if (FAILED(hr = lay()))
            return hr;
        break;
    case 1:
        // The deletion's result is only kept for the return value; the clip is laid even when the
        // deletion fails.
        result = DeleteSection(start, end, FALSE, 0, TRUE);
        if (FAILED(hr = lay()))
            return hr;
        break;
    case 2: {
        CComPtr<IAMTimelineObj> compObj;
        if (FAILED(hr = GetAudioCompObj(&compObj, -1))) {
            TIMELINE_REPORT("GetAudioCompObj( &pCompAudioObj )");
            return hr;
        }
        long n = 0;
        comp->VTrackGetCount(&n);
        for (long i = 0; i < n; ++i) {
            CComPtr<IAMTimelineObj> trackObj;
            if (FAILED(comp->GetVTrack(&trackObj, i)))
                continue;
            CComPtr<IAMTimelineObj> made;
            // Sound that runs across start is cut there, so that only the part after it needs to
            // move. For an insert at 100 to 130, a clip from 80 to 150 is cut at 100 and its
            // second part is due to begin at 130. Either the whole track is split within the
            // composition or just the source within its track.
            if (splitWholeTracks) {
                SplitObj(compObj, trackObj, &made, start);
            } else {
                CComQIPtr<IAMTimelineTrack> t(trackObj);
                CComPtr<IAMTimelineObj> src;
                if (t && t->GetSrcAtTime(&src, start, DEXTERF_BACKWARDS) == S_OK)
                    SplitObj(trackObj, src, &made, start);
            }
        }
        if (FAILED(hr = ShiftObjects(comp, start, end - start, FALSE, forceSmartShift))) {
            TIMELINE_REPORT("ShiftObjects( pCompAudio, rtStart, (rtEnd - rtStart), FALSE, bForceSmartShift )");
            return hr;
        }
        if (FAILED(hr = lay()))
            return hr;
        break;
    }
    default:
        return result;
    }
    CComPtr<IAMTimelineObj> src;
    // Only S_OK counts as a found source, since other success codes can come without one.
    if (track && track->GetSrcAtTime(&src, start, DEXTERF_BACKWARDS) == S_OK && src) {
        CComPtr<IAMTimelineObj> effect;
        // The effect's times are relative to the clip, hence 0 to its length rather than start to
        // end. The envelope begins and ends at 1.0. If the effect or the setter cannot be made,
        // the clip stays without an envelope and the call still succeeds.
        AddEffect(&effect, src, 0, end - start, CLSID_AudMixer);
        CComPtr<IPropertySetter> setter;
        CoCreateInstance(CLSID_PropertySetter, nullptr, CLSCTX_ALL, IID_OF(IPropertySetter),
                         reinterpret_cast<void**>(&setter));
        if (setter && effect) {
            SetVolumeEnvelope(setter, end - start, 1.0f, 1.0f);
            effect->SetPropertySetter(setter);
        }
    }
    // A failure here is returned although the clip is already on the timeline and stays there.
    if (updateFormat && FAILED(hr = UpdateAudioGroupFormat(TRUE)))
        return hr;
    return result;
}

HRESULT QVXDSTimeline::InsertBlackVideo(REFERENCE_TIME start, REFERENCE_TIME end, DWORD, DWORD, BOOL insert)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    CComPtr<IAMTimelineComp> audio, video, trans;
    // The plain audio composition is shifted too, so that sound after the black stays level with
    // its picture. It is optional, as is the transition composition, but without the video
    // composition the method stops before anything has moved.
    if (m_nAudioCompNum != -1)
        GetAudioComp(&audio, m_nAudioCompNum);
    GetVideoComp(&trans, GetTransCompNum());
    if (FAILED(GetVideoComp(&video, GetVideoCompNum())))
        return E_FAIL;
    const REFERENCE_TIME length = end - start;
    if (insert) {
        for (IAMTimelineComp* c : {video.p, trans.p, audio.p})
            if (c)
                ShiftObjects(c, start, length, FALSE, FALSE);
    }
    CComPtr<IAMTimelineTrack> track;
    HRESULT hr = AddTrackToComp(video, &track, -1);
    if (FAILED(hr))
        return hr;
    CComPtr<IAMTimelineObj> node;
    // Without a timeline, hr still holds the success of AddTrackToComp, so E_FAIL is returned in
    // its place.
    if (!m_pTimeline || FAILED(hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE)))
        return FAILED(hr) ? hr : E_FAIL;
    if (!CComQIPtr<IAMTimelineSrc>(node)) {
        TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for IAMTimelineSrc in InsertBlackVideo()");
        return E_FAIL;
    }
    // The times and the source class are set before SrcAdd, because the track places the source by
    // the times it already carries.
    if (FAILED(hr = node->SetStartStop(start, end)) || FAILED(hr = node->SetSubObjectGUID(CLSID_ColorSource)) ||
        FAILED(hr = track->SrcAdd(node)))
        return hr;
    if (insert)
        ShiftTransitionRecords(start, length, false);
    UpdateTransObjects();
    return S_OK;
}

// Kind 1 is video and 0 is audio; any other value does both, closing gaps whatever closeGap says,
// and returns the video result. Audio must go first, because its fallback below looks for the
// video clip that the second call removes.
HRESULT QVXDSTimeline::RemoveClip(REFERENCE_TIME start, REFERENCE_TIME stop, int kind, BOOL closeGap, BOOL useMix)
{
    if (kind != 0 && kind != 1) {
        RemoveClip(start, stop, 0, TRUE, FALSE);
        return RemoveClip(start, stop, 1, TRUE, FALSE);
    }
    CComPtr<IAMTimelineComp> comp, trans;
    HRESULT hr;
    if (kind == 1) {
        if (FAILED(hr = GetVideoComp(&comp, GetVideoCompNum())) || FAILED(hr = GetVideoComp(&trans, GetTransCompNum())))
            return hr;
    } else {
        const int current = m_nCurAudioComp;
        // The index is swapped just for the lookup and restored before the result is tested, so an
        // early return leaves it unchanged.
        m_nCurAudioComp = useMix ? m_nAudioMixCompNum : m_nAudioCompNum;
        hr = GetAudioComp(&comp, -1);
        m_nCurAudioComp = current;
        if (FAILED(hr))
            return hr;
    }
    bool removedAny = false;
    long n = 0;
    comp->VTrackGetCount(&n);
    // The search ends after the first track that lost a source, though every matching source in
    // that track is removed.
    for (long i = 0; i < n && !removedAny; ++i) {
        CComPtr<IAMTimelineObj> trackObj;
        if (FAILED(comp->GetVTrack(&trackObj, i)))
            continue;
        CComQIPtr<IAMTimelineTrack> track(trackObj);
        if (!track)
            continue;
        // Times are read as each source is reached: a closed gap moves the later ones.
        for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
            REFERENCE_TIME s = 0, e = 0;
            src->GetStartStop(&s, &e);
            // A source goes as a whole if it starts inside the span or covers all of it. For a
            // span of 100 to 200, sources at 150 to 300 and 50 to 200 go, while one at 50 to 150
            // stays.
            if ((start <= s && s < stop) || (s < start && e >= stop)) {
                removedAny = true;
                src->RemoveAll();
                if (closeGap) {
                    // The offset is negative: removing 100 to 130 moves what follows 130 by -30.
                    // Clips and transitions must move by the same amount.
                    ShiftObjects(comp, e, s - e, TRUE, FALSE);
                    if (kind == 1)
                        ShiftObjects(trans, e, s - e, TRUE, FALSE);
                }
                // An emptied track is removed as well. That may renumber the tracks, but the outer
                // loop does not go on after a removal.
                long left = 0;
                track->GetSourcesCount(&left);
                if (left == 0)
                    trackObj->RemoveAll();
                if (kind == 1 && closeGap)
                    ShiftTransitionRecords(s, -(e - s), true);
                UpdateTransObjects();
            }
        }
    }
    if (!removedAny) {
        if (kind == 1 || m_nCurAudioComp != m_nAudioCompNum || !closeGap)
            return E_FAIL;
        // The sound of a video clip: close the gap its video leaves.
        CComPtr<IAMTimelineComp> video;
        if (FAILED(GetVideoComp(&video, GetVideoCompNum())))
            return E_FAIL;
        long tracks = 0;
        video->VTrackGetCount(&tracks);
        for (long i = 0; i < tracks; ++i) {
            CComPtr<IAMTimelineObj> obj;
            video->GetVTrack(&obj, i);
            CComQIPtr<IAMTimelineTrack> track(obj);
            for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
                REFERENCE_TIME s = 0, e = 0;
                src->GetStartStop(&s, &e);
                if ((s <= start && start < e) || (s < stop && stop < e)) {
                    // No sound was removed, so later sound is pulled back by the length of the
                    // matching video clip. For a clip and span of 100 to 200, what follows 200
                    // moves by -100.
                    ShiftObjects(comp, stop, s - e, TRUE, FALSE);
                    return S_OK;
                }
            }
        }
        return E_FAIL;
    }
    if (kind == 0)
        UpdateAudioGroupFormat(TRUE);
    else
        UpdateVideoGroupFormat(TRUE);
    return S_OK;
}

// Reorders whole tracks and closes up the neighbours. The sums treat from as the start of the
// moved clip, since endA - from stands for its length.
HRESULT QVXDSTimeline::MoveClip(REFERENCE_TIME from, REFERENCE_TIME to, int kind, BOOL followVideo)
{
    if (kind != 0 && kind != 1)
        return MoveClip(from, to, 0, TRUE) | MoveClip(from, to, 1, TRUE);
    CComPtr<IAMTimelineComp> comp;
    HRESULT hr = kind == 1 ? GetVideoComp(&comp, GetVideoCompNum()) : GetAudioComp(&comp, -1);
    if (FAILED(hr))
        return hr;
    auto extents = [this](IAMTimelineComp* c) {
        std::vector<Extent> out;
        long n = 0;
        c->VTrackGetCount(&n);
        for (long i = 0; i < n; ++i) {
            Extent x;
            if (FAILED(c->GetVTrack(&x.track, i)))
                continue;
            CComQIPtr<IAMTimelineTrack> t(x.track);
            if (t && SUCCEEDED(GetTrackStartStop(t, &x.start, &x.stop)))
                out.push_back(x);
        }
        return out;
    };
    const REFERENCE_TIME delta = to - from;
    // The pointers refer into the vector passed to place, so that vector must outlive them
    // unchanged.
    struct Places {
        const Extent* moved = nullptr;
        const Extent* landing = nullptr;
        REFERENCE_TIME endA = 0, len = 0, endD = 0;
    };
    auto place = [&](const std::vector<Extent>& tracks) {
        Places p;
        for (const Extent& x : tracks)
            if (!p.moved && x.start <= from && from < x.stop) {
                p.moved = &x;
                p.endA = x.stop;
                p.len = x.stop - x.start;
            }
        // The landing track is the one holding the moved clip's new end, with its own stop
        // included. Its stop, endD, is where the moved clip will end on a forward move.
        for (const Extent& x : tracks)
            if (!p.landing && x.start < to + p.len && to + p.len <= x.stop) {
                p.landing = &x;
                p.endD = x.stop;
            }
        return p;
    };
    // With clips A 0 to 10, B 10 to 30 and C 30 to 40, moving A from 0 to 20 gives endD 30: A goes
    // to 20, B to 0, and C stays. Moving C from 30 to 10 puts C at 10 and B at 20.
    auto move = [&](const std::vector<Extent>& tracks, const Places& p) {
        for (const Extent& x : tracks) {
            const bool holdsFrom = x.start <= from && from < x.stop;
            if (delta <= 0 && to <= x.start && x.start < p.endA)
                ShiftTrackTo(holdsFrom ? to : x.start + (p.endA - from), x.track);
            else if (delta > 0 && from <= x.start && x.start < p.endD)
                ShiftTrackTo(holdsFrom ? x.start + (p.endD - x.stop) : x.start - (p.endA - from), x.track);
        }
    };
    const std::vector<Extent> tracks = extents(comp);
    const Places own = place(tracks);
    // A backward move needs no landing track, but a forward one must end within an existing track.
    if (own.moved && (delta <= 0 || own.landing)) {
        move(tracks, own);
        return S_OK;
    }
    // The plain audio composition has no sound at from, so the places are worked out from the
    // video tracks and applied to the audio tracks. Sound of the neighbouring clips then moves as
    // far as their video.
    if (kind == 0 && m_nCurAudioComp == m_nAudioCompNum && followVideo) {
        CComPtr<IAMTimelineComp> video;
        if (FAILED(GetVideoComp(&video, GetVideoCompNum())))
            return E_FAIL;
        const std::vector<Extent> videoTracks = extents(video);
        const Places p = place(videoTracks);
        if (!p.moved)
            return E_FAIL;
        move(tracks, p);
        return S_OK;
    }
    return E_FAIL;
}

// Groups behind a removed one drop by one index: with audio at 0 and video at 1, removing 0 puts
// video at 0.
void QVXDSTimeline::OnGroupRemoved(int index)
{
    if (m_nVideoPin > index)
        --m_nVideoPin;
}

// Builds a second group in the new format, copies the old contents into it and only then drops the
// old one, so a failed copy loses nothing.
HRESULT QVXDSTimeline::UpdateAudioGroupFormat(BOOL force)
{
    if (!m_pTimeline)
        return E_FAIL;
    auto findAudio = [this](CComPtr<IAMTimelineObj>& obj) -> long {
        long count = 0;
        m_pTimeline->GetGroupCount(&count);
        for (long i = 0; i < count; ++i) {
            obj = nullptr;
            if (FAILED(m_pTimeline->GetGroup(&obj, i)))
                continue;
            CComQIPtr<IAMTimelineGroup> group(obj);
            if (group && IsAudioGroup(group))
                return i;
        }
        obj = nullptr;
        return -1;
    };
    CComPtr<IAMTimelineObj> oldObj;
    const long oldIndex = findAudio(oldObj);
    if (oldIndex < 0)
        return E_FAIL;
    HRESULT hr;
    // The largest format is cached in m_wfxMaxAudio; 0xFFFFFFFF in nAvgBytesPerSec marks it as not
    // worked out yet. A sample rate of 0 is refused before the cache is overwritten.
    if (force || m_wfxMaxAudio.nAvgBytesPerSec == 0xFFFFFFFF) {
        WAVEFORMATEX wfx{};
        if (FAILED(hr = GetMaxAudioFormat(&wfx)))
            return hr;
        if (wfx.nSamplesPerSec == 0)
            return E_FAIL;
        m_wfxMaxAudio = wfx;
    }
    if (m_wfxMaxAudio.nAvgBytesPerSec == 0xFFFFFFFF)
        return E_FAIL;
    // Normalising works on a copy, so the cache keeps the format as it was found.
    WAVEFORMATEX wfx = m_wfxMaxAudio;
    NormalizeAudioFormat(&wfx);
    CMediaType mt;
    if (FAILED(hr = AudioMediaType(&wfx, mt)))
        return hr;
    CComPtr<IAMTimelineObj> node;
    if (FAILED(hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_GROUP)) ||
        FAILED(hr = m_pTimeline->AddGroup(node)))
        return hr;
    CComQIPtr<IAMTimelineGroup> oldGroup(oldObj);
    hr = CopyGroup(oldGroup, node, &mt);
    if (FAILED(hr)) {
        // The old group stays the audio group.
        node->RemoveAll();
        return hr;
    }
    oldObj->RemoveAll();
    OnGroupRemoved(static_cast<int>(oldIndex));
    CComPtr<IAMTimelineObj> now;
    // The search is repeated only after the old group is gone, since it stops at the first match.
    // With audio at 0 and video at 1, the new group is added at 2 and ends up at 1.
    m_nAudioPin = static_cast<int>(findAudio(now));
    return S_OK;
}
