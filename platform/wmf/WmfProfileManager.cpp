// The profile manager: empty profiles and profiles from their XML text
// (WmfProfileXml.cpp reads it); the system profile version is kept and
// answered, since no system profiles are served.
#include <platform/wmf/Wmf_p.h>

namespace tavex::wmf {

namespace {

// Makes profiles for callers, either empty with a given version or filled by ParseProfileXml. The
// caller owns the one reference of what it receives, and gets null on failure once the pointers
// have been checked. The system profile version is state of each manager and does not affect the
// profiles it makes.
class ProfileManager : public Counted<IWMProfileManager2>
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IWMProfileManager) && riid != __uuidof(IWMProfileManager2))
            return E_NOINTERFACE;
        *ppv = static_cast<IWMProfileManager2*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD(CreateEmptyProfile)(WMT_VERSION version, IWMProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = nullptr;
        // Versions outside 4.0 to 9.0 are refused before anything is allocated.
        if (!Known(version))
            return E_INVALIDARG;
        auto* made = new Profile();
        made->m_version = version;
        *profile = made;
        return S_OK;
    }
    STDMETHOD(LoadProfileByData)(LPCWSTR text, IWMProfile** profile) override
    {
        if (!text || !profile)
            return E_POINTER;
        *profile = nullptr;
        // The smart pointer takes over the first reference without adding one. If parsing fails,
        // it frees the half-filled profile on return; Detach passes the reference on after
        // success.
        CComPtr<Profile> made;
        made.Attach(new Profile());
        if (const HRESULT hr = ParseProfileXml(std::u16string(text), *made); FAILED(hr))
            return hr;
        *profile = made.Detach();
        return S_OK;
    }
    STDMETHOD(GetSystemProfileVersion)(WMT_VERSION* version) override
    {
        if (!version)
            return E_POINTER;
        *version = m_version;
        return S_OK;
    }
    STDMETHOD(SetSystemProfileVersion)(WMT_VERSION version) override
    {
        if (!Known(version))
            return E_INVALIDARG;
        m_version = version;
        return S_OK;
    }

private:
    static bool Known(WMT_VERSION v) { return v >= WMT_VER_4_0 && v <= WMT_VER_9_0; }

    // Answered until SetSystemProfileVersion stores another.
    WMT_VERSION m_version = WMT_VER_8_0;
};

} // namespace

} // namespace tavex::wmf

// The new manager's first reference goes to the caller, so no AddRef is needed.
HRESULT WMCreateProfileManager(IWMProfileManager** ppProfileManager)
{
    if (!ppProfileManager)
        return E_POINTER;
    *ppProfileManager = new tavex::wmf::ProfileManager();
    return S_OK;
}
