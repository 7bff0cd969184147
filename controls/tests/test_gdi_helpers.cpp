// Colours, tinting, the font registry, rounded paths, the theme binding and
// the image encoders.
#include "ControlsTestSupport.h"

#include <controls/QVXGDI.h>
#include <controls/ThemeLibrary.h>

#include <platform/win/VersionBlock.h>

#include <QApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace QVXCtrl::QVXGDI;
using namespace QVXCtrl::QVXGDIPlus;
using controls_test::SaveShot;

// One colour and factor with the results of both operations. The factor is the part of the colour
// that is kept: 1 changes nothing, and 0 gives white when lightening and black when scaling.
struct ShadeCase {
    COLORREF colour;
    double factor;
    COLORREF lightened;
    COLORREF scaled;
};

TEST(ColourArithmetic, LightenAndScaleCutEachChannel)
{
    const ShadeCase cases[] = {
        {RGB(100, 150, 200), 0.5, RGB(178, 203, 228), RGB(50, 75, 100)},
        {RGB(100, 150, 200), 1.0, RGB(100, 150, 200), RGB(100, 150, 200)},
        {RGB(100, 150, 200), 0.0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(1, 2, 3), 0.6, RGB(103, 104, 104), RGB(0, 1, 1)},
    };
    for (const ShadeCase& c : cases) {
        EXPECT_EQ(LightenColor(c.colour, c.factor), c.lightened) << c.factor;
        EXPECT_EQ(ScaleColor(c.colour, c.factor), c.scaled) << c.factor;
    }
}

class ColourWidget : public QWidget
{
public:
    ColorSpec recipe;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The recipe is resolved at each paint and not stored as a colour, so a change of palette
        // shows in the next picture.
        painter.fillRect(rect(), ColorFromRef(recipe.Resolve()));
    }
};

TEST(ColourArithmetic, HighlightSpecLiesFortyPercentTowardWhiteAndFollowsThePalette)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end.
    // The checks between are EXPECTs, which do not leave the function early.
    const QPalette saved = QApplication::palette();
    ColourWidget widget;
    // The literal colour RGB(1, 2, 3) must not show up in any result: with a system colour index
    // given, the index is what counts.
    widget.recipe = ColorSpec{0.6, 0, RGB(1, 2, 3), COLOR_HIGHLIGHT};
    widget.resize(40, 20);

    QPalette palette = saved;
    palette.setColor(QPalette::Highlight, QColor(0, 100, 200));
    QApplication::setPalette(palette);
    // Each channel keeps 0.6 of its distance to white: 0 gives 255 - 153 = 102, 100 gives 255 - 93
    // = 162 and 200 gives 255 - 33 = 222.
    EXPECT_EQ(widget.recipe.Resolve(), RGB(102, 162, 222));
    EXPECT_EQ(SaveShot(&widget, QStringLiteral("colourspec_highlight_blue")).pixelColor(5, 5), QColor(102, 162, 222));

    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    QApplication::setPalette(palette);
    EXPECT_EQ(SaveShot(&widget, QStringLiteral("colourspec_highlight_red")).pixelColor(5, 5), QColor(222, 102, 102));
    QApplication::setPalette(saved);
}

TEST(ColourArithmetic, EnsureContrastMovesOnlyColoursTooCloseToTheReference)
{
    struct Case {
        COLORREF colour, reference, expected;
    };
    // The distance is the difference of the channel sums over 765, and the limit 0.2 equals 153.
    // Colours nearer than that move away from the reference: in the third row 100 x 0.802 gives
    // 80, further from 150. The last two rows have equal sums, 270 and 600, so there the
    // reference's brightness decides the direction.
    const Case cases[] = {
        {RGB(100, 100, 100), RGB(151, 151, 151), RGB(100, 100, 100)}, // 153 apart: stays
        {RGB(151, 151, 151), RGB(100, 100, 100), RGB(151, 151, 151)},
        // 150 apart: d = 0.196, f = 1 - 0.396 / 2
        {RGB(100, 100, 100), RGB(150, 150, 150), ScaleColor(RGB(100, 100, 100), 1 - (0.2 + 150 / 765.0) / 2)},
        // Equal sums: 10 % toward white against a dark reference, darker against a light one.
        {RGB(90, 90, 90), RGB(60, 90, 120), LightenColor(RGB(90, 90, 90), 0.9)},
        {RGB(200, 200, 200), RGB(150, 200, 250), ScaleColor(RGB(200, 200, 200), 0.9)},
    };
    for (const Case& c : cases) {
        // EnsureContrast changes its argument in place, so it works on a copy and the original
        // stays available for the message.
        COLORREF colour = c.colour;
        EnsureContrast(colour, c.reference);
        EXPECT_EQ(colour, c.expected) << std::hex << c.colour << " against " << c.reference;
    }
}

TEST(ColourArithmetic, ArgbRecordsFollowSystemColoursAndTurnGrey)
{
    ArgbColor colour = MakeOpaqueArgb(RGB(10, 20, 30));
    // The byte order turns round: a COLORREF has red in its lowest byte, the ARGB value has blue
    // there.
    EXPECT_EQ(colour.value, 0xFF0A141Eu);
    colour.Adjust(-50, 250, -30, 5);
    // Channels are clamped and do not wrap: red 10 + 250 stops at 255, green 20 - 30 at 0, and
    // blue becomes 35, or 0x23. The top byte is still FF after the -50.
    EXPECT_EQ(colour.value, 0xFFFF0023u);
    colour.ToGray();
    EXPECT_EQ(colour.value, 0xFF505050u); // trunc(0.299 x 255 + 0.114 x 35)
    // An index that names no system colour gives opaque black.
    EXPECT_EQ(ArgbColor::FromSysColor(9999).value, 0xFF000000u);
    EXPECT_EQ(ArgbColor::FromSysColor(COLOR_WINDOW).value, MakeOpaqueArgb(GetSysColor(COLOR_WINDOW)).value);
}

// A 16-bit bitmap cannot hold 255 in a five-bit channel; it reads back as 248. The excluded colour
// must still be recognised there, though its stored value differs from the one in the list.
TEST(Tinting, SixteenBitTintKeepsExcludedMagentaExact)
{
    for (BitmapLayout layout : {BitmapLayout::Rgb565, BitmapLayout::Rgb555, BitmapLayout::Bgr24}) {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        image.setPixelColor(0, 0, QColor(200, 200, 200));
        image.setPixelColor(1, 1, QColor(255, 255, 255));
        CBitmap bitmap;
        bitmap.Attach(image, layout);
        const ColorArray excluded{RGB(255, 0, 255)};
        TintBitmap(bitmap, RGB(255, 128, 0), &excluded, 1.0);
        const QImage tinted = bitmap.ToImage();
        const QColor magenta = tinted.pixelColor(3, 0);
        // Had the magenta been tinted its blue would be 0, as the tint has none. In the 16-bit
        // layouts the untouched pixel reads 248 for red and blue.
        EXPECT_EQ(magenta, layout == BitmapLayout::Bgr24 ? QColor(255, 0, 255) : QColor(248, 0, 248));
        const QColor white = tinted.pixelColor(1, 1);
        // White takes on the tint itself, with green about 128. The limit of 140 leaves room for
        // the coarser 16-bit steps.
        EXPECT_LT(white.green(), 140) << static_cast<int>(layout);
        EXPECT_EQ(white.blue(), 0);
    }
    // The 24-bit and 32-bit layouts share one format code, while the two 16-bit layouts are told
    // apart.
    const std::pair<BitmapLayout, int> formats[] = {
        {BitmapLayout::Rgb565, 1}, {BitmapLayout::Rgb555, 2}, {BitmapLayout::Bgr24, 3}, {BitmapLayout::Bgra32, 3}};
    for (const auto& [layout, format] : formats) {
        CBitmap bitmap;
        bitmap.CreateBitmap(2, 2, layout);
        EXPECT_EQ(GetBitmapPixelFormat(bitmap), format);
    }
}

TEST(Tinting, LoadTintedBitmapTintsTheModulesPictureOrFails)
{
    RegisterModuleImage(ImageKind::Bitmap, 20101, [] {
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(QColor(200, 100, 50));
        return image;
    });
    CBitmap bitmap;
    ASSERT_TRUE(LoadTintedBitmap(bitmap, 20101, RGB(255, 255, 0), nullptr, 0.5));
    // tint x factor = (127, 127, 0); each channel x t / 255
    EXPECT_EQ(bitmap.ToImage().pixelColor(1, 1), QColor(99, 49, 0));
    // Nothing is registered under 20102. The failed load also empties the bitmap, which until then
    // held the picture loaded before.
    EXPECT_FALSE(LoadTintedBitmap(bitmap, 20102, RGB(255, 255, 0), nullptr, 1.0));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(PngResources, LoadDecodesTheModulesPngAndFailsWithoutOne)
{
    RegisterModuleImage(ImageKind::Png, 21001, [] {
        QImage image(5, 4, QImage::Format_ARGB32);
        image.fill(QColor(10, 200, 30, 128));
        return image;
    });
    BitmapResource png;
    ASSERT_TRUE(png.Load(21001, u"PNG"));
    EXPECT_EQ(png.Image().size(), QSize(5, 4));
    // The half-transparent alpha must come through the load unchanged.
    EXPECT_EQ(png.Image().pixelColor(2, 2).alpha(), 128);
    EXPECT_FALSE(png.Load(21002, u"PNG"));
    // A failed load drops the image loaded earlier, so a caller never goes on with the old picture
    // by mistake.
    EXPECT_FALSE(png.IsLoaded());
}

TEST(MemoryDC, TileIntoCoversTheRectangleInRowsAndColumns)
{
    // The tile is blue with a red 2 x 2 square at its top left, so the red squares mark where each
    // copy begins.
    BitmapDC tile(4, 4);
    tile.image().fill(QColor(0, 0, 255));
    tile.dc()->fillRect(0, 0, 2, 2, QColor(255, 0, 0));
    QImage target(12, 12, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Tiling starts at the rectangle's corner and not at the target's origin, so copies begin at
    // 1, 5 and 9 both ways. Right 11 and bottom 10 are exclusive: the third column is two pixels
    // wide and the third row one pixel high.
    tile.TileInto(&painter, RECT{1, 1, 11, 10});
    painter.end();
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(255, 0, 0)); // second row, second column
    // (8, 8) is offset (3, 3) in the copy that begins at (5, 5), outside its red square.
    EXPECT_EQ(target.pixelColor(8, 8), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(10, 9), QColor(255, 0, 0)); // the third column's tile, cut
    EXPECT_EQ(target.pixelColor(11, 9), QColor(Qt::white)); // cut by the rectangle
    EXPECT_EQ(target.pixelColor(10, 10), QColor(Qt::white));
}

TEST(FontRegistry, GetFontGivesTheEightAndAHalfPointFontOncePerObject)
{
    // The integers serve only as keys. The registry goes by the object's address, so two objects
    // get separate fonts and a repeated call gives the same one.
    int first = 0, second = 0;
    CFont* a = FontMgr::GetFont(&first);
    EXPECT_EQ(FontMgr::GetFont(&first), a);
    CFont* b = FontMgr::GetFont(&second);
    EXPECT_NE(a, b);
    LOGFONT lf{};
    ASSERT_GT(a->GetLogFont(&lf), 0);
    // 8.5 x 96 / 72 = 11.33, cut to 11. A negative lfHeight means character height without the
    // internal leading.
    EXPECT_EQ(lf.lfHeight, -11); // 8.5 points on a 96-dpi screen
    EXPECT_EQ(a->qt().pixelSize(), 11);

    lf.lfWeight = 700;
    // Setting a font replaces the object's entry, so the next GetFont returns the bold one and not
    // the default.
    CFont* bold = FontMgr::SetFont(&first, lf, false);
    EXPECT_EQ(FontMgr::GetFont(&first), bold);
    EXPECT_EQ(bold->qt().weight(), QFont::Bold);
}

TEST(RoundRect, CornersLargerThanTheRectangleAreClampedToIt)
{
    QPainterPath path;
    // Corners of 100 are cut to the rectangle's 40 x 20, which leaves an ellipse with half axes 20
    // and 10 around (30, 20). At (11, 11) the sum is 0.95² + 0.9² = 1.71, outside; at (11, 20) it
    // is 0.90, inside.
    AddRoundRect(path, QRectF(10, 10, 40, 20), QSizeF(100, 100));
    EXPECT_EQ(path.boundingRect(), QRectF(10, 10, 40, 20));
    // An ellipse: the corners are outside, the centre and edge middles inside.
    EXPECT_FALSE(path.contains(QPointF(11, 11)));
    EXPECT_FALSE(path.contains(QPointF(49, 29)));
    EXPECT_TRUE(path.contains(QPointF(30, 20)));
    EXPECT_TRUE(path.contains(QPointF(11, 20)));

    // The integer overload adds to the same path. Both points checked next lie left of the
    // ellipse, which begins at x = 10, so only the new shape decides.
    AddRoundRect(path, QRect(0, 0, 40, 40), QSize(8, 8));
    EXPECT_TRUE(path.contains(QPointF(1.5, 20)));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
}

TEST(ThemeBinding, OlderCommonControlsLeaveEveryWrapperWithoutTheme)
{
    // Drops a binding left by an earlier test, so that Load has to look at the version again.
    ThemeLibrary::Free();
    tavex::win::SetSystemLibraryVersionForTests("comctl32.dll", 5, 81);
    EXPECT_FALSE(ThemeLibrary::Load());
    // Without a theme the wrappers can still be called: they return null, false or E_FAIL, and
    // callers can fall back to plain drawing.
    EXPECT_EQ(ThemeLibrary::OpenThemeData(nullptr, u"Button"), nullptr);
    EXPECT_FALSE(ThemeLibrary::IsThemeActive());
    EXPECT_EQ(ThemeLibrary::CloseThemeData(nullptr), E_FAIL);
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(ThemeLibrary::DrawThemeBackground(nullptr, nullptr, BP_PUSHBUTTON, PBS_NORMAL, &rect, nullptr), E_FAIL);
    EXPECT_EQ(ThemeLibrary::DrawThemeText(nullptr, nullptr, BP_PUSHBUTTON, PBS_NORMAL, u"x", 1, 0, 0, &rect), E_FAIL);

    // Version 0.0 removes the override. Loading again then succeeds, which also leaves the library
    // bound for the tests that follow.
    tavex::win::SetSystemLibraryVersionForTests("comctl32.dll", 0, 0);
    EXPECT_TRUE(ThemeLibrary::Load());
    HTHEME theme = ThemeLibrary::OpenThemeData(nullptr, u"Button");
    EXPECT_NE(theme, nullptr);
    EXPECT_TRUE(ThemeLibrary::IsThemeActive());
    EXPECT_EQ(ThemeLibrary::CloseThemeData(theme), S_OK);
}

// Asks ffprobe for one line of the form codec,width,height. If the program does not start or takes
// over 20 seconds the result is empty, which makes the caller's comparison fail.
QString Probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                   path});
    if (!ffprobe.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

TEST(ImageEncoders, FramesSavedThroughTheBmpAndJpegEncodersOpenInFfprobe)
{
    // The test needs the external program, so it is skipped and not failed where that is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "ffprobe is not installed";
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(QColor(30, 120, 200));
    struct Case {
        const char16_t* mime;
        const char* codec;
        const char* name;
    };
    // The codec names are ffprobe's own: it reports a JPEG file as mjpeg.
    for (const Case& c : {Case{u"image/bmp", "bmp", "frame.bmp"}, Case{u"image/jpeg", "mjpeg", "frame.jpg"}}) {
        CLSID clsid{};
        ASSERT_GE(GetEncoderClsid(c.mime, &clsid), 0);
        // Cuts the four-character extension that ShotPath is relied on to add, so that the file
        // name from the table, with its own extension, can follow.
        const QString path = controls_test::ShotPath(QStringLiteral("encoder_")).chopped(4) + QLatin1String(c.name);
        ASSERT_TRUE(SaveImageWithEncoder(frame, path, clsid));
        EXPECT_EQ(Probe(path), QStringLiteral("%1,64,48").arg(QLatin1String(c.codec)));
    }
    // The type must match in case as well. A type that is not found gives -1, and the null CLSID
    // pointer does no harm in these calls.
    EXPECT_EQ(GetEncoderClsid(u"image/BMP", nullptr), -1);
    EXPECT_EQ(GetEncoderClsid(u"image/x-unknown", nullptr), -1);
}

} // namespace
