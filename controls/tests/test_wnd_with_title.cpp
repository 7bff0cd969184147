// The title bar: the gradient's first third from the back colour toward the
// highlight, a set colour filling it, the text at its left.
#include "ControlsTestSupport.h"

#include <controls/WndWithTitle.h>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

struct Host {
    Host()
    {
        widget = new QWidget;
        widget->resize(300, 200);
        window.Attach(widget);
    }
    ~Host()
    {
        window.Detach();
        delete widget;
    }
    CWnd window;
    QWidget* widget;
};

class TitledView : public QVXCtrl::CWndWithTitle<CView>
{
public:
    COLORREF GetBackColor() const override { return RGB(255, 255, 255); }
    COLORREF GetTitleGradientEndColor() const override { return RGB(0, 0, 255); }
};

bool Near(const QColor& a, const QColor& b, int slack = 4)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack;
}

} // namespace

TEST(CWndWithTitle, TheGradientShowsItsFirstThirdAndASetColourFillsTheBar)
{
    Host host;
    TitledView view;
    ASSERT_TRUE(view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, 1));
    host.widget->show();
    const int h = view.GetTitleHeight();
    EXPECT_GE(h, 26);
    CRect title;
    view.GetTitleRect(&title);
    EXPECT_EQ(title, CRect(0, 0, 300, h));
    EXPECT_EQ(view.GetTitleColor(), QVXCtrl::kNoTitleColor);

    QImage shot = SaveShot(view.GetWidget(), QStringLiteral("wnd_with_title_gradient"));
    // Just below the bar's middle the gradient is a sixth of the way to blue.
    const QColor middle = shot.pixelColor(250, h / 2);
    EXPECT_TRUE(Near(middle, QColor(213, 213, 255), 8)) << middle.name().toStdString();
    EXPECT_LT(shot.pixelColor(250, h - 3).red(), middle.red());
    EXPECT_EQ(shot.pixelColor(250, h + 20), ColorFromRef(GetSysColor(COLOR_WINDOW)));
    // The text: dark pixels at the left of the bar, none at its right.
    auto darkIn = [&](int x0, int x1) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 3; y < h - 3; ++y)
                dark += shot.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    EXPECT_GT(darkIn(5, 60), 10);
    EXPECT_EQ(darkIn(200, 290), 0);

    view.SetTitleColor(RGB(10, 120, 30));
    shot = SaveShot(view.GetWidget(), QStringLiteral("wnd_with_title_solid"));
    EXPECT_EQ(shot.pixelColor(250, h / 2), QColor(10, 120, 30));
    EXPECT_EQ(shot.pixelColor(250, 2), QColor(10, 120, 30));
}
