/*
 * Works out which part of the input picture a frame shows. ChooseZoomKeys finds the key in effect,
 * the one before it and how far the motion between them has come; ComputeZoomSource brings both
 * rectangles into frame coordinates, blends their edges, rounds them and fits the result to the
 * clip picture. Nothing is kept between calls, so the same keys and frame give the same rectangle.
 */
#include <filters/ZoomPIPZoom.h>

#include <algorithm>
#include <cmath>

namespace tavex::filters {

namespace {

// With slow zooms disabled the motion takes no time, so progress is 1 and the picture jumps to the
// key's rectangle.
REFERENCE_TIME MotionOf(const ZoomKey& key, bool disableSlowZooms)
{
    return disableSlowZooms ? 0 : key.info.m_rtMotionDuration;
}

// The stop is exclusive, so the window (0, 0) contains no time and no key qualifies through it.
bool InWindow(REFERENCE_TIME t, const ZoomFrame& frame)
{
    return frame.windowStart <= t && t < frame.windowStop;
}

// Edges in the order the records keep them.
struct Edges {
    float top, bottom, left, right;
};

struct Content {
    float ox, oy, rl, bl; // the clip picture's offsets and limits in the frame
};

// Edges relative to the clip picture are moved by its offsets, and the far ones are then capped at
// the frame. With ox 100 and a frame width of 800, a right edge of 750 becomes 850 and then 800.
Edges InFrame(const CZoomInfo& info, const ZoomFrame& frame, const Content& c)
{
    Edges e{info.m_fTop, info.m_fBottom, info.m_fLeft, info.m_fRight};
    if (!info.m_bFrameCoordinates) {
        e.top += c.oy;
        e.bottom += c.oy;
        e.left += c.ox;
        e.right += c.ox;
        e.bottom = std::min(e.bottom, frame.height);
        e.right = std::min(e.right, frame.width);
    }
    return e;
}

// Moves the rectangle to the lower limit and keeps its height while there is room. With oy 0 and
// bl 480, edges 300 to 500 become 280 to 480.
void FitVertically(Edges& e, const Content& c)
{
    const float h = e.bottom - e.top;
    e.bottom = c.bl;
    e.top = std::max(c.oy, c.bl - h);
}

void FitHorizontally(Edges& e, const Content& c)
{
    const float w = e.right - e.left;
    e.right = c.rl;
    e.left = std::max(c.ox, c.rl - w);
}

} // namespace

ZoomChoice ChooseZoomKeys(const std::vector<ZoomKey>& keys, const ZoomFrame& frame, bool zoomEnabled,
                          bool disableSlowZooms)
{
    ZoomChoice choice;
    if (!zoomEnabled || keys.empty())
        return choice;
    // The first preview key wins whatever the time; at progress 1 its own rectangle is shown
    // without motion.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].info.m_bPreview) {
            choice.current = static_cast<int>(i);
            choice.progress = 1.0;
            return choice;
        }
    }
    // Ascending key time; among equal times the later entry first.
    std::vector<int> order;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto at = std::find_if(order.begin(), order.end(), [&](int j) { return keys[j].keyTime >= keys[i].keyTime; });
        order.insert(at, static_cast<int>(i));
    }
    REFERENCE_TIME last = -1;
    for (int i : order) {
        const REFERENCE_TIME d = MotionOf(keys[i], disableSlowZooms);
        // A start that is not past the last chosen one is moved just after it, and a negative
        // start becomes 0. Two keys at time 100 with motion 50 start at 50 and 51, so the earlier
        // entry, which comes second in the order, becomes current.
        REFERENCE_TIME ms = keys[i].keyTime - d;
        if (ms <= last + 1)
            ms = last + 1;
        const bool eligible = ms <= frame.stop && InWindow(ms + d, frame);
        if (eligible && (ms > last || (ms == last && choice.current < 0))) {
            choice.current = i;
            choice.currentMotionStart = ms;
            last = ms;
        }
    }
    if (choice.current < 0)
        return choice;
    // Looks for the latest start before the current key's. The test for no previous key lets one
    // that starts at 0 be chosen, although best is 0 already.
    REFERENCE_TIME best = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const REFERENCE_TIME d = MotionOf(keys[i], disableSlowZooms);
        const REFERENCE_TIME ms = std::max<REFERENCE_TIME>(0, keys[i].keyTime - d);
        if (ms < choice.currentMotionStart && InWindow(ms + d, frame) &&
            (ms > best || (ms == best && choice.previous < 0))) {
            choice.previous = static_cast<int>(i);
            best = ms;
        }
    }
    const ZoomKey& current = keys[choice.current];
    const REFERENCE_TIME d = MotionOf(current, disableSlowZooms);
    const REFERENCE_TIME ms = std::max<REFERENCE_TIME>(0, current.keyTime - d);
    // A key at 100 with motion 50 starts at 50, so a frame starting at 75 is at 0.5. A motion of 0
    // is handled apart to avoid dividing by it.
    choice.progress = d == 0 ? 1.0 : std::clamp(double(frame.start - ms) / double(d), 0.0, 1.0);
    return choice;
}

ZoomRect ComputeZoomSource(const std::vector<ZoomKey>& keys, const ZoomFrame& frame, bool zoomEnabled,
                           bool disableSlowZooms)
{
    const ZoomChoice choice = ChooseZoomKeys(keys, frame, zoomEnabled, disableSlowZooms);
    if (choice.current < 0)
        return {(frame.width - frame.clipWidth) / 2, (frame.height - frame.clipHeight) / 2, frame.clipWidth,
                frame.clipHeight};
    Content c;
    // For a frame height of 576, a clip height of 432 and shareY 0.75, oy is 72 and bl 504. A
    // share of 1 gives an offset of 0.
    c.ox = frame.width * (1 - frame.shareX) / 2;
    c.oy = frame.height * (1 - frame.shareY) / 2;
    c.rl = c.ox + frame.clipWidth;
    c.bl = c.oy + frame.clipHeight;
    // Rounded up because the right edge below is rounded to a whole pixel: 639.6 becomes 640,
    // which must not count as past the limit.
    const float rightLimit = std::ceil(c.rl);

    Edges t = InFrame(keys[choice.current].info, frame, c);
    if (std::trunc(t.bottom) > c.bl || t.right <= t.left)
        FitVertically(t, c);
    if (std::trunc(t.right) > rightLimit || t.bottom <= t.top)
        FitHorizontally(t, c);

    // Without a previous key the motion starts from the whole clip picture.
    const Edges s = choice.previous < 0 ? Edges{c.oy, c.bl, c.ox, c.rl} : InFrame(keys[choice.previous].info, frame, c);
    const double p = choice.progress;
    auto at = [p](float from, float to) { return double(from) + (double(to) - double(from)) * p; };
    Edges r;
    r.top = static_cast<float>(std::ceil(at(s.top, t.top) - 0.5));
    if (r.top < 0 && !(s.top < t.top))
        r.top = 0;
    r.bottom = static_cast<float>(std::floor(at(s.bottom, t.bottom) + 0.5));
    r.left = static_cast<float>(std::floor(at(s.left, t.left) + 0.5));
    r.right = static_cast<float>(std::ceil(at(s.right, t.right) - 0.5));
    // Blending and rounding can push an edge past the limits again, so the result is fitted as the
    // target was.
    if (r.bottom > c.bl || r.top >= r.bottom)
        FitVertically(r, c);
    if (r.right > rightLimit || r.right <= r.left)
        FitHorizontally(r, c);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace tavex::filters
