// The frame ZoomPIP composes: the straight copy, the scaling modes over the
// background colour, the zoom rectangle display and the captions, in a band
// or over the picture. Flat-colour blocks are checked exactly at their
// centres.
#include "ZoomPIPFixture.h"

#include <tools/picturegen/PictureFixtures.h>

#include <platform/win/Sync.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_zoompip_compose {

using namespace tavex::filtertest;
using tavex::picturegen::BlockFrame;
using tavex::picturegen::BlockFramePixel;

namespace {

constexpr REFERENCE_TIME S = 10000000;

// The exclusive or changes the blue byte with the row. Without it blocks on a diagonal, such as
// (1, 0) and (0, 1), would share a colour and a picture with swapped axes could pass; with it they
// are 0x20C020 and 0x20C030.
uint32_t Block(int c, int r)
{
    static const uint32_t colours[4] = {0xC02020, 0x20C020, 0x2020C0, 0xC0C020};
    return colours[(c + r) % 4] ^ uint32_t(r * 0x10);
}

struct ZoomPIPCompose : ::testing::Test {
    ZoomPIPHarness h;
    uint32_t At(const std::vector<uint8_t>& frame, int x, int y)
    {
        const BITMAPINFOHEADER out = h.OutputHeader();
        return BlockFramePixel(frame, out.biWidth, out.biHeight, 4, x, y);
    }
};

// Stands for a host that moves caption times: a caption stored at 2 s counts as starting at 1 s.
class ShiftBack : public ICaptionTimeMapper
{
public:
    void MapCaptionTime(REFERENCE_TIME* time, REFERENCE_TIME* other) override
    {
        *time -= S;
        *other = 0;
    }
};

// The entry keeps a plain pointer to the mapper, which must outlive the list; with none the stored
// time is used as it is.
CCaptionEntry Caption(REFERENCE_TIME t, const char16_t* text, ICaptionTimeMapper* mapper = nullptr)
{
    CCaptionEntry e;
    e.m_rtTime = t;
    e.m_strText = text;
    e.m_pMapper = mapper;
    return e;
}

} // namespace

TEST_F(ZoomPIPCompose, AFrameOfTheOutputSizeIsCopiedByteForByte)
{
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 64, 48)));
    h.zoom->AddMovieSizeInfo(64, 48, 0, 10 * S);
    auto in = BlockFrame(64, 48, 4, 4, 3, Block);
    // The whole buffers are compared, so a path that redraws the picture and sets the fourth bytes
    // to one value would fail here.
    for (size_t i = 3; i < in.size(); i += 4)
        in[i] = uint8_t(i); // even the unused fourth bytes
    EXPECT_EQ(in, h.TransformFrame(in, S));
}

TEST_F(ZoomPIPCompose, ScalingModesFitThePictureIntoTheOutput)
{
    const auto in = BlockFrame(640, 480, 4, 4, 4, Block);
    // For mode 5 the height decides: 180 / 480 = 0.375 gives a width of 240 and leaves 80 columns,
    // 40 on each side. Mode 0 ignores the proportions and fills all 320.
    const struct {
        const char* name;
        int mode;
        DWORD background;
        int left, width; // where the picture lands across 320 x 180
    } cases[] = {
        {"mode 0 stretches to the whole output", 0, 0xFF000000, 0, 320},
        {"mode 5 fits 240 x 180, centred", 5, 0xFF102030, 40, 240},
    };
    for (const auto& c : cases) {
        // Size and colour are set before connecting, so every case has its own harness, which
        // hides the fixture's.
        ZoomPIPHarness h;
        h.zoom->SetOutputSize(320, 180, 0, c.mode);
        h.zoom->SetBackgroundColor(c.background);
        ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 640, 480))) << c.name;
        h.zoom->AddMovieSizeInfo(640, 480, 0, 10 * S);
        const auto out = h.TransformFrame(in, S);
        auto at = [&](int x, int y) { return BlockFramePixel(out, 320, 180, 4, x, y); };
        // Scaling may blend neighbouring blocks along their edges, so only centres are compared.
        // In mode 5 a block is 60 x 45, and block (1, 0) is looked up at (40 + 60 + 30, 22) =
        // (130, 22).
        const int bw = c.width / 4, bh = 180 / 4;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(Block(col, r), at(c.left + col * bw + bw / 2, r * bh + bh / 2))
                    << c.name << " block " << col << "," << r;
        // With a left edge of 40, columns 0, 39, 280 and 319 are the outer and inner edges of both
        // bars, so a picture one column too wide would show.
        if (c.left > 0) {
            for (int y : {0, 90, 179}) {
                EXPECT_EQ(0x102030u, at(0, y)) << c.name;
                EXPECT_EQ(0x102030u, at(c.left - 1, y)) << c.name;
                EXPECT_EQ(0x102030u, at(c.left + c.width, y)) << c.name;
                EXPECT_EQ(0x102030u, at(319, y)) << c.name;
            }
        }
    }
}

TEST_F(ZoomPIPCompose, TheZoomRectangleIsOutlinedOnlyWithAKeyframe)
{
    h.zoom->SetShowZoomRects(TRUE);
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 64, 48)));
    h.zoom->AddMovieSizeInfo(64, 48, 0, 10 * S);
    const auto in = FlatFrame(64, 48, 4, 0x404040);
    EXPECT_EQ(in, h.TransformFrame(in, S)) << "no keyframe: the frame as it is";

    CArray<CZoomInfo> keys;
    CZoomInfo key;
    key.m_fTop = 12;
    key.m_fBottom = 36;
    key.m_fLeft = 16;
    key.m_fRight = 48;
    keys.Add(key);
    // The keyframes are set after connecting and still count from the next frame on.
    h.zoom->SetZoomInfoArray(&keys);
    const auto out = h.TransformFrame(in, S);
    auto at = [&](int x, int y) { return BlockFramePixel(out, 64, 48, 4, x, y); };
    // (16, 24) lies on the rectangle's left edge, midway between its top at 12 and its bottom at
    // 36. The limits leave room for a line blended with the grey beneath it.
    const uint32_t edge = at(16, 24);
    EXPECT_GT((edge >> 8) & 0xFF, 0x60u) << "green over the edge";
    EXPECT_LT(edge & 0xFF, 0x40u);
    EXPECT_EQ(0x404040u, at(32, 24)) << "the inside stays";
    EXPECT_EQ(0x404040u, at(2, 2)) << "so does the outside";
}

TEST_F(ZoomPIPCompose, CaptionsInABandBelowThePicture)
{
    h.zoom->SetCaptionsEnabled(TRUE);
    h.zoom->SetCaptionLayout(60, 3, FALSE);
    h.zoom->SetOutputSize(160, 120, 0, 5);
    CCriticalSection lock;
    CCaptionList captions;
    captions.Add(Caption(0, u"hello world"));
    h.zoom->SetCaptionList(&captions, &lock);
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 160, 120)));
    // The band is added to the size that was set: 120 + 60 = 180 rows, with the picture in the
    // first 120.
    EXPECT_EQ(180, h.OutputHeader().biHeight);
    h.zoom->AddMovieSizeInfo(160, 120, 0, 10 * S);
    const auto in = FlatFrame(160, 120, 4, 0x406080);
    const auto out = h.TransformFrame(in, S);
    int lit = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 160; ++x) {
            const uint32_t p = At(out, x, y);
            if (y < 120) {
                ASSERT_EQ(0x406080u, p) << x << "," << y << ": the picture area is untouched";
            } else {
                const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Smoothed text gives shades of grey between black and white, so equal channels
                // are asked for, not two exact colours.
                ASSERT_TRUE(r == g && g == b) << "white text on black";
                lit += r > 0x80;
            }
        }
    }
    EXPECT_GT(lit, 20) << "the caption is drawn in the band";
}

TEST_F(ZoomPIPCompose, OverlaidCaptionsShowTheLatestStartedOneWithAnOutline)
{
    h.zoom->SetCaptionsEnabled(TRUE);
    h.zoom->SetCaptionLayout(0, 3, TRUE);
    CCriticalSection lock;
    ShiftBack mapper;
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 160, 120)));
    h.zoom->AddMovieSizeInfo(160, 120, 0, 10 * S);
    const auto in = FlatFrame(160, 120, 4, 0x808080);
    // Draws one frame with a list of its own and takes the list away again, so each result depends
    // only on the entries and time passed in.
    auto render = [&](std::vector<CCaptionEntry> entries, REFERENCE_TIME t) {
        CCaptionList captions;
        for (auto& e : entries)
            captions.Add(e);
        h.zoom->SetCaptionList(&captions, &lock);
        auto out = h.TransformFrame(in, t);
        // The list is local to this lambda, so the filter must let go of its pointer before the
        // list is destroyed.
        h.zoom->SetCaptionList(nullptr, nullptr);
        return out;
    };
    // At 1.5 s: "second" started at 2 s, mapped back to 1 s; "third" is not yet due.
    const auto chosen =
        render({Caption(0, u"first"), Caption(2 * S, u"second", &mapper), Caption(3 * S, u"third")}, S + S / 2);
    // Whole frames are compared: choosing "second" out of three must look the same as having it
    // alone. Unmapped, it would start at 2 s, after the frame at 1.5 s, and "first" would be drawn
    // instead.
    EXPECT_EQ(render({Caption(0, u"second")}, S + S / 2), chosen);
    EXPECT_NE(render({Caption(0, u"first")}, S + S / 2), chosen);
    int dark = 0, light = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint32_t g = (At(chosen, x, y) >> 8) & 0xFF;
            // The grey background of 0x80 falls between the two limits and counts as neither dark
            // nor light.
            dark += g < 0x20;
            light += g > 0xA0;
        }
    EXPECT_GT(light, 10) << "white text";
    EXPECT_GT(dark, light) << "inside a black outline";
    // Nothing when the first caption starts after the frame, or the text is empty.
    EXPECT_EQ(in, render({Caption(5 * S, u"later")}, S));
    EXPECT_EQ(in, render({Caption(0, u"")}, S));
}

TEST_F(ZoomPIPCompose, TwentyFourBitFramesAreScaledToo)
{
    // 321 pixels of 3 bytes: rows padded to 964 bytes on both sides.
    h.zoom->SetOutputSize(161, 120, 0, 0);
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB24, 24, 321, 240)));
    h.zoom->AddMovieSizeInfo(321, 240, 0, 10 * S);
    const auto in = BlockFrame(321, 240, 3, 3, 2, Block);
    const auto out = h.TransformFrame(in, S);
    // An output row is 161 * 3 = 483 bytes, padded to 484, so the frame takes 484 * 120 = 58080
    // bytes.
    ASSERT_EQ(size_t(((161 * 3 + 3) & ~3) * 120), out.size());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Block(c, r), BlockFramePixel(out, 161, 120, 3, c * 161 / 3 + 26, r * 60 + 30)) << c << "," << r;
}

} // namespace test_zoompip_compose
