// The camera inset ZoomPIP lays into a composed frame: placement, hiding,
// the swap, opacity and fades (with the hide and swap windows over their own
// length), border, shadow and its cache, camera-main-video mode, and camera
// rows of any width read with the DIB stride.
#include "ZoomPIPFixture.h"

#include <filters/DibPicture_p.h>

#include <tools/picturegen/PictureFixtures.h>

#include <QTemporaryDir>

using namespace tavex::filtertest;
using tavex::picturegen::BlockFrame;
using tavex::picturegen::BlockFramePixel;

namespace {

// REFERENCE_TIME counts units of 100 ns, so S is one second and S / 10 a tenth of one.
constexpr REFERENCE_TIME S = 10000000;
constexpr int W = 64, H = 48, CW = 8, CH = 6;
constexpr uint32_t Grey = 0x404040, Red = 0xFF0000;

// The filter gets the array by pointer and the array holds the address of `record`, so a test may
// change the record after SetUp and the next snapshot sees the change. Nothing has to be set
// again.
struct ZoomPIPCamera : ::testing::Test {
    ZoomPIPHarness h;
    CPIPInfo record;
    CArray<CPIPInfo*> records;
    std::vector<uint8_t> mainFrame = FlatFrame(W, H, 4, Grey);
    std::vector<uint8_t> camera = FlatFrame(CW, CH, 4, Red);

    void SetUp() override
    {
        record.m_rtStart = 0;
        record.m_rtStop = 10 * S;
        // The right and bottom edges are exclusive: the inset covers x 20 to 27 and y 10 to 15,
        // which makes (27, 15) its last pixel and (28, 15) and (20, 16) the first ones outside.
        record.m_rcPlacement = RECT{20, 10, 20 + CW, 10 + CH};
        record.m_nRefWidth = CW;
        record.m_nRefHeight = CH;
        records.Add(&record);
        h.zoom->SetPIPInfoArray(&records);
    }
    // Each test connects for itself because the camera type differs between tests. A failed
    // ASSERT_TRUE leaves only this helper; the calling test goes on.
    void Connect(const CMediaType& cameraType = VideoType(MEDIASUBTYPE_RGB32, 32, CW, CH))
    {
        ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H), cameraType));
    }
    // Composes the main picture, takes the snapshot for the same time and draws the camera into
    // that same buffer. DrawCameraInset has to answer S_OK even when it draws nothing, as with a
    // hidden record or a camera copy that is too short.
    std::vector<uint8_t> Inset(REFERENCE_TIME t, const std::vector<uint8_t>* cam = nullptr)
    {
        const std::vector<uint8_t>& pip = cam ? *cam : camera;
        auto out = h.TransformFrame(mainFrame, t);
        const auto snapshot = h.zoom->TakeSnapshot(t);
        EXPECT_EQ(S_OK, h.zoom->DrawCameraInset(out.data(), out.size(), pip.data(), pip.size(), t, snapshot));
        return out;
    }
    // The size comes from the connected output header and not from W and H, so the lookup stays
    // right when the output differs from the input.
    uint32_t At(const std::vector<uint8_t>& f, int x, int y)
    {
        const BITMAPINFOHEADER o = h.OutputHeader();
        return BlockFramePixel(f, o.biWidth, o.biHeight, 4, x, y);
    }
};

} // namespace

TEST_F(ZoomPIPCamera, TheInsetAtItsPlacementAndNowhereElse)
{
    Connect();
    const auto out = Inset(S);
    EXPECT_EQ(Red, At(out, 20, 10));
    EXPECT_EQ(Red, At(out, 27, 15));
    EXPECT_EQ(Grey, At(out, 19, 10));
    EXPECT_EQ(Grey, At(out, 28, 15));
    EXPECT_EQ(Grey, At(out, 20, 16));
    record.m_rtStart = 2 * S; // the time lies outside every record
    EXPECT_EQ(mainFrame, Inset(S));
}

TEST_F(ZoomPIPCamera, PlacementCases)
{
    // In the 80 x 60 output a 64 x 48 input leaves (16, 12), so the placement (4, 4) moves by (8,
    // 6) to (12, 10). A placement of 70 to 78 in a width of 64 is moved to 56 to 64: column 63 is
    // inside, 55 outside. Likewise 50 to 56 in a height of 48 becomes 42 to 48.
    const struct {
        const char* name;
        int outW, outH;
        RECT place;
        float opacity;
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        {"a smaller input is shifted by half the difference", 80, 60, {4, 4, 12, 10}, 1.0f, 12, 10, 11, 9},
        {"past the right edge: pushed back in", W, H, {70, 4, 78, 10}, 1.0f, 63, 4, 55, 4},
        {"past the bottom: pushed back up", W, H, {4, 50, 12, 56}, 1.0f, 4, 47, 4, 41},
        {"opacity 1.5 counts as 1", W, H, {20, 10, 28, 16}, 1.5f, 20, 10, 19, 10},
    };
    for (const auto& c : cases) {
        // The output size is set before connecting, so a harness already connected for one case
        // cannot serve the next.
        ZoomPIPHarness fresh;
        // A copy, so that one case's placement and opacity do not leak into the next through the
        // fixture's record.
        CPIPInfo r = record;
        r.m_rcPlacement = c.place;
        r.m_fOpacity = c.opacity;
        CArray<CPIPInfo*> list;
        list.Add(&r);
        fresh.zoom->SetPIPInfoArray(&list);
        fresh.zoom->SetOutputSize(c.outW, c.outH, 0, 5);
        ASSERT_TRUE(fresh.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H), VideoType(MEDIASUBTYPE_RGB32, 32, CW, CH)))
            << c.name;
        auto out = fresh.TransformFrame(mainFrame, S);
        const auto snapshot = fresh.zoom->TakeSnapshot(S);
        // Drawn by hand because Inset() works on the fixture's own harness, which this test never
        // connects.
        fresh.zoom->DrawCameraInset(out.data(), out.size(), camera.data(), camera.size(), S, snapshot);
        EXPECT_EQ(Red, BlockFramePixel(out, c.outW, c.outH, 4, c.insideX, c.insideY)) << c.name;
        // Only the absence of the camera colour is asked here, whatever else the composed frame
        // holds at that pixel.
        EXPECT_NE(Red, BlockFramePixel(out, c.outW, c.outH, 4, c.outsideX, c.outsideY)) << c.name;
    }
}

TEST_F(ZoomPIPCamera, HiddenAndSwappedIntervals)
{
    Connect();
    record.AddTimePair(2 * S, 3 * S, 0); // hidden
    record.AddTimePair(4 * S, 6 * S, 1); // swapped
    record.AddTimePair(4 * S, 5 * S, 0); // both
    // The swap fades over m_rtFadeIn. At a tenth of a second, the samples below, each at least
    // half a second from the ends of their intervals, see the finished state and no blend.
    record.m_rtFadeIn = S / 10;
    EXPECT_EQ(mainFrame, Inset(2 * S + S / 2)) << "hidden: no inset";

    // Inside the swap: black frame, the camera centred at its own size and
    // the main picture in the inset's place.
    const auto swapped = Inset(5 * S + S / 2);
    EXPECT_EQ(0u, At(swapped, 2, 2));
    // The centred camera starts at ((64 - 8) / 2, (48 - 6) / 2) = (28, 21); the pixel looked at is
    // one further in on both axes.
    EXPECT_EQ(Red, At(swapped, (W - CW) / 2 + 1, (H - CH) / 2 + 1));
    EXPECT_EQ(Grey, At(swapped, 23, 12)) << "the main picture as the inset";
    // In both lists: the swap is drawn, the inset is not.
    const auto both = Inset(4 * S + S / 2);
    EXPECT_EQ(0u, At(both, 23, 12));
    EXPECT_EQ(Red, At(both, (W - CW) / 2 + 1, (H - CH) / 2 + 1));
}

TEST_F(ZoomPIPCamera, OpacityAndFades)
{
    Connect();
    record.m_bFades = TRUE;
    record.m_rtFadeIn = S;
    record.m_rtFadeOut = 2 * S;
    record.m_fOpacity = 0.8f;
    // The fade factor multiplies the record's opacity. At 0.5 s of a 1 s fade-in that is 0.5 * 0.8
    // = 0.4. The fade-out takes the last 2 s of the record, 8 s to 10 s, so at 8.5 s there are 1.5
    // s left and the factor is 0.75.
    const struct {
        const char* name;
        REFERENCE_TIME t;
        bool suppressed;
        float expected;
    } cases[] = {
        {"half the fade-in", S / 2, false, 0.4f},
        {"after the fade-in", 3 * S, false, 0.8f},
        {"a quarter into the fade-out", 8 * S + S / 2, false, 0.8f * 0.75f},
        {"fades suppressed", S / 2, true, 0.8f},
    };
    for (const auto& c : cases) {
        record.m_bFadesSuppressed = c.suppressed;
        EXPECT_NEAR(c.expected, h.zoom->GetInsetOpacity(record, c.t), 1e-5) << c.name;
    }
    record.m_bFadesSuppressed = FALSE;
    // Full opacity leaves the fade as the only factor in the drawn pixel. At 0.5 s red is (0xFF +
    // 0x40) / 2, about 0xA0, and blue is 0x40 / 2 = 0x20.
    record.m_fOpacity = 1.0f;
    const uint32_t half = At(Inset(S / 2), 22, 12);
    EXPECT_NEAR(0xA0, int(half >> 16), 3) << "red at half strength over grey";
    EXPECT_NEAR(0x20, int(half & 0xFF), 3);
    record.m_bFades = FALSE;
    record.m_fOpacity = 0.5f;
    // 0.5 s lies in the middle of the fade-in set above; had it still counted, the result would be
    // 0.25.
    EXPECT_FLOAT_EQ(0.5f, h.zoom->GetInsetOpacity(record, S / 2)) << "without fades the record's own opacity";
}

TEST_F(ZoomPIPCamera, HideAndSwapWindowsFadeOverTheirOwnLength)
{
    // Din 1 s and Dout 4 s: every window is Din long and divides by Din;
    // a zero Din has no window factor at all.
    Connect();
    record.m_bFades = TRUE;
    record.m_rtStart = 0;
    // A record of 100 s keeps its own fades, the first second and the last four, away from the
    // times between 10 s and 40 s that are looked at.
    record.m_rtStop = 100 * S;
    record.m_rtFadeIn = S;
    record.m_rtFadeOut = 4 * S;
    record.AddTimePair(10 * S, 20 * S, 0);
    record.AddTimePair(30 * S, 40 * S, 1);
    // Each factor is the distance to the nearer end of the interval divided by Din: 0.25 s / 1 s =
    // 0.25. Dividing by Dout would give 0.0625 instead, which is why the two lengths differ.
    const struct {
        const char* name;
        REFERENCE_TIME din;
        REFERENCE_TIME t;
        float opacity, swap;
    } cases[] = {
        {"a quarter into the hide window's start", S, 10 * S + S / 4, 0.25f, 1.0f},
        {"a quarter before the hide window's end", S, 20 * S - S / 4, 0.25f, 1.0f},
        {"a quarter into the swap's start", S, 30 * S + S / 4, 1.0f, 0.25f},
        {"three quarters into the swap's end window", S, 40 * S - S / 4, 1.0f, 0.25f},
        {"away from every window", S, 25 * S, 1.0f, 1.0f},
        {"Din 0: no window factors", 0, 10 * S + S / 4, 1.0f, 1.0f},
        {"Din 0 in the swap", 0, 30 * S + S / 4, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        record.m_rtFadeIn = c.din;
        const float o = h.zoom->GetInsetOpacity(record, c.t);
        EXPECT_NEAR(c.opacity, o, 1e-5) << c.name;
        // EXPECT_NEAR lets a value slightly above 1 or below 0 pass; these two bounds do not.
        EXPECT_GE(o, 0.0f) << c.name;
        EXPECT_LE(o, 1.0f) << c.name;
        EXPECT_NEAR(c.swap, h.zoom->GetSwapProgress(record, c.t), 1e-5) << c.name;
    }
}

TEST_F(ZoomPIPCamera, ABorderAtTheLeftEdgeMovesTheInsetRight)
{
    Connect();
    // At x = 0 there is no room for the border on the left, so the inset gives way by the border's
    // width.
    record.m_rcPlacement = RECT{0, 10, CW, 10 + CH};
    record.m_bBorder = TRUE;
    record.m_nBorderWidth = 2;
    // The colour is read as 0xRRGGBB: this is blue in the frame, where the byte order of a
    // COLORREF would make it red.
    record.m_clrBorder = 0x0000FF;
    const auto out = Inset(S);
    EXPECT_EQ(0x0000FFu, At(out, 1, 13)) << "the frame rectangle starts at x = 1";
    EXPECT_EQ(Red, At(out, 2, 13)) << "the inset at x = 2";
    // Column 9 is still camera: the inset keeps its full 8 columns and is moved, not cropped.
    EXPECT_EQ(Red, At(out, 2 + CW - 1, 13));
}

TEST_F(ZoomPIPCamera, AShadowToTheLowerRightAndItsCache)
{
    Connect();
    record.m_bShadow = TRUE;
    record.m_nShadowDirection = 3;
    const auto out = Inset(S);
    EXPECT_EQ(Red, At(out, 20, 10));
    // The green byte is compared with the grey's 0x40, so a smaller value means the shadow has
    // darkened the picture. (29, 12) is just right of the inset and (22, 17) just below it.
    EXPECT_LT((At(out, 20 + CW + 1, 12) >> 8) & 0xFF, 0x40u) << "shadow beyond the right edge";
    EXPECT_LT((At(out, 22, 10 + CH + 1) >> 8) & 0xFF, 0x40u) << "and below";
    EXPECT_EQ(Grey, At(out, 19, 8)) << "not up or left";
    const QImage* cache = h.zoom->ShadowCache();
    ASSERT_NE(nullptr, cache);
    // The cached picture is 4 larger than the inset each way: 12 x 10 for an 8 x 6 inset, and 20 x
    // 16 once the placement is doubled below.
    EXPECT_EQ(QSize(CW + 4, CH + 4), cache->size());
    Inset(2 * S);
    EXPECT_EQ(cache, h.zoom->ShadowCache()) << "the same inset size reuses it";
    record.m_rcPlacement = RECT{20, 10, 20 + 2 * CW, 10 + 2 * CH};
    Inset(3 * S);
    // The cache is fetched again because a new inset size may replace the picture, and the earlier
    // pointer must not be read after that.
    ASSERT_NE(nullptr, h.zoom->ShadowCache());
    EXPECT_EQ(QSize(2 * CW + 4, 2 * CH + 4), h.zoom->ShadowCache()->size());
}

TEST_F(ZoomPIPCamera, OddWidthRgb24CameraRowsUseTheDibStride)
{
    // 321 pixels of 3 bytes: rows of 964 bytes, not 963.
    constexpr int OW = 321, OH = 6;
    // A DIB row is rounded up to a multiple of 4 bytes. Reading rows of 963 bytes would start each
    // one a byte further off than the last and slant the line between the two colours.
    Connect(VideoType(MEDIASUBTYPE_RGB24, 24, OW, OH));
    record.m_nRefWidth = OW;
    record.m_nRefHeight = OH;
    // 321 / 8 is 40 columns, with red in the left half and blue in the right. Columns 2 and 37
    // stay well away from the blended middle.
    record.m_rcPlacement = RECT{0, 0, OW / 8, OH}; // drawn shrunk 8 times
    const auto cam = BlockFrame(OW, OH, 3, 2, 1, [](int c, int) { return c ? 0x0000FFu : 0xFF0000u; });
    ASSERT_EQ(size_t(964 * OH), cam.size());
    const auto out = Inset(S, &cam);
    for (int y = 0; y < OH; ++y) {
        EXPECT_EQ(Red, At(out, 2, y)) << "row " << y << " without shear";
        EXPECT_EQ(0x0000FFu, At(out, OW / 8 - 3, y)) << "row " << y;
    }
    // A copy shorter than stride x height draws no inset.
    std::vector<uint8_t> shorter(cam.begin(), cam.end() - 1);
    EXPECT_EQ(mainFrame, Inset(S, &shorter));
}

TEST_F(ZoomPIPCamera, CameraMainVideoWithoutARecordShowsTheBackground)
{
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0xA0, 0x60));
    const QString path = dir.filePath(QStringLiteral("back.png"));
    ASSERT_TRUE(picture.save(path));
    h.zoom->SetCameraMainVideo(TRUE);
    h.zoom->SetPIPBackgroundImage(CString(path));
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H)));
    // The record now starts at 5 s, so none covers the frame at 1 s, and the background picture
    // takes over.
    record.m_rtStart = 5 * S;
    auto out = h.TransformFrame(mainFrame, S);
    const auto snapshot = h.zoom->TakeSnapshot(S);
    h.zoom->DrawCameraMainVideo(out.data(), out.size(), S, snapshot);
    // Corners, edges and centre are all looked at, so the 4 x 4 picture has to be stretched over
    // the whole 64 x 48 frame.
    for (int y : {0, 24, 47})
        for (int x : {0, 32, 63})
            EXPECT_EQ(0x20A060u, At(out, x, y));
    // With a record at full opacity the frame stays.
    record.m_rtStart = 0;
    out = h.TransformFrame(mainFrame, S);
    h.zoom->DrawCameraMainVideo(out.data(), out.size(), S, h.zoom->TakeSnapshot(S));
    EXPECT_EQ(mainFrame, out);
}

TEST(ZoomPIPPictures, CameraDepthsBecome32BitPictures)
{
    // Rows are little-endian and padded to 4 bytes: 00 F8 is 0xF800, the five red bits of 565, and
    // 00 7C is 0x7C00, those of 555. The 8-bit channels are stored blue first. In the 4-bit and
    // 1-bit rows the first pixel sits in the highest bits.
    const struct {
        const char* name;
        GUID subtype;
        int bits;
        std::vector<uint8_t> row; // one pixel, padded
        QRgb expected;
    } cases[] = {
        {"RGB32", MEDIASUBTYPE_RGB32, 32, {0x10, 0x20, 0x30, 0x00}, 0xFF302010},
        {"RGB24", MEDIASUBTYPE_RGB24, 24, {0x10, 0x20, 0x30, 0x00}, 0xFF302010},
        {"565 red", MEDIASUBTYPE_RGB565, 16, {0x00, 0xF8, 0, 0}, 0xFFFF0000},
        {"555 red", MEDIASUBTYPE_RGB555, 16, {0x00, 0x7C, 0, 0}, 0xFFFF0000},
        {"4-bit entry 9", MEDIASUBTYPE_RGB4, 4, {0x90, 0, 0, 0}, 0xFFFF0000},
        {"1-bit white", MEDIASUBTYPE_RGB1, 1, {0x80, 0, 0, 0}, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        BITMAPINFOHEADER h{};
        h.biWidth = 1;
        h.biHeight = 1;
        h.biBitCount = WORD(c.bits);
        // The subtype is passed along with the header because 565 and 555 both have 16 bits per
        // pixel.
        const QImage image = tavex::filters::DibToImage(c.row.data(), c.row.size(), h, c.subtype);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(c.expected, image.pixel(0, 0)) << c.name;
        // Three bytes would hold the pixel in most of these formats, but the padded row needs
        // four, so the result is a null image.
        EXPECT_TRUE(tavex::filters::DibToImage(c.row.data(), 3, h, c.subtype).isNull()) << c.name << ": short";
    }
}

TEST_F(ZoomPIPCamera, TheSwapCrossFadesA24BitCameraAsA32BitPicture)
{
    Connect(VideoType(MEDIASUBTYPE_RGB24, 24, CW, CH));
    record.AddTimePair(4 * S, 6 * S, 1);
    record.m_rtFadeIn = S;
    const auto cam = BlockFrame(CW, CH, 3, 1, 1, [](int, int) { return Red; });
    // Halfway into the swap's first second: half the frame, half the swap.
    const auto out = Inset(4 * S + S / 2, &cam);
    // All four values are averages at half strength: (0x40 + 0xFF) / 2 = 0x9F for red where grey
    // meets the camera, and 0x40 / 2 = 0x20 where it meets black or a channel the camera lacks.
    const uint32_t camera = At(out, W / 2, H / 2);
    EXPECT_NEAR(0x9F, int(camera >> 16), 4) << "grey and red evenly";
    EXPECT_NEAR(0x20, int((camera >> 8) & 0xFF), 4);
    const uint32_t black = At(out, 2, 2);
    EXPECT_NEAR(0x20, int(black >> 16), 4) << "grey and the black around the camera";
    const uint32_t inset = At(out, 22, 12);
    EXPECT_NEAR(0x9F, int(inset >> 16), 4) << "the inset halfway from the camera to the main picture";
    EXPECT_NEAR(0x20, int(inset & 0xFF), 4);
}
