// The form view's band and its controls' colouring, the link static's
// sizing, and the display that cannot be edited.
#include "ControlsTestSupport.h"

#include <controls/AdvFormView.h>

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

// Positions and sizes are in dialog units, so the pixel geometry follows from the form's font. The
// first item carries IDC_ADV_LINK, the id the link tests look up; 101 ends above the 80-pixel band
// of the brush test and 102 crosses its lower edge. Moving either one upsets that test.
const DialogTemplate kForm{61201,
                           u"",
                           u"MS Shell Dlg",
                           8,
                           WS_CHILD,
                           200,
                           300,
                           {{IDC_ADV_LINK, u"STATIC", u"Open the clip bin", WS_CHILD | WS_VISIBLE, 10, 5, 80, 10},
                            {101, u"STATIC", u"Inside the band", WS_CHILD | WS_VISIBLE, 10, 18, 80, 10},
                            {102, u"STATIC", u"Half below", WS_CHILD | WS_VISIBLE, 10, 40, 80, 40}}};

// Parent window for the views. Each test declares it before its view, so the view is destroyed
// first, while its parent still exists.
struct FormHost {
    FormHost()
    {
        // Registers by pointer, which holds because kForm has static storage. The id in the
        // template, 61201, must be the one the views are constructed with.
        RegisterDialogTemplate(&kForm);
        widget = new QWidget;
        widget->resize(300, 200);
        window.Attach(widget);
    }
    ~FormHost()
    {
        // Detach comes first so that the CWnd no longer refers to the widget when it is deleted.
        // The widget has no Qt parent, so the delete is needed.
        window.Detach();
        delete widget;
    }
    CWnd window;
    QWidget* widget;
};

// The share is the weight of a, the rest goes to b, and adding 0.5 rounds to the nearest integer.
// With channels 0 and 255 and a share of 0.2 the result is int(204.5) = 204.
QColor Mix(COLORREF a, COLORREF b, double share)
{
    const QColor x = ColorFromRef(a), y = ColorFromRef(b);
    return QColor(int(x.red() * share + y.red() * (1 - share) + 0.5),
                  int(x.green() * share + y.green() * (1 - share) + 0.5),
                  int(x.blue() * share + y.blue() * (1 - share) + 0.5));
}

// Allows three steps per channel, for rounding in the painted gradient. Places outside the band
// are compared exactly instead.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Samples are taken at x = 250, right of the template's controls, so that no text gets into the
// colour.
TEST(CAdvFormView, TheBandFadesAtTheTopAndScrollsWithTheForm)
{
    FormHost host;
    CAdvFormView view(61201);
    ASSERT_TRUE(
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, AFX_IDW_PANE_FIRST));
    view.OnInitialUpdate();
    view.SetGradientHeight(100);
    host.widget->show();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    QImage shot = SaveShot(view.GetWidget(), QStringLiteral("adv_form_view"));
    // The top of the band is a fifth of the way into the fade; its bottom the window colour.
    EXPECT_TRUE(Near(shot.pixelColor(250, 0), Mix(highlight, window, 0.2)))
        << shot.pixelColor(250, 0).name().toStdString();
    // Row 99 is the last row of the 100-pixel band, where about 0.002 of the highlight is left.
    // Row 150 lies past it and must match exactly.
    EXPECT_TRUE(Near(shot.pixelColor(250, 99), ColorFromRef(window)));
    EXPECT_EQ(shot.pixelColor(250, 150), ColorFromRef(window));
    view.ScrollToPosition(POINT{0, 50});
    shot = SaveShot(view.GetWidget(), QStringLiteral("adv_form_view_scrolled"));
    // Row 0 now shows form row 50, halfway down the fade, so the highlight's share is 0.2 x (1 -
    // 50 / 100) = 0.1. Row 60 shows form row 110, which is below the band.
    EXPECT_TRUE(Near(shot.pixelColor(250, 0), Mix(highlight, window, 0.1)))
        << shot.pixelColor(250, 0).name().toStdString();
    EXPECT_EQ(shot.pixelColor(250, 60), ColorFromRef(window));
}

// A control counts as in the band only when all of it is. One that crosses the lower edge is
// treated like those below it.
TEST(CAdvFormView, ControlsInTheBandAreHollowAndThoseBelowGetTheWindowBrush)
{
    FormHost host;
    CAdvFormView view(61201);
    ASSERT_TRUE(
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, AFX_IDW_PANE_FIRST));
    view.OnInitialUpdate();
    view.SetGradientHeight(80);
    QWidget* inside = view.GetDlgItemWidget(101);
    QWidget* partly = view.GetDlgItemWidget(102);
    ASSERT_TRUE(inside && partly);
    // The brushes mean something only if the font put the controls where the test needs them, so
    // the geometry is asserted first.
    ASSERT_LT(inside->geometry().bottom(), 80);
    ASSERT_LT(partly->geometry().top(), 80);
    ASSERT_GT(partly->geometry().bottom(), 80);
    // The message carries a CtlColorDC pointer in wParam and the control's QWidget pointer in
    // lParam. The handler's return value is the brush, and it may also write text colour and
    // background mode into the dc.
    auto brushOf = [&](QWidget* control) {
        CtlColorDC dc{0, 0};
        return reinterpret_cast<HBRUSH>(
            view.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control)));
    };
    EXPECT_EQ(brushOf(inside), GetStockBrush(NULL_BRUSH));
    EXPECT_EQ(brushOf(partly), GetSysColorBrush(COLOR_WINDOW));
    // The hollow brush must also switch off the widget's own background fill, or the gradient
    // would be covered.
    EXPECT_FALSE(inside->autoFillBackground());
    EXPECT_TRUE(partly->autoFillBackground());
    // Scrolling does not change which controls are in the band.
    view.ScrollToPosition(POINT{0, 30});
    EXPECT_EQ(brushOf(inside), GetStockBrush(NULL_BRUSH));
    // The link static takes the link colour.
    CtlColorDC dc{0, 0};
    view.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                     reinterpret_cast<LPARAM>(view.GetDlgItemWidget(IDC_ADV_LINK)));
    // A COLORREF keeps blue in its high byte, so this value is pure blue.
    EXPECT_EQ(dc.textColor, 0xFF0000u);
    EXPECT_EQ(dc.bkMode, TRANSPARENT);
}

TEST(CAdvStatic, OptionsOxFFitTheTextOnFocusAndResize)
{
    FormHost host;
    CAdvFormView view(61201);
    ASSERT_TRUE(
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, AFX_IDW_PANE_FIRST));
    view.OnInitialUpdate();
    CAdvStatic& link = view.GetLinkStatic();
    ASSERT_NE(link.GetWidget(), nullptr);
    EXPECT_EQ(link.GetOptions(), 0x0Fu);
    // Measures with the font registered for this very object, since the registry hands out fonts
    // per object. Another font would give another expected size.
    const QFontMetrics metrics(QVXCtrl::QVXGDI::FontMgr::GetFont(&link)->qt());
    const QSize text = metrics.size(Qt::TextSingleLine, QStringLiteral("Open the clip bin"));
    EXPECT_EQ(link.GetWidget()->size(), QSize(text.width() + 1, text.height() + 1));
    host.widget->show();
    // A size forced from outside must not last. The events are processed so that a refit put off
    // to the event loop has also run before the size is read.
    link.GetWidget()->resize(250, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(link.GetWidget()->size(), QSize(text.width() + 1, text.height() + 1));
    link.SetWindowText(CString(u"Open"));
    // The event is sent straight to the widget, so the refit to the shorter text is tested without
    // the window having to be active.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(link.GetWidget(), &focusIn);
    EXPECT_EQ(link.GetWidget()->width(), metrics.size(Qt::TextSingleLine, QStringLiteral("Open")).width() + 1);
}

TEST(CNoEdit, AnOverflowEndsInDotsAndFewerThanFourShowTheDotsThatFit)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    const int w = QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
    struct Row {
        int chars;
        QString shown;
    };
    // The extra half character of width absorbs rounding without making room for another letter.
    // Ten letters fit whole in 20 cells; at 8 cells four letters and three dots remain; at 3 and 2
    // cells only dots do. The null QString of the last row compares equal to an empty one.
    for (const Row& r : {Row{20, QStringLiteral("abcdefghij")}, Row{8, QStringLiteral("abcd...")},
                         Row{3, QStringLiteral("...")}, Row{2, QStringLiteral("..")}, Row{0, QString()}}) {
        SCOPED_TRACE(r.chars);
        EXPECT_EQ(CNoEdit::FitText(QStringLiteral("abcdefghij"), font, QRect(0, 0, w * r.chars + w / 2, 20), false),
                  r.shown);
    }
    // Several lines: the last visible line ends in dots.
    const QString shown =
        CNoEdit::FitText(QStringLiteral("one two three four five six"), font, QRect(0, 0, w * 9, 30), true);
    // The 27 characters cannot fit in nine columns and 30 pixels of height. Only the ending is
    // checked, because where the lines break is not the point here.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
}

TEST(CNoEdit, EnabledItShowsItsColoursYetTheWindowStaysDisabled)
{
    QWidget host;
    host.resize(200, 30);
    CNoEdit edit;
    auto* line = new QLineEdit(QStringLiteral("A read-only value that is far too long to fit"), &host);
    line->setGeometry(0, 0, 120, 24);
    // The line edit belongs to host, and edit is declared later, so the wrapper goes before the
    // widget it wraps.
    edit.SubclassWindow(line);
    edit.SetColors(RGB(200, 0, 0), RGB(255, 255, 255));
    edit.EnableWindow(TRUE);
    // Two states are kept apart: the logical one, which picks the colours, and the widget's own,
    // which stays disabled so that the text cannot be edited.
    EXPECT_TRUE(edit.IsLogicallyEnabled());
    EXPECT_FALSE(line->isEnabled());
    host.show();
    const QImage shot = SaveShot(line, QStringLiteral("no_edit"));
    // Looks for one pixel of the text colour. The loose limits admit smoothed glyph edges, while
    // the white ground, with green at 255, cannot match.
    bool red = false;
    for (int x = 0; x < shot.width() && !red; ++x)
        for (int y = 0; y < shot.height() && !red; ++y)
            red = shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(red);
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(255, 255, 255));
}

TEST(CColorEdit, ADisabledEditShowsTheSystemsColours)
{
    QWidget host;
    CColorEdit edit;
    auto* line = new QLineEdit(&host);
    edit.SubclassWindow(line);
    edit.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(4, 5, 6));
    // The qualified call runs CWnd's version even if the class has its own, so ApplyColors is
    // called by hand to bring the palette up to date.
    edit.CWnd::EnableWindow(FALSE);
    edit.ApplyColors();
    EXPECT_NE(line->palette().color(QPalette::Base), QColor(4, 5, 6));
    CtlColorDC dc{0, 0};
    LRESULT result = 0;
    // FALSE leaves the colour message unhandled, so a disabled edit does not impose its own pair.
    EXPECT_FALSE(edit.OnChildNotify(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc), 0, &result));
}

} // namespace
