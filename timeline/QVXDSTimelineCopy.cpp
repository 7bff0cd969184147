// Copies of a track's contents into a track of another timeline: sources
// (sharing their property setter), their effects (a setter with the first
// property only) and transitions (a cloned setter).
#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComRuntime.h>

// Rebuilds a track's contents node by node: each source, effect or transition is read, an empty
// node is created on the destination timeline, the values are set on it, and it is then attached.
// CopyTrack runs CopySources and CopyTransitions, and CopySources calls CopyEffects for each
// source it has attached. Nothing is rolled back on failure, so the destination keeps what was
// attached before it.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

HRESULT QVXDSTimeline::CopyTrack(IAMTimeline* dest, IAMTimelineObj* sourceTrack, IAMTimelineObj* destTrack)
{
    if (!dest || !sourceTrack || !destTrack)
        return E_FAIL;
    CComPtr<IAMTimelineTrack> from, to;
    HRESULT hr = sourceTrack->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(&from));
    if (FAILED(hr) || FAILED(hr = destTrack->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(&to))))
        return hr;
    // The single | makes both copies run even if one fails. The result is a failure if either
    // failed, but two different failures blend: 0x80004005 and 0x80070057 give 0x80074057. Test it
    // with FAILED rather than against one code.
    return CopySources(dest, from, to) | CopyTransitions(dest, sourceTrack, destTrack);
}

HRESULT QVXDSTimeline::CopySources(IAMTimeline* dest, IAMTimelineTrack* sourceTrack, IAMTimelineTrack* destTrack)
{
    if (!dest || !sourceTrack || !destTrack)
        return E_FAIL;
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> first;
    // Only the result of this call is used, as the starting value that the effect results are
    // merged into. For a track without sources it is what the method returns.
    HRESULT result = sourceTrack->GetNextSrc(&first, &at);
    // Walked as a list: a source of no length would hold a walk by time.
    for (const CComPtr<IAMTimelineObj>& obj : GetTrackSourceList(sourceTrack)) {
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr( pCurSrcSourceObj ) failed for IAMTimelineSrc in CopySources()");
            return E_FAIL;
        }
        // The getters' results are not checked, so these starting values are what gets copied if
        // one of them fails.
        REFERENCE_TIME start = 0, stop = 0, mStart = 0, mStop = 0, length = 0;
        BOOL muted = FALSE;
        GUID clsid{};
        double fps = 0;
        long stream = 0;
        int stretch = 0;
        CComBSTR name;
        CComPtr<IPropertySetter> setter;
        obj->GetStartStop(&start, &stop);
        obj->GetMuted(&muted);
        obj->GetPropertySetter(&setter);
        obj->GetSubObjectGUID(&clsid);
        src->GetDefaultFPS(&fps);
        src->GetMediaName(&name);
        src->GetMediaTimes(&mStart, &mStop);
        src->GetMediaLength(&length);
        src->GetStreamNumber(&stream);
        src->GetStretchMode(&stretch);
        CComPtr<IAMTimelineObj> node;
        HRESULT hr = dest->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE);
        if (FAILED(hr))
            return hr;
        CComQIPtr<IAMTimelineSrc> copy(node);
        if (!copy) {
            TIMELINE_REPORT("CComQIPtr( pCurDestSourceObj ) failed for IAMTimelineSrc in CopySources()");
            return E_FAIL;
        }
        // A source of no length is left out of the copy; its unused node is released at the end of
        // the pass.
        if (start != stop) {
            node->SetStartStop(start, stop);
            node->SetMuted(muted);
            // Both sources now hold the same setter object, so a later change to its properties
            // shows in both timelines.
            node->SetPropertySetter(setter);
            node->SetSubObjectGUID(clsid);
            copy->SetDefaultFPS(fps);
            if (name.Length() > 0)
                copy->SetMediaName(name);
            copy->SetMediaTimes(mStart, mStop);
            copy->SetMediaLength(length);
            copy->SetStreamNumber(stream);
            copy->SetStretchMode(stretch);
            // The times were set above because the track places the source by them. A failure here
            // ends the whole copy, whereas a failed effect copy below is merged into the result
            // and the next source still follows.
            if (FAILED(hr = destTrack->SrcAdd(node)))
                return hr;
            result |= CopyEffects(dest, obj, node);
        }
    }
    return result;
}

HRESULT QVXDSTimeline::CopyEffects(IAMTimeline* dest, IAMTimelineObj* source, IAMTimelineObj* target)
{
    if (!dest || !source || !target)
        return E_FAIL;
    CComQIPtr<IAMTimelineEffectable> from(source);
    if (!from) {
        TIMELINE_REPORT("CComQIPtr( pCurSrcSourceObj ) failed for IAMTimelineEffectable in CopyEffects()");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineEffectable> to(target);
    if (!to) {
        TIMELINE_REPORT("CComQIPtr( pCurDestSourceObj ) failed for IAMTimelineEffectable in CopyEffects()");
        return E_FAIL;
    }
    long count = 0;
    HRESULT hr = from->EffectGetCount(&count);
    if (FAILED(hr))
        return hr;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> effect;
        if (FAILED(hr = from->GetEffect(&effect, i)))
            return hr;
        REFERENCE_TIME start = 0, stop = 0;
        BOOL muted = FALSE;
        GUID clsid{};
        CComPtr<IPropertySetter> setter;
        effect->GetStartStop(&start, &stop);
        effect->GetMuted(&muted);
        effect->GetPropertySetter(&setter);
        effect->GetSubObjectGUID(&clsid);
        CComPtr<IAMTimelineObj> node;
        if (FAILED(hr = dest->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_EFFECT)))
            return hr;
        node->SetStartStop(start, stop);
        node->SetMuted(muted);
        node->SetSubObjectGUID(clsid);
        // An effect without a setter is copied without one.
        if (setter) {
            LONG params = 0;
            DEXTER_PARAM* param = nullptr;
            DEXTER_VALUE* values = nullptr;
            // GetProps allocates both arrays, and they must go back through FreeProps. That is why
            // hr is tested only after FreeProps below.
            if (FAILED(hr = setter->GetProps(&params, &param, &values)))
                return hr;
            CComPtr<IPropertySetter> first;
            hr = CoCreateInstance(CLSID_PropertySetter, nullptr, CLSCTX_ALL, IID_OF(IPropertySetter),
                                  reinterpret_cast<void**>(&first));
            if (SUCCEEDED(hr)) {
                first->ClearProps();
                // The values of all properties lie one after another in a single array, so its
                // start belongs to param[0]. If that property has two values, those of the next
                // begin at values[2]. With no properties, the effect gets an empty setter.
                if (params > 0)
                    hr = first->AddProp(param[0], values);
            }
            setter->FreeProps(params, param, values);
            if (FAILED(hr))
                return hr;
            node->SetPropertySetter(first);
        }
        // Index i equals the number of effects inserted so far, so each goes to the end and the
        // order is kept. This relies on the target starting without effects, as the new source
        // from CopySources does.
        if (FAILED(hr = to->EffectInsBefore(node, i)))
            return hr;
    }
    return S_OK;
}

HRESULT QVXDSTimeline::CopyTransitions(IAMTimeline* dest, IAMTimelineObj* sourceTrack, IAMTimelineObj* destTrack)
{
    if (!dest || !sourceTrack || !destTrack)
        return E_FAIL;
    CComQIPtr<IAMTimelineTransable> from(sourceTrack);
    if (!from) {
        TIMELINE_REPORT("CComQIPtr( pCurSrcTrackObj ) failed for IAMTimelineTransable in CopyTransitions()");
        return E_FAIL;
    }
    CComQIPtr<IAMTimelineTransable> to(destTrack);
    if (!to) {
        TIMELINE_REPORT("CComQIPtr( pCurDestTrackObj ) failed for IAMTimelineTransable in CopyTransitions()");
        return E_FAIL;
    }
    long count = 0;
    HRESULT hr = from->TransGetCount(&count);
    if (FAILED(hr))
        return hr;
    // GetNextTrans moves this time forward on each call, so it has to live outside the loop;
    // resetting it would find the first transition again.
    REFERENCE_TIME at = 0;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> trans;
        from->GetNextTrans(&trans, &at);
        // Fewer transitions than the count promised is an error, and those already added stay.
        if (!trans)
            return E_FAIL;
        REFERENCE_TIME start = 0, stop = 0;
        BOOL muted = FALSE;
        GUID clsid{};
        CComPtr<IPropertySetter> setter;
        trans->GetStartStop(&start, &stop);
        trans->GetMuted(&muted);
        trans->GetPropertySetter(&setter);
        trans->GetSubObjectGUID(&clsid);
        CComPtr<IAMTimelineObj> node;
        if (FAILED(hr = dest->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_TRANSITION)))
            return hr;
        node->SetStartStop(start, stop);
        node->SetMuted(muted);
        node->SetSubObjectGUID(clsid);
        if (setter) {
            CComPtr<IPropertySetter> clone;
            // The clone keeps the two timelines independent: later changes to one transition's
            // properties do not reach the other. If cloning fails, the transition is still added,
            // without a setter.
            if (SUCCEEDED(setter->CloneProps(&clone, 0, 0)))
                node->SetPropertySetter(clone);
        }
        if (FAILED(hr = to->TransAdd(node)))
            return hr;
    }
    return S_OK;
}
