// The tip dialog behind the one-time tips: notices with the error icon and
// no box, ordinary tips with the banner and the box, Escape and Close.
#include "ControlsTestSupport.h"

#include <controls/TipDialog.h>

#include <utility/Tips.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls_test::SaveShot;

class TipDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTipDialog(); }
    void TearDown() override
    {
        SetTipDialogFactory(nullptr);
        CDialog::SetModalHook(nullptr);
    }
    static TipRequest Ordinary(const char16_t* text)
    {
        TipRequest request;
        request.text = text;
        return request;
    }
    static QCheckBox* Box(CDialog* dialog)
    {
        return dialog->GetWidget()->findChild<QCheckBox*>(QString::number(IDC_TIP_SHOW_AGAIN));
    }
    static CTipText* Text(CDialog* dialog) { return dynamic_cast<CTipText*>(dialog->GetDlgItemWidget(IDC_TIP_TEXT)); }
    int shown = 0;
};

TEST_F(TipDialogTest, AnImportantNoticeShowsTheErrorIconInTheHeadingBandAndNoBox)
{
    CDialog::SetModalHook([&](CDialog* dialog) {
        ++shown;
        QWidget* widget = dialog->GetWidget();
        const QImage image = SaveShot(widget, QStringLiteral("tip_important_notice"));
        CTipText* text = Text(dialog);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->HasIcon());
        EXPECT_FALSE(Box(dialog)->isVisible());
        // The icon stands in the heading band, above the body.
        EXPECT_LT(text->IconRect().bottom(), text->Body()->geometry().top());
        EXPECT_EQ(text->Body()->text(), QStringLiteral("The recording could not be read."));
        dialog->EndDialog(IDOK);
    });
    TipRequest request = Ordinary(u"The recording could not be read.");
    request.alwaysShow = 1;
    DisableAllTips(); // an important notice shows all the same
    ShowTipMessage(7, request);
    EXPECT_EQ(shown, 1);
}

TEST_F(TipDialogTest, AnOrdinaryTipShowsTheBannerAndTheBoxSetAsTheCallerAsked)
{
    CDialog::SetModalHook([&](CDialog* dialog) {
        ++shown;
        EXPECT_TRUE(Box(dialog)->isVisible());
        EXPECT_TRUE(Box(dialog)->isChecked());
        EXPECT_EQ(Box(dialog)->text(), QStringLiteral("&Show tip again"));
        EXPECT_EQ(dialog->GetWidget()->windowTitle(), QStringLiteral("Tool Tip"));
        EXPECT_FALSE(Text(dialog)->HasIcon());
        const QImage image = SaveShot(dialog->GetWidget(), QStringLiteral("tip_ordinary"));
        // The banner's gradient at the text window's left, not the window colour.
        const QPoint band = Text(dialog)->mapTo(dialog->GetWidget(), QPoint(20, 100));
        EXPECT_NE(image.pixelColor(band), ColorFromRef(GetSysColor(COLOR_WINDOW)));
        dialog->EndDialog(IDOK);
    });
    ShowTipMessage(8, Ordinary(u"Drag a marker to move it."));
    EXPECT_EQ(shown, 1);
}

TEST_F(TipDialogTest, ACaptionGivenByTheCallerIsTheTitle)
{
    QString title;
    CDialog::SetModalHook([&](CDialog* dialog) {
        title = dialog->GetWidget()->windowTitle();
        dialog->EndDialog(IDOK);
    });
    TipRequest request = Ordinary(u"With a caption");
    request.captionId = 10712; // "Tip of the Day"
    ShowTipMessage(10, request);
    EXPECT_EQ(title, QStringLiteral("Tip of the Day"));
}

TEST_F(TipDialogTest, EscapeKeepsTheCallersValueAndCloseTakesTheBox)
{
    auto clearThen = [&](Qt::Key key) {
        CDialog::SetModalHook([&, key](CDialog* dialog) {
            ++shown;
            Box(dialog)->setChecked(false);
            QTest::keyClick(dialog->GetWidget(), key);
        });
    };
    clearThen(Qt::Key_Escape);
    ShowTipMessage(9, Ordinary(u"Escape"));
    EXPECT_EQ(AreTipsEnabled(), 1); // nothing was switched off
    clearThen(Qt::Key_Return);
    ShowTipMessage(9, Ordinary(u"Close"));
    EXPECT_EQ(AreTipsEnabled(), 2);
    ShowTipMessage(9, Ordinary(u"Never again"));
    EXPECT_EQ(shown, 2);
}

TEST(TipPlainText, TagsBecomeBlanksAndHelpSectionsGo)
{
    EXPECT_EQ(TipPlainText(CString(u"<HTML>Press <B>F1</B></HTML>")), CString(u" Press  F1  "));
    EXPECT_EQ(TipPlainText(CString(u"Use<help>the help topic</help> now")), CString(u"Use now"));
    EXPECT_EQ(TipPlainText(CString(u"<BR>")), CString(u"<BR>"));
}

} // namespace
