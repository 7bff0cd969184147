// The real-window tests wait for the program's answer by comparing pictures
// of the screen: a blinking caret must not pass for an answer, and a menu
// or a page drawn must.
#include <platform/testing/XDisplay.h>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using tavex::testing::XDisplay;

QImage Desktop()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(212, 208, 200));
    return image;
}

QImage With(const QRect& area, QRgb colour)
{
    QImage image = Desktop();
    QPainter(&image).fillRect(area, QColor::fromRgb(colour));
    return image;
}

TEST(ScreenStatesTest, ACaretIsNoChangeAndAMenuOrAPageIs)
{
    const QImage desktop = Desktop();
    const struct {
        const char* what;
        QImage other;
        bool same;
    } cases[] = {
        {"the same picture", Desktop(), true},
        {"a text caret, 1 x 16", With({40, 40, 1, 16}, qRgb(0, 0, 0)), true},
        {"a wide caret, 2 x 20", With({40, 40, 2, 20}, qRgb(0, 0, 0)), true},
        {"a highlighted menu item", With({10, 30, 120, 18}, qRgb(10, 36, 106)), false},
        {"a pressed radio dot and its focus frame", With({60, 60, 9, 9}, qRgb(0, 0, 0)), false},
        {"another page", With({0, 0, 320, 200}, qRgb(255, 255, 255)), false},
        {"a failed grab", QImage(), false},
        {"another size", QImage(640, 480, QImage::Format_RGB32), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XDisplay::SameState(desktop, c.other), c.same) << c.what;
        EXPECT_EQ(XDisplay::SameState(c.other, desktop), c.same) << c.what;
    }
}

} // namespace
