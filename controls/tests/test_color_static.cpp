// The colour static draws its text in the colour its owner sets, set before
// or after it takes over its label.
#include "ControlsTestSupport.h"

#include <controls/ColorStatic.h>

#include <QLabel>

using controls_test::SaveShot;

namespace {

// Whether any pixel of the picture has the colour.
bool Shows(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(ColorStaticTest, TheTextTakesTheOwnersColourBeforeAndAfterSubclassing)
{
    struct Case {
        const char* what;
        bool before;
    } cases[] = {{"set_before", true}, {"set_after", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        host.resize(200, 40);
        auto* label = new QLabel(QStringLiteral("Note: You can only graph one study at a time"), &host);
        QFont font = label->font();
        font.setPixelSize(20);
        font.setBold(true);
        label->setFont(font);
        label->setGeometry(0, 0, 200, 40);
        CColorStatic note;
        const COLORREF red = RGB(255, 0, 0);
        if (c.before)
            note.SetTextColor(red);
        ASSERT_TRUE(note.SubclassWindow(label));
        if (!c.before)
            note.SetTextColor(red);
        EXPECT_EQ(note.GetTextColor(), red);
        const QImage shot = SaveShot(label, QStringLiteral("color_static_") + QString::fromLatin1(c.what));
        EXPECT_TRUE(Shows(shot, QColor(255, 0, 0)));
        note.Detach();
    }
}
