// The SWF Writer's interaction: invisible buttons over hotspot overlays,
// frame labels for the markers, the end-of-movie script and the built-in
// controller bar below the video.
#include <filters/ActionScript.h>
#include <filters/SWFWriter.h>
#include <filters/SwfRecords.h>

#include <overlays/Overlay.h>
#include <timeline/records/TimelineRecords.h>

#include <utility/PathUtils.h>

#include <platform/swf/SwfDisplay.h>
#include <platform/swf/SwfShapes.h>
#include <platform/win/Ansi.h>
#include <platform/win/MulDiv.h>

#include <algorithm>

namespace tavex::filters {

namespace {

// REFERENCE_TIME counts 100 ns units, so this is one second. Frame numbers come from time * fps /
// kUnits in 64-bit arithmetic; at 30 fps a 32-bit product would overflow after about 7 seconds.
constexpr long long kUnits = 10000000LL;
const FRGB kOutline{192, 192, 192, 255};
const FRGB kHitFill{0, 0, 0, 255};

// One axis of an overlay's rectangle from the frame it was laid out for to
// the movie.
void MapAxis(LONG& low, LONG& high, int frameSize, int movieSize, bool stretch)
{
    if (frameSize <= 0 || frameSize == movieSize)
        return;
    // Stretching, or a movie smaller than the frame, scales the edges: 100 in an 800 frame becomes
    // 50 in a 400 movie. Otherwise the frame is centred unscaled: a 640 frame in an 800 movie
    // moves its edges by 80.
    if (stretch || movieSize < frameSize) {
        low = MulDiv(low, movieSize, frameSize);
        high = MulDiv(high, movieSize, frameSize);
    } else {
        const int move = (movieSize - frameSize) / 2;
        low += move;
        high += move;
    }
    // Clamping comes after the mapping because the limits are in movie pixels.
    low = std::max<LONG>(low, 0);
    high = std::min<LONG>(high, movieSize);
}

} // namespace

// SWF strings are UTF-8 from version 6 on and in the system code page before that. Without
// settings the text is written as UTF-8.
std::string CSWFWriter::MovieText(const CString& text) const
{
    if (!m_pSettings || m_pSettings->FlashVersion >= 6)
        return WideToUtf8(text);
    return ToAnsi(text.qt());
}

// Gives the frame that shows time t, counted from the start of the render range: 2.5 s after the
// start at 10 fps is frame 25. A time past the end falls on the last frame. Times before m_rtStart
// are filtered out by AddFrameLabels.
int CSWFWriter::MarkerFrame(REFERENCE_TIME t) const
{
    return int(std::min<long long>((t - m_rtStart) * m_nFps / kUnits, m_nFrameCount - 1));
}

// Runs once per movie frame before its ShowFrame and adds just the tags that belong to frame
// m_nFrameCounter. An overlay from 2.0 s to 3.5 s at 10 fps has startFrame 20 and endFrame 35: a
// jump or link button appears on 20, the last visible frame is 34, and the button is removed on
// 35.
void CSWFWriter::AddHotspots()
{
    if (!m_pOverlays)
        return;
    const int F = m_nFrameCounter;
    const REFERENCE_TIME R0 = m_rtStart, R1 = m_rtStop;
    for (INT_PTR i = m_pOverlays->GetSize() - 1; i >= 0; --i) {
        COverlay* overlay = m_pOverlays->GetAt(i);
        if (!overlay || !(overlay->OverlayFlags & 2))
            continue;
        const REFERENCE_TIME S = overlay->GetStartTime(), E = overlay->GetEndTime();
        // An overlay counts when it overlaps the render range; one that merely touches a boundary
        // does not. A stop time of 0 means the range has no end, so then every overlay counts.
        if (!((E > R0 && R1 > S) || R1 == 0))
            continue;
        const long long s = std::max<long long>(S - R0, 0), e = std::max<long long>(E - R0, 1);
        const int startFrame = int(s * m_nFps / kUnits);
        // An overlay shorter than a frame still gets one whole frame; with both values equal, its
        // button would be removed on the frame that places it.
        const int endFrame = std::max(int(e * m_nFps / kUnits), startFrame + 1);
        const CHotspotInfo& info = overlay->HotspotInfo;
        // The pause falls on the last visible frame, while the button is still there to be
        // clicked. The ActionNone branch below adds its own stop through stopFirst.
        if (info.PauseAtEnd && info.Action != 0 && F == endFrame - 1) {
            auto* stop = new FCTDoAction;
            stop->AddAction(new FActionStop);
            m_pMovie->AddFObj(stop);
        }
        if (F == endFrame) {
            for (const CurrentHotspotsInfo& placed : m_hotspots) {
                if (placed.overlayId == overlay->OverlayID) {
                    m_pMovie->AddFObj(new FDTRemoveObject2(uint16_t(placed.depth)));
                    break;
                }
            }
        }
        if (F != startFrame && F != endFrame - 1)
            continue;
        RECT r = overlay->GetDestRect();
        const bool stretch = m_pMovieConfig && m_pMovieConfig->SwfStretchToFit();
        MapAxis(r.left, r.right, overlay->MovieWidth, m_nWidth, stretch);
        MapAxis(r.top, r.bottom, overlay->MovieHeight + m_nExtraSourceHeight, m_nHeight, stretch);
        // The depth is noted before PlaceHotspotButton uses and advances m_nDepth, so the entry
        // holds the button's real depth, which the removal on endFrame looks up by overlay ID.
        const CurrentHotspotsInfo entry{m_nDepth, overlay->OverlayID};
        // Without an action the button exists just to resume: the movie stops on the last visible
        // frame and a click plays on. Placing it earlier would swallow clicks while the movie is
        // still running.
        if (F == endFrame - 1 && info.Action == CHotspotInfo::ActionNone) {
            m_hotspots.push_back(entry);
            PlaceHotspotButton(r, 6, 0, std::string(), std::string(), true);
        }
        if (F == startFrame) {
            if (info.Action == CHotspotInfo::ActionGotoTime || info.Action == CHotspotInfo::ActionGotoBookmark) {
                m_hotspots.push_back(entry);
                const REFERENCE_TIME time =
                    info.Action == CHotspotInfo::ActionGotoTime ? info.GotoTime : info.BookmarkTime;
                // The target is relative to the render range: a jump to 5 s with a start of 2 s at
                // 10 fps gives frame 30. Targets outside the range go to the first or last frame.
                const long long target =
                    std::clamp<long long>((time - R0) * m_nFps / kUnits, 0, std::max(m_nFrameCount - 1, 0));
                PlaceHotspotButton(r, 129, int(target), std::string(), std::string(), false);
            } else if (info.Action == CHotspotInfo::ActionOpenURL) {
                m_hotspots.push_back(entry);
                // A new window is asked of the player, not of a script: the
                // address is never pasted into script text.
                PlaceHotspotButton(r, 131, 0, MovieText(info.JumpURL),
                                   info.OpenURLInNewWindow ? std::string("_blank") : std::string(), false);
            }
        }
    }
}

// Takes the rectangle in twips, 20 to a pixel, and adds a shape with either a solid fill or, when
// solid is null, a bitmap fill. The returned ID is what button records and placements refer to.
uint16_t CSWFWriter::MakeButtonShape(const RECT& t, bool ellipse, const FRGB* solid, uint16_t bitmapId, bool repeat,
                                     bool offsetBitmap)
{
    // The bounds reach 10 twips further on each side, half of the 20-twip outline, which is drawn
    // centred on the edge.
    auto* shape =
        new FDTDefineShape(FRect{t.left - 10, t.right + 10, t.top - 10, t.bottom + 10}, m_nBitsPerPixel != 16);
    FFillStyle fill;
    if (solid) {
        fill.colour = *solid;
    } else {
        // 0x40 tiles the bitmap and 0x41 clips it. The scale of 20 makes one bitmap pixel cover
        // one movie pixel, since shape coordinates are twips; back shifts the picture by one pixel
        // up and left.
        fill.type = repeat ? 0x40 : 0x41;
        fill.bitmapId = bitmapId;
        const int back = ellipse && offsetBitmap ? 20 : 0;
        fill.matrix = FMatrix::ScaleMove(20, t.left - back, t.top - back);
    }
    shape->AddFillStyle(fill);
    shape->AddLineStyle(FLineStyle{20, kOutline});
    const int x0 = t.left, y0 = t.top, x1 = t.right, y1 = t.bottom;
    if (!ellipse) {
        shape->StyleChange(true, x1, y0, -1, 1, 1);
        shape->StraightEdge(0, y1 - y0);
        shape->StraightEdge(x0 - x1, 0);
        shape->StraightEdge(0, y0 - y1);
        shape->StraightEdge(x1 - x0, 0);
    } else {
        const double w = x1 - x0, h = y1 - y0;
        auto v = [](double d) { return int32_t(d); };
        // Eight quadratic curves of 45 degrees each, starting at the lower right: 0.8535 is 0.5 +
        // 0.5 * cos 45°, and 0.207 is 0.5 * tan 22.5°. For w = 480 the start is x0 + 409 and the
        // first curve moves by -70 and -99, ending at x0 + 240, the middle of the bottom.
        // Truncation towards zero treats both signs alike, so the deltas cancel and the path
        // closes exactly.
        shape->StyleChange(true, x0 + v(0.8535 * w), y0 + v(0.8535 * h), -1, 1, 1);
        shape->CurvedEdge(v(-0.1465 * w), v(0.1465 * h), v(-0.207 * w), 0);
        shape->CurvedEdge(v(-0.207 * w), 0, v(-0.1465 * w), v(-0.1465 * h));
        shape->CurvedEdge(v(-0.1465 * w), v(-0.1465 * h), 0, v(-0.207 * h));
        shape->CurvedEdge(0, v(-0.207 * h), v(0.1465 * w), v(-0.1465 * h));
        shape->CurvedEdge(v(0.1465 * w), v(-0.1465 * h), v(0.207 * w), 0);
        shape->CurvedEdge(v(0.207 * w), 0, v(0.1465 * w), v(0.1465 * h));
        shape->CurvedEdge(v(0.1465 * w), v(0.1465 * h), 0, v(0.207 * h));
        shape->CurvedEdge(0, v(0.207 * h), v(-0.1465 * w), v(0.1465 * h));
    }
    const uint16_t id = shape->ID();
    m_pMovie->AddFObj(shape);
    return id;
}

// Takes the rectangle in movie pixels. Kind 6 plays, 7 stops, 129 jumps to targetFrame and 131
// opens the address; other kinds give a button without actions.
void CSWFWriter::PlaceHotspotButton(const RECT& rect, int kind, int targetFrame, const std::string& address,
                                    const std::string& window, bool stopFirst)
{
    if (stopFirst) {
        auto* stop = new FCTDoAction;
        stop->AddAction(new FActionStop);
        m_pMovie->AddFObj(stop);
    }
    const uint16_t shape = MakeButtonShape(RECT{rect.left * 20, rect.top * 20, rect.right * 20, rect.bottom * 20},
                                           false, &kHitFill, 0, false, false);
    auto* button = new FDTDefineButton2(false);
    // State 8 is the hit area. With no records for up (1), over (2) and down (4) nothing is drawn,
    // yet the area takes clicks.
    button->AddRecord(FButtonRecord{8, shape, 1, FMatrix::Identity()});
    std::vector<FActionRecord*> actions;
    switch (kind) {
    case 6:
        actions = {new FActionPlay};
        break;
    case 7:
        actions = {new FActionStop};
        break;
    case 129:
        // Going to a frame leaves the movie stopped there, so a play has to follow.
        actions = {new FActionGotoFrame(uint16_t(targetFrame)), new FActionPlay};
        break;
    case 131:
        actions = {new FActionGetURL(address, window), new FActionPlay};
        break;
    default:
        break;
    }
    button->AddCondition(FDTDefineButton2::kOverDownToOverUp, actions);
    const uint16_t id = button->ID();
    m_pMovie->AddFObj(button);
    m_pMovie->AddFObj(new FDTPlaceObject2(uint16_t(m_nDepth), id, true, FMatrix::Identity(), true));
    // A depth holds one character at a time, so the next button needs its own.
    ++m_nDepth;
}

void CSWFWriter::AddFrameLabels()
{
    if (!m_pMarkers)
        return;
    for (INT_PTR i = m_pMarkers->GetSize() - 1; i >= 0; --i) {
        IIndexMarker* marker = m_pMarkers->GetAt(i);
        if (!marker)
            continue;
        const REFERENCE_TIME t = marker->GetTime();
        if (t >= m_rtStart && (t < m_rtStop || m_rtStop == 0) && MarkerFrame(t) == m_nFrameCounter)
            m_pMovie->AddFObj(new FDTFrameLabel(MovieText(marker->GetName())));
    }
}

// A null m_pSettings selects case 0, which is why case 2 can use the pointer unchecked. The URL
// passes through QuoteActionScriptString because it becomes part of script source that is
// compiled.
std::string CSWFWriter::MakeEndActionScript() const
{
    switch (m_pSettings ? m_pSettings->EndAction : 0) {
    case 0:
        return "stop();";
    case 1:
        return "gotoAndPlay(0);";
    case 2:
        return "getURL(" + QuoteActionScriptString(m_pSettings->EndUrl) + ",'_self'); stop();";
    default:
        return std::string();
    }
}

// Returns false when the bar's bitmap cannot be added, which makes BeginMovie fail. Needs the size
// and frame count from SetVideoFormat.
bool CSWFWriter::AddBuiltInController()
{
    const int H = m_nHeight, W = m_nWidth, N = m_nFrameCount;
    RECT barRect{};
    const uint16_t bar = AddResourceBitmapTag(225, &barRect);
    if (!bar)
        return false;
    const uint16_t barShape =
        MakeButtonShape(RECT{0, (H + 1) * 20, W * 20, (H + 28) * 20}, false, nullptr, bar, true, false);
    // The depth is provisional, as are those of the buttons, which all share N + 2. CloseMovie
    // gives each stored placement its own depth above the hotspots.
    auto* place = new FDTPlaceObject2(uint16_t(N + 1), barShape, true, FMatrix::Identity(), true);
    m_pMovie->AddFObj(place);
    m_controllerPlacements.push_back(place);
    const int width = 24;
    struct Button {
        int x;
        // With 24-pixel buttons the left edges are 4, 32 and 60, leaving 4 pixels between
        // neighbours. The kinds play, stop and rewind.
        UINT up, down;
        int kind;
    } buttons[] = {{4, 223, 224, 6}, {width + 8, 226, 227, 7}, {2 * width + 12, 228, 229, 129}};
    for (const Button& b : buttons)
        MakeControllerButton(RECT{b.x, H + 3, b.x + width, H + 27}, b.up, b.down, b.kind, 0);
    return true;
}

void CSWFWriter::MakeControllerButton(const RECT& r, UINT upBitmap, UINT downBitmap, int kind, int targetFrame)
{
    const RECT t{r.left * 20, r.top * 20, r.right * 20, r.bottom * 20};
    RECT unused{};
    const uint16_t up = AddResourceBitmapTag(upBitmap, &unused);
    const uint16_t down = AddResourceBitmapTag(downBitmap, &unused);
    const bool offset = Version6Offset();
    const uint16_t upShape = MakeButtonShape(t, true, nullptr, up, false, offset);
    // The over state uses the up bitmap, so the button changes its look only while pressed.
    const uint16_t overShape = MakeButtonShape(t, true, nullptr, up, false, offset);
    const uint16_t downShape = MakeButtonShape(t, true, nullptr, down, false, offset);
    const uint16_t hitShape = MakeButtonShape(t, true, &kHitFill, 0, false, offset);
    auto* button = new FDTDefineButton2(false);
    button->AddRecord(FButtonRecord{1, upShape, 1, FMatrix::Identity()});
    button->AddRecord(FButtonRecord{2, overShape, 1, FMatrix::Identity()});
    button->AddRecord(FButtonRecord{4, downShape, 1, FMatrix::Identity()});
    button->AddRecord(FButtonRecord{8, hitShape, 1, FMatrix::Identity()});
    std::vector<FActionRecord*> actions;
    if (kind == 6) {
        // Unlike the hotspot play button, this play sits in a branch that depends on the variable
        // bInQuiz.
        auto* branch = new FMyActionIf(nullptr, nullptr);
        branch->Add(new FActionPlay);
        actions = {FActionPush::String("bInQuiz"), new FActionGetVariable, new FActionNot, branch};
    } else if (kind == 7) {
        actions = {new FActionStop};
    } else {
        auto* clear = new FActionPush;
        clear->AddString("bInQuiz");
        clear->AddInteger(0);
        // Sets bInQuiz to 0, calls csMovie_mc.removeMovieClip() and returns to targetFrame. The
        // call takes its argument count (0), object and method name from the stack in that push
        // order, and the pop drops its result. The final stop keeps the movie waiting at the
        // target.
        actions = {clear,
                   new FActionSetVariable,
                   FActionPush::Integer(0),
                   FActionPush::String("csMovie_mc"),
                   new FActionGetVariable,
                   FActionPush::String("removeMovieClip"),
                   new FActionCallMethod,
                   new FActionPop,
                   new FActionGotoFrame(uint16_t(targetFrame)),
                   new FActionStop};
    }
    button->AddCondition(FDTDefineButton2::kOverDownToOverUp, actions);
    const uint16_t id = button->ID();
    m_pMovie->AddFObj(button);
    auto* place = new FDTPlaceObject2(uint16_t(m_nFrameCount + 2), id, true, FMatrix::Identity(), true);
    m_pMovie->AddFObj(place);
    m_controllerPlacements.push_back(place);
}

} // namespace tavex::filters
