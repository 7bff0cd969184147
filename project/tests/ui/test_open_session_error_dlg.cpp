// The box of a recording that cannot be opened: dialog 593 with the name,
// "Unknown Recording" for an empty one, the code's text and the three
// answers.
#include <project/OpenSessionErrorDlg.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/project_ids.h>

#include <platform/win/ui/Dialog.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Shown {
    QString name, text;
};

// Runs the dialog, reads its two texts and presses the button.
int RunPressing(COpenSessionErrorDlg& dialog, int button, Shown& shown)
{
    CDialog::SetModalHook([&shown, button](CDialog* d) {
        EXPECT_EQ(d->GetTemplateId(), IDD_OPEN_SESSION_ERROR);
        if (auto* name = qobject_cast<QLabel*>(d->GetDlgItemWidget(1289)))
            shown.name = name->text();
        if (auto* text = qobject_cast<QLabel*>(d->GetDlgItemWidget(1288)))
            shown.text = text->text();
        auto* press = d->GetWidget()->findChild<QPushButton*>(QString::number(button));
        ASSERT_TRUE(press);
        press->click();
    });
    const int result = dialog.DoModal();
    CDialog::SetModalHook({});
    return result;
}

TEST(OpenSessionErrorDialog, ShowsTheNameAndTheCodesTextAndAnswersTheButtonPressed)
{
    COpenSessionErrorDlg unnamed(QVXSorvaSession::SE_UNSUPPORTED_VERSION, 0x20103, u"", nullptr);
    Shown shown;
    EXPECT_EQ(RunPressing(unnamed, IDC_OPEN_SESSION_DELETE, shown), int(IDC_OPEN_SESSION_DELETE));
    EXPECT_EQ(shown.name, QStringLiteral("Unknown Recording"));
    EXPECT_TRUE(shown.text.endsWith(QStringLiteral(" (2.1.3)"))) << shown.text.toStdString();

    COpenSessionErrorDlg named(-12345, 0, u"Session 4", nullptr);
    EXPECT_EQ(RunPressing(named, IDC_OPEN_SESSION_SKIP, shown), int(IDC_OPEN_SESSION_SKIP));
    EXPECT_EQ(shown.name, QStringLiteral("Session 4"));
    EXPECT_EQ(shown.text, QStringLiteral("An undefined error occurred."));
    EXPECT_EQ(RunPressing(named, IDCANCEL, shown), int(IDCANCEL));
}

} // namespace
