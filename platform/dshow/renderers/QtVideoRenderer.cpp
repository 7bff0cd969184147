/*
 * Ends a DirectShow video stream in a Qt widget. Samples pass CheckMediaType and SetMediaType
 * first, then ShowPicture turns each usable one into an upright RGB32 QImage, keeps it as the last
 * picture, hands it to a callback and posts it to the widget. Window and rectangle setters change
 * fields under m_lock and then ask for ApplyWindow, which carries the whole state over to the
 * widget on the GUI thread. Samples may arrive on another thread, so widget work goes through
 * queued calls, and m_lock is released before callbacks or ApplyWindow run.
 */
#include <platform/dshow/renderers/QtVideoRenderer.h>

#include <platform/dshow/MediaGuids.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <cstring>
#include <memory>
#include <new>

// Paints the copy of the picture it was last handed; forwards input to the
// message drain as the renderer window did.
class CVideoPictureWidget : public QWidget
{
public:
    explicit CVideoPictureWidget(QWidget* parent) : QWidget(parent)
    {
        // Promises Qt that every pixel gets painted, so no background is erased first. paintEvent
        // has to keep that promise by filling the whole rectangle before it draws.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("VideoRenderer"));
    }
    // Must run on the GUI thread, which is why ShowPicture posts it as a queued call. The QImage
    // shares its pixels with the renderer, so while the widget holds a picture the renderer can't
    // reuse that buffer.
    void SetPicture(const QImage& picture, const QRect& source, const QRect& destination, bool defaultDestination)
    {
        m_picture = picture;
        m_source = source;
        m_destination = destination;
        m_defaultDestination = defaultDestination;
        // Only schedules a repaint: several pictures arriving before the next paint end in one
        // paint of the newest.
        update();
    }
    // Held in a QPointer, so a drain that gets destroyed reads as null and input goes back to the
    // widget's own handling.
    void SetDrain(QWidget* drain) { m_drain = drain; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Black shows around a destination smaller than the widget, and everywhere until a first
        // picture arrives.
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        // The default destination is read from the widget at each paint, so it follows a resize.
        // The picture is stretched to fill it and the aspect ratio is not kept: 640x480 in an
        // 800x400 widget is scaled by 1.25 across and 0.83 down.
        const QRect target = m_defaultDestination ? rect() : m_destination;
        // An empty source rectangle, as before any format is known, means the whole picture.
        const QRect source = m_source.isValid() ? m_source : m_picture.rect();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture, source);
    }
    bool event(QEvent* e) override
    {
        // A forwarded event stops here and never reaches the widget's own handlers. Without a
        // drain, or for a type Forward doesn't take, normal handling goes on.
        if (m_drain && Forward(e))
            return true;
        return QWidget::event(e);
    }

private:
    // Sends the drain a copy of a mouse, wheel or key event and returns true if it did. The copy
    // is needed because local positions refer to this widget; they are mapped through global
    // coordinates into the drain's own. sendEvent delivers before it returns, so a copy on the
    // stack is enough.
    bool Forward(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            QMouseEvent copy(m->type(), m_drain->mapFromGlobal(m->globalPosition()), m->globalPosition(), m->button(),
                             m->buttons(), m->modifiers());
            QApplication::sendEvent(m_drain, &copy);
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            QWheelEvent copy(m_drain->mapFromGlobal(w->globalPosition()), w->globalPosition(), w->pixelDelta(),
                             w->angleDelta(), w->buttons(), w->modifiers(), w->phase(), w->inverted());
            QApplication::sendEvent(m_drain, &copy);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Keys carry no position, so the copy only needs the key data, including auto-repeat
            // and its count.
            auto* k = static_cast<QKeyEvent*>(e);
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QApplication::sendEvent(m_drain, &copy);
            return true;
        }
        default:
            return false;
        }
    }

    QImage m_picture;
    QRect m_source, m_destination;
    bool m_defaultDestination = true;
    QPointer<QWidget> m_drain;
};

namespace {

// GUID_NULL as the subtype stands for any subtype here; CheckMediaType is what narrows it to RGB32
// and RGB24.
const AMOVIESETUP_MEDIATYPE kVideoType = {&MEDIATYPE_Video, &GUID_NULL};
// The flags say, in order: the pin's input is rendered, it is not an output, the filter can't have
// zero of them, and it can't have many.
const AMOVIESETUP_PIN kPins[] = {{u"Input", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kVideoType}};
// Never chosen by intelligent connection: graphs add the renderer by id
// first, and rendering then uses the one in the graph.
AMOVIESETUP_FILTER kVideoRendererSetup = {&CLSID_VideoRenderer, u"Video Renderer", MERIT_DO_NOT_USE, 1, kPins};
AMOVIESETUP_FILTER kVmr7Setup = {&CLSID_VideoMixingRenderer, u"Video Mixing Renderer", MERIT_DO_NOT_USE, 1, kPins};
AMOVIESETUP_FILTER kVmr9Setup = {&CLSID_VideoMixingRenderer9, u"Video Mixing Renderer 9", MERIT_DO_NOT_USE, 1, kPins};

// False also when there is no application object, so callers must be ready for neither thread nor
// event loop.
bool OnGui()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Stores a getter's result, or returns E_POINTER for a null target. Callers name T outright
// because arguments such as 0 or nullptr would not deduce to the same type as the pointer.
template <class T> HRESULT Out(T* p, T value)
{
    if (!p)
        return E_POINTER;
    *p = value;
    return S_OK;
}

} // namespace

// All three filter kinds share this class and the same name; m_clsid is what later tells them
// apart in GetSetupData and NonDelegatingQueryInterface.
CQtVideoRenderer::CQtVideoRenderer(REFCLSID clsid, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseVideoRenderer(clsid, u"Video Renderer", pUnk, phr), m_clsid(clsid)
{
}

// The last reference may go on any thread, but a widget may only be destroyed on its own, so
// elsewhere the deletion is left to the event loop. The QPointer is already null if the owner
// window has deleted its child.
CQtVideoRenderer::~CQtVideoRenderer()
{
    QPointer<CVideoPictureWidget> widget = m_widget;
    if (!widget)
        return;
    if (OnGui())
        delete widget.data();
    else
        widget->deleteLater();
}

// Like the two creators below, returns null when memory runs out instead of throwing, so the
// caller has to check the result as well as phr.
CUnknown* CQtVideoRenderer::CreateVmr7(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CQtVideoRenderer(CLSID_VideoMixingRenderer, pUnk, phr);
}
CUnknown* CQtVideoRenderer::CreateVmr9(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CQtVideoRenderer(CLSID_VideoMixingRenderer9, pUnk, phr);
}
CUnknown* CQtVideoRenderer::CreateVideoRenderer(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CQtVideoRenderer(CLSID_VideoRenderer, pUnk, phr);
}

// An id other than the two mixing renderers gets the plain video renderer's data.
const AMOVIESETUP_FILTER* CQtVideoRenderer::SetupData(REFCLSID clsid)
{
    if (clsid == CLSID_VideoMixingRenderer)
        return &kVmr7Setup;
    if (clsid == CLSID_VideoMixingRenderer9)
        return &kVmr9Setup;
    return &kVideoRendererSetup;
}

LPAMOVIESETUP_FILTER CQtVideoRenderer::GetSetupData()
{
    // The cast is sound because the setup structures are themselves declared non-const; only
    // SetupData's return type adds the const.
    return const_cast<LPAMOVIESETUP_FILTER>(SetupData(m_clsid));
}

STDMETHODIMP CQtVideoRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(IVideoWindow))
        return GetInterface(static_cast<IVideoWindow*>(this), ppv);
    if (riid == __uuidof(IBasicVideo))
        return GetInterface(static_cast<IBasicVideo*>(this), ppv);
    if (riid == __uuidof(IQtVideoRenderer))
        return GetInterface(static_cast<IQtVideoRenderer*>(this), ppv);
    // Only the filter created as CLSID_VideoMixingRenderer offers this interface. The other two
    // kinds pass the request to the base class, though the class implements it for all.
    if (riid == __uuidof(IVMRFilterConfig) && m_clsid == CLSID_VideoMixingRenderer)
        return GetInterface(static_cast<IVMRFilterConfig*>(this), ppv);
    return CBaseVideoRenderer::NonDelegatingQueryInterface(riid, ppv);
}

// ---- the stream ----

HRESULT CQtVideoRenderer::CheckMediaType(const CMediaType* pmt)
{
    // The size and pointer tests come before the cast below, which reads the format block as a
    // VIDEOINFOHEADER.
    if (!pmt || pmt->majortype != MEDIATYPE_Video || pmt->formattype != FORMAT_VideoInfo ||
        pmt->cbFormat < sizeof(VIDEOINFOHEADER) || !pmt->pbFormat)
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (pmt->subtype != MEDIASUBTYPE_RGB32 && pmt->subtype != MEDIASUBTYPE_RGB24)
        return VFW_E_TYPE_NOT_ACCEPTED;
    const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat)->bmiHeader;
    // A negative height is allowed and means top-down rows. The limit of 16384 keeps a 32-bit
    // picture at 16384 * 4 * 16384 = 1 GiB, so the byte counts in GetCurrentImage still fit a
    // LONG.
    if (bih.biWidth <= 0 || bih.biHeight == 0 || bih.biWidth > 16384 || std::abs(bih.biHeight) > 16384)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

// Relies on CheckMediaType having accepted the type, as the format block is read without further
// tests.
HRESULT CQtVideoRenderer::SetMediaType(const CMediaType* pmt)
{
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat);
    std::lock_guard<std::mutex> lock(m_lock);
    m_width = vih->bmiHeader.biWidth;
    m_height = std::abs(vih->bmiHeader.biHeight);
    // In a DIB a positive height means the bottom row comes first. The sign is kept here as a
    // flag, so m_height is a plain size: -480 gives 480 and false.
    m_bottomUp = vih->bmiHeader.biHeight > 0;
    m_bitCount = pmt->subtype == MEDIASUBTYPE_RGB32 ? 32 : 24;
    m_avgTimePerFrame = vih->AvgTimePerFrame;
    // A default source follows the new picture size; one set by the caller stays as it was.
    if (m_defaultSource)
        m_source = QRect(0, 0, m_width, m_height);
    return S_OK;
}

// Converts one sample, keeps it as the last picture and passes it on. `drawn` is true for a
// picture shown in running time and false for the first one of a paused graph; it picks the
// callback and whether a stream time is worked out. Samples without data or too short for the
// format are dropped silently.
void CQtVideoRenderer::ShowPicture(IMediaSample* sample, bool drawn)
{
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    const int width = m_width, height = m_height, bits = m_bitCount;
    // DIB rows are padded to a multiple of 4 bytes. A 24-bit row 3 pixels wide has 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes for 9 bytes of pixels.
    const qsizetype stride = ((static_cast<qsizetype>(width) * bits + 31) / 32) * 4;
    // Copying starts only if the sample holds all rows at this stride; otherwise the loops below
    // would read past its data.
    if (width <= 0 || sample->GetActualDataLength() < stride * height)
        return;
    QImage picture;
    if (bits == 32) {
        // Into the picture before last when no one holds it any more: a
        // buffer of this size is new memory to fault in every time.
        picture = std::move(m_spare);
        // isDetached is false while a widget, a callback or a GetLastPicture caller still shares
        // the pixels. Writing into them would change a picture someone else is using, so a new one
        // is made, as also after a change of size.
        if (picture.width() != width || picture.height() != height || picture.format() != QImage::Format_RGB32 ||
            !picture.isDetached())
            picture = QImage(width, height, QImage::Format_RGB32);
        if (picture.isNull())
            return;
        // One pass both copies and turns bottom-up rows the right way up;
        // a large picture's rows are shared among a few threads.
        m_rows.Copy(data, stride, picture.bits(), picture.bytesPerLine(), height, std::size_t(width) * 4, m_bottomUp);
    } else {
        // The view only wraps the sample's memory, which is the sample's to reuse later.
        // Converting from BGR888 to RGB32 always makes new pixels, so the kept picture doesn't
        // depend on the sample.
        const QImage view(data, width, height, stride, QImage::Format_BGR888);
        picture = (m_bottomUp ? view.mirrored(false, true) : view).convertToFormat(QImage::Format_RGB32);
    }
    // The order matters: the former picture becomes the spare before the new one takes its place.
    // It can be reused at the next sample if the widget has moved on by then.
    m_spare = std::move(m_picture);
    m_picture = picture;
    // Callbacks and rectangles are copied under the lock so they stay consistent with this picture
    // after it is released.
    FrameCallback callback = drawn ? m_callback : m_pausedCallback;
    QPointer<CVideoPictureWidget> widget = m_widget;
    const QRect source = m_source, destination = m_destination;
    const bool defaultDestination = m_defaultDestination;
    // The callback must run unlocked: it may call GetLastPicture or a setter, and m_lock can't be
    // taken twice by one thread.
    lock.unlock();

    if (callback) {
        // A stream time of -1 tells the callback there is none: the picture is a paused one or the
        // graph has no clock. Otherwise it is the clock less the start time, in 100 ns units:
        // 5000000 - 3000000 = 2000000, or 0.2 s into the run.
        REFERENCE_TIME start = 0, end = 0, stream = -1;
        sample->GetTime(&start, &end);
        REFERENCE_TIME now = 0;
        if (drawn && m_pClock && SUCCEEDED(m_pClock->GetTime(&now)))
            stream = now - m_tStart.m_time;
        callback(start, stream, picture);
    }
    // The widget may be destroyed before the queued call runs, so the lambda holds a QPointer and
    // tests it again on the GUI thread.
    if (widget)
        QMetaObject::invokeMethod(
            widget.data(),
            [widget, picture, source, destination, defaultDestination] {
                if (widget)
                    widget->SetPicture(picture, source, destination, defaultDestination);
            },
            Qt::QueuedConnection);
}

HRESULT CQtVideoRenderer::DoRenderSample(IMediaSample* pMediaSample)
{
    if (!pMediaSample)
        return E_POINTER;
    ShowPicture(pMediaSample, true);
    // Succeeds even if ShowPicture dropped the sample, so one unusable sample doesn't stop the
    // stream.
    return S_OK;
}

HRESULT CQtVideoRenderer::OnReceiveFirstSample(IMediaSample* pMediaSample)
{
    // A paused graph shows its first picture.
    if (pMediaSample)
        ShowPicture(pMediaSample, false);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Auto-show needs an owner, since without one no widget gets created. It only ever turns
        // visibility on.
        if (m_autoShow == OATRUE && m_owner)
            m_visible = OATRUE;
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::Run(REFERENCE_TIME StartTime)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_autoShow == OATRUE && m_owner)
            m_visible = OATRUE;
    }
    // Asked for before the base class starts the run, so the window is on its way up before
    // pictures are due.
    OnGuiThread([this] { ApplyWindow(); });
    return CBaseVideoRenderer::Run(StartTime);
}

// ---- the widget ----

void CQtVideoRenderer::OnGuiThread(std::function<void()> work)
{
    if (OnGui()) {
        work();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // A reference rides with the call and goes with it, run or dropped.
    AddRef();
    // The shared_ptr turns the reference just taken into one Release when the last copy of the
    // lambda goes. That Release may be the final one and destroy the renderer on the GUI thread.
    std::shared_ptr<CQtVideoRenderer> held(this, [](CQtVideoRenderer* r) { r->Release(); });
    QMetaObject::invokeMethod(
        app, [held, work] { work(); }, Qt::QueuedConnection);
}

// Brings the widget in line with the fields. Runs on the GUI thread only and can be repeated
// freely, since it sets the full state each time. The widget is created here on the first call
// that finds an owner.
void CQtVideoRenderer::ApplyWindow()
{
    std::unique_lock<std::mutex> lock(m_lock);
    QWidget* owner = m_owner.data();
    if (!owner && !m_widget)
        return;
    if (!m_widget && owner)
        m_widget = new CVideoPictureWidget(owner);
    CVideoPictureWidget* widget = m_widget.data();
    // Flags count as set only when equal to OATRUE, which is -1; a stored 1 reads as off.
    const bool fullScreen = m_fullScreen == OATRUE;
    const bool visible = m_visible == OATRUE;
    const QRect windowRect = m_windowRect;
    QImage picture = m_picture;
    const QRect source = m_source, destination = m_destination;
    const bool defaultDestination = m_defaultDestination;
    QWidget* drain = m_drain.data();
    // Released before any widget call: showing or resizing can deliver events at once, and a
    // handler that calls back into the renderer would block on m_lock.
    lock.unlock();

    widget->SetDrain(drain);
    widget->SetPicture(picture, source, destination, defaultDestination);
    // Full screen needs a top-level window, so the widget leaves its owner. It takes the owner's
    // screen, so the picture appears on the display the owner is on, and it is shown whatever
    // m_visible says.
    if (fullScreen) {
        if (widget->parentWidget())
            widget->setParent(nullptr);
        // Without a window manager the full-screen state alone moves nothing.
        if (QScreen* screen = owner ? owner->screen() : widget->screen())
            widget->setGeometry(screen->geometry());
        widget->showFullScreen();
        return;
    }
    // Coming back from full screen, or after a change of owner. setParent hides the widget, which
    // the setVisible at the end makes good.
    if (widget->parentWidget() != owner)
        widget->setParent(owner);
    // Done before the last two calls, because showNormal shows the widget and may restore an older
    // size; geometry and visibility then get the final word.
    if (widget->isFullScreen())
        widget->showNormal();
    widget->setGeometry(windowRect);
    widget->setVisible(visible);
}

// Null until ApplyWindow has created the widget, and again once it has been destroyed. The
// renderer or the owner window keeps ownership, and the pointer is for use on the GUI thread.
STDMETHODIMP_(QWidget*) CQtVideoRenderer::GetVideoWidget()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_widget.data();
}

STDMETHODIMP CQtVideoRenderer::SetFrameCallback(FrameCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = std::move(callback);
    return S_OK;
}

// This callback gets the first picture of a paused graph, with a stream time of -1; the one above
// gets pictures drawn while running.
STDMETHODIMP CQtVideoRenderer::SetPausedFrameCallback(FrameCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pausedCallback = std::move(callback);
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetLastPicture(QImage* picture)
{
    if (!picture)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *picture = m_picture;
    // Without a picture the caller gets a null image and S_FALSE, which SUCCEEDED still takes as
    // success. The image shares its pixels, and holding it keeps that buffer from being written
    // again.
    return m_picture.isNull() ? S_FALSE : S_OK;
}

// ---- IVideoWindow ----

STDMETHODIMP CQtVideoRenderer::GetTypeInfoCount(UINT* pctinfo)
{
    // Zero means no type information, so these interfaces are called directly and not by name
    // through IDispatch.
    return Out<UINT>(pctinfo, 0);
}

STDMETHODIMP CQtVideoRenderer::get_Caption(BSTR* strCaption)
{
    // A null BSTR is by convention an empty string, so callers may treat the result as a caption
    // without text.
    return Out<BSTR>(strCaption, nullptr);
}

// Defines a put and get pair for one LONG field. The inner braces end the lock before OnGuiThread:
// on the GUI thread ApplyWindow runs at once and takes m_lock itself, so holding it would
// deadlock. The other setters follow the same pattern.
#define TAVEX_WINDOW_VALUE(Name, member)                                                                               \
    STDMETHODIMP CQtVideoRenderer::put_##Name(LONG value)                                                              \
    {                                                                                                                  \
        {                                                                                                              \
            std::lock_guard<std::mutex> lock(m_lock);                                                                  \
            member = value;                                                                                            \
        }                                                                                                              \
        OnGuiThread([this] { ApplyWindow(); });                                                                        \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    STDMETHODIMP CQtVideoRenderer::get_##Name(LONG* value)                                                             \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_lock);                                                                      \
        return Out<LONG>(value, member);                                                                               \
    }

// ApplyWindow acts on Visible and FullScreenMode; AutoShow takes effect in Run and
// OnReceiveFirstSample. The others are stored and handed back without changing the widget there.
TAVEX_WINDOW_VALUE(WindowStyle, m_style)
TAVEX_WINDOW_VALUE(WindowStyleEx, m_styleEx)
TAVEX_WINDOW_VALUE(AutoShow, m_autoShow)
TAVEX_WINDOW_VALUE(WindowState, m_windowState)
TAVEX_WINDOW_VALUE(Visible, m_visible)
TAVEX_WINDOW_VALUE(FullScreenMode, m_fullScreen)
TAVEX_WINDOW_VALUE(BorderColor, m_borderColor)
#undef TAVEX_WINDOW_VALUE

STDMETHODIMP CQtVideoRenderer::get_BackgroundPalette(LONG* p)
{
    return Out<LONG>(p, OAFALSE);
}

// Like the macro above, but for one side of m_windowRect: `set` is a statement that changes it and
// `expr` reads it back.
#define TAVEX_WINDOW_EDGE(Name, expr, set)                                                                             \
    STDMETHODIMP CQtVideoRenderer::put_##Name(LONG value)                                                              \
    {                                                                                                                  \
        {                                                                                                              \
            std::lock_guard<std::mutex> lock(m_lock);                                                                  \
            set;                                                                                                       \
        }                                                                                                              \
        OnGuiThread([this] { ApplyWindow(); });                                                                        \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    STDMETHODIMP CQtVideoRenderer::get_##Name(LONG* value)                                                             \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_lock);                                                                      \
        return Out<LONG>(value, expr);                                                                                 \
    }

// Left and Top use the move functions, which keep the size, as setLeft would keep the right edge
// instead. With a 100x50 window at 10,20, put_Left(30) gives 100x50 at 30,20.
TAVEX_WINDOW_EDGE(Left, m_windowRect.left(), m_windowRect.moveLeft(value))
TAVEX_WINDOW_EDGE(Top, m_windowRect.top(), m_windowRect.moveTop(value))
TAVEX_WINDOW_EDGE(Width, m_windowRect.width(), m_windowRect.setWidth(value))
TAVEX_WINDOW_EDGE(Height, m_windowRect.height(), m_windowRect.setHeight(value))
#undef TAVEX_WINDOW_EDGE

STDMETHODIMP CQtVideoRenderer::put_Owner(OAHWND Owner)
{
    QPointer<CVideoPictureWidget> dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Window handles here are QWidget pointers carried in an OAHWND.
        m_owner = reinterpret_cast<QWidget*>(Owner);
        // Clearing the owner gives up the widget; a change to another owner keeps it, and
        // ApplyWindow moves it over.
        if (!Owner) {
            dropped = m_widget;
            m_widget = nullptr;
        }
    }
    if (dropped)
        OnGuiThread([dropped] { delete dropped.data(); });
    // The deletion was asked for first, and m_widget is already null. With owner and widget both
    // gone, ApplyWindow returns without doing anything.
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::get_Owner(OAHWND* Owner)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return Out<OAHWND>(Owner, reinterpret_cast<OAHWND>(m_owner.data()));
}

STDMETHODIMP CQtVideoRenderer::put_MessageDrain(OAHWND Drain)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A drain of 0 ends the forwarding once ApplyWindow has passed it to the widget.
        m_drain = reinterpret_cast<QWidget*>(Drain);
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::get_MessageDrain(OAHWND* Drain)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return Out<OAHWND>(Drain, reinterpret_cast<OAHWND>(m_drain.data()));
}

STDMETHODIMP CQtVideoRenderer::SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height)
{
    // Zero is allowed, unlike in SetDestinationPosition, which needs a size of at least 1.
    if (Width < 0 || Height < 0)
        return E_INVALIDARG;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_windowRect = QRect(Left, Top, Width, Height);
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight)
{
    // All four pointers are tested before any is written, so a failed call leaves the caller's
    // values alone.
    if (!pLeft || !pTop || !pWidth || !pHeight)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *pLeft = m_windowRect.left();
    *pTop = m_windowRect.top();
    *pWidth = m_windowRect.width();
    *pHeight = m_windowRect.height();
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetRestorePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight)
{
    // No separate restore rectangle is kept, so the current one is the answer, in full screen too.
    return GetWindowPosition(pLeft, pTop, pWidth, pHeight);
}

STDMETHODIMP CQtVideoRenderer::GetMinIdealImageSize(LONG* pWidth, LONG* pHeight)
{
    // The smallest and largest ideal sizes are both the picture's own size.
    return GetVideoSize(pWidth, pHeight);
}

STDMETHODIMP CQtVideoRenderer::GetMaxIdealImageSize(LONG* pWidth, LONG* pHeight)
{
    return GetVideoSize(pWidth, pHeight);
}

STDMETHODIMP CQtVideoRenderer::IsCursorHidden(LONG* CursorHidden)
{
    return Out<LONG>(CursorHidden, OAFALSE);
}

// ---- IBasicVideo ----

STDMETHODIMP CQtVideoRenderer::get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A width of 0 means no format has been set yet.
    if (!m_width)
        return VFW_E_NOT_CONNECTED;
    // From 100 ns units to seconds: 400000 becomes 0.04, which is 25 pictures a second.
    return Out<REFTIME>(pAvgTimePerFrame, static_cast<double>(m_avgTimePerFrame) / 10000000.0);
}

STDMETHODIMP CQtVideoRenderer::get_BitRate(LONG* pBitRate)
{
    return Out<LONG>(pBitRate, 0);
}

STDMETHODIMP CQtVideoRenderer::get_BitErrorRate(LONG* pBitErrorRate)
{
    return Out<LONG>(pBitErrorRate, 0);
}

STDMETHODIMP CQtVideoRenderer::GetVideoSize(LONG* pWidth, LONG* pHeight)
{
    if (!pWidth || !pHeight)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_width)
        return VFW_E_NOT_CONNECTED;
    *pWidth = m_width;
    *pHeight = m_height;
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::get_VideoWidth(LONG* pVideoWidth)
{
    // GetVideoSize refuses null pointers, so the unwanted half needs somewhere to go. That test
    // also covers a null pVideoWidth.
    LONG height = 0;
    return GetVideoSize(pVideoWidth, &height);
}

STDMETHODIMP CQtVideoRenderer::get_VideoHeight(LONG* pVideoHeight)
{
    LONG width = 0;
    return GetVideoSize(&width, pVideoHeight);
}

namespace {
// Wants a rectangle that isn't empty and lies inside the picture; a maximum width of 0 or less
// means the size isn't known and skips the upper limits. Left plus width is used because
// QRect::right() is one less. In a 640-wide picture, left 320 with width 320 gives 640 and passes,
// and 321 fails.
bool ValidRect(const QRect& r, int maxWidth, int maxHeight)
{
    return r.left() >= 0 && r.top() >= 0 && r.width() > 0 && r.height() > 0 &&
           (maxWidth <= 0 || (r.left() + r.width() <= maxWidth && r.top() + r.height() <= maxHeight));
}
} // namespace

STDMETHODIMP CQtVideoRenderer::SetSourcePosition(LONG Left, LONG Top, LONG Width, LONG Height)
{
    const QRect r(Left, Top, Width, Height);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Tested under the lock, so the picture size can't change between the test and the store.
        if (!ValidRect(r, m_width, m_height))
            return E_INVALIDARG;
        m_source = r;
        // Naming the whole picture is the same as asking for the default, so the source will again
        // follow a later change of format.
        m_defaultSource = r == QRect(0, 0, m_width, m_height);
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetSourcePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight)
{
    if (!pLeft || !pTop || !pWidth || !pHeight)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    // Computed from the current size, so it is 0x0 before a format is set.
    const QRect r = m_defaultSource ? QRect(0, 0, m_width, m_height) : m_source;
    *pLeft = r.left();
    *pTop = r.top();
    *pWidth = r.width();
    *pHeight = r.height();
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::SetDefaultSourcePosition()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_defaultSource = true;
        m_source = QRect(0, 0, m_width, m_height);
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::SetDestinationPosition(LONG Left, LONG Top, LONG Width, LONG Height)
{
    if (Width <= 0 || Height <= 0)
        return E_INVALIDARG;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The rectangle is relative to the widget and may reach outside it. Even one that matches
        // the window turns the default off, so it no longer follows a resize.
        m_destination = QRect(Left, Top, Width, Height);
        m_defaultDestination = false;
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetDestinationPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight)
{
    if (!pLeft || !pTop || !pWidth || !pHeight)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    // The default covers the window, so it starts at 0,0 whatever the window's own position.
    const QRect r = m_defaultDestination ? QRect(0, 0, m_windowRect.width(), m_windowRect.height()) : m_destination;
    *pLeft = r.left();
    *pTop = r.top();
    *pWidth = r.width();
    *pHeight = r.height();
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::SetDefaultDestinationPosition()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // m_destination keeps its old value, which is ignored while the default is on.
        m_defaultDestination = true;
    }
    OnGuiThread([this] { ApplyWindow(); });
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::IsUsingDefaultSource()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_defaultSource ? S_OK : S_FALSE;
}

STDMETHODIMP CQtVideoRenderer::IsUsingDefaultDestination()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_defaultDestination ? S_OK : S_FALSE;
}

// Each edge is set by reading the whole rectangle, changing one number and passing it to the full
// setter, which does the range checks and asks for the update. Get and Set each take m_lock
// themselves, so it must not be held here.
#define TAVEX_RECT_EDGE(Which, Edge, getter, setter)                                                                   \
    STDMETHODIMP CQtVideoRenderer::put_##Which##Edge(LONG v)                                                           \
    {                                                                                                                  \
        LONG l = 0, t = 0, w = 0, h = 0;                                                                               \
        Get##Which##Position(&l, &t, &w, &h);                                                                          \
        setter;                                                                                                        \
        return Set##Which##Position(l, t, w, h);                                                                       \
    }                                                                                                                  \
    STDMETHODIMP CQtVideoRenderer::get_##Which##Edge(LONG* v)                                                          \
    {                                                                                                                  \
        if (!v)                                                                                                        \
            return E_POINTER;                                                                                          \
        LONG l = 0, t = 0, w = 0, h = 0;                                                                               \
        Get##Which##Position(&l, &t, &w, &h);                                                                          \
        *v = getter;                                                                                                   \
        return S_OK;                                                                                                   \
    }

// Order matters to callers moving a source. From 0,0 640x480 in a picture of that size, a left of
// 10 gives 10 + 640 = 650 and is refused until the width is 630 or less. Setting any destination
// edge turns a default destination into a fixed one.
TAVEX_RECT_EDGE(Source, Left, l, l = v)
TAVEX_RECT_EDGE(Source, Top, t, t = v)
TAVEX_RECT_EDGE(Source, Width, w, w = v)
TAVEX_RECT_EDGE(Source, Height, h, h = v)
TAVEX_RECT_EDGE(Destination, Left, l, l = v)
TAVEX_RECT_EDGE(Destination, Top, t, t = v)
TAVEX_RECT_EDGE(Destination, Width, w, w = v)
TAVEX_RECT_EDGE(Destination, Height, h, h = v)
#undef TAVEX_RECT_EDGE

STDMETHODIMP CQtVideoRenderer::GetCurrentImage(LONG* pBufferSize, LONG* pDIBImage)
{
    if (!pBufferSize)
        return E_POINTER;
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Shares the pixels instead of copying them under the lock. The extra reference also keeps
        // ShowPicture from reusing this buffer during the copy below.
        picture = m_picture;
    }
    if (picture.isNull())
        return E_UNEXPECTED;
    const LONG rowBytes = picture.width() * 4;
    // For 640x480 that is 40 + 2560 * 480 = 1228840 bytes. Rows of 4-byte pixels need no padding.
    const LONG needed = static_cast<LONG>(sizeof(BITMAPINFOHEADER)) + rowBytes * picture.height();
    if (!pDIBImage) {
        *pBufferSize = needed;
        return S_OK;
    }
    if (*pBufferSize < needed)
        return E_OUTOFMEMORY;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(bih);
    bih.biWidth = picture.width();
    // Positive, which marks the rows as bottom-up; the loop below has to write them in that order.
    bih.biHeight = picture.height();
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biSizeImage = static_cast<DWORD>(rowBytes * picture.height());
    auto* out = reinterpret_cast<BYTE*>(pDIBImage);
    std::memcpy(out, &bih, sizeof(bih));
    out += sizeof(bih);
    // The kept picture is upright, so its last row goes out first. constScanLine reads without
    // making a private copy of the shared pixels, as scanLine would.
    for (int y = picture.height() - 1; y >= 0; --y, out += rowBytes)
        std::memcpy(out, picture.constScanLine(y), static_cast<size_t>(rowBytes));
    return S_OK;
}

// ---- IVMRFilterConfig ----

STDMETHODIMP CQtVideoRenderer::SetNumberOfStreams(DWORD dwMaxStreams)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_streams = dwMaxStreams;
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetNumberOfStreams(DWORD* pdwMaxStreams)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return Out<DWORD>(pdwMaxStreams, m_streams);
}

STDMETHODIMP CQtVideoRenderer::SetRenderingPrefs(DWORD dwRenderFlags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_renderPrefs = dwRenderFlags;
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetRenderingPrefs(DWORD* pdwRenderFlags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return Out<DWORD>(pdwRenderFlags, m_renderPrefs);
}

STDMETHODIMP CQtVideoRenderer::SetRenderingMode(DWORD Mode)
{
    // Exactly one of the three modes is accepted; a combination of them is refused and leaves the
    // stored mode unchanged.
    if (Mode != VMRMode_Windowed && Mode != VMRMode_Windowless && Mode != VMRMode_Renderless)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_lock);
    m_renderMode = Mode;
    return S_OK;
}

STDMETHODIMP CQtVideoRenderer::GetRenderingMode(DWORD* pMode)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return Out<DWORD>(pMode, m_renderMode);
}
