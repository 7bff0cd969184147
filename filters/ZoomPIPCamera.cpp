// The camera picture laid into the composed frame: placement by the host's
// record, opacity and fades, the swap with the main picture and its
// cross-fades, drop shadow, border and tracker; and the camera-main-video
// fade towards the background picture.
#include <filters/DibPicture_p.h>
#include <filters/ZoomPIPFilter.h>

#include <overlays/ImageEffects.h>
#include <overlays/Transitions.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/win/RectTracker.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The range is half-open: a pair from 100 to 200 holds 100 but not 200, so two pairs that touch
// share no time. An empty list holds no time at all.
bool InPair(const CArray<tagTIMEPAIR>& pairs, REFERENCE_TIME t)
{
    for (INT_PTR i = 0; i < pairs.GetSize(); ++i)
        if (pairs[i].start <= t && t < pairs[i].stop)
            return true;
    return false;
}

// A header for the transition routine over a 32-bit picture of this size.
BITMAPINFOHEADER Header32(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so 320 by 240 gives 307200 bytes.
    h.biSizeImage = static_cast<DWORD>(width * height * 4);
    return h;
}

// Both sides are kept at 1 or more, because a QImage with a zero side is null and cannot be
// painted on. The format is the one CrossFade insists on.
QImage Blank(int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(0);
    return image;
}

// The fade in place: progress 0 leaves `from`, 1 leaves `into`.
void CrossFade(const QImage& from, QImage& into, float progress)
{
    // One header describes both buffers, so sizes and formats have to agree. On a mismatch the
    // second picture stays as it was, which looks like a finished fade.
    if (from.size() != into.size() || from.format() != QImage::Format_RGB32 || into.format() != QImage::Format_RGB32)
        return;
    const BITMAPINFOHEADER h = Header32(into.width(), into.height());
    RenderTransition(from.constBits(), into.bits(), progress, &h, CString(u"Fade"), 0);
}

} // namespace

// Multiplies the record's own opacity by a factor for each fade that t falls in. With opacity 0.8,
// a fade-in of 1000 and t 250 after the start, the result is 0.8 * 0.25 = 0.2. In
// camera-main-video mode the record's own value is replaced by 1, so just the fades can lower the
// result; DrawCameraMainVideo relies on that when it compares with 1.
float CZoomPIPFilter::GetInsetOpacity(const CPIPInfo& record, REFERENCE_TIME t) const
{
    double o = record.m_fOpacity;
    if (o < 0 || o > 1 || m_bCameraMainVideo)
        o = 1;
    if (!record.m_bFades || record.m_bFadesSuppressed)
        return float(o);
    const REFERENCE_TIME s = record.m_rtStart, e = record.m_rtStop;
    const REFERENCE_TIME din = record.m_rtFadeIn, dout = record.m_rtFadeOut;
    // A zero length means no fade and also keeps the division below from running on zero. The
    // factor is 0 at the start and reaches 1 at the start plus the length.
    if (din != 0 && s <= t && t <= s + din)
        o *= double(std::max<REFERENCE_TIME>(0, t - s)) / double(din);
    if (dout != 0 && e - dout <= t && t <= e)
        o *= double(e - t) / double(dout);
    // Each window's factor over its own length, Din; a zero length has none.
    if (din != 0) {
        for (INT_PTR i = 0; i < record.m_arrHide.GetSize(); ++i) {
            const tagTIMEPAIR& p = record.m_arrHide[i];
            // Both ends of the window count here, unlike in InPair. For a window from 1000 to 5000
            // with length 1000, t = 1500 gives 0.5 and t = 4750 gives 0.25.
            if (p.stop - din <= t && t <= p.stop)
                o *= double(std::max<REFERENCE_TIME>(0, p.stop - t)) / double(din);
            if (p.start <= t && t <= p.start + din)
                o *= double(t - p.start) / double(din);
        }
    }
    return float(std::clamp(o, 0.0, 1.0));
}

// Gives the blend position of the swap: 0 at a window's edges, 1 in its middle and also outside
// every window. For a window from 1000 to 5000 and a fade of 1000, t = 1250 gives 0.25, 3000 gives
// 1 and 4600 gives 0.4. DrawCameraInset cross-fades below 1 and draws the finished swap at 1.
float CZoomPIPFilter::GetSwapProgress(const CPIPInfo& record, REFERENCE_TIME t) const
{
    double f = 1;
    const REFERENCE_TIME din = record.m_rtFadeIn;
    // Without a fade length the swap is a hard cut.
    if (din == 0)
        return 1.0f;
    for (INT_PTR i = 0; i < record.m_arrSwap.GetSize(); ++i) {
        const tagTIMEPAIR& p = record.m_arrSwap[i];
        if (p.start <= t && t <= p.start + din)
            f *= double(std::max<REFERENCE_TIME>(0, t - p.start)) / double(din);
        if (p.stop - din <= t && t <= p.stop)
            f *= double(std::max<REFERENCE_TIME>(0, p.stop - t)) / double(din);
    }
    return float(std::clamp(f, 0.0, 1.0));
}

// Draws over the frame that ComposeFrame has already filled, so the target still holds the main
// picture on entry. The order is crop, placement, swap, shadow, border, inset, tracker, each lying
// over the ones before. Cases with nothing to draw return S_OK, so the composed frame is still
// delivered.
HRESULT CZoomPIPFilter::DrawCameraInset(BYTE* out, size_t outLength, const BYTE* pip, size_t pipLength,
                                        REFERENCE_TIME t, const RecordSnapshot& records)
{
    if (!records.camera)
        return S_OK;
    const CPIPInfo& record = *records.camera;
    const bool hidden = InPair(record.m_arrHide, t);
    const bool swapping = InPair(record.m_arrSwap, t);

    const CMediaType& pipType = m_pPIPInput->CurrentMediaType();
    int paletteCount = 0;
    const RGBQUAD* palette = tavex::filters::FormatPalette(pipType, &paletteCount);
    // The camera's rows with the DIB stride; a short copy draws no inset.
    const QImage camera =
        tavex::filters::DibToImage(pip, pipLength, PIPHeader(), pipType.subtype, palette, paletteCount);
    // Hiding alone ends the work here. During a swap the camera still has to fill the frame, and
    // the inset alone is left out further down.
    if (camera.isNull() || (hidden && !swapping))
        return S_OK;
    const BITMAPINFOHEADER outHeader = OutputHeader();
    tavex::filters::COutputPicture picture(out, outLength, outHeader, m_pInput->CurrentMediaType().subtype);
    QImage* target = picture.Image();
    if (!target)
        return S_OK;
    const int imgW = target->width(), imgH = target->height();
    const float pipW = float(camera.width()), pipH = float(camera.height());
    const float outW = float(m_nOutputWidth.load()), outH = float(m_nOutputHeight.load());
    const BITMAPINFOHEADER inHeader = InputHeader();
    const int inW = inHeader.biWidth, inH = std::abs(inHeader.biHeight);

    // Crops a centred area of the reference size out of the camera picture. A camera 640 wide with
    // a reference of 320 has a margin of 0.25, so the crop starts at 160. A reference larger than
    // the picture gets a margin of 0.
    const float refW = float(record.m_nRefWidth), refH = float(record.m_nRefHeight);
    const float mx = std::max(0.0f, (1 - refW / pipW) * 0.5f);
    const float my = std::max(0.0f, (1 - refH / pipH) * 0.5f);
    QRectF source(pipW * mx, pipH * my, refW, refH);

    int bw = inW, bh = inH;
    {
        CAutoLock lock(&m_csSettings);
        // The segment is looked up by the record's start, not by the current time, so the
        // placement does not jump while the record is shown. The first match wins; without one the
        // input size stands.
        for (INT_PTR i = 0; i < m_arrMovieSizes.GetSize(); ++i) {
            const tagMOVIESIZEINFO& s = m_arrMovieSizes[i];
            if (s.start <= record.m_rtStart && record.m_rtStart < s.stop) {
                bw = s.width;
                bh = s.height;
                break;
            }
        }
    }
    // The placement is given relative to the input picture, which is centred on a base at least as
    // large as the output. With input 640 by 480 and output 1280 by 720, dx is -320, so a left
    // edge of 10 moves to 330. With input 1920 by 1080 and output 960 by 540, dx is 0 and the
    // scale is 0.5, so 100 lands at 50.
    const int baseW = std::max(bw, int(outW)), baseH = std::max(bh, int(outH));
    const int dx = (inW - baseW) / 2, dy = (inH - baseH) / 2;
    const RECT& place = record.m_rcPlacement;
    const float L = float(place.left - dx), R = float(place.right - dx);
    const float T = float(place.top - dy), B = float(place.bottom - dy);
    const float s = std::min(outW / float(baseW), outH / float(baseH));
    float X = (outW - s * baseW) / 2 + s * L;
    float Y = (outH - s * baseH) / 2 + s * T;
    float W = s * (R - L);
    float H = s * (B - T);
    // An inset past the right edge is pushed back first and cut just when it is wider than the
    // picture. On a picture 640 wide, X = 600 with W = 100 becomes X = 540, while W = 800 becomes
    // X = 0 and W = 640.
    if (X + W > imgW) {
        X = std::max(0.0f, imgW - W);
        W = std::min(W, float(imgW));
    }
    if (Y + H > imgH) {
        Y = std::max(0.0f, imgH - H);
        H = std::min(H, float(imgH));
    }
    const float o = GetInsetOpacity(record, t);

    QImage swapPicture;
    const QImage* inset = &camera;
    if (swapping) {
        const float f = GetSwapProgress(record, t);
        const int iw = std::max(1, int(W)), ih = std::max(1, int(H));
        swapPicture = Blank(iw, ih);
        const QRectF insetArea(0, 0, W, H);
        if (f < 1) {
            // The main picture in a and the camera crop in c are blended at inset size, from
            // camera to main as f grows. This has to come before the full-frame part, which
            // overwrites the target that a is copied from.
            QImage a = Blank(iw, ih), c = Blank(iw, ih);
            {
                // Both painters end with this block, before CrossFade works on the pixels
                // directly.
                QPainter pa(&a);
                pa.setRenderHint(QPainter::SmoothPixmapTransform);
                pa.setOpacity(o);
                pa.drawImage(insetArea, *target);
                QPainter pc(&c);
                pc.setRenderHint(QPainter::SmoothPixmapTransform);
                pc.setOpacity(o);
                pc.drawImage(insetArea, camera, source);
            }
            CrossFade(c, a, f);
            QPainter pp(&swapPicture);
            pp.setOpacity(o);
            pp.drawImage(insetArea, a);
        } else {
            QPainter pp(&swapPicture);
            pp.setRenderHint(QPainter::SmoothPixmapTransform);
            pp.setOpacity(o);
            pp.drawImage(insetArea, *target);
        }
        inset = &swapPicture;
        // The inset now comes from a picture already cut to size, so the camera crop no longer
        // applies.
        source = QRectF(0, 0, W, H);

        const int OW = outHeader.biWidth, OH = std::abs(outHeader.biHeight);
        QRect full;
        // A camera smaller than the output in both directions keeps its size and is centred: 640
        // by 480 in 1280 by 720 sits at 320, 120. Otherwise it is scaled to fit: 1280 by 960 in
        // 640 by 360 has a factor of 0.375 and becomes 480 by 360 at x = 80.
        if (OW - pipW > 0 && OH - pipH > 0) {
            full = QRect((OW - int(pipW)) / 2, (OH - int(pipH)) / 2, int(pipW), int(pipH));
        } else {
            const float k = std::min(OH / pipH, OW / pipW);
            const int w = int(pipW * k), h = int(pipH * k);
            full = QRect((OW - w) / 2, (OH - h) / 2, w, h);
        }
        if (f < 1) {
            // This blend runs the other way, from the composed frame in g to the camera on black
            // in k. Both have the target's size, as CrossFade requires.
            QImage g = Blank(imgW, imgH), k = Blank(imgW, imgH);
            {
                QPainter pg(&g);
                pg.setOpacity(o);
                pg.drawImage(QPoint(0, 0), *target);
                QPainter pk(&k);
                pk.fillRect(QRect(0, 0, OW, OH), QColor::fromRgba(0xFF000000));
                pk.setRenderHint(QPainter::SmoothPixmapTransform);
                pk.drawImage(full, camera);
            }
            CrossFade(g, k, f);
            QPainter po(target);
            po.setOpacity(o);
            po.drawImage(QRect(0, 0, OW, OH), k);
        } else {
            QPainter po(target);
            po.fillRect(QRect(0, 0, OW, OH), QColor::fromRgba(0xFF000000));
            po.setRenderHint(QPainter::SmoothPixmapTransform);
            po.drawImage(full, camera);
        }
    }
    if (hidden)
        return S_OK;

    // Declared after the picture it paints on, so it ends before that picture is destroyed.
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF frame(X, Y, W, H);
    const int bwid = record.m_nBorderWidth;
    const int hb = bwid / 2;
    if (record.m_bBorder) {
        // The pen straddles the outline, so the outline is set half a border outside the inset.
        // With a border of 4 it runs 2 pixels out, and the stroke ends where the inset begins.
        frame = QRectF(std::max(0.0f, X - hb), std::max(0.0f, Y - hb), W + bwid, H + bwid);
        // Keeps a full border width free at the far edge. In an output 640 wide, a frame at 590
        // with width 54 and border 4 moves to 582.
        if (frame.x() + frame.width() + bwid > outW)
            frame.moveLeft(outW - frame.width() - bwid);
        if (frame.y() + frame.height() + bwid > outH)
            frame.moveTop(outH - frame.height() - bwid);
    }
    if (record.m_bShadow) {
        const int kw = std::max(1, int(frame.width())), kh = std::max(1, int(frame.height()));
        // The shadow depends on nothing but the frame size, so it is rebuilt when the whole-pixel
        // size changes and reused otherwise. If none could be made, the inset is drawn without one
        // and the next frame tries again.
        if (!m_pShadowCache || m_nShadowWidth != kw || m_nShadowHeight != kh) {
            m_pShadowCache.reset();
            const QImage blank = Blank(kw, kh);
            m_pShadowCache.reset(CreateShadowBitmap(&blank, 2, 4, 4, 75, RGB(0, 0, 0), 0));
            m_nShadowWidth = kw;
            m_nShadowHeight = kh;
        }
        if (m_pShadowCache) {
            QRectF shadow(frame.x(), frame.y(), frame.width() + 4, frame.height() + 4);
            // Direction 0 shifts up and left, 1 up, 2 left, and other values not at all. A frame
            // from 100 to 200 has a shadow from 100 to 204, or from 92 to 196 once shifted.
            const int direction = record.m_nShadowDirection;
            if (direction == 0 || direction == 1)
                shadow.translate(0, -8);
            if (direction == 0 || direction == 2)
                shadow.translate(-8, 0);
            painter.save();
            painter.setOpacity(o);
            painter.drawImage(shadow, *m_pShadowCache);
            painter.restore();
        }
    }
    if (record.m_bBorder) {
        // The painter's opacity is 1 here, so the fade goes into the pen colour's alpha: 0.5 gives
        // 127.
        const QRgb colour = (QRgb(int(o * 255)) << 24) | (record.m_clrBorder & 0xFFFFFF);
        painter.setPen(QPen(QColor::fromRgba(colour), bwid));
        painter.setBrush(Qt::NoBrush);
        frame.moveLeft(std::max<qreal>(frame.x(), hb));
        frame.moveTop(std::max<qreal>(frame.y(), hb));
        painter.drawRect(frame);
        // Moves the inset along with a frame that was pushed inwards. With border 4, an inset at 0
        // has its outline moved to 2 and goes to 4 itself; near the far edge the inset follows the
        // frame back instead.
        if (frame.x() + frame.width() + bwid < baseW - hb)
            X = std::max<float>(X, float(frame.x() + hb));
        else
            X = std::min<float>(X, float(frame.x() + hb));
        if (frame.y() + frame.height() + bwid < baseH - hb)
            Y = std::max<float>(Y, float(frame.y() + hb));
        else
            Y = std::min<float>(Y, float(frame.y() + hb));
    }
    painter.save();
    painter.setOpacity(o);
    painter.drawImage(QRectF(X, Y, W, H), *inset, source);
    painter.restore();

    // Read once, so the test and the drawing use the same tracker even if the host sets another
    // meanwhile.
    CRectTracker* tracker = m_pPIPTracker;
    if (m_bShowPIPTracker && tracker) {
        const int x1 = int(X), y1 = int(Y);
        int x2 = int(X + W), y2 = int(Y + H);
        QPen pen(QColor::fromRgba(m_clrTracker), 4.0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(x1 + 1, y1 + 1, std::min(x2 - x1 - 2, int(outW) - x1 - 2),
                               std::min(y2 - y1 - 2, int(outH) - y1 - 2)));
        x2 = std::min(x2, int(outW));
        y2 = std::min(y2, int(outH));
        // The tracker belongs to the host, so its rectangle is borrowed for this drawing and put
        // back afterwards.
        const RECT saved = tracker->m_rect;
        tracker->m_rect = RECT{x1, y1, x2, y2};
        tracker->Draw(&painter);
        tracker->m_rect = saved;
    }
    return S_OK;
}

// Covers the composed frame as the camera fades out: black and then the background picture go on
// with the strength the opacity lacks. At opacity 0.25 the black has alpha 192 and the background
// is drawn at 0.75. With no record, or a hidden one, the frame is covered completely.
HRESULT CZoomPIPFilter::DrawCameraMainVideo(BYTE* out, size_t outLength, REFERENCE_TIME t,
                                            const RecordSnapshot& records)
{
    const CPIPInfo* record = records.camera ? &*records.camera : nullptr;
    if (record && InPair(record->m_arrHide, t))
        record = nullptr;
    if (record && GetInsetOpacity(*record, t) == 1)
        return S_OK;
    const BITMAPINFOHEADER outHeader = OutputHeader();
    tavex::filters::COutputPicture picture(out, outLength, outHeader, m_pInput->CurrentMediaType().subtype);
    QImage* target = picture.Image();
    if (!target)
        return S_OK;
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect frame(0, 0, outHeader.biWidth, std::abs(outHeader.biHeight));
    // Held until the drawing is done, because the background pointer is borrowed and
    // SetPIPBackgroundImage replaces the picture under the same lock.
    CAutoLock lock(&m_csSettings);
    const QImage* background = m_pBackground && !m_pBackground->isNull() ? m_pBackground.get() : nullptr;
    if (record) {
        const float o = GetInsetOpacity(*record, t);
        painter.fillRect(frame, QColor::fromRgba(QRgb(255 - int(o * 255)) << 24));
        if (background) {
            painter.setOpacity(1 - o);
            painter.drawImage(frame, *background);
        }
    } else {
        painter.fillRect(frame, QColor::fromRgba(0xFF000000));
        if (background)
            painter.drawImage(frame, *background);
    }
    return S_OK;
}
