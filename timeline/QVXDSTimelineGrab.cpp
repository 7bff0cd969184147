// Frame grabs: the next frame of the running preview at a grabber, and one
// frame rendered by a graph of its own and saved as an image file; the
// graph's seeking and control, the title and tracker forwarders.
#include <filters/OverlayFilter.h>
#include <filters/TitleSource.h>
#include <interfaces/LibraryInterfaces.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>
#include <timeline/TimelineGraph_p.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/winmm/WaveOut.h>

#include <platform/win/Sync.h>
#include <platform/win/ui/GdiPlus.h>

#include <QImageWriter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

// Takes still pictures from the timeline in two ways. For the preview, CaptureFrame arms a sample
// grabber with this object as callback, seeks the shared graph and waits for the callback to store
// a sample, which GrabSampleBitmap turns into a picture and then frees. For a file,
// GrabSampleBitmapToFile gives a second render engine its own graph, renders one frame and writes
// it with Qt. Both decode through BitmapOfDib. The stored sample is shared with the streaming
// thread under m_captureLock, and capture must be armed before the seek. The remaining methods
// forward to the graph, a title source or the zoom filter.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

using tavex::timeline::BitmapOfDib;
using tavex::timeline::FirstPin;

namespace {

// A premultiplied ARGB picture of a 24- or 32-bit DIB; null for others.
} // namespace

// The caller owns the result and must delete it. The pixels are copied, so bits may be freed as
// soon as the call returns.
Gdiplus::Bitmap* tavex::timeline::BitmapOfDib(const BITMAPINFOHEADER& header, const BYTE* bits, size_t length)
{
    const int width = header.biWidth;
    // A negative biHeight marks a DIB stored top row first. The row count needs the absolute
    // value; the sign is used again when the rows are picked.
    const int height = std::abs(header.biHeight);
    const int bpp = header.biBitCount;
    if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32) || !bits)
        return nullptr;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const size_t stride = size_t((width * bpp / 8 + 3) & ~3);
    // A buffer that holds fewer than all rows is refused, which keeps the loop below from reading
    // past its end.
    if (length < stride * size_t(height))
        return nullptr;
    // The object can exist without pixels when their allocation fails, so both cases are tested
    // and an empty object is deleted before null goes back.
    auto* bitmap = new (std::nothrow) Gdiplus::Bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!bitmap || bitmap->isNull()) {
        delete bitmap;
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // With a positive height the bottom row is stored first: of 480 rows, y = 0 reads stored
        // row 479.
        const BYTE* row = bits + stride * size_t(header.biHeight > 0 ? height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(bitmap->scanLine(y));
        for (int x = 0; x < width; ++x) {
            const BYTE* p = row + size_t(x) * size_t(bpp / 8);
            // The bytes lie in the order blue, green, red. qRgb sets alpha to 255, so the fourth
            // byte of a 32-bit pixel is ignored and the premultiplied format needs no scaling.
            out[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return bitmap;
}

// On return t holds the time really sought, after clamping and alignment. S_OK means that the seek
// and the wait were carried out, not that a frame came: the caller has to check m_bCaptureReady.
// The line and the two texts make a report point at the caller.
HRESULT QVXDSTimeline::CaptureFrame(IBaseFilter* target, REFERENCE_TIME& t, int line, LPCWSTR controlFailure,
                                    LPCWSTR seekingFailure)
{
    CComPtr<IGraphBuilder> graph;
    HRESULT hr = GetFilterGraph(&graph);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IMediaControl> control(graph);
    if (!control) {
        Report(line, controlFailure);
        return E_FAIL;
    }
    CComQIPtr<IMediaSeeking> seeking(graph);
    if (!seeking) {
        Report(line, seekingFailure);
        return E_FAIL;
    }
    // The position before the seek is kept because the wait loop has to know whether the seek
    // moved the graph at all.
    REFERENCE_TIME current = 0, stop = 0;
    seeking->GetPositions(&current, &stop);
    double fps = 0;
    CComPtr<IAMTimelineGroup> video;
    if (SUCCEEDED(GetVideoGroup(&video)))
        video->GetOutputFPS(&fps);
    // Frame length in units of 100 ns: 25 frames a second give 400000. Rates below 1 count as 1,
    // so a frame is at most one second long.
    const REFERENCE_TIME frame = fps == 0 ? 0 : REFERENCE_TIME(10000000.0 / std::max(fps, 1.0));
    // Stays two frames before the end: with a stop of 10 s at 25 frames a second, the latest time
    // is 100000000 - 800000 = 99200000.
    t = std::min(t, stop - 2 * frame);
    // A timeline shorter than two frames makes the limit negative. The alignment that follows
    // rounds down: at 25 frames a second, 500000 is frame 1.25 and becomes 400000. Its 1e-6 keeps
    // a time already on a boundary from slipping to the frame before through rounding.
    if (t < 0)
        t = 0;
    // On the start of the frame that covers t: the render engine stamps the
    // first frame after a seek from there, and the callback takes only the
    // sample stamped 0.
    if (fps > 0)
        t = REFERENCE_TIME(std::llround(std::floor(double(t) * fps / 1e7 + 1e-6) * 1e7 / fps));
    CComQIPtr<ISampleGrabber> grabber(target);
    if (!grabber)
        return E_NOINTERFACE;
    {
        // SampleCB ignores samples while m_pCaptureGrabber is null or a capture is ready. Both
        // fields are therefore set together under the lock, before the callback is installed.
        std::lock_guard<std::mutex> capture(m_captureLock);
        m_pCaptureGrabber = target;
        m_bCaptureReady = FALSE;
    }
    grabber->SetBufferSamples(TRUE);
    // The 0 selects SampleCB, which gets the sample itself with its time stamp, rather than
    // BufferCB.
    grabber->SetCallback(this, 0);
    auto arrived = [this] {
        std::lock_guard<std::mutex> capture(m_captureLock);
        return m_bCaptureReady != FALSE;
    };
    // The graph stays at t: its filters look up zooms and callouts from there.
    SetStartTime(t);
    // The seek writes the positions it really took into these two, and the loop below works with
    // those instead of the requested ones.
    REFERENCE_TIME reached = t, reachedStop = stop;
    seeking->SetPositions(&reached, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &reachedStop,
                          AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime);
    // The patience grows from 150 ms by 100 ms a step. The step of 950 ms is the last, as 1050
    // exceeds the limit, so the whole wait is 150 + 250 + ... + 950 = 4950 ms.
    DWORD noted = timeGetTime();
    DWORD patience = 150;
    while (!arrived() && reachedStop >= reached) {
        Sleep(10);
        if (timeGetTime() - noted > patience && !arrived()) {
            // Each step starts where the last one was due, so late wake-ups
            // do not add up beyond the patience's sum.
            noted += patience;
            patience += 100;
            if (patience > 1000)
                break;
            // A seek to where the graph stands delivers nothing: repeat it.
            if (reached == current) {
                REFERENCE_TIME again = reached, againStop = reachedStop;
                seeking->SetPositions(&again, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &againStop,
                                      AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime);
                if (arrived())
                    break;
            }
        }
    }
    // Detached on timeout as well as on success, so that later playback no longer calls into
    // SampleCB.
    grabber->SetCallback(nullptr, 0);
    grabber->SetBufferSamples(FALSE);
    return S_OK;
}

// The caller owns the returned picture. With postZoom the frame is taken behind the zoom filter,
// otherwise in front of it. With fullFrame the whole frame is returned, otherwise only the area
// the source covers at that time.
HRESULT QVXDSTimeline::GrabSampleBitmap(REFERENCE_TIME t, Gdiplus::Bitmap** bitmap, BOOL postZoom, BOOL fullFrame)
{
    if (!bitmap)
        return E_FAIL;
    *bitmap = nullptr;
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    IBaseFilter* target = postZoom ? m_pPostZoomSG.p : m_pPreZoomSG.p;
    HRESULT hr =
        CaptureFrame(target, t, __LINE__, u"CComQIPtr(pFilterGraph) failed for IMediaControl in GrabSampleBitmap()",
                     u"CComQIPtr(pFilterGraph) failed for IMediaSeeking in GrabSampleBitmap()");
    if (FAILED(hr))
        return hr;
    // The stored format must be at least as long as a VIDEOINFOHEADER before it is read as one.
    std::unique_lock<std::mutex> capture(m_captureLock);
    if (m_bCaptureReady && m_pCaptureFormat && m_nCaptureFormatLength >= sizeof(VIDEOINFOHEADER)) {
        // The timeline queries run without the capture lock. The stored sample stays put
        // meanwhile, because SampleCB returns early as long as m_bCaptureReady is set.
        capture.unlock();
        int sourceWidth = 0, sourceHeight = 0, largestWidth = 0, largestHeight = 0, depth = 0;
        double rate = 0;
        GetResolutionAtTime(t, &sourceWidth, &sourceHeight);
        GetMaxProperties(&largestWidth, &largestHeight, &rate, &depth);
        // Where no source size is known for this time, the largest size stands in and the frame is
        // copied from its top left corner.
        if (sourceWidth == 0 || sourceHeight == 0)
            sourceWidth = largestWidth, sourceHeight = largestHeight;
        capture.lock();
        const BITMAPINFOHEADER& header = reinterpret_cast<const VIDEOINFOHEADER*>(m_pCaptureFormat)->bmiHeader;
        std::unique_ptr<Gdiplus::Bitmap> whole(BitmapOfDib(header, m_pCaptureBits, size_t(m_nCaptureLength)));
        if (whole) {
            if (fullFrame || (sourceWidth == largestWidth && sourceHeight == largestHeight)) {
                *bitmap = new (std::nothrow)
                    Gdiplus::Bitmap(fullFrame ? QImage(*whole) : whole->copy(0, 0, sourceWidth, sourceHeight));
            } else {
                // A smaller source sits in the middle of the frame: 1280 x 720 in 1920 x 1080 is
                // cut out at x = 320, y = 180.
                const int x = (largestWidth - sourceWidth) / 2;
                const int y = (largestHeight - sourceHeight) / 2;
                *bitmap = new (std::nothrow) Gdiplus::Bitmap(whole->copy(x, y, sourceWidth, sourceHeight));
            }
        }
    }
    // The capture lock is held here on either path, which DropCapture relies on. The picture has
    // its own pixels and outlives the freed bytes.
    DropCapture();
    return *bitmap ? S_OK : E_FAIL;
}

// Call with m_captureLock held. The blocks come from malloc in SampleCB, hence free. Clearing the
// pointers makes a second call harmless, and a null m_pCaptureGrabber turns SampleCB off until the
// next capture is armed.
void QVXDSTimeline::DropCapture()
{
    std::free(m_pCaptureFormat);
    std::free(m_pCaptureBits);
    m_pCaptureFormat = m_pCaptureBits = nullptr;
    m_nCaptureLength = 0;
    m_nCaptureFormatLength = 0;
    m_bCaptureReady = FALSE;
    m_pCaptureGrabber = nullptr;
}

// The chain is group pin, zoom, overlay, grabber, null renderer. The extension of fileName chooses
// the image format.
HRESULT QVXDSTimeline::GrabSampleBitmapToFile(REFERENCE_TIME t, CString fileName, BOOL zoom)
{
    CComPtr<IAMTimelineGroup> video;
    HRESULT hr = GetVideoGroup(&video);
    if (FAILED(hr))
        return hr;
    CComPtr<IRenderEngine> engine;
    hr = tavex::dshow::CreateInstance(CLSID_RenderEngine, nullptr, IID_OF(IRenderEngine),
                                      reinterpret_cast<void**>(&engine));
    if (FAILED(hr))
        return hr;
    // The engine builds its graph from a copy, so the preview's stays as it is.
    engine->SetTimelineObject(m_pTimeline);
    double fps = 0;
    video->GetOutputFPS(&fps);
    const REFERENCE_TIME frame = fps > 0 ? REFERENCE_TIME(10000000.0 / fps) : 0;
    REFERENCE_TIME duration = 0;
    m_pTimeline->GetDuration(&duration);
    // The inner limit is negative for a timeline shorter than two frames; the outer one then
    // raises it to 0.
    t = std::max<REFERENCE_TIME>(0, std::min(t, duration - 2 * frame));
    // Takes the engine down on each return below. It borrows the pointer, so it must be declared
    // after engine: it is then destroyed first, while the engine still lives.
    struct Scrap {
        IRenderEngine* engine;
        ~Scrap()
        {
            engine->ScrapIt();
            engine->SetTimelineObject(nullptr);
        }
    } scrap{engine};
    {
        // A graph of its own, beside the preview's.
        CComPtr<IGraphBuilder> own;
        hr = tavex::dshow::CreateInstance(CLSID_FilterGraph, nullptr, IID_OF(IGraphBuilder),
                                          reinterpret_cast<void**>(&own));
        if (FAILED(hr))
            return hr;
        // Must precede ConnectFrontEnd, or the engine would make a graph itself.
        engine->SetFilterGraph(own);
    }
    // The range covers one frame: at 25 frames a second, 400000 to 800000.
    engine->SetRenderRange(t, t + frame);
    hr = engine->ConnectFrontEnd();
    if (FAILED(hr))
        return hr;
    CComPtr<IGraphBuilder> graph;
    hr = engine->GetFilterGraph(&graph);
    if (FAILED(hr) || !graph)
        return FAILED(hr) ? hr : E_FAIL;
    CComPtr<IPin> groupPin;
    hr = engine->GetGroupOutputPin(m_nVideoPin, &groupPin);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IMediaControl> control(graph);
    if (!control) {
        TIMELINE_REPORT("CComQIPtr(pFilterGraph) failed for IMediaControl in GrabSampleBitmapToFile()");
        return E_FAIL;
    }
    CComQIPtr<IMediaEventEx> events(graph);
    if (!events) {
        TIMELINE_REPORT("CComQIPtr(pFilterGraph) failed for IMediaEventEx in GrabSampleBitmapToFile()");
        return E_FAIL;
    }
    CComPtr<IBaseFilter> grabberFilter, nullRenderer, zoomFilter, overlayFilter;
    hr = AddFilter(graph, CLSID_SampleGrabber, u"SampleGrabber", &grabberFilter);
    if (FAILED(hr))
        return hr;
    hr = AddFilter(graph, CLSID_NullRenderer, u"Null Renderer", &nullRenderer);
    if (FAILED(hr))
        return hr;
    int largestWidth = 0, largestHeight = 0, depth = 0;
    double rate = 0;
    GetMaxProperties(&largestWidth, &largestHeight, &rate, &depth);
    if (FAILED(AddFilter(graph, CLSID_ZoomFilter, u"Plindorex Zoom Filter", &zoomFilter))) {
        TIMELINE_REPORT("AddFilter(  CLSID_ZoomFilter ) failed in GrabSampleBitmapToFile()");
        return E_FAIL;
    }
    if (FAILED(AddFilter(graph, CLSID_Overlay, u"Plindorex Overlay", &overlayFilter))) {
        TIMELINE_REPORT("AddFilter(  CLSID_Overlay ) failed in GrabSampleBitmapToFile()");
        return E_FAIL;
    }
    CComQIPtr<IZoomPIPFilter> zoomPip(zoomFilter);
    CComQIPtr<IOverlayFilter> overlay(overlayFilter);
    if (!zoomPip || !overlay)
        return E_NOINTERFACE;
    if (m_pMovieConfig) {
        overlay->SetOverlaysEnabled(!m_pMovieConfig->m_bOverlaysOff);
        overlay->SetDisableFading(m_pMovieConfig->GetInt(u"DisableOverlayFading"));
    } else {
        overlay->SetOverlaysEnabled(TRUE);
        overlay->SetDisableFading(FALSE);
    }
    overlay->SetOverlayArray(&m_arrOverlays);
    if (zoom) {
        zoomPip->SetBackgroundColor(0xFF000000);
        if (m_pMovieConfig) {
            zoomPip->SetZoomEnabled(!m_pMovieConfig->m_bZoomOff);
            zoomPip->SetDisableSlowZooms(m_pMovieConfig->GetInt(u"DisableSlowZooms"));
        } else {
            zoomPip->SetZoomEnabled(TRUE);
        }
    } else {
        // Even when switched off, the filter stays in the chain, since the connections below run
        // through it.
        zoomPip->SetZoomEnabled(FALSE);
    }
    SetZoomMovieSizes(zoomPip);
    zoomPip->SetOutputSize(largestWidth, largestHeight, 0, 5);
    // Frames read the keyframes and camera records under the lock edits take.
    zoomPip->SetRecordLock(&m_recordLock);
    zoomPip->SetZoomInfoArray(&m_arrZoomInfo);
    zoomPip->SetShowZoomRects(m_bShowZoomRects);
    // As SetStartTime does for the preview, this tells the filters the timeline time at which the
    // rendering starts. A filter without ISetStart is passed over.
    for (IBaseFilter* filter : {zoomFilter.p, overlayFilter.p}) {
        CComQIPtr<ISetStart> start(filter);
        if (start)
            start->SetStart(t);
    }
    // Connected from source to sink, so each filter has its input type before its output is
    // joined. The first failure ends the chain and leaves its code in hr.
    if (FAILED(hr = graph->Connect(groupPin, FirstPin(zoomFilter, true))) ||
        FAILED(hr = graph->Connect(FirstPin(zoomFilter, false), FirstPin(overlayFilter, true))) ||
        FAILED(hr = graph->Connect(FirstPin(overlayFilter, false), FirstPin(grabberFilter, true))) ||
        FAILED(hr = graph->Connect(FirstPin(grabberFilter, false), FirstPin(nullRenderer, true))))
        return hr;
    CComQIPtr<ISampleGrabber> grabber(grabberFilter);
    // One-shot ends the stream after the first sample, which completes the wait below. Buffering
    // keeps that sample readable after Stop. Both must be set before Run.
    grabber->SetOneShot(TRUE);
    grabber->SetBufferSamples(TRUE);
    hr = control->Run();
    if (FAILED(hr))
        return hr;
    // Bounded, so a graph that never delivers cannot hang the caller.
    LONG code = 0;
    const HRESULT waited = events->WaitForCompletion(10000, &code);
    control->Stop();
    if (waited == E_ABORT || FAILED(waited))
        return E_FAIL;
    LONG size = 0;
    // With a null buffer the call only tells the size; the second call fills the bytes.
    hr = grabber->GetCurrentBuffer(&size, nullptr);
    if (FAILED(hr))
        return hr;
    std::vector<BYTE> bytes(size_t(std::max<LONG>(size, 0)));
    hr = grabber->GetCurrentBuffer(&size, reinterpret_cast<LONG*>(bytes.data()));
    if (FAILED(hr))
        return hr;
    CMediaType mt;
    // 88 bytes is a whole VIDEOINFOHEADER, 48 bytes and a BITMAPINFOHEADER of 40. Anything shorter
    // cannot be read as one.
    if (FAILED(grabber->GetConnectedMediaType(&mt)) || mt.formattype != FORMAT_VideoInfo || mt.cbFormat < 88 ||
        !mt.pbFormat)
        return E_FAIL;
    std::unique_ptr<Gdiplus::Bitmap> picture(
        BitmapOfDib(reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader, bytes.data(), bytes.size()));
    if (!picture)
        return E_FAIL;
    // "shot.JPG" gives "JPG" and so image/jpeg, the one extension that differs from its type name
    // here; "shot.png" gives image/png. A name without a dot gives "image/", for which no format
    // is found.
    const int dot = fileName.ReverseFind(u'.');
    const CString extension = dot >= 0 ? fileName.Mid(dot + 1) : CString();
    CString mime;
    if (extension.CompareNoCase(u"jpg") == 0)
        mime = u"image/jpeg";
    else
        mime.Format(u"image/%s", static_cast<LPCWSTR>(extension));
    QByteArray format;
    for (const QByteArray& type : QImageWriter::supportedMimeTypes()) {
        if (QString::fromLatin1(type).compare(mime.qt(), Qt::CaseInsensitive) == 0) {
            const QList<QByteArray> names = QImageWriter::imageFormatsForMimeType(type);
            if (!names.isEmpty())
                format = names.front();
            break;
        }
    }
    // An extension Qt cannot write fails here, before a writer for the file exists.
    if (format.isEmpty())
        return E_FAIL;
    QImageWriter writer(fileName.qt(), format);
    return writer.write(*picture) ? S_OK : E_FAIL;
}

// The caller receives a reference to release. The out pointer is cleared first, so it is null on
// each failure after the argument check.
HRESULT QVXDSTimeline::GetMediaSeeking(IMediaSeeking** seeking)
{
    if (!seeking)
        return E_FAIL;
    *seeking = nullptr;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetFilterGraph(&graph)))
        return E_FAIL;
    return graph->QueryInterface(IID_OF(IMediaSeeking), reinterpret_cast<void**>(seeking));
}

HRESULT QVXDSTimeline::GetMediaControl(IMediaControl** control)
{
    if (!control)
        return E_FAIL;
    *control = nullptr;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetFilterGraph(&graph)))
        return E_FAIL;
    return graph->QueryInterface(IID_OF(IMediaControl), reinterpret_cast<void**>(control));
}

namespace {

// Makes a new title source for a single call, or null when creation fails, in which case the
// forwarders do nothing. It is released at the end of the caller's if statement.
CComPtr<ITitleSource> TemporaryTitleSource()
{
    CComPtr<ITitleSource> title;
    tavex::dshow::CreateInstance(CLSID_TitleSource, nullptr, IID_OF(ITitleSource), reinterpret_cast<void**>(&title));
    return title;
}

} // namespace

void QVXDSTimeline::InvalidateTitle(int titleNumber)
{
    if (CComPtr<ITitleSource> title = TemporaryTitleSource())
        title->InvalidateTitle(titleNumber);
}

void QVXDSTimeline::SetTextTracker(CRectTracker* tracker)
{
    if (CComPtr<ITitleSource> title = TemporaryTitleSource())
        title->SetTextTracker(tracker);
}

void QVXDSTimeline::ShowTextTracker(BOOL show)
{
    if (CComPtr<ITitleSource> title = TemporaryTitleSource())
        title->ShowTextTracker(show);
}

// Goes to the preview's zoom filter. Without one, as in a preview with zoom left out, the tracker
// is dropped and not remembered for a filter made later.
void QVXDSTimeline::SetPIPTracker(CRectTracker* tracker)
{
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (zoom)
        zoom->SetPIPTracker(tracker);
}

void QVXDSTimeline::SetShowPIPTracker(BOOL show)
{
    CComQIPtr<IZoomPIPFilter> zoom(m_pZoomFilter);
    if (zoom)
        zoom->SetShowPIPTracker(show);
}
