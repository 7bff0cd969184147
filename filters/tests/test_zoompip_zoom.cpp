// The rectangle ZoomPIP shows of each frame: which keyframes apply and how
// the rectangle travels between them, with the expected rectangles worked
// out here from the keyframes.
#include <filters/ZoomPIPZoom.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavex::filters;

namespace {

// REFERENCE_TIME counts 100 ns units, so times written as fractions of S stay exact integers: S /
// 2 is 5000000.
constexpr REFERENCE_TIME S = 10000000; // one second

// The edges come in the order top, bottom, left, right, while the expected ZoomRects are x, y,
// width, height. Initialisers are positional, so setting a late flag means spelling out the
// members before it: a preview key also gives motion and frameCoordinates.
struct Key {
    float top, bottom, left, right;
    REFERENCE_TIME keyTime;
    REFERENCE_TIME motion = 0;
    bool frameCoordinates = false;
    bool preview = false;
};

std::vector<ZoomKey> Keys(const std::vector<Key>& keys)
{
    std::vector<ZoomKey> out;
    for (const Key& k : keys) {
        ZoomKey z;
        z.info.m_fTop = k.top;
        z.info.m_fBottom = k.bottom;
        z.info.m_fLeft = k.left;
        z.info.m_fRight = k.right;
        z.info.m_rtKeyTime = k.keyTime;
        z.info.m_rtMotionDuration = k.motion;
        z.info.m_bFrameCoordinates = k.frameCoordinates;
        z.info.m_bPreview = k.preview;
        // Read back through GetKeyTime, so it has to come after the info fields are filled in.
        z.keyTime = z.info.GetKeyTime();
        out.push_back(z);
    }
    return out;
}

// A 640 x 480 frame whose segment is [0, windowStop) with a clip picture of
// clipW x clipH centred in it.
ZoomFrame Frame(REFERENCE_TIME start, float clipW = 640, float clipH = 480, REFERENCE_TIME windowStop = 100 * S)
{
    ZoomFrame f;
    f.start = start;
    // 400000 units make every test frame 40 ms long.
    f.stop = start + 400000;
    f.windowStart = 0;
    f.windowStop = windowStop;
    f.width = 640;
    f.height = 480;
    f.clipWidth = clipW;
    f.clipHeight = clipH;
    // The clip's part of the frame on each axis: a 320 x 240 clip gives 0.5 and 0.5, the default
    // clip 1 and 1.
    f.shareX = clipW / 640;
    f.shareY = clipH / 480;
    return f;
}

// Linear travel from s to t by p, rounded as the filter rounds: top and
// right take a half down, bottom and left a half up.
ZoomRect Travel(float sTop, float sBottom, float sLeft, float sRight, float tTop, float tBottom, float tLeft,
                float tRight, double p)
{
    auto v = [p](float a, float b) { return a + (b - a) * p; };
    const double top = std::ceil(v(sTop, tTop) - 0.5), bottom = std::floor(v(sBottom, tBottom) + 0.5);
    const double left = std::floor(v(sLeft, tLeft) + 0.5), right = std::ceil(v(sRight, tRight) - 0.5);
    // Width and height are differences of edges already rounded, not rounded themselves. Full
    // frame to top 101, bottom 341, left 161, right 481 at p = 0.5 gives edges 50.5, 410.5, 80.5
    // and 560.5, rounded to 50, 411, 81 and 560, hence 479 x 361 at (81, 50).
    return {float(left), float(top), float(right - left), float(bottom - top)};
}

} // namespace

// Each row runs independently through ComputeZoomSource. In the row that moves up, a 320 x 240
// clip sits at offset (160, 120); the key's 200 to 280 passes the clip height 240 by 40, becomes
// 160 to 240, and the offset puts its top at 280. In the row cut at the frame's bottom, 400 to 560
// is first shortened to 400 to 480, so it fits and stays at 400 with height 80.
TEST(ZoomPIPZoom, OneTableOfKeyframeCases)
{
    // The motion covers 1 s to 2 s, so a frame at 1.5 s is halfway. With slow zooms off, the frame
    // starting 10 ms before 2 s already shows the rectangle, because its 40 ms reach past the key
    // time.
    const Key quarter{100, 340, 160, 480, 2 * S, 1 * S}; // 320 x 240 at (160, 100), motion 1 s before 2 s
    const ZoomRect full{0, 0, 640, 480};
    const struct {
        const char* name;
        std::vector<Key> keys;
        ZoomFrame frame;
        // Rows are positional, so both flags are written out in every row to get to expected.
        bool enabled = true;
        bool slowOff = false;
        ZoomRect expected;
    } cases[] = {
        {"no keyframe: the whole picture", {}, Frame(S), true, false, full},
        {"zoom disabled", {quarter}, Frame(3 * S), false, false, full},
        {"before the first motion starts", {quarter}, Frame(S / 2), true, false, full},
        {"halfway through the first motion, from the content box",
         {quarter},
         Frame(S + S / 2),
         true,
         false,
         Travel(0, 480, 0, 640, 100, 340, 160, 480, 0.5)},
        {"at the key time", {quarter}, Frame(2 * S), true, false, {160, 100, 320, 240}},
        {"long after it", {quarter}, Frame(9 * S), true, false, {160, 100, 320, 240}},
        {"overlapping motions: the second's start is pushed just past the first's",
         {{0, 240, 0, 320, 2 * S, S}, {240, 480, 320, 640, 2 * S + S / 2, 2 * S}},
         Frame(S),
         true,
         false,
         // From the first keyframe, at (1 s - 0.5 s) / 2 s of the second's own motion.
         Travel(0, 240, 0, 320, 240, 480, 320, 640, 0.25)},
        {"a keyframe whose motion ends outside its segment",
         {quarter},
         Frame(3 * S, 640, 480, S + S / 2),
         true,
         false,
         full},
        {"slow zooms off: nothing before the key time", {quarter}, Frame(S + S / 2), true, true, full},
        {"slow zooms off: the jump on the first frame reaching it",
         {quarter},
         Frame(2 * S - 100000),
         true,
         true,
         {160, 100, 320, 240}},
        {"the preview flag shows its keyframe at every time",
         {quarter, {0, 120, 0, 160, 50 * S, 0, false, true}},
         Frame(0),
         true,
         false,
         {0, 0, 160, 120}},
        {"a rectangle below the clip picture moves up with its height",
         {{200, 280, 0, 160, 0}},
         Frame(0, 320, 240),
         true,
         false,
         {160, 280, 160, 80}},
        {"one below the frame is first cut at the frame's bottom",
         {{400, 560, 0, 320, 0}},
         Frame(0),
         true,
         false,
         {0, 400, 320, 80}},
        {"no keyframe with a smaller clip: the clip centred",
         {},
         Frame(S, 320, 240),
         true,
         false,
         {160, 120, 320, 240}},
        {"clip coordinates get the clip's offset",
         {{0, 120, 0, 160, 0}},
         Frame(0, 320, 240),
         true,
         false,
         {160, 120, 160, 120}},
        {"frame coordinates are used as they are",
         {{0, 120, 0, 160, 0, 0, true}},
         Frame(0, 320, 240),
         true,
         false,
         {0, 0, 160, 120}},
        {"half pixels: top and right round down, bottom and left up",
         {{101, 341, 161, 481, 2 * S, S}},
         Frame(S + S / 2),
         true,
         false,
         {81, 50, 479, 361}},
    };
    for (const auto& c : cases) {
        const ZoomRect r = ComputeZoomSource(Keys(c.keys), c.frame, c.enabled, c.slowOff);
        // Exact float comparison works because every expected value is a whole number; the row's
        // name tells which case failed.
        EXPECT_EQ(c.expected.x, r.x) << c.name;
        EXPECT_EQ(c.expected.y, r.y) << c.name;
        EXPECT_EQ(c.expected.w, r.w) << c.name;
        EXPECT_EQ(c.expected.h, r.h) << c.name;
    }
}

TEST(ZoomPIPZoom, AMotionStartIsPushedOnlyPastAnEligibleKeyframe)
{
    // The motions run from 1 s to 2 s and from 0.5 s to 2.5 s, so the later keyframe starts moving
    // first.
    const std::vector<ZoomKey> keys = Keys({{0, 240, 0, 320, 2 * S, S}, {240, 480, 320, 640, 2 * S + S / 2, 2 * S}});
    // 0.6 s is 0.1 s into the second keyframe's 2 s motion, hence progress 0.05.
    const ZoomChoice early = ChooseZoomKeys(keys, Frame(S * 6 / 10), true, false);
    EXPECT_EQ(1, early.current) << "before 1 s the first is not eligible, so the second starts at 0.5 s";
    EXPECT_EQ(S / 2, early.currentMotionStart);
    // -1 means there is no previous keyframe; otherwise current and previous are 0-based indexes
    // into keys.
    EXPECT_EQ(-1, early.previous);
    EXPECT_DOUBLE_EQ(0.05, early.progress);
    const ZoomChoice late = ChooseZoomKeys(keys, Frame(S), true, false);
    EXPECT_EQ(1, late.current);
    // Pushed one 100 ns unit past the first motion's start at 1 s. The frame begins at exactly 1
    // s, one unit earlier, yet the second keyframe is already current.
    EXPECT_EQ(S + 1, late.currentMotionStart);
    EXPECT_EQ(0, late.previous);
}
