// The picture buttons: the mask button's tints by state, the round-rect
// button's flat look until hovered, and no smoothing on 256 colours.
#include "ControlsTestSupport.h"

#include <controls/ShapeButtons.h>

#include <platform/win/ui/GdiBlt.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace controls_test;
using QVXCtrl::QVXGDIPlus::MakeOpaqueArgb;

// Draws two owner-drawn buttons offscreen and judges them by their pixels. Each fixture puts a
// push button in a host widget, attaches the control to it and sets its colours; the tests then
// change its state by messages or directly and grab the result. The mask button reports its state
// as 0 for normal, 1 for disabled and 2 for hot. The display depth is a global setting, so a test
// that changes it must put it back.
constexpr UINT kPicture = 61301;

struct MaskFixture {
    MaskFixture()
    {
        // The picture must be registered before Setup asks for it by number. It is plain grey, so
        // a change at the centre comes from the tint; the magenta corner pixel is the excluded
        // colour.
        RegisterModuleImage(ImageKind::Bitmap, kPicture, [] {
            QImage image(24, 24, QImage::Format_RGB32);
            image.fill(qRgb(128, 128, 128));
            image.setPixel(0, 0, qRgb(255, 0, 255));
            return image;
        });
        host.resize(60, 40);
        auto* push = new QPushButton(&host);
        push->setGeometry(0, 0, 40, 30);
        button.SubclassWindow(push);
        const QVXCtrl::QVXGDI::ColorArray excluded{RGB(255, 0, 255)};
        button.Setup(kPicture, RGB(200, 200, 200), RGB(0, 0, 255), RGB(255, 0, 0), &excluded);
    }
    QColor Centre() { return button.GetWidget()->grab().toImage().pixelColor(20, 15); }
    // The host comes before the button, so the button is destroyed first, while the widget it is
    // attached to still exists.
    QWidget host;
    QVXCtrl::CMaskButton button;
};

TEST(CMaskButton, DisablingTintsTheNormalStateButLeavesTheHotOne)
{
    MaskFixture f;
    const QColor normal = f.Centre();
    EXPECT_EQ(f.button.GetState(), 0);
    f.button.EnableWindow(FALSE);
    EXPECT_EQ(f.button.GetState(), 1);
    const QColor disabled = f.Centre();
    EXPECT_NE(disabled, normal);
    f.button.EnableWindow(TRUE);
    EXPECT_EQ(f.button.GetState(), 0);
    EXPECT_EQ(f.Centre(), normal);
    // Hot, then disabled: the state stays.
    f.button.SendMessage(WM_MOUSEMOVE, 0, MAKELONG(5, 5));
    EXPECT_EQ(f.button.GetState(), 2);
    const QColor hot = f.Centre();
    EXPECT_NE(hot, normal);
    // Disabling moves the state only from 0 to 1. A hot button keeps state 2 until the mouse
    // leaves, and then goes to 0.
    f.button.EnableWindow(FALSE);
    EXPECT_EQ(f.button.GetState(), 2);
    SaveShot(f.button.GetWidget(), QStringLiteral("mask_button_hot_disabled"));
    f.button.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(f.button.GetState(), 0);
}

struct RoundFixture {
    RoundFixture()
    {
        host.resize(120, 50);
        auto* push = new QPushButton(QStringLiteral("Play"), &host);
        push->setGeometry(0, 0, 100, 40);
        button.SubclassWindow(push);
        button.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        button.SetColors(MakeOpaqueArgb(RGB(0, 0, 0)), MakeOpaqueArgb(RGB(100, 150, 200)),
                         MakeOpaqueArgb(RGB(255, 255, 255)));
        button.SetRoundRect(0, 0, 100, 40, 10);
        button.m_shapeStyle = 1;
    }
    QImage Shot(const QString& name) { return SaveShot(button.GetWidget(), name); }
    QWidget host;
    QVXCtrl::QVXRoundRectButton button;
};

TEST(QVXRoundRectButton, FlatShowsOneFillAndNoOutlineUntilHovered)
{
    RoundFixture f;
    QImage shot = f.Shot(QStringLiteral("round_rect_flat"));
    const QColor fill(100, 150, 200);
    EXPECT_EQ(shot.pixelColor(50, 0), fill); // the top edge: no outline
    EXPECT_EQ(shot.pixelColor(50, 5), fill);
    EXPECT_EQ(shot.pixelColor(50, 34), fill); // no shading, no gradient
    // Set directly, without a mouse message, so the next shot differs from the first in this flag
    // alone. The hot look brings back the outline and a fill that changes from top to bottom.
    f.button.m_hot = true;
    shot = f.Shot(QStringLiteral("round_rect_flat_hot"));
    EXPECT_NE(shot.pixelColor(50, 0), fill);
    EXPECT_NE(shot.pixelColor(50, 5), shot.pixelColor(50, 30));
}

TEST(QVXRoundRectButton, OnEightBitsTheShapeIsNotSmoothed)
{
    // Counts the different colours in the top left 8 x 8 pixels, where the rounded corner lies.
    // Smoothing mixes edge and background into extra shades, so a higher count means a smoothed
    // edge.
    auto cornerColours = [](RoundFixture& f, const QString& name) {
        const QImage shot = f.Shot(name);
        std::set<QRgb> colours;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                colours.insert(shot.pixel(x, y));
        return colours.size();
    };
    RoundFixture smooth;
    smooth.button.m_hot = true;
    const size_t blended = cornerColours(smooth, QStringLiteral("round_rect_smooth"));
    tavex::win::SetDisplayBitsPerPixelForTests(8);
    RoundFixture plain;
    plain.button.m_hot = true;
    const size_t crisp = cornerColours(plain, QStringLiteral("round_rect_8bit"));
    // Put back before the checks, so that later tests do not draw at 8 bits.
    tavex::win::SetDisplayBitsPerPixelForTests(0);
    EXPECT_GT(blended, crisp);
    EXPECT_LE(crisp, 6u);
}

} // namespace
