// tavex-sfxpackage: packs a video with TavexPlay into a self-extracting
// package through the program's own packaging wizard, as a user does with
// "use the Tavex player", autoplay and exit at the end.
//   tavex-sfxpackage <package> [<video.avi>]
// Without a video, a screen-codec AVI of 8 s is made beside the package.
// The stub and TavexPlay.exe are taken from the build's program folder.
#include <tools/capturegen/QvxcAvi.h>

#include <presenter/MakeExeWizard.h>

#include <resources/manager/package_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/DialogControls.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tavex-sfxpackage <package> [<video.avi>]\n");
        return 2;
    }
    // The wizard's settings and temporary files stay out of the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString exe = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QString video = argc == 3 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
    if (video.isEmpty()) {
        video = QFileInfo(exe).absolutePath() + QStringLiteral("/Highlights.avi");
        if (!tavex::capturegen::MakeQvxcAvi(video, 80)) {
            std::fprintf(stderr, "tavex-sfxpackage: the screen video could not be made\n");
            return 1;
        }
    }

    // Every message the wizard shows is a failure here: it is printed.
    int messages = 0;
    tavex::SetMessageBoxHandler([&messages](const tavex::MessageBoxCall& call) {
        std::fprintf(stderr, "tavex-sfxpackage: %s\n", call.text.toLocal8Bit().constData());
        ++messages;
        return tavex::DefaultMessageBoxAnswer(call.type);
    });
    CMakeExeWizardFinishPage::SetProgramFolder(CString(QStringLiteral(TAVEX_PROGRAM_FOLDER)));

    CManagerSettings settings;
    CPropertySheet sheet{u"Production Wizard"};
    CMakeExeWizardStartPage start{&sheet, &settings};
    CMakeExeWizardFinishPage finish{&sheet, &settings};
    CMakeExeWizardAviPage avi{&sheet, &settings};
    CMakeExeWizardAviQvxcPage qvxc{&sheet, &settings};
    sheet.AddPage(&start);
    sheet.AddPage(&finish);
    sheet.AddPage(&avi);
    sheet.AddPage(&qvxc);
    sheet.SetWizardMode();
    if (!sheet.Create())
        return 1;
    sheet.GetWidget()->show();
    tavex::win::SetDlgItemText(&start, IDC_VIDEO_FILE, CString(video));
    tavex::win::SetDlgItemText(&start, IDC_EXE_FILE, CString(exe));
    sheet.PressButton(ID_WIZNEXT);
    CWnd* options = sheet.GetActivePage();
    if (options != &qvxc && options != &avi) {
        std::fprintf(stderr, "tavex-sfxpackage: the wizard did not accept the video\n");
        return 1;
    }
    auto* player = tavex::win::DlgControl<QAbstractButton>(options, IDC_USE_TAVEX_PLAYER);
    if (!player) {
        std::fprintf(stderr, "tavex-sfxpackage: this video cannot be packed with TavexPlay\n");
        return 1;
    }
    if (!player->isChecked())
        player->click();
    for (const int id :
         {IDC_PLAYER_REPEAT, IDC_PLAYER_LAST_FRAME, IDC_PLAYER_ON_TOP, IDC_PLAYER_MAXIMIZED, IDC_PLAYER_FULLSCREEN,
          IDC_PLAYER_NO_TITLE, IDC_PLAYER_NO_MENU, IDC_PLAYER_NO_TOOL, IDC_PLAYER_NO_STATUS, IDC_PLAYER_NO_DRAG})
        tavex::win::SetDlgChecked(options, id, false);
    tavex::win::SetDlgChecked(options, IDC_PLAYER_AUTOPLAY, true);
    tavex::win::SetDlgChecked(options, IDC_PLAYER_EXIT, true);
    sheet.PressButton(ID_WIZNEXT);
    sheet.PressButton(ID_WIZFINISH);
    sheet.DestroyWindow();
    if (messages > 0 || !QFileInfo(exe).isExecutable()) {
        std::fprintf(stderr, "tavex-sfxpackage: no package was made\n");
        return 1;
    }
    std::printf("%s\n", QFile::encodeName(exe).constData());
    return 0;
}
