// The video renderer: one class served under the VMR-7, VMR-9 and Video
// Renderer ids. It takes RGB32 and RGB24 pictures, keeps the newest, and
// paints it into a child widget of its owner (IVideoWindow: owner, style,
// auto show, position, visibility, full screen, message drain) scaled from
// the source to the destination rectangle (IBasicVideo). Under the VMR-7 id
// IVMRFilterConfig keeps the rendering preference it is given.
// Tests: tests/test_qt_video_renderer.cpp.
#pragma once

#include <platform/dshow/VideoRenderer.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/Processors.h>
#include <platform/dshow/VmrInterfaces.h>
#include <platform/dshow/renderers/RowCopier.h>

#include <QImage>
#include <QPointer>
#include <QRect>

#include <functional>
#include <mutex>

class QWidget;

// What tests, the benchmark and the windows read of the renderer.
struct IQtVideoRenderer : IUnknown {
    // Called on the streaming thread for each picture drawn, with its start
    // time and the graph's stream time when it was drawn.
    using FrameCallback = std::function<void(REFERENCE_TIME start, REFERENCE_TIME streamTime, const QImage& picture)>;
    STDMETHOD(SetFrameCallback)(FrameCallback callback) PURE;
    // Called on the streaming thread for the picture a pause shows (the
    // sample that completes it), with its start time and -1.
    STDMETHOD(SetPausedFrameCallback)(FrameCallback callback) PURE;
    // A copy of the newest picture (null before the first).
    STDMETHOD(GetLastPicture)(QImage* picture) PURE;
    // The widget that shows the picture, once an owner was given.
    STDMETHOD_(QWidget*, GetVideoWidget)() PURE;
};
TAVEX_DEFINE_IID(IQtVideoRenderer, "6A1C40E2-31B4-4E0B-9C51-2B7F5D8E0A11");

class CVideoPictureWidget;

class CQtVideoRenderer : public CBaseVideoRenderer,
                         public IVideoWindow,
                         public IBasicVideo,
                         public IVMRFilterConfig,
                         public IQtVideoRenderer
{
public:
    CQtVideoRenderer(REFCLSID clsid, LPUNKNOWN pUnk, HRESULT* phr);
    ~CQtVideoRenderer() override;

    static CUnknown* CreateVmr7(LPUNKNOWN pUnk, HRESULT* phr);
    static CUnknown* CreateVmr9(LPUNKNOWN pUnk, HRESULT* phr);
    static CUnknown* CreateVideoRenderer(LPUNKNOWN pUnk, HRESULT* phr);
    static const AMOVIESETUP_FILTER* SetupData(REFCLSID clsid);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    LPAMOVIESETUP_FILTER GetSetupData() override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pMediaSample) override;
    HRESULT OnReceiveFirstSample(IMediaSample* pMediaSample) override;
    STDMETHODIMP Run(REFERENCE_TIME StartTime) override;

    // IDispatch: not scriptable.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IVideoWindow
    STDMETHODIMP put_Caption(BSTR) override { return S_OK; }
    STDMETHODIMP get_Caption(BSTR* strCaption) override;
    STDMETHODIMP put_WindowStyle(LONG WindowStyle) override;
    STDMETHODIMP get_WindowStyle(LONG* WindowStyle) override;
    STDMETHODIMP put_WindowStyleEx(LONG WindowStyleEx) override;
    STDMETHODIMP get_WindowStyleEx(LONG* WindowStyleEx) override;
    STDMETHODIMP put_AutoShow(LONG AutoShow) override;
    STDMETHODIMP get_AutoShow(LONG* AutoShow) override;
    STDMETHODIMP put_WindowState(LONG WindowState) override;
    STDMETHODIMP get_WindowState(LONG* WindowState) override;
    STDMETHODIMP put_BackgroundPalette(LONG) override { return S_OK; }
    STDMETHODIMP get_BackgroundPalette(LONG* p) override;
    STDMETHODIMP put_Visible(LONG Visible) override;
    STDMETHODIMP get_Visible(LONG* pVisible) override;
    STDMETHODIMP put_Left(LONG Left) override;
    STDMETHODIMP get_Left(LONG* pLeft) override;
    STDMETHODIMP put_Width(LONG Width) override;
    STDMETHODIMP get_Width(LONG* pWidth) override;
    STDMETHODIMP put_Top(LONG Top) override;
    STDMETHODIMP get_Top(LONG* pTop) override;
    STDMETHODIMP put_Height(LONG Height) override;
    STDMETHODIMP get_Height(LONG* pHeight) override;
    STDMETHODIMP put_Owner(OAHWND Owner) override;
    STDMETHODIMP get_Owner(OAHWND* Owner) override;
    STDMETHODIMP put_MessageDrain(OAHWND Drain) override;
    STDMETHODIMP get_MessageDrain(OAHWND* Drain) override;
    STDMETHODIMP get_BorderColor(LONG* Color) override;
    STDMETHODIMP put_BorderColor(LONG Color) override;
    STDMETHODIMP get_FullScreenMode(LONG* FullScreenMode) override;
    STDMETHODIMP put_FullScreenMode(LONG FullScreenMode) override;
    STDMETHODIMP SetWindowForeground(LONG) override { return S_OK; }
    STDMETHODIMP NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    STDMETHODIMP SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    STDMETHODIMP GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP GetMinIdealImageSize(LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP GetMaxIdealImageSize(LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP GetRestorePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP HideCursor(LONG) override { return S_OK; }
    STDMETHODIMP IsCursorHidden(LONG* CursorHidden) override;

    // IBasicVideo
    STDMETHODIMP get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame) override;
    STDMETHODIMP get_BitRate(LONG* pBitRate) override;
    STDMETHODIMP get_BitErrorRate(LONG* pBitErrorRate) override;
    STDMETHODIMP get_VideoWidth(LONG* pVideoWidth) override;
    STDMETHODIMP get_VideoHeight(LONG* pVideoHeight) override;
    STDMETHODIMP put_SourceLeft(LONG v) override;
    STDMETHODIMP get_SourceLeft(LONG* v) override;
    STDMETHODIMP put_SourceWidth(LONG v) override;
    STDMETHODIMP get_SourceWidth(LONG* v) override;
    STDMETHODIMP put_SourceTop(LONG v) override;
    STDMETHODIMP get_SourceTop(LONG* v) override;
    STDMETHODIMP put_SourceHeight(LONG v) override;
    STDMETHODIMP get_SourceHeight(LONG* v) override;
    STDMETHODIMP put_DestinationLeft(LONG v) override;
    STDMETHODIMP get_DestinationLeft(LONG* v) override;
    STDMETHODIMP put_DestinationWidth(LONG v) override;
    STDMETHODIMP get_DestinationWidth(LONG* v) override;
    STDMETHODIMP put_DestinationTop(LONG v) override;
    STDMETHODIMP get_DestinationTop(LONG* v) override;
    STDMETHODIMP put_DestinationHeight(LONG v) override;
    STDMETHODIMP get_DestinationHeight(LONG* v) override;
    STDMETHODIMP SetSourcePosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    STDMETHODIMP GetSourcePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP SetDefaultSourcePosition() override;
    STDMETHODIMP SetDestinationPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    STDMETHODIMP GetDestinationPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP SetDefaultDestinationPosition() override;
    STDMETHODIMP GetVideoSize(LONG* pWidth, LONG* pHeight) override;
    STDMETHODIMP GetVideoPaletteEntries(LONG, LONG, LONG*, LONG*) override { return E_NOTIMPL; }
    // A packed DIB (BITMAPINFOHEADER and 32-bit rows, bottom-up) of the
    // newest picture; with a null buffer only the size it needs.
    STDMETHODIMP GetCurrentImage(LONG* pBufferSize, LONG* pDIBImage) override;
    STDMETHODIMP IsUsingDefaultSource() override;
    STDMETHODIMP IsUsingDefaultDestination() override;

    // IVMRFilterConfig (VMR-7 id only)
    STDMETHODIMP SetImageCompositor(IVMRImageCompositor*) override { return E_NOTIMPL; }
    STDMETHODIMP SetNumberOfStreams(DWORD dwMaxStreams) override;
    STDMETHODIMP GetNumberOfStreams(DWORD* pdwMaxStreams) override;
    STDMETHODIMP SetRenderingPrefs(DWORD dwRenderFlags) override;
    STDMETHODIMP GetRenderingPrefs(DWORD* pdwRenderFlags) override;
    STDMETHODIMP SetRenderingMode(DWORD Mode) override;
    STDMETHODIMP GetRenderingMode(DWORD* pMode) override;

    // IQtVideoRenderer
    STDMETHODIMP SetFrameCallback(FrameCallback callback) override;
    STDMETHODIMP SetPausedFrameCallback(FrameCallback callback) override;
    STDMETHODIMP GetLastPicture(QImage* picture) override;
    STDMETHODIMP_(QWidget*) GetVideoWidget() override;

private:
    // Runs on the GUI thread: at once there, queued from other threads.
    void OnGuiThread(std::function<void()> work);
    void ApplyWindow();
    // drawn: at its time (the callback hears of it), not a pause preview.
    void ShowPicture(IMediaSample* sample, bool drawn);

    CLSID m_clsid;
    mutable std::mutex m_lock; // everything below
    int m_width = 0, m_height = 0, m_bitCount = 0;
    bool m_bottomUp = true;
    REFERENCE_TIME m_avgTimePerFrame = 0;
    QImage m_picture;
    QImage m_spare; // the picture before, written over once nothing else holds it
    tavex::dshow::CRowCopier m_rows{tavex::dshow::CRowCopier::HelpersFor(tavex::dshow::UsableProcessors())};
    FrameCallback m_callback;
    FrameCallback m_pausedCallback;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_drain;
    QPointer<CVideoPictureWidget> m_widget;
    QRect m_windowRect{0, 0, 0, 0};
    QRect m_restoreRect;
    QRect m_source, m_destination;
    bool m_defaultSource = true, m_defaultDestination = true;
    LONG m_style = 0, m_styleEx = 0;
    LONG m_autoShow = OATRUE;
    LONG m_visible = OAFALSE;
    LONG m_windowState = 0;
    LONG m_fullScreen = OAFALSE;
    LONG m_borderColor = 0;
    DWORD m_renderPrefs = 0;
    DWORD m_renderMode = VMRMode_Windowed;
    DWORD m_streams = 0;
};
