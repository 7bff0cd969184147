// The font chooser: the caller's LOGFONT and colour go in, the user's come
// back; effects only when asked; sizes held to the caller's limits.
#include <platform/win/ui/FontDialog.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A negative height, as the tests pass, gives the character height in pixels instead of the cell
// height.
LOGFONT Arial(LONG height)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    // Six units are the five letters and the terminating zero.
    std::memcpy(lf.lfFaceName, u"Arial", 6 * sizeof(WCHAR));
    return lf;
}

// Clears the hook even when an ASSERT leaves the test early. The hooks capture locals by
// reference, so one left behind would refer to variables that are gone.
struct HookGuard {
    ~HookGuard() { tavex::win::SetFontDialogHookForTests(nullptr); }
};

} // namespace

TEST(CFontDialog, TheInitialFontAndColourShowAndTheChoiceComesBack)
{
    HookGuard guard;
    const LOGFONT initial = Arial(-16); // 12 points on the screen
    double shownPoints = 0;
    QString shownColour;
    // The last of the families the dialog lists.
    const QString chosenFamily = QFontDatabase::families().last();
    tavex::win::SetFontDialogHookForTests([&](QFontDialog* dialog) {
        shownPoints = dialog->currentFont().pointSizeF();
        // The colour box is found by its object name, which is the control id in decimal.
        auto* colours = dialog->findChild<QComboBox*>(QString::number(IDC_FONT_COLOR));
        ASSERT_NE(colours, nullptr);
        shownColour = colours->currentText();
        QFont font = dialog->currentFont();
        font.setPointSize(9);
        font.setFamily(chosenFamily);
        font.setUnderline(true);
        font.setStrikeOut(true);
        dialog->setCurrentFont(font);
        colours->setCurrentIndex(9); // red
        dialog->accept();
    });
    CFontDialog dialog(&initial, CF_BOTH | CF_EFFECTS | CF_TTONLY);
    // The dialog shows this colour by its name, "Navy", in the colour box.
    dialog.m_cf.rgbColors = RGB(0, 0, 128);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(shownPoints, 12.0);
    EXPECT_EQ(shownColour, QStringLiteral("Navy"));
    LOGFONT out{};
    dialog.GetCurrentFont(&out);
    // 9 * 96 / 72 = 12 pixels, negative as in the font that went in.
    EXPECT_EQ(out.lfHeight, -12); // 9 points at 96 dpi
    // The size is in tenths of a point, so 9 points read as 90.
    EXPECT_EQ(dialog.GetSize(), 90);
    EXPECT_EQ(QString::fromUtf16(out.lfFaceName), chosenFamily);
    EXPECT_EQ(out.lfUnderline, 1);
    EXPECT_EQ(out.lfStrikeOut, 1);
    EXPECT_EQ(out.lfCharSet, 1) << "what the dialog does not show stays the caller's";
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}

TEST(CFontDialog, WithoutEffectsThereIsNoColourAndUnderlineStaysAsItWas)
{
    HookGuard guard;
    const LOGFONT initial = Arial(-13);
    // Starts as true, so the test fails if the hook does not run.
    bool hadColours = true;
    tavex::win::SetFontDialogHookForTests([&](QFontDialog* dialog) {
        hadColours = dialog->findChild<QComboBox*>(QString::number(IDC_FONT_COLOR)) != nullptr;
        QFont font = dialog->currentFont();
        // Qt's dialog accepts the underline, but without CF_EFFECTS it must not reach the caller's
        // result.
        font.setUnderline(true);
        dialog->setCurrentFont(font);
        dialog->accept();
    });
    CFontDialog dialog(&initial, CF_SCREENFONTS);
    dialog.m_cf.rgbColors = RGB(1, 2, 3);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(hadColours);
    EXPECT_FALSE(dialog.IsUnderline());
    // The colour set before the call comes back, as there was no box to change it.
    EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
}

TEST(CFontDialog, SizesAreHeldToTheLimits)
{
    HookGuard guard;
    struct Case {
        LONG initialHeight;
        int chosenPoints;
        double shown;
        int result;
    };
    // Limits 8 to 12 points: an initial 20-point font shows at 12; 4 comes back as 8.
    for (const Case c : {Case{-27, 4, 12.0, 80}, Case{-11, 30, 8.0, 120}, Case{-13, 10, 10.0, 100}}) {
        const LOGFONT initial = Arial(c.initialHeight);
        double shown = 0;
        tavex::win::SetFontDialogHookForTests([&](QFontDialog* dialog) {
            shown = dialog->currentFont().pointSizeF();
            QFont font = dialog->currentFont();
            font.setPointSize(c.chosenPoints);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        CFontDialog dialog(&initial, CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE);
        dialog.m_cf.nSizeMin = 8;
        dialog.m_cf.nSizeMax = 12;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The tolerance covers heights in whole pixels, which miss whole points: -13 is 9.75, not
        // 10.
        EXPECT_NEAR(shown, c.shown, 0.3) << c.initialHeight;
        EXPECT_EQ(dialog.GetSize(), c.result) << c.chosenPoints;
    }
}

TEST(CFontDialog, CancelLeavesTheFontAndColour)
{
    HookGuard guard;
    const LOGFONT initial = Arial(-16);
    tavex::win::SetFontDialogHookForTests([](QFontDialog* dialog) {
        QFont font = dialog->currentFont();
        font.setPointSize(30);
        // The change is made in the dialog before it is rejected, so the test proves that it is
        // dropped.
        dialog->setCurrentFont(font);
        dialog->reject();
    });
    CFontDialog dialog(&initial);
    dialog.m_cf.rgbColors = RGB(0, 128, 0);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    LOGFONT out{};
    dialog.GetCurrentFont(&out);
    // The caller's own height comes back, not that of the 30 points chosen.
    EXPECT_EQ(out.lfHeight, -16);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 128, 0));
}
