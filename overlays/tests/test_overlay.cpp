// The object model: placement, fades, identity, run-time classes.
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// A case holds the frame and movie sizes with the mode that places them, then the expected result.
// The drawn size is the movie size times the scale, so a movie axis of 0 expects 0 there whatever
// its scale is.
struct PlacementCase {
    int frameW, frameH, movieW, movieH, sizeMode;
    int offsetX, offsetY;
    double drawnW, drawnH;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementTest, DrawsTheMovieSpaceAtTheModesSizeAndCentresIt)
{
    const PlacementCase& c = GetParam();
    COverlayRectangle overlay;
    overlay.MovieWidth = c.movieW;
    overlay.MovieHeight = c.movieH;
    overlay.SizeMode = c.sizeMode;
    int ox = 0, oy = 0;
    float sx = 0, sy = 0;
    // The results come back axis by axis, offset then scale, which is not the order of the
    // declarations above.
    overlay.ComputePlacement({c.frameW, c.frameH}, ox, sx, oy, sy);
    EXPECT_EQ(ox, c.offsetX);
    EXPECT_EQ(oy, c.offsetY);
    EXPECT_FLOAT_EQ(sx * c.movieW, c.drawnW);
    EXPECT_FLOAT_EQ(sy * c.movieH, c.drawnH);
    // Both ways of asking must agree. The scales are compared as floats because a ratio such as
    // 640 / 800 = 0.8 has no exact binary value and could differ past float precision.
    const OverlayPlacement p = overlay.GetPlacement({c.frameW, c.frameH});
    EXPECT_EQ(p.offsetX, c.offsetX);
    EXPECT_EQ(p.offsetY, c.offsetY);
    EXPECT_FLOAT_EQ(static_cast<float>(p.scaleX), sx);
    EXPECT_FLOAT_EQ(static_cast<float>(p.scaleY), sy);
}

// Modes 0 and 6 stretch each axis to the frame. Modes 1 and 3 keep the movie size, so the offset
// may be negative: (640 - 800) / 2 = -80. Modes 2 and 5 keep the aspect: 640 / 800 = 0.8 draws 400
// lines as 320, and (480 - 320) / 2 = 80 centres them. Mode 2 also enlarges, 5 does not. Mode 4
// limits each axis by itself, so the width shrinks to 640 while the height stays 400.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlacementTest,
    ::testing::Values(
        PlacementCase{640, 480, 800, 400, 4, 0, 40, 640, 400}, PlacementCase{640, 480, 800, 400, 5, 0, 80, 640, 320},
        PlacementCase{640, 480, 800, 400, 2, 0, 80, 640, 320}, PlacementCase{640, 480, 800, 400, 0, 0, 0, 640, 480},
        PlacementCase{640, 480, 800, 400, 6, 0, 0, 640, 480}, PlacementCase{640, 480, 800, 400, 1, -80, 40, 800, 400},
        PlacementCase{640, 480, 800, 400, 3, -80, 40, 800, 400}, PlacementCase{640, 480, 320, 240, 2, 0, 0, 640, 480},
        PlacementCase{640, 480, 320, 240, 5, 160, 120, 320, 240},
        PlacementCase{640, 480, 320, 240, 4, 160, 120, 320, 240},
        // Unknown modes count as 5.
        PlacementCase{640, 480, 800, 400, 7, 0, 80, 640, 320}, PlacementCase{640, 480, 800, 400, -1, 0, 80, 640, 320},
        // No movie size: offset 0, scale 1.
        PlacementCase{640, 480, 0, 400, 5, 0, 0, 0, 400}, PlacementCase{640, 480, 320, 0, 0, 0, 0, 320, 0}));

TEST(OverlayTest, FadeFactorRisesAndFallsInsideTheWindow)
{
    // The window is 10 to 100 with ramps of 10 in and 20 out. At 15 the factor is (15 - 10) / 10 =
    // 0.5, at 85 it is (100 - 85) / 20 = 0.75. Both ends of the window already give 0.
    struct {
        double t, factor;
    } const cases[] = {{5, 0}, {10, 0}, {15, 0.5}, {20, 1}, {50, 1}, {80, 1}, {85, 0.75}, {100, 0}, {120, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FadeFactor(10, 100, 10, 20, c.t), c.factor) << "at " << c.t;
    // Without a fade-in the factor is 1 outside the window; the ramp out
    // still applies inside it.
    EXPECT_DOUBLE_EQ(FadeFactor(10, 100, 0, 20, 5), 1);
    EXPECT_DOUBLE_EQ(FadeFactor(10, 100, 0, 20, 120), 1);
    // (100 - 90) / 20 = 0.5, the same ramp as with a fade-in.
    EXPECT_DOUBLE_EQ(FadeFactor(10, 100, 0, 20, 90), 0.5);
}

TEST(OverlayTest, OverlayFadesInBeforeItsStartAndOutAfterItsEnd)
{
    COverlayText overlay;
    overlay.SetStartTime(20);
    overlay.SetEndTime(80);
    overlay.FadeIn = 10;
    overlay.FadeOut = 20;
    // The fades lie outside the start and end times: the window opens at 20 - 10 = 10 and closes
    // at 80 + 20 = 100, so the overlay is at full strength for the whole of 20 to 80.
    EXPECT_EQ(overlay.GetFadeStart(), 10);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(10), 0);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(15), 0.5);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(20), 1);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(80), 1);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(85), 0.75);
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(100), 0);
    // The factor at 100 was 0 just before, so the 1 can only come from the switch.
    overlay.DisableFading = 1;
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(100), 1);
    overlay.DisableFading = 0;
    // Time 0 lies before the window. Fading is switched on again first, so this shows
    // AlwaysVisible working alone.
    overlay.AlwaysVisible = 1;
    EXPECT_DOUBLE_EQ(overlay.GetFadeFactor(0), 1);
    // A fade-in longer than the start begins the window at 0.
    overlay.FadeIn = 50;
    // 20 - 50 would be -30. Only the fade window is clamped; the start and end times stay as they
    // were set.
    EXPECT_EQ(overlay.GetFadeStart(), 0);
    EXPECT_EQ(overlay.GetTime(), 20);
    EXPECT_EQ(overlay.GetEndTime(), 80);
}

TEST(OverlayTest, IdentitiesAreConsecutiveAndALoadedOneRaisesTheNext)
{
    COverlayText first;
    COverlayEllipse second;
    // The counter is shared by the overlays of the whole process, so the test compares identities
    // with each other and not with fixed numbers. An overlay constructed between these two would
    // break the step of 1.
    EXPECT_EQ(second.OverlayID, first.OverlayID + 1);
    const int next = COverlay::NextOverlayID.load();
    // An identity equal to the counter counts as taken, so the counter moves on to next + 1. The
    // third overlay takes that value and leaves next + 2 behind.
    COverlay::NoteLoadedID(next);
    COverlayRectangle third;
    EXPECT_EQ(third.OverlayID, next + 1);
    // Lower identities leave the counter alone; the largest saturates.
    COverlay::NoteLoadedID(0);
    EXPECT_EQ(COverlay::NextOverlayID.load(), next + 2);
    // Saved and put back below, because a counter left at INT_MAX would spoil the identities of
    // overlays made by later tests in the same process.
    const int saved = COverlay::NextOverlayID.load();
    COverlay::NoteLoadedID(INT_MAX);
    EXPECT_EQ(COverlay::NextOverlayID.load(), INT_MAX);
    COverlay::NextOverlayID = saved;
}

TEST(OverlayTest, KindsKnowTheirRunTimeClassesAndNames)
{
    std::unique_ptr<COverlay> kinds[] = {std::make_unique<COverlayText>(), std::make_unique<COverlayEllipse>(),
                                         std::make_unique<COverlayRectangle>(), std::make_unique<COverlayImageAbove>(),
                                         std::make_unique<COverlaySpotlight>()};
    // The classes and names run parallel to the kinds above: the same index means the same kind in
    // each array, and the checks below use these indexes too.
    const CRuntimeClass* classes[] = {RUNTIME_CLASS(COverlayText), RUNTIME_CLASS(COverlayEllipse),
                                      RUNTIME_CLASS(COverlayRectangle), RUNTIME_CLASS(COverlayImageAbove),
                                      RUNTIME_CLASS(COverlaySpotlight)};
    const char16_t* names[] = {u"Text", u"Ellipse", u"Rectangle", u"ImageAbove", u"Spotlight"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i]->GetRuntimeClass(), classes[i]);
        EXPECT_TRUE(kinds[i]->IsKindOf(RUNTIME_CLASS(COverlay)));
        EXPECT_TRUE(kinds[i]->IsKindOf(RUNTIME_CLASS(CObject)));
        EXPECT_EQ(kinds[i]->GetTypeName().Compare(names[i]), 0);
    }
    // The spotlight's run-time class names COverlay as its base.
    EXPECT_FALSE(kinds[4]->IsKindOf(RUNTIME_CLASS(COverlayImageAbove)));
    EXPECT_FALSE(kinds[4]->IsKindOf(RUNTIME_CLASS(COverlayImage)));
    EXPECT_TRUE(kinds[3]->IsKindOf(RUNTIME_CLASS(COverlayImage)));
    EXPECT_TRUE(kinds[1]->IsKindOf(RUNTIME_CLASS(COverlayText)));
    EXPECT_TRUE(kinds[1]->IsKindOf(RUNTIME_CLASS(COverlayDrawing)));
    EXPECT_FALSE(kinds[1]->IsKindOf(RUNTIME_CLASS(COverlayRectangle)));
    // In C++ the spotlight does derive from COverlayImageAbove, although its run-time class chain
    // skips that class. IsKindOf and dynamic_cast therefore give different answers for it and
    // can't stand in for each other.
    EXPECT_NE(dynamic_cast<COverlayImageAbove*>(kinds[4].get()), nullptr);
}

TEST(OverlayTest, KindsStartWithTheirDefaults)
{
    COverlayRectangle rectangle;
    EXPECT_EQ(rectangle.OverlayFlags, 0);
    EXPECT_EQ(rectangle.SizeMode, 5);
    EXPECT_EQ(rectangle.TrackID, -1);
    EXPECT_EQ(rectangle.clrTransparent, 0xFF000000u);
    EXPECT_EQ(rectangle.AutosizeCalloutToText, 1);
    EXPECT_EQ(rectangle.TextFont.lfHeight, 100);
    EXPECT_EQ(CString(rectangle.TextFont.lfFaceName).Compare(u"Arial"), 0);
    EXPECT_EQ(rectangle.LineJoin, 2);
    EXPECT_EQ(rectangle.PenWidth, 2);
    EXPECT_EQ(rectangle.HotspotInfo.PauseAtEnd, 1);
    EXPECT_FALSE(rectangle.HotspotInfo.JumpURL.IsEmpty());
    COverlayImageAbove image;
    EXPECT_EQ(image.OverlayFlags, COverlay::FlagLayer);
    EXPECT_EQ(image.SizeMode, 5);
    // A width of -1 matches no destination size. The cache returns to it whenever it is dropped.
    EXPECT_EQ(image.CachedSize.cx, -1);
    EXPECT_EQ(image.WhiteColorMask, 0xFFFFFFFFu);
    COverlaySpotlight spot;
    EXPECT_EQ(spot.OverlayFlags, COverlay::FlagSpotlight);
    EXPECT_EQ(spot.Brightness, 150);
    EXPECT_FLOAT_EQ(spot.BlurRadius, 1.0f);
}

TEST(OverlayTest, DestRectStoresSizesAndGivesTruncatedEdges)
{
    COverlayText overlay;
    // The arguments are edges, not sizes: the width is 110 - 10 and the height 70 - 20.
    overlay.SetDestRect(10, 20, 110, 70);
    EXPECT_FLOAT_EQ(overlay.RectDest_Width, 100);
    EXPECT_FLOAT_EQ(overlay.RectDest_Height, 50);
    overlay.RectDest_X = -1.5f;
    overlay.RectDest_Width = 3.9f;
    // Truncation goes toward zero, so -1.5 becomes -1 where rounding down would give -2. The right
    // edge is -1.5 + 3.9 = 2.4, which becomes 2.
    const RECT r = overlay.GetDestRect();
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 70);
}

TEST(OverlayTest, RenderCacheIsOwnedAndReplaced)
{
    COverlayText overlay;
    // The overlay takes over the images passed in, so the test deletes neither. Setting another
    // one replaces the first, and null leaves no cache.
    overlay.SetRenderCache(new QImage(4, 4, QImage::Format_ARGB32));
    overlay.SetRenderCache(new QImage(8, 2, QImage::Format_ARGB32));
    ASSERT_TRUE(overlay.RenderCache);
    EXPECT_EQ(overlay.RenderCache->width(), 8);
    overlay.SetRenderCache(nullptr);
    EXPECT_FALSE(overlay.RenderCache);
}

} // namespace
