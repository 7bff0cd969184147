// The graph's IVideoWindow and IBasicVideo: one object of the graph that
// hands every call to the connected video renderer, found at the call, so
// that callers keep one interface across rebuilds. E_NOINTERFACE while no
// connected renderer answers.
#include <platform/dshow/FilterGraph_p.h>

#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/com/ComPtr.h>

namespace tavex::dshow {

// IUnknown calls made through either interface go to the graph's owner, so a caller holding
// IVideoWindow keeps the graph alive, not this object. Both interfaces derive from IDispatch, and
// the one set of IDispatch methods below serves both.
class CGraphVideoForwarder : public CUnknown, public IVideoWindow, public IBasicVideo
{
public:
    // The graph's owner becomes the outer unknown of this object. The graph pointer is stored
    // without a reference: the graph holds a reference on this object, and one in the other
    // direction would form a cycle that keeps both alive.
    explicit CGraphVideoForwarder(CFilterGraph* graph) : CUnknown(u"Graph video", graph->GetOwner()), m_graph(graph) {}

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The explicit casts select which of the two vtables goes out. Casting to a common base
        // such as IDispatch would be ambiguous here.
        if (riid == __uuidof(IVideoWindow))
            return GetInterface(static_cast<IVideoWindow*>(this), ppv);
        if (riid == __uuidof(IBasicVideo))
            return GetInterface(static_cast<IBasicVideo*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    // Reports zero type infos, in line with the E_NOTIMPL of the other IDispatch methods: the
    // properties can be reached through the vtable but not by name from a script.
    STDMETHODIMP GetTypeInfoCount(UINT* n) override
    {
        if (!n)
            return E_POINTER;
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

// Defines one forwarding method. Params and Args come with their own parentheses, which keep the
// commas inside them from splitting the macro's arguments. FindVideoRenderer drops the graph lock
// before it returns, so the renderer runs its method without that lock held, and the reference in
// target keeps it alive until the call is done. The renderer's HRESULT is passed on unchanged.
#define TAVEX_FORWARD(I, Method, Params, Args)                                                                         \
    STDMETHODIMP Method Params override                                                                                \
    {                                                                                                                  \
        CComPtr<I> target;                                                                                             \
        if (FAILED(m_graph->FindVideoRenderer(__uuidof(I), reinterpret_cast<void**>(&target))) || !target)             \
            return E_NOINTERFACE;                                                                                      \
        return target->Method Args;                                                                                    \
    }
// Makes the setter and getter of one property. TAVEX_VW_VALUE(Left, LONG) gives put_Left(LONG v)
// and get_Left(LONG* v), both looking up the renderer on their own.
#define TAVEX_VW_VALUE(Name, T)                                                                                        \
    TAVEX_FORWARD(IVideoWindow, put_##Name, (T v), (v))                                                                \
    TAVEX_FORWARD(IVideoWindow, get_##Name, (T * v), (v))
// Takes no type because the read and write properties of IBasicVideo are all LONG.
#define TAVEX_BV_VALUE(Name)                                                                                           \
    TAVEX_FORWARD(IBasicVideo, put_##Name, (LONG v), (v))                                                              \
    TAVEX_FORWARD(IBasicVideo, get_##Name, (LONG * v), (v))

    // IVideoWindow
    TAVEX_VW_VALUE(Caption, BSTR)
    TAVEX_VW_VALUE(WindowStyle, LONG)
    TAVEX_VW_VALUE(WindowStyleEx, LONG)
    TAVEX_VW_VALUE(AutoShow, LONG)
    TAVEX_VW_VALUE(WindowState, LONG)
    TAVEX_VW_VALUE(BackgroundPalette, LONG)
    TAVEX_VW_VALUE(Visible, LONG)
    TAVEX_VW_VALUE(Left, LONG)
    TAVEX_VW_VALUE(Width, LONG)
    TAVEX_VW_VALUE(Top, LONG)
    TAVEX_VW_VALUE(Height, LONG)
    TAVEX_VW_VALUE(Owner, OAHWND)
    TAVEX_VW_VALUE(MessageDrain, OAHWND)
    TAVEX_VW_VALUE(BorderColor, LONG)
    TAVEX_VW_VALUE(FullScreenMode, LONG)
    TAVEX_FORWARD(IVideoWindow, SetWindowForeground, (LONG focus), (focus))
    TAVEX_FORWARD(IVideoWindow, NotifyOwnerMessage, (OAHWND hwnd, LONG msg, LONG_PTR w, LONG_PTR l), (hwnd, msg, w, l))
    TAVEX_FORWARD(IVideoWindow, SetWindowPosition, (LONG l, LONG t, LONG w, LONG h), (l, t, w, h))
    TAVEX_FORWARD(IVideoWindow, GetWindowPosition, (LONG * l, LONG* t, LONG* w, LONG* h), (l, t, w, h))
    TAVEX_FORWARD(IVideoWindow, GetMinIdealImageSize, (LONG * w, LONG* h), (w, h))
    TAVEX_FORWARD(IVideoWindow, GetMaxIdealImageSize, (LONG * w, LONG* h), (w, h))
    TAVEX_FORWARD(IVideoWindow, GetRestorePosition, (LONG * l, LONG* t, LONG* w, LONG* h), (l, t, w, h))
    TAVEX_FORWARD(IVideoWindow, HideCursor, (LONG hide), (hide))
    TAVEX_FORWARD(IVideoWindow, IsCursorHidden, (LONG * hidden), (hidden))

    // IBasicVideo
    TAVEX_FORWARD(IBasicVideo, get_AvgTimePerFrame, (REFTIME * v), (v))
    TAVEX_FORWARD(IBasicVideo, get_BitRate, (LONG * v), (v))
    TAVEX_FORWARD(IBasicVideo, get_BitErrorRate, (LONG * v), (v))
    TAVEX_FORWARD(IBasicVideo, get_VideoWidth, (LONG * v), (v))
    TAVEX_FORWARD(IBasicVideo, get_VideoHeight, (LONG * v), (v))
    TAVEX_BV_VALUE(SourceLeft)
    TAVEX_BV_VALUE(SourceWidth)
    TAVEX_BV_VALUE(SourceTop)
    TAVEX_BV_VALUE(SourceHeight)
    TAVEX_BV_VALUE(DestinationLeft)
    TAVEX_BV_VALUE(DestinationWidth)
    TAVEX_BV_VALUE(DestinationTop)
    TAVEX_BV_VALUE(DestinationHeight)
    TAVEX_FORWARD(IBasicVideo, SetSourcePosition, (LONG l, LONG t, LONG w, LONG h), (l, t, w, h))
    TAVEX_FORWARD(IBasicVideo, GetSourcePosition, (LONG * l, LONG* t, LONG* w, LONG* h), (l, t, w, h))
    TAVEX_FORWARD(IBasicVideo, SetDefaultSourcePosition, (), ())
    TAVEX_FORWARD(IBasicVideo, SetDestinationPosition, (LONG l, LONG t, LONG w, LONG h), (l, t, w, h))
    TAVEX_FORWARD(IBasicVideo, GetDestinationPosition, (LONG * l, LONG* t, LONG* w, LONG* h), (l, t, w, h))
    TAVEX_FORWARD(IBasicVideo, SetDefaultDestinationPosition, (), ())
    TAVEX_FORWARD(IBasicVideo, GetVideoSize, (LONG * w, LONG* h), (w, h))
    TAVEX_FORWARD(IBasicVideo, GetVideoPaletteEntries, (LONG s, LONG n, LONG* got, LONG* p), (s, n, got, p))
    TAVEX_FORWARD(IBasicVideo, GetCurrentImage, (LONG * size, LONG* image), (size, image))
    TAVEX_FORWARD(IBasicVideo, IsUsingDefaultSource, (), ())
    TAVEX_FORWARD(IBasicVideo, IsUsingDefaultDestination, (), ())

#undef TAVEX_BV_VALUE
#undef TAVEX_VW_VALUE
#undef TAVEX_FORWARD

private:
    CFilterGraph* m_graph; // the owner; outlives this object
};

// Asks the renderers in the order Renderers() gives them and stops at the first success, so with
// two video renderers in the graph the first one gets the calls. A renderer without the interface,
// such as one for audio, is passed over.
HRESULT CFilterGraph::FindVideoRenderer(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The list holds plain pointers, so the lock has to cover the whole walk. QueryInterface adds
    // the caller's reference before the lock is dropped.
    CAutoLock lock(&m_lock);
    for (IBaseFilter* filter : Renderers())
        if (SUCCEEDED(filter->QueryInterface(riid, ppv)) && *ppv)
            return S_OK;
    return E_NOINTERFACE;
}

// Makes the forwarder on the first request and reuses it afterwards. It succeeds even with no
// renderer in the graph, since the renderer is looked up only when a method is called.
HRESULT CFilterGraph::GetVideoForwarder(REFIID riid, void** ppv)
{
    {
        CAutoLock lock(&m_lock);
        if (!m_pVideoForwarder) {
            m_pVideoForwarder = new CGraphVideoForwarder(this);
            // This is the graph's own reference. A plain AddRef would go to the owner, and the
            // graph would then hold itself alive.
            m_pVideoForwarder->NonDelegatingAddRef();
        }
    }
    // The non-delegating query asks this object itself, while a plain QueryInterface would be
    // answered by the owner. The reference it adds for the caller counts on the owner.
    return m_pVideoForwarder->NonDelegatingQueryInterface(riid, ppv);
}

// Gives back the one reference taken in GetVideoForwarder. Clearing the pointer makes a second
// call harmless and lets a later request build a new forwarder.
void CFilterGraph::ReleaseVideoForwarder()
{
    if (m_pVideoForwarder)
        m_pVideoForwarder->NonDelegatingRelease();
    m_pVideoForwarder = nullptr;
}

} // namespace tavex::dshow
