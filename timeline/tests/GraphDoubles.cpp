/*
 * Supplies DirectShow filters, devices and helpers with which tests build and run graphs without
 * real zooming, display or sound output. Class lists tie class ids to factories, and they are
 * registered either for good or for the life of a CLibraryDoublesScope, which puts the earlier
 * entries back. The zoom double writes what it is told into one shared, locked ZoomSetup that
 * tests read as a copy. Other pieces offer an audio codec that refuses formats, hide a codec by
 * name, read frame numbers out of passing samples, and count sound bytes. PlayThrough runs a
 * finished graph to its end and reports the event code.
 */
#include "GraphDoubles.h"

#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>
#include <filters/OverlayFilter.h>
#include <interfaces/LibraryInterfaces.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CompressionInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/Events.h>
#include <platform/dshow/Transform.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/Renderer.h>
#include <platform/dshow/TransInPlace.h>
#include <platform/dshow/VideoWindowInterfaces.h>

#include <tools/mediagen/MediaFixtures.h>

#include <atomic>
#include <mutex>

namespace tavex::timeline::testing {

namespace {

// Guards g_setup, which filter calls write and tests read, possibly on different threads. The
// counter is atomic and needs no lock.
std::mutex g_lock;
ZoomSetup g_setup;
std::atomic<int> g_made{0};

// Passes RGB frames through untouched; keeps what it is told.
class CZoomDouble final : public CTransInPlaceFilter, public IZoomPIPFilter, public ISetStart
{
public:
    // The last base argument says that the filter does not modify sample data. Each new double
    // clears the shared setup, so LastZoomSetup tells about calls made since the newest one was
    // built; two doubles alive at once write to the same record.
    explicit CZoomDouble(HRESULT* phr) : CTransInPlaceFilter(u"ZoomPIP double", nullptr, CLSID_ZoomFilter, phr, false)
    {
        ++g_made;
        std::lock_guard<std::mutex> lock(g_lock);
        g_setup = ZoomSetup{};
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The two extra interfaces must be answered here, since the base class knows nothing of
        // them. The cast picks the right base subobject, and GetInterface adds the caller's
        // reference.
        if (riid == IID_OF(IZoomPIPFilter))
            return GetInterface(static_cast<IZoomPIPFilter*>(this), ppv);
        if (riid == IID_OF(ISetStart))
            return GetInterface(static_cast<ISetStart*>(this), ppv);
        return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckInputType(const CMediaType* mt) override
    {
        // Only the major type and the format block type are compared; the subtype is not looked
        // at. Video described by FORMAT_VideoInfo2 is refused.
        return mt->majortype == MEDIATYPE_Video && mt->formattype == FORMAT_VideoInfo ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // S_OK makes the base class deliver the sample downstream; S_FALSE would drop it.
    HRESULT Transform(IMediaSample*) override { return S_OK; }

    // Runs f on the shared setup under the lock and returns S_OK, so a setter can record its
    // values and return in one statement. f must not call LastZoomSetup or Keep, because the mutex
    // is not recursive.
    template <typename F> HRESULT Keep(F f)
    {
        std::lock_guard<std::mutex> lock(g_lock);
        f(g_setup);
        return S_OK;
    }
    STDMETHODIMP SetZoomInfoArray(CArray<CZoomInfo>*) override { return S_OK; }
    STDMETHODIMP SetOutputSize(int w, int h, int, int mode) override
    {
        // The third argument is not recorded, so a test cannot check it through ZoomSetup.
        return Keep([&](ZoomSetup& s) { s.width = w, s.height = h, s.mode = mode; });
    }
    STDMETHODIMP AddMovieSizeInfo(int, int, REFERENCE_TIME, REFERENCE_TIME) override
    {
        // Counts calls since the last clear and drops the values: three adds give 3, a clear gives
        // 0, and one more add gives 1.
        return Keep([](ZoomSetup& s) { ++s.movieSizes; });
    }
    STDMETHODIMP SetPIPInfoArray(CArray<CPIPInfo*>*) override { return S_OK; }
    STDMETHODIMP ClearMovieSizeInfo() override
    {
        return Keep([](ZoomSetup& s) { s.movieSizes = 0; });
    }
    STDMETHODIMP SetMovieSizeInfo(CArray<tagMOVIESIZEINFO>*) override { return S_OK; }
    STDMETHODIMP GetMovieSizeInfo(CArray<tagMOVIESIZEINFO>*) override { return S_OK; }
    STDMETHODIMP ClearPIPInfoArray() override { return S_OK; }
    STDMETHODIMP SetBackgroundColor(DWORD argb) override
    {
        return Keep([&](ZoomSetup& s) { s.background = argb; });
    }
    STDMETHODIMP SetZoomEnabled(BOOL on) override
    {
        return Keep([&](ZoomSetup& s) { s.zoomEnabled = on; });
    }
    STDMETHODIMP SetReservedFlag(BOOL) override { return S_OK; }
    STDMETHODIMP SetDisableSlowZooms(BOOL on) override
    {
        return Keep([&](ZoomSetup& s) { s.disableSlowZooms = on; });
    }
    STDMETHODIMP SetShowZoomRects(BOOL) override { return S_OK; }
    STDMETHODIMP SetCameraMainVideo(BOOL) override { return S_OK; }
    STDMETHODIMP SetPIPBackgroundImage(CString) override { return S_OK; }
    STDMETHODIMP SetPIPTracker(CRectTracker*) override { return S_OK; }
    STDMETHODIMP SetShowPIPTracker(BOOL) override { return S_OK; }
    STDMETHODIMP SetCaptionsEnabled(BOOL) override { return S_OK; }
    STDMETHODIMP SetCaptionLineLength(int) override { return S_OK; }
    STDMETHODIMP SetCaptionLayout(int, int, BOOL) override { return S_OK; }
    STDMETHODIMP SetCaptionList(CCaptionList*, CSyncObject*) override { return S_OK; }
    STDMETHODIMP SetRecordLock(CSyncObject*) override { return S_OK; }
    STDMETHODIMP SetCaptionFont(CString) override { return S_OK; }
    STDMETHODIMP SetStart(REFERENCE_TIME t) override
    {
        return Keep([&](ZoomSetup& s) { s.start = t; });
    }
};

// The outer object is ignored, so the double does not support aggregation. As with other CUnknown
// objects, the new filter starts with no references and the caller must take the first.
CUnknown* CreateZoomDouble(LPUNKNOWN, HRESULT* phr)
{
    return new CZoomDouble(phr);
}

// Takes RGB video and drops it; its window only keeps auto-show.
class CRendererDouble final : public CBaseRenderer, public IVideoWindow, public IBasicVideo
{
public:
    CRendererDouble(REFCLSID clsid, HRESULT* phr) : CBaseRenderer(clsid, u"Renderer double", nullptr, phr) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Both interfaces have to be exposed here, as CBaseRenderer does not answer for them.
        if (riid == IID_OF(IVideoWindow))
            return GetInterface(static_cast<IVideoWindow*>(this), ppv);
        if (riid == IID_OF(IBasicVideo))
            return GetInterface(static_cast<IBasicVideo*>(this), ppv);
        return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckMediaType(const CMediaType* mt) override
    {
        return mt->majortype == MEDIATYPE_Video && mt->formattype == FORMAT_VideoInfo ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Nothing is drawn, yet the sample counts as rendered, so the base class goes on with its
    // normal streaming and end-of-stream handling.
    HRESULT DoRenderSample(IMediaSample*) override { return S_OK; }

    // IVideoWindow and IBasicVideo both derive from IDispatch, so these four overrides serve both
    // bases at once.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP put_AutoShow(LONG on) override
    {
        // Stored just as given, without turning it into OATRUE or OAFALSE, so get_AutoShow returns
        // the same number.
        m_autoShow = on;
        return S_OK;
    }
    STDMETHODIMP get_AutoShow(LONG* on) override
    {
        *on = m_autoShow;
        return S_OK;
    }
// Defines an override that returns E_NOTIMPL and leaves output arguments untouched. The whole
// signature is one macro argument, because the commas lie inside its own parentheses.
#define TAVEX_NOT_HERE(sig)                                                                                            \
    STDMETHODIMP sig override                                                                                          \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }
    // Each pure virtual method of the two interfaces needs a body, or the class would be abstract
    // and CreateRenderer could not make it.
    TAVEX_NOT_HERE(put_Caption(BSTR))
    TAVEX_NOT_HERE(get_Caption(BSTR*))
    TAVEX_NOT_HERE(put_WindowStyle(LONG))
    TAVEX_NOT_HERE(get_WindowStyle(LONG*))
    TAVEX_NOT_HERE(put_WindowStyleEx(LONG))
    TAVEX_NOT_HERE(get_WindowStyleEx(LONG*))
    TAVEX_NOT_HERE(put_WindowState(LONG))
    TAVEX_NOT_HERE(get_WindowState(LONG*))
    TAVEX_NOT_HERE(put_BackgroundPalette(LONG))
    TAVEX_NOT_HERE(get_BackgroundPalette(LONG*))
    TAVEX_NOT_HERE(put_Visible(LONG))
    TAVEX_NOT_HERE(get_Visible(LONG*))
    TAVEX_NOT_HERE(put_Left(LONG))
    TAVEX_NOT_HERE(get_Left(LONG*))
    TAVEX_NOT_HERE(put_Width(LONG))
    TAVEX_NOT_HERE(get_Width(LONG*))
    TAVEX_NOT_HERE(put_Top(LONG))
    TAVEX_NOT_HERE(get_Top(LONG*))
    TAVEX_NOT_HERE(put_Height(LONG))
    TAVEX_NOT_HERE(get_Height(LONG*))
    TAVEX_NOT_HERE(put_Owner(OAHWND))
    TAVEX_NOT_HERE(get_Owner(OAHWND*))
    TAVEX_NOT_HERE(put_MessageDrain(OAHWND))
    TAVEX_NOT_HERE(get_MessageDrain(OAHWND*))
    TAVEX_NOT_HERE(get_BorderColor(LONG*))
    TAVEX_NOT_HERE(put_BorderColor(LONG))
    TAVEX_NOT_HERE(get_FullScreenMode(LONG*))
    TAVEX_NOT_HERE(put_FullScreenMode(LONG))
    TAVEX_NOT_HERE(SetWindowForeground(LONG))
    TAVEX_NOT_HERE(NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR))
    TAVEX_NOT_HERE(SetWindowPosition(LONG, LONG, LONG, LONG))
    TAVEX_NOT_HERE(GetWindowPosition(LONG*, LONG*, LONG*, LONG*))
    TAVEX_NOT_HERE(GetMinIdealImageSize(LONG*, LONG*))
    TAVEX_NOT_HERE(GetMaxIdealImageSize(LONG*, LONG*))
    TAVEX_NOT_HERE(GetRestorePosition(LONG*, LONG*, LONG*, LONG*))
    TAVEX_NOT_HERE(HideCursor(LONG))
    TAVEX_NOT_HERE(IsCursorHidden(LONG*))
    TAVEX_NOT_HERE(get_AvgTimePerFrame(REFTIME*))
    TAVEX_NOT_HERE(get_BitRate(LONG*))
    TAVEX_NOT_HERE(get_BitErrorRate(LONG*))
    TAVEX_NOT_HERE(get_VideoWidth(LONG*))
    TAVEX_NOT_HERE(get_VideoHeight(LONG*))
    TAVEX_NOT_HERE(put_SourceLeft(LONG))
    TAVEX_NOT_HERE(get_SourceLeft(LONG*))
    TAVEX_NOT_HERE(put_SourceWidth(LONG))
    TAVEX_NOT_HERE(get_SourceWidth(LONG*))
    TAVEX_NOT_HERE(put_SourceTop(LONG))
    TAVEX_NOT_HERE(get_SourceTop(LONG*))
    TAVEX_NOT_HERE(put_SourceHeight(LONG))
    TAVEX_NOT_HERE(get_SourceHeight(LONG*))
    TAVEX_NOT_HERE(put_DestinationLeft(LONG))
    TAVEX_NOT_HERE(get_DestinationLeft(LONG*))
    TAVEX_NOT_HERE(put_DestinationWidth(LONG))
    TAVEX_NOT_HERE(get_DestinationWidth(LONG*))
    TAVEX_NOT_HERE(put_DestinationTop(LONG))
    TAVEX_NOT_HERE(get_DestinationTop(LONG*))
    TAVEX_NOT_HERE(put_DestinationHeight(LONG))
    TAVEX_NOT_HERE(get_DestinationHeight(LONG*))
    TAVEX_NOT_HERE(SetSourcePosition(LONG, LONG, LONG, LONG))
    TAVEX_NOT_HERE(GetSourcePosition(LONG*, LONG*, LONG*, LONG*))
    TAVEX_NOT_HERE(SetDefaultSourcePosition())
    TAVEX_NOT_HERE(SetDestinationPosition(LONG, LONG, LONG, LONG))
    TAVEX_NOT_HERE(GetDestinationPosition(LONG*, LONG*, LONG*, LONG*))
    TAVEX_NOT_HERE(SetDefaultDestinationPosition())
    TAVEX_NOT_HERE(GetVideoSize(LONG*, LONG*))
    TAVEX_NOT_HERE(GetVideoPaletteEntries(LONG, LONG, LONG*, LONG*))
    TAVEX_NOT_HERE(GetCurrentImage(LONG*, LONG*))
    TAVEX_NOT_HERE(IsUsingDefaultSource())
    TAVEX_NOT_HERE(IsUsingDefaultDestination())
#undef TAVEX_NOT_HERE

private:
    // OATRUE is -1, not 1; this is what get_AutoShow reports until someone sets another value.
    LONG m_autoShow = OATRUE;
};

// The factory signature has no room for a class id, so the id is a template argument. Each id
// gives a separate function whose address fits the class table.
template <const GUID& Clsid> CUnknown* CreateRenderer(LPUNKNOWN, HRESULT* phr)
{
    return new CRendererDouble(Clsid, phr);
}

// An audio codec that takes PCM and cannot make the production's format
// from it: its stream configuration refuses every format.
class CRefusingOutputPin final : public CTransformOutputPin, public IAMStreamConfig
{
public:
    CRefusingOutputPin(CTransformFilter* f, HRESULT* phr) : CTransformOutputPin(u"Refusing out", f, phr, u"Out") {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The pin does offer IAMStreamConfig, so a caller gets as far as SetFormat and meets the
        // refusal there, not at a missing interface.
        if (riid == IID_OF(IAMStreamConfig))
            return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
        return CTransformOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE*) override { return VFW_E_INVALIDMEDIATYPE; }
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE**) override { return E_NOTIMPL; }
    STDMETHODIMP GetNumberOfCapabilities(int*, int*) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return E_NOTIMPL; }
};

// Connects like a normal transform and offers its input type as output, but its output pin turns
// down each format set on it. With takesPcm false it refuses already at the input.
class CRefusingCodec final : public CTransformFilter
{
public:
    CRefusingCodec() : CTransformFilter(u"Refusing codec", nullptr, GUID_NULL) {}
    // The delegated constructor leaves m_takesPcm at its default of true, and the body then
    // overwrites it.
    explicit CRefusingCodec(bool takesPcm) : CRefusingCodec() { m_takesPcm = takesPcm; }
    HRESULT CheckInputType(const CMediaType* mt) override
    {
        return m_takesPcm && mt->majortype == MEDIATYPE_Audio && mt->subtype == MEDIASUBTYPE_PCM
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const CMediaType*, const CMediaType*) override { return S_OK; }
    HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* p) override
    {
        p->cBuffers = 1;
        // Raises small requests and keeps large ones: 4096 becomes 65536, while 200000 stays.
        p->cbBuffer = std::max<LONG>(p->cbBuffer, 65536);
        ALLOCATOR_PROPERTIES got{};
        return a->SetProperties(p, &got);
    }
    HRESULT GetMediaType(int i, CMediaType* mt) override
    {
        // Index 0 offers the connected input's own type; higher indices end the list. The type is
        // meaningful only once the input pin is connected.
        return i > 0 ? VFW_S_NO_MORE_ITEMS : mt->Set(m_pInput->CurrentMediaType());
    }
    HRESULT Transform(IMediaSample*, IMediaSample*) override { return S_OK; }

protected:
    // Puts the refusing pin in place of the ordinary output pin; without this override SetFormat
    // would never be reached.
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override { return new CRefusingOutputPin(this, phr); }

private:
    bool m_takesPcm = true;
};

} // namespace

void ProvideRefusingAudioCodec(bool takesPcm)
{
    // The provider runs after this function has returned, so takesPcm is captured by value here
    // and again in the bind function.
    dshow::SetDeviceCategoryProvider(CLSID_AudioCompressorCategory, [takesPcm] {
        dshow::DeviceEntry entry;
        entry.displayName = QStringLiteral("@device:sw:refusing");
        entry.properties.push_back(
            dshow::DeviceProperty::MakeText(QStringLiteral("FriendlyName"), QStringLiteral("Refusing Codec")));
        entry.bind = [takesPcm](REFIID riid, void** ppv) {
            // Each bind makes a fresh codec. The temporary reference keeps it alive through the
            // query: on success the count goes 1, 2, 1 and the caller owns the last one, while on
            // failure the release deletes the codec.
            auto* codec = new CRefusingCodec(takesPcm);
            codec->NonDelegatingAddRef();
            const HRESULT hr = codec->NonDelegatingQueryInterface(riid, ppv);
            codec->NonDelegatingRelease();
            return hr;
        };
        return std::vector<dshow::DeviceEntry>{entry};
    });
}

void WithdrawAudioCodecs()
{
    // Clears the provider set by ProvideRefusingAudioCodec; a test that sets one should end with
    // this call so that later tests do not find the codec.
    dshow::SetDeviceCategoryProvider(CLSID_AudioCompressorCategory, nullptr);
}

namespace {

// Shared by all CDevEnumWithout objects and read at each enumeration, so setting another name also
// changes what existing enumerators hide.
QString g_withoutName;

class CDevEnumWithout final : public CUnknown, public ICreateDevEnum
{
public:
    CDevEnumWithout() : CUnknown(u"Device enumerator double", nullptr) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(ICreateDevEnum))
            return GetInterface(static_cast<ICreateDevEnum*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD) override
    {
        *monikers = nullptr;
        // Starts from the full device list at the moment of the call. Only the audio compressor
        // category is filtered; other categories come back whole.
        std::vector<dshow::DeviceEntry> entries = dshow::ListDeviceEntries(category);
        if (category == CLSID_AudioCompressorCategory)
            std::erase_if(entries, [](const dshow::DeviceEntry& e) {
                // An entry goes when its FriendlyName matches without regard to case; one that has
                // no such property stays.
                for (const dshow::DeviceProperty& p : e.properties)
                    if (p.name == QLatin1String("FriendlyName") &&
                        p.text.compare(g_withoutName, Qt::CaseInsensitive) == 0)
                        return true;
                return false;
            });
        // S_FALSE with a null enumerator is DirectShow's answer for an empty category. It passes
        // SUCCEEDED, so callers must compare with S_OK before using the pointer.
        if (entries.empty())
            return S_FALSE;
        *monikers = dshow::CreateMonikerEnumerator(std::move(entries));
        return *monikers ? S_OK : E_OUTOFMEMORY;
    }
};

CUnknown* CreateDevEnumWithout(LPUNKNOWN, HRESULT*)
{
    return new CDevEnumWithout();
}

} // namespace

// Sets the hidden name at once but does not register anything; the returned entry takes effect
// when the caller registers it for CLSID_SystemDeviceEnum. The name must be null-terminated
// UTF-16.
dshow::BuiltInClass AudioCompressorsWithout(const char16_t* friendlyName)
{
    g_withoutName = QString::fromUtf16(friendlyName);
    return {CLSID_SystemDeviceEnum, u"Device enumerator double", CreateDevEnumWithout, nullptr};
}

ZoomSetup LastZoomSetup()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // The copy is made while the lock is held, so the fields belong together even if the filter is
    // being set up on another thread.
    return g_setup;
}

// The count never goes down, also not when a double is destroyed; a test should compare values
// taken before and after its step.
int ZoomDoublesMade()
{
    return g_made;
}

namespace {

// Uses the library's own factories except for the zoom filter, whose class id leads to
// CZoomDouble.
std::vector<dshow::BuiltInClass> LibraryClasses()
{
    using namespace tavex::filters;
    return {
        {CLSID_OverlayFilter, u"Plindorex Overlay", CreateOverlayFilter, nullptr},
        {CLSID_ForceColor8, u"Plindorex ForceColor 8", CreateForceColor8, nullptr},
        {CLSID_ForceColor555, u"Plindorex ForceColor 555", CreateForceColor555, nullptr},
        {CLSID_ForceColor565, u"Plindorex ForceColor 565", CreateForceColor565, nullptr},
        {CLSID_ForceColor24, u"Plindorex ForceColor 24", CreateForceColor24, nullptr},
        {CLSID_ForceColor32, u"Plindorex ForceColor 32", CreateForceColor32, nullptr},
        {CLSID_TimeAdjust, u"Plindorex Time Adjust", CreateTimeAdjust, nullptr},
        {CLSID_WaveDest, u"Plindorex Wave Dest", CreateWaveDestFilter, nullptr},
        {CLSID_ImageSource, u"Plindorex Image Source", CreateImageSource, nullptr},
        {CLSID_TitleSource, u"Plindorex Title Source", CreateTitleSource, nullptr},
        {CLSID_ZoomFilter, u"ZoomPIP double", CreateZoomDouble, nullptr},
    };
}

std::vector<dshow::BuiltInClass> RendererClasses()
{
    return {
        {CLSID_VideoMixingRenderer, u"VMR7 double", CreateRenderer<CLSID_VideoMixingRenderer>, nullptr},
        {CLSID_VideoMixingRenderer9, u"VMR9 double", CreateRenderer<CLSID_VideoMixingRenderer9>, nullptr},
        {CLSID_VideoRenderer, u"Video Renderer double", CreateRenderer<CLSID_VideoRenderer>, nullptr},
    };
}

} // namespace

// Registers without keeping what was there before; use CLibraryDoublesScope where the earlier
// state must come back.
void RegisterLibraryFilters()
{
    for (const auto& c : LibraryClasses())
        dshow::RegisterBuiltInClass(c);
}

void RegisterRendererDoubles()
{
    for (const auto& c : RendererClasses())
        dshow::RegisterBuiltInClass(c);
}

// Registers the library classes, and the renderer doubles if asked, after noting for each id what
// was registered before.
CLibraryDoublesScope::CLibraryDoublesScope(bool renderers)
{
    std::vector<dshow::BuiltInClass> classes = LibraryClasses();
    if (renderers)
        for (const auto& c : RendererClasses())
            classes.push_back(c);
    for (const auto& c : classes) {
        Before b{c.clsid, false, {}};
        // The lookup must come before the registration, or the saved entry would be the double
        // itself and the destructor could not bring the earlier one back.
        b.registered = dshow::FindBuiltInClass(c.clsid, &b.entry);
        m_before.push_back(b);
        dshow::RegisterBuiltInClass(c);
    }
}

CLibraryDoublesScope::~CLibraryDoublesScope()
{
    // Ids that had an entry get it back and the others are removed. Going front to back works as
    // long as no id is listed twice: a second note for the same id would hold the double and be
    // restored last.
    for (const Before& b : m_before) {
        if (b.registered)
            dshow::RegisterBuiltInClass(b.entry);
        else
            dshow::UnregisterBuiltInClass(b.clsid);
    }
}

// Called for each sample that passes the grabber; adds one row to the frames, with one number per
// point in the order of m_points.
STDMETHODIMP CFrameNumbers::SampleCB(double, IMediaSample* sample)
{
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // A negative length becomes 0, so the cast cannot turn it into a huge size.
    const auto length = static_cast<std::size_t>(std::max<LONG>(0, sample->GetActualDataLength()));
    std::vector<int> numbers;
    for (auto [x, y] : m_points) {
        // Rows are stored bottom-up with four bytes per pixel and no padding. In a 4 by 3 picture,
        // point (1, 0) lies in the last stored row: (2 * 4 + 1) * 4 = 36.
        const std::size_t at = (std::size_t(m_height - 1 - y) * std::size_t(m_width) + std::size_t(x)) * 4;
        // A point whose three bytes do not fit in the data gives -1, so each row keeps the same
        // number of entries.
        numbers.push_back(
            data && at + 3 <= length ? tavex::mediagen::FrameNumberOf(data[at], data[at + 1], data[at + 2]) : -1);
    }
    // The numbers are worked out before locking, so a reader in Frames waits only for the push.
    std::lock_guard<std::mutex> lock(m_lock);
    m_frames.push_back(std::move(numbers));
    return S_OK;
}

// Returns a copy, so a test may look at the frames while the graph still delivers samples.
std::vector<std::vector<int>> CFrameNumbers::Frames()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames;
}

// Runs the graph until it completes or ms milliseconds pass, and returns the completion event
// code, EC_COMPLETE after a normal end. A missing interface, a failed Run or a timeout gives 0.
LONG PlayThrough(IGraphBuilder* graph, IBaseFilter* grabber, ISampleGrabberCB* callback, LONG ms)
{
    CComQIPtr<ISampleGrabber> tap(grabber);
    CComQIPtr<IMediaControl> control(graph);
    CComQIPtr<IMediaEvent> events(graph);
    if (!tap || !control || !events)
        return 0;
    // Mode 0 selects SampleCB; mode 1 would call BufferCB instead.
    tap->SetCallback(callback, 0);
    // Without a reference clock the renderers do not wait for sample times, so the graph runs as
    // fast as it can.
    CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
    LONG code = 0;
    if (SUCCEEDED(control->Run()) && events->WaitForCompletion(ms, &code) != S_OK)
        code = 0;
    // Stopping comes first so that no sample is on its way when the callback is taken off;
    // clearing it also makes the grabber drop its hold on the callback.
    control->Stop();
    tap->SetCallback(nullptr, 0);
    return code;
}

namespace {

// Swallows audio of whatever subtype under the DirectSound renderer's class id and counts the
// bytes it receives.
class CSoundSink final : public CBaseRenderer
{
public:
    explicit CSoundSink(HRESULT* phr) : CBaseRenderer(CLSID_DSoundRender, u"Sound sink", nullptr, phr) {}
    HRESULT CheckMediaType(const CMediaType* mt) override
    {
        return mt->majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override
    {
        m_bytes += sample->GetActualDataLength();
        return S_OK;
    }
    // Atomic because the streaming thread adds to it while a test may be reading it through the
    // pointer from NewSoundSink.
    std::atomic<long> m_bytes{0};
};

} // namespace

// Returns the sink as a filter and sets *bytes to the counter inside it. That pointer is good only
// while the filter lives, so the caller must keep the returned reference as long as it reads the
// count.
CComPtr<IBaseFilter> NewSoundSink(std::atomic<long>** bytes)
{
    HRESULT hr = S_OK;
    auto* sink = new CSoundSink(&hr);
    CComPtr<IBaseFilter> filter;
    // The object starts with no references. This one protects it during the query, and after the
    // release only the reference in filter remains.
    sink->NonDelegatingAddRef();
    sink->NonDelegatingQueryInterface(IID_OF(IBaseFilter), reinterpret_cast<void**>(&filter));
    sink->NonDelegatingRelease();
    *bytes = &sink->m_bytes;
    return filter;
}

} // namespace tavex::timeline::testing
