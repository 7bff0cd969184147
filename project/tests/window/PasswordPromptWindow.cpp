// The password prompt of a package import on the screen, for the window
// test: shows it with the package's caption and prints how it ended and
// whether the typed password is the one given as the first argument.
#include <project/PasswordPromptDlg.h>

#include <resources/manager/import_ids.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const CString expected(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    CPasswordPromptDlg dialog;
    CString caption;
    caption.LoadString(IDS_ENTER_PASSWORD_FOR);
    dialog.m_caption = caption + u"x.rdg";
    const INT_PTR result = dialog.DoModal();
    std::printf("%s %s\n", result == IDOK ? "ok" : "cancel", dialog.m_password == expected ? "same" : "different");
    return 0;
}
