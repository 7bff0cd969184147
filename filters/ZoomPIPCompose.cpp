// The output frame from a main-input frame: the movie-size segment, the
// zoom rectangle scaled by the scaling mode over the background, the zoom
// rectangle display, and the captions drawn last.
#include <filters/DibPicture_p.h>
#include <filters/LibraryHelpers.h>
#include <filters/ZoomPIPFilter.h>

#include <platform/dshow/MediaTypes.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The first segment that covers the frame, one that runs past the last
// segment's end included; else the first with the smallest later start.
const tagMOVIESIZEINFO* CoveringSegment(const CArray<tagMOVIESIZEINFO>& sizes, REFERENCE_TIME fs, REFERENCE_TIME fe,
                                        REFERENCE_TIME maxStop)
{
    // The frame's end decides. With segments 0 to 1000 and 1000 to 2000, a frame from 980 to 1020
    // belongs to the second, and one that ends at exactly 1000 to the first. A frame from 1980 to
    // 2020 ends after every segment but starts inside the second, so it still gets that one.
    for (INT_PTR i = 0; i < sizes.GetSize(); ++i) {
        const tagMOVIESIZEINFO& s = sizes[i];
        if (fe >= s.start && (fe <= s.stop || (fs <= s.stop && fe > maxStop)))
            return &s;
    }
    return nullptr;
}

// Used for a frame that lies in a gap or before the first segment. A segment that starts exactly
// at the frame's start does not count, and of two equal starts the earlier entry is kept. The
// result is null when nothing follows.
const tagMOVIESIZEINFO* LaterSegment(const CArray<tagMOVIESIZEINFO>& sizes, REFERENCE_TIME fs)
{
    const tagMOVIESIZEINFO* best = nullptr;
    for (INT_PTR i = 0; i < sizes.GetSize(); ++i)
        if (sizes[i].start > fs && (!best || sizes[i].start < best->start))
            best = &sizes[i];
    return best;
}

REFERENCE_TIME MaxStop(const CArray<tagMOVIESIZEINFO>& sizes)
{
    REFERENCE_TIME maxStop = 0;
    // The first entry replaces the initial 0 instead of being compared with it, so stops below
    // zero come out right too. An empty list gives 0.
    for (INT_PTR i = 0; i < sizes.GetSize(); ++i)
        maxStop = i == 0 ? sizes[i].stop : std::max(maxStop, sizes[i].stop);
    return maxStop;
}

// Each value loses its fraction separately, towards zero: x = 10.9 with width 20.9 gives 10 and
// 20, and -0.5 gives 0.
QRect Truncated(double x, double y, double w, double h)
{
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

} // namespace

// Works out the geometry of a frame without touching pixels. PassesUnchanged can therefore ask for
// it before an output buffer is fetched, and ComposeFrame gets the same answer for the same input.
// It also fills in an output size that has not been set.
CZoomPIPFilter::FramePlan CZoomPIPFilter::PlanFrame(REFERENCE_TIME fs, REFERENCE_TIME fe,
                                                    const RecordSnapshot& records)
{
    const BITMAPINFOHEADER inHeader = InputHeader();
    // The value -1 stands for a size not chosen yet, and the input's own size is taken. The height
    // may be negative for a top-down picture, hence the absolute value.
    if (m_nOutputWidth == -1 || m_nOutputHeight == -1) {
        m_nOutputWidth = inHeader.biWidth;
        m_nOutputHeight = std::abs(inHeader.biHeight);
    }
    const float W = float(inHeader.biWidth);
    const float H = float(std::abs(inHeader.biHeight));

    FramePlan plan;
    tavex::filters::ZoomFrame& frame = plan.frame;
    frame.start = fs;
    frame.stop = fe;
    frame.width = W;
    frame.height = H;
    // Without a segment or camera record the clip is the whole input.
    frame.clipWidth = W;
    frame.clipHeight = H;
    {
        // The segment pointers below point into the arrays, so the lock has to last until their
        // values are copied into the frame.
        CAutoLock lock(&m_csSettings);
        const REFERENCE_TIME maxStop = MaxStop(m_arrMovieSizes);
        const tagMOVIESIZEINFO* segment = CoveringSegment(m_arrMovieSizes, fs, fe, maxStop);
        if (!segment)
            segment = LaterSegment(m_arrMovieSizes, fs);
        // Also true for a segment that has yet to begin. CaptionAt uses it to decide whether
        // captions in the band are shown.
        plan.segmentUsed = segment != nullptr;
        if (segment) {
            frame.clipWidth = float(static_cast<unsigned>(segment->width));
            frame.clipHeight = float(static_cast<unsigned>(segment->height));
            frame.shareX = frame.clipWidth / W;
            frame.shareY = frame.clipHeight / H;
            frame.windowStart = segment->start;
            frame.windowStop = segment->stop;
        } else if (m_bCameraMainVideo && records.camera) {
            frame.clipWidth = float(records.camera->m_nRefWidth);
            frame.clipHeight = float(records.camera->m_nRefHeight);
            // Inside a swap window the clip takes the size from the camera's own segment list, if
            // one covers the frame; otherwise the record's reference size stays.
            const CArray<tagTIMEPAIR>& swaps = records.camera->m_arrSwap;
            for (INT_PTR i = 0; i < swaps.GetSize(); ++i) {
                if (swaps[i].start <= fs && fs < swaps[i].stop) {
                    if (const tagMOVIESIZEINFO* camera = CoveringSegment(m_arrCameraSizes, fs, fe, maxStop)) {
                        frame.clipWidth = float(camera->width);
                        frame.clipHeight = float(camera->height);
                    }
                }
            }
        }
    }
    plan.r = ComputeZoomSource(records.keys, frame, m_bZoomEnabled, m_bDisableSlowZooms);
    const int mode = m_nScalingMode;
    const bool keepsSize = mode == 1 || mode == 3 || mode == 4 || mode == 5 || mode == 6;
    // True when the visible part can be drawn at its own size and place. The output height counts
    // the caption band, so a band normally rules this out for equal picture sizes. Modes 0 and 2
    // are left to the scaling code: mode 0, for example, stretches a clip of 320 by 240 over an
    // output of 640 by 480.
    plan.whole = plan.r.w == frame.clipWidth && plan.r.h == frame.clipHeight && W == float(m_nOutputWidth) &&
                 H == float(OutputHeightWithBand()) && keepsSize;
    // A plain copy has no step that could paint a background, so it is limited to black. The alpha
    // byte is ignored: 0xFF000000 counts as black.
    plan.plainCopy = plan.whole && (m_clrBackground & 0xFFFFFF) == 0;
    return plan;
}

// Fills the output in one of four ways: a byte copy, an unscaled draw, the zoom rectangle display
// or a scaled draw. The caption flag is set before the first return, because the caller hands it
// to DrawCaptions whichever way was taken. A picture that cannot be read leaves a black frame and
// S_OK.
HRESULT CZoomPIPFilter::ComposeFrame(const BYTE* in, size_t inLength, BYTE* out, size_t outLength, REFERENCE_TIME fs,
                                     REFERENCE_TIME fe, const RecordSnapshot& records, bool* segmentUsed)
{
    const FramePlan plan = PlanFrame(fs, fe, records);
    *segmentUsed = plan.segmentUsed;
    const BITMAPINFOHEADER inHeader = InputHeader();
    const GUID subtype = m_pInput->CurrentMediaType().subtype;
    const BITMAPINFOHEADER outHeader = OutputHeader();
    const float W = float(inHeader.biWidth);
    const float H = float(std::abs(inHeader.biHeight));
    const int outW = m_nOutputWidth;
    const int outH = m_nOutputHeight;
    const int outHB = OutputHeightWithBand();
    const tavex::filters::ZoomFrame& frame = plan.frame;

    // The clear covers the caption band too and stops at the end of a short buffer. Later code
    // counts on it: a black background is not painted again, and the band is not part of the
    // filled area.
    const size_t outBytes = std::min(outLength, size_t(CDibView::Stride(outHeader)) * size_t(std::abs(outHB)));
    std::memset(out, 0, outBytes);

    const tavex::filters::ZoomRect r = plan.r;
    const int mode = m_nScalingMode;
    const DWORD background = m_clrBackground;
    const bool black = (background & 0xFFFFFF) == 0;
    const float SW = frame.clipWidth;
    const float SH = frame.clipHeight;
    if (plan.plainCopy) {
        std::memcpy(out, in, std::min(inLength, outLength));
        return S_OK;
    }

    const QImage source = tavex::filters::DibToImage(in, inLength, inHeader, subtype);
    tavex::filters::COutputPicture picture(out, outLength, outHeader, subtype);
    QImage* target = picture.Image();
    if (source.isNull() || !target)
        return S_OK;
    QPainter painter(target);
    const QRect area(0, 0, outW, outH);
    if (plan.whole) {
        painter.fillRect(area, QColor::fromRgba(background));
        // Source and target rectangles are the same, so nothing is scaled, and the area outside
        // the clip keeps the background colour.
        const QRect same = Truncated(r.x, r.y, r.w, r.h);
        painter.drawImage(same, source, same);
        return S_OK;
    }
    if (m_bShowZoomRects) {
        painter.drawImage(QPoint(0, 0), source);
        // A zoom that covers the whole input gets no outline, as it would just trace the picture's
        // edge.
        if (!(int(r.w) == int(W) && int(r.h) == int(H))) {
            QPen pen(QColor::fromRgba(0x6600FF00), 10);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(pen);
            painter.drawRect(Truncated(r.x, r.y, r.w, r.h));
        }
        return S_OK;
    }
    if (!black)
        painter.fillRect(area, QColor::fromRgba(background));
    double sx = r.x, sy = r.y, sw = r.w, sh = r.h;
    double dw = 0, dh = 0;
    // One factor for both directions, so the clip keeps its proportions.
    auto fit = [&](double s) {
        dw = SW * s;
        dh = SH * s;
    };
    switch (mode) {
    case 0:
        dw = outW;
        dh = outH;
        break;
    case 1:
        // The clip keeps its share of the frame: input 640 by 480, output 1280 by 960 and clip 320
        // by 240 give 640 by 480. Otherwise the clip is fitted without enlarging it.
        if ((W <= outW && H <= outH) || (SW >= W && SH >= H)) {
            dw = SW * outW / W;
            dh = SH * outH / H;
        } else {
            fit(std::min({double(outW) / SW, double(outH) / SH, 1.0}));
        }
        break;
    case 2:
        // A zoom rectangle larger than the output in either direction makes the clip fit inside:
        // 1280 by 720 in 640 by 480 gives 640 by 360. A smaller one fills the output.
        if (outW < r.w || outH < r.h)
            fit(std::min(double(outW) / SW, double(outH) / SH));
        else
            dw = outW, dh = outH;
        break;
    case 3:
        // The factor comes from the whole input, not the clip. Input 1280 by 720 and output 640 by
        // 360 give 0.5, so a clip of 800 by 600 becomes 400 by 300.
        if (outW < r.w || outH < r.h)
            fit(std::min(double(outW) / W, double(outH) / H));
        else
            dw = outW, dh = outH;
        break;
    case 4:
        // Each direction shrinks separately and is not enlarged: a clip of 1280 by 400 in 640 by
        // 480 becomes 640 by 400. Mode 5 has one factor for both and gives 640 by 200.
        dw = SW * std::min(double(outW) / SW, 1.0);
        dh = SH * std::min(double(outH) / SH, 1.0);
        break;
    case 5:
        fit(std::min({double(outW) / SW, double(outH) / SH, 1.0}));
        break;
    case 6:
        dw = outW;
        dh = outH;
        // Cuts the middle out instead of shrinking. For an unzoomed clip of 1280 by 720 and an
        // output of 640 by 480, the source starts 320 and 120 further in and measures 640 by 480.
        sx = r.x + (SW - outW) / 2;
        sy = r.y + (SH - outH) / 2;
        sw = r.w * outW / SW;
        sh = r.h * outH / SH;
        break;
    default:
        return S_OK; // the picture area keeps the background
    }
    // Centres the result in the picture area without the caption band: a height of 360 in 480
    // leaves 60 above.
    const double left = mode == 0 ? 0 : (outW - dw) / 2;
    const double top = mode == 0 ? 0 : (outH - dh) / 2;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(Truncated(left, top, dw, dh), source, Truncated(sx, sy, sw, sh));
    return S_OK;
}

// Finds the text for this time, or nothing if no caption is to be drawn. PassesUnchanged and
// DrawCaptions both ask here, so a frame is not passed on untouched while a caption is due.
std::optional<QString> CZoomPIPFilter::CaptionAt(REFERENCE_TIME fs, bool segmentUsed)
{
    CCaptionList* captions = m_pCaptions;
    CSyncObject* lock = m_pCaptionLock;
    if (!m_bCaptionsEnabled || !captions || !lock)
        return std::nullopt;
    const bool overlaid = m_bCaptionsOverlaid;
    if (!segmentUsed && !overlaid)
        return std::nullopt;
    CString text;
    CArray<CString> lines;
    REFERENCE_TIME best = 0;
    {
        // The list belongs to the host and is read under the host's lock. Text and lines are
        // copied, so wrapping them needs no lock.
        CSingleLock hold(lock, TRUE);
        for (INT_PTR i = 0; i < captions->GetSize(); ++i) {
            const CCaptionEntry& entry = captions->GetAt(i);
            REFERENCE_TIME t = entry.m_rtTime, other = 0;
            // The mapper may change the time in place, so the list need not be in order of these
            // times and is searched to its end.
            if (entry.m_pMapper)
                entry.m_pMapper->MapCaptionTime(&t, &other);
            // The first entry is a starting value; a later one replaces it if it is not after the
            // frame and newer than the best so far. With times 0, 1000 and 3000, a frame at 2000
            // gets the one at 1000.
            if (i == 0 || (t <= fs && t > best)) {
                best = t;
                text = entry.m_strText;
                lines = entry.m_arrLines;
            }
        }
        if (captions->GetSize() == 0)
            return std::nullopt;
    }
    // The starting entry may still lie ahead of the frame. An entry with empty text ends the
    // caption before it.
    if (best > fs || text.IsEmpty())
        return std::nullopt;
    const int lineLength = m_nCaptionLineLength;
    CString shown;
    if (lines.GetSize() > 0) {
        for (INT_PTR i = 0; i < std::min<INT_PTR>(3, lines.GetSize()); ++i) {
            if (i)
                shown += u"\r\n";
            shown += lines[i];
        }
    } else {
        shown = text;
        WrapCaptionText(shown, lineLength, 3);
    }
    QString drawn = shown.qt();
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Trailing breaks would add empty lines to the measured and drawn block.
    while (drawn.endsWith(QLatin1Char('\n')))
        drawn.chop(1);
    return drawn;
}

void CZoomPIPFilter::DrawCaptions(BYTE* out, size_t outLength, REFERENCE_TIME fs, bool segmentUsed)
{
    const std::optional<QString> caption = CaptionAt(fs, segmentUsed);
    if (!caption)
        return;
    const QString& drawn = *caption;
    const bool overlaid = m_bCaptionsOverlaid;
    const int lineLength = m_nCaptionLineLength;
    const BITMAPINFOHEADER header = OutputHeader();
    tavex::filters::COutputPicture picture(out, outLength, header, m_pInput->CurrentMediaType().subtype);
    QImage* target = picture.Image();
    if (!target)
        return;
    QString family;
    {
        // Held just long enough to copy the name, not while text is measured and drawn.
        CAutoLock settings(&m_csSettings);
        family = m_strCaptionFont.qt();
    }
    QPainter painter(target);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int outW = m_nOutputWidth;
    const int outH = m_nOutputHeight;
    const int size = FitCaptionFontSize(outW, &painter, family, lineLength);
    const QFont font = CaptionFont(size, family);
    painter.setFont(font);
    // The huge rectangle keeps the text from being wrapped again. The block is centred by its
    // widest line, and its lines stay left-aligned within it.
    const QRectF measured =
        QFontMetricsF(font, target).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, drawn);
    const int x = (outW - 10 - static_cast<int>(std::lround(measured.width()))) / 2;
    // Overlaid text starts a fixed number of lines above the bottom: with height 480, a line
    // height of 20 and 3 lines it starts at 420. Otherwise it starts right below the picture, in
    // the band.
    const int y = overlaid ? std::max(0, outH - GetCaptionLineHeight(size, &painter, family) * m_nCaptionLines) : outH;
    auto draw = [&](int dx, int dy, QRgb colour) {
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(QRectF(x + dx, y + dy, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, drawn);
    };
    if (overlaid) {
        // Nine black copies, shifted by up to one pixel each way, form an outline. The white text
        // has to come after them.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                draw(dx, dy, 0xFF000000);
    }
    draw(0, 0, 0xFFFFFFFF);
}
