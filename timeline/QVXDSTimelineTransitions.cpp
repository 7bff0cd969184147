// Transition records made real in the editing model: an overlapping one as
// a transition object on the upper of two covering tracks, an inserted one
// as time put in at its start, filled with held frames of both clips on the
// transition composition. The objects follow their records after edits.
#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComRuntime.h>

#include <algorithm>
#include <vector>

// Turns transition records into timeline objects and takes them out again. An overlapping record
// becomes one transition object on the second video track that covers it, with no time moved. An
// inserted record opens a gap of its own length, which the transition composition fills with a
// held frame of the outgoing clip on track 0, and one of the incoming clip plus the transition on
// track 1. Later records are shifted along with the objects before UpdateTransObjects matches the
// two by time, and that order has to be kept.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// Sets hr on each path: a null result comes with a failure code, also when GetVTrack succeeds
// without handing out an object, so callers may return hr directly.
CComPtr<IAMTimelineTrack> TrackOf(IAMTimelineComp* comp, UINT index, HRESULT* hr)
{
    CComPtr<IAMTimelineObj> obj;
    *hr = comp->GetVTrack(&obj, static_cast<long>(index));
    if (FAILED(*hr) || !obj) {
        if (SUCCEEDED(*hr))
            *hr = E_FAIL;
        return nullptr;
    }
    CComQIPtr<IAMTimelineTrack> track(obj);
    if (!track)
        *hr = E_NOINTERFACE;
    return CComPtr<IAMTimelineTrack>(track.p);
}

// 100-ns units of one frame of a file: a rate of 0 counts as 15, one
// below 1 as 1.
REFERENCE_TIME FrameLength(double rate)
{
    // The result is cut to whole units: a rate of 0 gives 666666, 30 gives 333333, and 0.5 counts
    // as 1 and gives 10000000.
    if (rate == 0)
        rate = 15;
    else if (rate < 1)
        rate = 1;
    return static_cast<REFERENCE_TIME>(10000000.0 / rate);
}

} // namespace

// The references live in parts, so raw pointers that callers take from it are valid only as long
// as it exists. Its audio and mix members can be null after success and must be tested before use.
HRESULT QVXDSTimeline::GetInsertedParts(Inserted& parts)
{
    HRESULT hr;
    if (FAILED(hr = GetVideoComp(&parts.video, GetVideoCompNum())) ||
        FAILED(hr = GetVideoComp(&parts.trans, GetTransCompNum())))
        return hr;
    if (!(parts.from = TrackOf(parts.trans, 0, &hr)) || !(parts.to = TrackOf(parts.trans, 1, &hr)))
        return hr;
    // The audio compositions may be missing.
    if (m_nAudioCompNum != -1)
        GetAudioComp(&parts.audio, m_nAudioCompNum);
    if (m_nAudioMixCompNum != -1)
        GetAudioComp(&parts.mix, m_nAudioMixCompNum);
    return S_OK;
}

// Goes through the tracks in index order and returns the second whose span holds the whole record,
// bounds included. For a record from 100 to 150, tracks spanning 0 to 150 and 100 to 300 both
// count, and the latter is returned. Fewer than two such tracks give E_FAIL.
HRESULT QVXDSTimeline::FindCoveringTrack(const tagTRANSITION* record, CComPtr<IAMTimelineTrack>& found)
{
    found = nullptr;
    CComPtr<IAMTimelineComp> video;
    HRESULT hr = GetVideoComp(&video, GetVideoCompNum());
    if (FAILED(hr))
        return hr;
    long n = 0;
    video->VTrackGetCount(&n);
    bool passed = false;
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(hr = video->GetVTrack(&obj, i)))
            return hr;
        CComQIPtr<IAMTimelineTrack> track(obj);
        if (!track)
            return E_NOINTERFACE;
        REFERENCE_TIME s = 0, e = 0;
        if (FAILED(GetTrackStartStop(track, &s, &e)) || s > record->rtStart || e < record->rtStop)
            continue;
        if (passed) {
            found = track.p;
            return S_OK;
        }
        passed = true;
    }
    return E_FAIL;
}

HRESULT QVXDSTimeline::CreateTransObject(const tagTRANSITION* record, CComPtr<IAMTimelineObj>& trans)
{
    trans = nullptr;
    HRESULT hr = CreateTransitionNode(&trans);
    if (FAILED(hr) || FAILED(hr = trans->SetSubObjectGUID(record->guid)))
        return hr;
    if (record->arPropNames.IsEmpty())
        return S_OK;
    CComPtr<IPropertySetter> setter;
    hr = CoCreateInstance(CLSID_PropertySetter, nullptr, CLSCTX_ALL, IID_OF(IPropertySetter),
                          reinterpret_cast<void**>(&setter));
    if (FAILED(hr) || FAILED(hr = trans->SetPropertySetter(nullptr)))
        return hr;
    for (INT_PTR i = 0; i < record->arPropNames.GetSize(); ++i) {
        // A name without a value at its position gets an empty text.
        CComBSTR value =
            i < record->arPropValues.GetSize() && record->arPropValues[i] ? record->arPropValues[i] : CComBSTR(u"");
        DEXTER_VALUE v{};
        VariantInit(&v.v);
        v.v.vt = VT_BSTR;
        // The variant borrows the string that value owns, so v is not passed to VariantClear,
        // which would free it a second time.
        v.v.bstrVal = value;
        v.rt = 0;
        v.dwInterp = DEXTERF_JUMP;
        CComBSTR name = record->arPropNames[i] ? record->arPropNames[i] : CComBSTR(u"");
        DEXTER_PARAM param{name, 0, 1};
        if (FAILED(hr = setter->AddProp(param, &v)))
            return hr;
    }
    return trans->SetPropertySetter(setter);
}

// The record must already be in the list with its times set. With bCreateTransition false an
// inserted record still opens its gap, but only the incoming clip's frame goes in, on track 1.
HRESULT QVXDSTimeline::IncorporateTransitionsInTimeline(int index, BOOL bUpdateGraph, BOOL bShiftMixAudio,
                                                        BOOL bCreateTransition)
{
    const tagTRANSITION* r = GetTransInfo(index);
    if (!r)
        return E_FAIL;
    HRESULT hr;
    if (r->bOverlapping) {
        CComPtr<IAMTimelineTrack> track;
        if (FAILED(hr = FindCoveringTrack(r, track)))
            return hr;
        CComPtr<IAMTimelineObj> trans;
        if (FAILED(hr = CreateTransObject(r, trans)) || FAILED(hr = trans->SetStartStop(r->rtStart, r->rtStop)))
            return hr;
        CComQIPtr<IAMTimelineTrans> cut(trans);
        if (cut)
            cut->SetCutPoint(r->rtStop - r->rtStart + 1);
        CComQIPtr<IAMTimelineTransable> transable(track);
        if (!transable) {
            TIMELINE_REPORT("CComQIPtr(pTransToTrack) failed for IAMTimelineTransable in "
                            "IncorporateTransitionsInTimeline()");
            return E_FAIL;
        }
        return FAILED(hr = transable->TransAdd(trans)) ? hr : S_OK;
    }

    Inserted parts;
    if (FAILED(hr = GetInsertedParts(parts)))
        return hr;
    IAMTimelineComp *video = parts.video, *transComp = parts.trans, *audio = parts.audio, *mix = parts.mix;
    IAMTimelineTrack *fromTrack = parts.from, *toTrack = parts.to;
    CComPtr<IAMTimelineTrack> outgoing = TrackOf(video, r->uIndexStart, &hr);
    if (!outgoing)
        return hr;
    CComPtr<IAMTimelineTrack> incoming = TrackOf(video, r->uIndexStop, &hr);
    if (!incoming)
        return hr;
    const REFERENCE_TIME L = r->rtStop - r->rtStart;
    const REFERENCE_TIME at = r->rtStart;
    CComPtr<IAMTimelineObj> trans;
    if (bCreateTransition && FAILED(hr = CreateTransObject(r, trans)))
        return hr;
    CComPtr<IAMTimelineObj> fromObj, toObj;
    // Both probes must come before the shifts, while the clips still meet at the start. One unit
    // to each side avoids asking at the shared edge: for a start at 100, time 99 finds the
    // outgoing clip and 101 the incoming one.
    outgoing->GetSrcAtTime(&fromObj, at - 1, DEXTERF_BOUNDING);
    incoming->GetSrcAtTime(&toObj, at + 1, DEXTERF_BOUNDING);
    if (!fromObj || !toObj)
        return E_FAIL;
    CComQIPtr<IAMTimelineSrc> from(fromObj);
    if (!from) {
        TIMELINE_REPORT("CComQIPtr(pFromSourceObj) failed for IAMTimelineSrc in IncorporateTransitionsInTimeline()");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineSrc> to(toObj);
    if (!to) {
        TIMELINE_REPORT("CComQIPtr(pToSourceObj) failed for IAMTimelineSrc in IncorporateTransitionsInTimeline()");
        return E_FAIL;
    }
    REFERENCE_TIME fromStart = 0, srcStop = 0, mStartA = 0, mStopA = 0, mStartB = 0, mStopB = 0;
    fromObj->GetStartStop(&fromStart, &srcStop);
    from->GetMediaTimes(&mStartA, &mStopA);
    to->GetMediaTimes(&mStartB, &mStopB);
    BSTR nameA = nullptr, nameB = nullptr;
    from->GetMediaName(&nameA);
    to->GetMediaName(&nameB);
    CComBSTR a, b;
    a.Attach(nameA);
    b.Attach(nameB);
    GUID fromClass{};
    fromObj->GetSubObjectGUID(&fromClass);

    // No return below undoes these shifts, so the checks on tracks and sources stand above them.
    // The media times and srcStop are likewise read while the clips are still in their old places.
    if (audio)
        ShiftObjects(audio, at, L, FALSE, FALSE);
    if (mix && bShiftMixAudio)
        ShiftObjects(mix, at, L, TRUE, FALSE);
    ShiftObjects(video, at, L, FALSE, FALSE);
    ShiftObjects(transComp, at, L, FALSE, FALSE);

    BSTR cutA = a.Copy(), cutB = b.Copy();
    StripImageSuffix(&cutA);
    StripImageSuffix(&cutB);
    double rateA = 0, rateB = 0;
    GetFrameRate(CStringFromBSTR(cutA), &rateA);
    GetFrameRate(CStringFromBSTR(cutB), &rateB);
    SysFreeString(cutA);
    SysFreeString(cutB);
    const REFERENCE_TIME frameA = FrameLength(rateA);
    const REFERENCE_TIME frameB = FrameLength(rateB);
    // Stretches the last frame of the outgoing clip over the whole gap. With mStopA 10000000 and a
    // frame of 666666 the media range is 9333335 to 10000000; max keeps the start from going below
    // 0 for media shorter than a frame.
    if (bCreateTransition)
        AddSourceToTrack(fromTrack, a, srcStop, srcStop + L, std::max<REFERENCE_TIME>(0, mStopA - frameA + 1), mStopA,
                         TRUE, 0);
    if (!bCreateTransition && b.Length() == 0) {
        CComPtr<IAMTimelineObj> node;
        // Without m_pTimeline, hr still holds an earlier success, so E_FAIL is returned in its
        // place.
        if (!m_pTimeline || FAILED(hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE)))
            return FAILED(hr) ? hr : E_FAIL;
        CComQIPtr<IAMTimelineSrc> src(node);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for IAMTimelineSrc in IncorpTransitions()");
            return E_FAIL;
        }
        if (FAILED(hr = src->SetMediaName(b)) || FAILED(hr = src->SetStretchMode(RESIZEF_CROP)) ||
            FAILED(hr = node->SetStartStop(srcStop, srcStop + L)) ||
            FAILED(hr = src->SetMediaTimes(mStartB, mStartB + frameB)) ||
            FAILED(hr = node->SetSubObjectGUID(fromClass)) || FAILED(hr = toTrack->SrcAdd(node)))
            return hr;
    } else {
        AddSourceToTrack(toTrack, b, srcStop, srcStop + L, mStartB, mStartB + frameB, TRUE, 0);
    }
    if (bCreateTransition) {
        trans->SetStartStop(srcStop, srcStop + L);
        CComQIPtr<IAMTimelineTransable> transable(toTrack);
        if (!transable) {
            TIMELINE_REPORT("CComQIPtr(pTransToTrack) failed for IAMTimelineTransable in "
                            "IncorporateTransitionsInTimeline()");
            return E_FAIL;
        }
        if (FAILED(hr = transable->TransAdd(trans)))
            return hr;
    }
    // The strict comparison leaves the record itself in place, since its start equals the bound.
    // With a length of 50 at 100, a record that started at 200 now starts at 250, in step with the
    // shift already made on transComp. The matching in UpdateTransObjects relies on this.
    ShiftTransitionRecords(r->rtStart, L, true);
    if (bCreateTransition)
        UpdateTransObjects();
    if (bUpdateGraph)
        UpdateFilterGraph(FALSE, FALSE);
    return S_OK;
}

// Removes the objects but leaves the record in the list, so it has to run before DeleteTransInfo,
// while index still finds the record. With bShiftTimeline false the gap stays open; the mix
// composition follows bShiftMixAudio alone.
HRESULT QVXDSTimeline::RemoveTransitionsFromTimeline(int index, BOOL bUpdateGraph, BOOL bShiftMixAudio,
                                                     BOOL bShiftTimeline)
{
    const tagTRANSITION* r = GetTransInfo(index);
    if (!r)
        return E_FAIL;
    HRESULT hr;
    // The middle identifies the object even when its edges differ a little from the record's: for
    // 100 to 150 it is 125, which an object from 101 to 149 also holds.
    const REFERENCE_TIME mid = (r->rtStart + r->rtStop) / 2;
    // Finding no object at the middle still counts as success; only a track without
    // IAMTimelineTransable fails. One object at most is removed, and the walk stops there because
    // the removal changes the track being walked.
    auto removeAtMid = [&](IAMTimelineTrack* track) -> HRESULT {
        CComQIPtr<IAMTimelineTransable> transable(track);
        if (!transable) {
            TIMELINE_REPORT("CComQIPtr(pTransToTrackObj) failed for IAMTimelineTransable in "
                            "RemoveTransitionsFromTimeline()");
            return E_FAIL;
        }
        long count = 0;
        transable->TransGetCount(&count);
        REFERENCE_TIME at = 0;
        for (long i = 0; i < count; ++i) {
            CComPtr<IAMTimelineObj> tr;
            if (transable->GetNextTrans(&tr, &at) != S_OK || !tr)
                break;
            REFERENCE_TIME s = 0, e = 0;
            tr->GetStartStop(&s, &e);
            if (s <= mid && mid < e) {
                tr->RemoveAll();
                break;
            }
        }
        return S_OK;
    };
    if (r->bOverlapping) {
        CComPtr<IAMTimelineTrack> track;
        if (FAILED(hr = FindCoveringTrack(r, track)) || FAILED(hr = removeAtMid(track)))
            return hr;
    } else {
        Inserted parts;
        if (FAILED(hr = GetInsertedParts(parts)))
            return hr;
        IAMTimelineComp *video = parts.video, *transComp = parts.trans, *audio = parts.audio, *mix = parts.mix;
        IAMTimelineTrack *fromTrack = parts.from, *toTrack = parts.to;
        for (IAMTimelineTrack* track : {fromTrack, toTrack}) {
            for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
                REFERENCE_TIME s = 0, e = 0;
                src->GetStartStop(&s, &e);
                // For a record from 100 to 150, a source starting at 100 is removed and one
                // starting at 150 stays. This must precede the shift by -L, which could bring
                // later sources into the same range.
                if (s >= r->rtStart && s < r->rtStop)
                    src->RemoveAll();
            }
        }
        if (FAILED(hr = removeAtMid(toTrack)))
            return hr;
        const REFERENCE_TIME L = r->rtStop - r->rtStart;
        if (bShiftTimeline) {
            if (audio)
                ShiftObjects(audio, r->rtStart, -L, FALSE, FALSE);
            ShiftObjects(video, r->rtStart, -L, FALSE, FALSE);
            ShiftObjects(transComp, r->rtStart, -L, FALSE, FALSE);
            ShiftTransitionRecords(r->rtStart, -L, true);
        }
        if (bShiftMixAudio && mix)
            ShiftObjects(mix, r->rtStart, -L, TRUE, FALSE);
        UpdateTransObjects();
    }
    if (bUpdateGraph)
        UpdateFilterGraph(FALSE, FALSE);
    return S_OK;
}

// Fits the objects of the transition composition to the records, whose times take precedence.
// Trouble with a single track is passed over; only a missing composition gives E_FAIL.
HRESULT QVXDSTimeline::UpdateTransObjects()
{
    CComPtr<IAMTimelineComp> comp;
    if (FAILED(GetVideoComp(&comp, GetTransCompNum())))
        return E_FAIL;
    long n = 0;
    comp->VTrackGetCount(&n);
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(comp->GetVTrack(&obj, i)))
            continue;
        CComQIPtr<IAMTimelineTransable> transable(obj);
        if (!transable) {
            TIMELINE_REPORT("CComQIPtr(pTrackObj) failed for IAMTimelineTransable in UpdateTransObjects()");
            continue;
        }
        long count = 0;
        transable->TransGetCount(&count);
        // Objects are gathered before the first is moved, because GetNextTrans walks by time and a
        // changed start could make it miss or repeat one.
        std::vector<CComPtr<IAMTimelineObj>> objects;
        REFERENCE_TIME at = 0;
        for (long k = 0; k < count; ++k) {
            CComPtr<IAMTimelineObj> tr;
            if (transable->GetNextTrans(&tr, &at) != S_OK || !tr)
                break;
            objects.push_back(tr);
        }
        for (IAMTimelineObj* tr : objects) {
            REFERENCE_TIME s = 0, e = 0;
            tr->GetStartStop(&s, &e);
            // The record holding the object's start is preferred, and the end is tried only
            // without one. For a record from 100 to 150, an object from 120 to 170 matches by
            // start, one from 90 to 140 by end, and both become 100 to 150; one from 80 to 170
            // matches neither and stays.
            const tagTRANSITION* match = nullptr;
            for (INT_PTR k = 0; k < m_arrTransitions.GetSize() && !match; ++k) {
                const tagTRANSITION* rec = m_arrTransitions[k];
                if (rec && rec->rtStart <= s && s < rec->rtStop)
                    match = rec;
            }
            for (INT_PTR k = 0; k < m_arrTransitions.GetSize() && !match; ++k) {
                const tagTRANSITION* rec = m_arrTransitions[k];
                if (rec && rec->rtStart < e && e <= rec->rtStop)
                    match = rec;
            }
            if (match)
                tr->SetStartStop(match->rtStart, match->rtStop);
        }
    }
    return S_OK;
}
