// The tip dialog behind the one-time tips: notices with the error icon and
// no box, ordinary tips with the banner and the box, Escape and Close.
#include "ControlsTestSupport.h"

#include <controls/HtmlText.h>
#include <controls/TipDialog.h>

#include <platform/win/ModuleResources.h>
#include <platform/win/ShellExecute.h>

#include <utility/Tips.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using controls_test::SaveShot;

// Opens the tip dialog modally and examines it from inside a modal hook, which runs in place of a
// user and closes the dialog. Some tests go through ShowTipMessage, which reaches the dialog
// through the factory that SetUp registers; others build a CTipDlg, fill it from a list or with
// one text, and run it themselves. Checks inside a hook count only if it ran, so most tests also
// compare the number of dialogs shown. Hooks refer to locals of their test and must be removed
// when it ends.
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
        // The check box is found by its control number, which is its object name as text.
        return dialog->GetWidget()->findChild<QCheckBox*>(QString::number(IDC_TIP_SHOW_AGAIN));
    }
    // Null when the control is missing or of another class, so callers can test for both at once.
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
        // A failed ASSERT in a hook leaves the hook only, before EndDialog is reached; the rest of
        // the test still runs.
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->HasIcon());
        EXPECT_FALSE(Box(dialog)->isVisible());
        // The icon stands in the heading band, above the body.
        EXPECT_LT(text->IconRect().bottom(), text->Body()->geometry().top());
        // The caller's plain text has been wrapped in HTML tags on its way to the body.
        EXPECT_EQ(text->Body()->GetText(), CString(u"<HTML>The recording could not be read.</HTML>"));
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
        // The title is copied out during the hook, while the dialog's widget exists.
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
        // The key is captured by value because the hook runs after clearThen has returned; the
        // test's own members and locals outlive it and are taken by reference.
        CDialog::SetModalHook([&, key](CDialog* dialog) {
            ++shown;
            Box(dialog)->setChecked(false);
            QTest::keyClick(dialog->GetWidget(), key);
        });
    };
    clearThen(Qt::Key_Escape);
    // The box was cleared, but Escape discards that, so tip 9 stays on and the second call can
    // show it again.
    ShowTipMessage(9, Ordinary(u"Escape"));
    EXPECT_EQ(AreTipsEnabled(), 1); // nothing was switched off
    clearThen(Qt::Key_Return);
    ShowTipMessage(9, Ordinary(u"Close"));
    // Return closes with the cleared box taken over. Tip 9 is now off, so the third call opens
    // nothing and the count stays at 2.
    EXPECT_EQ(AreTipsEnabled(), 2);
    ShowTipMessage(9, Ordinary(u"Never again"));
    EXPECT_EQ(shown, 2);
}

// A tips list of three lines, the last without its line feed.
constexpr UINT kTips = 47100;

void RegisterTips(const QString& text)
{
    // Two bytes for each UTF-16 unit, with no terminator, so the last tip ends where the resource
    // ends. The array copies the bytes and does not depend on the text afterwards.
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    tavex::win::RegisterModuleResource(CString(u"TEXT_FILE"), kTips, bytes);
}

CString BodyText(CTipDlg& dialog)
{
    return dialog.GetTipText()->Body()->GetText();
}

TEST_F(TipDialogTest, ATipsListPagesRoundBothWays)
{
    RegisterTips(QStringLiteral("<B>first</B> tip\r\nsecond tip\r\nthird tip to the end"));
    CTipDlg dialog(nullptr, 0);
    EXPECT_FALSE(dialog.LoadTipFile(kTips + 1, 0)); // none: a single tip
    // Tips count from 0, so 2 opens the dialog on the third line. Line ends are not part of the
    // tip's text.
    ASSERT_TRUE(dialog.LoadTipFile(kTips, 2));
    CDialog::SetModalHook([&](CDialog* d) {
        ++shown;
        EXPECT_EQ(d->GetWidget()->windowTitle(), QStringLiteral("Tip of the Day"));
        EXPECT_EQ(Box(d)->text(), QStringLiteral("&Show tips at startup"));
        QWidget* next = d->GetDlgItemWidget(IDC_TIP_NEXT);
        ASSERT_TRUE(next->isVisible() && next->isEnabled());
        EXPECT_EQ(BodyText(dialog), CString(u"<HTML>third tip to the end</HTML>"));
        SaveShot(d->GetWidget(), QStringLiteral("tip_list_third"));
        // Next on the third shows the first and says it wrapped.
        EXPECT_FALSE(dialog.ShowTip(3));
        EXPECT_EQ(dialog.GetCurrentTip(), 0);
        EXPECT_EQ(BodyText(dialog), CString(u"<HTML><B>first</B> tip</HTML>"));
        // Back on the first shows the third.
        EXPECT_FALSE(dialog.ShowTip(-1));
        EXPECT_EQ(dialog.GetCurrentTip(), 2);
        EXPECT_EQ(BodyText(dialog), CString(u"<HTML>third tip to the end</HTML>"));
        EXPECT_TRUE(dialog.ShowTip(1));
        EXPECT_EQ(BodyText(dialog), CString(u"<HTML>second tip</HTML>"));
        // The buttons page as well.
        QTest::mouseClick(static_cast<QPushButton*>(d->GetDlgItemWidget(IDC_TIP_BACK)), Qt::LeftButton);
        EXPECT_EQ(dialog.GetCurrentTip(), 0);
        QTest::mouseClick(static_cast<QPushButton*>(next), Qt::LeftButton);
        EXPECT_EQ(dialog.GetCurrentTip(), 1);
        d->EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(shown, 1);
    // The resource outlives the dialog, so it is removed here to keep later tests from finding
    // this list.
    tavex::win::UnregisterModuleResource(CString(u"TEXT_FILE"), kTips);
}

TEST_F(TipDialogTest, ANoticesLinkOpensAndTheWheelScrollsTheBody)
{
    QStringList opened;
    tavex::win::SetShellExecuteHandler([&](LPCWSTR, LPCWSTR file, LPCWSTR) {
        opened << QString::fromUtf16(file);
        // ShellExecute reports success with a value above 32.
        return INT_PTR(42);
    });
    CTipDlg dialog(nullptr, 0);
    CString body(u"<html>The Windows Media runtime is missing.<br><i>Get it</i> from "
                 u"<a href=\"https://example.org/runtime\">the download page</a>.");
    // Twenty more lines make the body taller than its window; otherwise the wheel would have
    // nothing to scroll.
    for (int i = 0; i < 20; ++i)
        body += u"<br>more";
    body += u"</html>";
    dialog.SetTip(CString(u"Missing runtime"), body);
    dialog.SetIcon(IDI_ERROR);
    dialog.HideShowAgain(TRUE);
    CDialog::SetModalHook([&](CDialog* d) {
        QVXCtrl::CHtmlText* html = dialog.GetTipText()->Body();
        // Grabbing paints the body, so the link rectangles read next belong to a finished layout.
        html->grab();
        const auto& links = html->GetLinkRects();
        ASSERT_EQ(links.size(), 1u);
        QTest::mouseMove(html->viewport(), links[0].first.center());
        QTest::mousePress(html->viewport(), Qt::LeftButton, {}, links[0].first.center());
        // The link opens on the press; no release is sent.
        EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/runtime")});
        SaveShot(d->GetWidget(), QStringLiteral("tip_notice_link"));
        // The wheel over the dialog: one line down, posted.
        QWheelEvent wheel(QPointF(5, 5), d->GetWidget()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->GetWidget(), &wheel);
        // The scroll is posted, not done within the wheel event, so the queue must run before the
        // position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(html->verticalScrollBar()->value(), html->GetScrollStep());
        d->EndDialog(IDOK);
    });
    dialog.DoModal();
    // The handler refers to the local list of opened links and must not outlive it.
    tavex::win::SetShellExecuteHandler({});
}

// Each tag turns into one blank, so the two closing tags after F1 leave two. A help section goes
// with its contents and leaves no blank of its own. A text that is nothing but a tag comes back
// unchanged.
TEST(TipPlainText, TagsBecomeBlanksAndHelpSectionsGo)
{
    EXPECT_EQ(TipPlainText(CString(u"<HTML>Press <B>F1</B></HTML>")), CString(u" Press  F1  "));
    EXPECT_EQ(TipPlainText(CString(u"Use<help>the help topic</help> now")), CString(u"Use now"));
    EXPECT_EQ(TipPlainText(CString(u"<BR>")), CString(u"<BR>"));
}

} // namespace
