// Transitions of the camera timeline: the transition's length put in at
// its start in every video composition of both groups and in the audio
// composition, the first frame of each incoming clip held over it, and
// everything later moved. The Overlay filter draws the transition itself.
#include <timeline/CTimeline.h>

// The empty u"" prefix joins with the literal that follows and makes the whole text UTF-16, so the
// argument must be a string literal, not a variable.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// Fetches one track of a composition by index. A null result comes with a failure code in *hr: the
// one from GetVTrack, or E_FAIL when the object at that index is not a track. Callers can
// therefore test the pointer and return hr as it is.
CComPtr<IAMTimelineTrack> TrackIn(IAMTimelineComp* comp, long index, HRESULT* hr)
{
    CComPtr<IAMTimelineObj> obj;
    *hr = comp->GetVTrack(&obj, index);
    if (FAILED(*hr))
        return nullptr;
    CComQIPtr<IAMTimelineTrack> track(obj);
    if (!track)
        *hr = E_FAIL;
    return CComPtr<IAMTimelineTrack>(track.p);
}

// What has to be remembered of a pair of clips across the shift. find fills it from the untouched
// timeline and hold uses it afterwards, when the incoming clip no longer stands at its old time.
struct Clip {
    REFERENCE_TIME stop = 0; // the outgoing clip's timeline stop
    CComBSTR name;           // the incoming clip's media
    REFERENCE_TIME mediaStart = 0;
    GUID subObject{};
};

} // namespace

// Works in three stages: look up every composition, track and clip, then open a gap of the
// transition's length, then fill the gap and move the records. The last two BOOL arguments are
// ignored.
HRESULT CTimeline::IncorporateTransitionsInTimeline(int index, BOOL bUpdateGraph, BOOL, BOOL)
{
    const tagTRANSITION* r = GetTransInfo(index);
    if (!r)
        return E_FAIL;
    HRESULT hr;
    CComPtr<IAMTimelineComp> video, trans, camera, cameraTrans, audio;
    if (FAILED(hr = GetVideoComp(&video, GetVideoCompNum())) || FAILED(hr = GetVideoComp(&trans, GetTransCompNum())))
        return hr;
    CComPtr<IAMTimelineTrack> toTrack = TrackIn(trans, 1, &hr);
    if (!toTrack)
        return hr;
    if (FAILED(hr = GetCameraComp(&camera, GetCameraCompNum())) ||
        FAILED(hr = GetCameraComp(&cameraTrans, GetCameraTransCompNum())))
        return hr;
    CComPtr<IAMTimelineTrack> cameraToTrack = TrackIn(cameraTrans, 1, &hr);
    if (!cameraToTrack)
        return hr;
    // Audio is optional: -1 means there is no such composition, and a null pointer is skipped by
    // the shift loop below.
    if (m_nAudioCompNum != -1)
        GetAudioComp(&audio, m_nAudioCompNum);

    // Both pairs of clips are found before anything moves.
    auto find = [&](IAMTimelineComp* comp, UINT from, UINT to, Clip& clip) -> HRESULT {
        // TrackIn writes a code here on every path, so h is set before it is read.
        HRESULT h;
        CComPtr<IAMTimelineTrack> outgoing = TrackIn(comp, static_cast<long>(from), &h);
        if (!outgoing)
            return FAILED(h) ? h : E_FAIL;
        CComPtr<IAMTimelineTrack> incoming = TrackIn(comp, static_cast<long>(to), &h);
        if (!incoming)
            return FAILED(h) ? h : E_FAIL;
        CComPtr<IAMTimelineObj> fromObj, toObj;
        // The lookups sit one unit to either side of the cut, because exactly at rtStart one clip
        // ends and the other begins. With rtStart at 50,000,000 the outgoing track is asked at
        // 49,999,999 and the incoming one at 50,000,001.
        outgoing->GetSrcAtTime(&fromObj, r->rtStart - 1, DEXTERF_BOUNDING);
        incoming->GetSrcAtTime(&toObj, r->rtStart + 1, DEXTERF_BOUNDING);
        if (!fromObj || !toObj)
            return E_FAIL;
        if (!CComQIPtr<IAMTimelineSrc>(fromObj)) {
            TIMELINE_REPORT(
                "CComQIPtr(pFromSourceObj) failed for IAMTimelineSrc in IncorporateTransitionsInTimeline()");
            return E_FAIL;
        }
        CComQIPtr<IAMTimelineSrc> src(toObj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pToSourceObj) failed for IAMTimelineSrc in IncorporateTransitionsInTimeline()");
            return E_FAIL;
        }
        REFERENCE_TIME a = 0, mStop = 0;
        fromObj->GetStartStop(&a, &clip.stop);
        // GetMediaName hands over a string that the caller must free. Attach lets clip.name take
        // it over without a second copy.
        BSTR name = nullptr;
        src->GetMediaName(&name);
        clip.name.Attach(name);
        src->GetMediaTimes(&clip.mediaStart, &mStop);
        // A clip without a media name can be rebuilt only from its sub-object identifier, so that
        // is saved too.
        toObj->GetSubObjectGUID(&clip.subObject);
        return S_OK;
    };
    Clip screen, cam;
    // If either lookup fails, the method returns here with nothing changed in the timeline.
    if (FAILED(hr = find(video, r->uIndexStart, r->uIndexStop, screen)) ||
        FAILED(hr = find(camera, r->uCameraIndexStart, r->uCameraIndexStop, cam)))
        return hr;

    // Start and length are taken into locals so that the later steps keep comparing with the
    // original start, whatever happens to the records in between.
    const REFERENCE_TIME L = r->rtStop - r->rtStart;
    const REFERENCE_TIME T = r->rtStart;
    // All compositions get the same shift, so screen, camera and audio stay in step. It has to
    // come before hold, which places its clips in the space this opens. With T at 5 s and L at 1
    // s, the held frame then fills 5 s to 6 s.
    for (IAMTimelineComp* comp : {audio.p, video.p, camera.p, trans.p, cameraTrans.p})
        if (comp)
            ShiftObjects(comp, T, L, FALSE, FALSE);

    // Fills the gap on the transition track with the first frame of the incoming clip. A named
    // clip is added again with a media range one frame long, stretched over L. A clip without a
    // name is rebuilt as a source node from its sub-object identifier.
    auto hold = [&](IAMTimelineTrack* track, const Clip& clip) -> HRESULT {
        double rate = 0;
        GetFrameRate(CStringFromBSTR(clip.name), &rate);
        // An unknown rate counts as 15 frames a second, and rates under 1 are raised to 1, so a
        // frame lasts at most one second. Times are in units of 100 ns: 15 frames a second gives
        // 666,666 units. The zero test also keeps the division below valid.
        if (rate == 0)
            rate = 15;
        else if (rate < 1)
            rate = 1;
        const REFERENCE_TIME frame = static_cast<REFERENCE_TIME>(10000000.0 / rate);
        if (clip.name.Length() > 0) {
            AddSourceToTrack(track, clip.name, clip.stop, clip.stop + L, clip.mediaStart, clip.mediaStart + frame, TRUE,
                             0);
            return S_OK;
        }
        CComPtr<IAMTimelineObj> node;
        HRESULT h;
        if (!m_pTimeline || FAILED(h = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE)))
            return E_FAIL;
        CComQIPtr<IAMTimelineSrc> src(node);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for IAMTimelineSrc in IncorpTransitions()");
            return E_FAIL;
        }
        // Time range and sub-object are set before SrcAdd, so the node enters the track complete.
        // The first failing call ends the chain and its code is returned.
        if (FAILED(h = src->SetStretchMode(RESIZEF_CROP)) || FAILED(h = node->SetStartStop(clip.stop, clip.stop + L)) ||
            FAILED(h = node->SetSubObjectGUID(clip.subObject)) || FAILED(h = track->SrcAdd(node)))
            return h;
        return S_OK;
    };
    if (FAILED(hr = hold(toTrack, screen)) || FAILED(hr = hold(cameraToTrack, cam)))
        return hr;

    ShiftTransitionRecords(T, L, true);
    // Overlays and placements that start at the transition last longer;
    // later ones move.
    for (INT_PTR i = 0; i < m_arrOverlays.GetSize(); ++i) {
        // With T at 5 s and L at 1 s, an overlay from 5 to 8 becomes 5 to 9, one from 6 to 8
        // becomes 7 to 9, and one from 4 to 8 keeps its times although it spans the transition.
        COverlay* overlay = m_arrOverlays[i];
        if (!overlay)
            continue;
        const REFERENCE_TIME s = overlay->GetStartTime(), e = overlay->GetEndTime();
        if (s == T) {
            overlay->SetEndTime(e + L);
        } else if (s > T) {
            overlay->SetStartTime(s + L);
            overlay->SetEndTime(e + L);
        }
    }
    {
        // The records are changed under the record lock. The surrounding block ends the lock's
        // life before the graph is rebuilt below.
        CSingleLock lock(GetRecordLock(), TRUE);
        for (INT_PTR i = 0; i < m_arrPIPInfos.GetSize(); ++i) {
            CPIPInfo* info = m_arrPIPInfos[i];
            if (!info)
                continue;
            // The same rule as for the overlays: an equal start lengthens, a later start moves
            // both ends, an earlier start is left alone.
            if (info->m_rtStart == T) {
                info->m_rtStop += L;
            } else if (info->m_rtStart > T) {
                info->m_rtStart += L;
                info->m_rtStop += L;
            }
        }
    }
    // Rebuilding comes last, when clips and records have all taken their new times.
    if (bUpdateGraph)
        UpdateFilterGraph(FALSE, FALSE);
    return S_OK;
}
