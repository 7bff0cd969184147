// The property setter: named parameters, each with values at times that
// jump or interpolate.
#include <platform/dshow/editing/PropertySetter_p.h>

#include <platform/com/TaskMem.h>

#include <algorithm>

namespace tavex::dshow::editing {

namespace {

using Lock = std::lock_guard<std::mutex>;

// Converts into a separate VARIANT, so the stored value keeps its own type. out is written only on
// success: callers preset it and keep that default when a value, such as text that is no number,
// does not convert.
bool ToDouble(const VARIANT& v, double* out)
{
    VARIANT d;
    VariantInit(&d);
    if (FAILED(VariantChangeType(&d, &v, 0, VT_R8)))
        return false;
    *out = d.dblVal;
    VariantClear(&d);
    return true;
}

} // namespace

CPropertySetter::CPropertySetter(LPUNKNOWN outer) : CUnknown(u"Property Setter", outer) {}

CPropertySetter::~CPropertySetter()
{
    // Frees what the held VARIANTs own, which the vectors would not do by themselves.
    ClearProps();
}

STDMETHODIMP CPropertySetter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_OF(IPropertySetter))
        return GetInterface(static_cast<IPropertySetter*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

CPropertySetter::Entry* CPropertySetter::Find(const CString& name)
{
    for (auto& p : m_params)
        if (p.name.CompareNoCase(name) == 0)
            return &p;
    return nullptr;
}

STDMETHODIMP CPropertySetter::AddProp(DEXTER_PARAM Param, DEXTER_VALUE* paValue)
{
    // A count of 0 needs no array: it just enters the parameter, without values.
    if (Param.nValues < 0 || (Param.nValues > 0 && !paValue))
        return E_POINTER;
    const CString name = CStringFromBSTR(Param.Name);
    if (name.IsEmpty())
        return E_INVALIDARG;
    Lock lock(m_lock);
    // A known name keeps the dispID it was first added with; Param.dispID counts only for a new
    // entry.
    Entry* target = Find(name);
    if (!target) {
        m_params.push_back({name, Param.dispID, {}});
        target = &m_params.back();
    }
    for (LONG i = 0; i < Param.nValues; ++i) {
        Value value;
        value.rt = paValue[i].rt;
        value.interp = paValue[i].dwInterp;
        VariantInit(&value.v);
        const HRESULT hr = VariantCopy(&value.v, &paValue[i].v);
        if (FAILED(hr))
            return hr;
        // The first held value not earlier than the new one marks the place, which keeps the list
        // sorted. With 0, 10 and 20 held, a value at 10 replaces the second, one at 15 goes in
        // before 20, and one at 30 finds end() and is appended.
        auto at = std::find_if(target->values.begin(), target->values.end(),
                               [&](const Value& held) { return held.rt >= value.rt; });
        if (at != target->values.end() && at->rt == value.rt) {
            // The struct assignment below takes over value's VARIANT, so what the old one owns
            // must be freed first.
            VariantClear(&at->v);
            *at = value;
        } else {
            target->values.insert(at, value);
        }
    }
    return S_OK;
}

// Hands out copies in two flat arrays. The values follow parameter by parameter with nValues as
// the only divider: parameters of 2 and 3 values fill values[0..1] and values[2..4].
STDMETHODIMP CPropertySetter::GetProps(LONG* pcParams, DEXTER_PARAM** paParam, DEXTER_VALUE** paValue)
{
    if (!pcParams || !paParam || !paValue)
        return E_POINTER;
    *pcParams = 0;
    *paParam = nullptr;
    *paValue = nullptr;
    Lock lock(m_lock);
    std::size_t total = 0;
    for (const auto& p : m_params)
        total += p.values.size();
    if (m_params.empty())
        return S_OK;
    auto* params = static_cast<DEXTER_PARAM*>(CoTaskMemAlloc(sizeof(DEXTER_PARAM) * m_params.size()));
    auto* values = static_cast<DEXTER_VALUE*>(CoTaskMemAlloc(sizeof(DEXTER_VALUE) * std::max<std::size_t>(total, 1)));
    if (!params || !values) {
        CoTaskMemFree(params);
        CoTaskMemFree(values);
        return E_OUTOFMEMORY;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        params[i].Name = AllocSysString(m_params[i].name);
        params[i].dispID = m_params[i].dispID;
        params[i].nValues = static_cast<LONG>(m_params[i].values.size());
        for (const auto& v : m_params[i].values) {
            VariantInit(&values[k].v);
            VariantCopy(&values[k].v, &v.v);
            values[k].rt = v.rt;
            values[k].dwInterp = v.interp;
            ++k;
        }
    }
    *pcParams = static_cast<LONG>(m_params.size());
    *paParam = params;
    *paValue = values;
    return S_OK;
}

// Uses no state of this object, just the layout GetProps gives. The value array carries no length,
// so it is summed from nValues before paParam is freed.
STDMETHODIMP CPropertySetter::FreeProps(LONG cParams, DEXTER_PARAM* paParam, DEXTER_VALUE* paValue)
{
    LONG total = 0;
    for (LONG i = 0; paParam && i < cParams; ++i) {
        total += paParam[i].nValues;
        SysFreeString(paParam[i].Name);
    }
    for (LONG i = 0; paValue && i < total; ++i)
        VariantClear(&paValue[i].v);
    CoTaskMemFree(paParam);
    CoTaskMemFree(paValue);
    return S_OK;
}

STDMETHODIMP CPropertySetter::ClearProps()
{
    Lock lock(m_lock);
    for (auto& p : m_params)
        for (auto& v : p.values)
            VariantClear(&v.v);
    m_params.clear();
    return S_OK;
}

STDMETHODIMP CPropertySetter::CloneProps(IPropertySetter** ppSetter, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop)
{
    if (!ppSetter)
        return E_POINTER;
    *ppSetter = nullptr;
    auto* clone = new (std::nothrow) CPropertySetter(nullptr);
    if (!clone)
        return E_OUTOFMEMORY;
    clone->NonDelegatingAddRef();
    {
        // Only this object's lock is needed: nobody else can reach the clone yet.
        Lock lock(m_lock);
        for (const auto& p : m_params) {
            Entry copy{p.name, p.dispID, {}};
            for (const auto& v : p.values) {
                // Both ends are kept. With a range of 10 to 30, values at 10 and 30 become 0 and
                // 20, while one at 5 is dropped.
                if (v.rt < rtStart || v.rt > rtStop)
                    continue;
                Value moved;
                VariantInit(&moved.v);
                VariantCopy(&moved.v, &v.v);
                moved.rt = v.rt - rtStart;
                moved.interp = v.interp;
                copy.values.push_back(moved);
            }
            // Entered even when no value fell in the range; LevelAt then gives the caller's
            // fallback for it.
            clone->m_params.push_back(std::move(copy));
        }
    }
    const HRESULT hr = clone->NonDelegatingQueryInterface(IID_OF(IPropertySetter), reinterpret_cast<void**>(ppSetter));
    // Drops the reference taken above: the caller's from the query remains, or the clone goes away
    // if the query failed.
    clone->NonDelegatingRelease();
    return hr;
}

double CPropertySetter::LevelAt(LPCWSTR param, REFERENCE_TIME t, double fallback)
{
    Lock lock(m_lock);
    Entry* p = Find(CString(param));
    if (!p || p->values.empty())
        return fallback;
    const Value* before = nullptr;
    const Value* after = nullptr;
    for (const auto& v : p->values) {
        if (v.rt <= t)
            before = &v;
        else if (!after)
            after = &v;
    }
    double level = fallback;
    if (!before) {
        // Before the first value the first value holds.
        ToDouble(p->values.front().v, &level);
        return level;
    }
    ToDouble(before->v, &level);
    double next = level;
    // The later value's flag decides how the span leading up to it runs. With 0 at time 0 and 1 at
    // time 10, t = 4 gives 0.4 if the second interpolates and 0 if it jumps. Past the last value,
    // or when the later one does not convert, the earlier level holds.
    if (after && after->interp == DEXTERF_INTERPOLATE && ToDouble(after->v, &next) && after->rt > before->rt) {
        const double f = static_cast<double>(t - before->rt) / static_cast<double>(after->rt - before->rt);
        level += (next - level) * f;
    }
    return level;
}

CUnknown* CreatePropertySetterInstance(LPUNKNOWN outer, HRESULT* phr)
{
    auto* setter = new (std::nothrow) CPropertySetter(outer);
    // phr is written only on failure, so a caller presets it.
    if (!setter && phr)
        *phr = E_OUTOFMEMORY;
    return setter;
}

} // namespace tavex::dshow::editing

namespace tavex::dshow {

double PropertyLevelAt(IPropertySetter* setter, LPCWSTR param, REFERENCE_TIME t, double fallback)
{
    if (!setter)
        return fallback;
    // Our own setters answer directly; another implementation is read
    // through its values.
    auto* own = dynamic_cast<editing::CPropertySetter*>(setter);
    if (own)
        return own->LevelAt(param, t, fallback);
    return fallback;
}

} // namespace tavex::dshow
