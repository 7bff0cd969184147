// Volume envelopes of audio clips: the "Vol" values of an audio mixer
// effect's property setter, set whole, keyed at a time, and split with the
// effect when its source is split.
#include <timeline/QVXDSTimeline.h>

#include <vector>

namespace {

// Reads the Vol keys of a property setter into a plain list, changes the list and writes it back
// whole. A key's interp tells how the level arrives there from the key before, by a jump or along
// a ramp. SplitEffect builds on this: it gives the target the class and the later properties of
// the source, then adds keys where the cut needs them so that the level carries on across it.
struct VolumeValue {
    REFERENCE_TIME rt;
    double level;
    DWORD interp;
};

double AsDouble(const VARIANT& v)
{
    VARIANT d;
    VariantInit(&d);
    double out = 0;
    if (SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8)))
        out = d.dblVal;
    VariantClear(&d);
    return out;
}

// The setter's "Vol" values (any other parameter is kept aside in order).
HRESULT ReadVolume(IPropertySetter* setter, std::vector<VolumeValue>* values)
{
    LONG count = 0;
    DEXTER_PARAM* params = nullptr;
    DEXTER_VALUE* vals = nullptr;
    HRESULT hr = setter->GetProps(&count, &params, &vals);
    if (FAILED(hr))
        return hr;
    // vals is one flat array over all parameters, so k advances for skipped ones too: after a
    // parameter with 2 values, the first Vol value is vals[2].
    LONG k = 0;
    for (LONG i = 0; i < count; ++i) {
        const bool vol = CStringFromBSTR(params[i].Name).CompareNoCase(u"Vol") == 0;
        for (LONG j = 0; j < params[i].nValues; ++j, ++k)
            if (vol)
                values->push_back({vals[k].rt, AsDouble(vals[k].v), vals[k].dwInterp});
    }
    setter->FreeProps(count, params, vals);
    return S_OK;
}

HRESULT AddVolume(IPropertySetter* setter, const std::vector<VolumeValue>& values)
{
    std::vector<DEXTER_VALUE> vals(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        VariantInit(&vals[i].v);
        vals[i].v.vt = VT_R8;
        vals[i].v.dblVal = values[i].level;
        vals[i].rt = values[i].rt;
        vals[i].dwInterp = values[i].interp;
    }
    CComBSTR name(u"Vol");
    DEXTER_PARAM param{name, 0, static_cast<LONG>(vals.size())};
    return setter->AddProp(param, vals.empty() ? nullptr : vals.data());
}

} // namespace

HRESULT AddVolumeKey(IPropertySetter* setter, REFERENCE_TIME t, float level, BOOL jump)
{
    if (!setter)
        return E_FAIL;
    std::vector<VolumeValue> values;
    HRESULT hr = ReadVolume(setter, &values);
    if (FAILED(hr))
        return hr;
    const VolumeValue key{t, level, jump ? DEXTERF_JUMP : DEXTERF_INTERPOLATE};
    auto at = values.begin();
    // Relies on keys in rising time order and keeps them so. With keys at 0 and 100, time 50 goes
    // between them and time 100 replaces the second.
    while (at != values.end() && at->rt < t)
        ++at;
    if (at != values.end() && at->rt == t)
        *at = key;
    else
        values.insert(at, key);
    // The list already contains the old keys, so the setter is cleared first; otherwise AddProp
    // would add them a second time.
    setter->ClearProps();
    return AddVolume(setter, values);
}

HRESULT QVXDSTimeline::SetVolumeEnvelope(IPropertySetter* setter, REFERENCE_TIME length, float from, float to)
{
    if (!setter)
        return E_FAIL;
    const DWORD interp = from == to ? DEXTERF_JUMP : DEXTERF_INTERPOLATE;
    return AddVolume(setter, {{0, from, DEXTERF_JUMP}, {length, to, interp}});
}

HRESULT QVXDSTimeline::SplitEffect(IAMTimelineObj* source, IAMTimelineObj* target, REFERENCE_TIME split)
{
    if (!source || !target)
        return E_FAIL;
    REFERENCE_TIME start = 0, stop = 0;
    HRESULT hr = source->GetStartStop(&start, &stop);
    // With stop 300 and split 120 the target runs from 0 to 180.
    if (FAILED(hr) || FAILED(hr = target->SetStartStop(0, stop - split)))
        return hr;
    GUID clsid{};
    if (FAILED(hr = source->GetSubObjectGUID(&clsid)) || FAILED(hr = target->SetSubObjectGUID(clsid)))
        return hr;
    if (clsid != CLSID_AudMixer)
        return S_OK;
    CComPtr<IPropertySetter> setter;
    if (FAILED(source->GetPropertySetter(&setter)) || !setter)
        return S_OK;
    CComPtr<IPropertySetter> clone;
    if (FAILED(hr = setter->CloneProps(&clone, split, MAX_TIME)))
        return hr;
    target->SetPropertySetter(clone);
    std::vector<VolumeValue> values;
    if (FAILED(hr = ReadVolume(setter, &values)))
        return hr;
    std::size_t next = 0;
    while (next < values.size() && values[next].rt < split)
        ++next;
    if (next == values.size() || next == 0) {
        // Nothing to ramp between: the level in force holds on both sides.
        if (values.empty())
            return S_OK;
        const VolumeValue& held = next == 0 ? values.front() : values.back();
        // The first key already lies on the cut, so no level has to be added.
        if (next == 0 && held.rt == split)
            return S_OK;
        AddVolumeKey(setter, split, static_cast<float>(held.level), TRUE);
        return AddVolumeKey(clone, 0, static_cast<float>(held.level), TRUE);
    }
    const bool exact = values[next].rt == split;
    const VolumeValue& prev = values[next - 1];
    const VolumeValue& after = values[next];
    double level = prev.level;
    if (after.interp == DEXTERF_INTERPOLATE) {
        // The divisor is above 0, since prev.rt < split <= after.rt. The position is cut to whole
        // percent: on a ramp from level 0 at 0 to level 1 at 300, a split at 100 gives 33 and so a
        // level of 0.33.
        const LONGLONG percent = (split - prev.rt) * 100 / (after.rt - prev.rt);
        level = prev.level + (after.level - prev.level) * static_cast<double>(percent) / 100.0;
    }
    const BOOL jump = after.interp == DEXTERF_JUMP;
    if (!exact) {
        AddVolumeKey(setter, split, static_cast<float>(level), jump);
        return AddVolumeKey(clone, 0, static_cast<float>(level), jump);
    }
    double cloneLevel = after.level;
    // Two keys one unit apart form a step at the cut. With level 1 at 120 and 0.2 at 121, a split
    // at 120 starts the clone at 0.2, while the source keeps the key it already has there.
    if (next + 1 < values.size() && values[next + 1].rt == split + 1)
        cloneLevel = values[next + 1].level;
    return AddVolumeKey(clone, 0, static_cast<float>(cloneLevel), jump);
}
