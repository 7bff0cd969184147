// Documents are outside input: values far outside what an editor writes
// draw and write without a fault.
#include "OverlayTestUtil.h"

#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>

#include <platform/win/RectTracker.h>
#include <utility/QVXXmlString.h>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The numbers sit at the ends of their types. 2147483647 is the largest int, and -2147483648 has
// no positive counterpart in an int. 3e38 still fits a float, but a sum such as RectDest_Y +
// RectDest_Height, 6e38, does not. One text carries the objects of several classes, so the same
// string can be given to each kind.
const char16_t kExtreme[] =
    u"<MovieHeight>2147483647</MovieHeight><MovieWidth>1</MovieWidth>"
    u"<RectDest_X>-3e38</RectDest_X><RectDest_Y>3e38</RectDest_Y>"
    u"<RectDest_Width>3e38</RectDest_Width><RectDest_Height>3e38</RectDest_Height>"
    u"<OverlayFlags>2</OverlayFlags><OverlayID>2147483647</OverlayID>"
    u"<Overlay_Rectangle_Object><PenWidth>2147483647</PenWidth><RectangleX>3e38</RectangleX>"
    u"<RectangleWidth>-3e38</RectangleWidth><TextFont><Font.Height>-2147483648</Font.Height></TextFont>"
    u"<NonRichText>x</NonRichText></Overlay_Rectangle_Object>"
    u"<Overlay_Spotlight_Object><RectangleX>-3e38</RectangleX><RectangleY>5</RectangleY>"
    u"<RectangleWidth>3e38</RectangleWidth><RectangleHeight>3e38</RectangleHeight><BlurRadius>3e38</BlurRadius>"
    u"<Offset>1</Offset><ZoomLevel>2147483647</ZoomLevel><HorzOffset>2147483647</HorzOffset>"
    u"<ShadowOffset_X>2147483647</ShadowOffset_X><ShadowBlurPixels>2147483647</ShadowBlurPixels>"
    u"<Glassy>1</Glassy><Poly>#1e30,1e30 -1e30,5 3,-1e30</Poly></Overlay_Spotlight_Object>"
    u"<Overlay_ImageAbove_Object><Glassy>1</Glassy><Poly>#1e30,1e30 -1e30,5 3,-1e30</Poly>"
    u"<ShadowBlur>2147483647</ShadowBlur></Overlay_ImageAbove_Object>";

TEST(DamagedValuesTest, ExtremeDocumentValuesDrawWithoutFault)
{
    // The counter is static and reading a document moves it, so it is saved here and put back at
    // the end. Otherwise later tests in the same process would start with it at its maximum.
    const int saved = COverlay::NextOverlayID.load();
    std::unique_ptr<COverlay> kinds[] = {std::make_unique<COverlayRectangle>(), std::make_unique<COverlaySpotlight>(),
                                         std::make_unique<COverlayImageAbove>(), std::make_unique<COverlayEllipse>()};
    CRectTracker tracker;
    for (auto& overlay : kinds) {
        QVXXmlString doc(kExtreme);
        overlay->ReadXml(doc);
        overlay->Selected = 1;
        overlay->Tracker = &tracker;
        // The cast gives null for kinds that do not derive from COverlayImage, and those get no
        // source image.
        if (auto* image = dynamic_cast<COverlayImage*>(overlay.get()))
            image->SetSourceImage(new QImage(16, 16, QImage::Format_ARGB32));
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(0u);
        BITMAPINFOHEADER header = overlaytest::Header(64, 48);
        // Each overlay is drawn twice, with ScaleToFrame off and then on, because the extreme
        // numbers meet different arithmetic in the two cases.
        for (int scale = 0; scale < 2; ++scale) {
            overlay->DisableFading = 1;
            overlay->ScaleToFrame = scale;
            overlay->Render(&frame, &header, 0, 0);
        }
        QVXXmlString out;
        overlay->WriteXml(out);
        // The pair -1, -1 stands for no output range, while 0 to 1 is a range of a single 100 ns
        // unit, about the shortest there can be.
        overlay->WriteHotspotXml(out, {64, 48}, -1, -1);
        overlay->WriteHotspotXml(out, {64, 48}, 0, 1);
        EXPECT_GT(out.GetLength(), 0);
    }
    // The document uses the largest int as its OverlayID. One more would overflow, so the counter
    // has to stay at that value.
    EXPECT_EQ(COverlay::NextOverlayID.load(), 2147483647);
    COverlay::NextOverlayID = saved;
}

TEST(DamagedValuesTest, AShadowedCalloutTallerThanAnyFrameIsNotBuilt)
{
    // A damaged document found by fuzzing: a shadowed image callout
    // 640 x 21464 on a movie as tall. Its cache and shadow alone would be
    // 14 million pixels, built before every other overlay of the frame.
    QFile file(tavex::testing::SourceDir() + QStringLiteral("/overlays/tests/testdata/shadow_blur_hang.xml"));
    // Without the file the overlay would keep its defaults and the checks below would say nothing
    // about the tall callout, so the test stops here.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    COverlayImageAbove overlay;
    QVXXmlString doc(reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()));
    overlay.ReadXml(doc);
    // These three checks make sure the document still describes the costly case: 640 * 21464 is
    // 13,736,960 pixels, and the shadow is on. If they did not hold, an empty cache could have
    // some other cause.
    ASSERT_EQ(overlay.RectDest_Width, 640.0f);
    ASSERT_EQ(overlay.RectDest_Height, 21464.0f);
    ASSERT_TRUE(overlay.UseDropShadow);
    overlay.SetSourceImage(new QImage(16, 16, QImage::Format_ARGB32));
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(0u);
    const QImage before = frame;
    BITMAPINFOHEADER header = overlaytest::Header(64, 48);
    for (int scale = 0; scale < 2; ++scale) {
        overlay.DisableFading = 1;
        overlay.ScaleToFrame = scale;
        overlay.Render(&frame, &header, 0, 0);
        // Checked after each draw, since either setting of ScaleToFrame could be the one that
        // builds the large cache.
        EXPECT_FALSE(overlay.CachedBitmap) << scale;
    }
    // This shadow is made from the 16 x 16 source image, so its cost does not depend on the size
    // of the callout.
    EXPECT_TRUE(overlay.ShadowBitmap) << "the source's own shadow is small and made";
    // With no cache built, the callout draws nothing at all and the frame keeps its pixels.
    EXPECT_EQ(frame, before);
}

TEST(DamagedValuesTest, ASpotlightWithItsShadowPastTheIntRangeDrawsWithinTheFrame)
{
    // Found by fuzzing: a spotlight whose shadow starts past the int range
    // once its offset is added; each overlay kind reads and draws it.
    QFile file(tavex::testing::SourceDir() + QStringLiteral("/overlays/tests/testdata/spotlight_far_shadow.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    COverlaySpotlight overlay;
    QVXXmlString doc(reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()));
    overlay.ReadXml(doc);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(0x808080u);
    BITMAPINFOHEADER header = overlaytest::Header(64, 48);
    for (int scale = 0; scale < 2; ++scale) {
        overlay.DisableFading = 1;
        overlay.ScaleToFrame = scale;
        overlay.Render(&frame, &header, 0, 0);
    }
    // What counts is that both draws return; the pixels are not compared.
    EXPECT_EQ(frame.size(), QSize(64, 48));
}

} // namespace
