// Splitting sources and tracks, shifting what lies after a time (plainly,
// or track by track for the mix composition), and deleting a time range.
// A shift that would put a source before 0 changes nothing.
#include <timeline/QVXDSTimeline.h>

#include <vector>

// The empty u"" literal joins the text that follows it, so a plain string argument becomes a
// UTF-16 literal, and __LINE__ gives the line where the macro is used. The argument must be a
// string literal, not a variable.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// An object with the times it had when it was read. The times do not follow later moves, which the
// shift loops and CTimesSnapshot rely on, and the held reference keeps the object alive while it
// is off its track.
struct Times {
    CComPtr<IAMTimelineObj> obj;
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
};

// The sources of a track in time order.
std::vector<Times> SourcesOf(IAMTimelineTrack* track)
{
    // The result is a separate list, so callers can move or remove sources while they walk it.
    std::vector<Times> out;
    for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
        Times t{src, 0, 0};
        src->GetStartStop(&t.start, &t.stop);
        out.push_back(t);
    }
    return out;
}

std::vector<Times> TransitionsOf(IAMTimelineTransable* transable)
{
    std::vector<Times> out;
    long count = 0;
    transable->TransGetCount(&count);
    REFERENCE_TIME at = 0;
    // GetNextTrans advances the time in at, so each call continues after the transition before.
    // The count bounds the loop even if that time should stop advancing.
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> tr;
        if (transable->GetNextTrans(&tr, &at) != S_OK || !tr)
            break;
        Times t{tr, 0, 0};
        tr->GetStartStop(&t.start, &t.stop);
        out.push_back(t);
    }
    return out;
}

// The first transition with u <= t < v.
CComPtr<IAMTimelineObj> CoveringTransition(IAMTimelineTransable* transable, REFERENCE_TIME t, REFERENCE_TIME* u,
                                           REFERENCE_TIME* v)
{
    // The stop is exclusive: with transitions 0-10 and 10-20, t = 10 finds the second. When none
    // covers t, u and v are left as the caller set them.
    for (const Times& tr : TransitionsOf(transable))
        if (tr.start <= t && t < tr.stop) {
            *u = tr.start;
            *v = tr.stop;
            return tr.obj;
        }
    return nullptr;
}

// Gives null both when the index has no track and when the object is not a track, so callers need
// a single test.
CComPtr<IAMTimelineTrack> TrackAt(IAMTimelineComp* comp, long i)
{
    CComPtr<IAMTimelineObj> obj;
    if (FAILED(comp->GetVTrack(&obj, i)) || !obj)
        return nullptr;
    return CComQIPtr<IAMTimelineTrack>(obj);
}

// Every time of a composition's sources and transitions, to put back.
class CTimesSnapshot
{
public:
    // Reads the times at once, so it must be built before anything moves. Tracks that cannot be
    // had are left out.
    explicit CTimesSnapshot(IAMTimelineComp* comp)
    {
        long n = 0;
        comp->VTrackGetCount(&n);
        for (long i = 0; i < n; ++i) {
            CComPtr<IAMTimelineTrack> track = TrackAt(comp, i);
            if (!track)
                continue;
            for (const Times& t : SourcesOf(track))
                m_times.push_back(t);
            CComQIPtr<IAMTimelineTransable> transable(track);
            if (transable)
                for (const Times& t : TransitionsOf(transable))
                    m_times.push_back(t);
        }
    }
    // Writes the times back through the held objects, not by track index. It undoes moves only;
    // objects added or removed since are not touched.
    void Restore()
    {
        for (const Times& t : m_times)
            t.obj->SetStartStop(t.start, t.stop);
    }

private:
    std::vector<Times> m_times;
};

} // namespace

// Cuts one source at t: source keeps the part before t and node, an empty source node made by the
// caller, becomes the part after it. Media range and effects are divided first and the timeline
// times are set last. Putting node on a track is left to the caller.
HRESULT QVXDSTimeline::SplitSource(IAMTimelineObj* source, IAMTimelineObj* node, REFERENCE_TIME t)
{
    if (!source || !node)
        return E_FAIL;
    CComQIPtr<IAMTimelineSrc> s(source);
    if (!s) {
        TIMELINE_REPORT("CComQIPtr(pObjSrc) failed for IAMTimelineSrc in SplitSource()");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineSrc> n(node);
    if (!n) {
        TIMELINE_REPORT("CComQIPtr(pObjDest) failed for IAMTimelineSrc in SplitSource()");
        return E_FAIL;
    }
    REFERENCE_TIME tStart = 0, tStop = 0, mStart = 0, mStop = 0;
    HRESULT hr;
    if (FAILED(hr = source->GetStartStop(&tStart, &tStop)) || FAILED(hr = s->GetMediaTimes(&mStart, &mStop)))
        return hr;
    // Carries the cut from timeline time into media time. A source at 100-200 showing media
    // 1000-1100 and cut at 130 gives 1000 + (130 - 100) = 1030.
    const REFERENCE_TIME mSplit = mStart + (t - tStart);
    CComBSTR name;
    s->GetMediaName(&name);
    n->SetMediaName(name);
    int stretch = 0;
    s->GetStretchMode(&stretch);
    n->SetStretchMode(stretch);
    REFERENCE_TIME nStart = mStart;
    // The offset into the timeline equals the offset into the media only when both spans have the
    // same length, so mSplit is used only then. In the example the halves show 1000-1030 and
    // 1030-1100.
    if (mStop - mStart == tStop - tStart) {
        if (FAILED(hr = s->SetMediaTimes(mStart, mSplit)))
            return hr;
        nStart = mSplit;
    }
    if (FAILED(hr = n->SetMediaTimes(nStart, mStop)))
        return hr;

    CComQIPtr<IAMTimelineEffectable> effects(source);
    if (!effects) {
        TIMELINE_REPORT("CComQIPtr(pObjSrc) failed for IAMTimelineEffectable in SplitSource()");
        return E_FAIL;
    }
    // Effect times count from the start of their source, so the cut is made relative too. With the
    // source at 100-200 and t = 130, rel is 30: an effect at 10-20 stays, one at 40-60 moves to
    // node as 10-30, and one at 20-50 is split at 30.
    const REFERENCE_TIME rel = t - tStart;
    long count = 0;
    effects->EffectGetCount(&count);
    // The effects are collected before any is moved, because taking one off the source would
    // renumber those after it.
    std::vector<CComPtr<IAMTimelineObj>> before;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> fx;
        if (FAILED(hr = effects->GetEffect(&fx, i)))
            return hr;
        before.push_back(fx);
    }
    for (IAMTimelineObj* fx : before) {
        REFERENCE_TIME a = 0, b = 0;
        fx->GetStartStop(&a, &b);
        // The test on a matters for an effect of no length exactly at the cut: with a = b = rel it
        // belongs to the second half and is not skipped here.
        if (a < rel && b <= rel)
            continue;
        CComQIPtr<IAMTimelineEffectable> dest(node);
        if (!dest) {
            TIMELINE_REPORT("CComQIPtr(pDest) failed for IAMTimelineEffectable in SplitSource()");
            return E_FAIL;
        }
        if (a >= rel) {
            // The effect must leave its old source before it can join the new one; the reference
            // in before keeps it alive in between. Priority -1 appends, so the effects keep their
            // order.
            if (FAILED(hr = fx->RemoveAll()) || FAILED(hr = fx->SetStartStop(a - rel, b - rel)) ||
                FAILED(hr = dest->EffectInsBefore(fx, -1)))
                return hr;
            continue;
        }
        // The effect runs across the cut: fx stays on the source and a new effect node takes the
        // other part for node.
        CComPtr<IAMTimelineObj> half;
        if (!m_pTimeline)
            return E_FAIL;
        if (FAILED(hr = m_pTimeline->CreateEmptyNode(&half, TIMELINE_MAJOR_TYPE_EFFECT)) ||
            FAILED(hr = SplitEffect(fx, half, rel)) || FAILED(hr = dest->EffectInsBefore(half, -1)))
            return hr;
    }
    // The halves meet exactly at t, with neither gap nor overlap: 100-200 cut at 130 becomes
    // 100-130 and 130-200.
    if (FAILED(hr = source->SetStartStop(tStart, t)) || FAILED(hr = node->SetStartStop(t, tStop)))
        return hr;
    return S_OK;
}

// Cuts a whole track at t. Sources starting at or after t move over as they are, those running
// across t are cut in two, and those ending at or before t stay. *destTrack must already hold a
// track; it is filled, not replaced.
HRESULT QVXDSTimeline::SplitSource(IAMTimelineObj* sourceTrack, IAMTimelineObj** destTrack, REFERENCE_TIME t)
{
    if (!sourceTrack || !destTrack || !*destTrack)
        return E_FAIL;
    CComQIPtr<IAMTimelineTrack> a(sourceTrack);
    if (!a) {
        TIMELINE_REPORT("CComQIPtr(pObjSrc) failed for IAMTimelineTrack in SplitSource()");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineTrack> b(*destTrack);
    if (!b) {
        TIMELINE_REPORT("CComQIPtr(*ppObjDest) failed for IAMTimelineTrack in SplitSource()");
        return E_FAIL;
    }
    HRESULT hr;
    for (const Times& src : SourcesOf(a)) {
        if (src.start >= t) {
            // A source can sit on one track at a time, so it is taken off the old one before it is
            // added. The list from SourcesOf holds a reference that keeps it alive between the two
            // calls.
            if (FAILED(hr = src.obj->RemoveAll()) || FAILED(hr = b->SrcAdd(src.obj)))
                return hr;
        } else if (src.stop > t) {
            CComPtr<IAMTimelineObj> node;
            if (!m_pTimeline)
                return E_FAIL;
            if (FAILED(hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE)))
                return hr;
            SplitSource(src.obj, node, t);
            if (FAILED(hr = b->SrcAdd(node)))
                return hr;
        }
    }
    return S_OK;
}

// Splits a source or a track at t and puts the new part under parent, which must be a track or a
// composition. *newObject is null after a failure up to the insertion; from there on the caller
// owns a reference to the new node, even when the insertion itself returns a failure.
HRESULT QVXDSTimeline::SplitObj(IAMTimelineObj* parent, IAMTimelineObj* object, IAMTimelineObj** newObject,
                                REFERENCE_TIME t)
{
    if (!parent || !object || !newObject)
        return E_FAIL;
    *newObject = nullptr;
    TIMELINE_MAJOR_TYPE type{}, parentType{};
    REFERENCE_TIME start = 0, stop = 0;
    object->GetTimelineType(&type);
    object->GetStartStop(&start, &stop);
    // For a track the times to test t against come from GetTrackStartStop and replace those read
    // from the object itself.
    if (type == TIMELINE_MAJOR_TYPE_TRACK) {
        CComQIPtr<IAMTimelineTrack> track(object);
        if (!track) {
            TIMELINE_REPORT("CComQIPtr(pSrcObj) failed for IAMTimelineTrack in SplitObj()");
            return E_FAIL;
        }
        GetTrackStartStop(track, &start, &stop);
    }
    REFERENCE_TIME ps = 0, pe = 0;
    if (FAILED(parent->GetStartStop(&ps, &pe)) || FAILED(parent->GetTimelineType(&parentType)))
        return E_FAIL;
    // The cut must lie strictly inside. At t = start or t = stop one half would have no length.
    if (!(start < t && t < stop) || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineObj> made;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&made, type);
    if (FAILED(hr))
        return hr;
    // The type of the second argument picks the overload: a node for a source, the address of a
    // pointer for a track. The track call takes &made.p because operator& of CComPtr asserts when
    // the pointer is already set.
    if (type == TIMELINE_MAJOR_TYPE_SOURCE)
        hr = SplitSource(object, made, t);
    else if (type == TIMELINE_MAJOR_TYPE_TRACK)
        hr = SplitSource(object, &made.p, t);
    else
        return E_FAIL;
    if (FAILED(hr))
        return hr;
    hr = S_OK;
    if (parentType == TIMELINE_MAJOR_TYPE_COMPOSITE) {
        CComQIPtr<IAMTimelineComp> comp(parent);
        if (!comp) {
            TIMELINE_REPORT("CComQIPtr(pParentObj) failed for IAMTimelineComp in SplitObj()");
            return E_FAIL;
        }
        // Priority -1 puts the new track after the existing ones, so their indexes do not change.
        if (type == TIMELINE_MAJOR_TYPE_TRACK)
            hr = comp->VTrackInsBefore(made, -1);
    } else if (parentType == TIMELINE_MAJOR_TYPE_TRACK) {
        CComQIPtr<IAMTimelineTrack> track(parent);
        if (!track) {
            TIMELINE_REPORT("CComQIPtr(pParentObj) failed for IAMTimelineTrack in SplitObj()");
            return E_FAIL;
        }
        hr = track->SrcAdd(made);
    } else {
        return E_FAIL;
    }
    *newObject = made.Detach();
    return hr;
}

// Moves the sources that start at or after start by shift, which may be negative. The smart way is
// used when forceSmart is set, or when noSmart is clear and comp is the audio mix composition;
// otherwise the shift is plain.
HRESULT QVXDSTimeline::ShiftObjects(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift, BOOL noSmart,
                                    BOOL forceSmart)
{
    if (shift == 0)
        return S_OK;
    if (!comp)
        return E_FAIL;
    bool smart = forceSmart != FALSE;
    if (!smart && !noSmart && m_nAudioMixCompNum != -1) {
        CComPtr<IAMTimelineComp> mix;
        // Both sides are queried for the same interface before they are compared, since pointers
        // to different interfaces of one object can differ.
        smart = SUCCEEDED(GetAudioComp(&mix, m_nAudioMixCompNum)) &&
                CComQIPtr<IAMTimelineObj>(mix).p == CComQIPtr<IAMTimelineObj>(comp).p;
    }
    // The snapshot is needed because ShiftSmart has already moved sources when it finds one that
    // would fall before 0. Only E_INVALIDARG puts the times back; after other failures, what has
    // moved stays moved.
    CTimesSnapshot before(comp);
    const HRESULT hr = smart ? ShiftSmart(comp, start, shift) : ShiftPlain(comp, start, shift);
    if (hr == E_INVALIDARG)
        before.Restore();
    return hr;
}

// Moves every source at or after start by the same amount on all tracks, together with the
// transition covering its old start. The check against 0 runs over all tracks before the first
// move, so E_INVALIDARG means nothing has changed.
HRESULT QVXDSTimeline::ShiftPlain(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift)
{
    long n = 0;
    comp->VTrackGetCount(&n);
    // The tracks before one that cannot be had are shifted; then its failure.
    std::vector<CComPtr<IAMTimelineTrack>> tracks;
    HRESULT failure = S_OK;
    for (long i = 0; i < n && SUCCEEDED(failure); ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(failure = comp->GetVTrack(&obj, i)))
            break;
        CComQIPtr<IAMTimelineTrack> track(obj);
        if (!track) {
            failure = E_NOINTERFACE;
            break;
        }
        tracks.push_back(CComPtr<IAMTimelineTrack>(track.p));
    }
    // Nothing moves when any source would go before 0.
    for (IAMTimelineTrack* track : tracks)
        for (const Times& s : SourcesOf(track))
            if (s.start >= start && s.start + shift < 0)
                return E_INVALIDARG;
    for (IAMTimelineTrack* track : tracks) {
        std::vector<Times> sources = SourcesOf(track);
        // The source furthest along in the direction of the shift goes first, so none lands on a
        // neighbour still waiting. With 0-10 and 10-20 shifted by 5, the second goes to 15-25
        // before the first takes 5-15.
        if (shift > 0)
            std::reverse(sources.begin(), sources.end());
        for (const Times& s : sources) {
            if (s.start < start)
                continue;
            const REFERENCE_TIME newStart = s.start + shift;
            const REFERENCE_TIME newStop = std::max(s.stop + shift, newStart);
            CComQIPtr<IAMTimelineTransable> transable(track);
            if (!transable) {
                TIMELINE_REPORT("CComQIPtr(pTrackObj) failed for IAMTimelineTransable in ShiftObjects()");
                return E_FAIL;
            }
            REFERENCE_TIME u = 0, v = 0;
            // The transition is looked up before the source moves, while its times are still the
            // old ones, and is written after the move.
            CComPtr<IAMTimelineObj> covering = CoveringTransition(transable, s.start, &u, &v);
            if (FAILED(s.obj->SetStartStop(newStart, newStop)))
                return E_FAIL;
            if (covering) {
                // A transition that would start before 0 keeps its old times. With one at 5-15
                // over a source starting at 10 and a shift of -8, the source goes to 2 but u +
                // shift is -3, so 5-15 is written back.
                if (u + shift >= 0)
                    covering->SetStartStop(u + shift, std::max(v + shift, u + shift));
                else
                    covering->SetStartStop(u, v);
            }
        }
    }
    return failure;
}

// Shifts everything plainly first, then visits the tracks one by one and takes back the part of
// the shift each does not need, so that gaps between tracks absorb it. Tracks are visited from the
// earliest start for a positive shift and from the latest for a negative one.
HRESULT QVXDSTimeline::ShiftSmart(IAMTimelineComp* comp, REFERENCE_TIME start, REFERENCE_TIME shift)
{
    if (ShiftPlain(comp, start, shift) == E_INVALIDARG)
        return E_INVALIDARG;
    // A is the start of the track handled last and B the end of its last moved source. For a
    // positive shift they begin at the edges of the opened space; for a negative one, -1 in A
    // means no track has been handled yet.
    REFERENCE_TIME A = shift > 0 ? start : -1;
    REFERENCE_TIME B = shift > 0 ? start + shift : -1;
    long n = 0;
    comp->VTrackGetCount(&n);
    for (long round = 0; round < n; ++round) {
        long chosen = -1;
        REFERENCE_TIME chosenStart = 0, chosenStop = 0;
        for (long i = 0; i < n; ++i) {
            CComPtr<IAMTimelineTrack> track = TrackAt(comp, i);
            REFERENCE_TIME s = 0, e = 0;
            if (!track || FAILED(GetTrackStartStop(track, &s, &e)))
                continue;
            // The comparison with A is strict, so the track just handled is not chosen again and
            // each round goes on to another. Starts are read afresh every round because earlier
            // rounds change them.
            const bool fits = shift > 0 ? s > A : (A == -1 || s < A);
            const bool better = chosen == -1 || (shift > 0 ? s < chosenStart : s > chosenStart);
            if (fits && better) {
                chosen = i;
                chosenStart = s;
                chosenStop = e;
            }
        }
        if (chosen == -1)
            break;
        // After a negative shift, a track that now covers start has closed up to it, so it keeps
        // its full shift.
        const bool spans = shift < 0 && chosenStart <= start && start < chosenStop;
        CComPtr<IAMTimelineTrack> track = TrackAt(comp, chosen);
        std::vector<Times> sources = SourcesOf(track);
        // Taking back a shift moves sources against it, so they are walked in the opposite order
        // to ShiftPlain.
        if (shift < 0)
            std::reverse(sources.begin(), sources.end());
        bool haveDelta = false;
        REFERENCE_TIME delta = 0;
        for (const Times& s : sources) {
            if (s.start < start)
                continue;
            // The first source to move fixes delta for the whole track, so the gaps between its
            // sources are kept.
            if (!haveDelta) {
                REFERENCE_TIME candidate;
                if (shift > 0) {
                    // Back to the old place, but not before the end of the previous track. With
                    // start 10, shift 5 and tracks at 10-20, 20-30 and 40-50, the plain shift
                    // gives 15-25, 25-35 and 45-55. The first two stay there; the third gets
                    // max(40, 35) = 40 and returns to 40-50.
                    candidate = std::max(s.start - shift, B);
                } else if (spans) {
                    candidate = s.start;
                } else {
                    // Back to the old place, but not past the start of the track handled before.
                    // With start 50 and shift -10, a track at 80-90 was shifted to 70-80 and
                    // returns to 80-90.
                    candidate = s.start - shift;
                    if (A != -1)
                        candidate = std::min(candidate, A);
                }
                delta = candidate - s.start;
                haveDelta = true;
            }
            // Sources may already have moved here; ShiftObjects puts them back when it sees this
            // code.
            if (s.start + delta < 0)
                return E_INVALIDARG;
            if (FAILED(s.obj->SetStartStop(s.start + delta, s.stop + delta)))
                return E_FAIL;
            B = s.stop + delta;
            REFERENCE_TIME ts = 0, te = 0;
            GetTrackStartStop(track, &ts, &te);
            A = ts;
        }
        if (!haveDelta) {
            // A track with nothing at or after the start still bounds the next.
            A = chosenStart;
        }
    }
    return S_OK;
}

// Shifts a single track. Sources and transitions are moved in two separate passes, each by its own
// start, and each beginning at the far end for a positive shift. The caller has to choose a shift
// that keeps the times at or above 0.
HRESULT QVXDSTimeline::ShiftTrackObjects(IAMTimelineObj* trackObj, REFERENCE_TIME start, REFERENCE_TIME shift)
{
    if (!trackObj)
        return E_FAIL;
    CComPtr<IAMTimelineTrack> track;
    HRESULT hr = trackObj->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(&track));
    if (FAILED(hr))
        return hr;
    std::vector<Times> sources = SourcesOf(track);
    if (shift > 0)
        std::reverse(sources.begin(), sources.end());
    for (const Times& s : sources)
        if (s.start >= start && FAILED(s.obj->SetStartStop(s.start + shift, s.stop + shift)))
            return E_FAIL;
    CComQIPtr<IAMTimelineTransable> transable(trackObj);
    if (!transable) {
        TIMELINE_REPORT("CComQIPtr(pTrackObj) failed for IAMTimelineTransable in ShiftTrackObjects()");
        return E_FAIL;
    }
    std::vector<Times> transitions = TransitionsOf(transable);
    if (shift > 0)
        std::reverse(transitions.begin(), transitions.end());
    for (const Times& tr : transitions)
        if (tr.start >= start && FAILED(tr.obj->SetStartStop(tr.start + shift, tr.stop + shift)))
            return E_FAIL;
    return S_OK;
}

// Moves the track so that its first source begins at newStart, keeping the gaps. With a first
// source at 40 and newStart 100 the shift is 60, and a source at 70 goes to 130. A track without
// sources gives E_FAIL.
HRESULT QVXDSTimeline::ShiftTrackTo(REFERENCE_TIME newStart, IAMTimelineObj* trackObj)
{
    if (!trackObj || newStart < 0)
        return E_FAIL;
    CComQIPtr<IAMTimelineTrack> track(trackObj);
    if (!track)
        return E_FAIL;
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> first;
    if (track->GetNextSrc(&first, &at) != S_OK || !first)
        return E_FAIL;
    REFERENCE_TIME s = 0, e = 0;
    first->GetStartStop(&s, &e);
    return ShiftTrackObjects(trackObj, s, newStart - s);
}

// Deletes start to end in four phases: cut at start, cut at end, remove the whole sources in
// between, then optionally close the gap. Kind 0 works on the audio, 2 on the transition
// composition, 3 on everything, and other values on the transition composition and then the video.
HRESULT QVXDSTimeline::DeleteSection(REFERENCE_TIME start, REFERENCE_TIME end, BOOL closeGap, int kind, BOOL smart)
{
    if (start == 0 && end == 0)
        return S_OK;
    HRESULT first = S_OK;
    // Keeps the first failure and lets the work go on, so one bad track does not stop the others.
    auto note = [&first](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    };
    if (kind == 3) {
        note(DeleteSection(start, end, closeGap, 0, smart));
        note(DeleteSection(start, end, closeGap, 1, smart));
        return first;
    }
    CComPtr<IAMTimelineComp> comp;
    HRESULT hr;
    if (kind == 0) {
        hr = GetAudioComp(&comp, -1);
    } else if (kind == 2) {
        hr = GetVideoComp(&comp, GetTransCompNum());
    } else {
        note(DeleteSection(start, end, closeGap, 2, smart));
        hr = GetVideoComp(&comp, GetVideoCompNum());
    }
    if (FAILED(hr))
        return hr;
    const bool transitionComp = kind == 2;

    // One track's transable, reported as the phases name it.
    auto transableOf = [&](long i, CComPtr<IAMTimelineTrack>& track, CComQIPtr<IAMTimelineTransable>& transable,
                           bool second) {
        // A failure is reported and noted, and false tells the phase to skip this track. The flag
        // second only selects the message text.
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(comp->GetVTrack(&obj, i)) || !obj) {
            TIMELINE_REPORT("GetVTrack() failed in DeleteSection()");
            note(E_FAIL);
            return false;
        }
        if (FAILED(obj->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(&track)))) {
            TIMELINE_REPORT("QueryInterface() failed for IID_IAMTimelineTrack in DeleteSection()");
            note(E_NOINTERFACE);
            return false;
        }
        transable = obj;
        if (!transable) {
            if (second)
                TIMELINE_REPORT("CComQIPtr() failed for IAMTimelineTransable in DeleteSection()(2)");
            else
                TIMELINE_REPORT("CComQIPtr() failed for IAMTimelineTransable in DeleteSection()");
            note(E_NOINTERFACE);
            return false;
        }
        return true;
    };

    // The count stays valid through both cutting phases, since a split there adds a source to its
    // own track and not a new track.
    long n = 0;
    comp->VTrackGetCount(&n);
    // Phases 1 and 2: cut the sources that straddle each end.
    for (REFERENCE_TIME cut : {start, end}) {
        for (long i = 0; i < n; ++i) {
            CComPtr<IAMTimelineTrack> track;
            CComQIPtr<IAMTimelineTransable> transable;
            if (!transableOf(i, track, transable, false))
                continue;
            REFERENCE_TIME u = 0, v = 0;
            // The transition over the cut is read first and written back after the split, so
            // cutting does not change its times.
            CComPtr<IAMTimelineObj> covering = CoveringTransition(transable, cut, &u, &v);
            CComPtr<IAMTimelineObj> src;
            track->GetSrcAtTime(&src, cut, DEXTERF_BACKWARDS);
            if (src) {
                REFERENCE_TIME s = 0, e = 0;
                src->GetStartStop(&s, &e);
                // The backward search can give a source that ends before the cut, so the range is
                // tested. Deleting 10-20 from a source at 0-30 first gives 0-10 and 10-30, then
                // 10-20 and 20-30; the middle piece is what phase 3 removes.
                if (s < cut && cut < e) {
                    CComPtr<IAMTimelineObj> made;
                    note(SplitObj(CComQIPtr<IAMTimelineObj>(track), src, &made, cut));
                }
            }
            if (covering)
                covering->SetStartStop(u, v);
        }
    }
    // Phase 3: remove what lies inside.
    long removed = 0;
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineTrack> track;
        CComQIPtr<IAMTimelineTransable> transable;
        // Each removed track moves the later ones down by one. Once track 0 is gone, the former
        // track 1 is found at 1 - 1 = 0.
        if (!transableOf(i - removed, track, transable, true))
            continue;
        REFERENCE_TIME u = 0, v = 0;
        CComPtr<IAMTimelineObj> covering = CoveringTransition(transable, start, &u, &v);
        CComPtr<IAMTimelineObj> src;
        track->GetSrcAtTime(&src, start, DEXTERF_FORWARDS);
        REFERENCE_TIME at = start;
        while (src) {
            REFERENCE_TIME s = 0, e = 0;
            src->GetStartStop(&s, &e);
            // The end is kept before the source is removed, because the search for the next source
            // continues from it.
            at = e;
            if (s >= start && e <= end) {
                note(src->RemoveAll());
                // The transition over start is shortened by the length of the removed source: 5-25
                // becomes 5-15 when 10-20 goes.
                if (covering)
                    note(covering->SetStartStop(u, v - (e - s)));
            }
            // The pointer is cleared because operator& of CComPtr asserts on one that is set, and
            // so that the loop ends when no further source is returned.
            src = nullptr;
            track->GetNextSrc(&src, &at);
        }
        long left = 0;
        track->GetSourcesCount(&left);
        // A track left without sources is removed too, except in the transition composition, where
        // empty tracks stay.
        if (left == 0 && !transitionComp) {
            note(CComQIPtr<IAMTimelineObj>(track)->RemoveAll());
            ++removed;
        }
    }
    // Phase 4: close the gap.
    if (closeGap) {
        // The shift is negative: deleting 10-20 moves what starts at 20 or later by -10. The smart
        // flag is inverted to become noSmart, so setting it only allows the smart way and does not
        // force it.
        note(ShiftObjects(comp, end, start - end, smart ? FALSE : TRUE, FALSE));
        if (transitionComp) {
            const REFERENCE_TIME length = end - start;
            for (INT_PTR i = 0; i < m_arrTransitions.GetSize(); ++i) {
                tagTRANSITION* r = m_arrTransitions[i];
                if (!r)
                    continue;
                // The records follow the deletion. With 10-20 deleted, a record at 5-30 encloses
                // the range and becomes 5-20, while one at 25-35 lies after it and becomes 15-25.
                if (r->rtStart <= start && r->rtStop >= end) {
                    r->rtStop -= length;
                } else if (r->rtStart >= end) {
                    r->rtStart -= length;
                    r->rtStop -= length;
                }
            }
            // This comes after the loop so that the records already carry their new times.
            UpdateTransObjects();
        }
    }
    return first;
}
