// Owner-drawn buttons in a dialog: the default-button role, keyboard cues,
// themed states, grey disabled icons and the colour button.
#include "ControlsTestSupport.h"

#include <controls/QVXButton.h>

#include <platform/win/ui/Dialog.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace QVXCtrl;
using controls_test::SaveShot;

// Shared id: SetUpTestSuite registers the picture under it, and the icon test hands the same id to
// SetIcon.
constexpr UINT kIconRed = 20001;

// Ids 101 to 107 must match the DDX_Control calls in ButtonsDialog. Only 101 carries
// BS_DEFPUSHBUTTON, which makes it the default that the dialog falls back to. 105 and 106 share
// caption and size on purpose, because one test compares their pictures pixel for pixel.
const DialogTemplate kButtonsTemplate{
    7101,
    u"Buttons",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    200,
    90,
    {
        {101, u"BUTTON", u"&First", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 7, 60, 14},
        {102, u"BUTTON", u"&Second", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 70, 7, 60, 14},
        {103, u"BUTTON", u"Text only", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 133, 7, 60, 14},
        {104, u"BUTTON", u"Icon", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 25, 60, 18},
        {105, u"BUTTON", u"Colour", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 70, 25, 60, 18},
        {106, u"BUTTON", u"Colour", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 133, 25, 60, 18},
        {107, u"BUTTON", u"Swatch", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 48, 60, 18},
    },
};

// Binds each template control to a public member, so that the tests can read the controls' state
// and call them directly while the dialog shows.
class ButtonsDialog : public CDialog
{
public:
    // The base constructor runs before the registration, so it gets only the id. The template is
    // handed over by address and therefore lives at namespace scope, outlasting each dialog.
    ButtonsDialog() : CDialog(kButtonsTemplate.id) { RegisterDialogTemplate(&kButtonsTemplate); }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 101, first);
        DDX_Control(dx, 102, second);
        DDX_Control(dx, 103, textOnly);
        DDX_Control(dx, 104, icon);
        DDX_Control(dx, 105, colour);
        DDX_Control(dx, 106, sameColour);
        DDX_Control(dx, 107, swatch);
    }
    // The flag is set before the base call, so it is already true while the base class initialises
    // the dialog and its controls.
    BOOL OnInitDialog() override
    {
        textOnly.m_textOnly = true;
        return CDialog::OnInitDialog();
    }
    QVXButton first, second, textOnly;
    QVXIconButton icon;
    QV508ColorButton colour, sameColour, swatch;
};

class ButtonsTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The picture is one opaque colour from edge to edge, so a test may
    // sample any point of the drawn icon and expect exactly (255, 0, 0).
    static void SetUpTestSuite()
    {
        RegisterModuleImage(ImageKind::Icon, kIconRed, [] {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(QColor(255, 0, 0));
            return image;
        });
    }
    // The hook set by WithDialog captures a local dialog and the check by reference. Left in
    // place, it would hold dangling references when another modal dialog runs.
    void TearDown() override { CDialog::SetModalHook(nullptr); }

    // Runs the check while the dialog shows.
    void WithDialog(const std::function<void(ButtonsDialog&)>& check)
    {
        ButtonsDialog dialog;
        // The check runs from inside DoModal, when the controls exist. A failing ASSERT in a check
        // returns from that check alone, so EndDialog is still reached and DoModal can return.
        CDialog::SetModalHook([&](CDialog*) {
            // Qt gives the keyboard focus to a widget only in the active window, so the dialog is
            // activated before the check moves the focus around.
            dialog.GetWidget()->activateWindow();
            QApplication::setActiveWindow(dialog.GetWidget());
            check(dialog);
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
    }
    // The expected replies combine DLGC_BUTTON (0x2000) with either DLGC_DEFPUSHBUTTON (0x0010) or
    // DLGC_UNDEFPUSHBUTTON (0x0020): 0x2010 is the current default button, 0x2020 one that could
    // be but is not.
    static LRESULT DlgCode(CWnd& button) { return button.SendMessage(WM_GETDLGCODE); }
    // The focus reason is not a keyboard one, so the cue test can start with the focus rectangle
    // hidden. Pending events are processed before returning, so callers see the settled state.
    static void FocusOn(CWnd& button)
    {
        button.GetWidget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};

TEST_F(ButtonsTest, TheDefaultRoleMovesWithBmSetStyleAndTextOnlyNeverClaimsIt)
{
    WithDialog([](ButtonsDialog& d) {
        EXPECT_EQ(DlgCode(d.first), 0x2010);
        EXPECT_EQ(DlgCode(d.second), 0x2020);
        FocusOn(d.second);
        EXPECT_EQ(DlgCode(d.first), 0x2020);
        EXPECT_EQ(DlgCode(d.second), 0x2010);
        EXPECT_EQ(d.GetDefaultButtonId(), 102);
        // The text-only button takes the focus but not the role. The second button still loses it,
        // so for a moment no focused button is the default and the dialog's own id counts.
        FocusOn(d.textOnly);
        EXPECT_EQ(DlgCode(d.textOnly), 0x2020);
        EXPECT_EQ(DlgCode(d.second), 0x2020);
        EXPECT_EQ(d.GetDefaultButtonId(), 101); // back to the template's default
    });
}

TEST_F(ButtonsTest, TabBringsTheFocusRectangleBackAndAltTheAccelerators)
{
    WithDialog([](ButtonsDialog& d) {
        FocusOn(d.first);
        EXPECT_TRUE(d.second.m_focusHidden);
        EXPECT_TRUE(d.second.m_textFormat & DT_HIDEPREFIX);
        SaveShot(d.GetWidget(), QStringLiteral("buttons_cues_hidden"));
        // The two cues are separate: Tab reveals the focus rectangle while DT_HIDEPREFIX stays
        // set, so the underlined letters remain hidden until Alt.
        QTest::keyClick(d.first.GetWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.second.GetWidget());
        EXPECT_FALSE(d.second.m_focusHidden);
        EXPECT_TRUE(d.second.m_textFormat & DT_HIDEPREFIX);
        SaveShot(d.GetWidget(), QStringLiteral("buttons_focus_after_tab"));
        // Alt goes to the second button only, yet the first one must lose DT_HIDEPREFIX too: the
        // cue state spreads through the dialog.
        QTest::keyClick(d.second.GetWidget(), Qt::Key_Alt, Qt::AltModifier);
        EXPECT_FALSE(d.second.m_textFormat & DT_HIDEPREFIX);
        EXPECT_FALSE(d.first.m_textFormat & DT_HIDEPREFIX);
        SaveShot(d.GetWidget(), QStringLiteral("buttons_accelerators_after_alt"));
    });
}

TEST_F(ButtonsTest, ThemedFacesShowDefaultedHotAndPressed)
{
    WithDialog([](ButtonsDialog& d) {
        QWidget* button = d.first.GetWidget();
        FocusOn(d.first);
        // Each shot comes before its check because drawing is what records m_lastThemeState;
        // without a repaint the field would still hold the state of the previous picture.
        SaveShot(button, QStringLiteral("button_defaulted"));
        EXPECT_EQ(d.first.m_lastThemeState, PBS_DEFAULTED);

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        SaveShot(button, QStringLiteral("button_hot"));
        EXPECT_EQ(d.first.m_lastThemeState, PBS_HOT);
        // The hot state is ended before the press, so that the next picture starts from a button
        // without the pointer.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);

        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        SaveShot(button, QStringLiteral("button_pressed"));
        EXPECT_EQ(d.first.m_lastThemeState, PBS_PRESSED);
        // The release lies far outside the button, which ends the press without counting as a
        // click.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));

        d.second.m_checked = 1;
        SaveShot(d.second.GetWidget(), QStringLiteral("button_checked"));
        EXPECT_EQ(d.second.m_lastThemeState, PBS_PRESSED);
        // m_checked is still 1 here, so this also shows that disabled wins over checked when the
        // state is chosen.
        d.second.EnableWindow(FALSE);
        SaveShot(d.second.GetWidget(), QStringLiteral("button_disabled"));
        EXPECT_EQ(d.second.m_lastThemeState, PBS_DISABLED);
    });
}

TEST_F(ButtonsTest, AThemeChangeOpensTheHandleAgainOrFallsBackToClassic)
{
    WithDialog([](ButtonsDialog& d) {
        // Without an open theme at the start, the later checks for a lost and regained handle
        // would prove nothing, so the test stops here.
        ASSERT_NE(d.first.m_theme, nullptr);
        // Freeing the library alone is not what the test looks at: the button reacts to the
        // StyleChange event, where it tries to open its theme again, gets none and gives up hot
        // tracking as well.
        ThemeLibrary::Free();
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(d.first.GetWidget(), &change);
        EXPECT_EQ(d.first.m_theme, nullptr);
        EXPECT_FALSE(d.first.m_hotTracking);
        // Theme states for push buttons start at 1 (PBS_NORMAL), so 0 works as a marker: if it
        // survives the drawing, no themed face was painted.
        d.first.m_lastThemeState = 0;
        SaveShot(d.first.GetWidget(), QStringLiteral("button_classic_after_theme_change"));
        EXPECT_EQ(d.first.m_lastThemeState, 0); // drawn classically
        // The library is loaded again both for the second half of the test and because its state
        // is shared beyond this dialog.
        ThemeLibrary::Load();
        QCoreApplication::sendEvent(d.first.GetWidget(), &change);
        EXPECT_NE(d.first.m_theme, nullptr);
        EXPECT_TRUE(d.first.m_hotTracking);
    });
}

TEST_F(ButtonsTest, ADisabledIconButtonWithoutSecondIconShowsItsGreyCopy)
{
    WithDialog([](ButtonsDialog& d) {
        d.icon.SetIcon(kIconRed, 16, 16, ICON_ALIGN_LEFT | ICON_ALIGN_VCENTER, true, true);
        RECT client{}, icon{};
        d.icon.GetClientRect(&client);
        // GetIconRect fills its first argument. The sample point 8 pixels in from its left and top
        // is the middle of the 16 x 16 icon, clear of its edges.
        ASSERT_TRUE(d.icon.GetIconRect(icon, client));
        const QPoint inside(icon.left + 8, icon.top + 8);
        EXPECT_EQ(SaveShot(d.icon.GetWidget(), QStringLiteral("icon_button_enabled")).pixelColor(inside),
                  QColor(255, 0, 0));
        d.icon.EnableWindow(FALSE);
        const QColor grey = SaveShot(d.icon.GetWidget(), QStringLiteral("icon_button_disabled")).pixelColor(inside);
        // Equal channels are what makes a colour grey; the shade itself is left open, so a
        // different brightness formula would still pass.
        EXPECT_EQ(grey.red(), grey.green());
        EXPECT_EQ(grey.green(), grey.blue());
        EXPECT_NE(grey, QColor(255, 0, 0));
    });
}

TEST_F(ButtonsTest, TheColourButtonSpeaksItsChannelsButDrawsItsBaseText)
{
    WithDialog([](ButtonsDialog& d) {
        d.colour.SetSwatchSize(40);
        d.sameColour.SetSwatchSize(40);
        d.colour.SetColor(RGB(255, 0, 0));
        EXPECT_EQ(d.colour.GetWindowText(), CString(u"Colour Red 255,  Green 0,  Blue 0"));
        d.sameColour.SetColor(RGB(255, 0, 0));
        // The order matters: SetColor writes the channel values into the window text, so calling
        // it after this line would overwrite the plain caption. Equal pictures with unequal window
        // texts then prove that drawing uses the base text.
        d.sameColour.SetWindowText(u"Colour"); // what a screen reader hears differs, the picture not
        const QImage spoken = SaveShot(d.colour.GetWidget(), QStringLiteral("colour_button_red"));
        EXPECT_EQ(spoken, d.sameColour.GetWidget()->grab().toImage());

        d.swatch.SetColor(RGB(255, 0, 0));
        const QImage full = SaveShot(d.swatch.GetWidget(), QStringLiteral("colour_button_swatch_100"));
        // Everything inside the swatch's frame is the colour: no caption.
        const int w = full.width(), h = full.height();
        int red = 0, other = 0;
        // Only the middle is counted, to keep clear of border and frame. For a picture of 90 x 30
        // that is columns 15 to 74 and rows 7 to 21.
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x = w / 6; x < 5 * w / 6; ++x)
                (full.pixelColor(x, y) == QColor(255, 0, 0) ? red : other)++;
        EXPECT_EQ(other, 0);
        // Guards the check above: with an empty picture the loops would not run and a count of no
        // other pixels would pass by itself.
        EXPECT_GT(red, 0);
    });
}

TEST_F(ButtonsTest, TheTextFormatFollowsTheStyleWord)
{
    struct Case {
        DWORD style;
        UINT format;
    };
    // A push button centres its text by default, a check box puts it on the left, and BS_MULTILINE
    // swaps DT_SINGLELINE for DT_WORDBREAK. DT_LEFT and DT_TOP are 0, so those rows really check
    // that the centring bits are gone.
    const Case cases[] = {
        {BS_PUSHBUTTON, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_PUSHBUTTON | BS_LEFT, DT_LEFT | DT_VCENTER | DT_SINGLELINE},
        {BS_PUSHBUTTON | BS_RIGHT | BS_TOP, DT_RIGHT | DT_TOP | DT_SINGLELINE},
        {BS_AUTOCHECKBOX | BS_BOTTOM, DT_LEFT | DT_BOTTOM | DT_SINGLELINE},
        {BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE, DT_CENTER | DT_VCENTER | DT_WORDBREAK},
    };
    for (const Case& c : cases) {
        QVXButton button;
        button.m_style = c.style;
        // No window is needed, since the format is computed from m_style alone. The exact
        // comparison below also means that DT_HIDEPREFIX is not set after passing true.
        button.UpdateTextFormat(true);
        EXPECT_EQ(button.m_textFormat, c.format) << std::hex << c.style;
    }
}

TEST_F(ButtonsTest, IconPositionsFollowTheAlignmentAndMargins)
{
    struct Case {
        UINT align;
        POINT expected;
    };
    // A 16 x 16 icon in a 100 x 40 rectangle at (10, 20), margins 3.
    const Case cases[] = {
        {ICON_ALIGN_LEFT | ICON_ALIGN_VCENTER, {13, 32}},
        {ICON_ALIGN_RIGHT | ICON_ALIGN_TOP, {91, 23}},
        {ICON_ALIGN_HCENTER | ICON_ALIGN_BOTTOM, {52, 41}},
        {0, {10, 20}},
    };
    for (const Case& c : cases) {
        QVXIconButton button;
        button.m_iconWidth = 16;
        button.m_iconHeight = 16;
        button.m_iconAlign = c.align;
        POINT point{};
        // Left gives 10 + 3 = 13, right 110 - 16 - 3 = 91, top 20 + 3 = 23 and bottom 60 - 16 - 3
        // = 41. Centring halves the spare room: 10 + (100 - 16) / 2 = 52 across, 20 + (40 - 16) /
        // 2 = 32 down. Without any flag the icon sits in the corner and no margin is added.
        button.GetIconPosition(RECT{10, 20, 110, 60}, point);
        EXPECT_EQ(point.x, c.expected.x) << std::hex << c.align;
        EXPECT_EQ(point.y, c.expected.y) << std::hex << c.align;
    }
}

} // namespace
